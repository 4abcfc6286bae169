// Binding the project to a device of the library: the identity, signatures
// and JTAG identity written at once, then either every device default
// applied through the pages' own handlers or the editor reloaded.
#include "Common/project/ZenoFrame.h"

#include "Common/devices/Device.h"
#include "Common/project/EditorControlGroups.h"
#include "Common/devices/SelectDevice.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/ZenoFrameMemoryPage.h"
#include "platform/VXInifiles.h"

namespace {

const QString kTarget = QStringLiteral("Target");
const QString kJtag = QStringLiteral("JTAG");
const QString kOptions = QStringLiteral("Options");

// Runs at the end of a refresh, also when a step threw.
class TDeviceChangeGuard
{
public:
    // Keeps a reference, so the event must outlive the guard. applyDeviceDefaults passes a member
    // of the frame, which does.
    explicit TDeviceChangeGuard(const std::function<void(const QString &)> &event) : m_event(event) {}
    ~TDeviceChangeGuard()
    {
        // Calling an empty std::function would throw, so an unset event is skipped.
        if (m_event)
            m_event(ectl::btnSelectDevice);
    }
    // A copy would fire the event a second time.
    TDeviceChangeGuard(const TDeviceChangeGuard &) = delete;
    TDeviceChangeGuard &operator=(const TDeviceChangeGuard &) = delete;

private:
    const std::function<void(const QString &)> &m_event;
};

} // namespace

void TZenoFrame::btnSelectDeviceClick()
{
    // All 64 bits are set, which reaches the chooser as the signed value -1.
    SelectDevice(~quint64(0));
}

