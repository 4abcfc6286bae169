#pragma once
// The columns of the suite's reports. Their rows line values up with tabs,
// counted for the tab stops of the boxes and viewers they were written for:
// rows one after the other ("Operation:\tX", "Result:\t\tY") are a table.
// The message boxes and the report viewer take the same stops.

#include <QtGlobal>

class QFont;
class QString;
class QTextDocument;

// The tab stop distance for text in font: the narrowest from about six
// average characters on at which the fewest rows start their values away
// from the first row of their table.
qreal ReportTabStops(const QString &text, const QFont &font);

// Sets the document's tab stops so that its tables line up as drawn.
void LineUpReportColumns(QTextDocument &document);
