// The special reads run end to end against the simulated programmer: a radio
// chip's Tx power bytes and Home ID, an AVR's calibration byte (with its
// write-back) and production-signature row, and an AMS sensor's status,
// CORDIC and gain reads, which leave the programmer without the final reset.
#include "AtriumOnSim.h"

#include "Common/devices/Device.h"
#include "Common/engine/ProgrammerOnSim.h"
#include "Common/project/ZenoFrame.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace programmertest;

namespace {

class AtriumSpecialReads : public ProgrammerOnSim {
protected:
    void SetUp() override
    {
        ProgrammerOnSim::SetUp();
        sim.setBaudRate(0, 38400);
        host = std::make_unique<atriumtest::Host>(dir.filePath(QStringLiteral("data")));
        host->engine = &engine;
        QDir().mkpath(host->data);
    }

    void TearDown() override
    {
        if (host)
            host->tick.suite = nullptr;
        suite.reset();
    }

    // A suite on a base project for device, its dialogs recorded.
    void open(const QByteArray &device, const QByteArray &config = {})
    {
        vextest::writeFile(dir.filePath(QStringLiteral("Board.ZENO")),
                           "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\nTarget Prog=Tindle Series III/IV"
                           "\r\n[Target]\r\nDevice Name="
                               + device + "\r\n[Config Structure]\r\nSPI Version=1\r\n" + config);
        const QString vds = dir.filePath(QStringLiteral("Board.VDS"));
        vextest::writeFile(vds, "[Base Project]\r\nRelative Name=Board.ZENO\r\n");
        suite = std::make_unique<TAtrium>(*host, vds);
        host->tick.suite = suite.get();
        suite->FormShow();
        ASSERT_TRUE(suite->Device()) << device.constData();
        suite->ShowResultBox = [this](const TAtriumResultBox &box) { boxes << box; };
        suite->Dialogs.ContinuousRead = [this](int mode, int delay, int mask, const QString &first) {
            continuous << QStringLiteral("%1 %2 %3 ").arg(mode).arg(delay).arg(mask) + first;
        };
    }

    // The button's click: its lines composed and run to their end.
    void run(const QString &sender)
    {
        suite->btnProcess(sender);
        EXPECT_FALSE(suite->OperationRunning);
    }

    // Whether the programmer was reset after the run's own lines.
    bool resetAfterRun()
    {
        sim.settle();
        const QList<vextest::SimRequest> requests = sim.requests(0);
        return !requests.isEmpty() && requests.last().command == RESET_ZENO;
    }

    QTemporaryDir dir;
    std::unique_ptr<atriumtest::Host> host;
    std::unique_ptr<TAtrium> suite;
    QList<TAtriumResultBox> boxes;
    QStringList continuous;
};

TEST_F(AtriumSpecialReads, TxPowerReadFillsTheEditsAndTheFlashBuffer)
{
    open("ZM5101");
    sim.setTargetMemory(0, vextest::SimMemory::Flash, 131072, 1);
    sim.setTargetBytes(0, vextest::SimMemory::Flash, 0x7FB2, QByteArray("\x3F\x30\x21\x04\x05\x06", 6));
    run(dsctl::btnReadSigmaPower);
    ASSERT_EQ(boxes.size(), 1) << notifier.messages().value(0).text.toStdString();
    EXPECT_EQ(boxes[0], (TAtriumResultBox{"Operation:\tTx Power Options Read\nResult:\t\tPASS\nBytes Read:\t"
                                          "0x3F3021040506",
                                          false}));
    EXPECT_EQ(suite->TxPowerBytes(), (std::array<quint8, 6>{0x3F, 0x30, 0x21, 4, 5, 6}));
    EXPECT_EQ(suite->Buffer(TAtriumArea::Flash).Data.mid(0x7FB2, 6), QByteArray("\x3F\x30\x21\x04\x05\x06", 6));
    EXPECT_TRUE(suite->Buffer(TAtriumArea::Flash).Changed.contains(0x7FB7));
    EXPECT_TRUE(resetAfterRun());
}

TEST_F(AtriumSpecialReads, TxPowerWriteStoresTheBytesAndTheImageCrc)
{
    open("ZM5101");
    sim.setTargetMemory(0, vextest::SimMemory::Flash, 131072, 1);
    suite->NormalPower = {0x3F, 0x30, 0x21};
    suite->LowPower = {0x04, 0x05, 0x06};
    run(dsctl::btnWriteSigmaPower);
    ASSERT_EQ(boxes.size(), 1) << notifier.messages().value(0).text.toStdString();
    EXPECT_EQ(boxes[0], (TAtriumResultBox{"Operation:\tTx Power Options Write\nResult:\t\tPASS", false}));
    QByteArray target;
    sim.editTarget(0, [&target](vextest::SimTarget &t) { target = t.bytes(vextest::SimMemory::Flash, 0, 131072); });
    EXPECT_EQ(target.mid(0x7FB2, 6), QByteArray("\x3F\x30\x21\x04\x05\x06", 6));
    // The buffer's CRC went along with them.
    EXPECT_EQ(target.right(4), suite->Buffer(TAtriumArea::Flash).Data.right(4));
}

TEST_F(AtriumSpecialReads, AFailedTxPowerReadLeavesTheEdits)
{
    open("ZM5101");
    sim.setReply(0, NIMB_FLASH_READ, QByteArray(1, char(0x15)));
    const std::array<quint8, 6> before = suite->TxPowerBytes();
    run(dsctl::btnReadSigmaPower);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].Error);
    EXPECT_TRUE(boxes[0].Text.startsWith("Operation:\tTx Power Options Read\nResult:  FAIL\n")) << boxes[0].Text.toStdString();
    EXPECT_EQ(suite->TxPowerBytes(), before);
}

