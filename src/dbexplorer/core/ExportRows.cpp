#include "dbexplorer/core/ExportRows.h"

#include "dbexplorer/core/DataSet.h"

#include <QDateTime>
#include <QLocale>
#include <QUtf8StringView>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdlib>
#include <vector>

namespace vexdbview {

namespace {

void appendHex(QByteArray &text, const void *bytes, int size)
{
    static const char digits[] = "0123456789ABCDEF";
    const auto *at = static_cast<const unsigned char *>(bytes);
    text.resize(qsizetype(size) * 2);
    char *out = text.data();
    for (int i = 0; i < size; ++i) {
        *out++ = digits[at[i] >> 4];
        *out++ = digits[at[i] & 0x0F];
    }
}

void setDouble(QByteArray &text, double value)
{
    text = QString::number(value, 'g', QLocale::FloatingPointShortest).toLatin1();
}

// Values as the SQLite driver of Qt SQL reads them: by the stored type.
class TSQLiteRows final : public TExportRows {
public:
    TSQLiteRows(sqlite3 *database, const QString &statement) : m_database(database)
    {
        const QByteArray sql = statement.toUtf8();
        if (sqlite3_prepare_v2(database, sql.constData(), int(sql.size()), &m_statement, nullptr) != SQLITE_OK)
            throw TDatabaseError(QString::fromUtf8(sqlite3_errmsg(database)));
        m_columns = sqlite3_column_count(m_statement);
    }
    ~TSQLiteRows() override { sqlite3_finalize(m_statement); }

    bool Next() override
    {
        const int step = sqlite3_step(m_statement);
        if (step == SQLITE_ROW)
            return true;
        if (step == SQLITE_DONE)
            return false;
        throw TDatabaseError(QString::fromUtf8(sqlite3_errmsg(m_database)));
    }

    int ColumnCount() const override { return m_columns; }

    bool Field(int column, QByteArray &text) override
    {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_NULL:
            return false;
        case SQLITE_INTEGER:
            text.setNum(sqlite3_column_int64(m_statement, column));
            return true;
        case SQLITE_FLOAT:
            setDouble(text, sqlite3_column_double(m_statement, column));
            return true;
        case SQLITE_BLOB:
            appendHex(text, sqlite3_column_blob(m_statement, column), sqlite3_column_bytes(m_statement, column));
            return true;
        default: {
            const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
            const int size = sqlite3_column_bytes(m_statement, column);
            if (QUtf8StringView(bytes, size).isValidUtf8()) {
                text.resize(0);
                text.append(bytes, size);
            } else {
                // Qt SQL reads it as UTF-16, which replaces what is no UTF-8.
                text = QString(static_cast<const QChar *>(sqlite3_column_text16(m_statement, column)),
                               sqlite3_column_bytes16(m_statement, column) / 2)
                           .toUtf8();
            }
            return true;
        }
        }
    }

private:
    sqlite3 *m_database;
    sqlite3_stmt *m_statement = nullptr;
    int m_columns = 0;
};

// Type codes of the server's catalogue that Qt SQL reads as other than text.
enum : Oid {
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kRegProc = 24, kOid = 26, kXid = 28, kCid = 29,
    kAbsTime = 702, kRelTime = 703, kFloat4 = 700, kFloat8 = 701, kDate = 1082, kTime = 1083, kTimestamp = 1114,
    kTimestampTz = 1184, kTimeTz = 1266, kNumeric = 1700
};

// Values as the PostgreSQL driver of Qt SQL reads them: by the column's type.
class TPostgreSQLRows final : public TExportRows {
public:
    TPostgreSQLRows(PGconn *server, const QString &statement) : m_server(server)
    {
        if (PQsendQuery(server, statement.toUtf8().constData()) != 1)
            throw TDatabaseError(QString::fromUtf8(PQerrorMessage(server)).trimmed());
        m_running = true;
        if (PQsetSingleRowMode(server) != 1) {
            finish();
            throw TDatabaseError(QStringLiteral("The server does not hand out rows one at a time."));
        }
    }
    ~TPostgreSQLRows() override
    {
        clearRow();
        if (!m_running)
            return;
        // Stopped early: the rest is not wanted.
        if (PGcancel *cancel = PQgetCancel(m_server)) {
            char reason[256];
            PQcancel(cancel, reason, int(sizeof reason));
            PQfreeCancel(cancel);
        }
        finish();
    }

