// Storing a changed control at once, and the enable rules of the option
// pages that follow it.
#include "Common/scriptbuilder/ScriptBuilder.h"

#include "Common/datamap/DataFrame.h"
#include "Common/project/ProgSigFrame.h"
#include "Common/scriptbuilder/ScriptBuilderSettings.h"
#include "components/CommaText.h"
#include "components/U64Utils.h"
#include "platform/DelphiFormat.h"
#include "platform/VXInifiles.h"

#include <QFileInfo>

namespace {

// Edits that change only through their picker buttons or the Update
// button: the page shows them read-only.
const QList<TBuilderControl> kPickerOnly = {sbctl::edJoinTable,        sbctl::edSetMUXChannel,
                                            sbctl::edNVRDatabase,      sbctl::edLockPasswordViaDatabase,
                                            sbctl::edCustomConsole,
                                            sbctl::edSerialFieldPass1, sbctl::edSerialFieldPass2,
                                            sbctl::edSerialFieldFail1, sbctl::edSerialFieldFail2,
                                            sbctl::edMainTable,        sbctl::edDBVersionID,
                                            sbctl::edDBDescription,    sbctl::edDBDate};

// The AutoProg page (1 to 3) a control's name ends in; 0 for none.
int autoProgPage(TBuilderControl sender, const QString &section)
{
    // The page number is the last character of the section, so "AutoProg 2" gives 2. This works
    // for single digits only.
    if (section.startsWith(QLatin1String("AutoProg ")))
        return section.right(1).toInt();
    // These two buttons answer for page 1 whatever section they are stored in.
    if (sender == sbctl::radFixedProject || sender == sbctl::radProgBySig)
        return 1;
    return 0;
}

} // namespace

bool TScriptBuilder::TakesTypedText(TBuilderControl name) const
{
    const TSettingEntry &entry = S(name);
    // Three conditions must hold: the entry has a key, it has a storage form, and it is not filled
    // only by a picker. Without the last one, typing could overwrite a picked value.
    return !entry.Key.isEmpty() && entry.StoreAs != TStoreAs::None && !kPickerOnly.contains(name);
}

bool TScriptBuilder::storeEntry(TBuilderControl name)
{
    return Controls.Store(name, *FWorkFile);
}

// The control's entry must already hold the new value when this is called. The value is stored
// first, then the rules run, and one flush at the end writes both, since rules may store further
// entries.
void TScriptBuilder::edChange(TBuilderControl sender)
{
    // Keeps values set during loading from being written back, and covers a builder with no open
    // project.
    if (FUpdating || !FWorkFile)
        return;
    TSettingEntry &entry = S(sender);
    QString section = entry.Section;
    // A radio button has no value of its own; its group's section and key take the value, and that
    // section also picks the rules below.
    if (const TRadioGroupDef *group = RadioGroupOf(sender)) {
        // Only the button that becomes ticked stores, once for the group.
        if (!entry.Checked)
            return;
        // The entries do not exclude each other by themselves, so the other buttons of the group
        // are cleared here.
        for (TBuilderControl radio : group->Radios)
            if (radio != sender)
                S(radio).Checked = false;
        section = QLatin1String(group->Section);
        const int tag = RadioTag(*group, sender);
        // A group in this form stores false for its first button and true for another: with
        // FirstTag 0, tag 0 is stored as false and tag 1 as true. Other groups store the tag
        // itself.
        if (group->BoolForm)
            FWorkFile->WriteBool(section, QLatin1String(group->Key), tag != group->FirstTag);
        else
            FWorkFile->WriteInteger(section, QLatin1String(group->Key), tag);
    } else if (sender == sbctl::coConnectMethod) {
        FWorkFile->WriteInteger(entry.Section, entry.Key, entry.SelectedCode(4));
    } else if (sender == sbctl::cbRepository) {
        FWorkFile->WriteString(entry.Section, entry.Key, entry.Text);
    } else if (sender == sbctl::heBarcodeRangeFrom || sender == sbctl::heBarcodeRangeTo) {
        // The number is stored as text with a fixed width of twelve upper-case hex digits after a
        // lower-case "0x": 255 becomes "0x0000000000FF".
        entry.Text = QStringLiteral("0x") + QStringLiteral("%1").arg(quint64(entry.Number), 12, 16, QLatin1Char('0')).toUpper();
        FWorkFile->WriteString(entry.Section, entry.Key, entry.Text);
    } else if (TakesTypedText(sender)) {
        storeEntry(sender);
    }
    // Runs even when nothing was stored above, because a control without a key can still steer
    // others.
    applyRules(sender, section);
    flush();
}

