#include "Common/forms/RtfDocument.h"

#include "Common/files/RtfText.h"
#include "Common/files/RtfWriter.h"

#include <QColor>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextBlock>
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

TRtfParagraph::Alignment paragraphAlignment(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return TRtfParagraph::Alignment::Centre;
    if (alignment & Qt::AlignRight)
        return TRtfParagraph::Alignment::Right;
    if (alignment & Qt::AlignJustify)
        return TRtfParagraph::Alignment::Justified;
    return TRtfParagraph::Alignment::Left;
}

TRtfRun runOf(const QTextFragment &fragment, double defaultSize)
{
    const QTextCharFormat format = fragment.charFormat();
    TRtfRun run;
    run.text = fragment.text().replace(QChar::LineSeparator, u'\n');
    run.bold = format.fontWeight() >= QFont::Bold;
    run.italic = format.fontItalic();
    run.underline = format.fontUnderline();
    run.pointSize = format.fontPointSize() > 0 ? format.fontPointSize() : defaultSize;
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        run.colour = format.foreground().color().rgb() & 0xFFFFFF;
    return run;
}

// The family the document is drawn in: the one it names where this machine
// has it, else for a fixed-pitch one this machine's fixed font, so that rows
// padded with blanks stay in column; empty: the view's own.
QString shownFamily(const TRtfFont &font)
{
    if (font.name.isEmpty())
        return {};
    if (QFontDatabase::hasFamily(font.name))
        return font.name;
    return font.fixedPitch ? QFontDatabase::systemFont(QFontDatabase::FixedFont).family() : QString();
}

} // namespace

QByteArray DocumentToRtf(const QTextDocument &document)
{
    const QFont font = document.defaultFont();
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : 10;
    TRtfWriter writer(font.family(), qRound(size),
                      QFontInfo(font).fixedPitch() ? TRtfPitch::Fixed : TRtfPitch::Variable);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        TRtfParagraph paragraph;
        paragraph.alignment = paragraphAlignment(block.blockFormat().alignment());
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid())
                paragraph.runs << runOf(it.fragment(), size);
        writer.AddParagraph(paragraph);
    }
    return writer.Document();
}

bool FillRtfDocument(QTextDocument &document, const QString &rtf)
{
    const std::optional<QList<TRtfParagraph>> paragraphs = ReadRtfParagraphs(rtf);
    if (!paragraphs) {
        document.setPlainText(rtf);
        return false;
    }
    document.clear();
    const QString family = shownFamily(ReadRtfFont(rtf));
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
        for (const TRtfRun &run : paragraph.runs) {
            QTextCharFormat format = formatOf(run);
            if (!family.isEmpty())
                format.setFontFamilies({family});
            cursor.insertText(QString(run.text).replace(u'\n', QChar::LineSeparator), format);
        }
    }
    return true;
}
