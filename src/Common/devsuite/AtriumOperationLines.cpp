// The script lines of the suite's operations on channel 0: the preamble
// (project, options, programming mode, signature check), each operation's
// lines with its range dialog and data checks, the erase, fuse and lock
// lines, and the temp files that carry the buffers to and from the engine.
#include "Common/devsuite/Atrium.h"

#include "Common/ZenoInfo.h"
#include "Common/devices/Device.h"
#include "Common/devsuite/AtriumHost.h"
#include "Common/engine/ZenoScript.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/ZenoFrame.h"
#include "platform/DelphiFormat.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kSetConfigOverride = QStringLiteral("SetConfigOverride ");
// Appended after commands that work on the chip, so the script waits for this state before its
// next line.
const QString kWaitNimbo = QStringLiteral("Wait State=NIMBO_MODE");

// Pads to at least six digits for the questions shown to the user: 0x1FFF gives "0x001FFF". Longer
// values are not cut.
QString hex6(quint64 value)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(6, u'0');
}

QString num(qint64 value)
{
    return QString::number(value);
}

} // namespace

bool TAtrium::isOneOf(const QString &sender, std::initializer_list<TAtriumControlName> names)
{
    for (TAtriumControlName name : names)
        if (sender == name)
            return true;
    return false;
}

// The erase buttons, which otherLines handles in one branch. A new erase button has to be listed
// here, or it falls through to the other tests there.
bool TAtrium::isEraseSender(const QString &sender)
{
    return isOneOf(sender, {dsctl::btnTargetFlashErase, dsctl::btnTargetEepromErase, dsctl::btnUserSigTargetErase,
                            dsctl::btnTargetErase, dsctl::btnSecurityErase, dsctl::btnFuseErase});
}

// These operations carry their own reset, override, mode entry and signature check in
// checksumBlock or blankCheckBlock. AddPreamble uses this test to leave out its own mode entry and
// CheckSignature line.
bool TAtrium::isChecksumOrBlankCheck(const QString &sender)
{
    return isOneOf(sender, {dsctl::btnFlashReadCRC, dsctl::btnEepromReadCRC, dsctl::btnUserSigReadCRC,
                            dsctl::btnBlankCheckFlash, dsctl::btnBlankCheckEeprom, dsctl::btnBlankCheckDevice,
                            dsctl::btnBlankCheckUserSig});
}

// Routes the engine's buffer updates to BufferUpdate for the given area and drops the two byte
// values. There is one handler, so a later call replaces the area of an earlier one. The lambda
// holds this, so it must not be called once the object is gone.
void TAtrium::watchVerify(TAtriumArea area)
{
    m_host.Engine()->OnBufferUpdate = [this, area](int offset, quint8, quint8) { BufferUpdate(area, offset); };
}

// The engine's own list for channel 0, returned by reference: whatever the methods below append is
// the script itself, not a copy.
QStringList &TAtrium::ScriptLines()
{
    return m_host.Engine()->ChannelLines(0);
}

// Swaps the last extension for .PRJ and keeps the folder. "C:/work/demo.v2.xyz" gives
// "C:/work/demo.v2.PRJ", since completeBaseName removes only the last suffix. QFileInfo reports
// the path "." for a bare file name, which is turned into no folder at all.
QString TAtrium::CompiledProject() const
{
    const QFileInfo base(BaseProject);
    const QString folder = base.path() == QLatin1String(".") ? QString() : base.path() + u'/';
    return folder + base.completeBaseName() + QStringLiteral(".PRJ");
}

// Joins the expected signatures as twelve-digit hex words, each followed by a space, and skips
// zero entries. 0x1E950F becomes "0X0000001E950F ". An empty result means there is nothing to
// check, and the callers then leave out the CheckSignature line.
QString TAtrium::SignatureList() const
{
    QString list;
    for (quint64 signature : ExpectedSignatures)
        if (signature != 0)
            list += QStringLiteral("0X") + QString::number(signature, 16).toUpper().rightJustified(12, u'0') + u' ';
    return list;
}

// Picks the confirmation text by chip family first and by button second. A button without a text
// of its own in the ATXmega branch falls through to the general question at the end. Device() and
// ProjectFrame are dereferenced unchecked, so both must exist.
QString TAtrium::EraseQuestion(const QString &sender) const
{
    const TDevice &d = *Device();
    const TZenoFrame &frame = *ProjectFrame;
    const QString &userSig = frame.FUserSigAreaName;
    if (d.GetIsATXmegaDevice()) {
        if (sender == dsctl::btnTargetFlashErase)
            return QStringLiteral("Operation: Chip Erase\n\nThis operation will erase the entire FLASH area of the IC.\n"
                                  "If the EESAVE fuse is set to 1 then then ")
                + frame.FEepromAreaName
                + QStringLiteral(" area will also be erased.\n\nAre you sure you want to perform a Chip Erase?");
        if (sender == dsctl::btnTargetEepromErase)
            return QStringLiteral("Operation: EEPROM Erase\nThis operation will erase the entire EEPROM area of the IC "
                                  "(0x000000 - ")
                + hex6(d.EepromSize) + QStringLiteral(").\n\nAre you sure you want to perform an EEPROM Erase?");
        if (sender == dsctl::btnUserSigTargetErase)
            return QStringLiteral("Operation: ") + userSig + QStringLiteral(" Erase\nThis operation will erase the entire ")
                + userSig + QStringLiteral(" area of the IC (") + hex6(d.UserSignatureStart) + QStringLiteral(" - ")
                + hex6(quint64(d.UserSignatureStart) + d.UserSignatureSize)
                + QStringLiteral(").\n\nAre you sure you want to perform a ") + userSig + QStringLiteral(" Erase?");
        // Reached only by chips that report both families, because it is nested in the ATXmega
        // branch.
        if (d.GetIsATtinyDevice() && sender == dsctl::btnFuseErase)
            return QStringLiteral("Operation: Erase Config Section (Fuses)\nThis operation will erase the config "
                                  "section of the IC.\n\nAre you sure you want to perform this Erase?");
    } else if (d.GetIsSigmaDevice()) {
        // The list in the question follows the order in which AddEraseScript emits the steps:
        // backup, erase, restore. The two NVR lines appear only when ticked in the project.
        return QStringLiteral("Operation: Chip Erase\n\nThis operation will erase the entire:\n")
            + (frame.S(ectl::chBackupNVR).Checked ? QStringLiteral("- Backup NVR Area\n") : QString())
            + QStringLiteral("- Erase FLASH Area\n- Chip Erase\n")
            + (frame.S(ectl::chRestoreNVR).Checked ? QStringLiteral("- Restore NVR Area\n") : QString())
            + QStringLiteral("\n\nAre you sure you want to perform a Chip Erase?");
    } else if ((d.GetIsWinbondDevice() || d.GetIsMacronixOrSpansionOrMicronDevice())
               && frame.S(ectl::cbdWinbondErase).ItemIndex == 1) {
        // Shown only for sector erase, item 1 of the erase choice; AddEraseScript tests the same
        // item before it emits EraseFlashSector. The two tests have to stay alike, or the user
        // would confirm one kind of erase and get another.
        return QStringLiteral("Are you sure you want to do a Sector Erase from ")
            + hex6(quint64(frame.S(ectl::heWinbondStart).Number)) + QStringLiteral(" to ")
            + hex6(quint64(frame.S(ectl::heWinbondEnd).Number)) + u'?';
    }
    return QStringLiteral("Are you sure you want to Erase the Device?");
}

