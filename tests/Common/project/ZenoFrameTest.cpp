// The editor's state as its hosts drive it: construction, Init and FormShow,
// the work copy, the host closures and the shared services of its pages.
#include "ZenoFrameFixture.h"

#include "platform/RegIniFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>


using editortest::EditorFixture;

namespace {

class ZenoFrameTest : public EditorFixture
{
protected:
    QString workCopyOf(const QString &source) const
    {
        return source.left(source.size() - 5) + QStringLiteral(".ZEN~");
    }
};

} // namespace

TEST_F(ZenoFrameTest, TaskListAfterConstructionTicksAllButSecurityAndCrc)
{
    TZenoFrame frame;
    struct Row {
        const char *caption;
        bool ticked, enabled;
    };
    const Row expected[] = {
        {"Header Information", true, false},      {"Target Programmer", true, false},
        {"ELF File", true, true},                 {"Target Device", true, false},
        {"Target Oscillator", true, false},       {"SPI Settings", true, false},
        {"Target Power Supply", true, false},     {"Pre-Program State Machine", true, false},
        {"Pre-Erase Fuse Settings", true, true},  {"Erase", true, false},
        {"Post-Erase Fuse Settings", true, true}, {"FLASH Area Programming Options", true, false},
        {"EEPROM Area Programming Options", true, false}, {"Pre-Lock Fuse Settings", true, true},
        {"Security Settings", false, true},       {"FLASH CRC32 Checksum", false, true},
        {"Retries", true, true},
    };
    ASSERT_EQ(frame.lbOptions.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].caption);
        EXPECT_EQ(frame.lbOptions[i].Caption, QLatin1String(expected[i].caption));
        EXPECT_EQ(frame.lbOptions[i].Checked, expected[i].ticked);
        EXPECT_EQ(frame.lbOptions[i].Enabled, expected[i].enabled);
    }
    EXPECT_EQ(frame.FEepromAreaName, "EEPROM");
    EXPECT_EQ(frame.FFirstPage, "tsOptions");
    EXPECT_EQ(frame.FDevice->UniqueId, 0);
    EXPECT_EQ(frame.S(ectl::coTargetPod).Items.mid(frame.S(ectl::coTargetPod).Items.size() - 3),
              QStringList({"Type 21", "Type 22", "Type 23"}));
    EXPECT_FALSE(frame.Controls.Find(QStringLiteral("spNoSuchControl")));
}

TEST_F(ZenoFrameTest, NewProjectWorksOnDefaultInTheTempFolderInTheWizardView)
{
    frame = std::make_unique<TZenoFrame>();
    const QString source = frame->FTempFolder + QStringLiteral("Default.zeno");
    vextest::writeFile(source, "[History]\r\nCreated=today\r\n");
    frame->Init(QString(), false);
    EXPECT_TRUE(frame->FLoading);
    frame->FormShow();

    EXPECT_EQ(frame->FProjectFolder, frame->FTempFolder);
    EXPECT_EQ(frame->FProjectName, "Default");
    EXPECT_TRUE(frame->FWizardMode);
    EXPECT_FALSE(frame->FLoading);
    EXPECT_TRUE(frame->FFileName.isEmpty());
    EXPECT_FALSE(frame->S(ectl::actBuild).Enabled) << "compiling is offered in the tabbed view only";
    ASSERT_TRUE(frame->FWorkFile);
    EXPECT_EQ(QFileInfo(frame->FWorkFile->FileName()).fileName(), "Default.ZEN~");
    EXPECT_TRUE(vextest::readAll(frame->FWorkFile->FileName()).startsWith(vextest::readAll(source)))
        << "a copy of the source, to which loading adds the pages' own sections";
    EXPECT_EQ(frame->FFirstPage, "tsOptions");
    EXPECT_EQ(frame->FLastPage, "tsLast");
}

