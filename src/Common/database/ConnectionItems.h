#pragma once
// A connection string as its items ("Name=value;"). A value may stand in
// double or single quotes, inside which ";" is text and a doubled quote is
// one quote, so an item is cut where the string's own rules end it.

#include <QList>
#include <QStringList>
#include <QString>

struct TConnectionItem {
    QString name;  // trimmed, as written
    QString text;  // the whole item as written, without its ";"
};

QList<TConnectionItem> SplitConnectionItems(const QString &S);

// Each item's text followed by ";".
QString JoinConnectionItems(const QList<TConnectionItem> &items);

// value as an item's value: quoted when it holds ";" or starts with a quote.
QString QuotedValue(const QString &value);

// A password of any kind: "Password", ODBC "PWD", or a provider item whose
// name ends in "Password" ("Jet OLEDB:Database Password").
bool IsPasswordItem(const QString &name);

// S without any password item, each removed whole whatever it holds.
QString RemovePasswordItems(const QString &S);

// S with the value of every password item shown as "****", each masked whole
// whatever it holds; the other items stay as written.
QString MaskPasswordItems(const QString &S);
