// In-system programming over the modem lines, bit by bit against the
// simulated programmer's own controller behind the line hook.
#include "firmwareupdater/core/SerialLink.h"

#include "platform/Clock.h"
#include "platform/RegIniFile.h"
#include "sim/SimLineHook.h"
#include "sim/SimProgrammer.h"

#include <gtest/gtest.h>

#include <functional>

using vextest::SimIspController;
using vextest::SimIspInstruction;
using vextest::SimIspSetup;
using vextest::SimLineEvent;
using vextest::SimProgrammer;

namespace {

constexpr int kCom = 3;

const SimIspSetup kZeno3{vextest::SimResetLine::DtrLow, 128 * 1024, true, {0x1E, 0x97, 0x02}, false};

class IspOnSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim.addNode(0);
        sim.start();
        platform::TRegIniFile settings(QStringLiteral("Software\\Vextron\\Tools"));
        ASSERT_TRUE(settings.WriteString(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(kCom), sim.portPath()));
        vextest::mapPortLines(kCom, lines.name());
    }

    // A fresh controller, held in reset with its faults armed.
    SimIspController &reset(const SimIspSetup &setup, const std::function<void(SimIspController &)> &faults = {})
    {
        link.Close();
        SimIspController &controller = sim.attachIspController(setup);
        if (faults)
            faults(controller);
        EXPECT_TRUE(link.Open(kCom));
        link.SetRts();
        link.ClearDtr();
        clocks();
        return controller;
    }

    // RTS falling edges since the last call: one per bit and one per pulse.
    int clocks()
    {
        const QList<SimLineEvent> events = sim.lineEvents();
        int count = 0;
        for (qsizetype i = seenEvents; i < events.size(); ++i)
            count += events[i].line == SimLineEvent::Line::Rts && !events[i].on;
        seenEvents = events.size();
        return count;
    }

    platform::TestClock clock;
    platform::ScopedClock scoped{clock};
    SimProgrammer sim;
    vextest::SimLineHook lines{sim};
    CSerialLink link;
    qsizetype seenEvents = 0;
};

} // namespace

TEST_F(IspOnSim, EnableCatchesUpWithAControllerOutOfStep)
{
    struct Case {
        int outOfStep;
        bool noEcho;
        bool enabled;
        int missed; // attempts without the echo, each followed by one pulse
    };
    const Case cases[] = {{0, false, true, 0}, {1, false, true, 31}, {5, false, true, 27}, {31, false, true, 1},
                          {0, true, false, 32}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "out of step " << c.outOfStep << ", no echo " << c.noEcho);
        SimIspController &isp = reset(kZeno3, [&](SimIspController &controller) {
            controller.setOutOfStep(c.outOfStep);
            controller.setNoEcho(c.noEcho);
        });
        quint8 signature[3] = {};
        EXPECT_EQ(link.IspEnable(signature), c.enabled);
        const int attempts = c.missed + (c.enabled ? 1 : 0);
        EXPECT_EQ(clocks(), attempts * 32 + c.missed + (c.enabled ? 3 * 32 : 0));
        if (c.enabled) {
            EXPECT_EQ(QByteArray(reinterpret_cast<char *>(signature), 3), QByteArray("\x1E\x97\x02", 3));
            ASSERT_GE(isp.instructions().size(), 4);
            EXPECT_EQ(isp.instructions().front(), (SimIspInstruction{0xAC, 0x53, 0x00, 0x00}));
            EXPECT_EQ(isp.instructions()[3], (SimIspInstruction{0x30, 0x00, 0x02, 0x02}));
        }
    }
}

TEST_F(IspOnSim, SignatureProbeTellsMakerCodeFromZeroAndFromNothing)
{
    const SimIspSetup classic; // signature 1E, hidden once locked
    reset(classic);
    EXPECT_EQ(link.IspSignatureProbe(), 1);
    EXPECT_EQ(clocks(), 64); // first attempt, no pulse
    link.IspCommand(0xAC, 0xE0, 0x00, 0x00);
    EXPECT_EQ(link.IspSignatureProbe(), 2);
    // A controller that runs (not in reset) answers nothing: 32 pulses, then 0.
    link.SetDtr();
    clocks();
    EXPECT_EQ(link.IspSignatureProbe(), 0);
    EXPECT_EQ(clocks(), 32 * 64 + 32);
}

TEST_F(IspOnSim, PolledWritesWaitLongerForValuesABusyReadLooksLike)
{
    struct Case {
        quint8 value;
        bool eeprom;
        bool ignored;
        qint64 minMs;
        qint64 maxMs;
        quint8 readBack;
    };
    const Case cases[] = {{0x12, false, false, 3, 3, 0x12},  {0x7F, false, false, 50, 50, 0x7F},
                          {0x80, true, false, 50, 50, 0x80}, {0x34, true, false, 3, 3, 0x34},
                          {0x12, false, true, 54, 56, 0xFF}, {0x55, true, true, 54, 56, 0xFF}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << int(c.value) << (c.eeprom ? " EEPROM" : " flash"));
        SimIspController &isp = reset(SimIspSetup{}, [&](SimIspController &controller) {
            controller.setWritesIgnored(c.ignored);
        });
        quint8 signature[3];
        ASSERT_TRUE(link.IspEnable(signature));
        const qint64 start = clock.nowMs();
        const quint8 got = c.eeprom ? link.IspWriteEepromByte(0x123, c.value) : link.IspWriteFlashByte(false, 0x1235, c.value);
        EXPECT_EQ(got, c.readBack);
        EXPECT_GE(clock.nowMs() - start, c.minMs);
        EXPECT_LE(clock.nowMs() - start, c.maxMs);
        if (!c.ignored) {
            EXPECT_EQ(quint8(c.eeprom ? isp.eeprom()[0x123] : isp.flash()[0x1235]), c.value);
            // Written, then read once: the read carries the same address.
            const QList<SimIspInstruction> &log = isp.instructions();
            ASSERT_GE(log.size(), 2);
            const SimIspInstruction expectedRead = c.eeprom ? SimIspInstruction{0xA0, 0x01, 0x23, 0x00}
                                                            : SimIspInstruction{0x28, 0x09, 0x1A, 0x00};
            EXPECT_EQ(log.back(), expectedRead);
        }
    }
}

TEST_F(IspOnSim, PagedWritesLandAtTheirWordAddresses)
{
    SimIspController &isp = reset(kZeno3);
    quint8 signature[3];
    ASSERT_TRUE(link.IspEnable(signature));
    const int page = 511;
    for (int w = 0; w < 128; ++w) {
        link.IspCommand(0x40, 0x00, quint8(w), quint8(w));
        link.IspCommand(0x48, 0x00, quint8(w), quint8(0xFF - w));
    }
    link.IspCommand(0x4C, quint8(page / 2), quint8((page % 2) * 128), 0x00);
    EXPECT_EQ(link.IspReadFlashPaged(false, page, 5), 5);
    EXPECT_EQ(link.IspReadFlashPaged(true, page, 5), 0xFF - 5);
    EXPECT_EQ(quint8(isp.flash()[511 * 256 + 2 * 127]), 127);
    EXPECT_EQ(link.IspReadFlashByte(false, 511 * 256 + 2 * 127), 0xFF - 127);
}
