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

QString valueOf(QStringView written)
{
    const QStringView value = written.trimmed();
    if (value.isEmpty() || !isQuote(value.front()) || closingQuote(value, 0) != value.size() - 1)
        return value.toString();
    const QChar quote = value.front();
    return value.mid(1, value.size() - 2).toString().replace(QString(2, quote), QString(quote));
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
            // A quoted value runs to its closing quote; one never closed is text.
            if (value < size && isQuote(S.at(value))) {
                const qsizetype close = closingQuote(S, value);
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

bool ItemAnswers(const QString &itemName, const QString &keyName)
{
    const qsizetype before = itemName.size() - keyName.size() - 1;
    if (before < -1 || !itemName.endsWith(keyName, Qt::CaseInsensitive))
        return false;
    return before == -1 || !itemName.at(before).isLetterOrNumber();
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