TEST_F(ZenoFrameTest, EditsGoToTheWorkCopyWhichReloadKeepsAndAFreshLoadReplaces)
{
    const QString source = writeProject(QStringLiteral("Board"));
    open(source);
    ASSERT_TRUE(frame->FWorkFile);
    const QString work = workCopyOf(source);
    EXPECT_EQ(frame->FWorkFile->FileName(), work);
    EXPECT_EQ(frame->FProjectName, "Board");
    EXPECT_EQ(frame->FProjectFolder, folder.path() + "/");
    EXPECT_FALSE(frame->FWizardMode);
    EXPECT_TRUE(frame->S(ectl::actBuild).Enabled);

    frame->S(ectl::spMinFirmwareVersion).SetValue(4.25);
    frame->spMinFirmwareVersionChange();
    EXPECT_EQ(TVXIniFile(work).ReadFloat("Project Header", "Minimum Firmware Version:", 0), 4.25);
    EXPECT_EQ(TVXIniFile(source).ReadFloat("Project Header", "Minimum Firmware Version:", 0), 0)
        << "the source changes only when it is saved";

    ASSERT_TRUE(frame->ReadData(true));
    EXPECT_EQ(frame->FWorkFile->ReadFloat("Project Header", "Minimum Firmware Version:", 0), 4.25);
    ASSERT_TRUE(frame->ReadData(false));
    EXPECT_EQ(frame->FWorkFile->ReadFloat("Project Header", "Minimum Firmware Version:", 0), 0);
    EXPECT_EQ(TVXIniFile(work).ReadString("Project Header", "Unique Id", ""), "TEST");

    frame.reset();
    EXPECT_TRUE(QFile::exists(work)) << "nothing in the editor deletes the work copy";
}

TEST_F(ZenoFrameTest, AMissingSourceFailsTheLoadAndFormShowStopsThere)
{
    const QString missing = folder.filePath(QStringLiteral("Gone.ZENO"));
    open(missing);
    EXPECT_FALSE(frame->FWorkFile);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text, "Failed to open specified file '" + missing + "'.");
    EXPECT_EQ(notifier.messages()[0].type, mtError);
    EXPECT_TRUE(frame->S(ectl::btnCheckSig).Shown) << "the page set-up after loading did not run";
}

TEST_F(ZenoFrameTest, AWorkCopyThatCannotBeWrittenOpensTheSourceReadOnly)
{
    const QString source = writeProject(QStringLiteral("Locked"));
    ASSERT_TRUE(QDir().mkpath(workCopyOf(source)));
    open(source);
    ASSERT_EQ(notifier.messages().size(), 2) << "the cache error, then the device the project lacks";
    EXPECT_EQ(notifier.messages()[0].text, "Failed to create temporary cache file '" + workCopyOf(source)
                                               + "', now opening project as read only!");
    ASSERT_TRUE(frame->FWorkFile);
    EXPECT_EQ(frame->FWorkFile->FileName(), source);
    EXPECT_TRUE(frame->FReadOnly);
    EXPECT_FALSE(frame->S(ectl::actSaveAndCompile).Enabled);
    EXPECT_FALSE(frame->S(ectl::tsFlash).Enabled);

    const QByteArray before = vextest::readAll(source);
    frame->S(ectl::spMinFirmwareVersion).SetValue(5);
    frame->spMinFirmwareVersionChange();
    EXPECT_EQ(vextest::readAll(source), before) << "a read-only project takes no writes";
}

TEST_F(ZenoFrameTest, AReadOnlySourceOpensWithoutAWorkCopy)
{
    // The permission bits decide, also for the superuser, who could write anyway.
    const QString source = writeProject(QStringLiteral("Shelf"));
    ASSERT_TRUE(QFile::setPermissions(source, QFile::ReadOwner));
    open(source);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages()[0].text.contains("was not found in the available libraries"));
    EXPECT_TRUE(frame->FReadOnly);
    EXPECT_TRUE(frame->FCaption.endsWith(" (Read Only)"));
    EXPECT_FALSE(QFile::exists(workCopyOf(source)));
}

TEST_F(ZenoFrameTest, DevelopmentSuiteModeHidesTasksAndHeaderAndShowsEraseForListedFamilies)
{
    const struct {
        const char *device;
        bool erasePage;
    } cases[] = {{"ATmega328P", false}, {"ATtiny85", false}, {"W25Q64JV", true}, {"ZM5101", true}};
    const QString source = writeProject(QStringLiteral("Suite"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.device);
        frame = std::make_unique<TZenoFrame>();
        frame->Init(source, true);
        loadDevice(QLatin1String(c.device));
        frame->FormShow();
        EXPECT_FALSE(shown(ectl::tsOptions));
        EXPECT_FALSE(shown(ectl::tsHeader));
        EXPECT_EQ(shown(ectl::tsErase), c.erasePage);
        for (const TEditorControl page : {ectl::tsPostErase, ectl::tsPreLock, ectl::tsLockBytes, ectl::tsRetries,
                                          ectl::tsEntryExit, ectl::tsSPISettings, ectl::tsJTAGSettings, ectl::tsPreProg,
                                          ectl::tsPreErase})
            EXPECT_FALSE(shown(page)) << page.Name;
        EXPECT_EQ(frame->S(ectl::edUniqueId).Text, "VDSTEST");
        EXPECT_EQ(TVXIniFile(workCopyOf(source)).ReadString("Project Header", "Unique Id", ""), "VDSTEST");
        EXPECT_EQ(frame->FFirstPage, "tsTargetProg");
        EXPECT_EQ(frame->FLastPage, "tsEeprom");
        EXPECT_TRUE(shown(ectl::btnCheckSig));
        EXPECT_TRUE(shown(ectl::panBlockSizes)) << "a named project shows the tabbed view";
    }
}

