/*
 * Sets states on a channel through its setters and checks what the panel over it displays, with no
 * engine or programmer behind it. In the other direction, mouse events sent to the panel's widgets
 * are checked by the channel's state and by the callbacks a host would install. The fixture makes
 * a fresh channel and a shown panel for each of its tests. Layout depends on the panel's size and
 * the multiplexer count, so tests that need large mode resize first. The picture test at the end
 * works without a channel. Snapshots are saved along the way for viewing.
 */
#include "components/widgets/KelvoPanel.h"

#include "components/channel/KelvoFrame.h"
#include "components/widgets/KelvoPictures.h"
#include "components/channel/MUXChannelList.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// A channel as a host sets one up, and its panel.
class KelvoPanelTest : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so the panel already exists when the name
    // is set and has to follow the change. The width of 420 stays under the 555 that large mode
    // needs.
    KelvoPanelTest()
    {
        channel->SetMachineName("Kodo1A @address: 3");
        channel->SetAddressNode(3);
        panel->resize(420, 480);
        vextest::showActive(panel.get());
    }

    // The first good poll of a waiting programmer.
    void pollWaiting()
    {
        // Both errors are cleared as well as the state being set, so this also brings a channel
        // back from an error left by an earlier step.
        channel->SetCommsErrorStatus(0);
        channel->SetSystemErrorStatus(0);
        channel->SetSystemStatus(1);
    }

    // Null means that neither phase is on view; otherwise the result tells which blink phase is in
    // front.
    QLabel *frontPicture() const
    {
        if (panel->Image1->isVisible())
            return panel->Image1;
        return panel->Image2->isVisible() ? panel->Image2 : nullptr;
    }

    // Looks the row up anew at each call, so no item pointer is kept across a change of the
    // multiplexer count. A row out of range gives null, which is why the row count is asserted
    // first.
    QTreeWidgetItem *channelRow(int row) const { return panel->lvChannels->topLevelItem(row); }

    // The order of these members matters. The channel must exist before the list and the panel are
    // made from it, and on destruction the panel goes first, while owner goes last and deletes the
    // channel as its child.
    QObject owner;
    TKelvo *channel = new TKelvo(&owner);
    TMUXChannelList &list = TMUXChannelList::Of(*channel);
    std::unique_ptr<TfKelvoPanel> panel = std::make_unique<TfKelvoPanel>(*channel);
};

TEST_F(KelvoPanelTest, LayoutModeFollowsTheSize)
{
    struct Case {
        int width, height, muxCount;
        bool large, tiny;
    };
    // The cases sit on both sides of the limits. Large mode needs a width of 555 and a height of
    // 550, or 700 with four sub-channels. Tiny mode is reached by width alone at 369x800 and by
    // height alone at 400x299.
    const Case cases[] = {
        {554, 800, 0, false, false}, {555, 549, 0, false, false}, {555, 550, 0, true, false},
        {555, 699, 4, false, false}, {555, 700, 4, true, false},  {369, 800, 0, false, true},
        {400, 299, 0, false, true},  {185, 275, 0, false, true},
    };
    for (const Case &c : cases) {
        // The count is part of the layout rule: 555x550 is large without sub-channels, yet 555x699
        // is not with four.
        list.SetMUXCount(c.muxCount);
        panel->resize(c.width, c.height);
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(panel->LargeMode(), c.large) << size;
        EXPECT_EQ(panel->TinyMode(), c.tiny) << size;
        // Large mode brings in the information list and the report button and takes away the name
        // label; the normal and tiny layouts do the reverse.
        EXPECT_EQ(panel->lvInfo->isVisible(), c.large) << size;
        EXPECT_EQ(panel->labName->isVisible(), !c.large) << size;
        EXPECT_EQ(panel->btnReport->isVisible(), c.large) << size;
    }
}

