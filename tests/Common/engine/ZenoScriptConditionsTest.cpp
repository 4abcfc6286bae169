// Scripts whose path follows the cycle's record: condition lines that run or
// skip a section or the lines after them, checks whose outcomes go back into
// the record, and the cycle report at the end, on both database engines.
#include "Common/engine/ZenoScriptTestSupport.h"

#include "Common/datamap/CheckDBParams.h"
#include "dbexplorer/EngineTool.h"

#include <gtest/gtest.h>

#include <QDirIterator>

using enginetest::EngineDatabaseOnEngine;
using vextest::DatabaseEngine;

namespace {

// Runs condition lines and database checks against a real ProgStatus row, once for SQLite and once
// for PostgreSQL. Set-up creates the row with GETUNIQUEID and seeds it with Barcode 'B' and
// MUXChannel 5, and the comparisons in the tests hold or fail against those two values. A test
// either loads a whole script and runs it to the end or runs single lines, then reads the outcome
// columns back by id and compares the message text. Where a condition moves the run, the channel's
// line index is the result. Setting the id in kelvo to -1 takes the record away without touching
// the row.
class ConditionsTest : public EngineDatabaseOnEngine {
protected:
    void SetUp() override
    {
        EngineDatabaseOnEngine::SetUp();
        // A skip in the base set-up only leaves the base function, so without this return the
        // lines below would go on to use a database that is not there.
        if (IsSkipped())
            return;
        kelvo.SetScriptName(QStringLiteral("PATH.VSF"));
        // This has to come before the UPDATE, because the id it leaves in kelvo is the key of that
        // statement and of the later queries.
        ASSERT_TRUE(run(QStringLiteral("GETUNIQUEID")));
        id = kelvo.ID();
        dm.ado.Execute(QStringLiteral("UPDATE ProgStatus SET Barcode = 'B', MUXChannel = 5 WHERE Id = ?"), {id});
    }
    QString field(const QString &name)
    {
        // The column name is put into the SQL text because a placeholder can carry a value but not
        // a column name. A query that finds nothing gives "<no row>", which a failed comparison
        // can tell from an empty column.
        const QStringList found =
            vextest::engineCsv(database, QStringLiteral("SELECT %1 FROM ProgStatus WHERE Id = %2").arg(name).arg(id));
        return found.isEmpty() ? QStringLiteral("<no row>") : found.first();
    }
    // Runs line as the current line at index of lines; the index afterwards.
    int indexAfter(const QStringList &lines, int index)
    {
        load(lines);
        engine.SetChannelLineIndex(0, index);
        // A false condition still passes as a line; its result shows only in the index that is
        // returned.
        EXPECT_TRUE(run(lines.at(index))) << message.toStdString();
        return engine.ChannelLineIndex(0);
    }

    int id = -1;
};

INSTANTIATE_TEST_SUITE_P(Engines, ConditionsTest, ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL),
                         vextest::engineName);

