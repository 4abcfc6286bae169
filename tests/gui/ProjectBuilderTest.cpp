// The Project Builder in Vextools' main window on a project source of the
// shipped library: compiled, put into a new collection that is saved and read
// back, updated in an existing one, the debug page on Ctrl+Shift+D, the
// opening size and the development suite's window it asks for.
#include "mainprogram/tools/ZenoConfig.h"

#include "Common/devices/Device.h"
#include "Common/files/DefaultDocuments.h"
#include "Common/files/PRJReader.h"
#include "Common/files/ZNCReader.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/ZenoFrame.h"
#include "components/widgets/CBPageControlEx.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/mainwindow/Documents.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/settings/Setup.h"
#include "mainprogram/projecteditor/ZenoFrameForm.h"
#include "mainprogram/projectmanager/MainManager.h"
#include "mainprogram/projectmanager/ProjectManagerWindows.h"
#include "Common/forms/QorMessageDlg.h"
#include "platform/Notifier.h"
#include "platform/ProgramFolders.h"
#include "platform/VXInifiles.h"
#include "support/ExternalTools.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTemporaryDir>
#include <QListWidget>
#include <QTimer>
#include <QRadioButton>
#include <QPointer>
#include <QEventLoop>
#include <QMap>
#include <QTest>
#include <QWindow>
#include <QToolButton>
#include <QtEndian>

#include <cstring>

