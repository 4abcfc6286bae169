// Conditions on stored values, on both databases: text, integer and
// floating-point columns, ranges, "" for the empty text, a missing field or
// row, and a table name holding SQL.
#include "Common/database/ReadValueCheck.h"

#include "Common/database/DataModule.h"
#include "support/ProductionTestDatabase.h"

#include <gtest/gtest.h>

using vextest::DatabaseEngine;
using vextest::ProductionTestDatabase;

namespace {

constexpr int kId = 7;

struct Case {
    const char *condition;
    bool passed;
    bool databaseError;
    const char *message; // the whole failure text; "" for a pass
};

class ReadValueCheckTest : public ::testing::TestWithParam<DatabaseEngine> {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DATABASE(database);
        dm.ado.SetConnectionString(database.connectionString());
        const bool sqlite = GetParam() == DatabaseEngine::SQLite;
        dm.ado.Execute(QStringLiteral("CREATE TABLE Checks (Id INTEGER PRIMARY KEY, Name VARCHAR(50), Blank VARCHAR(50), "
                                      "Word %1, Big %1, Count INTEGER, Level %2)")
                           .arg(sqlite ? QStringLiteral("INTEGER") : QStringLiteral("BIGINT"),
                                sqlite ? QStringLiteral("REAL") : QStringLiteral("DOUBLE PRECISION")));
        dm.ado.Execute(QStringLiteral("INSERT INTO Checks (Id, Name, Blank, Word, Big, Count, Level) "
                                      "VALUES (?, 'abc', '', -1, 3000000000, 10, 2.0)"),
                       {kId});
    }

    TReadValueVerdict check(const QString &condition, int id = kId)
    {
        return CheckReadValue(dm, id, condition, QStringLiteral("L"));
    }

    ProductionTestDatabase database{GetParam()};
    Tdm dm;
};

INSTANTIATE_TEST_SUITE_P(Engines, ReadValueCheckTest,
                         ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL), vextest::engineName);

} // namespace

TEST_P(ReadValueCheckTest, ConditionsTable)
{
    const QString dbError = QStringLiteral("Database Error\nDatabase Version 14");
    const Case cases[] = {
        // Text compares as written, case included; "" is the empty text.
        {"Checks.Name=abc", true, false, ""},
        {"Checks.Name= abc ", true, false, ""},
        {"Checks.Name=ABC", false, false, "Verify Error - read L = abc expected = ABC"},
        {"Checks.Name<>abd", false, false, "Verify Error - read L = abc expected = abd"},
        {"Checks.Blank=\"\"", true, false, ""},
        // A number on a text column compares numerically, so a text field fails.
        {"Checks.Name=10", false, true, ""},
        // A DWORD stored as -1 equals 0xFFFFFFFF and -1 alike.
        {"Checks.Word=0xFFFFFFFF", true, false, ""},
        {"Checks.Word=-1", true, false, ""},
        {"Checks.Word=$FFFFFFFF", true, false, ""},
        {"Checks.Word<>0xFFFFFFFE", true, false, ""},
        // Values from 2^31 up compare as unsigned numbers.
        {"Checks.Big>0x7FFFFFFF", true, false, ""},
        {"Checks.Big<2147483648", false, false, "Verify Error - read L = 0xB2D05E00 expected < 0x80000000"},
        {"Checks.Count=0x0A", true, false, ""},
        {"Checks.Count>10", false, false, "Verify Error - read L = 0x0A expected > 0x0A"},
        {"Checks.Count!<11", true, false, ""},
        {"Checks.Count!<10", false, false, "Verify Error - read L = 10 expected !> 10"},
        // Ranges are inclusive; the second one counts when both its bounds are given.
        {"Checks.Count><5?10", true, false, ""},
        {"Checks.Count><11?15", false, false, "Verify Error - read L = 10 expected Range 1 (>= 11 and <= 15)\n"},
        {"Checks.Count><11?15?9?10", true, false, ""},
        {"Checks.Count><11?15?1?2", false, false,
         "Verify Error - read L = 10 expected Range 1 (>= 11 and <= 15)\nand expected Range 2 (>= 1 and <= 2)\n"},
        {"Checks.Count><x?15", false, false, "Verify Error - invalid value to verify"},
        // In A.B<=5 the operator is "<" and the expected side "=5", which is no number.
        {"Checks.Count<=5", false, false, "Verify Error - invalid value to verify"},
        // Floating-point columns, with "." or "," and double bounds.
        {"Checks.Level=2", true, false, ""},
        {"Checks.Level=2,0", true, false, ""},
        {"Checks.Level><1.5?2.5", true, false, ""},
        {"Checks.Level><2.5?3.5", false, false, "Verify Error - read L = 2 expected Range 1 (>= 2.5 and <= 3.5)\n"},
        {"Checks.Level><2.5?3.5?1.9999999999?2.0000000001", true, false, ""},
        {"Checks.Level!<2.5", true, false, ""},
        {"Checks.Level>2.5", false, false, "Verify Error - read L = 2 expected > 2.5"},
        {"Checks.Level>abc", false, false, "Verify Error - invalid value to verify"},
        // A field the table lacks is an error, not a pass.
        {"Checks.Missing=1", false, true, "Verify Error - field Missing not found in Checks"},
        {"Checks.Name=", false, true, "Verify Error - Database Record not found"},
        {"Checks.Name", false, true, ""}, // no operator: no table either
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.condition);
        const TReadValueVerdict verdict = check(QString::fromUtf8(c.condition));
        EXPECT_EQ(verdict.passed, c.passed);
        EXPECT_EQ(verdict.databaseError, c.databaseError);
        const QString expected = c.databaseError && !*c.message ? dbError : QString::fromUtf8(c.message);
        // Table names come back in the database's own spelling.
        EXPECT_EQ(verdict.message.toLower().toStdString(), expected.toLower().toStdString());
    }
}

TEST_P(ReadValueCheckTest, AMissingRowOrATableHoldingSqlIsAnErrorAndRunsNothing)
{
    TReadValueVerdict verdict = check(QStringLiteral("Checks.Name=abc"), 999);
    EXPECT_FALSE(verdict.passed);
    EXPECT_TRUE(verdict.databaseError);
    EXPECT_EQ(verdict.message, QStringLiteral("Verify Error - Database Record not found"));

    verdict = check(QStringLiteral("Checks; DROP TABLE Checks; --.Name=abc"));
    EXPECT_FALSE(verdict.passed);
    EXPECT_TRUE(verdict.databaseError);
    EXPECT_EQ(verdict.message, QStringLiteral("Database Error\nDatabase Version 14"));
    EXPECT_TRUE(check(QStringLiteral("Checks.Name=abc")).passed) << "the table is still there";
}