    bool Next() override
    {
        clearRow();
        m_row = PQgetResult(m_server);
        const ExecStatusType status = m_row ? PQresultStatus(m_row) : PGRES_COMMAND_OK;
        if (status == PGRES_SINGLE_TUPLE) {
            if (m_types.empty()) {
                for (int column = 0; column < PQnfields(m_row); ++column)
                    m_types.push_back(PQftype(m_row, column));
            }
            return true;
        }
        QString error;
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const char *primary = PQresultErrorField(m_row, PG_DIAG_MESSAGE_PRIMARY);
            error = primary ? QString::fromUtf8(primary) : QString::fromUtf8(PQerrorMessage(m_server)).trimmed();
        }
        clearRow();
        finish();
        if (!error.isEmpty())
            throw TDatabaseError(error);
        return false;
    }

    int ColumnCount() const override { return int(m_types.size()); }

    bool Field(int column, QByteArray &text) override
    {
        if (PQgetisnull(m_row, 0, column))
            return false;
        const char *value = PQgetvalue(m_row, 0, column);
        switch (m_types[size_t(column)]) {
        case kBool:
            text = value[0] == 't' ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
            return true;
        case kInt2: case kInt4:
            text.setNum(std::atoi(value));
            return true;
        case kOid: case kRegProc: case kXid: case kCid:
            text.setNum(QByteArray(value).toUInt());
            return true;
        case kFloat4: case kFloat8: case kNumeric:
            return setNumber(value, text);
        case kBytea: {
            size_t size = 0;
            unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(value), &size);
            appendHex(text, bytes, int(size));
            PQfreemem(bytes);
            return true;
        }
        case kDate: case kAbsTime: case kRelTime:
            return setText(QDate::fromString(QString::fromLatin1(value), Qt::ISODate), text);
        case kTime: case kTimeTz:
            return setText(QTime::fromString(QString::fromLatin1(value), Qt::ISODate), text);
        case kTimestamp: case kTimestampTz:
            return setText(dateTime(value), text);
        default:
            // Text of any kind, and integers of eight bytes, as they are.
            text.resize(0);
            text.append(value, PQgetlength(m_row, 0, column));
            return true;
        }
    }

private:
    static bool setNumber(const char *value, QByteArray &text)
    {
        bool ok = false;
        double number = QByteArray(value).toDouble(&ok);
        if (!ok) {
            if (qstricmp(value, "NaN") == 0)
                number = qQNaN();
            else if (qstricmp(value, "Infinity") == 0)
                number = qInf();
            else if (qstricmp(value, "-Infinity") == 0)
                number = -qInf();
            else
                return false;
        }
        setDouble(text, number);
        return true;
    }

    static QDateTime dateTime(const char *value)
    {
        const QString text = QString::fromLatin1(value);
        const QStringView time = QStringView(text).mid(11);
        if (time.contains(u'-') || time.contains(u'+') || time.endsWith(u'Z'))
            return QDateTime::fromString(text, Qt::ISODate);
        return QDateTime::fromString(text + u'Z', Qt::ISODate);
    }

    static bool setText(const QVariant &value, QByteArray &text)
    {
        text = FieldText(value).toUtf8();
        return true;
    }

    void clearRow()
    {
        if (m_row != nullptr)
            PQclear(m_row);
        m_row = nullptr;
    }

    void finish()
    {
        while (PGresult *rest = PQgetResult(m_server))
            PQclear(rest);
        m_running = false;
    }

    PGconn *m_server;
    PGresult *m_row = nullptr;
    std::vector<Oid> m_types;
    bool m_running = false;
};

} // namespace

std::unique_ptr<TExportRows> TExportRows::Open(TADOConnection &connection, const QString &statement)
{
    if (sqlite3 *database = connection.SQLiteHandle())
        return std::make_unique<TSQLiteRows>(database, statement);
    if (pg_conn *server = connection.PostgreSQLHandle())
        return std::make_unique<TPostgreSQLRows>(server, statement);
    throw TDatabaseError(QStringLiteral("The database's driver gives no handle to read the rows through."));
}

} // namespace vexdbview
