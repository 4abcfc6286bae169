// A new user's first project in Vextools' real windows, step by step, on the
// simulated programmer and a copy of the shipped database (SQLite and
// PostgreSQL): the project made from the Welcome dialog through the wizard
// and saved, compiled, put in a collection and turned into a production
// script by the script builder, the script run twice by Vexconsole as the
// line runs it, the project tried in the development suite, and a script
// stepped in the debugger. Each step is
// checked by what it wrote, leaves a picture (FirstProject-N-<step>.png) and
// names itself when it fails; the steps after a failed one do not run.
#include "Common/UtilsVCL.h"
#include "Common/database/DataModule.h"
#include "Common/devices/Device.h"
#include "Common/devices/DeviceList.h"
#include "Common/engine/ProgrammerOnSim.h"
#include "Common/engine/ScriptEdit.h"
#include "Common/engine/ZenoScript.h"
#include "Common/files/PRJReader.h"
#include "Common/forms/BinaryPreview.h"
#include "Common/forms/IncrementalValues.h"
#include "Common/forms/QorMessageDlg.h"
#include "Common/forms/SelectDevice.h"
#include "Common/forms/SelectProject.h"
#include "Common/project/ZenoFrame.h"
#include "components/widgets/CBPageControlEx.h"
#include "components/channel/KelvoFrame.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/devsuite/Atrium.h"
#include "mainprogram/devsuite/AtriumBufferPage.h"
#include "mainprogram/devsuite/AtriumFusePage.h"
#include "mainprogram/devsuite/BlockFill.h"
#include "mainprogram/fuses/FuseFrame.h"
#include "mainprogram/core/StartChecks.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/mainwindow/Documents.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/mainwindow/NewItem.h"
#include "mainprogram/mainwindow/ProgrammerMenu.h"
#include "mainprogram/projectmanager/MainManager.h"
#include "mainprogram/projectmanager/ProjectManagerWindows.h"
#include "mainprogram/projecteditor/TargetDevicePage.h"
#include "mainprogram/projecteditor/ZenoFrameForm.h"
#include "mainprogram/scriptbuilder/ScriptBuilderForm.h"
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
#include "sim/SimControl.h"
#include "sim/SimDemo.h"
#include "sim/SimProgrammer.h"
#include "dbexplorer/EngineTool.h"
#include "support/ExternalTools.h"
#include "support/ProductionTestDatabase.h"
#include "support/TestSupport.h"

#include "ClippedText.h"
#include "GuiInput.h"
#include "QStringPrinter.h"
#include "ShownTexts.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

constexpr int kCom = 27;
const QString kUniqueId = QStringLiteral("BOARD");
constexpr int kFlashBytes = 1000; // not a whole page: the compile fills the last one
constexpr int kTargetFlashBytes = 32 * 1024;

// The script the debugger steps through: its first five lines run, the
// programming after them does not.
const QStringList kScript{"SetMainTable ProgStatus", "GetUniqueId", "RESETERRORS", "TIMERESET",
                          "CLEARCOMMSERRORS", "TargetAutoProg $BOARD", "Wait STATE=AUTO_PROG_FINISH",
                          "SetDB @Status=PASS"};
constexpr int kSteppedLines = 5;

// The repository slot the serial numbers come from, and where they go.
const QString kRepositoryKey = QStringLiteral("Software\\Vextron\\Incremental");
const QString kSlot = QStringLiteral("INC1");
constexpr int kFirstSerial = 5000;
const QString kSerialField = QStringLiteral("ProgStatus.Barcode1");
// The builder's tasks of one cycle: the serial number, the signature
// verified, the project programmed.
const char *const kScriptTasks[] = {"Generate Serial Number", "Read and Check Signature", "Target AutoProgram1"};

// Clicks a check box on its box: one stretched over a form row takes no
// click in the empty space right of its caption.
void clickBox(QWidget *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
}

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
        sim.setTargetPart(0, 0x1E950F);
        sim.setTargetMemory(0, vextest::SimMemory::Flash, kTargetFlashBytes, 128);
        sim.setStoredProjectRun(0, vextest::simRunOfLength(4));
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
        RegisterProjectManagerWindows();
        RegisterScriptBuilderWindows();
        RegisterAtriumWindows();
        RegisterProgrammerMenu();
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
        window = std::make_unique<TfVextron>(QStringList{});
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
        shown.Note(widget);
        vextest::saveSnapshot(widget, QStringLiteral("FirstProject-%1-%2").arg(step).arg(QLatin1String(name)));
    }

    // Every text of window shows whole, a report's values in one column.
    static void expectWhole(QWidget *window)
    {
        const QList<vextest::ClippedText> clipped = vextest::findClippedTexts(window);
        EXPECT_TRUE(clipped.isEmpty()) << vextest::describeClippedTexts(clipped).toStdString();
    }