// Returns true only when the device has really changed. A cancelled choice gives false, and so
// does choosing the same device again, although its keys have been rewritten by then.
bool TZenoFrame::SelectDevice(quint64 signatureFilter)
{
    if (!FDeviceChooser || !FDeviceList || !FWorkFile)
        return false;
    // The chooser fills *FDevice in place, so the old id and name must be copied before the call.
    const int oldId = FDevice->UniqueId;
    const QString oldName = FDevice->DeviceName;
    if (!FDeviceChooser->ChooseDevice(*FDeviceList, QStringLiteral("Select Target Device..."), false, FProgrammer,
                                      qint64(signatureFilter), *FDevice))
        return false;
    const TDevice &d = *FDevice;
    TVXIniFile &ini = *FWorkFile;

    ini.WriteInteger(kTarget, QStringLiteral("UniqueId"), d.UniqueId);
    ini.WriteString(kTarget, QStringLiteral("Device Name"), d.DeviceName);
    ini.WriteString(kTarget, QStringLiteral("Device Version"), d.Version);
    // The device supplies two signatures; the third is reset to 0.
    const quint64 values[3] = {d.Signature1, d.Signature2, 0};
    for (int n = 1; n <= 3; ++n) {
        // The array counts from 0 and the sections from 1: n = 2 fills FSignature[1] and writes
        // section Signature2.
        FSignature[size_t(n - 1)] = values[n - 1];
        TSettingEntry &edit = S(ControlAt(ectl::kSignatureEdits, n - 1));
        edit.Number = qint64(values[n - 1]);
        edit.Text = SignatureText(n);
        ini.WriteString(QStringLiteral("Signature%1").arg(n), QStringLiteral("Value"), edit.Text);
    }

    // The signature boxes; a box whose state changes runs its handler.
    TSettingEntry &first = S(ectl::chSignature1);
    TSettingEntry &second = S(ectl::chSignature2);
    TSettingEntry &third = S(ectl::chSignature3);
    const auto tick = [this](TSettingEntry &box, int n, bool checked) {
        if (box.Checked == checked)
            return;
        // Set before the handler runs, so that the handler sees the new state.
        box.Checked = checked;
        chSignatureClick(n);
    };
    // This box is only ticked here, never unticked: a device without a first signature leaves the
    // tick to its earlier state, and the next step disables the box.
    if (d.Signature1 != 0)
        tick(first, 1, true);
    first.Enabled = d.Signature1 != 0 && d.bAllowSignatureEdit;
    DisableSignature(1, first.Checked);
    tick(second, 2, d.Signature2 != 0);
    // The boxes form a chain, so the order matters: the second can be used only when the first is
    // ticked and enabled, the third only when the second is ticked too. With a first signature, no
    // second one and editing allowed, the second box is enabled and empty and the third is
    // disabled.
    second.Enabled = first.Checked && first.Enabled;
    third.Enabled = second.Checked && first.Enabled;
    // Replaces the earlier call for signature 1 with a stricter condition: a ticked box that may
    // not be edited now passes false.
    DisableSignature(1, first.Checked && first.Enabled);
    DisableSignature(2, second.Checked && first.Enabled);
    DisableSignature(3, third.Checked && second.Enabled && second.Checked);

    TSettingEntry &readId = S(ectl::chReadJTAGID);
    // As with the signature boxes, the handler runs only on a change; the key below is written in
    // either case.
    if (readId.Checked != d.ReadJTAGId) {
        readId.Checked = d.ReadJTAGId;
        chJTAGSignatureClick(ectl::chReadJTAGID);
    }
    ini.WriteBool(kJtag, QStringLiteral("ReadJTAGID"), readId.Checked);
    S(ectl::heReadJTAGID).Number = d.ReadJTAGCommandID;
    ini.WriteInteger(kJtag, QStringLiteral("ReadJTAGIDCommand"), d.ReadJTAGCommandID);
    S(ectl::heIRLength).Number = d.JTAGIRLength;
    ini.WriteInteger(kJtag, QStringLiteral("heIRLength"), d.JTAGIRLength);
    S(ectl::heJTAGID).Number = d.JTAGID;
    // The id goes in as a signed int, so one with the top bit set turns negative: 0x80000001
    // becomes -2147483647. The box above gets the value without this cast.
    ini.WriteInteger(kJtag, QStringLiteral("ID"), int(d.JTAGID));
    ini.UpdateFile();

    if (oldId == d.UniqueId)
        return false;
    // Has to run before the question, which lists what was cleared, and before the editor is
    // reloaded, so that the reload finds the tasks already off.
    const QStringList cleared = clearHiddenTasks();
    if (oldId == 0 && FPagesUnread) {
        // The pages of a project whose device was missing were never read:
        // read them for the device chosen, so its files and ranges stay. Its
        // SPI settings take the device's defaults of today's kind at once.
        ini.WriteString(QStringLiteral("Config Structure"), QStringLiteral("SPI Version"), QStringLiteral("2"));
        ini.UpdateFile();
        ReadData(true);
    } else if (oldId != 0) {
        QString text = QStringLiteral("The project device has changed from ") + QuotedText(oldName)
            + QStringLiteral(" to ") + d.DeviceName;
        if (!cleared.isEmpty())
            text += QStringLiteral("\n\nThe new device does not offer these tasks of the project; they have been "
                                   "cleared:\n")
                + cleared.join(QLatin1Char('\n')) + QStringLiteral("\n");
        const int answer = CustomMessageDlg(
            text + QStringLiteral("\nWould you like to re-initialise the following options to their default values?")
                + QStringLiteral("\n\n- Target Voltage\n- Target Oscillator and SPI Settings\n- Pre-Program State "
                                 "Machine\n- All fuses"),
            mtConfirmation, {mbYes, mbNo}, HelpContext);
        // Answering No keeps the settings and only reloads the editor for the new device. The
        // result is still true, because the device did change.
        if (answer != mrYes) {
            ReadData(true);
            return true;
        }
    }
    // Reached after the answer Yes, and without a question when the project had no device before.
    applyDeviceDefaults();
    return true;
}

