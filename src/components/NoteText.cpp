#include "components/NoteText.h"

#include "platform/TextTrim.h"

QString EncodeNoteText(const QStringList &lines)
{
    QString stored;
    for (const QString &line : lines) {
        for (qsizetype i = 0; i < line.size(); ++i) {
            stored += line[i];
            const bool pairFollows = i + 1 == line.size() || line[i + 1] == u'n' || line[i + 1] == u'\\';
            if (line[i] == u'\\' && pairFollows)
                stored += u'\\';
        }
        stored += QStringLiteral("\\n");
    }
    return platform::trimBlanksAndControls(stored);
}

QString DecodeNoteText(const QString &stored)
{
    QString text;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (stored[i] == u'\\' && i + 1 < stored.size()) {
            if (stored[i + 1] == u'\\') {
                text += u'\\';
                ++i;
                continue;
            }
            if (stored[i + 1] == u'n') {
                text += u'\n';
                ++i;
                continue;
            }
        }
        text += stored[i];
    }
    return platform::trimBlanksAndControls(text);
}
