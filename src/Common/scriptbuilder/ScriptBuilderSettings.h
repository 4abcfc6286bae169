#pragma once
// The script builder's table of controls (ScriptBuilderControls.def, one
// name constant per row: sbctl::chCheckSignature), its radio groups and the
// controls that pages of the same layout (the three AutoProg pages, the five
// power cycles, ...) hold under numbered names. A radio group's buttons share
// one key, which holds the tag of the ticked button (the first button's tag
// is FirstTag, the next one more). A group in bool form reads its key as a
// boolean (any non-zero ticks the second button).

#include "Common/project/EditorSettings.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <span>

struct TBuilderTable;
using TBuilderControl = TControlName<TBuilderTable>;
using TBuilderControls = TControlTable<TBuilderControl>;

namespace sbctl {
#define VEX_CONTROL(name, ...) inline constexpr TBuilderControl name{#name};
#include "Common/scriptbuilder/ScriptBuilderControls.def"
#undef VEX_CONTROL
} // namespace sbctl

struct TRadioGroupDef
{
    const char *Section;
    const char *Key;
    int FirstTag;
    int Default;
    QList<TBuilderControl> Radios;
    bool BoolForm = false;
    // A stored tag no button carries ticks the first button (else none).
    bool FallbackFirst = false;
};

// A notes memo of one page beside the memo all pages share: its control
// name, caption, the name its notes are stored under (section name +
// " Notes") and the panel whose rule shows it, if any.
struct TPageMemo
{
    TBuilderControl Page;
    const char *Name;
    const char *Caption;
    const char *Notes;
    std::optional<TBuilderControl> Panel;
};

std::span<const TSettingDef> ScriptBuilderSettings();
std::span<const TPageMemo> PageMemos();
std::span<const TRadioGroupDef> ScriptRadioGroups();
// The group the radio button belongs to; null for none.
const TRadioGroupDef *RadioGroupOf(TBuilderControl radio);
int RadioTag(const TRadioGroupDef &group, TBuilderControl radio);

// Asking for the project at run time: the collection prompt's button and
// message, and the project prompt's message.
struct TProjectPromptControls
{
    TBuilderControl CollectionPrompt, CollectionMessage, ProjectMessage;
};

// The controls of one Target AutoProg page; pages 1 to 3 share their layout.
struct TAutoProgControls
{
    const char *Section;
    TBuilderControl Page, Auto, ByName, ByDB, ByGlobal, Description, DescriptionLabel, Fast, Log, FlashTest, Project,
        ProjectButton, Field, FieldButton, GlobalProject, GlobalProjectNo, ProjectPrompt, BaseProjectGroup,
        DatabaseFieldGroup, GlobalCollectionGroup, CollectionPromptLabel, ProjectPromptLabel, ProjectNoLabel;
    TProjectPromptControls Prompt;
};

// The three pages name their controls alike, numbered 1 to 3 (page 1's
// page and flash test box without the number).
#define VEX_AUTOPROG_PAGE(n, page, flashTest)                                                                          \
    TAutoProgControls                                                                                                  \
    {                                                                                                                  \
        "AutoProg " #n, sbctl::page, sbctl::chAutoProg##n, sbctl::radProgByName##n, sbctl::radProgByDB##n,             \
            sbctl::radProgByGlobal##n, sbctl::edAutoProgDesc##n, sbctl::labAutoProgDesc##n, sbctl::chFastAutoProg##n,  \
            sbctl::chLogDiagnostics##n, sbctl::flashTest, sbctl::edAutoProgProj##n,                                    \
            sbctl::sbtnSelectFromCollection##n, sbctl::edAutoProgField##n, sbctl::sbtnAutoProgField##n,                \
            sbctl::radGlobalProject##n, sbctl::cbGlobalProject##n, sbctl::radGlobalProjectPrompt##n,                   \
            sbctl::grBaseProject##n, sbctl::grDatabseField##n, sbctl::grGlobalCollection##n,                           \
            sbctl::labCollectionPromptMessage##n, sbctl::labProjectPromptMessage##n, sbctl::labProjectNo##n,           \
        {                                                                                                              \
            sbctl::radGlobalCollectionPrompt##n, sbctl::edCollectionPromptMessage##n, sbctl::edProjectPromptMessage##n \
        }                                                                                                              \
    }
inline constexpr std::array kAutoProgPages{VEX_AUTOPROG_PAGE(1, tsAutoProg, chFlashTest),
                                           VEX_AUTOPROG_PAGE(2, tsAutoProg2, chFlashTest2),
                                           VEX_AUTOPROG_PAGE(3, tsAutoProg3, chFlashTest3)};
#undef VEX_AUTOPROG_PAGE

// The AutoProg page 1 to 3; a wrong number is a programming error and throws.
inline const TAutoProgControls &AutoProgPage(int page)
{
    return kAutoProgPages.at(std::size_t(page - 1));
}