namespace {

// A compile's PASS report is a modal box with the build buttons: close it.
void closeBuildReport()
{
    vextest::whenModalOpens([](QWidget *) { HideCustomMB(); });
}

const QByteArray kProject = "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\nProject Type=Standalone - "
                            "Keypad Control\r\nEmbedBuildDate=0\r\n[History]\r\nVextools Version=2.0.0.0\r\n"
                            "[Target]\r\nDevice Name=ATmega328P\r\n[Config Structure]\r\nSPI Version=1\r\n"
                            "[Flash]\r\nRadio=1\r\nRelative Path=flash.hex\r\n[EEPROM]\r\nRadio=0\r\n";

// The collection file's copy of a project placed at page 1 against its
// compiled file: equal in every byte but those a collection sets itself. The
// header's bytes 249 to 255 and the configuration's 186 to 255 are 0xFF
// there, the page words (configuration bytes 122 to 127) count from page 1,
// the page blocks carry their place among the file's blocks (the allocation
// table is block 0), and the checksums are made again.
void expectPlacedAtPageOne(const QString &image, const QString &collection)
{
    constexpr int block = TPRJReader::BlockSize;
    const QByteArray file = vextest::readAll(image);
    const QByteArray held = vextest::readAll(collection).mid(TZNCReader::PathAreaSize + block);
    ASSERT_EQ(held.size(), file.size());
    ASSERT_EQ(file.size() % block, 0) << "a project of 259-byte blocks";
    QByteArray expected = file;
    char *config = expected.data() + block;
    std::memset(expected.data() + sizeof(ZENO_HEADER), 0xFF, block - 3 - sizeof(ZENO_HEADER));
    std::memset(config + sizeof(NEW_CONFIG_IMAGE), 0xFF, block - 3 - sizeof(NEW_CONFIG_IMAGE));
    for (int word : {122, 124, 126})
        qToBigEndian<quint16>(qFromBigEndian<quint16>(config + word) + 1, config + word);
    const int blocks = int(file.size() / block);
    for (int i = 3; i < blocks; ++i)
        qToBigEndian<quint16>(quint16(i + 1), expected.data() + qsizetype(i + 1) * block - 3);
    // The checksums are checked for what they must add up to.
    const int configSum = block + int(offsetof(NEW_CONFIG_IMAGE, CheckSum));
    expected[configSum] = held[configSum];
    quint8 sum = 0;
    for (int at = block + int(offsetof(NEW_CONFIG_IMAGE, PsuVoltage)); at <= configSum; ++at)
        sum += quint8(held[at]);
    EXPECT_EQ(sum, 0) << "configuration checksum";
    for (int i = 0; i < blocks; ++i) {
        const qsizetype last = qsizetype(i + 1) * block - 1;
        expected[last] = held[last];
        EXPECT_TRUE(TPRJReader::IsValidBlock(reinterpret_cast<const quint8 *>(held.constData()) + last + 1 - block, block))
            << "block " << i;
    }
    EXPECT_EQ(held.toHex(' ').toStdString(), expected.toHex(' ').toStdString());
}

class ProjectBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!vextest::hasTool("srec_cat"))
            GTEST_SKIP() << "srec_cat is not installed";
        TDocumentWindows::Clear();
        RegisterProjectManagerWindows();
        RegisterProjectBuilderWindows();
        window = std::make_unique<TfVextron>(QStringList{"/AUTORUN"});
        setup = std::make_unique<TfSetup>(window->State(), nullptr);
        window->SetSetupDialog(setup.get());
        vextest::showActive(window.get());
        ASSERT_TRUE(vextest::runTool("srec_cat", {"-generate", "0", "1024", "-constant", "9", "-o",
                                                  dir.filePath("flash.hex"), "-intel"}));
        source = dir.filePath("Board.ZENO");
        vextest::writeFile(source, kProject);
        messages.clear();
    }
    void TearDown() override
    {
        if (window) {
            for (QMdiSubWindow *sub : window->mdiArea->subWindowList())
                if (auto *manager = qobject_cast<TfZenoManager *>(sub->widget()))
                    manager->State().SetDataChanged(false);
            messages.queueAnswer(mrNo);
            window->mdiArea->closeAllSubWindows();
        }
        TDocumentWindows::Clear();
    }

    TfZenoConfig *openBuilder()
    {
        auto *builder = qobject_cast<TfZenoConfig *>(window->OpenFile(source));
        EXPECT_NE(builder, nullptr);
        return builder;
    }

    // The builder's project compiled, image, and put alone into a new
    // collection Kept.ZNC; the collection's path.
    QString compileIntoNewCollection(TfZenoConfig *builder, const QString &image)
    {
        closeBuildReport();
        builder->Frame->actSaveAndCompile->trigger();
        EXPECT_TRUE(QFile::exists(image));
        TZNCReader collection;
        int at = -1;
        EXPECT_TRUE(collection.AddProjectToCollection(image, at, false));
        const QString path = dir.filePath("Kept.ZNC");
        EXPECT_TRUE(collection.SaveToFile(path));
        return path;
    }

    // Suite windows as stand-ins that note the file each opens.
    static void registerSuiteStandIn(QStringList &made)
    {
        TDocumentWindows::Register(DocumentKinds::Development, [&made](TMainWindowHost &, QMdiArea *area,
                                                                       const QString &fileName, bool) {
            made << fileName;
            auto *suite = new TfVxMDI(area, fileName);
            suite->FileName = fileName;
            return suite;
        });
    }

    QList<TfZenoManager *> managers() const
    {
        QList<TfZenoManager *> found;
        for (QMdiSubWindow *sub : window->mdiArea->subWindowList())
            if (auto *manager = qobject_cast<TfZenoManager *>(sub->widget()))
                found << manager;
        return found;
    }

    QTemporaryDir dir;
    platform::TestNotifier messages;
    platform::ScopedNotifier scoped{messages};
    std::unique_ptr<TfVextron> window;
    std::unique_ptr<TfSetup> setup;
    QString source;
};

