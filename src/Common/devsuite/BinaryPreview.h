#pragma once
// TBinaryPreview: the data file preview's state. Which part of a loaded
// buffer is shown, the checksum the target family needs with its message,
// the Z-Wave transmit power bytes, the buffer's texts, and moving a binary
// file within the device area by reloading it.

#include "Common/files/Hexfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <optional>

class TBinaryPreview
{
public:
    enum TChecksumKind { ckByteSum = 0, ckNxpLpc = 1, ckSigmaFlash = 2, ckSigmaNvr = 3 };
    static constexpr int PowerOffset = 0x7FB2; // the six transmit-power bytes of a Sigma flash image
    static constexpr int PowerEnd = 0x7FB8;
    static constexpr int NxpTableSize = 32;
    static constexpr int NvrBlockSize = 128;
    static inline const QString kTooSmall = QStringLiteral("file too small for the checksum");
    static inline const QString kPowerCaption = QStringLiteral("Sigma Tx Power Settings");
    static inline const QString kPowerOutOfRange = QStringLiteral("Sigma Tx Power Settings - File out of range");

    struct TChecksum
    {
        QString Message;    // labCRC
        bool Good = true;   // black, otherwise red
        QString StatusText; // the status bar's fourth panel
        // Kind 2: the power group's caption and, when the image holds them, the bytes.
        QString PowerCaption;
        std::optional<std::array<quint8, 6>> Power;
        bool PowerValid = true;
    };

    TBinaryPreview(const QString &fileName, HexFileBuffer &buffer, int fileType, int checksumKind);

    // The part shown: start offset and length, inside the buffer.
    qint64 ViewStart() const;
    qint64 ViewLength() const;
    qint64 DisplayOffset() const { return qint64(m_buffer.baseAddress) + ViewStart(); }
    // The bytes shown, read in place from the buffer: valid while the
    // buffer lives, and showing what it holds when reloaded.
    QByteArray ViewBytes() const;

    // The view options, each as the user's click leaves the others.
    void SetViewEntire(bool checked);
    void SetDiscardLeading(bool checked);
    void SetDiscardTrailing(bool checked);

    TChecksum Checksum() const;
    // The status bar's first three panels.
    QStringList StatusTexts() const;
    QString FileTypeText() const;

    // Moves a binary file to offset in the buffer and reloads it; false
    // with the buffer's error set when the reload failed.
    bool Relocate(qint64 offset);

    // Kind 1: writes the vector table's right checksum into word 5 of the
    // buffer; done on OK only, so Cancel leaves the data as loaded.
    void ApplyCorrection();

    const QString FileName;
    const int FileType;
    const int ChecksumKind;
    bool ViewEntire = false;
    bool DiscardLeading = false;
    bool DiscardTrailing = false;

    const HexFileBuffer &Buffer() const { return m_buffer; }

private:
    TChecksum nxpChecksum() const;
    TChecksum sigmaFlashChecksum() const;
    TChecksum sigmaNvrChecksum() const;
    void findUsedBytes();

    HexFileBuffer &m_buffer;
};
