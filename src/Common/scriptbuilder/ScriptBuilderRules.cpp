// The enable and visibility rules of the builder's task pages.
#include "Common/scriptbuilder/ScriptBuilder.h"

#include "Common/datamap/DataFrame.h"
#include "Common/devices/Device.h"
#include "Common/project/ProgSigFrame.h"
#include "platform/VXInifiles.h"

// Applies the rules of one automatic programming page, 1 to 3. Enabled mostly follows the page's
// own tick, while Shown follows the chosen source (by name, database or global collection). Page 1
// has extra controls for choosing between a fixed project and one found by signature. It can
// change ticks as well as states, and stores such a change unless FUpdating is set.
void TScriptBuilder::EnableAutoProg(int page)
{
    const TAutoProgControls &c = AutoProgPage(page);
    auto on = [this](TBuilderControl name) { return S(name).Checked; };
    const bool a = on(c.Auto);
    const bool byName = on(c.ByName);
    for (TBuilderControl name :
         {c.ByName, c.ByDB, c.ByGlobal, c.Description, c.DescriptionLabel, c.Fast, c.Log, c.FlashTest})
        S(name).Enabled = a;
    // The group shows only when the page is on and its project is chosen by name; switching the
    // page off hides it but keeps the choice for when it is switched on again.
    const bool baseShown = a && byName;
    S(c.BaseProjectGroup).Enabled = baseShown;
    S(c.BaseProjectGroup).Shown = baseShown;
    const bool byDB = on(c.ByDB);
    const bool byGlobal = on(c.ByGlobal);
    if (page == 1) {
        const bool fixed = S(sbctl::radFixedProject).Checked;
        for (TBuilderControl name : {sbctl::labProgramBy1, sbctl::radProgBySig})
            S(name).Enabled = a;
        S(c.ProjectButton).Enabled = a && fixed;
        S(c.Project).Enabled = fixed;
        fProgSigFrame->IsEnabled = a && S(sbctl::radProgBySig).Checked;
        // The group's controls show with it.
        for (TBuilderControl name : {sbctl::radFixedProject, sbctl::radProgBySig, c.Project, c.ProjectButton})
            S(name).Shown = baseShown;
    } else {
        // On pages 2 and 3 the project edit and its button stay visible but disabled while the
        // page is off.
        for (TBuilderControl name : {c.Project, c.ProjectButton}) {
            S(name).Shown = byName;
            S(name).Enabled = a;
        }
    }
    for (TBuilderControl name : {c.Field, c.FieldButton})
        S(name).Shown = byDB;
    S(c.DatabaseFieldGroup).Shown = byDB;
    S(c.GlobalCollectionGroup).Shown = byGlobal;
    // Prompting for the collection always prompts for the project too.
    const bool promptCollection = on(c.Prompt.CollectionPrompt);
    S(c.GlobalProject).Enabled = !promptCollection;
    // With the collection prompted for, a fixed project number has no known collection to belong
    // to, so the tick moves to the project prompt. The move is written to the work file except
    // during an update, when only the entries change.
    if (promptCollection && on(c.GlobalProject)) {
        S(c.GlobalProject).Checked = false;
        S(c.ProjectPrompt).Checked = true;
        if (!FUpdating && FWorkFile)
            FWorkFile->WriteBool(QLatin1String(c.Section), QStringLiteral("Prompt For Project"), true);
    }
    // The global collection's choices show only with their group.
    for (TBuilderControl name : RadioGroupOf(c.Prompt.CollectionPrompt)->Radios)
        S(name).Shown = byGlobal;
    for (TBuilderControl name : {c.GlobalProject, c.ProjectPrompt})
        S(name).Shown = byGlobal;
    S(c.CollectionPromptLabel).Shown = byGlobal && promptCollection;
    S(c.Prompt.CollectionMessage).Shown = byGlobal && promptCollection;
    // Reads the project radios after the switch above; placed before it, the rows of the number
    // would show for a radio that has just been unticked.
    S(c.ProjectPromptLabel).Shown = byGlobal && on(c.ProjectPrompt);
    S(c.Prompt.ProjectMessage).Shown = byGlobal && on(c.ProjectPrompt);
    S(c.ProjectNoLabel).Shown = byGlobal && on(c.GlobalProject);
    S(c.GlobalProjectNo).Shown = byGlobal && on(c.GlobalProject);
}

