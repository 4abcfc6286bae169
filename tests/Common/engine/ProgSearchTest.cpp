// The programmer search without a window, against simulated programmers on
// a pseudo-terminal.
#include "Common/engine/ProgSearch.h"

#include "Common/engine/ProgSearchOnSim.h"

#include <QFile>
#include <QTemporaryFile>

#include <atomic>
#include <cstdio>
#include <unistd.h>

using namespace programmertest;

namespace {

// Everything written to the standard output while it lives.
class StdoutCapture {
public:
    StdoutCapture()
    {
        EXPECT_TRUE(m_file.open());
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        ::dup2(m_file.handle(), STDOUT_FILENO);
    }
    ~StdoutCapture() { restore(); }

    QString text()
    {
        restore();
        QFile read(m_file.fileName());
        EXPECT_TRUE(read.open(QIODevice::ReadOnly));
        return QString::fromUtf8(read.readAll());
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

class ProgSearchTest : public ProgSearchOnSim {
protected:
    int statusPolls(int node) const { return int(requestsOf(node, SYSTEM_STATUS).size()); }
};

} // namespace

TEST_F(ProgSearchTest, ProgrammersSharingTheLineAreRecordedFromChannelZeroAndListed)
{
    addProgrammer(0, "450k", 1001);
    addProgrammer(3, "516N", 2002, 1); // a Tindle-MUX with four sub-channels
    channels[5].SetEnabled(false);     // a channel disabled before the search is asked too
    addProgrammer(5, "516n", 3003);

    TProgSearch search(engine, false);
    search.StartSearch();

    ASSERT_EQ(engine.iNumZeno, 3);
    EXPECT_EQ(channels[0].AddressNode(), 0);
    EXPECT_EQ(channels[1].AddressNode(), 3);
    EXPECT_EQ(channels[2].AddressNode(), 5);
    EXPECT_EQ(channels[1].ProgrammerType, int(ptTindleMUX));
    EXPECT_EQ(channels[1].MUXCount, 4);
    EXPECT_EQ(search.FirstProgType, ptTindle);
    EXPECT_EQ(search.GetSelectedAddressNode(), 0);
    EXPECT_EQ(channels[3].GetVersionNumber(), QStringLiteral("NK"));
    EXPECT_EQ(channels[3].SerialNo, -1);
    EXPECT_EQ(statusPolls(3), 1);
    EXPECT_EQ(engine.Coms().Attempts(), 2) << "the link gets its attempts back";
    EXPECT_TRUE(search.AbortRequested) << "a window may close after its report";

    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].type, mtInformation);
    EXPECT_EQ(notifier.messages()[0].text,
              QStringLiteral("Operation:\tDetect attached programmer(s)\nResult:\t\tPASS\n"
                             "Com Port:\tCOM31\nBaud Rate:\t38400\nStop Bits:\t1\n"
                             "\n3 programmers have been detected:\n\n"
                             "Addr\tType\t\t\tFirmware\tSerial No\n"
                             "0\tTindle Series I/II\t4.50\t\t1001\n"
                             "3\tTindle-MUX4\t5.16\t\t2002\n"
                             "5\tTindle Series III/IV\t5.16\t\t3003\n"));
}

TEST_F(ProgSearchTest, OneProgrammerIsReportedInDetail)
{
    struct Case {
        const char *name;
        int address;
        const char *version;
        int muxType;
        QString details; // from the address line on
    };
    const Case cases[] = {
        {"multiplexer", 0, "516N", 2,
         QStringLiteral("Address: \t\t0\nProgramer Type:    \tTindle-MUX\nMUX Channels:\t\t8\n"
                        "Firmware Version: \t5.16\nSerial number:\t\t77")},
        // Then, without an RS485 link the scan ends at the programmer: the one behind it is not asked.
        {"no RS485", 2, "240B", -1,
         QStringLiteral("Address: \t\t2\nProgramer Type:    \tKodo1B\nFirmware Version: \t2.40\nSerial number:\t\t77")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        notifier.clear();
        sim.clearCounters();
        sim.setSilentAfter(0, c.address == 0 ? -1 : 0);
        addProgrammer(c.address, c.version, 77, c.muxType);
        if (c.address != 0)
            sim.addNode(c.address + 3);

        TProgSearch search(engine, true);
        search.StartSearch();

        EXPECT_EQ(engine.iNumZeno, 1);
        EXPECT_EQ(search.GetSelectedAddressNode(), c.address);
        if (c.address != 0) {
            EXPECT_EQ(sim.framesReceived(c.address + 3), 0);
        }
        ASSERT_EQ(notifier.messages().size(), 1);
        EXPECT_EQ(notifier.messages()[0].type, mtInformation);
        EXPECT_EQ(notifier.messages()[0].text,
                  QStringLiteral("Operation:\tDetect attached programmer(s)\nResult:\t\tPASS\n"
                                 "\nThe following programmer has been detected:\n\n"
                                 "Com Port:\t\tCOM31\nBaud Rate:\t\t38400\nStop Bits:\t\t1\n")
                      + c.details);
    }
}

TEST_F(ProgSearchTest, OneProgrammerWhoseInformationBlockCannotBeReadAgainIsReportedAsFailed)
{
    addProgrammer(0, "240B", 77); // no RS485: the scan ends here
    std::atomic<int> blockReads = 0; // counted on the line's thread
    sim.setHandler(0, READ_TOP_FLASH, [&blockReads](const vextest::SimRequest &) {
        return ++blockReads == 1 ? std::optional(vextest::SimInfoBlock{}.bytes()) : std::nullopt;
    });

    TProgSearch search(engine, false);
    search.StartSearch();

    EXPECT_EQ(engine.iNumZeno, 1);
    EXPECT_TRUE(search.AbortRequested) << "the window may close after the report";
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].type, mtError);
    EXPECT_EQ(notifier.messages()[0].text,
              QStringLiteral("Operation:\tDetect attached programmer(s)\nResult:\t\tFAIL\n"
                             "\nThe following programmer has been detected, but its information block could not "
                             "be read:\n\n"
                             "Com Port:\t\tCOM31\nBaud Rate:\t\t38400\nStop Bits:\t\t1\n"
                             "Address: \t\t0\nProgramer Type:    \tKodo1B\nFirmware Version: \t2.40\n\n"
                             "- Check the programmer's cable and power, then search again"));
}

