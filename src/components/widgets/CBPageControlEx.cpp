/*
 * Keeps an active page on top of QTabWidget's current page, so that none can be active while a
 * page still shows. m_hasActive carries that difference; the currentChanged handler and
 * SetActivePage both set it before OnShow goes out, so a receiver can ask ActivePage. The size
 * hints follow the shown page only while sizing to it is on and the tab strip is hidden.
 */
#include "components/widgets/CBPageControlEx.h"

#include <QTabBar>
#include <QVariant>

namespace {

constexpr char kHelpContext[] = "helpContext";

} // namespace

TCBPageControlEx::TCBPageControlEx(QWidget *parent)
    : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_sizedToPage)
            updateGeometry();
        // Pages added while the strip is hidden do not become active on their own.
        if (m_changingInCode || index < 0 || tabBar()->isHidden())
            return;
        m_hasActive = true;
        emit OnShow(widget(index));
    });
}

void TCBPageControlEx::SetSizedToCurrentPage(bool sized)
{
    m_sizedToPage = sized;
    updateGeometry();
}

// The invalid QSize returned here sends sizeHint and minimumSizeHint back to QTabWidget's own
// hints.
QSize TCBPageControlEx::currentPageHint(QSize (QWidget::*hint)() const) const
{
    const QWidget *page = currentWidget();
    if (!m_sizedToPage || page == nullptr || !tabBar()->isHidden())
        return {};
    return (page->*hint)().expandedTo(page->minimumSize());
}

QSize TCBPageControlEx::sizeHint() const
{
    const QSize page = currentPageHint(&QWidget::sizeHint);
    return page.isValid() ? page : QTabWidget::sizeHint();
}

QSize TCBPageControlEx::minimumSizeHint() const
{
    const QSize page = currentPageHint(&QWidget::minimumSizeHint);
    return page.isValid() ? page : QTabWidget::minimumSizeHint();
}

void TCBPageControlEx::SetTabsVisible(bool visible)
{
    tabBar()->setVisible(visible);
    setDocumentMode(!visible);
}

QWidget *TCBPageControlEx::ActivePage() const
{
    return m_hasActive ? currentWidget() : nullptr;
}

int TCBPageControlEx::ActivePageIndex() const
{
    return m_hasActive ? currentIndex() : -1;
}

void TCBPageControlEx::SetActivePage(QWidget *page)
{
    QWidget *before = ActivePage();
    if (page && indexOf(page) < 0)
        return;
    // Keeps the currentChanged handler quiet during setCurrentWidget; with the tab strip visible
    // OnShow would otherwise fire twice.
    m_changingInCode = true;
    if (page)
        setCurrentWidget(page);
    m_hasActive = page != nullptr;
    m_changingInCode = false;
    if (page && page != before)
        emit OnShow(page);
}

QWidget *TCBPageControlEx::FindNextEnabledPage(QWidget *current, bool forward) const
{
    if (count() == 0)
        return nullptr;
    // Starts one step outside the range, so the first step lands on page 0 or on count() - 1.
    int index = current ? indexOf(current) : (forward ? -1 : count());
    for (;;) {
        index += forward ? 1 : -1;
        if (index < 0 || index >= count())
            return nullptr;
        // Enabled relative to this control: disabling the control itself does not rule its pages
        // out.
        if (widget(index)->isEnabledTo(this))
            return widget(index);
    }
}

int TCBPageControlEx::HelpContext(const QWidget *page)
{
    return page ? page->property(kHelpContext).toInt() : 0;
}

void TCBPageControlEx::SetHelpContext(QWidget *page, int context)
{
    page->setProperty(kHelpContext, context);
}
