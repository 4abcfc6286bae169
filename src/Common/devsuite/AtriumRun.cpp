// The run of a composed operation: channel 0's lines run in the host's main
// ticks while the window waits in an event loop that each tick wakes, then
// the outcome is collected, the programmer reset where the operation calls
// for it, and the result shown before the window goes back to idle.
#include "Common/devsuite/Atrium.h"

#include "Common/devices/Device.h"
#include "Common/devices/DeviceList.h"
#include "Common/devsuite/AtriumFuseResults.h"
#include "Common/devsuite/AtriumIdResults.h"
#include "Common/devsuite/AtriumHost.h"
#include "Common/devsuite/AtriumMemoryResults.h"
#include "Common/engine/ZenoScript.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/ZenoFrame.h"
#include "components/channel/KelvoFrame.h"

#include <QEventLoop>
#include <QFile>

#include <cstdio>

namespace {

const QString kWaitDisconnection = QStringLiteral("Wait State=WAITDISCONNECTION");

// The memory operations by their buttons.
struct TMemoryButton {
    TAtriumControlName name;
    TAtriumMemoryOp op;
    TAtriumArea area;
};
constexpr TMemoryButton kMemoryButtons[] = {
    {dsctl::btnAutoProgram, TAtriumMemoryOp::AutoProgram, TAtriumArea::Flash},
    {dsctl::btnFlashRead, TAtriumMemoryOp::Read, TAtriumArea::Flash},
    {dsctl::btnUserSigRead, TAtriumMemoryOp::Read, TAtriumArea::UserSig},
    {dsctl::btnEepromRead, TAtriumMemoryOp::Read, TAtriumArea::Eeprom},
    {dsctl::btnFlashWrite, TAtriumMemoryOp::Write, TAtriumArea::Flash},
    {dsctl::btnUserSigWrite, TAtriumMemoryOp::Write, TAtriumArea::UserSig},
    {dsctl::btnEepromWrite, TAtriumMemoryOp::Write, TAtriumArea::Eeprom},
    {dsctl::btnFlashVerify, TAtriumMemoryOp::Verify, TAtriumArea::Flash},
    {dsctl::btnUserSigVerify, TAtriumMemoryOp::Verify, TAtriumArea::UserSig},
    {dsctl::btnEepromVerify, TAtriumMemoryOp::Verify, TAtriumArea::Eeprom},
    {dsctl::btnBlankCheckFlash, TAtriumMemoryOp::BlankCheck, TAtriumArea::Flash},
    {dsctl::btnBlankCheckUserSig, TAtriumMemoryOp::BlankCheck, TAtriumArea::UserSig},
    {dsctl::btnBlankCheckEeprom, TAtriumMemoryOp::BlankCheck, TAtriumArea::Eeprom},
    {dsctl::btnFlashReadCRC, TAtriumMemoryOp::Crc, TAtriumArea::Flash},
    {dsctl::btnUserSigReadCRC, TAtriumMemoryOp::Crc, TAtriumArea::UserSig},
    {dsctl::btnEepromReadCRC, TAtriumMemoryOp::Crc, TAtriumArea::Eeprom},
    {dsctl::btnBlankCheckDevice, TAtriumMemoryOp::DeviceBlankCheck, TAtriumArea::Flash},
};

const TMemoryButton *memoryButton(const QString &sender)
{
    for (const TMemoryButton &button : kMemoryButtons)
        if (sender == button.name)
            return &button;
    return nullptr;
}

struct TFuseButton {
    TAtriumControlName name;
    TAtriumFuseOp op;
};
constexpr TFuseButton kFuseButtons[] = {
    {dsctl::btnReadFuseBytes, TAtriumFuseOp::FuseRead},     {dsctl::btnFuseVerify, TAtriumFuseOp::FuseVerify},
    {dsctl::btnWriteFuseBytes, TAtriumFuseOp::FuseWrite},   {dsctl::btnFuseErase, TAtriumFuseOp::FuseErase},
    {dsctl::btnReadLockBytes, TAtriumFuseOp::SecurityRead}, {dsctl::btnLockVerify, TAtriumFuseOp::SecurityVerify},
    {dsctl::btnWriteLockBytes, TAtriumFuseOp::SecurityWrite}, {dsctl::btnSecurityErase, TAtriumFuseOp::SecurityErase},
};

bool isSecurity(TAtriumFuseOp op)
{
    return op == TAtriumFuseOp::SecurityRead || op == TAtriumFuseOp::SecurityVerify
           || op == TAtriumFuseOp::SecurityWrite || op == TAtriumFuseOp::SecurityErase;
}

TAtriumRunKind runKind(const QString &sender)
{
    if (sender == dsctl::btnFlashWrite)
        return TAtriumRunKind::FlashWrite;
    if (sender == dsctl::btnUserSigWrite)
        return TAtriumRunKind::UserSigWrite;
    if (sender == dsctl::btnEepromWrite)
        return TAtriumRunKind::EepromWrite;
    return sender == dsctl::btnCheckSig ? TAtriumRunKind::CheckId : TAtriumRunKind::Other;
}

} // namespace

