/*
 * Tries out the database writes of a programming cycle and reports the first one that is refused.
 * cycleSteps lists the work table by table, CheckCycleWork runs it in that order inside a
 * transaction that it never commits, and refusalText words the error once that transaction has
 * ended. The first step creates the cycle record and puts its id into a variable that the ProgInfo
 * and test result steps read, so it has to stay first.
 */
#include "Common/database/CycleWorkCheck.h"

#include "Common/database/AdoConnection.h"
#include "Common/database/CycleRecordStore.h"
#include "Common/database/IncrementalRepository.h"
#include "Common/database/ProgInfoTable.h"
#include "Common/database/TestResultsTable.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>

#include <functional>
#include <optional>

namespace {

const QString kCheckName = QStringLiteral("Test connection");

// One table's share of a cycle: the rights its statements need, in the
// order they are named, and the writers that use them.
struct CycleStep {
    QString table;
    QStringList rights;
    std::function<void()> work;
};

struct Refusal {
    QString table;
    QStringList rights;
    QString message;
};

// Writes the current value back just as it was read, so both reading and updating are tried while
// the number stays the same. The store reports errors as return values; they become TDatabaseError
// here so that the handler in CheckCycleWork sees them.
void advanceSerial(TADOConnection &connection)
{
    TDatabaseIncrementalStore store(connection);
    RepositoryEntry entry;
    // Slot 0 is not handed out: the advance reads and rewrites nothing, and
    // is rolled back in any case.
    if (store.Read(RepositorySlotName(0), entry) == TIncrementalStore::Found::Error)
        throw TDatabaseError(store.ErrorText());
    if (store.ReplaceCurrentValue(entry, entry.CurrentText) == TIncrementalStore::Replaced::Error)
        throw TDatabaseError(store.ErrorText());
}

// The steps hold references to connection and id, so they must run while both still exist.
// Building the list writes nothing.
QList<CycleStep> cycleSteps(TADOConnection &connection, const QString &mainTable, int &id)
{
    const QStringList readWrite{QStringLiteral("SELECT"), QStringLiteral("INSERT"), QStringLiteral("UPDATE")};
    QList<CycleStep> steps;
    steps.append({mainTable, readWrite, [&connection, mainTable, &id] {
                      TCycleRecordStore store(connection);
                      id = store.Create(mainTable, kCheckName, kCheckName, std::nullopt);
                      TCycleStatus status;
                      status.systemMessage = kCheckName;
                      store.UpdateStatus(mainTable, id, status);
                      TCycleFailureFields failure;
                      failure.status = QStringLiteral("FAIL");
                      failure.errorMessage = kCheckName;
                      store.WriteFailure(mainTable, id, failure);
                  }});
    steps.append({QStringLiteral("ProgInfo"), readWrite, [&connection, &id] {
                      TProgInfoTable table(connection);
                      // The first write appends the row, the next ones update it.
                      for (int write = 0; write < 2; ++write)
                          table.Write(id, {{QStringLiteral("Update_date"), QDateTime::currentDateTime()}});
                  }});
    steps.append({QStringLiteral("VXTestResults"), readWrite, [&connection, &id] {
                      TTestResultsTable results(connection);
                      results.Start(id, kCheckName, 0, QString());
                      results.Record(id, kCheckName, QStringLiteral("PASS"), kCheckName, QString(), QString());
                  }});
    steps.append({QStringLiteral("Version"), {QStringLiteral("SELECT")}, [&connection] {
                      connection.Execute(QStringLiteral("SELECT MAX(VersionID) FROM Version"));
                  }});
    // A database without this table gets no serial step, so its absence does not count as a
    // refusal.
    if (connection.Database().tables().contains(QStringLiteral("Repository"), Qt::CaseInsensitive))
        steps.append({QStringLiteral("Repository"), {QStringLiteral("SELECT"), QStringLiteral("UPDATE")},
                      [&connection] { advanceSerial(connection); }});
    return steps;
}

// The server's own catalogue: unlike information_schema it lists a table
// also to a login with no right on it.
std::optional<qint64> postgresTableOid(TADOConnection &connection, const QString &table)
{
    // The comparison ignores case because PostgreSQL folds unquoted names to lower case; of
    // several matches the exact spelling sorts first. The kinds are ordinary tables, partitioned
    // tables and views.
    QSqlQuery query = connection.Execute(
        QStringLiteral("SELECT c.oid FROM pg_catalog.pg_class c WHERE c.relnamespace = current_schema()::regnamespace "
                       "AND lower(c.relname) = lower(?) AND c.relkind IN ('r', 'p', 'v') ORDER BY c.relname = ? DESC"),
        {table, table});
    if (!query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

// Must run outside the failed transaction: after an error PostgreSQL rejects further statements
// until the rollback, and the queries here would fail too.
QString refusalText(TADOConnection &connection, const Refusal &refusal)
{
    if (connection.Engine() == TDatabaseEngine::PostgreSQL) {
        if (const std::optional<qint64> oid = postgresTableOid(connection, refusal.table)) {
            // Only the first missing right is named: with SELECT granted and UPDATE not, the
            // Repository step reports UPDATE alone.
            for (const QString &right : refusal.rights) {
                QSqlQuery granted =
                    connection.Execute(QStringLiteral("SELECT has_table_privilege(CAST(? AS oid), ?)"), {*oid, right});
                if (granted.next() && !granted.value(0).toBool())
                    return QStringLiteral("%1 on table %2 is not granted to this login; the table exists.")
                        .arg(right, refusal.table);
            }
        }
    }
    // Reached for other engines, for a table the catalogue does not hold, and when no right proves
    // missing, so the database's own message is passed on with all the rights of the step.
    return QStringLiteral("%1 on table %2: %3")
        .arg(refusal.rights.join(QStringLiteral(", ")), refusal.table, refusal.message);
}

} // namespace

void CheckCycleWork(TADOConnection &connection, const QString &mainTable)
{
    std::optional<Refusal> refusal;
    {
        TDBTransaction transaction(connection);
        int id = -1;
        for (const CycleStep &step : cycleSteps(connection, mainTable, id)) {
            try {
                step.work();
            } catch (const TDatabaseError &error) {
                // Later steps would run without a valid id or in an aborted transaction, and their
                // errors would hide the real cause.
                refusal = Refusal{step.table, step.rights, error.message()};
                break;
            }
        }
    }
    // The rights are asked for once the refused work is rolled back.
    if (refusal)
        throw TDatabaseError(refusalText(connection, *refusal));
}