public:
    // The steps, in the order a user takes them.
    // Step 1: New project from the Welcome dialog, the wizard, an ATmega328P
    // from the device library and objcopy's HEX file for flash; Finish saves.
    void newProject();
    // Step 2: Compile: PASS, the .PRJ's flash pages are objcopy's image, the
    // build log opens.
    void compile();
    // Step 3: Test in VDS opens the development suite on the project: the
    // flash file written, verified and read back through its buttons, the
    // read-back saved and cmp-equal to the image; the fuses written, read
    // back and verified.
    void developmentSuite();
    // Step 4: the compiled project in a collection (the Collection window),
    // the repository's entry set up by Vexconsole /SETINC, and the script
    // builder on it: a serial number from a repository slot,
    // the signature checked, the project programmed; Finish saves, Compile
    // writes the script that passes its checksum check.
    void buildScript();
    // Step 5: Vexconsole /UPLOAD= puts the collection into the programmer,
    // then /SCRIPT= runs the script twice as a child process on the same
    // simulator, a board seated when a cycle asks for it: two passed cycles,
    // two records with two serial numbers, the slot advanced by two.
    void runScriptTwice();
    // Step 6: the script editor opens the script, the debugger steps its first
    // lines on the simulator, and closing asks nothing.
    void debugScript();

