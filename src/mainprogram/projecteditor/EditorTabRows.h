#pragma once
// The tabs of the editor's tabbed view in as many rows as the width needs:
// one button per shown page of a tab widget whose own tab strip is hidden,
// so every page stays in sight instead of behind scroll arrows.

#include <QList>
#include <QWidget>

class QTabWidget;
class QToolButton;

class TEditorTabRows : public QWidget
{
    Q_OBJECT

public:
    explicit TEditorTabRows(QTabWidget &pages, QWidget *parent = nullptr);

    // Shows a button for each visible page, the current one pressed.
    void Refresh();
    // The button of page index (none for a page out of range).
    QToolButton *Tab(int index) const { return m_tabs.value(index); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Places the shown buttons row by row within width; the height used.
    int arrange(int width, bool move) const;

    QTabWidget &m_pages;
    QList<QToolButton *> m_tabs;
};
