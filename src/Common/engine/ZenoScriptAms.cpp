// AMS magnetic position sensors, read and written register-wise through the
// programmer, their CORDIC angle result and gain; and the oscillator
// calibration byte of a microcontroller, read and stored.
#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "platform/IntegerText.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>

namespace {

constexpr quint8 kAck = 0x06;
constexpr int kClearedBytes = 10;
constexpr int kAmsReadLength = 10;
constexpr int kAmsWriteLength = 16;
constexpr int kOscCalReplyLength = 2;

QString hexBytes(std::span<const quint8> bytes)
{
    QString text;
    for (quint8 byte : bytes)
        text += gIntToHex(QString(), 2, byte);
    return text;
}

QString hex4(qint64 value)
{
    return gIntToHex(QStringLiteral("0x"), 4, value);
}

QString quotedFileName(const QString &path)
{
    return u'\'' + QFileInfo(path).fileName().replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Item n of the first "#"-field's list as written: a new file takes the
// case of the line.
QString dumpFileName(const TScriptLine &line, int n)
{
    return TScriptLine::trimmedWord(line.unchanged(), 2, u'#').split(u',').value(n).trimmed();
}

// A number, or nothing for a text that is none.
std::optional<int> numberOf(const QString &text)
{
    return platform::textToInt(text);
}

} // namespace

std::span<const quint8, TZenoScript::kBufferSize> TZenoScript::TransferBuffer() const
{
    return FTransferBuffer;
}

int TZenoScript::TransferLength() const
{
    return FTransferLength;
}

bool TZenoScript::amsCommand(int channel, TScriptCommand code, char address, const TScriptLine &line,
                             QString &message, bool &stay)
{
    switch (code) {
    case scNIMBAMSREAD:
        return amsReadCommand(channel, address, line, message);
    case scNIMBAMSWRITE:
        return amsWriteCommand(channel, address, line, message);
    case READ_AMS_CORDIC:
        return cordicReadCommand(channel, address, line, message);
    case scREADAGC:
        return readAgcCommand(channel, message, stay);
    case NIMB_OSCAL_READ:
        return oscCalReadCommand(channel, address, line, message);
    default: // WRITEOSCALBYTE
        return writeOscCalCommand(channel, line, message, stay);
    }
}

bool TZenoScript::writeDump(int channel, const QString &caption, const QString &name, const QByteArray &bytes,
                            QString &message)
{
    const QString path = CreatedFileName(name);
    WriteLine(caption + quotedFileName(path), channel, false, true);
    QString error;
    if (platform::saveWholeFile(path, bytes, error))
        return true;
    message += QStringLiteral("\nError writing file ") + path + QStringLiteral(": ") + error;
    return false;
}

bool TZenoScript::sendAmsRequest(char address, quint8 command, QByteArrayView data)
{
    std::fill_n(FTransferBuffer.begin(), kClearedBytes, quint8(0));
    FTransferLength = 0;
    QString ignored;
    if (!IssueData(address, command, data, FTransferBuffer, -1, {}, {}, ignored) || FTransferBuffer[0] != kAck)
        return false;
    FTransferLength = FComs->BytesReturned();
    return true;
}

// A 16-bit value of a 3-byte reply is turned high byte first in the buffer.
quint16 TZenoScript::turnAmsValue()
{
    std::swap(FTransferBuffer[1], FTransferBuffer[2]);
    return quint16(FTransferBuffer[1] << 8 | FTransferBuffer[2]);
}

void TZenoScript::storeAmsValue(quint16 value)
{
    FTransferBuffer[1] = quint8(value >> 8);
    FTransferBuffer[2] = quint8(value);
}

bool TZenoScript::amsReadCommand(int channel, char address, const TScriptLine &line, QString &message)
{
    const QStringList parts = TScriptLine::trimmedWord(line.text(), 2, u'#').split(u',');
    auto part = [&parts](int i) { return parts.value(i).trimmed(); };
    const QString maskText = part(2);
    const QString file = dumpFileName(line, 3);
    QByteArray request(kAmsReadLength, '\0');
    request[0] = char(numberOf(part(0)).value_or(0));
    request[1] = char(numberOf(part(1)).value_or(0));
    if (!sendAmsRequest(address, NIMB_FUSE_READ, request)) {
        message = QStringLiteral("AMS Read failure!");
        WriteLine(message, channel, false, true);
        return false;
    }
    if (FTransferLength != 3) {
        message = QStringLiteral("AMS Read Value of 0x")
                  + hexBytes(std::span(FTransferBuffer).subspan(1, size_t(FTransferLength - 1)));
        WriteLine(message, channel, false, true);
        return true;
    }
    const quint16 value = turnAmsValue();
    message = QStringLiteral("AMS Read Value of ") + hex4(value);
    WriteLine(message, channel, false, true);
    if (maskText.isEmpty())
        return true;
    const quint16 mask = quint16(numberOf(maskText).value_or(0));
    const quint16 masked = value & mask;
    const QString applied = QStringLiteral("AMS Apply Mask of ") + hex4(mask) + QStringLiteral(" gives ") + hex4(masked);
    WriteLine(applied, channel, false, true);
    message += u'\n' + applied;
    storeAmsValue(masked);
    if (file.isEmpty())
        return true;
    const char dump[] = {char(masked & 0xFF), char(masked >> 8)};
    return writeDump(channel, QStringLiteral("AMS Read, write to file "), file, QByteArray(dump, 2), message);
}

bool TZenoScript::amsWriteCommand(int channel, char address, const TScriptLine &line, QString &message)
{
    const QString argument = TScriptLine::trimmedWord(line.text(), 2, u'#');
    QByteArray data(kAmsWriteLength, '\0');
    int count = 0;
    const QString file = argument.isEmpty() ? QString() : GetFileName(argument);
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        QFile input(file);
        if (!input.open(QIODevice::ReadOnly)) {
            message = QStringLiteral("Error opening AMS Write file");
            return false;
        }
        const QByteArray bytes = input.read(kAmsWriteLength);
        count = int(bytes.size());
        data.replace(0, count, bytes);
    } else {
        for (const QString &part : argument.split(u',')) {
            if (part.trimmed().isEmpty())
                break;
            // Only 16 bytes go out: a longer list is refused, not cut short.
            if (count == kAmsWriteLength) {
                message = QStringLiteral("AMS Write takes at most %1 values").arg(kAmsWriteLength);
                return false;
            }
            data[count++] = char(numberOf(part.trimmed()).value_or(0));
        }
    }
    if (!sendAmsRequest(address, NIMB_FUSE_WRITE, data)) {
        message = QStringLiteral("AMS Write failed!");
        WriteLine(message, channel, false, true);
        return false;
    }
    message = QStringLiteral("AMS Write PASS!");
    WriteLine(QStringLiteral("AMS Write PASS, Values: 0x")
                  + hexBytes(std::span(reinterpret_cast<const quint8 *>(data.constData()), size_t(count))),
              channel, false, true);
    return true;
}

