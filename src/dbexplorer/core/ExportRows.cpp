#include "dbexplorer/core/ExportRows.h"

#include "dbexplorer/core/DataSet.h"

#include <QUtf8StringView>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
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
    text.resize(0);
    AppendDoubleText(text, value);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

// A bytea's COPY text as the grid shows the bytes: upper-case hex digits.
// Both of the server's forms are read as they come: hex ("\\x00ff", its
// backslash doubled by COPY) and escape (bytes as themselves, "\\\\" for a
// backslash, "\\ooo" in octal), which Qt's driver asks for. False for any
// other text, left to the client library.
bool setByteaHex(const char *raw, int size, QByteArray &text)
{
    static const char digits[] = "0123456789ABCDEF";
    if (size >= 3 && raw[0] == '\\' && raw[1] == '\\' && raw[2] == 'x') {
        text.resize(size - 3);
        char *out = text.data();
        for (int i = 3; i < size; ++i) {
            const char c = raw[i];
            if (isDigit(c) || (c >= 'A' && c <= 'F'))
                *out++ = c;
            else if (c >= 'a' && c <= 'f')
                *out++ = char(c - 'a' + 'A');
            else
                return false;
        }
        return true;
    }
    text.resize(qsizetype(size) * 2);
    char *out = text.data();
    for (int i = 0; i < size;) {
        unsigned char byte = uchar(raw[i]);
        if (byte == '\\') {
            if (i + 3 < size && raw[i + 1] == '\\' && raw[i + 2] == '\\' && raw[i + 3] == '\\') {
                i += 4;
            } else if (i + 4 < size && raw[i + 1] == '\\' && isOctal(raw[i + 2]) && isOctal(raw[i + 3])
                       && isOctal(raw[i + 4])) {
                byte = uchar((raw[i + 2] - '0') * 64 + (raw[i + 3] - '0') * 8 + (raw[i + 4] - '0'));
                i += 5;
            } else {
                return false;
            }
        } else {
            ++i;
        }
        *out++ = digits[byte >> 4];
        *out++ = digits[byte & 0x0F];
    }
    text.resize(out - text.constData());
    return true;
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
    kFloat4 = 700, kFloat8 = 701
};

// Values as the PostgreSQL driver of Qt SQL reads them: by the column's type.
// The rows come as COPY's text form, each one line of fields split by tabs,
// which libpq hands over without a result of its own for each row.
class TPostgreSQLRows final : public TExportRows {
public:
    TPostgreSQLRows(PGconn *server, const QString &statement) : m_server(server)
    {
        const QByteArray sql = statement.toUtf8();
        TResult described(PQprepare(server, "", sql.constData(), 0, nullptr), &PQclear);
        check(described.get(), PGRES_COMMAND_OK);
        described.reset(PQdescribePrepared(server, ""));
        check(described.get(), PGRES_COMMAND_OK);
        for (int column = 0; column < PQnfields(described.get()); ++column)
            m_types.push_back(PQftype(described.get(), column));
        m_fields.resize(m_types.size());
        TResult copy(PQexec(server, QByteArray("COPY (" + sql + ") TO STDOUT").constData()), &PQclear);
        check(copy.get(), PGRES_COPY_OUT);
        m_copying = true;
    }
    ~TPostgreSQLRows() override
    {
        freeLine();
        if (!m_copying)
            return;
        // Stopped early: the rest is not wanted.
        if (PGcancel *cancel = PQgetCancel(m_server)) {
            char reason[256];
            PQcancel(cancel, reason, int(sizeof reason));
            PQfreeCancel(cancel);
        }
        char *rest = nullptr;
        while (PQgetCopyData(m_server, &rest, 0) > 0)
            PQfreemem(rest);
        while (PGresult *result = PQgetResult(m_server))
            PQclear(result);
    }

    bool Next() override
    {
        freeLine();
        if (!m_copying)
            return false;
        const int size = PQgetCopyData(m_server, &m_line, 0);
        if (size < 0) {
            m_line = nullptr;
            m_copying = false;
            QString error;
            while (PGresult *result = PQgetResult(m_server)) {
                if (error.isEmpty() && PQresultStatus(result) != PGRES_COMMAND_OK)
                    error = errorText(result);
                PQclear(result);
            }
            if (size == -2 || !error.isEmpty())
                throw TDatabaseError(error.isEmpty() ? QString::fromUtf8(PQerrorMessage(m_server)).trimmed() : error);
            return false;
        }
        // One line ended by LF; fields split by tabs, which a value never holds unescaped.
        int start = 0;
        for (size_t column = 0; column < m_fields.size(); ++column) {
            int end = start;
            while (end < size && m_line[end] != '\t' && m_line[end] != '\n')
                ++end;
            m_fields[column] = {start, end - start};
            start = end + 1;
        }
        return true;
    }

