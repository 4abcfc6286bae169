// The target-memory checksums the programmer computed: read after a checksum
// start, kept on the channel, stored in the record and checked against an
// expected value.
#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "platform/IntegerText.h"

bool TZenoScript::checksumCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message,
                                  bool &stay)
{
    TKelvo &kelvo = panel(channel);
    switch (code) {
    case scREADFLASHCHECKSUM:
        return readChecksumCommand(channel, line, kelvo.FlashCRC, 8, message, stay);
    case scREADEEPROMCHECKSUM:
        return readChecksumCommand(channel, line, kelvo.EepromCRC, 4, message, stay);
    case scVALIDATEFLASHCHECKSUM: {
        const qint64 expected = platform::textToInt64(line.word(2)).value_or(0);
        return validateChecksum(quint32(expected) == kelvo.FlashCRC, expected, kelvo.FlashCRC,
                                QStringLiteral("Flash CRC calculated OK"),
                                QStringLiteral("Invalid Flash CRC calculated expected "), message);
    }
    default: { // VALIDATEEEPROMCHECKSUM
        const qint64 expected = platform::textToInt(line.word(2)).value_or(-1);
        return validateChecksum(quint32(expected) == kelvo.EepromCRC, expected, kelvo.EepromCRC,
                                QStringLiteral("Eeprom CRC calculated OK"),
                                QStringLiteral("Invalid ") + GetEeepromDescription(channel)
                                    + QStringLiteral(" CRC calculated expected "),
                                message);
    }
    }
}

bool TZenoScript::readChecksumCommand(int channel, const TScriptLine &line, quint32 &checksum, int digits,
                                      QString &message, bool &stay)
{
    bool ignoredStay = stay;
    if (runNestedLine(channel, QStringLiteral("NIMBReadAddress"), message, ignoredStay) != NestedLine::Passed)
        return false;
    const std::array<quint8, kBufferSize> &reply = FReadBuffer[channel];
    if (FComs->BytesReturned() == 2)
        checksum = quint32(reply[0]) << 8 | reply[1];
    else
        checksum = quint32(reply[0]) | quint32(reply[1]) << 8 | quint32(reply[2]) << 16 | quint32(reply[3]) << 24;
    const QString field = TScriptLine::trimmedWord(line.text(), 2, u'@');
    if (field.isEmpty())
        return true;
    QString stored;
    if (!TransferReadData(channel, -1, gIntToHex(QStringLiteral("0x"), digits, checksum), field, stored)) {
        message = stored;
        return false;
    }
    return true;
}

bool TZenoScript::validateChecksum(bool equal, qint64 expected, quint32 read, const QString &passText,
                                   const QString &failText, QString &message)
{
    if (equal) {
        message = passText;
        return true;
    }
    message = failText + gIntToHex(QStringLiteral("0x"), 4, expected) + QStringLiteral(", returned ")
              + gIntToHex(QStringLiteral("0x"), 4, read);
    return false;
}
