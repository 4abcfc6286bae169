#include "Common/files/RtfText.h"

#include "platform/Ansi.h"

#include <QSet>
#include <QStringList>

#include <vector>

namespace {

// Destinations whose text is not part of the body.
const QSet<QString> kSkippedDestinations = {
    QStringLiteral("fonttbl"),  QStringLiteral("colortbl"),  QStringLiteral("stylesheet"),
    QStringLiteral("info"),     QStringLiteral("pict"),      QStringLiteral("header"),
    QStringLiteral("footer"),   QStringLiteral("listtable"), QStringLiteral("listoverridetable"),
    QStringLiteral("rsidtbl"),  QStringLiteral("generator"), QStringLiteral("xmlnstbl"),
    QStringLiteral("themedata"), QStringLiteral("colorschememapping"), QStringLiteral("latentstyles"),
    QStringLiteral("datastore"), QStringLiteral("fldinst"),  QStringLiteral("object"),
};

struct GroupState {
    bool skipped = false;
    int unicodeSkip = 1; // characters that stand in for a \u character
};

class RtfReader {
public:
    explicit RtfReader(const QString &rtf) : m_rtf(rtf) {}

    QString read()
    {
        std::vector<GroupState> groups{GroupState{}};
        while (m_pos < m_rtf.size()) {
            const QChar c = m_rtf.at(m_pos++);
            if (c == u'{') {
                groups.push_back(groups.back());
            } else if (c == u'}') {
                if (groups.size() > 1)
                    groups.pop_back();
            } else if (c == u'\\') {
                controlWord(groups.back());
            } else if (c != u'\r' && c != u'\n') {
                put(groups.back(), c);
            }
        }
        return m_text;
    }

private:
    void put(const GroupState &group, QChar c)
    {
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        if (!group.skipped)
            m_text += c;
    }

    void putText(const GroupState &group, const QString &text)
    {
        if (!group.skipped)
            m_text += text;
    }

    void controlWord(GroupState &group)
    {
        if (m_pos >= m_rtf.size())
            return;
        const QChar first = m_rtf.at(m_pos);
        if (!first.isLetter()) {
            ++m_pos;
            controlSymbol(group, first);
            return;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_rtf.size() && m_rtf.at(m_pos).isLetter())
            ++m_pos;
        const QString word = m_rtf.mid(start, m_pos - start);
        const qsizetype numberStart = m_pos;
        if (m_pos < m_rtf.size() && m_rtf.at(m_pos) == u'-')
            ++m_pos;
        while (m_pos < m_rtf.size() && m_rtf.at(m_pos).isDigit())
            ++m_pos;
        bool hasNumber = false;
        const int number = m_rtf.mid(numberStart, m_pos - numberStart).toInt(&hasNumber);
        if (m_pos < m_rtf.size() && m_rtf.at(m_pos) == u' ')
            ++m_pos; // the delimiting blank belongs to the control word

        if (m_starred || kSkippedDestinations.contains(word)) {
            group.skipped = true;
        } else if (word == QLatin1String("par") || word == QLatin1String("line")) {
            putText(group, QStringLiteral("\n"));
        } else if (word == QLatin1String("tab")) {
            putText(group, QStringLiteral("\t"));
        } else if (word == QLatin1String("uc") && hasNumber) {
            group.unicodeSkip = number;
        } else if (word == QLatin1String("u") && hasNumber) {
            putText(group, QString(QChar(char16_t(number < 0 ? number + 65536 : number))));
            m_pendingSkip = group.unicodeSkip;
        }
        m_starred = false;
    }

    void controlSymbol(GroupState &group, QChar symbol)
    {
        if (symbol == u'*') {
            m_starred = true;
        } else if (symbol == u'\'') {
            bool ok = false;
            const int code = m_rtf.mid(m_pos, 2).toInt(&ok, 16);
            m_pos += 2;
            if (ok) {
                const char byte = char(code);
                if (m_pendingSkip > 0)
                    --m_pendingSkip;
                else
                    putText(group, platform::ansiToString(&byte, 1));
            }
        } else if (symbol == u'\r' || symbol == u'\n') {
            putText(group, QStringLiteral("\n"));
        } else if (symbol == u'~') {
            putText(group, QStringLiteral(" "));
        } else if (symbol == u'\\' || symbol == u'{' || symbol == u'}') {
            put(group, symbol);
        }
    }

    const QString &m_rtf;
    qsizetype m_pos = 0;
    QString m_text;
    bool m_starred = false;
    int m_pendingSkip = 0;
};

} // namespace

QString RtfToPlainText(const QString &rtf)
{
    QString text = RtfReader(rtf).read();
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}
