/*
 * Writes the records of a TDataSet to a CSV or an .xlsx file. Both exports take the column list
 * first and then walk the rows from 0 until ReadTo finds no such row; the CSV export first asks
 * ReadAllRows for a reader and takes that walk only when it gets none. CSV text gathers in one
 * byte buffer that goes to a QSaveFile in chunks, and the target changes only at commit(). A
 * TDatabaseError, or an EQorExcelError from the spreadsheet, ends here as false with its message
 * in error.
 */
#include "dbexplorer/core/VexdbviewExport.h"

#include "components/QorExcel.h"

#include <QSaveFile>

namespace vexdbview {

namespace {

// 64 KiB; once a finished line brings the CSV buffer to this size, the buffer is written out.
constexpr qsizetype kWriteChunk = 1 << 16;
// The rows and columns a worksheet holds.
constexpr qint64 kSheetRows = 1048576;
constexpr qint64 kSheetColumns = 16384;

} // namespace

namespace {

// A CSV field in UTF-8 of a value that is not null: quoted, its quotes
// doubled, when it holds a comma, a quote, CR or LF; an empty one as two
// quotes, which an empty field (a null) is not.
void appendCsvField(QByteArray &out, const QByteArray &text)
{
    if (text.isEmpty()) {
        out += "\"\"";
        return;
    }
    // The scan can go byte by byte: the four characters sought are ASCII, and no byte of a
    // multi-byte UTF-8 character equals one of them. The first hit quotes the whole text, so a"b
    // becomes "a""b"; without a hit the text goes out unchanged.
    for (char c : text) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n') {
            out += '"';
            for (char d : text) {
                if (d == '"')
                    out += '"';
                out += d;
            }
            out += '"';
            return;
        }
    }
    out += text;
}

// A null appends nothing, which keeps it apart from the two quotes of an empty text. Integers are
// formatted directly, since digits and a minus sign never need quoting.
void appendCsvValue(QByteArray &out, const QVariant &value)
{
    if (value.isNull())
        return;
    switch (value.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short:
        out += QByteArray::number(value.toLongLong());
        return;
    case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::UShort:
        out += QByteArray::number(value.toULongLong());
        return;
    default:
        appendCsvField(out, FieldText(value).toUtf8());
    }
}

} // namespace

bool ExportToCSV(TDataSet &dataSet, const QString &fileName, bool header, QString &error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString());
        return false;
    }
    QByteArray pending("\xEF\xBB\xBF");
    // Room for a nearly full chunk plus the line that passes the limit, so a line shorter than a
    // chunk causes no reallocation.
    pending.reserve(2 * kWriteChunk);
    // True means no write failed, also when the buffer is still too small to be written. endLine
    // passes the chunk size; the end of the export passes 0, which no size is below, so the
    // remainder always goes out.
    const auto flush = [&file, &pending](qsizetype atLeast) {
        if (pending.size() < atLeast)
            return true;
        const bool written = file.write(pending) == pending.size();
        pending.resize(0); // keeps the buffer
        return written;
    };
    const QList<TColumnInfo> fields = dataSet.Fields();
    try {
        if (header) {
            for (const TColumnInfo &field : fields) {
                // A copy, because replace() changes the string in place and fields is const.
                QString name = field.name;
                pending += '"' + name.replace(u'"', QStringLiteral("\"\"")).toUtf8() + "\",";
            }
            pending += "\r\n";
        }
        const auto endLine = [&pending, &flush] {
            pending += "\r\n";
            return flush(kWriteChunk);
        };
        // A table's rows are read past Qt SQL, which takes twice as long as
        // the rest of the export; a query's result as it was read.
        if (const std::unique_ptr<TExportRows> rows = dataSet.ReadAllRows()) {
            QByteArray text;
            bool written = true;
            while (written && rows->Next()) {
                for (int column = 0; column < fields.size(); ++column) {
                    // When Field returns false only the comma is written, which is how a null
                    // looks in the file.
                    if (rows->Field(column, text))
                        appendCsvField(pending, text);
                    pending += ',';
                }
                written = endLine();
            }
        } else {
            for (int row = 0; dataSet.ReadTo(row); ++row) {
                for (const QVariant &value : dataSet.RowValues(row)) {
                    appendCsvValue(pending, value);
                    pending += ',';
                }
                if (!endLine())
                    break;
            }
        }
    } catch (const TDatabaseError &databaseError) {
        file.cancelWriting();
        error = databaseError.message();
        return false;
    }
    // A failed write ends the row loop with the buffer already emptied, so flush(0) can succeed
    // here; QSaveFile remembers the error, and commit() then returns false.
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
        // The header uses one sheet row. With it the data may fill rows 0 to 1048574, so
        // ReadTo(1048575) being true means one row too many; without it the first row too many is
        // 1048576.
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
        // WriteData counts columns and rows from 1: data row 0 lands in sheet row 2 under a
        // header, in row 1 without one.
        for (int row = 0; dataSet.ReadTo(row); ++row) {
            const QVariantList values = dataSet.RowValues(row);
            for (int column = 0; column < values.size(); ++column)
                excel.WriteData(column + 1, int(firstRow) + row + 1, FieldText(values.at(column)));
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
