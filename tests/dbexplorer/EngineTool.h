#pragma once
// The engine's own command-line tool on a test database: sqlite3 on the
// SQLite file, psql or pg_dump on the server's database, to check what
// Vexdbview shows and that browsing leaves the data alone.

#include "Common/database/AdoConEd.h"
#include "support/ProductionTestDatabase.h"

#include <QProcess>
#include <QStandardPaths>

#include <optional>

namespace vextest {

// Runs the engine's tool: for SQLite sqlite3 with arguments after the file;
// for PostgreSQL psql (or pg_dump when dump is true) with arguments after the login.
inline std::optional<QByteArray> engineTool(const ProductionTestDatabase &database, const QStringList &arguments,
                                            bool dump = false)
{
    QProcess process;
    QStringList all;
    QString tool;
    if (database.engine() == DatabaseEngine::SQLite) {
        tool = QStringLiteral("sqlite3");
        // Waits while a program under test holds its write lock, as the suite's own connections do.
        all = QStringList{QStringLiteral("-batch"), QStringLiteral("-cmd"), QStringLiteral(".timeout 10000"), database.file()}
            + arguments;
    } else {
        const QString s = database.connectionString();
        tool = dump ? QStringLiteral("pg_dump") : QStringLiteral("psql");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGPASSWORD"), ReadProperty(s, QStringLiteral("PASSWORD=")));
        process.setProcessEnvironment(environment);
        all = QStringList{QStringLiteral("-h"), ReadProperty(s, QStringLiteral("DATA SOURCE=")), QStringLiteral("-p"),
                          ReadProperty(s, QStringLiteral("PORT=")), QStringLiteral("-U"),
                          ReadProperty(s, QStringLiteral("USER ID=")), QStringLiteral("-d"),
                          ReadProperty(s, QStringLiteral("INITIAL CATALOG="))}
            + arguments;
    }
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty())
        return std::nullopt;
    process.start(path, all);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

// The whole data of the database as the engine dumps it.
inline QByteArray engineDump(const ProductionTestDatabase &database)
{
    const auto dump = database.engine() == DatabaseEngine::SQLite
                          ? engineTool(database, {QStringLiteral(".dump")})
                          : engineTool(database, {QStringLiteral("--data-only")}, true);
    // pg_dump guards its output with a key of its own, new on each run.
    QByteArrayList lines = dump.value_or(QByteArray()).split('\n');
    lines.removeIf([](const QByteArray &line) { return line.startsWith("\\restrict") || line.startsWith("\\unrestrict"); });
    return lines.join('\n');
}

// The fields of one CSV line: quotes removed, doubled quotes made one.
inline QStringList csvFields(const QString &line)
{
    QStringList fields{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted && c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
            fields.last() += c;
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (c == u',' && !quoted) {
            fields.append(QString());
        } else {
            fields.last() += c;
        }
    }
    return fields;
}

// Rows of a query as the tool prints them in CSV, one text per row with its
// fields joined by "|".
inline QStringList engineCsv(const ProductionTestDatabase &database, const QString &query)
{
    const auto out = database.engine() == DatabaseEngine::SQLite
                         ? engineTool(database, {QStringLiteral("-csv"), query})
                         : engineTool(database, {QStringLiteral("--csv"), QStringLiteral("-t"), QStringLiteral("-c"), query});
    QStringList rows;
    for (const QString &line : QString::fromUtf8(out.value_or(QByteArray())).split(u'\n', Qt::SkipEmptyParts))
        rows.append(csvFields(line.trimmed()).join(u'|'));
    return rows;
}

} // namespace vextest
