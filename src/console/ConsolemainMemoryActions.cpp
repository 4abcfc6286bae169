// The translator's memory actions: read, write, verify and blank-check the
// target's flash and EEPROM, single values, sector erase and the oscillator
// calibration byte.
#include "console/Consolemain.h"

#include "Common/UtilsVCL.h"
#include "Common/files/Hexfile.h"
#include "console/ConsoleParameters.h"
#include "platform/FileResolver.h"

#include <QFileInfo>

using namespace ConsoleParameters;

namespace {

// Turns one parsed memory command into script lines for the engine; nothing here talks to the
// target itself. memoryAction picks the translator by code, which reads its comma fields, fills in
// defaults from the device size or the data file, checks the range and only then adds its lines.
// False means an error was printed, and it stops the building of the line list. Reads and writes
// count with an end one past the last byte, whereas verify and blank check use the last address
// itself. Write actions load their file first, because the default range and the size checks come
// from it.
QString transferKind(bool hex)
{
    return hex ? QStringLiteral(" HEXFILE ") : QStringLiteral(" FILE ");
}

// Used for reads, where the file may not exist yet and only its name can tell the format. Writes
// look at the file with GetHexFileType instead.
bool hasHexExtension(const QString &file)
{
    return file.toUpper().endsWith(QLatin1String(".HEX"));
}

// Resolves the name as LoadDataFile does, so both look for the file in the same place.
bool fileExists(const QString &file)
{
    return QFileInfo(platform::resolveFileName(file)).isFile();
}

} // namespace

// A code not listed adds no line and still returns true, so it does not stop the run.
bool TfVexconsole::memoryAction(const TCommandItem &item)
{
    switch (item.Code) {
    case 2: return flashRead(item);
    case 3: return eepromRead(item);
    case 13: return flashWrite(item);
    case 14: return eepromWrite(item);
    case 62: return flashVerify(item);
    case 63: return eepromVerify(item);
    case 94: case 95: case 96: case 97: return valueWrite(item);
    case 98: case 99: case 100: case 101: return valueRead(item);
    case 45: case 46: return blankCheck(item);
    case 31: return readCalibration(item);
    case 115: {
        // Here -1 stands for a number that could not be read, so either one refuses the command
        // before a line is added.
        const int first = valueReading(field(item.Parameter, 1));
        const int second = valueReading(field(item.Parameter, 2));
        if (first == -1 || second == -1) {
            print(QStringLiteral("ERROR - EraseFlashSector invalid parameters"));
            return false;
        }
        addLine(QStringLiteral("EraseFlashSector %1,%2").arg(first).arg(second));
        return true;
    }
    default:
        return true;
    }
}

// Prints the refusal itself; callers just return false.
bool TfVexconsole::deviceHasEeprom()
{
    if (eepromSize() != 0)
        return true;
    print(QStringLiteral("ERROR: The chosen target device has no EEPROM"));
    return false;
}

// The default range is the whole flash. A given address that cannot be read becomes -1, so that it
// is not mistaken for the default.
bool TfVexconsole::flashRead(const TCommandItem &item)
{
    const QString &p = item.Parameter;
    if (field(p, 1).isEmpty()) {
        print(QStringLiteral("No file location specified to read Flash data to."));
        return false;
    }
    const QString file = dataFileName(field(p, 1));
    const qint64 start = given(field(p, 2)) ? wordStart(addressReading(field(p, 2), -1)) : FlashStartAddress;
    // One past the last byte: a start of 0 and a flash of 32768 bytes give an end, and a length,
    // of 32768.
    const qint64 end = given(field(p, 3)) ? wordEnd(addressReading(field(p, 3), -1))
                                          : qint64(FlashStartAddress) + flashSize();
    QString offsetText;
    // Shifts only the address read from. The range check and the position in the file keep the
    // address without it.
    const qint64 offset = FindSwitch(QStringLiteral("/OFFSET"), offsetText) ? wordStart(addressReading(offsetText, 0)) : 0;
    if (!flashRangeOk(start, end, false, false))
        return false;
    // Start 256, end 512 and an offset of 4096 give "NIMBFlashRead 4352 256 FILE 256 #" and the
    // file name. The name is joined on after the arg calls, so a "%1" in it stays as typed.
    QString line = QStringLiteral("NIMBFlashRead %1 %2").arg(start + offset).arg(end - start) + transferKind(hasHexExtension(file))
                   + QString::number(start) + QStringLiteral(" #") + file;
    QString mask;
    if (FindSwitch(QStringLiteral("/FLASHREADMASK"), mask))
        line += QStringLiteral(" #") + mask;
    addLine(line);
    addLine(QStringLiteral("ShowMessage #NIMB FLASH Read finished"));
    return true;
}

