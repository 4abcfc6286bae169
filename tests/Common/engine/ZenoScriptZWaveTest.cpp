// The Z-Wave radio chip's commands over a pseudo-terminal against the
// simulated programmer: NVR blocks whose CRC python3-crcmod made, validated,
// written and re-read; the home id from the repository; NVR images decoded
// into the record; S2 key pairs stored on both database engines and checked
// with the openssl tool.
#include "Common/engine/ZenoScriptTestSupport.h"

#include "Common/database/IncrementalRepository.h"
#include "components/S2KeyPairGeneration.h"
#include "support/ExternalTools.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using enginetest::EngineRecordOnEngine;
using vextest::DatabaseEngine;
using vextest::SimMemory;
using vextest::randomBytes;

namespace {

// SetUp gives this one number to both the record's MicroType and the family of simulated target 0,
// so the script engine and the simulator describe the same chip.
constexpr quint8 kZWave = 25;
// The command code whose reply the home id test replaces, so that the read-back after a write
// returns an id of the test's choosing.
constexpr quint8 kFuseRead = 35;

// The CRC-16/AUG-CCITT of bytes 16 to 125, as python3-crcmod computes it.
std::optional<quint16> crcmodChecksum(const QByteArray &block)
{
    // Python's slice [16:126] stops before index 126, so 110 bytes are summed and the two CRC
    // bytes at 126 and 127 never affect the result. A caller can therefore pass a block that
    // already holds a CRC, right or wrong, and get the value that belongs there.
    const std::optional<QByteArray> crc = vextest::python(
        QStringLiteral("import crcmod.predefined; f = crcmod.predefined.mkCrcFun('crc-aug-ccitt'); "
                       "print(f(bytes.fromhex('%1')[16:126]))")
            .arg(QString::fromLatin1(block.toHex())));
    // No output becomes an empty result, which the first call in a test turns into a skip; later
    // calls in the same test dereference the result without asking again.
    if (!crc)
        return std::nullopt;
    return quint16(crc->toUInt());
}

class ZWaveTest : public EngineRecordOnEngine {
protected:
    void SetUp() override
    {
        // The base SetUp comes first, so nothing it does to the record or the simulator can undo
        // the settings made below.
        EngineRecordOnEngine::SetUp();
        kelvo.MicroType = kZWave;
        sim.setTargetFamily(0, kZWave);
        sim.setTargetMemory(0, SimMemory::Second, 4096, 1);
    }
    QString path(const QString &name) const { return QDir(engine.ScriptPath).filePath(name); }
    // Reads the simulator's memory directly rather than through a script command, so a check on
    // what was written does not depend on the engine's own reading.
    QByteArray nvr(int address, int count) const { return sim.targetBytes(0, SimMemory::Second, address, count); }
};

TEST_P(ZWaveTest, NVRChecksumValidatedWrittenAndStored)
{
    QByteArray block = randomBytes(128, 17);
    const std::optional<quint16> crc = crcmodChecksum(block);
    if (!crc)
        GTEST_SKIP() << "python3-crcmod is not installed";
    // The CRC is stored high byte first: 0x1234 would put 0x12 at 126 and 0x34 at 127. Both places
    // lie outside the summed range, so storing the value leaves it valid.
    block[126] = char(*crc >> 8);
    block[127] = char(*crc & 0xFF);
    sim.setTargetBytes(0, SimMemory::Second, 0, block);
    // The fields between the @ signs are, in order, the target for the CRC found, the mode, a text
    // to put before an error, IGNORE_ERROR, and the field that receives PASS or FAIL. Empty ones
    // keep their place.
    ASSERT_TRUE(run(QStringLiteral("CALCSIGMANVRCHECKSUM @ProgStatus.Flash_CRC@VALIDATE@@@ProgStatus.EEPROM_CRC")))
        << message.toStdString();
    EXPECT_EQ(message, QString());
    EXPECT_EQ(kelvo.EepromCRC, *crc);
    EXPECT_EQ(field(QStringLiteral("ProgStatus"), QStringLiteral("Flash_CRC")), gIntToHex(QStringLiteral("0x"), 4, *crc));
    EXPECT_EQ(field(QStringLiteral("ProgStatus"), QStringLiteral("EEPROM_CRC")), QStringLiteral("PASS"));

    // One changed byte: the stored CRC no longer matches.
    sim.setTargetBytes(0, SimMemory::Second, 40, QByteArray(1, char(block[40] ^ 0x01)));
    // Byte 40 lies inside the summed range, so the CRC computed from the changed memory becomes
    // the expected one, while the two stored bytes still hold the old value and are reported as
    // found.
    const QString expected = gIntToHex(QStringLiteral("0x"), 4, *crcmodChecksum(nvr(0, 128)));
    const QString found = gIntToHex(QStringLiteral("0x"), 4, *crc);
    EXPECT_FALSE(run(QStringLiteral("CALCSIGMANVRCHECKSUM @@VALIDATE@Check the\\nradio@@ProgStatus.EEPROM_CRC")));
    // The caller's text comes first, and the backslash and n typed in the script have become a
    // real line break.
    EXPECT_EQ(message, QStringLiteral("Check the\nradio\nValidate target NVR CRC failed\nExpected ") + expected
                           + QStringLiteral(", but found ") + found);
    EXPECT_EQ(field(QStringLiteral("ProgStatus"), QStringLiteral("EEPROM_CRC")), QStringLiteral("FAIL"));
    // IGNORE_ERROR turns only the result into success; the failure text is still left in the
    // message.
    EXPECT_TRUE(run(QStringLiteral("CALCSIGMANVRCHECKSUM @@VALIDATE@@IGNORE_ERROR")));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Validate target NVR CRC failed")));

    // WRITE computes the CRC from the chip's present contents, changed byte included, so the
    // validation after it passes without the block being restored.
    ASSERT_TRUE(run(QStringLiteral("CALCSIGMANVRCHECKSUM @@WRITE"))) << message.toStdString();
    // Both sides are four lower-case hex digits, padded with zeros, which also pins the byte order
    // in the chip.
    EXPECT_EQ(nvr(126, 2).toHex(), QStringLiteral("%1").arg(uint(*crcmodChecksum(nvr(0, 128))), 4, 16, QChar(u'0')).toLatin1());
    EXPECT_TRUE(run(QStringLiteral("CALCSIGMANVRCHECKSUM @@VALIDATE")));
}

TEST_P(ZWaveTest, NVRImageFilesAreCheckedWholeAndDecoded)
{
    QByteArray image = randomBytes(256, 23);
    // The CRC covers the first 128 bytes of the 256-byte image; the second half is random and is
    // not part of it.
    const std::optional<quint16> crc = crcmodChecksum(image.left(128));
    if (!crc)
        GTEST_SKIP() << "python3-crcmod is not installed";
    image[126] = char(*crc >> 8);
    image[127] = char(*crc & 0xFF);
    vextest::writeFile(path(QStringLiteral("nvr.bin")), image);
    vextest::writeFile(path(QStringLiteral("short.bin")), image.left(100));
    ASSERT_TRUE(run(QStringLiteral("CALCSIGMANVRCHECKSUM @%1@VALIDATEFROMFILE").arg(path(QStringLiteral("nvr.bin")))))
        << message.toStdString();
    EXPECT_FALSE(run(QStringLiteral("CALCSIGMANVRCHECKSUM @%1@VALIDATEFROMFILE").arg(path(QStringLiteral("short.bin")))));
    // A file too short to hold the block is refused with its actual size in the message.
    EXPECT_TRUE(message.contains(QStringLiteral("100 bytes"))) << message.toStdString();
    EXPECT_FALSE(run(QStringLiteral("CALCSIGMANVRCHECKSUM @%1@VALIDATEFROMFILE").arg(path(QStringLiteral("none.bin")))));
    EXPECT_TRUE(message.startsWith(QStringLiteral("ERROR - File does not exist '"))) << message.toStdString();

    ASSERT_TRUE(run(QStringLiteral("DECODESIGMAFILE #%1#Sigma.NVR1_Summary").arg(path(QStringLiteral("nvr.bin")))))
        << message.toStdString();
    QStringList lines;
    DecodeNVRBytes(image, lines, true);
    // The row is read with a query of its own instead of through the record, so the text must
    // really have reached the database. Finding the last decoded line in it shows that the end of
    // the summary was stored too.
    const QString stored = vextest::engineCsv(database, QStringLiteral("SELECT NVR1_Summary FROM Sigma WHERE Id = %1")
                                                            .arg(kelvo.ID()))
                               .join(u'\n');
    EXPECT_TRUE(stored.contains(lines.constLast())) << stored.toStdString();
    EXPECT_FALSE(run(QStringLiteral("DECODESIGMAFILE #%1#Sigma.NVR1_Summary").arg(path(QStringLiteral("none.bin")))));
    // With nothing after the second # there is no field to store into, and this is reported under
    // its own message.
    EXPECT_FALSE(run(QStringLiteral("DECODESIGMAFILE #nvr.bin#")));
    EXPECT_EQ(message, QStringLiteral("Decode Sigma File Error - no database specified"));
}

TEST_P(ZWaveTest, HomeIdFromTheRepositoryIsWrittenAndReadBack)
{
    platform::TRegIniFile registry(kIncrementalRegistryKey);
    // Values left by an earlier run would change the starting number, so the repository's file is
    // removed before INC1 is written.
    QFile::remove(registry.path());
    ASSERT_TRUE(registry.WriteString(QStringLiteral("INC1"), QStringLiteral("Current Value"), QStringLiteral("0xC0DE0001")));
    engine.IncrementalFromRegistry = true;
    QStringList console;
    engine.ConsoleRun = true;
    // The callback keeps a reference to a local list and is valid only while this test body runs.
    engine.OnConsoleWrite = [&console](const QString &text, int, bool, bool) { console << text; };
    ASSERT_TRUE(run(QStringLiteral("SETHOMEID #INC1"))) << message.toStdString();
    EXPECT_EQ(sim.target(0).homeId(), 0xC0DE0001u);
    // A home id is unsigned: one with its top bit set is not shown negative.
    EXPECT_TRUE(console.contains(QStringLiteral("Written HomeId = 3235774465"))) << console.join(u'\n').toStdString();
    ASSERT_TRUE(run(QStringLiteral("GETHOMEID")));
    // The cast compares the 32 bits themselves, whatever sign the record's field gives them.
    EXPECT_EQ(quint32(kelvo.HomeID), 0xC0DE0001u);
    // Using INC1 moves the stored number on: the first run wrote 0xC0DE0001, so the same command
    // now writes 0xC0DE0002.
    ASSERT_TRUE(run(QStringLiteral("SETHOMEID #INC1"))) << message.toStdString();
    EXPECT_EQ(sim.target(0).homeId(), 0xC0DE0002u);

    ASSERT_TRUE(run(QStringLiteral("SETHOMEID 0x12345678")));
    EXPECT_EQ(sim.target(0).homeId(), 0x12345678u);
    // ANY writes a home id of zero.
    ASSERT_TRUE(run(QStringLiteral("SETHOMEID ANY")));
    EXPECT_EQ(sim.target(0).homeId(), 0u);
    // A chip that answers the read-back with another id.
    sim.setReply(0, kFuseRead, QByteArray::fromHex("06A1B2C3D4"));
    // The write itself is accepted, but the reply set above carries A1 B2 C3 D4 after its first
    // byte, so the id read back differs from 7 and the command fails. The record then holds the id
    // read back, not the one asked for.
    EXPECT_FALSE(run(QStringLiteral("SETHOMEID 7")));
    EXPECT_EQ(message, QStringLiteral("Verify Home ID failed"));
    EXPECT_EQ(quint32(kelvo.HomeID), 0xA1B2C3D4u);
}

TEST_P(ZWaveTest, S2KeyPairRowMatchesOpenSsl)
{
    QStringList console;
    engine.ConsoleRun = true;
    engine.OnConsoleWrite = [&console](const QString &text, int, bool, bool) { console << text; };
    ASSERT_TRUE(run(QStringLiteral("GENERATES2KEYPAIR"))) << message.toStdString();
    EXPECT_EQ(message, QStringLiteral("Geneatred S2 Key PAir successfully and transfered to Database"));
    const QString privateKey = field(QStringLiteral("Sigma"), QStringLiteral("PRIVATE_KEY"));
    const QString publicKey = field(QStringLiteral("Sigma"), QStringLiteral("PUBLIC_KEY"));
    const QString dsk = field(QStringLiteral("Sigma"), QStringLiteral("DSK"));
    // 64 hex digits are the 32 bytes of an X25519 key; the public key below has the same length.
    ASSERT_EQ(privateKey.size(), 64);
    // The private key is in the record only.
    EXPECT_FALSE(console.join(u'\n').contains(privateKey));
    EXPECT_FALSE(QString::fromLatin1(vextest::readAll(engine.DebugFile)).contains(privateKey));
    EXPECT_FALSE(kelvo.GetCurrentErrorMessage().contains(privateKey));
    ASSERT_EQ(publicKey.size(), 64);
    EXPECT_EQ(publicKey, publicKey.toUpper());
    const QByteArray publicBytes = QByteArray::fromHex(publicKey.toLatin1());
    QStringList groups;
    // The DSK is made from the first 16 of the 32 public key bytes, taken as eight big-endian
    // pairs in five decimal digits each. The bytes 01 02 give 258, printed as 00258.
    for (int i = 0; i < 16; i += 2)
        groups << QStringLiteral("%1").arg(uint(quint8(publicBytes[i]) << 8 | quint8(publicBytes[i + 1])), 5, 10, QChar(u'0'));
    EXPECT_EQ(dsk, groups.join(u'-'));

    // PKCS#8 of an X25519 private key: a fixed prefix and the 32 key bytes.
    const QByteArray der = QByteArray::fromHex("302e020100300506032b656e04220420") + QByteArray::fromHex(privateKey.toLatin1());
    vextest::writeFile(path(QStringLiteral("private.der")), der);
    const std::optional<QByteArray> derived = vextest::runTool(
        QStringLiteral("openssl"), {QStringLiteral("pkey"), QStringLiteral("-inform"), QStringLiteral("DER"),
                                    QStringLiteral("-in"), path(QStringLiteral("private.der")), QStringLiteral("-pubout"),
                                    QStringLiteral("-outform"), QStringLiteral("DER")});
    // Whatever can be checked without the outside tool has already been checked when the test
    // skips here.
    if (!derived)
        GTEST_SKIP() << "the openssl tool is not installed";
    // A DER public key of this kind ends with its 32 raw bytes, so the tail is what openssl
    // derived from the stored private key.
    EXPECT_EQ(derived->right(32).toHex().toUpper(), publicKey.toLatin1());

    ASSERT_TRUE(run(QStringLiteral("GENERATES2KEYPAIR"))) << message.toStdString();
    // A second run replaces both stored keys with a new pair instead of keeping the first.
    EXPECT_NE(field(QStringLiteral("Sigma"), QStringLiteral("PRIVATE_KEY")), privateKey);
    EXPECT_NE(field(QStringLiteral("Sigma"), QStringLiteral("PUBLIC_KEY")), publicKey);
}

INSTANTIATE_TEST_SUITE_P(Engines, ZWaveTest, ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL),
                         vextest::engineName);

// These need no record, simulator or database, so they stand outside the fixture and run once.
// Leading zeros must survive: byte 0x01 prints as 01 and number 42 as 00042.
TEST(S2KeyTexts, KeyAndDskForms)
{
    const std::array<quint8, 4> bytes = {0x00, 0x01, 0xFF, 0xFF};
    EXPECT_EQ(PrintKey(bytes), QStringLiteral("0001FFFF"));
    const std::array<quint16, 3> numbers = {1, 65535, 42};
    EXPECT_EQ(PrintDsk(numbers), QStringLiteral("00001-65535-00042"));
}

} // namespace
