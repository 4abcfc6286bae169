/*
 * Runs free functions that refill combo boxes and adjust tab pages against real Qt widgets,
 * without showing a window. Each combo box has a signal spy beside it, so the tests see what a
 * refill leaves selected and also whether listeners were told. The baud rate test refills one box
 * for family after family, so its steps depend on the selection left by the step before.
 */
#include "Common/forms/ZenoInfoControls.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>
#include <QTabWidget>

namespace {

constexpr quint8 kAtmelSerial = 7;
constexpr quint8 kAMS = 24;
constexpr quint8 kXMEGA = 20;
constexpr quint8 kNoBootloader = 1;

QStringList itemsOf(const QComboBox &box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items.append(box.itemText(i));
    return items;
}

TEST(SetBaudRateOptions, OffersTheFamilysRatesAndKeepsTheShownOneWithoutFiringChanges)
{
    QComboBox box;
    QSignalSpy changes(&box, &QComboBox::currentIndexChanged);
    SetBaudRateOptions(&box, kAtmelSerial);
    EXPECT_EQ(box.count(), 11);
    EXPECT_EQ(box.itemText(0), "230400");
    EXPECT_EQ(box.currentIndex(), -1);

    box.setCurrentIndex(box.findText("115200"));
    changes.clear();
    SetBaudRateOptions(&box, kAMS);
    EXPECT_EQ(itemsOf(box).first(), "2400");
    EXPECT_EQ(box.currentText(), "115200");

    box.setCurrentIndex(box.findText("2400"));
    // Drops the change made by the test's own selection, so the zero checked at the end covers the
    // two refills that follow: 2400 is not in the new list and falls to index -1, then the list is
    // emptied, both silently.
    changes.clear();
    SetBaudRateOptions(&box, kXMEGA);
    EXPECT_EQ(itemsOf(box), QStringList({"57600", "76800", "115200", "230400", "368640", "491520"}));
    EXPECT_EQ(box.currentIndex(), -1);

    SetBaudRateOptions(&box, kNoBootloader);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(changes.size(), 0);
}

TEST(AddConnectionTypes, EntriesCarryTheirCodes)
{
    QComboBox box;
    QSignalSpy changes(&box, &QComboBox::currentIndexChanged);
    AddConnectionTypes(&box, false);
    EXPECT_EQ(box.count(), 10);
    AddConnectionTypes(&box, true);
    EXPECT_EQ(box.count(), 11);
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(box.itemText(0), "Zeno Auto-detect -> Zeno Auto-disconnect");

    struct Case {
        int code, index;
    };
    // A code is not a position: 12 sits at index 3 and 5 at index 7. Codes 10 and 13 end at index
    // 0, the same as code 0.
    for (const Case c : {Case{0, 0}, Case{12, 3}, Case{5, 7}, Case{11, 10}, Case{10, 0}, Case{13, 0}})
        EXPECT_EQ(SetConnectionMethodIndex(&box, c.code), c.index) << c.code;
    EXPECT_EQ(box.itemData(SetConnectionMethodIndex(&box, 9)).toInt(), 9);
}

TEST(TabSheets, BorderFollowsTheViewAndEnablingReachesEveryPage)
{
    QTabWidget pages;
    pages.addTab(new QWidget, "Device");
    pages.addTab(new QWidget, "Memory");
    SetTabSheetBorder(&pages, false);
    EXPECT_EQ(pages.widget(1)->contentsMargins(), QMargins(8, 8, 8, 8));
    SetTabSheetBorder(&pages, true);
    EXPECT_EQ(pages.widget(0)->contentsMargins(), QMargins(0, 0, 0, 0));

    EnableTabSheets(false, &pages);
    // isEnabledTo leaves the state of the tab widget itself out, so this tests the page's own
    // flag.
    EXPECT_FALSE(pages.widget(0)->isEnabledTo(&pages));
    EXPECT_FALSE(pages.widget(1)->isEnabledTo(&pages));
    EnableTabSheets(true, &pages);
    EXPECT_TRUE(pages.widget(1)->isEnabledTo(&pages));
}

} // namespace