protected:
    // Vexconsole as the line starts it, a child process in the project's
    // folder; watch sees its output so far while it runs.
    struct ConsoleRun {
        int exitCode = -1;
        QString output;
    };
    ConsoleRun runConsole(const QStringList &arguments, const std::function<void(const QString &)> &watch = {});

    QTemporaryDir dir;
    std::optional<vextest::ProductionTestDatabase> db;
    platform::TestNotifier messages;
    platform::ScopedNotifier scoped{messages};
    // What the windows said, for the guide's words.
    TShownTexts shown{messages};
    vextest::SimProgrammer sim;
    Tdm dm;
    std::unique_ptr<TfVextron> window;
    std::unique_ptr<TfSetup> setup;
    QString hexFile, binFile, source, collection, script;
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
    // A combo box's entry chosen as a click on it does.
    const auto choose = [&view](const char *name, const QString &text) {
        auto *combo = view.pcWiz->currentWidget()->findChild<QComboBox *>(QLatin1String(name));
        ASSERT_NE(combo, nullptr) << name;
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << name << " offers no \"" << text.toStdString() << "\"";
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    };
    bool entryExit = false;
    // The oscillator the wizard shows (the ATmega328P's default: internal).
    std::optional<bool> externalShown;
    // The pages that are set on the way: the programmer powers the board,
    // and the line senses it, so the script's cycles start and end with it.
    const auto settle = [&] {
        if (shownPage() == ectl::tsTargetOscillator) {
            auto *external = view.pcWiz->currentWidget()->findChild<QRadioButton *>(ectl::radExternalOscillator);
            ASSERT_NE(external, nullptr);
            externalShown = external->isChecked();
        } else if (shownPage() == ectl::tsZenoPSU) {
            choose("cbTargetPoweredByZeno", QStringLiteral("Programmer controlled Target Power Supply: ON"));
        } else if (shownPage() == ectl::tsEntryExit) {
            for (const TEditorControl name : {ectl::chDetectTargetConnect, ectl::chDetectTargetDisconnect}) {
                auto *box = view.pcWiz->currentWidget()->findChild<QCheckBox *>(name);
                ASSERT_NE(box, nullptr) << name.Name;
                ASSERT_TRUE(box->isEnabled()) << name.Name;
                if (!box->isChecked())
                    clickBox(box);
                ASSERT_TRUE(box->isChecked()) << name.Name;
            }
            snapshot(1, window.get(), "EntryExit");
            entryExit = true;
        }
    };
    const auto next = [&view, &settle] {
        QTest::mouseClick(view.btnNext, Qt::LeftButton);
        // The new page lays out, as it has before a user's next click.
        QCoreApplication::processEvents();
        settle();
    };
    // The frame's controls show once the window's layout ran.
    ASSERT_TRUE(vextest::waitUntil([&view] { return view.panWelcome->isVisible(); })) << "a new project starts with the wizard";
    EXPECT_EQ(builder->windowTitle(), "Project Builder Wizard... - Untitled");

    next();
    ASSERT_EQ(shownPage(), ectl::tsOptions) << "the first Next opens no \"Task Options\"";
    EXPECT_EQ(view.labWizHeader->text(), "Task Options");
    shown.Note(builder);
    next();
    ASSERT_EQ(shownPage(), "tsHeader");
    vextest::typeInto(view.edUniqueId, kUniqueId);
    vextest::typeInto(view.edAuthor, QStringLiteral("New User"));
    // The project is run by a PC on the line, not from the keypad.
    while (shownPage() != ectl::tsTargetProg && view.btnNext->isEnabled())
        next();
    ASSERT_EQ(shownPage(), "tsTargetProg");
    choose("cbProjectType", QStringLiteral("PC Control - Project ends in Programming Mode"));
    while (shownPage() != ectl::tsTarget && view.btnNext->isEnabled())
        next();
    ASSERT_EQ(shownPage(), "tsTarget");

    // The device from the library, as a user finds it: "Select Device",
    // its name typed into the search, the device clicked, OK.
    ASSERT_NE(frame.FDeviceList, nullptr);
    TDevice wanted;
    ASSERT_TRUE(frame.FDeviceList->FindDeviceByName(QStringLiteral("ATmega328P"), &wanted))
        << "the device library holds no ATmega328P";
    auto *devicePage = qobject_cast<TTargetDevicePage *>(view.Page(ectl::tsTarget));
    ASSERT_NE(devicePage, nullptr);
    bool chosen = false;
    vextest::whenModalOpens([](QWidget *shown) { return shown == TfSelectDevice::Current(); },
                            [&](QWidget *) {
                                TfSelectDevice &chooser = *TfSelectDevice::Current();
                                vextest::typeInto(chooser.edFilter, QStringLiteral("ATmega328P"));
                                QTest::mouseClick(chooser.btnSearch, Qt::LeftButton);
                                QTreeWidgetItem *item = chooser.ItemOf(wanted.UniqueId);
                                ASSERT_NE(item, nullptr) << "the search did not list the ATmega328P";
                                chooser.tvDevices->scrollToItem(item);
                                QTest::mouseClick(chooser.tvDevices->viewport(), Qt::LeftButton, {},
                                                  chooser.tvDevices->visualItemRect(item).center());
                                snapshot(1, &chooser, "SelectDevice");
                                chosen = true;
                                QTest::mouseClick(chooser.btnOK, Qt::LeftButton);
                            });
    QTest::mouseClick(devicePage->btnSelectDevice, Qt::LeftButton);
    ASSERT_TRUE(chosen) << "Select Device opened no device chooser";
    ASSERT_EQ(frame.FDevice->DeviceName, "ATmega328P");
    ASSERT_TRUE(view.btnNext->isEnabled()) << "the chosen device does not let the wizard go on";
    // "Program/Verify", then "Browse..." and the file in the file dialog.
    while (shownPage() != ectl::tsFlash && view.btnNext->isEnabled())
        next();
    ASSERT_EQ(shownPage(), "tsFlash");
    auto *program = view.pcWiz->currentWidget()->findChild<QRadioButton *>(ectl::radFlashProgram);
    auto *browse = view.pcWiz->currentWidget()->findChild<QPushButton *>(ectl::sbtnSelectFlash);
    ASSERT_NE(program, nullptr);
    ASSERT_NE(browse, nullptr);
    EXPECT_EQ(program->text(), "&Program/Verify");
    EXPECT_EQ(browse->text(), "&Browse...");
    clickBox(program);
    ASSERT_TRUE(program->isChecked());
    vextest::whenFileDialogOpens(hexFile);
    // The chosen file is shown in its preview before it is taken.
    vextest::whenModalOpens([](QWidget *shown) { return qobject_cast<TfBinaryPreview *>(shown) != nullptr; },
                            [](QWidget *shown) { static_cast<QDialog *>(shown)->accept(); });
    QTest::mouseClick(browse, Qt::LeftButton);
    ASSERT_TRUE(frame.FFlashFileValid) << frame.S(ectl::stFlashStatus).Text.toStdString();
    snapshot(1, window.get(), "FlashFile");

    // No EEPROM data: its page waits for "None".
    for (bool eepromNone = false; view.btnNext->isEnabled() || (!eepromNone && shownPage() == "tsEeprom");) {
        if (!view.btnNext->isEnabled()) {
            eepromNone = true;
            frame.S(ectl::radEepromNone).Checked = true;
            frame.chEepromClick(ectl::radEepromNone);
            view.Refresh();
            continue;
        }
        next();
    }
    EXPECT_TRUE(entryExit) << "the wizard did not show the Entry/Exit page";
    ASSERT_TRUE(view.panFinish->isVisible()) << "the wizard stopped at " << shownPage().toStdString() << ": "
                                             << messages.messages().value(0).text.toStdString();
    snapshot(1, window.get(), "NewProject");

    // A Save dialog cancelled keeps the wizard with what was typed.
    const QString title = builder->windowTitle();
    vextest::whenModalOpens([](QWidget *dialog) { return qobject_cast<QFileDialog *>(dialog) != nullptr; },
                            [](QWidget *dialog) { QMetaObject::invokeMethod(dialog, "reject"); });
    QTest::mouseClick(view.btnClose, Qt::LeftButton);
    EXPECT_TRUE(view.panFinish->isVisible()) << "a cancelled save left the wizard";
    EXPECT_EQ(view.edUniqueId->text(), kUniqueId);
    EXPECT_EQ(builder->windowTitle(), title);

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
    EXPECT_EQ(section("Config Structure").value("Detect Traget Connect").toString(), "1");
    EXPECT_EQ(section("Config Structure").value("Detect Traget Disconnect").toString(), "1");
    ASSERT_TRUE(externalShown.has_value()) << "the wizard did not show the oscillator page";
    EXPECT_EQ(section("Config Structure").value("ExternalOscillator").toString(), *externalShown ? "1" : "0")
        << "the oscillator saved is not the one the wizard showed";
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
        expectWhole(box);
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
    // Read, the log is closed again.
    qobject_cast<QMdiSubWindow *>(log->parentWidget())->close();
    EXPECT_EQ(window->Documents().FileAlreadyOpen(dir.filePath(kUniqueId + QStringLiteral(".RTF"))), nullptr);
}

