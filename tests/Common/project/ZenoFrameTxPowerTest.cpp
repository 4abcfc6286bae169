// The Tx power group of a radio device's flash page: the six bytes stored,
// set to their defaults, read from the image, and overlaid on it with a
// CRC that python's crcmod computes the same.
#include "ZenoFrameFixture.h"

#include "Common/UtilsVCL.h"
#include "support/ExternalTools.h"

#include <QJsonDocument>
#include <QJsonObject>

using editortest::EditorFixture;

namespace {

const TEditorControl kBoxes[] = {ectl::heNormalPower0, ectl::heNormalPower1, ectl::heNormalPower2,
                              ectl::heLowlPower0,   ectl::heLowlPower1,   ectl::heLowlPower2};
// The keys, as the project source spells them.
const char *const kKeys[] = {"NormalPower0", "NormalPower1", "NormalPower2",
                             "heLowlPower0", "heLowlPower1", "heLowlPower2"};

class TxPowerTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        open(writeProject(QStringLiteral("Radio")));
        ASSERT_TRUE(frame->FWorkFile);
        notifier.clear();
    }

    TSettingEntry &s(TEditorControl name) { return frame->S(name); }

    // A flash image with the bytes 1..6 where the chip keeps its powers.
    QString imageWithPowers()
    {
        QByteArray image(0x8000, '\x5A');
        for (int i = 0; i < 6; ++i)
            image[0x7FB2 + i] = char(i + 1);
        const QString file = folder.filePath(QStringLiteral("radio.bin"));
        vextest::writeFile(file, image);
        return file;
    }
};

TEST_F(TxPowerTest, DefaultStoresSixtyThreeAndFourAndOneBoxStoresOnlyItsKey)
{
    loadDevice(QStringLiteral("ZM5101"));
    s(ectl::heNormalPower1).SetNumber(20);
    frame->hePowerChange(ectl::heNormalPower1);
    EXPECT_EQ(storedIn("Flash", "NormalPower1"), "20");
    EXPECT_EQ(storedIn("Flash", "NormalPower0"), "<missing>");

    frame->FLoading = true;
    s(ectl::heNormalPower1).SetNumber(21);
    frame->hePowerChange(ectl::heNormalPower1);
    EXPECT_EQ(storedIn("Flash", "NormalPower1"), "20") << "nothing stored while loading";
    frame->FLoading = false;

    frame->btnDefaultClick();
    if (!vextest::python(QStringLiteral("print(1)")))
        GTEST_SKIP() << "python3 is not installed";
    const QJsonObject flash = QJsonDocument::fromJson(
        *vextest::iniSectionByConfigParser(frame->FWorkFile->FileName(), QStringLiteral("Flash"))).object();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(flash.value(QLatin1String(kKeys[i])).toString(), i < 3 ? "63" : "4") << kKeys[i];
}

TEST_F(TxPowerTest, ReadTakesTheImagesSixBytesOnlyWhereTheFlashHoldsThem)
{
    const QString file = imageWithPowers();
    // ATmega328P has 0x8000 bytes of flash, ATtiny85 8 KiB.
    const struct {
        const char *device;
        bool reads;
    } cases[] = {{"ATmega328P", true}, {"ATtiny85", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.device);
        loadDevice(QLatin1String(c.device));
        frame->btnDefaultClick();
        frame->FFlashFileName = file;
        frame->btnReadSigmaPowerClick();
        for (int i = 0; i < 6; ++i) {
            const int expected = c.reads ? i + 1 : (i < 3 ? 63 : 4);
            EXPECT_EQ(s(kBoxes[i]).Number, expected) << kBoxes[i].Name;
            EXPECT_EQ(storedIn("Flash", kKeys[i]), QString::number(expected)) << kKeys[i];
        }
    }
}

TEST_F(TxPowerTest, TheOverlaidImageCarriesTheBoxesAndACrcThatCrcmodAgreesWith)
{
    loadDevice(QStringLiteral("ZM5101"));
    const quint8 powers[] = {0x3F, 0x3E, 0x3D, 0x04, 0x05, 0x06};
    for (int i = 0; i < 6; ++i)
        s(kBoxes[i]).SetNumber(powers[i]);
    ASSERT_TRUE(frame->SetFlashDetails(imageWithPowers(), false, false, true));
    const std::vector<quint8> &buffer = frame->FFlashData.Buffer;
    const int size = frame->FFlashData.Size;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(buffer[size_t(0x7FB2 + i)], powers[i]);

    const QString dump = folder.filePath(QStringLiteral("overlaid.bin"));
    vextest::writeFile(dump, QByteArray(reinterpret_cast<const char *>(buffer.data()), size));
    const std::optional<QByteArray> crc = vextest::python(
        QStringLiteral("import sys,crcmod.predefined as p\nd=open(sys.argv[1],'rb').read()\n"
                       "c=p.mkCrcFun('crc-32-mpeg')(d[:-4])\nprint('%08X %s' % (c, d[-4:].hex().upper()))\n"),
        {dump});
    if (!crc)
        GTEST_SKIP() << "python3 with crcmod is not installed";
    const QList<QByteArray> parts = crc->split(' ');
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[1], parts[0]) << "the CRC stands in the last four bytes, most significant first";
    // Shown as the word those bytes make read little-endian: byte-swapped.
    QByteArray swapped;
    for (int i = 6; i >= 0; i -= 2)
        swapped += parts[0].mid(i, 2);
    EXPECT_EQ(frame->S(ectl::stFlashCRC).Text, "0x" + QString::fromLatin1(swapped));
    EXPECT_EQ(frame->S(ectl::stFlashCRC32).Text, frame->S(ectl::stFlashCRC).Text);
}

TEST_F(TxPowerTest, TheCrcShownIsTheOneWrittenAlsoWhenTheAreaIsNoWholeNumberOfWords)
{
    loadDevice(QStringLiteral("ZM5101"));
    frame->FDevice->FlashSize = 0x8003;
    ASSERT_TRUE(frame->SetFlashDetails(imageWithPowers(), false, false, true));
    const quint8 *crc = frame->FFlashData.Buffer.data() + 0x8003 - 4;
    EXPECT_EQ(frame->S(ectl::stFlashCRC).Text,
              gIntToHex("0x", 8, crc[0] | crc[1] << 8 | crc[2] << 16 | quint32(crc[3]) << 24));
}

} // namespace
