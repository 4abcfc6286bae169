// The road of one suite operation up to its script: the link check with
// its baud-rate policy, the programmer's status and version, the rebuild of
// a changed base project, the checks that refuse an operation before any
// line exists, and the engine callbacks an operation installs.
#include "Common/devsuite/Atrium.h"

#include "Common/ZenoInfo.h"
#include "Common/devices/Device.h"
#include "Common/devsuite/AtriumHost.h"
#include "Common/engine/ZenoScript.h"
#include "Common/files/PRJReader.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/ZenoFrame.h"
#include "platform/Clock.h"
#include "platform/DelphiFormat.h"
#include "platform/VXInifiles.h"

#include <QFileInfo>

namespace {

constexpr int kNormalRate = 38400;
constexpr int kMuxProgrammer = 11;
constexpr int kProgrammingStatus = 33;

// Firmware versions compare in hundredths: 5.12 read as a double is below 5.12.
int hundredths(double version)
{
    return int(std::lround(version * 100));
}

} // namespace

void TAtrium::ShowCommsFailure()
{
    // Help explains the link's settings while the box stays open.
    CustomMessageDlg(GetCommsErrorMessage(), mtError, {mbOK, mbHelp}, 24);
}

QString TAtrium::GetCommsErrorMessage() const
{
    TZenoScript &engine = *m_host.Engine();
    return QStringLiteral("Operation:\tCommunicating with programmer\nResult:\t\tFail\n\nAttempt made using:\n")
        + QStringLiteral("Com Port:\tCOM%1\nBaud Rate:\t%2\nAddress\t\t%3\nTimeout:\t%4ms.\n")
              .arg(engine.Coms().ComNumber())
              .arg(engine.Coms().Baud())
              .arg(engine.ChannelPanels(0)->AddressNode())
              .arg(engine.Coms().Timeout());
}

bool TAtrium::statusAnswered()
{
    if (m_host.Engine()->GetSystemStatus(0, 1, false, false))
        return true;
    ClearProgInfo();
    return false;
}

void TAtrium::ClearProgInfo()
{
    labProg.clear();
    emit changed();
}

bool TAtrium::CheckComPort()
{
    TZenoScript &engine = *m_host.Engine();
    TZenoComs &coms = engine.Coms();
    TKelvo &kelvo = *engine.ChannelPanels(0);
    if (!engine.TestComPort()) {
        ClearProgInfo();
        return false;
    }
    // Our own polls decide the rate; the engine's port check stays out.
    const auto poll = [&engine] { return engine.GetSystemStatus(0, 1, false, true); };
    if (!poll()) {
        bool failed = false;
        bool rateChanged = false;
        int rate = 0;
        if (coms.Baud() != kNormalRate)
            rate = kNormalRate;
        else if (engine.FastBaudRate != kNormalRate)
            rate = engine.FastBaudRate;
        else
            failed = true;
        if (!failed) {
            coms.SetOpen(false);
            coms.SetBaud(rate);
            engine.ComPortReady = false;
            platform::currentClock().sleepMs(100);
            rateChanged = true;
            if (!engine.TestComPort()) {
                coms.SetBaud(kNormalRate);
                failed = true;
            } else {
                failed = !poll();
            }
        }
        if (failed) {
            QString text = QStringLiteral("Failed to communicate with attached programmer, using:\n")
                + QStringLiteral("Com Port:\tCOM%1\n").arg(coms.ComNumber());
            if (rateChanged) {
                text += QStringLiteral("Baud Rates:\t38400 and %1\n").arg(engine.FastBaudRate);
                coms.SetOpen(false);
                coms.SetBaud(kNormalRate);
                engine.ComPortReady = false;
            } else {
                text += QStringLiteral("Baud Rate:\t%1\n").arg(coms.Baud());
            }
            text += QStringLiteral("Address\t\t%1\nTimeout:\t%2ms.\n\n").arg(kelvo.AddressNode()).arg(coms.Timeout())
                + coms.GetCommsError(quint8(kelvo.GetCommsErrorStatus())) + u'.';
            ClearProgInfo();
            platform::currentNotifier().showMessage(text, mtError, {mbOK, mbHelp});
            return false;
        }
    }

    if (kelvo.GetVersionNumber().isEmpty()) {
        TProgTypes model = ptUnknownProgrammer;
        if (!engine.GetFirmwareVersion(0, model))
            return false;
    }
    bool ok = false;
    FirmwareVersion = TZenoScript::StripVersionNumber(kelvo.GetVersionNumber()).toDouble(&ok);
    if (!ok)
        FirmwareVersion = 0;
    if (hundredths(FirmwareVersion) < 401 || engine.FastBaudRate == coms.Baud())
        return true;

    engine.ComPortReady = false;
    if (TZenoScript::ConvertBaudRate(engine.FastBaudRate) == -1) {
        CustomMessageDlg(QStringLiteral("Error, invalid baud rate %1").arg(engine.FastBaudRate), mtError, {mbOK});
        return false;
    }
    if (!engine.IncreaseBaudRate(engine.FastBaudRate)) {
        CustomMessageDlg(QStringLiteral("Error, failed to increase baud rate to %1").arg(engine.FastBaudRate), mtError,
                         {mbOK});
        return false;
    }
    if (!engine.ComPortReady)
        engine.ComPortReady = engine.TestComPort();
    return engine.ComPortReady;
}

