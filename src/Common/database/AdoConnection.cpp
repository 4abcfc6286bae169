#include "Common/database/AdoConnection.h"

#include "Common/database/AdoConEd.h"
#include "platform/VXInifiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>

#include <atomic>

namespace {

const QString kSQLiteDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

QSql::NumericalPrecisionPolicy decimalPolicy(bool exact)
{
    return exact ? QSql::HighPrecision : QSql::LowPrecisionDouble;
}

QString newConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("vextron-db-%1").arg(++counter);
}

// Where a PostgreSQL server is and who logs in.
struct PostgresLogin {
    QString host;
    QString port;
    QString database;
    QString user;
    QString password;
};

// The section of a named ODBC data source: the user's file, then the system's.
bool readOdbcDataSource(const QString &name, PostgresLogin &login, QString &error)
{
    const QString userFile = qEnvironmentVariableIsSet("ODBCINI") ? qEnvironmentVariable("ODBCINI")
                                                                  : QDir::homePath() + QStringLiteral("/.odbc.ini");
    const QString systemFolder = qEnvironmentVariable("ODBCSYSINI", QStringLiteral("/etc"));
    for (const QString &path : {userFile, systemFolder + QStringLiteral("/odbc.ini")}) {
        const TVXIniFile ini(path);
        if (!ini.SectionExists(name))
            continue;
        if (!ini.ReadString(name, QStringLiteral("Driver"), {}).contains(QLatin1String("postgres"), Qt::CaseInsensitive)) {
            error = QStringLiteral("ODBC data source '%1' is not a PostgreSQL data source.").arg(name);
            return false;
        }
        const auto read = [&ini, &name](const char *first, const char *second) {
            const QString value = ini.ReadString(name, QLatin1String(first), {});
            return value.isEmpty() ? ini.ReadString(name, QLatin1String(second), {}) : value;
        };
        login.host = read("Servername", "Server");
        login.port = read("Port", "Port");
        login.database = read("Database", "Database");
        login.user = read("Username", "UID");
        login.password = read("Password", "PWD");
        return true;
    }
    error = QStringLiteral("ODBC data source '%1' not found.").arg(name);
    return false;
}

// An MSDASQL string: a PostgreSQL driver with its parts, or a named data
// source whose parts the string may override.
bool odbcLogin(const QString &s, PostgresLogin &login, QString &error)
{
    const QString driver = ReadProperty(s, QStringLiteral("DRIVER="));
    if (driver.isEmpty()) {
        QString dsn = ReadProperty(s, QStringLiteral("DSN="));
        if (dsn.isEmpty())
            dsn = ReadProperty(s, QStringLiteral("DATA SOURCE="));
        if (dsn.isEmpty()) {
            error = QStringLiteral("The ODBC connection string names no driver and no data source.");
            return false;
        }
        if (!readOdbcDataSource(dsn, login, error))
            return false;
    } else if (!driver.contains(QLatin1String("postgres"), Qt::CaseInsensitive)) {
        error = QStringLiteral("ODBC driver '%1' is not supported here; only PostgreSQL drivers are.").arg(driver);
        return false;
    }
    const auto override = [&s](QString &part, const char *key) {
        const QString value = ReadProperty(s, QLatin1String(key));
        if (!value.isEmpty())
            part = value;
    };
    override(login.host, "SERVER=");
    override(login.port, "PORT=");
    override(login.database, "DATABASE=");
    override(login.user, "UID=");
    override(login.password, "PWD=");
    return true;
}

// The savepoint of a transaction level inside the outermost one.
QString savepointOf(int level)
{
    return QStringLiteral("vx_level_%1").arg(level);
}

// Undoes the work of a transaction level: back to its savepoint, or the
// whole transaction for level 1.
void rollBackLevel(QSqlDatabase database, TDatabaseEngine engine, int level)
{
    if (level > 1)
        QSqlQuery(database).exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepointOf(level));
    else if (engine == TDatabaseEngine::SQLite)
        QSqlQuery(database).exec(QStringLiteral("ROLLBACK"));
    else
        database.rollback();
}

} // namespace

QString DatabaseErrorText(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.driverText().trimmed() : text;
}

TADOConnection::TADOConnection() : m_name(newConnectionName()) {}

TADOConnection::~TADOConnection()
{
    Close();
}

void TADOConnection::SetConnectionString(const QString &text)
{
    Close();
    m_connectionString = text;
}

bool TADOConnection::Connected() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

void TADOConnection::Close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

void TADOConnection::SetExactDecimals(bool exact)
{
    m_exactDecimals = exact;
    if (Connected())
        QSqlDatabase::database(m_name, false).setNumericalPrecisionPolicy(decimalPolicy(exact));
}

