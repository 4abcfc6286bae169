// The option controls of the three memory pages (Flash, User Signature Row,
// EEPROM): operation, blank check, erase range, polling, write range, the
// range and timing boxes and the choice of the data file. The pages are twins; what differs is named here.
#include "Common/project/ZenoFrameMemoryPage.h"

#include "Common/devices/Device.h"
#include "Common/project/FuseFrame.h"
#include "platform/VXInifiles.h"
#include "platform/FileResolver.h"

#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int kNone = 0;
constexpr int kProgram = 1;
constexpr int kVerifyOnly = 2;
const QString kDataFileExtensions = QStringLiteral("(*.HEX, *.SREC, *.MOT, *.A90, *.BIN, *.ROM, *.EEP)|"
                                                   "*.HEX;*.SREC;*.MOT;*.A90;*.BIN;*.ROM;*.EEP");
const QString kAllFiles = QStringLiteral("|All files (*.*)|*.*");

// The entry (from 1) of a "name|patterns|..." filter that lists the file's
// extension, else the one for all files; 1 for no file.
int filterIndexFor(const QString &filter, const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty())
        return 1;
    const QStringList parts = filter.split(u'|');
    int allFiles = 1;
    for (int entry = 0; 2 * entry + 1 < parts.size(); ++entry) {
        const QStringList patterns = parts[2 * entry + 1].split(u';');
        if (patterns.contains(QStringLiteral("*.") + suffix, Qt::CaseInsensitive))
            return entry + 1;
        if (patterns.contains(QStringLiteral("*.*")))
            allFiles = entry + 1;
    }
    return allFiles;
}

} // namespace

const TZenoFrame::TMemoryPage &TZenoFrame::TMemoryPage::of(TArea area)
{
    using namespace ectl;
    static const TMemoryPage flash{TArea::Flash,
                                   QStringLiteral("Flash"),
                                   tsFlash,
                                   {radFlashNone, radFlashProgram, radFlashVerify, radFlashProgramOnly},
                                   tsFlashTimings,
                                   chBlankCheckFlash,
                                   chEraseEntireFlash,
                                   panFlashEntireDevice,
                                   chFlashPolling,
                                   chFlashDiscardLeadingFF,
                                   chFlashDiscardTrailingFF,
                                   radEntireFlash,
                                   radCustomFlash,
                                   panFlashAutoRange,
                                   sbtnViewFlash,
                                   spMaxFlashWriteTime,
                                   spPreFlashPollDelay,
                                   spExtraFlashDelay,
                                   heFlashFrom,
                                   heFlashTo,
                                   heFlashCount,
                                   heFlashOffset,
                                   labFlashOffset,
                                   heEraseFlashFrom,
                                   heEraseFlashTo,
                                   stFlashStatus,
                                   stFlashSize,
                                   stFlashFile,
                                   stFlashCRC,
                                   stFlashFileType,
                                   stFlashMinAdd,
                                   stFlashMaxAdd};
    static const TMemoryPage userSig{TArea::UserSig,
                                     QStringLiteral("UserSig"),
                                     tsUserSig,
                                     {radUserSigNone, radUserSigProgram, radUserSigVerify, radUserSigProgramOnly},
                                     tsUserSigTimings,
                                     chBlankCheckUserSig,
                                     chEraseEntireUserSig,
                                     panUserSigEntireDevice,
                                     chUserSigPolling,
                                     chUserSigDiscardLeadingFF,
                                     chUserSigDiscardTrailingFF,
                                     radEntireUserSig,
                                     radCustomUserSig,
                                     panUserSigAutoRange,
                                     sbtnViewUserSig,
                                     spMaxUserSigWriteTime,
                                     spPreUserSigPollDelay,
                                     spExtraUserSigDelay,
                                     heUserSigFrom,
                                     heUserSigTo,
                                     heUserSigCount,
                                     heUserSigOffset,
                                     labUserSigOffset,
                                     heEraseUserSigFrom,
                                     heEraseUserSigTo,
                                     stUserSigStatus,
                                     stUserSigSize,
                                     stUserSigFile,
                                     stUserSigCRC,
                                     stUserSigFileType,
                                     stUserSigMinAdd,
                                     stUserSigMaxAdd};
    static const TMemoryPage eeprom{TArea::Eeprom,
                                    QStringLiteral("EEPROM"),
                                    tsEeprom,
                                    {radEepromNone, radEepromProgram, radEepromVerify, radEepromProgramOnly},
                                    tsEepromTimings,
                                    chBlankCheckEeprom,
                                    chEraseEntireEeprom,
                                    panEepromEntiredevice,
                                    chEepromPolling,
                                    chEepromDiscardLeadingFF,
                                    chEepromDiscardTrailingFF,
                                    radEntireEeprom,
                                    radCustomEeprom,
                                    panEepromAutoRange,
                                    sbtnViewEEPROM,
                                    spMaxEepromWriteTime,
                                    spPreEepromPollDelay,
                                    spExtraEepromDelay,
                                    heEepromFrom,
                                    heEepromTo,
                                    heEepromCount,
                                    heEepromOffset,
                                    labEepromOffset,
                                    heEraseEepromFrom,
                                    heEraseEepromTo,
                                    stEepromStatus,
                                    stEepromSize,
                                    stEepromFile,
                                    stEepromCRC,
                                    stEepromFileType,
                                    stEepromMinAdd,
                                    stEepromMaxAdd};
    switch (area) {
    case TArea::Flash:
        return flash;
    case TArea::Eeprom:
        return eeprom;
    case TArea::UserSig:
        break;
    }
    return userSig;
}