// What the project asks of a page or task that the newly chosen device does
// not offer is cleared, so that the compile never stops on a page the user
// cannot see. What only the project type hides stays for when the type
// changes. Returns a line for each.
QStringList TZenoFrame::clearHiddenTasks()
{
    // The changes are made in the work copy and, for the memory pages, in the operation buttons
    // too. The caller shows the returned lines to the user.
    TVXIniFile &ini = *FWorkFile;
    QStringList cleared;
    for (const TArea area : {TArea::Flash, TArea::UserSig, TArea::Eeprom}) {
        const TMemoryPage &page = TMemoryPage::of(area);
        // Radio 0 is the operation 'None', so an area already at 0 needs no clearing and gets no
        // line.
        if (deviceOffersArea(area) || ini.ReadInteger(page.Section, QStringLiteral("Radio"), 0) == 0)
            continue;
        ini.WriteInteger(page.Section, QStringLiteral("Radio"), 0);
        // Keeps the four buttons in step with the key: the first is ticked and the other three are
        // not.
        for (int i = 0; i < 4; ++i)
            S(page.Operations[size_t(i)]).Checked = i == 0;
        const QString name = area == TArea::Flash ? QStringLiteral("Flash")
            : area == TArea::UserSig              ? FUserSigAreaName
            : FDevice->GetIsSigmaDevice()         ? QStringLiteral("NVR")
                                                  : QStringLiteral("EEPROM");
        cleared << QStringLiteral("- ") + name + QStringLiteral(" operation (now 'None')");
    }
    const struct
    {
        // Serves both as the key under Options and as the task's name in the message.
        const char *Key;
        bool Offered;
    } tasks[] = {{"ELF File", offersElfFile()}, {"Lock Device", offersLockDevice()}};
    for (const auto &task : tasks)
        if (!task.Offered && taskOption(task.Key, false)) {
            ini.WriteBool(kOptions, QLatin1String(task.Key), false);
            cleared << QStringLiteral("- ") + QLatin1String(task.Key) + QStringLiteral(" task");
        }
    // With nothing cleared, the file is not written.
    if (!cleared.isEmpty())
        ini.UpdateFile();
    return cleared;
}

