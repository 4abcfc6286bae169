// The option controls of the three memory pages (Flash, User Signature Row,
// EEPROM): operation, blank check, erase range, polling, write range, the
// range and timing boxes and the choice of the data file. The pages are twins; what differs is named here.
#include "Common/project/ZenoFrame.h"

#include "Common/devices/Device.h"
#include "Common/project/FuseFrame.h"
#include "platform/VXInifiles.h"
#include "platform/FileResolver.h"

#include <QFileInfo>

namespace {

const char *const kOperations[] = {"None", "Program", "Verify", "ProgramOnly"};
constexpr int kNone = 0;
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

// The control names and sections of one memory page.
struct TZenoFrame::TMemoryPage
{
    TArea Area;
    QString Page;       // "Flash", "UserSig", "Eeprom"
    QString Section;    // section of the operation keys
    QString EntireDevicePanel;
    QString ViewButton;

    static TMemoryPage of(TArea area)
    {
        switch (area) {
        case TArea::Flash:
            return {area, QStringLiteral("Flash"), QStringLiteral("Flash"), QStringLiteral("panFlashEntireDevice"),
                    QStringLiteral("sbtnViewFlash")};
        case TArea::Eeprom:
            return {area, QStringLiteral("Eeprom"), QStringLiteral("EEPROM"), QStringLiteral("panEepromEntiredevice"),
                    QStringLiteral("sbtnViewEEPROM")};
        case TArea::UserSig:
            break;
        }
        return {area, QStringLiteral("UserSig"), QStringLiteral("UserSig"), QStringLiteral("panUserSigEntireDevice"),
                QStringLiteral("sbtnViewUserSig")};
    }