bool TZenoFrame::selectRadio(TEditorControl radio, std::span<const TEditorControl> group)
{
    TSettingEntry &wanted = S(radio);
    const bool changed = !wanted.Checked;
    for (const TEditorControl other : group)
        S(other).Checked = other == radio;
    return changed;
}

QString &TZenoFrame::areaFileName(TArea area)
{
    return area == TArea::Flash ? FFlashFileName : area == TArea::Eeprom ? FEepromFileName : FUserSigFileName;
}

bool &TZenoFrame::areaFileValid(TArea area)
{
    return area == TArea::Flash ? FFlashFileValid : area == TArea::Eeprom ? FEepromFileValid : FUserSigFileValid;
}

bool TZenoFrame::reloadArea(TArea area, const QString &fileName)
{
    switch (area) {
    case TArea::Flash:
        return SetFlashDetails(fileName, false, false, false);
    case TArea::Eeprom:
        return SetEEPROMDetails(fileName, false, false);
    case TArea::UserSig:
        break;
    }
    return SetUserSigDetails(fileName, false, false);
}

bool TZenoFrame::tickRadio(const TMemoryPage &page, TEditorControl radio)
{
    const std::array range{page.Entire, page.Custom};
    const bool ranged = radio == page.Entire || radio == page.Custom;
    if (!selectRadio(radio, ranged ? std::span<const TEditorControl>(range) : page.Operations))
        return false;
    // A radio ticked in code runs its click, as the user's would.
    memoryOptionClick(page.Area, radio);
    return true;
}

bool TZenoFrame::userSigConflict(const TMemoryPage &page)
{
    const TMemoryPage &flash = TMemoryPage::of(TArea::Flash);
    const TMemoryPage &userSig = TMemoryPage::of(TArea::UserSig);
    const bool flashInUse = S(flash.BlankCheck).Checked || !S(flash.Operations[kNone]).Checked;
    const bool userSigInUse =
        S(ectl::tsUserSig).Shown && (S(userSig.BlankCheck).Checked || !S(userSig.Operations[kNone]).Checked);
    if (!flashInUse || !userSigInUse)
        return false;
    CustomMessageDlg(
        QStringLiteral("It is not currently possible to program both the standard FLASH section and the ")
            + FUserSigAreaName
            + QStringLiteral(" from a single standalone project.\nPlease create two separate projects instead - one "
                             "for the standard FLASH section and the other for the ")
            + FUserSigAreaName
            + QStringLiteral(".\nTo correct the problem in this project, please select only one of these 'FLASH "
                             "Writing' options."),
        mtError, {mbOK}, 0);
    // The area the user just switched on is switched off again, blank check
    // and operation alike, and that is what the work copy then holds, so the
    // page and the file agree.
    S(page.BlankCheck).Checked = false;
    Controls.Store(page.BlankCheck, *FWorkFile);
    selectRadio(page.Operations[kNone], page.Operations);
    storeOperation(page, kNone);
    refreshMemoryPage(page);
    S(ectl::btnNext).Enabled = true;
    FWorkFile->UpdateFile();
    return true;
}

