#pragma once
// The connection to the production database. It keeps the ADO connection
// string the suite stores and shows, and opens it through Qt SQL: the
// provider chooses the driver (AdoConEd). A SQLite file is opened with a busy
// time-out and left in its own journal mode; it must exist and hold
// something, so a wrong path never leaves a database behind. Only the
// production store switches its file to WAL, since the programs of a station
// share it (SetProductionStore). PostgreSQL takes
// host, port, database, user and password from the string, or from the ODBC
// data source that an MSDASQL string names.
//
// Statements bind every value as a parameter; identifiers that come from
// outside go through Quoted(). Failures raise TDatabaseError with the
// database's own message.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <stdexcept>

class TDatabaseError : public std::runtime_error {
public:
    explicit TDatabaseError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

enum class TDatabaseEngine { SQLite, PostgreSQL };

struct sqlite3;
struct pg_conn;

class QSqlError;
// The database's own text of an error, the driver's when it has none.
QString DatabaseErrorText(const QSqlError &error);

class TADOConnection {
public:
    TADOConnection();
    ~TADOConnection();
    TADOConnection(const TADOConnection &) = delete;
    TADOConnection &operator=(const TADOConnection &) = delete;

    const QString &ConnectionString() const { return m_connectionString; }
    // Closes an open connection first.
    void SetConnectionString(const QString &text);

    void Open();
    void Close();
    bool Connected() const;

    // Decimal values (PostgreSQL numeric) read as the text the database
    // gives, not rounded to a double: for a reader that shows or exports them.
    void SetExactDecimals(bool exact);

    // This connection is the production store: the cycle records, the
    // repository and every program of a station write to its file, so a SQLite
    // file is switched to WAL when it opens. Every connection to the
    // production database is made so here, and no other.
    void SetProductionStore();

    // Throws TDatabaseError with the database's message unless the open
    // database can be read and written; changes nothing.
    void CheckReadWrite();

    // The open database; opens it on first use.
    QSqlDatabase Database();
    TDatabaseEngine Engine();
    // The driver's own handle of the open database, for reading past Qt SQL;
    // nullptr on the other engine. The driver keeps it.
    sqlite3 *SQLiteHandle();
    pg_conn *PostgreSQLHandle();

    // Prepares statement (values as "?" in order), binds values and runs it.
    // A grid that moves back and forth over the result asks for a scrollable one.
    enum class Cursor { ForwardOnly, Scrollable };
    QSqlQuery Execute(const QString &statement, const QVariantList &values = {}, Cursor cursor = Cursor::ForwardOnly);

    // identifier as the driver quotes it.
    QString Quoted(const QString &identifier);
    // The database's own current local time, as an expression.
    QString NowExpression();
    // A date and time as a value to bind: text of one sortable form in a SQLite file.
    QVariant DateTimeValue(const QDateTime &value);
    // An expression that compares as a date and time: SQLite keeps them as
    // text, with or without milliseconds, which compare wrongly as text.
    QString DateTimeCompared(const QString &expression);

private:
    friend class TDBTransaction;

    // Rolls the innermost transaction level back after a failed statement,
    // before the statement's handle is freed: PostgreSQL aborts the whole
    // transaction on an error and refuses to free a statement in it.
    void abandonInnermostLevel();

    void openSQLite(const QString &connectionString);
    void openPostgreSQL(const QString &connectionString, bool odbc);
    void openDriver(const QString &driver);
    void useWriteAheadLog();

    QString m_connectionString;
    QString m_name; // of the Qt connection
    TDatabaseEngine m_engine = TDatabaseEngine::SQLite;
    bool m_exactDecimals = false;
    bool m_productionStore = false;
    int m_transactionDepth = 0; // open TDBTransaction levels
    int m_abandonedDepth = 0;   // the outermost level rolled back after an error; 0 for none
};

// One transaction on a connection: rolled back unless Commit() was called.
// A SQLite transaction takes the write lock at once, so that a read followed
// by a write cannot lose a race to another program. A transaction opened
// inside another is a savepoint of it, so a writer that keeps its own
// statements together can also run inside a larger unit of work. A failed
// statement rolls its level back at once; further statements of that level
// and its Commit() then raise TDatabaseError, so nothing of it is half kept.
class TDBTransaction {
public:
    explicit TDBTransaction(TADOConnection &connection);
    ~TDBTransaction();
    TDBTransaction(const TDBTransaction &) = delete;
    TDBTransaction &operator=(const TDBTransaction &) = delete;

    void Commit();

private:
    TADOConnection &m_connection;
    int m_level = 0; // 1 for the outermost
    bool m_open = true;
};
