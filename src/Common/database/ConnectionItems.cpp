#include "Common/database/ConnectionItems.h"

namespace {

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// The closing quote of the quoted text that opens at open; -1 when it is
// never closed. A doubled quote inside is text.
qsizetype closingQuote(QStringView S, qsizetype open)
{
    const QChar quote = S.at(open);
    for (qsizetype at = open + 1; at < S.size(); ++at) {
        if (S.at(at) != quote)
            continue;
        if (at + 1 < S.size() && S.at(at + 1) == quote) {
            ++at;
            continue;
        }
        return at;
    }
    return -1;
}

// The closing brace of the ODBC braced value that opens at open; -1 when
// it is never closed. A doubled closing brace inside is text.
qsizetype closingBrace(QStringView S, qsizetype open)
{
    for (qsizetype at = open + 1; at < S.size(); ++at) {
        if (S.at(at) != u'}')
            continue;
        if (at + 1 < S.size() && S.at(at + 1) == u'}') {
            ++at;
            continue;
        }
        return at;
    }
    return -1;
}

// The end of the value enclosed at open (a quote or an opening brace); -1
// when the value is not enclosed or never closed.
qsizetype enclosedValueEnd(QStringView S, qsizetype open)
{
    if (isQuote(S.at(open)))
        return closingQuote(S, open);
    if (S.at(open) == u'{')
        return closingBrace(S, open);
    return -1;
}

QString valueOf(QStringView written)
{
    const QStringView value = written.trimmed();
    if (value.isEmpty() || enclosedValueEnd(value, 0) != value.size() - 1)
        return value.toString();
    const QChar close = value.front() == u'{' ? QChar(u'}') : value.front();
    return value.mid(1, value.size() - 2).toString().replace(QString(2, close), QString(close));
}

TConnectionItem itemOf(const QString &text)
{
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0)
        return {text.trimmed(), text, {}};
    return {text.left(equals).trimmed(), text, valueOf(QStringView(text).mid(equals + 1))};
}

} // namespace

QList<TConnectionItem> SplitConnectionItems(const QString &S)
{
    QList<TConnectionItem> items;
    const qsizetype size = S.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = S.indexOf(u';', start);
        const qsizetype equals = S.indexOf(u'=', start);
        if (equals >= 0 && (end < 0 || equals < end)) {
            qsizetype value = equals + 1;
            while (value < size && S.at(value).isSpace())
                ++value;
            // A quoted or braced value runs to its close; one never closed is text.
            if (value < size) {
                const qsizetype close = enclosedValueEnd(S, value);
                if (close >= 0)
                    end = S.indexOf(u';', close + 1);
            }
        }
        if (end < 0)
            end = size;
        const QString text = S.mid(start, end - start);
        if (!text.trimmed().isEmpty())
            items.append(itemOf(text));
        start = end + 1;
    }
    return items;
}

QString JoinConnectionItems(const QList<TConnectionItem> &items)
{
    QString result;
    for (const TConnectionItem &item : items)
        result += item.text + u';';
    return result;
}

QString QuotedValue(const QString &value)
{
    if (!value.contains(u';') && !(value.size() > 0 && isQuote(value.front())) && value == value.trimmed())
        return value;
    return u'"' + QString(value).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

QString WrittenItem(const TConnectionItem &given, const QString &value)
{
    if (value == given.value && given.text.contains(u'='))
        return given.text.trimmed();
    return given.name + u'=' + QuotedValue(value);
}

bool ItemAnswers(const QString &itemName, const QString &keyName)
{
    if (itemName.compare(keyName, Qt::CaseInsensitive) == 0)
        return true;
    // The Jet provider's database password, which the raw key search of the
    // original reader found as "PASSWORD=".
    return keyName.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0
        && itemName.compare(QLatin1String("Jet OLEDB:Database Password"), Qt::CaseInsensitive) == 0;
}

QString ConnectionItemValue(const QString &S, const QString &keyName)
{
    for (const TConnectionItem &item : SplitConnectionItems(S)) {
        if (ItemAnswers(item.name, keyName))
            return item.value;
    }
    return {};
}

bool IsPasswordItem(const QString &name)
{
    return name.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0
        || name.endsWith(QLatin1String("Password"), Qt::CaseInsensitive);
}

QString RemovePasswordItems(const QString &S)
{
    QList<TConnectionItem> items = SplitConnectionItems(S);
    items.removeIf([](const TConnectionItem &item) { return IsPasswordItem(item.name); });
    return JoinConnectionItems(items);
}

QString MaskPasswordItems(const QString &S)
{
    QStringList texts;
    for (const TConnectionItem &item : SplitConnectionItems(S))
        texts.append(IsPasswordItem(item.name) ? item.text.section(u'=', 0, 0) + QStringLiteral("=****") : item.text);
    return texts.join(u';') + (S.trimmed().endsWith(u';') ? QStringLiteral(";") : QString());
}
