/*
 * Lays out compiled projects and collections as byte arrays, field by field at fixed offsets. A
 * project is a run of numbered blocks, each sealed with its own checksum, and the data sums of the
 * flash and EEPROM pages are gathered on the way to fill the checksum pages behind them. Patches
 * go in before the sums are made, so a patched record still has valid checksums. A collection puts
 * path slots and an allocation table block in front of finished project images.
 */
#include "support/PrjBuilder.h"

#include <algorithm>

namespace vextest {

namespace {

// Low byte first, as in the header and the allocation table: 264 (0x0108) is stored as 08 01.
void put16le(QByteArray &bytes, qsizetype at, quint16 value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char(value >> 8);
}

// High byte first, the order of the configuration record's page words and flags, unlike the
// header's fields.
void put16be(QByteArray &bytes, qsizetype at, quint16 value)
{
    bytes[at] = char(value >> 8);
    bytes[at + 1] = char(value & 0xFF);
}

void put32le(QByteArray &bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

// Appends data as one block numbered `number`.
void appendBlock(QByteArray &out, const QByteArray &data, int number)
{
    QByteArray block = data;
    block.append(char(number >> 8));
    block.append(char(number & 0xFF));
    // Holds the place of the checksum, which sealBlock fills in. Number and checksum add three
    // bytes, so 256 data bytes give a block of 259.
    block.append('\0');
    sealBlock(block.data(), int(block.size()));
    out += block;
}

// Overwrites as many bytes as a patch has, in list order, so a later patch wins where two overlap.
// A patch must end within the record, or the record grows and shifts the blocks after it.
void applyPatches(QByteArray &record, const QList<BytePatch> &patches)
{
    for (const BytePatch &patch : patches)
        record.replace(patch.offset, int(patch.bytes.size()), patch.bytes);
}

// One checksum byte per page, rounded up to whole pages of 256: 3 pages need 1 checksum page, 257
// need 2.
int crcPages(const ProjectSpec &spec)
{
    return (spec.flashPages + spec.eepromPages + 255) / 256;
}

} // namespace

QByteArray littleEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    put32le(bytes, 0, value);
    return bytes;
}

// The old last byte is left out of the sum, so a block can be sealed again after a change. Bytes
// 01 02 get FD, since 1 + 2 + 253 is 256, which is 0 in eight bits.
void sealBlock(char *block, int length)
{
    quint8 sum = 0;
    for (int i = 0; i < length - 1; ++i)
        sum = quint8(sum + quint8(block[i]));
    block[length - 1] = char(quint8(0u - sum));
}

// Wraps at 256; page 1, offset 2 gives 7 + 6 + 1 = 14. Neighbouring pages differ at every offset,
// so a page read from the wrong place shows.
quint8 flashByte(int page, int offset)
{
    return quint8(page * 7 + offset * 3 + 1);
}

QByteArray buildProject(const ProjectSpec &spec)
{
    const int crc = crcPages(spec);
    // With the default spec this is 3 + 2 + 1 + 1 + 0 = 7, which is also the size stored in the
    // header unless projectSize replaces it.
    const int blocks = 3 + spec.flashPages + spec.eepromPages + crc + spec.padPages;

    QByteArray header(256, '\0');
    put32le(header, 0, quint32(spec.projectSize.value_or(blocks)));
    header.replace(4, 4, "VXTR");
    header.replace(8, 5, QByteArray("Name\0", 5));
    put32le(header, 119, quint32(spec.programmer));
    put32le(header, 127, 0xFFFFFFFFu); // no device of the library
    put16le(header, 233, spec.largeFlashPages ? 264 : 256);
    if (spec.built) {
        const QDate date = spec.built->date();
        const QTime time = spec.built->time();
        const char packed[8] = {'\x50', char(date.day()), char(date.month()), char(date.year() & 0xFF),
                                char(date.year() >> 8), char(time.hour()), char(time.minute()), char(time.second())};
        header.replace(131, 8, QByteArray(packed, 8));
    }
    applyPatches(header, spec.headerPatches);

    QByteArray config(256, '\0');
    config.replace(0, int(spec.uniqueId.size()), spec.uniqueId);
    config[52] = char(spec.microType);
    put16be(config, 122, quint16(spec.codeStart));
    // Each area starts where the one before it ends: code at 3 with 2 flash pages and 1 EEPROM
    // page gives data start 5 and image end 6.
    put16be(config, 124, quint16(spec.dataStart.value_or(spec.codeStart + spec.flashPages)));
    put16be(config, 126, quint16(spec.imageEnd.value_or(spec.codeStart + spec.flashPages + spec.eepromPages)));
    put16be(config, 128, spec.programFlags0);
    put16be(config, 130, spec.programFlags1);
    config[136] = '\xA5'; // BlockConfigured
    config[139] = spec.flashPages512 ? '\x01' : '\0';
    applyPatches(config, spec.configPatches);
    // Made after the patches and over bytes 32 to 136 only, so a patch of byte 137 is overwritten,
    // while the flag at 139 lies outside the sum.
    quint8 sum = 0;
    for (int i = 32; i <= 136; ++i)
        sum = quint8(sum + quint8(config[i]));
    config[137] = char(quint8(0u - sum));

    QByteArray fuses(256, '\0');
    fuses[150] = char(spec.nextProject[0]);
    fuses[151] = char(spec.nextProject[1]);
    applyPatches(fuses, spec.fusePatches);

    QByteArray out;
    int number = 0;
    appendBlock(out, header, number++);
    appendBlock(out, config, number++);
    appendBlock(out, fuses, number++);
    const int flashData = spec.largeFlashPages ? 264 : 256;
    // Each page's checksum: the byte that makes its data add up to 0.
    QByteArray pageSums;
    // Must be called in page order, flash before EEPROM, because a page's position in pageSums is
    // its index there. This sum covers the data alone; the block's own also covers the number.
    auto appendPage = [&](const QByteArray &data) {
        quint8 sum = 0;
        for (char byte : data)
            sum = quint8(sum + quint8(byte));
        pageSums.append(char(quint8(0u - sum)));
        appendBlock(out, data, number++);
    };
    for (int page = 0; page < spec.flashPages; ++page) {
        QByteArray data(flashData, '\0');
        for (int i = 0; i < flashData; ++i)
            data[i] = char(flashByte(page, i));
        appendPage(data);
    }
    // EEPROM pages stay at 256 bytes even when flash pages are larger. Longer data is cut, and the
    // fill value repeats after 16 pages.
    for (int page = 0; page < spec.eepromPages; ++page)
        appendPage(page < spec.eepromData.size() ? spec.eepromData[page].leftJustified(256, char(0xFF), true)
                                                 : QByteArray(256, char(0xE0 + page % 16)));
    // Fills the last checksum page with zeros: 3 sums are followed by 253 of them. Pad pages have
    // no entry here.
    pageSums.append(QByteArray(crc * 256 - pageSums.size(), '\0'));
    for (int page = 0; page < crc; ++page)
        appendBlock(out, pageSums.mid(page * 256, 256), number++);
    for (int page = 0; page < spec.padPages; ++page)
        appendBlock(out, QByteArray(256, '\xFF'), number++);
    return out;
}

qsizetype blockOffset(const ProjectSpec &spec, int block)
{
    const int flashBlock = spec.largeFlashPages ? kLargeBlock : kBlock;
    if (block <= 3)
        return qsizetype(block) * kBlock;
    // Only flash blocks can be larger, so they are counted apart. With 2 large flash pages, block
    // 6 starts at 777 + 2 * 267 + 259 = 1570.
    const int flashBlocks = std::min(block - 3, spec.flashPages);
    return kLeading + qsizetype(flashBlocks) * flashBlock + qsizetype(block - 3 - flashBlocks) * kBlock;
}

QByteArray buildCollection(const QList<PatEntry> &entries, const QList<QByteArray> &images,
                           const QList<QByteArray> &slotTexts, quint8 startupProject)
{
    // Room for 64 slots of 256 bytes; a longer text would run into the next slot. The startup byte
    // is written after the texts because it shares the last slot.
    QByteArray out(16384, '\0');
    for (int i = 0; i < slotTexts.size(); ++i)
        out.replace(i * 256, int(slotTexts[i].size()), slotTexts[i]);
    out[16383] = char(startupProject);

    // Four bytes per entry make room for 64, and unused entries stay FF. Entries are stored as
    // given, so the caller must match them to the images.
    QByteArray table(256, '\xFF');
    for (int i = 0; i < entries.size(); ++i) {
        put16le(table, i * 4, entries[i].start);
        put16le(table, i * 4 + 2, entries[i].chain);
    }
    appendBlock(out, table, 0);
    for (const QByteArray &image : images)
        out += image;
    return out;
}

} // namespace vextest