void TZenoFrame::storeOperation(const TMemoryPage &page, int code)
{
    FWorkFile->WriteInteger(page.Section, QStringLiteral("Radio"), code);
    QString &fileName = areaFileName(page.Area);
    if (code == kNone) {
        fileName.clear();
        FWorkFile->WriteString(page.Section, QStringLiteral("File"), QString());
        FWorkFile->WriteString(page.Section, QStringLiteral("Relative Path"), QString());
    }
    if (code == kVerifyOnly) {
        S(page.BlankCheck).Checked = false;
        Controls.Store(page.BlankCheck, *FWorkFile);
    }
    areaFileValid(page.Area) = reloadArea(page.Area, fileName);
}

void TZenoFrame::chFlashClick(const QString &sender) { memoryOptionClick(TArea::Flash, senderControl(sender)); }

void TZenoFrame::chEepromClick(const QString &sender) { memoryOptionClick(TArea::Eeprom, senderControl(sender)); }

void TZenoFrame::chUserSigClick(const QString &sender) { memoryOptionClick(TArea::UserSig, senderControl(sender)); }

void TZenoFrame::memoryOptionClick(TArea area, TEditorControl sender)
{
    if (FLoading || !FWorkFile)
        return;
    const TMemoryPage &page = TMemoryPage::of(area);
    if (area != TArea::Eeprom && userSigConflict(page))
        return;

    const TDevice &d = *FDevice;
    TSettingEntry &control = S(sender);
    const bool flash = area == TArea::Flash;
    if (sender == ectl::chOverlayPowerSettings) {
        Controls.Store(sender, *FWorkFile);
        if (control.Checked) {
            tickRadio(page, ectl::radEntireFlash);
            TSettingEntry &from = S(ectl::heFlashFrom);
            from.SetNumber(qint64(from.Minimum));
            S(ectl::heFlashTo).SetNumber(qint64(from.Maximum));
            btnReadSigmaPowerClick();
        }
        S(ectl::grSigmaPowerOptions).Shown = d.GetIsSigmaDevice() && control.Checked;
        S(ectl::grFlashBuffer).Shown = !S(ectl::grSigmaPowerOptions).Shown;
    } else if (sender == page.BlankCheck) {
        Controls.Store(sender, *FWorkFile);
        S(page.EraseEntire).Enabled = control.Checked;
    } else if (sender == page.Polling) {
        Controls.Store(sender, *FWorkFile);
        const bool eeprom = area == TArea::Eeprom;
        const int time = control.Checked ? (eeprom ? d.PollTimings[0].EepromMaxWriteTime : d.PollTimings[0].FlashMaxWriteTime)
                                         : (eeprom ? d.WriteTimings[0].EepromTime : d.WriteTimings[0].FlashTime);
        S(page.MaxWriteTime).SetValue(time);
        memoryRangeChange(area, page.MaxWriteTime);
    } else if (sender == page.EraseEntire) {
        Controls.Store(sender, *FWorkFile);
        const qint64 start = flash ? d.FlashStartAddress : area == TArea::Eeprom ? 0 : d.UserSignatureStart;
        const qint64 size = flash ? d.FlashSize : area == TArea::Eeprom ? d.EepromSize : d.UserSignatureSize;
        S(page.EraseFrom).SetNumber(start);
        S(page.EraseTo).SetNumber(start + size - 1);
    } else if (sender == page.DiscardLeadingFF || sender == page.DiscardTrailingFF) {
        Controls.Store(sender, *FWorkFile);
        updateAreaAddress(area);
    } else if (sender == page.Entire || sender == page.Custom) {
        const bool automatic = S(page.Entire).Checked;
        FWorkFile->WriteInteger(area == TArea::Eeprom ? QStringLiteral("Eeprom") : page.Section,
                                QStringLiteral("AutoRange"), automatic ? 0 : 1);
        if (automatic)
            updateAreaAddress(area);
        else
            S(page.AutoRangePanel).Enabled = true;
    } else {
        for (int code = 0; code < 4; ++code)
            if (sender == ControlAt(page.Operations, code))
                storeOperation(page, code);
    }
    refreshMemoryPage(page);
    S(ectl::btnNext).Enabled = areaFileValid(area) || S(page.Operations[kNone]).Checked;
    FWorkFile->UpdateFile();
}