TEST_F(AtriumSpecialReads, HomeIdOfAllOnesReadsAsEightFs)
{
    open("ZM5101");
    sim.editTarget(0, [](vextest::SimTarget &target) { target.setHomeId(0xFFFFFFFF); });
    run(dsctl::btnReadHomeID);
    ASSERT_EQ(boxes.size(), 1) << notifier.messages().value(0).text.toStdString();
    EXPECT_EQ(boxes[0], (TAtriumResultBox{"Operation:  Read Home ID\nResult:  PASS\nRead\t0xFFFFFFFF", false}));
    EXPECT_EQ(suite->HomeID, 0xFFFFFFFFu);

    // Written back as it was read.
    boxes.clear();
    suite->HomeID = 0xC0FFEE01;
    run(dsctl::btnWriteHomeID);
    ASSERT_EQ(boxes.size(), 1) << notifier.messages().value(0).text.toStdString();
    EXPECT_EQ(boxes[0], (TAtriumResultBox{"Operation:  Write Home ID\nResult:  PASS", false}));
    sim.settle();
    quint32 stored = 0;
    sim.editTarget(0, [&stored](vextest::SimTarget &target) { stored = target.homeId(); });
    EXPECT_EQ(stored, 0xC0FFEE01u);
}

TEST_F(AtriumSpecialReads, ACalibrationReadOffersTheWriteAndRunsItNestedOnYes)
{
    const QString question = QStringLiteral(
        "Operation:  Read Oscillator Calibration\nResult:  PASS\nRead:\t0x5C\n\nWould you like to write this "
        "Calibration byte back to Flash location 0x1FFE and 0x1FFF now?");
    const struct {
        const char *name;
        TModalResult answer;
        bool autoRun;
        bool written;
    } cases[] = {{"Yes", mrYes, false, true}, {"No", mrNo, false, false}, {"AUTORUN", mrNone, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open("ATmega328P", "ExternalOscillator=0\r\nInternal Oscillator Index=0\r\nWrite Calibration Byte=1\r\n"
                           "Write Calib to Flash=1\r\nCalib Location=8190\r\n");
        ASSERT_FALSE(suite->Device()->OscCalInfo.empty());
        sim.setTargetMemory(0, vextest::SimMemory::Flash, 32 * 1024, 128);
        sim.editTarget(0, [](vextest::SimTarget &target) { target.setOscCal(0x5C); });
        notifier.clear();
        boxes.clear();
        host->autoRun = c.autoRun;
        if (!c.autoRun)
            notifier.queueAnswer(c.answer);
        run(dsctl::btnReadOscCal);
        host->autoRun = false;
        // Under AUTORUN the question is a console line, answered No.
        EXPECT_EQ(notifier.messages().value(0).text, c.autoRun ? QString() : question);
        sim.settle();
        QByteArray word;
        sim.editTarget(0, [&word](vextest::SimTarget &target) { word = target.bytes(vextest::SimMemory::Flash, 0x1FFE, 2); });
        EXPECT_EQ(word, c.written ? QByteArray("\x5C\x5C", 2) : QByteArray("\xFF\xFF", 2));
        if (c.written) {
            ASSERT_EQ(boxes.size(), 1) << notifier.messages().value(1).text.toStdString();
            EXPECT_EQ(boxes[0], (TAtriumResultBox{"Operation:  Calibration Byte FLASH Write\nResult:\tPASS\n\n"
                                                  "Written 0x5C to: 0x1FFE and 0x1FFF",
                                                  false}));
        } else {
            EXPECT_TRUE(boxes.isEmpty());
        }
        EXPECT_FALSE(host->tick.timer.isActive());
    }
}

TEST_F(AtriumSpecialReads, ProductionSignatureFieldsFillTheList)
{
    open("RowTest");
    ASSERT_EQ(suite->lvProductionSig.size(), 3);
    sim.setTargetPart(0, 0x1E950F);
    sim.setTargetMemory(0, vextest::SimMemory::Flash, 32 * 1024, 128);
    QByteArray row(64, '\0');
    row[0x08] = 0x12, row[0x09] = 0x34, row[0x0A] = 0x56, row[0x0B] = 0x78;
    row[0x20] = 0x34, row[0x21] = 0x12;
    row[0x30] = char(0xA5);
    sim.setTargetBytes(0, vextest::SimMemory::Flash, 28672, row);
    run(dsctl::btnProductionSigRead);
    ASSERT_EQ(boxes.size(), 1) << notifier.messages().value(0).text.toStdString();
    EXPECT_FALSE(boxes[0].Error) << boxes[0].Text.toStdString();
    // The range is the row read.
    EXPECT_TRUE(boxes[0].Text.startsWith("Operation:  Production Signature Read\nRange:  From 0x7000 to 0x703F\n"
                                         "Result:  PASS\n"))
        << boxes[0].Text.toStdString();
    QStringList values;
    for (const TAtriumSigRow &sigRow : suite->lvProductionSig)
        values << sigRow.Value;
    EXPECT_EQ(values, QStringList({"305419896 (0x12345678)", "4660 (0x1234)", "165 (0xA5)"}));

    // A refused read fails and leaves the list as it was.
    boxes.clear();
    sim.setTargetBytes(0, vextest::SimMemory::Flash, 28672, QByteArray(64, '\0'));
    sim.setReply(0, NIMB_FLASH_READ, QByteArray(1, char(0x15)));
    run(dsctl::btnProductionSigRead);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].Error);
    EXPECT_TRUE(boxes[0].Text.contains("\nResult:  FAIL\n")) << boxes[0].Text.toStdString();
    EXPECT_EQ(suite->lvProductionSig.value(0).Value, QStringLiteral("305419896 (0x12345678)"));
}

