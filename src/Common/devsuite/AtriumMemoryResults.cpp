#include "Common/devsuite/AtriumMemoryResults.h"

#include "components/UtilsText.h"

namespace {

const QString kHex = QStringLiteral("0x");
const QString kPass = QStringLiteral("\nResult:  PASS\n");
const QString kFail = QStringLiteral("\nResult:  FAIL\n");

QString areaName(const TAtriumMemoryRun &run)
{
    switch (run.Area) {
    case TAtriumArea::Flash:
        return QStringLiteral("FLASH");
    case TAtriumArea::Eeprom:
        return run.EepromAreaName;
    case TAtriumArea::UserSig:
        break;
    }
    return run.UserSigAreaName;
}

TAtriumResultBox pass(const QString &text)
{
    return {text, false};
}

TAtriumResultBox fail(const QString &text)
{
    return {text, true};
}

// "Operation:  <name>\n<range>", the head of most boxes.
QString head(const QString &name, const TAtriumMemoryRun &run)
{
    return QStringLiteral("Operation:  ") + name + u'\n' + AtriumRangeText(run.Start, run.Length);
}

// The CRC-32 of a Sigma part lies in the last four bytes of its flash.
TAtriumResultBox sigmaCrc(const TAtriumMemoryRun &run)
{
    const QString title = QStringLiteral("Operation:\tValidate device FLASH contents using CRC32 checksum\n");
    const qint64 stored = run.FlashSize - 4;
    if (run.Passed)
        return pass(title + QStringLiteral("Result:\t\tPASS\n\n") + QStringLiteral("Checksum Range:\t\t\t")
                    + gIntToHex(kHex, 6, 0) + QStringLiteral(" - ") + gIntToHex(kHex, 6, run.Start + run.FlashSize - 5)
                    + QStringLiteral("\nCRC32 Value stored at ") + gIntToHex(kHex, 4, stored) + QStringLiteral(":\t")
                    + gIntToHex(kHex, 8, run.FlashCRC));
    return fail(title + QStringLiteral("Result:\t\tFAIL\n\n") + QStringLiteral("Checksum range: ")
                + gIntToHex(kHex, 6, 0) + QStringLiteral(" - ") + gIntToHex(kHex, 6, stored - 1) + u'\n'
                + QStringLiteral("The CRC32 checksum operation has failed.\n\nThe CRC32 checksum value stored at FLASH "
                                 "address ")
                + gIntToHex(kHex, 4, stored) + QStringLiteral(" - ") + gIntToHex(kHex, 4, stored + 3)
                + QStringLiteral(" does not match the CRC32 value which the target device calculated.\n")
                + QStringLiteral("This means that either the CRC32 checksum value is incorrect or the FLASH contents "
                                 "are corrupt.\n")
                + QStringLiteral("Please check the CRC32 value is correct by reloading your file into the VDS buffer "
                                 "which will automatically update the checksum."));
}

TAtriumResultBox crc(const TAtriumMemoryRun &run)
{
    if (run.Area == TAtriumArea::Flash && run.Sigma)
        return sigmaCrc(run);
    const bool flash = run.Area == TAtriumArea::Flash;
    const QString title = QStringLiteral("Operation:\tCalculate CRC of Device ")
                          + (flash ? QStringLiteral("Flash") : areaName(run)) + QStringLiteral(" Area\n");
    if (!run.Passed)
        return fail(title + QStringLiteral("Result:\t\tFAIL\n") + AtriumRangeText(run.Start, run.Length) + u'\n'
                    + run.Details);
    const quint32 value = run.Area == TAtriumArea::Eeprom ? run.EepromCRC : run.FlashCRC;
    return pass(title + QStringLiteral("Result:\t\tPASS\n\nStart Address:\t") + gIntToHex(kHex, 4, run.Start)
                + QStringLiteral("\nNo. of Bytes:\t") + gIntToHex(kHex, 4, run.Length)
                + QStringLiteral("\nEnd Address:\t") + gIntToHex(kHex, 4, run.Start + run.Length - 1)
                + QStringLiteral("\n\nCalculated CRC:\t") + gIntToHex(kHex, flash ? 2 : 4, value) + u'.');
}

TAtriumResultBox blankCheck(const TAtriumMemoryRun &run)
{
    const QString name = areaName(run);
    const QString shown = run.Area == TAtriumArea::Flash ? QStringLiteral("Flash") : name;
    if (run.Passed)
        return pass(head(name + QStringLiteral(" Blank Check"), run) + QStringLiteral("\nResult:  PASS\nSelected Device ")
                    + name + QStringLiteral(" area is BLANK (") + gIntToHex(kHex, 2, run.BlankValue) + u')');
    return fail(head(name + QStringLiteral(" Blank Check"), run) + QStringLiteral("\nResult:  FAIL\nTarget device ")
                + shown + QStringLiteral(" is not blank!\n") + run.Details);
}

} // namespace

