/*
 * Exercises the status list that belongs to a channel, both with several sub-channels and without
 * a multiplexer, where it shows the channel's own message lines. The fixture owns a fresh channel
 * for each test and reaches the list through it, so a test can drive either object and check the
 * effect on the other. Nearly every test starts with SetMUXCount, since that call rebuilds the
 * rows and picks the mode. Row indexes count from 0, while captions and summary text count from 1.
 */
#include "components/channel/MUXChannelList.h"

#include <gtest/gtest.h>


// Lets GoogleTest print a QString as readable text when an expectation fails. It has to sit
// outside the unnamed namespace, because argument-dependent lookup searches the namespace of
// QString.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

class MUXChannelListTest : public ::testing::Test {
protected:
    // Collects one field from each row, chosen by a pointer to member, so that a whole column can
    // be compared in one expectation.
    QStringList column(QString TMUXListItem::*field) const
    {
        QStringList values;
        for (int i = 0; i < list.RowCount(); ++i)
            values.append(list.Row(i).*field);
        return values;
    }

    // Sub-channels that passed (P), failed (F), are disabled (D) or idle (-).
    void setStatuses(const QString &pattern)
    {
        // One character makes one row: "PPPFD" gives five. Rebuilding first drops the results of
        // an earlier pattern, which the loops over several patterns rely on.
        list.SetMUXCount(int(pattern.size()));
        for (int i = 0; i < pattern.size(); ++i) {
            if (pattern[i] == u'D')
                list.SetMUXChannelEnabled(i, false);
            else if (pattern[i] != u'-')
                list.SetMUXChannelStatus(i, 0, pattern[i] == u'P' ? "PASS" : "FAIL", "done", -1, true);
        }
    }

    // Must stay declared before the reference below: members are initialised in declaration order,
    // and the list is obtained from this channel.
    TKelvo channel;
    TMUXChannelList &list = TMUXChannelList::Of(channel);
};

TEST_F(MUXChannelListTest, BelongsToItsChannel)
{
    EXPECT_EQ(&TMUXChannelList::Of(channel), &list);
    TKelvo other;
    EXPECT_NE(&TMUXChannelList::Of(other), &list);
}

TEST_F(MUXChannelListTest, WithoutMultiplexerFiveRowsOfWhichTheFirstIsEnabled)
{
    int relayouts = 0;
    QObject::connect(&list, &TMUXChannelList::countChanged, [&] { ++relayouts; });
    // A leftover selection is planted here so that the later -1 shows that SetMUXCount(0) resets
    // it.
    channel.CurrentMUXChannel = 2;
    list.SetMUXCount(0);
    EXPECT_EQ(column(&TMUXListItem::Caption), QStringList({"1", "", "", "", ""}));
    EXPECT_TRUE(list.GetMUXChannelEnabled(0));
    EXPECT_FALSE(list.GetMUXChannelEnabled(1));
    EXPECT_EQ(channel.CurrentMUXChannel, -1);
    EXPECT_EQ(channel.MUXCount, 0);
    EXPECT_EQ(relayouts, 1);
}

TEST_F(MUXChannelListTest, EnabledFlagsComeFromTheChannelsList)
{
    struct Case {
        const char *flags;
        QStringList statuses;
    };
    const Case cases[] = {
        {"1,0", {"", "DISABLED", "", ""}},
        {"", {"", "", "", ""}},
        {"0,x,,2", {"DISABLED", "", "", "DISABLED"}}, // no number counts as enabled
    };
    for (const Case &c : cases) {
        channel.MUXEnabledList = c.flags;
        // The count is the same in each round, yet the flags are read again, so no DISABLED text
        // survives from the previous case.
        list.SetMUXCount(4);
        EXPECT_EQ(column(&TMUXListItem::Caption), QStringList({"1", "2", "3", "4"}));
        EXPECT_EQ(column(&TMUXListItem::Status), c.statuses) << c.flags;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(list.GetMUXChannelEnabled(i), c.statuses[i].isEmpty()) << c.flags << ' ' << i;
    }
    list.SetMUXChannelEnabled(3, true);
    EXPECT_EQ(list.Row(3).Status, "DISABLED") << "enabling again keeps the text";
    // Index 4 is one past the last of the four rows: the call must neither add a row nor fail.
    list.SetMUXChannelEnabled(4, false);
    EXPECT_EQ(list.GetMUXListItem(4), nullptr);
    EXPECT_FALSE(list.GetMUXChannelEnabled(-1));
}

