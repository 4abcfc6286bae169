// The cycle's successful end, the once-a-run base-project check and the
// texts that lines put on the channel panel.
#include "Common/engine/ZenoScriptTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ZenoScriptPanelTextsTest = enginetest::EngineCommandsOnSim;

TEST_F(ZenoScriptPanelTextsTest, EachCycleEndingInSuccessRunsItsDisconnectionWait)
{
    vextest::writeFile(scriptFolder() + QStringLiteral("/BASE.PRJ"), "not a project");
    load({QStringLiteral("VALIDATE #BASE.PRJ#"), QStringLiteral("SUCCESS"), QStringLiteral("WAIT STATE=WAITING")});
    for (int cycle = 1; cycle <= 3; ++cycle) {
        if (cycle == 2)
            QFile::remove(scriptFolder() + QStringLiteral("/BASE.PRJ")); // checked once a run: not looked at again
        engine.SetChannelLineIndex(0, 0);
        runToEnd();
        EXPECT_TRUE(finished()) << "cycle " << cycle;
        EXPECT_EQ(requestsOf(GO_WAIT_DISCONNECT), cycle);
        EXPECT_EQ(kelvo.GetOverrideError(), oeNone);
    }
    EXPECT_TRUE(kelvo.BaseProjectValidated);
    engine.SetAutoProgram(false);
    engine.SetAutoProgram(true);
    EXPECT_FALSE(run(QStringLiteral("VALIDATE #BASE.PRJ#")));
    EXPECT_EQ(message, QStringLiteral("Failed to find base project - BASE.PRJ"));
    EXPECT_FALSE(run(QStringLiteral("VALIDATE")));
    EXPECT_EQ(message, QStringLiteral("No Project to check was passed"));
}

TEST_F(ZenoScriptPanelTextsTest, SuccessMessagesCollectNewestFirstOnce)
{
    struct Case {
        QStringList lines;
        QString stored;
    };
    const Case cases[] = {
        {{QStringLiteral("SUCCESSMESSAGE #A"), QStringLiteral("SUCCESSMESSAGE #B")}, QStringLiteral("BA")},
        {{QStringLiteral("SUCCESSMESSAGE #A"), QStringLiteral("SUCCESSMESSAGE #A")}, QStringLiteral("A")},
        {{QStringLiteral("SUCCESSMESSAGE Done")}, QStringLiteral("one")},
    };
    for (const Case &c : cases) {
        kelvo.SuccessMessage.clear();
        for (const QString &line : c.lines)
            EXPECT_TRUE(run(line));
        EXPECT_EQ(kelvo.SuccessMessage, c.stored) << qPrintable(c.lines.join(u'|'));
    }
}

TEST_F(ZenoScriptPanelTextsTest, PanelAndOnErrorTextsTakeTheirFields)
{
    kelvo.SerialNo = 1234;
    kelvo.OnErrorNote = QStringLiteral("old");
    ASSERT_TRUE(run(QStringLiteral("ScriptTitle My Board")));
    EXPECT_EQ(kelvo.GetTitle(), QStringLiteral(" MY BOARD"));
    ASSERT_TRUE(run(QStringLiteral("SetChannelName # Left Jig ")));
    EXPECT_EQ(kelvo.GetMachineName(), QStringLiteral("Left Jig"));
    ASSERT_TRUE(run(QStringLiteral("Label #  Programming")));
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(), QStringLiteral("  Programming"));
    ASSERT_TRUE(run(QStringLiteral("LABEL Programming")));
    EXPECT_TRUE(kelvo.GetCurrentStatusCaption().isEmpty());
    ASSERT_TRUE(run(QStringLiteral("DisplayNotes on")));
    EXPECT_TRUE(kelvo.GetShowDisplayNotes());
    ASSERT_TRUE(run(QStringLiteral("DISPLAYNOTES")));
    EXPECT_FALSE(kelvo.GetShowDisplayNotes());
    ASSERT_TRUE(run(QStringLiteral("OnErrorPrintOptions #fail.lbl#Serial")));
    EXPECT_EQ(kelvo.OnErrorPrintOptions, QStringLiteral("ONERRORPRINTOPTIONS #FAIL.LBL#SERIAL"));
    ASSERT_TRUE(run(QStringLiteral("OnErrorScript Wait|Note|Handler")));
    EXPECT_EQ(kelvo.OnErrorScript, QStringLiteral(" Wait|Note|Handler"));

    ASSERT_TRUE(run(QStringLiteral("SetDisplayNote #Unit %SERIAL_NUM%\\nsecond")));
    EXPECT_EQ(kelvo.GetDisplayNotes(), QStringLiteral("Unit 1234\r\nsecond"));
    ASSERT_TRUE(run(QStringLiteral("SETDISPLAYNOTE #OnErrorNote")));
    EXPECT_EQ(kelvo.GetDisplayNotes().trimmed(), QStringLiteral("old"));
    ASSERT_TRUE(run(QStringLiteral("SETDISPLAYNOTE #ONERRORNOTE")));
    EXPECT_EQ(kelvo.GetDisplayNotes().trimmed(), QStringLiteral("ONERRORNOTE"));
}

} // namespace