TEST_F(ProjectBuilderTest, ACompiledProjectGoesIntoANewCollectionThatIsSavedWithItsBytes)
{
    TfZenoConfig *builder = openBuilder();
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(builder->Kind, DocumentKinds::ProjectSource);
    vextest::saveSnapshot(builder->parentWidget(), "ProjectBuilder");
    // The main window's Compile runs the builder's Save and Compile.
    EXPECT_EQ(builder->RoutedAction(TProjectCommand::Compile), builder->Frame->actSaveAndCompile);
    closeBuildReport();
    builder->Frame->actSaveAndCompile->trigger();
    const QString image = dir.filePath("Board.PRJ");
    ASSERT_TRUE(QFile::exists(image)) << (messages.messages().isEmpty() ? "" : messages.messages().last().text.toStdString());

    const QString collection = dir.filePath("Line.ZNC");
    vextest::whenModalOpens([&collection](QWidget *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        ASSERT_NE(files, nullptr);
        files->selectFile(collection);
        QMetaObject::invokeMethod(files, "accept");
    });
    messages.clear();
    builder->State().Frame().OnAddToCollection(QString(), source, "BOARD");
    ASSERT_FALSE(messages.messages().isEmpty());
    EXPECT_TRUE(messages.messages()[0].text.startsWith("Operation:\tProject has been added to a new Project Collection."));
    ASSERT_EQ(managers().size(), 1);
    ASSERT_TRUE(QFile::exists(collection));

    TZNCReader reader;
    ASSERT_TRUE(reader.LoadFromFile(collection, false));
    ASSERT_EQ(reader.NumProjects(), 1);
    expectPlacedAtPageOne(image, collection);
}