// Starts the script afresh: clears the lines and what the last run left in the channel panel, then
// adds the project, the options and the way into programming mode. It also fills Op.Signatures,
// which checksumBlock and blankCheckBlock read later, so it must run before any operation adds its
// lines.
void TAtrium::AddPreamble(const QString &sender)
{
    TZenoScript &engine = *m_host.Engine();
    TKelvo &kelvo = *engine.ChannelPanels(0);
    engine.SetChannelLineIndex(0, 0);
    engine.CurrentBlockSize = -1;
    kelvo.Signature = 0;
    kelvo.JTAGReadID = 0;
    kelvo.SetOverrideError(oeNone);
    QStringList &lines = ScriptLines();
    lines.clear();

    const TDevice &d = *Device();
    const QString project = CompiledProject();
    const auto yesNo = [](bool on) { return on ? QStringLiteral("YES") : QStringLiteral("NO"); };
    // The state of the power-up button decides whether the programmer may supply the target; it
    // drives CanPowerTarget here and TargetOn and MeasureVoltage below.
    const bool canPower = C(dsctl::btnFlashPowerUp).Enabled;
    lines << QStringLiteral("SetFlashAlign ") + ProjectFrame->S(ectl::edFlashPage).Text
          << QStringLiteral("SetBaseProject # ") + project << QStringLiteral("ManualConnect YES")
          << QStringLiteral("CanGoWaitDisconnect NO") << QStringLiteral("CanPowerTarget ") + yesNo(canPower)
          << QStringLiteral("SwapFlashBytes ") + yesNo(d.SwapFlashBytes);
    if (d.EepromSize > 0)
        lines << QStringLiteral("SwapEepromBytes ") + yesNo(d.SwapEepromBytes);

    const bool checks = isChecksumOrBlankCheck(sender);
    const bool external = sender == dsctl::btnPowerUpExternal;
    const bool powerUp = external || sender == dsctl::btnFlashPowerUp;
    // Status 33 takes the shorter way in, without an override or PutInNIMBMode. In the other
    // states the bare SetConfigOverride line goes in first, and UpdateOverrideCommand can later
    // fill it with the project and an erase flag.
    if (kelvo.GetSystemStatus() != 33) {
        lines << kSetConfigOverride;
        if (powerUp) {
            lines << QStringLiteral("LoadConfig #") + project << QStringLiteral("GoNimboMode");
            // An external supply also gets TargetOn, even where the programmer itself may not
            // power the target.
            if (external || canPower)
                lines << QStringLiteral("TargetOn");
            lines << kWaitNimbo;
            NeedsReset = true;
        } else if (!checks) {
            // Checksum and blank-check scripts leave this out because their blocks reset first and
            // enter the mode again with their own address ranges.
            lines << QStringLiteral("PutInNIMBMode");
        }
    } else if (!d.GetIsAMSDevice()) {
        lines << QStringLiteral("NIMBPreProgramingMode") << kWaitNimbo;
        // Stop gets the pre-programming step but not the ISP initialisation.
        if (sender != dsctl::btnStop)
            lines << QStringLiteral("NIMBISPInit") << kWaitNimbo;
    }

    // A supply the programmer gives passes only within the project's limits.
    if (powerUp && !external && canPower)
        lines << QStringLiteral("MeasureVoltage 2 ") + platform::FloatToStr(ProjectFrame->S(ectl::spPsuVoltage).Value)
                     + u' ' + platform::FloatToStr(ProjectFrame->S(ectl::spPsuError).Value);

    // Emptied first, so that a project with the signature check off, or a power-up, does not
    // inherit the list of the previous operation.
    Op.Signatures.clear();
    if (C(dsctl::btnFlashCheckSig).Enabled && !powerUp) {
        Op.Signatures = SignatureList();
        // For checksum and blank checks the list is only remembered here; their blocks emit
        // CheckSignature after their own PutInNIMBMode.
        if (!checks) {
            if (d.GetIsAMSDevice())
                lines << QStringLiteral("DisplaySignature");
            else if (!Op.Signatures.isEmpty())
                lines << QStringLiteral("CheckSignature ") + Op.Signatures;
        }
    }
}

// --- Erase, fuse and lock lines

void TAtrium::UpdateOverrideCommand(const QString &extra)
{
    // Rewrites each SetConfigOverride line in place. The text before the first # is the command,
    // and the part after the second # is kept ahead of the new extra. The bare line from
    // AddPreamble becomes, for example, "SetConfigOverride #C:/work/demo.PRJ#ERASEFLAG0=8". A
    // script without such a line stays as it is.
    for (QString &line : ScriptLines()) {
        if (line.section(u'#', 0, 0).trimmed().toUpper() != QLatin1String("SETCONFIGOVERRIDE"))
            continue;
        line = QStringLiteral("SetConfigOverride #") + CompiledProject() + line.section(u'#', 2, 2) + extra;
    }
}

// Adds the erase with its flag, the optional NVR backup before it and the optional restore after
// it. Returns false, with the user told and no line added, when a restore is asked for without a
// backup. The erase buttons, the writes that erase first, the automatic program run and the ATtiny
// fuse write all come through here.
bool TAtrium::AddEraseScript(const QString &sender)
{
    const TDevice &d = *Device();
    const TZenoFrame &frame = *ProjectFrame;
    const bool sigma = d.GetIsSigmaDevice();
    const bool backup = sigma && frame.S(ectl::chBackupNVR).Checked;
    // An EEPROM write skips the restore, because its own NIMBEepromWrite fills the area right
    // after the erase.
    const bool restore = sigma && frame.S(ectl::chRestoreNVR).Checked
        && sender != dsctl::btnEepromWrite;
    // The restore writes the calibration back from the file the backup of
    // the same script wrote; without it the file may be another chip's.
    if (restore && !backup) {
        CustomMessageDlg(QStringLiteral("'Restore NVR Area' needs 'Backup NVR Area' in the same erase.\n"
                                        "Please tick 'Backup NVR Area' in the base project, or untick the restore."),
                         mtError, {mbOK});
        return false;
    }
    // -1 stands for no flag. Zero cannot serve for that, as it is a real flag value in the Energy
    // Micro and SAM4L branch.
    int flag = -1;
    const bool flash = isOneOf(sender, {dsctl::btnTargetFlashErase, dsctl::btnFlashWrite});
    const bool userSig = isOneOf(sender, {dsctl::btnUserSigTargetErase, dsctl::btnUserSigWrite});
    // Chips that report both families must be tested before the plain ATXmega branch, which would
    // otherwise catch them and give a flash erase flag 4 in place of 8.
    if (d.GetIsATXmegaDevice() && d.GetIsATtinyDevice()) {
        if (flash)
            flag = 8;
        else if (isOneOf(sender, {dsctl::btnFuseErase, dsctl::btnWriteFuseBytes}))
            flag = 16;
    } else if (d.GetIsATXmegaDevice()) {
        if (flash)
            flag = 4;
        else if (isOneOf(sender, {dsctl::btnTargetEepromErase, dsctl::btnEepromWrite}))
            flag = 64;
        else if (userSig)
            flag = 32;
    } else if (d.GetIsEnergyMicroDevice() || d.GetIsSAM4LDevice()) {
        if (flash)
            flag = 0;
        else if (userSig)
            flag = 16;
    }
    // Changes the override line already in the script, so this must happen before a write adds
    // further SetConfigOverride lines of its own; those would otherwise receive the erase flag
    // too.
    if (flag >= 0)
        UpdateOverrideCommand(QStringLiteral("#ERASEFLAG0=") + num(flag));

    QStringList &lines = ScriptLines();
    const QString nvr = TempFile(QStringLiteral("nvr.tmp"));
    // The read of the 256 bytes has to stand before the erase line, since the restore below takes
    // its data from this file.
    if (backup) {
        passThroughTemp(TAtriumArea::Eeprom, nvr);
        lines << QStringLiteral("NIMBEepromRead 0 256 FILE #") + nvr;
    }
    const TSettingEntry &start = frame.S(ectl::heWinbondStart);
    if ((d.GetIsWinbondDevice() || d.GetIsMacronixOrSpansionOrMicronDevice())
        && frame.S(ectl::cbdWinbondErase).ItemIndex == 1) {
        // The script counts in sectors while the project holds byte addresses, with an inclusive
        // end. With a sector of 4096, start 0x1000 and end 0x2FFF give "EraseFlashSector 1,3".
        // qMax keeps an alignment of 0 from dividing by zero.
        const qint64 sector = qMax(1, start.Alignment);
        const qint64 end = frame.S(ectl::heWinbondEnd).Number;
        lines << QStringLiteral("EraseFlashSector ") + num(start.Number / sector) + u',' + num((end + 1) / sector);
    } else {
        lines << QStringLiteral("TargetErase");
    }
    // The script waits until the chip is back in programming mode, so the lines that follow do not
    // run into the erase.
    lines << QStringLiteral("GetSystemStatus") << kWaitNimbo;
    // AVR parts go through the pre-programming and initialisation steps again after the erase.
    if (d.GetIsAVRDevice())
        lines << QStringLiteral("NIMBPreProgramingMode") << kWaitNimbo << QStringLiteral("NIMBISPInit") << kWaitNimbo;
    // Leaves out the first 16 bytes: both the target address and the file offset start at 16, and
    // 16 + 240 reaches the end of the 256 bytes saved. The verify that follows compares the same
    // range with the same file.
    if (restore)
        lines << QStringLiteral("NIMBEepromWrite 16 240 FILE 16 #") + nvr
              << QStringLiteral("VDSEepromVerify 16 240 FILE 16 #") + nvr;
    return true;
}

