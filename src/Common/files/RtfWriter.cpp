#include "Common/files/RtfWriter.h"

#include "platform/Ansi.h"
#include "platform/SaveFile.h"


TRtfWriter::TRtfWriter(const QString &fontName, int pointSize) : m_fontName(fontName), m_pointSize(pointSize) {}

void TRtfWriter::AddLine(const QString &text, bool bold, int pointSize)
{
    QString lines = text;
    lines.remove(u'\r');
    for (const QString &line : lines.split(u'\n'))
        m_paragraphs.append({line, bold, pointSize > 0 ? pointSize : m_pointSize});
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

QByteArray TRtfWriter::Document() const
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fmodern\\fcharset0 " + Escape(m_fontName)
                     + ";}}\n";
    for (const Paragraph &paragraph : m_paragraphs) {
        rtf += "\\pard\\plain\\f0\\fs" + QByteArray::number(paragraph.pointSize * 2) + (paragraph.bold ? "\\b " : " ")
               + Escape(paragraph.text) + "\\par\n";
    }
    return rtf + "}\n";
}

bool TRtfWriter::SaveToFile(const QString &fileName, QString &error) const
{
    return platform::saveWholeFile(fileName, Document(), error);
}
