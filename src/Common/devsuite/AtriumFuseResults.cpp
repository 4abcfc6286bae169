/*
 * Turns the outcome of a fuse, lock-bit or erase operation into the text of a result box plus
 * flags for what should follow. AtriumFuseStepsFor() tells how an operation's read-back is
 * handled, AtriumShowReadBack() checks and decodes the bytes into the fuse editor, and
 * AtriumFuseRows() with AtriumFuseDifferences() compares the editor's columns. Their results
 * travel in a TAtriumFuseRun to AtriumFuseResult(), so they have to be gathered before it is
 * called. Erases of memory areas go through AtriumEraseResult() alone. Nothing here talks to the
 * programmer, and the only object changed is the editor passed to AtriumShowReadBack().
 */
#include "Common/devsuite/AtriumFuseResults.h"

#include "Common/devices/Device.h"
#include "Common/project/FuseFrame.h"
#include "components/UtilsText.h"

namespace {

const QString kDiffer = QStringLiteral(
    "\n\nThe following fuses differ between the 'Target Device' value and the 'PC Project' value:\n\n");

// Wraps the text in single quotes and doubles those inside it, so it's becomes 'it''s' and the end
// of the value stays recognizable.
QString quoted(const QString &text)
{
    QString doubled = text;
    doubled.replace(u'\'', QLatin1String("''"));
    return u'\'' + doubled + u'\'';
}

TAtriumResultBox info(const QString &text)
{
    return {text, false};
}

// The second field marks the box as an error; info() leaves it false.
TAtriumResultBox error(const QString &text)
{
    return {text, true};
}

// Read, Verify and Erase of either page; the write results are their own.
TAtriumFuseOutcome readOrVerify(const TAtriumFuseRun &run, const QString &title, const QString &passTail,
                                const QString &readFailGap)
{
    const QString &list = run.ReadBack.HexList;
    const bool verify = run.Op == TAtriumFuseOp::FuseVerify || run.Op == TAtriumFuseOp::SecurityVerify;
    // A failed run shows only the details. The gap comes from the caller because not every
    // operation puts a line break before them.
    if (!run.Passed)
        return {error(title + QStringLiteral("\nResult:  FAIL") + readFailGap + run.Details)};
    if (!verify)
        return {info(title + QStringLiteral("\nResult:  PASS\n") + passTail + list)};
    // A verify passes only if the run succeeded and no row differs. Differences in a successful
    // run still end in the error box below.
    if (run.Differences.isEmpty())
        return {info(title + QStringLiteral("\nResult:  PASS") + passTail)};
    // Only the fuse page introduces the list with the heading about differing values; the security
    // page goes straight to the rows.
    const QString gap = run.Op == TAtriumFuseOp::FuseVerify ? kDiffer : QStringLiteral("\n");
    return {error(title + QStringLiteral("\nResult:  FAIL") + gap + run.Differences)};
}

// Words the result of a fuse write. The programmer's PASS is not final: if the values were
// verified and any row differs, the box reports FAIL. Without verify support the bytes read back
// are still listed, but the text says they were not verified.
TAtriumFuseOutcome fuseWrite(const TAtriumFuseRun &run)
{
    const QString title = QStringLiteral("Operation:  FUSE Write");
    const QString &list = run.ReadBack.HexList;
    if (run.Passed) {
        if (!run.VerifyEnabled)
            return {info(title + QStringLiteral("\nResult:\tPASS\nFuse Bits have been programmed, but not verified\n")
                         + list + QStringLiteral("\nDevice does not support Fuse Bit Verify."))};
        if (!run.Differences.isEmpty())
            return {error(title + QStringLiteral("\nResult:\tFAIL\n") + list + kDiffer + run.Differences)};
        return {info(title + QStringLiteral("\nResult:\tPASS\nFuse Bits have been programmed/verified OK\n") + list)};
    }
    // This failure is told apart by a code within the message text, and only where the device can
    // verify. The box then announces a verify, and the outcome's trailing flags are the reverse of
    // those of the plain failure below.
    if (run.VerifyEnabled && run.Details.contains(QLatin1String("3036")))
        return {error(title + QStringLiteral("\nResult:  FAIL\n") + run.Details
                      + QStringLiteral("\nNow performing a 'Verify' to determine which fuses have failed to program.")),
                true, false};
    return {error(title + QStringLiteral("\nResult:  FAIL\n") + run.Details), false, true};
}

// Like fuseWrite(), but a failure never leads to a follow-up verify. The read-back list appears
// only when verifying is enabled, which matches AtriumFuseStepsFor(): its first flag is off for a
// security write without verify.
TAtriumFuseOutcome securityWrite(const TAtriumFuseRun &run)
{
    const QString title = QStringLiteral("Operation:  SECURITY Write");
    if (!run.Passed)
        return {error(title + QStringLiteral("\nResult:  FAIL\n") + run.Details), false, true};
    if (!run.VerifyEnabled)
        return {info(title + QStringLiteral("\nResult:\tPASS\nLock Bits have been programmed BUT not verified.\n"
                                            "Device does not support Lock Bit Verify."))};
    const QString readBack = QStringLiteral("Security Fuses Read Back: ") + run.ReadBack.HexList;
    if (!run.Differences.isEmpty())
        return {error(title + QStringLiteral("\nResult:\tFAIL\n") + readBack + kDiffer + run.Differences)};
    return {info(title + QStringLiteral("\nResult:\tPASS\nLock Bits have been programmed/verified OK\n") + readBack)};
}

} // namespace

