#pragma once
// The settings dialog's Calibration page: the three calibration wizards of
// the programmer's target supplies and the programmer's own checks of its
// TVCC and TVPP tables, which can save the table read to a file.

#include <QWidget>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TVextron;

class TCalibrationPage : public QWidget
{
    Q_OBJECT

public:
    // Opens the wizard registered under name (its caption for a wizard
    // that is not there) with the dialog as owner.
    using TOpenWizard = std::function<void(const QString &name, const QString &caption)>;

    TCalibrationPage(TVextron &state, TOpenWizard openWizard, QWidget *owner = nullptr);

    QGroupBox *grCalTVPP;
    QPushButton *btnCalTVPP;
    QPushButton *btnCheckVPP;
    QCheckBox *chSaveVPP;
    QGroupBox *grCalSpot;
    QPushButton *btnCalSpot;
    QGroupBox *grCalTVCC;
    QPushButton *btnCalTVCC;
    QPushButton *btnCheckVCC;
    QCheckBox *chSaveVCC;

private:
    void calibrate(const QString &wizard, const QString &caption);
    void check(bool vpp);

    TVextron &m_state;
    TOpenWizard m_openWizard;
};
