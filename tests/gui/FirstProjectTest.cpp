// A new user's first project in Vextools' real windows, step by step, on the
// simulated programmer and a copy of the shipped database (SQLite and
// PostgreSQL): the project made from the Welcome dialog through the wizard
// and saved, compiled, and its script stepped in the debugger. Each step is
// checked by what it wrote, leaves a picture (FirstProject-N-<step>.png) and
// names itself when it fails; the steps after a failed one do not run.
#include "Common/database/DataModule.h"
#include "Common/devices/Device.h"
#include "Common/devices/DeviceList.h"
#include "Common/engine/ProgrammerOnSim.h"
#include "Common/engine/ScriptEdit.h"
#include "Common/engine/ZenoScript.h"
#include "Common/files/PRJReader.h"
#include "Common/forms/BinaryPreview.h"
#include "Common/forms/QorMessageDlg.h"
#include "Common/project/ZenoFrame.h"
#include "components/widgets/CBPageControlEx.h"
#include "components/channel/KelvoFrame.h"
#include "mainprogram/core/StartChecks.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/mainwindow/Documents.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/projecteditor/ZenoFrameForm.h"
#include "mainprogram/settings/Setup.h"
#include "mainprogram/tools/EditForm.h"
#include "mainprogram/tools/ScriptEdit.h"
#include "mainprogram/tools/ScriptTester.h"
#include "mainprogram/tools/Welcome.h"
#include "mainprogram/tools/ZenoConfig.h"
#include "platform/Notifier.h"
#include "platform/ProgramFolders.h"
#include "platform/RegIniFile.h"
#include "platform/VXInifiles.h"
#include "sim/SimProgrammer.h"
#include "support/ExternalTools.h"
#include "support/ProductionTestDatabase.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

constexpr int kCom = 27;
const QString kUniqueId = QStringLiteral("BOARD");
constexpr int kFlashBytes = 1000; // not a whole page: the compile fills the last one

// The script the debugger steps through: its first five lines run, the
// programming after them does not.
const QStringList kScript{"SetMainTable ProgStatus", "GetUniqueId", "RESETERRORS", "TIMERESET",
                          "CLEARCOMMSERRORS", "TargetAutoProg $BOARD", "Wait STATE=AUTO_PROG_FINISH",
                          "SetDB @Status=PASS"};
constexpr int kSteppedLines = 5;

class FirstProjectTest : public ::testing::TestWithParam<vextest::DatabaseEngine> {
protected:
    void SetUp() override
    {
        for (const char *tool : {"objcopy", "python3"})
            if (!vextest::hasTool(QLatin1String(tool)))
                GTEST_SKIP() << tool << " is not installed (scripts/install-deps)";
        QDir(platform::registryRootFolder(platform::RegistryRoot::CurrentUser)).removeRecursively();
        TZenoScript::ClearCache();
        db.emplace(GetParam());
        SKIP_WITHOUT_DATABASE(*db);
        sim.addNode(0);
        sim.start();
        programmertest::useSimulatorPort(kCom, sim.portPath(), 150);
        platform::TRegIniFile tools(TVextron::kToolsKey);
        ASSERT_TRUE(tools.WriteString("DB", "Connection", db->connectionString()));
        // What the program's start does before any window.
        ASSERT_EQ(StartChecks::Run(platform::programFolder()), std::nullopt);
        TDocumentWindows::Clear();
        RegisterProjectBuilderWindows();
        RegisterTextEditorWindows();
        RegisterScriptWindows();
        RegisterWelcomeWindow();
    }
    void TearDown() override
    {
        if (window) {
            messages.queueAnswer(mrNo);
            window->mdiArea->closeAllSubWindows();
        }
        TDocumentWindows::Clear();
        TToolWindows::Clear();
    }

    // Vextools as a new user first meets it: the main window, and over it
    // the Welcome dialog, answered by welcome.
    void startVextools(const std::function<void(TfWelcome &)> &welcome)
    {
        window = std::make_unique<TfVextron>(QStringList{"/AUTORUN"});
        window->SetDataModule(&dm);
        setup = std::make_unique<TfSetup>(window->State(), &dm);
        window->SetSetupDialog(setup.get());
        window->Documents().ScreenWidth = 1280;
        // The test runs the ticks itself.
        window->State().timerMain.setInterval(3600 * 1000);
        bool welcomed = false;
        vextest::whenModalOpens([](QWidget *dialog) { return dialog == TfWelcome::Current(); },
                                [&](QWidget *) {
                                    welcomed = true;
                                    welcome(*TfWelcome::Current());
                                });
        // The first show opens the dialog over the window, inside show(); the
        // window's own activation is left to the steps that type.
        window->show();
        ASSERT_TRUE(vextest::waitUntil([&] { return welcomed; })) << "no Welcome dialog at the first start";
        window->activateWindow();
    }

