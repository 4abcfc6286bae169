// The development suite's multiplexer, AMS and radio-chip pages on real
// files: Tx power bytes moved into a ZM5101 image with its CRC-32 checked by
// python's crcmod, the out-of-range and too-small boxes, NVR edits in the
// Eeprom buffer with their CRC-16, the options kept in the .VDS as
// configparser reads them, and Set MUX Channel against vexsim.
#include "Common/devsuite/AtriumOnSim.h"

#include "components/UtilsText.h"
#include "platform/VXInifiles.h"
#include "support/ExternalTools.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

using atriumtest::AtriumOnSim;

class AtriumZWavePagesTest : public AtriumOnSim {
protected:
    QJsonObject vdsSection(const QString &section)
    {
        const auto json = vextest::iniSectionByConfigParser(suite->WorkFile->FileName(), section);
        return json ? QJsonDocument::fromJson(*json).object() : QJsonObject();
    }
};

TEST_F(AtriumZWavePagesTest, TransferToBufferWritesTheTxPowerBytesAndTheImageCrc32)
{
    TAtrium &state = open("ZM5101");
    QByteArray &flash = state.Buffer(TAtriumArea::Flash).Data;
    ASSERT_EQ(flash.size(), 131072);
    const QByteArray firmware = vextest::randomBytes(0x7000, 3);
    flash.replace(0, firmware.size(), firmware);
    state.NormalPower = {0x3F, 0x30, 0x21};
    state.LowPower = {0x04, 0x05, 0x06};

    state.btnTransferToClick();
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].type, mtInformation);
    EXPECT_TRUE(notifier.messages()[0].text.startsWith(
        "Operation: Update FLASH Buffer with 'Tx Power' parameter settings\nResult:\tPASS\n\n"));
    const QSet<qint64> changed = state.Buffer(TAtriumArea::Flash).Changed;
    for (qint64 at : {0x7FB2, 0x7FB7, 131068, 131071})
        EXPECT_TRUE(changed.contains(at)) << at;

    const QString image = path(QStringLiteral("flash.bin"));
    host->saveAnswer = image;
    state.SaveBuffer(TAtriumArea::Flash, 0, false, 0, 131072);
    const auto check = vextest::python(
        QStringLiteral("import sys,crcmod.predefined\n"
                       "d=open(sys.argv[1],'rb').read()\n"
                       "crc=crcmod.predefined.mkCrcFun('crc-32-mpeg')(d[:-4])\n"
                       "print(d[0x7FB2:0x7FB8].hex(), crc==int.from_bytes(d[-4:],'big'), '%08X'%int.from_bytes(d[-4:],'little'))"),
        {image});
    ASSERT_TRUE(check) << "python3 with crcmod is needed";
    const QList<QByteArray> parts = check->split(' ');
    EXPECT_EQ(parts[0], "3f3021040506");
    EXPECT_EQ(parts[1], "True");
    EXPECT_TRUE(notifier.messages()[0].text.contains("updated to:\t0x" + parts[2] + "\n\nPlease check"))
        << notifier.messages()[0].text.toStdString();

    // The stored CRC matches now: nothing more is written.
    state.Buffer(TAtriumArea::Flash).Changed.clear();
    EXPECT_EQ(gIntToHex(QString(), 8, state.RecalculateSigmaCRC32()), QString::fromLatin1(parts[2]));
    EXPECT_TRUE(state.Buffer(TAtriumArea::Flash).Changed.isEmpty());
}

