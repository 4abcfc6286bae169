#include "mainprogram/settings/CalibrationPage.h"

#include "Common/forms/FileSaveDialog.h"
#include "mainprogram/core/Setup.h"
#include "mainprogram/settings/PageControls.h"
#include "mainprogram/tools/ProgrammerToolWindows.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace setuppages;

namespace {

QLabel *explanation(const char *name, const QString &text)
{
    auto *label = named(new QLabel(text), name);
    label->setWordWrap(true);
    return label;
}

// The group's text above its buttons, the check's options beside them.
QGroupBox *group(const char *name, const QString &title, QLabel *text, std::initializer_list<QWidget *> controls)
{
    // A title's trailing blank would only be cut off where the frame starts.
    auto *box = named(new QGroupBox(title.trimmed()), name);
    auto *grid = new QGridLayout(box);
    grid->addWidget(text, 0, 0, 1, int(controls.size()) + 1);
    int column = 0;
    for (QWidget *control : controls)
        grid->addWidget(control, 1, column++);
    grid->setColumnStretch(column, 1);
    return box;
}

} // namespace

TCalibrationPage::TCalibrationPage(TVextron &state, TOpenWizard openWizard, QWidget *owner)
    : QWidget(owner), btnCalTVPP(button(this, "btnCalTVPP", QStringLiteral("&Calibrate..."))),
      btnCheckVPP(button(this, "btnCheckVPP", QStringLiteral("Check Calibration"))),
      chSaveVPP(named(new QCheckBox(QStringLiteral("Save Calibration Data To File")), "chSaveVPP")),
      btnCalSpot(button(this, "btnCalSpot", QStringLiteral("&Calibrate..."))),
      btnCalTVCC(button(this, "btnCalTVCC", QStringLiteral("&Calibrate..."))),
      btnCheckVCC(button(this, "btnCheckVCC", QStringLiteral("Check Calibration"))),
      chSaveVCC(named(new QCheckBox(QStringLiteral("Save Calibration Data To File")), "chSaveVCC")), m_state(state),
      m_openWizard(std::move(openWizard))
{
    setObjectName(QStringLiteral("tsCalibration"));
    grCalTVPP = group("grCalTVPP", QStringLiteral("Programmer Controlled VPP (TVPP) - Voltage Range Calibration "),
                      explanation("labCalTVPP", QStringLiteral("This will calibrate the entire voltage range of the "
                                                               "TVPP power supply.")),
                      {btnCalTVPP, btnCheckVPP, chSaveVPP});
    grCalSpot = group("grCalSpot", QStringLiteral("Programmer Controlled VCC (TVCC) - Spot Voltage Calibration"),
                      explanation("labCalSpot", QStringLiteral("This will calibrate a single selected \"spot "
                                                               "voltage\" of the TVCC power supply.")),
                      {btnCalSpot});
    grCalTVCC = group("grCalTVCC", QStringLiteral("Programmer Controlled VCC (TVCC) - Voltage Range Calibration"),
                      explanation("labTVCC", QStringLiteral("This will calibrate the entire voltage range of the "
                                                            "TVCC power supply")),
                      {btnCalTVCC, btnCheckVCC, chSaveVCC});
    auto *layout = new QVBoxLayout(this);
    for (QGroupBox *box : {grCalTVPP, grCalSpot, grCalTVCC})
        layout->addWidget(box);
    layout->addStretch();

    connect(btnCalSpot, &QPushButton::clicked, this, [this] { calibrate(ProgrammerToolWindows::kSpotVoltage, grCalSpot->title()); });
    connect(btnCalTVCC, &QPushButton::clicked, this, [this] { calibrate(ProgrammerToolWindows::kPowerSupply, grCalTVCC->title()); });
    connect(btnCalTVPP, &QPushButton::clicked, this, [this] { calibrate(ProgrammerToolWindows::kVpp, grCalTVPP->title()); });
    connect(btnCheckVCC, &QPushButton::clicked, this, [this] { check(false); });
    connect(btnCheckVPP, &QPushButton::clicked, this, [this] { check(true); });
}

void TCalibrationPage::calibrate(const QString &wizard, const QString &caption)
{
    if (TSetup::CanCalibrate(m_state) && m_openWizard)
        m_openWizard(wizard, caption);
}

void TCalibrationPage::check(bool vpp)
{
    QString saveFile;
    if ((vpp ? chSaveVPP : chSaveVCC)->isChecked()) {
        TFileSaveDialog diSaveAs(window());
        diSaveAs.Filter = QStringLiteral("Binary Files|*.bin");
        diSaveAs.DefaultExt = QStringLiteral("bin");
        if (!diSaveAs.Execute())
            return;
        saveFile = diSaveAs.FileName;
    }
    TSetup::CheckCalibration(m_state, vpp ? TSetup::TCalibrationCheck::Vpp : TSetup::TCalibrationCheck::Vcc,
                             saveFile);
}