bool TZenoScript::cordicReadCommand(int channel, char address, const TScriptLine &line, QString &message)
{
    const QStringList parts = TScriptLine::trimmedWord(line.text(), 2, u'#').split(u',');
    const QString file = dumpFileName(line, 0);
    const std::optional<int> first = numberOf(parts.value(1).trimmed());
    const std::optional<int> second = numberOf(parts.value(2).trimmed());
    // The mask: the next "#"-field up to its first ",", when it is a number.
    const std::optional<int> mask = numberOf(TScriptLine::trimmedWord(line.text(), 3, u'#').section(u',', 0, 0).trimmed());
    QByteArray request;
    if (first && second)
        request = QByteArray() + char(*first) + char(*second);
    if (!sendAmsRequest(address, READ_AMS_CORDIC, request)) {
        message = QStringLiteral("AMS Cordic Read failure!");
        WriteLine(message, channel, false, true);
        return false;
    }
    if (FTransferLength != 3) {
        message = QStringLiteral("AMS Cordic Read Value of 0x")
                  + hexBytes(std::span(FTransferBuffer).subspan(1, size_t(FTransferLength - 1)));
    } else {
        quint16 value = turnAmsValue();
        if (mask) {
            const quint16 masked = value & quint16(*mask);
            WriteLine(QStringLiteral("AMS Apply Mask of ") + hex4(quint16(*mask)) + QStringLiteral(" gives ")
                          + hex4(masked),
                      channel, false, true);
            value = masked;
            storeAmsValue(value);
        }
        message = QStringLiteral("AMS Cordic Read Value of ") + hex4(value);
    }
    WriteLine(message, channel, false, true);
    if (file.isEmpty())
        return true;
    const QByteArray dump(reinterpret_cast<const char *>(FTransferBuffer.data()) + 1, FTransferLength - 1);
    return writeDump(channel, QStringLiteral("AMS Cordic Read, write to file "), file, dump, message);
}

