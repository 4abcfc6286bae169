// The JTAG, I2C, Target Settings and Wait For State pages: the JTAG clock
// and daisy chain, the I2C clock, the target's baud rate and the input a
// Target Run project waits on.
#include "Common/project/ZenoFrame.h"

#include "Common/UtilsVCL.h"
#include "Common/devices/Device.h"
#include "platform/VXInifiles.h"

namespace {

// Stores edits made on the interface pages in the project's work file. The handlers that do so
// return early while a project is loading or when no work file is open, so values set by loading
// are not written back. Otherwise they put the affected entries into the file and finish with
// UpdateFile. Most default buttons set the entries first and then call the same handlers to store
// them. The device and the programmer model decide which controls are enabled and which baud rates
// are accepted.
const QString kJTAG = QStringLiteral("JTAG");
const TEditorControl kChainCounts[] = {ectl::spDevicesBefore, ectl::spDevicesAfter, ectl::spInstructionsBefore,
                                       ectl::spInstructionsAfter};

} // namespace

void TZenoFrame::JTAGChange(const QString &sender)
{
    if (FLoading || !FWorkFile)
        return;
    S(ectl::edJTAGSlow).Enabled = S(ectl::radJTAGSlow).Checked;
    // The fast radio alone records the choice between fast and slow, so it is stored whichever
    // control sent the change.
    Controls.Store(ectl::radJTAGFast, *FWorkFile);
    if (sender == ectl::spJTAG) {
        Controls.Store(ectl::spJTAG, *FWorkFile);
        // The text field only displays the clock. The number itself lives in spJTAG, so the text
        // is rebuilt whenever that value changes.
        S(ectl::edJTAGSlow).Text = FloatToSI(float(S(ectl::spJTAG).Value), 2, QStringLiteral("Hz"));
    }
    FWorkFile->UpdateFile();
}

void TZenoFrame::edJTAGSlowEnter()
{
    if (FLoading)
        return;
    S(ectl::spJTAG).Shown = true;
    FFocusControl = ectl::spJTAG;
}

void TZenoFrame::JTAGChainClick(const QString &sender)
{
    if (FLoading || !FWorkFile)
        return;
    QString changed = sender;
    // An empty sender stands for the whole group and is treated like a click on the check box. A
    // count control as sender stores only that one count.
    if (sender.isEmpty() || sender == ectl::chJTAGChain) {
        Controls.Store(ectl::chJTAGChain, *FWorkFile);
        EnableDaisyChain();
        if (!S(ectl::chJTAGChain).Checked)
            for (const TEditorControl count : kChainCounts)
                S(count).SetValue(0);
        // Clearing the name makes the loop below store all four counts, so zeros set by unchecking
        // the box reach the file too.
        changed.clear();
    }
    for (const TEditorControl count : kChainCounts)
        if (changed.isEmpty() || changed == count)
            Controls.Store(count, *FWorkFile);
    FWorkFile->UpdateFile();
}

void TZenoFrame::EnableDaisyChain()
{
    // A unique id of 0 means that no device is selected, and chain mode is then unavailable.
    const bool device = FDevice->UniqueId != 0;
    TSettingEntry &chain = S(ectl::chJTAGChain);
    chain.Enabled = device;
    S(ectl::grJTAGChain).Caption = device
        ? QStringLiteral("JTAG Daisy Chain Mode - supported by ") + FDevice->DeviceName
        : QStringLiteral("JTAG Daisy Chain Mode");
    // The counts and their labels need both a known device and a checked box.
    const bool counts = chain.Enabled && chain.Checked;
    for (const TEditorControl name :
         {ectl::spDevicesBefore, ectl::spDevicesAfter, ectl::spInstructionsBefore, ectl::spInstructionsAfter,
          ectl::labDevicesBefore, ectl::labDevicesAfter, ectl::labInstructionsBefore, ectl::labInstructionsAfter})
        S(name).Enabled = counts;
}

void TZenoFrame::btnJTAGDefaultClick()
{
    S(ectl::chJTAGChain).Checked = false;
    for (const TEditorControl count : kChainCounts)
        S(count).SetValue(0);
    S(ectl::radJTAGFast).Checked = true;
    S(ectl::radJTAGSlow).Checked = false;
    TSettingEntry &slow = S(ectl::spJTAG);
    // The cast drops any fraction of the maximum, so 1000.5 would become 1000.
    slow.SetValue(double(qint64(slow.Maximum)));
    // The sender must be spJTAG here, because any other name would store the radio but not the
    // clock value.
    JTAGChange(ectl::spJTAG);
    JTAGChainClick(QString());
}

// For the first two models the chosen special module decides, and only list positions 2 and 3
// allow the fast clock. The models in the second group allow it with any module, and all others
// refuse it.
bool TZenoFrame::FastModuleSelected() const
{
    switch (FProgrammer) {
    case ptZeno3MK2: case ptZeno4MK1: {
        const int module = S(ectl::cbSpecialModule).ItemIndex;
        return module == 2 || module == 3;
    }
    case ptOstrel5: case ptKodo3: case ptKodo9: case ptOstrel5MK3: case ptOstrel5MK4:
    case ptTindle: case ptTindle3: case ptTindleMUX: case ptDovra: case ptDovraNoLCD:
        return true;
    default:
        return false;
    }
}

void TZenoFrame::EnableFastFrequency()
{
    TSettingEntry &fast = S(ectl::radJTAGFast);
    fast.Enabled = FastModuleSelected();
    // A fast choice that is no longer available moves to slow, and JTAGChange then stores it.
    // During loading JTAGChange returns at once, so only the controls change.
    if (!fast.Enabled && fast.Checked) {
        fast.Checked = false;
        S(ectl::radJTAGSlow).Checked = true;
        JTAGChange(ectl::radJTAGSlow);
    }
    UpdateSPIEstimate();
}