// The program action chosen in the fuse frame decides how the write is done; without a hosted
// frame it counts as action 0. Actions 3 and 4 reset the programmer after the write and enter
// programming mode again, so the read-back takes place in the new session. Other values write
// nothing, but the fuses are still read back at the end.
void TAtrium::AddWriteFusesScript(const QString &fuseText, const QString &)
{
    QStringList &lines = ScriptLines();
    const QString write = QStringLiteral("NIMBFuseWrite ") + fuseText;
    switch (HostedFuseFrame ? HostedFuseFrame->GetSelectedProgramAction() : 0) {
    case 0: lines << write; break;
    case 1: lines << write + QStringLiteral(" #ProgramOnly"); break;
    case 3:
    case 4:
        lines << write << QStringLiteral("ResetZeno") << QStringLiteral("Wait State=WAITING")
              << QStringLiteral("PutInNIMBMode");
        break;
    default: break;
    }
    lines << kWaitNimbo << QStringLiteral("NIMBFuseRead ") + fuseText << kWaitNimbo;
}

// Works like the fuse variant, with two actions that write and the rest writing nothing. The
// read-back is added only when the project enables the lock verify button.
void TAtrium::AddSecurityFusesScript(const QString &lockText)
{
    QStringList &lines = ScriptLines();
    const TFuseFrame *locks = ProjectFrame->fFuseLockBytes;
    switch (locks ? locks->GetSelectedProgramAction() : 0) {
    case 0: lines << QStringLiteral("NIMBLockWrite ") + lockText; break;
    case 1: lines << QStringLiteral("NIMBLockWrite ") + lockText + QStringLiteral(" #ProgramOnly"); break;
    default: break;
    }
    lines << kWaitNimbo;
    if (C(dsctl::btnLockVerify).Enabled)
        lines << QStringLiteral("NIMBLockRead ") + lockText << kWaitNimbo;
}

// Caption for the erase option in the flash write dialog. It tests the same sector-erase setting
// as AddEraseScript, so the dialog announces the erase that would be run. A missing device is
// allowed and gives the general text, but ProjectFrame must exist.
QString TAtrium::GetEraseDescription() const
{
    const TDevice *d = Device();
    const TZenoFrame &frame = *ProjectFrame;
    if (d && (d->GetIsWinbondDevice() || d->GetIsMacronixOrSpansionOrMicronDevice())
        && frame.S(ectl::cbdWinbondErase).ItemIndex == 1)
        return QStringLiteral("Erase Sector from ") + hex6(quint64(frame.S(ectl::heWinbondStart).Number))
            + QStringLiteral(" to ") + hex6(quint64(frame.S(ectl::heWinbondEnd).Number));
    return QStringLiteral("Electronic Chip Erase");
}

// --- Shared pieces of the operations

bool TAtrium::rangeStep(TBlockFillRequest request, TAtriumArea area, TBlockFillResult &result)
{
    request.Start = Op.Start;
    request.Count = Op.Count;
    request.Buffer = Buffer(area).Record.Info;
    request.ErasesTo00 = Device()->EraseWith0x00;
    // The erase value is offered only for a blank check, which is mode 10, and only while
    // EraseCheckMode is on.
    request.ShowEraseValue = request.Mode == 10 && EraseCheckMode;
    if (!Dialogs.RangeDialog || !Dialogs.RangeDialog(request, result) || result.Count == 0)
        return false;
    Op.Start = result.Start;
    Op.Count = result.Count;
    Op.Range = result;
    return true;
}

// The status captions name the user's file, never the private copy.
void TAtrium::passThroughTemp(TAtriumArea area, const QString &path)
{
    Op.TempFiles << path;
    const QString &file = Buffer(area).File;
    m_host.Engine()->SetShownFileName(path, file.isEmpty() ? ProjectFolder + ProjectName + QStringLiteral(".VDS") : file);
}

// A stale file would be programmed or read back unnoticed: the old one goes
// first, and a file that cannot be written stops the operation.
bool TAtrium::saveTemp(TAtriumArea area, const QString &name)
{
    const QString path = TempFile(name);
    passThroughTemp(area, path);
    QFile::remove(path);
    QFile file(path);
    // A short write counts as a failure, and flush brings out errors that buffering would hide.
    // The file is closed when the method returns, before the engine gets to run the script.
    if (file.open(QIODevice::WriteOnly) && file.write(Buffer(area).Data) == Buffer(area).Data.size() && file.flush())
        return true;
    CustomMessageDlg(QStringLiteral("Failed to save..\n") + path + QStringLiteral(": ") + file.errorString(), mtError,
                     {mbOK});
    return false;
}

// Resets the programmer and enters the mode again with an override that carries the range, then
// asks for the checksum. The end is inclusive: start 1024 and count 512 give PROGSTART=1024 and
// PROGEND=1535. The sum is done in 64 bits so that a high start address cannot overflow.
// checksumLines counts on the number of lines added here.
void TAtrium::checksumBlock(bool flash, qint32 start, qint32 count)
{
    QStringList &lines = ScriptLines();
    const QString kind = flash ? QStringLiteral("FLASH") : QStringLiteral("EEPROM");
    lines << QStringLiteral("ResetZeno") << QStringLiteral("Wait State=WAITING")
          << QStringLiteral("SetConfigOverride #") + CompiledProject() + QStringLiteral(" #,") + kind
                 + QStringLiteral("PROGSTART=") + num(start) + u',' + kind + QStringLiteral("PROGEND=")
                 + num(qint64(start) + count - 1)
          << QStringLiteral("PutInNIMBMode");
    // The preamble's signature check came before this reset, or was left out for a pure checksum
    // run, so it is done in the new session.
    if (!Op.Signatures.isEmpty())
        lines << QStringLiteral("CheckSignature ") + Op.Signatures;
    if (flash)
        lines << QStringLiteral("NIMBFlashChecksum") << kWaitNimbo << QStringLiteral("ReadFlashChecksum");
    else if (Device()->GetIsSigmaDevice())
        lines << QStringLiteral("CalcSigmaNVRChecksum");
    else
        lines << QStringLiteral("NIMBEepromChecksum") << kWaitNimbo << QStringLiteral("ReadEepromChecksum");
}