// Applies the rules of the run target page. Like EnableAutoProg it may move a tick to the project
// prompt, and it also sets the area of the dfTargetRun list and refreshes the console page, which
// depends on the run target tick.
void TScriptBuilder::EnableRunTarget()
{
    auto on = [this](TBuilderControl name) { return S(name).Checked; };
    const bool run = on(sbctl::chRunTarget);
    for (TBuilderControl name :
         {sbctl::radRunTargetBaseCollection, sbctl::radProgByDBTargetRun, sbctl::radProgByGlobalTargetRun,
          sbctl::labProgramByTargetRun, sbctl::edAutoProgDescTargetRun, sbctl::labAutoProgDescTargetRun,
          sbctl::chIgnoreError, sbctl::grIgnoreError})
        S(name).Enabled = run;
    const bool byName = on(sbctl::radRunTargetBaseCollection);
    const bool byDB = on(sbctl::radProgByDBTargetRun);
    S(sbctl::edAutoProgProjTargetRun).Enabled = run && byName;
    S(sbctl::sbtnSelectFromCollectionTargetRun).Enabled = run && byName;
    S(sbctl::edAutoProgFieldTargetRun).Enabled = run && byDB;
    S(sbctl::sbtnAutoProgFieldTargetRun).Enabled = run && byDB;
    // The area radios can be used only when the target is run and the box above them is ticked.
    const bool readBack = run && on(sbctl::chIgnoreError);
    for (TBuilderControl name : {sbctl::radFlashRead, sbctl::radEEPROMVerify, sbctl::radSRAMRead})
        S(name).Enabled = readBack;
    TDataFrame &list = *DataFrame(QStringLiteral("dfTargetRun"));
    // SRAM is the answer when neither of the other two radios is ticked. This replaces the area
    // that loadControls took from the stored number.
    list.SetAreaType(on(sbctl::radFlashRead)          ? TDataFrame::atFlash
                         : on(sbctl::radEEPROMVerify) ? TDataFrame::atEeprom
                                                      : TDataFrame::atSram);
    list.Enabled = on(sbctl::chIgnoreError);
    S(sbctl::grBaseProjectTargetRun).Shown = byName;
    S(sbctl::grDatabseFieldTargetRun).Shown = byDB;
    S(sbctl::grGlobalCollectionTargetRun).Shown = on(sbctl::radProgByGlobalTargetRun);
    const bool promptCollection = on(sbctl::radGlobalCollectionPromptTargetRun);
    S(sbctl::labCollectionPromptMessageTargetRun).Shown = promptCollection;
    S(sbctl::edCollectionPromptMessageTargetRun).Shown = promptCollection;
    S(sbctl::radGlobalProjectTargetRun).Enabled = !promptCollection;
    // The same switch as on the automatic programming pages: prompting for the collection forces
    // the prompt for the project, stored under this page's own section.
    if (promptCollection && on(sbctl::radGlobalProjectTargetRun)) {
        S(sbctl::radGlobalProjectTargetRun).Checked = false;
        S(sbctl::radGlobalProjectPromptTargetRun).Checked = true;
        if (!FUpdating && FWorkFile)
            FWorkFile->WriteBool(QStringLiteral("Run Target"), QStringLiteral("Prompt For Project"), true);
    }
    // From here the radios are read after the possible switch, so the prompt's controls show and
    // those of the number hide in the same pass.
    S(sbctl::labProjectPromptMessageTargetRun).Shown = on(sbctl::radGlobalProjectPromptTargetRun);
    S(sbctl::edProjectPromptMessageTargetRun).Shown = on(sbctl::radGlobalProjectPromptTargetRun);
    S(sbctl::labProjectNoTargetRun).Shown = on(sbctl::radGlobalProjectTargetRun);
    S(sbctl::cbGlobalProjectTargetRun).Shown = on(sbctl::radGlobalProjectTargetRun);
    // The box for running the console during the target run is usable only while chRunTarget is
    // ticked, so that page has to be worked out again, and may lose the tick.
    EnableConsoleUI();
}