void TZenoFrame::applyDeviceDefaults()
{
    // Declared first and so destroyed last: the event fires after the final flush below, when the
    // new settings are on disk.
    const TDeviceChangeGuard fireAtEnd(OnDeviceChange);
    const TDevice &d = *FDevice;
    TVXIniFile &ini = *FWorkFile;
    {
        const bool wasLoading = FLoading;
        // While FLoading is set, SPISettingChange returns before it stores anything, so filling
        // the panel does not write half-updated settings.
        FLoading = true;
        try {
            UpdateDevicePanel(true, true, true, true);
        } catch (...) {
            FLoading = wasLoading;
            throw;
        }
        // The earlier value is put back instead of false, in case a load was already running; the
        // catch block does the same when the update throws.
        FLoading = wasLoading;
    }

    // Each data file is read again for the new device's areas, as opening
    // the project reads it.
    for (const TArea area : {TArea::Flash, TArea::UserSig, TArea::Eeprom}) {
        const QString &fileName = areaFileName(area);
        // The result goes into the area's valid flag before refreshMemoryPage runs. Flash has its
        // own loader, the other two areas share reloadArea.
        areaFileValid(area) = area == TArea::Flash ? SetFlashDetails(fileName, false, false, updateOverlayBox())
                                                   : reloadArea(area, fileName);
        const TMemoryPage &page = TMemoryPage::of(area);
        refreshMemoryPage(page);
        // A typed range keeps what its boxes now show on the new device's pages.
        if (S(page.Custom).Checked)
            for (const TEditorControl box : {page.From, page.To})
                Controls.Store(box, ini);
    }

    TSettingEntry &polling = S(ectl::cbPollingMethod);
    polling.Select(d.ReadyBusy ? 1 : 0);
    // Selecting in code does not count as a user's change, so the key is stored explicitly.
    Controls.Store(ectl::cbPollingMethod, ini);
    S(ectl::btnNext).Enabled = true;

    if (pageShown(ectl::tsFlash)) {
        if (S(ectl::chEraseEntireFlash).Checked) {
            S(ectl::heEraseFlashFrom).SetNumber(d.FlashStartAddress);
            // The end address is inclusive: start 0 and size 8192 give 8191. Widening to qint64
            // before the addition keeps a large start plus size from overflowing 32 bits.
            S(ectl::heEraseFlashTo).SetNumber(qint64(d.FlashStartAddress) + d.FlashSize - 1);
        }
        if (S(ectl::radEntireFlash).Enabled)
            chFlashClick(ectl::radEntireFlash);
    }
    if (pageShown(ectl::tsEeprom)) {
        if (S(ectl::chEraseEntireEeprom).Checked) {
            S(ectl::heEraseEepromFrom).SetNumber(0);
            // EEPROM addresses start at 0, so a size of 512 ends at 511.
            S(ectl::heEraseEepromTo).SetNumber(qint64(d.EepromSize) - 1);
        }
        if (S(ectl::radEntireEeprom).Enabled)
            chEepromClick(ectl::radEntireEeprom);
    }

    // The minimum voltage is set first, and its result picks the row of the device's timing
    // tables.
    applyDeviceTimings(SetMinimumTargetVoltage());

    // The oscillator comes before the SPI defaults, in the same order as targetOscillatorChange,
    // which works out FMaxSPIFreq before it calls SetDefaultSPI.
    btnDefaultTargetOscClick();
    SetDefaultSPI();
    S(ectl::chEraseDevice).Checked = true;
    S(ectl::spErasePause).SetValue(d.PostEraseDelay);
    // Stores the pause under its key and refreshes the SPI estimate, as if the user had changed
    // it.
    SPISettingChange(ectl::spErasePause);
    chGeneralClick(ectl::chEraseDevice);

    for (TFuseFrame *frame : {fFusePreErase, fFusePostErase, fFusePreLock, fFuseLockBytes})
        if (!frame->Rows().isEmpty())
            frame->btnDefaultClick(false);
    if ((d.MicroType == 7 || d.MicroType == 8) && pageShown(ectl::tsPreLock))
        fFusePreLock->SetProgramChecked(true);
    applyMainFusePage();
    UpdateTaskPages();

    EnableProjectTypeOptions();

    TSettingEntry &hardware = S(ectl::radHardwareSPI);
    TSettingEntry &software = S(ectl::radSoftwareSPI);
    hardware.Enabled = SupportsHardWareSPI();
    software.Enabled = !(d.GetIsSDFDevice() || d.GetIsWinbondDevice() || d.GetIsMacronixOrSpansionOrMicronDevice()
                         || d.GetIsSigmaDevice());
    hardware.Checked = hardware.Enabled && DefaultToHardwareSPI();
    // Taking the opposite of the hardware button keeps exactly one of the two ticked. UpdateSPIGUI
    // reads the software button, so it has to follow.
    software.Checked = !hardware.Checked;
    UpdateSPIGUI();
    btnI2CDefaultClick();
    // Written here because the buttons were set in code, without the SPISettingChange branch that
    // stores this key.
    ini.WriteBool(QStringLiteral("Config Structure"), QStringLiteral("Hardware SPI"), hardware.Checked);

    TSettingEntry &address = S(ectl::cbSignature);
    // The first entry can be selected only when the list has one.
    if (address.Shown && !address.Items.isEmpty()) {
        address.Select(0);
        cbSignatureChange();
    }
    ini.UpdateFile();
}