// Answers the development suite's dialogs as a user does while it is alive:
// the file preview and the range with OK, the result box read and OK.
class SuiteAnswers
{
public:
    SuiteAnswers()
    {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { answer(); });
        m_poll.start();
    }
    // The text of the result box the click showed (empty when none).
    QString click(QPushButton *button)
    {
        m_result.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        return m_result;
    }

private:
    void answer()
    {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->property("answered").toBool())
            return;
        if (auto *preview = qobject_cast<TfBinaryPreview *>(dialog)) {
            preview->btnOK->click();
        } else if (auto *range = qobject_cast<TfBlockFill *>(dialog)) {
            range->btnOK->click();
        } else if (auto *box = qobject_cast<TMessageForm *>(dialog)) {
            m_result = box->Message()->text();
            box->Button(mbOK)->click();
        } else {
            return;
        }
        dialog->setProperty("answered", true);
    }

    QTimer m_poll;
    QString m_result;
};

void FirstProjectTest::developmentSuite()
{
    auto *builder = documentWindow<TfZenoConfig>();
    ASSERT_NE(builder, nullptr);
    window->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(builder->parentWidget()));
    // The suite renames and rebuilds what it tests; the user's files stay.
    const QString image = dir.filePath(kUniqueId + QStringLiteral(".PRJ"));
    const QByteArray sourceBefore = vextest::readAll(source), imageBefore = vextest::readAll(image);
    const auto userFilesKept = qScopeGuard([&] {
        EXPECT_TRUE(vextest::readAll(source) == sourceBefore) << "the suite rewrote the user's project";
        EXPECT_TRUE(vextest::readAll(image) == imageBefore) << "the suite rewrote the user's compiled project";
    });
    window->findChild<QAction *>("actTestInVDS")->trigger();
    auto *suite = documentWindow<TfAtrium>();
    ASSERT_NE(suite, nullptr) << "Test in VDS opened no development suite";
    // The project builder hands its project over and closes.
    ASSERT_TRUE(vextest::waitUntil([this] { return documentWindow<TfZenoConfig>() == nullptr; }))
        << "the project builder stayed open";
    // The suite's runs go on with the main tick.
    TVextron &state = window->State();
    state.timerMain.setInterval(1);
    const auto slow = qScopeGuard([&state] { state.timerMain.setInterval(3600 * 1000); });
    SuiteAnswers answers;
    const auto passed = [this](const QString &result, const char *operation) {
        std::string said;
        for (const auto &m : messages.messages())
            said += "\n[" + m.text.toStdString() + "]";
        EXPECT_TRUE(result.startsWith(QLatin1String(operation))) << result.toStdString() << said;
        EXPECT_TRUE(result.contains(QRegularExpression(QStringLiteral("\nResult:\\s+PASS(\n|$)")))) << result.toStdString();
        messages.clear();
    };

    TfAtriumBufferPage &flash = *suite->BufferPages[size_t(TAtriumArea::Flash)];
    suite->pcWiz->setCurrentWidget(&flash);
    // The suite opens with the project's flash file in its buffer.
    const QByteArray firmware = vextest::readAll(binFile);
    ASSERT_EQ(suite->State().Buffer(TAtriumArea::Flash).Data.left(kFlashBytes), firmware)
        << "the project's flash file is not in the suite";
    passed(answers.click(flash.btnWrite), "Operation:  FLASH Write");
    EXPECT_EQ(sim.targetBytes(0, vextest::SimMemory::Flash, 0, kFlashBytes), firmware);
    passed(answers.click(flash.btnVerify), "Operation:  FLASH Verify");
    // The view emptied, then read back from the target and saved.
    suite->State().BlockFill(TAtriumArea::Flash, 0, 0xFF, kTargetFlashBytes);
    passed(answers.click(flash.btnRead), "Operation:  FLASH Read");
    snapshot(3, window.get(), "FlashReadBack");
    const QString readBack = dir.filePath(QStringLiteral("readback.hex"));
    vextest::whenFileDialogOpens(readBack);
    QTest::mouseClick(flash.btnSave, Qt::LeftButton);
    ASSERT_TRUE(QFileInfo::exists(readBack)) << "the read-back was not saved";
    const QString readBackImage = dir.filePath(QStringLiteral("readback.bin"));
    ASSERT_TRUE(vextest::runTool("objcopy", {"-I", "ihex", "-O", "binary", readBack, readBackImage}));
    EXPECT_TRUE(vextest::runTool("cmp", {readBackImage, binFile})) << "the read-back differs from the image";

    suite->pcWiz->setCurrentWidget(suite->tsFuseBytes);
    auto *fuses = suite->tsFuseBytes->findChild<TfAtriumFusePage *>();
    ASSERT_NE(fuses, nullptr);
    // The device's fuses, as the project holds them, are to be programmed.
    ASSERT_NE(fuses->Editor(), nullptr) << "the suite shows no fuses of the project";
    if (!fuses->Editor()->chProgram->isChecked())
        clickBox(fuses->Editor()->chProgram);
    ASSERT_TRUE(fuses->btnWrite->isEnabled());
    const int fuseWrites = sim.requestCount(0, NIMB_FUSE_WRITE), fuseReads = sim.requestCount(0, NIMB_FUSE_READ);
    // The ATmega328P's fuses as the project holds them: low, high, extended.
    const QString values = QStringLiteral("0x62, 0xD9, 0xFF");
    const QString written = answers.click(fuses->btnWrite);
    passed(written, "Operation:  FUSE Write");
    EXPECT_TRUE(written.contains("Fuses Values Read Back:  " + values)) << written.toStdString();
    EXPECT_GT(sim.requestCount(0, NIMB_FUSE_WRITE), fuseWrites) << "no fuse was written";
    const QString read = answers.click(fuses->btnRead);
    passed(read, "Operation:  FUSE Read");
    EXPECT_TRUE(read.contains("Fuses Values Read:  " + values)) << read.toStdString();
    passed(answers.click(fuses->btnVerify), "Operation:  FUSE Verify");
    EXPECT_GT(sim.requestCount(0, NIMB_FUSE_READ), fuseReads) << "no fuse was read back";
    snapshot(3, window.get(), "Fuses");

    messages.queueAnswer(mrNo);
    qobject_cast<QMdiSubWindow *>(suite->parentWidget())->close();
    EXPECT_EQ(documentWindow<TfAtrium>(), nullptr) << "the development suite stayed open";
}