bool TfVexconsole::eepromRead(const TCommandItem &item)
{
    const QString &p = item.Parameter;
    const qint64 size = eepromSize();
    if (!deviceHasEeprom())
        return false;
    if (field(p, 1).isEmpty()) {
        print(QStringLiteral("No file location specified to read EEPROM data to."));
        return false;
    }
    const QString file = dataFileName(field(p, 1));
    // Unlike the end, a start that cannot be read falls back to 0.
    const qint64 start = field(p, 2).isEmpty() ? 0 : wordStart(addressReading(field(p, 2), 0));
    const qint64 end = given(field(p, 3)) ? wordEnd(addressReading(field(p, 3), -1)) : size;
    // Since the end is exclusive it may equal the size: 0 to 1024 passes on a 1024-byte EEPROM,
    // while an empty range or a start of 1024 is refused.
    if (!(end - start > 0 && start < size && end <= size)) {
        print(QStringLiteral("Invalid EEPROM Read address range specified."));
        return false;
    }
    addLine(QStringLiteral("NIMBEepromRead %1 %2").arg(start).arg(end - start) + transferKind(hasHexExtension(file))
            + QString::number(start) + QStringLiteral(" #") + file);
    addLine(QStringLiteral("ShowMessage #NIMB EEPROM Read finished"));
    return true;
}

// The file must be loaded before the range is worked out, because missing start and end fields are
// taken from the data it holds.
bool TfVexconsole::flashWrite(const TCommandItem &item)
{
    const QString &p = item.Parameter;
    const QString file = dataFileName(field(p, 1));
    if (!fileExists(file)) {
        print(QStringLiteral("ERROR - failed to find flash file ") + file);
        return false;
    }
    // Has to be set before LoadDataFile, which sizes its buffer by it and refuses data beyond it.
    FlashData.capacity = flashSize();
    if (!LoadDataFile(file, FlashData, baseProjectFolder() + QStringLiteral("flash.tmp"), true))
        return false;
    // Judged by the file and not its extension, so a HEX file under another name is still sent as
    // HEXFILE.
    const bool hex = GetHexFileType(platform::resolveFileName(file)) > hfkBinary;
    const qint64 first = FlashStartAddress;
    // low and high count from the start of flash, so its first address is added to make them
    // device addresses.
    const qint64 start = given(field(p, 2)) ? wordStart(addressReading(field(p, 2), -1)) : FlashData.low + first;
    const qint64 end = given(field(p, 3)) ? wordEnd(addressReading(field(p, 3), -1)) : FlashData.high + first;
    const qint64 length = end - start;
    // A range longer than the file's data is refused: data covering offsets 0 to 999 cannot fill a
    // length of 2000.
    if (FlashData.high - FlashData.low < length) {
        print(QStringLiteral("ERROR - FLASH Write exceeds file size"));
        return false;
    }
    // The engine takes a HEX file's data from this position in its image,
    // which starts at the flash's first address: by default the data that
    // lies at the start address. A binary file is taken from its first byte.
    qint64 fileOffset = hex ? start - first : 0;
    if (!field(p, 4).isEmpty()) {
        // A field 4 that cannot be read, or is negative, counts as 0. It replaces the default
        // position instead of adding to it.
        fileOffset = std::max(0, addressReading(field(p, 4), 0));
        // With data up to offset 1000, an offset of 600 and a length of 500 would need 1100 and is
        // refused.
        if (FlashData.high < fileOffset + length) {
            print(QStringLiteral("ERROR - FLASH Write with offset exceeds file size"));
            return false;
        }
    }
    if (!flashRangeOk(start, end, true, false))
        return false;
    QString offsetText;
    // Moves the address written to, after the range check, and leaves the place in the file alone.
    const qint64 offset = FindSwitch(QStringLiteral("/OFFSET"), offsetText) ? wordStart(addressReading(offsetText, 0)) : 0;
    addLine(QStringLiteral("NIMBFlashWrite %1 %2").arg(start + offset).arg(length) + transferKind(hex)
            + QString::number(fileOffset) + QStringLiteral(" #") + file);
    addLine(QStringLiteral("ShowMessage #NIMB FLASH Write finished"));
    return true;
}

