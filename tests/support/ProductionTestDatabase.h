#pragma once
// A fresh production database for one test, on either engine: a copy of the
// ready SQLite file that the build made, or a database of its own on the
// private PostgreSQL server of scripts/with-test-postgres, made with
// scripts/create-postgres-schema and dropped at the end, so parallel runs
// never meet.

#include "Common/database/AdoConEd.h"
#include "Common/database/AdoConnection.h"
#include "Common/database/ConnectionItems.h"
#include "platform/ProgramFolders.h"
#include "support/ExternalTools.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <ostream>

namespace vextest {

enum class DatabaseEngine { SQLite, PostgreSQL };

inline std::ostream &operator<<(std::ostream &out, DatabaseEngine engine)
{
    return out << (engine == DatabaseEngine::SQLite ? "SQLite" : "PostgreSQL");
}

// gtest names of the parameterised suites.
inline std::string engineName(const ::testing::TestParamInfo<DatabaseEngine> &info)
{
    return info.param == DatabaseEngine::SQLite ? "SQLite" : "PostgreSQL";
}

// The test server's connection string, empty when no server runs.
inline QString testServerConnectionString()
{
    return qEnvironmentVariable("VEXTRON_TEST_PG");
}

// The shipped database as the build made it; the one beside the programs
// may hold the cycles of earlier runs.
inline QString readyDatabaseFile()
{
    return QStringLiteral(VEXTRON_PRISTINE_DB);
}

inline QString sourceFolder()
{
    return fixturePath(QStringLiteral("../.."));
}

class ProductionTestDatabase {
public:
    explicit ProductionTestDatabase(DatabaseEngine engine) : m_engine(engine)
    {
        if (engine == DatabaseEngine::SQLite)
            makeSQLiteCopy(readyDatabaseFile());
        else
            makeServerDatabase();
    }

    ~ProductionTestDatabase()
    {
        if (m_serverDatabase.isEmpty())
            return;
        TADOConnection admin;
        admin.SetConnectionString(testServerConnectionString());
        try {
            admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(admin.Quoted(m_serverDatabase)));
        } catch (const TDatabaseError &error) {
            ADD_FAILURE() << "test database not dropped: " << error.message().toStdString();
        }
    }

    // Empty when the database is there; else why not (the test skips).
    const QString &skipReason() const { return m_skipReason; }
    const QString &connectionString() const { return m_connectionString; }
    DatabaseEngine engine() const { return m_engine; }
    // The SQLite file (SQLite only).
    QString file() const { return m_folder.filePath(QStringLiteral("ac_vexdesk.db")); }

private:
    void makeSQLiteCopy(const QString &readyFile)
    {
        if (!QFile::copy(readyFile, file())) {
            ADD_FAILURE() << "the ready database " << readyFile.toStdString() << " cannot be copied";
            m_skipReason = QStringLiteral("no ready database");
            return;
        }
        QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner);
        // The Access name the programs store stands for the SQLite file beside it.
        m_connectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;")
                                 .arg(m_folder.filePath(QStringLiteral("ac_vexdesk.mdb")));
    }

    void makeServerDatabase()
    {
        const QString server = testServerConnectionString();
        if (server.isEmpty()) {
            m_skipReason = QStringLiteral("VEXTRON_TEST_PG is not set: run under scripts/with-test-postgres");
            return;
        }
        const QString name = QStringLiteral("vextron_test_%1_%2")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::global()->generate());
        TADOConnection admin;
        admin.SetConnectionString(server);
        try {
            admin.Execute(QStringLiteral("CREATE DATABASE %1").arg(admin.Quoted(name)));
        } catch (const TDatabaseError &error) {
            ADD_FAILURE() << "test database not created: " << error.message().toStdString();
            m_skipReason = QStringLiteral("no test database");
            return;
        }
        m_serverDatabase = name;
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGPASSWORD"), ExtractProperty(server, QStringLiteral("PASSWORD=")));
        script.setProcessEnvironment(environment);
        script.start(sourceFolder() + QStringLiteral("/scripts/create-postgres-schema"),
                     {QStringLiteral("-h"), ExtractProperty(server, QStringLiteral("DATA SOURCE=")), QStringLiteral("-p"),
                      ExtractProperty(server, QStringLiteral("PORT=")), QStringLiteral("-U"),
                      ExtractProperty(server, QStringLiteral("USER ID=")), QStringLiteral("-d"), name});
        if (!script.waitForFinished(60000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
            ADD_FAILURE() << "create-postgres-schema failed: " << script.readAllStandardError().toStdString();
            m_skipReason = QStringLiteral("no schema");
            return;
        }
        m_connectionString = QString(server).replace(QStringLiteral("Initial Catalog=postgres"),
                                                     QStringLiteral("Initial Catalog=") + name);
    }

    DatabaseEngine m_engine;
    QTemporaryDir m_folder;
    QString m_connectionString;
    QString m_serverDatabase;
    QString m_skipReason;
};

