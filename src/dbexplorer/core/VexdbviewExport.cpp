#include "dbexplorer/core/VexdbviewExport.h"

#include "components/QorExcel.h"

#include <QSaveFile>

namespace vexdbview {

namespace {

constexpr qsizetype kWriteChunk = 1 << 16;
// The rows and columns a worksheet holds.
constexpr qint64 kSheetRows = 1048576;
constexpr qint64 kSheetColumns = 16384;

} // namespace

QString CsvField(const QString &text)
{
    for (QChar c : text) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n') {
            QString doubled = text;
            doubled.replace(u'"', QStringLiteral("\"\""));
            return u'"' + doubled + u'"';
        }
    }
    return text;
}

bool ExportToCSV(TDataSet &dataSet, const QString &fileName, bool header, QString &error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString());
        return false;
    }
    QByteArray pending("\xEF\xBB\xBF");
    const auto flush = [&file, &pending](qsizetype atLeast) {
        if (pending.size() < atLeast)
            return true;
        const bool written = file.write(pending) == pending.size();
        pending.clear();
        return written;
    };
    const QList<TColumnInfo> fields = dataSet.Fields();
    try {
        if (header) {
            QString line;
            for (const TColumnInfo &field : fields) {
                QString name = field.name;
                line += u'"' + name.replace(u'"', QStringLiteral("\"\"")) + QStringLiteral("\",");
            }
            pending += line.toUtf8() + "\r\n";
        }
        for (int row = 0; dataSet.ReadTo(row); ++row) {
            QString line;
            for (int column = 0; column < fields.size(); ++column)
                line += CsvField(FieldText(dataSet.FieldValue(row, column))) + u',';
            pending += line.toUtf8() + "\r\n";
            if (!flush(kWriteChunk))
                break;
        }
    } catch (const TDatabaseError &databaseError) {
        file.cancelWriting();
        error = databaseError.message();
        return false;
    }
    if (!flush(0) || !file.commit()) {
        error = QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

bool ExportToExcel(TDataSet &dataSet, const QString &fileName, bool header, QString &error)
{
    const QList<TColumnInfo> fields = dataSet.Fields();
    try {
        const qint64 firstRow = header ? 1 : 0;
        // The last row must fit: its position is read, not the rows held.
        if (fields.size() > kSheetColumns || dataSet.ReadTo(int(kSheetRows - firstRow))) {
            error = QStringLiteral("The data holds more rows or columns than a worksheet (%1 rows, %2 columns); "
                                   "nothing was exported.")
                        .arg(kSheetRows)
                        .arg(kSheetColumns);
            return false;
        }
        TQorExcel excel;
        excel.SetFileName(fileName);
        excel.SetConstantMemory(true);
        excel.Connect();
        if (header) {
            for (int column = 0; column < fields.size(); ++column)
                excel.WriteData(column + 1, 1, fields.at(column).name);
        }
        for (int row = 0; dataSet.ReadTo(row); ++row) {
            for (int column = 0; column < fields.size(); ++column)
                excel.WriteData(column + 1, int(firstRow) + row + 1, FieldText(dataSet.FieldValue(row, column)));
        }
        excel.Disconnect();
    } catch (const TDatabaseError &databaseError) {
        error = databaseError.message();
        return false;
    } catch (const EQorExcelError &excelError) {
        error = excelError.message();
        return false;
    }
    return true;
}

} // namespace vexdbview
