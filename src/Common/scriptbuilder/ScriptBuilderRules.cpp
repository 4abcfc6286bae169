// The enable and visibility rules of the builder's task pages.
#include "Common/scriptbuilder/ScriptBuilder.h"

#include "Common/datamap/DataFrame.h"
#include "Common/devices/Device.h"
#include "Common/project/ProgSigFrame.h"
#include "platform/VXInifiles.h"

void TScriptBuilder::EnableAutoProg(int page)
{
    const QString n = QString::number(page);
    auto e = [this, &n](const char *name) -> TSettingEntry & { return S(QLatin1String(name) + n); };
    const bool a = e("chAutoProg").Checked;
    const bool byName = e("radProgByName").Checked;
    for (const char *name : {"radProgByName", "radProgByDB", "radProgByGlobal", "edAutoProgDesc", "labAutoProgDesc",
                             "chFastAutoProg", "chLogDiagnostics"})
        e(name).Enabled = a;
    S(page == 1 ? QStringLiteral("chFlashTest") : QStringLiteral("chFlashTest") + n).Enabled = a;
    e("grBaseProject").Enabled = a && byName;
    e("grBaseProject").Shown = a && byName;
    if (page == 1) {
        const bool fixed = S(sbctl::radFixedProject).Checked;
        for (const char *name : {"labProgramBy1", "radProgBySig"})
            S(QLatin1String(name)).Enabled = a;
        S(sbctl::sbtnSelectFromCollection1).Enabled = a && fixed;
        S(sbctl::edAutoProgProj1).Enabled = fixed;
        fProgSigFrame->IsEnabled = a && S(sbctl::radProgBySig).Checked;
    } else {
        for (const char *name : {"edAutoProgProj", "sbtnSelectFromCollection"}) {
            e(name).Shown = byName;
            e(name).Enabled = a;
        }
        for (const char *name : {"edAutoProgField", "sbtnAutoProgField"})
            e(name).Shown = e("radProgByDB").Checked;
    }
    e("grDatabseField").Shown = e("radProgByDB").Checked;
    e("grGlobalCollection").Shown = e("radProgByGlobal").Checked;
    // Prompting for the collection always prompts for the project too.
    const bool promptCollection = e("radGlobalCollectionPrompt").Checked;
    e("labCollectionPromptMessage").Shown = promptCollection;
    e("edCollectionPromptMessage").Shown = promptCollection;
    e("radGlobalProject").Enabled = !promptCollection;
    if (promptCollection && e("radGlobalProject").Checked) {
        e("radGlobalProject").Checked = false;
        e("radGlobalProjectPrompt").Checked = true;
        if (!FUpdating && FWorkFile)
            FWorkFile->WriteBool(QStringLiteral("AutoProg ") + n, QStringLiteral("Prompt For Project"), true);
    }
    e("labProjectPromptMessage").Shown = e("radGlobalProjectPrompt").Checked;
    e("edProjectPromptMessage").Shown = e("radGlobalProjectPrompt").Checked;
    e("labProjectNo").Shown = e("radGlobalProject").Checked;
    e("cbGlobalProject").Shown = e("radGlobalProject").Checked;
}

