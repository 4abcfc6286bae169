// The editor's project commands on a real project of the shipped library:
// compile and its reports, the build number, the log and the image handed
// to the host, the two collection commands, the hand-over to the
// development suite and the age of the compiled project.
#include "ZenoFrameFixture.h"

#include "Common/devices/DeviceList.h"
#include "Common/project/FuseFrame.h"
#include "platform/RegIniFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimer>

using editortest::EditorFixture;

namespace {

// A standalone project stored as INI text. The id BOARD is the one the collection test expects
// back, and ATmega328P must be in the shared library for the set-up to pass. [EEPROM] is the last
// section, so a line that a test appends to this text becomes a key of that section; keep the
// order when adding sections.
const QByteArray kBoard = "[Project Header]\r\nUnique Id=BOARD\r\nProject Type=Standalone - Keypad Control\r\n"
                          "Target Prog=Zeno3 MK2\r\nEmbedBuildDate=0\r\nCreation Date=46000.5\r\n"
                          "[History]\r\nVextools Version=2.0.0.0\r\n[Target]\r\nDevice Name=ATmega328P\r\nEepromPageSize=1\r\n"
                          "[Config Structure]\r\nSPI Version=1\r\n[Flash]\r\nRadio=0\r\n[EEPROM]\r\nRadio=0\r\n";

// A file that cannot be opened gives the same empty result as an empty file. Two missing files
// would therefore compare equal, so check for content before relying on a comparison.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ReadWrite opens the file without truncating it, so only the time changes. It also creates a
// missing file. A failed ASSERT leaves only this helper: the failure is recorded, but the calling
// test runs on.
void setModified(const QString &path, const QDateTime &moment)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(moment, QFileDevice::FileModificationTime));
}

// The host's open dialog, answering with a chosen name.
class Chooser : public TFuseFileChooser
{
public:
    // Records title and filter joined by a bar, so a test can check what was asked, and ignores
    // the other two arguments. While answer is unset the result is an empty name, which stands for
    // a cancelled dialog.
    QString ChooseFileToOpen(const QString &title, const QString &filter, const QString &, const QString &) override
    {
        asked << title + u'|' + filter;
        return answer;
    }
    QString ChooseFileToSave(const QString &, const QString &, const QString &) override { return {}; }
    QString answer;
    QStringList asked;
};

// Every callback the frame would make to its host is turned into a string list or a counter here,
// so a test can compare what was handed over, how often and in which order. Paths are mostly cut
// to file names because the folder differs from run to run.
class ActionsTest : public EditorFixture
{
protected:
    // The device library is loaded once and shared by all tests of the suite. Each frame gets only
    // a raw pointer to it, so it has to outlive them; gtest destroys the last test object before
    // it calls TearDownTestSuite.
    static void SetUpTestSuite()
    {
        library = new TDeviceList(nullptr, QFileInfo(editortest::shippedDevice("ATmega328P")).absolutePath(), true);
        library->LoadDevices(false);
    }
    static void TearDownTestSuite()
    {
        delete library;
        library = nullptr;
    }

    // The library, the dialog and the callbacks are set before Init, so they are in place while
    // the project loads. Calling this again within a test replaces the frame and rewrites the
    // project, but does not empty the recorded lists.
    void openBoard(const QByteArray &content = kBoard)
    {
        source = writeProject(QStringLiteral("Board"), content);
        frame = std::make_unique<TZenoFrame>();
        frame->FDeviceList = library;
        frame->FOpenDialog = &chooser;
        frame->OnOpenFile = [this](const QString &name) { opened << name; };
        frame->OnAddToCollection = [this](const QString &collection, const QString &project, const QString &id) {
            collected << collection + u'|' + QFileInfo(project).fileName() + u'|' + id;
        };
        frame->OnNewVDSProject = [this](const QString &suite, const QString &project) {
            handedOver << QFileInfo(suite).fileName() + u'|' + QFileInfo(project).fileName();
        };
        frame->OnCloseHost = [this] { ++hostClosed; };
        frame->Init(source, false);
        frame->FormShow();
        ASSERT_TRUE(frame->FWorkFile);
        ASSERT_NE(frame->FDevice->UniqueId, 0);
        // Messages from loading are dropped, so lastMessage reports only what the test itself
        // causes.
        notifier.clear();
    }

    // The argument is whatever follows "Board", not just an extension: ".PRJ" gives Board.PRJ and
    // "-VDS.ZENO" gives Board-VDS.ZENO.
    QString companion(const char *extension) const { return folder.filePath(QStringLiteral("Board") + extension); }
    TSettingEntry &S(TEditorControl name) { return frame->S(name); }
    // Gives an empty string when nothing was reported, so comparing with "" checks that a command
    // stayed silent.
    QString lastMessage() const
    {
        return notifier.messages().isEmpty() ? QString() : notifier.messages().last().text;
    }