void TZenoFrame::refreshMemoryPage(const TMemoryPage &page)
{
    const bool none = S(page.Operations[kNone]).Checked;
    const bool valid = areaFileValid(page.Area);
    S(page.Timings).Enabled = !none;
    EnableAreaPolling(page.Area, S(page.Polling).Checked);
    TSettingEntry &blank = S(page.BlankCheck);
    blank.Enabled =
        !S(page.Operations[kVerifyOnly]).Checked && (page.Area == TArea::UserSig || !FDevice->GetIsSigmaDevice());
    TSettingEntry &eraseEntire = S(page.EraseEntire);
    eraseEntire.Enabled = blank.Enabled && blank.Checked;
    TSettingEntry &entirePanel = S(page.EntireDevicePanel);
    entirePanel.Enabled = !eraseEntire.Checked && blank.Checked && blank.Enabled;
    entirePanel.Shown = eraseEntire.Enabled;
    const bool automatic = S(page.Entire).Checked;
    TSettingEntry &rangePanel = S(page.AutoRangePanel);
    rangePanel.Shown = valid;
    rangePanel.Enabled = S(page.Custom).Checked && valid;
    S(page.ViewButton).Enabled = valid && (page.Area != TArea::Eeprom || S(ectl::grEepromEntries).Shown);
    S(page.Entire).Enabled = valid;
    S(page.DiscardLeadingFF).Enabled = valid && automatic;
    S(page.DiscardTrailingFF).Enabled = valid && automatic;
}

void TZenoFrame::EnableAreaPolling(TArea area, bool polling)
{
    const TMemoryPage &page = TMemoryPage::of(area);
    const bool enabled = polling && !FDevice->ReadyBusy;
    for (const TEditorControl name : {page.PrePollDelay, page.ExtraDelay})
        S(name).Enabled = enabled;
}

void TZenoFrame::EnableFlashPolling(bool polling)
{
    EnableAreaPolling(TArea::Flash, polling);
}

void TZenoFrame::EnableEepromPolling(bool polling)
{
    EnableAreaPolling(TArea::Eeprom, polling);
}

void TZenoFrame::FlashChange(const QString &sender) { memoryRangeChange(TArea::Flash, senderControl(sender)); }

void TZenoFrame::EepromChange(const QString &sender) { memoryRangeChange(TArea::Eeprom, senderControl(sender)); }

void TZenoFrame::UserSigChange(const QString &sender) { memoryRangeChange(TArea::UserSig, senderControl(sender)); }

void TZenoFrame::memoryRangeChange(TArea area, TEditorControl sender)
{
    if (FLoading || !FWorkFile)
        return;
    const TMemoryPage &page = TMemoryPage::of(area);
    TSettingEntry &eraseFrom = S(page.EraseFrom);
    TSettingEntry &eraseTo = S(page.EraseTo);
    const qint64 step = area == TArea::Eeprom ? 1 : FFlashPageSize;
    const std::array stored{page.MaxWriteTime, page.PrePollDelay, page.ExtraDelay, page.From, page.To};
    if (std::ranges::find(stored, sender) != stored.end() || (area == TArea::Flash && sender == ectl::edBuildDate)) {
        Controls.Store(sender, *FWorkFile);
    } else if (sender == page.EraseFrom) {
        Controls.Store(sender, *FWorkFile);
        if (eraseFrom.Number > eraseTo.Number)
            eraseTo.SetNumber(eraseFrom.Number + step);
    } else if (sender == page.EraseTo) {
        Controls.Store(sender, *FWorkFile);
        if (eraseTo.Number < eraseFrom.Number)
            eraseFrom.SetNumber(eraseTo.Number - step);
    }
    S(page.Count).Number = S(page.To).Number - S(page.From).Number + 1;
    FWorkFile->UpdateFile();
}

