// The suite's road to an operation against simulated programmers on a
// pseudo-terminal: the link check and its rates, the firmware limits, the
// checks that refuse an operation (and what the programmer then received),
// Reset, the rebuild of a changed base project, and the erase question
// under AUTORUN.
#include "Common/devsuite/Atrium.h"

#include "Common/devices/DeviceList.h"
#include "Common/devsuite/AtriumHost.h"
#include "Common/devsuite/AtriumTestHost.h"
#include "Common/engine/ProgrammerOnSim.h"
#include "Common/files/PRJReader.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/ZenoFrame.h"
#include "platform/RegIniFile.h"
#include "platform/VXInifiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

using namespace programmertest;

namespace {

TDeviceList &library()
{
    static QTemporaryDir folder;
    static TDeviceList *devices = [] {
        QFile::copy(QDir::cleanPath(vextest::fixturePath(QStringLiteral("../../data/Lib/ATmega328P.xml"))),
                    folder.filePath(QStringLiteral("ATmega328P.xml")));
        auto *list = new TDeviceList(nullptr, folder.path(), true);
        list->LoadDevices(false);
        return list;
    }();
    return *devices;
}


// What the program writes to its standard output while body runs.
template <typename Body>
QString standardOutput(Body body)
{
    std::fflush(stdout);
    QTemporaryDir folder;
    const QByteArray path = folder.filePath(QStringLiteral("out.txt")).toLocal8Bit();
    FILE *file = std::fopen(path.constData(), "w+");
    const int saved = ::dup(1);
    ::dup2(::fileno(file), 1);
    body();
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    std::fclose(file);
    return QString::fromLocal8Bit(vextest::readAll(QString::fromLocal8Bit(path)));
}

class AtriumLinkCheck : public ProgrammerOnSim {
protected:
    void SetUp() override
    {
        ProgrammerOnSim::SetUp();
        sim.setBaudRate(0, 38400);
        engine.FastBaudRate = 115200;
        host = std::make_unique<atriumtest::RecordingHost>(dir.filePath(QStringLiteral("data")), engine, library());
        QDir().mkpath(host->data);
    }

    void TearDown() override
    {
        host->tick.suite = nullptr;
        suite.reset();
    }

    TAtrium &open(const QByteArray &programmer = "Tindle Series III/IV")
    {
        vextest::writeFile(dir.filePath(QStringLiteral("Board.ZENO")),
                           "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\nTarget Prog=" + programmer
                               + "\r\n[Target]\r\nDevice Name=ATmega328P\r\n[Config Structure]\r\nSPI Version=1\r\n");
        const QString vds = dir.filePath(QStringLiteral("Board.VDS"));
        vextest::writeFile(vds, "[Base Project]\r\nRelative Name=Board.ZENO\r\n");
        host->tick.suite = nullptr;
        suite = std::make_unique<TAtrium>(*host, vds);
        host->tick.suite = suite.get();
        suite->FormShow();
        return *suite;
    }

    QList<quint8> commandsSent() const
    {
        sim.settle();
        QList<quint8> commands;
        for (const vextest::SimRequest &request : sim.requests(0))
            commands << request.command;
        return commands;
    }

    QTemporaryDir dir;
    std::unique_ptr<atriumtest::RecordingHost> host;
    std::unique_ptr<TAtrium> suite;
};

TEST_F(AtriumLinkCheck, FindsAProgrammerThatAnswersOnlyAtTheFastRate)
{
    open();
    sim.setBaudRate(0, 115200);
    EXPECT_TRUE(suite->CheckComPort());
    EXPECT_EQ(engine.Coms().Baud(), 115200);
    EXPECT_DOUBLE_EQ(suite->FirmwareVersion, 5.16);
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(AtriumLinkCheck, RaisesTheRateFromFirmware401)
{
    const struct {
        QByteArray version;
        double number;
        int rate;
    } cases[] = {{"400n", 4.00, 38400}, {"401n", 4.01, 115200}, {"xyzn", 0, 38400}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version.toStdString());
        open();
        engine.Coms().SetOpen(false);
        engine.Coms().SetBaud(38400);
        engine.ComPortReady = false;
        sim.setBaudRate(0, 38400);
        sim.setVersion(0, c.version);
        kelvo[0].SetVersionNumber(QString());
        TZenoScript::ClearCache();
        EXPECT_TRUE(suite->CheckComPort());
        EXPECT_DOUBLE_EQ(suite->FirmwareVersion, c.number);
        EXPECT_EQ(engine.Coms().Baud(), c.rate);
    }
}

TEST_F(AtriumLinkCheck, SilentNodeNamesTheRatesTried)
{
    open();
    kelvo[0].SetAddressNode(5);
    EXPECT_FALSE(suite->CheckComPort());
    EXPECT_EQ(engine.Coms().Baud(), 38400);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text,
              QStringLiteral("Failed to communicate with attached programmer, using:\nCom Port:\tCOM%1\n"
                             "Baud Rates:\t38400 and 115200\nAddress\t\t5\nTimeout:\t%2ms.\n\n"
                             "ERROR - Communication Timeout.")
                  .arg(kCom)
                  .arg(kTimeoutMs));

