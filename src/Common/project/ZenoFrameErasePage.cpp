// The Erase page (the family's erase options, the serial-flash sector range)
// and the Lock Device page: each change stored at once, then the page's
// enable rules.
#include "Common/project/ZenoFrame.h"

#include "Common/devices/Device.h"
#include "platform/VXInifiles.h"

namespace {

const QStringList kChipEraseChoice = {QStringLiteral("radChipErase"), QStringLiteral("radEraseIndividual"),
                                      QStringLiteral("radEraseNone")};
const QStringList kArmEraseChoice = {QStringLiteral("radMicroEnergyChipErase"),
                                     QStringLiteral("radMicroEnergyProgramErase"),
                                     QStringLiteral("radMicroEnergyUserErase")};
const char *const kSectionBoxes[] = {"chEraseApplicationSection", "chEraseBootSection", "chEraseEEPROMSection"};
constexpr int kSectorErase = 1;
constexpr int kPasswordOperation = 1;

} // namespace

void TZenoFrame::storeEraseRadios(const QStringList &group)
{
    for (const QString &radio : group)
        Controls.Store(radio, *FWorkFile);
}

void TZenoFrame::chEraseClick(const QString &sender)
{
    if (FLoading || !FWorkFile)
        return;
    if (kChipEraseChoice.contains(sender)) {
        selectRadio(sender, kChipEraseChoice);
        Controls.Store(ectl::radChipErase, *FWorkFile);
        if (sender == ectl::radEraseNone)
            for (const char *name : kSectionBoxes) {
                S(QLatin1String(name)).Checked = false;
                Controls.Store(QLatin1String(name), *FWorkFile);
            }
    } else if (kArmEraseChoice.contains(sender)) {
        selectRadio(sender, kArmEraseChoice);
        storeEraseRadios(kArmEraseChoice);
    } else {
        // The derived sector boxes have no key and store nothing.
        Controls.Store(sender, *FWorkFile);
        if (sender == ectl::cbdWinbondErase)
            EnableWinbondUI();
    }
    EnableEraseOptions();
    FWorkFile->UpdateFile();
}

void TZenoFrame::EnableEraseOptions()
{
    const bool erase = S(ectl::chEraseDevice).Checked;
    const bool individual = S(ectl::radEraseIndividual).Checked;
    for (const char *name : {"radEraseAll", "radProgErase", "grEraseMemoryAreas", "cbdWinbondErase",
                             "chWinbondBlankCheck", "chWinbondSkipBlank"})
        S(QLatin1String(name)).Enabled = erase;
    if (FDevice->GetIsWinbondDevice() || FDevice->GetIsMacronixOrSpansionOrMicronDevice())
        EnableWinbondUI();
    for (const char *name : {"grEraseOptions", "radChipErase", "chEraseSignatureSection", "chEraseFlashAsProgrammed",
                             "chEraseEEPROMAsProgrammed", "chATtinyChipErase", "chATtinyFlashErase",
                             "chATtinyConfigErase"})
        S(QLatin1String(name)).Enabled = erase;
    for (const char *name : kSectionBoxes) {
        TSettingEntry &box = S(QLatin1String(name));
        box.Enabled = erase && individual;
        box.Shown = box.Enabled;
    }
    // A device without EEPROM never shows its section.
    S(ectl::chEraseEEPROMSection).Shown &= FDevice->EepromSize != 0;
}

void TZenoFrame::EnableWinbondUI()
{
    const int option = S(ectl::cbdWinbondErase).ItemIndex;
    const bool sectors = option == kSectorErase && S(ectl::chEraseDevice).Checked;
    for (const char *name : {"heWinbondStart", "heWinbondEnd", "heWinbondSize", "heWinbondStart2", "heWinbondEnd2",
                             "heWinbondSize2", "heWinbondSectorSize", "chWinbondBlankCheck", "chWinbondSkipBlank"})
        S(QLatin1String(name)).Enabled = sectors;
    S(ectl::labPauseAfterErase).Shown = option == 0;
    S(ectl::spErasePause).Shown = option == 0;

    const TSettingEntry &start = S(ectl::heWinbondStart);
    const TSettingEntry &end = S(ectl::heWinbondEnd);
    S(ectl::heWinbondSize).Number = end.Number - start.Number + 1;
    if (end.Alignment > 0) {
        const qint64 endSector = end.Number / end.Alignment;
        const qint64 startSector = start.Alignment > 0 ? start.Number / start.Alignment : 0;
        S(ectl::heWinbondStart2).Number = startSector;
        S(ectl::heWinbondEnd2).Number = endSector;
        S(ectl::heWinbondSize2).Number = endSector - startSector + 1;
    }
}

void TZenoFrame::cbLockDeviceChange(const QString &sender)
{
    // Stored also while loading: the box is filled from the file it goes back to.
    if (FWorkFile) {
        if (sender == ectl::heLockPassword) {
            TSettingEntry &password = S(sender);
            password.Text = QStringLiteral("0x")
                + QString::number(quint64(password.Number), 16).toUpper().rightJustified(16, u'0');
        }
        Controls.Store(sender, *FWorkFile);
        FWorkFile->UpdateFile();
    }
    UpdateDeviceLockUI();
}

void TZenoFrame::UpdateDeviceLockUI()
{
    const bool password = S(ectl::cbLockDevice).ItemIndex == kPasswordOperation;
    S(ectl::labLockPassword).Enabled = password;
    S(ectl::heLockPassword).Enabled = password;
}
