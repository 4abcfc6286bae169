// The view buttons of the memory pages, the CRC32 check of the flash area,
// the device page's EEPROM page size, polling method and block sizes, and
// the enable rules the memory, erase and lock pages get once a project is
// loaded.
#include "Common/project/ZenoFrame.h"

#include "Common/devices/Device.h"
#include "Common/engine/ZenoScript.h"
#include "Common/link/ZenoComs.h"
#include "platform/VXInifiles.h"

void TZenoFrame::sbtnViewFileClick(const QString &sender)
{
    if (sender == ectl::sbtnViewEEPROM) {
        FEepromFileValid = SetEEPROMDetails(FEepromFileName, true, false);
        S(ectl::sbtnViewEEPROM).Enabled = FEepromFileValid && S(ectl::grEepromEntries).Shown;
    } else if (sender == ectl::sbtnViewUserSig) {
        FUserSigFileValid = SetUserSigDetails(FUserSigFileName, true, false);
        S(ectl::sbtnViewUserSig).Enabled = FUserSigFileValid;
    } else {
        FFlashFileValid = SetFlashDetails(FFlashFileName, true, false, sender == ectl::btnPreviewOverlay);
        S(ectl::sbtnViewFlash).Enabled = FFlashFileValid;
    }
}

void TZenoFrame::chValidateCRCClick()
{
    if (FLoading || !FWorkFile)
        return;
    Controls.Store(ectl::chValidateCRC, *FWorkFile);
    FWorkFile->UpdateFile();
}

void TZenoFrame::cbEepromPageChange()
{
    if (FWorkFile) {
        Controls.Store(ectl::cbEepromPage, *FWorkFile);
        FWorkFile->UpdateFile();
    }
    UpdateBlockSizes();
    SetEepromAlign();
}

void TZenoFrame::cbPollingMethodChange()
{
    const int method = S(ectl::cbPollingMethod).ItemIndex;
    if (FWorkFile) {
        Controls.Store(ectl::cbPollingMethod, *FWorkFile);
        FWorkFile->UpdateFile();
    }
    for (const TEditorControl name : {ectl::cbPollingMethod2, ectl::cbPollingMethod3, ectl::cbPollingMethod4})
        S(name).Select(method);
}

void TZenoFrame::UpdateBlockSizes()
{
    if (!FScript)
        return;
    const int microType = FDevice->MicroType;
    // A page size that is no number counts as 0, which the engine's rule covers.
    const int flashPage = S(ectl::edFlashPage).Text.toInt();
    const int eepromPage = S(ectl::cbEepromPage).Text.toInt();
    S(ectl::edFlashBlockSize).Text =
        QString::number(FScript->SetBlockSize(NIMB_FLASH_WRITE, flashPage, microType));
    S(ectl::edEepromBlockSize).Text =
        QString::number(FScript->SetBlockSize(NIMB_EEPROM_WRITE, eepromPage, microType));
}

void TZenoFrame::SetEepromAlign()
{
    bool number = false;
    int page = S(ectl::cbEepromPage).Text.toInt(&number);
    if (!number)
        page = FDevice->EEPROMAlign;
    // The automatic write range aligns with the same page.
    FEepromPageSize = page;
    for (const TEditorControl name : {ectl::heEraseEepromFrom, ectl::heEepromFrom}) {
        TSettingEntry &box = S(name);
        box.Alignment = page;
        box.Minimum = 0;
    }
    for (const TEditorControl name : {ectl::heEraseEepromTo, ectl::heEepromTo}) {
        TSettingEntry &box = S(name);
        box.Alignment = page;
        box.Minimum = page - 1;
    }
}

void TZenoFrame::EnableUserSigPolling(bool polling)
{
    EnableAreaPolling(TArea::UserSig, polling);
}

void TZenoFrame::refreshLoadedPages()
{
    EnableFlashPolling(S(ectl::chFlashPolling).Checked);
    EnableEepromPolling(S(ectl::chEepromPolling).Checked);
    EnableUserSigPolling(S(ectl::chUserSigPolling).Checked);
    SetEepromAlign();
    EnableEraseOptions();
    UpdateDeviceLockUI();
}