void TScriptBuilder::EnableRunTarget()
{
    auto on = [this](const char *name) { return S(QLatin1String(name)).Checked; };
    const bool run = on("chRunTarget");
    for (const char *name : {"radRunTargetBaseCollection", "radProgByDBTargetRun", "radProgByGlobalTargetRun",
                             "labProgramByTargetRun", "edAutoProgDescTargetRun", "labAutoProgDescTargetRun",
                             "chIgnoreError", "grIgnoreError"})
        S(QLatin1String(name)).Enabled = run;
    const bool byName = on("radRunTargetBaseCollection");
    const bool byDB = on("radProgByDBTargetRun");
    S(sbctl::edAutoProgProjTargetRun).Enabled = run && byName;
    S(sbctl::sbtnSelectFromCollectionTargetRun).Enabled = run && byName;
    S(sbctl::edAutoProgFieldTargetRun).Enabled = run && byDB;
    S(sbctl::sbtnAutoProgFieldTargetRun).Enabled = run && byDB;
    const bool readBack = run && on("chIgnoreError");
    for (const char *name : {"radFlashRead", "radEEPROMVerify", "radSRAMRead"})
        S(QLatin1String(name)).Enabled = readBack;
    TDataFrame &list = *DataFrame(QStringLiteral("dfTargetRun"));
    list.SetAreaType(on("radFlashRead") ? TDataFrame::atFlash
                     : on("radEEPROMVerify") ? TDataFrame::atEeprom
                                             : TDataFrame::atSram);
    list.Enabled = on("chIgnoreError");
    S(sbctl::grBaseProjectTargetRun).Shown = byName;
    S(sbctl::grDatabseFieldTargetRun).Shown = byDB;
    S(sbctl::grGlobalCollectionTargetRun).Shown = on("radProgByGlobalTargetRun");
    const bool promptCollection = on("radGlobalCollectionPromptTargetRun");
    S(sbctl::labCollectionPromptMessageTargetRun).Shown = promptCollection;
    S(sbctl::edCollectionPromptMessageTargetRun).Shown = promptCollection;
    S(sbctl::radGlobalProjectTargetRun).Enabled = !promptCollection;
    if (promptCollection && on("radGlobalProjectTargetRun")) {
        S(sbctl::radGlobalProjectTargetRun).Checked = false;
        S(sbctl::radGlobalProjectPromptTargetRun).Checked = true;
        if (!FUpdating && FWorkFile)
            FWorkFile->WriteBool(QStringLiteral("Run Target"), QStringLiteral("Prompt For Project"), true);
    }
    S(sbctl::labProjectPromptMessageTargetRun).Shown = on("radGlobalProjectPromptTargetRun");
    S(sbctl::edProjectPromptMessageTargetRun).Shown = on("radGlobalProjectPromptTargetRun");
    S(sbctl::labProjectNoTargetRun).Shown = on("radGlobalProjectTargetRun");
    S(sbctl::cbGlobalProjectTargetRun).Shown = on("radGlobalProjectTargetRun");
    EnableConsoleUI();
}

void TScriptBuilder::EnableBarcode()
{
    auto on = [this](const char *name) { return S(QLatin1String(name)).Checked; };
    S(sbctl::chValidateBarcode).Enabled = on("chScanBarcode");
    S(sbctl::coBarcode).Enabled = on("chScanBarcode") && on("chValidateBarcode");
    const bool prompt = on("chPromptBarcode");
    for (const char *name : {"edPromptBarcodeMessage", "edPromptBarcodeDescription", "chPromptBarcodeFormat",
                             "chBarcodeTrim", "chPromptBarcodeUnique", "chBarcodeFixedLength"})
        S(QLatin1String(name)).Enabled = prompt;
    S(sbctl::spBarcodeFixedLength).Enabled = prompt && on("chBarcodeFixedLength");
    S(sbctl::chBarcodeRange).Enabled = prompt && !on("radBarcodeAny");
    const bool format = prompt && on("chPromptBarcodeFormat");
    for (const char *name : {"edPromptBarcodeFormat", "edBarcodePreview", "edSampleBarcode"})
        S(QLatin1String(name)).Enabled = format;
    const bool trim = prompt && on("chBarcodeTrim");
    for (const char *name : {"spBarcodeFrom", "spBarcodeLength"})
        S(QLatin1String(name)).Enabled = trim;
    const bool range = S(sbctl::chBarcodeRange).Enabled;
    for (const char *name : {"heBarcodeRangeFrom", "heBarcodeRangeTo"})
        S(QLatin1String(name)).Enabled = range;
    QString error;
    UpdateBarcodePreview(error);
}

// The checksum page of the area ("Flash" or "Eeprom"); a Sigma checksum
// always covers the whole fixed range.
void TScriptBuilder::enableCRC(const QString &area)
{
    auto e = [this, &area](const char *pattern) -> TSettingEntry & { return S(QLatin1String(pattern).arg(area)); };
    const bool sigma = FDevice->GetIsSigmaDevice();
    const bool crc = e("ch%1CRC").Checked;
    TSettingEntry &entire = e("chEntire%1");
    if (sigma)
        entire.Checked = true;
    entire.Enabled = crc && !sigma;
    e("pan%1Range").Enabled = crc && !entire.Checked && !sigma;
    e("ch%1CRCtoDb").Enabled = crc;
    e("ed%1CRCField").Enabled = crc && e("ch%1CRCtoDb").Checked;
    e("sbtn%1CRCField").Enabled = e("ed%1CRCField").Enabled;
    e("ch%1CRCValidate").Enabled = crc;
    e("he%1Validate").Enabled = crc && e("ch%1CRCValidate").Checked;
}