TEST_F(ProjectBuilderTest, UpdatingACollectionThatHoldsTheProjectTakesTheNewImageOnly)
{
    TfZenoConfig *builder = openBuilder();
    ASSERT_NE(builder, nullptr);
    const QString image = dir.filePath("Board.PRJ");
    const QString collection = compileIntoNewCollection(builder, image);

    // A rebuilt image, then the update with the id in other letters.
    ASSERT_TRUE(vextest::runTool("srec_cat", {"-generate", "0", "1024", "-constant", "5", "-o",
                                              dir.filePath("flash.hex"), "-intel"}));
    closeBuildReport();
    builder->Frame->actSaveAndCompile->trigger();
    messages.clear();
    QString report;
    vextest::whenModalOpens([&report](QWidget *dialog) {
        if (auto *box = qobject_cast<TMessageForm *>(dialog))
            report = box->Message()->text();
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    builder->State().Frame().OnAddToCollection(collection, source, "board");
    EXPECT_TRUE(report.contains("PASS")) << report.toStdString();
    ASSERT_EQ(managers().size(), 1);
    TZNCReader reader;
    ASSERT_TRUE(reader.LoadFromFile(collection, false));
    ASSERT_EQ(reader.NumProjects(), 1);
    expectPlacedAtPageOne(image, collection);

    // A collection path that opens no Project Manager adds nothing and says so.
    messages.clear();
    builder->State().Frame().OnAddToCollection(source, source, "BOARD");
    ASSERT_FALSE(messages.messages().isEmpty());
    EXPECT_TRUE(messages.messages().last().text.contains("the project was not added"));
}

TEST_F(ProjectBuilderTest, UpdateCollectionFailsOnceLeavingTheCollectionAndPassesOnceItsProjectsAreThere)
{
    // A collection that holds another compiled project, whose file then goes away.
    source = dir.filePath("Other.ZENO");
    vextest::writeFile(source, QByteArray(kProject).replace("BOARD", "OTHER").replace("=Board", "=Other"));
    TfZenoConfig *other = openBuilder();
    ASSERT_NE(other, nullptr);
    const QString otherImage = dir.filePath("Other.PRJ");
    const QString collection = compileIntoNewCollection(other, otherImage);
    const QByteArray before = vextest::readAll(collection);
    ASSERT_TRUE(QFile::rename(otherImage, dir.filePath("Other.away")));

    source = dir.filePath("Board.ZENO");
    TfZenoConfig *builder = openBuilder();
    ASSERT_NE(builder, nullptr);
    closeBuildReport();
    builder->Frame->actSaveAndCompile->trigger();
    ASSERT_TRUE(QFile::exists(dir.filePath("Board.PRJ")));

    QString report;
    const auto catchReport = [&report] {
        vextest::whenModalOpens([](QWidget *dialog) { return qobject_cast<TMessageForm *>(dialog) != nullptr; },
                                [&report](QWidget *dialog) {
                                    report = static_cast<TMessageForm *>(dialog)->Message()->text();
                                    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                                });
    };
    const auto failures = [this] {
        QStringList failed;
        for (const auto &message : messages.messages())
            if (message.text.contains("Result:\tFAIL"))
                failed << message.text;
        return failed;
    };
    messages.clear();
    vextest::whenFileDialogOpens(collection);
    builder->Frame->actUpdateCollection->trigger();
    const QStringList failed = failures();
    ASSERT_EQ(failed.size(), 1) << "the failure is shown once: " << failed.join("\n---\n").toStdString();
    EXPECT_TRUE(failed[0].contains("Other.PRJ", Qt::CaseInsensitive)) << failed[0].toStdString();
    EXPECT_EQ(vextest::readAll(collection), before) << "a failed update changes nothing";
    ASSERT_EQ(managers().size(), 1);
    EXPECT_EQ(managers()[0]->State().Collection().NumProjects(), 1) << "nor the window's collection";
    EXPECT_FALSE(managers()[0]->State().Modified);

    // Its projects back, the same update passes and says so.
    ASSERT_TRUE(QFile::rename(dir.filePath("Other.away"), otherImage));
    messages.clear();
    catchReport();
    vextest::whenFileDialogOpens(collection);
    builder->Frame->actUpdateCollection->trigger();
    EXPECT_TRUE(failures().isEmpty()) << failures().join("\n---\n").toStdString();
    EXPECT_TRUE(report.contains("Result:\t\tPASS")) << report.toStdString();
    TZNCReader reader;
    ASSERT_TRUE(reader.LoadFromFile(collection, false));
    EXPECT_EQ(reader.NumProjects(), 2);
}

TEST_F(ProjectBuilderTest, ANewProjectsBrowseOpensInTheFolderLastUsedNotTheSuitesOwn)
{
    // File > Open in the user's folder, then a new project, whose work files
    // lie in the suite's private temp folder.
    vextest::whenFileDialogOpens(source);
    window->actOpen->trigger();
    ASSERT_NE(qobject_cast<TfZenoConfig *>(window->Documents().Active()), nullptr);
    window->NewFile(DocumentKinds::ProjectSource);
    auto *fresh = qobject_cast<TfZenoConfig *>(window->Documents().Active());
    ASSERT_NE(fresh, nullptr);
    ASSERT_TRUE(platform::isSuiteOwnFolder(fresh->State().Frame().FProjectFolder));

    QString opened;
    vextest::whenModalOpens([](QWidget *dialog) { return qobject_cast<QFileDialog *>(dialog) != nullptr; },
                            [&opened](QWidget *dialog) {
                                opened = static_cast<QFileDialog *>(dialog)->directory().absolutePath();
                                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
                            });
    auto *browse = fresh->Frame->findChild<QPushButton *>(QLatin1String(ectl::sbtnSelectFlash.Name));
    ASSERT_NE(browse, nullptr);
    browse->click();
    EXPECT_EQ(opened, QDir(dir.path()).absolutePath());
    // The new project is closed unsaved.
    messages.queueAnswer(mrNo);
    fresh->parentWidget()->close();
}

TEST_F(ProjectBuilderTest, CtrlShiftDShowsTheDebugPageAndTheWindowHasItsSize)
{
    TfZenoConfig *builder = openBuilder();
    ASSERT_NE(builder, nullptr);
    const int debug = builder->Frame->pcWiz->indexOf(builder->Frame->Page(ectl::tsDebug));
    ASSERT_GE(debug, 0);
    EXPECT_FALSE(builder->Frame->pcWiz->isTabVisible(debug));
    // The keys as typed in a control of the editor.
    QListWidget *tasks = builder->Frame->lbOptions;
    builder->Frame->pcWiz->setCurrentWidget(builder->Frame->Page(ectl::tsOptions));
    tasks->setFocus();
    ASSERT_TRUE(vextest::waitUntil([tasks] { return tasks->hasFocus(); }, 2000));
    QWindow *typed = window->windowHandle();
    QTest::keyClick(typed, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(typed, Qt::Key_D, Qt::ShiftModifier);
    EXPECT_FALSE(builder->Frame->pcWiz->isTabVisible(debug));
    QTest::keyClick(typed, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(builder->Frame->pcWiz->isTabVisible(debug));

    struct Case {
        int screen, height, maxHeight;
    };
    for (const Case &c : {Case{1024, 450, 540}, Case{1025, 501, 0}}) {
        const TZenoConfig::Size size = TZenoConfig::WindowSize(c.screen);
        EXPECT_EQ(size.width, 670);
        EXPECT_EQ(size.height, c.height) << c.screen;
        EXPECT_EQ(size.maxHeight, c.maxHeight) << c.screen;
    }
}

TEST_F(ProjectBuilderTest, ANewProjectsSaveDialogProposesItsUniqueId)
{
    // The default project the program's start makes.
    ASSERT_TRUE(DefaultDocuments::Prepare(platform::privateTempFolder() + u'/').isEmpty());
    window->NewFile(DocumentKinds::ProjectSource);
    auto *fresh = qobject_cast<TfZenoConfig *>(window->Documents().Active());
    ASSERT_NE(fresh, nullptr);
    TfZenoFrame *view = fresh->Frame;
    for (int step = 0; step < 3 && fresh->State().Frame().FActivePage != ectl::tsHeader; ++step)
        QTest::mouseClick(view->btnNext, Qt::LeftButton);
    ASSERT_EQ(fresh->State().Frame().FActivePage, ectl::tsHeader);
    vextest::typeInto(view->edUniqueId, "board7");
    vextest::tabOut(view->edUniqueId);
    QString proposed;
    vextest::whenModalOpens([](QWidget *dialog) { return qobject_cast<QFileDialog *>(dialog) != nullptr; },
                            [&proposed](QWidget *dialog) {
                                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                                proposed = name ? name->text() : QStringLiteral("<no name box>");
                                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
                            });
    window->actSave->trigger();
    EXPECT_EQ(proposed, "BOARD7.ZENO");
}

TEST_F(ProjectBuilderTest, ClosingWritesNothingMoreAndTheSuiteWindowGetsItsBaseProject)
{
    TfZenoConfig *builder = openBuilder();
    ASSERT_NE(builder, nullptr);
    QStringList made;
    registerSuiteStandIn(made);
    QString base;
    TfZenoConfig::SetBaseProject = [&base](TfVxMDI *, const QString &project) { base = project; };
    builder->State().Frame().OnNewVDSProject(dir.filePath("Test_Board.VDS"), source);
    TfZenoConfig::SetBaseProject = nullptr;
    EXPECT_EQ(made, QStringList{dir.filePath("Test_Board.VDS")});
    EXPECT_EQ(base, source);

    TZenoFrame &frame = builder->State().Frame();
    builder->State().FormClose();
    for (TFuseFrame *fuses : {frame.fFusePreErase, frame.fFusePreLock, frame.fFusePostErase, frame.fFuseLockBytes})
        EXPECT_TRUE(fuses->SuppressWrites());
}

// The editor's compile-and-test button: a compile that passes says nothing
// and the suite opens on the project; one that fails says so and opens none.
TEST_F(ProjectBuilderTest, CompileAndTestOpensTheSuiteOnlyAfterACompileThatPassed)
{
    QStringList made;
    registerSuiteStandIn(made);
    QString base;
    TfZenoConfig::SetBaseProject = [&base](TfVxMDI *, const QString &project) { base = project; };
    const auto unhook = qScopeGuard([] { TfZenoConfig::SetBaseProject = nullptr; });
    bool reported = false;
    vextest::whenModalOpens([&reported](QWidget *) {
        reported = true;
        HideCustomMB();
    });

    TfZenoConfig *builder = openBuilder();
    ASSERT_NE(builder, nullptr);
    auto *test = builder->Frame->findChild<QToolButton *>("tbVDS");
    ASSERT_NE(test, nullptr);
    ASSERT_TRUE(vextest::waitUntil([test] { return test->isVisible(); }));
    ASSERT_TRUE(test->isEnabled());
    QTest::mouseClick(test, Qt::LeftButton);
    EXPECT_FALSE(reported) << "no PASS report";
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().first().text.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("Board.PRJ")));
    EXPECT_EQ(made, QStringList{dir.filePath("Board.VDS")});
    EXPECT_EQ(base, dir.filePath("Board-VDS.ZENO"));
    EXPECT_FALSE(builder->State().Frame().FQuietCompile);
    ASSERT_TRUE(vextest::waitUntil([this] { return window->FileAlreadyOpen(source) == nullptr; }))
        << "the builder hands its project over and closes";

    // A flash file that is no HEX file fails the compile: its report, and no suite.
    made.clear();
    vextest::writeFile(dir.filePath("flash.hex"), "no records here\n");
    builder = openBuilder();
    ASSERT_NE(builder, nullptr);
    messages.clear();
    QTest::mouseClick(builder->Frame->findChild<QToolButton *>("tbVDS"), Qt::LeftButton);
    ASSERT_FALSE(messages.messages().isEmpty());
    EXPECT_TRUE(messages.messages().last().text.startsWith("Operation:\tProject Compilation\nResult:\t\tFAIL"))
        << messages.messages().last().text.toStdString();
    EXPECT_TRUE(made.isEmpty());
}

TEST_F(ProjectBuilderTest, ANewUntouchedBuilderClosesWithoutAQuestion)
{
    // As the program's start leaves the temp folder.
    ASSERT_TRUE(DefaultDocuments::Prepare(platform::privateTempFolder() + u'/').isEmpty());
    window->Documents().NewFile(DocumentKinds::ProjectSource);
    auto *builder = qobject_cast<TfZenoConfig *>(window->Documents().Active());
    ASSERT_NE(builder, nullptr);
    messages.clear();
    messages.queueAnswer(mrNo);
    EXPECT_TRUE(builder->parentWidget()->close());
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().value(0).text.toStdString();

    // An edit in the work copy of a new one is still asked about.
    window->Documents().NewFile(DocumentKinds::ProjectSource);
    builder = qobject_cast<TfZenoConfig *>(window->Documents().Active());
    ASSERT_NE(builder, nullptr);
    builder->State().Frame().FWorkFile->WriteString("Project Header", "Unique Id", "BOARD");
    messages.clear();
    messages.queueAnswer(mrNo);
    EXPECT_TRUE(builder->parentWidget()->close());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("Changes have been made")));
}

