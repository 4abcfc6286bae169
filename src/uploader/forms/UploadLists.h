#pragma once
// List views the uploader's windows share: the preview list of a stored
// collection and the column-width helpers.

#include "uploader/core/Vexupload.h"

#include <QList>

class QProgressBar;
class QTreeWidget;

// A report list with the columns "No.", "Name", "Version", "Build Date", "Author".
QTreeWidget *makePreviewList(const QString &objectName);
void fillPreviewList(QTreeWidget *list, const QList<TUploadPreviewRow> &rows);

// Widths as stored (-1 keeps the designed width).
void applyColumnWidths(QTreeWidget *list, const QList<int> &widths);
QList<int> columnWidths(const QTreeWidget *list);
// The column takes the list's width less the other columns but the last.
void FitListViewColumn(QTreeWidget *list, int column);

// Progress shown on a bar: its maximum the total, its value the position.
void showProgress(QProgressBar *bar, int position, int total);