QString TAtrium::muxChannelText() const
{
    return QStringLiteral(" (MUX Channel ") + QString::number(MuxChannel) + u')';
}

bool TAtrium::UpdateProgInfo(int &attachedType)
{
    TZenoScript &engine = *m_host.Engine();
    TProgTypes model = ptUnknownProgrammer;
    bool advise = true;
    if (!engine.TestVersion(0, model, true, advise)) {
        ClearProgInfo();
        return false;
    }
    attachedType = int(model);
    labProg = QStringLiteral("Connected to '") + engine.GetProgDescription(model)
        + QStringLiteral("' programmer at address ") + QString::number(engine.ChannelPanels(0)->AddressNode());
    if (model == kMuxProgrammer)
        labProg += muxChannelText();
    labProg += QStringLiteral(" using COM") + QString::number(engine.Coms().ComNumber()) + QStringLiteral(" at baud rate ")
        + QString::number(engine.Coms().Baud());
    C(dsctl::btnSetMultiPlexer).Visible = model == kMuxProgrammer;
    emit changed();
    return true;
}

void TAtrium::btnProcess(const QString &sender)
{
    // A click while an operation runs would rebuild channel 0's list under it.
    if (OperationRunning || !m_host.Engine())
        return;
    if (!CheckComPort())
        return;
    OperationRunning = true;
    Busy = true;
    TZenoScript &engine = *m_host.Engine();
    if (!statusAnswered()) {
        ShowCommsFailure();
    } else {
        WorkFile->UpdateFile();
        QString message;
        bool stay = false;
        if ((!RebuildBaseProject() || engine.ProcessLine(0, QStringLiteral("RESETZENO"), message, stay))
            && ProcessClick(sender))
            RunOperation(sender);
    }
    OperationRunning = false;
    Busy = false;
    ProgressMax = ProgressPosition = 0;
    ProgressText.clear();
    for (int panel = 0; panel < 3; ++panel)
        m_host.ShowStatusText(panel, QString());
    emit changed();
}

