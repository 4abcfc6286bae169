// Status bar panels: texts whole where the bar has room, and on a narrow bar
// each panel within its own place.
#include "components/widgets/StatusPanels.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QLabel>
#include <QWidget>

namespace {

// The width a panel was designed with and the text it shows; a width of 0 leaves the size to the
// text alone.
struct Panel {
    int designedWidth;
    const char *text;
};
const Panel kPanels[] = {{200, "Programmer Type: Tindle Series III/IV"},
                         {400, "Total FLASH usage - Used: 2.3 KB (0.0%), Free: 16.0 MB bytes (100.0%)"},
                         {0, "Programmer Flash Page Size = 256"},
                         {150, "Record 1 of 3"}};
constexpr int kCount = int(std::size(kPanels));

// A bar of all the sample panels inside a plain window that has no layout of its own, so nothing
// but showAt decides the bar's width.
struct StatusRow {
    StatusRow()
    {
        auto *layout = new QHBoxLayout(bar);
        for (int i = 0; i < kCount; ++i) {
            // Created without a parent: adding it to the bar's layout makes it a child of the bar,
            // which deletes it.
            panels[i] = new TStatusPanel(kPanels[i].designedWidth);
            panels[i]->setFrameShape(QFrame::Panel);
            panels[i]->ShowText(QString::fromUtf8(kPanels[i].text));
            layout->addWidget(panels[i]);
        }
    }

    // The bar placed by a window as an MDI window places its contents: at the
    // width given, whatever the bar's layout would rather have.
    void showAt(int width)
    {
        window.resize(width, bar->sizeHint().height());
        bar->setGeometry(0, 0, width, bar->sizeHint().height());
        window.show();
        // Places the panels at once, so their geometry can be read without waiting for events.
        bar->layout()->activate();
    }

    QWidget window;
    QWidget *bar = new QWidget(&window);
    TStatusPanel *panels[kCount] = {};
};

} // namespace

TEST(StatusPanels, TextsShowWholeWhereTheBarHasRoom)
{
    StatusRow row;
    row.showAt(row.bar->sizeHint().width());
    for (int i = 0; i < kCount; ++i) {
        // Calls the label's own size hint past any override in TStatusPanel, which gives the width
        // the text itself needs.
        const int textWidth = row.panels[i]->QLabel::sizeHint().width();
        // The larger of the two widths applies: a short text such as "Record 1 of 3" still gets
        // its designed 150.
        EXPECT_GE(row.panels[i]->width(), qMax(textWidth, kPanels[i].designedWidth)) << kPanels[i].text;
    }
}

TEST(StatusPanels, ANarrowBarClipsItsPanelsInsteadOfOverlappingThem)
{
    StatusRow row;
    // Makes sure that 786 really is too narrow. If the texts fitted, the checks below would pass
    // without testing any clipping.
    ASSERT_GT(row.bar->sizeHint().width(), 786);
    row.showAt(786);
    for (int i = 0; i + 1 < kCount; ++i)
        EXPECT_LT(row.panels[i]->geometry().right(), row.panels[i + 1]->geometry().left()) << i;
    // The loop compares neighbours only, so the last panel is held against the edge of the bar
    // here.
    EXPECT_LE(row.panels[kCount - 1]->geometry().right(), row.bar->width());
}

TEST(StatusPanels, ALongerTextWidensItsMdiWindowAsFarAsTheAreaAllows)
{
    // Runs the same steps in a wider and a narrower area; the expected width below covers both a
    // window that fits and one that is held back by the area.
    for (const int areaWidth : {1024, 700}) {
        SCOPED_TRACE(areaWidth);
        QMdiArea area;
        area.resize(areaWidth, 500);
        area.show();
        auto *contents = new QWidget;
        auto *layout = new QVBoxLayout(contents);
        layout->addWidget(new QTabWidget, 1);
        auto *row = new QHBoxLayout;
        layout->addLayout(row);
        TStatusPanel *panels[kCount] = {};
        for (int i = 0; i < kCount; ++i) {
            panels[i] = new TStatusPanel(kPanels[i].designedWidth, contents);
            row->addWidget(panels[i]);
        }
        QMdiSubWindow *child = area.addSubWindow(contents);
        // Sized while the panels are still empty, so that later growth comes from the texts.
        child->resize(500, 300);
        child->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        // The texts are set after the window is exposed, because the test is about widening a
        // window already on screen.
        for (int i = 0; i < kCount; ++i)
            panels[i]->ShowText(QString::fromUtf8(kPanels[i].text));
        layout->activate();
        const int needed = contents->minimumSizeHint().width();
        // The contents get the width they need, but no more than the viewport less the window's
        // frame. With a viewport of 700 and frames of 8 in total, the limit would be 692.
        EXPECT_EQ(contents->width(), qMin(needed, area.viewport()->width() - (child->width() - contents->width())));
        EXPECT_LE(child->geometry().right(), area.viewport()->rect().right());
        for (int i = 0; i + 1 < kCount; ++i)
            EXPECT_LT(panels[i]->geometry().right(), panels[i + 1]->geometry().left()) << i;
    }
}

TEST(StatusPanels, AWindowTheUserNarrowedStaysSoWhileTheTextsKeepTheirLength)
{
    QMdiArea area;
    area.resize(1024, 500);
    area.show();
    auto *contents = new QWidget;
    auto *row = new QHBoxLayout(contents);
    auto *panel = new TStatusPanel(50, contents);
    row->addWidget(panel);
    QMdiSubWindow *child = area.addSubWindow(contents);
    child->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    panel->ShowText(QStringLiteral("Record 1 of 3000"));
    // The width after the first text is the reference for both later comparisons.
    const int fitted = child->width();
    child->resize(fitted - 40, child->height());
    // The new text has as many characters as the old and differs in one digit, so it gives no
    // reason to widen the window again.
    panel->ShowText(QStringLiteral("Record 2 of 3000"));
    EXPECT_EQ(child->width(), fitted - 40);
    panel->ShowText(QStringLiteral("Record 2 of 3000 and a longer text"));
    // A text that needs more room does widen the window, and beyond the earlier fitted width, not
    // merely back to it.
    EXPECT_GT(child->width(), fitted);
}
