/*
 * Finds out whether the attached programmer can be calibrated, and runs the VCC and VPP supply
 * checks on it. CheckCalibration gets its script line from CalibrationCheckLine and passes it to
 * the script engine, then shows the outcome in a message box and returns it as a bool. The command
 * and the supply name both come from textsOf, which keeps the box in step with the check that ran.
 * Programmer access goes through the single channel kChannel.
 */
#include "mainprogram/core/Setup.h"

#include "Common/engine/ZenoScript.h"
#include "components/channel/KelvoFrame.h"
#include "mainprogram/core/MainSuite.h"
#include "platform/Notifier.h"

namespace {

constexpr int kChannel = 0;

void say(const QString &text, TMsgDlgType type)
{
    platform::currentNotifier().showMessage(text, type, {mbOK});
}

struct TCheckTexts {
    const char *command;
    const char *supply;
};

TCheckTexts textsOf(TSetup::TCalibrationCheck check)
{
    // The trailing space belongs to the command: CalibrationCheckLine appends "#" and the file
    // name directly after it.
    return check == TSetup::TCalibrationCheck::Vcc ? TCheckTexts{"TVCCPowerSupplyCalibrationCheck ", "VCC"}
                                                   : TCheckTexts{"TVPPPowerSupplyCalibrationCheck ", "VPP"};
}

} // namespace

bool TSetup::CanCalibrate(TVextron &state)
{
    TZenoScript &engine = *state.ScriptEngine;
    // This refusal returns without a message box from this method, unlike the two below.
    if (!engine.TestComPort())
        return false;
    TKelvo &kelvo = *engine.ChannelPanels(kChannel);
    // The model starts as the type known to the channel panel and is handed to GetVersion; the
    // switch below tests this local variable, not the panel's field.
    TProgTypes model = TProgTypes(kelvo.ProgrammerType);
    if (!engine.GetVersion(kChannel, model, false, !state.IspMode)) {
        const TZenoComs &link = engine.Coms();
        say(QStringLiteral("Failed to communicate with attached programmer, using:\n\n") + QStringLiteral("Com Port:\tCOM%1\n").arg(link.ComNumber())
                + QStringLiteral("Baud Rate:\t%1\n").arg(link.Baud()) + QStringLiteral("Address\t\t%1\n").arg(kelvo.AddressNode())
                + QStringLiteral("Timeout:\t%1ms.\n\n").arg(link.Timeout()),
            mtError);
        return false;
    }
    switch (model) {
    case ptZeno4MK1:
    case ptTindle:
    case ptTindle3:
    case ptTindleMUX:
        return true;
    default:
        say(QStringLiteral("Error - The Calibration feature is only available for Tindle and Zeno4-MK1 programmer "
                           "families."),
            mtError);
        return false;
    }
}

// For Vcc and the file "cal.txt" the line is "TVCCPowerSupplyCalibrationCheck #cal.txt". With an
// empty saveFile the "#" part is left out. A name holding "#" would be cut short, so it gives
// nullopt.
std::optional<QString> TSetup::CalibrationCheckLine(TCalibrationCheck check, const QString &saveFile)
{
    // The line ends its file name at the next "#".
    if (saveFile.contains(u'#'))
        return std::nullopt;
    QString line = QLatin1String(textsOf(check).command);
    if (!saveFile.isEmpty())
        line += u'#' + saveFile;
    return line;
}

bool TSetup::CheckCalibration(TVextron &state, TCalibrationCheck check, const QString &saveFile)
{
    const std::optional<QString> line = CalibrationCheckLine(check, saveFile);
    if (!line) {
        say(QStringLiteral("The calibration data cannot be saved to \"%1\": a file name for the check may not "
                           "hold \"#\".\nChoose a name without \"#\".")
                .arg(saveFile),
            mtError);
        return false;
    }
    QString message;
    // ProcessLine takes this argument, but its value plays no part in the result here.
    bool stay = false;
    const QString supply = QLatin1String(textsOf(check).supply);
    if (state.ScriptEngine->ProcessLine(kChannel, *line, message, stay)) {
        say(QStringLiteral("Programmer Target %1 Calibration Check - PASS").arg(supply), mtConfirmation);
        return true;
    }
    say(QStringLiteral("Programmer Target %1 Calibration Check - FAIL\n").arg(supply) + message, mtError);
    return false;
}