void TZenoFrame::applyDeviceTimings(int timing)
{
    const TDevice &d = *FDevice;
    TVXIniFile &ini = *FWorkFile;
    TSettingEntry &senseOff = S(ectl::spTargetSenseOff);
    // The sense-off voltage starts out equal to the supply voltage. This is done even for a device
    // without memory pages, which the return below leaves out of the timings.
    senseOff.SetValue(S(ectl::spPsuVoltage).Value);
    SPISettingChange(ectl::spTargetSenseOff);
    if (!pageShown(ectl::tsFlash) && !pageShown(ectl::tsEeprom) && !pageShown(ectl::tsUserSig))
        return;
    // An index out of range is clamped: with three rows, 5 becomes 2 and -1 becomes 0. PollTimings
    // needs at least one row, and WriteTimings as many as PollTimings, since both use the same
    // index.
    const size_t i = size_t(qBound(0, timing, int(d.PollTimings.size()) - 1));
    const TPollTiming &poll = d.PollTimings[i];
    const TWriteTiming &write = d.WriteTimings[i];
    // Decides only where the maximum write times come from. The delays before and after a poll
    // come from the polling table in both cases, and user signature pages use the flash figures.
    const bool polled = d.bReadBackPollingDefault;
    const struct
    {
        TEditorControl Name;
        int Value;
    } timings[] = {
        {ectl::spMaxFlashWriteTime, polled ? poll.FlashMaxWriteTime : write.FlashTime},
        {ectl::spMaxEepromWriteTime, polled ? poll.EepromMaxWriteTime : write.EepromTime},
        {ectl::spMaxUserSigWriteTime, polled ? poll.FlashMaxWriteTime : write.FlashTime},
        {ectl::spPreFlashPollDelay, poll.FlashDelayBeforePoll},
        {ectl::spPreUserSigPollDelay, poll.FlashDelayBeforePoll},
        {ectl::spExtraFlashDelay, poll.FlashPostPollDelay},
        {ectl::spExtraUserSigDelay, poll.FlashPostPollDelay},
        {ectl::spPreEepromPollDelay, poll.EepromDelayBeforePoll},
        {ectl::spExtraEepromDelay, poll.EepromPostPollDelay},
    };
    for (const auto &t : timings) {
        S(t.Name).SetValue(t.Value);
        Controls.Store(t.Name, ini);
    }
    for (const TEditorControl name : {ectl::chFlashPolling, ectl::chUserSigPolling, ectl::chEepromPolling}) {
        TSettingEntry &box = S(name);
        box.Enabled = d.bReadBackPollingEnabled;
        // Read-back polling is ticked only when the device both prefers it and allows it.
        box.Checked = polled && box.Enabled;
        Controls.Store(name, ini);
    }
}

void TZenoFrame::applyMainFusePage()
{
    const TDevice &d = *FDevice;
    TVXIniFile &ini = *FWorkFile;
    const auto option = [&ini](const char *key, bool on) {
        ini.WriteBool(kOptions, QLatin1String(key), on);
    };
    // In VDS mode the pre-erase page is off for all devices: flag, stored option and page go
    // together.
    if (FVDSMode) {
        FOptPreErase = false;
        option("Pre-Erase Fuse Settings", false);
        setPage(ectl::tsPreErase, false);
    }
    struct TFusePage
    {
        TFuseFrame *Frame;
        bool Enabled;
        const char *Option;
        TEditorControl Page;
        bool *Tick;
    };
    // Tick points at the frame's own flags, so writing through it changes the frame and not this
    // local table.
    const TFusePage pages[] = {
        {fFusePostErase, d.bPostEraseFuseEnabled, "Post-Erase Fuse Settings", ectl::tsPostErase, &FOptPostErase},
        {fFusePreLock, d.bPreLockFuseEnabled, "Pre-Lock Fuse Settings", ectl::tsPreLock, &FOptPreLock},
    };
    // A default tab other than Pre-Lock makes Post-Erase the main page.
    const bool preLockMain = GetDefaultFuseTab(d.MicroType) == ectl::tsPreLock;
    const TFusePage &main = pages[preLockMain ? 1 : 0];
    const TFusePage &other = pages[preLockMain ? 0 : 1];
    // The main page is switched on only if it has rows to program and the device enables it.
    const bool on = !main.Frame->Rows().isEmpty() && main.Enabled;
    *main.Tick = on;
    option(main.Option, on);
    // The development suite programs only the device's main fuse page.
    if (FVDSMode) {
        *other.Tick = false;
        option(other.Option, false);
        setPage(other.Page, false);
    } else {
        // Outside VDS mode the other page keeps its flag, option and visibility.
        setPage(main.Page, on);
    }
}