// A source that loading upgrades (no JTAG section, an older SPI version),
// as the demo's: opened and closed untouched it asks nothing and stays as it
// was; the upgrades are written by the next save.
TEST_F(ProjectBuilderTest, AnUntouchedProjectThatLoadingUpgradesClosesWithoutAQuestion)
{
    const QByteArray older = "[Project Header]\r\nUnique Id=Demo\r\nFile Name=Demo\r\n"
                             "Project Type=Standalone - Keypad Control\r\n[History]\r\nVextools Version=2.0.0.0\r\n"
                             "[Target]\r\nDevice Name=ATmega328P\r\n[Config Structure]\r\nSPI Version=1\r\n"
                             "[Flash]\r\nRadio=1\r\nRelative Path=flash.hex\r\n";
    vextest::writeFile(source, older);
    TfZenoConfig *builder = openBuilder();
    ASSERT_NE(builder, nullptr);
    messages.clear();
    messages.queueAnswer(mrNo);
    EXPECT_TRUE(builder->parentWidget()->close());
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().value(0).text.toStdString();
    EXPECT_EQ(vextest::readAll(source), older);

    builder = openBuilder();
    ASSERT_NE(builder, nullptr);
    ASSERT_TRUE(builder->Save());
    const QByteArray saved = vextest::readAll(source);
    EXPECT_TRUE(saved.contains("[JTAG]")) << saved.toStdString();
}


