// "&Get Info..." and "Run Wizard..." against the simulated programmer on a
// pseudo-terminal: the model it names is selected on the programmer page,
// and a programmer that does not answer changes nothing.
#include "Common/engine/ProgrammerOnSim.h"

#include "Common/project/ZenoFrame.h"
#include "platform/VXInifiles.h"

#include <QBuffer>
#include <QTemporaryDir>

using namespace programmertest;

namespace {

// Fixture that joins an editor frame to the simulated programmer. The base class supplies the
// simulator, the engine and the notifier; a test sets what the simulator answers, calls a click
// handler, and looks at the message, the selected model and the work file.
class ProgrammerQueryTest : public ProgrammerOnSim
{
protected:
    void SetUp() override
    {
        // The base comes first, because the frame is handed the engine it prepares.
        ProgrammerOnSim::SetUp();
        const QString source = folder.filePath(QStringLiteral("Query.ZENO"));
        vextest::writeFile(source, "[Project Header]\r\nUnique Id=QUERY\r\nTarget Prog=Zeno3 MK2\r\n"
                                   "[History]\r\nVextools Version=2.0.0.0\r\n");
        // The engine is assigned before the project is loaded, so the frame has its connection
        // from the start.
        frame.FScript = &engine;
        frame.Init(source, false);
        frame.FormShow();
        ASSERT_TRUE(frame.FWorkFile);
        // The known starting model. The replies used below name other ones, so a selection can be
        // seen, and so can its absence.
        ASSERT_EQ(frame.GetProgrammer(), ptZeno3MK2);
        notifier.clear();
    }

    // Reads the file on disk, which shows that a selection was stored and not only displayed.
    QString storedProgrammer() const
    {
        return TVXIniFile(frame.FWorkFile->FileName()).ReadString("Project Header", "Target Prog", "<missing>");
    }

    // Gives an empty text when there is no message, so a test can call it without looking at the
    // count first.
    QString lastMessage() const
    {
        return notifier.messages().isEmpty() ? QString() : notifier.messages().last().text;
    }

