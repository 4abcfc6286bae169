#pragma once
// A connection string as its items ("Name=value;"), the one reader of it
// that every reader and writer of a connection string goes through. A value
// may stand in double or single quotes, inside which ";" is text and a
// doubled quote is one quote, or in ODBC braces, inside which ";" and quotes
// are text and "}}" is one "}"; a quote or brace never closed is text. Blanks around a
// name or an unquoted value are no part of it. So an item is cut where the
// string's own rules end it, and a value never reads as another item.

#include <QList>
#include <QStringList>
#include <QString>

struct TConnectionItem {
    QString name;  // trimmed, as written
    QString text;  // the whole item as written, without its ";"
    QString value; // as the rules read it: unquoted, or trimmed
};

QList<TConnectionItem> SplitConnectionItems(const QString &S);

// Each item's text followed by ";".
QString JoinConnectionItems(const QList<TConnectionItem> &items);

// value as an item's value that reads back as value: quoted when it holds
// ";" or a quote at its start or blanks at either end.
QString QuotedValue(const QString &value);

// The item given as it is written back holding value: as it was written,
// braces or quotes and all, while its value is unchanged; else its name,
// "=" and QuotedValue(value). Without its ";".
QString WrittenItem(const TConnectionItem &given, const QString &value);

// Whether an item of that name answers the key name (case ignored): the
// same name, or for "Password" the Jet provider's "Jet OLEDB:Database
// Password". A longer name that merely ends in the key ("Remote Provider",
// "Proxy Port") answers nothing.
bool ItemAnswers(const QString &itemName, const QString &keyName);

// The value of the first item that answers keyName; empty when none does.
QString ConnectionItemValue(const QString &S, const QString &keyName);

// A password of any kind: "Password", ODBC "PWD", or a provider item whose
// name ends in "Password" ("Jet OLEDB:Database Password").
bool IsPasswordItem(const QString &name);

// S without any password item, each removed whole whatever it holds.
QString RemovePasswordItems(const QString &S);

// S with the value of every password item shown as "****", each masked whole
// whatever it holds; the other items stay as written.
QString MaskPasswordItems(const QString &S);
