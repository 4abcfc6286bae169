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
#include <QSet>

namespace {

// Edits that change only through their picker buttons: typing stores nothing.
const QSet<QString> kPickerOnly = {
    QStringLiteral("edJoinTable"),        QStringLiteral("edSetMUXChannel"),
    QStringLiteral("edNVRDatabase"),      QStringLiteral("edLockPasswordViaDatabase"),
    QStringLiteral("edLockDeviceFile"),   QStringLiteral("edCustomConsole"),
    QStringLiteral("edSerialFieldPass1"), QStringLiteral("edSerialFieldPass2"),
    QStringLiteral("edSerialFieldFail1"), QStringLiteral("edSerialFieldFail2"),
    QStringLiteral("edMainTable"),        QStringLiteral("edDBVersionID"),
    QStringLiteral("edDBDescription"),    QStringLiteral("edDBDate")};

// The AutoProg page (1 to 3) a control's name ends in; 0 for none.
int autoProgPage(const QString &sender, const QString &section)
{
    if (section.startsWith(QLatin1String("AutoProg ")))
        return section.right(1).toInt();
    if (sender == sbctl::radFixedProject || sender == sbctl::radProgBySig)
        return 1;
    return 0;
}

} // namespace

bool TScriptBuilder::storeEntry(const QString &name)
{
    return Controls.Store(name, *FWorkFile);
}

void TScriptBuilder::edChange(const QString &sender)
{
    if (FUpdating || !FWorkFile || !Controls.contains(sender))
        return;
    TSettingEntry &entry = S(sender);
    QString section = entry.Section;
    if (const TRadioGroupDef *group = RadioGroupOf(sender)) {
        // Only the button that becomes ticked stores, once for the group.
        if (!entry.Checked)
            return;
        for (const char *name : group->Radios)
            if (name && sender != QLatin1String(name))
                S(QLatin1String(name)).Checked = false;
        section = QLatin1String(group->Section);
        const int tag = RadioTag(*group, sender);
        if (group->BoolForm)
            FWorkFile->WriteBool(section, QLatin1String(group->Key), tag != group->FirstTag);
        else
            FWorkFile->WriteInteger(section, QLatin1String(group->Key), tag);
    } else if (sender == sbctl::coConnectMethod) {
        FWorkFile->WriteInteger(entry.Section, entry.Key, entry.SelectedCode(4));
    } else if (sender == sbctl::cbRepository) {
        FWorkFile->WriteString(entry.Section, entry.Key, entry.Text);
    } else if (sender == sbctl::heBarcodeRangeFrom || sender == sbctl::heBarcodeRangeTo) {
        entry.Text = QStringLiteral("0x") + QStringLiteral("%1").arg(quint64(entry.Number), 12, 16, QLatin1Char('0')).toUpper();
        FWorkFile->WriteString(entry.Section, entry.Key, entry.Text);
    } else if (entry.StoreAs != TStoreAs::None && !kPickerOnly.contains(sender)) {
        storeEntry(sender);
    }
    applyRules(sender, section);
    flush();
}

bool TScriptBuilder::SetPickedValue(const QString &name, const QString &text)
{
    if (FUpdating || !FWorkFile)
        return false;
    S(name).Text = text;
    storeEntry(name);
    applyRules(name, S(name).Section);
    return flush();
}