// Lists the bytes after the prefix as two-digit hex. The bytes 0x62 and 0x99 first give "0x62,
// 0x99, "; removing one character at size - 2 drops the last comma and keeps the space, giving
// "0x62, 0x99 ". The cast to quint8 keeps bytes from 0x80 up from turning negative where char is
// signed. With no prefix and no bytes the list is empty and the size check skips the removal.
QString AtriumFuseHexList(const QString &prefix, const QByteArray &bytes)
{
    QString list = prefix;
    for (char byte : bytes)
        list += gIntToHex(QStringLiteral("0x"), 2, quint8(byte)) + QStringLiteral(", ");
    if (list.size() >= 2)
        list.remove(list.size() - 2, 1);
    return list;
}

// Takes a snapshot of the texts the editor shows, so it reflects a read-back only after
// AtriumShowReadBack() has filled the target column.
QList<TAtriumFuseRowText> AtriumFuseRows(const TFuseFrame &frame)
{
    QList<TAtriumFuseRowText> rows;
    for (int r = 0; r < frame.Rows().size(); ++r)
        rows.append({frame.Rows()[r].Caption, frame.PCText(r), frame.TargetText(r)});
    return rows;
}

// Writes one line for each row whose target text is not exactly its PC text, for example: SPIEN
// was read as '0' expected '1'. An empty result means no difference, which is what the result
// functions test for.
QString AtriumFuseDifferences(const QList<TAtriumFuseRowText> &rows)
{
    QString text;
    for (const TAtriumFuseRowText &row : rows) {
        // A "Read Only" row has no project value to compare the target with, so it never counts as
        // a difference.
        if (row.Pc == QLatin1String("Read Only") || row.Target == row.Pc)
            continue;
        text += row.Name + QStringLiteral(" was read as ") + quoted(row.Target) + QStringLiteral(" expected ")
                + quoted(row.Pc) + u'\n';
    }
    return text;
}

// Checks the reported count against both the records and the reply, and returns an empty string if
// both can hold it. With a count of 3, 3 records and 2 reply bytes, the second message is
// returned. Each message starts with a line break because it is put in front of the run's details.
QString AtriumFuseCountProblem(int fuseCount, int records, int replyBytes)
{
    if (fuseCount > records)
        return QStringLiteral("\nThe programmer reported %1 bytes read, but the device describes only %2.")
            .arg(fuseCount)
            .arg(records);
    if (fuseCount > replyBytes)
        return QStringLiteral("\nThe programmer reported %1 bytes read, but returned only %2.")
            .arg(fuseCount)
            .arg(replyBytes);
    return {};
}

// Decodes the bytes read into the editor and shows them in its target column. The count is checked
// before the editor is touched, so on a problem it is left unchanged and only Problem is filled in
// the result.
TAtriumReadBack AtriumShowReadBack(TFuseFrame &frame, std::span<const TDeviceFuseBytes> records,
                                   bool firstRecordForAll, const QByteArray &read, int fuseCount,
                                   const QString &prefix)
{
    TAtriumReadBack result;
    // When one record describes every byte, the record count is taken to be the reported count and
    // cannot fall short. An empty span is excluded: its size of 0 makes any positive count a
    // problem, so records[0] is never read from it.
    const int recordCount = firstRecordForAll && !records.empty() ? fuseCount : int(records.size());
    result.Problem = AtriumFuseCountProblem(fuseCount, recordCount, int(read.size()));
    if (!result.Problem.isEmpty())
        return result;
    // Bytes beyond the reported count are ignored. A negative count passes the check above and is
    // raised to 0 here, which gives no bytes at all.
    const QByteArray bytes = read.left(qMax(fuseCount, 0));
    // The indexes stay in range because the check has shown that there are at least as many
    // records as bytes used.
    for (int i = 0; i < bytes.size(); ++i)
        frame.ExtractFuseBytes(i, records[size_t(firstRecordForAll ? 0 : i)], quint8(bytes[i]));
    result.HexList = AtriumFuseHexList(prefix, bytes);
    // The label describes the values alone; the prefix belongs to the box.
    result.Description = frame.GetVDSFuseDescription(AtriumFuseHexList({}, bytes));
    frame.ShowTargetFuses(result.Description);
    return result;
}

