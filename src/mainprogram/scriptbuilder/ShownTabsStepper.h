#pragma once
// The tab bar's arrows and Ctrl+Tab step through the shown tabs of a tab
// widget. The bar's own arrows measure against its last tab, hidden ones
// included, and so stop short when the pages at the end are hidden.

#include <QObject>

#include <functional>

class QTabWidget;
class QToolButton;

class TShownTabsStepper : public QObject
{
public:
    // active: whether the tabs are the user's way between the pages now.
    TShownTabsStepper(QTabWidget *tabs, QWidget *window, std::function<bool()> active);

    // The shown tab after (step 1) or before (step -1) the current one,
    // around the ends when wrap is set; -1 for none.
    int Neighbour(int step, bool wrap) const;
    void Step(int step, bool wrap);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateArrows();

    QTabWidget *m_tabs;
    std::function<bool()> m_active;
    QToolButton *m_left = nullptr;
    QToolButton *m_right = nullptr;
    bool m_updating = false;
};