TEST_F(MUXChannelListTest, ChannelMessagesFillThePrimaryRowsOrOneMultiplexerRow)
{
    list.SetMUXCount(0);
    channel.SetId(12);
    channel.SetCurrentStatusCaption("Erasing\nProgramming\nVerifying");
    EXPECT_EQ(column(&TMUXListItem::Message), QStringList({"Erasing", "Programming", "Verifying", "", ""}));
    EXPECT_EQ(list.Row(0).Status, "IN PROGRESS");
    EXPECT_EQ(list.Row(0).ID, "12");
    // Six lines meet five rows, so a sixth row appears. The id -1 is shown as an empty text,
    // replacing the 12.
    list.SetMUXChannelStatus(0, -1, "IN PROGRESS", "1\n2\n3\n4\n5\n6", -1, false);
    EXPECT_EQ(list.RowCount(), 6) << "rows are added for further lines";
    EXPECT_EQ(list.Row(5).Message, "6");
    EXPECT_EQ(list.Row(0).ID, "");

    list.SetMUXCount(3);
    list.SetCurrentMUXChannel(1);
    // With a multiplexer the message goes to the current sub-channel's row only. The row joins the
    // lines with a full stop and two blanks, while the summary keeps the line break.
    channel.SetCurrentStatusCaption("Erasing\nProgramming");
    EXPECT_EQ(list.Row(1).Message, "Erasing.  Programming");
    EXPECT_EQ(list.Row(0).Message, "");
    EXPECT_EQ(list.SummaryText(), "Now Processing Channel 2\r\n\r\nCurrent Status:\r\nErasing\nProgramming");
}

TEST_F(MUXChannelListTest, FinishedRowsKeepTheirResultUnlessOverridden)
{
    list.SetMUXCount(2);
    list.SetMUXChannelStatus(0, 0, "PASS", "Programmed", 7, true);
    // The last argument is the override. Without it a finished row keeps its status, message, id
    // and icon.
    list.SetMUXChannelStatus(0, -1, "IN PROGRESS", "Next cycle", 8, false);
    EXPECT_EQ(list.Row(0).Status, "PASS");
    EXPECT_EQ(list.Row(0).Message, "Programmed");
    EXPECT_EQ(list.Row(0).ID, "7");
    EXPECT_EQ(list.Row(0).ImageIndex, 0);
    EXPECT_TRUE(list.SummaryText().endsWith("Next cycle")) << "the summary shows the new message";
    list.SetMUXChannelStatus(0, 1, "FAIL", "Verify error", 8, true);
    EXPECT_EQ(list.Row(0).Status, "FAIL");
    EXPECT_EQ(list.Row(0).ImageIndex, 1);

    // -2 finishes a running row with the pass icon.
    list.SetMUXChannelStatus(1, -1, "IN PROGRESS", "Working", -1, false);
    list.SetMUXChannelStatus(1, -2, "PASS", "Done", 9, false);
    EXPECT_EQ(list.Row(1).Status, "PASS");
    EXPECT_EQ(list.Row(1).Message, "Done");
    EXPECT_EQ(list.Row(1).ImageIndex, 0);
    EXPECT_EQ(list.Row(1).ID, "") << "a finished running row keeps its id";
    list.SetMUXChannelStatus(5, 0, "PASS", "nowhere", 1, true);
    EXPECT_EQ(list.RowCount(), 2);
}

TEST_F(MUXChannelListTest, WaitingForTheDatabaseWrapsTheMessage)
{
    list.SetMUXCount(2);
    // Has to be set before the status call, as the wrapping happens while the message is stored.
    channel.SetOverrideError(oeDBWait);
    list.SetMUXChannelStatus(1, -1, "IN PROGRESS", "Saving", -1, false);
    EXPECT_EQ(list.Row(1).Message, "Waiting for Database (Saving)");
}