void TZenoFrame::UpdateJTAGCaptions()
{
    const bool swd = FDevice->GetIsSWDOnly();
    S(ectl::tsJTAGSettings).Caption = swd ? QStringLiteral("SWD Settings") : QStringLiteral("JTAG Settings");
    S(ectl::grJTAGFrequency).Caption = swd ? QStringLiteral("SWD Frequency") : QStringLiteral("JTAG Frequency");
    S(ectl::grJTAGChain).Shown = !swd;
    S(ectl::grJTAGMisc).Shown = !swd;
}

void TZenoFrame::spDevicesBeforeExit()
{
    chainCountExit(true);
}

void TZenoFrame::spDevicesAfterExit()
{
    chainCountExit(false);
}

// Warns when one field of a pair is zero and the other is not. Devices 2 with bits 0 gives the
// first message, devices 0 with bits 4 the second, while 0 and 0 or 2 and 8 pass silently. The
// values are left as typed.
void TZenoFrame::chainCountExit(bool before)
{
    if (FLoading || !S(ectl::chJTAGChain).Checked)
        return;
    const int devices = int(S(before ? ectl::spDevicesBefore : ectl::spDevicesAfter).Value);
    const int bits = int(S(before ? ectl::spInstructionsBefore : ectl::spInstructionsAfter).Value);
    const QString side = before ? QStringLiteral("Before") : QStringLiteral("After");
    QString warning;
    if (devices > 0 && bits == 0)
        warning = QStringLiteral("The JTAG Daisy Chain \u2018Bits ") + side
            + QStringLiteral("\u2019 field must be > 0 if the \u2018Devices ") + side
            + QStringLiteral("\u2019 field is > 0.");
    else if (devices == 0 && bits >= 1)
        warning = QStringLiteral("The JTAG \u2018Instruction Bits ") + side
            + QStringLiteral("\u2019 cannot be >0 if the \u2018Devices ") + side
            + QStringLiteral("\u2019 field is set to 0.");
    if (!warning.isEmpty())
        CustomMessageDlg(warning, mtWarning, {mbOK}, HelpContext);
}

void TZenoFrame::cbI2CFrequencyChange()
{
    if (FLoading || !FWorkFile)
        return;
    Controls.Store(ectl::cbI2CFrequency, *FWorkFile);
    FWorkFile->UpdateFile();
}

void TZenoFrame::btnI2CDefaultClick()
{
    TSettingEntry &clock = S(ectl::cbI2CFrequency);
    if (clock.Items.isEmpty())
        return;
    // A list without this text falls back to its first entry, which exists because an empty list
    // has already returned.
    if (!clock.SelectText(QStringLiteral("100 kHz")))
        clock.Select(0);
    cbI2CFrequencyChange();
}

void TZenoFrame::cbBaudRateChange()
{
    if (FLoading || !FWorkFile)
        return;
    TSettingEntry &baud = S(ectl::cbBaudRate);
    // This is a position in the rate list, not a rate. With the list 2400, 9600, 57600 and a
    // maximum of 1, choosing 57600 shows the error and selects 9600, which is then stored.
    const int maximum = FDevice->MaxBaudRate;
    // A maximum outside the list sets no limit.
    if (maximum >= 0 && maximum < baud.Items.size() && baud.ItemIndex >= 0
        && baud.Text.toLongLong() > baud.Items[maximum].toLongLong()) {
        CustomMessageDlg(QStringLiteral("Selected Baud Rate is greater than maximum ") + baud.Items[maximum], mtError,
                         {mbOK}, HelpContext);
        baud.Select(maximum);
    }
    Controls.Store(ectl::cbBaudRate, *FWorkFile);
    FWorkFile->UpdateFile();
}

void TZenoFrame::btnDefaultBaudRateClick()
{
    TSettingEntry &baud = S(ectl::cbBaudRate);
    QStringList rates;
    for (int rate : BaudRateOptions(FDevice->MicroType))
        rates << QString::number(rate);
    baud.SetItems(rates);
    // The default is a list position as well. One at or past the end selects nothing.
    baud.Select(FDevice->DefaultBaudRate < rates.size() ? FDevice->DefaultBaudRate : -1);
    // The list is refilled even without a work file, since only the storing below needs one.
    if (!FWorkFile)
        return;
    FWorkFile->WriteString(QStringLiteral("Communication Settings"), QStringLiteral("Baud Rate"), baud.Text);
    FWorkFile->UpdateFile();
}

void TZenoFrame::radIPClick(const QString &sender)
{
    if (FLoading || !FWorkFile)
        return;
    const QString section = QStringLiteral("Wait For State");
    FWorkFile->WriteInteger(section, QStringLiteral("IP"), S(ectl::cbInput).ItemIndex);
    const TEditorControl logicRadios[] = {ectl::radLogic0, ectl::radLogic1, ectl::rad2kHz};
    // The stored number is the radio's position in the array, so rad2kHz gives 2. If none is
    // checked, the stored value stays.
    for (int logic = 0; logic < 3; ++logic)
        if (S(logicRadios[logic]).Checked) {
            FWorkFile->WriteInteger(section, QStringLiteral("Logic"), logic);
            break;
        }
    if (sender == ectl::spDebounce)
        Controls.Store(ectl::spDebounce, *FWorkFile);
    if (sender == ectl::spTimeout) {
        Controls.Store(ectl::spTimeout, *FWorkFile);
        S(ectl::labRunTarget).Shown = S(ectl::spTimeout).Value == 0;
    }
    FWorkFile->UpdateFile();
}