TEST_F(ZenoFrameTest, NotesPanelNeedsTheRegistryValueAndAWideScreen)
{
    platform::TRegIniFile settings(QStringLiteral("Software\\Vextron\\EditorTest"));
    const QString source = writeProject(QStringLiteral("Notes"));
    for (bool viewNotes : {false, true})
        for (bool wide : {false, true}) {
            settings.WriteBool("ZenoConfig", "View Notes", viewNotes);
            TZenoFrame frame;
            frame.FSettings = &settings;
            frame.FWideScreen = wide;
            frame.Init(source, false);
            EXPECT_EQ(frame.S(ectl::panNotes).Shown, viewNotes && wide) << viewNotes << wide;
        }
    EXPECT_EQ(settings.ReadString("Startup", "Inspect Projects", ""), "1") << "written back so that it exists";

    settings.WriteBool("Startup", "Inspect Projects", false);
    TZenoFrame frame;
    frame.FSettings = &settings;
    frame.Init(source, false);
    EXPECT_FALSE(frame.S(ectl::actInspect).Shown);
    EXPECT_EQ(settings.ReadString("Startup", "Inspect Projects", ""), "0");
}

TEST_F(ZenoFrameTest, HostClosuresAreCalledOnlyWhenBound)
{
    TZenoFrame frame;
    frame.OpenFile(QStringLiteral("/x/Board.RTF"));
    EXPECT_FALSE(frame.FileAlreadyOpen(QStringLiteral("/x/Board.ZENO")));

    QStringList opened;
    frame.OnOpenFile = [&](const QString &name) { opened << name; };
    frame.OnFileAlreadyOpen = [](const QString &name) { return name.endsWith(".ZENO"); };
    frame.OpenFile(QStringLiteral("/x/Board.RTF"));
    EXPECT_EQ(opened, QStringList{"/x/Board.RTF"});
    EXPECT_TRUE(frame.FileAlreadyOpen(QStringLiteral("/x/Board.ZENO")));
}

TEST_F(ZenoFrameTest, QuietModeWritesEachLineToTheOutputAndAnswersTheDialogType)
{
    TZenoFrame frame;
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    frame.FMessageOutput = &output;
    frame.FQuiet = true;
    EXPECT_EQ(frame.CustomMessageDlg("Configuration file has changed!\nDo you want to save ?", mtConfirmation,
                                     {mbYes, mbNo, mbCancel}, 0),
              3);
    EXPECT_EQ(frame.CustomMessageDlg("Result:\t\tFAIL", mtError, {mbOK}, 0), 1);
    EXPECT_EQ(output.data(), "Configuration file has changed!\nDo you want to save ?\nResult:\t\tFAIL\n");
    EXPECT_TRUE(notifier.messages().isEmpty()) << "no box, no wait for an answer";

    frame.FQuiet = false;
    notifier.queueAnswer(mrNo);
    EXPECT_EQ(frame.CustomMessageDlg("Save?", mtConfirmation, {mbYes, mbNo}, 0), mrNo);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text, "Save?");
}

