#include "Common/devsuite/AtriumIdResults.h"

#include "components/UtilsText.h"

namespace {

QString hex(int digits, qint64 value)
{
    return gIntToHex(QStringLiteral("0x"), digits, value);
}

quint8 recordByte(const QByteArray &record, int index)
{
    return index < record.size() ? quint8(record[index]) : 0;
}

// An IEEE 1149.1 ID code: version, part number, manufacturer.
struct TJtagCode {
    explicit TJtagCode(quint32 id) : revision(id >> 28), part((id >> 12) & 0xFFFF), maker((id >> 1) & 0x7FF) {}
    quint32 revision, part, maker;
};

QString corvaneLines(const TAtriumCheckIdFacts &f)
{
    const int item = recordByte(f.Record, 41);
    const int function = recordByte(f.Record, 42);
    if (!f.Corvane || item == 255 || function == 255)
        return {};
    static const char *functions[] = {"Script Failed", "Demon Load/run failed", "Target Halt failed", "Lock/Unlock fail"};
    static const char *items[] = {"Device is locked", "Password failed", "Device was unlocked/erased"};
    QString text = QStringLiteral("\nFunction: ") + QString::number(function);
    text += function < 4 ? QStringLiteral(" (%1)\n").arg(QLatin1String(functions[function])) : QStringLiteral("\n");
    text += QStringLiteral("Item: ") + QString::number(item);
    text += item < 3 ? QStringLiteral(" (%1)\n").arg(QLatin1String(items[item])) : QStringLiteral("\n");
    return text + QStringLiteral("Line: ") + QString::number(recordByte(f.Record, 39) * 256 + recordByte(f.Record, 40))
           + u'\n';
}

// The JTAG part and whether it is good.
std::pair<QString, bool> jtagPart(const TAtriumCheckIdFacts &f)
{
    QString text;
    bool good = true;
    if (f.ReadJTAGID && f.JTAGReadID != 0) {
        const TJtagCode read(f.JTAGReadID), expected(f.ExpectedJTAGID);
        good = (expected.revision == 0 || expected.revision == read.revision) && read.part == expected.part
               && read.maker == expected.maker;
        if (good)
            text = QStringLiteral("\nJTAG ID:  \t") + hex(8, f.JTAGReadID) + QStringLiteral("\nRevision: \t")
                   + QString::number(read.revision) + QStringLiteral("\nPart Number:\t") + hex(4, read.part)
                   + QStringLiteral("\nManufacturer:\t") + hex(4, read.maker) + u'\n';
        else
            text = QStringLiteral("\nRead JTAG ID:\t") + hex(8, f.JTAGReadID) + QStringLiteral("\nExpected JTAG ID:\t")
                   + hex(8, f.ExpectedJTAGID) + QStringLiteral("\n\n\t\tRead\t\tExpected\nRevision\t\t")
                   + QString::number(read.revision) + QStringLiteral("\t\t") + QString::number(expected.revision)
                   + QStringLiteral("\nPart Number\t") + hex(4, read.part) + QStringLiteral("\t\t")
                   + hex(4, expected.part) + QStringLiteral("\nManufacturer\t") + hex(4, read.maker)
                   + QStringLiteral("\t\t") + hex(4, expected.maker);
    } else if (f.ReadJTAGID) {
        good = false;
        text = QStringLiteral("\nFailed to read JTAG ID");
        if (f.JtagChain)
            text += QStringLiteral("\nPart of a chain project with %1 Devices before and %2 Instruction bits before."
                                   "\n%3 Devices after and %4 Instruction bits after.")
                        .arg(f.DevicesBefore)
                        .arg(f.InstructionsBefore)
                        .arg(f.DevicesAfter)
                        .arg(f.InstructionsAfter);
        text += QStringLiteral("\nIR Length:\t\t") + hex(2, f.IRLength & 0xFF)
                + QStringLiteral("\nRead JTAG ID OPCODE:\t") + hex(4, f.ReadJTAGIDOpcode & 0xFFFF) + u'\n';
    }
    return {text + corvaneLines(f), good};
}

// The signature part of a mismatch, with what was expected.
QString mismatchPart(const TAtriumCheckIdFacts &f)
{
    QString text = f.Signature != 0
                       ? QStringLiteral("Signature Read:\t\t") + FormatSignature(f.Signature)
                             + (f.MatchingDevice.isEmpty()
                                    ? QString()
                                    : QStringLiteral("\nSignature Matches:\t") + f.MatchingDevice + u'\n')
                             + u'\n'
                       : QStringLiteral("Signature Read:\t\tFailed to read back signature\n");
    QStringList expected;
    for (qint64 value : f.Expected)
        if (value != 0)
            expected << FormatSignature(value);
    if (!expected.isEmpty())
        text += QStringLiteral("Expected Signature:\t") + expected.join(QStringLiteral(", "))
                + QStringLiteral("\nExpected Device:   \t") + f.ExpectedDevice + u'\n';
    return text;
}

} // namespace

