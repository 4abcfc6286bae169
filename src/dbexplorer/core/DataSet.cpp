#include "dbexplorer/core/DataSet.h"

#include <QDateTime>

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

QString FieldText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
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