// Follows flashWrite with device addresses that start at 0, so low and high need nothing added. It
// takes no /OFFSET.
bool TfVexconsole::eepromWrite(const TCommandItem &item)
{
    const QString &p = item.Parameter;
    const qint64 size = eepromSize();
    if (!deviceHasEeprom())
        return false;
    const QString file = dataFileName(field(p, 1));
    if (!fileExists(file)) {
        print(QStringLiteral("ERROR - failed to find Eeprom file ") + file);
        return false;
    }
    // Needed by LoadDataFile, as for flash.
    EepromData.capacity = eepromSize();
    if (!LoadDataFile(file, EepromData, baseProjectFolder() + QStringLiteral("eeprom.tmp"), false))
        return false;
    const bool hex = GetHexFileType(platform::resolveFileName(file)) > hfkBinary;
    // A start that cannot be read falls back to where the file's data begins.
    const qint64 start = field(p, 2).isEmpty() ? EepromData.low : wordStart(addressReading(field(p, 2), EepromData.low));
    qint64 end = EepromData.high;
    if (!field(p, 3).isEmpty()) {
        const int last = addressReading(field(p, 3), -1);
        // An end that cannot be read means the end of the EEPROM. The check below still refuses it
        // when the file holds less data than that.
        end = last == -1 ? size : wordEnd(last);
    }
    const qint64 length = end - start;
    if (EepromData.high - EepromData.low < length) {
        print(QStringLiteral("ERROR - EEPROM Write exceeds file size"));
        return false;
    }
    // As for flash, with an image that starts at address 0.
    qint64 fileOffset = hex ? start : 0;
    if (!field(p, 4).isEmpty()) {
        fileOffset = std::max(0, addressReading(field(p, 4), 0));
        if (EepromData.high < fileOffset + length) {
            print(QStringLiteral("ERROR - EEPROM Write with offset exceeds file size"));
            return false;
        }
    }
    // Tested after the size checks, so a range that breaks both rules is reported as exceeding the
    // file.
    if (!(length > 0 && start < size && end <= size)) {
        print(QStringLiteral("Invalid EEPROM Write address range specified."));
        return false;
    }
    addLine(QStringLiteral("NIMBEepromWrite %1 %2").arg(start).arg(length) + transferKind(hex)
            + QString::number(fileOffset) + QStringLiteral(" #") + file);
    addLine(QStringLiteral("ShowMessage #NIMB EEPROM Write finished"));
    return true;
}

bool TfVexconsole::flashVerify(const TCommandItem &item)
{
    const QString &p = item.Parameter;
    const QString file = field(p, 1);
    if (!fileExists(file)) {
        print(QStringLiteral("Verify Flash file not found - ") + file);
        return false;
    }
    qint64 start = 0;
    qint64 end = 0;
    // Both ends must be given; with just one of them the whole range comes from the file.
    if (!field(p, 2).isEmpty() && !field(p, 3).isEmpty()) {
        start = addressReading(field(p, 2), 0);
        end = addressReading(field(p, 3), flashSize() - 1);
    } else {
        int last = 0;
        int firstByte = 0;
        // The range comes back as offsets, so the start of flash is added to both. A false result
        // ends the action without a message from here.
        if (!GetDataFileRange(file, true, last, firstByte))
            return false;
        start = qint64(FlashStartAddress) + firstByte;
        end = qint64(FlashStartAddress) + last;
    }
    // A range that ends before it starts verifies nothing.
    if (end < start) {
        print(QStringLiteral("Invalid Flash Read address range specified."));
        return false;
    }
    if (!flashRangeOk(start, end, false, true))
        return false;
    QString offsetText;
    // The switch and field 4 add up: 256 and 16 give 272. The sum moves the verified address and
    // is also passed on at the end of the line.
    qint64 offset = FindSwitch(QStringLiteral("/OFFSET"), offsetText) ? addressReading(offsetText, 0) : 0;
    if (!field(p, 4).isEmpty())
        offset += addressReading(field(p, 4), 0);
    // The end is the last address itself, hence the + 1: 0 to 255 makes a length of 256. Reads and
    // writes must not borrow this sum, as their end lies one further on.
    QString line = QStringLiteral("VDSFlashVerify %1 %2 FILE #").arg(start + offset).arg(end - start + 1) + file
                   + QStringLiteral(" #") + QString::number(offset);
    QString mask;
    if (FindSwitch(QStringLiteral("/FLASHVERIFYMASK"), mask))
        line += QStringLiteral(" #") + mask;
    addLine(line);
    return true;
}

