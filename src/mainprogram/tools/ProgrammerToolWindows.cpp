#include "mainprogram/tools/ProgrammerToolWindows.h"

#include "Common/engine/ZenoScript.h"
#include "Common/forms/ProgInfoForm.h"
#include "mainprogram/core/MainSuite.h"
#include "mainprogram/core/MainWindowHost.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/tools/CalibrationWizards.h"
#include "mainprogram/tools/ProgCredits.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"

namespace {

constexpr int kChannel = 0;
constexpr int kZeno = 16; // the model without a credits table

void showError(const QString &text)
{
    platform::currentNotifier().showMessage(text, mtError, {mbOK});
}

// The programmer on channel 0 answers its status poll.
bool programmerAnswers(TZenoScript &engine)
{
    if (!engine.CheckComPort(false, kChannel, true))
        return false;
    if (engine.GetSystemStatus(kChannel, 1, false, false))
        return true;
    showError(engine.GetCommsErrorMessage(kChannel));
    return false;
}

void showProgInfo(TMainWindowHost &host, QWidget *parent)
{
    TVextron &state = host.State();
    TZenoScript &engine = *state.ScriptEngine;
    if (!programmerAnswers(engine))
        return;
    int model = TProgInfo::kNotRead;
    TfProgInfo::Display(engine, 1, kChannel, model, state.DeviceLibrary.get(), parent);
    if (model != TProgInfo::kNotRead && state.Settings)
        state.Settings->WriteString(QStringLiteral("Startup"), QStringLiteral("Default Programmer"),
                                    engine.GetProgDescription(model));
}

void showProgCredits(TMainWindowHost &host, QWidget *parent)
{
    TZenoScript &engine = *host.State().ScriptEngine;
    if (!engine.CheckComPort(false, kChannel, true))
        return;
    TProgTypes model = ptUnknownProgrammer;
    if (!engine.GetFirmwareVersion(kChannel, model)) {
        showError(engine.GetCommsErrorMessage(kChannel));
        return;
    }
    if (int(model) == kZeno) {
        showError(QStringLiteral("This feature is not available with the Zeno programmer!"));
        return;
    }
    TfProgCredits::Display(engine, int(model), parent);
}

template <typename Wizard>
void registerWizard(const QString &name, double initialVolts)
{
    TToolWindows::Register(name, [initialVolts](TMainWindowHost &host, QWidget *parent) {
        Wizard wizard(parent, *host.State().ScriptEngine, initialVolts);
        wizard.exec();
    });
}

} // namespace

void RegisterProgrammerToolWindows()
{
    using namespace ProgrammerToolWindows;
    TToolWindows::Register(kProgInfo, showProgInfo);
    TToolWindows::Register(kProgCredits, showProgCredits);
    registerWizard<TfSpotVoltageCalibWizard>(kSpotVoltage, 5.0);
    registerWizard<TfPowerSupplyCalib>(kPowerSupply, 5.0);
    registerWizard<TfVppCalib>(kVpp, 13.0);
}
