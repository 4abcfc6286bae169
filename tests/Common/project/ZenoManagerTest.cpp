#include "Common/files/ZNCReader.h"
#include "Common/project/ProjectRows.h"
#include "Common/project/ZenoManager.h"
#include "platform/Notifier.h"
#include "support/ExternalTools.h"
#include "support/DamagedCollection.h"
#include "support/PrjBuilder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using vextest::ProjectSpec;

// The main window as the manager sees it: records what it was asked.
class RecordingHost : public TZenoManagerHost {
public:
    void OpenFile(const QString &path) override { opened << path; }
    void AddMRUEntry(const QString &path) override { recent << path; }
    void RunVexupload(const QStringList &arguments) override
    {
        uploads << arguments;
        if (!recorderOutput.isEmpty()) {
            QProcess process;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("VEXTRON_ARGUMENTS_FILE", recorderOutput);
            process.setProcessEnvironment(environment);
            process.start(ARGUMENT_RECORDER_PATH, arguments);
            EXPECT_TRUE(process.waitForFinished(60000));
        }
    }
    bool CheckUpdates() override { return true; }
    QString DeviceName(int deviceId) override { return QStringLiteral("Device %1").arg(deviceId); }
    QString CommsArguments() override { return "/COMPORT=3 /BAUD=38400 /FASTBAUD=115200 /TIMEOUT=2000 /RETRY=3 /ADDRESS0=A"; }
    bool UploadMinimised() override { return minimised; }
    QStringList ChooseFilesToOpen(const QString &, const QString &, const QString &) override { return toOpen; }
    QString ChooseFileToSave(const QString &, const QString &, const QString &) override { return toSave; }

    QStringList opened, recent, toOpen;
    QList<QStringList> uploads;
    QString toSave, recorderOutput;
    bool minimised = false;
};

class ZenoManagerTest : public ::testing::Test {
protected:
    QString writeProject(const QByteArray &id, int flashPages = 2,
                         const QDateTime &built = QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0)))
    {
        ProjectSpec spec;
        spec.uniqueId = id;
        spec.flashPages = flashPages;
        spec.built = built;
        const QString file = dir.filePath(QString::fromLatin1(id) + ".PRJ");
        vextest::writeFile(file, vextest::buildProject(spec));
        return file;
    }

    QStringList idsOf(const TZNCReader &collection) const
    {
        QStringList ids;
        for (int i = 0; i < collection.NumProjects(); ++i)
            ids << ProjectRows::UniqueId(*collection.GetConfigImage(i));
        return ids;
    }

    QTemporaryDir dir;
    platform::TestNotifier messages;
    platform::ScopedNotifier scoped{messages};
    RecordingHost host;
};

TEST_F(ZenoManagerTest, NewCollectionIsUntitledEmptyAndSaveAsksForAName)
{
    TZenoManager manager(host, "");
    EXPECT_EQ(manager.CollectionName, "Untitled");
    EXPECT_EQ(manager.ProgrammerText(), "Programmer Type:");
    EXPECT_TRUE(manager.UsageText().contains("Used: 0.0 B (0.0%)")) << manager.UsageText().toStdString();
    EXPECT_FALSE(manager.StatesFor({}).uploadAll);
    // Save As cancelled: not saved, still modified.
    manager.SetDataChanged(true);
    EXPECT_FALSE(manager.Save());
    EXPECT_TRUE(manager.Modified);
    // Yes at close with the Save As dialog cancelled keeps the window.
    messages.queueAnswer(mrYes);
    EXPECT_FALSE(manager.CloseQuery());
    messages.queueAnswer(mrNo);
    EXPECT_TRUE(manager.CloseQuery());
}

