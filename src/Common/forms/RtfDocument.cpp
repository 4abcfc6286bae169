#include "Common/forms/RtfDocument.h"

#include "Common/files/RtfText.h"

#include <QColor>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace {

Qt::Alignment alignmentOf(TRtfParagraph::Alignment alignment)
{
    switch (alignment) {
    case TRtfParagraph::Alignment::Centre:
        return Qt::AlignHCenter;
    case TRtfParagraph::Alignment::Right:
        return Qt::AlignRight;
    case TRtfParagraph::Alignment::Justified:
        return Qt::AlignJustify;
    case TRtfParagraph::Alignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

QTextCharFormat formatOf(const TRtfRun &run)
{
    QTextCharFormat format;
    format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(run.italic);
    format.setFontUnderline(run.underline);
    format.setFontPointSize(run.pointSize);
    if (run.colour)
        format.setForeground(QColor(QRgb(*run.colour)));
    return format;
}

} // namespace

bool FillRtfDocument(QTextDocument &document, const QString &rtf)
{
    const std::optional<QList<TRtfParagraph>> paragraphs = ReadRtfParagraphs(rtf);
    if (!paragraphs) {
        document.setPlainText(rtf);
        return false;
    }
    document.clear();
    QTextCursor cursor(&document);
    bool first = true;
    for (const TRtfParagraph &paragraph : *paragraphs) {
        QTextBlockFormat block;
        block.setAlignment(alignmentOf(paragraph.alignment));
        if (first)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        first = false;
        for (const TRtfRun &run : paragraph.runs)
            cursor.insertText(QString(run.text).replace(u'\n', QChar::LineSeparator), formatOf(run));
    }
    return true;
}