void TADOConnection::Open()
{
    Close();
    QString connectionString;
    QString error;
    if (!ExpandDataLink(m_connectionString, connectionString, error))
        throw TDatabaseError(error);
    const QString providerName = ReadProperty(connectionString, QStringLiteral("PROVIDER=")).trimmed();
    if (providerName.isEmpty())
        throw TDatabaseError(QStringLiteral("The connection string names no provider."));
    const TDBProvider *provider = FindProvider(providerName);
    if (provider == nullptr)
        throw TDatabaseError(QStringLiteral("Provider '%1' is not supported on this platform.").arg(providerName));
    if (!QSqlDatabase::isDriverAvailable(provider->driver))
        throw TDatabaseError(QStringLiteral("The Qt SQL driver %1 for provider '%2' is not installed.")
                                 .arg(provider->driver, providerName));
    if (provider->driver == QLatin1String("QSQLITE"))
        openSQLite(connectionString);
    else
        openPostgreSQL(connectionString, provider->name == QLatin1String("MSDASQL"));
}

void TADOConnection::openSQLite(const QString &connectionString)
{
    const QString dataSource = ReadProperty(connectionString, QStringLiteral("DATA SOURCE="));
    const QString path = SQLiteDatabaseFile(dataSource);
    const QFileInfo file(path);
    if (dataSource.trimmed().isEmpty() || !file.isFile())
        throw TDatabaseError(QStringLiteral("Could not find file '%1'.").arg(path));
    // SQLite would make an empty file a new database on the first write.
    if (file.size() == 0)
        throw TDatabaseError(QStringLiteral("The file '%1' is empty: it holds no database.").arg(path));
    m_engine = TDatabaseEngine::SQLite;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        database.setDatabaseName(path);
        database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    openDriver(QStringLiteral("QSQLITE"));
    if (m_productionStore)
        useWriteAheadLog();
}

void TADOConnection::useWriteAheadLog()
{
    // A file in a read-only folder cannot change its mode; CheckReadWrite names that.
    QSqlQuery(QSqlDatabase::database(m_name, false)).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
}

void TADOConnection::SetProductionStore()
{
    m_productionStore = true;
    if (Connected() && m_engine == TDatabaseEngine::SQLite)
        useWriteAheadLog();
}