void FirstProjectTest::buildScript()
{
    // The collection the programmer is to hold: File > New... "Project
    // Collection", the compiled project added, saved under a name.
    vextest::whenModalOpens([](QWidget *shown) { return qobject_cast<TfNewItem *>(shown) != nullptr; },
                            [](QWidget *shown) {
                                auto *items = static_cast<TfNewItem *>(shown);
                                const QList<QListWidgetItem *> found =
                                    items->lvTypes->findItems(QStringLiteral("Project Collection"), Qt::MatchExactly);
                                ASSERT_EQ(found.size(), 1);
                                items->lvTypes->setCurrentItem(found.first());
                                QTest::mouseClick(items->btnOK, Qt::LeftButton);
                            });
    window->actNew->trigger();
    auto *manager = documentWindow<TfZenoManager>();
    ASSERT_NE(manager, nullptr) << "File > New made no Collection window";
    vextest::whenFileDialogOpens(dir.filePath(kUniqueId + QStringLiteral(".PRJ")));
    manager->actAddZenoProject->trigger();
    ASSERT_EQ(manager->lvProjects->topLevelItemCount(), 1) << "the compiled project was not added ";
    collection = dir.filePath(QStringLiteral("Line1.ZNC"));
    vextest::whenFileDialogOpens(collection);
    manager->actSave->trigger();
    ASSERT_TRUE(QFileInfo::exists(collection)) << "the collection was not saved";
    snapshot(4, window.get(), "Collection");

    // The repository window, looked at and closed; its entry the serial
    // numbers come from is set up on the command line.
    bool repository = false;
    vextest::whenModalOpens([](QWidget *shown) { return shown == TfIncValues::Current(); },
                            [&repository](QWidget *) {
                                repository = true;
                                QTest::mouseClick(TfIncValues::Current()->btnClose, Qt::LeftButton);
                            });
    window->findChild<QAction *>(QStringLiteral("actIncrementalRepository"))->trigger();
    EXPECT_TRUE(repository) << "Programmer > Incremental Repository... opened no window";
    const ConsoleRun setup = runConsole({QStringLiteral("/SETINC=1,%1,1,100000,%d").arg(kFirstSerial)});
    ASSERT_EQ(setup.exitCode, 0) << setup.output.toStdString();

    window->NewFile(DocumentKinds::ScriptBuilder);
    auto *builder = documentWindow<TfScriptBuilder>();
    ASSERT_NE(builder, nullptr) << "File > New made no script builder";
    const auto click = [](QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); };
    const auto current = [builder] { return builder->pcWiz->currentWidget()->objectName(); };
    const auto control = [builder](const char *name) {
        QWidget *found = builder->pcWiz->currentWidget()->findChild<QWidget *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name << " is not on " << builder->pcWiz->currentWidget()->objectName().toStdString();
        return found;
    };
    // Picks the collection's project in the project choice once it opens; a
    // choice that cannot be made is cancelled, so the test goes on to fail.
    const auto pickProject = [](const char *what) {
        vextest::whenModalOpens([](QWidget *shown) { return shown == TfSelectProject::Current(); },
                                [what](QWidget *shown) {
                                    const auto cancel = qScopeGuard([shown] {
                                        if (shown->isVisible())
                                            static_cast<QDialog *>(shown)->reject();
                                    });
                                    TfSelectProject &choice = *TfSelectProject::Current();
                                    QTreeWidget *list = choice.lvProjects;
                                    ASSERT_EQ(list->topLevelItemCount(), 1) << what;
                                    const QRect row = list->visualItemRect(list->topLevelItem(0));
                                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                                      QPoint(row.left() + 5, row.center().y()));
                                    ASSERT_TRUE(choice.btnOK->isEnabled()) << what << ": the project was not taken";
                                    QTest::mouseClick(choice.btnOK, Qt::LeftButton);
                                    EXPECT_FALSE(shown->isVisible()) << what << ": OK did not close the choice";
                                });
    };
    ASSERT_TRUE(vextest::waitUntil([builder] { return builder->btnNext->isVisible(); }));
    click(builder->btnNext);
    ASSERT_EQ(current(), "tsFirst");
    // The tasks of the cycle, each ticked by its box where it is not yet.
    QListWidget *tasks = builder->lbOptions;
    for (const char *task : kScriptTasks) {
        const QList<QListWidgetItem *> found = tasks->findItems(QLatin1String(task), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << task;
        QListWidgetItem *item = found.first();
        if (item->checkState() != Qt::Checked) {
            tasks->scrollToItem(item);
            const QRect rect = tasks->visualItemRect(item);
            QTest::mouseClick(tasks->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 10, rect.center().y()));
        }
        ASSERT_EQ(item->checkState(), Qt::Checked) << task;
    }
    snapshot(4, builder, "ScriptTasks");

    QStringList walked;
    while (current() != ectl::tsLast) {
        ASSERT_TRUE(builder->btnNext->isEnabled()) << "Next stays off on " << current().toStdString() << ": " << messages.messages().value(0).text.toStdString();
        click(builder->btnNext);
        walked << current();
        ASSERT_LT(walked.size(), 12) << walked.join(' ').toStdString();
        if (current() == QLatin1String("tsBase")) {
            vextest::whenFileDialogOpens(collection);
            click(control("sbtnSelectCollection"));
            pickProject("base project");
            click(control("sbtnBaseProject"));
        } else if (current() == QLatin1String("tsGetSerialNumber")) {
            clickBox(control("chGenerateSerialNumber"));
            clickBox(control("chStoreSerialNumber"));
            vextest::showActive(window.get()); // the dialogs had the keyboard
            vextest::typeInto(control("edSeialNumberDatabaseLocation"), kSerialField);
            vextest::tabOut(control("edSeialNumberDatabaseLocation"));
            snapshot(4, builder, "SerialNumber");
        } else if (current() == QLatin1String("tsCheckSignature")) {
            // Verify: the target's signature against the device's.
            if (!static_cast<QCheckBox *>(control("chCheckSignature"))->isChecked())
                clickBox(control("chCheckSignature"));
        } else if (current() == QLatin1String("tsAutoProg")) {
            if (!static_cast<QCheckBox *>(control("chAutoProg1"))->isChecked())
                clickBox(control("chAutoProg1"));
            pickProject("programmed project");
            click(control("sbtnSelectFromCollection1"));
            vextest::showActive(window.get());
            vextest::typeInto(control("edAutoProgDesc1"), QStringLiteral("Board firmware"));
            vextest::tabOut(control("edAutoProgDesc1"));
            snapshot(4, builder, "AutoProgram");
        }
    }
    EXPECT_EQ(walked, (QStringList{"tsBase", "tsDatabase", "tsConnection", "tsGetSerialNumber", "tsCheckSignature",
                                   "tsAutoProg", "tsLast"}));
    ASSERT_EQ(builder->btnClose->text(), "&Finish");
    snapshot(4, builder, "Finish");
    const QString project = dir.filePath(QStringLiteral("Line1.VSW"));
    vextest::whenFileDialogOpens(project);
    click(builder->btnClose);
    ASSERT_TRUE(QFileInfo::exists(project)) << "Finish saved no builder project";

    QString report;
    vextest::whenModalOpens([](QWidget *shown) { return qobject_cast<TMessageForm *>(shown) != nullptr; },
                            [&](QWidget *box) {
                                for (const QLabel *text : box->findChildren<QLabel *>())
                                    report += text->text();
                                snapshot(4, box, "ScriptReport");
                                expectWhole(box);
                                HideCustomMB();
                            });
    messages.clear();
    // Compile on the Project Toolbar, once the window's idle update enabled it.
    QAction *compile = window->findChild<QAction *>("actCompile");
    ASSERT_TRUE(vextest::waitUntil([compile] { return compile->isEnabled(); })) << "Compile stays off for the script builder";
    compile->trigger();
    ASSERT_TRUE(report.contains("Result:\t\t\tPASS")) << report.toStdString() << " "
                                                    << messages.messages().value(0).text.toStdString();
    script = dir.filePath(QStringLiteral("Line1.VSF"));
    ASSERT_TRUE(QFileInfo::exists(script)) << "Compile wrote no " << script.toStdString();
    QStringList lines = ScriptFileLines(vextest::readAll(script));
    EncodeDecode(lines);
    QString check;
    EXPECT_TRUE(ValidateScript(ScriptText(lines), check)) << check.toStdString();
    EXPECT_EQ(check, "Script CRC OK");
    for (const QString &line : {QStringLiteral("GetSerialNumber %1 @%2").arg(kSlot, kSerialField),
                                QStringLiteral("CheckSignature 0x0000001E950F"), QStringLiteral("TargetAutoProg $BOARD")})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << " is not in\n" << lines.join('\n').toStdString();
}

