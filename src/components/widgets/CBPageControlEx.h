#pragma once
// The page control under the wizards: pages that can be shown without a tab
// strip, an active page that may be none (a wizard's steps before the first
// Next), and the search for the next enabled page.

#include <QTabWidget>

class TCBPageControlEx : public QTabWidget {
    Q_OBJECT
public:
    explicit TCBPageControlEx(QWidget *parent = nullptr);

    // Hides the tab strip: the pages fill the control and change only in code.
    void SetTabsVisible(bool visible);

    // The active page, or none.
    QWidget *ActivePage() const;
    // -1 when there is no active page.
    int ActivePageIndex() const;
    // Makes page (or none) the active page; OnShow fires when that changes it.
    void SetActivePage(QWidget *page);

    // The next enabled page after current (none: from the start, or from
    // the end going backward); none past either end, without wrapping.
    QWidget *FindNextEnabledPage(QWidget *current, bool forward) const;

    // With the tab strip hidden, the control asks for the room of the page
    // it shows rather than of its largest page: for a control that scrolls.
    void SetSizedToCurrentPage(bool sized);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // A page's help context, which a form takes on while the page is shown.
    static int HelpContext(const QWidget *page);
    static void SetHelpContext(QWidget *page, int context);

signals:
    // page became the active page.
    void OnShow(QWidget *page);

private:
    // The hints of the page shown, when the control is sized to it.
    QSize currentPageHint(QSize (QWidget::*hint)() const) const;

    bool m_hasActive = true;
    bool m_sizedToPage = false;
    bool m_changingInCode = false;
};
