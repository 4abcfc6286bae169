// Loading the builder project's keys into the entries, the task list, the
// notes and the frames, in the order the rules need them.
#include "Common/scriptbuilder/ScriptBuilder.h"

#include "Common/datamap/DataFrame.h"
#include "Common/devices/Device.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/ProgSigFrame.h"
#include "Common/scriptbuilder/ScriptBuilderSettings.h"
#include "Common/scriptbuilder/ScriptBuilderTasks.h"
#include "components/CommaText.h"
#include "platform/FileResolver.h"
#include "platform/IntegerText.h"
#include "platform/VXInifiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The restore script an empty "OnRestoreScript" memo shows.
const QStringList kDefaultRestoreScript = {
    QStringLiteral("ResetZeno"),      QStringLiteral("PutInNIMBMode"),
    QStringLiteral("TargetErase"),    QStringLiteral("Wait State=NIMBO_MODE"),
    QStringLiteral("PutInNIMBMode"),  QStringLiteral("NIMBEepromWrite 16 240 FILE 16 #%NVR%"),
    QStringLiteral("VDSEepromVerify 16 240 FILE 16 #%NVR%")};

// The lists that loadControls makes read-only while the map file box is ticked. MergeAllMapFiles
// feeds these same nine and dfTargetRun as well, which is not named here and so stays editable; a
// list added to the merge is locked only when its name is added here too.
const char *const kMapFedFrames[] = {"dfFlashRead",        "dfEepromRead",        "dfPostRunFlashRead",
                                     "dfFinalFlashRead",   "dfFinalEepromRead",   "dfFinalReadFromFile",
                                     "dfPostRunEepromRead", "dfFlashWrite",       "dfEepromWrite"};

// 64-bit numbers of the barcode range: "0x" hexadecimal or decimal, 0 when unreadable.
qint64 rangeNumber(const QString &text)
{
    // A number above the signed range keeps its bits in the cast and comes out negative;
    // loadControls casts it back to unsigned when it builds the hexadecimal text, so the shown
    // digits stay right.
    return qint64(platform::readUnsigned64(text, platform::DollarHex::Refused).value_or(0));
}

} // namespace

QStringList TScriptBuilder::ReadNotes(const QString &name) const
{
    // A name without notes gives an empty list. loadControls stores no empty lists, so a notes
    // section whose Count is 0 counts as absent and the restore script then shows its default.
    QStringList lines = Notes.value(name);
    if (lines.isEmpty() && name == QLatin1String("OnRestoreScript"))
        return kDefaultRestoreScript;
    return lines;
}

// Loads one entry through the control table, then corrects the sign of hexadecimal numbers: a
// stored -1 comes in as -1 and becomes 4294967295, which is FFFFFFFF.
void TScriptBuilder::loadEntry(TBuilderControl name)
{
    TSettingEntry &entry = S(name);
    Controls.Load(name, *FWorkFile);
    // Hexadecimal values are stored as signed 32-bit numbers.
    if (entry.Kind == TSettingKind::Hex && entry.StoreAs == TStoreAs::Integer)
        entry.Number = qint64(quint32(entry.Number));
}

// Ticks the radio whose position matches the stored tag and unticks the rest of the group, so
// nothing stays ticked from a project loaded before.
void TScriptBuilder::loadRadioGroup(const TRadioGroupDef &group)
{
    int tag = FWorkFile->ReadInteger(QLatin1String(group.Section), QLatin1String(group.Key), group.Default);
    // In the boolean form any non-zero value means the second radio and zero the first, whatever
    // tag the group starts at.
    if (group.BoolForm)
        tag = tag != 0 ? group.FirstTag + 1 : group.FirstTag;
    // With a FirstTag of 1, a stored 3 gives index 2 and so the third radio.
    const int index = tag - group.FirstTag;
    for (int i = 0; i < int(group.Radios.size()); ++i)
        S(group.Radios[i]).Checked = i == index;
    // A stored tag outside the group has unticked every radio in the loop; only groups that ask
    // for it then fall back to their first one.
    if ((index < 0 || index >= int(group.Radios.size())) && group.FallbackFirst)
        S(group.Radios[0]).Checked = true;
}