// The counterpart of checksumBlock for blank checks. The caller supplies the complete range text,
// starting with #, for both flash and EEPROM, and it is appended directly to the project name.
void TAtrium::blankCheckBlock(const QString &ranges)
{
    QStringList &lines = ScriptLines();
    lines << QStringLiteral("ResetZeno") << QStringLiteral("Wait State=WAITING")
          << QStringLiteral("SetConfigOverride #") + CompiledProject() + ranges << QStringLiteral("PutInNIMBMode");
    if (!Op.Signatures.isEmpty())
        lines << QStringLiteral("CheckSignature ") + Op.Signatures;
    lines << QStringLiteral("TargetBlankChk") << QStringLiteral("GetSystemStatus") << kWaitNimbo;
}

// Shows the stored and the computed value and returns 1 for Yes, 0 for No and -1 for Cancel.
// Callers go on with the write after No, leaving the wrong checksum in place, and stop only on -1.
// digits sets the zero padding: 8 for the 32-bit sums and 4 for the NVR CRC.
int TAtrium::checksumQuestion(const QString &lead, const QString &text, quint32 stored, quint32 computed, int digits,
                              const QString &tail)
{
    const auto hex = [digits](quint32 v) {
        return QStringLiteral("0x") + QString::number(v, 16).toUpper().rightJustified(digits, u'0');
    };
    const QString question = lead + text + QStringLiteral("File Checksum Value:\t\t") + hex(stored)
        + QStringLiteral("\nCalculated Checksum Value:\t") + hex(computed) + tail;
    const int answer = CustomMessageDlg(question, mtWarning, {mbYes, mbNo, mbCancel});
    return answer == mrCancel ? -1 : answer == mrYes ? 1 : 0;
}

// --- The operations

bool TAtrium::readLines(const QString &sender)
{
    const TDevice &d = *Device();
    QStringList &lines = ScriptLines();
    const QString flashTmp = TempFile(QStringLiteral("flash.tmp"));
    TBlockFillResult result;
    TBlockFillRequest request;
    // Uses Op.Start and Op.Count at the time of the call, so rangeStep must have run before it.
    const auto fileRead = [&](TAtriumArea area, const QString &keyword, const QString &path) {
        // The engine leaves the file; an old one must not pass for it.
        QFile::remove(path);
        passThroughTemp(area, path);
        lines << keyword + num(Op.Start) + u' ' + num(Op.Count) + QStringLiteral(" FILE #") + path;
    };
    if (sender == dsctl::btnFlashRead) {
        // Adds to the start the caller left in Op, turning an offset within the flash into a
        // device address. Op.Start therefore has to be set anew before each operation, or the
        // start address would be added twice.
        Op.Start += qint32(d.FlashStartAddress);
        request.Caption = QStringLiteral("Read Flash Block");
        request.MinAddress = qint32(d.FlashStartAddress);
        request.MaxAddress = qint32(d.FlashStartAddress + d.FlashSize);
        if (!rangeStep(request, TAtriumArea::Flash, result))
            return false;
        fileRead(TAtriumArea::Flash, QStringLiteral("NIMBFlashRead "), flashTmp);
    } else if (sender == dsctl::btnUserSigRead) {
        // The user signature is addressed from its own offset, computed in ComposeLines, and not
        // from a start passed in.
        Op.Start = qint32(Op.UserSigOffset);
        request.Caption = QStringLiteral("Read ") + ProjectFrame->FUserSigAreaName + QStringLiteral(" Block");
        request.MaxAddress = qint32(d.UserSignatureSize + Op.UserSigOffset);
        if (!rangeStep(request, TAtriumArea::UserSig, result))
            return false;
        // These chips need the address extension in an override, so the programmer is reset and
        // enters the mode again before the read. The value is the signature's offset in flash
        // pages: 65536 with 256-byte pages gives 256. qMax guards against a page size of 0.
        if (d.GetIsEnergyMicroDevice()) {
            lines << QStringLiteral("ResetZeno") << QStringLiteral("Wait State=WAITING")
                  << QStringLiteral("SetConfigOverride #") + CompiledProject() + QStringLiteral("#,EXTENDEDADDRESS=")
                         + num(d.UserSignatureOffset / quint32(qMax(1, d.GetProgrammerFlashPageSize())))
                  << QStringLiteral("PutInNIMBMode");
        }
        // The user signature uses the same temp file name as the flash, as a script reads only one
        // of the two.
        fileRead(TAtriumArea::UserSig, d.GetIsSigmaDevice() ? QStringLiteral("ReadTargetRAM ") : QStringLiteral("NIMBFlashRead "), flashTmp);
    } else if (sender == dsctl::btnEepromRead) {
        request.Caption = QStringLiteral("Read ") + ProjectFrame->FEepromAreaName + QStringLiteral(" Block");
        request.MaxAddress = qint32(d.EepromSize);
        if (!rangeStep(request, TAtriumArea::Eeprom, result))
            return false;
        fileRead(TAtriumArea::Eeprom, QStringLiteral("NIMBEepromRead "), TempFile(QStringLiteral("eeprom.tmp")));
    } else if (sender == dsctl::btnProductionSigRead) {
        lines << QStringLiteral("NIMBFlashRead ") + num(Op.ProductionSigOffset) + u' ' + num(d.ProductSignatureSize)
                + QStringLiteral(" BUFFER");
    } else if (sender == dsctl::btnReadSigmaPower) {
        // 32690 is 0x7FB2, the start of the six power bytes that btnTransferInClick names in its
        // message.
        lines << QStringLiteral("NIMBFlashRead 32690 6 BUFFER");
    } else if (isOneOf(sender, {dsctl::btnReadAMSStatus, dsctl::btnAMSContinuous})) {
        // The status read passes -1 for both delay and mask, where the Cordic buttons below pass
        // the values set on the page.
        lines << QStringLiteral("ReadAMSCordic ") + GetAMSCordicParameters(d.SubSetAlgorithm, QString(), true, -1, -1);
    } else if (isOneOf(sender, {dsctl::btnAMSCordicRead, dsctl::btnAMSCordicContinuous})) {
        lines << QStringLiteral("ReadAMSCordic ")
                + GetAMSCordicParameters(d.SubSetAlgorithm, QString(), true, CordicDelay, CordicMask);
    } else {
        return false;
    }
    return true;
}