// The way in for edits that edChange refuses to store because they are listed in kPickerOnly. It
// stores without asking TakesTypedText, then runs the same rules and flush. False means that
// nothing was stored or that the work copy could not be written.
bool TScriptBuilder::SetPickedValue(TBuilderControl name, const QString &text)
{
    if (FUpdating || !FWorkFile)
        return false;
    S(name).Text = text;
    storeEntry(name);
    applyRules(name, S(name).Section);
    return flush();
}

// One chain in which the first match wins: tests on a single sender and tests on a whole section
// are mixed, so a branch moved up can take controls away from a later one. Entries changed here
// are set directly and do not run their own rules, so a branch must store and refresh whatever it
// alters.
void TScriptBuilder::applyRules(TBuilderControl sender, const QString &section)
{
    auto on = [this](TBuilderControl name) { return S(name).Checked; };
    // Page 0 means that the control is on no AutoProg page and counts as false here.
    if (const int page = autoProgPage(sender, section)) {
        EnableAutoProg(page);
        // The signature list is set up only when this button is the one now ticked and the
        // collection file exists.
        if (sender == sbctl::radProgBySig && on(sbctl::radProgBySig) && QFileInfo::exists(FBaseCollectionFile)) {
            QString error;
            fProgSigFrame->Auto(error);
        }
        return;
    }
    if (section == QLatin1String("Run Target")) {
        if (sender == sbctl::radFlashRead || sender == sbctl::radEEPROMVerify
            || sender == sbctl::radSRAMRead) {
            // Another memory: the read list starts again, empty.
            TDataFrame &list = *DataFrame(QStringLiteral("dfTargetRun"));
            // Cleared before SaveOptions, so that the list being saved is the empty one.
            list.Rows.clear();
            list.SaveOptions();
        }
        S(sbctl::spRunInterval).Shown = on(sbctl::chRunDelay);
        EnableRunTarget();
    } else if (section.startsWith(QLatin1String("Chip Erase"))) {
        EnableChipErase();
    } else if (section.startsWith(QLatin1String("Power Cycle "))) {
        // Sections count from 1 and the method from 0: "Power Cycle 3" refreshes index 2.
        enablePowerWait(section.right(1).toInt() - 1);
    } else if (sender == sbctl::chCheckJTAGID || sender == sbctl::heJTAGID) {
        UpdateJTAG();
    } else if (sender == sbctl::chValidateRead) {
        for (TBuilderControl name :
             {sbctl::labValidate1, sbctl::labValidate2, sbctl::labValidate3, sbctl::coValidateRead})
            S(name).Enabled = on(sbctl::chValidateRead);
    } else if (sender == sbctl::chMapFile) {
        S(sbctl::sbtnMapFile).Enabled = on(sbctl::chMapFile);
        // These nine names are the rows marked MapFed in the builder's frame table. A list given
        // that mark has to be added here too, or it stays editable while the map feeds it.
        for (const char *name : {"dfFlashRead", "dfEepromRead", "dfPostRunFlashRead", "dfFinalFlashRead",
                                 "dfFinalEepromRead", "dfFinalReadFromFile", "dfPostRunEepromRead", "dfFlashWrite",
                                 "dfEepromWrite"})
            DataFrame(QLatin1String(name))->SetReadOnly(on(sbctl::chMapFile));
        // With ask false the map is merged without a question, since ticking the box already was
        // the request.
        if (on(sbctl::chMapFile))
            OpenMapFile(FMapFileName, false);
        // The box is read again instead of using else, so a tick that was cleared while the map
        // opened would also disable the two buttons.
        if (!on(sbctl::chMapFile)) {
            S(sbctl::sbtnOpenMap).Enabled = false;
            S(sbctl::btnMerge).Enabled = false;
        }
    } else if (sender == sbctl::coConnectMethod) {
        // The same call that edChange uses for the stored value, so the wait controls follow
        // exactly the code that was written. They show for three codes and are hidden for the
        // others.
        const int code = S(sender).SelectedCode(4);
        const bool waits = code == 2 || code == 3 || code == 12;
        for (TBuilderControl name : {sbctl::labWait, sbctl::coWaitStatus, sbctl::chFlush})
            S(name).Shown = waits;
    } else if (sender == sbctl::chCheckSignature) {
        // Checking the signature and choosing the base project by signature exclude each other,
        // and the one ticked last wins. The other box is cleared and stored here, and its frame is
        // switched off by hand because its own rule does not run.
        if (on(sbctl::chCheckSignature) && on(sbctl::chSetBaseProjBySig)) {
            S(sbctl::chSetBaseProjBySig).Checked = false;
            storeEntry(sbctl::chSetBaseProjBySig);
            fBaseProgSigFrame->IsEnabled = false;
        }
    } else if (sender == sbctl::chSetBaseProjBySig) {
        // Follows the box both ways, so clearing it also switches the frame off.
        fBaseProgSigFrame->IsEnabled = on(sbctl::chSetBaseProjBySig);
        if (on(sbctl::chSetBaseProjBySig)) {
            QString error;
            if (QFileInfo::exists(FBaseCollectionFile))
                fBaseProgSigFrame->Auto(error);
            // The other half of the exclusion: the signature check gives way and its cleared state
            // is stored.
            if (on(sbctl::chCheckSignature)) {
                S(sbctl::chCheckSignature).Checked = false;
                storeEntry(sbctl::chCheckSignature);
            }
        }
    } else if (section == QLatin1String("Connection")) {
        // The join table controls depend on this box alone, while the barcode rules run after a
        // change to any control of the section.
        if (sender == sbctl::chJoinTable) {
            S(sbctl::edJoinTable).Enabled = on(sbctl::chJoinTable);
            S(sbctl::sbtnJoinTable).Enabled = on(sbctl::chJoinTable);
        }
        EnableBarcode();
    } else if (section == QLatin1String("MUX Options")) {
        EnableMUXChannelOptions();
    } else if (section == QLatin1String("Flash CRC") || section == QLatin1String("Eeprom CRC")) {
        const bool flash = section == QLatin1String("Flash CRC");
        // Ticking the box for the whole memory fills in the range: flash starts at 0, Eeprom at
        // its own minimum, and both end at the device's maximum. Clearing the box leaves the range
        // as it stands.
        if ((sender == sbctl::chEntireFlash && on(sbctl::chEntireFlash))
            || (sender == sbctl::chEntireEeprom && on(sbctl::chEntireEeprom))) {
            const TChecksumControls &page = flash ? kFlashChecksum : kEepromChecksum;
            S(page.From).Number = flash ? 0 : GetMinEepromSizeChecksum();
            S(page.To).Number = flash ? GetMaxFlashSizeChecksum() : GetMaxEepromSizeChecksum();
            // edChange stores only its sender, so both ends of the range have to be stored here.
            storeEntry(page.From);
            storeEntry(page.To);
        }
        // Runs after the range is set, so the enable rules see the new numbers.
        flash ? EnableFlashCRC() : EnableEepromCRC();
    } else if (section == QLatin1String("Fuse Read")) {
        EnableFuseRead();
    } else if (section == QLatin1String("Lock Device")) {
        UpdateDeviceLockUI();
    } else if (section == QLatin1String("Serial Number")) {
        EnableSerialNumberUI();
    } else if (section == QLatin1String("Custom Console")) {
        EnableConsoleUI();
    } else if (section == QLatin1String("Zebra Printer")) {
        // Both button groups are refreshed after a change to either box, each from its own tick.
        for (TBuilderControl name :
             {sbctl::btnBrowseTemplatePass, sbctl::btnSerialFieldPass1, sbctl::btnSerialFieldPass2})
            S(name).Enabled = on(sbctl::chPrintLabelPass);
        for (TBuilderControl name :
             {sbctl::btnBrowseTemplateFail, sbctl::btnSerialFieldFail1, sbctl::btnSerialFieldFail2})
            S(name).Enabled = on(sbctl::chPrintLabelFail);
    } else if (section == QLatin1String("Insert Script")) {
        for (TBuilderControl name : {sbctl::labInsertScript, sbctl::btnBrowseInsertScript, sbctl::edInsertScript})
            S(name).Enabled = on(sbctl::chInsertScript);
    } else if (section == QLatin1String("Success Message")) {
        S(sbctl::memScriptMessage).Enabled = on(sbctl::radScriptMessage);
    } else if (section == QLatin1String("Calibration Byte")) {
        // Passes the sender on, because without one the method only refreshes its rules.
        CalibrationByteClick(sender);
    } else if (section == QLatin1String("DB")) {
        S(sbctl::btnSetVersion).Enabled = on(sbctl::chValidateDB);
    }
}