// The prefix in the middle becomes the start of the hex list in the result box; plain reads leave
// it empty because AtriumFuseResult() supplies their label. The last flag is on for the verify
// operations and for writes with verifying enabled, the cases in which the result functions look
// at differences.
TAtriumFuseSteps AtriumFuseStepsFor(TAtriumFuseOp op, bool verifyEnabled)
{
    switch (op) {
    case TAtriumFuseOp::FuseRead:
    case TAtriumFuseOp::SecurityRead:
        return {true, {}, false};
    case TAtriumFuseOp::FuseVerify:
    case TAtriumFuseOp::SecurityVerify:
        return {true, {}, true};
    case TAtriumFuseOp::FuseWrite:
        return {true, QStringLiteral("Fuses Values Read Back:  "), verifyEnabled};
    case TAtriumFuseOp::SecurityWrite:
        // Without verify support a security write reads nothing back, unlike a fuse write, whose
        // first flag is always on.
        return {verifyEnabled, {}, verifyEnabled};
    case TAtriumFuseOp::FuseErase:
        return {true, QStringLiteral("Fuse Values Read:  "), false};
    case TAtriumFuseOp::SecurityErase:
        break;
    }
    return {true, QStringLiteral("Security Fuse Values Read:  "), false};
}

// Picks the title and wording for the operation. It works on a copy, so that a run the programmer
// passed can be turned into a failure without changing the caller's data.
TAtriumFuseOutcome AtriumFuseResult(const TAtriumFuseRun &given)
{
    TAtriumFuseRun run = given;
    // A count the records or the reply cannot hold fails; the editor keeps what it showed.
    if (run.Passed && !run.ReadBack.Problem.isEmpty()) {
        run.Passed = false;
        run.Details = run.ReadBack.Problem + run.Details;
        // Keeps fuseWrite() out of the branch that announces a follow-up verify; a bad count
        // always ends as a plain failure.
        run.VerifyEnabled = false;
        // The recursive call goes one level deep at most, since Passed is now false and this block
        // is skipped.
        TAtriumFuseOutcome outcome = run.Op == TAtriumFuseOp::FuseWrite ? fuseWrite(run)
                                     : run.Op == TAtriumFuseOp::SecurityWrite
                                         ? securityWrite(run)
                                         : AtriumFuseResult(run);
        // Set last, to override what the write functions return for a failure: the target values
        // on show were not replaced by this run and are to stay.
        outcome.ClearTargets = false;
        return outcome;
    }
    switch (run.Op) {
    case TAtriumFuseOp::FuseRead:
        // Reads bring their label in as the pass tail. The erase operations pass none, because
        // their label is already in HexList through the prefix from AtriumFuseStepsFor().
        return readOrVerify(run, QStringLiteral("Operation:  FUSE Read"), QStringLiteral("Fuses Values Read:  "),
                            QStringLiteral("\n"));
    case TAtriumFuseOp::FuseVerify:
        return readOrVerify(run, QStringLiteral("Operation:  FUSE Verify"), {}, QStringLiteral("\n"));
    case TAtriumFuseOp::FuseWrite:
        return fuseWrite(run);
    case TAtriumFuseOp::FuseErase:
        return readOrVerify(run,
                            run.ATtiny ? QStringLiteral("Operation: Erase Config Section (Fuses)")
                                       : QStringLiteral("Operation:  TARGET Erase"),
                            {}, QStringLiteral("\n"));
    case TAtriumFuseOp::SecurityRead:
        return readOrVerify(run, QStringLiteral("Operation:  SECURITY Read"),
                            QStringLiteral("Security Fuse Values Read:  "), {});
    case TAtriumFuseOp::SecurityVerify: {
        TAtriumFuseOutcome outcome =
            readOrVerify(run, QStringLiteral("Operation:  SECURITY Verify"), {}, QStringLiteral("\n"));
        // Only a clean pass gets the extra line break; a failure or a list of differences is left
        // as built.
        if (run.Passed && run.Differences.isEmpty())
            outcome.Box.Text += u'\n';
        return outcome;
    }
    case TAtriumFuseOp::SecurityWrite:
        return securityWrite(run);
    case TAtriumFuseOp::SecurityErase:
        break;
    }
    return readOrVerify(run, QStringLiteral("Operation:  TARGET Erase"), {}, QStringLiteral("\n"));
}