QString AtriumFlashWriteName(bool verifyAfterWrite, bool checkCrc)
{
    if (verifyAfterWrite)
        return checkCrc ? QStringLiteral("FLASH Write, Verify and CRC Check") : QStringLiteral("FLASH Write and Verify");
    return checkCrc ? QStringLiteral("FLASH Write and CRC Check") : QStringLiteral("FLASH Write");
}

std::optional<TAtriumResultBox> AtriumMemoryResult(const TAtriumMemoryRun &run)
{
    const QString failTail = run.Details + run.BlockSizeNote;
    switch (run.Op) {
    case TAtriumMemoryOp::AutoProgram:
        return run.Passed ? pass(head(QStringLiteral("Auto Program"), run) + kPass)
                          : fail(head(QStringLiteral("Auto Program"), run) + kFail + run.Details);
    case TAtriumMemoryOp::Read: {
        const QString title = head(areaName(run) + QStringLiteral(" Read"), run);
        if (run.Passed && !run.MissingReadFile.isEmpty())
            return fail(title + kFail + QStringLiteral("The data read could not be found in ") + run.MissingReadFile);
        return run.Passed ? pass(title + kPass + run.Details) : fail(title + kFail + failTail);
    }
    case TAtriumMemoryOp::Write: {
        // A Sigma image carries its CRC in the flash's last four bytes: a
        // range short of them leaves no written CRC to check.
        const bool crcOutside = run.Area == TAtriumArea::Flash && run.CheckCrc && run.Sigma
                                && run.Start + run.Length < run.FlashStart + run.FlashSize;
        const QString name = run.Area == TAtriumArea::Flash
                                 ? AtriumFlashWriteName(run.VerifyAfterWrite, run.CheckCrc && !crcOutside)
                                 : areaName(run) + QStringLiteral(" Write");
        const QString crcNote = crcOutside ? QStringLiteral("\nThe image CRC at ")
                                                 + gIntToHex(kHex, 5, run.FlashStart + run.FlashSize - 4)
                                                 + QStringLiteral(" lies outside the range written: it was not "
                                                                  "written or checked.")
                                           : QString();
        return run.Passed ? pass(head(name, run) + kPass + run.AdditionalInformation + crcNote)
                          : fail(head(name, run) + kFail + failTail);
    }
    case TAtriumMemoryOp::Verify: {
        if (!run.Passed && run.Details.contains(QLatin1String("ABORT")))
            return std::nullopt;
        const QString title = head(areaName(run) + QStringLiteral(" Verify"), run);
        return run.Passed ? pass(title + kPass + run.Details) : fail(title + kFail + failTail);
    }
    case TAtriumMemoryOp::BlankCheck:
        return blankCheck(run);
    case TAtriumMemoryOp::Crc:
        return crc(run);
    case TAtriumMemoryOp::DeviceBlankCheck:
        break;
    }
    return run.Passed ? pass(QStringLiteral("Operation:   Blank Check Device\nResult:  PASS\nDevice is erased!"))
                      : fail(QStringLiteral("Operation:   Blank Check Device\nResult:  FAIL\nDevice is not erased!")
                             + run.Details);
}