TEST_F(MUXChannelListTest, AppendedMessagesWithTheSameBeginningReplaceEachOther)
{
    list.SetMUXCount(2);
    list.AppendMUXChannelStatus(1, "Programming flash page 10");
    // Shares its beginning with the text already in the row, so the old text is cut from that
    // point and only page 50 remains.
    list.AppendMUXChannelStatus(1, "Programming flash page 50");
    EXPECT_EQ(list.Row(1).Message, " Programming flash page 50");
    list.AppendMUXChannelStatus(1, "Verifying");
    EXPECT_EQ(list.Row(1).Message, " Programming flash page 50 Verifying");
    // The match is at the start of the row, so the cut takes the "Verifying" behind it as well.
    list.AppendMUXChannelStatus(1, "Programming flash page 90");
    EXPECT_EQ(list.Row(1).Message, " Programming flash page 90") << "cut before the earlier one, then trimmed";
    list.AppendMUXChannelStatus(1, QString(QChar(0x1B)) + "Verifying");
    // The cut falls just before the earlier "Verifying" and leaves a blank and the escape
    // character at the end. Trimming removes both, and the row's leading blank too.
    list.AppendMUXChannelStatus(1, "Verifying");
    EXPECT_EQ(list.Row(1).Message, "Programming flash page 90 Verifying")
        << "control characters are trimmed with the blanks";
    // Index -1 ends up in the first row here.
    list.AppendMUXChannelStatus(-1, "First");
    EXPECT_EQ(list.Row(0).Message, " First");
    list.AppendMUXChannelStatus(0, "");
    EXPECT_EQ(list.Row(0).Message, " First ") << "an empty text cuts nothing";
    list.AppendMUXChannelStatus(2, "outside");

    list.SetMUXCount(0);
    list.AppendMUXChannelStatus(0, "Progress 10%");
    EXPECT_EQ(list.Row(3).Message, "Progress 10%") << "without a multiplexer: the second-to-last row";
}

TEST_F(MUXChannelListTest, SummaryCountsPassesAndFailures)
{
    struct Case {
        const char *statuses;
        QString text;
        TKelvoColour colour;
    };
    // The rate counts finished rows only: "PPPFD" gives 3 of 4, 75 %, and the idle row in "PP-"
    // doesn't lower the 100 %. Two of three is rounded to 67, and the number is padded to three
    // places.
    const Case cases[] = {
        {"PPPFD",
         "Programming Summary:\r\n\tPASSED=3\r\n\tFAILED=1\r\n\tPASS RATE= 75 %\r\nFAIL  - Some Channels have FAILED",
         TKelvoColour::Red},
        {"FF", "Programming Summary:\r\n\tPASSED=0\r\n\tFAILED=2\r\n\tPASS RATE=  0 %\r\nFAIL  - All Channels have FAILED",
         TKelvoColour::Red},
        {"PP-",
         "Programming Summary:\r\n\tPASSED=2\r\n\tFAILED=0\r\n\tPASS RATE=100 %\r\nPASS  - All Channels have programmed "
         "correctly",
         TKelvoColour::Black},
        {"PPF", "Programming Summary:\r\n\tPASSED=2\r\n\tFAILED=1\r\n\tPASS RATE= 67 %\r\nFAIL  - Some Channels have FAILED",
         TKelvoColour::Red},
    };
    for (const Case &c : cases) {
        setStatuses(c.statuses);
        list.GenerateMUXSummary(true);
        EXPECT_EQ(list.SummaryText(), c.text) << c.statuses;
        EXPECT_EQ(list.SummaryColour(), c.colour) << c.statuses;
    }
    EXPECT_TRUE(list.AnyMUXErrors());
    // The rows still hold "PPF", the last case of the loop. With false the summary shrinks to a
    // single verdict, and one failure is enough for FAILED.
    list.GenerateMUXSummary(false);
    EXPECT_EQ(list.SummaryText(), "Programming Summary:\r\n\tFAILED");
    setStatuses("-P");
    list.GenerateMUXSummary(false);
    EXPECT_EQ(list.SummaryText(), "Programming Summary:\r\n\tPASSED");
    EXPECT_FALSE(list.AnyMUXErrors());

    list.SetMUXCount(0);
    // The text expected next is the one left by "-P": the call leaves it untouched.
    list.GenerateMUXSummary(true);
    EXPECT_EQ(list.SummaryText(), "Programming Summary:\r\n\tPASSED") << "no summary without a multiplexer";
}

