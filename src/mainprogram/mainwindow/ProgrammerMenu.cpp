#include "mainprogram/mainwindow/ProgrammerMenu.h"

#include "Common/database/DataModule.h"
#include "Common/devices/DeviceList.h"
#include "Common/engine/ZenoScript.h"
#include "Common/forms/EditGlobalOverrides.h"
#include "Common/forms/FileSaveDialog.h"
#include "Common/forms/IncrementalValues.h"
#include "Common/forms/ProgSearchForm.h"
#include "Common/forms/QorMessageDlg.h"
#include "mainprogram/core/MainSuite.h"
#include "mainprogram/core/MainWindowHost.h"
#include "mainprogram/core/ProgrammerCommands.h"
#include "mainprogram/mainwindow/DocumentWindows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

using TextModeOption = TProgrammerCommands::TextModeOption;

const QString kReportFilter = QStringLiteral("RichText Files (*.RTF)|*.RTF");

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Opens a report the command wrote; a missing file is named and leaves the
// recent files.
void openReport(TMainWindowHost &host, const QString &path, const QString &missingText)
{
    if (QFileInfo::exists(path)) {
        host.OpenFile(path);
        return;
    }
    QorMessageDlg(missingText, mtError, {mbOK});
    host.RemoveMRUEntry(path);
}

void actCreateProgReportExecute(TMainWindowHost &host, QWidget *owner)
{
    TZenoScript &engine = *host.State().ScriptEngine;
    if (!engine.CheckComPort(true, 0, true))
        return;
    QString path;
    {
        WaitCursor wait;
        TFileSaveDialog dialog(owner);
        dialog.Title = QStringLiteral("Save Programmer Report");
        dialog.Filter = kReportFilter;
        if (!engine.GetProgReport(0, dialog, path))
            return;
    }
    openReport(host, path, QStringLiteral("Specified file '%1' does not exist.").arg(QDir::toNativeSeparators(path)));
}

void actCreateDeviceReportExecute(TMainWindowHost &host, QWidget *owner)
{
    TVextron &state = host.State();
    TFileSaveDialog dialog(owner);
    dialog.FileName = QStringLiteral("Device Report.RTF");
    dialog.InitialDir = state.DataFolder;
    dialog.Title = QStringLiteral("Save Device Report");
    dialog.Filter = kReportFilter;
    if (!dialog.Execute())
        return;
    const QString path = QFileInfo(QDir(dialog.InitialDir), dialog.FileName).filePath();
    {
        WaitCursor wait;
        QFile::remove(path);
        if (state.DeviceLibrary)
            state.DeviceLibrary->CreateDeviceReport(path);
    }
    openReport(host, path, QStringLiteral("Specified log file does not exist"));
}

void actIncrementalRepositoryExecute(TMainWindowHost &host)
{
    TZenoScript &engine = *host.State().ScriptEngine;
    Tdm *dm = host.DataModule();
    engine.IncrementalFromRegistry = TfIncValues::Display(engine.IncrementalFromRegistry, true, dm ? &dm->ado : nullptr);
}

void actGlobalOverridesExecute(TMainWindowHost &host, QWidget *owner)
{
    TProgrammerCommands commands(host.State());
    int type = TProgrammerCommands::kNoType;
    if (commands.CheckPortAndVersion(type))
        TfEditGlobalOverrides::Display(0, *host.State().ScriptEngine, owner);
}

// The box after switching to text mode, with its three ways on.
TextModeOption showTextModeOptions(const QString &text)
{
    TextModeOption chosen = TextModeOption::StayInAscii;
    std::unique_ptr<QWidget> panel(CreateSimpleCommsPanel([&chosen](TextModeOption option) {
        chosen = option;
        HideCustomMB();
    }));
    CustomMB(text, mtInformation, panel.get(), false);
    return chosen;
}

// A programmer command on the main window's state.
void registerCommand(const QString &name, void (TProgrammerCommands::*command)())
{
    TToolWindows::Register(name, [command](TMainWindowHost &host, QWidget *parent) {
        TProgrammerCommands commands(host.State());
        commands.OnTextModeOptions = showTextModeOptions;
        commands.OnOpenTerminal = [&host, parent] {
            TToolWindows::Show(QStringLiteral("actTerminalEmulator"), QStringLiteral("Run Terminal Emulator"), host,
                               parent);
        };
        (commands.*command)();
    });
}

} // namespace

QWidget *CreateSimpleCommsPanel(const std::function<void(TProgrammerCommands::TextModeOption)> &chosen)
{
    auto *panSimpleComms = new QWidget;
    panSimpleComms->setObjectName(QStringLiteral("panSimpleComms"));
    auto *group = new QGroupBox(QStringLiteral("Options:"), panSimpleComms);
    auto *outer = new QVBoxLayout(panSimpleComms);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(group);
    auto *column = new QVBoxLayout(group);
    const struct {
        const char *name, *caption;
        TextModeOption option;
    } buttons[] = {
        {"btnBinaryMode", "   Return to Vextools in Binary Mode", TextModeOption::ReturnToBinary},
        {"sbtnUpdate", "    &Return to Vextools in ASCII  Mode", TextModeOption::StayInAscii},
        {"btnTerminalEm", "    &Launch Terminal Emulator", TextModeOption::Terminal},
    };
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromLatin1(b.caption), group);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 8px"));
        column->addWidget(button);
        const TextModeOption option = b.option;
        QObject::connect(button, &QPushButton::clicked, panSimpleComms, [chosen, option] { chosen(option); });
    }
    panSimpleComms->adjustSize();
    return panSimpleComms;
}

void DetectProgrammers(TVextron &state, QWidget *owner)
{
    TProgrammerCommands commands(state);
    if (!commands.BeginDetect())
        return;
    int address = -1;
    int type = TProgrammerCommands::kNoType;
    {
        TfProgSearch search(owner, *state.ScriptEngine, true, true);
        search.exec();
        address = search.GetSelectedAddressNode();
        if (state.ScriptEngine->iNumZeno > 0)
            type = search.Search().FirstProgType;
    }
    commands.StoreDetectedProgrammer(address, type);
}

void RegisterProgrammerMenu()
{
    TToolWindows::Register(QStringLiteral("actDetectProgrammer"),
                           [](TMainWindowHost &host, QWidget *owner) { DetectProgrammers(host.State(), owner); });
    TToolWindows::Register(QStringLiteral("actCreateProgReport"), actCreateProgReportExecute);
    TToolWindows::Register(QStringLiteral("actCreateDeviceReport"), actCreateDeviceReportExecute);
    TToolWindows::Register(QStringLiteral("actIncrementalRepository"),
                           [](TMainWindowHost &host, QWidget *) { actIncrementalRepositoryExecute(host); });
    TToolWindows::Register(QStringLiteral("actGlobalOverrides"), actGlobalOverridesExecute);
    registerCommand(QStringLiteral("actAsciiText"), &TProgrammerCommands::actAsciiTextExecute);
    registerCommand(QStringLiteral("actLockKeyPad"), &TProgrammerCommands::actLockKeyPadExecute);
    registerCommand(QStringLiteral("actRetryMessage"), &TProgrammerCommands::actRetryMessageExecute);
}
