#pragma once
// Compiled projects and project collections written byte by byte from their
// documented layout, for tests of the readers: the builder knows offsets
// only, not the readers' records, so a fault in those records shows. Its
// projects are ones the format allows (the tests' layout check reads them
// back), unless a spec asks for pad pages or patches a field out of line.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QtGlobal>

#include <optional>

namespace vextest {

// Bytes written over a record at an offset, before its sums are made.
struct BytePatch {
    int offset;
    QByteArray bytes;
};

struct ProjectSpec {
    QByteArray uniqueId = "PROJECT";
    qint32 programmer = 9; // Tindle Series I/II
    int flashPages = 2;
    int eepromPages = 1;
    // The data of the first EEPROM pages, each filled up to 256 bytes with
    // 0xFF; the pages after them 0xE0 plus their number.
    QList<QByteArray> eepromData;
    bool largeFlashPages = false;  // 264-byte flash pages: 267-byte flash blocks
    bool flashPages512 = false;    // bit 0 of flags0
    int codeStart = 3;             // ExtFlashCodeStart as stored
    int padPages = 0;
    std::optional<qint32> projectSize; // default: every block, pad pages included
    quint8 nextProject[2] = {0xFF, 0xFF}; // the two bytes as stored
    quint16 programFlags0 = 0;
    quint16 programFlags1 = 0;
    // The header's build date as packed: 0x50, day, month, year, hour, minute, second.
    std::optional<QDateTime> built;
    quint8 microType = 0;
    // Page words as stored when set, instead of those the page counts give.
    std::optional<int> dataStart;
    std::optional<int> imageEnd;
    // Fields the other members do not cover, by their offset in the record.
    QList<BytePatch> headerPatches;
    QList<BytePatch> configPatches;
    QList<BytePatch> fusePatches;
};

// Block sizes of the compiled-project form.
constexpr int kBlock = 259;
constexpr int kLargeBlock = 267;
constexpr int kLeading = 3 * kBlock;

// The four bytes of a 32-bit header field, least significant first.
QByteArray littleEndian32(quint32 value);

// Sets the last byte so that the block's bytes add up to 0.
void sealBlock(char *block, int length);

// The byte that flash page `page` holds at `offset`, as the builder fills it.
quint8 flashByte(int page, int offset);

// A whole compiled project: header, configuration and fuse blocks, flash,
// EEPROM, page checksum and pad blocks, numbered from 0 in file order.
QByteArray buildProject(const ProjectSpec &spec);

// Offset of block `block` within the project that `spec` describes.
qsizetype blockOffset(const ProjectSpec &spec, int block);

struct PatEntry {
    quint16 start;
    quint16 chain;
};

// A collection file: the path slotTexts (texts copied as given, without a
// terminator), the startup byte, the allocation table block and the images.
QByteArray buildCollection(const QList<PatEntry> &entries, const QList<QByteArray> &images,
                           const QList<QByteArray> &slotTexts = {}, quint8 startupProject = 0);

} // namespace vextest
