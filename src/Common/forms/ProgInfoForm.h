#pragma once
// "Programmer Info...": what one attached programmer reports about itself as
// a two-column list (headings in bold, "Disabled" values red, "Enabled"
// green, every other row shaded), and the same saved as a programmer report.

#include "Common/engine/ProgInfo.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QTreeWidget;
class TDeviceList;

class TfProgInfo : public QDialog {
    Q_OBJECT
public:
    TfProgInfo(TZenoScript &engine, int channel, QWidget *owner = nullptr);
    ~TfProgInfo() override;

    // Shows the programmer of channel modally; model becomes the model it
    // reported (17 when none). The device list is the caller's and unused
    // here. False: nothing the caller must read again.
    static bool Display(TZenoScript &engine, int channelCount, int channel, int &model,
                        TDeviceList *devices = nullptr, QWidget *owner = nullptr);

    TProgInfo &State() { return m_state; }
    // Lists what the programmer reports.
    void GetProgInfo();
    void btnTextClick();

    QLabel *labHeading;
    QTreeWidget *lvInfo;
    QLabel *labVersion;
    QPushButton *btnText;
    QPushButton *btnOK;
    // The report's save dialog; tests put their own in.
    std::unique_ptr<TZenoScript::TSaveDialog> diSaveAs;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillList();

    TProgInfo m_state;
};