    // Members are destroyed in reverse order, so the frame goes first while the folder with its
    // project still exists.
    QTemporaryDir folder;
    TZenoFrame frame;
};

TEST_F(ProgrammerQueryTest, TheProgrammerOnTheLineIsReportedAndSelected)
{
    const struct
    {
        // The first character is the major number and the next two are the minor one, so "516n" is
        // reported as 5.16. The letter is not part of the number shown.
        const char *version;
        quint8 muxType;
        quint32 serial;
        const char *type;
        // A whole line of the report, line break included, or empty where the report has no such
        // line.
        const char *muxLine;
        // The page has no entry of its own for the multiplexer in these cases: it is reported as
        // Tindle-MUX but selects the Tindle Series III/IV entry.
        int selected;
        const char *entry;
    } cases[] = {
        {"516n", 0, 4711, "Tindle Series III/IV", "", ptTindle3, "Tindle Series III/IV"},
        {"516N", 2, 90001, "Tindle-MUX", "MUX Channels:\t\t8\n", ptTindle3, "Tindle Series III/IV"},
        {"402k", 0, 12, "Tindle Series I/II", "", ptTindle, "Tindle Series I/II"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        notifier.clear();
        // Version and information block are set for node 0, the address that the expected report
        // shows.
        sim.setVersion(0, c.version);
        vextest::SimInfoBlock block;
        block.muxType = c.muxType;
        block.serial = c.serial;
        sim.setInfoBlock(0, block);

        frame.btnGetTypeClick();
        ASSERT_EQ(notifier.messages().size(), 1);
        // The full text is compared, tabs and line breaks included. The port and baud rate come
        // from the running connection, since they are not fixed by the case.
        const QString expected = QStringLiteral("Operation:  Get Programmer Information\nResult:  PASS\n\n")
            + QStringLiteral("Com Port:\t\tCOM%1\nBaud Rate:\t\t%2\nAddress: \t\t0\n").arg(kCom).arg(engine.Coms().Baud())
            + QStringLiteral("Type:\t\t\t") + QLatin1String(c.type) + QStringLiteral("\n") + QLatin1String(c.muxLine)
            + QStringLiteral("\nFirmware Version: \t") + QLatin1String(c.version).left(1) + QStringLiteral(".")
            + QLatin1String(c.version).mid(1, 2) + QStringLiteral("\nSerial number:\t\t") + QString::number(c.serial);
        EXPECT_EQ(lastMessage(), expected);
        // The frame is shared by the three cases, so the last one also shows a change from
        // ptTindle3 to ptTindle.
        EXPECT_EQ(frame.GetProgrammer(), c.selected);
        EXPECT_EQ(storedProgrammer(), QLatin1String(c.entry));
    }
}

TEST_F(ProgrammerQueryTest, ASilentProgrammerOrAFailedBlockReadChangesNothing)
{
    attach(0, 5);   // nobody answers at node 5
    frame.btnGetTypeClick();
    ASSERT_FALSE(notifier.messages().isEmpty()) << "the engine says why";
    // A message must appear, but not the report, whose opening words would mean that the query had
    // passed.
    EXPECT_FALSE(lastMessage().startsWith("Operation:  Get Programmer Information"));
    EXPECT_EQ(frame.GetProgrammer(), ptZeno3MK2);
    EXPECT_EQ(storedProgrammer(), "Zeno3 MK2");

    // Back to the node that answers, so what fails next is the block and not the connection.
    attach(0, 0);
    notifier.clear();
    sim.setVersion(0, "516n");
    // The version is still answered correctly. Three bytes in place of the block therefore show
    // that identifying the model is not enough to select it.
    sim.setReply(0, READ_TOP_FLASH, bytes({1, 2, 3}));   // not the whole block
    frame.btnGetTypeClick();
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_FALSE(lastMessage().isEmpty());
    EXPECT_FALSE(lastMessage().startsWith("Operation:  Get Programmer Information")) << lastMessage().toStdString();
    EXPECT_EQ(frame.GetProgrammer(), ptZeno3MK2) << "nothing is selected";
}

TEST_F(ProgrammerQueryTest, QuietModeWritesTheReportToTheOutput)
{
    QBuffer output;
    // The buffer must be open before the click, because the report is written to it during the
    // call.
    output.open(QIODevice::WriteOnly);
    frame.FQuiet = true;
    frame.FMessageOutput = &output;
    sim.setVersion(0, "516n");
    frame.btnGetTypeClick();
    EXPECT_TRUE(output.data().startsWith("Operation:  Get Programmer Information\nResult:  PASS\n")) << output.data().toStdString();
    // This test sets no information block, so the number is the one the simulator starts with.
    EXPECT_TRUE(output.data().contains("Serial number:\t\t12345\n"));
    // In quiet mode the output takes the place of the message; the report must not appear in both.
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(ProgrammerQueryTest, TheConnectionWizardRunsOnlyOnProgrammersThatSenseTargets)
{
    int wizards = 0;
    // Stands in for the dialog. It hands its voltages back through the references, and returning
    // true accepts them; the counter shows whether it was opened at all.
    frame.OnConnectWizard = [&wizards](double &connect, double &disconnect) {
        ++wizards;
        connect = 2.4;
        disconnect = 4.5;
        return true;
    };
    sim.setVersion(0, "300F");   // Kodo1A
    frame.sbtnWizClick();
    EXPECT_EQ(lastMessage(), "Target Connect/Disconnect is not available in the Kodo1A.");
    // The model is refused before the wizard opens, so the user is not asked for values that could
    // not be used.
    EXPECT_EQ(wizards, 0);

    sim.setVersion(0, "516n");
    frame.sbtnWizClick();
    EXPECT_EQ(wizards, 1);
    // The accepted values reach both the controls and the work file, where 2.4 is stored as the
    // text "2.4".
    EXPECT_DOUBLE_EQ(frame.S(ectl::spTargetSenseOn).Value, 2.4);
    EXPECT_DOUBLE_EQ(frame.S(ectl::spTargetSenseOff).Value, 4.5);
    const TVXIniFile work(frame.FWorkFile->FileName());
    EXPECT_EQ(work.ReadString("Config Structure", "TargetSenseOn", ""), "2.4");
    EXPECT_EQ(work.ReadString("Config Structure", "TargetSenseOff", ""), "4.5");
}

} // namespace