// The rows of statement as the database's own command-line client prints
// them (sqlite3, psql), fields split by tabs; nothing when the client is not
// installed or fails.
inline std::optional<QStringList> clientRows(const ProductionTestDatabase &db, const QString &statement)
{
    std::optional<QByteArray> out;
    if (db.engine() == DatabaseEngine::SQLite) {
        out = runTool("sqlite3", {"-separator", "\t", db.file(), statement});
    } else {
        const QString cs = db.connectionString();
        QUrl url;
        url.setScheme("postgresql");
        url.setHost(ExtractProperty(cs, "DATA SOURCE="));
        url.setPort(ExtractProperty(cs, "PORT=").toInt());
        url.setUserName(ExtractProperty(cs, "USER ID="));
        url.setPassword(ExtractProperty(cs, "PASSWORD="));
        url.setPath('/' + ExtractProperty(cs, "INITIAL CATALOG="));
        out = runTool("psql", {url.toString(), "-At", "-F", "\t", "-c", statement});
    }
    if (!out)
        return std::nullopt;
    QStringList rows = QString::fromUtf8(*out).split('\n');
    rows.removeAll(QString());
    return rows;
}

// A table of that name with the columns a main table needs.
inline void createMainTable(TADOConnection &connection, const QString &name)
{
    connection.Execute(QStringLiteral("CREATE TABLE %1 (Id INTEGER, ZENO VARCHAR(30), Status VARCHAR(50), "
                                      "System_Status INTEGER, System_Error INTEGER, Error_Message VARCHAR(255), "
                                      "System_Message TEXT, Current_Line VARCHAR(255), Update_date TIMESTAMP)")
                           .arg(connection.Quoted(name)));
}

// A login of its own on a server database, with every right on its tables
// and sequences until some are revoked; dropped at the end.
class ServerLogin {
public:
    explicit ServerLogin(const ProductionTestDatabase &db, const QString &name)
        : m_role(QStringLiteral("%1_%2").arg(name).arg(QCoreApplication::applicationPid()))
    {
        m_owner.SetConnectionString(db.connectionString());
        m_owner.Execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_role));
        m_owner.Execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'pw'").arg(m_role));
        GrantAll();
        m_connectionString = RemovePasswordItems(db.connectionString())
                                 .replace(QRegularExpression(QStringLiteral("User ID=[^;]*;")), QString())
                             + QStringLiteral("User ID=%1;Password=pw;").arg(m_role);
    }
    ~ServerLogin()
    {
        try {
            m_owner.Execute(QStringLiteral("DROP OWNED BY %1").arg(m_role));
            m_owner.Execute(QStringLiteral("DROP ROLE %1").arg(m_role));
        } catch (const TDatabaseError &error) {
            ADD_FAILURE() << "test login not dropped: " << error.message().toStdString();
        }
    }

    void GrantAll()
    {
        m_owner.Execute(QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO %1").arg(m_role));
        m_owner.Execute(QStringLiteral("GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO %1").arg(m_role));
    }
    // rights as REVOKE takes them: "INSERT ON ProgInfo".
    void Revoke(const QString &rights) { m_owner.Execute(QStringLiteral("REVOKE %1 FROM %2").arg(rights, m_role)); }
    const QString &connectionString() const { return m_connectionString; }

private:
    TADOConnection m_owner;
    QString m_role;
    QString m_connectionString;
};

// Skips the running test when the database of its engine is not there.
#define SKIP_WITHOUT_DATABASE(database)                                                                               \
    do {                                                                                                              \
        if (!(database).skipReason().isEmpty())                                                                       \
            GTEST_SKIP() << (database).skipReason().toStdString();                                                    \
    } while (false)

} // namespace vextest
