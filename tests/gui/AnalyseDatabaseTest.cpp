// The analysis window on a production database of 1,000 records; every
// filter's row count is checked against the sqlite3 tool's own count.
#include "mainprogram/tools/AnalyseDatabase.h"

#include "Common/database/AdoConnection.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"
#include "support/ExternalTools.h"
#include "support/ProductionTestDatabase.h"

#include "GuiInput.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// Gives each test its own SQLite file with 1,000 records, read both by the window through
// connection and by the sqlite3 tool from outside. The members' order matters: connection is
// destroyed before database, and scopedNotifier before the notifier it refers to.
class AnalyseDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!database.skipReason().isEmpty())
            GTEST_SKIP() << database.skipReason().toStdString();
        connection.SetConnectionString(database.connectionString());
        fill();
    }

    // Records over two years with repeating statuses, scripts, errors and
    // messages holding LIKE's wildcard characters; every other one has diagnostics.
    void fill()
    {
        // The lists repeat at different lengths, so combined filters still find records: FAIL is
        // every i with i % 3 = 1 and C_1.VSF every i with i % 4 = 2, which meet at i = 10, 22 and
        // so on up to 994, 83 records in all.
        static const char *const statuses[] = {"PASS", "FAIL", "ABORTED"};
        static const char *const scripts[] = {"A.VSF", "B.VSF", "C_1.VSF", "CX1.VSF"};
        // The pairs differ just where LIKE has a wildcard: an unescaped 50% would also match "50
        // done", and a_b would also match "axb".
        static const char *const messages[] = {"", "Verify failed at 50% done", "Verify failed at 50 done",
                                               "code a_b", "code axb", "Line one\nLine two"};
        // The sqlite3 tool is another process and sees only committed rows, so the transaction
        // must be committed before any count.
        TDBTransaction transaction(connection);
        const QDateTime start(QDate(2025, 11, 20), QTime(6, 30));
        for (int i = 0; i < 1000; ++i) {
            // Five hours a record plus at most one hour of shift keeps the times rising with the
            // Id. The last record falls in mid-June 2026, so two calendar years are covered.
            const QDateTime when = start.addSecs(qint64(i) * 5 * 3600 + (i % 7) * 600);
            QSqlQuery insert = connection.Execute(
                QStringLiteral("INSERT INTO ProgStatus (ZENO, Status, System_Error, Error_Message, Update_date, Script_Name) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("Station 1"), QLatin1String(statuses[i % 3]), i % 5, QLatin1String(messages[i % 6]),
                 connection.DateTimeValue(when), QLatin1String(scripts[i % 4])});
            // Odd i gets no ProgInfo row, so a window that listed only records with diagnostics
            // would show 500 instead of 1,000.
            if (i % 2 == 0)
                connection.Execute(QStringLiteral("INSERT INTO ProgInfo (Id, Firmware, Update_date) VALUES (?, ?, ?)"),
                                   {insert.lastInsertId(), QStringLiteral("5.16"), connection.DateTimeValue(when)});
        }
        transaction.Commit();
    }

    // Returns -1 when the tool fails, a value no row count can equal, so the comparison fails
    // instead of passing by chance.
    int sqliteCount(const QString &condition)
    {
        const auto out = vextest::runTool(QStringLiteral("sqlite3"),
                                          {database.file(), QStringLiteral("SELECT COUNT(*) FROM ProgStatus WHERE ") + condition});
        return out ? QString::fromUtf8(*out).trimmed().toInt() : -1;
    }

    // A missing entry fails the test but ends only this helper; the calling test runs on with the
    // old selection.
    void select(QComboBox *list, const QString &text)
    {
        const int index = list->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        list->setCurrentIndex(index);
    }

    vextest::ProductionTestDatabase database{vextest::DatabaseEngine::SQLite};
    TADOConnection connection;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scopedNotifier{notifier};
};

} // namespace

