/*
 * Checks how the page control searches for the next enabled page and how it tracks its current
 * page. The fixture gives each test a fresh control with four enabled pages, so a test may disable
 * pages or switch between them freely. One test compares search results, the other reads back the
 * current page and counts the signals sent.
 */
#include "components/widgets/CBPageControlEx.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

class CBPageControlExTest : public ::testing::Test {
protected:
    CBPageControlExTest()
    {
        for (QWidget *&page : pages) {
            page = new QWidget;
            control.addTab(page, "page");
        }
    }

    TCBPageControlEx control;
    QWidget *pages[4] = {};
};

TEST_F(CBPageControlExTest, FindsTheNextEnabledPageWithoutWrapping)
{
    pages[0]->setEnabled(false);
    pages[2]->setEnabled(false);
    struct Case {
        int from; // -1: no current page
        bool forward;
        int expected; // -1: none
    };
    // Pages 1 and 3 are the enabled ones. From 3 forward nothing is left, and the search does not
    // wrap to 1. The last two cases start on a disabled page, which still counts as a position.
    const Case cases[] = {
        {-1, true, 1}, {-1, false, 3}, {1, true, 3}, {3, true, -1},
        {3, false, 1}, {1, false, -1}, {0, true, 1}, {2, false, 1},
    };
    for (const Case &c : cases) {
        QWidget *found = control.FindNextEnabledPage(c.from < 0 ? nullptr : pages[c.from], c.forward);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : pages[c.expected])
            << c.from << (c.forward ? " forward" : " backward");
    }
    // Disabling a parent makes isEnabled() false for its children too, yet page 1 must still be
    // found.
    control.setEnabled(false);
    EXPECT_EQ(control.FindNextEnabledPage(nullptr, true), pages[1]) << "a disabled control keeps its pages' own flags";

    TCBPageControlEx empty;
    EXPECT_EQ(empty.FindNextEnabledPage(nullptr, true), nullptr);
}

TEST_F(CBPageControlExTest, ActivePageMayBeNone)
{
    control.SetTabsVisible(false);
    QSignalSpy shown(&control, &TCBPageControlEx::OnShow);
    control.SetActivePage(nullptr);
    EXPECT_EQ(control.ActivePage(), nullptr);
    EXPECT_EQ(control.ActivePageIndex(), -1);
    control.addTab(new QWidget, "added");
    EXPECT_EQ(control.ActivePage(), nullptr) << "adding a page does not activate one";

    control.SetActivePage(pages[0]);
    EXPECT_EQ(control.ActivePageIndex(), 0);
    control.SetActivePage(pages[0]);
    // The third call is the second change, as page 0 was already current in the call before.
    control.SetActivePage(pages[2]);
    EXPECT_EQ(shown.size(), 2) << "only changes show a page";
}

} // namespace
