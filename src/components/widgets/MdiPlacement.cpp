#include "components/widgets/MdiPlacement.h"

#include <QEvent>
#include <QChildEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

void PlaceSubWindow(QMdiSubWindow *child, const QSize &contents)
{
    QMdiArea *area = child->mdiArea();
    if (area == nullptr)
        return;
    const QMargins frame = child->contentsMargins();
    QSize size = (contents + QSize(frame.left() + frame.right(), frame.top() + frame.bottom()))
                     .expandedTo(child->minimumSizeHint());
    // An area not shown yet has no work area to go by.
    if (!area->isVisible()) {
        child->resize(size);
        return;
    }
    const QRect work = area->viewport()->rect();
    size = size.boundedTo(work.size());
    int open = 0;
    for (const QMdiSubWindow *other : area->subWindowList())
        open += other != child && other->isVisible() && !other->isMinimized() ? 1 : 0;
    // Each window one title bar lower and further right, so every title
    // shows; one as large as the area gives up to a quarter of it for that.
    // Back to the corner when the next step would leave the work area.
    const QSize least = child->minimumSizeHint().expandedTo(work.size() * 3 / 4).boundedTo(size);
    const int step = qMax(1, child->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, child));
    const int steps = qMin(work.width() - least.width(), work.height() - least.height()) / step + 1;
    const int at = (open % qMax(1, steps)) * step;
    child->setGeometry(QRect(work.topLeft() + QPoint(at, at), size.boundedTo(work.size() - QSize(at, at))));
}

void WidenSubWindowToFit(QWidget *inside)
{
    QMdiSubWindow *child = nullptr;
    for (QWidget *w = inside; w && !child; w = w->parentWidget())
        child = qobject_cast<QMdiSubWindow *>(w);
    if (child == nullptr || child->mdiArea() == nullptr || child->widget() == nullptr || child->isMaximized()
        || child->isMinimized())
        return;
    if (QLayout *layout = child->widget()->layout())
        layout->activate(); // measures the new text, not the one before
    const QRect work = child->mdiArea()->viewport()->rect();
    const QMargins frame = child->contentsMargins();
    const int width = qMin(child->widget()->minimumSizeHint().width() + frame.left() + frame.right(), work.width());
    if (width <= child->width())
        return;
    QRect placed = child->geometry();
    placed.setWidth(width);
    if (placed.right() > work.right())
        placed.moveRight(work.right());
    child->setGeometry(placed);
}

namespace {

class TSubWindowsInside : public QObject
{
public:
    explicit TSubWindowsInside(QMdiArea *area) : QObject(area), m_area(area) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
            MoveInside();
            break;
        case QEvent::ChildPolished: // a new sub-window, whole by now
            if (auto *child = qobject_cast<QMdiSubWindow *>(static_cast<QChildEvent *>(event)->child()))
                child->installEventFilter(this);
            break;
        case QEvent::WindowStateChange:
            // A window restored from maximised takes the place it had before,
            // which a smaller area than then may not hold; it takes that
            // place after this event.
            if (qobject_cast<QMdiSubWindow *>(watched))
                QMetaObject::invokeMethod(this, [this] { MoveInside(); }, Qt::QueuedConnection);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void MoveInside() const
    {
        const QRect work = m_area->viewport()->rect();
        for (QMdiSubWindow *child : m_area->subWindowList()) {
            if (!child->isVisible() || child->isMaximized() || child->isMinimized()
                || work.contains(child->geometry()))
                continue;
            QRect placed(child->pos(), child->size().boundedTo(work.size()));
            if (placed.right() > work.right())
                placed.moveRight(work.right());
            if (placed.bottom() > work.bottom())
                placed.moveBottom(work.bottom());
            placed.moveTopLeft(QPoint(qMax(placed.left(), work.left()), qMax(placed.top(), work.top())));
            child->setGeometry(placed);
        }
    }

    QMdiArea *m_area;
};

} // namespace

void KeepSubWindowsInside(QMdiArea *area)
{
    area->viewport()->installEventFilter(new TSubWindowsInside(area));
}