TEST_F(ZenoManagerTest, AddInsertMoveChainStartupSaveAndReadBack)
{
    const QString a = writeProject("ALPHA"), b = writeProject("BETA"), c = writeProject("GAMMA"),
                  d = writeProject("DELTA");
    TZenoManager manager(host, "");
    manager.AddProjects({a, c}, -1);
    // Two files inserted in front of GAMMA in the order chosen; the last one inserted is reported.
    EXPECT_EQ(manager.AddProjects({b, d}, 1), 2);
    EXPECT_EQ(idsOf(manager.Collection()), QStringList({"ALPHA", "BETA", "DELTA", "GAMMA"}));

    manager.ToggleStartup(2); // DELTA
    EXPECT_TRUE(manager.MoveUp(2));
    EXPECT_EQ(idsOf(manager.Collection()), QStringList({"ALPHA", "DELTA", "BETA", "GAMMA"}));
    EXPECT_EQ(manager.Collection().StartupProject(), 2) << "the mark follows DELTA";
    EXPECT_TRUE(manager.MoveDown(0));
    EXPECT_EQ(manager.Collection().StartupProject(), 1);
    manager.ChainProject(2);
    EXPECT_TRUE(manager.IsChained(2));
    EXPECT_EQ(manager.StatusOf(2), ProjectRows::StatusChained);

    host.toSave = dir.filePath("Line.znc");
    EXPECT_EQ(manager.SaveAs(), host.toSave);
    EXPECT_FALSE(manager.Modified);
    EXPECT_EQ(manager.FileName, dir.filePath("Line.ZNC"));
    EXPECT_EQ(host.recent, QStringList{host.toSave});

    TZNCReader back;
    ASSERT_TRUE(back.LoadFromFile(dir.filePath("Line.ZNC"), true));
    EXPECT_EQ(idsOf(back), QStringList({"DELTA", "ALPHA", "BETA", "GAMMA"}));
    EXPECT_EQ(back.StartupProject(), 1);
    EXPECT_TRUE(back.IsChainnedProject(2));
    EXPECT_FALSE(back.IsChainnedProject(1));
}

TEST_F(ZenoManagerTest, RemovingTheStartupProjectClearsTheMarkAndOthersShift)
{
    TZenoManager manager(host, "");
    manager.AddProjects({writeProject("ALPHA"), writeProject("BETA"), writeProject("GAMMA")}, -1);
    manager.ToggleStartup(2);
    messages.queueAnswer(mrYes);
    ASSERT_TRUE(manager.RemoveSelected({0}));
    EXPECT_EQ(messages.messages().last().text,
              "Are you sure you want to remove programmer project 'ALPHA' from this Project Collection?");
    EXPECT_EQ(manager.Collection().StartupProject(), 2);
    messages.queueAnswer(mrYes);
    ASSERT_TRUE(manager.RemoveSelected({1}));
    EXPECT_EQ(manager.Collection().StartupProject(), 0);
    messages.queueAnswer(mrNo);
    EXPECT_FALSE(manager.RemoveSelected({0}));
    EXPECT_EQ(manager.Collection().NumProjects(), 1);
}

TEST_F(ZenoManagerTest, ActionStatesForSelections)
{
    TZenoManager manager(host, "");
    manager.AddProjects({writeProject("ALPHA"), writeProject("BETA"), writeProject("GAMMA")}, -1);
    TZenoManager::ActionStates one = manager.StatesFor({1});
    EXPECT_EQ(one.addCaption, "&Insert project...");
    EXPECT_TRUE(one.edit && one.inspect && one.remove && one.startupEnabled && one.uploadSelected && one.moveUp
                && one.moveDown);
    EXPECT_FALSE(one.compare);
    TZenoManager::ActionStates two = manager.StatesFor({0, 2});
    EXPECT_TRUE(two.compare);
    EXPECT_FALSE(two.uploadSelected || two.startupEnabled || two.chainedEnabled || two.edit);
    EXPECT_EQ(two.addCaption, "&Add project...");
    EXPECT_FALSE(manager.StatesFor({2}).moveDown);
    EXPECT_FALSE(manager.StatesFor({2}).chainedEnabled);
    manager.ChainProject(0);
    EXPECT_FALSE(manager.StatesFor({1}).uploadSelected) << "the project above is chained";
    EXPECT_FALSE(manager.StatesFor({0}).uploadSelected);
    EXPECT_TRUE(manager.StatesFor({2}).uploadSelected);
}

