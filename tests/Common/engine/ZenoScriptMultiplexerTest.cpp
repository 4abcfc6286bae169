// The multiplexer commands against a simulated programmer whose node has four
// sub-channels: selecting one, stepping through the enabled ones, the rows
// of the channel list, and putting the node back when it moved by itself.
#include "Common/engine/ZenoScriptTestSupport.h"

#include "components/channel/MUXChannelList.h"

#include <gtest/gtest.h>

using enginetest::EngineRecordOnSim;

namespace {

// Sets up a node with four sub-channels, counted from 0, and enables rows 0, 1 and 3. Tests run a
// script line, then compare three views of the selection: kelvo's current channel, the
// simulator's, and the bytes that were sent.
class MultiplexerTest : public EngineRecordOnSim {
protected:
    void SetUp() override
    {
        EngineRecordOnSim::SetUp();
        // The simulator, kelvo and the row list hold their own counts, so all three have to be set
        // to 4.
        sim.setMux(0, 4);
        kelvo.MUXCount = 4;
        rows().SetMUXCount(4);
        for (int row = 0; row < 4; ++row)
            rows().SetMUXChannelEnabled(row, row != 2);
        kelvo.AutoMUX = false;
    }
    TMUXChannelList &rows() { return TMUXChannelList::Of(kelvo); }
    QList<QByteArray> selections() const
    {
        QList<QByteArray> sent;
        // The local list hides the inherited method of the same name, so the call needs this->.
        for (const vextest::SimRequest &request : this->sent(CONTROL_MUX))
            sent << request.data;
        return sent;
    }
};

TEST_F(MultiplexerTest, ASubChannelIsSelectedAfterAReset)
{
    // SET_MUX counts from 0 and the message from 1, so 2 sends byte 2 and reports channel 3.
    // SETMUXCHANNEL counts from 1, so 4 below selects 3.
    EXPECT_TRUE(run(QStringLiteral("SET_MUX 2")));
    EXPECT_EQ(message, QStringLiteral("Set MUX Channel to 3"));
    EXPECT_EQ(kelvo.CurrentMUXChannel, 2);
    EXPECT_EQ(sim.muxSelection(0), 2);
    EXPECT_EQ(requestsOf(RESET_ZENO), 1);
    EXPECT_EQ(selections(), QList<QByteArray>{QByteArray(1, '\x02')});

    EXPECT_TRUE(run(QStringLiteral("SETMUXCHANNEL 4")));
    EXPECT_EQ(kelvo.CurrentMUXChannel, 3);
    // SETMUXCHANNEL 0 asks for no sub-channel, which this node refuses.
    EXPECT_FALSE(run(QStringLiteral("SETMUXCHANNEL 0")));
    EXPECT_EQ(message, QStringLiteral("Error setting MUX Channel"));
    // 0 less one is -1, which travels as 0xFF. After the refusal the current channel is still 3.
    EXPECT_EQ(selections().last(), QByteArray(1, '\xFF'));
    EXPECT_EQ(kelvo.CurrentMUXChannel, 3);

    for (const char *line : {"SET_MUX", "SET_MUX two", "SET_MUX -1"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(run(QString::fromLatin1(line)));
        EXPECT_EQ(message, QStringLiteral("Invalid MUX channel"));
    }
    // The three are 2, 3 and 0xFF; the malformed lines were turned down before anything was sent.
    EXPECT_EQ(selections().size(), 3);
}

TEST_F(MultiplexerTest, SteppingThroughTheEnabledSubChannelsLeavesTheirRows)
{
    kelvo.SuccessMessage = QStringLiteral("Programmed OK");
    kelvo.SetId(7);
    ASSERT_TRUE(run(QStringLiteral("SET_MUX 0")));
    // Row 0 is put in progress so that leaving it has a visible effect.
    rows().SetMUXChannelStatus(0, -1, QStringLiteral("IN PROGRESS"), QStringLiteral("Writing"), 7, false);
    // With stepping off, leaving a sub-channel marks it passed.
    ASSERT_TRUE(run(QStringLiteral("SET_MUX 1")));
    EXPECT_EQ(rows().Row(0).Status, QStringLiteral("PASS"));
    EXPECT_EQ(rows().Row(0).Message, QStringLiteral("Programmed OK"));
    EXPECT_EQ(rows().Row(0).ImageIndex, 0);
    // Both status and text are stored in upper case.
    EXPECT_TRUE(run(QStringLiteral("SetMuxChannelMessage #Fail#Voltage low")));
    EXPECT_EQ(rows().Row(1).Status, QStringLiteral("FAIL"));
    EXPECT_EQ(rows().Row(1).Message, QStringLiteral("VOLTAGE LOW"));

    // The next enabled one skips the disabled sub-channel 2 and marks nothing.
    ASSERT_TRUE(run(QStringLiteral("SETNEXTMUXCHANNEL")));
    EXPECT_EQ(message, QStringLiteral("Set MUX Channel to 4"));
    EXPECT_EQ(kelvo.CurrentMUXChannel, 3);
    EXPECT_EQ(rows().Row(1).Status, QStringLiteral("FAIL"));
    EXPECT_TRUE(run(QStringLiteral("SETMUXCHANNELMESSAGE #PASS#Done")));
    EXPECT_EQ(rows().Row(3).Status, QStringLiteral("PASS"));
    EXPECT_EQ(rows().Row(3).ID, QStringLiteral("7"));

    // Sub-channel 3 is the last enabled one, so the step fails, resets the current channel to -1
    // and sends nothing.
    EXPECT_FALSE(run(QStringLiteral("SETNEXTMUXCHANNEL")));
    EXPECT_EQ(message, QStringLiteral("Invalid MUX channel"));
    EXPECT_EQ(kelvo.CurrentMUXChannel, -1);
    EXPECT_EQ(selections(), (QList<QByteArray>{QByteArray(1, '\x00'), QByteArray(1, '\x01'), QByteArray(1, '\x03')}));

    // With automatic stepping the rows are the pass and failure paths' business.
    EXPECT_TRUE(run(QStringLiteral("AUTOMUX ON")));
    // ON is accepted as a line but does not switch stepping on; 1 does.
    EXPECT_FALSE(kelvo.AutoMUX);
    EXPECT_TRUE(run(QStringLiteral("AUTOMUX 1")));
    EXPECT_TRUE(kelvo.AutoMUX);
    ASSERT_TRUE(run(QStringLiteral("SET_MUX 1")));
    rows().SetMUXChannelStatus(1, -1, QStringLiteral("IN PROGRESS"), QStringLiteral("Writing"), 7, true);
    ASSERT_TRUE(run(QStringLiteral("SET_MUX 0")));
    EXPECT_EQ(rows().Row(1).Status, QStringLiteral("IN PROGRESS"));
}

TEST_F(MultiplexerTest, CheckPutsBackANodeThatMovedByItself)
{
    ASSERT_TRUE(run(QStringLiteral("SET_MUX 1")));
    EXPECT_TRUE(run(QStringLiteral("CHECKMUXCHANNEL")));
    // One request is the selection and the other is the check's query. A third would mean the
    // channel had been selected again.
    EXPECT_EQ(selections().size(), 2) << "asked, and left alone";
    // Set before the selection, this makes the node end up on 3 although 1 was asked for. SET_MUX
    // still passes, and the check is what notices the difference and sends 1 again.
    sim.setMuxWander(0, 3);
    ASSERT_TRUE(run(QStringLiteral("SET_MUX 1")));
    EXPECT_EQ(sim.muxSelection(0), 3);
    EXPECT_TRUE(run(QStringLiteral("CHECKMUXCHANNEL")));
    EXPECT_EQ(sim.muxSelection(0), 1);
    EXPECT_EQ(selections().last(), QByteArray(1, '\x01'));

    // A silent programmer leaves the line passing all the same.
    sim.setSilentAfter(0, 0);
    EXPECT_TRUE(run(QStringLiteral("CHECKMUXCHANNEL")));
}

TEST_F(MultiplexerTest, TheSubChannelCanComeFromTheRecord)
{
    if (!useDatabase())
        GTEST_SKIP() << "no database";
    database.set(id, QStringLiteral("MUXChannel"), 2);
    EXPECT_TRUE(run(QStringLiteral("SET_MUX @MUXChannel")));
    EXPECT_EQ(kelvo.CurrentMUXChannel, 2);
    // The field may be written with its table name. SETMUXCHANNEL still takes one off, so the
    // stored 2 selects 1.
    EXPECT_TRUE(run(QStringLiteral("SETMUXCHANNEL @ProgStatus.MUXChannel")));
    EXPECT_EQ(kelvo.CurrentMUXChannel, 1);
    // A null field counts as an invalid channel. It fails the line without raising an override
    // error.
    database.set(id, QStringLiteral("MUXChannel"), QVariant());
    EXPECT_FALSE(run(QStringLiteral("SET_MUX @MUXChannel")));
    EXPECT_EQ(message, QStringLiteral("Invalid MUX channel"));
    EXPECT_FALSE(stay);
    EXPECT_EQ(kelvo.GetOverrideError(), oeNone);
}

TEST_F(MultiplexerTest, WithoutAMultiplexerNothingIsSent)
{
    // With a count of 0 both commands pass without doing anything, so scripts that use them also
    // run on plain programmers.
    kelvo.MUXCount = 0;
    EXPECT_TRUE(run(QStringLiteral("SETNEXTMUXCHANNEL")));
    EXPECT_TRUE(run(QStringLiteral("CHECKMUXCHANNEL")));
    EXPECT_TRUE(selections().isEmpty());
}

} // namespace
