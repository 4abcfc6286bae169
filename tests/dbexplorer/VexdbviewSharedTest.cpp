// Vexdbview's settings: the query history, the stored connection string and
// the one the command line gives.
#include "Common/UtilsVCL.h"
#include "dbexplorer/core/VexdbviewShared.h"
#include "support/ExternalTools.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace vexdbview;

namespace {

const QString kKey = QStringLiteral("Software\\Vexdbview");

TEST(QueryHistory, KeepsOneOfEachTextAndReloadsTheTenNewest)
{
    platform::TRegIniFile settings(kKey);
    settings.EraseSection(QStringLiteral("Query"));
    TQueryHistory history;
    for (int i = 0; i < 15; ++i)
        history.AddToHistory(QStringLiteral("select %1").arg(i));
    history.AddToHistory(QStringLiteral("SELECT 3"));
    ASSERT_EQ(history.Entries().size(), 15);
    EXPECT_EQ(history.Entries().last(), QStringLiteral("SELECT 3"));
    ASSERT_TRUE(history.Save(settings));

    TQueryHistory reloaded;
    reloaded.Load(settings);
    ASSERT_EQ(reloaded.Entries().size(), TQueryHistory::kLoaded);
    EXPECT_EQ(reloaded.Entries().first(), history.Entries().at(5));
    EXPECT_EQ(reloaded.Entries().last(), QStringLiteral("SELECT 3"));

    // The file as another program reads it.
    const auto read = vextest::runTool(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import configparser,sys\nc=configparser.ConfigParser(interpolation=None)\nc.read(sys.argv[1])\n"
                        "print(c['Query']['MRU Count'], c['Query']['MRU 14'])"),
         settings.path()});
    if (read) {
        EXPECT_EQ(read->trimmed().toStdString(), "15 SELECT 3");
    }
}

TEST(VexdbviewSettings, StoredConnectionStringHoldsNoPassword)
{
    platform::TRegIniFile settings(kKey);
    ASSERT_TRUE(SaveConnectionString(
        settings, QStringLiteral("Provider=PostgreSQL;Data Source=h;User ID=op;Password=\"a;b\";PWD=c;Port=5433;")));
    const QString stored = settings.ReadString(QStringLiteral("ADO"), QStringLiteral("Connection String"), {});
    EXPECT_EQ(stored, QStringLiteral("Provider=PostgreSQL;Data Source=h;User ID=op;Port=5433;"));

    const auto read = vextest::runTool(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import configparser,sys\nc=configparser.ConfigParser(interpolation=None)\nc.read(sys.argv[1])\n"
                        "print(c['ADO']['Connection String'])"),
         settings.path()});
    if (read) {
        EXPECT_EQ(read->trimmed().toStdString(), stored.toStdString());
    }

    QString error;
    EXPECT_EQ(StartConnectionString({QStringLiteral("Vexdbview")}, settings, error), stored);
    // Arguments split at blanks come back joined by one blank each.
    EXPECT_EQ(StartConnectionString({QStringLiteral("Vexdbview"), QStringLiteral("Provider=SQLite;Data"),
                                     QStringLiteral("Source=/my"), QStringLiteral("db.db;")},
                                    settings, error),
              QStringLiteral("Provider=SQLite;Data Source=/my db.db; "));
}

TEST(VexdbviewSettings, TheStringComesFromAFileThatTheOptionNames)
{
    platform::TRegIniFile settings(kKey);
    const QString handed = QStringLiteral("Provider=PostgreSQL;Data Source=h;User ID=op;Password=\"a b;c\";");
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("login"));
    vextest::writeFile(file, handed.toUtf8() + "\r\n");
    QString error;
    EXPECT_EQ(StartConnectionString({QStringLiteral("Vexdbview"), QLatin1String(kExplorerConnectionFileOption), file},
                                    settings, error),
              handed);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();

    const QString missing = folder.filePath(QStringLiteral("none"));
    EXPECT_TRUE(StartConnectionString({QStringLiteral("Vexdbview"), QLatin1String(kExplorerConnectionFileOption), missing},
                                      settings, error)
                    .isEmpty());
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot read the connection string from \"") + missing + u'"'))
        << error.toStdString();
}

// The process list shows the arguments' own memory, one block of strings
// each ended by a zero: each password value is replaced there by one marker,
// whatever its length, quotes or the blanks that split it.
TEST(VexdbviewSettings, APasswordOnTheCommandLineLeavesAFixedMarker)
{
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> hidden;
    } cases[] = {
        {{"Provider=PostgreSQL;Data Source=h;User ID=op;Password=s3cret;"},
         {"Provider=PostgreSQL;Data Source=h;User ID=op;Password=***;"}},
        {{"Password=a-much-longer-secret;"}, {"Password=***;"}},
        {{"Provider=PostgreSQL;", "Password=\"a", "b;c\";", "User", "ID=op"},
         {"Provider=PostgreSQL;", "Password=***", ";", "User", "ID=op"}},
        {{"Provider=MSDASQL;DSN=x;PWD=\xc3\xbc""1;Port=5"}, {"Provider=MSDASQL;DSN=x;PWD=***;Port=5"}},
        {{"Provider=SQLite;Data", "Source=/my", "db.db;"}, {"Provider=SQLite;Data", "Source=/my", "db.db;"}},
    };
    for (const auto &[arguments, hidden] : cases) {
        SCOPED_TRACE(arguments.front());
        std::string memory = std::string("Vexdbview") + '\0';
        std::vector<std::size_t> offsets{0};
        for (const std::string &argument : arguments) {
            offsets.push_back(memory.size());
            memory += argument + '\0';
        }
        const std::size_t size = memory.size();
        std::vector<char *> argv;
        for (std::size_t offset : offsets)
            argv.push_back(memory.data() + offset);
        EXPECT_EQ(HidePasswordArguments(int(argv.size()), argv.data()), arguments != hidden);
        std::vector<std::string> now(argv.begin() + 1, argv.end());
        EXPECT_EQ(now, hidden) << "the program's arguments follow their text";
        // What ps shows: the block, its zeros as blanks, without the empty end.
        std::string shown = memory.substr(0, size);
        while (!shown.empty() && shown.back() == '\0')
            shown.pop_back();
        std::replace(shown.begin(), shown.end(), '\0', ' ');
        std::string expected = "Vexdbview";
        for (const std::string &argument : hidden)
            expected += ' ' + argument;
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(memory.size(), size);
    }
}

} // namespace