// Brings the stored values in first and applies the rules afterwards, because the rules read
// Checked, ItemIndex and Number of entries that must already be loaded. Needs an open FWorkFile,
// which is dereferenced at once.
void TScriptBuilder::loadControls()
{
    const TVXIniFile &ini = *FWorkFile;
    // Every plain entry with a key; the rules below follow the values.
    for (TBuilderControl name : Controls.names()) {
        const TSettingEntry &entry = S(name);
        if (entry.StoreAs != TStoreAs::None)
            loadEntry(name);
    }
    // Must come before the Enable rules below, which decide by the Checked state of these radios.
    for (const TRadioGroupDef &group : ScriptRadioGroups())
        loadRadioGroup(group);

    TSettingEntry &method = S(sbctl::coConnectMethod);
    // A stored connection code that the list does not offer selects the first item instead.
    if (!method.SelectCode(ini.ReadInteger(QStringLiteral("Connection"), QStringLiteral("Radio"), 0)))
        method.Select(0);
    const int code = method.SelectedCode(4);
    const bool waits = code == 2 || code == 3 || code == 12;
    for (TBuilderControl name : {sbctl::labWait, sbctl::coWaitStatus, sbctl::chFlush})
        S(name).Shown = waits;
    for (TBuilderControl name : {sbctl::heBarcodeRangeFrom, sbctl::heBarcodeRangeTo}) {
        TSettingEntry &edit = S(name);
        // Read again from the text of the key, since the range needs 64 bits. The text is padded
        // to at least 12 digits: 255 shows as 0x0000000000FF. toUpper also raises the prefix,
        // which is why the replace puts the small x back.
        edit.Number = rangeNumber(ini.ReadString(edit.Section, edit.Key, QStringLiteral("0")));
        edit.Text = QStringLiteral("0x%1").arg(quint64(edit.Number), 12, 16, QLatin1Char('0')).toUpper().replace(
            QLatin1String("0X"), QLatin1String("0x"));
    }
    S(sbctl::edJoinTable).Enabled = S(sbctl::chJoinTable).Checked;
    S(sbctl::sbtnJoinTable).Enabled = S(sbctl::chJoinTable).Checked;
    EnableBarcode();
    EnableMUXChannelOptions();

    fProgSigFrame->SetSignatures(ini.ReadString(QStringLiteral("AutoProg 1"), QStringLiteral("Sig Mapping"), QString()));
    fBaseProgSigFrame->SetSignatures(
        ini.ReadString(QStringLiteral("Base Project"), QStringLiteral("Sig Mapping"), QString()));
    // Choosing the base project by signature excludes the signature check. Only the entry in
    // memory is unticked here; the key in the work file is left alone.
    if (S(sbctl::chSetBaseProjBySig).Checked)
        S(sbctl::chCheckSignature).Checked = false;
    fBaseProgSigFrame->IsEnabled = S(sbctl::chSetBaseProjBySig).Checked;

    const int read = ini.ReadInteger(QStringLiteral("Run Target"), QStringLiteral("Ignore Error Verify Flash"), 1);
    // Set before the frames read their options, so that dfTargetRun has an area type by then.
    // EnableRunTarget below sets it again from the radios.
    DataFrame(QStringLiteral("dfTargetRun"))->SetAreaType(read == 2 ? TDataFrame::atEeprom
                                                          : read == 3 ? TDataFrame::atSram
                                                                      : TDataFrame::atFlash);
    for (int page = 1; page <= 3; ++page)
        EnableAutoProg(page);
    EnableRunTarget();

    const QStringList frames = DataFrameNames();
    // The rows have to be read before OpenMapFile further down, because a merge adds the map's
    // rows to those the lists already hold. The loop relies on DataFrameNames giving at least 16
    // names.
    for (int i = 0; i < 16; ++i)
        DataFrame(frames[i])->ReadOptions();
    loadTasks();

    const bool map = S(sbctl::chMapFile).Checked;
    S(sbctl::sbtnMapFile).Enabled = map;
    // Every list is unlocked first, so a lock left by an earlier project with a map does not
    // survive into one without.
    for (int i = 0; i < 16; ++i)
        DataFrame(frames[i])->SetReadOnly(false);
    for (const char *name : kMapFedFrames)
        DataFrame(QLatin1String(name))->SetReadOnly(map);
    FMapFileName = resolveCompanion(QStringLiteral("Map File"), false);
    // Both buttons start disabled; OpenMapFile enables them when it finds the file. It is called
    // with ask set, so a map with a changed date is merged during a load only after the user
    // agrees.
    S(sbctl::sbtnOpenMap).Enabled = false;
    S(sbctl::btnMerge).Enabled = false;
    if (map)
        OpenMapFile(FMapFileName, true);

    UpdateJTAG();
    S(sbctl::spRunInterval).Shown = S(sbctl::chRunDelay).Checked;
    EnableChipErase();
    CalibrationByteClick();
    for (int i = 0; i < int(kPowerWaits.size()); ++i)
        enablePowerWait(i);
    // Without a pre-lock fuse frame the pointer is null and the box is simply disabled.
    S(sbctl::chPreLockFuseVerify).Enabled = fFusePreLock && fFusePreLock->ProgramChecked();
    for (TBuilderControl name : {sbctl::labValidate1, sbctl::labValidate2, sbctl::labValidate3, sbctl::coValidateRead})
        S(name).Enabled = S(sbctl::chValidateRead).Checked;

    // Whole-device checksum ranges follow the device.
    if (S(sbctl::chEntireFlash).Checked) {
        // The whole-device tick wins over stored ends, so a project moved to a device of another
        // size gets that device's range. Without the tick, a stored end is kept and only a missing
        // one becomes the last address: 32767 for 32768 bytes.
        S(sbctl::heFlashFrom).Number = 0;
        S(sbctl::heFlashTo).Number = GetMaxFlashSizeChecksum();
    } else if (!ini.ValueExists(QStringLiteral("Flash CRC"), QStringLiteral("To"))) {
        S(sbctl::heFlashTo).Number = qint64(FDevice->FlashSize) - 1;
    }
    if (S(sbctl::chEntireEeprom).Checked) {
        S(sbctl::heEepromFrom).Number = GetMinEepromSizeChecksum();
        S(sbctl::heEepromTo).Number = GetMaxEepromSizeChecksum();
    } else if (!ini.ValueExists(QStringLiteral("Eeprom CRC"), QStringLiteral("To"))) {
        S(sbctl::heEepromTo).Number = qint64(FDevice->EepromSize) - 1;
    }
    // Turns a negative 32-bit value into its unsigned form; a number already between 0 and
    // 4294967295 is unchanged, so repeating the conversion does no harm.
    S(sbctl::heFlashValidate).Number = qint64(quint32(S(sbctl::heFlashValidate).Number));
    EnableFlashCRC();
    EnableEepromCRC();
    EnableFuseRead();
    UpdateDeviceLockUI();
    TSettingEntry &repository = S(sbctl::cbRepository);
    repository.SelectText(ini.ReadString(QStringLiteral("Serial Number"), QStringLiteral("Repository"),
                                         QStringLiteral("INC1")));
    EnableSerialNumberUI();
    EnableConsoleUI();
    S(sbctl::btnSetVersion).Enabled = S(sbctl::chValidateDB).Checked;
    if (IsDefaultProject() && S(sbctl::chValidateDB).Checked)
        btnSetVersionClick();
    for (TBuilderControl name : {sbctl::btnBrowseTemplatePass, sbctl::btnSerialFieldPass1, sbctl::btnSerialFieldPass2})
        S(name).Enabled = S(sbctl::chPrintLabelPass).Checked;
    for (TBuilderControl name : {sbctl::btnBrowseTemplateFail, sbctl::btnSerialFieldFail1, sbctl::btnSerialFieldFail2})
        S(name).Enabled = S(sbctl::chPrintLabelFail).Checked;

    // The section name is part of the stored format: with any other spelling, the script of an
    // existing project would read as empty.
    S(sbctl::memScript).Items =
        CommaTextItems(ini.ReadString(QStringLiteral("Custom Commnds"), QStringLiteral("CommaText"), QString()));
    // The message is kept on one line in the file, with a backslash and an n standing for each
    // line break; they become real breaks here.
    S(sbctl::memScriptMessage).Text =
        ini.ReadString(QStringLiteral("Success Message"), QStringLiteral("Message"), QString())
            .replace(QLatin1String("\\n"), QLatin1String("\n"));
    S(sbctl::memScriptMessage).Enabled = S(sbctl::radScriptMessage).Checked;
    for (TBuilderControl name : {sbctl::labInsertScript, sbctl::btnBrowseInsertScript, sbctl::edInsertScript})
        S(name).Enabled = S(sbctl::chInsertScript).Checked;

    // Cleared first, or notes of the previous project would remain under names that this one does
    // not use.
    Notes.clear();
    QStringList sections;
    ini.ReadSections(sections);
    for (const QString &section : sections) {
        if (!section.endsWith(QLatin1String(" Notes"), Qt::CaseInsensitive))
            continue;
        // Drops the six characters of the suffix: "OnRestoreScript Notes" is kept under
        // "OnRestoreScript". The suffix matches in any case, but the remaining name keeps its case
        // and ReadNotes looks it up exactly.
        const QString name = section.chopped(6);
        QStringList lines;
        const int count = ini.ReadInteger(section, QStringLiteral("Count"), 0);
        // Lines are keyed 0 to Count - 1. A missing key gives an empty line, so the lines after it
        // keep their places.
        for (int i = 0; i < count; ++i)
            lines << ini.ReadString(section, QString::number(i), QString());
        if (!lines.isEmpty())
            Notes.insert(name, lines);
    }
}

