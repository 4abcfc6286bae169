#include "platform/TextTrim.h"

namespace platform {

namespace {

qsizetype firstKept(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && text.at(first).unicode() <= u' ')
        ++first;
    return first;
}

} // namespace

QString trimLeftBlanksAndControls(const QString &text)
{
    return text.mid(firstKept(text));
}

QString trimBlanksAndControls(const QString &text)
{
    const qsizetype first = firstKept(text);
    qsizetype last = text.size();
    while (last > first && text.at(last - 1).unicode() <= u' ')
        --last;
    return text.mid(first, last - first);
}

} // namespace platform
