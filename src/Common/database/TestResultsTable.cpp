#include "Common/database/TestResultsTable.h"

#include "Common/database/DBTable.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

const QString kTable = QStringLiteral("VXTestResults");

// The table's real names, quoted, and the sizes its texts are cut to.
struct TestResultColumns {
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
    }

    QString fitted(const char *column, const QString &text) const
    {
        const int size = shape.requireColumn(QLatin1String(column)).size;
        return size > 0 ? text.left(size) : text;
    }

    TDBTable shape;
    QString table, id, testName, retries, started, ended, result;
};

} // namespace

TTestResultsTable::TTestResultsTable(TADOConnection &connection) : m_connection(connection) {}

void TTestResultsTable::Start(int id, const QString &testName, int retries, const QString &result)
{
    const TestResultColumns c(m_connection);
    const QString name = c.fitted("TestName", testName);
    const QVariant retriesValue = retries == -1 ? QVariant() : QVariant(retries);
    const QVariant resultValue = result.isEmpty() ? QVariant() : QVariant(c.fitted("Result", result));
    const QDateTime now = QDateTime::currentDateTime();

    TDBTransaction transaction(m_connection);
    QSqlQuery update = m_connection.Execute(
        QStringLiteral("UPDATE %1 SET %2 = COALESCE(?, %2), %3 = COALESCE(%3, ?), %4 = ?, "
                       "%5 = CASE WHEN %5 IS NULL OR %5 = '' THEN ? ELSE %5 END WHERE %6 = ? AND %7 = ?")
            .arg(c.table, c.retries, c.started, c.ended, c.result, c.id, c.testName),
        {retriesValue, now, now, resultValue, id, name});
    if (update.numRowsAffected() == 0) {
        m_connection.Execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, ?, ?, ?, ?)")
                                 .arg(c.table, c.id, c.testName, c.retries, c.started, c.ended, c.result),
                             {id, name, retriesValue, now, now, resultValue});
    }
    transaction.Commit();
}

TTestResultCounts TTestResultsTable::Count(int id)
{
    const TestResultColumns c(m_connection);
    QSqlQuery query = m_connection.Execute(
        QStringLiteral("SELECT %1, COUNT(*) FROM %2 WHERE %3 = ? GROUP BY %1").arg(c.result, c.table, c.id), {id});
    TTestResultCounts counts;
    while (query.next()) {
        const QString result = query.value(0).toString().trimmed().toUpper();
        const int rows = query.value(1).toInt();
        counts.rows += rows;
        if (result == QLatin1String("PASS"))
            counts.passed += rows;
        else if (result == QLatin1String("FAIL"))
            counts.failed += rows;
        else if (result == QLatin1String("SKIP"))
            counts.skipped += rows;
    }
    return counts;
}
