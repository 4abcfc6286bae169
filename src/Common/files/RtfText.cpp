#include "Common/files/RtfText.h"

#include "platform/Ansi.h"

#include <QRegularExpression>
#include <QSet>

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
    bool colourTable = false;
    int unicodeSkip = 1; // characters that stand in for a \u character
};

class RtfTokenizer {
public:
    RtfTokenizer(const QString &rtf, TRtfHandler &handler) : m_rtf(rtf), m_handler(handler) {}

    bool read()
    {
        bool balanced = true;
        std::vector<GroupState> groups{GroupState{}};
        while (m_pos < m_rtf.size()) {
            const QChar c = m_rtf.at(m_pos++);
            if (c == u'{') {
                groups.push_back(groups.back());
                m_handler.groupOpened();
            } else if (c == u'}') {
                if (groups.size() > 1) {
                    groups.pop_back();
                    m_handler.groupClosed();
                } else {
                    balanced = false;
                }
            } else if (c == u'\\') {
                controlWord(groups.back());
            } else if (c != u'\r' && c != u'\n') {
                put(groups.back(), c);
            }
        }
        return balanced && groups.size() == 1;
    }

private:
    void put(const GroupState &group, QChar c)
    {
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        if (group.colourTable)
            m_handler.colourTableText(c);
        else if (!group.skipped)
            m_handler.text(QString(c));
    }

    void putText(const GroupState &group, const QString &text)
    {
        if (!group.skipped && !group.colourTable)
            m_handler.text(text);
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
        TRtfControl control;
        control.word = m_rtf.mid(start, m_pos - start);
        const qsizetype numberStart = m_pos;
        if (m_pos < m_rtf.size() && m_rtf.at(m_pos) == u'-')
            ++m_pos;
        while (m_pos < m_rtf.size() && m_rtf.at(m_pos).isDigit())
            ++m_pos;
        control.number = m_rtf.mid(numberStart, m_pos - numberStart).toInt(&control.hasNumber);
        if (m_pos < m_rtf.size() && m_rtf.at(m_pos) == u' ')
            ++m_pos; // the delimiting blank belongs to the control word

        if (control.word == QLatin1String("colortbl") && !m_starred) {
            group.colourTable = true;
        } else if (m_starred || kSkippedDestinations.contains(control.word)) {
            group.skipped = true;
        } else if (control.word == QLatin1String("uc") && control.hasNumber) {
            group.unicodeSkip = control.number;
        } else if (control.word == QLatin1String("u") && control.hasNumber) {
            putText(group, QString(QChar(char16_t(control.number < 0 ? control.number + 65536 : control.number))));
            m_pendingSkip = group.unicodeSkip;
        } else if (group.colourTable) {
            m_handler.colourTableControl(control);
        } else if (!group.skipped) {
            m_handler.control(control);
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
            if (!group.skipped && !group.colourTable)
                m_handler.control({QStringLiteral("par"), 0, false});
        } else if (symbol == u'~') {
            putText(group, QStringLiteral(" "));
        } else if (symbol == u'\\' || symbol == u'{' || symbol == u'}') {
            put(group, symbol);
        }
    }

    const QString &m_rtf;
    TRtfHandler &m_handler;
    qsizetype m_pos = 0;
    bool m_starred = false;
    int m_pendingSkip = 0;
};

class PlainTextReader final : public TRtfHandler {
public:
    void control(const TRtfControl &control) override
    {
        if (control.word == QLatin1String("par") || control.word == QLatin1String("line"))
            m_text += u'\n';
        else if (control.word == QLatin1String("tab"))
            m_text += u'\t';
    }
    void text(const QString &text) override { m_text += text; }

    QString m_text;
};

// Character formatting lives in the groups; paragraph formatting holds until
// \pard sets it back.
class ParagraphReader final : public TRtfHandler {
public:
    ParagraphReader() : m_paragraphs(1) {}

    void groupOpened() override { m_formats.push_back(m_formats.back()); }
    void groupClosed() override
    {
        if (m_formats.size() > 1)
            m_formats.pop_back();
    }

