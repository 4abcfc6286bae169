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
        const bool fixed = S(QStringLiteral("radFixedProject")).Checked;
        for (const char *name : {"labProgramBy1", "radProgBySig"})
            S(QLatin1String(name)).Enabled = a;
        S(QStringLiteral("sbtnSelectFromCollection1")).Enabled = a && fixed;
        S(QStringLiteral("edAutoProgProj1")).Enabled = fixed;
        fProgSigFrame->IsEnabled = a && S(QStringLiteral("radProgBySig")).Checked;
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
    S(QStringLiteral("edAutoProgProjTargetRun")).Enabled = run && byName;
    S(QStringLiteral("sbtnSelectFromCollectionTargetRun")).Enabled = run && byName;
    S(QStringLiteral("edAutoProgFieldTargetRun")).Enabled = run && byDB;
    S(QStringLiteral("sbtnAutoProgFieldTargetRun")).Enabled = run && byDB;
    const bool readBack = run && on("chIgnoreError");
    for (const char *name : {"radFlashRead", "radEEPROMVerify", "radSRAMRead"})
        S(QLatin1String(name)).Enabled = readBack;
    TDataFrame &list = *DataFrame(QStringLiteral("dfTargetRun"));
    list.SetAreaType(on("radFlashRead") ? TDataFrame::atFlash
                     : on("radEEPROMVerify") ? TDataFrame::atEeprom
                                             : TDataFrame::atSram);
    list.Enabled = on("chIgnoreError");
    S(QStringLiteral("grBaseProjectTargetRun")).Shown = byName;
    S(QStringLiteral("grDatabseFieldTargetRun")).Shown = byDB;
    S(QStringLiteral("grGlobalCollectionTargetRun")).Shown = on("radProgByGlobalTargetRun");
    const bool promptCollection = on("radGlobalCollectionPromptTargetRun");
    S(QStringLiteral("labCollectionPromptMessageTargetRun")).Shown = promptCollection;
    S(QStringLiteral("edCollectionPromptMessageTargetRun")).Shown = promptCollection;
    S(QStringLiteral("radGlobalProjectTargetRun")).Enabled = !promptCollection;
    if (promptCollection && on("radGlobalProjectTargetRun")) {
        S(QStringLiteral("radGlobalProjectTargetRun")).Checked = false;
        S(QStringLiteral("radGlobalProjectPromptTargetRun")).Checked = true;
        if (!FUpdating && FWorkFile)
            FWorkFile->WriteBool(QStringLiteral("Run Target"), QStringLiteral("Prompt For Project"), true);
    }
    S(QStringLiteral("labProjectPromptMessageTargetRun")).Shown = on("radGlobalProjectPromptTargetRun");
    S(QStringLiteral("edProjectPromptMessageTargetRun")).Shown = on("radGlobalProjectPromptTargetRun");
    S(QStringLiteral("labProjectNoTargetRun")).Shown = on("radGlobalProjectTargetRun");
    S(QStringLiteral("cbGlobalProjectTargetRun")).Shown = on("radGlobalProjectTargetRun");
    EnableConsoleUI();
}

void TScriptBuilder::EnableBarcode()
{
    auto on = [this](const char *name) { return S(QLatin1String(name)).Checked; };
    S(QStringLiteral("chValidateBarcode")).Enabled = on("chScanBarcode");
    S(QStringLiteral("coBarcode")).Enabled = on("chScanBarcode") && on("chValidateBarcode");
    const bool prompt = on("chPromptBarcode");
    for (const char *name : {"edPromptBarcodeMessage", "edPromptBarcodeDescription", "chPromptBarcodeFormat",
                             "chBarcodeTrim", "chPromptBarcodeUnique", "chBarcodeFixedLength"})
        S(QLatin1String(name)).Enabled = prompt;
    S(QStringLiteral("spBarcodeFixedLength")).Enabled = prompt && on("chBarcodeFixedLength");
    S(QStringLiteral("chBarcodeRange")).Enabled = prompt && !on("radBarcodeAny");
    const bool format = prompt && on("chPromptBarcodeFormat");
    for (const char *name : {"edPromptBarcodeFormat", "edBarcodePreview", "edSampleBarcode"})
        S(QLatin1String(name)).Enabled = format;
    const bool trim = prompt && on("chBarcodeTrim");
    for (const char *name : {"spBarcodeFrom", "spBarcodeLength"})
        S(QLatin1String(name)).Enabled = trim;
    const bool range = S(QStringLiteral("chBarcodeRange")).Enabled;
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
    const bool read = S(QStringLiteral("chReadFuses")).Checked;
    for (int i = 0; i < 6; ++i) {
        TSettingEntry &box = S(QStringLiteral("chFuseRead%1").arg(i));
        box.Enabled = read;
        S(QStringLiteral("edFuseReadLoc%1").arg(i)).Enabled = read && box.Checked;
        S(QStringLiteral("sbtnFuseReadLoc%1").arg(i)).Enabled = read && box.Checked;
    }
}

void TScriptBuilder::UpdateJTAG()
{
    TSettingEntry &id = S(QStringLiteral("heJTAGID"));
    id.Enabled = S(QStringLiteral("chCheckJTAGID")).Checked;
    for (int n = 1; n <= 5; ++n)
        S(QStringLiteral("heJTAGID%1").arg(n)).Number = id.Number;
}