void TScriptBuilder::applyRules(const QString &sender, const QString &section)
{
    auto on = [this](const char *name) { return S(QLatin1String(name)).Checked; };
    if (const int page = autoProgPage(sender, section)) {
        EnableAutoProg(page);
        if (sender == sbctl::radProgBySig && on("radProgBySig")
            && QFileInfo::exists(FBaseCollectionFile)) {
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
            list.Rows.clear();
            list.SaveOptions();
        }
        S(sbctl::spRunInterval).Shown = on("chRunDelay");
        EnableRunTarget();
    } else if (section.startsWith(QLatin1String("Chip Erase"))) {
        EnableChipErase();
    } else if (section.startsWith(QLatin1String("Power Cycle "))) {
        const QString n = section.right(1);
        S(QStringLiteral("labWait") + n).Enabled = S(QStringLiteral("chPowerWait") + n).Checked;
        S(QStringLiteral("coWaitStatus") + n).Enabled = S(QStringLiteral("chPowerWait") + n).Checked;
    } else if (sender == sbctl::chCheckJTAGID || sender == sbctl::heJTAGID) {
        UpdateJTAG();
    } else if (sender == sbctl::chValidateRead) {
        for (const char *name : {"labValidate1", "labValidate2", "labValidate3", "coValidateRead"})
            S(QLatin1String(name)).Enabled = on("chValidateRead");
    } else if (sender == sbctl::chMapFile) {
        S(sbctl::sbtnMapFile).Enabled = on("chMapFile");
        for (const char *name : {"dfFlashRead", "dfEepromRead", "dfPostRunFlashRead", "dfFinalFlashRead",
                                 "dfFinalEepromRead", "dfFinalReadFromFile", "dfPostRunEepromRead", "dfFlashWrite",
                                 "dfEepromWrite"})
            DataFrame(QLatin1String(name))->SetReadOnly(on("chMapFile"));
        if (on("chMapFile"))
            OpenMapFile(FMapFileName, false);
        if (!on("chMapFile")) {
            S(sbctl::sbtnOpenMap).Enabled = false;
            S(sbctl::btnMerge).Enabled = false;
        }
    } else if (sender == sbctl::coConnectMethod) {
        const int code = S(sender).SelectedCode(4);
        const bool waits = code == 2 || code == 3 || code == 12;
        for (const char *name : {"labWait", "coWaitStatus", "chFlush"})
            S(QLatin1String(name)).Shown = waits;
    } else if (sender == sbctl::chCheckSignature) {
        if (on("chCheckSignature") && on("chSetBaseProjBySig")) {
            S(sbctl::chSetBaseProjBySig).Checked = false;
            storeEntry(QStringLiteral("chSetBaseProjBySig"));
            fBaseProgSigFrame->IsEnabled = false;
        }
    } else if (sender == sbctl::chSetBaseProjBySig) {
        fBaseProgSigFrame->IsEnabled = on("chSetBaseProjBySig");
        if (on("chSetBaseProjBySig")) {
            QString error;
            if (QFileInfo::exists(FBaseCollectionFile))
                fBaseProgSigFrame->Auto(error);
            if (on("chCheckSignature")) {
                S(sbctl::chCheckSignature).Checked = false;
                storeEntry(QStringLiteral("chCheckSignature"));
            }
        }
    } else if (section == QLatin1String("Connection")) {
        if (sender == sbctl::chJoinTable) {
            S(sbctl::edJoinTable).Enabled = on("chJoinTable");
            S(sbctl::sbtnJoinTable).Enabled = on("chJoinTable");
        }
        EnableBarcode();
    } else if (section == QLatin1String("MUX Options")) {
        EnableMUXChannelOptions();
    } else if (section == QLatin1String("Flash CRC") || section == QLatin1String("Eeprom CRC")) {
        const bool flash = section == QLatin1String("Flash CRC");
        if ((sender == sbctl::chEntireFlash && on("chEntireFlash"))
            || (sender == sbctl::chEntireEeprom && on("chEntireEeprom"))) {
            const QString from = flash ? QStringLiteral("heFlashFrom") : QStringLiteral("heEepromFrom");
            const QString to = flash ? QStringLiteral("heFlashTo") : QStringLiteral("heEepromTo");
            S(from).Number = flash ? 0 : GetMinEepromSizeChecksum();
            S(to).Number = flash ? GetMaxFlashSizeChecksum() : GetMaxEepromSizeChecksum();
            storeEntry(from);
            storeEntry(to);
        }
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
        for (const char *name : {"btnBrowseTemplatePass", "btnSerialFieldPass1", "btnSerialFieldPass2"})
            S(QLatin1String(name)).Enabled = on("chPrintLabelPass");
        for (const char *name : {"btnBrowseTemplateFail", "btnSerialFieldFail1", "btnSerialFieldFail2"})
            S(QLatin1String(name)).Enabled = on("chPrintLabelFail");
    } else if (section == QLatin1String("Insert Script")) {
        for (const char *name : {"labInsertScript", "btnBrowseInsertScript", "edInsertScript"})
            S(QLatin1String(name)).Enabled = on("chInsertScript");
    } else if (section == QLatin1String("Success Message")) {
        S(sbctl::memScriptMessage).Enabled = on("radScriptMessage");
    } else if (section == QLatin1String("Calibration Byte")) {
        CalibrationByteClick(sender);
    } else if (section == QLatin1String("DB")) {
        S(sbctl::btnSetVersion).Enabled = on("chValidateDB");
    }
}