// A Target Run project on a device the library does not hold, with keys of
// the device's pages.
const QByteArray kMissingDevice = "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\nProject Type=Standalone - Target "
                                  "Run\r\nEmbedBuildDate=0\r\n[History]\r\nVextools Version=2.0.0.0\r\n"
                                  "[Target]\r\nDevice Name=ATmega328PB\r\nUniqueId=109\r\nDevice Version=1.4\r\n"
                                  "Device Library=ATmega328PB.xml\r\nAMSDevice=1\r\nEepromPageSize=4\r\n"
                                  "[Signature1]\r\nEnabled=1\r\nValue=1E9516\r\n[JTAG]\r\nReadJTAGID=0\r\nID=305419896\r\n"
                                  "[Config Structure]\r\nSPI Version=2\r\n[Communication Settings]\r\nBaud Rate=19200\r\n"
                                  "[Flash]\r\nRadio=1\r\nRelative Path=flash.hex\r\n";

// Every key of a source by section, but the history a save stamps.
QMap<QString, QString> storedKeys(const QString &file)
{
    const TVXIniFile ini(file);
    QStringList sections;
    ini.ReadSections(sections);
    QMap<QString, QString> keys;
    for (const QString &section : sections) {
        if (section == QLatin1String("History"))
            continue;
        QStringList names;
        ini.ReadSection(section, names);
        for (const QString &name : names)
            keys.insert(section + u'/' + name, ini.ReadString(section, name, QString()));
    }
    return keys;
}

