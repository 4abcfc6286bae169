#include "Common/database/ConnectionItems.h"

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

QString MaskPasswordItems(const QString &S)
{
    QStringList texts;
    for (const TConnectionItem &item : SplitConnectionItems(S))
        texts.append(IsPasswordItem(item.name) ? item.text.section(u'=', 0, 0) + QStringLiteral("=****") : item.text);
    return texts.join(u';') + (S.trimmed().endsWith(u';') ? QStringLiteral(";") : QString());
}