TAtriumResultBox AtriumCheckIdResult(const TAtriumCheckIdFacts &f)
{
    constexpr int kSignatureReadError = 41;
    const bool withDetails = (f.Passed || f.SystemError == kSignatureReadError) && (f.Signature > 0 || f.JTAGReadID != 0);
    if (!withDetails)
        return {QStringLiteral("Operation:\tSignature Check\nResult:\t\tFAIL\n\n") + mismatchPart(f) + f.Details, true};

    const auto [jtag, jtagGood] = jtagPart(f);
    QString signature;
    if (f.ReadSignature)
        signature = f.SignatureMatch ? QStringLiteral("Signature Read:\t") + FormatSignature(f.Signature) + u'\n'
                                     : mismatchPart(f);
    const QString target = QStringLiteral("Target device:\t") + f.DeviceName + QStringLiteral("\nProg. Interface:\t")
                           + f.TargetPod + u'\n';
    if (f.ReadSignature && f.ReadJTAGID) {
        const QString head = QStringLiteral("Operation:\tSignature and JTAG ID Check\nResult:\t\t");
        if (f.SignatureMatch && jtagGood)
            return {head + QStringLiteral("PASS\n\n") + signature + jtag + target, false};
        const QString verdict = !f.SignatureMatch && !jtagGood ? QStringLiteral("FAIL")
                                : f.SignatureMatch              ? QStringLiteral("JTAG ID FAIL")
                                                                : QStringLiteral("Signature FAIL");
        return {head + verdict + QStringLiteral("\n\n") + signature + jtag + f.Details, true};
    }
    if (f.ReadJTAGID)
        return jtagGood ? TAtriumResultBox{QStringLiteral("Operation:\tJTAG ID Check\nResult:\t\tPASS\n") + jtag + target,
                                           false}
                        : TAtriumResultBox{QStringLiteral("Operation:\tJTAG ID Check\nResult:\t\tFAIL\n") + jtag, true};
    if (f.SignatureMatch)
        return {QStringLiteral("Operation:\tSignature Check\nResult:\t\tPASS\n\n") + signature + target, false};
    return {QStringLiteral("Operation:\tSignature Check\nResult:\t\tFAIL\n\n") + signature + f.Details, true};
}

std::optional<TAtriumResultBox> AtriumSpecialResult(TAtriumSpecialOp op, bool passed, const QString &details,
                                                    qint32 homeId, const QString &pageLockBits)
{
    const auto box = [&](const QString &pass, const QString &fail) {
        return passed ? TAtriumResultBox{pass, false} : TAtriumResultBox{fail + details, true};
    };
    switch (op) {
    case TAtriumSpecialOp::HomeIdRead:
        return box(QStringLiteral("Operation:  Read Home ID\nResult:  PASS\nRead\t") + hex(8, quint32(homeId)),
                   QStringLiteral("Operation:  Read Home ID\nResult:  FAIL"));
    case TAtriumSpecialOp::HomeIdWrite:
        return box(QStringLiteral("Operation:  Write Home ID\nResult:  PASS"),
                   QStringLiteral("Operation:  Write Home ID\nResult:  FAIL"));
    case TAtriumSpecialOp::PageLockRead:
        return box(QStringLiteral("Operation:\tRead AT91SAM7 FLASH Page Lock Bits\nResult:\t\tPASS\n\nLock Bits Read:\t")
                       + pageLockBits,
                   QStringLiteral("Operation:\tRead AT91SAM7 FLASH Page Lock Bits\nResult:\t\tFAIL\n"));
    case TAtriumSpecialOp::RunTarget:
        return box(QStringLiteral("Operation:  Run Target\nResult:  PASS"),
                   QStringLiteral("Operation:  Run Target\nResult:  FAIL"));
    case TAtriumSpecialOp::StopTarget:
        return box(QStringLiteral("Operation:  Stop Target\nResult:  PASS"),
                   QStringLiteral("Operation:  Stop Target\nResult:  FAIL"));
    case TAtriumSpecialOp::PowerUp:
    case TAtriumSpecialOp::PowerUpExternal:
        break;
    }
    if (passed)
        return std::nullopt;
    return TAtriumResultBox{(op == TAtriumSpecialOp::PowerUp ? QStringLiteral("Operation:  Power Up Target\nResult:  FAIL")
                                                             : QStringLiteral("Operation:  Power Up External Target\n"
                                                                              "Result:  FAIL"))
                                + details,
                            true};
}