// Each step needs the one above it: validation needs the scan, and the options of the prompt need
// the prompt. Ticks are left as they are, so switching the prompt back on brings the earlier
// choices back.
void TScriptBuilder::EnableBarcode()
{
    auto on = [this](TBuilderControl name) { return S(name).Checked; };
    S(sbctl::chValidateBarcode).Enabled = on(sbctl::chScanBarcode);
    S(sbctl::coBarcode).Enabled = on(sbctl::chScanBarcode) && on(sbctl::chValidateBarcode);
    const bool prompt = on(sbctl::chPromptBarcode);
    S(sbctl::grPromptBarcode).Enabled = prompt;
    for (TBuilderControl name :
         {sbctl::edPromptBarcodeMessage, sbctl::edPromptBarcodeDescription, sbctl::chPromptBarcodeFormat,
          sbctl::chBarcodeTrim, sbctl::chPromptBarcodeUnique, sbctl::chBarcodeFixedLength})
        S(name).Enabled = prompt;
    S(sbctl::spBarcodeFixedLength).Enabled = prompt && on(sbctl::chBarcodeFixedLength);
    // With any barcode accepted there is nothing to compare with a range, so the box is disabled.
    // This has to be set before the range edits below, which copy its state.
    S(sbctl::chBarcodeRange).Enabled = prompt && !on(sbctl::radBarcodeAny);
    const bool format = prompt && on(sbctl::chPromptBarcodeFormat);
    for (TBuilderControl name : {sbctl::edPromptBarcodeFormat, sbctl::edBarcodePreview, sbctl::edSampleBarcode})
        S(name).Enabled = format;
    const bool trim = prompt && on(sbctl::chBarcodeTrim);
    for (TBuilderControl name : {sbctl::spBarcodeFrom, sbctl::spBarcodeLength})
        S(name).Enabled = trim;
    // The edits follow whether the box can be used, not whether it is ticked.
    const bool range = S(sbctl::chBarcodeRange).Enabled;
    for (TBuilderControl name : {sbctl::heBarcodeRangeFrom, sbctl::heBarcodeRangeTo})
        S(name).Enabled = range;
    // The preview is refreshed with the rules; an error it reports is dropped here and not shown.
    QString error;
    UpdateBarcodePreview(error);
}

// A checksum page (flash or the second area); a Sigma checksum always
// covers the whole fixed range.
void TScriptBuilder::enableCRC(const TChecksumControls &page)
{
    const bool sigma = FDevice->GetIsSigmaDevice();
    const bool crc = S(page.Enable).Checked;
    TSettingEntry &entire = S(page.Entire);
    // Ticked before the range is worked out below, so on a Sigma device the edits are closed and
    // the box cannot be unticked, even while the checksum itself is off.
    if (sigma)
        entire.Checked = true;
    entire.Enabled = crc && !sigma;
    // The edits open in one case only: the checksum is on, the whole-device box is unticked and
    // the device is not a Sigma one.
    const bool range = crc && !entire.Checked && !sigma;
    // The range's edits follow their panel.
    for (TBuilderControl name : {page.Range, page.From, page.To})
        S(name).Enabled = range;
    S(page.ToDb).Enabled = crc;
    S(page.Field).Enabled = crc && S(page.ToDb).Checked;
    // Copies the edit's state, so the button and its edit can never differ.
    S(page.FieldButton).Enabled = S(page.Field).Enabled;
    S(page.Validate).Enabled = crc;
    S(page.ValidateValue).Enabled = crc && S(page.Validate).Checked;
}