// Adds the lines of the write operations, in a fixed order: choose the range, check the stored
// checksum, save the buffer to a temp file, erase if asked, write, then verify or compute the CRC.
// Any step that fails or is cancelled returns false, and the script must then not be run.
bool TAtrium::writeLines(const QString &sender)
{
    TDevice &d = *Device();
    QStringList &lines = ScriptLines();
    const QString project = CompiledProject();
    const QString flashTmp = TempFile(QStringLiteral("flash.tmp"));
    const bool sigma = d.GetIsSigmaDevice();
    TBlockFillResult result;
    TBlockFillRequest request;
    request.EraseEnabled = C(dsctl::btnTargetFlashErase).Enabled;
    // An automatic upload takes what the dialog would propose.
    const auto automatic = [&](qint32 size) {
        Op.Count = size;
        result.OffsetOrErase = request.EraseEnabled ? 1 : 0;
        result.Verify = false;
        result.CheckCRC = request.Mode == 5;
        return size != 0;
    };
    const auto step = [&](TAtriumArea area, qint32 size) {
        return AutoUploading ? automatic(size) : rangeStep(request, area, result);
    };

    if (sender == dsctl::btnFlashWrite) {
        Op.Start += qint32(d.FlashStartAddress);
        // The two modes are the dialog's variants for Sigma and other chips; mode 5 also turns on
        // the CRC in an automatic upload.
        request.Mode = sigma ? 5 : 4;
        request.Caption = QStringLiteral("Write Block to Flash");
        request.EraseCaption = GetEraseDescription();
        request.MinAddress = qint32(d.FlashStartAddress);
        request.MaxAddress = qint32(d.FlashStartAddress + d.FlashSize);
        if (!step(TAtriumArea::Flash, qint32(d.FlashSize)))
            return false;
        Op.EraseFirst = result.OffsetOrErase == 1;
        QByteArray &data = Buffer(TAtriumArea::Flash).Data;
        // A wrong stored checksum: asks, and on Yes writes the computed one
        // little-endian at offset; false on Cancel.
        const auto fixChecksum = [&](const QString &check, const QString &chip, quint32 stored, quint32 computed,
                                     qint64 offset) {
            const int answer = checksumQuestion(
                QStringLiteral("Operation:  Validate ") + check + QStringLiteral(" Checksum\nResult:  INVALID\n\n"),
                QStringLiteral("The input file does not have a valid checksum.\nThis means that the firmware will not "
                               "execute when programmed into a target ")
                    + chip
                    + QStringLiteral(" device.\n\nVextools has calculated the FLASH checksum as follows:\n"),
                stored, computed, 8,
                QStringLiteral("\n\nWould you like to update the flash buffer now to correct this before writing to "
                               "Flash?"));
            // No leaves the buffer as it is and still returns true, so the write goes on. The
            // bytes go in low byte first: 0x12345678 is stored as 78 56 34 12 from offset upwards.
            if (answer == 1)
                for (int i = 0; i < 4; ++i) {
                    data[offset + i] = char(computed >> (8 * i));
                    Buffer(TAtriumArea::Flash).Changed.insert(offset + i);
                }
            return answer >= 0;
        };
        quint32 stored = 0, computed = 0;
        // Checked only when the write begins at address 0 and the buffer holds the 32 bytes the
        // calculation needs. The sum has its place at offset 20, the sixth 4-byte word of that
        // table. Op.Start is already the device address here, after the dialog.
        if (d.NXP_LPC_FlashChecksum && Op.Start == 0 && data.size() >= 32) {
            std::array<quint8, 32> table{};
            std::copy_n(reinterpret_cast<const quint8 *>(data.constData()), 32, table.begin());
            if (!CalculateNXP_LPC_Checksum(table.data(), stored, computed)
                && !fixChecksum(QStringLiteral("NXP LPC"), QStringLiteral("LPCxxxx"), stored, computed, 20))
                return false;
        } else if (sigma && data.size() >= qsizetype(d.FlashSize) && d.FlashSize >= 4) {
            if (!CalculateSigma500_Checksum(reinterpret_cast<const quint8 *>(data.constData()), int(d.FlashSize),
                                            stored, computed)
                && !fixChecksum(QStringLiteral("Sigma 500"), QStringLiteral("Sigma"), stored, computed,
                                qint64(d.FlashSize) - 4))
                return false;
        }
        // Follows the checksum question, so that a corrected checksum is in the file the engine
        // programs.
        if (!saveTemp(TAtriumArea::Flash, QStringLiteral("flash.tmp")))
            return false;
        // The erase lines must stand before the write line. They also have to be added before
        // checksumBlock below, whose own override line must not be given the erase flag.
        if (Op.EraseFirst && !AddEraseScript(sender))
            return false;
        // The device address and the file offset differ by the flash start address. With a flash
        // start of 134217728 and a write from 134218752, the file is read from offset 1024.
        lines << QStringLiteral("NIMBFlashWrite ") + num(Op.Start) + u' ' + num(Op.Count) + QStringLiteral(" FILE ")
                + num(Op.Start - qint64(d.FlashStartAddress)) + QStringLiteral(" #") + flashTmp;
        if (result.Verify) {
            lines << QStringLiteral("VDSFlashVerify ") + num(Op.Start) + u' ' + num(Op.Count) + QStringLiteral(" FILE #")
                    + flashTmp + QStringLiteral(" #") + num(d.FlashStartAddress) + QStringLiteral("# #DIALOG");
            watchVerify(TAtriumArea::Flash);
        }
        // Runs last, because checksumBlock resets the programmer and enters the mode again.
        if (result.CheckCRC)
            checksumBlock(true, Op.Start, Op.Count);
    } else if (sender == dsctl::btnUserSigWrite) {
        // Start and limit both include the signature's offset, while the temp file begins at the
        // signature itself; the file offset further down therefore subtracts it again.
        Op.Start = qint32(Op.UserSigOffset);
        const QString &name = ProjectFrame->FUserSigAreaName;
        request.Mode = 4;
        request.Caption = QStringLiteral("Write Block to ") + name;
        request.EraseCaption = QStringLiteral("Erase ") + name + QStringLiteral(" Area First");
        request.MaxAddress = qint32(d.UserSignatureSize + Op.UserSigOffset);
        if (!step(TAtriumArea::UserSig, qint32(d.UserSignatureSize)))
            return false;
        Op.EraseFirst = result.OffsetOrErase == 1;
        if (!saveTemp(TAtriumArea::UserSig, QStringLiteral("flash.tmp")))
            return false;
        if (Op.EraseFirst && !AddEraseScript(sender))
            return false;
        const QString tail = num(Op.Start) + u' ' + num(Op.Count) + QStringLiteral(" FILE ")
            + num(Op.Start - qint64(Op.UserSigOffset)) + QStringLiteral(" #") + flashTmp;
        // Comes after the erase lines, so that the erase flag does not end up in this override.
        // The reset and the new mode entry make way for the address extension, as in readLines.
        if (d.GetIsEnergyMicroDevice())
            lines << QStringLiteral("ResetZeno") << QStringLiteral("Wait State=WAITING")
                  << QStringLiteral("SetConfigOverride #") + project + QStringLiteral("#,EXTENDEDADDRESS=")
                         + num(d.UserSignatureOffset / quint32(qMax(1, d.GetProgrammerFlashPageSize())))
                  << QStringLiteral("PutInNIMBMode");
        // Sigma chips take their user area through the target RAM command, with the same range and
        // file arguments.
        lines << (sigma ? QStringLiteral("WriteTargetRAM ") : QStringLiteral("NIMBFlashWrite ")) + tail;
    } else if (sender == dsctl::btnEepromWrite) {
        request.Mode = sigma ? 7 : 6;
        // Replaces the general setting from the top of the method: an erase before an EEPROM write
        // is offered for Sigma chips alone.
        request.EraseEnabled = sigma;
        request.Caption = QStringLiteral("Write Block to ") + ProjectFrame->FEepromAreaName;
        request.EraseCaption = QStringLiteral("Electronic Chip Erase");
        request.MaxAddress = qint32(d.EepromSize);
        if (!step(TAtriumArea::Eeprom, qint32(d.EepromSize)))
            return false;
        Op.EraseFirst = result.OffsetOrErase == 1;
        QByteArray &data = Buffer(TAtriumArea::Eeprom).Data;
        // The NVR CRC lies at bytes 126 and 127, so fewer than 128 bytes leave nothing to check.
        if (sigma && data.size() >= 128) {
            quint16 stored = 0, computed = 0;
            if (!CalculateNVRChecksum(reinterpret_cast<const quint8 *>(data.constData()), stored, computed)) {
                const int answer = checksumQuestion(
                    QStringLiteral("Operation: Validate Sigma NVR CRC16 checksum\nResult:  INVALID\n\n"),
                    QStringLiteral("The input file does not have a valid NVR CRC16checksum.\nThis means that the "
                                   "firmware will not execute when programmed into a target Sigma device.\n\n"
                                   "Vextools has calculated the NVR checksum from address 0x10 - 0x7D as follows:\n"),
                    stored, computed, 4,
                    QStringLiteral("\n\nWould you like to update the NVR buffer at address 0x7E and 0x7F now to "
                                   "correct this before writing to NVR?"));
                if (answer < 0)
                    return false;
                if (answer == 1) {
                    // High byte first, the opposite of the flash checksums: 0x1234 puts 0x12 at
                    // 126 and 0x34 at 127.
                    data[126] = char(computed >> 8);
                    data[127] = char(computed);
                    Buffer(TAtriumArea::Eeprom).Changed << 126 << 127;
                    SetCheckSum(TAtriumArea::Eeprom); // the NVR view shows the stored CRC too
                    emit bufferChanged(TAtriumArea::Eeprom);
                }
            }
        }
        // Saved after the possible CRC correction, for the same reason as in the flash write.
        if (!saveTemp(TAtriumArea::Eeprom, QStringLiteral("eeprom.tmp")))
            return false;
        if (Op.EraseFirst && !AddEraseScript(sender))
            return false;
        // EEPROM addresses start at 0, so the address and the file offset are the same number.
        lines << QStringLiteral("NIMBEepromWrite ") + num(Op.Start) + u' ' + num(Op.Count) + QStringLiteral(" FILE ")
                + num(Op.Start) + QStringLiteral(" #") + TempFile(QStringLiteral("eeprom.tmp"));
    } else if (sender == dsctl::btnWriteSigmaPower) {
        // Two digits for each byte with no separators, as the HEXSTRING lines take them. The
        // powers 63, 63, 63, 4, 4, 4 become "3F3F3F040404".
        const auto hexOf = [](const auto &bytes) {
            QString text;
            for (quint8 b : bytes)
                text += QString::number(b, 16).toUpper().rightJustified(2, u'0');
            return text;
        };
        const QString power = hexOf(TxPowerBytes());
        // Emits a write and the verify of the same bytes, with the data in the line itself, so no
        // temp file or range dialog is involved.
        const auto writeAndVerify = [&](qint64 start, int count, const QString &hex) {
            lines << QStringLiteral("NIMBFlashWrite ") + num(start) + u' ' + num(count) + QStringLiteral(" HEXSTRING ")
                    + hex
                  << QStringLiteral("VDSFlashVerify ") + num(start) + u' ' + num(count) + QStringLiteral(" HEXSTRING #")
                    + hex + QStringLiteral(" #") + num(d.FlashStartAddress) + QStringLiteral("# #NODIALOG");
            watchVerify(TAtriumArea::Flash);
        };
        writeAndVerify(kTxPowerOffset, 6, power);
        // With UpdateBuffer set, the flash buffer gets the new power bytes and a new CRC-32, and
        // that CRC is then written to the last four bytes of the chip and checked. The transfer
        // must come before the CRC is computed.
        if (UpdateBuffer) {
            TransferPowerOptions();
            const quint32 crc = RecalculateSigmaCRC32();
            // Low byte first, the same order in which RecalculateSigmaCRC32 stores the CRC in the
            // buffer.
            const std::array<quint8, 4> bytes{quint8(crc), quint8(crc >> 8), quint8(crc >> 16), quint8(crc >> 24)};
            writeAndVerify(qint64(d.FlashSize) - 4, 4, hexOf(bytes));
            checksumBlock(true, 0, qint32(d.FlashSize));
        }
    } else {
        return false;
    }
    return true;
}