bool TZenoFrame::takeDataFile(TArea area, const QString &chosen, bool preview)
{
    const TMemoryPage &page = TMemoryPage::of(area);
    if (S(page.Operations[kNone]).Checked)
        tickRadio(page, page.Operations[kProgram]);
    QString &fileName = areaFileName(area);
    if (chosen != fileName) {
        areaData(area).Offset = 0;
        S(page.Offset).Number = 0;
    }
    fileName = chosen;
    bool &valid = areaFileValid(area);
    valid = area == TArea::Flash ? SetFlashDetails(chosen, preview, true, false)
        : area == TArea::UserSig ? SetUserSigDetails(chosen, preview, true)
                                 : SetEEPROMDetails(chosen, preview, true);
    S(ectl::btnNext).Enabled = valid || S(page.Operations[kNone]).Checked;
    S(page.ViewButton).Enabled = valid && (area != TArea::Eeprom || S(ectl::grEepromEntries).Shown);
    tickRadio(page, page.Entire);
    S(page.AutoRangePanel).Shown = valid;
    memoryRangeChange(area, page.Count);
    return valid;
}

void TZenoFrame::sbtnSelectFileClick(const QString &sender)
{
    const TArea area = sender == ectl::sbtnSelectFlash     ? TArea::Flash
        : sender == ectl::sbtnSelectUserSig                 ? TArea::UserSig
                                                                       : TArea::Eeprom;
    if (!FOpenDialog)
        return;
    const bool sigma = FDevice->GetIsSigmaDevice();
    QString filter = area == TArea::Eeprom ? FEepromAreaName + QStringLiteral(" Files ") + kDataFileExtensions
                                           : QStringLiteral("Flash Files ") + kDataFileExtensions;
    if (area == TArea::Eeprom && sigma)
        filter += QStringLiteral("|NVR Export Files (*.NEF)|*.NEF");
    filter += kAllFiles;
    QString &fileName = areaFileName(area);
    const QFileInfo current(platform::resolveFileName(fileName));
    const QString folder = !fileName.isEmpty() && current.exists() ? current.absolutePath() : FProjectFolder;

    const QString chosen = FOpenDialog->ChooseFileToOpenAt(QStringLiteral("Select file..."), filter, QString(), folder,
                                                           filterIndexFor(filter, fileName));
    if (chosen.isEmpty())
        return;
    if (!QFileInfo::exists(platform::resolveFileName(chosen))) {
        CustomMessageDlg(QStringLiteral("Invalid File Selected.  Please try again!"), mtError, {mbOK}, 42);
        return;
    }

    const bool valid = takeDataFile(area, chosen, true);

    if (area == TArea::Flash && sigma && S(ectl::chOverlayPowerSettings).Checked)
        btnReadSigmaPowerClick();
    if (area == TArea::UserSig) {
        // A signature-row file is programmed with the signature section
        // erased alone.
        chEraseClick(ectl::radEraseNone);
        S(ectl::chEraseSignatureSection).Checked = true;
        chEraseClick(ectl::chEraseSignatureSection);
        if (valid) {
            CustomMessageDlg(QStringLiteral("Operation:\tSet ") + FUserSigAreaName
                                 + QStringLiteral(" Row Flash file\nResult:\t\tPASS\n\nPlease review the erase options "
                                                  "are correct for this operation."),
                             mtInformation, {mbOK}, HelpContext);
            setPage(ectl::tsErase, true);
        }
    }
    if (area == TArea::Eeprom && S(ectl::lvNVRPreview).Shown && !S(ectl::chValidateNVR).Checked) {
        S(ectl::chValidateNVR).Checked = true;
        chGeneralClick(ectl::chValidateNVR);
    }
}
