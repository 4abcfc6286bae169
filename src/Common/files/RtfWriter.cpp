#include "Common/files/RtfWriter.h"

#include "platform/Ansi.h"
#include "platform/SaveFile.h"


TRtfWriter::TRtfWriter(const QString &fontName, int pointSize, TRtfPitch pitch)
    : m_fontName(fontName), m_pointSize(pointSize), m_pitch(pitch)
{
}

void TRtfWriter::AddLine(const QString &text, bool bold, int pointSize)
{
    QString lines = text;
    lines.remove(u'\r');
    for (const QString &line : lines.split(u'\n')) {
        TRtfRun run;
        run.text = line;
        run.bold = bold;
        run.pointSize = pointSize > 0 ? pointSize : m_pointSize;
        m_paragraphs.append({TRtfParagraph{TRtfParagraph::Alignment::Left, {run}}, true});
    }
}

void TRtfWriter::AddParagraph(const TRtfParagraph &paragraph)
{
    m_paragraphs.append({paragraph, false});
}

QByteArray TRtfWriter::Escape(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u < 0x20 || u == 0x7F) {
            continue;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            // A signed 16-bit code unit, then the one-character fallback of
            // \uc1 for readers without Unicode: the code page's own byte.
            const QByteArray ansi = c.isSurrogate() ? QByteArray() : platform::stringToAnsi(QString(c));
            const quint8 fallback = ansi.size() == 1 ? quint8(ansi[0]) : quint8('?');
            out += "\\u" + QByteArray::number(qint16(u)) + "\\'"
                   + QByteArray::number(fallback, 16).rightJustified(2, '0');
        }
    }
    return out;
}

QByteArray TRtfWriter::runText(const TRtfRun &run, const QList<quint32> &colours) const
{
    QByteArray text;
    const QStringList lines = run.text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i)
        text += (i > 0 ? "\\line " : "") + Escape(lines[i]);
    const int halfPoints = qRound(run.pointSize * 2);
    QByteArray controls = "\\fs" + QByteArray::number(halfPoints > 0 ? halfPoints : m_pointSize * 2);
    if (run.bold)
        controls += "\\b";
    if (run.italic)
        controls += "\\i";
    if (run.underline)
        controls += "\\ul";
    if (run.colour)
        controls += "\\cf" + QByteArray::number(colours.indexOf(*run.colour) + 1);
    return '{' + controls + ' ' + text + '}';
}

QByteArray TRtfWriter::Document() const
{
    // Colour 0 of the table is the reader's own.
    QList<quint32> colours;
    for (const Paragraph &paragraph : m_paragraphs)
        for (const TRtfRun &run : paragraph.runs.runs)
            if (run.colour && !colours.contains(*run.colour))
                colours << *run.colour;
    const QByteArray family = m_pitch == TRtfPitch::Fixed ? "\\fmodern" : "\\fswiss";
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0" + family + "\\fcharset0 " + Escape(m_fontName)
                     + ";}}";
    if (!colours.isEmpty()) {
        rtf += "{\\colortbl;";
        for (const quint32 colour : colours)
            rtf += "\\red" + QByteArray::number((colour >> 16) & 0xFF) + "\\green"
                   + QByteArray::number((colour >> 8) & 0xFF) + "\\blue" + QByteArray::number(colour & 0xFF) + ';';
        rtf += '}';
    }
    rtf += '\n';
    static const char *const alignments[] = {"", "\\qc", "\\qr", "\\qj"};
    for (const Paragraph &paragraph : m_paragraphs) {
        if (paragraph.line) {
            const TRtfRun &line = paragraph.runs.runs.first();
            rtf += "\\pard\\plain\\f0\\fs" + QByteArray::number(qRound(line.pointSize * 2))
                   + (line.bold ? "\\b " : " ") + Escape(line.text) + "\\par\n";
            continue;
        }
        rtf += QByteArray("\\pard\\plain\\f0") + alignments[int(paragraph.runs.alignment)] + ' ';
        for (const TRtfRun &run : paragraph.runs.runs)
            rtf += runText(run, colours);
        rtf += "\\par\n";
    }
    return rtf + "}\n";
}

bool TRtfWriter::SaveToFile(const QString &fileName, QString &error) const
{
    return platform::saveWholeFile(fileName, Document(), error);
}