TEST_F(ProgSearchTest, NothingFoundGivesTheHintsForThePortSettings)
{
    const QString common = QStringLiteral("Operation:\tGet Programmer Information\nResult:\t\tFAIL\n"
                                          "\nNo Vextron programmers were detected using:\n"
                                          "Com Port:\tCOM31\nBaud Rate:\t38400\nStop Bits:\t%1\n\n"
                                          "- Check that you have selected the correct PC COM port\n"
                                          "- Check that the RS232 cable used has all 9 connectors wired pin-to-pin\n"
                                          "- Check that the programmer is powered up");
    struct Case {
        int stopBits;
        QString text;
    };
    const Case cases[] = {
        {1, common.arg(1)},
        {2, common.arg(2)
                + QStringLiteral("\n- Change the number of Stop Bits to 1, some COM Ports do not support 2 Stop Bits")},
    };
    sim.setSilentAfter(0, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stopBits);
        notifier.clear();
        engine.Coms().SetStopbits(c.stopBits);
        TProgSearch search(engine, true);
        search.StartSearch();
        EXPECT_EQ(engine.iNumZeno, 0);
        ASSERT_EQ(notifier.messages().size(), 1);
        EXPECT_EQ(notifier.messages()[0].type, mtError);
        EXPECT_EQ(notifier.messages()[0].text, c.text);
    }
}

TEST_F(ProgSearchTest, AbortEndsTheScanAtTheNextAddressWithoutAReport)
{
    addProgrammer(0, "516n", 1);
    addProgrammer(1, "516n", 2);
    addProgrammer(6, "516n", 3);
    TProgSearch search(engine, false);
    engine.OnScriptMessage = [&](QObject *, int channel, const QString &text) {
        if (channel == 4 && text == QStringLiteral("SYSTEM_STATUS"))
            search.AbortRequested = true;
    };
    search.StartSearch();

    EXPECT_EQ(engine.iNumZeno, 2) << "what was found so far stays recorded";
    EXPECT_EQ(channels[1].AddressNode(), 1);
    EXPECT_EQ(sim.framesReceived(6), 0);
    EXPECT_EQ(search.SelectedIndex, 0);
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(ProgSearchTest, ProgrammerSilentToTheVersionRequestStaysUnknownAndEndsTheScan)
{
    sim.setHandler(0, VERSION, [](const vextest::SimRequest &) { return std::optional<QByteArray>(); });
    addProgrammer(1, "516n", 2);
    TProgSearch search(engine, false);
    search.StartSearch();

    EXPECT_EQ(engine.iNumZeno, 1);
    EXPECT_EQ(channels[0].ProgrammerType, int(ptUnknownProgrammer));
    EXPECT_EQ(search.FirstProgType, ptUnknownProgrammer);
    EXPECT_EQ(sim.framesReceived(1), 0);
    ASSERT_EQ(notifier.messages().size(), 2) << "the version failure, then the report";
    EXPECT_EQ(notifier.messages()[0].type, mtError);
    EXPECT_TRUE(notifier.messages()[1].text.contains(QStringLiteral("Programer Type:    \tUnknown Programmer\n")));
}

TEST_F(ProgSearchTest, ConsoleModeWritesTheReportLineByLineWithoutABox)
{
    addProgrammer(0, "240B", 4321); // no RS485: the scan ends at address 0
    TProgSearch search(engine, false);
    search.ConsoleMode = true;
    StdoutCapture output;
    search.StartSearch();
    const QStringList lines = output.text().split(u'\n');

    EXPECT_TRUE(notifier.messages().isEmpty());
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines.first(), QStringLiteral("Operation:\tDetect attached programmer(s)"));
    EXPECT_EQ(lines[11], QStringLiteral("Serial number:\t\t4321"));
    EXPECT_EQ(lines.last(), QString()) << "each line ends with a line end";
}

TEST_F(ProgSearchTest, ProgressLineNamesTheAddressCharacterAndThePort)
{
    const std::pair<int, QChar> addresses[] = {{0, u'0'}, {9, u'9'}, {10, u'A'}, {31, u'V'}};
    for (const auto &[address, character] : addresses)
        EXPECT_EQ(TProgSearch::AddressCharOf(address), character) << address;
    engine.Coms().SetStopbits(2);
    EXPECT_EQ(TProgSearch(engine, false).SearchingText(10),
              QStringLiteral("Now searching for programmer node 10 at address 'A'\n"
                             "using port COM31 at baud rate 38400, with 2 Stop Bits."));
}
