#pragma once
// "Connection Wizard...": welcome, the supply measured with the target
// connected, measured with it removed, and the summary of the two
// target-sense thresholds. Each measuring page is measured before Next
// takes it on; Back to a measuring page asks for a new measurement.

#include "Common/engine/ConnectWiz.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QWidget;

class TfConnectWiz : public QDialog {
    Q_OBJECT
public:
    enum class Step { Welcome, Connect, Disconnect, Summary };

    TfConnectWiz(TZenoScript &engine, const TConnectPower &power, QWidget *owner = nullptr);

    // Runs the wizard; with Finish the thresholds are passed out and the
    // result is true. The programmer is reset in every case.
    static bool Display(TZenoScript &engine, const TConnectPower &power, double &connectThreshold,
                        double &disconnectThreshold, QWidget *owner = nullptr);

    TConnectWiz &State() { return m_state; }
    Step CurrentStep() const { return m_step; }

    void btnNextClick();
    void btnBackClick();
    void btnCalcClick(bool connectPage);

    QWidget *panWelcome;
    QLabel *panBitmap;
    QLabel *labWelcomeTop, *labWelcomeBody, *labNext;
    QWidget *panWizardTop;
    QLabel *labWizHeader, *labWizDetail;
    QStackedWidget *pcWiz;
    QWidget *tsFirst, *tsDisconnect, *tsLast;
    QLineEdit *edConnectVoltage, *edConnectNew, *edDisconnectVoltage, *edDisconnectNew;
    QSpinBox *spConnect, *spDisconnect;
    QPushButton *btnCalcConnect, *btnCalcDisconnect;
    QPushButton *btnBack, *btnNext, *btnClose;

private:
    QWidget *measurePage(bool connectPage);
    void enter(Step step);
    void showWelcome(bool summary);

    TConnectWiz m_state;
    Step m_step = Step::Welcome;
};