    static TDeviceList *library;
    QString source;
    Chooser chooser;
    QStringList opened;
    QStringList collected;
    QStringList handedOver;
    int hostClosed = 0;
};

TDeviceList *ActionsTest::library = nullptr;

TEST_F(ActionsTest, CompileReportsPassWithAndWithoutWarnings)
{
    openBoard();
    ASSERT_TRUE(frame->actBuildExecute()) << lastMessage().toStdString();
    const QString folderText = QFileInfo(source).absolutePath();
    EXPECT_EQ(lastMessage().toStdString(), ("Operation:\tProject Compilation\nResult:\t\tPASS\n\nSource file:\tBoard.ZENO\n"
                                            "Compiled file:\tBoard.PRJ\nPath:\t\t" + folderText).toStdString());
    for (const TEditorControl action : {ectl::actAddToCollection, ectl::actUpdateCollection, ectl::actTestInVDS,
                                        ectl::actInspect, ectl::actViewLogFile})
        EXPECT_TRUE(S(action).Enabled) << action.Name;

    // Two of these four values break a rule: the flash poll delay 20 exceeds the write time 10,
    // and the EEPROM write time 300 exceeds 255. The EEPROM poll delay 5 is below 300 and adds no
    // warning, hence the count of 2.
    S(ectl::spMaxFlashWriteTime).Value = 10;
    S(ectl::spPreFlashPollDelay).Value = 20;
    S(ectl::spMaxEepromWriteTime).Value = 300;
    S(ectl::spPreEepromPollDelay).Value = 5;
    ASSERT_TRUE(frame->actBuildExecute());
    EXPECT_EQ(lastMessage().toStdString(),
              ("Operation:\tProject Compilation\nResult:\t\tPASS\n\nWarning(s):\t2\n\n"
               "1.  Flash Delay Before Poll is larger than Max Write Time.\n\n"
               "2.  Max EEPROM Write Time is too large (>255).\n\n"
               "Source file:\tBoard.ZENO\nCompiled file:\tBoard.PRJ\nPath:\t\t" + folderText + "/").toStdString());

    // The view's box gets the report instead of a message.
    QStringList reports;
    frame->OnBuildReport = [&reports](const QString &report) { reports << report; };
    notifier.clear();
    ASSERT_TRUE(frame->actBuildExecute());
    EXPECT_EQ(reports.size(), 1);
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(ActionsTest, ADeviceTheProgrammerLacksStopsTheCompileAndLeavesTheImage)
{
    openBoard();
    ASSERT_TRUE(frame->actBuildExecute());
    const QByteArray image = readAll(companion(".PRJ"));
    ASSERT_FALSE(image.isEmpty());
    // The image is dated a minute back so that a rewrite would show in its time even if it
    // happened within the same clock tick. The time is then read back from the disk, since the
    // file system may round what was set.
    setModified(companion(".PRJ"), QDateTime::currentDateTime().addSecs(-60));
    const QDateTime written = QFileInfo(companion(".PRJ")).lastModified();

    // ProgrammerSupport holds one bit per programmer type; clearing this one takes away the
    // programmer the project targets.
    frame->FDevice->ProgrammerSupport &= ~(1u << ptZeno3MK2);
    S(ectl::spMaxFlashWriteTime).Value = 77;   // a compile would change the image
    EXPECT_FALSE(frame->actBuildExecute());
    EXPECT_EQ(lastMessage(), "The selected device ATmega328P is not supported by the chosen programmer (Zeno3 MK2)."
                             "\nPlease re-select device or programmer!");
    EXPECT_EQ(readAll(companion(".PRJ")), image);
    EXPECT_EQ(QFileInfo(companion(".PRJ")).lastModified(), written);
}

TEST_F(ActionsTest, SaveAndCompileRaisesTheBuildNumberAndRollsOverAt255)
{
    const struct
    {
        int build, release, newBuild, newRelease;
    } cases[] = {{7, 2, 8, 2}, {255, 2, 0, 3}};
    // With build 7 and release 2 only the build rises, to 8. Build 255 wraps to 0 and carries into
    // the release, giving 3. Each round reopens the project, so the second does not start from the
    // first one's saved numbers.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.build);
        openBoard(kBoard + "Auto-Inc Version=1\r\n");
        S(ectl::chAutoInc).Checked = true;
        S(ectl::spBuildVersion).Value = c.build;
        S(ectl::spReleaseVersion).Value = c.release;
        ASSERT_TRUE(frame->actSaveAndCompileExecute()) << lastMessage().toStdString();
        TVXIniFile saved(source);
        EXPECT_EQ(saved.ReadInteger("Project Header", "Build Version", -1), c.newBuild);
        // section('.', 2) keeps everything from the third dotted field on, so only release and
        // build are compared, "2.8" and then "3.0".
        EXPECT_EQ(saved.ReadString("Project Header", "File Version", "").section('.', 2).toStdString(),
                  QStringLiteral("%1.%2").arg(c.newRelease).arg(c.newBuild).toStdString());
    }
}