// The boxes, fields and buttons are matched by position, so the three arrays must have the same
// order, and the latter two at least the length of kFuseReads. A field opens only when reading is
// on and its own box is ticked.
void TScriptBuilder::EnableFuseRead()
{
    const bool read = S(sbctl::chReadFuses).Checked;
    for (int i = 0; i < int(kFuseReads.size()); ++i) {
        TSettingEntry &box = S(ControlAt(kFuseReads, i));
        box.Enabled = read;
        S(ControlAt(kFuseReadFields, i)).Enabled = read && box.Checked;
        S(ControlAt(kFuseReadButtons, i)).Enabled = read && box.Checked;
    }
}

void TScriptBuilder::UpdateJTAG()
{
    TSettingEntry &id = S(sbctl::heJTAGID);
    id.Enabled = S(sbctl::chCheckJTAGID).Checked;
    // The cycling pages show the same ID as this one. They are updated even while the check is
    // unticked, and nothing is written to the work file here.
    for (TBuilderControl cycleID : kCycleJTAGIDs)
        S(cycleID).Number = id.Number;
}

void TScriptBuilder::UpdateDeviceLockUI()
{
    // Index 1 is the lock by password; any other item, or none selected (-1), disables all the
    // password controls.
    const bool password = S(sbctl::cbLockDevice).ItemIndex == 1;
    for (TBuilderControl name : {sbctl::labLockPassword, sbctl::radLockPassword, sbctl::radLockPasswordViaDatabase,
                                 sbctl::radLockDeviceBinaryFile})
        S(name).Enabled = password;
    // Of the three sources of the password, only the one whose radio is ticked gets a usable edit.
    S(sbctl::heLockPassword).Enabled = password && S(sbctl::radLockPassword).Checked;
    const bool viaDatabase = password && S(sbctl::radLockPasswordViaDatabase).Checked;
    S(sbctl::edLockPasswordViaDatabase).Enabled = viaDatabase;
    S(sbctl::sbtnLockPasswordViaDatabase).Enabled = viaDatabase;
    S(sbctl::edLockDeviceFile).Enabled = password && S(sbctl::radLockDeviceBinaryFile).Checked;
    S(sbctl::sbtnLockDeviceFile).Enabled = S(sbctl::edLockDeviceFile).Enabled;
}

// A chain of two ticks: the database location and the unique check need the number to be stored,
// and storing needs it to be generated.
void TScriptBuilder::EnableSerialNumberUI()
{
    const bool generate = S(sbctl::chGenerateSerialNumber).Checked;
    for (TBuilderControl name : {sbctl::labRepository, sbctl::cbRepository, sbctl::chStoreSerialNumber})
        S(name).Enabled = generate;
    const bool store = generate && S(sbctl::chStoreSerialNumber).Checked;
    for (TBuilderControl name :
         {sbctl::edSeialNumberDatabaseLocation, sbctl::sbtnSerialNumberDatabaseLocation, sbctl::chCheckUnique})
        S(name).Enabled = store;
}

