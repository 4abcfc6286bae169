// The About box: the suite's programs found with their versions and
// folders, and the production database's figures on both engines as the
// databases' own clients (sqlite3, psql) report them, on an empty and a
// filled table.
#include "mainprogram/tools/About.h"

#include "Common/database/AdoConEd.h"
#include "Common/database/DataModule.h"
#include "mainprogram/core/About.h"
#include "support/ProductionTestDatabase.h"

#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>

using vextest::DatabaseEngine;
using vextest::ProductionTestDatabase;

// Stands outside the unnamed namespace so that argument-dependent lookup finds it beside
// TAboutRow; GoogleTest then prints a mismatched row as readable text.
void PrintTo(const TAboutRow &row, std::ostream *out)
{
    *out << '{' << row.Name.toStdString() << " | " << row.Version.toStdString() << " | "
         << row.Location.toStdString() << '}';
}

namespace {

// "Version 2.1 (Build 630)" of the build's version 2.1.0.630.
QString buildVersionText()
{
    const QStringList parts = QStringLiteral(VEXTRON_VERSION).split(u'.');
    return QStringLiteral("Version %1.%2 (Build %3)").arg(parts[0], parts[1], parts[3]);
}

TEST(AboutPrograms, AProgramHasARowOnlyWhereItsFileIs)
{
    QTemporaryDir folder;
    // A folder named like a program must not count as one: Vexupload exists but is no file, and
    // Vextools does not exist at all, so Vexconsole alone gets a row.
    QDir(folder.path()).mkdir("Vexupload");
    const QString console = QStringLiteral(VEXCONSOLE_PATH);
    const QList<TAbout::Program> programs = {{"Vextools", folder.filePath("Vextools")},
                                             {"Vexconsole", console},
                                             {"Vexupload", folder.filePath("Vexupload")}};
    const QList<TAboutRow> expected = {
        {"Vexconsole", buildVersionText(), QDir::toNativeSeparators(QFileInfo(console).absolutePath())}};
    EXPECT_EQ(TAbout::ProgramRows(programs), expected);
    EXPECT_FALSE(expected[0].Location.endsWith(QDir::separator()));
}

// Runs each test on both engines and takes the expected figures from the database's own client, so
// they do not depend on the code under test. The database is optional because SetUp builds it from
// the test parameter. dm is declared after it and so is destroyed first, while the database object
// still exists.
class AboutDatabase : public ::testing::TestWithParam<DatabaseEngine> {
protected:
    void SetUp() override
    {
        database.emplace(GetParam());
        SKIP_WITHOUT_DATABASE(*database);
        ASSERT_TRUE(dm.CheckDBConnection(database->connectionString(), true));
    }

    // One field as the database's own client prints it.
    QString client(const QString &statement) const
    {
        // A failed client yields a text that no expected figure matches, and a statement without
        // output yields an empty string. Only the first row is returned.
        return vextest::clientRows(*database, statement).value_or(QStringList{"<client failed>"}).value(0);
    }

    // The file named in the connection, shown for the file database only.
    QString location() const
    {
        return GetParam() == DatabaseEngine::SQLite
                   ? ExtractProperty(database->connectionString(), QStringLiteral("DATA SOURCE="))
                   : QString();
    }

    // Both figures are queried at each call, so a test must call this after its last change to the
    // table.
    QString versionRow() const
    {
        return QStringLiteral("Version %1 (RecordCount=%2)")
            .arg(client("SELECT MAX(VersionID) FROM Version"), client("SELECT COUNT(*) FROM ProgStatus"));
    }