    template <class Window>
    Window *documentWindow() const
    {
        for (QMdiSubWindow *sub : window->mdiArea->subWindowList())
            if (auto *found = qobject_cast<Window *>(sub->widget()))
                return found;
        return nullptr;
    }

    void snapshot(int step, QWidget *widget, const char *name)
    {
        vextest::saveSnapshot(widget, QStringLiteral("FirstProject-%1-%2").arg(step).arg(QLatin1String(name)));
    }

public:
    // The steps, in the order a user takes them.
    // Step 1: New project from the Welcome dialog, the wizard, an ATmega328P
    // from the device library and objcopy's HEX file for flash; Finish saves.
    void newProject();
    // Step 2: Compile: PASS, the .PRJ's flash pages are objcopy's image, the
    // build log opens.
    void compile();
    // Step 6: the script editor opens the script, the debugger steps its first
    // lines on the simulator, and closing asks nothing.
    void debugScript();

protected:
    QTemporaryDir dir;
    std::optional<vextest::ProductionTestDatabase> db;
    platform::TestNotifier messages;
    platform::ScopedNotifier scoped{messages};
    vextest::SimProgrammer sim;
    Tdm dm;
    std::unique_ptr<TfVextron> window;
    std::unique_ptr<TfSetup> setup;
    QString hexFile, binFile, source;
};