bool TAtrium::entryChecks(const QString &sender)
{
    TZenoScript &engine = *m_host.Engine();
    TKelvo &kelvo = *engine.ChannelPanels(0);
    const TDevice *device = Device();
    if (ProjectName.toUpper() == kDefaultName || FileName.isEmpty() || !device) {
        CustomMessageDlg(QStringLiteral("Please Save this project before continuing"), mtError, {mbOK});
        Save();
        return false;
    }
    // Script lines split their fields at "#".
    if (BaseProject.contains(u'#')) {
        CustomMessageDlg(QStringLiteral("The base project path '") + BaseProject
                             + QStringLiteral("' holds a '#', which script lines cannot carry.\n"
                                              "Please move or rename the base project."),
                         mtError, {mbOK});
        return false;
    }
    if (engine.UseAutoInit && hundredths(FirmwareVersion) < 512) {
        engine.UseAutoInit = false;
        CustomMessageDlg(QStringLiteral("This version of firmware of the attached programmer does not support the new "
                                        "'GO_AUTO_INIT' command.\n\nAttached programmer is running firmware version ")
                             + platform::FloatToStr(FirmwareVersion)
                             + QStringLiteral(".\nThe minimum required for this feature is version 5.12.\nThis option "
                                              "has been switched off!"),
                         mtWarning, {mbOK});
    }
    Op = TOperation();
    const QString project = CompiledProject();
    if (QFileInfo::exists(project)) {
        TPRJReader reader;
        if (!reader.LoadFromFile(project, false, true))
            return false;
    }
    kelvo.DiagnosticInfo.clear();
    kelvo.ProgRetry = kelvo.FlashRetry = kelvo.EepromRetry = -1;

    if (isEraseSender(sender) && !AutoUploading) {
        if (!EraseAllowed) {
            CustomMessageDlg(QStringLiteral("To perform an erase please set 'Erase Options' in the base project.\n"
                                            "Please remember to Save and re-build project after making the required "
                                            "changes."),
                             mtError, {mbOK});
            m_host.OpenDocument(BaseProject);
            return false;
        }
        if (CustomMessageDlg(EraseQuestion(sender), mtInformation, {mbYes, mbNo}) == mrNo)
            return false;
    }

    platform::currentClock().sleepMs(100);
    if (!statusAnswered()) {
        ShowCommsFailure();
        return false;
    }
    EngineUsed = true;
    if (kelvo.GetSystemErrorStatus() != 0 || NeedsReset) {
        NeedsReset = false;
        QString message;
        bool stay = false;
        engine.ProcessLine(0, QStringLiteral("RESETZENO"), message, stay);
    }
    if (!statusAnswered()) {
        ShowCommsFailure();
        return false;
    }
    if (!UpdateProgInfo(Op.AttachedType))
        return false;
    if (!IsProjectCompatible(TargetProgrammerType, Op.AttachedType)) {
        platform::currentNotifier().showMessage(
            QStringLiteral("This project is designed for a '") + engine.GetProgDescription(TargetProgrammerType)
                + QStringLiteral("' and can't be used with a '") + engine.GetProgDescription(Op.AttachedType)
                + QStringLiteral("'."),
            mtError, {mbOK});
        return false;
    }
    if (Op.AttachedType == kMuxProgrammer && !engine.SetMUXChannels(0, quint8(MuxChannel - 1))) {
        platform::currentNotifier().showMessage(QStringLiteral("Operation:\tSet Tindle MUX Channel\nResult\t\tFailed."),
                                                mtError, {mbOK});
        return false;
    }

    const auto fuseText = [this](TFuseFrame *frame, bool forWrite, bool warn, QString &text) {
        std::array<quint8, 4> bytes{};
        QString status;
        if (frame && frame->GetFuseString(forWrite, warn, bytes, status, text, false))
            return true;
        if (status != QLatin1String("Cancelled"))
            CustomMessageDlg(status, mtError, {mbOK});
        return false;
    };
    const bool forWrite = isOneOf(sender, {dsctl::btnWriteFuseBytes, dsctl::btnWriteLockBytes});
    if (isOneOf(sender,
                {dsctl::btnWriteFuseBytes, dsctl::btnReadFuseBytes, dsctl::btnFuseVerify, dsctl::btnFuseErase})) {
        if (!fuseText(HostedFuseFrame, forWrite, true, Op.FuseText))
            return false;
    } else if (isOneOf(sender, {dsctl::btnWriteLockBytes, dsctl::btnReadLockBytes, dsctl::btnLockVerify,
                                dsctl::btnSecurityErase})) {
        if (!fuseText(ProjectFrame->fFuseLockBytes, forWrite, true, Op.LockText))
            return false;
    } else if (sender == dsctl::btnAutoProgram) {
        if (!fuseText(HostedFuseFrame, true, false, Op.FuseText)
            || !fuseText(ProjectFrame->fFuseLockBytes, true, false, Op.LockText))
            return false;
    } else if (sender != dsctl::btnCheckSig) {
        SetRange(Op.Start, Op.Count);
    }

    if (!QFileInfo::exists(project)) {
        CustomMessageDlg(QStringLiteral("Failed to find compiled base project '") + project
                             + QStringLiteral("'.\nPlease re-build project!"),
                         mtError, {mbOK});
        sbtnOpenBaseClick();
        return false;
    }
    return true;
}

