// Connection methods: what CONNECTIONTYPE and DISCONNECTIONTYPE make of a
// script's lines, the switches those lines set, and the jig switch scan on a
// simulated programmer.
#include "Common/engine/ZenoScriptTestSupport.h"

#include "components/NoteText.h"
#include "platform/RegIniFile.h"

#include <gtest/gtest.h>

using enginetest::EngineCommandsOnSim;

namespace {

// Checks how a connection or disconnection line rewrites the script it stands in, and the switches
// and scan that the inserted lines use. CONNECTIONTYPE keeps its own line and inserts groups of
// lines after it, while DISCONNECTIONTYPE puts its lines in its own place. The expected scripts
// are put together from the two groups here and others local to a test, so a change to a group
// shows in each method that uses it. GLOBALDEFINED takes the method from the engine's settings
// line and its note from the stored settings, under a key that ends in the method's number.
const QStringList kTimerLines = {QString(), QStringLiteral(";Now start Script timer"), QStringLiteral("StartScriptTimer"),
                                 QString()};
// Expected only for methods that start their own record; with RemoteApp the other application
// inserts it, and the script waits for that one instead.
const QStringList kRecordLines = {QStringLiteral(";Create a new record in DB for this programming cycle"),
                                  QStringLiteral("GetUniqueId"), QString()};

// Each call of expand loads a fresh two-line script, so one test can try several methods without
// lines left over from the last.
class ConnectionTest : public EngineCommandsOnSim {
protected:
    // Runs line as line 0 of a script of the line and a marker; the lines
    // between them afterwards.
    QStringList expand(const QString &line)
    {
        load({line, QStringLiteral("END MARKER")});
        EXPECT_TRUE(run(line)) << message.toStdString();
        QStringList lines = engine.ChannelLines(0);
        // The first and last lines must be unchanged, which proves that the new ones went between
        // them and that the command line itself stays.
        EXPECT_EQ(lines.first(), line);
        EXPECT_EQ(lines.last(), QStringLiteral("END MARKER"));
        return lines.mid(1, lines.size() - 2);
    }
    void setGlobalNote(const QString &key, const QString &note)
    {
        // A failed assertion here leaves only this helper; the calling test records the failure
        // but goes on.
        ASSERT_TRUE(platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools"))
                        .WriteString(QStringLiteral("Global Connection"), key, note));
    }
};

TEST_F(ConnectionTest, RemoteApplicationWithFlushExpandsAsListed)
{
    // "#Waiting" becomes the status, in capitals, in both FlushDB and Wait NewRecord; "#Flush" is
    // what asks for the FlushDB line. No record group follows, as the record is the one waited
    // for.
    const QStringList expected = QStringList{QStringLiteral("ReadTargetSenseVoltage NO"),
                                             QStringLiteral(";Wait for Remote Application to insert record into db"),
                                             QStringLiteral(";Flush any existing records"),
                                             QStringLiteral("FlushDB #Status#WAITING#AUTO_ABORTED"),
                                             QStringLiteral("Wait NewRecord @Status=WAITING"),
                                             QStringLiteral(";Immediately update the status so that the record is not "
                                                            "used again by another channel"),
                                             QStringLiteral("SETDB @Status=READ"),
                                             QStringLiteral("ManualConnect OFF")}
                                 + kTimerLines + QStringList{QStringLiteral("CanGoWaitDisconnect NO")};
    EXPECT_EQ(expand(QStringLiteral("ConnectionType RemoteApp #Waiting#Flush")), expected);
    EXPECT_EQ(kelvo.ConnectionType, int(TConnectionType::REMOTEAPP));
}

TEST_F(ConnectionTest, EachMethodInsertsItsGroups)
{
    const QStringList autoWait = {QStringLiteral("LoadConfig #BASEPROJECT"), QStringLiteral(";Wait for target Connect"),
                                  QStringLiteral("ManualConnect OFF"), QStringLiteral("TargetSense"),
                                  QStringLiteral("Wait State=CONNECTED")};
    const QStringList voltages = {QStringLiteral(";Read Target Connection/Disconnection Voltages"),
                                  QStringLiteral("ReadTargetSenseVoltage YES")};
    const QString noVoltage = QStringLiteral("ReadTargetSenseVoltage NO");
    const QString yes = QStringLiteral("CanGoWaitDisconnect YES");
    const QString no = QStringLiteral("CanGoWaitDisconnect NO");
    // One row for each method: the line, the number it must leave in ConnectionType and the lines
    // it inserts. A word that is not known, such as SOMETHING, gives the same number and lines as
    // NONE.
    struct Case {
        const char *line;
        int method;
        QStringList lines;
    } cases[] = {
        {"CONNECTIONTYPE AUTO", 0, voltages + autoWait + kTimerLines + kRecordLines + QStringList{yes}},
        {"CONNECTIONTYPE NONE", 4, QStringList{noVoltage} + kTimerLines + QStringList{no}},
        {"CONNECTIONTYPE SOMETHING", 4, QStringList{noVoltage} + kTimerLines + QStringList{no}},
        {"CONNECTIONTYPE MANUALDISCONNECTONERROR", 8, QStringList{noVoltage} + kTimerLines + QStringList{yes}},
        {"CONNECTIONTYPE JigSwitch", 7,
         QStringList{noVoltage, QStringLiteral("Wait State=CONNECTED")} + kTimerLines + kRecordLines + QStringList{yes}},
        {"CONNECTIONTYPE TESTBUTTON", 10,
         QStringList{noVoltage, QStringLiteral("ManualConnect"), QStringLiteral("Wait ConnectionState 2")} + kTimerLines
             + kRecordLines + QStringList{yes}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(expand(QString::fromLatin1(c.line)), c.lines);
        EXPECT_EQ(kelvo.ConnectionType, c.method);
    }
    // Method 0 is AUTO: 2 voltage lines, 5 for the automatic wait, 4 for the timer, 3 for the
    // record and the closing switch make 15.
    EXPECT_EQ(TZenoScript::ConnectionLines(0, QString(), false).size(), 15);
}

TEST_F(ConnectionTest, GlobalDefinedTakesTheSettingsLineAndShowsItsNote)
{
    // The method's text in the settings may hold spaces and a slash; the whole of it has to be
    // matched to give method 9.
    engine.GlobalConnectionMethod = QStringLiteral("ConnectionType Momentary push-button START / STOP switch");
    setGlobalNote(QStringLiteral("Connection Notes 9"), QStringLiteral("Press START"));
    const QStringList lines = expand(QStringLiteral("CONNECTIONTYPE GLOBALDEFINED"));
    // The number is that of the method found in the settings and not of GLOBALDEFINED, and it also
    // picks the note "Connection Notes 9".
    EXPECT_EQ(kelvo.ConnectionType, 9);
    EXPECT_TRUE(lines.contains(QStringLiteral("Wait State=CONNECTED")));
    EXPECT_TRUE(lines.contains(QStringLiteral("GetUniqueId")));
    EXPECT_TRUE(kelvo.GetDisplayNotes().startsWith(QLatin1String("Press START")));

    // The status keeps the settings' case; a settings line naming
    // GLOBALDEFINED again is not followed a second time.
    engine.GlobalConnectionMethod = QStringLiteral("ConnectionType RemoteApp #Ready");
    // Compare the RemoteApp test, where the same kind of status written in the script itself comes
    // out in capitals.
    EXPECT_TRUE(expand(QStringLiteral("CONNECTIONTYPE GLOBALDEFINED")).contains(QStringLiteral("Wait NewRecord @Status=Ready")));
    engine.GlobalConnectionMethod = QStringLiteral("ConnectionType GlobalDefined");
    const QStringList same = expand(QStringLiteral("CONNECTIONTYPE GLOBALDEFINED"));
    // 5 is left when the settings name no method of their own: no line waits for a connection, but
    // the script still gets its closing switch.
    EXPECT_EQ(kelvo.ConnectionType, 5);
    EXPECT_FALSE(same.contains(QStringLiteral("Wait State=CONNECTED")));
    EXPECT_EQ(same.last(), QStringLiteral("CanGoWaitDisconnect YES"));
}

TEST_F(ConnectionTest, GlobalNoteIsReadAsTheSettingsDialogStoredIt)
{
    // Button is method 1, so the note is looked up under the key ending in 1.
    engine.GlobalConnectionMethod = QStringLiteral("ConnectionType Button");
    // Two lines; the first holds a literal backslash-n and a "#".
    setGlobalNote(QStringLiteral("Connection Notes 1"), EncodeNoteText({QStringLiteral("Press \\n #1"),
                                                                          QStringLiteral("then START")}));
    expand(QStringLiteral("CONNECTIONTYPE GLOBALDEFINED"));
    // The backslash and the "n" typed by the user must come back as two characters; only the break
    // between the two encoded lines may split the note.
    EXPECT_EQ(kelvo.NoteText(0), QStringLiteral("Press \\n #1"));
    EXPECT_EQ(kelvo.NoteText(1), QStringLiteral("then START"));
}

TEST_F(ConnectionTest, RunningTheLineTwiceInsertsTheSecondCopyAheadOfTheFirst)
{
    load({QStringLiteral("CONNECTIONTYPE NONE")});
    ASSERT_TRUE(run(QStringLiteral("CONNECTIONTYPE NONE")));
    // The different text shows that it is the line index, still 0, that places the new lines and
    // not a search for the command's text.
    ASSERT_TRUE(run(QStringLiteral("CONNECTIONTYPE NONE #X")));
    const QStringList lines = engine.ChannelLines(0);
    // NONE inserts 6 lines: the voltage switch, 4 for the timer and the closing switch. Two runs
    // after the one original line give 13.
    ASSERT_EQ(lines.size(), 1 + 2 * 6);
    // Each copy ends with this switch, so finding it at 6 and at 12 shows two whole copies that
    // are not mixed.
    EXPECT_EQ(lines.at(6), QStringLiteral("CanGoWaitDisconnect NO"));
    EXPECT_EQ(lines.at(12), QStringLiteral("CanGoWaitDisconnect NO"));
}

TEST_F(ConnectionTest, DisconnectionReplacesItsOwnLineSoThatItExpandsOnce)
{
    QStringList script;
    for (int i = 0; i < 25; ++i)
        script << QStringLiteral("; line %1").arg(i);
    script[20] = QStringLiteral("DisconnectionType Button");
    load(script);
    // The line is placed well inside the script so that a replacement made at the start or the end
    // would be noticed.
    engine.SetChannelLineIndex(0, 20);
    ASSERT_TRUE(run(script[20]));
    const QStringList lines = engine.ChannelLines(0);
    // The new lines start at 20, the place of the command itself.
    EXPECT_EQ(lines.mid(20, 5),
              (QStringList{QStringLiteral(";Wait for user to click the Connected Button, to tell Vexdesk target has been "
                                          "removed"),
                           QStringLiteral("ManualConnect"), QStringLiteral("GoWaitDisconnect"),
                           QStringLiteral("Wait STATE=WAITDISCONNECTION"), QString()}));
    // The line is finished and does not ask to be run again.
    EXPECT_FALSE(stay);
    // With its text gone, a later pass over the script cannot expand it a second time.
    EXPECT_FALSE(lines.join(u'\n').contains(QLatin1String("DisconnectionType")));

    load({QStringLiteral("DISCONNECTIONTYPE REMOTEAPP"), QStringLiteral("END")});
    ASSERT_TRUE(run(QStringLiteral("DISCONNECTIONTYPE REMOTEAPP")));
    // REMOTEAPP has nothing to wait for, so a single comment takes the place of the line and the
    // length of the script does not change.
    EXPECT_EQ(engine.ChannelLines(0), (QStringList{QStringLiteral(";Comment out this one"), QStringLiteral("END")}));
    load({QStringLiteral("DISCONNECTIONTYPE NONE")});
    ASSERT_TRUE(run(QStringLiteral("DISCONNECTIONTYPE NONE")));
    // NONE leaves the script as it is, its own line included.
    EXPECT_EQ(engine.ChannelLines(0), QStringList{QStringLiteral("DISCONNECTIONTYPE NONE")});
}

TEST_F(ConnectionTest, SwitchesTakeOnlyTheirOwnWord)
{
    // The rows share one engine, so each expects what the earlier ones left and their order
    // matters: CANGOWAITDISCONNECT NO still shows in the two rows after it. CANPOWERTARGET is off
    // only for NO, so MAYBE turns it back on, while READTARGETSENSEVOLTAGE is on only for YES, so
    // "Y" turns it off. Small and capital letters count the same.
    struct Case {
        const char *line;
        bool manual, power, waitDisconnect, senseVoltage;
    } cases[] = {
        {"MANUALCONNECT", true, true, true, false},         {"manualconnect off", false, true, true, false},
        {"CANPOWERTARGET no", false, false, true, false},   {"CANPOWERTARGET MAYBE", false, true, true, false},
        {"CANGOWAITDISCONNECT NO", false, true, false, false}, {"READTARGETSENSEVOLTAGE yes", false, true, false, true},
        {"READTARGETSENSEVOLTAGE Y", false, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(run(QString::fromLatin1(c.line)));
        EXPECT_EQ(kelvo.ManualConnect(), c.manual);
        EXPECT_EQ(kelvo.CanPowerTarget, c.power);
        EXPECT_EQ(kelvo.CanGoWaitDisconnect, c.waitDisconnect);
        EXPECT_EQ(kelvo.ReadTargetSenseVoltage, c.senseVoltage);
    }
}

TEST_F(ConnectionTest, JigSwitchScanReportsAndFailsWhenTheProgrammerIsSilent)
{
    QStringList console;
    engine.ConsoleRun = true;
    // The handler keeps a reference to the local list, so the engine must not write to the console
    // once this test has returned.
    engine.OnConsoleWrite = [&console](const QString &text, int, bool, bool) { console << text; };
    sim.setJigSwitch(0, true);
    message = QStringLiteral("kept");
    EXPECT_TRUE(run(QStringLiteral("SCANJIGSWITCH")));
    EXPECT_FALSE(stay);
    // A plain scan reports on the console alone and leaves the message as it was.
    EXPECT_EQ(message, QStringLiteral("kept"));
    sim.setJigSwitch(0, false);
    EXPECT_TRUE(run(QStringLiteral("SCANJIGSWITCH x")));
    ASSERT_GE(console.size(), 2);
    // Counted from the end, because other text may have been written before the two scans.
    EXPECT_TRUE(console.at(console.size() - 2).contains(QLatin1String("JIG Switch is OPEN")));
    EXPECT_TRUE(console.last().contains(QLatin1String("JIG Switch is CLOSED")));

    // A debounce keeps the line waiting, with the time left.
    load({QStringLiteral("SCANJIGSWITCH 60000")});
    EXPECT_TRUE(run(QStringLiteral("SCANJIGSWITCH 60000")));
    // The line passes but asks to stay, so the script does not move on before the switch has been
    // steady for long enough.
    EXPECT_TRUE(stay);
    // Only the start is compared, since the time left differs from run to run.
    EXPECT_TRUE(message.startsWith(QLatin1String("Waiting for lid switch to close (debouncing) - "))) << message.toStdString();

    // From here the simulator answers no frame at all.
    sim.setSilentAfter(0, 0);
    EXPECT_FALSE(run(QStringLiteral("SCANJIGSWITCH")));
    EXPECT_EQ(message, QStringLiteral("Failed to read the JIG switch"));
    // A failure must also end the waiting that the debounce began, or the line would be held for
    // good.
    EXPECT_FALSE(stay);
}

} // namespace