TEST_F(AtriumZWavePagesTest, OutOfRangeValuesWarnAndTransferFromBufferReadsTheBytesBack)
{
    TAtrium &state = open("ZM5101");
    state.NormalPower = {0x40, 0x3F, 0x3F};
    state.btnTransferToClick();
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].type, mtWarning);
    EXPECT_TRUE(notifier.messages()[0].text.contains(
        "\n\nWarning! The 'Tx Power' parameter values which are out of range.\n\nPlease check"));

    state.NormalPower = {1, 2, 3};
    state.LowPower = {4, 5, 6};
    state.btnTransferInClick();
    ASSERT_EQ(notifier.messages().size(), 2);
    EXPECT_EQ(notifier.messages()[1].type, mtWarning);
    EXPECT_TRUE(notifier.messages()[1].text.endsWith(
        "from 0x07FB2 to 0x07FB7.\n\nWarning! The 'Tx Power' parameter values which are out of range.\nBytes:\t0x403F3F040404"))
        << notifier.messages()[1].text.toStdString();
    EXPECT_EQ(state.TxPowerBytes(), (std::array<quint8, 6>{0x40, 0x3F, 0x3F, 4, 4, 4}));
    const QJsonObject sigma = vdsSection(QStringLiteral("Sigma"));
    EXPECT_EQ(sigma.value("heNormalPower0").toString(), "64");
    EXPECT_EQ(sigma.value("heLowlPower2").toString(), "4");
}

TEST_F(AtriumZWavePagesTest, ATooSmallFlashRefusesBothTransfers)
{
    TAtrium &state = open("ZM5101Small");
    ASSERT_EQ(state.AreaSize(TAtriumArea::Flash), 32695);
    const QByteArray before = state.Buffer(TAtriumArea::Flash).Data;
    state.btnTransferToClick();
    state.btnTransferInClick();
    ASSERT_EQ(notifier.messages().size(), 2);
    EXPECT_EQ(notifier.messages()[0].text, "Operation: Update FLASH Buffer with 'Tx Power' parameter settings\n"
                                           "Result:\tFAIL\n\nThe Flash buffer is too small!!.");
    EXPECT_EQ(notifier.messages()[1].text, "Operation: Transfer 'Tx Power' parameter settings from FLASH Buffer\n"
                                           "Result:\tPFAIL\n\nThe Flash buffer is too small!!.");
    EXPECT_EQ(notifier.messages()[1].type, mtError);
    EXPECT_EQ(state.Buffer(TAtriumArea::Flash).Data, before);
}