// Adds the lines of the verify operations. Each asks for a range, saves the buffer to a .ver file
// for the engine to compare with, and has mismatches reported through watchVerify. Returns false
// on a cancel, a failed save or an unknown sender.
bool TAtrium::verifyLines(const QString &sender)
{
    const TDevice &d = *Device();
    QStringList &lines = ScriptLines();
    TBlockFillResult result;
    TBlockFillRequest request;
    request.Mode = 9;
    const QString flashVer = TempFile(QStringLiteral("flash.ver"));
    if (sender == dsctl::btnFlashVerify) {
        Op.Start += qint32(d.FlashStartAddress);
        request.Caption = QStringLiteral("Verify Flash data");
        request.MinAddress = qint32(d.FlashStartAddress);
        request.MaxAddress = qint32(d.FlashStartAddress + d.FlashSize);
        // The order matters: the file is written only after the dialog has been accepted.
        if (!rangeStep(request, TAtriumArea::Flash, result) || !saveTemp(TAtriumArea::Flash, QStringLiteral("flash.ver")))
            return false;
        lines << QStringLiteral("VDSFlashVerify ") + num(Op.Start) + u' ' + num(Op.Count) + QStringLiteral(" FILE #")
                + flashVer + QStringLiteral(" #") + num(d.FlashStartAddress) + QStringLiteral("# #DIALOG");
        watchVerify(TAtriumArea::Flash);
    } else if (sender == dsctl::btnUserSigVerify) {
        // Set afresh from the signature's offset, unlike the flash branch, which adds to the start
        // it was given.
        Op.Start = qint32(Op.UserSigOffset);
        request.Caption = QStringLiteral("Verify ") + ProjectFrame->FUserSigAreaName + QStringLiteral(" data");
        request.MaxAddress = qint32(d.UserSignatureSize + Op.UserSigOffset);
        if (!rangeStep(request, TAtriumArea::UserSig, result)
            || !saveTemp(TAtriumArea::UserSig, QStringLiteral("flash.ver")))
            return false;
        lines << QStringLiteral("VDSFlashVerify ") + num(Op.Start) + u' ' + num(Op.Count) + QStringLiteral(" FILE #")
                + flashVer + QStringLiteral(" #") + num(Op.Start) + QStringLiteral("# #DIALOG");
        watchVerify(TAtriumArea::UserSig);
    } else if (sender == dsctl::btnEepromVerify) {
        request.Caption = QStringLiteral("Verify ") + ProjectFrame->FEepromAreaName + QStringLiteral(" data");
        request.MaxAddress = qint32(d.EepromSize);
        if (!rangeStep(request, TAtriumArea::Eeprom, result)
            || !saveTemp(TAtriumArea::Eeprom, QStringLiteral("eeprom.ver")))
            return false;
        lines << QStringLiteral("VDSEepromVerify ") + num(Op.Start) + u' ' + num(Op.Count) + QStringLiteral(" FILE #")
                + TempFile(QStringLiteral("eeprom.ver")) + QStringLiteral(" # # #DIALOG");
        watchVerify(TAtriumArea::Eeprom);
    } else {
        return false;
    }
    return true;
}