void TAtrium::EngineTicked()
{
    if (m_runLoop)
        m_runLoop->quit();
}

void TAtrium::waitForRun()
{
    TZenoScript &engine = *m_host.Engine();
    const TKelvo &kelvo = *engine.ChannelPanels(0);
    QEventLoop loop;
    QEventLoop *outer = m_runLoop; // a follow-on operation waits inside this one
    m_runLoop = &loop;
    while (kelvo.GetCommsErrorStatus() == 0) {
        const QStringList &lines = engine.ChannelLines(0);
        if (engine.ChannelLineIndex(0) >= lines.size() - 1 || StopRequested || Closing
            || kelvo.GetSystemErrorStatus() != 0 || engine.CurrentLine(0) == kWaitDisconnection)
            break;
        loop.exec();
    }
    m_runLoop = outer;
}

void TAtrium::cleanUpRun()
{
    TZenoScript &engine = *m_host.Engine();
    ProgressPosition = 0;
    m_host.ShowStatusText(2, QString());
    engine.OnScriptProgress = nullptr;
    m_host.SetTimerRunning(false);
    emit changed();
}

void TAtrium::showBox(const TAtriumResultBox &box)
{
    if (ShowResultBox && !m_host.AutoRun())
        ShowResultBox(box);
    else
        CustomMessageDlg(box.Text, box.Error ? mtError : mtInformation, {mbOK});
}