TEST_F(ZenoManagerTest, UploadArgumentsArriveAsOneListWithoutQuoting)
{
    const QString folder = dir.filePath("my \"line\" folder");
    QDir().mkpath(folder);
    TZenoManager manager(host, "");
    manager.AddProjects({writeProject("ALPHA"), writeProject("BETA")}, -1);
    host.toSave = folder + "/Line one.ZNC";
    ASSERT_FALSE(manager.SaveAs().isEmpty());
    host.minimised = true;
    host.recorderOutput = dir.filePath("arguments");
    manager.Upload({0}, false);
    const QList<QByteArray> got = vextest::readAll(host.recorderOutput).split('\0');
    ASSERT_GE(got.size(), 10);
    EXPECT_EQ(QString::fromUtf8(got[0]), folder + "/Line one.ZNC");
    EXPECT_EQ(got[1], "-VextoolsMode");
    EXPECT_EQ(got[2], "/COMPORT=3");
    EXPECT_EQ(got[7], "/ADDRESS0=A");
    EXPECT_EQ(got[8], "/SELECTED=0,");
    EXPECT_EQ(got[9], "/SHOWMIN");
    host.minimised = false;
    EXPECT_FALSE(manager.UploadArguments({1}, true).join(' ').contains("/SELECTED="));
    EXPECT_FALSE(manager.UploadArguments({1}, true).contains("/SHOWMIN"));
}

TEST_F(ZenoManagerTest, CompileWithAMissingProjectFailsAndChangesNothing)
{
    const QString b = writeProject("BETA");
    TZenoManager manager(host, "");
    manager.AddProjects({writeProject("ALPHA"), b}, -1);
    host.toSave = dir.filePath("Line.ZNC");
    ASSERT_FALSE(manager.SaveAs().isEmpty());
    const QByteArray saved = vextest::readAll(dir.filePath("Line.ZNC"));
    QFile::remove(b);
    QString report;
    EXPECT_FALSE(manager.Compile(report));
    EXPECT_TRUE(report.startsWith("Operation:\tUpdate Project Collection\nResult:\tFAIL\n\n"));
    EXPECT_TRUE(report.contains(b + "\n"));
    EXPECT_EQ(manager.Collection().NumProjects(), 2);
    EXPECT_EQ(vextest::readAll(dir.filePath("Line.ZNC")), saved);
    EXPECT_FALSE(QFile::exists(dir.filePath("Line.RTF")));
}

TEST_F(ZenoManagerTest, APartialRebuildFailsAndSavesNothing)
{
    const QString b = writeProject("BETA");
    TZenoManager manager(host, "");
    manager.AddProjects({writeProject("ALPHA"), b}, -1);
    host.toSave = dir.filePath("Line.ZNC");
    ASSERT_FALSE(manager.SaveAs().isEmpty());
    const QByteArray saved = vextest::readAll(dir.filePath("Line.ZNC"));
    vextest::writeFile(b, QByteArray(900, '\x07')); // there, but no project
    QString report;
    EXPECT_FALSE(manager.Compile(report));
    EXPECT_TRUE(report.contains("FAIL"));
    EXPECT_EQ(vextest::readAll(dir.filePath("Line.ZNC")), saved);
    EXPECT_EQ(manager.Collection().NumProjects(), 2) << "reloaded from the file";
}

TEST_F(ZenoManagerTest, CompilePassesSavesAndWritesTheLogThatUnrtfReads)
{
    TZenoManager manager(host, "");
    manager.AddProjects({writeProject("ALPHA"), writeProject("BETA")}, -1);
    host.toSave = dir.filePath("Line.ZNC");
    ASSERT_FALSE(manager.SaveAs().isEmpty());
    QString report;
    ASSERT_TRUE(manager.Compile(report));
    EXPECT_TRUE(report.startsWith("Operation:\tUpdate Project Collection\nResult:\t\tPASS\nProject Name\tLine.ZNC\nPath:\t\t"
                                  + QDir(dir.path()).path() + "\n\n"));
    EXPECT_FALSE(manager.Modified);
    if (!vextest::hasTool("unrtf"))
        GTEST_SKIP() << "unrtf is not installed";
    const auto text = vextest::runTool("unrtf", {"--text", dir.filePath("Line.RTF")});
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->contains("Logfile for '" + dir.filePath("Line.ZNC").toUtf8() + "'"));
    EXPECT_TRUE(text->contains("Project 1"));
    EXPECT_TRUE(text->contains("BETA"));
}

