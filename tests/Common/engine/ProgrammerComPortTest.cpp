// Opening and checking the COM port and moving the line between 38400 baud
// and the fast rate, against simulated programmers that keep rates of their own.
#include "Common/engine/ComPortProgramName.h"
#include "Common/engine/ProgrammerOnSim.h"

#include "platform/RegIniFile.h"


using namespace programmertest;

namespace {

// Tests port opening, the port check and the rate changes against a simulated line on which each
// node holds its own baud rate. The engine sends through the pseudo-terminal, and the tests then
// compare three places that must agree: the rate of the engine's link, the rate of each simulated
// node, and the texts that reached the console, the notifier or LastComportError. Every test
// starts with node 0 at 38400 and 115200 as the fast rate. Those that need a second programmer add
// it before the first rate change, because the number of programmers decides how the change is
// sent.
class ProgrammerComPortTest : public ProgrammerOnSim {
protected:
    void SetUp() override
    {
        ProgrammerOnSim::SetUp();
        sim.setBaudRate(0, 38400);
        engine.FastBaudRate = 115200;
    }

    // A second programmer at node 1 on channel 1, both listening at 38400.
    void addSecondProgrammer()
    {
        sim.addNode(1);
        sim.setBaudRate(1, 38400);
        attach(1, 1);
        // With a count of 2 the engine broadcasts a rate change; with one programmer it addresses
        // the node and waits for its acknowledgement.
        engine.iNumZeno = 2;
    }

    // The simulator reads the line in its own thread.
    int stopBurstsSeen(int atLeast, int patienceMs = 20000) const
    {
        // The wait ends at the wanted count or when patience runs out, and the result of the wait
        // is dropped. The count returned can therefore be below atLeast, and the caller has to
        // check it.
        vextest::waitUntil([&] { return sim.stopBursts() >= atLeast; }, patienceMs);
        return sim.stopBursts();
    }
};

} // namespace

TEST_F(ProgrammerComPortTest, RateCodes)
{
    // Rates outside the supported set give -1, on both sides of the range. The code is also what
    // travels to the programmer: 115200 is sent as the byte 3.
    const std::pair<int, int> table[] = {{19200, -1}, {38400, 0}, {57600, 1}, {76800, 2},
                                         {115200, 3}, {230400, 4}, {460800, -1}};
    for (const auto &[rate, code] : table)
        EXPECT_EQ(TZenoScript::ConvertBaudRate(rate), code) << rate;
}

TEST_F(ProgrammerComPortTest, TestComPortOpensOnceAndStopsTheChatter)
{
    collectConsole();
    ASSERT_TRUE(engine.TestComPort());
    EXPECT_TRUE(engine.ComPortReady);
    EXPECT_TRUE(engine.Coms().Open());
    EXPECT_EQ(console, QStringList({QStringLiteral("OPENING COM PORT"), QStringLiteral("COM PORT OPEN")}));
    const int bursts = stopBurstsSeen(1);
    EXPECT_GE(bursts, 1);

    // While it is ready nothing is sent.
    ASSERT_TRUE(engine.TestComPort());
    // Waiting for one burst more than already seen lets the whole 300 ms pass when nothing is
    // sent, so an equal count proves silence and not just a slow simulator thread.
    EXPECT_EQ(stopBurstsSeen(bursts + 1, 300), bursts);
    EXPECT_EQ(console.size(), 2);
}

TEST_F(ProgrammerComPortTest, NoPortNumberIsReportedWhereTheHostWantsIt)
{
    const QString message = QStringLiteral("No valid communication ports were found on this computer.\n"
                                           "Please close Vextools and install a serial communication port!");
    // COM number 0 stands for no port at all. The same text goes to LastComportError while
    // NoDialogs is set and to a message box when it is not, so the notifier must still be empty
    // after the first call.
    engine.Coms().SetComNumber(0);
    engine.NoDialogs = true;
    EXPECT_FALSE(engine.TestComPort());
    EXPECT_EQ(engine.LastComportError, message);
    EXPECT_TRUE(notifier.messages().isEmpty());

    engine.NoDialogs = false;
    EXPECT_FALSE(engine.TestComPort());
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text, message);
    EXPECT_FALSE(engine.ComPortReady);
}