TEST_F(ZenoFrameTest, IsValidNameChecksTheWholeTextUpToItsFirstDot)
{
    const QString tooLong = QStringLiteral(
        "Invalid Filename.  The filename is not allowed to be greater than 16 characters.\nPlease try again.");
    auto contains = [](const char *c) {
        return QStringLiteral("Invalid Filename.  The filename is not allowed to contain '") + QLatin1String(c)
            + QStringLiteral("' characters.\nPlease try again.");
    };
    const struct {
        const char *name;
        QString message;   // empty: accepted
    } cases[] = {
        {"BOARD1", {}},
        {"ABCDEFGHIJKLMNOP", {}},
        {"BOARD.ZENO", {}},
        {"ABCDEFGHIJKLMNOPQ", tooLong},
        {"", QStringLiteral("Invalid Filename.\nPlease try again.")},
        {".ZENO", QStringLiteral("Invalid Filename.\nPlease try again.")},
        {"MY_BOARD", contains("_")},
        {"A@B/C", contains("/")},
        {"OK.BAD_PART", {}},
        // A unique id becomes a file name: no folder may ride in with it.
        {"../../ETC", QStringLiteral("Invalid Filename.\nPlease try again.")},
        {"SUB/BOARD", contains("/")},
        {"SUB\\BOARD", contains("\\")},
        {"C:BOARD", contains(":")},
    };
    TZenoFrame frame;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        notifier.clear();
        EXPECT_EQ(frame.IsValidName(QLatin1String(c.name)), c.message.isEmpty());
        if (c.message.isEmpty()) {
            EXPECT_TRUE(notifier.messages().isEmpty());
        } else {
            ASSERT_EQ(notifier.messages().size(), 1);
            EXPECT_EQ(notifier.messages()[0].text, c.message);
            EXPECT_EQ(notifier.messages()[0].type, mtError);
        }
    }
}

TEST_F(ZenoFrameTest, VersionAndUniqueIdTextsAreStoredAsTheyChange)
{
    const QString source = writeProject(QStringLiteral("Version"));
    open(source);
    const TEditorControl spins[] = {ectl::spMajorVersion, ectl::spMinorVersion, ectl::spReleaseVersion,
                                    ectl::spBuildVersion};
    const double values[] = {1, 2, 0, 3};
    for (int i = 0; i < 4; ++i)
        frame->S(spins[i]).SetValue(values[i]);
    frame->S(ectl::spBuildVersion).SetValue(4);
    frame->spVersionChange(ectl::spBuildVersion);
    EXPECT_EQ(frame->S(ectl::edProjVersion).Text, "1.2.0.4");
    EXPECT_EQ(frame->FWorkFile->ReadString("Project Header", "File Version", ""), "1.2.0.4");
    EXPECT_EQ(frame->FWorkFile->ReadInteger("Project Header", "Build Version", -1), 4);
    EXPECT_FALSE(frame->FWorkFile->ValueExists("Project Header", "Major Version")) << "only the spin that changed";

    frame->S(ectl::edUniqueId).Text = QStringLiteral("ABCDEFGHIJKLMNOP");
    frame->S(ectl::chAppendDate).Checked = true;
    frame->S(ectl::edBuildDate).Text = QStringLiteral("121926");
    frame->S(ectl::chAppendVersion).Checked = true;
    frame->S(ectl::chAppendCustom).Checked = true;
    frame->S(ectl::edAppendCustom).Text = QStringLiteral("CUSTOMTEXT");
    frame->UpdateUniqueIdHint();
    EXPECT_EQ(frame->FImageName, "ABCDEFGHIJKLMNOP_121926_1.2.0.4");
    EXPECT_EQ(frame->FImageName.size(), 31) << "cut to 31 characters";
    EXPECT_EQ(frame->S(ectl::edUniqueId).Hint, frame->FImageName);
    EXPECT_EQ(TVXIniFile(frame->FWorkFile->FileName()).ReadString("Project Header", "Unique Id Hint", ""),
              frame->FImageName);

    frame->FLoading = true;
    frame->S(ectl::spBuildVersion).SetValue(9);
    frame->spVersionChange(ectl::spBuildVersion);
    frame->spMinFirmwareVersionChange();
    EXPECT_EQ(frame->FWorkFile->ReadInteger("Project Header", "Build Version", -1), 4) << "nothing while loading";
    EXPECT_FALSE(frame->FWorkFile->ValueExists("Project Header", "Minimum Firmware Version:"));
}

TEST_F(ZenoFrameTest, NotesOfAPageAreItsNotesSectionLineByLine)
{
    const QString source =
        writeProject(QStringLiteral("Notes"), "[Project Header]\r\nUnique Id=N\r\n[tsFlash Notes]\r\nCount=2\r\n"
                                              "0=first line\r\n1=second line\r\n");
    open(source);
    EXPECT_EQ(frame->GetNotesList(ectl::tsFlash), "first line\nsecond line\n");
    EXPECT_EQ(frame->GetNotesList(ectl::tsEeprom), "");
}