FirstProjectTest::ConsoleRun FirstProjectTest::runConsole(const QStringList &arguments,
                                                         const std::function<void(const QString &)> &watch)
{
    QProcess console;
    console.setProcessChannelMode(QProcess::MergedChannels);
    console.setWorkingDirectory(dir.path());
    console.start(QStringLiteral(VEXCONSOLE_PATH), arguments);
    ConsoleRun run;
    if (!console.waitForStarted(10000)) {
        run.output = console.errorString();
        return run;
    }
    // Unattended: a question meets the end of the input, as on the line.
    console.closeWriteChannel();
    const QDeadlineTimer deadline(90000);
    while (!console.waitForFinished(20) && !deadline.hasExpired()) {
        run.output += QString::fromUtf8(console.readAll());
        if (watch)
            watch(run.output);
    }
    if (console.state() != QProcess::NotRunning) {
        console.kill();
        console.waitForFinished();
        run.output += QStringLiteral("\n(Vexconsole did not finish and was killed)");
    }
    run.output += QString::fromUtf8(console.readAll());
    run.exitCode = console.exitStatus() == QProcess::NormalExit ? console.exitCode() : -1;
    shown.Note(run.output);
    return run;
}

void FirstProjectTest::runScriptTwice()
{
    ASSERT_FALSE(script.isEmpty());
    const ConsoleRun upload = runConsole({QStringLiteral("/UPLOAD=") + collection});
    ASSERT_EQ(upload.exitCode, 0) << upload.output.toStdString();
    ASSERT_TRUE(upload.output.contains(QStringLiteral("Result:\t\t\tPASS"))) << upload.output.toStdString();

    // The board goes into the socket once the cycle asks for it, and out
    // once the programmer waits for its removal, through vexsim's control.
    vextest::SimControl fixture(sim, {0});
    const int autoProgsBefore = sim.requestCount(0, TARGET_AUTOPROG);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const int waitsBefore = sim.framesReceived(0, GO_WAIT_DISCONNECT);
        bool seated = false;
        bool removed = false;
        const ConsoleRun cycle = runConsole({QStringLiteral("/SCRIPT=") + script}, [&](const QString &output) {
            if (!seated && output.contains(QStringLiteral("Vexconsole>Waiting for the target to be connected")))
                seated = fixture.apply(QStringLiteral("target in")).ok;
            if (seated && !removed && sim.framesReceived(0, GO_WAIT_DISCONNECT) > waitsBefore)
                removed = fixture.apply(QStringLiteral("target out")).ok;
        });
        EXPECT_TRUE(seated) << "the cycle did not say that it waits for the board:\n" << cycle.output.toStdString();
        EXPECT_EQ(cycle.exitCode, 0) << cycle.output.toStdString();
        EXPECT_TRUE(cycle.output.split('\n').contains(QStringLiteral("Vexconsole>CH0\t\tPASS\tNone")))
            << cycle.output.toStdString();
    }
    EXPECT_EQ(sim.requestCount(0, TARGET_AUTOPROG) - autoProgsBefore, 2) << "the project was not programmed twice";
    // The records, read with the database's own tool.
    const QStringList rows = vextest::engineCsv(
        *db, QStringLiteral("SELECT Status, %1, AutoProgram1 FROM ProgStatus ORDER BY Id").arg(kSerialField.section('.', 1)));
    shown.Note(rows.join(u'\n'));
    EXPECT_EQ(rows, (QStringList{QStringLiteral("PASS - DISCONNECT|%1|BOARD").arg(kFirstSerial),
                                 QStringLiteral("PASS - DISCONNECT|%1|BOARD").arg(kFirstSerial + 1)}));
    EXPECT_EQ(platform::TRegIniFile(kRepositoryKey).ReadString(kSlot, "Current Value", QString()),
              QString::number(kFirstSerial + 2));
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

    // The programmer has served the line's cycles before: what the debugger
    // sends is counted from here.
    const auto sentSince = [this](quint8 command) {
        return [this, command, before = sim.requestCount(0, command)] { return sim.requestCount(0, command) - before; };
    };
    const auto timeResets = sentSince(TIME_RESET), commsClears = sentSince(CLEAR_COMMS_ERRORS);
    const auto autoProgsSent = sentSince(TARGET_AUTOPROG);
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
        autoProgs = autoProgsSent();
        snapshot(6, debugger, "Debugger");
    });
    editor->actTest->trigger();
    QStringList expected;
    for (int line = 0; line < kSteppedLines; ++line)
        expected << QStringLiteral("%1 - %2").arg(line + 1).arg(kScript[line]); // counted as the editor counts
    EXPECT_EQ(stepped, expected);
    EXPECT_EQ(timeResets(), 1);
    EXPECT_EQ(commsClears(), 1);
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
        // The suite closed, Vextools lets the programmer's port go for the line.
        {3, "development suite", &FirstProjectTest::developmentSuite},
        {4, "script builder", &FirstProjectTest::buildScript},
        {5, "the script run twice by Vexconsole", &FirstProjectTest::runScriptTwice},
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
        shown.Note(window.get());
    }
    // The guide a new user follows speaks the windows' words, the settings
    // dialog's too.
    shown.Note(setup.get());
    const QStringList quotes = QuotedTexts(QStringLiteral(VEXTRON_SOURCE_DIR "/docs/user/vextools.md"),
                                           QStringLiteral("## Your first project"));
    ASSERT_FALSE(quotes.isEmpty()) << "no quoted words in the guide's first project";
    for (const QString &quote : quotes)
        EXPECT_TRUE(shown.Shows(quote)) << "the guide quotes \"" << quote.toStdString() << "\", which no window showed";
}

INSTANTIATE_TEST_SUITE_P(Engines, FirstProjectTest,
                         ::testing::Values(vextest::DatabaseEngine::SQLite, vextest::DatabaseEngine::PostgreSQL),
                         vextest::engineName);

} // namespace