// lbOptions and ScriptTasks run in parallel: the same index must mean the same task in both, or a
// task without a stored key would take another one's default. The index is not checked.
bool TScriptBuilder::StoredTick(int index) const
{
    const TScriptTask &task = lbOptions[index];
    return FWorkFile->ReadBool(task.Page, QStringLiteral("Enable"), ScriptTasks()[size_t(index)].DefaultOn);
}

void TScriptBuilder::loadTasks()
{
    for (int i = 0; i < lbOptions.size(); ++i) {
        TScriptTask &task = lbOptions[i];
        // Fixed tasks keep the tick they have, but their pages are still set from it.
        if (!task.Fixed)
            task.Checked = StoredTick(i);
        setPage(task.Page, task.Checked);
    }
    // A fuse page needs fuses of its set as well as its tick.
    const struct {
        TFuseFrame *Frame;
        TBuilderControl Page;
    } fusePages[] = {
        {fFusePreErase, sbctl::tsPreFuseBytes}, {fFusePreLock, sbctl::tsPreLock}, {fFuseLockBytes, sbctl::tsLockBytes}};
    // Has to follow the loop above, which would otherwise show the page again. Only the page is
    // hidden; the task's own tick stays as stored.
    for (const auto &page : fusePages)
        if (page.Frame->Rows().isEmpty())
            setPage(page.Page, false);
    // The lists call this after changing their keys. It returns false without writing while
    // FUpdating is set, so a list changed during an update reports that it was not stored.
    const auto store = [this] { return !FUpdating && flush(); };
    // The lists hold a plain pointer to the work file, so they must be bound again whenever
    // FWorkFile is replaced, and bound before they load.
    TabConditions.Bind(FWorkFile.get(), store);
    if (FSelectedTask < 0)
        FSelectedTask = 0;
    LoadCondition();
    for (TCheckDBList *list : {&CheckDB, &FinalCheckDB}) {
        list->Bind(FWorkFile.get(), store);
        list->Load();
    }
}
