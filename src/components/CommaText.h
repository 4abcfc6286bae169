#pragma once
// Lists in the class library's comma-text form: items separated by commas
// (and, when read, by blanks and control characters outside quotes); an item
// holding a blank, a control character, a comma or a double quote is
// enclosed in double quotes, inner quotes doubled.

#include <QString>
#include <QStringList>

QStringList CommaTextItems(const QString &text);
QString CommaText(const QStringList &items);