// A Target Run project whose device the library does not hold: the pages
// show no device's panels, the toolbar's Save keeps the device it names and
// the page keys nobody saw, and its compile names the missing device.
TEST_F(ProjectBuilderTest, AProjectWhoseDeviceIsMissingKeepsItUntilOneIsChosen)
{
    vextest::writeFile(source, kMissingDevice);
    const QMap<QString, QString> before = storedKeys(source);
    TfZenoConfig *builder = openBuilder();
    ASSERT_NE(builder, nullptr);
    ASSERT_FALSE(messages.messages().isEmpty());
    EXPECT_TRUE(messages.messages()[0].text.contains("'ATmega328PB' was not found"));

    TfZenoFrame *view = builder->Frame;
    view->pcWiz->setCurrentWidget(view->Page(ectl::tsTarget));
    for (const char *name : {"panJTAG", "cbAMSDevice", "labAMSDevice"}) {
        auto *widget = view->findChild<QWidget *>(QLatin1String(name));
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_FALSE(widget->isVisible()) << name;
    }
    EXPECT_FALSE(view->pcWiz->isTabVisible(view->pcWiz->indexOf(view->Page(ectl::tsI2CSPI))));
    vextest::saveSnapshot(builder->parentWidget(), "ProjectBuilderMissingDevice");

    messages.clear();
    QTest::mouseClick(view->sbtnSave, Qt::LeftButton);
    const QMap<QString, QString> saved = storedKeys(source);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(saved.value(it.key(), QStringLiteral("<missing>")), it.value()) << it.key().toStdString();

    // The pages left unread hold no setting of the project: the compile
    // names the device instead of building from them.
    messages.clear();
    view->actSaveAndCompile->trigger();
    EXPECT_FALSE(QFile::exists(dir.filePath("Board.PRJ")));
    ASSERT_FALSE(messages.messages().isEmpty());
    EXPECT_TRUE(messages.messages()[0].text.contains("project 'ATmega328PB' was not found"))
        << messages.messages()[0].text.toStdString();
    EXPECT_EQ(storedKeys(source).value("Target/Device Name"), "ATmega328PB");

    messages.queueAnswer(mrNo);
    ASSERT_TRUE(builder->parentWidget()->close());
    messages.clear();
    ASSERT_NE(openBuilder(), nullptr);
    ASSERT_FALSE(messages.messages().isEmpty());
    EXPECT_TRUE(messages.messages()[0].text.contains("'ATmega328PB' was not found"));
}