TEST_F(KelvoPanelTest, ShowsTheChannelsStatusAndPicture)
{
    EXPECT_EQ(frontPicture(), nullptr) << "no picture before the first state";
    pollWaiting();
    EXPECT_EQ(panel->labCurrentStatus->text(), "Programmer is Waiting");
    EXPECT_EQ(panel->labCurrentStatus->toolTip(), "Waiting for a command from the PC");
    ASSERT_NE(frontPicture(), nullptr);
    EXPECT_EQ(panel->labName->text(), "Kodo1A @address: 3");

    // Blinking swaps the two decoded pictures without drawing them again.
    const qint64 first = panel->Image1->pixmap().cacheKey();
    // The flag picks the phase: true puts Image1 in front, false Image2. The pixmap's cache key
    // would change if its contents were drawn again, so an equal key shows that the blink only
    // switches labels.
    channel->FlashBitmap(true);
    EXPECT_EQ(frontPicture(), panel->Image1);
    channel->FlashBitmap(false);
    EXPECT_EQ(frontPicture(), panel->Image2);
    EXPECT_EQ(panel->Image1->pixmap().cacheKey(), first);

    channel->SetCommsErrorStatus(25);
    EXPECT_NE(panel->Image1->pixmap().cacheKey(), first) << "a new state brings its own pair";
    EXPECT_FALSE(panel->labErrorMess->text().isEmpty());

    // Here the panel itself is disabled, not the channel. Enabling it again brings the picture
    // back without a new poll.
    panel->setEnabled(false);
    EXPECT_EQ(frontPicture(), nullptr) << "a disabled panel shows no picture";
    panel->setEnabled(true);
    EXPECT_NE(frontPicture(), nullptr);
    channel->ShowImages = false;
    // ShowImages is a plain assignment, and this call makes the panel take it up.
    panel->RepositonControls();
    EXPECT_EQ(frontPicture(), nullptr);
}

TEST_F(KelvoPanelTest, ButtonsDriveTheConnectionStateMachine)
{
    int stateChanges = 0;
    channel->OnConnectStateChange = [&](QObject *, int) { ++stateChanges; };
    // Manual connect is set before the state so that the Connect button is there to be clicked.
    channel->SetManualConnect(true);
    channel->SetConnectionState(csConnect);
    ASSERT_TRUE(panel->btnConnect->isVisible());
    EXPECT_EQ(panel->btnConnect->text(), "Connect");
    EXPECT_EQ(panel->btnConnect->toolTip(), "Click button to start the programming sequence");
    // The click moves the channel from csConnect to csAbort, which greys out this button and
    // offers Abort in its place.
    QTest::mouseClick(panel->btnConnect, Qt::LeftButton);
    EXPECT_EQ(channel->ConnectionState(), csAbort);
    EXPECT_FALSE(panel->btnConnect->isEnabled());
    ASSERT_TRUE(panel->btnAbort->isVisible());
    QTest::mouseClick(panel->btnAbort, Qt::LeftButton);
    EXPECT_EQ(channel->ConnectionState(), csAborting);
    EXPECT_TRUE(channel->Aborted);
    EXPECT_EQ(panel->btnAbort->text(), "Aborting");

    // The engine enables the connect button while it waits for the disconnect.
    channel->SetConnectionState(csDisconnect);
    // The first click left this button disabled, and a disabled button ignores clicks, so the next
    // one would change nothing without this call.
    channel->SetButtonEnabled(TKelvoButtonId::Connect, true);
    QTest::mouseClick(panel->btnConnect, Qt::LeftButton);
    EXPECT_EQ(channel->ConnectionState(), csDisconnecting);
    EXPECT_EQ(panel->btnConnect->text(), "Disconnecing") << "the default caption keeps its spelling";
    // From csConnect the channel moves to csAbort, csAborting, csDisconnect and csDisconnecting,
    // which makes four changes. Entering csConnect may add one more, hence a lower bound.
    EXPECT_GE(stateChanges, 4);
    vextest::saveSnapshot(panel.get(), "KelvoPanel_Disconnecting");
}

