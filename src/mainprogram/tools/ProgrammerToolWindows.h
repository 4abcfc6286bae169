#pragma once
// The programmer's tool windows as the main window's commands open them,
// registered with TToolWindows: programmer information and credits under
// the Programmer menu's commands, and the three calibration wizards under
// their class names for the settings dialog's calibrate buttons.

#include <QString>

namespace ProgrammerToolWindows {
inline const QString kProgInfo = QStringLiteral("actProgInfo");
inline const QString kProgCredits = QStringLiteral("actProgCredits");
inline const QString kSpotVoltage = QStringLiteral("TfSpotVoltageCalibWizard");
inline const QString kPowerSupply = QStringLiteral("TfPowerSupplyCalib");
inline const QString kVpp = QStringLiteral("TfVppCalib");
} // namespace ProgrammerToolWindows

void RegisterProgrammerToolWindows();
