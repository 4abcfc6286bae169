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

const char *const kMapFedFrames[] = {"dfFlashRead",        "dfEepromRead",        "dfPostRunFlashRead",
                                     "dfFinalFlashRead",   "dfFinalEepromRead",   "dfFinalReadFromFile",
                                     "dfPostRunEepromRead", "dfFlashWrite",       "dfEepromWrite"};

// 64-bit numbers of the barcode range: "0x" hexadecimal or decimal, 0 when unreadable.
qint64 rangeNumber(const QString &text)
{
    return platform::readNumber64(text, platform::DollarHex::Refused).value_or(0);
}

} // namespace

QStringList TScriptBuilder::ReadNotes(const QString &name) const
{
    QStringList lines = Notes.value(name);
    if (lines.isEmpty() && name == QLatin1String("OnRestoreScript"))
        return kDefaultRestoreScript;
    return lines;
}

void TScriptBuilder::loadEntry(const QString &name)
{
    TSettingEntry &entry = S(name);
    Controls.Load(name, *FWorkFile);
    // Hexadecimal values are stored as signed 32-bit numbers.
    if (entry.Kind == TSettingKind::Hex && entry.StoreAs == TStoreAs::Integer)
        entry.Number = qint64(quint32(entry.Number));
}

void TScriptBuilder::loadRadioGroup(const QString &first)
{
    const TRadioGroupDef *group = RadioGroupOf(first);
    int tag = FWorkFile->ReadInteger(QLatin1String(group->Section), QLatin1String(group->Key), group->Default);
    if (group->BoolForm)
        tag = tag != 0 ? group->FirstTag + 1 : group->FirstTag;
    const int index = tag - group->FirstTag;
    bool any = false;
    for (int i = 0; i < int(group->Radios.size()); ++i)
        if (group->Radios[i]) {
            S(QLatin1String(group->Radios[i])).Checked = i == index;
            any = any || i == index;
        }
    if (!any && group->FallbackFirst)
        S(QLatin1String(group->Radios[0])).Checked = true;
}

