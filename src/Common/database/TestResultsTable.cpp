/*
 * Writes and reads the result rows of a cycle, which are found by record id and test name. Start
 * and Record work alike: they look up the real column names, cut the texts to their sizes, try an
 * UPDATE, and let appendRow insert a row when nothing was updated. Both steps share one
 * transaction. Rows lists a cycle's rows, and CountResults totals such a list without touching the
 * database.
 */
#include "Common/database/TestResultsTable.h"

#include "Common/database/DBTable.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

const QString kTable = QStringLiteral("VXTestResults");

// The table's real names, quoted, and the sizes its texts are cut to.
struct TestResultColumns {
    // The shape is read each time an object is made, so a call to Start, Record or Rows costs one
    // read of it.
    explicit TestResultColumns(TADOConnection &connection) : shape(TDBTable::Read(connection, kTable))
    {
        const auto quoted = [&](const char *name) {
            return connection.Quoted(shape.requireColumn(QLatin1String(name)).name);
        };
        table = connection.Quoted(shape.name());
        id = quoted("ID");
        testName = quoted("TestName");
        retries = quoted("Retries");
        started = quoted("Start_date");
        ended = quoted("End_date");
        result = quoted("Result");
        testNumber = quoted("TestNumber");
    }

    QString fitted(const char *column, const QString &text) const
    {
        // A size of 0 or less means no limit. With size 5, "ABCDEFG" becomes "ABCDE".
        const int size = shape.requireColumn(QLatin1String(column)).size;
        return size > 0 ? text.left(size) : text;
    }

    TDBTable shape;
    QString table, id, testName, retries, started, ended, result, testNumber;
};

// Appends the test's row as the next test of the cycle, with the further
// columns and values given.
void appendRow(TADOConnection &connection, const TestResultColumns &c, int id, const QString &name,
               const QStringList &columns, const QVariantList &values)
{
    QStringList names{c.id, c.testName, c.testNumber};
    names += columns;
    // The test number is computed inside the INSERT: a cycle whose highest number is 3 gets 4, and
    // one without rows gets 1 through COALESCE.
    QStringList markers{QStringLiteral("?"), QStringLiteral("?"),
                        QStringLiteral("(SELECT COALESCE(MAX(%1), 0) + 1 FROM %2 WHERE %3 = ?)")
                            .arg(c.testNumber, c.table, c.id)};
    for (qsizetype i = 0; i < columns.size(); ++i)
        markers.append(QStringLiteral("?"));
    // The id is bound twice, for the ID column and for the subquery's WHERE. The further values
    // follow in the order of columns, so both lists must have the same length.
    QVariantList bound{id, name, id};
    bound += values;
    connection.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(c.table, names.join(QStringLiteral(", ")), markers.join(QStringLiteral(", "))),
                       bound);
}

} // namespace

TTestResultsTable::TTestResultsTable(TADOConnection &connection) : m_connection(connection) {}

void TTestResultsTable::Start(int id, const QString &testName, int retries, const QString &result)
{
    const TestResultColumns c(m_connection);
    // The cut name serves the search as well as the insert; the full one would not match a row
    // stored under its cut form.
    const QString name = c.fitted("TestName", testName);
    // A null leaves Retries alone, because COALESCE then falls back to the stored value.
    const QVariant retriesValue = retries == -1 ? QVariant() : QVariant(retries);
    const QVariant resultValue = result.isEmpty() ? QVariant() : QVariant(c.fitted("Result", result));
    const QDateTime now = QDateTime::currentDateTime();

    TDBTransaction transaction(m_connection);
    // The values are bound in the order of the markers: retries, start, end, result, id, name. A
    // stored start date wins over now, and the result goes in just where the row's own is null or
    // empty.
    QSqlQuery update = m_connection.Execute(
        QStringLiteral("UPDATE %1 SET %2 = COALESCE(?, %2), %3 = COALESCE(%3, ?), %4 = ?, "
                       "%5 = CASE WHEN %5 IS NULL OR %5 = '' THEN ? ELSE %5 END WHERE %6 = ? AND %7 = ?")
            .arg(c.table, c.retries, c.started, c.ended, c.result, c.id, c.testName),
        {retriesValue, now, now, resultValue, id, name});
    // No row was updated, so this is the test's first one; it gets the same instant as start and
    // end.
    if (update.numRowsAffected() == 0)
        appendRow(m_connection, c, id, name, {c.retries, c.started, c.ended, c.result},
                  {retriesValue, now, now, resultValue});
    transaction.Commit();
}

void TTestResultsTable::Record(int id, const QString &testName, const QString &result, const QString &comments,
                               const QString &valueDescription, const QString &valueEntered)
{
    const TestResultColumns c(m_connection);
    const QString name = c.fitted("TestName", testName);
    const QString comment = m_connection.Quoted(c.shape.requireColumn(QStringLiteral("Comments")).name);
    const QString description = m_connection.Quoted(c.shape.requireColumn(QStringLiteral("ValueDescription")).name);
    const QString entered = m_connection.Quoted(c.shape.requireColumn(QStringLiteral("ValueEntered")).name);
    // The order matches both the SET list and the columns given to appendRow, with the time for
    // End_date last.
    const QVariantList values{c.fitted("Result", result), c.fitted("Comments", comments),
                              c.fitted("ValueDescription", valueDescription), c.fitted("ValueEntered", valueEntered),
                              QDateTime::currentDateTime()};

    TDBTransaction transaction(m_connection);
    // The two WHERE values go on a copy, since values is needed again for the insert.
    QVariantList updateValues = values;
    updateValues << id << name;
    QSqlQuery update = m_connection.Execute(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ?, %6 = ? "
                                                           "WHERE %7 = ? AND %8 = ?")
                                                .arg(c.table, c.result, comment, description, entered, c.ended, c.id,
                                                     c.testName),
                                            updateValues);
    // A new row has no start yet, so the last value, the End_date time, is repeated for
    // Start_date.
    if (update.numRowsAffected() == 0)
        appendRow(m_connection, c, id, name, {c.result, comment, description, entered, c.ended, c.started},
                  values + QVariantList{values.last()});
    transaction.Commit();
}

QList<TTestResultRow> TTestResultsTable::Rows(int id)
{
    const TestResultColumns c(m_connection);
    const auto quoted = [&](const char *name) {
        return m_connection.Quoted(c.shape.requireColumn(QLatin1String(name)).name);
    };
    // The columns are selected in the order of TTestResultRow's fields, which are filled by
    // position below.
    QSqlQuery query = m_connection.Execute(
        QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 = ? ORDER BY %1")
            .arg(c.testNumber, c.result, quoted("ValueDescription"), quoted("ValueEntered"), quoted("Comments"),
                 c.table, c.id),
        {id});
    QList<TTestResultRow> rows;
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                     query.value(3).toString(), query.value(4).toString()});
    return rows;
}

TTestResultCounts CountResults(const QList<TTestResultRow> &rows)
{
    TTestResultCounts counts;
    counts.rows = int(rows.size());
    for (const TTestResultRow &row : rows) {
        // Each comparison adds 1 or 0. Another result, such as ABORT or an empty one, counts in
        // rows alone, so the three totals can add up to less than rows.
        counts.passed += row.result == QLatin1String("PASS");
        counts.failed += row.result == QLatin1String("FAIL");
        counts.skipped += row.result == QLatin1String("SKIP");
    }
    return counts;
}