TEST_F(KelvoPanelTest, ChannelListShowsTheSubChannels)
{
    list.SetMUXCount(0);
    ASSERT_EQ(panel->lvChannels->topLevelItemCount(), 5);
    EXPECT_EQ(channelRow(0)->text(0), "1");
    // Without sub-channels the rows show the lines of the caption instead: the text is split at
    // the line breaks, so the third line lands in row 2.
    channel->SetCurrentStatusCaption("Erasing\nProgramming\nVerifying");
    EXPECT_EQ(channelRow(2)->text(2), "Verifying");
    EXPECT_EQ(channelRow(0)->text(1), "IN PROGRESS");

    // A height of 760 clears the 700 that large mode needs with four sub-channels.
    panel->resize(760, 760);
    // The entries go by position, so the 0 switches off the second sub-channel, row 1. The list is
    // shorter than the four rows, and row 2, which has no entry, still takes a result below.
    channel->MUXEnabledList = "1,0";
    list.SetMUXCount(4);
    ASSERT_TRUE(panel->LargeMode());
    ASSERT_EQ(panel->lvChannels->topLevelItemCount(), 4);
    EXPECT_EQ(channelRow(1)->text(1), "DISABLED");
    // The 31 and 32 are the ids that a report request hands back; the checks below expect 32 for
    // row 2.
    list.SetMUXChannelStatus(0, 0, "PASS", "Programmed", 31, true);
    list.SetMUXChannelStatus(2, 1, "FAIL", "Verify error", 32, true);
    EXPECT_EQ(channelRow(0)->background(1).color(), QColor(0, 128, 0));
    EXPECT_EQ(channelRow(2)->background(1).color(), QColor(255, 0, 0));
    EXPECT_FALSE(channelRow(0)->icon(0).isNull());
    // One pass out of two results gives 50 %. The disabled row 1 and row 3, which has no result
    // yet, are not counted.
    list.GenerateMUXSummary(true);
    EXPECT_TRUE(panel->labSummary->text().contains("PASS RATE= 50 %"));

    // Choosing a row with the mouse readies its report.
    QList<int> reports;
    channel->OnTriggerReport = [&](QObject *, int, int id) { reports.append(id); };
    // A press anywhere on the row, also past the last column, chooses it.
    const QRect third = panel->lvChannels->visualItemRect(channelRow(2));
    // The rightmost pixel of the viewport. The assertion below makes sure that no column reaches
    // it, so the press really tests the empty part of the row.
    const int pastColumns = panel->lvChannels->viewport()->width() - 1;
    ASSERT_EQ(panel->lvChannels->indexAt(QPoint(pastColumns, third.center().y())), QModelIndex());
    QTest::mousePress(panel->lvChannels->viewport(), Qt::LeftButton, {}, QPoint(pastColumns, third.center().y()));
    QTest::mouseRelease(panel->lvChannels->viewport(), Qt::LeftButton, {}, QPoint(pastColumns, third.center().y()));
    // Rows count from 0 but the button caption counts from 1, so row 2 reads "Ch 3".
    EXPECT_EQ(list.SelectedRow(), 2);
    EXPECT_EQ(panel->btnReport->text(), "Report - Ch 3");
    EXPECT_TRUE(panel->btnReport->isEnabled());
    // A single click only selects. The double-click after it asks for the report once, which
    // leaves exactly one id in the list.
    QTest::mouseClick(panel->lvChannels->viewport(), Qt::LeftButton, {}, third.center());
    QTest::mouseDClick(panel->lvChannels->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(reports, QList<int>({32}));
    QTest::mouseClick(panel->btnReport, Qt::LeftButton);
    QTest::mouseDClick(panel->labID, Qt::LeftButton);
    EXPECT_EQ(reports, QList<int>({32, 32, 32})) << "report button and record id";
    EXPECT_TRUE(panel->miGenerateReport->isEnabled());
    vextest::saveSnapshot(panel.get(), "KelvoPanel_LargeMultiplexer");
}

TEST_F(KelvoPanelTest, InformationListOpensTheScriptAndNVRFile)
{
    panel->resize(707, 769);
    ASSERT_TRUE(panel->LargeMode());
    ASSERT_EQ(panel->lvInfo->topLevelItemCount(), 11);
    channel->SetScriptName("LINE1.ZSC");
    // The row shows just the file name, "board.nvr", without its folders.
    channel->SetPromptNVRFileName("/data/params/board.nvr");
    QTreeWidgetItem *scriptRow = panel->lvInfo->topLevelItem(1);
    EXPECT_EQ(scriptRow->text(0), "Script Name");
    EXPECT_EQ(scriptRow->text(1), "LINE1.ZSC");
    EXPECT_EQ(scriptRow->toolTip(1), "Login and double-click to change script");
    EXPECT_EQ(panel->lvInfo->topLevelItem(7)->text(1), "board.nvr");

    int scriptClicks = 0;
    int nvrClicks = 0;
    channel->OnScriptFileClick = [&](QObject *, int) { ++scriptClicks; };
    channel->OnNVRParameterFileClick = [&](QObject *, int) { ++nvrClicks; };
    // Row 0 is the counter-check: clicking it must reach neither callback. Counts of exactly 1
    // also show that a single click on rows 1 and 7 does not open anything.
    for (int row : {1, 7, 0}) {
        const QRect place = panel->lvInfo->visualItemRect(panel->lvInfo->topLevelItem(row));
        QTest::mouseClick(panel->lvInfo->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseDClick(panel->lvInfo->viewport(), Qt::LeftButton, {}, place.center());
    }
    EXPECT_EQ(scriptClicks, 1);
    EXPECT_EQ(nvrClicks, 1);
}

TEST_F(KelvoPanelTest, HostsHearPressesOnTheLabels)
{
    int presses = 0;
    int doubleClicks = 0;
    QObject::connect(panel.get(), &TfKelvoPanel::OnMouseDown, [&](QMouseEvent *) { ++presses; });
    QObject::connect(panel.get(), &TfKelvoPanel::OnDblClick, [&] { ++doubleClicks; });
    QTest::mouseClick(panel->labStatus, Qt::LeftButton);
    QTest::mouseDClick(panel->labName, Qt::LeftButton);
    QTest::mouseDClick(panel->Image1, Qt::LeftButton);
    // A lower bound, because the double-clicks on the other labels contain presses of their own.
    EXPECT_GE(presses, 1);
    EXPECT_EQ(doubleClicks, 1) << "the pictures take no double-click";
}

// A channel in each state, to look at.
TEST_F(KelvoPanelTest, SnapshotsOfEveryState)
{
    struct State {
        const char *name;
        std::function<void(TKelvo &)> reach;
    };
    // The steps start from a waiting channel, so "Stopped" has nothing to do. The system errors 11
    // and 45 lead to different error pictures.
    const State states[] = {
        {"Stopped", [](TKelvo &) {}},
        {"Waiting", [](TKelvo &k) { k.SetOverrideError(oeTargetSense); }},
        {"Programming", [](TKelvo &k) { k.SetSystemStatus(5); }},
        {"Success", [](TKelvo &k) { k.SetSystemStatus(37); }},
        {"KelvoError", [](TKelvo &k) { k.SetSystemErrorStatus(11); }},
        {"PhoneError", [](TKelvo &k) { k.SetSystemErrorStatus(45); }},
        {"CommsError", [](TKelvo &k) { k.SetCommsErrorStatus(25); }},
        {"DBWait", [](TKelvo &k) { k.SetOverrideError(oeDBWait); }},
        {"Barcode", [](TKelvo &k) { k.SetOverrideError(oeBarcode); }},
    };
    list.SetMUXCount(0);
    channel->SetShowDisplayNotes(true);
    // The doubled backslash puts a backslash and an n into the text, not a line break.
    channel->SetDisplayNotes("Fit board in jig\\nPress Connect");
    channel->SetScriptTimeLabel("00:12");
    channel->SetManualConnect(true);
    channel->SetConnectionState(csConnect);
    for (const State &state : states) {
        // pollWaiting does not touch the override, so without this line oeTargetSense from
        // "Waiting" would carry over into "Programming".
        channel->SetOverrideError(oeNone);
        pollWaiting();
        state.reach(*channel);
        // Fixes the blink phase, so that the snapshots do not depend on it.
        channel->FlashBitmap(true);
        vextest::saveSnapshot(panel.get(), QString("KelvoPanel_%1").arg(state.name));
    }
    // The channel is still in the last state, Barcode, so these show it in the tiny and the large
    // layout.
    for (QSize size : {QSize(185, 275), QSize(707, 769)}) {
        panel->resize(size);
        vextest::saveSnapshot(panel.get(), QString("KelvoPanel_%1x%2").arg(size.width()).arg(size.height()));
    }
}

TEST(KelvoPictures, EveryStateHasTwoPhasesInBothSizes)
{
    QWidget sheet;
    auto *grid = new QGridLayout(&sheet);
    for (int i = 0; i < kKelvoPictureCount; ++i) {
        const QPixmap small = KelvoPicture(i, TKelvoPictureSize::Small);
        const QPixmap large = KelvoPicture(i, TKelvoPictureSize::Large);
        EXPECT_EQ(small.size(), QSize(175, 140)) << i;
        EXPECT_EQ(large.size(), QSize(350, 280)) << i;
        // An odd index is the second phase of the pair begun by the index before it. Were the two
        // equal, the blinking could not be seen.
        if (i % 2 == 1) {
            EXPECT_NE(small.toImage(), KelvoPicture(i - 1, TKelvoPictureSize::Small).toImage()) << i;
        }
        auto *cell = new QLabel;
        cell->setPixmap(small);
        // Six pictures to a row, so index 7 goes to row 1, column 1. The layout belongs to the
        // sheet, which thereby becomes the parent of the cells and deletes them.
        grid->addWidget(cell, i / 6, i % 6);
    }
    // An index past the last picture gives a null pixmap.
    EXPECT_TRUE(KelvoPicture(18, TKelvoPictureSize::Small).isNull());
    vextest::saveSnapshot(&sheet, "KelvoPictures");
    QLabel large;
    large.setPixmap(KelvoPicture(12, TKelvoPictureSize::Large));
    vextest::saveSnapshot(&large, "KelvoPicture_Large12");
}

} // namespace