    notifier.clear();
    engine.FastBaudRate = 38400;
    EXPECT_FALSE(suite->CheckComPort());
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages()[0].text.contains(QStringLiteral("\nBaud Rate:\t38400\n")));
}

TEST_F(AtriumLinkCheck, AutoInitNeedsFirmware512)
{
    const struct {
        QByteArray version;
        bool kept;
    } cases[] = {{"511n", false}, {"512n", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version.toStdString());
        open();
        sim.setVersion(0, c.version);
        kelvo[0].SetVersionNumber(QString());
        TZenoScript::ClearCache();
        engine.UseAutoInit = true;
        notifier.clear();
        ASSERT_TRUE(suite->CheckComPort());
        suite->ProcessClick(dsctl::btnRun);
        EXPECT_EQ(engine.UseAutoInit, c.kept);
        EXPECT_EQ(notifier.messages().size() > 0
                      && notifier.messages()[0].text.startsWith(QStringLiteral("This version of firmware")),
                  !c.kept);
    }
}

TEST_F(AtriumLinkCheck, RefusalsComposeNothingAndSendOnlyQueries)
{
    open();
    ASSERT_TRUE(suite->CheckComPort());
    engine.ChannelLines(0) = QStringList{QStringLiteral("earlier")};
    suite->NeedsReset = true;
    const qsizetype before = commandsSent().size();
    EXPECT_FALSE(suite->ProcessClick(dsctl::btnRun));
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_EQ(notifier.messages().last().text,
              QStringLiteral("Failed to find compiled base project '") + dir.filePath(QStringLiteral("Board.PRJ"))
                  + QStringLiteral("'.\nPlease re-build project!"));
    EXPECT_EQ(engine.ChannelLines(0), QStringList{QStringLiteral("earlier")});
    const QList<quint8> sent = commandsSent().mid(before);
    for (quint8 command : sent)
        EXPECT_TRUE(command == SYSTEM_STATUS || command == RESET_ZENO || command == VERSION) << int(command);
    EXPECT_TRUE(sent.contains(RESET_ZENO));

    // Another programmer model.
    open("Zeno3 MK2");
    ASSERT_TRUE(suite->CheckComPort());
    notifier.clear();
    EXPECT_FALSE(suite->ProcessClick(dsctl::btnRun));
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text,
              QStringLiteral("This project is designed for a 'Zeno3 MK2' and can't be used with a 'Tindle Series "
                             "III/IV'."));

    // A base project the script lines would split.
    suite->BaseProject = dir.filePath(QStringLiteral("a#b/Board.ZENO"));
    notifier.clear();
    EXPECT_FALSE(suite->ProcessClick(dsctl::btnRun));
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages()[0].text.contains(QStringLiteral("holds a '#'")));
}

TEST_F(AtriumLinkCheck, MultiplexerIsSetToItsChannelBeforeTheRefusal)
{
    sim.setVersion(0, "516N");
    sim.setMux(0, 4);
    kelvo[0].MUXCount = 4;
    open("Tindle-MUX");
    suite->MuxChannel = 3;
    ASSERT_TRUE(suite->CheckComPort());
    const qsizetype before = commandsSent().size();
    EXPECT_FALSE(suite->ProcessClick(dsctl::btnRun));
    EXPECT_TRUE(notifier.messages().last().text.startsWith(QStringLiteral("Failed to find compiled base project")));
    EXPECT_EQ(commandsSent().mid(before).count(CONTROL_MUX), 1);
    EXPECT_EQ(sim.muxSelection(0), 2);
    EXPECT_TRUE(suite->labProg.contains(QStringLiteral(" (MUX Channel 3) using COM")));
    EXPECT_TRUE(suite->C(dsctl::btnSetMultiPlexer).Visible);
}