void TScriptBuilder::lbOptionsClickCheck(int index)
{
    if (FUpdating || !FWorkFile || index < 0 || index >= lbOptions.size())
        return;
    TScriptTask &task = lbOptions[index];
    if (task.Fixed) {
        task.Checked = true;
        return;
    }
    setPage(task.Page, task.Checked);
    FWorkFile->WriteBool(task.Page, QStringLiteral("Enable"), task.Checked);
    if (task.Page == QLatin1String("tsChipErase") && !S(sbctl::chChipErase).Checked) {
        S(sbctl::chChipErase).Checked = true;
        edChange(QStringLiteral("chChipErase"));
    }
    flush();
    SetTargetDetails(false);
}

bool TScriptBuilder::WriteNotes(const QString &name, const QStringList &lines)
{
    if (FUpdating || !FWorkFile)
        return false;
    Notes.insert(name, lines);
    const QString section = name + QStringLiteral(" Notes");
    FWorkFile->WriteInteger(section, QStringLiteral("Count"), int(lines.size()));
    for (int i = 0; i < lines.size(); ++i)
        FWorkFile->WriteString(section, QString::number(i), lines[i]);
    return flush();
}

bool TScriptBuilder::SetCustomCommands(const QStringList &lines)
{
    if (FUpdating || !FWorkFile)
        return false;
    S(sbctl::memScript).Items = lines;
    FWorkFile->WriteString(QStringLiteral("Custom Commnds"), QStringLiteral("CommaText"), CommaText(lines));
    return flush();
}

bool TScriptBuilder::SetSuccessMessage(const QString &text)
{
    if (FUpdating || !FWorkFile)
        return false;
    S(sbctl::memScriptMessage).Text = text;
    QString stored = text.trimmed();
    stored.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    FWorkFile->WriteString(QStringLiteral("Success Message"), QStringLiteral("Message"), stored);
    return flush();
}

bool TScriptBuilder::UpdateBarcodePreview(QString &error)
{
    using platform::FormatChecked;
    constexpr auto printf = platform::FormatDialect::Printf;
    QString sample = S(sbctl::edSampleBarcode).Text;
    if (S(sbctl::chBarcodeTrim).Checked)
        sample = sample.mid(int(S(sbctl::spBarcodeFrom).Value) - 1, int(S(sbctl::spBarcodeLength).Value));
    const QString format = S(sbctl::edPromptBarcodeFormat).Text;
    std::optional<QString> preview;
    // The format is the user's: only the one conversion its argument fits.
    if (format.contains(QLatin1String("%s"))) {
        preview = FormatChecked(format, u"s", {sample}, &error, printf);
    } else {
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
    if (!preview)
        return false;
    S(sbctl::edBarcodePreview).Text = *preview;
    return true;
}

void TScriptBuilder::lbOptionsClick(int index)
{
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
    return !FUpdating && TabConditions.Store();
}

bool TScriptBuilder::chOnlyExecuteClick(bool onlyExecute)
{
    TabConditions.Ticked = onlyExecute;
    return SaveCondition();
}
