#pragma once
// RTF texts in the suite's windows: the formatted paragraphs of the one RTF
// reader (paragraphs, bold, italic, underline, size, colour, alignment) as a
// QTextDocument.

#include <QByteArray>
#include <QString>

class QTextDocument;

// Replaces the document's content. A text that is no RTF goes in as plain
// text, as it is; false then.
bool FillRtfDocument(QTextDocument &document, const QString &rtf);

// The document as RTF, each block a paragraph of its formatted runs, in the
// font the document shows by default.
QByteArray DocumentToRtf(const QTextDocument &document);