    int ColumnCount() const override { return int(m_types.size()); }

    bool Field(int column, QByteArray &text) override
    {
        const auto [start, size] = m_fields[size_t(column)];
        const char *raw = m_line + start;
        if (size == 2 && raw[0] == '\\' && raw[1] == 'N')
            return false;
        const Oid type = m_types[size_t(column)];
        const bool plain = std::memchr(raw, '\\', size_t(size)) == nullptr;
        // Where COPY's text already is the grid's, it is written as it comes.
        if (plain && (type == kInt8 || type == kInt4 || type == kInt2 || isText(type))) {
            text.resize(0);
            text.append(raw, size);
            return true;
        }
        if (plain && (type == kFloat8 || type == kFloat4)) {
            double number = 0;
            if (std::from_chars(raw, raw + size, number).ptr == raw + size) {
                setDouble(text, number);
                return true;
            }
        }
        if (type == kBytea && setByteaHex(raw, size, text))
            return true;
        unescape(raw, size, m_value);
        const char *value = m_value.constData();
        switch (type) {
        case kBool:
            text = value[0] == 't' ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
            return true;
        case kInt2: case kInt4:
            text.setNum(std::atoi(value));
            return true;
        case kOid: case kRegProc: case kXid: case kCid:
            text.setNum(m_value.toUInt());
            return true;
        case kFloat4: case kFloat8:
            return setNumber(value, text);
        case kBytea: {
            size_t length = 0;
            unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(value), &length);
            appendHex(text, bytes, int(length));
            PQfreemem(bytes);
            return true;
        }
        default:
            // Text of any kind, integers of eight bytes, decimals, dates and times, as they are.
            text.swap(m_value);
            return true;
        }
    }

private:
    using TResult = std::unique_ptr<PGresult, decltype(&PQclear)>;
    struct TSpan {
        int start = 0;
        int size = 0;
    };

    // A type whose text the grid shows as the server writes it.
    static bool isText(Oid type)
    {
        switch (type) {
        case kBool: case kBytea: case kInt8: case kInt2: case kInt4: case kRegProc: case kOid: case kXid: case kCid:
        case kFloat4: case kFloat8:
            return false;
        default:
            return true;
        }
    }

    static QString errorText(const PGresult *result)
    {
        const char *primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        return primary ? QString::fromUtf8(primary) : QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    }

    void check(const PGresult *result, ExecStatusType wanted) const
    {
        if (result == nullptr)
            throw TDatabaseError(QString::fromUtf8(PQerrorMessage(m_server)).trimmed());
        if (PQresultStatus(result) != wanted)
            throw TDatabaseError(errorText(result));
    }

    // COPY's escapes of a backslash, control characters and octal or hex codes.
    static void unescape(const char *raw, int size, QByteArray &value)
    {
        value.resize(0);
        const char *end = raw + size;
        const char *plain = raw;
        for (const char *at = raw; at < end; ++at) {
            if (*at != '\\')
                continue;
            value.append(plain, at - plain);
            if (++at == end)
                break;
            switch (*at) {
            case 'b': value.append('\b'); break;
            case 'f': value.append('\f'); break;
            case 'n': value.append('\n'); break;
            case 'r': value.append('\r'); break;
            case 't': value.append('\t'); break;
            case 'v': value.append('\v'); break;
            case 'x': {
                int code = 0;
                for (int digits = 0; digits < 2 && at + 1 < end && std::isxdigit(uchar(at[1])); ++digits)
                    code = code * 16 + QByteArray(1, *++at).toInt(nullptr, 16);
                value.append(char(code));
                break;
            }
            default:
                if (*at >= '0' && *at <= '7') {
                    int code = *at - '0';
                    for (int digits = 1; digits < 3 && at + 1 < end && at[1] >= '0' && at[1] <= '7'; ++digits)
                        code = code * 8 + (*++at - '0');
                    value.append(char(code));
                } else {
                    value.append(*at);
                }
            }
            plain = at + 1;
        }
        value.append(plain, end - plain);
    }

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

    void freeLine()
    {
        if (m_line != nullptr)
            PQfreemem(m_line);
        m_line = nullptr;
    }

    PGconn *m_server;
    std::vector<Oid> m_types;
    std::vector<TSpan> m_fields;
    char *m_line = nullptr;
    QByteArray m_value;
    bool m_copying = false;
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