// Expects the new tick to be in the task already. It shows or hides the task's page, stores the
// tick and refreshes the target details; a bad index is ignored.
void TScriptBuilder::lbOptionsClickCheck(int index)
{
    if (FUpdating || !FWorkFile || index < 0 || index >= lbOptions.size())
        return;
    TScriptTask &task = lbOptions[index];
    // A fixed task cannot be cleared: its tick is put back and nothing is stored.
    if (task.Fixed) {
        task.Checked = true;
        return;
    }
    setPage(task.Page, task.Checked);
    // The page name serves as the section name, so each task keeps its tick in the section of its
    // own page.
    FWorkFile->WriteBool(task.Page, QStringLiteral("Enable"), task.Checked);
    // The erase box is ticked again whenever this task is clicked, in either direction. Going
    // through edChange stores it and runs the erase rules as if the user had ticked it.
    if (task.Page == sbctl::tsChipErase && !S(sbctl::chChipErase).Checked) {
        S(sbctl::chChipErase).Checked = true;
        edChange(sbctl::chChipErase);
    }
    flush();
    SetTargetDetails(false);
}

bool TScriptBuilder::WriteNotes(const QString &name, const QStringList &lines)
{
    if (FUpdating || !FWorkFile)
        return false;
    // An emptied memo holds no line, not one empty line.
    const QStringList kept = lines.size() == 1 && lines.first().isEmpty() ? QStringList() : lines;
    // The memory copy and the stored section get the same lines. Two lines "a" and "b" are stored
    // as Count 2 with the keys 0 and 1; an emptied memo is stored as Count 0.
    Notes.insert(name, kept);
    const QString section = name + QStringLiteral(" Notes");
    FWorkFile->WriteInteger(section, QStringLiteral("Count"), int(kept.size()));
    for (int i = 0; i < kept.size(); ++i)
        FWorkFile->WriteString(section, QString::number(i), kept[i]);
    return flush();
}

