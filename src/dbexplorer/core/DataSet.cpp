#include "dbexplorer/core/DataSet.h"

#include <QDateTime>
#include <QSqlResult>

#include <libpq-fe.h>

#include <charconv>
#include <cmath>

namespace vexdbview {

QVariantList TDataSet::RowValues(int row)
{
    QVariantList values;
    for (int column = 0; column < Fields().size(); ++column)
        values.append(FieldValue(row, column));
    return values;
}

int TDataSet::Append()
{
    throw TDatabaseError(ReadOnlyReason());
}

void TDataSet::DeleteRecord(int /*row*/)
{
    throw TDatabaseError(ReadOnlyReason());
}

void AppendDoubleText(QByteArray &text, double value)
{
    if (std::isnan(value)) {
        text += "NaN";
        return;
    }
    if (std::isinf(value)) {
        text += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    if (value == 0) {
        text += std::signbit(value) ? "-0" : "0";
        return;
    }
    // The shortest digits as d.ddde[+-]x, laid out again below.
    char buffer[32];
    const char *end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    const char *at = buffer;
    if (*at == '-') {
        text += '-';
        ++at;
    }
    char digits[20];
    int count = 0;
    for (; at < end && *at != 'e'; ++at) {
        if (*at != '.')
            digits[count++] = *at;
    }
    int exponent = 0;
    std::from_chars(at + (at[1] == '+' ? 2 : 1), end, exponent);
    // Qt's choice: whichever of the two forms is shorter, the plain one on a tie.
    const int point = exponent + 1; // digits before the decimal point
    const bool plain = count == 1 ? point >= -2 && point <= 5 : point >= -3 && point <= count + 5;
    if (!plain) {
        text += digits[0];
        if (count > 1) {
            text += '.';
            text.append(digits + 1, count - 1);
        }
        text += 'e';
        text += exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (magnitude < 10)
            text += '0';
        text += QByteArray::number(magnitude);
        return;
    }
    if (point <= 0) {
        text += "0.";
        text.append(qsizetype(-point), '0');
        text.append(digits, count);
    } else if (point >= count) {
        text.append(digits, count);
        text.append(qsizetype(point - count), '0');
    } else {
        text.append(digits, point);
        text += '.';
        text.append(digits + point, count - point);
    }
}

namespace {

// Type codes of the server's catalogue: dates and times.
enum : Oid { kDate = 1082, kTime = 1083, kTimestamp = 1114, kTimestampTz = 1184, kTimeTz = 1266 };

// The client library's result behind a PostgreSQL query; nullptr on another engine.
const PGresult *PostgreSQLResult(const QSqlQuery &query)
{
    const QVariant handle = query.result()->handle();
    // The driver names the type by its typedef or by its struct.
    if (qstrcmp(handle.typeName(), "PGresult*") != 0 && qstrcmp(handle.typeName(), "pg_result*") != 0)
        return nullptr;
    return *static_cast<PGresult *const *>(handle.constData());
}

} // namespace

QVariant ServerValue(const QSqlQuery &query, int column)
{
    if (const PGresult *result = PostgreSQLResult(query)) {
        switch (PQftype(result, column)) {
        case kDate: case kTime: case kTimestamp: case kTimestampTz: case kTimeTz: {
            // A result read row by row holds the one row.
            const int row = PQresultStatus(result) == PGRES_SINGLE_TUPLE ? 0 : query.at();
            if (PQgetisnull(result, row, column))
                return QVariant(QMetaType(QMetaType::QString));
            return QString::fromUtf8(PQgetvalue(result, row, column));
        }
        default:
            break;
        }
    }
    const QVariant value = query.value(column);
    // An empty text or blob is no null, though a driver may give it as one.
    if (value.isNull() && !query.isNull(column)) {
        if (value.metaType().id() == QMetaType::QByteArray)
            return QByteArray("", 0);
        if (value.metaType().id() == QMetaType::QString)
            return QStringLiteral("");
    }
    return value;
}

QString FieldText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Double: {
        QByteArray text;
        AppendDoubleText(text, value.toDouble());
        return QString::fromLatin1(text);
    }
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray().toHex().toUpper());
    case QMetaType::QDateTime: {
        const QDateTime time = value.toDateTime();
        return time.toString(time.time().msec() != 0 ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                                     : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default:
        return value.toString();
    }
}

QByteArray FieldBytes(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QByteArray: return value.toByteArray();
    case QMetaType::QString: return value.toString().toUtf8();
    default: return {};
    }
}

} // namespace vexdbview