TEST_F(AtriumSpecialReads, AmsReadsFillThePageAndOpenTheContinuousWindowWithoutAReset)
{
    open("AmsTest");
    ASSERT_TRUE(suite->Device()->GetIsAMSDevice());
    sim.editTarget(0, [](vextest::SimTarget &target) {
        target.queueCordicReply(QByteArray("\x06\x00\x01\x00\x02\x00\x03\x90\x01", 9));
        target.setCordic(QByteArray("\xA0\x0F", 2));
    });
    run(dsctl::btnReadAMSStatus);
    ASSERT_EQ(boxes.size(), 1) << notifier.messages().value(0).text.toStdString();
    EXPECT_EQ(boxes[0], (TAtriumResultBox{"Operation:\tAMS Status Read\nResult:\t\tPASS\nBytes Read:\t"
                                          "0x0001000200039001",
                                          false}));
    EXPECT_EQ(suite->AmsStatus, (TAtriumAmsStatus{"0x0001000200039001", 1, 2, 3, 62}));
    EXPECT_FALSE(resetAfterRun());

    boxes.clear();
    run(dsctl::btnAMSCordicContinuous);
    EXPECT_TRUE(boxes.isEmpty());
    ASSERT_EQ(continuous.size(), 1);
    EXPECT_TRUE(continuous[0].startsWith("1 ")) << continuous[0].toStdString();
    EXPECT_TRUE(continuous[0].endsWith(QString::number(suite->CordicMask) + " Cordic Value:\t0x0FA0"))
        << continuous[0].toStdString();
    EXPECT_FALSE(resetAfterRun());

    sim.editTarget(0, [](vextest::SimTarget &target) { target.queueGain(0x012A); });
    run(dsctl::btnAGCRead);
    ASSERT_EQ(boxes.size(), 1) << notifier.messages().value(0).text.toStdString();
    EXPECT_EQ(boxes[0], (TAtriumResultBox{"Operation:  AGC Read\nResult:  PASS\n\nAGC Value:\t0x012A", false}));
    EXPECT_FALSE(resetAfterRun());

    // The continuous status and gain reads open their windows with no delay or mask.
    sim.editTarget(0, [](vextest::SimTarget &target) {
        target.queueCordicReply(QByteArray("\x06\x12\x34\x56\x78", 5));
        target.queueGain(0x0007);
    });
    run(dsctl::btnAMSContinuous);
    run(dsctl::btnAGCContinuous);
    EXPECT_EQ(continuous.mid(1), QStringList({"0 -1 -1 0x12345678", "2 -1 -1 AGC Value:\t0x0007"}))
        << continuous.join(u'|').toStdString();

    // A refused read fails with its single box and opens no window.
    boxes.clear();
    sim.editTarget(0, [](vextest::SimTarget &target) { target.queueCordicReply(QByteArray(1, char(0x15))); });
    run(dsctl::btnAMSContinuous);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].Error);
    EXPECT_TRUE(boxes[0].Text.startsWith("Operation:  AMS Status Read\nResult:  FAIL\n")) << boxes[0].Text.toStdString();
    EXPECT_EQ(continuous.size(), 3);
}

} // namespace