bool TScriptBuilder::SetCustomCommands(const QStringList &lines)
{
    if (FUpdating || !FWorkFile)
        return false;
    S(sbctl::memScript).Items = lines;
    // All lines go into one value as comma text. The spelling of the section name is part of the
    // stored format, so changing it would cut off commands already saved.
    FWorkFile->WriteString(QStringLiteral("Custom Commnds"), QStringLiteral("CommaText"), CommaText(lines));
    return flush();
}

bool TScriptBuilder::SetSuccessMessage(const QString &text)
{
    if (FUpdating || !FWorkFile)
        return false;
    // The entry keeps the text as typed; only the stored form is trimmed and folded.
    S(sbctl::memScriptMessage).Text = text;
    QString stored = text.trimmed();
    // A message has to fit one line of the file, so carriage returns are dropped and each line
    // break becomes a backslash and an "n". "Done", a break and "Next" are stored as Done\nNext.
    stored.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    FWorkFile->WriteString(QStringLiteral("Success Message"), QStringLiteral("Message"), stored);
    return flush();
}

bool TScriptBuilder::UpdateBarcodePreview(QString &error)
{
    using platform::FormatChecked;
    constexpr auto printf = platform::FormatDialect::Printf;
    QString sample = S(sbctl::edSampleBarcode).Text;
    // The start position counts from 1 and mid counts from 0: start 3 and length 4 turn "ABCDEFGH"
    // into "CDEF".
    if (S(sbctl::chBarcodeTrim).Checked)
        sample = sample.mid(int(S(sbctl::spBarcodeFrom).Value) - 1, int(S(sbctl::spBarcodeLength).Value));
    const QString format = S(sbctl::edPromptBarcodeFormat).Text;
    std::optional<QString> preview;
    // The format is the user's: only the one conversion its argument fits.
    if (format.contains(QLatin1String("%s"))) {
        preview = FormatChecked(format, u"s", {sample}, &error, printf);
    } else {
        // Without "%s" the format may want a number, so the sample is converted first: "123" with
        // "%08u" is passed on as the number 123. A sample that is not a number makes the
        // conversion throw and is then tried as text.
        bool number = true;
        quint64 value = 0;
        try {
            value = StrToUInt64(sample.toLatin1());
        } catch (...) {
            number = false;
        }
        preview = number ? FormatChecked(format, u"diuxX", {value}, &error, printf)
                         : FormatChecked(format, u"s", {sample}, &error, printf);
    }
    // On failure the previous preview stays and the reason is already in error.
    if (!preview)
        return false;
    S(sbctl::edBarcodePreview).Text = *preview;
    return true;
}

void TScriptBuilder::lbOptionsClick(int index)
{
    // Stored unchecked, because LoadCondition tests the range and treats a bad index as no
    // selection.
    FSelectedTask = index;
    LoadCondition();
}

void TScriptBuilder::LoadCondition()
{
    const bool selected = FSelectedTask >= 0 && FSelectedTask < lbOptions.size();
    // No rule of the builder makes a task unavailable, so every selected task's box can be used.
    TabConditions.Load(selected ? lbOptions[FSelectedTask].Caption : QString(), selected);
}

bool TScriptBuilder::SaveCondition()
{
    // Nothing is stored while a project loads; the answer is then false, the same as for a failed
    // store.
    return !FUpdating && TabConditions.Store();
}

bool TScriptBuilder::chOnlyExecuteClick(bool onlyExecute)
{
    // Set before saving, since Store takes no argument and works from the list's own state.
    TabConditions.Ticked = onlyExecute;
    return SaveCondition();
}
