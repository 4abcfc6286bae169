// The map file viewer on a .MAP fixture: Cancel leaves the map byte for byte
// with the edited work copy beside it, OK replaces it whole, a failed write
// keeps it and is reported, and row dialogs in map view keep what they hide.
#include "mainprogram/datamap/DataFrame.h"
#include "mainprogram/datamap/ReadParams.h"
#include "mainprogram/datamap/ViewMapFile.h"

#include "Common/devices/Device.h"
#include "platform/Notifier.h"
#include "platform/VXInifiles.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

struct MapFixture {
    MapFixture()
    {
        device.FlashSize = 0x8000;
        device.EepromSize = 0x400;
        QFile::copy(vextest::fixturePath(QStringLiteral("datamap/Board.MAP")), map());
        QFile::setPermissions(map(), QFile::ReadOwner | QFile::WriteOwner);
        original = vextest::readAll(map());
    }
    QString map() const { return folder.filePath(QStringLiteral("Board.MAP")); }
    QString work() const { return folder.filePath(QStringLiteral("Board.TMP")); }

    QTemporaryDir folder;
    TDevice device;
    QByteArray original;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped{notifier};
};

TEST(ViewMapFileForm, CancelLeavesTheMapAndOkReplacesItWhole)
{
    MapFixture fixture;
    vextest::whenModalOpens([&](QWidget *widget) {
        auto *viewer = qobject_cast<TfViewMapFile *>(widget);
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->windowTitle(), "Map File Viewer - " + fixture.map());
        EXPECT_EQ(viewer->edMapDate->text(), "01/12/2026 09:30");
        EXPECT_EQ(viewer->edMapAuthor->text(), "Line 3");
        ASSERT_EQ(viewer->dfFlashMap->lv->topLevelItemCount(), 1);
        // The row dialog hides destination, location and scaling and keeps them.
        vextest::whenModalOpens([](QWidget *dialog) { return qobject_cast<TfReadParam *>(dialog) != nullptr; },
                                [](QWidget *dialog) {
                                    auto *row = qobject_cast<TfReadParam *>(dialog);
                                    EXPECT_FALSE(row->panBot->isVisible());
                                    row->edName->setText(QStringLiteral("Serial2"));
                                    QTest::mouseClick(row->btnOK, Qt::LeftButton);
                                });
        QTreeWidget *lv = viewer->dfFlashMap->lv;
        const QPoint at = lv->visualItemRect(lv->topLevelItem(0)).center();
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, at);
        vextest::saveSnapshot(viewer, QStringLiteral("ViewMapFile"));
        QTest::mouseClick(viewer->btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(TfViewMapFile::Display(fixture.map(), &fixture.device));
    EXPECT_EQ(vextest::readAll(fixture.map()), fixture.original);
    const TVXIniFile work(fixture.work());
    EXPECT_EQ(work.ReadString("MAP Flash Param 0", "0", ""), "Serial2");
    EXPECT_EQ(work.ReadString("MAP Flash Param 0", "6", ""), "(*2#Test.Scaled)<100");
    EXPECT_EQ(work.ReadString("MAP Flash Param 0", "9", ""), "YES");

    // A new viewing starts again from the map; OK without edits writes the flags.
    vextest::whenModalOpens([&](QWidget *widget) {
        auto *viewer = qobject_cast<TfViewMapFile *>(widget);
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->dfFlashMap->lv->topLevelItem(0)->text(1), "Serial");
        QTest::mouseClick(viewer->btnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(TfViewMapFile::Display(fixture.map(), &fixture.device));
    EXPECT_EQ(vextest::readAll(fixture.map()), vextest::readAll(fixture.work()));
    const TVXIniFile map(fixture.map());
    EXPECT_EQ(map.ReadString("Flash", "Read Data", ""), "1");
    EXPECT_EQ(map.ReadString("Eeprom", "Read Data", ""), "1");
    EXPECT_EQ(map.ReadString("MAP Flash Param 0", "0", ""), "Serial");
}

TEST(ViewMapFileForm, AFailedWriteKeepsTheMapAndIsReported)
{
    MapFixture fixture;
    TfViewMapFile viewer(fixture.map(), &fixture.device);
    bool saved = true;
    {
        const vextest::FileSizeLimit limit(64);
        saved = viewer.SaveMap();
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(fixture.notifier.messages().size(), 1);
    EXPECT_TRUE(fixture.notifier.messages().at(0).text.startsWith("Unable to save " + fixture.map()));
    EXPECT_EQ(vextest::readAll(fixture.map()), fixture.original);
}

// The count is the file's word, not its content: rows come only from the
// item sections the map holds, and a count it does not bear out is reported
// once, naming the map the user opened (not the viewer's work copy).
TEST(ViewMapFileForm, ACountTheMapDoesNotBearOutGivesOnlyItsItemsAndOneReport)
{
    MapFixture fixture;
    vextest::writeFile(fixture.map(), "[MAP Flash]\r\nRead Count=100000\r\n[MAP Flash Param 1]\r\n0=Serial\r\n"
                                      "[MAP Eeprom]\r\nRead Count=0\r\n");
    TfViewMapFile viewer(fixture.map(), &fixture.device);
    ASSERT_EQ(viewer.dfFlashMap->lv->topLevelItemCount(), 1);
    EXPECT_EQ(viewer.dfFlashMap->lv->topLevelItem(0)->text(1), "Serial");
    EXPECT_EQ(viewer.dfEepromMap->lv->topLevelItemCount(), 0);
    ASSERT_EQ(fixture.notifier.messages().size(), 1);
    EXPECT_EQ(fixture.notifier.messages().at(0).text,
              "The data map file '" + fixture.map()
                  + "' gives Read Count=100000 in [MAP Flash] but holds 1 of those items; only the items it holds are "
                    "read.");
}

TEST(ViewMapFileForm, AMapWithoutHeaderShowsNone)
{
    MapFixture fixture;
    vextest::writeFile(fixture.map(), "[MAP Flash]\r\nRead Count=0\r\n");
    TfViewMapFile viewer(fixture.map(), &fixture.device);
    EXPECT_EQ(viewer.edMapDate->text(), "None");
    EXPECT_EQ(viewer.edMapAuthor->text(), "None");
    TfViewMapFile missing(fixture.folder.filePath(QStringLiteral("Gone.MAP")), &fixture.device);
    EXPECT_EQ(missing.edMapDate->text(), "");
    EXPECT_FALSE(missing.dfFlashMap->State().Enabled);
}

} // namespace