// Words the result of an erase by device family and, where a blank check makes sense, turns the
// box into a question and names the check to run on a yes. A failed run always gives an error box
// with the details and no question. The texts that end in a question are exactly those returned
// with true and a blank check.
TAtriumEraseOutcome AtriumEraseResult(const TAtriumEraseRun &run)
{
    const auto failed = [&](const QString &title) {
        return TAtriumEraseOutcome{error(title + QStringLiteral("\nResult:  FAIL\n") + run.Details)};
    };
    // An Xmega erased from elsewhere than the project frame's button is reported by memory area,
    // each with its own blank check. From that button it falls through to the general device text
    // at the end.
    if (!run.ProjectFrameButton && run.Device == TAtriumEraseDevice::Xmega) {
        if (!run.Passed)
            return failed(QStringLiteral("Operation:  TARGET Device Erase"));
        switch (run.Area) {
        case TAtriumArea::Flash:
            return {info(QStringLiteral("Operation:  TARGET Chip Erase\nResult:  PASS\n\nPlease perform a Flash blank "
                                        "check to confirm the device is definitely erased.\nWould you like to blank "
                                        "check the Flash now?")),
                    true, TAtriumBlankCheck::Flash};
        case TAtriumArea::Eeprom:
            return {info(QStringLiteral("Operation:  TARGET ") + run.EepromAreaName
                         + QStringLiteral(" Erase\nResult:  PASS\n\nPlease perform a EEPROM blank check to confirm the "
                                          "device is definitely erased.\nWould you like to blank check the ")
                         + run.EepromAreaName + QStringLiteral(" now?")),
                    true, TAtriumBlankCheck::Eeprom};
        case TAtriumArea::UserSig:
            break;
        }
        // Reached only for the user signature, as the flash and EEPROM cases return.
        return {info(QStringLiteral("Operation:  TARGET ") + run.UserSigAreaName
                     + QStringLiteral(" \nResult:  PASS\n\nPlease perform a ") + run.UserSigAreaName
                     + QStringLiteral(" blank check to confirm the device is definitely erased.\nWould you like to "
                                      "blank check the ")
                     + run.UserSigAreaName + QStringLiteral(" now?")),
                true, TAtriumBlankCheck::UserSig};
    }
    switch (run.Device) {
    case TAtriumEraseDevice::Sigma:
        if (!run.Passed)
            return failed(QStringLiteral("Operation:  Chip Erase"));
        // The flash is reported as erased either way; RestoreNvr only decides whether the NVR area
        // is described as restored or as erased.
        return {info(QStringLiteral("Operation: Chip Erase\nResult:  PASS\n\n- FLASH is now erased\n")
                     + (run.RestoreNvr ? QStringLiteral("- NVR Area has been restored\n")
                                       : QStringLiteral("- NVR Area is now erased \n")))};
    case TAtriumEraseDevice::SerialFlash:
        if (run.SectorErase) {
            if (!run.Passed)
                return failed(QStringLiteral("Operation:  Sector Erase"));
            // Addresses are padded to six hex digits: a start of 4096 is shown as 0x001000.
            return {info(QStringLiteral("Operation:  Sector Erase\nResult:  PASS\n\nThe following address range has "
                                        "been erased:  ")
                         + gIntToHex(QStringLiteral("0x"), 6, run.SectorStart) + QStringLiteral(" to ")
                         + gIntToHex(QStringLiteral("0x"), 6, run.SectorEnd))};
        }
        if (!run.Passed)
            return failed(QStringLiteral("Operation:  Chip Erase"));
        return {info(QStringLiteral("Operation:  Chip Erase\nResult:  PASS\n\nThe device is now erased."))};
    case TAtriumEraseDevice::Stm32:
        if (!run.Passed)
            return failed(QStringLiteral("Operation:  TARGET Device Erase"));
        return {info(QStringLiteral("Operation:  TARGET Device Erase\nResult:  PASS"))};
    // Xmega gets here only through the project frame's button, and shares the general text and the
    // whole-device blank check with the remaining devices.
    case TAtriumEraseDevice::Xmega:
    case TAtriumEraseDevice::Other:
        break;
    }
    if (!run.Passed)
        return failed(QStringLiteral("Operation:  TARGET Device Erase"));
    return {info(QStringLiteral("Operation:  TARGET Device Erase\nResult:  PASS\n\nPlease perform a device blank check "
                                "to confirm the device is definitely erased.\nWould you like to blank check now?")),
            true, TAtriumBlankCheck::Device};
}