bool TfVexconsole::eepromVerify(const TCommandItem &item)
{
    const QString &p = item.Parameter;
    const QString file = field(p, 1);
    if (!fileExists(file)) {
        print(QStringLiteral("Verify Eeprom file not found - ") + file);
        return false;
    }
    const qint64 size = eepromSize();
    qint64 start = 0;
    qint64 end = 0;
    if (!field(p, 2).isEmpty() && !field(p, 3).isEmpty()) {
        start = addressReading(field(p, 2), 0);
        end = addressReading(field(p, 3), int(size - 1));
    } else {
        int last = 0;
        int firstByte = 0;
        if (!GetDataFileRange(file, false, last, firstByte))
            return false;
        start = firstByte;
        end = last;
    }
    // A start beyond the EEPROM is pulled back to its last byte: 5000 on 1024 bytes becomes 1023.
    start = std::min(start, size - 1);
    if (end < start) {
        print(QStringLiteral("Invalid EEPROM Read address range specified."));
        return false;
    }
    addLine(QStringLiteral("VDSEepromVerify %1 %2 FILE #").arg(start).arg(end - start + 1) + file + u'#' + field(p, 4));
    return true;
}

bool TfVexconsole::valueWrite(const TCommandItem &item)
{
    // The four codes pair up: 94 and 95 are flash, 96 and 97 EEPROM, and the odd ones write a
    // word.
    const bool flash = item.Code == 94 || item.Code == 95;
    const bool word = item.Code == 95 || item.Code == 97;
    const QString memory = flash ? QStringLiteral("FLASH") : QStringLiteral("EEPROM");
    const QString valueText = field(item.Parameter, 1);
    const QString locationText = field(item.Parameter, 2);
    const int value = valueReading(valueText);
    // Negative values are no byte or word either.
    if (value < 0 || value > (word ? 0xFFFF : 0xFF)) {
        print(QStringLiteral("ERROR - ") + memory + QStringLiteral(" Write ") + (word ? QStringLiteral("WORD") : QStringLiteral("BYTE"))
              + QStringLiteral(" parameter invalid ") + valueText);
        return false;
    }
    // A location that cannot be read comes out negative and is caught by the next check.
    const qint64 location = wordStart(valueReading(locationText));
    if (location < 0) {
        print(QStringLiteral("ERROR - ") + memory + QStringLiteral(" Write Location parameter invalid ") + locationText);
        return false;
    }
    const qint64 limit = !flash ? eepromSize() : word ? flashSize() : qint64(FlashStartAddress) + flashSize();
    if (location > limit) {
        print(flash ? QStringLiteral("Invalid Flash Write address range specified.")
                    : QStringLiteral("Invalid EEPROM Write address range specified."));
        return false;
    }
    // The value itself stands where other writes give a file position: the word 4660 at 256 makes
    // "NIMBFlashWrite 256 2 WORD 4660 0".
    addLine((flash ? QStringLiteral("NIMBFlashWrite ") : QStringLiteral("NIMBEepromWrite ")) + QString::number(location)
            + (word ? QStringLiteral(" 2 WORD ") : QStringLiteral(" 1 BYTE ")) + QString::number(value)
            + QStringLiteral(" 0"));
    return true;
}