    // prefix + page + suffix, the pattern of most of the page's names.
    QString name(const char *prefix, const char *suffix = "") const
    {
        return QLatin1String(prefix) + Page + QLatin1String(suffix);
    }
    QString operation(int code) const { return name("rad", kOperations[code]); }
    QString blankCheck() const { return name("chBlankCheck"); }
    QString eraseEntire() const { return name("chEraseEntire"); }
    QString polling() const { return Area == TArea::Flash ? QStringLiteral("chFlashPolling")
                                     : Area == TArea::Eeprom ? QStringLiteral("chEepromPolling")
                                                             : QStringLiteral("chUserSigPolling"); }
    QString discard(const char *which) const { return name("ch", which); }
};

bool TZenoFrame::selectRadio(const QString &radio, const QStringList &group)
{
    TSettingEntry &wanted = S(radio);
    const bool changed = !wanted.Checked;
    for (const QString &other : group)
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

bool TZenoFrame::tickRadio(const TMemoryPage &page, const QString &radio)
{
    QStringList group;
    if (radio.startsWith(QLatin1String("radEntire")) || radio.startsWith(QLatin1String("radCustom")))
        group = {page.name("radEntire"), page.name("radCustom")};
    else
        for (int code = 0; code < 4; ++code)
            group << page.operation(code);
    if (!selectRadio(radio, group))
        return false;
    // A radio ticked in code runs its click, as the user's would.
    memoryOptionClick(page.Area, radio);
    return true;
}

bool TZenoFrame::userSigConflict(const TMemoryPage &page)
{
    const TMemoryPage flash = TMemoryPage::of(TArea::Flash);
    const TMemoryPage userSig = TMemoryPage::of(TArea::UserSig);
    const bool flashInUse = S(flash.blankCheck()).Checked || !S(flash.operation(kNone)).Checked;
    const bool userSigInUse = S(ectl::tsUserSig).Shown
        && (S(userSig.blankCheck()).Checked || !S(userSig.operation(kNone)).Checked);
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
    S(page.blankCheck()).Checked = false;
    Controls.Store(page.blankCheck(), *FWorkFile);
    QStringList operations;
    for (int code = 0; code < 4; ++code)
        operations << page.operation(code);
    selectRadio(page.operation(kNone), operations);
    storeOperation(page, kNone);
    refreshMemoryPage(page);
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
        S(page.blankCheck()).Checked = false;
        Controls.Store(page.blankCheck(), *FWorkFile);
    }
    areaFileValid(page.Area) = reloadArea(page.Area, fileName);
}

void TZenoFrame::chFlashClick(const QString &sender)
{
    memoryOptionClick(TArea::Flash, sender);
}

void TZenoFrame::chEepromClick(const QString &sender)
{
    memoryOptionClick(TArea::Eeprom, sender);
}

void TZenoFrame::chUserSigClick(const QString &sender)
{
    memoryOptionClick(TArea::UserSig, sender);
}

void TZenoFrame::memoryOptionClick(TArea area, const QString &sender)
{
    if (FLoading || !FWorkFile)
        return;
    const TMemoryPage page = TMemoryPage::of(area);
    if (area != TArea::Eeprom && userSigConflict(page))
        return;

    const TDevice &d = *FDevice;
    TSettingEntry &control = S(sender);
    const bool flash = area == TArea::Flash;
    if (sender == ectl::chOverlayPowerSettings) {
        Controls.Store(sender, *FWorkFile);
        if (control.Checked) {
            tickRadio(page, QStringLiteral("radEntireFlash"));
            TSettingEntry &from = S(ectl::heFlashFrom);
            from.SetNumber(qint64(from.Minimum));
            S(ectl::heFlashTo).SetNumber(qint64(from.Maximum));
            btnReadSigmaPowerClick();
        }
        S(ectl::grSigmaPowerOptions).Shown = d.GetIsSigmaDevice() && control.Checked;
        S(ectl::grFlashBuffer).Shown = !S(ectl::grSigmaPowerOptions).Shown;
    } else if (sender == page.blankCheck()) {
        Controls.Store(sender, *FWorkFile);
        S(page.eraseEntire()).Enabled = control.Checked;
    } else if (sender == page.polling()) {
        Controls.Store(sender, *FWorkFile);
        const bool eeprom = area == TArea::Eeprom;
        const int time = control.Checked ? (eeprom ? d.PollTimings[0].EepromMaxWriteTime : d.PollTimings[0].FlashMaxWriteTime)
                                         : (eeprom ? d.WriteTimings[0].EepromTime : d.WriteTimings[0].FlashTime);
        const QString spin = page.name("spMax", "WriteTime");
        S(spin).SetValue(time);
        memoryRangeChange(area, spin);
    } else if (sender == page.eraseEntire()) {
        Controls.Store(sender, *FWorkFile);
        const qint64 start = flash ? d.FlashStartAddress : area == TArea::Eeprom ? 0 : d.UserSignatureStart;
        const qint64 size = flash ? d.FlashSize : area == TArea::Eeprom ? d.EepromSize : d.UserSignatureSize;
        S(page.name("heErase", "From")).SetNumber(start);
        S(page.name("heErase", "To")).SetNumber(start + size - 1);
    } else if (sender == page.discard("DiscardLeadingFF") || sender == page.discard("DiscardTrailingFF")) {
        Controls.Store(sender, *FWorkFile);
        updateAreaAddress(area);
    } else if (sender == page.name("radEntire") || sender == page.name("radCustom")) {
        const bool automatic = S(page.name("radEntire")).Checked;
        FWorkFile->WriteInteger(area == TArea::Eeprom ? QStringLiteral("Eeprom") : page.Section,
                                QStringLiteral("AutoRange"), automatic ? 0 : 1);
        if (automatic)
            updateAreaAddress(area);
        else
            S(page.name("pan", "AutoRange")).Enabled = true;
    } else {
        for (int code = 0; code < 4; ++code)
            if (sender == page.operation(code))
                storeOperation(page, code);
    }
    refreshMemoryPage(page);
    FWorkFile->UpdateFile();
}

void TZenoFrame::refreshMemoryPage(const TMemoryPage &page)
{
    const bool none = S(page.operation(kNone)).Checked;
    const bool valid = areaFileValid(page.Area);
    S(page.name("ts", "Timings")).Enabled = !none;
    EnableAreaPolling(page.Area, S(page.polling()).Checked);
    TSettingEntry &blank = S(page.blankCheck());
    blank.Enabled = !S(page.operation(kVerifyOnly)).Checked && (page.Area == TArea::UserSig || !FDevice->GetIsSigmaDevice());
    TSettingEntry &eraseEntire = S(page.eraseEntire());
    eraseEntire.Enabled = blank.Enabled && blank.Checked;
    TSettingEntry &entirePanel = S(page.EntireDevicePanel);
    entirePanel.Enabled = !eraseEntire.Checked && blank.Checked && blank.Enabled;
    entirePanel.Shown = eraseEntire.Enabled;
    const bool automatic = S(page.name("radEntire")).Checked;
    S(page.name("pan", "AutoRange")).Enabled = S(page.name("radCustom")).Checked && valid;
    S(page.ViewButton).Enabled = valid && (page.Area != TArea::Eeprom || S(ectl::grEepromEntries).Shown);
    S(page.name("radEntire")).Enabled = valid;
    S(page.discard("DiscardLeadingFF")).Enabled = valid && automatic;
    S(page.discard("DiscardTrailingFF")).Enabled = valid && automatic;
    S(ectl::btnNext).Enabled = valid || none;
}

void TZenoFrame::EnableAreaPolling(TArea area, bool polling)
{
    const TMemoryPage page = TMemoryPage::of(area);
    const bool enabled = polling && !FDevice->ReadyBusy;
    for (const QString &name : {page.name("spPre", "PollDelay"), page.name("spExtra", "Delay")})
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

void TZenoFrame::FlashChange(const QString &sender)
{
    memoryRangeChange(TArea::Flash, sender);
}

void TZenoFrame::EepromChange(const QString &sender)
{
    memoryRangeChange(TArea::Eeprom, sender);
}

void TZenoFrame::UserSigChange(const QString &sender)
{
    memoryRangeChange(TArea::UserSig, sender);
}

void TZenoFrame::memoryRangeChange(TArea area, const QString &sender)
{
    if (FLoading || !FWorkFile)
        return;
    const TMemoryPage page = TMemoryPage::of(area);
    TSettingEntry &eraseFrom = S(page.name("heErase", "From"));
    TSettingEntry &eraseTo = S(page.name("heErase", "To"));
    const qint64 step = area == TArea::Eeprom ? 1 : FFlashPageSize;
    const QStringList stored = {page.name("spMax", "WriteTime"), page.name("spPre", "PollDelay"),
                                page.name("spExtra", "Delay"), page.name("he", "From"), page.name("he", "To")};
    if (stored.contains(sender) || (area == TArea::Flash && sender == ectl::edBuildDate)) {
        Controls.Store(sender, *FWorkFile);
    } else if (sender == page.name("heErase", "From")) {
        Controls.Store(sender, *FWorkFile);
        if (eraseFrom.Number > eraseTo.Number)
            eraseTo.SetNumber(eraseFrom.Number + step);
    } else if (sender == page.name("heErase", "To")) {
        Controls.Store(sender, *FWorkFile);
        if (eraseTo.Number < eraseFrom.Number)
            eraseFrom.SetNumber(eraseTo.Number - step);
    }
    S(page.name("he", "Count")).Number = S(page.name("he", "To")).Number - S(page.name("he", "From")).Number + 1;
    FWorkFile->UpdateFile();
}

bool TZenoFrame::takeDataFile(TArea area, const QString &chosen, bool preview)
{
    const TMemoryPage page = TMemoryPage::of(area);
    if (S(page.operation(0)).Checked)
        tickRadio(page, page.operation(1));
    QString &fileName = areaFileName(area);
    if (chosen != fileName) {
        areaData(area).Offset = 0;
        S(page.name("he", "Offset")).Number = 0;
    }
    fileName = chosen;
    bool &valid = areaFileValid(area);
    valid = area == TArea::Flash ? SetFlashDetails(chosen, preview, true, false)
        : area == TArea::UserSig ? SetUserSigDetails(chosen, preview, true)
                                 : SetEEPROMDetails(chosen, preview, true);
    S(ectl::btnNext).Enabled = valid || S(page.operation(0)).Checked;
    S(page.ViewButton).Enabled = valid && (area != TArea::Eeprom || S(ectl::grEepromEntries).Shown);
    tickRadio(page, page.name("radEntire"));
    S(page.name("pan", "AutoRange")).Shown = valid;
    memoryRangeChange(area, page.name("he", "Count"));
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
        chEraseClick(QStringLiteral("radEraseNone"));
        S(ectl::chEraseSignatureSection).Checked = true;
        chEraseClick(QStringLiteral("chEraseSignatureSection"));
        if (valid) {
            CustomMessageDlg(QStringLiteral("Operation:\tSet ") + FUserSigAreaName
                                 + QStringLiteral(" Row Flash file\nResult:\t\tPASS\n\nPlease review the erase options "
                                                  "are correct for this operation."),
                             mtInformation, {mbOK}, HelpContext);
            setPage(QStringLiteral("tsErase"), true);
        }
    }
    if (area == TArea::Eeprom && S(ectl::lvNVRPreview).Shown && !S(ectl::chValidateNVR).Checked) {
        S(ectl::chValidateNVR).Checked = true;
        chGeneralClick(QStringLiteral("chValidateNVR"));
    }
}
