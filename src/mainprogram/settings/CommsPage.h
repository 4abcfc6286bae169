#pragma once
// The settings dialog's Communications page: port, rate, time-out, attempts,
// tick, node address and stop bits, the test, the programmer search, the
// port list, the node address and the link trace. Each change goes to the
// settings at once through TSetup.

#include "mainprogram/core/Setup.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TVextron;

class TCommsPage : public QWidget
{
    Q_OBJECT

public:
    // detect runs the programmer search; portDone follows each button that
    // talked to the programmer (test, search, node address).
    TCommsPage(TVextron &state, TSetup &values, std::function<void()> detect, std::function<void()> portDone,
               QWidget *owner = nullptr);

    // Shows the values without storing anything.
    void Load();
    // Reads the port list again; a user's refresh also stores and applies the port.
    void RefreshPortList(bool asChange);
    void RefreshSelectedBaudRate();

    QComboBox *coPort;
    QComboBox *coBaud;
    QSpinBox *spTimeout;
    QSpinBox *spRetry;
    QSpinBox *spInterval;
    QSpinBox *spAdd;
    QSpinBox *spStopBits;
    QLabel *labNoComPorts;
    QPushButton *btnTest;
    QPushButton *btnDetect;
    QPushButton *btnRefreshPorts;
    QPushButton *btnSetAddress;
    QCheckBox *chTrace;
    QLabel *labLogFile;
    QLineEdit *edLogFile;

signals:
    // Another port or the same one was chosen: its VDS options are in the values.
    void portChanged();
    // The port list was read again.
    void portListRefreshed(const QStringList &ports);

private:
    bool showing() const;
    void change(TSetup::TCommsControl sender);
    // The state's port list, keeping the chosen port while it is there.
    void showPortList();
    void checkPortStatus();
    void enableDebug(bool on);
    void btnTestClick();
    void btnSetAddressClick();
    void showAddress(int address);

    TVextron &m_state;
    TSetup &m_values;
};
