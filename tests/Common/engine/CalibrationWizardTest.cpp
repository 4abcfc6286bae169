// The calibration wizards' commands against the simulated programmer's
// supplies: voltage codes, set-up, the stored spot point the calibration
// check then passes, the automatic calibration to each of its ends, a stop
// asked for mid-wait and the wait's time-out.
#include "Common/engine/CalibrationWizard.h"

#include "Common/engine/ProgrammerOnSim.h"

#include <QTimer>

using namespace programmertest;
using End = vextest::SimSupplyCalibration::End;

TEST(CalibrationWizardCodes, VoltsTimesTenTruncated)
{
    struct Case {
        double volts;
        int code;
    };
    // 4.95 V is the case that tells truncating from rounding: 49.5 becomes 49, where rounding up
    // would give 50, the code of 5.0 V.
    for (const Case &c : {Case{1.2, 12}, Case{5.0, 50}, Case{13.0, 130}, Case{4.95, 49}, Case{6.0, 60}})
        EXPECT_EQ(TCalibrationWizard::VoltageCode(c.volts), c.code) << c.volts;
}

namespace {

// The wizard and the calibration checks use the same engine and simulated programmer, so a check
// sees what the wizard has stored.
class CalibrationWizardTest : public ProgrammerOnSim {
protected:
    // Runs one command line on programmer 0 and returns whether it passed. The message is kept in
    // lastMessage so that a failed expectation can print it.
    bool check(const char *line)
    {
        QString message;
        bool stay = false;
        const bool passed = engine.ProcessLine(0, QString::fromLatin1(line), message, stay);
        lastMessage = message;
        return passed;
    }
    QString lastMessage;
};

} // namespace

TEST_F(CalibrationWizardTest, SpotPointIsStoredWhereTheCheckReadsIt)
{
    // The TVCC table is marked valid beforehand, because the wizard adds a single spot point and
    // the check below looks at the programmer's calibration.
    sim.setCalibration(0, vextest::SimCalibrationTable::Tvcc, vextest::SimCalibration::Valid);
    TCalibrationWizard wizard(TCalibrationKind::SpotVoltage, engine);
    ASSERT_TRUE(wizard.SetUp(1.2));
    // SetUp resets the programmer once and then sends the voltage code, 12 for 1.2 V. Close sends
    // the second reset, counted below.
    EXPECT_EQ(requestsOf(0, RESET_ZENO).size(), 1);
    EXPECT_EQ(requestsOf(0, SETUP_PSU_CAL).constLast().data, bytes({12}));
    wizard.Adjust(false);
    ASSERT_TRUE(wizard.Measure(1.2));
    EXPECT_EQ(requestsOf(0, STORE_ABSOLUTE_PSU_CAL).constLast().data, bytes({12}));
    EXPECT_TRUE(check("TVCCPowerSupplyCalibrationCheck")) << lastMessage.toStdString();
    // One message in all: SetUp and Adjust succeed silently, and Measure reports the store. Its
    // 0x0C is the code 12 in hex.
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text,
              QStringLiteral("Operation:\tStore Spot Voltage calibration value to programmer\nResult:\t\tPASS\n\n"
                             "Voltage Calibrated:\t1.2V\nD/A Value Stored:\t\t0x0C"));
    wizard.Close();
    EXPECT_EQ(requestsOf(0, RESET_ZENO).size(), 2);

    // A store the firmware refuses leaves the wizard where it is.
    sim.setReply(0, STORE_ABSOLUTE_PSU_CAL, bytes({0x15}));
    // False tells the caller not to go on to the next page. The simulator now answers the store
    // with 0x15, which the wizard takes as a refusal.
    EXPECT_FALSE(wizard.Measure(5.0));
    EXPECT_TRUE(notifier.messages().constLast().text.startsWith(QStringLiteral("Failed to Store Spot Calibration.")));
    sim.setReply(0, SETUP_VPP_CAL, bytes({0x15}));
    EXPECT_FALSE(TCalibrationWizard(TCalibrationKind::Vpp, engine).SetUp(13.0));
    EXPECT_EQ(notifier.messages().constLast().text, QStringLiteral("Failed to setup Vpp Calibration."));
}

TEST_F(CalibrationWizardTest, WholeRangeOrOnePointByVoltage)
{
    TCalibrationWizard supply(TCalibrationKind::PowerSupply, engine);
    ASSERT_TRUE(supply.SetUp(3.3));
    ASSERT_TRUE(supply.Measure(3.3));
    // Away from its highest voltage the power supply wizard sends neither a store nor an automatic
    // run, and Measure still succeeds.
    EXPECT_TRUE(requestsOf(0, STORE_ABSOLUTE_PSU_CAL).isEmpty());
    EXPECT_TRUE(requestsOf(0, AUTO_CALIBRATE_PSU).isEmpty());

    TCalibrationWizard vpp(TCalibrationKind::Vpp, engine);
    ASSERT_TRUE(vpp.SetUp(12.0));
    ASSERT_TRUE(vpp.Measure(12.0));
    // The Vpp wizard stores a single point below its highest voltage: 12.0 V goes out as code 120.
    EXPECT_EQ(requestsOf(0, STORE_ABSOLUTE_VPP_CAL).constLast().data, bytes({120}));
    EXPECT_EQ(notifier.messages().constLast().text, QStringLiteral("Stored calibration value for 12.0V successfully."));
}