void TScriptBuilder::UpdateDeviceLockUI()
{
    const bool password = S(QStringLiteral("cbLockDevice")).ItemIndex == 1;
    for (const char *name : {"labLockPassword", "radLockPassword", "radLockPasswordViaDatabase",
                             "radLockDeviceBinaryFile"})
        S(QLatin1String(name)).Enabled = password;
    S(QStringLiteral("heLockPassword")).Enabled = password && S(QStringLiteral("radLockPassword")).Checked;
    const bool viaDatabase = password && S(QStringLiteral("radLockPasswordViaDatabase")).Checked;
    S(QStringLiteral("edLockPasswordViaDatabase")).Enabled = viaDatabase;
    S(QStringLiteral("sbtnLockPasswordViaDatabase")).Enabled = viaDatabase;
    S(QStringLiteral("edLockDeviceFile")).Enabled = password && S(QStringLiteral("radLockDeviceBinaryFile")).Checked;
    S(QStringLiteral("sbtnLockDeviceFile")).Enabled = S(QStringLiteral("edLockDeviceFile")).Enabled;
}

void TScriptBuilder::EnableSerialNumberUI()
{
    const bool generate = S(QStringLiteral("chGenerateSerialNumber")).Checked;
    for (const char *name : {"labRepository", "cbRepository", "chStoreSerialNumber"})
        S(QLatin1String(name)).Enabled = generate;
    const bool store = generate && S(QStringLiteral("chStoreSerialNumber")).Checked;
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
    S(QStringLiteral("edConsoleDatabaseParam")).Enabled = arguments;
    S(QStringLiteral("btnAddConsoleDatabaseParam")).Enabled = arguments;
    S(QStringLiteral("chHideConsoleWindow")).Enabled = !on("chConsoleRedirect");
    TSettingEntry &duringRun = S(QStringLiteral("chRunConsoleWhilstTargetRun"));
    duringRun.Enabled = console && on("chRunTarget");
    if (!duringRun.Enabled && duringRun.Checked) {
        duringRun.Checked = false;
        if (!FUpdating && FWorkFile)
            Controls.Store(QStringLiteral("chRunConsoleWhilstTargetRun"), *FWorkFile);
    }
    S(QStringLiteral("edConsoleRedirectDB")).Enabled = on("chConsoleRedirect");
    S(QStringLiteral("sbtnConsoleRedirectDB")).Enabled = on("chConsoleRedirect");
    S(QStringLiteral("edConsoleOutputDesc")).Enabled = on("chDisplayOnScreen");
}

void TScriptBuilder::EnableMUXChannelOptions()
{
    S(QStringLiteral("edSetMUXChannel")).Enabled = S(QStringLiteral("chSetMUXChannel")).Checked;
    S(QStringLiteral("sbtnSetMUXChannel")).Enabled = S(QStringLiteral("chSetMUXChannel")).Checked;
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
    const bool erase = S(QStringLiteral("chChipErase")).Checked;
    S(QStringLiteral("chStoreNVRInDatabase")).Enabled = erase;
    const bool store = erase && S(QStringLiteral("chStoreNVRInDatabase")).Checked;
    S(QStringLiteral("edNVRDatabase")).Enabled = store;
    S(QStringLiteral("sbtnNVRDatabase")).Enabled = store;
    for (const char *name : {"panOnRestoreScript", "panOnRestoreNotes", "panOnRestoreFailureNotes"})
        S(QLatin1String(name)).Shown = S(QStringLiteral("chRestoreNVROnError")).Checked;
}

void TScriptBuilder::CalibrationByteClick(const QString &sender)
{
    auto on = [this](const char *name) { return S(QLatin1String(name)).Checked; };
    const bool read = on("chReadCalibrationByte");
    S(QStringLiteral("chCalibrationByteToDB")).Enabled = read;
    const bool field = read && on("chCalibrationByteToDB");
    for (const char *name : {"edCalibrationByteToDB", "sbtnCalibrationByteToDB", "radNone", "radEquals",
                             "radNotEquals", "radLessThan", "radGreaterThan", "edVerify"})
        S(QLatin1String(name)).Enabled = field;
    S(QStringLiteral("chWriteCalibBacktoDevice")).Enabled = read;
    const bool write = read && on("chWriteCalibBacktoDevice");
    S(QStringLiteral("radCalibrationByteWriteFlash")).Enabled = write;
    S(QStringLiteral("radCalibrationByteWriteEeprom")).Enabled = write;
    S(QStringLiteral("labOscCalAddress")).Enabled = write;
    TSettingEntry &address = S(QStringLiteral("edOscCalAddress0"));
    address.Enabled = write;
    const bool flash = on("radCalibrationByteWriteFlash");
    address.Minimum = 0;
    address.Maximum = flash ? qint64(FDevice->FlashSize) - 2 : qint64(FDevice->EepromSize) - 1;
    const int oscillator = S(QStringLiteral("cbOscillatorFrequencies")).ItemIndex;
    if (flash && sender == QLatin1String("radCalibrationByteWriteFlash") && FDevice->OscCalLocation == 0
        && oscillator >= 0 && oscillator < int(FDevice->OscCalInfo.size())) {
        // The device keeps its calibration word in flash: propose that word's address.
        address.SetNumber(qint64(FDevice->OscCalInfo[size_t(oscillator)].Location) * 2);
        address.Number &= ~qint64(1);
        if (!FUpdating && FWorkFile)
            Controls.Store(QStringLiteral("edOscCalAddress0"), *FWorkFile);
    }
    if (flash && address.Number % 2 != 0) {
        // The value takes two bytes in flash, from an even address.
        address.Number &= ~qint64(1);
        if (!FUpdating && FWorkFile && sender == QLatin1String("edOscCalAddress0"))
            Controls.Store(QStringLiteral("edOscCalAddress0"), *FWorkFile);
    }
    S(QStringLiteral("edOscCalAddress1")).Number = address.Number + 1;
    S(QStringLiteral("edOscCalAddress1")).Shown = flash;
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
