// What the memory-transfer commands share: the per-channel write buffer, the
// block size of a transfer, the programmer's address pointer, the fast-comms
// write commands, the name of the second memory and data-file names.

#include "Common/engine/ZenoScript.h"

#include "Common/ZenoInfo.h"
#include "platform/FileResolver.h"

#include <QDir>
#include <QFileInfo>

#include <new>

namespace {

constexpr int kMinWriteBuffer = 4096;
// Room for whole half-pages past the data and for alignment at both ends.
constexpr int kWriteBufferSpare = 512;
constexpr int kSigmaBlockSize = 256;
constexpr int kDefaultBlockSize = 64;
constexpr int kAmsFlashBlockSize = 2;
constexpr int kSerialFlashSectorBlockSize = 8;

constexpr quint8 kMicroTypeAms = 24;
constexpr quint8 kMicroTypeSigma = 25;
constexpr quint8 kMicroTypeSerialEeprom = 27;

bool isSerialFlash(int microType)
{
    return microType == 26 || microType == 29 || microType == 30 || microType == 31;
}

} // namespace

std::span<quint8> TZenoScript::ChannelWriteBuffer(int channel)
{
    return FWriteBuffer.at(size_t(channel));
}

bool TZenoScript::CreateWriteBuffer(int channel, int size, QString &message)
{
    std::vector<quint8> &buffer = FWriteBuffer.at(size_t(channel));
    int preset = size;
    if (qsizetype(buffer.size()) < size) {
        preset = std::max(size, kMinWriteBuffer);
        try {
            std::vector<quint8> grown(size_t(preset) + kWriteBufferSpare);
            buffer.swap(grown);
        } catch (const std::bad_alloc &) {
            message = QStringLiteral("Failed to create write data buffer.");
            return false;
        }
    }
    if (buffer.empty()) {
        message = QStringLiteral("Failed to open create write data buffer.");
        return false;
    }
    std::fill_n(buffer.begin(), std::max(preset, 0), quint8(0xFF));
    return true;
}

int TZenoScript::SetBlockSize(int command, int pageSize, int microType)
{
    if (microType == kMicroTypeSigma)
        return kSigmaBlockSize;
    int blockSize = kDefaultBlockSize;
    switch (command) {
    case NIMB_FLASH_WRITE: case NIMB_FLASH_READ: case NIMB_POLLED_FLASH_WRITE:
        if (pageSize >= 3)
            blockSize = pageSize;
        else if (microType == kMicroTypeAms)
            blockSize = kAmsFlashBlockSize;
        break;
    case NIMB_EEPROM_WRITE: case NIMB_EEPROM_READ: case NIMB_POLLED_EEPROM_WRITE:
        if (isSerialFlash(microType))
            blockSize = kSerialFlashSectorBlockSize;
        else if (pageSize >= 2)
            blockSize = pageSize;
        break;
    default:
        break;
    }
    CurrentBlockSize = blockSize;
    return blockSize;
}

int TZenoScript::GetFastCommand(int command, int blockIndex, int blockCount)
{
    // The last two blocks always go the ordinary way.
    if (blockIndex >= blockCount - 2)
        return command;
    if (command == NIMB_FLASH_WRITE)
        return FAST_COMMS_NIMB_FLASH_WRITE;
    if (command == NIMB_EEPROM_WRITE)
        return FAST_COMMS_NIMB_EEPROM_WRITE;
    return command;
}

bool TZenoScript::NIMBSetAddress(int channel, int byteAddress, int addressUnit)
{
    const quint32 value = quint32(byteAddress / std::max(addressUnit, 1));
    QByteArray data;
    // Only Z-Wave parts take a pointer wider than 16 bits.
    if (value > 0xFFFF && panel(channel).MicroType == kMicroTypeSigma) {
        data.append(char(value >> 24));
        data.append(char(value >> 16));
    }
    data.append(char(value >> 8));
    data.append(char(value));
    return sendAck(channel, NIMB_SET_ADDRESS, data);
}

int TZenoScript::AddressUnit(int channel, bool flash)
{
    TKelvo &kelvo = panel(channel);
    if (IsASigmaDevice(kelvo.MicroType))
        return 1;
    if (!(flash ? kelvo.FlashAlignKnown : kelvo.EepromAlignKnown))
        LearnAddressUnits(channel);
    if (IsASigmaDevice(kelvo.MicroType))
        return 1;
    return std::max(1, flash ? kelvo.DeviceFlashAlign : kelvo.DeviceEepromAlign);
}

int TZenoScript::CheckEeepromAlign(quint8 microType, int value)
{
    // Serial SPI EEPROMs report their unit in words.
    return microType == kMicroTypeSerialEeprom ? value * 2 : value;
}

QString TZenoScript::GetEeepromDescription(int channel) const
{
    const quint8 microType = panel(channel).MicroType;
    if (IsASigmaDevice(microType))
        return QStringLiteral("NVR");
    if (isSerialFlash(microType))
        return QStringLiteral("Erase Sector");
    return QStringLiteral("Eeprom");
}

QString TZenoScript::GetFileName(const QString &name) const
{
    const QString plain = QString(name).replace(u'\\', u'/');
    for (const QString &candidate : {QDir(ScriptPath).absoluteFilePath(plain), plain,
                                     QDir(ScriptPath).filePath(QFileInfo(plain).fileName())}) {
        const QString resolved = platform::resolveFileName(candidate);
        if (QFileInfo(resolved).isFile())
            return resolved;
    }
    return name;
}

void TZenoScript::SetShownFileName(const QString &file, const QString &shown)
{
    const QString key = QFileInfo(file).absoluteFilePath();
    if (shown.isEmpty())
        m_shownFileNames.remove(key);
    else
        m_shownFileNames.insert(key, shown);
}

QString TZenoScript::ShownFileName(const QString &file) const
{
    return m_shownFileNames.value(QFileInfo(file).absoluteFilePath(), file);
}

QString TZenoScript::CreatedFileName(const QString &name) const
{
    const QString plain = QString(name).replace(u'\\', u'/');
    // Without a script folder a relative name stays in the current folder.
    return platform::resolveFileName(QFileInfo(ScriptPath).isDir() ? QDir(ScriptPath).absoluteFilePath(plain) : plain);
}