TEST_P(ConditionsTest, TheScriptTakesThePathTheRecordGives)
{
    engine.GenerateReportOnPass = true;
    // With Barcode B and MUXChannel 5 the first condition is false and the second true, so the
    // third, which could not be evaluated, is passed over. 5 > 9 is false, so the two SETDB lines
    // after COMMANDCONDITION are skipped. Section 2 asks for Z and is skipped whole; section 3 has
    // no condition and runs.
    load({QStringLiteral(":Section 1"),
          QStringLiteral("SECTIONCONDITION ProgStatus.Barcode=A"),
          QStringLiteral("SECTIONCONDITION ProgStatus.Barcode=B,ProgStatus.MUXChannel=5"),
          QStringLiteral("SECTIONCONDITION ProgStatus.Barcode=, never evaluated"),
          QStringLiteral("SETDB @Barcode1=SECTION ONE"),
          QStringLiteral("COMMANDCONDITION ProgStatus.MUXChannel>9"),
          QStringLiteral("SETDB @Barcode2=SKIPPED"),
          QStringLiteral("SETDB @Barcode3=SKIPPED"),
          QStringLiteral("VERIFYREADDBVALUES Status@Status wrong@ProgStatus.MUXChannel=5&ProgStatus.Flash_CRC|"
                         "Code@@ProgStatus.Barcode=B&ProgStatus.Flash_CRC"),
          QStringLiteral("CHECKUPDATEDATABASE Check, Barcode check failed, FAIL_ON_FALSE, ProgStatus.EEPROM_CRC, GOOD, "
                         "BAD, #A,ProgStatus.Barcode=A|B,ProgStatus.Barcode=B,ProgStatus.MUXChannel<6"),
          QStringLiteral(":Section 2"),
          QStringLiteral("SECTIONCONDITION ProgStatus.Barcode=Z"),
          QStringLiteral("SETDB @Batch_id=WRONG"),
          QStringLiteral(":Section 3"),
          QStringLiteral("SETDB @Batch_id=LAST"),
          QStringLiteral("GENERATEREPORT")});
    runToEnd();
    ASSERT_TRUE(finished()) << engine.CurrentLine(0).toStdString() << ": " << kelvo.GetCurrentErrorMessage().toStdString();
    EXPECT_FALSE(kelvo.FailDisconnected) << kelvo.GetCurrentErrorMessage().toStdString();
    EXPECT_EQ(field(QStringLiteral("Barcode1")), QStringLiteral("SECTION ONE"));
    // Asking for NULL shows that neither skipped SETDB wrote anything, which an empty text read
    // back would leave open.
    EXPECT_EQ(vextest::engineCsv(database, QStringLiteral("SELECT COUNT(*) FROM ProgStatus WHERE Barcode2 IS NULL AND "
                                                          "Barcode3 IS NULL AND Id = %1").arg(id)),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(field(QStringLiteral("Flash_CRC")), QStringLiteral("PASS"));
    // Alternative A needs Barcode=A and fails; B needs Barcode=B and MUXChannel<6, and 5 < 6
    // holds. One alternative that holds in full is enough for GOOD.
    EXPECT_EQ(field(QStringLiteral("EEPROM_CRC")), QStringLiteral("GOOD"));
    EXPECT_EQ(field(QStringLiteral("Batch_id")), QStringLiteral("LAST"));

    // PATH comes from the script name given in set-up and the last part is the record id; the
    // wildcard covers the part between, which changes from run to run.
    QDirIterator reports(engine.ScriptPath + QStringLiteral("/reports"), {QStringLiteral("PATH_*_%1.TXT").arg(id)});
    ASSERT_TRUE(reports.hasNext()) << "no report written";
    reports.next();
    EXPECT_TRUE(vextest::readAll(reports.filePath()).contains(QByteArray::number(id)));
}

TEST_P(ConditionsTest, ChecksWriteEachOutcomeAndListEveryFailure)
{
    // The outcome is written when it changes, so the later PASS wins.
    EXPECT_FALSE(run(QStringLiteral("VERIFYREADDBVALUES Status@Check the voltage\\nAgain@ProgStatus.MUXChannel>7&"
                                    "ProgStatus.Flash_CRC|Code@@ProgStatus.Barcode=B&ProgStatus.Flash_CRC|"
                                    "Two@ProgStatus.Barcode=X&Y||Never@@ProgStatus.Barcode=Q")));
    // Status fails as 5 > 7 is false, with both numbers shown in hex. Code holds and adds nothing.
    // In Two the text after "&" names no field, so it stays part of the expected value X&Y. Never
    // would fail too, but the empty item before it ends the list.
    EXPECT_EQ(message, QStringLiteral("Check the voltage\nAgain\nVerify Error - read Status = 0x05 expected > 0x07\n"
                                      "Verify Error - read Two = B expected = X&Y\n"));
    EXPECT_EQ(field(QStringLiteral("Flash_CRC")), QStringLiteral("PASS"));

    // %1 takes the failure mode and %2 the comparisons after "#", so the calls below differ only
    // in these two.
    const QString check = QStringLiteral("CHECKUPDATEDATABASE Check, Barcode wrong, %1, ProgStatus.EEPROM_CRC, GOOD, BAD, #%2");
    EXPECT_FALSE(run(check.arg(QStringLiteral("FAIL_ON_FALSE"), QStringLiteral("A,ProgStatus.Barcode=A"))));
    EXPECT_EQ(message, QStringLiteral("Barcode wrong\nVerify Error - read A = B expected = A"));
    EXPECT_EQ(field(QStringLiteral("EEPROM_CRC")), QStringLiteral("BAD"));
    // An empty list of comparisons counts as true: GOOD is written, yet FAIL_ON_TRUE fails the
    // line, with the heading alone as its message.
    EXPECT_FALSE(run(check.arg(QStringLiteral("FAIL_ON_TRUE"), QString())));
    EXPECT_EQ(message, QStringLiteral("Barcode wrong"));
    EXPECT_EQ(field(QStringLiteral("EEPROM_CRC")), QStringLiteral("GOOD"));
    // The mode is compared with its case: in small letters it no longer makes the same true result
    // fail.
    EXPECT_TRUE(run(check.arg(QStringLiteral("fail_on_true"), QString())));
    // A comparison that cannot be made fails the line whatever the mode says, and its reason
    // follows the heading without a line break.
    EXPECT_FALSE(run(check.arg(QStringLiteral("NEVER"), QStringLiteral("A,ProgStatus.Barcode="))));
    EXPECT_EQ(message, QStringLiteral("Barcode wrongVerify Error - Database Record not found\n"));

    // Before the cycle has a record every item fails with the reason.
    kelvo.SetId(-1);
    // Barcode=B would hold on the row itself, so the failure comes from the missing id alone.
    EXPECT_FALSE(run(QStringLiteral("VERIFYREADDBVALUES Code@@ProgStatus.Barcode=B&ProgStatus.Flash_CRC")));
    EXPECT_EQ(message, QStringLiteral("No record found.\n"));
}

// The line the script builder makes of a check saved by its dialog.
TEST_P(ConditionsTest, ASavedCheckRunsAsTheBuilderWritesIt)
{
    // Puts the saved values into the order the command reads: the comparisons, t[3], go last
    // behind "#", after the field and the two outcome words in t[4] to t[6].
    const auto lineOf = [](const QString &clause) {
        TCheckDBParams check;
        check.LoadValues(QStringLiteral("0"), {QStringLiteral("Lot"), QStringLiteral("Wrong lot"),
                                               QStringLiteral("FAIL_ON_FALSE")});
        check.Conditions << TCheckCondition{QStringLiteral("0"), {QStringLiteral("Item 0"), clause, QString()}};
        check.StoreInDB = true;
        check.DB = QStringLiteral("ProgStatus.EEPROM_CRC");
        const QStringList t = check.SaveValues();
        return QStringLiteral("CheckUpdateDatabase ") + t[0] + u',' + t[1] + QStringLiteral(", ") + t[2] +
               QStringLiteral(", ") + t[4] + QStringLiteral(", ") + t[5] + QStringLiteral(", ") + t[6] +
               QStringLiteral(", #") + t[3];
    };
    EXPECT_FALSE(run(lineOf(QStringLiteral("ProgStatus.Barcode=A"))));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Wrong lot"))) << message.toStdString();
    // The check was given no outcome words, so FAIL here and PASS below are the defaults.
    EXPECT_EQ(field(QStringLiteral("EEPROM_CRC")), QStringLiteral("FAIL"));
    EXPECT_TRUE(run(lineOf(QStringLiteral("ProgStatus.Barcode=B")))) << message.toStdString();
    EXPECT_EQ(field(QStringLiteral("EEPROM_CRC")), QStringLiteral("PASS"));
}

TEST_P(ConditionsTest, ConditionLinesMoveTheRunToTheGuardedPart)
{
    const QString isB = QStringLiteral("SECTIONCONDITION ProgStatus.Barcode=B");
    const QString isA = QStringLiteral("SECTIONCONDITION ProgStatus.Barcode=A");
    const QString commandIsA = QStringLiteral("COMMANDCONDITION ProgStatus.Barcode=A");
    const QString commandIsB = QStringLiteral("COMMANDCONDITION ProgStatus.Barcode=B");
    const QString work = QStringLiteral("SETDB @Barcode1=X");
    // The index is left on the line before the one that runs next.
    EXPECT_EQ(indexAfter({isB, isA, isA, work}, 0), 2);
    // Conditions on neighbouring lines are alternatives. A false one followed by another leaves
    // the index alone so that the next is tried, while a true one, as in the case before, jumps
    // over the rest of the group.
    EXPECT_EQ(indexAfter({isA, isB, work}, 0), 0);
    EXPECT_EQ(indexAfter({isA, work, QStringLiteral(":Next"), work}, 0), 1);
    EXPECT_EQ(indexAfter({work, isA, work, work}, 1), 3) << "no later section: the script ends";
    EXPECT_EQ(indexAfter({QStringLiteral("SECTIONCONDITION "), work}, 0), 0) << "no comparisons hold";
    EXPECT_EQ(indexAfter({commandIsA, work, work, work}, 0), 2);
    // On the last line there is nothing to skip, and the index does not go past the end of the
    // script.
    EXPECT_EQ(indexAfter({work, commandIsA}, 1), 1);
    EXPECT_EQ(indexAfter({commandIsB, QString(), work}, 0), 0);
    // The skip gives way when the next line is a COMMANDCONDITION as well; the index stays so that
    // this line gets its own turn.
    EXPECT_EQ(indexAfter({commandIsA, QStringLiteral("COMMANDCONDITION ProgStatus.Barcode=, not evaluated"), work}, 0), 0);
    // A false comparison ends the list before one that cannot be made.
    EXPECT_EQ(indexAfter({QStringLiteral("COMMANDCONDITION ProgStatus.Barcode=A,ProgStatus.Barcode="), work, work}, 0), 2);

    // Run directly, because indexAfter expects its line to pass and a comparison without an
    // expected value is an error, not a false condition.
    EXPECT_FALSE(run(QStringLiteral("SECTIONCONDITION ProgStatus.Barcode=")));
    EXPECT_EQ(message, QStringLiteral("Error in Section Condition - Verify Error - Database Record not found\n"));
    // Without a record every condition is false, and no error.
    kelvo.SetId(-1);
    // The same condition held above and left the index at 0; without the record it skips two
    // lines.
    EXPECT_EQ(indexAfter({commandIsB, work, work, work}, 0), 2);
}

} // namespace
