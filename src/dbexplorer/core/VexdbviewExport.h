#pragma once
// Exports of a data window's rows. CSV: UTF-8 with a byte-order mark, a
// header of the quoted field names, one line per record, every field
// followed by a comma, lines ended by CR LF; a value holding a comma, a
// quote, CR or LF is quoted with its quotes doubled (RFC 4180), a null is
// empty and an empty value two quotes, bytes are hex digits. Spreadsheet: an .xlsx file of text cells,
// the names in row 1. Both are written beside the target and renamed over
// it, so a failure keeps the old file; rows are read as the export goes,
// not held.

#include "dbexplorer/core/DataSet.h"

#include <QString>

namespace vexdbview {

// Both: true when written, else false with the reason in error.
bool ExportToCSV(TDataSet &dataSet, const QString &fileName, bool header, QString &error);
// More rows than a sheet holds are refused before anything is written.
bool ExportToExcel(TDataSet &dataSet, const QString &fileName, bool header, QString &error);

} // namespace vexdbview
