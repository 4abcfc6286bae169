#pragma once
// The three calibration wizards of the settings dialog, one view on
// TCalibrationWizard: welcome, the voltage to calibrate, the measuring page
// with Increase and Decrease, and the finish page. However a wizard closes,
// the programmer is reset; a Cancel during the automatic calibration's wait
// first ends the wait.

#include "Common/engine/CalibrationWizard.h"
#include "Common/forms/CBWiz97.h"

#include <optional>

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class TZenoScript;

class TfCalibrationWizard : public TfCBWiz97 {
    Q_OBJECT
public:
    TfCalibrationWizard(TCalibrationKind kind, QWidget *owner, TZenoScript &engine, double initialVolts);

    void btnNextClick() override;
    void btnUpClick();
    void btnDownClick();
    void done(int result) override;

    TCalibrationWizard &State() { return m_state; }

    QDoubleSpinBox *spPsuVoltage;
    QWidget *tsMeasure;
    QLabel *labAdjust;
    QLabel *labNext;
    QPushButton *btnUp;
    QPushButton *btnDown;

private:
    TCalibrationWizard m_state;
    std::optional<int> m_closeAfterWait;
};

class TfSpotVoltageCalibWizard : public TfCalibrationWizard {
    Q_OBJECT
public:
    TfSpotVoltageCalibWizard(QWidget *owner, TZenoScript &engine, double initialVolts)
        : TfCalibrationWizard(TCalibrationKind::SpotVoltage, owner, engine, initialVolts) {}
};

class TfPowerSupplyCalib : public TfCalibrationWizard {
    Q_OBJECT
public:
    TfPowerSupplyCalib(QWidget *owner, TZenoScript &engine, double initialVolts)
        : TfCalibrationWizard(TCalibrationKind::PowerSupply, owner, engine, initialVolts) {}
};

class TfVppCalib : public TfCalibrationWizard {
    Q_OBJECT
public:
    TfVppCalib(QWidget *owner, TZenoScript &engine, double initialVolts)
        : TfCalibrationWizard(TCalibrationKind::Vpp, owner, engine, initialVolts) {}
};