TEST_F(ZenoManagerTest, UpdateCheckOffersFilesRebuiltMoreThan25SecondsLater)
{
    const QDateTime built(QDate(2024, 5, 1), QTime(10, 0, 0));
    TZenoManager manager(host, "");
    manager.AddProjects({writeProject("ALPHA", 2, built), writeProject("BETA", 2, built)}, -1);
    writeProject("ALPHA", 2, built.addSecs(20));
    writeProject("BETA", 2, built.addSecs(30));
    EXPECT_FALSE(manager.CheckIfChanged(0));
    EXPECT_TRUE(manager.CheckIfChanged(1));

    messages.queueAnswer(mrNo);
    EXPECT_FALSE(manager.CheckForUpdates());
    EXPECT_EQ(messages.messages().size(), 1);
    // A "No" holds for that file until it changes again.
    EXPECT_FALSE(manager.CheckForUpdates());
    EXPECT_EQ(messages.messages().size(), 1);
}

TEST_F(ZenoManagerTest, TestInVdsWritesTheDevelopmentProjectBesideTheSource)
{
    const QString source = dir.filePath("motor.ZENO");
    vextest::writeFile(source, "[Target]\r\n");
    vextest::writeFile(dir.filePath("Test_motor.EE"), "old");
    vextest::writeFile(dir.filePath("Test_motor.FL"), "old");
    vextest::writeFile(dir.filePath("Test_motor.VDS"), "[Old]\r\nKey=1\r\n");
    TZenoManager manager(host, "");
    ASSERT_TRUE(manager.TestProjectInVDS(source));
    EXPECT_FALSE(QFile::exists(dir.filePath("Test_motor.EE")));
    EXPECT_FALSE(QFile::exists(dir.filePath("Test_motor.FL")));
    EXPECT_EQ(host.opened, QStringList{dir.filePath("Test_motor.VDS")});

    const auto name = vextest::runTool(
        "python3", {"-c", "import configparser,sys; c=configparser.ConfigParser(); c.optionxform=str; "
                          "c.read(sys.argv[1]); print(c['Base Project']['Name']); print('Old' in c)",
                    dir.filePath("Test_motor.VDS")});
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, source.toUtf8() + "\nFalse\n");

    EXPECT_FALSE(manager.TestProjectInVDS(dir.filePath("gone.ZENO")));
    EXPECT_EQ(messages.messages().last().text, "Failed to find ZENO file for project - \"" + dir.filePath("gone.ZENO") + "\"");
}

TEST_F(ZenoManagerTest, ACollectionFileThatDoesNotLoadStaysUntitled)
{
    const QString broken = dir.filePath("Broken.ZNC");
    vextest::writeFile(broken, QByteArray(20000, '\x01'));
    TZenoManager manager(host, broken);
    EXPECT_EQ(manager.CollectionName, "Untitled");
    manager.SetDataChanged(true);
    EXPECT_FALSE(manager.Save()); // Save As, cancelled
    EXPECT_EQ(vextest::readAll(broken), QByteArray(20000, '\x01'));
}

// A project page that fails its checksum is refused with the text the
// uploader and the console's upload give for it.
TEST_F(ZenoManagerTest, ACollectionWithADamagedPageIsRefusedWithItsReason)
{
    TZNCReader collection;
    int index = -1;
    ASSERT_TRUE(collection.AddProjectToCollection(writeProject("GOOD"), index, false));
    ASSERT_TRUE(collection.SaveToFile(dir.filePath("Good.ZNC")));
    vextest::writeDamagedCollection(dir.filePath("Good.ZNC"), dir.filePath("Damaged.ZNC"));
    TZenoManager manager(host, dir.filePath("Damaged.ZNC"));
    EXPECT_EQ(manager.CollectionName, "Untitled");
    ASSERT_FALSE(messages.messages().isEmpty());
    EXPECT_EQ(messages.messages().last().text, "Invalid Vextron Project, block 3 (flash page 0) fails its checksum!");
}

} // namespace