void TAtrium::RunOperation(const QString &sender)
{
    TZenoScript &engine = *m_host.Engine();
    TKelvo &kelvo = *engine.ChannelPanels(0);
    struct CleanUp {
        TAtrium &suite;
        ~CleanUp() { suite.cleanUpRun(); }
    } cleanUp{*this};

    kelvo.SkipBlankPageWrite = Op.Range.SkipBlank;
    StopRequested = false;
    ProgressPosition = 0;
    m_host.ShowStatusText(2, QString());
    engine.OnScriptProgress = [this](QObject *, int, int value, int total) { ScriptProgress(value, total); };
    engine.SetAutoProgram(true);
    m_host.SetTimerRunning(true);
    kelvo.SetCurrentErrorMessage(QString());

    waitForRun();
    m_replyLength = engine.Coms().BytesReturned();

    if (kelvo.GetCommsErrorStatus() != 0) {
        ClearProgInfo();
        CustomMessageDlg(QStringLiteral("Communication Error!\n") + kelvo.GetCurrentErrorMessage(), mtError, {mbOK});
        return;
    }
    const bool passed = kelvo.GetOverrideError() != oeScriptError && kelvo.GetSystemErrorStatus() == 0;
    m_host.SetTimerRunning(false);
    const TDevice &device = *Device();
    const bool powerUp = sender == dsctl::btnFlashPowerUp || sender == dsctl::btnPowerUpExternal;
    const bool checkIdEnabled = C(dsctl::btnFlashCheckSig).Enabled;

    TAtriumRunFacts facts;
    facts.Kind = runKind(sender);
    facts.Passed = passed;
    facts.CheckIdEnabled = checkIdEnabled;
    facts.Signature = kelvo.Signature;
    if (!powerUp && checkIdEnabled)
        facts.SignatureMatch = AtriumSignatureMatches(
            kelvo.Signature, kelvo.SignatureMask,
            {qint64(ExpectedSignatures[0]), qint64(ExpectedSignatures[1]), qint64(ExpectedSignatures[2])});
    facts.ErrorMessage = kelvo.GetCurrentErrorMessage();
    facts.DiagnosticInfo = kelvo.DiagnosticInfo;
    facts.UartIsp = device.MicroType == 7 || device.MicroType == 8;
    facts.FlashRetry = kelvo.FlashRetry;
    facts.EepromRetry = kelvo.EepromRetry;
    facts.EepromAreaName = ProjectFrame->FEepromAreaName;
    facts.Sigma = device.GetIsSigmaDevice();
    facts.SpiSettings = ProjectFrame->S(ectl::tsSPISettings).Shown;
    facts.HardwareSpi = ProjectFrame->S(ectl::radHardwareSPI).Checked;
    facts.TargetMaxSpi = ProjectFrame->S(ectl::edTargetMaxSPI).Text;
    const TAtriumRunDetails details = AtriumFailureDetails(facts);

    DiagnosticTab = engine.UseAutoInit;
    TargetDetails = AtriumTargetDetailsPage(targetFacts(Op.AttachedType));
    DiagnosticInformation = AtriumDiagnosticPage(diagnosticFacts(Op.AttachedType));

    const bool continuous = sender == dsctl::btnAMSCordicContinuous
                            || sender == dsctl::btnAGCContinuous || sender == dsctl::btnAMSContinuous;
    if (!device.GetIsAMSDevice() && (!passed || !(powerUp || continuous))) {
        QString message;
        bool stay = false;
        engine.ProcessLine(0, QStringLiteral("RESETZENO"), message, stay);
    }
    const QString note = AtriumBlockSizeNote(engine.CurrentBlockSize);
    if (StopRequested) {
        CustomMessageDlg(QStringLiteral("Aborted!"), mtInformation, {mbOK});
        return;
    }
    showRunResult(sender, passed, details.Details, note);
}

void TAtrium::showRunResult(const QString &sender, bool passed, const QString &details, const QString &note)
{
    if (fuseResult(sender, passed, details) || eraseResult(sender, passed, details)
        || identityResult(sender, passed, details) || specialReadResult(sender, passed, details, note))
        return;
    const TMemoryButton *button = memoryButton(sender);
    if (!button)
        return;
    const TDevice &device = *Device();
    TAtriumMemoryRun run;
    run.Op = button->op;
    run.Area = button->area;
    run.Passed = passed;
    run.Details = details;
    run.BlockSizeNote = note;
    run.Start = Op.Start;
    run.Length = Op.Count;
    run.EepromAreaName = ProjectFrame->FEepromAreaName;
    run.UserSigAreaName = ProjectFrame->FUserSigAreaName;
    run.VerifyAfterWrite = Op.Range.Verify;
    run.CheckCrc = Op.Range.CheckCRC;
    const TKelvo &kelvo = *m_host.Engine()->ChannelPanels(0);
    run.AdditionalInformation = kelvo.AdditionalInformation;
    run.BlankValue = BlankValue;
    run.FlashCRC = kelvo.FlashCRC;
    run.EepromCRC = kelvo.EepromCRC;
    run.Sigma = device.GetIsSigmaDevice();
    run.FlashStart = device.FlashStartAddress;
    run.FlashSize = device.FlashSize;
    if (run.Op == TAtriumMemoryOp::Read && passed) {
        const QString file = TempFile(
                                      run.Area == TAtriumArea::Eeprom ? QStringLiteral("eeprom.tmp") : QStringLiteral("flash.tmp"));
        const qint64 base = run.Area == TAtriumArea::Flash     ? device.FlashStartAddress
                            : run.Area == TAtriumArea::UserSig ? Op.UserSigOffset
                                                               : 0;
        if (QFile::exists(file)) {
            MergeBuffers(run.Area, file, qint32(run.Start - base));
            SetCheckSum(run.Area);
        } else {
            run.MissingReadFile = file;
        }
    }
    if (run.Op == TAtriumMemoryOp::Verify)
        emit bufferChanged(run.Area);
    if (const std::optional<TAtriumResultBox> box = AtriumMemoryResult(run))
        showBox(*box);
}