inline constexpr TProjectPromptControls kRunTargetPrompt{sbctl::radGlobalCollectionPromptTargetRun,
                                                         sbctl::edCollectionPromptMessageTargetRun,
                                                         sbctl::edProjectPromptMessageTargetRun};

// A checksum page (flash or the second area).
struct TChecksumControls
{
    TBuilderControl Enable, Entire, From, To, Range, ToDb, Field, FieldButton, Validate, ValidateValue;
};
inline constexpr TChecksumControls kFlashChecksum{
    sbctl::chFlashCRC,         sbctl::chEntireFlash,  sbctl::heFlashFrom,     sbctl::heFlashTo,
    sbctl::panFlashRange,      sbctl::chFlashCRCtoDb, sbctl::edFlashCRCField, sbctl::sbtnFlashCRCField,
    sbctl::chFlashCRCValidate, sbctl::heFlashValidate};
inline constexpr TChecksumControls kEepromChecksum{
    sbctl::chEepromCRC,         sbctl::chEntireEeprom,  sbctl::heEepromFrom,     sbctl::heEepromTo,
    sbctl::panEepromRange,      sbctl::chEepromCRCtoDb, sbctl::edEepromCRCField, sbctl::sbtnEepromCRCField,
    sbctl::chEepromCRCValidate, sbctl::heEepromValidate};

// A chip erase page with its NVR backup.
struct TChipEraseControls
{
    TBuilderControl Erase, BackupNVR, BackupNVRFile, RestoreNVR, RestoreNVROnError;
};
inline constexpr std::array kChipErasePages{
    TChipEraseControls{sbctl::chChipErase, sbctl::chBackupNVR, sbctl::chBackupNVRFile, sbctl::chRestoreNVR,
                       sbctl::chRestoreNVROnError},
    TChipEraseControls{sbctl::chChipErase2, sbctl::chBackupNVR2, sbctl::chBackupNVRFile2, sbctl::chRestoreNVR2,
                       sbctl::chRestoreNVROnError2}};

// The power cycles 1 to 5, by index 0 to 4.
inline constexpr std::array kPowerCyclePages{sbctl::tsPowerCycle1, sbctl::tsPowerCycle2, sbctl::tsPowerCycle3,
                                             sbctl::tsPowerCycle4, sbctl::tsPowerCycle5};
inline constexpr std::array kCyclePowers{sbctl::chCyclePower1, sbctl::chCyclePower2, sbctl::chCyclePower3,
                                         sbctl::chCyclePower4, sbctl::chCyclePower5};
inline constexpr std::array kPowerWaits{sbctl::chPowerWait1, sbctl::chPowerWait2, sbctl::chPowerWait3,
                                        sbctl::chPowerWait4, sbctl::chPowerWait5};
inline constexpr std::array kPowerWaitLabels{sbctl::labWait1, sbctl::labWait2, sbctl::labWait3, sbctl::labWait4,
                                             sbctl::labWait5};
inline constexpr std::array kPowerWaitStatus{sbctl::coWaitStatus1, sbctl::coWaitStatus2, sbctl::coWaitStatus3,
                                             sbctl::coWaitStatus4, sbctl::coWaitStatus5};
inline constexpr std::array kCycleSignatureChecks{sbctl::chCheckSignature1, sbctl::chCheckSignature2,
                                                  sbctl::chCheckSignature3, sbctl::chCheckSignature4,
                                                  sbctl::chCheckSignature5};
inline constexpr std::array kCycleJTAGChecks{sbctl::chCheckJTAGID1, sbctl::chCheckJTAGID2, sbctl::chCheckJTAGID3,
                                             sbctl::chCheckJTAGID4, sbctl::chCheckJTAGID5};
inline constexpr std::array kCycleJTAGIDs{sbctl::heJTAGID1, sbctl::heJTAGID2, sbctl::heJTAGID3, sbctl::heJTAGID4,
                                          sbctl::heJTAGID5};

// The fuse bytes 0 to 5 read into the database.
inline constexpr std::array kFuseReads{sbctl::chFuseRead0, sbctl::chFuseRead1, sbctl::chFuseRead2,
                                       sbctl::chFuseRead3, sbctl::chFuseRead4, sbctl::chFuseRead5};
inline constexpr std::array kFuseReadFields{sbctl::edFuseReadLoc0, sbctl::edFuseReadLoc1, sbctl::edFuseReadLoc2,
                                            sbctl::edFuseReadLoc3, sbctl::edFuseReadLoc4, sbctl::edFuseReadLoc5};
inline constexpr std::array kFuseReadButtons{sbctl::sbtnFuseReadLoc0, sbctl::sbtnFuseReadLoc1, sbctl::sbtnFuseReadLoc2,
                                             sbctl::sbtnFuseReadLoc3, sbctl::sbtnFuseReadLoc4, sbctl::sbtnFuseReadLoc5};

// The base project's signatures 1 to 3 on the Base Project page.
inline constexpr std::array kBaseSignatures{sbctl::edSignature1, sbctl::edSignature2, sbctl::edSignature3};