TEST_F(ProgrammerComPortTest, MissingPortIsReportedAndTheFastRateForgotten)
{
    mapComPort(kCom, QStringLiteral("/dev/no-such-programmer-port"));
    // Closed first, so that TestComPort has to open the device that the number is now mapped to.
    engine.Coms().SetOpen(false);
    // A rate other than 38400 tells two things apart below: the message quotes the rate in use at
    // the failure, 230400, while the stored rate goes back to 38400.
    engine.Coms().SetBaud(230400);
    int portErrors = 0;
    engine.OnComPortError = [&](QObject *sender) {
        EXPECT_EQ(sender, nullptr);
        ++portErrors;
    };
    engine.NoDialogs = true;
    EXPECT_FALSE(engine.TestComPort());
    EXPECT_FALSE(engine.ComPortReady);
    EXPECT_EQ(portErrors, 1);
    const QString &message = engine.LastComportError;
    // The text is checked in two pieces because the path of the settings file stands between them.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Error - Vextools application is unable to use the specified COM "
                                                  "port\n\nCOM port:\tCOM%1\nBaud rate:\t230400\nDiagnostics:\tCOM%1 "
                                                  "(/dev/no-such-programmer-port) does not exist\n\nSuggested fix:\n"
                                                  "Connect the programmer whose device is /dev/no-such-programmer-port, "
                                                  "or correct the mapping of COM%1 in the [Ports] section of ")
                                       .arg(kCom)))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("or select a different COM port in Vextools.\n\nVextools:\t")));
    // The default of 0 makes a missing entry fail as well: 38400 must really have been written.
    EXPECT_EQ(platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools"))
                  .ReadInteger(QStringLiteral("COM%1").arg(kCom), QStringLiteral("TempBaudRate"), 0),
              38400);
}

TEST_F(ProgrammerComPortTest, PortBoxNamesTheProgramThatRuns)
{
    // Letter case and an .exe ending do not matter, and a name that is none of the known programs,
    // such as uploader_test, counts as Vextools.
    const QList<std::pair<QString, QString>> cases = {
        {"Vexupload", "Vexupload"},   {"VEXUPLOAD.EXE", "Vexupload"}, {"Vexconsole", "Vexconsole"},
        {"vexdesk.exe", "Vexdesk"},   {"Vextools", "Vextools"},      {"uploader_test", "Vextools"},
    };
    for (const auto &[file, program] : cases)
        EXPECT_EQ(ComPortProgramName(file), program) << file.toStdString();
}

TEST_F(ProgrammerComPortTest, CheckFindsAProgrammerThatAnswersOnlyAtTheFastRate)
{
    // The link still starts at 38400, so the node misses the first attempt and is found at
    // FastBaudRate. The link then stays at 115200.
    sim.setBaudRate(0, 115200);
    EXPECT_TRUE(engine.CheckComPort(false, 0, true));
    EXPECT_EQ(engine.Coms().Baud(), 115200);
    EXPECT_TRUE(engine.ComPortReady);
    EXPECT_EQ(kelvo[0].GetVersionNumber(), QStringLiteral("Version 5.16n")); // the check goes on to the version
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(ProgrammerComPortTest, CheckRaisesTheRateOnlyForFirmwareThatCanTakeIt)
{
    // 4.00 keeps the line at 38400 without a request being sent, and 4.01 below gets the fast
    // rate, so these two replies enclose the limit.
    sim.setVersion(0, "400n");
    EXPECT_TRUE(engine.CheckComPort(true, 0, true));
    EXPECT_EQ(engine.Coms().Baud(), 38400);
    EXPECT_TRUE(requestsOf(0, CHANGE_BAUD_RATE).isEmpty());

    // Drops the version learnt by the first check, so that the second cannot decide by 4.00.
    kelvo[0].SetVersionNumber(QString());
    sim.setVersion(0, "401n");
    collectConsole();
    EXPECT_TRUE(engine.CheckComPort(true, 0, true));
    EXPECT_EQ(engine.Coms().Baud(), 115200);
    EXPECT_EQ(sim.baudRate(0), 115200);
    EXPECT_TRUE(engine.ComPortReady);
    const QList<vextest::SimRequest> changes = requestsOf(0, CHANGE_BAUD_RATE);
    ASSERT_EQ(changes.size(), 1); // one programmer: addressed, and acknowledged
    EXPECT_EQ(changes[0].data, bytes({3}));
    EXPECT_TRUE(console.contains(QStringLiteral("Programmer Baud rate increased to 115200")));
    // A status request after the change shows that both ends really talk at the new rate.
    EXPECT_TRUE(engine.GetSystemStatus(0, 1, false, true));
}

TEST_F(ProgrammerComPortTest, CheckWithoutAnyProgrammerNamesBothRatesAndReturnsTo38400)
{
    // No node listens at address 5, so the check times out at 38400 and again at 115200, and the
    // message has to name both.
    attach(1, 5);
    EXPECT_FALSE(engine.CheckComPort(true, 1, true));
    EXPECT_EQ(engine.Coms().Baud(), 38400);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text,
              QStringLiteral("Failed to communicate with attached programmer, using:\n\nCom Port:\tCOM%1\n"
                             "Baud Rates:\t38400 and 115200\nAddress\t\t5\nStop Bits:\t1\nTimeout:\t%2ms.\n\n"
                             "ERROR - Communication Timeout.")
                  .arg(kCom)
                  .arg(kTimeoutMs));
}

