#pragma once
// The compiled project file (.PRJ): the header, configuration and fuse
// blocks, the page blocks of the three memory areas and the page-checksum
// blocks, each block framed by its number and checksum byte. The file is
// written whole beside its old version and renamed over it, so a failed
// write leaves the previous image as it was.

#include "Common/ZenoInfo.h"

#include <QString>

#include <vector>

// One memory area's data as the data-file stage hands it on: the buffer,
// the offset in it of the first byte to program, the byte count of the
// range and the number of page blocks taken from Start on.
struct TImageArea
{
    std::vector<quint8> Buffer;
    qint64 Start = 0;
    qint64 Bytes = 0;
    int Pages = 0;
    qint64 LoadedEnd = 0; // one past the highest offset the data file filled

    void Release() { *this = TImageArea{}; }
};

// The three areas and the data size of flash and second-area blocks.
struct TImageData
{
    TImageArea Flash;
    TImageArea UserSig;
    TImageArea Eeprom;
    int PageSize = 256; // the device's ProgrammerFlashPageSize: 256 or 264

    int TotalPages() const { return Flash.Pages + UserSig.Pages + Eeprom.Pages; }
    void Release()
    {
        Flash.Release();
        UserSig.Release();
        Eeprom.Release();
    }
};

class TProjectImageWriter
{
public:
    static constexpr int kBlockData = 256;
    static constexpr int kLeadingBlocks = 3;

    // Blocks of a file with that many pages: 3 + P + ceil(P / 256).
    static qint64 BlockCount(qint64 pages);
    // Bytes of such a file.
    static qint64 FileLength(const TImageData &data);

    // Writes the file from the blocks as stored (16-bit fields already high
    // byte first, the configuration checksum made). Flash and second-area
    // pages are written with their word bytes exchanged when swapFlash is
    // set, EEPROM pages when swapEeprom is. False with one message appended
    // to errors; userSigAreaName names the second area in it.
    static bool Write(const QString &fileName, const ZENO_HEADER &header, const NEW_CONFIG_IMAGE &config,
                      const NEW_FUSE_IMAGE &fuses, const TImageData &data, bool swapFlash, bool swapEeprom,
                      const QString &userSigAreaName, QString &errors);
};

// The configuration and fuse blocks in stored order: their 16-bit fields
// exchanged to high byte first, then the configuration checksum made.
void StoreImageBlocks(NEW_CONFIG_IMAGE &config, NEW_FUSE_IMAGE &fuses);