// File > Close while a box of an editor command is up, as a driver clicks
// it: the window waits until the command has ended, then closes (asking
// about unsaved edits as ever). Two such boxes: a notice held back until
// the page's refresh (the oscillator warning of a click) and the toolbar
// Compile's failure, after which the compile still tidies up its state.
TEST_F(ProjectBuilderTest, ClosingTheWindowFromABoxOfACommandWaitsUntilTheCommandEnds)
{
    // A box runs its own event loop; File > Close runs in it, and the
    // question about unsaved edits is answered No.
    struct TClosingInBox final : platform::Notifier
    {
        std::function<void()> Close;
        QString Trigger;
        QPointer<QWidget> Window;
        bool Asked = false;
        bool GoneInBox = false;
        TModalResult showMessage(const QString &text, TMsgDlgType, TMsgDlgButtons) override
        {
            if (!text.contains(Trigger) || Asked)
                return mrNo;
            Asked = true;
            QEventLoop box;
            QTimer::singleShot(0, &box, [&] {
                Close();
                QTimer::singleShot(0, &box, [&] {
                    GoneInBox = Window.isNull();
                    box.quit();
                });
            });
            box.exec();
            return mrOk;
        }
    };
    const struct
    {
        const char *Name;
        QByteArray Source;
        QString Trigger;
        std::function<void(TfZenoConfig &)> Run;
    } cases[] = {
        {"a page's click", kProject, QStringLiteral("Operation: Select Target Device Oscillator"),
         [](TfZenoConfig &builder) {
             // A device whose internal oscillator carries a calibration value
             // warns on each change of oscillator.
             TZenoFrame &frame = builder.State().Frame();
             TfZenoFrame *view = builder.Frame;
             frame.FDevice->OscCalInfo[0].OscCal[0] = 0x80;
             frame.S(ectl::radInternalOscillator).Enabled = true;
             view->pcWiz->setCurrentWidget(view->Page(ectl::tsTargetOscillator));
             view->Refresh();
             auto *external = view->findChild<QRadioButton *>(QStringLiteral("radExternalOscillator"));
             auto *internal = view->findChild<QRadioButton *>(QStringLiteral("radInternalOscillator"));
             ASSERT_TRUE(external && internal);
             QTest::mouseClick(external->isChecked() ? internal : external, Qt::LeftButton);
         }},
        {"the toolbar's Compile", kMissingDevice, QStringLiteral("Please select a valid target device"),
         [](TfZenoConfig &builder) { builder.Frame->actSaveAndCompile->trigger(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        vextest::writeFile(source, c.Source);
        TfZenoConfig *builder = openBuilder();
        ASSERT_NE(builder, nullptr);
        TClosingInBox closing;
        closing.Close = [this] { window->actClose->trigger(); };
        closing.Trigger = c.Trigger;
        closing.Window = builder->parentWidget();
        {
            const platform::ScopedNotifier scopedClosing(closing);
            c.Run(*builder);
        }
        ASSERT_TRUE(closing.Asked);
        EXPECT_FALSE(closing.GoneInBox) << "the window stays while the command runs";
        EXPECT_TRUE(vextest::waitUntil([&] { return closing.Window.isNull(); })) << "then it closes";
        EXPECT_TRUE(window->mdiArea->subWindowList().isEmpty());
    }
}

} // namespace