TEST_F(ActionsTest, LogAndImageAreOpenedThroughTheHost)
{
    openBoard();
    frame->actViewLogFileExecute();
    EXPECT_EQ(lastMessage(), "Specified log file does not exist");
    frame->actInspectExecute();
    EXPECT_TRUE(opened.isEmpty()) << "no image, nothing to inspect";

    ASSERT_TRUE(frame->actBuildExecute());
    frame->actViewLogFileExecute();
    frame->actInspectExecute();
    EXPECT_EQ(opened, QStringList({companion(".RTF"), companion(".PRJ")}));
}

TEST_F(ActionsTest, CollectionCommandsHandTheProjectToTheHost)
{
    openBoard();
    frame->UpdateUniqueIdHint();
    frame->actAddToCollectionExecute();
    // Adding passes neither a collection name nor an id, so both outer fields are empty. The
    // update further down passes both.
    EXPECT_EQ(collected, QStringList("|Board.ZENO|"));

    collected.clear();
    const QString collection = folder.filePath("Line.ZNC");
    vextest::writeFile(collection, "collection");
    const QString other = folder.filePath("Line.txt");
    vextest::writeFile(other, "text");
    // An empty choice ends silently. A wrong extension and a missing .ZNC file get the same
    // message. The accepted file holds just a word, so its content plays no part in being
    // accepted.
    const struct
    {
        QString chosen;
        const char *message;
    } cases[] = {
        {QString(), ""},
        {other, "Invalid File Type."},
        {folder.filePath("Gone.ZNC"), "Invalid File Type."},
        {collection, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        notifier.clear();
        chooser.answer = c.chosen;
        frame->actUpdateCollectionExecute();
        EXPECT_EQ(lastMessage(), QLatin1String(c.message));
    }
    EXPECT_EQ(chooser.asked.first(), "Select an Vextron file to Open|Project Collections (*.ZNC)|*.ZNC");
    EXPECT_EQ(collected, QStringList(collection + "|Board.ZENO|BOARD")) << "only the existing collection";
}

TEST_F(ActionsTest, TestInTheSuiteWritesTheSuiteProjectOnceAndClosesTheHostASecondLater)
{
    openBoard();
    QStringList recent;
    frame->OnAddMRUEntry = [&recent](const QString &name) { recent << QFileInfo(name).fileName(); };
    vextest::writeFile(companion(".EE"), "cache");
    vextest::writeFile(companion(".FL"), "cache");
    // 0x100 has to appear in the suite project as decimal 256, while the untouched EEPROM offset
    // stays 0.
    frame->FFlashData.Offset = 0x100;

    frame->actTestInVDSExecute();
    EXPECT_FALSE(QFile::exists(companion(".EE")) || QFile::exists(companion(".FL")));
    TVXIniFile suite(companion(".VDS"));
    // The suite works on its own copy of the project.
    EXPECT_EQ(suite.ReadString("Base Project", "Name", ""), companion("-VDS.ZENO"));
    EXPECT_EQ(suite.ReadString("Base Project", "Relative Name", ""), "Board-VDS.ZENO");
    EXPECT_EQ(suite.ReadString("Flash", "Binary Offset", ""), "256");
    EXPECT_EQ(suite.ReadString("Eeprom", "Binary Offset", ""), "0");
    EXPECT_EQ(handedOver, QStringList("Board.VDS|Board-VDS.ZENO"));
    EXPECT_EQ(recent, QStringList("Board.VDS"));
    // Closing is deferred to Timer1, so the count is still 0 when the command returns. It rises
    // only once the wait lets the timer fire, and the timer must then be stopped so that the host
    // is closed once.
    EXPECT_EQ(hostClosed, 0);
    EXPECT_TRUE(frame->Timer1->isActive());
    ASSERT_TRUE(vextest::waitUntil([this] { return hostClosed > 0; }));
    EXPECT_EQ(hostClosed, 1);
    EXPECT_FALSE(frame->Timer1->isActive());

    const QByteArray first = readAll(companion(".VDS"));
    // Dating the file back makes a rewrite with identical bytes visible too. The hand-over must
    // still happen on this second run, although nothing is written.
    setModified(companion(".VDS"), QDateTime::currentDateTime().addSecs(-60));
    const QDateTime written = QFileInfo(companion(".VDS")).lastModified();
    frame->actTestInVDSExecute();
    EXPECT_EQ(readAll(companion(".VDS")), first);
    EXPECT_EQ(QFileInfo(companion(".VDS")).lastModified(), written) << "nothing changed, nothing written";
    EXPECT_EQ(handedOver.size(), 2);
}

TEST_F(ActionsTest, ASuiteProjectThatCannotBeWrittenIsNotHandedOn)
{
    openBoard();
    // A folder of that name makes the write fail whatever rights the test runs with, which a
    // read-only file would not ensure.
    ASSERT_TRUE(QDir(folder.path()).mkdir("Board.VDS"));   // a folder where the file should go
    frame->actTestInVDSExecute();
    EXPECT_TRUE(lastMessage().startsWith("Failed to save " + companion(".VDS"))) << lastMessage().toStdString();
    EXPECT_TRUE(handedOver.isEmpty());
    EXPECT_FALSE(frame->Timer1->isActive());
}

TEST_F(ActionsTest, TheImageIsOutOfDateOnlyWhenClearlyOlderThanTheSource)
{
    openBoard();
    EXPECT_TRUE(frame->IsZenoNewerThanPRJ()) << "no image";
    vextest::writeFile(companion(".PRJ"), "image");
    const QDateTime now = QDateTime::currentDateTime();
    setModified(source, now);
    // Both times derive from the same moment, so the difference is exact. One second is tolerated
    // and two are not; a missing image counts as out of date.
    const struct
    {
        int secondsOlder;
        bool newer;
    } cases[] = {{0, false}, {1, false}, {2, true}};
    for (const auto &c : cases) {
        setModified(companion(".PRJ"), now.addSecs(-c.secondsOlder));
        EXPECT_EQ(frame->IsZenoNewerThanPRJ(), c.newer) << c.secondsOlder;
    }
}

TEST_F(ActionsTest, NewAsksAboutChangesAndStartsTheWizardOnTheDefaultProject)
{
    openBoard();
    vextest::writeFile(frame->FTempFolder + "Default.zeno", editortest::kCurrentProject);
    // Setting the entry's text does not go through the view, so the change handler is called by
    // hand to mark the project as modified.
    S(ectl::edAuthor).Text = QStringLiteral("Ann");
    frame->edHeaderChange(ectl::edAuthor);
    ASSERT_TRUE(frame->IsModified());

    notifier.queueAnswer(mrCancel);
    frame->actNewExecute();
    EXPECT_EQ(frame->FProjectName, "Board") << "Cancel keeps the project";
    EXPECT_EQ(lastMessage(), "Configuration file has changed!\nDo you want to save ?");

    // Cancel left the change unsaved, so the same command asks again and takes this second queued
    // answer.
    notifier.queueAnswer(mrYes);
    frame->actNewExecute();
    EXPECT_EQ(TVXIniFile(source).ReadString("Project Header", "Author", ""), "Ann") << "Yes saves first";
    EXPECT_EQ(frame->FProjectName, "Default");
    EXPECT_TRUE(frame->FWizardMode);
    EXPECT_TRUE(S(ectl::panWelcome).Shown);
}

TEST_F(ActionsTest, FinishSavesAndSwitchesToTheTabbedView)
{
    openBoard();
    frame->FWizardMode = true;
    frame->SetViewType();
    // The same command is run twice with a different caption on the button. Under Finish it saves
    // and leaves the host open; under Close it closes the host at once, with no timer to wait for.
    S(ectl::btnClose).Caption = QStringLiteral("&Finish");
    S(ectl::edAuthor).Text = QStringLiteral("Bo");
    frame->edHeaderChange(ectl::edAuthor);
    frame->actCloseAppExecute();
    EXPECT_EQ(TVXIniFile(source).ReadString("Project Header", "Author", ""), "Bo");
    EXPECT_FALSE(frame->FWizardMode);
    EXPECT_TRUE(S(ectl::pcWiz).Shown && !S(ectl::panWelcome).Shown);
    EXPECT_EQ(hostClosed, 0);

    S(ectl::btnClose).Caption = QStringLiteral("&Close");
    frame->actCloseAppExecute();
    EXPECT_EQ(hostClosed, 1);
}

} // namespace