TEST_F(CalibrationWizardTest, AutomaticCalibrationToEachEnd)
{
    struct Case {
        const char *name;
        TCalibrationKind kind;
        End end;
        const char *check; // passes afterwards
    };
    const Case cases[] = {
        {"TVCC", TCalibrationKind::PowerSupply, End::Waiting, "TVCCPowerSupplyCalibrationCheck"},
        {"TVPP", TCalibrationKind::Vpp, End::Waiting, "TVPPPowerSupplyCalibrationCheck"},
        {"error", TCalibrationKind::PowerSupply, End::Error, nullptr},
        {"silent", TCalibrationKind::Vpp, End::Silent, nullptr}, // for good: the last case
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        notifier.clear();
        sim.setStatus(0, 0, 0, 1, 0);
        // The simulated run lasts 3 status polls before it reaches the given end, which is why at
        // least 3 polls are expected below.
        sim.setCalibrationRun(0, 3, c.end, 0x31);
        TCalibrationWizard wizard(c.kind, engine);
        // The highest voltage is what makes Measure start the automatic run: 5.0 V, code 50, for
        // the supply and 13.0 V, code 130, for Vpp.
        const double top = wizard.Texts().highest;
        ASSERT_TRUE(wizard.SetUp(top));
        const quint8 setup = c.kind == TCalibrationKind::Vpp ? SETUP_VPP_CAL : SETUP_PSU_CAL;
        EXPECT_EQ(requestsOf(0, setup).constLast().data, bytes({c.kind == TCalibrationKind::Vpp ? 130 : 50}));
        // Counted after SetUp, so that the difference below holds just the polls made by Measure.
        const int polls = int(requestsOf(0, SYSTEM_STATUS).size());
        EXPECT_TRUE(wizard.Measure(top)) << "the finish page follows every end";
        EXPECT_FALSE(wizard.Waiting());
        // value(0) gives an empty message if there is none, so a missing text fails the comparison
        // instead of reading past the list.
        EXPECT_EQ(notifier.messages().value(0).text, QString::fromLatin1(wizard.Texts().autoText));
        EXPECT_EQ(notifier.messages().size(), 1) << "no result message";
        EXPECT_GE(requestsOf(0, SYSTEM_STATUS).size() - polls, 3);
        if (c.check) {
            EXPECT_TRUE(check(c.check)) << lastMessage.toStdString();
        }
        // Measure returns true for this end as well and shows no box for it; the failure is found
        // in the programmer's error message.
        if (c.end == End::Error) {
            EXPECT_FALSE(kelvo[0].GetCurrentErrorMessage().isEmpty());
        }
    }
}

TEST_F(CalibrationWizardTest, WaitEndsWhenAskedOrAfterItsTimeOut)
{
    // So many polls are not reached within the test, so the wait has to end by a stop or by the
    // time-out.
    sim.setCalibrationRun(0, 1000000, End::Waiting);
    TCalibrationWizard wizard(TCalibrationKind::PowerSupply, engine);
    QTimer stopper;
    // The timer lives in the test's own thread and can fire only if Measure handles events while
    // it waits. Ticks outside the wait do nothing.
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (wizard.Waiting())
            wizard.RequestStop();
    });
    stopper.start(5);
    EXPECT_TRUE(wizard.Measure(5.0));
    stopper.stop();
    // Stopping ends the wizard's wait but not the run in the programmer; that ends with the reset
    // sent by Close.
    EXPECT_TRUE(sim.calibration(0).autoRunning()) << "the wizard's close resets the programmer";
    wizard.Close();
    EXPECT_FALSE(sim.calibration(0).autoRunning());

    notifier.clear();
    wizard.AutoTimeoutMs = 300;
    // A time-out also returns true, like a stop, but leaves a message in which the 300 ms appear
    // as 0.3 seconds.
    EXPECT_TRUE(wizard.Measure(5.0));
    EXPECT_EQ(notifier.messages().constLast().text,
              QStringLiteral("The programmer did not finish its calibration within 0.3 seconds."));
    sim.setReply(0, AUTO_CALIBRATE_PSU, bytes({0x15}));
    // A run the programmer refuses to start is the one case here that returns false: there is no
    // wait to end, and the wizard stays on its page.
    EXPECT_FALSE(wizard.Measure(5.0));
    EXPECT_EQ(notifier.messages().constLast().text, QStringLiteral("Failed to Auto-Calibrate PSU"));
}
