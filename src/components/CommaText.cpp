#include "components/CommaText.h"
#include <algorithm>

QStringList CommaTextItems(const QString &text)
{
    QStringList items;
    qsizetype at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() && text[at] <= u' ')
            ++at;
    };
    skipBlanks();
    while (at < text.size()) {
        QString item;
        if (text[at] == u'"') {
            for (++at; at < text.size(); ++at) {
                if (text[at] == u'"') {
                    if (at + 1 < text.size() && text[at + 1] == u'"') {
                        item += u'"';
                        ++at;
                        continue;
                    }
                    ++at;
                    break;
                }
                item += text[at];
            }
        } else {
            const qsizetype start = at;
            while (at < text.size() && text[at] > u' ' && text[at] != u',')
                ++at;
            item = text.mid(start, at - start);
        }
        items << item;
        skipBlanks();
        if (at < text.size() && text[at] == u',') {
            if (at + 1 == text.size())
                items << QString();
            ++at;
            skipBlanks();
        }
    }
    return items;
}

QString CommaText(const QStringList &items)
{
    QStringList texts;
    for (const QString &item : items) {
        const bool quoted = item.isEmpty() ? false
                                           : std::any_of(item.begin(), item.end(), [](QChar c) {
                                                 return c <= u' ' || c == u',' || c == u'"';
                                             });
        texts << (quoted ? u'"' + QString(item).replace(u'"', QLatin1String("\"\"")) + u'"' : item);
    }
    return texts.join(u',');
}
