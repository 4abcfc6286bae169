// The texts and values of the special reads, built from plain values: the
// production-signature fields' byte orders, the AMS status words and their
// temperature, and every box of the Tx power, AMS and calibration results.
#include "Common/devsuite/AtriumSpecialResults.h"

#include <gtest/gtest.h>

namespace {

TEST(AtriumSpecialResults, ProductionSignatureFieldsReadInTheirByteOrder)
{
    QByteArray row(512, '\0');
    row[0x10] = 0x12, row[0x11] = 0x34, row[0x12] = 0x56, row[0x13] = 0x78;
    row[0x20] = 0x34, row[0x21] = 0x12;
    row[0x30] = char(0xA5);
    row[511] = 0x07;
    const struct {
        qint64 offset;
        const char *size;
        std::optional<QString> value;
    } cases[] = {
        {0x10, "4", QStringLiteral("305419896 (0x12345678)")}, // first byte most significant
        {0x20, "2", QStringLiteral("4660 (0x1234)")},          // first byte least significant
        {0x30, "1", QStringLiteral("165 (0xA5)")},
        {0x30, "x", QStringLiteral("165 (0xA5)")}, // not a number: one byte
        {511, "1", QStringLiteral("7 (0x07)")},
        {511, "2", QStringLiteral("7 (0x0007)")}, // past the read bytes: 0
        {512, "1", std::nullopt},
        {-1, "1", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AtriumProductionSigValue(row, c.offset, QLatin1String(c.size)), c.value) << c.offset << c.size;
}

TEST(AtriumSpecialResults, AmsStatusWordsAndTemperature)
{
    // 8 bytes: three words, no temperature.
    const QByteArray eight("\x06\x01\x02\x03\x04\x05\x06\x07", 8);
    EXPECT_EQ(AmsStatusOf(eight),
              (TAtriumAmsStatus{QStringLiteral("0x01020304050607"), 0x0102, 0x0304, 0x0506, std::nullopt}));
    // Bytes 7 and 8 are the raw count low byte first: 400 gives 62.
    const QByteArray nine("\x06\x00\x01\x00\x02\x00\x03\x90\x01", 9);
    EXPECT_EQ(AmsStatusOf(nine).Temperature, 62);
    const TAtriumAmsStatus shortReply = AmsStatusOf(QByteArray("\x06\xAB", 2));
    EXPECT_EQ(shortReply, (TAtriumAmsStatus{QStringLiteral("0xAB"), std::nullopt, std::nullopt, std::nullopt,
                                            std::nullopt}));
    EXPECT_EQ(AmsStatusOf(QByteArray()).Hex, QStringLiteral("0x"));
}

TEST(AtriumSpecialResults, BoxesOfTheReads)
{
    const QString d = QStringLiteral("\nDETAILS");
    TAtriumOscCal flash{0x5C, true, QStringLiteral("0x1FFE"), QStringLiteral("0x1FFF"), QStringLiteral("EEPROM")};
    TAtriumOscCal second = flash;
    second.Flash = false;
    second.AreaName = QStringLiteral("NVR");
    const struct {
        TAtriumResultBox box;
        QString text;
        bool error;
    } cases[] = {
        {AtriumProductionSigResult("Production Signature", "Range:  From 0x0000 to 0x003F", true, d, "\nNOTE"),
         "Operation:  Production Signature Read\nRange:  From 0x0000 to 0x003F\nResult:  PASS\n\nDETAILS", false},
        {AtriumProductionSigResult("Production Signature", "Range:  From 0x0000 to 0x003F", false, d, "\nNOTE"),
         "Operation:  Production Signature Read\nRange:  From 0x0000 to 0x003F\nResult:  FAIL\n\nDETAILS\nNOTE", true},
        {AtriumTxPowerResult(false, true, AtriumHexBytes(QByteArray("\x3F\x30\x21\x04\x05\x06", 6)), d),
         "Operation:\tTx Power Options Read\nResult:\t\tPASS\nBytes Read:\t0x3F3021040506", false},
        {AtriumTxPowerResult(false, false, {}, d), "Operation:\tTx Power Options Read\nResult:  FAIL\n\nDETAILS", true},
        {AtriumTxPowerResult(true, true, {}, d), "Operation:\tTx Power Options Write\nResult:\t\tPASS", false},
        {AtriumTxPowerResult(true, false, {}, d), "Operation:\tTx Power Options Write\nResult:\t\tFAIL\n\nDETAILS",
         true},
        {AtriumAmsResult(TAtriumAmsRead::Status, true,
                         AtriumAmsValueText(TAtriumAmsRead::Status, QByteArray("\x06\x12\x34", 3)), d),
         "Operation:\tAMS Status Read\nResult:\t\tPASS\nBytes Read:\t0x1234", false},
        {AtriumAmsResult(TAtriumAmsRead::Status, false, {}, d), "Operation:  AMS Status Read\nResult:  FAIL\n\nDETAILS",
         true},
        {AtriumAmsResult(TAtriumAmsRead::Cordic, true,
                         AtriumAmsValueText(TAtriumAmsRead::Cordic, QByteArray("\x06\x0F\xA0", 3)), d),
         "Operation:\tAMS Cordic Read\nResult:\t\tPASS\nCordic Value:\t0x0FA0\nDETAILS", false},
        {AtriumAmsResult(TAtriumAmsRead::Cordic, false, {}, d), "Operation:\tAMS Cordic Read\nResult:FAIL\n\nDETAILS",
         true},
        // The gain comes from the read-data bytes, low byte first.
        {AtriumAmsResult(TAtriumAmsRead::Agc, true, AtriumAmsValueText(TAtriumAmsRead::Agc, QByteArray("\x2A\x01", 2)),
                         QString()),
         "Operation:  AGC Read\nResult:  PASS\n\nAGC Value:\t0x012A", false},
        {AtriumAmsResult(TAtriumAmsRead::Agc, false, {}, d), "Operation:  AGC Read\nResult:  FAIL\n\nDETAILS", true},
        {AtriumOscCalReadResult(flash, true, false, d), "Operation:  Read Oscillator Calibration\nResult:  PASS\nRead:\t0x5C",
         false},
        {AtriumOscCalReadResult(flash, true, true, d),
         "Operation:  Read Oscillator Calibration\nResult:  PASS\nRead:\t0x5C\n\nWould you like to write this "
         "Calibration byte back to Flash location 0x1FFE and 0x1FFF now?",
         false},
        {AtriumOscCalReadResult(second, true, true, d),
         "Operation:  Read Oscillator Calibration\nResult:  PASS\nRead:\t0x5C\n\nWould you like to write this "
         "Calibration byte back to NVR location 0x1FFE now?",
         false},
        {AtriumOscCalReadResult(flash, false, true, d), "Operation:  Read Oscillator Calibration\nResult:  FAIL\nDETAILS",
         true},
        {AtriumOscCalWriteResult(flash, true, d),
         "Operation:  Calibration Byte FLASH Write\nResult:\tPASS\n\nWritten 0x5C to: 0x1FFE and 0x1FFF", false},
        {AtriumOscCalWriteResult(second, true, d),
         "Operation:  Calibration Byte NVR Write\nResult:\tPASS\n\nWritten 0x5C to: 0x1FFE", false},
        {AtriumOscCalWriteResult(flash, false, d), "Operation:  Calibration Byte FLASH Write\nResult:\tFAIL\n\nDETAILS",
         true},
        {AtriumOscCalWriteResult(second, false, d), "Operation:  Calibration Byte NVR Write\nResult:\tFAIL\n\nDETAILS",
         true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.box.Text, c.text);
        EXPECT_EQ(c.box.Error, c.error) << c.text.toStdString();
    }
}

} // namespace
