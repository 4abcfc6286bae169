#pragma once
// The rules of the project editor's pages as the loading, saving and
// compiling code reaches them: which pages, panels and options a device,
// programmer model and project type give, the data-file loaders of the
// memory pages, and the small services the pages share. TZenoFrame
// implements them over its setting entries; the page views and the console
// host call them through this interface.

#include "Common/project/EditorControls.h"
#include "platform/Notifier.h"

#include <QString>

class TZenoPageRules
{
public:
    virtual ~TZenoPageRules() = default;

    // Device panel.
    virtual void UpdateDevicePanel(bool writeFuseDefaults, bool resetPreProgramming, bool jtagDefault,
                                   bool baudRateDefault) = 0;
    // The device library dialog, narrowed to devices of that signature (all
    // ones: no filter); true when the pages were refreshed or reloaded.
    virtual bool SelectDevice(quint64 signatureFilter) = 0;
    virtual int GetProgrammer() const = 0;

    // Project types and the pages they show.
    virtual void cbProjectTypeChange(const QString &sender) = 0;
    virtual void SetProjectTypes() = 0;
    virtual void EnableProjectTypeOptions() = 0;
    virtual void ShowTabs() = 0;
    virtual int AddItemToListBox(const QString &caption, bool ticked, bool enabled) = 0;
    // The user ticked or unticked task index of the task list.
    virtual void lbOptionsClickCheck(int index) = 0;
    virtual void chGeneralClick(const QString &sender) = 0;

    // Power and SPI.
    virtual void CanPowerTarget() = 0;
    virtual void EnableTargetDischarge() = 0;
    virtual bool SupportsHardWareSPI() = 0;
    virtual bool DefaultToHardwareSPI() const = 0;
    virtual void UpdateSPIEstimate() = 0;

    // Oscillator calibration and fuse upgrade.
    virtual void CalculateOscCalLocations(int index, bool setDefaults) = 0;
    virtual bool CheckforSpienFuses() = 0;

    // Views and wizard navigation.
    virtual void SetViewType() = 0;
    virtual void ShowWelcome(bool start) = 0;
    virtual void pcWizChange() = 0;

    // Range and timing boxes of the memory pages.
    virtual void FlashChange(const QString &sender) = 0;
    virtual void UserSigChange(const QString &sender) = 0;
    virtual void EepromChange(const QString &sender) = 0;

    // Data files of the memory pages.
    virtual bool SetFlashDetails(const QString &fileName, bool preview, bool showMessages, bool overlay) = 0;
    virtual bool SetUserSigDetails(const QString &fileName, bool preview, bool showMessages) = 0;
    virtual bool SetEEPROMDetails(const QString &fileName, bool preview, bool showMessages) = 0;
    virtual void UpdateFlashAddress() = 0;
    virtual void UpdateUserSigAddress() = 0;
    virtual void UpdateEepromAddress() = 0;

    // ELF page and programmer query.
    // Splits the ELF file into its data and fuse files; false when it cannot
    // be read or a file cannot be written. signature: its .signature bytes.
    virtual bool ExtractFromELF(const QString &elfFileName, bool interactive, quint64 &signature) = 0;
    virtual bool SaveAsELF(const QString &fileName) = 0;
    virtual void btnGetTypeClick() = 0;

    // Messages and shared services.
    virtual int CustomMessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) = 0;
    virtual void WriteMessage(const QString &text) = 0;
    virtual bool IsValidName(const QString &name) = 0;
    virtual void UpdateUniqueIdHint() = 0;
    virtual void spVersionChange(const QString &sender) = 0;
    virtual void spMinFirmwareVersionChange() = 0;
    virtual QString GetNotesList(TEditorControl page) const = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
};
