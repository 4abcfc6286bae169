// Overrides applied to a copy of a configuration image: each keyword writes
// its field as the programmer reads it (big-endian words, bit flags), the
// image's checksum is set again, and password sources that fail stop it.
#include "Common/engine/ZenoScript.h"

#include "Common/engine/ZenoScriptTestSupport.h"
#include "platform/Notifier.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>

#include <cstring>

namespace {

quint16 word(quint16 bigEndian)
{
    return qFromBigEndian(bigEndian);
}

QByteArray bytesAt(const NEW_CONFIG_IMAGE &image, int offset, int count)
{
    return QByteArray(reinterpret_cast<const char *>(&image) + offset, count);
}

bool checksumHolds(const NEW_CONFIG_IMAGE &image)
{
    const auto *bytes = reinterpret_cast<const quint8 *>(&image);
    quint8 sum = 0;
    for (int i = 32; i <= 137; ++i)
        sum = quint8(sum + bytes[i]);
    return sum == 0;
}

class OverrideConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memset(&image, 0, sizeof image);
        std::memcpy(image.VersionText, "PROJECT", 7);
        kelvo.DeviceFlashAlign = 128;
        kelvo.DeviceEepromAlign = 4;
        kelvo.ProgrammerType = ptOstrel5; // outside the Zeno3 family
        engine.SetChannelPanels(0, &kelvo);
    }

    bool apply(const QString &text)
    {
        message.clear();
        return engine.OverrideConfig(0, image, text, message);
    }

    platform::TestNotifier notifier;
    platform::ScopedNotifier notifierScope{notifier};
    TKelvo kelvo;
    TZenoScript engine;
    NEW_CONFIG_IMAGE image;
    QString message;
};

TEST_F(OverrideConfigTest, RangesAreAlignedToTheDevicePages)
{
    struct Case {
        const char *text;
        quint16 NEW_CONFIG_IMAGE::*field;
        int expected;
    };
    const Case cases[] = {
        {"FLASHPROGSTART=1000", &NEW_CONFIG_IMAGE::FlashProgStart, 7},
        {"FLASHPROGEND=32767", &NEW_CONFIG_IMAGE::FlashProgEnd, 256},
        {"FLASHPROGEND=32768", &NEW_CONFIG_IMAGE::FlashProgEnd, 257},
        {"flashprogend=$8000", &NEW_CONFIG_IMAGE::FlashProgEnd, 257},
        {"EEPROMPROGSTART=10", &NEW_CONFIG_IMAGE::EepromProgStart, 2},
        {"EEPROMPROGEND=10", &NEW_CONFIG_IMAGE::EepromProgEnd, 3},
        {"EEPROMBLANKSTART=10", &NEW_CONFIG_IMAGE::EepromBlankStart, 2},
        {"EEPROMBLANKEND=511", &NEW_CONFIG_IMAGE::EepromBlankEnd, 128},
        {"EEPROMBLANKSTART=0,EEPROMBLANKEND=0", &NEW_CONFIG_IMAGE::EepromBlankEnd, 0},
        {"FLASHBLANKSTART=0 FLASHBLANKEND=0", &NEW_CONFIG_IMAGE::FlashBlankEnd, 0},
        {"FLASHBLANKEND=0", &NEW_CONFIG_IMAGE::FlashBlankEnd, 1},
        {"FLASHBLANKSTART=0x100", &NEW_CONFIG_IMAGE::FlashBlankStart, 2},
    };
    for (const Case &c : cases) {
        SetUp();
        image.*c.field = qToBigEndian<quint16>(0x5555);
        ASSERT_TRUE(apply(QLatin1String(c.text))) << c.text;
        EXPECT_EQ(word(image.*c.field), c.expected) << c.text;
        EXPECT_TRUE(checksumHolds(image)) << c.text;
    }
}

TEST_F(OverrideConfigTest, SupplyValuesAreScaledAndLimited)
{
    struct Case {
        const char *text;
        int voltage;
        int error;
        int currentLimit;
        int stable;
        int outrush;
    };
    // The image starts with 9 in each field: unchanged fields keep it.
    const Case cases[] = {
        {"PsuVoltage=0.5", 25, 9, 9, 9, 9},
        {"PsuVoltage=3.3", 84, 9, 9, 9, 9},
        {"PsuVoltage=0", 9, 9, 9, 9, 9},
        {"PsuVoltage=-2", 9, 9, 9, 9, 9},
        {"PsuVoltage=", 9, 9, 9, 9, 9},
        {"PsuError=100", 9, 10, 9, 9, 9},
        {"PsuError=0", 9, 9, 9, 9, 9},
        {"CurrentLimit=100 PsuStableTime=250.9 PsuOutrushTime=70000", 9, 9, 100, 250, 70000 & 0xFFFF},
        {"CurrentLimit=0 PsuOutrushTime=-5", 9, 9, 9, 9, 9},
    };
    for (const Case &c : cases) {
        SetUp();
        image.PsuVoltage = image.PsuError = 9;
        image.CurrentLimit = image.PsuStableTime = image.PsuOutrushTime = qToBigEndian<quint16>(9);
        ASSERT_TRUE(apply(QLatin1String(c.text))) << c.text;
        EXPECT_EQ(image.PsuVoltage, c.voltage) << c.text;
        EXPECT_EQ(image.PsuError, c.error) << c.text;
        EXPECT_EQ(word(image.CurrentLimit), c.currentLimit) << c.text;
        EXPECT_EQ(word(image.PsuStableTime), c.stable) << c.text;
        EXPECT_EQ(word(image.PsuOutrushTime), c.outrush) << c.text;
    }

    SetUp();
    kelvo.ProgrammerType = ptZeno3MK1;
    ASSERT_TRUE(apply(QStringLiteral("CurrentLimit=100")));
    EXPECT_EQ(word(image.CurrentLimit), 180);
}