bool TAtrium::ProcessClick(const QString &sender)
{
    return entryChecks(sender) && ComposeLines(sender);
}

void TAtrium::btnResetClick()
{
    if (!m_host.Engine())
        return;
    int attached = 0;
    if (!CheckComPort() || !UpdateProgInfo(attached))
        return;
    platform::currentClock().sleepMs(200);
    if (!statusAnswered()) {
        ShowCommsFailure();
        return;
    }
    QString message;
    bool stay = false;
    if (m_host.Engine()->ProcessLine(0, QStringLiteral("FORCERESET"), message, stay)) {
        UpdateProgInfo(attached);
        CustomMessageDlg(QStringLiteral("Operation:\tRESET Programmer\nResult:\t\tPASS\n\nThe programmer has now been "
                                        "reset.\nThe Programmer Controlled Target Power Supply is now switched OFF.\n"
                                        "The External VCC switch is now switched OFF.\nAll programmer I/O pins are "
                                        "now tri-stated or in their dormant state."),
                         mtInformation, {mbOK});
    } else {
        CustomMessageDlg(QStringLiteral("Failed to Reset programmer!"), mtError, {mbOK});
    }
    ProgrammerUsed = true;
}

void TAtrium::btnGetVoltageClick(bool external)
{
    int attached = 0;
    if (m_host.Engine() && CheckComPort() && UpdateProgInfo(attached) && Dialogs.MonitorSupply)
        Dialogs.MonitorSupply(attached, false, external);
}

void TAtrium::ScriptProgress(int pageIndex, int pageTotal)
{
    // The engine's total is one more than the number of pages.
    ProgressMax = pageTotal - 1;
    ProgressPosition = pageIndex + 1;
    ProgressText.clear();
    if (Op.Count > 0 && ProgressMax > 0) {
        const qint64 done = qint64(Op.Count) * qMin(ProgressPosition, ProgressMax) / ProgressMax;
        ProgressText = QStringLiteral("%1 of %2 bytes").arg(done).arg(Op.Count);
    }
    m_host.ShowStatusText(2, QStringLiteral("Page %1 out of %2").arg(pageIndex + 1).arg(pageTotal - 1));
    emit changed();
}

void TAtrium::FormKeyDown(int key)
{
    constexpr int kEscape = 27;
    if (key != kEscape || m_host.AutoRun() || !m_host.Engine())
        return;
    StopRequested = true;
    m_host.Engine()->SetAutoProgram(false);
}

void TAtrium::canExecute()
{
    bool any = false;
    for (TAtriumControlName box : {dsctl::chCheckSignature, dsctl::chErase, dsctl::chWriteFuses, dsctl::chWriteFlash,
                                   dsctl::chWriteEeprom, dsctl::chWriteSecurity})
        any = any || C(box).Checked;
    C(dsctl::btnAutoProgram).Enabled = any;
    emit changed();
}