// Applies the rules of the console page. EnableRunTarget calls it as well, because one box here
// depends on the run target tick.
void TScriptBuilder::EnableConsoleUI()
{
    auto on = [this](TBuilderControl name) { return S(name).Checked; };
    const bool console = on(sbctl::chCustomConsole);
    for (TBuilderControl name :
         {sbctl::labCustomConsole, sbctl::btnBrowse, sbctl::labCustomErrorMessage, sbctl::edCustomErrorMessage,
          sbctl::labConsoleTime, sbctl::spConsoleTime, sbctl::chConsoleDatabaseParam, sbctl::chConsoleRedirect})
        S(name).Enabled = console;
    const bool arguments = console && on(sbctl::chConsoleDatabaseParam);
    S(sbctl::edConsoleDatabaseParam).Enabled = arguments;
    S(sbctl::btnAddConsoleDatabaseParam).Enabled = arguments;
    // Follows the redirection alone, whether or not the custom console is ticked.
    S(sbctl::chHideConsoleWindow).Enabled = !on(sbctl::chConsoleRedirect);
    TSettingEntry &duringRun = S(sbctl::chRunConsoleWhilstTargetRun);
    duringRun.Enabled = console && on(sbctl::chRunTarget);
    // A box that can no longer be used must not stay ticked, or the stored project would still ask
    // for it. The tick is lost: ticking chRunTarget again enables the box but leaves it unticked.
    // During an update the key is not rewritten.
    if (!duringRun.Enabled && duringRun.Checked) {
        duringRun.Checked = false;
        if (!FUpdating && FWorkFile)
            Controls.Store(sbctl::chRunConsoleWhilstTargetRun, *FWorkFile);
    }
    S(sbctl::edConsoleRedirectDB).Enabled = on(sbctl::chConsoleRedirect);
    S(sbctl::sbtnConsoleRedirectDB).Enabled = on(sbctl::chConsoleRedirect);
    S(sbctl::edConsoleOutputDesc).Enabled = on(sbctl::chDisplayOnScreen);
}

// The waits, their labels and their status boxes are matched by position, so index must be valid
// in all three arrays.
void TScriptBuilder::enablePowerWait(int index)
{
    const bool wait = S(ControlAt(kPowerWaits, index)).Checked;
    S(ControlAt(kPowerWaitLabels, index)).Enabled = wait;
    S(ControlAt(kPowerWaitStatus, index)).Enabled = wait;
}

void TScriptBuilder::EnableMUXChannelOptions()
{
    S(sbctl::edSetMUXChannel).Enabled = S(sbctl::chSetMUXChannel).Checked;
    S(sbctl::sbtnSetMUXChannel).Enabled = S(sbctl::chSetMUXChannel).Checked;
}

void TScriptBuilder::EnableChipErase()
{
    for (const TChipEraseControls &page : kChipErasePages) {
        const bool erase = S(page.Erase).Checked;
        for (TBuilderControl name : {page.BackupNVR, page.BackupNVRFile, page.RestoreNVR})
            S(name).Enabled = erase;
        // Restoring after an error needs the copy made before the erase, so the box opens only
        // when the backup is ticked too.
        S(page.RestoreNVROnError).Enabled = erase && S(page.BackupNVR).Checked;
    }
    const bool erase = S(sbctl::chChipErase).Checked;
    S(sbctl::chStoreNVRInDatabase).Enabled = erase;
    const bool store = erase && S(sbctl::chStoreNVRInDatabase).Checked;
    S(sbctl::edNVRDatabase).Enabled = store;
    S(sbctl::sbtnNVRDatabase).Enabled = store;
    // The panels need the box to be shown as well as ticked; a tick on a hidden box does not bring
    // them up.
    for (TBuilderControl name : {sbctl::panOnRestoreScript, sbctl::panOnRestoreNotes, sbctl::panOnRestoreFailureNotes})
        S(name).Shown = S(sbctl::chRestoreNVROnError).Shown && S(sbctl::chRestoreNVROnError).Checked;
}

