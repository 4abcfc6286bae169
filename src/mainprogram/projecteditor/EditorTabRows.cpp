/*
 * Shows a tab widget's pages as buttons that wrap into rows. Refresh matches the buttons to the
 * pages, and arrange computes the rows both for measuring and for placing, so the reported height
 * fits the actual layout.
 */
#include "mainprogram/projecteditor/EditorTabRows.h"

#include <QTabWidget>
#include <QToolButton>

namespace {

constexpr int kSpacing = 2;

} // namespace

TEditorTabRows::TEditorTabRows(QTabWidget &pages, QWidget *parent) : QWidget(parent), m_pages(pages)
{
    setObjectName(QStringLiteral("tabRows"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    Refresh();
}

void TEditorTabRows::Refresh()
{
    // Buttons are added but not removed, and button i stands for page i. If 5 pages shrink to 3,
    // the last two buttons are hidden and serve again later.
    while (m_tabs.size() < m_pages.count()) {
        const int index = int(m_tabs.size());
        auto *tab = new QToolButton(this);
        tab->setCheckable(true);
        tab->setAutoRaise(true);
        connect(tab, &QToolButton::clicked, this, [this, index] {
            m_pages.setCurrentIndex(index);
            // A click on the current page's button would untick it; refreshing ticks it again.
            Refresh();
        });
        m_tabs << tab;
    }
    for (int i = 0; i < m_tabs.size(); ++i) {
        QToolButton *tab = m_tabs[i];
        const bool exists = i < m_pages.count();
        if (exists) {
            tab->setObjectName(QStringLiteral("tab_") + m_pages.widget(i)->objectName());
            tab->setText(m_pages.tabText(i));
            tab->setChecked(i == m_pages.currentIndex());
        }
        tab->setVisible(exists && m_pages.isTabVisible(i));
    }
    arrange(width(), true);
    updateGeometry();
}

int TEditorTabRows::arrange(int width, bool move) const
{
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (QToolButton *tab : m_tabs) {
        // isHidden, unlike isVisible, does not depend on the parent being shown, so measuring
        // works before the first display.
        if (tab->isHidden())
            continue;
        const QSize size = tab->sizeHint();
        // In a width of 100, buttons 40 wide go to x 0 and 42; the third would end at 124 and
        // wraps. Testing x > 0 keeps an overwide button from leaving an empty row above it.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += rowHeight + kSpacing;
            rowHeight = 0;
        }
        if (move)
            tab->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + kSpacing;
        rowHeight = qMax(rowHeight, size.height());
    }
    return y + rowHeight;
}

int TEditorTabRows::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize TEditorTabRows::sizeHint() const
{
    const int width = qMax(this->width(), 400);
    return {width, heightForWidth(width)};
}

QSize TEditorTabRows::minimumSizeHint() const
{
    int widest = 0;
    for (QToolButton *tab : m_tabs)
        if (!tab->isHidden())
            widest = qMax(widest, tab->sizeHint().width());
    return {widest, heightForWidth(qMax(width(), widest))};
}

void TEditorTabRows::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(width(), true);
}