bool TZenoScript::readAgcCommand(int channel, QString &message, bool &stay)
{
    static const QString lines[] = {QStringLiteral("NIMBEepromWrite 0x022 2 WORD 0x0080"),
                                    QStringLiteral("NIMBEepromRead 0x02C 2 WORD"),
                                    QStringLiteral("NIMBEepromWrite 0x022 2 WORD 0x0000")};
    std::array<quint8, 2> gain{};
    for (const QString &text : lines) {
        bool ignoredStay = stay;
        if (runNestedLine(channel, text, message, ignoredStay) != NestedLine::Passed)
            return false;
        if (&text == &lines[1])
            std::copy_n(FReadBuffer[channel].begin(), gain.size(), gain.begin());
    }
    // The closing register write stages its word in the same buffer: the
    // gain read goes back where the windows look for it.
    std::copy(gain.begin(), gain.end(), FReadBuffer[channel].begin());
    message = QStringLiteral("Read AGC Value successfully");
    return true;
}

bool TZenoScript::oscCalReadCommand(int channel, char address, const TScriptLine &line, QString &message)
{
    EchoCommand(channel, QStringLiteral("NIMB_OSCAL_READ"));
    TKelvo &kelvo = panel(channel);
    kelvo.OscCalByte = 0;
    const quint32 argument = quint32(platform::textToInt64(line.word(2)).value_or(0));
    const char data[] = {char(argument), char(argument >> 8), char(argument >> 16), char(argument >> 24)};
    std::span<quint8, kBufferSize> reply = FReadBuffer[channel];
    QString ignored;
    if (!IssueData(address, NIMB_OSCAL_READ, QByteArrayView(data, 4), reply, kOscCalReplyLength, {}, {}, ignored)
        || reply[0] != kAck) {
        message = QStringLiteral("Failed to Read Oscillator calibration byte!");
        return false;
    }
    kelvo.OscCalByte = reply[1];
    message = QStringLiteral("Read Oscillator calibration byte");
    WriteLine(QStringLiteral("Read Calibration Byte = ") + gIntToHex(QStringLiteral("0x"), 2, kelvo.OscCalByte),
              channel, false, true);
    return true;
}

bool TZenoScript::writeOscCalCommand(int channel, const TScriptLine &line, QString &message, bool &stay)
{
    const QString destination = line.word(2);
    const QString field = TScriptLine::trimmedWord(line.text(), 2, u'@');
    const QString target = line.word(3);
    const QString value = QString::number(panel(channel).OscCalByte);
    QString generated;
    if (destination == QLatin1String("DATABASE"))
        generated = QStringLiteral("SetDB @") + field + u'=' + value;
    else if (destination == QLatin1String("FLASH"))
        generated = QStringLiteral("NIMBFlashWrite ") + target + QStringLiteral(" 2 WORD ") + value;
    else if (destination == QLatin1String("EEPROM"))
        generated = QStringLiteral("NIMBEepromWrite ") + target + QStringLiteral(" 1 BYTE ") + value;
    if (generated.isEmpty()) {
        message = QStringLiteral("Unknown destination for Calibration byte, can be Database, Flash or Eeprom!");
        return false;
    }
    bool ignoredStay = stay;
    return runNestedLine(channel, generated, message, ignoredStay) == NestedLine::Passed;
}