TEST_F(OverrideConfigTest, ValuesBeyondAByteAreClampedWithANote)
{
    QStringList notes;
    engine.OnScriptMessage = [&](QObject *, int, const QString &text) { notes << text; };

    ASSERT_TRUE(apply(QStringLiteral("PsuVoltage=12 PsuError=3000")));
    EXPECT_EQ(image.PsuVoltage, 255); // 10 V at most, which is 256 steps
    EXPECT_EQ(image.PsuError, 255);
    ASSERT_EQ(notes.size(), 2);
    EXPECT_TRUE(notes[0].startsWith(QLatin1String("PsuVoltage 12 gives 256"))) << notes[0].toStdString();
    EXPECT_TRUE(notes[1].startsWith(QLatin1String("PsuError 3000 gives 256"))) << notes[1].toStdString();
}

TEST_F(OverrideConfigTest, FlagsChangeOnlyTheirOwnBit)
{
    image.ProgramFlags[0] = qToBigEndian<quint16>(0x8001);
    image.ExtraUint2 = qToBigEndian<quint16>(0x01C0);

    ASSERT_TRUE(apply(QStringLiteral("POWER_CONTROL=yes,DISCHARGE_PSU=no,EXT_TARGET_VCC_CTL_ON=Off")));
    EXPECT_EQ(word(image.ProgramFlags[0]), 0x8005);
    EXPECT_EQ(word(image.ExtraUint2), 0x0100);

    ASSERT_TRUE(apply(QStringLiteral("CHECK_EXTERNAL_VCC=1 POWER_CONTROL=ON")));
    EXPECT_EQ(word(image.ExtraUint2), 0x0000); // "1" is neither ON nor YES
    EXPECT_EQ(word(image.ProgramFlags[0]), 0x8005);
}

TEST_F(OverrideConfigTest, WriteTokensChooseProgramAndVerify)
{
    struct Case {
        const char *text;
        quint16 flags;
    };
    const quint16 start = 0x0102; // PRE_ERASE_PROGRAM and LOCK_VERIFY
    const Case cases[] = {
        {"@LOCKBYTESWRITE:2", 0x0102},
        {"@LOCKBYTESWRITE:0", 0x0182},
        {"@LOCKBYTESWRITE:7", 0x0102},
        {"@lockbyteswrite:0", 0x0102}, // the tokens keep their letter case
        {"@FUSEBYTESWRITE:1@LOCKBYTESWRITE:2", 0x0102},
        {"@FUSEBYTESWRITE:2 @LOCKBYTESWRITE:1", 0x0084},
        {"@FUSEBYTESWRITE:x", 0x0106},
    };
    for (const Case &c : cases) {
        SetUp();
        image.ProgramFlags[1] = qToBigEndian(start);
        ASSERT_TRUE(apply(QLatin1String(c.text))) << c.text;
        EXPECT_EQ(word(image.ProgramFlags[1]), c.flags) << c.text;
    }
}

TEST_F(OverrideConfigTest, AddressBaudRateAndDeviceFields)
{
    ASSERT_TRUE(apply(QStringLiteral("EXTENDEDADDRESS=74565")));
    EXPECT_EQ(bytesAt(image, 149, 4), QByteArray("\x00\x01\x23\x45", 4));
    EXPECT_EQ(kelvo.FlashStartAddress, 74565 * 256);

    image.MicroType = 7;
    ASSERT_TRUE(apply(QStringLiteral("TARGETBAUDRATE=%1").arg(BaudRateOptions(7).value(0))));
    EXPECT_EQ(image.Signature[4], quint8(GetBaudRateValue(BaudRateOptions(7).value(0), 7)));
    EXPECT_EQ(image.SpiDelay, 0);

    // The erase flags belong to devices with an extra block; a zero byte is no choice.
    ASSERT_TRUE(apply(QStringLiteral("ERASEFLAG0=5")));
    EXPECT_EQ(image.ExtraConfig.eraseFlags0, 0);
    image.ExtraConfig.datatype = 2;
    ASSERT_TRUE(apply(QStringLiteral("ERASEFLAG0=0x105")));
    EXPECT_EQ(image.ExtraConfig.eraseFlags0, 5);
    ASSERT_TRUE(apply(QStringLiteral("ERASEFLAG0=256")));
    EXPECT_EQ(image.ExtraConfig.eraseFlags0, 5);

    ASSERT_TRUE(apply(QStringLiteral("AMSSELECTDEVICE=3")));
    EXPECT_EQ(image.Signature[8], 0); // not an AMS device
    image.MicroType = 24;
    ASSERT_TRUE(apply(QStringLiteral("AMSSELECTDEVICE=3,ATXM_FLAGS1=0x1FF")));
    EXPECT_EQ(image.Signature[8], 3);
    EXPECT_EQ(image.ExtraConfig.flags1, 0xFF);
}