TEST_F(ProgrammerComPortTest, BroadcastRateChangeIsConfirmedByEveryProgrammer)
{
    addSecondProgrammer();
    collectConsole();
    ASSERT_TRUE(engine.IncreaseBaudRate(115200));
    EXPECT_EQ(engine.Coms().Baud(), 115200);
    EXPECT_EQ(sim.baudRate(0), 115200);
    EXPECT_EQ(sim.baudRate(1), 115200);
    EXPECT_EQ(sim.broadcastsReceived(), 2); // the change and the clearing, never answered
    // Broadcasts bring no answer, so each programmer has to be asked for its status afterwards;
    // this value on channel 1's panel comes from that.
    EXPECT_EQ(kelvo[1].GetSystemStatus(), 1);
    EXPECT_TRUE(console.contains(QStringLiteral("Programmer Baud rate increased to 115200")));

    engine.RestoreBaudRate();
    EXPECT_EQ(engine.Coms().Baud(), 38400);
    // The port no longer counts as ready, so the next TestComPort does its full work again.
    EXPECT_FALSE(engine.ComPortReady);
    EXPECT_EQ(sim.baudRate(0), 38400);
    EXPECT_EQ(sim.baudRate(1), 38400);
    EXPECT_TRUE(console.contains(QStringLiteral("Baud rate returned back to 38400")));

    // Taken after the first restore, so that the second one must add nothing.
    const int broadcasts = sim.broadcastsReceived();
    engine.RestoreBaudRate(); // at 38400 already
    EXPECT_EQ(sim.broadcastsReceived(), broadcasts);
}

TEST_F(ProgrammerComPortTest, ProgrammerLeftAtTheOldRateSendsTheLineBackTo38400)
{
    addSecondProgrammer();
    // Node 0 follows to 115200 and node 1 stays at 38400. One line cannot serve both, so the
    // engine has to bring node 0 back as well.
    sim.setFollowsBaudChange(1, false);
    EXPECT_FALSE(engine.IncreaseBaudRate(115200));
    EXPECT_EQ(engine.Coms().Baud(), 38400);
    EXPECT_EQ(sim.baudRate(0), 38400);
    EXPECT_EQ(sim.baudRate(1), 38400);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text,
              QStringLiteral("The programmer(s) at node address 1 did not answer at 115200 baud.\n"
                             "All programmers have been returned to 38400 baud."));
    // Both nodes must answer again, not just report the right rate in the simulator.
    EXPECT_TRUE(engine.GetSystemStatus(0, 1, false, true));
    EXPECT_TRUE(engine.GetSystemStatus(1, 1, false, true));
}

TEST_F(ProgrammerComPortTest, RateChangeNeedsAnAnsweringProgrammer)
{
    // Moves channel 0 to an address without a node, so the attempt fails before any rate is
    // changed.
    attach(0, 5);
    collectConsole();
    EXPECT_FALSE(engine.IncreaseBaudRate(115200));
    EXPECT_EQ(console.last(),
              QStringLiteral("Failed to communicate with attached programmer!\nERROR - Communication Timeout."));
    EXPECT_EQ(engine.Coms().Baud(), 38400);

    console.clear();
    // 19200 has the code -1 and is refused. The console was cleared, so the comparison also shows
    // that no other line was written.
    EXPECT_FALSE(engine.IncreaseBaudRate(19200));
    EXPECT_EQ(console, QStringList(QStringLiteral("Error, invalid baud rate 19200")));
}

TEST_F(ProgrammerComPortTest, TextsDescribingTheLink)
{
    // No node has address 3, and none is needed: these texts are put together from the settings of
    // the link and the panel.
    kelvo[0].SetAddressNode(3);
    engine.FastBaudRate = 115200;
    EXPECT_EQ(engine.GetArgString(),
              QStringLiteral("/COMPORT=%1 /BAUD=38400 /FASTBAUD=115200 /TIMEOUT=%2 /RETRY=2 /ADDRESS0=3")
                  .arg(kCom)
                  .arg(kTimeoutMs));
    EXPECT_EQ(engine.GetCommsErrorMessage(0),
              QStringLiteral("Error could not detect attached programmer, using:\n\nCom Port:\tCOM%1\n"
                             "Baud Rate:\t38400\nNode Address:\t3\nTimeout:\t%2ms.\n\nPlease try using the <Detect "
                             "Programmer> function as the programmer may not be on the specified communications "
                             "address.")
                  .arg(kCom)
                  .arg(kTimeoutMs));
    // The text for code 25 brings its own leading line break, and code 0 gives an empty string.
    EXPECT_EQ(engine.GetCommsErrorsMessage(25), QStringLiteral("\nCommunication Error - 'ERROR - Communication Timeout'"));
    EXPECT_EQ(engine.GetCommsErrorsMessage(0), QString());
}