void TScriptBuilder::EnableFuseRead()
{
    const bool read = S(sbctl::chReadFuses).Checked;
    for (int i = 0; i < 6; ++i) {
        TSettingEntry &box = S(QStringLiteral("chFuseRead%1").arg(i));
        box.Enabled = read;
        S(QStringLiteral("edFuseReadLoc%1").arg(i)).Enabled = read && box.Checked;
        S(QStringLiteral("sbtnFuseReadLoc%1").arg(i)).Enabled = read && box.Checked;
    }
}

void TScriptBuilder::UpdateJTAG()
{
    TSettingEntry &id = S(sbctl::heJTAGID);
    id.Enabled = S(sbctl::chCheckJTAGID).Checked;
    for (int n = 1; n <= 5; ++n)
        S(QStringLiteral("heJTAGID%1").arg(n)).Number = id.Number;
}

void TScriptBuilder::UpdateDeviceLockUI()
{
    const bool password = S(sbctl::cbLockDevice).ItemIndex == 1;
    for (const char *name : {"labLockPassword", "radLockPassword", "radLockPasswordViaDatabase",
                             "radLockDeviceBinaryFile"})
        S(QLatin1String(name)).Enabled = password;
    S(sbctl::heLockPassword).Enabled = password && S(sbctl::radLockPassword).Checked;
    const bool viaDatabase = password && S(sbctl::radLockPasswordViaDatabase).Checked;
    S(sbctl::edLockPasswordViaDatabase).Enabled = viaDatabase;
    S(sbctl::sbtnLockPasswordViaDatabase).Enabled = viaDatabase;
    S(sbctl::edLockDeviceFile).Enabled = password && S(sbctl::radLockDeviceBinaryFile).Checked;
    S(sbctl::sbtnLockDeviceFile).Enabled = S(sbctl::edLockDeviceFile).Enabled;
}

void TScriptBuilder::EnableSerialNumberUI()
{
    const bool generate = S(sbctl::chGenerateSerialNumber).Checked;
    for (const char *name : {"labRepository", "cbRepository", "chStoreSerialNumber"})
        S(QLatin1String(name)).Enabled = generate;
    const bool store = generate && S(sbctl::chStoreSerialNumber).Checked;
    for (const char *name : {"edSeialNumberDatabaseLocation", "sbtnSerialNumberDatabaseLocation", "chCheckUnique"})
        S(QLatin1String(name)).Enabled = store;
}

void TScriptBuilder::EnableConsoleUI()
{
    auto on = [this](const char *name) { return S(QLatin1String(name)).Checked; };
    const bool console = on("chCustomConsole");
    for (const char *name : {"labCustomConsole", "btnBrowse", "labCustomErrorMessage", "edCustomErrorMessage",
                             "labConsoleTime", "spConsoleTime", "chConsoleDatabaseParam", "chConsoleRedirect"})
        S(QLatin1String(name)).Enabled = console;
    const bool arguments = console && on("chConsoleDatabaseParam");
    S(sbctl::edConsoleDatabaseParam).Enabled = arguments;
    S(sbctl::btnAddConsoleDatabaseParam).Enabled = arguments;
    S(sbctl::chHideConsoleWindow).Enabled = !on("chConsoleRedirect");
    TSettingEntry &duringRun = S(sbctl::chRunConsoleWhilstTargetRun);
    duringRun.Enabled = console && on("chRunTarget");
    if (!duringRun.Enabled && duringRun.Checked) {
        duringRun.Checked = false;
        if (!FUpdating && FWorkFile)
            Controls.Store(sbctl::chRunConsoleWhilstTargetRun, *FWorkFile);
    }
    S(sbctl::edConsoleRedirectDB).Enabled = on("chConsoleRedirect");
    S(sbctl::sbtnConsoleRedirectDB).Enabled = on("chConsoleRedirect");
    S(sbctl::edConsoleOutputDesc).Enabled = on("chDisplayOnScreen");
}

