#include "mainprogram/projecteditor/EditorPageArea.h"

#include "components/widgets/CBPageControlEx.h"

#include <QScrollArea>

QScrollArea *ScrolledPanel(QWidget *content)
{
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    // setWidget makes the content fill its background; the page's shows.
    content->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

QScrollArea *ScrolledPages(TCBPageControlEx &pages)
{
    pages.SetSizedToCurrentPage(true);
    QScrollArea *area = ScrolledPanel(&pages);
    area->setObjectName(QStringLiteral("panPages"));
    return area;
}