bool TfVexconsole::valueRead(const TCommandItem &item)
{
    // Paired as in valueWrite: 98 and 99 are flash, 100 and 101 EEPROM, with the odd ones reading
    // a word.
    const bool flash = item.Code == 98 || item.Code == 99;
    const bool word = item.Code == 99 || item.Code == 101;
    if (!flash && eepromSize() == 0) {
        print(QStringLiteral("ERROR - The specified device has no EEPROM."));
        return false;
    }
    const QString locationText = field(item.Parameter, 1);
    const qint64 location = wordStart(valueReading(locationText));
    if (location < 0) {
        print((flash ? QStringLiteral("ERROR - FLASH Read Location parameter invalid ")
                     : QStringLiteral("ERROR - Eeprom Read Location parameter invalid "))
              + locationText);
        return false;
    }
    if (location > (flash ? flashSize() : eepromSize())) {
        print(flash ? QStringLiteral("Invalid FLASH Read address range specified.")
                    : QStringLiteral("Invalid Eeprom Read address range specified."));
        return false;
    }
    // #DISPLAY stands where flashRead names its file, so a byte at 256 makes "NIMBFlashRead 256 1
    // BYTE 256 #DISPLAY".
    addLine((flash ? QStringLiteral("NIMBFlashRead ") : QStringLiteral("NIMBEepromRead ")) + QString::number(location)
            + (word ? QStringLiteral(" 2 WORD ") : QStringLiteral(" 1 BYTE ")) + QString::number(location)
            + QStringLiteral(" #DISPLAY"));
    return true;
}

bool TfVexconsole::blankCheck(const TCommandItem &item)
{
    const bool flash = item.Code == 45;
    const qint64 size = flash ? flashSize() : eepromSize();
    qint64 start = 0;
    // The last address itself, so a memory of 1024 bytes is checked from 0 to 1023. The fields
    // replace this range only when both are given.
    qint64 end = size - 1;
    if (!field(item.Parameter, 1).isEmpty() && !field(item.Parameter, 2).isEmpty()) {
        start = addressReading(field(item.Parameter, 1), 0);
        end = addressReading(field(item.Parameter, 2), int(size - 1));
    }
    if (!flash)
        end = std::max<qint64>(end, 0);
    start = std::min(start, size - 1);
    // The range travels as settings on the LoadConfig line, where the memory that is not checked
    // gets 0 for both ends.
    const QString range = flash ? QStringLiteral("#,EEPROMBLANKSTART=0,EEPROMBLANKEND=0,FLASHBLANKSTART=%1,FLASHBLANKEND=%2")
                                : QStringLiteral("#,EEPROMBLANKSTART=%1,EEPROMBLANKEND=%2,FLASHBLANKSTART=0,FLASHBLANKEND=0");
    addLine(QStringLiteral("LoadConfig #") + ProjectFile + range.arg(start).arg(end));
    // The order matters: the settings above come first, then the entry, the check and the wait. As
    // the entry is not the last line here, buildActionLines does not drop it.
    for (const char *line : {"PutInNIMBMode", "TargetBlankChk", "GetSystemStatus", "Wait State=NIMBO_MODE"})
        addLine(QLatin1String(line));
    return true;
}

bool TfVexconsole::readCalibration(const TCommandItem &item)
{
    const QString memory = field(item.Parameter, 2).toUpper();
    const int location = addressReading(field(item.Parameter, 1), -1);
    if (location == -1) {
        print(QStringLiteral("Invalid location to write Calibration Byte"));
        return false;
    }
    // Any memory name other than FLASH is measured against the EEPROM size. The location must lie
    // below the size, so 1024 is refused on 1024 bytes.
    if (memory == QLatin1String("FLASH") ? location >= flashSize() : location >= eepromSize()) {
        print(memory == QLatin1String("FLASH") ? QStringLiteral("Invalid Flash Write address range specified.")
                                                : QStringLiteral("Invalid Eeprom Write address range specified."));
        return false;
    }
    QString commandBytes;
    // Counts down, so the byte at 145 comes first: 0x38 there and zeros at 144 to 142 make
    // "$38000000".
    for (int offset = 145; offset >= 142; --offset)
        commandBytes += gIntToHex(QString(), 2, ProjectFuses[offset]);
    addLine(QStringLiteral("NIMBOSCALREAD $") + commandBytes);
    // Comes after the line that reads the byte, since it is that reading which gets stored.
    addLine(QStringLiteral("WRITEOSCALBYTE ") + memory + u' ' + QString::number(location));
    return true;
}