// Applies the rules of the calibration byte page. sender names the control the user has just
// changed; loadControls passes none, so a load neither proposes an address nor stores one, though
// it may still round an odd one down in the entry.
void TScriptBuilder::CalibrationByteClick(std::optional<TBuilderControl> sender)
{
    auto on = [this](TBuilderControl name) { return S(name).Checked; };
    const bool read = on(sbctl::chReadCalibrationByte);
    S(sbctl::chCalibrationByteToDB).Enabled = read;
    // The field for the database and the comparison controls open together, since both need the
    // byte to be read and sent to the database.
    const bool field = read && on(sbctl::chCalibrationByteToDB);
    for (TBuilderControl name :
         {sbctl::edCalibrationByteToDB, sbctl::sbtnCalibrationByteToDB, sbctl::radNone, sbctl::radEquals,
          sbctl::radNotEquals, sbctl::radLessThan, sbctl::radGreaterThan, sbctl::edVerify})
        S(name).Enabled = field;
    S(sbctl::chWriteCalibBacktoDevice).Enabled = read;
    const bool write = read && on(sbctl::chWriteCalibBacktoDevice);
    S(sbctl::radCalibrationByteWriteFlash).Enabled = write;
    S(sbctl::radCalibrationByteWriteEeprom).Enabled = write;
    S(sbctl::labOscCalAddress).Enabled = write;
    TSettingEntry &address = S(sbctl::edOscCalAddress0);
    address.Enabled = write;
    const bool flash = on(sbctl::radCalibrationByteWriteFlash);
    address.Minimum = 0;
    // In flash the value fills two bytes, so the last start address leaves room for the second:
    // 32766 for 32768 bytes. In EEPROM it is one byte, which may lie at the very end: 1023 for
    // 1024 bytes. The limits are set before any address is proposed.
    address.Maximum = flash ? qint64(FDevice->FlashSize) - 2 : qint64(FDevice->EepromSize) - 1;
    // Nothing selected gives -1, and the list may be longer than the device's table, so both ends
    // are checked before the index is used.
    const int oscillator = S(sbctl::cbOscillatorFrequencies).ItemIndex;
    // Only a click on the flash radio proposes an address. Proposing it on any other call would
    // overwrite the one the user typed. The location counts words, hence the doubling: word 0x3FFF
    // gives byte address 0x7FFE.
    if (flash && sender == sbctl::radCalibrationByteWriteFlash && FDevice->OscCalLocation == 0
        && oscillator >= 0 && oscillator < int(FDevice->OscCalInfo.size())) {
        // The device keeps its calibration word in flash: propose that word's address.
        address.SetNumber(qint64(FDevice->OscCalInfo[size_t(oscillator)].Location) * 2);
        // Doubling gives an even number already; this keeps the address even should SetNumber have
        // changed it.
        address.Number &= ~qint64(1);
        if (!FUpdating && FWorkFile)
            Controls.Store(sbctl::edOscCalAddress0, *FWorkFile);
    }
    // An odd address is rounded down: 5 becomes 4, and the pair is then 4 and 5. The rounded
    // number is stored only when the address edit itself was changed.
    if (flash && address.Number % 2 != 0) {
        // The value takes two bytes in flash, from an even address.
        address.Number &= ~qint64(1);
        if (!FUpdating && FWorkFile && sender == sbctl::edOscCalAddress0)
            Controls.Store(sbctl::edOscCalAddress0, *FWorkFile);
    }
    // Done last, so the second address follows every change made above. It is always the first
    // plus one, and shown only for flash, where there is a second byte.
    S(sbctl::edOscCalAddress1).Number = address.Number + 1;
    S(sbctl::edOscCalAddress1).Shown = flash;
    S(sbctl::edOscCalAddress1).Enabled = write;
}

// The last flash address of a whole-device checksum. For 32768 bytes that is 32767, or 32763 on a
// Sigma device, where the last four bytes are left out. loadControls uses it when chEntireFlash is
// ticked.
int TScriptBuilder::GetMaxFlashSizeChecksum() const
{
    return int(FDevice->FlashSize) - (FDevice->GetIsSigmaDevice() ? 5 : 1);
}

// The first address of the second area's checksum. On a Sigma device the range is fixed at 16 to
// 127 together with the method below, which makes 112 bytes.
int TScriptBuilder::GetMinEepromSizeChecksum() const
{
    return FDevice->GetIsSigmaDevice() ? 16 : 0;
}

int TScriptBuilder::GetMaxEepromSizeChecksum() const
{
    // Only devices that are not Sigma ones depend on the size here: 1024 bytes give 1023.
    return FDevice->GetIsSigmaDevice() ? 127 : int(FDevice->EepromSize) - 1;
}
