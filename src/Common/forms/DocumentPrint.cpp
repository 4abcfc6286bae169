/*
 * Paints a clone of the document on the printer in slices one page high, within a single painter
 * session that begins before the layout and ends after the last page.
 */
#include "Common/forms/DocumentPrint.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

#include <memory>

bool PrintDocument(const QTextDocument &document, QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Laid out again for the printer's resolution and page, leaving the shown one alone.
    const std::unique_ptr<QTextDocument> copy(document.clone());
    copy->documentLayout()->setPaintDevice(&printer);
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    copy->setPageSize(page.size());
    const int pages = copy->pageCount();
    for (int i = 0; i < pages; ++i) {
        // begin() has already opened the first sheet, so a new one is requested from the second
        // page on.
        if (i > 0 && !printer.newPage())
            return false;
        const QRectF shown(0, i * page.height(), page.width(), page.height());
        painter.save();
        // With pages 3000 high, page i = 2 covers 6000 to 9000 and is shifted up by 6000 to the
        // sheet's top.
        painter.translate(0, -shown.top());
        copy->drawContents(&painter, shown);
        painter.restore();
    }
    return painter.end();
}
