// The projects a programmer holds, read over a pseudo-terminal from a
// simulated programmer whose store holds a collection's image, recorded in
// a production database of the test's own, and compared with what a script
// needs. The command-line switches run in a child process of this program,
// since a process's arguments are fixed when it starts.
#include "Common/engine/ZenoScript.h"

#include "Common/files/ZNCReader.h"
#include "Common/engine/ZenoScriptTestSupport.h"
#include "Common/engine/ProgrammerOnSim.h"
#include "support/PrjBuilder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstring>

using programmertest::ProgrammerOnSim;
using vextest::ProjectSpec;

namespace {

constexpr quint8 kPageRead = 6;
const QString kStation = QStringLiteral("Station 1");
const QString kNotResident = QStringLiteral(
    "The 'standalone programming projects' which are used by the selected script are not currently resident in "
    "the 'Programmer FLASH Memory Store'");

ProjectSpec projectSpec(const QByteArray &id, int flashPages)
{
    ProjectSpec spec;
    spec.uniqueId = id;
    spec.flashPages = flashPages;
    spec.eepromPages = 1;
    return spec;
}

QDateTime builtAt(int day)
{
    return QDateTime(QDate(2023, 5, day), QTime(10, 30, 15));
}

// A collection of the projects, each built on its own day of May 2023.
void fillCollection(TZNCReader &collection, const QList<ProjectSpec> &specs)
{
    for (qsizetype i = 0; i < specs.size(); ++i) {
        auto *reader = new TPRJReader(&collection);
        ASSERT_TRUE(reader->LoadFromBuffer(vextest::buildProject(specs[i]), true, false));
        const double built = QDate(1899, 12, 30).daysTo(builtAt(int(i) + 1).date())
                             + builtAt(int(i) + 1).time().msecsSinceStartOfDay() / 86400000.0;
        const BYTE_DATE_TIME packed = gDTToByteDateTime(built);
        std::memcpy(reader->GetHeader()->ProjectBuilt, packed.data(), packed.size());
        ASSERT_GE(collection.AddProjectToList(reader, -1, QString()), 0);
    }
}

class StoredProjectsTest : public ProgrammerOnSim {
protected:
    void SetUp() override
    {
        ProgrammerOnSim::SetUp();
        kelvo[0].SetMachineName(kStation + QStringLiteral("@line 4"));
        engine.ScriptPath = dir.filePath(QStringLiteral("Scripts"));
        if (database.file.skipReason().isEmpty())
            engine.SetDataModule(&database.dm);
    }

    // Puts the projects into the programmer's store; the store's entries.
    QStringList storeProjects(const QList<ProjectSpec> &specs)
    {
        TZNCReader collection;
        fillCollection(collection, specs);
        sim.setFlashImage(0, collection.CreateUploadBuffer());
        QStringList entries;
        for (int i = 0; i < collection.NumProjects(); ++i)
            entries << QString::fromLatin1(collection.GetConfigImage(i)->VersionText) + u'='
                           + QString::number(collection.GetProjectStartAddress(i));
        return entries;
    }

    // Saves the projects as a collection file; its path.
    QString saveCollection(const QList<ProjectSpec> &specs)
    {
        TZNCReader collection;
        fillCollection(collection, specs);
        const QString file = dir.filePath(QStringLiteral("Stored.ZNC"));
        EXPECT_TRUE(collection.SaveToFile(file));
        return file;
    }

    void addRow(const QString &station, const QString &project, int start)
    {
        database.dm.ado.Execute(QStringLiteral("INSERT INTO projects (ZENO, Project_Name, Start_Address) VALUES (?, ?, ?)"),
                                {station.isEmpty() ? QVariant() : QVariant(station), project, start});
    }

    // The rows of a station as "name=start built".
    QStringList rows(const QString &station)
    {
        QSqlQuery query = database.dm.ado.Execute(
            QStringLiteral("SELECT Project_Name, Start_Address, Build_Date, Update_Date FROM projects WHERE ZENO = ?"),
            {station});
        QStringList found;
        while (query.next()) {
            found << query.value(0).toString() + u'=' + query.value(1).toString() + u' '
                         + query.value(2).toDateTime().toString(Qt::ISODate);
            EXPECT_LE(qAbs(query.value(3).toDateTime().secsTo(QDateTime::currentDateTime())), 60);
        }
        return found;
    }