    void control(const TRtfControl &c) override
    {
        TRtfRun &format = m_formats.back();
        const bool on = !c.hasNumber || c.number != 0;
        const QString &w = c.word;
        if (w == QLatin1String("par")) {
            m_paragraphs.append(TRtfParagraph{m_paragraphs.last().alignment, {}});
        } else if (w == QLatin1String("line")) {
            text(QStringLiteral("\n"));
        } else if (w == QLatin1String("tab")) {
            text(QStringLiteral("\t"));
        } else if (w == QLatin1String("b")) {
            format.bold = on;
        } else if (w == QLatin1String("i")) {
            format.italic = on;
        } else if (w == QLatin1String("ulnone")) {
            format.underline = false;
        } else if (w.startsWith(QLatin1String("ul")) && w != QLatin1String("ulc")) { // ulc: the line's colour
            format.underline = on;
        } else if (w == QLatin1String("fs") && c.hasNumber && c.number > 0) {
            format.pointSize = c.number / 2.0;
        } else if (w == QLatin1String("cf") && c.hasNumber) {
            format.colour = c.number > 0 && c.number < m_colours.size() ? m_colours.at(c.number) : std::nullopt;
        } else if (w == QLatin1String("plain")) {
            format = TRtfRun{};
        } else if (w == QLatin1String("pard")) {
            m_paragraphs.last().alignment = TRtfParagraph::Alignment::Left;
        } else if (w == QLatin1String("ql")) {
            m_paragraphs.last().alignment = TRtfParagraph::Alignment::Left;
        } else if (w == QLatin1String("qc")) {
            m_paragraphs.last().alignment = TRtfParagraph::Alignment::Centre;
        } else if (w == QLatin1String("qr")) {
            m_paragraphs.last().alignment = TRtfParagraph::Alignment::Right;
        } else if (w == QLatin1String("qj")) {
            m_paragraphs.last().alignment = TRtfParagraph::Alignment::Justified;
        }
    }

    void text(const QString &text) override
    {
        QList<TRtfRun> &runs = m_paragraphs.last().runs;
        const TRtfRun &format = m_formats.back();
        if (!runs.isEmpty() && sameFormat(runs.last(), format)) {
            runs.last().text += text;
            return;
        }
        TRtfRun run = format;
        run.text = text;
        runs.append(run);
    }

    // Entries end with ";"; the first, usually empty, is the view's own colour.
    void colourTableControl(const TRtfControl &c) override
    {
        const int shift = c.word == QLatin1String("red") ? 16 : c.word == QLatin1String("green") ? 8
                          : c.word == QLatin1String("blue")  ? 0
                                                             : -1;
        if (shift >= 0 && c.hasNumber) {
            m_colour = m_colour.value_or(0) | (quint32(c.number & 0xFF) << shift);
        }
    }
    void colourTableText(QChar c) override
    {
        if (c == u';') {
            m_colours.append(m_colour);
            m_colour.reset();
        }
    }

    QList<TRtfParagraph> paragraphs()
    {
        // The last \par ends the last paragraph: nothing follows it.
        if (m_paragraphs.size() > 1 && m_paragraphs.last().runs.isEmpty())
            m_paragraphs.removeLast();
        return m_paragraphs;
    }

private:
    static bool sameFormat(const TRtfRun &a, const TRtfRun &b)
    {
        return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline && a.pointSize == b.pointSize
               && a.colour == b.colour;
    }

    std::vector<TRtfRun> m_formats{TRtfRun{}};
    QList<TRtfParagraph> m_paragraphs;
    QList<std::optional<quint32>> m_colours;
    std::optional<quint32> m_colour;
};

} // namespace

bool ReadRtf(const QString &rtf, TRtfHandler &handler)
{
    const bool opensAsRtf = QStringView(rtf).trimmed().startsWith(QLatin1String("{\\rtf"));
    const bool balanced = RtfTokenizer(rtf, handler).read();
    return opensAsRtf && balanced;
}

QString RtfToPlainText(const QString &rtf)
{
    PlainTextReader reader;
    ReadRtf(rtf, reader);
    QString text = reader.m_text;
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

std::optional<QList<TRtfParagraph>> ReadRtfParagraphs(const QString &rtf)
{
    ParagraphReader reader;
    if (!ReadRtf(rtf, reader))
        return std::nullopt;
    return reader.paragraphs();
}

TRtfFont ReadRtfFont(const QString &rtf)
{
    // "{\fonttbl{\f0\fmodern\fcharset0 Courier New;}...": the first entry's
    // control words, then its name up to the ";".
    static const QRegularExpression firstFont(
        QStringLiteral(R"(\{\\fonttbl\s*\{?((?:\\[a-z]+-?\d*\s?)*)([^;{}\\]*);)"));
    const QRegularExpressionMatch match = firstFont.match(rtf);
    if (!match.hasMatch())
        return {};
    static const QRegularExpression modern(QStringLiteral(R"(\\fmodern(?![a-z]))"));
    return {match.captured(2).trimmed(), match.captured(1).contains(modern)};
}