    std::optional<ProductionTestDatabase> database;
    Tdm dm;
};

// With no records the list holds the version row alone, without the rows for the highest Id and
// the last update. A null data module gives no rows.
TEST_P(AboutDatabase, AnEmptyTableShowsItsCountAndNoNewestRecord)
{
    EXPECT_EQ(client("SELECT COUNT(*) FROM ProgStatus"), "0");
    const QList<TAboutRow> expected = {{"Interface Database", versionRow(), location()}};
    EXPECT_EQ(TAbout::DatabaseRows(&dm), expected);
    EXPECT_TRUE(TAbout::DatabaseRows(nullptr).isEmpty());
}

TEST_P(AboutDatabase, AFilledTableShowsItsHighestIdAndWhenItWasUpdated)
{
    // Three records go in and the middle one is deleted, which leaves a count of 2 but a highest
    // Id of 3. A count shown in place of the Id would therefore fail.
    for (const char *values : {"('FIRST', 'PASS', '2023-11-20 08:00:00')", "('SECOND', 'FAIL', '2024-01-02 09:30:00')",
                               "('THIRD', 'PASS', '2024-03-05 14:07:09')"})
        client(QStringLiteral("INSERT INTO ProgStatus (ZENO, Status, Update_date) VALUES ") + values);
    client("DELETE FROM ProgStatus WHERE ZENO = 'SECOND'");
    const QString maxId = client("SELECT MAX(Id) FROM ProgStatus");
    ASSERT_EQ(maxId, "3");
    // The date has a different day and month, so the expected 05/03/2024 proves that the day comes
    // first.
    ASSERT_EQ(client("SELECT Update_date FROM ProgStatus WHERE Id = 3"), "2024-03-05 14:07:09");
    const QList<TAboutRow> expected = {{"Interface Database", versionRow(), location()},
                                       {"", "(Max ID= " + maxId + ")", ""},
                                       {"", "(Last Updated=05/03/2024 14:07:09)", ""}};
    EXPECT_EQ(TAbout::DatabaseRows(&dm), expected);

    TfAbout about("Vextron Development Suite", &dm);
    about.show();
    vextest::saveSnapshot(&about, QStringLiteral("About-%1").arg(GetParam() == DatabaseEngine::SQLite ? "SQLite" : "PostgreSQL"));
    EXPECT_EQ(about.windowTitle(), "About..");
    EXPECT_TRUE(about.labName->isVisibleTo(&about));
    EXPECT_FALSE(about.imVexdesk->isVisibleTo(&about));
    // The programs found, in the suite's order, then the database's rows.
    QStringList names;
    // The database's three rows come last, so all rows before them are programs. With no program
    // found, rows is 3 and the loop below does not run.
    const int rows = about.lvProducts->topLevelItemCount();
    ASSERT_GE(rows, 3);
    for (int i = 0; i < rows - 3; ++i)
        names << about.lvProducts->topLevelItem(i)->text(0);
    QStringList found;
    // Applies the same test as the box should, a file at the program's path, so the check holds
    // however many of the programs have been built.
    for (const TAbout::Program &program : TAbout::SuitePrograms())
        if (QFileInfo(program.Path).isFile())
            found << program.Name;
    EXPECT_EQ(names, found);
    for (int i = 0; i < 3; ++i) {
        // Counts from the end of the list: with 5 rows, items 2, 3 and 4 are compared with
        // expected 0, 1 and 2.
        const QTreeWidgetItem *item = about.lvProducts->topLevelItem(rows - 3 + i);
        EXPECT_EQ((TAboutRow{item->text(0), item->text(1), item->text(2)}), expected[i]) << i;
    }

    // A missing table ends the figures quietly.
    client("DROP TABLE ProgStatus");
    // Even the version row is gone, although the Version table is still there.
    EXPECT_TRUE(TAbout::DatabaseRows(&dm).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, AboutDatabase,
                         ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL), vextest::engineName);

TEST(AboutBox, VexdeskShowsItsPictureInPlaceOfTheName)
{
    // The box is not shown here: isVisibleTo tells whether the child would be visible if its
    // parent were.
    TfAbout about("Vexdesk", nullptr);
    EXPECT_FALSE(about.labName->isVisibleTo(&about));
    EXPECT_TRUE(about.imVexdesk->isVisibleTo(&about));
}

} // namespace