bool TAtrium::fuseResult(const QString &sender, bool passed, const QString &details)
{
    const TFuseButton *button = nullptr;
    for (const TFuseButton &b : kFuseButtons)
        if (sender == b.name)
            button = &b;
    if (!button)
        return false;
    const bool security = isSecurity(button->op);
    TFuseFrame *frame = security ? ProjectFrame->fFuseLockBytes : HostedFuseFrame;
    TDevice &device = *Device();
    if (button->op == TAtriumFuseOp::SecurityWrite)
        NeedsReset = true;
    TAtriumFuseRun run;
    run.Op = button->op;
    run.Passed = passed;
    run.Details = details;
    run.VerifyEnabled = C(security ? dsctl::btnLockVerify : dsctl::btnFuseVerify).Enabled;
    run.ATtiny = device.GetIsATtinyDevice();
    const TAtriumFuseSteps steps = AtriumFuseStepsFor(run.Op, run.VerifyEnabled);
    if (passed && steps.ShowReadBack && frame) {
        TZenoScript &engine = *m_host.Engine();
        const std::span<quint8> buffer = engine.ChannelReadBuffer(0);
        const QByteArray read(reinterpret_cast<const char *>(buffer.data()), int(buffer.size()));
        const int count = engine.ChannelPanels(0)->FuseCount;
        if (security)
            run.ReadBack = AtriumShowReadBack(*frame, device.LockBytes, device.GetIsSigmaDevice(), read, count,
                                              steps.Prefix);
        else
            run.ReadBack = AtriumShowReadBack(*frame, device.FuseBytes, false, read, count, steps.Prefix);
        if (run.ReadBack.Problem.isEmpty() && steps.Compare)
            run.Differences = AtriumFuseDifferences(AtriumFuseRows(*frame));
    }
    const TAtriumFuseOutcome outcome = AtriumFuseResult(run);
    showBox(outcome.Box);
    if (outcome.ClearTargets && frame)
        frame->ClearTargetFuses();
    if (outcome.VerifyFollows)
        btnProcessNested(dsctl::btnFuseVerify);
    emit changed();
    return true;
}

bool TAtrium::eraseResult(const QString &sender, bool passed, const QString &details)
{
    if (!isOneOf(sender, {dsctl::btnTargetFlashErase, dsctl::btnTargetEepromErase, dsctl::btnUserSigTargetErase,
                          dsctl::btnTargetErase}))
        return false;
    if (AutoUploading)
        return true;
    const TDevice &device = *Device();
    TZenoFrame &frame = *ProjectFrame;
    TAtriumEraseRun run;
    run.ProjectFrameButton = sender == dsctl::btnTargetErase;
    run.Area = sender == dsctl::btnTargetEepromErase    ? TAtriumArea::Eeprom
               : sender == dsctl::btnUserSigTargetErase ? TAtriumArea::UserSig
                                                        : TAtriumArea::Flash;
    run.Passed = passed;
    run.Details = details;
    run.EepromAreaName = frame.FEepromAreaName;
    run.UserSigAreaName = frame.FUserSigAreaName;
    run.RestoreNvr = frame.S(ectl::chRestoreNVR).Checked;
    run.SectorErase = frame.S(ectl::cbdWinbondErase).ItemIndex == 1;
    run.SectorStart = qint64(frame.S(ectl::heWinbondStart).Number);
    run.SectorEnd = qint64(frame.S(ectl::heWinbondEnd).Number);
    run.Device = device.GetIsATXmegaDevice() ? TAtriumEraseDevice::Xmega
                 : device.GetIsSigmaDevice() ? TAtriumEraseDevice::Sigma
                 : device.GetIsWinbondDevice() || device.GetIsMacronixOrSpansionOrMicronDevice()
                     ? TAtriumEraseDevice::SerialFlash
                 : device.GetIsSTM32Device() ? TAtriumEraseDevice::Stm32
                                             : TAtriumEraseDevice::Other;
    const TAtriumEraseOutcome outcome = AtriumEraseResult(run);
    if (!outcome.Question) {
        CustomMessageDlg(outcome.Box.Text, outcome.Box.Error ? mtError : mtInformation, {mbOK});
        return true;
    }
    constexpr int kYes = 6;
    if (CustomMessageDlg(outcome.Box.Text, mtInformation, {mbYes, mbNo}) != kYes)
        return true;
    static const QString kBlankChecks[] = {QString(), dsctl::btnBlankCheckFlash, dsctl::btnBlankCheckEeprom,
                                           dsctl::btnBlankCheckUserSig, dsctl::btnBlankCheckDevice};
    btnProcessNested(kBlankChecks[int(outcome.OnYes)]);
    return true;
}

