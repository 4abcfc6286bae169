#pragma once
// TPRJReader: one compiled project image in memory. It keeps the three
// leading records (header, configuration image, fuse image) and the flash,
// EEPROM and page checksum blocks that follow them, each block whole (data,
// block number, checksum byte). The image comes from a .PRJ file, from a
// project inside a collection file, or from records read back from a
// programmer's flash store.
//
// The page words of the configuration image say how many blocks of each kind
// follow; an image that does not hold them, whose words run backwards, whose
// ProjectSize does not cover them, or one of whose blocks fails its checksum
// is refused, so that nothing is read past the end of what was given.

#include "Common/ZenoInfo.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

class TPRJReader : public QObject
{
    Q_OBJECT

public:
    // Data bytes, and whole blocks with their number and checksum byte.
    static constexpr int BlockDataSize = 256;
    static constexpr int BlockSize = 259;
    static constexpr int LargeBlockSize = 267; // flash pages of 264-byte page targets
    static constexpr int LeadingBlocksSize = 3 * BlockSize;
    // A project never spans more pages than a 16-bit page number reaches.
    static constexpr int MaxProjectBlocks = 0xFFFF;

    explicit TPRJReader(QObject *owner = nullptr);

    // Reads the whole file and parses it. False without a message when the
    // file cannot be opened; the reader is then unchanged.
    bool LoadFromFile(const QString &fileName, bool loadData, bool showMessages);
    // Parses the project image at the start of image (which may run on into
    // further projects). With loadData false only the records, counts and
    // sizes are taken and no buffer is allocated.
    bool LoadFromBuffer(QByteArrayView image, bool loadData, bool showMessages);

    // The block checksum over length bytes: with set, stores the byte that
    // makes their 8-bit sum 0 in the last one and returns true; otherwise
    // tells whether they already add up to 0.
    static bool ValidateData(quint8 *bytes, bool set, int length);
    static bool IsValidBlock(const quint8 *bytes, int length);

    // Copies the records read back from a programmer; fuses may be null.
    void LoadFromProgrammer(const ZENO_HEADER *header, const NEW_CONFIG_IMAGE *configImage,
                            const NEW_FUSE_IMAGE *fuseImage);

    ZENO_HEADER *GetHeader() { return &m_header; }
    const ZENO_HEADER *GetHeader() const { return &m_header; }
    NEW_CONFIG_IMAGE *GetConfigImage() { return &m_configImage; }
    const NEW_CONFIG_IMAGE *GetConfigImage() const { return &m_configImage; }
    NEW_FUSE_IMAGE *GetFuseImage() { return &m_fuseImage; }
    const NEW_FUSE_IMAGE *GetFuseImage() const { return &m_fuseImage; }

    // The buffers, null until allocated.
    quint8 *GetFlashBuffer() { return bufferData(m_flashBuffer); }
    const quint8 *GetFlashBuffer() const { return bufferData(m_flashBuffer); }
    quint8 *GetEepromBuffer() { return bufferData(m_eepromBuffer); }
    const quint8 *GetEepromBuffer() const { return bufferData(m_eepromBuffer); }
    quint8 *GetCRCBuffer() { return bufferData(m_crcBuffer); }
    const quint8 *GetCRCBuffer() const { return bufferData(m_crcBuffer); }

    // Allocate size bytes (contents undefined) and set the page count.
    quint8 *AllocateFlashBuffer(int pageCount, int size);
    quint8 *AllocateEepromBuffer(int pageCount, int size);
    quint8 *AllocateCRCBuffer(int pageCount, int size);

    // A project read back from a programmer: the flash block size (259, or
    // 267 for 264-byte pages) and the flash bytes, as loading sets them.
    void SetProgrammerFlashBufferPageSize(int blockSize) { m_flashBlockSize = blockSize; }
    void SetFlashProjectSize(int size) { m_flashProjectSize = size; }

    // True when every buffer holds the blocks its page count announces, so
    // the whole image can be written out.
    bool HasPageData() const;

    int TotalProjectByteSize() const { return m_totalProjectByteSize; }
    int FlashPageCount() const { return m_flashPageCount; }
    int ProgrammerFlashBufferPageSize() const { return m_flashBlockSize; }
    int FlashProjectSize() const { return m_flashProjectSize; }
    int EepromPageCount() const { return m_eepromPageCount; }
    int EepromProjectSize() const { return m_eepromProjectSize; }
    int CRCPageCount() const { return m_crcPageCount; }
    int CRCProjetctSize() const { return m_crcProjectSize; }
    int PadPageCount() const { return m_padPageCount; }

    const QString &PRJFileName() const { return m_fileName; }
    void SetPRJFileName(const QString &fileName) { m_fileName = fileName; }
    bool IncludeInUpload() const { return m_includeInUpload; }
    void SetIncludeInUpload(bool include) { m_includeInUpload = include; }

private:
    struct PageCounts {
        int flash;
        int eeprom;
        int crc;
        int pad;
    };

    static quint8 *bufferData(QByteArray &buffer);
    static const quint8 *bufferData(const QByteArray &buffer);
    static bool failed(const QString &message, bool showMessages);
    static bool checkPageData(QByteArrayView image, const PageCounts &counts, int flashBlockSize,
                              bool showMessages);
    void takePageData(QByteArrayView image, const PageCounts &counts);

    int m_totalProjectByteSize = 0;
    int m_flashPageCount = 0;
    int m_flashBlockSize = BlockSize;
    int m_flashProjectSize = 0;
    int m_eepromPageCount = 0;
    int m_eepromProjectSize = 0;
    QString m_fileName;
    int m_crcPageCount = 0;
    int m_crcProjectSize = 0;
    int m_padPageCount = 0;
    bool m_includeInUpload = true;
    ZENO_HEADER m_header;
    NEW_CONFIG_IMAGE m_configImage;
    NEW_FUSE_IMAGE m_fuseImage;
    QByteArray m_flashBuffer;
    QByteArray m_eepromBuffer;
    QByteArray m_crcBuffer;
};
