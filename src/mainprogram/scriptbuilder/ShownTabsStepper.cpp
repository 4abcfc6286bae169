#include "mainprogram/scriptbuilder/ShownTabsStepper.h"

#include <QEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

TShownTabsStepper::TShownTabsStepper(QTabWidget *tabs, QWidget *window, std::function<bool()> active)
    : QObject(tabs), m_tabs(tabs), m_active(std::move(active))
{
    QTabBar *bar = tabs->tabBar();
    for (QToolButton *button : bar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly)) {
        if (button->arrowType() == Qt::LeftArrow)
            m_left = button;
        else if (button->arrowType() == Qt::RightArrow)
            m_right = button;
    }
    for (QToolButton *button : {m_left, m_right}) {
        if (!button)
            continue;
        // The bar's own handler is replaced, not added to.
        QObject::disconnect(button, nullptr, bar, nullptr);
        connect(button, &QToolButton::clicked, this, [this, button] { Step(button == m_right ? 1 : -1, false); });
        button->installEventFilter(this);
    }
    connect(tabs, &QTabWidget::currentChanged, this, &TShownTabsStepper::updateArrows);
    // Back as Shift+Tab: X delivers Ctrl+Shift+Tab as Tab or as Backtab by
    // its key map, and a Backtab that finds no shortcut is tried as Shift+Tab.
    for (const auto &[keys, step] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1}}) {
        auto *shortcut = new QShortcut(keys, window, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] {
            if (m_active())
                Step(step, true);
        });
    }
}

int TShownTabsStepper::Neighbour(int step, bool wrap) const
{
    const int count = m_tabs->count();
    int index = m_tabs->currentIndex();
    for (int tried = 1; tried < count; ++tried) {
        index += step;
        if (index < 0 || index >= count) {
            if (!wrap)
                return -1;
            index = (index + count) % count;
        }
        if (m_tabs->isTabVisible(index) && m_tabs->isTabEnabled(index))
            return index;
    }
    return -1;
}

void TShownTabsStepper::Step(int step, bool wrap)
{
    const int next = Neighbour(step, wrap);
    if (next >= 0)
        m_tabs->setCurrentIndex(next);
}

bool TShownTabsStepper::eventFilter(QObject *watched, QEvent *event)
{
    // The bar enables its arrows by its own measure; ours follows the shown tabs.
    if (event->type() == QEvent::EnabledChange && !m_updating)
        updateArrows();
    return QObject::eventFilter(watched, event);
}

void TShownTabsStepper::updateArrows()
{
    m_updating = true;
    if (m_left)
        m_left->setEnabled(Neighbour(-1, false) >= 0);
    if (m_right)
        m_right->setEnabled(Neighbour(1, false) >= 0);
    m_updating = false;
}