TEST_F(MUXChannelListTest, FirstAndNextSkipDisabledSubChannels)
{
    setStatuses("D-D-");
    EXPECT_EQ(list.GetFirstMUXChannel(), 1);
    EXPECT_EQ(list.GetNextMUXChannel(), 1) << "no current sub-channel yet";
    list.SetCurrentMUXChannel(1);
    EXPECT_EQ(list.GetNextMUXChannel(), 3);
    list.SetCurrentMUXChannel(3);
    // Sub-channel 3 is the last one, and the search doesn't wrap round to 1.
    EXPECT_EQ(list.GetNextMUXChannel(), -1);
    setStatuses("DD");
    EXPECT_EQ(list.GetFirstMUXChannel(), -1);
}

TEST_F(MUXChannelListTest, ClearingKeepsDisabledRowsAndSelectsTheFirst)
{
    setStatuses("PDF");
    list.ClearMUXStatus();
    EXPECT_EQ(column(&TMUXListItem::Status), QStringList({"", "DISABLED", ""}));
    EXPECT_EQ(column(&TMUXListItem::Message), QStringList({"", "", ""}));
    EXPECT_EQ(list.Row(2).ImageIndex, -1);
    EXPECT_EQ(list.SelectedRow(), 0);
}

TEST_F(MUXChannelListTest, ReportsFollowTheChosenRow)
{
    QList<int> reported;
    // The expectations inside run on each report, so the sender and the Tag value are checked for
    // every call in this test.
    channel.OnTriggerReport = [&](QObject *sender, int zeno, int id) {
        EXPECT_EQ(sender, &channel);
        EXPECT_EQ(zeno, 3);
        reported.append(id);
    };
    channel.Tag = 3;
    list.SetMUXCount(3);
    list.SetMUXChannelStatus(2, 0, "PASS", "ok", 41, true);

    list.SelectRow(2);
    EXPECT_EQ(list.ReportCaption(), "Report - Ch 3");
    EXPECT_TRUE(list.ReportEnabled());
    // Copies the row's id 41 into the channel before reporting, which is why both show 41
    // afterwards.
    list.ReportChosenRow();
    EXPECT_EQ(reported, QList<int>({41}));
    EXPECT_EQ(channel.ID(), 41);

    // A row without an id: the channel's id becomes -1 and no report is asked for.
    list.SelectRow(0);
    list.ReportChosenRow();
    EXPECT_EQ(reported.size(), 1);
    EXPECT_EQ(channel.ID(), -1);

    list.GenerateReport();
    EXPECT_EQ(reported, QList<int>({41, -1})) << "the menu reports the selected row as it is";
    list.SelectRow(-1);
    EXPECT_FALSE(list.ReportEnabled());
    // Row 1 has no id either, but the menu path still reports it, making the third entry.
    list.SelectRow(1);
    list.GenerateReport();
    EXPECT_EQ(reported.size(), 3);

    // Without a multiplexer the first row is reported, and the channel's id stays.
    list.SetMUXCount(0);
    channel.SetId(55);
    channel.SetCurrentStatusCaption("Programming");
    list.GenerateReport();
    EXPECT_EQ(reported.last(), 55);
    EXPECT_EQ(list.SelectedRow(), 0);
    // Row 0 is selected, but the rebuild has dropped the earlier choice, so nothing is reported
    // and the id 55 stays.
    list.ReportChosenRow();
    EXPECT_EQ(reported.size(), 4) << "rows chosen before the list was rebuilt are gone";
    EXPECT_EQ(channel.ID(), 55);

    // An empty callback must be tolerated: the call simply reports nothing.
    channel.OnTriggerReport = nullptr;
    list.GenerateReport();
    EXPECT_EQ(reported.size(), 4);
}

} // namespace