void TScriptBuilder::EnableMUXChannelOptions()
{
    S(sbctl::edSetMUXChannel).Enabled = S(sbctl::chSetMUXChannel).Checked;
    S(sbctl::sbtnSetMUXChannel).Enabled = S(sbctl::chSetMUXChannel).Checked;
}

void TScriptBuilder::EnableChipErase()
{
    for (const QString suffix : {QString(), QStringLiteral("2")}) {
        auto e = [this, &suffix](const char *name) -> TSettingEntry & { return S(QLatin1String(name) + suffix); };
        const bool erase = e("chChipErase").Checked;
        for (const char *name : {"chBackupNVR", "chBackupNVRFile", "chRestoreNVR"})
            e(name).Enabled = erase;
        e("chRestoreNVROnError").Enabled = erase && e("chBackupNVR").Checked;
    }
    const bool erase = S(sbctl::chChipErase).Checked;
    S(sbctl::chStoreNVRInDatabase).Enabled = erase;
    const bool store = erase && S(sbctl::chStoreNVRInDatabase).Checked;
    S(sbctl::edNVRDatabase).Enabled = store;
    S(sbctl::sbtnNVRDatabase).Enabled = store;
    for (const char *name : {"panOnRestoreScript", "panOnRestoreNotes", "panOnRestoreFailureNotes"})
        S(QLatin1String(name)).Shown = S(sbctl::chRestoreNVROnError).Checked;
}

void TScriptBuilder::CalibrationByteClick(const QString &sender)
{
    auto on = [this](const char *name) { return S(QLatin1String(name)).Checked; };
    const bool read = on("chReadCalibrationByte");
    S(sbctl::chCalibrationByteToDB).Enabled = read;
    const bool field = read && on("chCalibrationByteToDB");
    for (const char *name : {"edCalibrationByteToDB", "sbtnCalibrationByteToDB", "radNone", "radEquals",
                             "radNotEquals", "radLessThan", "radGreaterThan", "edVerify"})
        S(QLatin1String(name)).Enabled = field;
    S(sbctl::chWriteCalibBacktoDevice).Enabled = read;
    const bool write = read && on("chWriteCalibBacktoDevice");
    S(sbctl::radCalibrationByteWriteFlash).Enabled = write;
    S(sbctl::radCalibrationByteWriteEeprom).Enabled = write;
    S(sbctl::labOscCalAddress).Enabled = write;
    TSettingEntry &address = S(sbctl::edOscCalAddress0);
    address.Enabled = write;
    const bool flash = on("radCalibrationByteWriteFlash");
    address.Minimum = 0;
    address.Maximum = flash ? qint64(FDevice->FlashSize) - 2 : qint64(FDevice->EepromSize) - 1;
    const int oscillator = S(sbctl::cbOscillatorFrequencies).ItemIndex;
    if (flash && sender == sbctl::radCalibrationByteWriteFlash && FDevice->OscCalLocation == 0
        && oscillator >= 0 && oscillator < int(FDevice->OscCalInfo.size())) {
        // The device keeps its calibration word in flash: propose that word's address.
        address.SetNumber(qint64(FDevice->OscCalInfo[size_t(oscillator)].Location) * 2);
        address.Number &= ~qint64(1);
        if (!FUpdating && FWorkFile)
            Controls.Store(sbctl::edOscCalAddress0, *FWorkFile);
    }
    if (flash && address.Number % 2 != 0) {
        // The value takes two bytes in flash, from an even address.
        address.Number &= ~qint64(1);
        if (!FUpdating && FWorkFile && sender == sbctl::edOscCalAddress0)
            Controls.Store(sbctl::edOscCalAddress0, *FWorkFile);
    }
    S(sbctl::edOscCalAddress1).Number = address.Number + 1;
    S(sbctl::edOscCalAddress1).Shown = flash;
}

int TScriptBuilder::GetMaxFlashSizeChecksum() const
{
    return int(FDevice->FlashSize) - (FDevice->GetIsSigmaDevice() ? 5 : 1);
}

int TScriptBuilder::GetMinEepromSizeChecksum() const
{
    return FDevice->GetIsSigmaDevice() ? 16 : 0;
}

int TScriptBuilder::GetMaxEepromSizeChecksum() const
{
    return FDevice->GetIsSigmaDevice() ? 127 : int(FDevice->EepromSize) - 1;
}