    int rowCount()
    {
        QSqlQuery query = database.dm.ado.Execute(QStringLiteral("SELECT COUNT(*) FROM projects"));
        return query.next() ? query.value(0).toInt() : -1;
    }

    QTemporaryDir dir;
    enginetest::RecordDatabase database;
};

TEST_F(StoredProjectsTest, ThreeStoredProjectsAreListedAndRecorded)
{
    SKIP_WITHOUT_DATABASE(database.file);
    const QStringList stored = storeProjects({projectSpec("FIRST_1", 3), projectSpec("SECOND", 1), projectSpec("THIRD", 2)});
    addRow(kStation, QStringLiteral("REMOVED"), 9);
    addRow(QStringLiteral("Station 2"), QStringLiteral("OTHER"), 1);

    ASSERT_TRUE(engine.GetPreviewRetry(0, 3));

    EXPECT_EQ(stored.size(), 3);
    EXPECT_EQ(engine.ProjectList(0), stored);
    EXPECT_EQ(kelvo[0].ProjectListText(), stored.join(u'\n'));
    // Only the allocation table, the last header and two pages a project,
    // that header read once.
    EXPECT_EQ(requestsOf(0, kPageRead).size(), 1 + 1 + 2 * 3 - 1);
    QStringList expectedRows;
    for (int i = 0; i < 3; ++i)
        expectedRows << stored[i] + u' ' + builtAt(i + 1).toString(Qt::ISODate);
    EXPECT_EQ(rows(kStation), expectedRows);
    EXPECT_EQ(rows(QStringLiteral("Station 2")).size(), 1);

    // The main window's start clears the configured stations and rows without one.
    addRow(QString(), QStringLiteral("NOBODY"), 3);
    engine.ClearPreview();
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(StoredProjectsTest, EmptyStoreOffersTheUpload)
{
    SKIP_WITHOUT_DATABASE(database.file);
    storeProjects({});
    addRow(kStation, QStringLiteral("GONE"), 1);
    kelvo[0].SetScriptName(QStringLiteral("Line.VSF"));
    kelvo[0].BaseCollection = QStringLiteral("Base.ZNC");
    QString message;

    EXPECT_TRUE(engine.NeedToUploadCollection(0, QStringLiteral("ONE,TWO"), message));

    EXPECT_TRUE(engine.ProjectList(0).isEmpty());
    EXPECT_EQ(kelvo[0].ProjectListText(), QStringLiteral("No Flash Projects found"));
    EXPECT_TRUE(rows(kStation).isEmpty());
    EXPECT_EQ(message, kNotResident + QStringLiteral("\n\nProject(s) Required:\tFound in programmer\n")
                           + QStringLiteral("ONE").leftJustified(32) + QStringLiteral("\tFAIL\n")
                           + QStringLiteral("TWO").leftJustified(32) + QStringLiteral("\tFAIL\n")
                           + QStringLiteral("\n\nBase Collection:\t\tBase.ZNC\nProject Collection Path:\t")
                           + engine.ScriptPath + QStringLiteral("\n\nProgrammer:\t\tStation 1@line 4")
                           + QStringLiteral("\nScript File Name:\t\tLine.VSF\n\nWould you like to upload now?"));
}

TEST_F(StoredProjectsTest, DeadLinkIsNotAnEmptyStore)
{
    SKIP_WITHOUT_DATABASE(database.file);
    storeProjects({projectSpec("ONE", 1), projectSpec("TWO", 1), projectSpec("THREE", 1)});
    addRow(kStation, QStringLiteral("KEPT"), 1);
    // Table, last header and the first project; then the link dies.
    sim.setSilentAfter(0, 4);
    QString message;

    EXPECT_FALSE(engine.NeedToUploadCollection(0, QStringLiteral("ONE"), message));

    EXPECT_EQ(message, QStringLiteral("Failed to get Flash Project Preview from programmer"));
    EXPECT_TRUE(kelvo[0].ProjectListText().isEmpty()); // still unread
    EXPECT_TRUE(engine.ProjectList(0).isEmpty());
    EXPECT_EQ(rows(kStation), QStringList{QStringLiteral("KEPT=1 ")});
    EXPECT_FALSE(engine.GetProjectListFromProgrammer(0, dir.filePath(QStringLiteral("list.txt"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("list.txt"))));
}

// A store that fails the reader's checks, at its allocation table or at a
// later project, reads as empty; the rows recorded before are not replaced
// by the projects read up to the fault.
TEST_F(StoredProjectsTest, InvalidStoreReadsAsEmptyAndKeepsTheRecordedRows)
{
    SKIP_WITHOUT_DATABASE(database.file);
    QByteArray table(259, '\xFF');
    table.replace(0, 4, QByteArray("\x01\x00\x05\x00", 4)); // chain word 5 for start page 1

    TZNCReader collection;
    fillCollection(collection, {projectSpec("ONE", 1), projectSpec("TWO", 1), projectSpec("THREE", 1)});
    QByteArray thirdCorrupt = collection.CreateUploadBuffer();
    // The third project's name starts with a byte no compiler writes.
    const int configPage = collection.GetProjectStartAddress(2) + 1;
    qsizetype record = 0;
    for (int page = 0; page < configPage; ++page)
        record += 1 + (thirdCorrupt[record] == 1 ? 267 : 259);
    thirdCorrupt[record + 1] = '\x80';

    const struct {
        const char *name;
        QByteArray image;
        qsizetype pagesRead;
    } cases[] = {
        {"allocation table", '\0' + table, 1},
        // Table, last header, then header and configuration of each project
        // but the last one's header, read already.
        {"third project", thirdCorrupt, 1 + 1 + 2 * 3 - 1},
    };
    const QString list = dir.filePath(QStringLiteral("list.txt"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sim.clearCounters();
        QFile::remove(list);
        sim.setFlashImage(0, c.image);
        database.dm.ado.Execute(QStringLiteral("DELETE FROM projects"));
        addRow(kStation, QStringLiteral("KEPT"), 1);

        EXPECT_TRUE(engine.GetProjectListFromProgrammer(0, list));
        EXPECT_EQ(requestsOf(0, kPageRead).size(), c.pagesRead);
        EXPECT_TRUE(engine.ProjectList(0).isEmpty());
        EXPECT_EQ(kelvo[0].ProjectListText(), QStringLiteral("No Flash Projects found"));
        EXPECT_EQ(rows(kStation), QStringList{QStringLiteral("KEPT=1 ")});
        EXPECT_TRUE(QFile::exists(list));
        EXPECT_TRUE(vextest::readAll(list).isEmpty()) << "the file gets the list shown";
    }
}

TEST_F(StoredProjectsTest, RequiredProjectsAreFoundWithoutRegardToCase)
{
    kelvo[0].SetProjectListText(QStringLiteral("read"));
    engine.ProjectList(0) = {QStringLiteral("alpha=1"), QStringLiteral("Beta=11"), QStringLiteral("GAMMA=-1"),
                             QStringLiteral("DELTA=x")};
    engine.SetScriptCollectionFile(QStringLiteral("Line.ZNC"));
    QString message;

    EXPECT_FALSE(engine.NeedToUploadCollection(0, QStringLiteral("ALPHA , beta"), message));
    EXPECT_TRUE(message.isEmpty());

    EXPECT_TRUE(engine.NeedToUploadCollection(0, QStringLiteral("alpha,GAMMA, delta,Epsilon"), message));
    const QString lines = QStringLiteral("alpha").leftJustified(32) + QStringLiteral("\tPASS\n")
                          + QStringLiteral("GAMMA").leftJustified(32) + QStringLiteral("\tFAIL\n")
                          + QStringLiteral("delta").leftJustified(32) + QStringLiteral("\tFAIL\n")
                          + QStringLiteral("Epsilon").leftJustified(32) + QStringLiteral("\tFAIL\n");
    EXPECT_TRUE(message.startsWith(kNotResident + QStringLiteral("\n\nProject(s) Required:\tFound in programmer\n")
                                   + lines + QStringLiteral("\n\nProject Collection:\tLine.ZNC\n")))
        << message.toStdString();
    EXPECT_EQ(requestsOf(0, kPageRead).size(), 0); // the list had been read
}

TEST_F(StoredProjectsTest, CollectionIsComparedPageByPage)
{
    const QList<ProjectSpec> specs{projectSpec("ONE", 2), projectSpec("TWO", 1)};
    const QString file = saveCollection(specs);
    engine.SetScriptCollectionFile(file);
    TZNCReader saved;
    ASSERT_TRUE(saved.LoadFromFile(file, false));
    const QString second = QStringLiteral("two=%1").arg(saved.GetProjectStartAddress(1));
    kelvo[0].SetProjectListText(QStringLiteral("read"));
    QString message;

    engine.ProjectList(0) = {second, QStringLiteral("One=1")};
    EXPECT_FALSE(engine.NeedToUploadCollection(0, QString(), message));

    engine.ProjectList(0) = {QStringLiteral("ONE=1"), QStringLiteral("TWO=99")};
    EXPECT_TRUE(engine.NeedToUploadCollection(0, QString(), message));
    EXPECT_EQ(message, QStringLiteral("The current programmer 'Station 1@line 4' does not contain the chosen project "
                                      "collection '")
                           + file + QStringLiteral("'.\nWould you like to upload the collection now?"));
    engine.ProjectList(0) = {QStringLiteral("ONE=1")};
    EXPECT_TRUE(engine.NeedToUploadCollection(0, QString(), message));

    // A collection that is not there is no reason to upload.
    engine.SetScriptCollectionFile(dir.filePath(QStringLiteral("Missing.ZNC")));
    EXPECT_FALSE(engine.NeedToUploadCollection(0, QString(), message));
    EXPECT_EQ(message, QStringLiteral("File error in ") + dir.filePath(QStringLiteral("Missing.ZNC")));
}

TEST_F(StoredProjectsTest, ConsoleRunSharesTheFirstList)
{
    const QStringList stored = storeProjects({projectSpec("SHARED", 1)});
    collectConsole();
    engine.DoBroadcastIfPossible = true;
    engine.iNumZeno = 3;
    attach(1, 1);
    attach(2, 2);

    ASSERT_TRUE(engine.GetPreview(0));

    EXPECT_EQ(engine.ProjectList(1), stored);
    EXPECT_EQ(engine.ProjectList(2), stored);
    EXPECT_TRUE(kelvo[1].ProjectListText().isEmpty());
    EXPECT_EQ(console, (QStringList{QStringLiteral("Reading project list from programmer"),
                                    QStringLiteral("Finished reading project list from programmer"),
                                    QStringLiteral("Assigning project list to all programmers")}));
}

TEST_F(StoredProjectsTest, ProjectFilesAreChecked)
{
    const QString project = dir.filePath(QStringLiteral("Good.PRJ"));
    vextest::writeFile(project, vextest::buildProject(projectSpec("Good_Id", 1)));
    QString message;
    EXPECT_TRUE(TZenoScript::CheckProjectUniqueId(project, QStringLiteral("GOOD_ID"), message));
    EXPECT_FALSE(TZenoScript::CheckProjectUniqueId(project, QStringLiteral("OTHER"), message));
    EXPECT_EQ(message, QStringLiteral("Invalid project Id, expected OTHER, but found Good_Id"));
    EXPECT_FALSE(TZenoScript::CheckProjectUniqueId(dir.filePath(QStringLiteral("None.PRJ")), QStringLiteral("X"), message));
    EXPECT_EQ(message, QStringLiteral("Failed to open None.PRJ"));

    EXPECT_TRUE(TZenoScript::ValidateFileCRC(project, message));
    QByteArray corrupt = vextest::buildProject(projectSpec("Bad", 1));
    corrupt[300] = char(corrupt[300] ^ 0x01);
    const QString bad = dir.filePath(QStringLiteral("Bad.prj"));
    vextest::writeFile(bad, corrupt);
    EXPECT_FALSE(TZenoScript::ValidateFileCRC(bad, message));
    EXPECT_EQ(message, QStringLiteral("File error in ") + bad);
    const QString collection = saveCollection({projectSpec("ONE", 1)});
    EXPECT_TRUE(TZenoScript::ValidateFileCRC(collection, message));
    EXPECT_FALSE(TZenoScript::ValidateFileCRC(dir.filePath(QStringLiteral("None.znc")), message));
    EXPECT_TRUE(notifier.messages().isEmpty());

    NEW_CONFIG_IMAGE config;
    EXPECT_TRUE(TZenoScript::GetConfigFromCollection(collection, QStringLiteral("ONE"), config));
    EXPECT_EQ(QByteArray(config.VersionText), "ONE");
    EXPECT_FALSE(TZenoScript::GetConfigFromCollection(collection, QStringLiteral("one"), config));

    std::array<quint8, 259> block{};
    EXPECT_TRUE(TZenoScript::ValidateData(block, false));
    block[10] = 0x40;
    EXPECT_FALSE(TZenoScript::ValidateData(block, false));
    EXPECT_TRUE(TZenoScript::ValidateData(block, true));
    EXPECT_EQ(block[258], 0xC0);
    EXPECT_TRUE(TZenoScript::ValidateData(block, false));
}

TEST_F(StoredProjectsTest, CycleRecordNamesTheProjectsProgrammed)
{
    SKIP_WITHOUT_DATABASE(database.file);
    const int id = database.create();
    kelvo[0].SetId(id);
    database.set(id, QStringLiteral("AutoProgram1"), QStringLiteral("(null)"));
    database.set(id, QStringLiteral("Update_date"), QStringLiteral("2001-01-01 00:00:00.000"));

    engine.UpdateAutoProgField(0, 21, QStringLiteral("P1"));
    engine.UpdateAutoProgField(0, 21, QStringLiteral("P2"));
    engine.UpdateAutoProgField(0, 4079, QStringLiteral("RUN"));
    EXPECT_EQ(database.field(id, QStringLiteral("AutoProgram1")).toString(), QStringLiteral("P1"));
    EXPECT_EQ(database.field(id, QStringLiteral("AutoProgram2")).toString(), QStringLiteral("P2"));
    EXPECT_EQ(database.field(id, QStringLiteral("RunTarget")).toString(), QStringLiteral("RUN"));
    engine.UpdateAutoProgField(0, 21, QStringLiteral("P3"));
    database.set(id, QStringLiteral("Update_date"), QStringLiteral("2001-01-01 00:00:00.000"));
    engine.UpdateAutoProgField(0, 21, QStringLiteral("P4")); // all three hold names
    EXPECT_EQ(database.field(id, QStringLiteral("AutoProgram3")).toString(), QStringLiteral("P3"));
    EXPECT_GT(database.field(id, QStringLiteral("Update_date")).toDateTime().date().year(), 2001);
}

TEST_F(StoredProjectsTest, DescriptionsTakeValuesFromTheRecord)
{
    SKIP_WITHOUT_DATABASE(database.file);
    const int id = database.create();
    kelvo[0].SetId(id);
    database.set(id, QStringLiteral("Barcode"), QStringLiteral("SN-42"));
    kelvo[0].SetProjectDescriptions(QStringLiteral("Serial=@ProgStatus.Barcode@, Board A ,Rev 2"));
    engine.UpdateProjectDescriptions(0);
    EXPECT_EQ(kelvo[0].ProjectDescriptions(), QStringLiteral("Serial=SN-42,Board A,Rev 2,"));

    kelvo[0].SetProjectDescriptions(QStringLiteral("Serial=@ProgStatus.Barcode1@,B,C"));
    engine.UpdateProjectDescriptions(0);
    EXPECT_EQ(kelvo[0].ProjectDescriptions(), QStringLiteral("Serial=@ProgStatus.Barcode1@,B,C,"));

    kelvo[0].SetProjectDescriptions(QStringLiteral("plain, text"));
    engine.UpdateProjectDescriptions(0);
    EXPECT_EQ(kelvo[0].ProjectDescriptions(), QStringLiteral("plain, text"));
}

TEST_F(StoredProjectsTest, GlobalDefaultProjectAndCollection)
{
    platform::TRegIniFile tools(QStringLiteral("Software\\Vextron\\Tools"));
    ASSERT_TRUE(tools.WriteString(QStringLiteral("Global Options"), QStringLiteral("Default Project2"), QStringLiteral("P2")));
    ASSERT_TRUE(tools.WriteString(QStringLiteral("Global Options"), QStringLiteral("Collection"), QStringLiteral("C.ZNC")));
    EXPECT_EQ(engine.GetGlobalProjectName(0, 2), QStringLiteral("P2"));
    EXPECT_EQ(engine.GetGlobalProjectName(0, 1), QString());
    EXPECT_EQ(engine.GetGlobalCollectionName(0), QStringLiteral("C.ZNC"));
}

// ---------------------------------------------------------------------------
// Command-line switches, in a child run of this program

const char *const kScenarioVariable = "VEXTRON_PROJECT_SWITCH_SCENARIO";
const char *const kFolderVariable = "VEXTRON_PROJECT_SWITCH_FOLDER";

class ProjectSwitchChild : public StoredProjectsTest {
protected:
    QString scenario() const { return qEnvironmentVariable(kScenarioVariable); }
    QString folder() const { return qEnvironmentVariable(kFolderVariable); }
};

TEST_F(ProjectSwitchChild, Run)
{
    if (scenario().isEmpty())
        GTEST_SKIP() << "runs in the child of ProjectSwitches";
    SKIP_WITHOUT_DATABASE(database.file);
    const QStringList stored = storeProjects({projectSpec("FROM_PROGRAMMER", 1)});
    collectConsole();

    if (scenario() == QLatin1String("database")) {
        addRow(kStation, QStringLiteral("FROM_DB"), 7);
        ASSERT_TRUE(engine.GetPreview(0));
        EXPECT_EQ(engine.ProjectList(0), QStringList{QStringLiteral("FROM_DB=7")});
        EXPECT_EQ(requestsOf(0, kPageRead).size(), 0);
        EXPECT_EQ(console, (QStringList{QStringLiteral("Fast start, loading programmer projects from database"),
                                        QStringLiteral("Loaded programmer project list from database")}));
        // No rows for the station: its programmer is read.
        database.dm.ado.Execute(QStringLiteral("DELETE FROM projects"));
        ASSERT_TRUE(engine.GetPreview(0));
        EXPECT_EQ(engine.ProjectList(0), stored);
        EXPECT_TRUE(console.contains(QStringLiteral("Project list from database is empty.")));
        // Without a database the fast start fails.
        engine.SetDataModule(nullptr);
        EXPECT_FALSE(engine.GetPreview(0));
    } else if (scenario() == QLatin1String("file")) {
        attach(1, 1);
        ASSERT_TRUE(engine.GetPreview(0));
        EXPECT_EQ(engine.ProjectList(0), (QStringList{QStringLiteral("A=1"), QStringLiteral("B=20")}));
        EXPECT_EQ(kelvo[0].ProjectListText(), QStringLiteral("A=1\nB=20"));
        ASSERT_TRUE(engine.GetPreview(1));
        EXPECT_EQ(engine.ProjectList(1), engine.ProjectList(0));
        EXPECT_EQ(kelvo[1].ProjectListText(), kelvo[0].ProjectListText());
        EXPECT_TRUE(console.contains(QStringLiteral("Loading programmer projects from cache")));
        EXPECT_EQ(requestsOf(0, kPageRead).size(), 0);
    } else if (scenario() == QLatin1String("lowercase")) {
        // "db" in small letters names a file; there is none, so the programmer is read.
        ASSERT_TRUE(engine.GetPreview(0));
        EXPECT_EQ(engine.ProjectList(0), stored);
        EXPECT_FALSE(QFile::exists(QStringLiteral("db")));
        EXPECT_FALSE(console.contains(QStringLiteral("Fast start, loading programmer projects from database")));
    } else if (scenario() == QLatin1String("save")) {
        ASSERT_TRUE(engine.GetPreview(0));
        EXPECT_EQ(vextest::readAll(folder() + QStringLiteral("/saved.txt")), (stored.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        EXPECT_EQ(rows(kStation).size(), 1);
    } else {
        FAIL() << "unknown scenario " << scenario().toStdString();
    }
}

TEST(ProjectSwitches, ListsComeFromTheSwitchesSource)
{
    QTemporaryDir folder;
    vextest::writeFile(folder.filePath(QStringLiteral("list.txt")), "A=1\r\nB=20\r\n");
    const std::pair<const char *, QString> runs[] = {
        {"database", QStringLiteral("/GETPROJECTSFROM=DB")},
        {"file", QStringLiteral("/GETPROJECTSFROM=") + folder.filePath(QStringLiteral("list.txt"))},
        {"lowercase", QStringLiteral("/getprojectsfrom=db")},
        {"save", QStringLiteral("/READPROJECTSTO=") + folder.filePath(QStringLiteral("saved.txt"))},
    };
    for (const auto &[scenario, argument] : runs) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kScenarioVariable), QLatin1String(scenario));
        environment.insert(QLatin1String(kFolderVariable), folder.path());
        child.setProcessEnvironment(environment);
        child.setWorkingDirectory(folder.path());
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ProjectSwitchChild.Run"), argument});
        ASSERT_TRUE(child.waitForFinished(60000)) << scenario;
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << scenario << "\n" << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << scenario << "\n" << output.toStdString();
    }
}

} // namespace
