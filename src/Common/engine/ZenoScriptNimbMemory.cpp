// The Nimbo-mode memory commands that are single exchanges: the address
// pointer, the checksum starts, page lock bits and the test-mode write; and
// the erase of serial-flash sectors through the memory transfer.
#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "platform/Ansi.h"
#include "platform/IntegerText.h"

namespace {

constexpr quint8 kAck = 0x06;
constexpr int kTestModeDataLength = 256;
constexpr int kPageLockReplyLength = 6;
constexpr int kLastSector = 1023;
const QString kChecksumStarted = QStringLiteral("Initiated NIMB Checksum Check OK");

} // namespace

bool TZenoScript::nimbMemoryCommand(int channel, TScriptCommand code, char address, const TScriptLine &line,
                                    QString &message, bool &stay)
{
    switch (code) {
    case NIMB_SET_ADDRESS:
        return setAddressCommand(channel, line, message);
    case NIMB_READ_ADDRESS:
        EchoCommand(channel, QStringLiteral("Vexconsole - NIMB_READ_ADDRESS"));
        return readAddressCommand(channel, message);
    case NIMB_READ_PAGE_LOCK_BITS:
        return readPageLockBitsCommand(channel, address, message);
    case TEST_MODE_EEPROM_WRITE:
        return testModeWriteCommand(channel, address, line, message);
    case NIMB_FLASH_CHECKSUM:
        EchoCommand(channel, QStringLiteral("NIMB_FLASH_CHECKSUM"));
        return IssueAck(address, NIMB_FLASH_CHECKSUM, {}, kChecksumStarted,
                        QStringLiteral("NIMB Flash Checksum Failure!"), message);
    case NIMB_EEPROM_CHECKSUM:
        EchoCommand(channel, QStringLiteral("NIMB_EEPROM_CHECKSUM"));
        return IssueAck(address, NIMB_EEPROM_CHECKSUM, {}, kChecksumStarted,
                        QStringLiteral("NIMB ") + GetEeepromDescription(channel) + QStringLiteral(" Checksum Failure!"),
                        message);
    default: // ERASEFLASHSECTOR
        return eraseFlashSectorCommand(channel, line, message, stay);
    }
}

bool TZenoScript::setAddressCommand(int channel, const TScriptLine &line, QString &message)
{
    EchoCommand(channel, QStringLiteral("NIMB_SET_ADDRESS"));
    const QString word = line.word(2);
    if (word.isEmpty()) {
        message = QStringLiteral("No Data Word have been passed.");
        return false;
    }
    const std::optional<int> value = platform::textToInt(word);
    if (!value) {
        message = QStringLiteral("Invalid Data Word format has been passed.");
        return false;
    }
    const bool set = NIMBSetAddress(channel, *value & 0xFFFF, 1);
    message = set ? QStringLiteral("Set new Address Pointer.") : QStringLiteral("Failed to Set Address Pointer!");
    return set;
}

bool TZenoScript::readAddressCommand(int channel, QString &message)
{
    if (!sendForData(channel, NIMB_READ_ADDRESS, {}, FReadBuffer[channel], -1)) {
        message = QStringLiteral("Failed to read NIMB Address");
        return false;
    }
    const int length = FComs->BytesReturned();
    if (length != 2 && length != 4)
        return false;
    message = QStringLiteral("Read NIMB Address OK..");
    return true;
}

bool TZenoScript::readPageLockBitsCommand(int channel, char address, QString &message)
{
    std::array<quint8, kPageLockReplyLength> reply{};
    QString ignored;
    if (!IssueData(address, NIMB_READ_PAGE_LOCK_BITS, {}, reply, kPageLockReplyLength, {}, {}, ignored)
        || reply[0] != kAck) {
        message = QStringLiteral("Failed to read Page Lock Bytes!");
        WriteLine(QStringLiteral("Error failed to read AT91SAM7 FLASH Page Lock Bitss"), channel, false, true);
        return false;
    }
    TKelvo &kelvo = panel(channel);
    if (reply[1] == 0xFF) {
        kelvo.NIMBPageLockBits = QStringLiteral("Not Valid");
    } else {
        kelvo.NIMBPageLockBits.clear();
        for (int i = 2; i < kPageLockReplyLength; ++i)
            kelvo.NIMBPageLockBits += gIntToHex(QStringLiteral("[0x"), 2, reply[size_t(i)]) + u']';
    }
    WriteLine(QStringLiteral("Read AT91SAM7 FLASH Page Lock Bits: ") + kelvo.NIMBPageLockBits, channel, false, true);
    return true;
}

bool TZenoScript::testModeWriteCommand(int channel, char address, const TScriptLine &line, QString &message)
{
    EchoCommand(channel, QStringLiteral("TEST_MODE_EEPROM_WRITE"));
    // Only a text has a defined length on the wire.
    if (line.word(2) != QLatin1String("STRING")) {
        message = QStringLiteral("Invalid Param Type.");
        return false;
    }
    const QString field = TScriptLine::trimmedWord(line.text(), 2, u'@');
    QString value;
    if (!field.isEmpty()) {
        if (!GetWriteData(channel, value, field, message))
            return false;
    } else {
        value = line.word(3);
    }
    const QByteArray text = platform::stringToAnsi(value);
    if (text.size() >= kTestModeDataLength) {
        message = QStringLiteral("Test Mode value longer than %1 characters.").arg(kTestModeDataLength - 1);
        return false;
    }
    return IssueAck(address, TEST_MODE_EEPROM_WRITE, QByteArray(text + '\0'), QStringLiteral("Written New Value OK"),
                    QStringLiteral("Failed to Write Test Mode Data!"), message);
}

bool TZenoScript::eraseFlashSectorCommand(int channel, const TScriptLine &line, QString &message, bool &stay)
{
    const QString argument = line.word(2);
    if (argument.isEmpty()) {
        message = QStringLiteral("ERROR - EraseFlashSector no parameters passed");
        return false;
    }
    const qsizetype comma = argument.indexOf(u',');
    const int first = platform::textToInt(argument.left(comma)).value_or(0);
    // One number erases that one sector.
    const int last = comma < 0 ? first + 1 : platform::textToInt(argument.mid(comma + 1)).value_or(kLastSector);
    if (last - first < 1) {
        message = QStringLiteral("ERROR - EraseFlashSector sector count to erae is 0");
        return false;
    }
    bool ignoredStay = stay;
    const QString erase = QStringLiteral("NIMBEepromWrite %1 %2 ERASE").arg(first).arg(last - first);
    if (runNestedLine(channel, erase, message, ignoredStay) != NestedLine::Passed)
        return false;
    message = QStringLiteral("Erased device successfully");
    return true;
}
