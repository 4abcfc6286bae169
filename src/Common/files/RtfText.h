#pragma once
// The plain text of an RTF document, for places that cannot show it
// formatted (the console's prompts): paragraphs and line breaks become line
// ends, tabs stay, escaped characters are decoded, and the groups that hold
// no body text (font and colour tables, style sheet, document information,
// pictures and other starred destinations) are dropped.

#include <QString>

QString RtfToPlainText(const QString &rtf);