void TScriptBuilder::loadControls()
{
    const TVXIniFile &ini = *FWorkFile;
    // Every plain entry with a key; the rules below follow the values.
    for (const QString &name : Controls.names()) {
        const TSettingEntry &entry = S(name);
        if (entry.StoreAs != TStoreAs::None)
            loadEntry(name);
    }
    for (const TRadioGroupDef &group : ScriptRadioGroups())
        loadRadioGroup(QLatin1String(group.Radios[0]));

    TSettingEntry &method = S(QStringLiteral("coConnectMethod"));
    if (!method.SelectCode(ini.ReadInteger(QStringLiteral("Connection"), QStringLiteral("Radio"), 0)))
        method.Select(0);
    const int code = method.SelectedCode(4);
    const bool waits = code == 2 || code == 3 || code == 12;
    for (const char *name : {"labWait", "coWaitStatus", "chFlush"})
        S(QLatin1String(name)).Shown = waits;
    for (const char *name : {"heBarcodeRangeFrom", "heBarcodeRangeTo"}) {
        TSettingEntry &edit = S(QLatin1String(name));
        edit.Number = rangeNumber(ini.ReadString(edit.Section, edit.Key, QStringLiteral("0")));
        edit.Text = QStringLiteral("0x%1").arg(quint64(edit.Number), 12, 16, QLatin1Char('0')).toUpper().replace(
            QLatin1String("0X"), QLatin1String("0x"));
    }
    S(QStringLiteral("edJoinTable")).Enabled = S(QStringLiteral("chJoinTable")).Checked;
    S(QStringLiteral("sbtnJoinTable")).Enabled = S(QStringLiteral("chJoinTable")).Checked;
    EnableBarcode();
    EnableMUXChannelOptions();

    fProgSigFrame->SetSignatures(ini.ReadString(QStringLiteral("AutoProg 1"), QStringLiteral("Sig Mapping"), QString()));
    fBaseProgSigFrame->SetSignatures(
        ini.ReadString(QStringLiteral("Base Project"), QStringLiteral("Sig Mapping"), QString()));
    if (S(QStringLiteral("chSetBaseProjBySig")).Checked)
        S(QStringLiteral("chCheckSignature")).Checked = false;
    fBaseProgSigFrame->IsEnabled = S(QStringLiteral("chSetBaseProjBySig")).Checked;

    const int read = ini.ReadInteger(QStringLiteral("Run Target"), QStringLiteral("Ignore Error Verify Flash"), 1);
    DataFrame(QStringLiteral("dfTargetRun"))->SetAreaType(read == 2 ? TDataFrame::atEeprom
                                                          : read == 3 ? TDataFrame::atSram
                                                                      : TDataFrame::atFlash);
    for (int page = 1; page <= 3; ++page)
        EnableAutoProg(page);
    EnableRunTarget();

    const QStringList frames = DataFrameNames();
    for (int i = 0; i < 16; ++i)
        DataFrame(frames[i])->ReadOptions();
    loadTasks();

    const bool map = S(QStringLiteral("chMapFile")).Checked;
    S(QStringLiteral("sbtnMapFile")).Enabled = map;
    for (int i = 0; i < 16; ++i)
        DataFrame(frames[i])->SetReadOnly(false);
    for (const char *name : kMapFedFrames)
        DataFrame(QLatin1String(name))->SetReadOnly(map);
    FMapFileName = resolveCompanion(QStringLiteral("Map File"), false);
    S(QStringLiteral("sbtnOpenMap")).Enabled = false;
    S(QStringLiteral("btnMerge")).Enabled = false;
    if (map)
        OpenMapFile(FMapFileName, true);

    UpdateJTAG();
    S(QStringLiteral("spRunInterval")).Shown = S(QStringLiteral("chRunDelay")).Checked;
    EnableChipErase();
    CalibrationByteClick(QString());
    for (int n = 1; n <= 5; ++n) {
        const bool wait = S(QStringLiteral("chPowerWait%1").arg(n)).Checked;
        S(QStringLiteral("labWait%1").arg(n)).Enabled = wait;
        S(QStringLiteral("coWaitStatus%1").arg(n)).Enabled = wait;
    }
    S(QStringLiteral("chPreLockFuseVerify")).Enabled = fFusePreLock && fFusePreLock->ProgramChecked();
    for (const char *name : {"labValidate1", "labValidate2", "labValidate3", "coValidateRead"})
        S(QLatin1String(name)).Enabled = S(QStringLiteral("chValidateRead")).Checked;

    // Whole-device checksum ranges follow the device.
    if (S(QStringLiteral("chEntireFlash")).Checked) {
        S(QStringLiteral("heFlashFrom")).Number = 0;
        S(QStringLiteral("heFlashTo")).Number = GetMaxFlashSizeChecksum();
    } else if (!ini.ValueExists(QStringLiteral("Flash CRC"), QStringLiteral("To"))) {
        S(QStringLiteral("heFlashTo")).Number = qint64(FDevice->FlashSize) - 1;
    }
    if (S(QStringLiteral("chEntireEeprom")).Checked) {
        S(QStringLiteral("heEepromFrom")).Number = GetMinEepromSizeChecksum();
        S(QStringLiteral("heEepromTo")).Number = GetMaxEepromSizeChecksum();
    } else if (!ini.ValueExists(QStringLiteral("Eeprom CRC"), QStringLiteral("To"))) {
        S(QStringLiteral("heEepromTo")).Number = qint64(FDevice->EepromSize) - 1;
    }
    S(QStringLiteral("heFlashValidate")).Number = qint64(quint32(S(QStringLiteral("heFlashValidate")).Number));
    EnableFlashCRC();
    EnableEepromCRC();
    EnableFuseRead();
    UpdateDeviceLockUI();
    TSettingEntry &repository = S(QStringLiteral("cbRepository"));
    repository.SelectText(ini.ReadString(QStringLiteral("Serial Number"), QStringLiteral("Repository"),
                                         QStringLiteral("INC1")));
    EnableSerialNumberUI();
    EnableConsoleUI();
    S(QStringLiteral("btnSetVersion")).Enabled = S(QStringLiteral("chValidateDB")).Checked;
    if (IsDefaultProject() && S(QStringLiteral("chValidateDB")).Checked)
        btnSetVersionClick();
    for (const char *name : {"btnBrowseTemplatePass", "btnSerialFieldPass1", "btnSerialFieldPass2"})
        S(QLatin1String(name)).Enabled = S(QStringLiteral("chPrintLabelPass")).Checked;
    for (const char *name : {"btnBrowseTemplateFail", "btnSerialFieldFail1", "btnSerialFieldFail2"})
        S(QLatin1String(name)).Enabled = S(QStringLiteral("chPrintLabelFail")).Checked;

    S(QStringLiteral("memScript")).Items =
        CommaTextItems(ini.ReadString(QStringLiteral("Custom Commnds"), QStringLiteral("CommaText"), QString()));
    S(QStringLiteral("memScriptMessage")).Text =
        ini.ReadString(QStringLiteral("Success Message"), QStringLiteral("Message"), QString())
            .replace(QLatin1String("\\n"), QLatin1String("\n"));
    S(QStringLiteral("memScriptMessage")).Enabled = S(QStringLiteral("radScriptMessage")).Checked;
    for (const char *name : {"labInsertScript", "btnBrowseInsertScript", "edInsertScript"})
        S(QLatin1String(name)).Enabled = S(QStringLiteral("chInsertScript")).Checked;

    Notes.clear();
    QStringList sections;
    ini.ReadSections(sections);
    for (const QString &section : sections) {
        if (!section.endsWith(QLatin1String(" Notes"), Qt::CaseInsensitive))
            continue;
        const QString name = section.chopped(6);
        QStringList lines;
        const int count = ini.ReadInteger(section, QStringLiteral("Count"), 0);
        for (int i = 0; i < count; ++i)
            lines << ini.ReadString(section, QString::number(i), QString());
        if (!lines.isEmpty())
            Notes.insert(name, lines);
    }
}

bool TScriptBuilder::StoredTick(int index) const
{
    const TScriptTask &task = lbOptions[index];
    return FWorkFile->ReadBool(task.Page, QStringLiteral("Enable"), ScriptTasks()[size_t(index)].DefaultOn);
}

void TScriptBuilder::loadTasks()
{
    for (int i = 0; i < lbOptions.size(); ++i) {
        TScriptTask &task = lbOptions[i];
        if (!task.Fixed)
            task.Checked = StoredTick(i);
        setPage(task.Page, task.Checked);
    }
    // A fuse page needs fuses of its set as well as its tick.
    const struct {
        TFuseFrame *Frame;
        const char *Page;
    } fusePages[] = {{fFusePreErase, "tsPreFuseBytes"}, {fFusePreLock, "tsPreLock"}, {fFuseLockBytes, "tsLockBytes"}};
    for (const auto &page : fusePages)
        if (page.Frame->Rows().isEmpty())
            setPage(QLatin1String(page.Page), false);
    const auto store = [this] { return !FUpdating && flush(); };
    TabConditions.Bind(FWorkFile.get(), store);
    if (FSelectedTask < 0)
        FSelectedTask = 0;
    LoadCondition();
    for (TCheckDBList *list : {&CheckDB, &FinalCheckDB}) {
        list->Bind(FWorkFile.get(), store);
        list->Load();
    }
}