void FirstProjectTest::newProject()
{
    // The flash file as a user's tool chain makes it.
    binFile = dir.filePath("firmware.bin");
    hexFile = dir.filePath("firmware.hex");
    QByteArray firmware;
    for (int i = 0; i < kFlashBytes; ++i)
        firmware += char((i * 7 + 3) & 0xFF);
    vextest::writeFile(binFile, firmware);
    ASSERT_TRUE(vextest::runTool("objcopy", {"-I", "binary", "-O", "ihex", binFile, hexFile}));

    startVextools([](TfWelcome &welcome) {
        QTest::mouseClick(welcome.radZeno, Qt::LeftButton);
        QTest::mouseClick(welcome.btnOK, Qt::LeftButton);
    });
    auto *builder = documentWindow<TfZenoConfig>();
    ASSERT_NE(builder, nullptr) << "the Welcome dialog's new project opened no Project Builder";
    TfZenoFrame &view = *builder->Frame;
    TZenoFrame &frame = builder->State().Frame();
    const auto shownPage = [&view] {
        return view.pcWiz->isVisible() ? view.pcWiz->currentWidget()->objectName() : QString();
    };
    const auto next = [&view] { QTest::mouseClick(view.btnNext, Qt::LeftButton); };
    // The frame's controls show once the window's layout ran.
    ASSERT_TRUE(vextest::waitUntil([&view] { return view.panWelcome->isVisible(); })) << "a new project starts with the wizard";
    EXPECT_EQ(builder->windowTitle(), "Project Builder Wizard... - Untitled");

    while (shownPage() != QLatin1String("tsHeader") && view.btnNext->isEnabled())
        next();
    ASSERT_EQ(shownPage(), "tsHeader");
    vextest::typeInto(view.edUniqueId, kUniqueId);
    vextest::typeInto(view.edAuthor, QStringLiteral("New User"));
    while (shownPage() != QLatin1String("tsTarget") && view.btnNext->isEnabled())
        next();
    ASSERT_EQ(shownPage(), "tsTarget");

    // Until the device and data file pages take clicks, the device is bound
    // as the device page binds it (its keys in the work copy), and the flash
    // page's radio and file button run the editor's own handlers, the file
    // chosen in the file dialog.
    ASSERT_NE(frame.FDeviceList, nullptr);
    ASSERT_TRUE(frame.FDeviceList->FindDeviceByName(QStringLiteral("ATmega328P"), frame.FDevice.get()))
        << "the device library holds no ATmega328P";
    frame.FWorkFile->WriteString(QStringLiteral("Target"), QStringLiteral("Device Name"), frame.FDevice->DeviceName);
    frame.FWorkFile->WriteInteger(QStringLiteral("Target"), QStringLiteral("UniqueId"), frame.FDevice->UniqueId);
    frame.UpdateDevicePanel(true, true, true, true);
    frame.S(QStringLiteral("btnNext")).Enabled = true;
    view.Refresh();
    while (shownPage() != QLatin1String("tsFlash") && view.btnNext->isEnabled())
        next();
    ASSERT_EQ(shownPage(), "tsFlash");
    frame.S(QStringLiteral("radFlashNone")).Checked = false;
    frame.S(QStringLiteral("radFlashProgram")).Checked = true;
    frame.chFlashClick(QStringLiteral("radFlashProgram"));
    vextest::whenFileDialogOpens(hexFile);
    // The chosen file is shown in its preview before it is taken.
    vextest::whenModalOpens([](QWidget *shown) { return qobject_cast<TfBinaryPreview *>(shown) != nullptr; },
                            [](QWidget *shown) { static_cast<QDialog *>(shown)->accept(); });
    frame.sbtnSelectFileClick(QStringLiteral("sbtnSelectFlash"));
    view.Refresh();
    ASSERT_TRUE(frame.FFlashFileValid) << frame.S(QStringLiteral("stFlashStatus")).Text.toStdString();
    snapshot(1, window.get(), "FlashFile");

    // No EEPROM data: its page waits for "None".
    for (bool eepromNone = false; view.btnNext->isEnabled() || (!eepromNone && shownPage() == "tsEeprom");) {
        if (!view.btnNext->isEnabled()) {
            eepromNone = true;
            frame.S(QStringLiteral("radEepromNone")).Checked = true;
            frame.chEepromClick(QStringLiteral("radEepromNone"));
            view.Refresh();
            continue;
        }
        next();
    }
    ASSERT_TRUE(view.panFinish->isVisible()) << "the wizard stopped at " << shownPage().toStdString() << ": "
                                             << messages.messages().value(0).text.toStdString();
    snapshot(1, window.get(), "NewProject");

    source = dir.filePath(kUniqueId + QStringLiteral(".ZENO"));
    vextest::whenFileDialogOpens(source);
    QTest::mouseClick(view.btnClose, Qt::LeftButton);
    ASSERT_TRUE(QFileInfo::exists(source)) << "Finish saved no project";

    const auto section = [this](const char *name) {
        const std::optional<QByteArray> json = vextest::iniSectionByConfigParser(source, QLatin1String(name));
        return json ? QJsonDocument::fromJson(*json).object() : QJsonObject();
    };
    EXPECT_EQ(section("Project Header").value("Unique Id").toString(), kUniqueId);
    EXPECT_EQ(section("Project Header").value("Author").toString(), "New User");
    EXPECT_EQ(section("Target").value("Device Name").toString(), "ATmega328P");
    EXPECT_EQ(section("Flash").value("Relative Path").toString(), "firmware.hex");
}

void FirstProjectTest::compile()
{
    auto *builder = documentWindow<TfZenoConfig>();
    ASSERT_NE(builder, nullptr);
    window->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(builder->parentWidget()));
    QString report;
    bool logClicked = false;
    vextest::whenModalOpens([&](QWidget *dialog) {
        auto *box = qobject_cast<TMessageForm *>(dialog);
        ASSERT_NE(box, nullptr);
        report = box->Message()->text();
        snapshot(2, box, "CompileReport");
        auto *log = box->findChild<QPushButton *>("btnBuildViewLogFile");
        if (log && log->isEnabled()) {
            logClicked = true;
            QTest::mouseClick(log, Qt::LeftButton);
        }
        HideCustomMB();
    });
    window->findChild<QAction *>("actCompile")->trigger();
    EXPECT_TRUE(report.startsWith("Operation:\tProject Compilation\nResult:\t\tPASS")) << report.toStdString();

    const QString image = dir.filePath(kUniqueId + QStringLiteral(".PRJ"));
    TPRJReader reader;
    ASSERT_TRUE(reader.LoadFromFile(image, true, false)) << "no readable " << image.toStdString();
    const QString objcopied = dir.filePath("objcopy.bin");
    ASSERT_TRUE(vextest::runTool("objcopy", {"-I", "ihex", "-O", "binary", "--gap-fill", "0xff", hexFile, objcopied}));
    const QByteArray expected = vextest::readAll(objcopied);
    ASSERT_EQ(expected.size(), kFlashBytes);
    const int pages = reader.FlashPageCount();
    ASSERT_GE(pages * TPRJReader::BlockDataSize, kFlashBytes);
    QByteArray flash;
    for (int page = 0; page < pages; ++page)
        flash += QByteArray(reinterpret_cast<const char *>(reader.GetFlashBuffer()) + page * TPRJReader::BlockSize,
                            TPRJReader::BlockDataSize);
    EXPECT_EQ(flash.toHex(' ').toStdString(),
              (expected + QByteArray(flash.size() - expected.size(), '\xFF')).toHex(' ').toStdString());

    ASSERT_TRUE(logClicked) << "the report offered no build log";
    TfVxMDI *log = window->Documents().FileAlreadyOpen(dir.filePath(kUniqueId + QStringLiteral(".RTF")));
    ASSERT_NE(log, nullptr) << "the build log did not open";
    snapshot(2, window.get(), "BuildLog");
}

