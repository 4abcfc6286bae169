// Vexdbview's settings: the query history, the stored connection string and
// the one the command line gives.
#include "Common/UtilsVCL.h"
#include "dbexplorer/core/VexdbviewShared.h"
#include "support/ExternalTools.h"

#include <gtest/gtest.h>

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

    EXPECT_EQ(StartConnectionString({QStringLiteral("Vexdbview")}, settings), stored);
    // Arguments split at blanks come back joined by one blank each.
    EXPECT_EQ(StartConnectionString({QStringLiteral("Vexdbview"), QStringLiteral("Provider=SQLite;Data"),
                                     QStringLiteral("Source=/my"), QStringLiteral("db.db;")},
                                    settings),
              QStringLiteral("Provider=SQLite;Data Source=/my db.db; "));
}

TEST(VexdbviewSettings, TheMainProgramsStringComesInTheEnvironmentAndIsTakenOut)
{
    platform::TRegIniFile settings(kKey);
    ASSERT_TRUE(SaveConnectionString(settings, QStringLiteral("Provider=SQLite;Data Source=/stored.db;")));
    const QString handed = QStringLiteral("Provider=PostgreSQL;Data Source=h;User ID=op;Password=\"a b;c\";");
    const QStringList program{QStringLiteral("Vexdbview")};

    qputenv(kExplorerConnectionVariable, handed.toUtf8());
    EXPECT_EQ(StartConnectionString(program, settings), handed);
    EXPECT_FALSE(qEnvironmentVariableIsSet(kExplorerConnectionVariable));
    EXPECT_EQ(StartConnectionString(program, settings), QStringLiteral("Provider=SQLite;Data Source=/stored.db;"))
        << "taken once only";

    // The command line wins, and the environment's string is dropped all the same.
    qputenv(kExplorerConnectionVariable, handed.toUtf8());
    EXPECT_EQ(StartConnectionString(program + QStringList{QStringLiteral("Provider=SQLite;")}, settings),
              QStringLiteral("Provider=SQLite; "));
    EXPECT_FALSE(qEnvironmentVariableIsSet(kExplorerConnectionVariable));
}

} // namespace
