#include "dbexplorer/core/ConnectionItems.h"

namespace vexdbview {

QList<TConnectionItem> SplitConnectionItems(const QString &S)
{
    QList<TConnectionItem> items;
    qsizetype start = 0;
    const qsizetype size = S.size();
    while (start < size) {
        qsizetype at = start;
        QChar quote;
        bool inValue = false;
        bool valueStarted = false;
        for (; at < size; ++at) {
            const QChar c = S.at(at);
            if (!quote.isNull()) {
                if (c == quote) {
                    if (at + 1 < size && S.at(at + 1) == quote)
                        ++at;
                    else
                        quote = QChar();
                }
                continue;
            }
            if (c == u';')
                break;
            if (!inValue) {
                inValue = c == u'=';
                continue;
            }
            if (!valueStarted && (c == u'"' || c == u'\''))
                quote = c;
            if (!c.isSpace())
                valueStarted = true;
        }
        const QString text = S.mid(start, at - start);
        if (!text.trimmed().isEmpty())
            items.append({text.section(u'=', 0, 0).trimmed(), text});
        start = at + 1;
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

QString ItemValue(const QList<TConnectionItem> &items, const QString &name)
{
    for (const TConnectionItem &item : items) {
        if (item.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QString value = item.text.section(u'=', 1).trimmed();
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front()) {
            const QString quote(value.front());
            return value.mid(1, value.size() - 2).replace(quote + quote, quote);
        }
        return value.isNull() ? QStringLiteral("") : value;
    }
    return {};
}

QString QuotedValue(const QString &value)
{
    if (!value.contains(u';') && !value.startsWith(u'"') && !value.startsWith(u'\''))
        return value;
    return u'"' + QString(value).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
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

} // namespace vexdbview
