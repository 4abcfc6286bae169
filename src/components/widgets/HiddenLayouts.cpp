/*
 * Recurses through hidden direct children before activating a widget's own layout; a null or
 * visible widget or a separate window ends the descent.
 */
#include "components/widgets/HiddenLayouts.h"

#include <QLayout>
#include <QWidget>

void RemeasureHiddenLayouts(QWidget *widget)
{
    if (widget == nullptr || widget->isVisible())
        return;
    for (QWidget *child : widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            RemeasureHiddenLayouts(child);
    if (QLayout *layout = widget->layout())
        layout->activate();
}
