#pragma once
// The result boxes of the memory-area operations: auto program, read, write,
// verify, blank check and CRC of the flash, second-area and user-signature
// pages, and the device blank check.

#include "Common/devsuite/Atrium.h"
#include "Common/devsuite/AtriumRunTexts.h"

#include <optional>

enum class TAtriumMemoryOp { AutoProgram, Read, Write, Verify, BlankCheck, Crc, DeviceBlankCheck };

struct TAtriumMemoryRun {
    TAtriumMemoryOp Op = TAtriumMemoryOp::Read;
    TAtriumArea Area = TAtriumArea::Flash;
    bool Passed = false;
    QString Details;
    QString BlockSizeNote;
    qint64 Start = 0;
    qint64 Length = 0;
    QString EepromAreaName = QStringLiteral("EEPROM");
    QString UserSigAreaName = QStringLiteral("User Signature Row");
    // The write's range-dialog options (flash only) and statistics.
    bool VerifyAfterWrite = false;
    bool CheckCrc = false;
    QString AdditionalInformation;
    quint8 BlankValue = 0xFF;
    quint32 FlashCRC = 0;
    quint32 EepromCRC = 0;
    bool Sigma = false;
    qint64 FlashStart = 0;
    qint64 FlashSize = 0;
    // A read that passed but whose temp file cannot be read: that file.
    QString MissingReadFile;
};

// The box of a memory operation; none for a failed verify the user aborted.
std::optional<TAtriumResultBox> AtriumMemoryResult(const TAtriumMemoryRun &run);
// The Flash Write's name from its two range-dialog options.
QString AtriumFlashWriteName(bool verifyAfterWrite, bool checkCrc);