void TADOConnection::CheckReadWrite()
{
    if (Engine() == TDatabaseEngine::SQLite) {
        // A write that is rolled back: the lock and the journal beside the
        // file are what a record needs, and the file is left as it was.
        Execute(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        Execute(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            QSqlQuery version = Execute(QStringLiteral("PRAGMA user_version"));
            const qint64 value = version.next() ? version.value(0).toLongLong() : 0;
            Execute(QStringLiteral("PRAGMA user_version = %1").arg(value));
        } catch (const TDatabaseError &) {
            QSqlQuery(QSqlDatabase::database(m_name, false)).exec(QStringLiteral("ROLLBACK"));
            throw;
        }
        Execute(QStringLiteral("ROLLBACK"));
        return;
    }
    QSqlQuery query = Execute(QStringLiteral("SHOW transaction_read_only"));
    if (query.next() && query.value(0).toString() == QLatin1String("on"))
        throw TDatabaseError(QStringLiteral("The database is read-only."));
}

void TADOConnection::openPostgreSQL(const QString &connectionString, bool odbc)
{
    PostgresLogin login;
    QString error;
    if (odbc) {
        if (!odbcLogin(connectionString, login, error))
            throw TDatabaseError(error);
    } else {
        login.host = ReadProperty(connectionString, QStringLiteral("DATA SOURCE="));
        login.port = ReadProperty(connectionString, QStringLiteral("PORT="));
        login.database = ReadProperty(connectionString, QStringLiteral("INITIAL CATALOG="));
        login.user = ReadProperty(connectionString, QStringLiteral("USER ID="));
        login.password = ReadProperty(connectionString, QStringLiteral("PASSWORD="));
    }
    bool portOk = true;
    const int port = login.port.trimmed().isEmpty() ? 5432 : login.port.trimmed().toInt(&portOk);
    if (!portOk || port <= 0 || port > 65535)
        throw TDatabaseError(QStringLiteral("Port '%1' of the connection string is not a port number.").arg(login.port));
    m_engine = TDatabaseEngine::PostgreSQL;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        database.setHostName(login.host);
        database.setPort(port);
        database.setDatabaseName(login.database);
        database.setUserName(login.user);
        database.setPassword(login.password);
        database.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    openDriver(QStringLiteral("QPSQL"));
}

void TADOConnection::openDriver(const QString &driver)
{
    QString message;
    {
        QSqlDatabase database = QSqlDatabase::database(m_name, false);
        database.setNumericalPrecisionPolicy(decimalPolicy(m_exactDecimals));
        if (database.open())
            return;
        message = DatabaseErrorText(database.lastError());
    }
    Close();
    throw TDatabaseError(message.isEmpty() ? QStringLiteral("The %1 connection could not be opened.").arg(driver)
                                           : message);
}

QSqlDatabase TADOConnection::Database()
{
    if (!Connected())
        Open();
    return QSqlDatabase::database(m_name, false);
}

TDatabaseEngine TADOConnection::Engine()
{
    Database();
    return m_engine;
}

namespace {

// Drivers name the handle's type by its typedef or by its struct.
template <typename Handle>
Handle *driverHandle(const QSqlDatabase &database, const char *typeName, const char *structName)
{
    const QVariant handle = database.driver()->handle();
    if (qstrcmp(handle.typeName(), typeName) != 0 && qstrcmp(handle.typeName(), structName) != 0)
        return nullptr;
    return *static_cast<Handle *const *>(handle.constData());
}

} // namespace

sqlite3 *TADOConnection::SQLiteHandle()
{
    return driverHandle<sqlite3>(Database(), "sqlite3*", "sqlite3*");
}

pg_conn *TADOConnection::PostgreSQLHandle()
{
    return driverHandle<pg_conn>(Database(), "PGconn*", "pg_conn*");
}

QSqlQuery TADOConnection::Execute(const QString &statement, const QVariantList &values, Cursor cursor)
{
    if (m_abandonedDepth > 0)
        throw TDatabaseError(QStringLiteral("The transaction was rolled back after an error."));
    QSqlQuery query(Database());
    query.setForwardOnly(cursor == Cursor::ForwardOnly);
    const auto fail = [&] {
        const QString message = DatabaseErrorText(query.lastError());
        if (m_transactionDepth > 0)
            abandonInnermostLevel();
        return TDatabaseError(message);
    };
    // A statement without values runs as it stands: the server cannot
    // prepare every kind of statement.
    if (values.isEmpty()) {
        if (!query.exec(statement))
            throw fail();
        return query;
    }
    if (!query.prepare(statement))
        throw fail();
    for (const QVariant &value : values) {
        if (value.metaType().id() == QMetaType::QDateTime)
            query.addBindValue(DateTimeValue(value.toDateTime()));
        else
            query.addBindValue(value);
    }
    if (!query.exec())
        throw fail();
    return query;
}

void TADOConnection::abandonInnermostLevel()
{
    rollBackLevel(QSqlDatabase::database(m_name, false), m_engine, m_transactionDepth);
    m_abandonedDepth = m_transactionDepth;
}

QString TADOConnection::Quoted(const QString &identifier)
{
    return u'"' + QString(identifier).replace(u'"', QLatin1String("\"\"")) + u'"';
}

QString TADOConnection::NowExpression()
{
    return Engine() == TDatabaseEngine::SQLite ? QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')")
                                               : QStringLiteral("LOCALTIMESTAMP");
}

QVariant TADOConnection::DateTimeValue(const QDateTime &value)
{
    if (Engine() == TDatabaseEngine::SQLite)
        return value.toString(kSQLiteDateTimeFormat);
    return value;
}

QString TADOConnection::DateTimeCompared(const QString &expression)
{
    if (Engine() == TDatabaseEngine::SQLite)
        return QStringLiteral("julianday(") + expression + u')';
    return expression;
}

TDBTransaction::TDBTransaction(TADOConnection &connection) : m_connection(connection)
{
    if (connection.m_transactionDepth > 0) {
        connection.Execute(QStringLiteral("SAVEPOINT ") + savepointOf(connection.m_transactionDepth + 1));
    } else if (connection.Engine() == TDatabaseEngine::SQLite) {
        connection.Execute(QStringLiteral("BEGIN IMMEDIATE"));
    } else if (!connection.Database().transaction()) {
        throw TDatabaseError(DatabaseErrorText(connection.Database().lastError()));
    }
    m_level = ++connection.m_transactionDepth;
}

TDBTransaction::~TDBTransaction()
{
    // A failed statement can only have rolled back the innermost level, this one.
    const bool rolledBack = m_connection.m_abandonedDepth == m_level;
    if (rolledBack)
        m_connection.m_abandonedDepth = 0;
    m_connection.m_transactionDepth = m_level - 1;
    if (!m_open || !m_connection.Connected())
        return;
    if (!rolledBack)
        rollBackLevel(QSqlDatabase::database(m_connection.m_name, false), m_connection.m_engine, m_level);
    // A savepoint rolled back to is still there.
    if (m_level > 1)
        QSqlQuery(QSqlDatabase::database(m_connection.m_name, false))
            .exec(QStringLiteral("RELEASE SAVEPOINT ") + savepointOf(m_level));
}

void TDBTransaction::Commit()
{
    if (m_connection.m_abandonedDepth > 0)
        throw TDatabaseError(QStringLiteral("The transaction was rolled back after an error."));
    if (m_level > 1)
        m_connection.Execute(QStringLiteral("RELEASE SAVEPOINT ") + savepointOf(m_level));
    else if (m_connection.Engine() == TDatabaseEngine::SQLite)
        m_connection.Execute(QStringLiteral("COMMIT"));
    else if (!m_connection.Database().commit())
        throw TDatabaseError(DatabaseErrorText(m_connection.Database().lastError()));
    m_open = false;
}