TEST_F(AnalyseDatabaseTest, EachFilterCountsWhatSqliteCounts)
{
    if (!vextest::hasTool(QStringLiteral("sqlite3")))
        GTEST_SKIP() << "sqlite3 is not installed";
    TfAnalyseDatabase window(connection);
    window.show();
    EXPECT_EQ(window.RecordCount(), 1000);
    EXPECT_EQ(window.cbYear->count(), 2); // 2025 and 2026
    EXPECT_EQ(window.cbStatus->itemText(0), "<All>");

    // Filters add up: FAIL alone leaves 333 records, and the script chosen next narrows those to
    // 83.
    select(window.cbStatus, QStringLiteral("FAIL"));
    EXPECT_EQ(window.RecordCount(), sqliteCount("Status = 'FAIL'"));
    select(window.cbScriptName, QStringLiteral("C_1.VSF"));
    EXPECT_EQ(window.RecordCount(), sqliteCount("Status = 'FAIL' AND Script_Name = 'C_1.VSF'"));
    window.actClearExecute();
    EXPECT_EQ(window.RecordCount(), 1000);

    select(window.cbSystemError, QStringLiteral("3"));
    EXPECT_EQ(window.RecordCount(), sqliteCount("System_Error = 3"));
    window.actClearExecute();

    // The error text is matched literally; typing refreshes after a pause.
    for (const QString &text : {QStringLiteral("50%"), QStringLiteral("a_b")}) {
        vextest::typeInto(window.edErrorMessage, text);
        ASSERT_TRUE(window.typingPause->isActive());
        // instr looks for plain text and knows no wildcards. For 50% it counts the 167 records
        // with i % 6 = 1, where an unescaped LIKE would find 334.
        const int expected = sqliteCount(QStringLiteral("instr(Error_Message, '%1') > 0").arg(text));
        // The query runs once the timer has ended, so a count read earlier would still belong to
        // the previous filter.
        ASSERT_TRUE(vextest::waitUntil([&] { return !window.typingPause->isActive(); }));
        EXPECT_EQ(window.RecordCount(), expected) << text.toStdString();
    }
    window.actClearExecute();

    // A specific date range includes the whole To day.
    window.chDate->click();
    // A date edit keeps its value within its maximum, so the limit is raised before the dates are
    // set.
    window.dtTo->setMaximumDate(QDate(2026, 12, 31));
    window.dtFrom->setDate(QDate(2025, 12, 1));
    window.dtTo->setDate(QDate(2025, 12, 5));
    // date() drops the time, so records from later on 5 December count too; comparing the full
    // time with '2025-12-05' would stop at midnight.
    EXPECT_EQ(window.RecordCount(), sqliteCount("date(Update_date) BETWEEN '2025-12-01' AND '2025-12-05'"));

    // Ticking the month filter picks January of the first year and drops the date filter.
    window.chMonth->click();
    EXPECT_FALSE(window.chDate->isChecked());
    EXPECT_EQ(window.cbMonth->currentText(), "January");
    // The year is read from the box, so the check does not depend on the order of the years. For
    // 2025 the count is 0, as the records begin on 20 November.
    EXPECT_EQ(window.RecordCount(),
              sqliteCount(QStringLiteral("strftime('%Y-%m', Update_date) = '%1-01'").arg(window.cbYear->currentText())));
    select(window.cbYear, QStringLiteral("2026"));
    select(window.cbMonth, QStringLiteral("February"));
    EXPECT_EQ(window.RecordCount(), sqliteCount("strftime('%Y-%m', Update_date) = '2026-02'"));
    vextest::saveSnapshot(&window, QStringLiteral("AnalyseDatabase"));

    window.radDESC->click();
    // Clearing drops the filters but not the sort order, so Id 1000 is still in the first row.
    window.actClearExecute();
    EXPECT_EQ(window.RecordCount(), 1000);
    EXPECT_EQ(window.grid->model()->index(0, 0).data().toInt(), 1000);
}

TEST_F(AnalyseDatabaseTest, ColumnsAreNamedByTableAndTheirLayoutIsKept)
{
    {
        // The inner scope closes and destroys the first window before the second is built, so the
        // second can know the layout only from what was stored.
        TfAnalyseDatabase window(connection);
        window.show();
        const auto *model = window.grid->model();
        // Both tables have an Id. The record's own is titled ID and comes first; the one from
        // ProgInfo carries the prefix pi. and is hidden.
        int psId = -1, piId = -1;
        for (int i = 0; i < model->columnCount(); ++i) {
            const QString title = model->headerData(i, Qt::Horizontal).toString();
            if (title == "ID")
                psId = i;
            if (title == "pi.Id")
                piId = i;
        }
        ASSERT_EQ(psId, 0);
        ASSERT_GT(piId, 0);
        EXPECT_TRUE(window.grid->isColumnHidden(piId));
        EXPECT_EQ(model->headerData(8, Qt::Horizontal).toString(), "Update Date");
        // A memo's line break shows as two blanks.
        window.radDESC->click();
        // Descending, row 4 holds Id 996, made with i = 995; 995 % 6 is 5, the message with the
        // line break.
        EXPECT_EQ(model->index(4, 5).data().toString(), "Line one  Line two"); // id 996
        window.grid->setColumnHidden(7, true);
        window.close();
    }
    TfAnalyseDatabase again(connection);
    again.show();
    EXPECT_TRUE(again.grid->isColumnHidden(7));
    EXPECT_EQ(platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools"))
                  .ReadString(QStringLiteral("Analyse DB"), QStringLiteral("Field7.Visible"), QString()),
              "0");
}

TEST_F(AnalyseDatabaseTest, AFailedQueryIsShownAndTheWindowStays)
{
    TfAnalyseDatabase window(connection);
    window.show();
    // Renaming the column after the window has loaded makes just the next query fail, the one that
    // filters on Error_Message.
    connection.Execute(QStringLiteral("ALTER TABLE ProgStatus RENAME COLUMN Error_Message TO Message_Text"));
    vextest::typeInto(window.edErrorMessage, QStringLiteral("x"));
    // Typing only starts the pause, so the message box comes later and has to be waited for.
    ASSERT_TRUE(vextest::waitUntil([&] { return !notifier.messages().isEmpty(); }));
    EXPECT_EQ(notifier.messages().first().type, mtError);
    EXPECT_TRUE(notifier.messages().first().text.contains("Error_Message")) << notifier.messages().first().text.toStdString();
    EXPECT_TRUE(window.isVisible());
    // The rows of the last good query are not kept: the count falls from 1,000 to 0.
    EXPECT_EQ(window.RecordCount(), 0);
}