// Adds the lines of the CRC reads. The start is assigned here, so whatever range the caller left
// in Op.Start is ignored. Sigma chips have fixed ranges and see no dialog; other chips choose one,
// aligned to the device's page setting.
bool TAtrium::checksumLines(const QString &sender)
{
    const TDevice &d = *Device();
    const bool sigma = d.GetIsSigmaDevice();
    TBlockFillResult result;
    TBlockFillRequest request;
    request.Mode = 8;
    if (sender == dsctl::btnFlashReadCRC) {
        Op.Start = qint32(d.FlashStartAddress);
        if (sigma) {
            // The image's CRC-32 lies in its last four bytes: the whole flash.
            Op.Count = qint32(d.FlashSize);
        } else {
            request.Caption = QStringLiteral("Calculate Flash CRC data");
            request.PageAlign = d.FlashAlign;
            request.MinAddress = qint32(d.FlashStartAddress);
            request.MaxAddress = qint32(d.FlashStartAddress + d.FlashSize);
            if (!rangeStep(request, TAtriumArea::Flash, result))
                return false;
        }
        const QString ranges = QStringLiteral(" #,FLASHPROGSTART=") + num(Op.Start) + QStringLiteral(",FLASHPROGEND=")
            + num(qint64(Op.Start) + Op.Count - 1);
        checksumBlock(true, Op.Start, Op.Count);
        // Slips LoadConfig with the same range in between the override and PutInNIMBMode. From the
        // end, checksumBlock leaves PutInNIMBMode, the checksum command, the wait and the read,
        // which makes 4 lines, or 5 with CheckSignature. A change to the lines of that block must
        // be matched here.
        ScriptLines().insert(ScriptLines().size() - (Op.Signatures.isEmpty() ? 4 : 5),
                             QStringLiteral("LoadConfig #") + CompiledProject() + ranges);
    } else if (sender == dsctl::btnUserSigReadCRC) {
        Op.Start = qint32(Op.UserSigOffset);
        request.Caption = QStringLiteral("Calculate ") + ProjectFrame->FUserSigAreaName + QStringLiteral(" CRC data");
        request.PageAlign = d.FlashAlign;
        request.MaxAddress = qint32(d.UserSignatureSize + Op.UserSigOffset);
        if (!rangeStep(request, TAtriumArea::UserSig, result))
            return false;
        checksumBlock(true, Op.Start, Op.Count);
    } else if (sender == dsctl::btnEepromReadCRC) {
        if (sigma) {
            // 16 + 110 - 1 is 125, so the range is 0x10 to 0x7D, the bytes that the NVR checksum
            // covers. The CRC itself follows at 126 and 127 and is left out.
            Op.Start = 16;
            Op.Count = 110;
        } else {
            Op.Start = 0;
            request.Caption = QStringLiteral("Calculate ") + ProjectFrame->FEepromAreaName + QStringLiteral(" CRC data");
            request.PageAlign = d.EEPROMAlign;
            request.MaxAddress = qint32(d.EepromSize);
            if (!rangeStep(request, TAtriumArea::Eeprom, result))
                return false;
        }
        checksumBlock(false, Op.Start, Op.Count);
    } else {
        return false;
    }
    return true;
}

// Adds the lines of the blank checks. The flash, user signature and EEPROM variants ask for a
// range first; the device check covers both memories without a dialog.
bool TAtrium::blankCheckLines(const QString &sender)
{
    const TDevice &d = *Device();
    TBlockFillResult result;
    TBlockFillRequest request;
    request.Mode = 10;
    // Reads Op when it is called, so it gives the last address of the range chosen in the dialog,
    // as long as it is used after rangeStep.
    const auto end = [this] { return num(qint64(Op.Start) + Op.Count - 1); };
    if (sender == dsctl::btnBlankCheckFlash || sender == dsctl::btnBlankCheckUserSig) {
        const bool flash = sender == dsctl::btnBlankCheckFlash;
        request.PageAlign = d.FlashAlign;
        if (flash) {
            Op.Start = qint32(d.FlashStartAddress);
            request.Caption = EraseCheckMode ? QStringLiteral("Erase/Blank Check Flash") : QStringLiteral("Blank Check Flash");
            request.MinAddress = qint32(d.FlashStartAddress);
            request.MaxAddress = qint32(d.FlashStartAddress + d.FlashSize);
        } else {
            Op.Start = qint32(Op.UserSigOffset);
            request.Caption = QStringLiteral("Blank Check ") + ProjectFrame->FUserSigAreaName;
            // The area ends after the user signature, wherever the flash starts.
            request.MaxAddress = qint32(Op.UserSigOffset + d.UserSignatureSize);
        }
        if (!rangeStep(request, flash ? TAtriumArea::Flash : TAtriumArea::UserSig, result))
            return false;
        // The range of the other memory is set to 0 to 0, so that the override names both memories
        // and does not leave the EEPROM at a project setting.
        blankCheckBlock(QStringLiteral("#,FLASHBLANKSTART=") + num(Op.Start) + QStringLiteral(",FLASHBLANKEND=") + end()
                        + QStringLiteral(",EEPROMBLANKSTART=0,EEPROMBLANKEND=0"));
    } else if (sender == dsctl::btnBlankCheckEeprom) {
        const QString &name = ProjectFrame->FEepromAreaName;
        request.Caption = (EraseCheckMode ? QStringLiteral("Erase/Blank Check ") : QStringLiteral("Blank Check ")) + name;
        request.MaxAddress = qint32(d.EepromSize);
        if (!rangeStep(request, TAtriumArea::Eeprom, result))
            return false;
        blankCheckBlock(QStringLiteral("#,EEPROMBLANKSTART=") + num(Op.Start) + QStringLiteral(",EEPROMBLANKEND=") + end()
                        + QStringLiteral(",FLASHBLANKSTART=0,FLASHBLANKEND=0"));
    } else if (sender == dsctl::btnBlankCheckDevice) {
        blankCheckBlock(QStringLiteral("#,EEPROMBLANKSTART=0,EEPROMBLANKEND=") + num(qint64(d.EepromSize) - 1)
                        + QStringLiteral(",FLASHBLANKSTART=") + num(d.FlashStartAddress)
                        + QStringLiteral(",FLASHBLANKEND=") + num(qint64(d.FlashStartAddress) + d.FlashSize - 1));
    } else {
        return false;
    }
    return true;
}

