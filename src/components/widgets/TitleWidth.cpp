#include "components/widgets/TitleWidth.h"

#include <QApplication>
#include <QFontMetrics>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

int TitleBarWidth(const QWidget &window)
{
    // Managers draw titles in a bold font of about the application's size;
    // the icon and three buttons take a square each of the bar's height.
    QFont title = QApplication::font();
    title.setBold(true);
    const QFontMetrics metrics(title);
    const int bar = metrics.height() + 10;
    return metrics.horizontalAdvance(window.windowTitle()) + 4 * bar + 2 * metrics.averageCharWidth();
}

void KeepTitleWhole(QWidget &window)
{
    const int width = TitleBarWidth(window);
    // A layout of fixed size sizes the window from its own hint, which a
    // strut widens; a minimum on the window alone would be overridden.
    if (auto *column = qobject_cast<QVBoxLayout *>(window.layout()))
        column->addStrut(width);
    window.setMinimumWidth(std::max(window.minimumWidth(), width));
}