void TAtrium::btnProcessNested(const QString &sender)
{
    // The running operation's guard would refuse the follow-on's click.
    const bool running = OperationRunning;
    OperationRunning = false;
    btnProcess(sender);
    OperationRunning = Busy = running;
}

bool TAtrium::identityResult(const QString &sender, bool passed, const QString &details)
{
    const TKelvo &kelvo = *m_host.Engine()->ChannelPanels(0);
    static constexpr std::pair<TAtriumControlName, TAtriumSpecialOp> kSpecial[] = {
        {dsctl::btnRun, TAtriumSpecialOp::RunTarget},
        {dsctl::btnStop, TAtriumSpecialOp::StopTarget},
        {dsctl::btnReadSAM7LockBits, TAtriumSpecialOp::PageLockRead},
        {dsctl::btnFlashPowerUp, TAtriumSpecialOp::PowerUp},
        {dsctl::btnPowerUpExternal, TAtriumSpecialOp::PowerUpExternal},
    };
    for (const auto &[name, op] : kSpecial) {
        if (sender != name)
            continue;
        if (const std::optional<TAtriumResultBox> box = AtriumSpecialResult(op, passed, details, 0, kelvo.NIMBPageLockBits))
            showBox(*box);
        else if (Dialogs.MonitorSupply)
            Dialogs.MonitorSupply(Op.AttachedType, true, op == TAtriumSpecialOp::PowerUpExternal);
        return true;
    }
    if (sender != dsctl::btnCheckSig)
        return false;
    const TDevice &device = *Device();
    TZenoFrame &frame = *ProjectFrame;
    TAtriumCheckIdFacts f;
    f.Passed = passed;
    f.SystemError = kelvo.GetSystemErrorStatus();
    f.ReadSignature = kelvo.ReadSignature;
    f.Signature = kelvo.Signature;
    f.SignatureMatch = C(dsctl::btnFlashCheckSig).Enabled
                       && AtriumSignatureMatches(kelvo.Signature, kelvo.SignatureMask,
                                                 {qint64(ExpectedSignatures[0]), qint64(ExpectedSignatures[1]),
                                                  qint64(ExpectedSignatures[2])});
    for (int i = 0; i < 3; ++i)
        f.Expected[size_t(i)] = qint64(ExpectedSignatures[size_t(i)]);
    if (TDeviceList *library = m_host.DeviceLibrary()) {
        const int index = library->FindDeviceBySignature(kelvo.Signature);
        if (const TDevice *match = index >= 0 ? library->GetDevice(index) : nullptr)
            f.MatchingDevice = match->DeviceName;
    }
    f.ExpectedDevice = device.DeviceName;
    f.ReadJTAGID = kelvo.ReadJTAGID;
    f.JTAGReadID = kelvo.JTAGReadID;
    f.ExpectedJTAGID = quint32(frame.S(ectl::heJTAGID).Number);
    f.JtagChain = frame.S(ectl::chJTAGChain).Checked;
    f.DevicesBefore = int(frame.S(ectl::spDevicesBefore).Value);
    f.InstructionsBefore = int(frame.S(ectl::spInstructionsBefore).Value);
    f.DevicesAfter = int(frame.S(ectl::spDevicesAfter).Value);
    f.InstructionsAfter = int(frame.S(ectl::spInstructionsAfter).Value);
    f.IRLength = quint32(frame.S(ectl::heIRLength).Number);
    f.ReadJTAGIDOpcode = quint32(frame.S(ectl::heReadJTAGID).Number);
    f.DeviceName = device.DeviceName;
    f.TargetPod = frame.S(ectl::coTargetPod).Text;
    f.Details = details;
    showBox(AtriumCheckIdResult(f));
    return true;
}