// Handles the buttons that need no range dialog, from the automatic program run to the oscillator
// calibration. Unlike the other line methods it returns true for a sender it does not know, so a
// new button that is handled nowhere yields a script with the preamble alone.
bool TAtrium::otherLines(const QString &sender)
{
    const TDevice &d = *Device();
    TZenoFrame &frame = *ProjectFrame;
    QStringList &lines = ScriptLines();
    if (sender == dsctl::btnAutoProgram) {
        // The order of the steps is erase, fuses, flash, EEPROM and lock bits. The lock bits have
        // to come last, as they can bar later access to the memories.
        if (C(dsctl::chErase).Checked && !AddEraseScript(sender))
            return false;
        // A ticked box that is disabled for this chip does not count.
        const auto ticked = [this](TAtriumControlName box) { return C(box).Enabled && C(box).Checked; };
        if (ticked(dsctl::chWriteFuses))
            AddWriteFusesScript(Op.FuseText, CompiledProject());
        if (ticked(dsctl::chWriteFlash)) {
            // The buffer is saved just before its line is added; a failed save gives up the whole
            // run, even if other steps are already in the script.
            if (!saveTemp(TAtriumArea::Flash, QStringLiteral("flash.tmp")))
                return false;
            lines << QStringLiteral("NIMBFlashWrite 0 ") + num(d.FlashSize) + QStringLiteral(" FILE 0 #")
                    + TempFile(QStringLiteral("flash.tmp"));
        }
        if (ticked(dsctl::chWriteEeprom)) {
            if (!saveTemp(TAtriumArea::Eeprom, QStringLiteral("eeprom.tmp")))
                return false;
            lines << QStringLiteral("NIMBEepromWrite 0 ") + num(d.EepromSize) + QStringLiteral(" FILE 0 #")
                    + TempFile(QStringLiteral("eeprom.tmp"));
        }
        if (ticked(dsctl::chWriteSecurity))
            AddSecurityFusesScript(Op.LockText);
    } else if (isEraseSender(sender)) {
        if (!AddEraseScript(sender))
            return false;
        // Set as soon as the erase lines are in place, before the optional read-back of lock bits
        // or fuses is added.
        NeedsReset = true;
        if (sender == dsctl::btnSecurityErase && C(dsctl::btnReadLockBytes).Enabled
            && !d.GetIsSAM7Family())
            lines << QStringLiteral("NIMBLockRead ") + Op.LockText << kWaitNimbo;
        if (sender == dsctl::btnFuseErase && C(dsctl::btnReadFuseBytes).Enabled
            && !d.GetIsSAM7Family())
            lines << QStringLiteral("NIMBFuseRead ") + Op.FuseText << kWaitNimbo;
    } else if (sender == dsctl::btnWriteFuseBytes) {
        const bool otp = d.GetIsSDFDevice() && HostedFuseFrame && HostedFuseFrame->IsOTPProgramOnlyFuseSet();
        // Position 1 puts the mask right after SetFlashAlign and thus ahead of the signature
        // check, which AddPreamble has already placed further down.
        lines.insert(1, otp ? QStringLiteral("SignatureMask 0x02") : QStringLiteral("SignatureMask 0"));
        // ATtiny parts get the erase lines before the fuse write. AddEraseScript gives this sender
        // flag 16 on those that also report as ATXmega.
        if (d.GetIsATtinyDevice() && !AddEraseScript(sender))
            return false;
        AddWriteFusesScript(Op.FuseText, CompiledProject());
    } else if (sender == dsctl::btnWriteLockBytes) {
        AddSecurityFusesScript(Op.LockText);
    } else if (isOneOf(sender, {dsctl::btnReadFuseBytes, dsctl::btnFuseVerify})) {
        lines << QStringLiteral("NIMBFuseRead ") + Op.FuseText << kWaitNimbo;
    } else if (isOneOf(sender, {dsctl::btnReadLockBytes, dsctl::btnLockVerify})) {
        lines << QStringLiteral("NIMBLockRead ") + Op.LockText << kWaitNimbo;
    } else if (sender == dsctl::btnAGCRead || sender == dsctl::btnAGCContinuous) {
        lines << QStringLiteral("ReadAGC");
    } else if (sender == dsctl::btnReadHomeID) {
        lines << QStringLiteral("GetHomeID") << kWaitNimbo;
    } else if (sender == dsctl::btnWriteHomeID) {
        lines << QStringLiteral("SetHomeID ") + QString::number(HomeID) << kWaitNimbo;
    } else if (sender == dsctl::btnReadSAM7LockBits) {
        lines << QStringLiteral("NIMBReadPageLockBits");
    } else if (sender == dsctl::btnReadOscCal) {
        const int chosen = frame.S(ectl::cbOscillatorFrequencies).ItemIndex;
        // The list has no selection at -1, and the index may exceed the entries of this device;
        // either case ends the operation without a script.
        if (chosen < 0 || chosen >= int(d.OscCalInfo.size()))
            return false;
        QString bytes;
        for (quint8 b : d.OscCalInfo[size_t(chosen)].OscCal)
            bytes += QString::number(b, 16).toUpper().rightJustified(2, u'0');
        lines << QStringLiteral("NIMBOSCALREAD $") + bytes;
    } else if (sender == dsctl::btnWriteOscCal) {
        const quint8 b = m_host.Engine()->ChannelPanels(0)->OscCalByte;
        const QString address = num(frame.S(ectl::edOscCalAddress0).Number);
        // In flash the byte is stored as a word with both halves equal: times 257, 0x9A becomes
        // 0x9A9A, or 39578. Either byte of the word then holds the value. In EEPROM it is written
        // as a single byte.
        if (frame.S(ectl::radOscCalFlash).Checked)
            lines << QStringLiteral("NIMBFlashWrite ") + address + QStringLiteral(" 2 WORD ") + num(b * 257);
        else
            lines << QStringLiteral("NIMBEepromWrite ") + address + QStringLiteral(" 1 BYTE ") + num(b);
    } else if (sender == dsctl::btnRun) {
        lines << QStringLiteral("TargetIOWrite 129");
    }
    // Power Up, Check ID and Stop have the preamble's lines only.
    return true;
}

// Builds the complete script for one button: resets Op's per-run fields, adds the preamble and
// hands over to the one method that knows the sender. Op.Start, Op.Count, Op.FuseText and
// Op.LockText are not reset here, so the caller must set those the operation uses. On false the
// lines hold an unfinished script without the closing mark and must not be run.
bool TAtrium::ComposeLines(const QString &sender)
{
    const TDevice &d = *Device();
    Op.Sender = sender;
    // Both offsets are counted from the start of the application section: 0x810000 with a section
    // at 0x800000 gives 0x10000. The user signature branches use this value as their start
    // address.
    Op.UserSigOffset = d.UserSignatureOffset - d.FlashAppSectionOffset;
    Op.ProductionSigOffset = d.ProductSignatureOffset - d.FlashAppSectionOffset;
    Op.EraseFirst = false;
    // Has to run before the list is cleared, since the list is the only record here of which paths
    // were given a shown name in the previous operation.
    for (const QString &path : std::as_const(Op.TempFiles))
        m_host.Engine()->SetShownFileName(path, {});
    Op.TempFiles.clear();
    AddPreamble(sender);
    // Senders not listed in the first five groups go to otherLines. A new read, write, verify, CRC
    // or blank-check button must be added both here and in the method that builds its lines.
    const bool composed =
        isOneOf(sender, {dsctl::btnFlashRead, dsctl::btnUserSigRead, dsctl::btnEepromRead, dsctl::btnProductionSigRead,
                         dsctl::btnReadSigmaPower, dsctl::btnReadAMSStatus, dsctl::btnAMSContinuous,
                         dsctl::btnAMSCordicRead, dsctl::btnAMSCordicContinuous})
            ? readLines(sender)
        : isOneOf(sender, {dsctl::btnFlashWrite, dsctl::btnUserSigWrite, dsctl::btnEepromWrite, dsctl::btnWriteSigmaPower})
            ? writeLines(sender)
        : isOneOf(sender, {dsctl::btnFlashVerify, dsctl::btnUserSigVerify, dsctl::btnEepromVerify})
            ? verifyLines(sender)
        : isOneOf(sender, {dsctl::btnFlashReadCRC, dsctl::btnUserSigReadCRC, dsctl::btnEepromReadCRC})
            ? checksumLines(sender)
        : isOneOf(sender, {dsctl::btnBlankCheckFlash, dsctl::btnBlankCheckUserSig, dsctl::btnBlankCheckEeprom,
                           dsctl::btnBlankCheckDevice})
            ? blankCheckLines(sender)
            : otherLines(sender);
    if (!composed)
        return false;
    // Appended last and only after success, so a script that has this line was composed to its
    // end.
    ScriptLines() << QStringLiteral(";FinishedOK");
    return true;
}
