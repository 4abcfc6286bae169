// The Erase page (the family's erase options, the serial-flash sector range)
// and the Lock Device page: each change stored at once, then the page's
// enable rules.
#include "Common/project/ZenoFrame.h"

#include "Common/devices/Device.h"
#include "Common/project/EraseFrame.h"
#include "platform/VXInifiles.h"

#include <algorithm>
#include <array>

namespace {

// Radios that exclude each other. chEraseClick uses membership here both to pick its branch and as
// the group it hands to selectRadio.
constexpr std::array kChipEraseChoice{ectl::radChipErase, ectl::radEraseIndividual, ectl::radEraseNone};
// A click in this group stores all three radios, while the chip-erase group above is stored
// through radChipErase alone.
constexpr std::array kArmEraseChoice{ectl::radMicroEnergyChipErase, ectl::radMicroEnergyProgramErase,
                                     ectl::radMicroEnergyUserErase};
const TEditorControl kSectionBoxes[] = {ectl::chEraseApplicationSection, ectl::chEraseBootSection,
                                        ectl::chEraseEEPROMSection};
// This and kSectorErase are item positions in the cbdWinbondErase list, so they must follow the
// order of its entries.
constexpr int kChipErase = 0;
constexpr int kSectorErase = 1;
constexpr int kChipEraseOption = 0x01;
constexpr int kPasswordOperation = 1;

} // namespace

// Writes to the work file's entries only. The caller still has to call UpdateFile, as chEraseClick
// does at its end.
void TZenoFrame::storeEraseRadios(std::span<const TEditorControl> group)
{
    for (const TEditorControl radio : group)
        Controls.Store(radio, *FWorkFile);
}

// One handler for the whole page: the sender's name selects what is stored, then the enable rules
// run on the new state and the file is updated once.
void TZenoFrame::chEraseClick(const QString &senderName)
{
    // While a project loads, nothing is stored and no rule runs from here; refreshLoadedPages
    // applies EnableEraseOptions afterwards.
    if (FLoading || !FWorkFile)
        return;
    const TEditorControl sender = senderControl(senderName);
    const auto inGroup = [sender](std::span<const TEditorControl> group) {
        return std::ranges::find(group, sender) != group.end();
    };
    if (inGroup(kChipEraseChoice)) {
        selectRadio(sender, kChipEraseChoice);
        Controls.Store(ectl::radChipErase, *FWorkFile);
        // Choosing no erase also clears the section boxes and stores each one, so no section stays
        // ticked in the file behind a hidden box.
        if (sender == ectl::radEraseNone)
            for (const TEditorControl name : kSectionBoxes) {
                S(name).Checked = false;
                Controls.Store(name, *FWorkFile);
            }
    } else if (inGroup(kArmEraseChoice)) {
        selectRadio(sender, kArmEraseChoice);
        storeEraseRadios(kArmEraseChoice);
    } else {
        // The derived sector boxes have no key and store nothing.
        Controls.Store(sender, *FWorkFile);
        if (sender == ectl::cbdWinbondErase) {
            // The device's own chip-erase option must not contradict the choice.
            EraseFrame->SetOptionChecked(kChipEraseOption, S(ectl::cbdWinbondErase).ItemIndex == kChipErase);
            EnableWinbondUI();
        }
    }
    // Must follow the branches above, because it reads the radio and check states they have just
    // changed.
    EnableEraseOptions();
    FWorkFile->UpdateFile();
}

// Derives the enabled and shown states from chEraseDevice and radEraseIndividual alone. It stores
// nothing, so it can also run after loading.
void TZenoFrame::EnableEraseOptions()
{
    const bool erase = S(ectl::chEraseDevice).Checked;
    const bool individual = S(ectl::radEraseIndividual).Checked;
    for (const TEditorControl name : {ectl::radEraseAll, ectl::radProgErase, ectl::grEraseMemoryAreas,
                                      ectl::cbdWinbondErase, ectl::chWinbondBlankCheck, ectl::chWinbondSkipBlank,
                                      ectl::spSectorEraseTimeout, ectl::panCustomEraseOptions})
        S(name).Enabled = erase;
    // Has to come after the loop above: that loop enables the two blank options whenever erase is
    // on, and this call turns them off again unless sector erase is chosen.
    if (FDevice->GetIsWinbondDevice() || FDevice->GetIsMacronixOrSpansionOrMicronDevice())
        EnableWinbondUI();
    for (const TEditorControl name : {ectl::grEraseOptions, ectl::radChipErase, ectl::chEraseSignatureSection,
                                      ectl::chEraseFlashAsProgrammed, ectl::chEraseEEPROMAsProgrammed,
                                      ectl::chATtinyChipErase, ectl::chATtinyFlashErase, ectl::chATtinyConfigErase})
        S(name).Enabled = erase;
    // A section box needs both the erase switch and the individual choice, and is hidden, not just
    // greyed, when either is missing.
    for (const TEditorControl name : kSectionBoxes) {
        TSettingEntry &box = S(name);
        box.Enabled = erase && individual;
        box.Shown = box.Enabled;
    }
    // A device without EEPROM never shows its section.
    S(ectl::chEraseEEPROMSection).Shown &= FDevice->EepromSize != 0;
}

// Splits the controls by the chosen erase kind: sector fields for sector erase, the pause for chip
// erase. Then it recomputes the derived size and sector numbers.
void TZenoFrame::EnableWinbondUI()
{
    const int option = S(ectl::cbdWinbondErase).ItemIndex;
    const bool sectors = option == kSectorErase && S(ectl::chEraseDevice).Checked;
    for (const TEditorControl name :
         {ectl::heWinbondStart, ectl::heWinbondEnd, ectl::heWinbondSize, ectl::heWinbondStart2, ectl::heWinbondEnd2,
          ectl::heWinbondSize2, ectl::heWinbondSectorSize, ectl::chWinbondBlankCheck, ectl::chWinbondSkipBlank})
        S(name).Enabled = sectors;
    S(ectl::labPauseAfterErase).Shown = option == kChipErase;
    S(ectl::spErasePause).Shown = option == kChipErase;

    const TSettingEntry &start = S(ectl::heWinbondStart);
    const TSettingEntry &end = S(ectl::heWinbondEnd);
    // The end address is inclusive, hence the 1: 0x1000 to 0x2FFF gives 0x2000 bytes.
    S(ectl::heWinbondSize).Number = end.Number - start.Number + 1;
    // The alignment serves as the sector size, and the test avoids a division by zero. With 0x1000
    // for both boxes, 0x1000 to 0x2FFF gives sectors 1 to 2, a count of 2.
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
        // The text is padded to 16 upper-case digits before it is stored, so 0x1a2b becomes
        // 0x0000000000001A2B. The prefix is added afterwards and keeps its small x.
        if (sender == ectl::heLockPassword) {
            TSettingEntry &password = S(ectl::heLockPassword);
            password.Text = QStringLiteral("0x")
                + QString::number(quint64(password.Number), 16).toUpper().rightJustified(16, u'0');
        }
        Controls.Store(senderControl(sender), *FWorkFile);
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