void FirstProjectTest::debugScript()
{
    const QString scriptPath = dir.filePath("Line1.vsf");
    TScriptEdit document;
    document.SetFileName(scriptPath);
    TScriptHeader header;
    header.Description = QStringLiteral("First project");
    header.UpdateDate = QDateTime::currentDateTime();
    QString error;
    ASSERT_TRUE(document.Write(kScript, header, &error)) << error.toStdString();

    auto *editor = qobject_cast<TfScriptEdit *>(window->OpenFile(scriptPath));
    ASSERT_NE(editor, nullptr) << "the script editor did not open the script";
    ASSERT_EQ(editor->ScriptLines().mid(0, kScript.size()), kScript);
    messages.clear();

    QStringList stepped;
    int autoProgs = -1;
    vextest::whenModalOpens([&](QWidget *dialog) {
        auto *debugger = qobject_cast<TfScriptTest *>(dialog);
        ASSERT_NE(debugger, nullptr) << "Test Script opened no debugger";
        const auto close = qScopeGuard([debugger] { QMetaObject::invokeMethod(debugger->btnCancel, "click", Qt::QueuedConnection); });
        TVextron &state = window->State();
        const auto current = [debugger] { return debugger->sbCurrent->Panel(1)->text(); };
        // Pause runs the first line on the next tick; Step Over each next one.
        QTest::mouseClick(debugger->tbStop, Qt::LeftButton);
        for (int line = 0; line < kSteppedLines; ++line) {
            if (line > 0) {
                ASSERT_TRUE(debugger->tbStepOver->isEnabled()) << "line " << line;
                QTest::mouseClick(debugger->tbStepOver, Qt::LeftButton);
            }
            state.timerMainTimer();
            stepped << current();
        }
        autoProgs = sim.requestCount(0, TARGET_AUTOPROG);
        snapshot(6, debugger, "Debugger");
    });
    editor->actTest->trigger();
    QStringList expected;
    for (int line = 0; line < kSteppedLines; ++line)
        expected << QStringLiteral("%1 - %2").arg(line).arg(kScript[line]);
    EXPECT_EQ(stepped, expected);
    EXPECT_EQ(sim.requestCount(0, TIME_RESET), 1);
    EXPECT_EQ(sim.requestCount(0, CLEAR_COMMS_ERRORS), 1);
    EXPECT_EQ(autoProgs, 0) << "a line after the fifth ran";
    EXPECT_FALSE(window->State().TimerRunning);

    messages.clear();
    editor->parentWidget()->close();
    EXPECT_TRUE(messages.messages().isEmpty()) << "closing asked: " << messages.messages().value(0).text.toStdString();
    EXPECT_EQ(documentWindow<TfScriptEdit>(), nullptr) << "the script editor stayed open";
}

TEST_P(FirstProjectTest, NewProjectCompiledAndItsScriptStepped)
{
    struct Step {
        int number;
        const char *name;
        void (FirstProjectTest::*run)();
    };
    const Step steps[] = {
        {1, "new project from the Welcome dialog", &FirstProjectTest::newProject},
        {2, "compile", &FirstProjectTest::compile},
        {6, "script editor and debugger", &FirstProjectTest::debugScript},
    };
    for (const Step &step : steps) {
        const std::string name = "step " + std::to_string(step.number) + " (" + step.name + ")";
        {
            SCOPED_TRACE(name);
            (this->*step.run)();
        }
        if (HasFailure())
            FAIL() << name << " failed; the steps after it need what it makes";
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, FirstProjectTest,
                         ::testing::Values(vextest::DatabaseEngine::SQLite, vextest::DatabaseEngine::PostgreSQL),
                         vextest::engineName);

} // namespace