TEST_F(OverrideConfigTest, EmptyTextSetsOnlyTheChecksum)
{
    NEW_CONFIG_IMAGE before = image;
    before.CheckSum = 0x77;
    image.CheckSum = 0x77;
    ASSERT_TRUE(apply(QString()));
    EXPECT_TRUE(checksumHolds(image));
    image.CheckSum = 0x77;
    EXPECT_EQ(std::memcmp(&image, &before, sizeof image), 0);
}

class OverridePasswordTest : public OverrideConfigTest {
protected:
    QByteArray password() const { return bytesAt(image, 155, 8); }

    QTemporaryDir dir;
};

TEST_F(OverridePasswordTest, PasswordFromTheTextTheDatabaseOrAFile)
{
    ASSERT_TRUE(apply(QStringLiteral("ATXM_PASS=1")));
    EXPECT_EQ(password(), QByteArray("\0\0\0\0\0\0\0\x01", 8));
    ASSERT_TRUE(apply(QStringLiteral("ATXM_PASS=0x0102030405060708")));
    EXPECT_EQ(password(), QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8));

    const QString file = dir.filePath(QStringLiteral("pass.bin"));
    vextest::writeFile(file, QByteArray("\xA1\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xA9", 9));
    ASSERT_TRUE(apply(QStringLiteral("ATXM_PASSFILE=") + file));
    EXPECT_EQ(password(), QByteArray("\xA1\xA2\xA3\xA4\xA5\xA6\xA7\xA8", 8));
    // The text's own password wins over the file.
    ASSERT_TRUE(apply(QStringLiteral("ATXM_PASS=2,ATXM_PASSFILE=") + file));
    EXPECT_EQ(password(), QByteArray("\0\0\0\0\0\0\0\x02", 8));
}

TEST_F(OverridePasswordTest, PasswordThatCannotBeHadStopsTheOverride)
{
    image.ExtraConfig.Password[7] = 0x42;
    const quint8 checksum = image.CheckSum;
    const QString missing = dir.filePath(QStringLiteral("none.bin"));
    EXPECT_FALSE(apply(QStringLiteral("PsuVoltage=5,ATXM_PASSFILE=") + missing));
    EXPECT_EQ(message, QStringLiteral("Failed to find File ") + missing);
    EXPECT_EQ(image.PsuVoltage, 128); // applied before the password
    EXPECT_EQ(image.CheckSum, checksum);

    const QString shortFile = dir.filePath(QStringLiteral("short.bin"));
    vextest::writeFile(shortFile, QByteArray("\x01\x02\x03", 3));
    EXPECT_FALSE(apply(QStringLiteral("ATXM_PASSFILE=") + shortFile));
    EXPECT_EQ(message, QStringLiteral("Failed to read 8 password bytes from File ") + shortFile);
    EXPECT_EQ(image.ExtraConfig.Password[7], 0x42);

    // Without a record the database source fails with the record's message.
    EXPECT_FALSE(apply(QStringLiteral("ATXM_PASSDB=Passwords.Device")));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(image.ExtraConfig.Password[7], 0x42);
}

TEST_F(OverridePasswordTest, DatabasePasswordIsReadAsHexadecimal)
{
    enginetest::RecordDatabase database;
    SKIP_WITHOUT_DATABASE(database.file);
    engine.SetDataModule(&database.dm);
    const int id = database.create();
    kelvo.SetId(id);
    database.set(id, QStringLiteral("Barcode"), QStringLiteral("1A2B"));

    ASSERT_TRUE(apply(QStringLiteral("ATXM_PASSDB=ProgStatus.Barcode"))) << message.toStdString();
    EXPECT_EQ(password(), QByteArray("\0\0\0\0\0\0\x1A\x2B", 8));

    database.set(id, QStringLiteral("Barcode"), QStringLiteral("secret!"));
    EXPECT_FALSE(apply(QStringLiteral("ATXM_PASSDB=ProgStatus.Barcode")));
    EXPECT_EQ(message, QStringLiteral("Value retrieved from database field ProgStatus.Barcode is not a hexadecimal password"));
    EXPECT_FALSE(message.contains(QLatin1String("secret")));
}

} // namespace
