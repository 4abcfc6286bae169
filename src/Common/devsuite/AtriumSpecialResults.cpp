#include "Common/devsuite/AtriumSpecialResults.h"

#include "components/UtilsText.h"

namespace {

constexpr qint64 kProductionSigBytes = 512;

quint8 byteAt(QByteArrayView bytes, qint64 index)
{
    return index >= 0 && index < bytes.size() ? quint8(bytes[index]) : 0;
}

TAtriumResultBox box(bool passed, const QString &pass, const QString &fail)
{
    return passed ? TAtriumResultBox{pass, false} : TAtriumResultBox{fail, true};
}

QString calByte(const TAtriumOscCal &cal)
{
    return gIntToHex(QStringLiteral("0x"), 2, cal.Byte);
}

} // namespace

std::optional<QString> AtriumProductionSigValue(QByteArrayView read, qint64 offset, const QString &sizeText)
{
    if (offset < 0 || offset >= kProductionSigBytes)
        return std::nullopt;
    bool ok = false;
    int size = sizeText.trimmed().toInt(&ok);
    if (!ok)
        size = 1;
    quint32 value = 0;
    int digits = 2;
    if (size == 4) {
        for (int i = 0; i < 4; ++i)
            value = value << 8 | byteAt(read, offset + i);
        digits = 8;
    } else if (size == 2) {
        value = quint32(byteAt(read, offset)) | quint32(byteAt(read, offset + 1)) << 8;
        digits = 4;
    } else {
        value = byteAt(read, offset);
    }
    return QString::number(value) + QStringLiteral(" (") + gIntToHex(QStringLiteral("0x"), digits, value) + u')';
}

TAtriumResultBox AtriumProductionSigResult(const QString &title, const QString &range, bool passed,
                                           const QString &details, const QString &blockSizeNote)
{
    const QString head = QStringLiteral("Operation:  ") + title + QStringLiteral(" Read\n") + range;
    return box(passed, head + QStringLiteral("\nResult:  PASS\n") + details,
               head + QStringLiteral("\nResult:  FAIL\n") + details + blockSizeNote);
}

QString AtriumHexBytes(QByteArrayView bytes)
{
    return QStringLiteral("0x")
           + BufferToString(reinterpret_cast<const quint8 *>(bytes.data()), int(bytes.size()));
}

TAtriumResultBox AtriumTxPowerResult(bool write, bool passed, const QString &bytesRead, const QString &details)
{
    if (write)
        return box(passed, QStringLiteral("Operation:\tTx Power Options Write\nResult:\t\tPASS"),
                   QStringLiteral("Operation:\tTx Power Options Write\nResult:\t\tFAIL\n") + details);
    return box(passed, QStringLiteral("Operation:\tTx Power Options Read\nResult:\t\tPASS\nBytes Read:\t") + bytesRead,
               QStringLiteral("Operation:\tTx Power Options Read\nResult:  FAIL\n") + details);
}

QString AtriumAmsValueText(TAtriumAmsRead read, QByteArrayView bytes)
{
    switch (read) {
    case TAtriumAmsRead::Status:
        return AmsStatusOf(bytes).Hex;
    case TAtriumAmsRead::Cordic:
        return AmsCordicText(bytes);
    case TAtriumAmsRead::Agc:
        break;
    }
    return AmsGainText(bytes);
}

TAtriumResultBox AtriumAmsResult(TAtriumAmsRead read, bool passed, const QString &valueText, const QString &details)
{
    switch (read) {
    case TAtriumAmsRead::Status:
        return box(passed, QStringLiteral("Operation:\tAMS Status Read\nResult:\t\tPASS\nBytes Read:\t") + valueText,
                   QStringLiteral("Operation:  AMS Status Read\nResult:  FAIL\n") + details);
    case TAtriumAmsRead::Cordic:
        return box(passed, QStringLiteral("Operation:\tAMS Cordic Read\nResult:\t\tPASS\n") + valueText + details,
                   QStringLiteral("Operation:\tAMS Cordic Read\nResult:FAIL\n") + details);
    case TAtriumAmsRead::Agc:
        break;
    }
    return box(passed, QStringLiteral("Operation:  AGC Read\nResult:  PASS\n\n") + valueText + details,
               QStringLiteral("Operation:  AGC Read\nResult:  FAIL\n") + details);
}

TAtriumResultBox AtriumOscCalReadResult(const TAtriumOscCal &cal, bool passed, bool askToWrite, const QString &details)
{
    QString pass = QStringLiteral("Operation:  Read Oscillator Calibration\nResult:  PASS\nRead:\t") + calByte(cal);
    if (askToWrite)
        pass += cal.Flash ? QStringLiteral("\n\nWould you like to write this Calibration byte back to Flash location ")
                                + cal.Address0 + QStringLiteral(" and ") + cal.Address1 + QStringLiteral(" now?")
                          : QStringLiteral("\n\nWould you like to write this Calibration byte back to ") + cal.AreaName
                                + QStringLiteral(" location ") + cal.Address0 + QStringLiteral(" now?");
    return box(passed, pass, QStringLiteral("Operation:  Read Oscillator Calibration\nResult:  FAIL") + details);
}

TAtriumResultBox AtriumOscCalWriteResult(const TAtriumOscCal &cal, bool passed, const QString &details)
{
    const QString head = QStringLiteral("Operation:  Calibration Byte ")
                         + (cal.Flash ? QStringLiteral("FLASH") : cal.AreaName) + QStringLiteral(" Write\nResult:\t");
    const QString written = QStringLiteral("PASS\n\nWritten ") + calByte(cal) + QStringLiteral(" to: ") + cal.Address0
                            + (cal.Flash ? QStringLiteral(" and ") + cal.Address1 : QString());
    return box(passed, head + written, head + QStringLiteral("FAIL\n") + details);
}
