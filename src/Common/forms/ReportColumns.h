#pragma once
// The columns of the suite's reports. Their rows line values up with tabs,
// counted for the tab stops of the boxes and viewers they were written for:
// rows one after the other ("Operation:\tX", "Result:\t\tY") are a table.

#include <QtGlobal>

class QFont;
class QLabel;
class QString;
class QTextDocument;

// The tab stop distance for text in font: the narrowest from about six
// average characters on at which the fewest rows start their values away
// from the first row of their table.
qreal ReportTabStops(const QString &text, const QFont &font);

// Gives each table of the document (rows one after the other whose label is
// followed by tabs) tab stops of its own, so that its values start in one
// column as drawn, in whatever font the document is shown.
void LineUpReportColumns(QTextDocument &document);

// Tab stops every distance for a selectable label, which lays its text out
// as a document of its own.
void UseReportTabStops(QLabel &label, qreal distance);
// Makes a plain-text label selectable with the stops its rows line up at.
void LineUpReportColumns(QLabel &label);