TEST_F(AtriumZWavePagesTest, OptionsAreKeptInTheVdsUnderTheirStoredNames)
{
    TAtrium &state = open("ZM5101");
    state.btnDefaultClick();
    state.spAMSCordicDelayChange(7);
    state.heAMSCordicMaskChange(0x0FF0);
    state.chUpdateBufferClick(false);
    state.chShowNVRDetailsClick(false);
    EXPECT_FALSE(state.C(dsctl::panNVR).Visible);
    const QJsonObject sigma = vdsSection(QStringLiteral("Sigma"));
    if (sigma.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    EXPECT_EQ(sigma, QJsonObject({{"heNormalPower0", "63"}, {"heNormalPower1", "63"}, {"heNormalPower2", "63"},
                                  {"heLowlPower0", "4"}, {"heLowlPower1", "4"}, {"heLowlPower2", "4"}}));
    EXPECT_EQ(vdsSection(QStringLiteral("AMS Settings")), QJsonObject({{"Cordic Delay", "7"}, {"Cordic Mask", "4080"}}));
    EXPECT_EQ(vdsSection(QStringLiteral("Flash")).value("Update Buffer").toString(), "0");
    EXPECT_EQ(vdsSection(QStringLiteral("Eeprom")).value("Show NVR Details").toString(), "0");
}

TEST_F(AtriumZWavePagesTest, AnNvrEditGoesIntoTheEepromBufferWithItsCrc16Shown)
{
    TAtrium &state = open("ZM5101");
    QByteArray &nvr = state.Buffer(TAtriumArea::Eeprom).Data;
    ASSERT_GE(nvr.size(), 256);
    state.NVRFields.SetValue(TNVRParameters::Nvms, 0x1234);
    state.heNVRChange(TNVRParameters::Nvms);
    EXPECT_EQ(quint8(nvr[0x19]), 0x12);
    EXPECT_EQ(quint8(nvr[0x1A]), 0x34);
    EXPECT_EQ(state.Buffer(TAtriumArea::Eeprom).Changed, (QSet<qint64>{0x19, 0x1A}));

    const QString file = path(QStringLiteral("nvr.bin"));
    vextest::writeFile(file, nvr);
    const auto crc = vextest::python(
        QStringLiteral("import sys,crcmod.predefined\nd=open(sys.argv[1],'rb').read()\n"
                       "print('%04X'%crcmod.predefined.mkCrcFun('crc-aug-ccitt')(d[16:126]))"),
        {file});
    ASSERT_TRUE(crc) << "python3 with crcmod is needed";
    EXPECT_EQ(state.Buffer(TAtriumArea::Eeprom).Panels[1], "CRC : 0x" + QString::fromLatin1(*crc));
    EXPECT_EQ(state.NVRFields.Text(TNVRParameters::CalculatedCrc), "0x" + QString::fromLatin1(*crc));

    // While the pages are set up nothing is written.
    state.SettingUp = true;
    state.NVRFields.SetValue(TNVRParameters::Sawb, 0x22);
    state.heNVRChange(-1);
    EXPECT_NE(quint8(nvr[0x17]), 0x22);
}

TEST_F(AtriumZWavePagesTest, SetMuxChannelOnTheMultiplexerProgrammer)
{
    startProgrammer({QStringLiteral("--version"), QStringLiteral("402N"), QStringLiteral("--mux"), QStringLiteral("2")});
    TAtrium &state = open("ATmega328P");
    state.TargetProgrammerType = ptTindleMUX;
    state.SetupMuxPages();
    EXPECT_TRUE(state.C(dsctl::btnSetMultiPlexer).Visible) << "shown for a project made for the multiplexer programmer";
    int offeredMaximum = 0, offeredCurrent = 0;
    state.Dialogs.SetMUXChannel = [&](int current, int maximum, quint8 &channel) {
        offeredCurrent = current;
        offeredMaximum = maximum;
        channel = 6;
        return true;
    };
    state.btnSetMultiPlexerClick();
    EXPECT_EQ(offeredMaximum, 8);
    EXPECT_EQ(offeredCurrent, 1);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text, "Operation:\tSet Tindle MUX Channel\nResult\t\tPass\n\nThe 'Tindle MUX "
                                           "Channel' of the attached programmer has now been set to '6'.\n");
    EXPECT_EQ(state.MuxChannel, 6);
    const auto mux = vextest::iniSectionByConfigParser(path(QStringLiteral("Board.VDS")), QStringLiteral("MUX"));
    ASSERT_TRUE(mux);
    EXPECT_EQ(QJsonDocument::fromJson(*mux).object(), QJsonObject({{"Channel", "6"}}));
    quint8 selected = 0;
    ASSERT_TRUE(engine->GetMUXChannels(0, selected));
    EXPECT_EQ(selected, 5) << "the programmer's sub-channel counts from 0";
}

TEST_F(AtriumZWavePagesTest, SetMuxChannelOnAnotherProgrammerFailsAndWritesNothing)
{
    startProgrammer({QStringLiteral("--version"), QStringLiteral("402k")});
    TAtrium &state = open("ATmega328P");
    bool asked = false;
    state.Dialogs.SetMUXChannel = [&](int, int, quint8 &) { return asked = true; };
    const QByteArray before = vextest::readAll(state.WorkFile->FileName());
    state.btnSetMultiPlexerClick();
    EXPECT_FALSE(asked);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].type, mtError);
    EXPECT_EQ(notifier.messages()[0].text, "Operation:\tSet Tindle MUX Channel\nResult\t\tFailed\n\nThis feature is "
                                           "currently only supported by the Tindle MUX programmer.");
    EXPECT_EQ(vextest::readAll(state.WorkFile->FileName()), before);
    EXPECT_EQ(state.MuxChannel, 1);
}

} // namespace