TEST_F(AtriumLinkCheck, ChangedBaseProjectIsRebuiltAndTheProgrammerResetFirst)
{
    open();
    sim.setTargetPart(0, 0x1E950F);
    // No compiled project yet: the source counts as newer.
    suite->btnProcess(dsctl::btnRun);
    const QString prj = dir.filePath(QStringLiteral("Board.PRJ"));
    ASSERT_TRUE(QFile::exists(prj));
    TPRJReader reader;
    EXPECT_TRUE(reader.LoadFromFile(prj, false, false));
    EXPECT_TRUE(commandsSent().contains(RESET_ZENO));
    EXPECT_EQ(engine.ChannelLines(0).mid(engine.ChannelLines(0).size() - 2),
              (QStringList{QStringLiteral("TargetIOWrite 129"), QStringLiteral(";FinishedOK")}));
    EXPECT_FALSE(suite->OperationRunning);
    EXPECT_FALSE(suite->Busy);
    EXPECT_TRUE(suite->EngineUsed);
    // The click ran the lines it composed.
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_EQ(notifier.messages().last().text, QStringLiteral("Operation:  Run Target\nResult:  PASS"));
    EXPECT_FALSE(host->tick.timer.isActive());
}

TEST_F(AtriumLinkCheck, AClickDuringAnOperationIsRefused)
{
    open();
    ASSERT_TRUE(suite->CheckComPort());
    engine.ChannelLines(0) = QStringList{QStringLiteral("running")};
    const qsizetype before = commandsSent().size();
    suite->OperationRunning = true;
    suite->btnProcess(dsctl::btnFlashRead);
    EXPECT_EQ(commandsSent().size(), before);
    EXPECT_EQ(engine.ChannelLines(0), QStringList{QStringLiteral("running")});
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(AtriumLinkCheck, EraseAsksFirstAndUnderAutoRunPrintsTheQuestion)
{
    open();
    ASSERT_TRUE(suite->CheckComPort());
    notifier.queueAnswer(mrNo);
    EXPECT_FALSE(suite->ProcessClick(dsctl::btnTargetFlashErase));
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text, QStringLiteral("Are you sure you want to Erase the Device?"));
    EXPECT_FALSE(suite->EngineUsed);

    host->autoRun = true;
    notifier.clear();
    const QString out = standardOutput([this] { suite->ProcessClick(dsctl::btnTargetFlashErase); });
    EXPECT_TRUE(out.startsWith(QStringLiteral("Are you sure you want to Erase the Device?\n"))) << out.toStdString();
    EXPECT_TRUE(suite->EngineUsed); // the erase went on to the programmer
}

TEST_F(AtriumLinkCheck, UnderAutoRunTheResultGoesToStandardOutput)
{
    open();
    sim.setTargetPart(0, 0x1E950F);
    suite->ShowResultBox = [](const TAtriumResultBox &) { ADD_FAILURE() << "no result box under AUTORUN"; };
    host->autoRun = true;
    const QString out = standardOutput([this] { suite->btnProcess(dsctl::btnRun); });
    EXPECT_TRUE(out.contains(QStringLiteral("Operation:  Run Target\nResult:  PASS\n"))) << out.toStdString();

    // The blank check an erase offers counts as answered No.
    const QString erased = standardOutput([this] { suite->btnProcess(dsctl::btnTargetFlashErase); });
    EXPECT_TRUE(erased.contains(QStringLiteral("Operation:  TARGET Device Erase\nResult:  PASS\n"))) << erased.toStdString();
    EXPECT_TRUE(erased.endsWith(QStringLiteral("Would you like to blank check now?\n"))) << erased.toStdString();
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(AtriumLinkCheck, ResetReportsPass)
{
    open();
    suite->btnResetClick();
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_TRUE(notifier.messages().last().text.startsWith(
        QStringLiteral("Operation:\tRESET Programmer\nResult:\t\tPASS\n\nThe programmer has now been reset.")));
    EXPECT_TRUE(suite->ProgrammerUsed);
    EXPECT_TRUE(suite->labProg.startsWith(QStringLiteral("Connected to 'Tindle Series III/IV' programmer at address 0")));
}

TEST_F(AtriumLinkCheck, ProgressEscapeAndVerifyMarks)
{
    open();
    suite->ScriptProgress(0, 5);
    EXPECT_EQ(suite->ProgressMax, 4);
    EXPECT_EQ(suite->ProgressPosition, 1);
    EXPECT_EQ(host->status[2], QStringLiteral("Page 1 out of 4"));

    engine.SetAutoProgram(true);
    host->autoRun = true;
    suite->FormKeyDown(27);
    EXPECT_FALSE(suite->StopRequested);
    host->autoRun = false;
    suite->FormKeyDown(27);
    EXPECT_TRUE(suite->StopRequested);
    EXPECT_FALSE(engine.AutoProgram());

    suite->BufferUpdate(TAtriumArea::Eeprom, 7);
    EXPECT_TRUE(suite->Buffer(TAtriumArea::Eeprom).Changed.contains(7));
}

} // namespace
