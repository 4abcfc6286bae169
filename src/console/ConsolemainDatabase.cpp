// The database commands: /SQL runs the operator's own statement (running it
// as given is the job) and prints its result set, /SETDATABASE stores the
// database file the next start uses, /WAITDBSTATUS follows the newest
// production record until it reaches a status. Their lines carry no prefix.
#include "console/Consolemain.h"
#include "console/ConsoleParameters.h"

#include "Common/UtilsVCL.h"
#include "Common/database/AdoConEd.h"
#include "Common/database/ConnectionItems.h"
#include "Common/database/DataModule.h"
#include "platform/Clock.h"
#include "platform/TextConsole.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

constexpr int kPollPauseMs = 100;
constexpr int kSettleMs = 500;
constexpr int kStatusWidth = 40;

// A status that a cycle never leaves: "FAIL" and its variants, "ABORTED".
bool isFailureStatus(const QString &status)
{
    return status.startsWith(QLatin1String("FAIL")) || status == QLatin1String("ABORTED");
}

QString padded(const QString &text)
{
    return gPad(text, kStatusWidth);
}

// A field's value as the database's own command-line client prints it.
QString valueText(const QVariant &value, TDatabaseEngine engine)
{
    if (value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        if (engine == TDatabaseEngine::PostgreSQL)
            return value.toBool() ? QStringLiteral("t") : QStringLiteral("f");
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDateTime: {
        const QDateTime time = value.toDateTime();
        return time.toString(time.time().msec() ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                                : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    default:
        return value.toString();
    }
}

void throwIfFailed(const QSqlQuery &query, bool ok)
{
    if (!ok)
        throw TDatabaseError(query.lastError().text());
}

// The id of the newest production record; null when the table is empty.
QVariant newestRecordId(TADOConnection &connection)
{
    QSqlQuery query = connection.Execute(QStringLiteral("SELECT MAX(ID) AS ID FROM ProgStatus"));
    return query.next() ? query.value(0) : QVariant();
}

} // namespace

QString MaskConnectionPasswords(const QString &connectionString)
{
    return MaskPasswordItems(connectionString);
}

void TfVexconsole::showDatabaseConnection()
{
    const QString connection = m_dm ? m_dm->ado.ConnectionString() : QString();
    if (connection.isEmpty())
        return;
    if (connection.contains(QLatin1String("Microsoft.Jet"))) {
        printPlain(QStringLiteral("Connecting to Microsoft Access Database at location:"));
        printPlain(ReadProperty(connection, QStringLiteral("DATA SOURCE=")));
    } else {
        printPlain(QStringLiteral("Database Connection:"));
        printPlain(MaskConnectionPasswords(connection));
    }
}

void TfVexconsole::printSqlError(const QString &message)
{
    printPlain(QStringLiteral("ERROR Executing SQL"));
    printPlain(message);
}

TADOConnection &TfVexconsole::database()
{
    if (!m_dm)
        throw TDatabaseError(QStringLiteral("No database is used: /NODB was given"));
    return m_dm->ado;
}

bool TfVexconsole::runDatabasePhase()
{
    QString value;
    bool statementRan = false;
    if (FindSwitch(QStringLiteral("/SQL"), value)) {
        if (!runSql(value))
            return true;
        statementRan = true;
        if (m_arguments.size() == 1)
            return true;
    }
    if (FindSwitch(QStringLiteral("/SETDATABASE"), value)) {
        setDatabase(value);
        return true;
    }
    if (FindSwitch(QStringLiteral("/WAITDBSTATUS"), value)) {
        if (!waitForDatabaseStatus(value, statementRan))
            return true;
        const qsizetype ownArguments = statementRan ? 2 : 1;
        return m_arguments.size() <= ownArguments;
    }
    return false;
}

bool TfVexconsole::runSql(const QString &statement)
{
    showDatabaseConnection();
    printPlain(QStringLiteral("Executing SQL Statement:"));
    printPlain(statement);
    try {
        TADOConnection &connection = database();
        QSqlQuery query(connection.Database());
        throwIfFailed(query, query.exec(statement));
        if (!query.isSelect()) {
            printPlain(QStringLiteral("Executed Successfully"));
            printPlain(QString());
        } else if (query.next()) {
            const QSqlRecord record = query.record();
            QString header;
            for (int i = 0; i < record.count(); ++i)
                header += record.fieldName(i) + u'\t';
            printPlain(header);
            const TDatabaseEngine engine = connection.Engine();
            do {
                QString line;
                for (int i = 0; i < record.count(); ++i)
                    line += valueText(query.value(i), engine) + u'\t';
                printPlain(line);
            } while (query.next());
            throwIfFailed(query, !query.lastError().isValid());
        }
    } catch (const TDatabaseError &error) {
        printSqlError(error.message());
        return false;
    }
    ExitCode = 0;
    return true;
}

void TfVexconsole::setDatabase(const QString &path)
{
    // An Access name stands for the SQLite file beside it.
    if (!QFileInfo::exists(path) && !QFileInfo::exists(SQLiteDatabaseFile(path))) {
        printPlain(QStringLiteral("ERROR - Access Databse location not found:"));
        printPlain(path);
        return;
    }
    if (!Settings->WriteString(QStringLiteral("Vexconsole"), QStringLiteral("Databse"), path)) {
        printPlain(QStringLiteral("ERROR - Access Databse location not stored - ") + Settings->errorString());
        return;
    }
    printPlain(QStringLiteral("Setting Access Databse location to:"));
    printPlain(path);
    ExitCode = 0;
}

bool TfVexconsole::waitForDatabaseStatus(const QString &value, bool statementRan)
{
    ExitCode = 1;
    if (!statementRan)
        showDatabaseConnection();
    const QString wanted = gGetWord(value, 1, QStringLiteral(","));
    const QString timeoutText = gGetWord(value, 2, QStringLiteral(","));
    const std::optional<int> seconds = ConsoleParameters::number(timeoutText);
    if (!seconds) {
        printPlain(QStringLiteral("Invalid Timeout passed in - ") + timeoutText);
        return false;
    }
    printPlain(QStringLiteral("Waiting for Database Status to be: '") + wanted + u'\'');
    printPlain(QStringLiteral("Waiting up to ") + timeoutText + QStringLiteral(" seconds"));
    printPlain(QString());

    platform::Clock &clock = platform::currentClock();
    const bool redraw = platform::outputIsTerminal();
    bool finished = false;
    try {
        TADOConnection &connection = database();
        const QVariant id = newestRecordId(connection);
        if (id.isNull()) {
            printPlain(QStringLiteral("No production record to wait for"));
            return false;
        }
        const qint64 timeoutMs = qint64(*seconds) * 1000;
        const qint64 start = clock.nowMs();
        bool drawn = false;
        while (!finished && clock.elapsedSince(start) < timeoutMs) {
            QSqlQuery record = connection.Execute(QStringLiteral("SELECT Status, System_Message FROM ProgStatus WHERE ID = ?"),
                                                  {id});
            if (!record.next())
                throw TDatabaseError(QStringLiteral("The production record %1 is gone").arg(id.toString()));
            const QString status = record.value(0).toString();
            const QString systemMessage = record.value(1).toString();
            // A statement left open would keep a SQLite reader on its old snapshot.
            record.finish();
            if (status == wanted) {
                finished = true;
                ExitCode = 0;
                printPlain(padded(QStringLiteral("Database Status is now '") + wanted + u'\''));
            } else if (isFailureStatus(status)) {
                finished = true;
                printPlain(padded(QStringLiteral("Error - programming operation has FAILED'") + wanted + u'\''));
                printPlain(padded(QStringLiteral("Current Status:\t") + status));
                printPlain(padded(QStringLiteral("System Message:\t") + systemMessage));
            } else {
                if (redraw && drawn)
                    platform::writeOut(QStringLiteral("\x1b[3A"));
                drawn = true;
                printPlain(padded(QStringLiteral("Current Status:\t") + status));
                printPlain(padded(QStringLiteral("System Message:\t") + systemMessage));
                printPlain(padded(QStringLiteral("Waited:\t") + QString::number(clock.elapsedSince(start))
                                  + QStringLiteral(" ms")));
                clock.sleepMs(kPollPauseMs);
            }
        }
    } catch (const TDatabaseError &error) {
        printSqlError(error.message());
        ExitCode = 1;
        return false;
    }
    clock.sleepMs(kSettleMs);
    if (!finished) {
        printPlain(QStringLiteral("ERROR TIMEOUT, waited longer than the specified ") + timeoutText
                   + QStringLiteral("seconds."));
        return false;
    }
    return true;
}
