#pragma once
// The settings dialog's Global Options page: what scripts take when they ask
// for the global settings (connection method, wait status, flush, notes,
// delays, the global collection and its three default projects).

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TSetup;
class TVextron;

class TGlobalOptionsPage : public QWidget
{
    Q_OBJECT

public:
    TGlobalOptionsPage(TVextron &state, TSetup &values, QWidget *owner = nullptr);

    // Shows the values without storing anything.
    void Load();

    QComboBox *coConnectMethod;
    QLabel *labWait;
    QComboBox *coWaitStatus;
    QCheckBox *chFlush;
    QPlainTextEdit *memConnectionNotes;
    QPlainTextEdit *memDisconnectionNotes;
    QSpinBox *spJigDebounce;
    QSpinBox *spPrintDelay;
    QSpinBox *spDisconnectDelay;
    QLabel *edGlobalProjectCollection;
    QPushButton *btnBrowse;
    std::array<QLabel *, 3> edDefaultProject;
    std::array<QPushButton *, 3> btnSelectDefaultProject;

private:
    void showNotes();
    void showWaitControls();
    void btnBrowseClick();
    void btnSelectDefaultProjectClick(int index);

    TVextron &m_state;
    TSetup &m_values;
};
