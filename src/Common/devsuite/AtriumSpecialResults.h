#pragma once
// The results of the suite's special reads: the production-signature row,
// the radio chip's Tx power options, the AMS sensor's status, CORDIC angle
// and gain, and the oscillator calibration byte with its write-back.

#include "Common/devsuite/AtriumRunTexts.h"
#include "Common/engine/ContinuousRead.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// One field of the production-signature row as read: four bytes high first,
// two bytes low first, else one byte; decimal and hex. Nothing for an offset
// outside the row's first 512 bytes.
std::optional<QString> AtriumProductionSigValue(QByteArrayView read, qint64 offset, const QString &sizeText);
TAtriumResultBox AtriumProductionSigResult(const QString &title, const QString &range, bool passed,
                                           const QString &details, const QString &blockSizeNote);

// "0x" and every byte as two hex digits.
QString AtriumHexBytes(QByteArrayView bytes);
// bytesRead: AtriumHexBytes of the read reply (read only).
TAtriumResultBox AtriumTxPowerResult(bool write, bool passed, const QString &bytesRead, const QString &details);

using TAtriumAmsStatus = TAmsStatus;

enum class TAtriumAmsRead { Status, Cordic, Agc };
// The value text a passing read shows, from the AMS reply (status, CORDIC)
// or the read-data bytes (gain).
QString AtriumAmsValueText(TAtriumAmsRead read, QByteArrayView bytes);
// The box of a single read; a failing continuous read shows it too.
TAtriumResultBox AtriumAmsResult(TAtriumAmsRead read, bool passed, const QString &valueText, const QString &details);

// Where the calibration byte goes: two flash addresses or one in the second area.
struct TAtriumOscCal {
    quint8 Byte = 0;
    bool Flash = true;
    QString Address0, Address1;
    QString AreaName = QStringLiteral("EEPROM");
};
// The read's box; with askToWrite, the question whether to write the byte back.
TAtriumResultBox AtriumOscCalReadResult(const TAtriumOscCal &cal, bool passed, bool askToWrite, const QString &details);
TAtriumResultBox AtriumOscCalWriteResult(const TAtriumOscCal &cal, bool passed, const QString &details);
