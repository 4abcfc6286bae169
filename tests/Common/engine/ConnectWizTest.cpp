// The connection wizard's dealings with a simulated programmer: the
// configuration it loads, target sense, the supply read per model and the
// thresholds, and a programmer that does not answer.
#include "Common/engine/ConnectWiz.h"

#include "Common/engine/ProgrammerOnSim.h"

using namespace programmertest;

namespace {

int word(const QByteArray &image, int at)
{
    return quint8(image[at]) << 8 | quint8(image[at + 1]);
}

using ConnectWizTest = ProgrammerOnSim;

} // namespace

TEST(ConnectWizImage, FieldsAndChecksum)
{
    struct Case {
        double volts;
        int errorMv;
        int psuVoltage, psuError;
    };
    // 12 V would wrap the byte at 10 V: it stays at the top.
    for (const Case &c : {Case{5.0, 100, 128, 20}, Case{3.3, 2500, 84, 200}, Case{12.0, 0, 255, 0}}) {
        const QByteArray image = TConnectWiz::ConfigImage({c.volts, c.errorMv, 77});
        ASSERT_EQ(image.size(), 186);
        EXPECT_EQ(quint8(image[32]), c.psuVoltage) << c.volts;
        EXPECT_EQ(quint8(image[33]), c.psuError) << c.errorMv;
        for (int at : {34, 36, 40, 42, 44})
            EXPECT_EQ(word(image, at), 50) << at;
        EXPECT_EQ(word(image, 38), 77);
        EXPECT_EQ(word(image, 46), 0);
        EXPECT_EQ(word(image, 48), 512);
        EXPECT_EQ(word(image, 128), 0x0184);
        quint8 sum = 0;
        for (int i = 32; i <= 137; ++i)
            sum = quint8(sum + quint8(image[i]));
        EXPECT_EQ(sum, 0);
        int others = 0;
        for (int i = 0; i < 186; ++i)
            if ((i < 32 || i > 51) && i != 128 && i != 129 && i != 137)
                others += quint8(image[i]);
        EXPECT_EQ(others, 0);
    }
}

TEST_F(ConnectWizTest, LoadsTheConfigurationAndSensesTheTarget)
{
    const TConnectPower power{3.3, 150, 20};
    TConnectWiz wizard(engine, power);
    ASSERT_TRUE(wizard.GetTargetReady(true)) << notifier.messages().value(0).text.toStdString();
    EXPECT_EQ(sim.loadedConfig(0), TConnectWiz::ConfigImage(power).mid(32, 106));
    EXPECT_EQ(requestsOf(0, RESET_ZENO).size(), 1);
    EXPECT_EQ(requestsOf(0, TARGET_SENSE).size(), 1);
    EXPECT_EQ(wizard.ProgrammerType, int(ModelOfVersionLetter('n')));
    EXPECT_TRUE(notifier.messages().isEmpty());

    // Without loading only the status is asked again.
    ASSERT_TRUE(wizard.GetTargetReady(false));
    EXPECT_EQ(requestsOf(0, LOAD_CONFIG).size(), 1);
    wizard.Finish();
    EXPECT_EQ(requestsOf(0, RESET_ZENO).size(), 2);
}

TEST_F(ConnectWizTest, ThresholdsFromTheSupplyPerModel)
{
    struct Case {
        const char *version;
        QByteArray reading; // empty: the modelled supply, 5.0 V connected and 0.4 V removed
        const char *connect, *connectThreshold, *disconnect, *disconnectThreshold;
    };
    // The modelled supply first: a fixed reply stays for the rest.
    const Case cases[] = {
        {"516n", {}, "5.0", "5.5", "0.4", "0.4"},
        {"516E", {}, "5.0", "5.5", "0.4", "0.4"},
        {"516n", bytes({0x01, 0xF4}), "4.9", "5.4", "4.9", "4.4"}, // 500 counts: 4.883 V
        {"516E", bytes({0x01, 0xF4}), "5.0", "5.5", "5.0", "4.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.reading.toHex().toStdString());
        sim.setVersion(0, c.version);
        sim.setTargetSupply(0, vextest::SimSupply{5.0});
        if (!c.reading.isEmpty())
            sim.setReply(0, READ_A2D_VALUE, c.reading);
        TConnectWiz wizard(engine, {});
        wizard.ProgrammerType = int(ModelOfVersionLetter(c.version[3])); // as loading reads it
        ASSERT_TRUE(wizard.MeasureConnect(10));
        sim.setTargetSupply(0, vextest::SimSupply{0.4});
        ASSERT_TRUE(wizard.MeasureDisconnect(10));
        EXPECT_EQ(TConnectWiz::VoltsText(wizard.ConnectVoltage), QLatin1String(c.connect));
        EXPECT_EQ(TConnectWiz::VoltsText(wizard.ConnectThreshold), QLatin1String(c.connectThreshold));
        EXPECT_EQ(TConnectWiz::VoltsText(wizard.DisconnectVoltage), QLatin1String(c.disconnect));
        EXPECT_EQ(TConnectWiz::VoltsText(wizard.DisconnectThreshold), QLatin1String(c.disconnectThreshold));
    }
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(ConnectWizTest, SilentProgrammerOrReadingKeepsTheValues)
{
    TConnectWiz wizard(engine, {});
    ASSERT_TRUE(wizard.GetTargetReady(true));
    ASSERT_TRUE(wizard.MeasureConnect(20));
    const double threshold = wizard.ConnectThreshold;
    sim.setReply(0, READ_A2D_VALUE, bytes({0x15}));
    EXPECT_FALSE(wizard.MeasureConnect(50));
    EXPECT_EQ(wizard.ConnectThreshold, threshold);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text, QStringLiteral("Failed to read A/D value for target power supply"));

    notifier.clear();
    sim.setSilentAfter(0, 0);
    EXPECT_FALSE(wizard.GetTargetReady(false));
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_TRUE(notifier.messages().last().text.startsWith(QStringLiteral("Error Target Sensing ")));
    notifier.clear();
    engine.ComPortReady = false;
    EXPECT_FALSE(TConnectWiz(engine, {}).GetTargetReady(true));
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_TRUE(notifier.messages().last().text.startsWith(QStringLiteral("Failed to communicate with attached programmer")))
        << notifier.messages().last().text.toStdString();
}
