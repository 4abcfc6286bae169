#include "Common/project/EditorSettings.h"

#include "platform/VXInifiles.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Every control of the editor's pages that the rules, loading, saving or the
// compiler read, with the section and key it is stored under.
const TSettingDef kSettings[] = {
    {"actAddToCollection", TSettingKind::Action},
    {"actBuild", TSettingKind::Action},
    {"actCloseApp", TSettingKind::Action},
    {"actInspect", TSettingKind::Action},
    {"actNew", TSettingKind::Action},
    {"actSaveAndCompile", TSettingKind::Action},
    {"actTestInVDS", TSettingKind::Action},
    {"actUpdateCollection", TSettingKind::Action},
    {"actViewLogFile", TSettingKind::Action},
    {"btnBack", TSettingKind::Panel},
    {"btnCheckSig", TSettingKind::Panel},
    {"btnClear", TSettingKind::Panel},
    {"btnClose", TSettingKind::Panel},
    {"btnExtract", TSettingKind::Panel},
    {"btnFastest", TSettingKind::Panel},
    {"btnNext", TSettingKind::Panel},
    {"btnPowerUpExternal", TSettingKind::Panel},
    {"btnPreviewELF", TSettingKind::Panel},
    {"btnReadSigmaPower", TSettingKind::Panel},
    {"btnPreviewOverlay", TSettingKind::Panel},
    {"btnSelectDevice", TSettingKind::Panel},
    {"btnSPIDefault", TSettingKind::Panel},
    {"cbAMSDevice", TSettingKind::Combo, "Target", "AMSDevice", TStoreAs::Index, "0"},
    {"cbBaudRate", TSettingKind::Combo, "Communication Settings", "Baud Rate", TStoreAs::Text, "19200"},
    {"cbdWinbondErase", TSettingKind::Combo, "Erase Options", "Winbond Option", TStoreAs::Index, "0"},
    {"cbEepromPage", TSettingKind::Combo, "Target", "EepromPageSize", TStoreAs::Text, ""},
    {"cbFastSPI", TSettingKind::Combo, "Config Structure", "Fast SPI", TStoreAs::Text, ""},
    {"cbI2CFrequency", TSettingKind::Combo, "I2C Settings", "Frquency", TStoreAs::Text, "100 kHz"},
    {"cbInput", TSettingKind::Combo, "Wait For State", "IP", TStoreAs::Index, "0"},
    {"cbLeavePowerOn", TSettingKind::Combo, "Config Structure", "Leave Power On", TStoreAs::Index, "0"},
    {"cbLockDevice", TSettingKind::Combo, "Lock Device", "Operation", TStoreAs::Index, "0"},
    {"cbOP4", TSettingKind::Combo, "Config Structure", "OP4 Clock Frequency", TStoreAs::Index, "0"},
    {"cbOscillatorFrequencies", TSettingKind::Combo, "Config Structure", "Internal Oscillator Index", TStoreAs::Index, "0"},
    {"cbPollingMethod", TSettingKind::Combo, "Target", "PollingMethod", TStoreAs::Index, "0"},
    {"cbPollingMethod2", TSettingKind::Combo},
    {"cbPollingMethod3", TSettingKind::Combo},
    {"cbPollingMethod4", TSettingKind::Combo},
    {"cbProjectType", TSettingKind::Combo, "Project Header", "Project Type", TStoreAs::Text, ""},
    {"cbSignature", TSettingKind::Combo, "Signature 1", "I2CValue", TStoreAs::Text, "A0, I2C address: 0"},
    {"cbSlowSPI", TSettingKind::Combo, "Config Structure", "Slow SPI", TStoreAs::Text, ""},
    {"cbSpecialModule", TSettingKind::Combo, "Project Header", "Special Module Type", TStoreAs::Index, "0"},
    {"cbTargetClockMode", TSettingKind::Combo, "Config Structure", "SAM7ClockModeIndex", TStoreAs::Index, "0"},
    {"cbTargetPoweredByZeno", TSettingKind::Combo, "Config Structure", "Powered by ZENO", TStoreAs::Index, "0"},
    {"cbTargetProgrammer", TSettingKind::Combo, "Project Header", "Target Prog", TStoreAs::Text, ""},
    {"chAlwasyEraseLockedDevice", TSettingKind::Check, "Erase Options", "Always Erase Locked Device", TStoreAs::Bool, "0"},
    {"chAppendCustom", TSettingKind::Check, "Project Header", "Append Custom", TStoreAs::Bool, "0"},
    {"chAppendDate", TSettingKind::Check, "Project Header", "Append Date", TStoreAs::Bool, "0"},
    {"chAppendVersion", TSettingKind::Check, "Project Header", "Append Version", TStoreAs::Bool, "0"},
    {"chATtinyChipErase", TSettingKind::Check, "Erase Options", "ATtiny Chip Erase", TStoreAs::Bool, "1"},
    {"chATtinyConfigErase", TSettingKind::Check, "Erase Options", "ATtiny Config Erase", TStoreAs::Bool, "0"},
    {"chATtinyFlashErase", TSettingKind::Check, "Erase Options", "ATtiny Erase Flash", TStoreAs::Bool, "1"},
    {"chAutoInc", TSettingKind::Check, "Project Header", "Auto-Inc Version", TStoreAs::Bool, "0"},
    {"chBackupNVR", TSettingKind::Check, "Erase Options", "Backup NVR", TStoreAs::Bool, "1"},
    {"chBlankCheckEeprom", TSettingKind::Check, "EEPROM", "Blank Check", TStoreAs::Bool, "0"},
    {"chBlankCheckFlash", TSettingKind::Check, "Flash", "Blank Check", TStoreAs::Bool, "0"},
    {"chBlankCheckUserSig", TSettingKind::Check, "UserSig", "Blank Check", TStoreAs::Bool, "0"},
    {"chBootLoader", TSettingKind::Check, "Project Header", "BootLoaderProj", TStoreAs::Bool, "0"},
    {"chCheckTargetVoltage", TSettingKind::Check, "Config Structure", "Check Target Voltage", TStoreAs::Bool, "1"},
    {"chDebug", TSettingKind::Check},
    {"chDetectTargetConnect", TSettingKind::Check, "Config Structure", "Detect Traget Connect", TStoreAs::Bool, "0"},
    {"chDetectTargetDisconnect", TSettingKind::Check, "Config Structure", "Detect Traget Disconnect", TStoreAs::Bool, "0"},
    {"chEepromDiscardLeadingFF", TSettingKind::Check, "Eeprom", "Discard Leading", TStoreAs::Bool, "1"},
    {"chEepromDiscardTrailingFF", TSettingKind::Check, "Eeprom", "Discard Trailing", TStoreAs::Bool, "1"},
    {"chEepromPolling", TSettingKind::Check, "EEPROM", "Polling", TStoreAs::Bool, "0"},
    {"chEFLAG0_EXTERASE", TSettingKind::Check, "Erase Options", "EFLAG0_EXTERASE", TStoreAs::Bool, "0"},
    {"chEFLAG0_FLASH0ERASE", TSettingKind::Check, "Erase Options", "EFLAG0_FLASH0ERASE", TStoreAs::Bool, "0"},
    {"chEFLAG0_FLASH1ERASE", TSettingKind::Check, "Erase Options", "EFLAG0_FLASH1ERASE", TStoreAs::Bool, "0"},
    {"chEFLAG0_INFO0ERASE", TSettingKind::Check, "Erase Options", "EFLAG0_INFO0ERASE", TStoreAs::Bool, "0"},
    {"chEFLAG0_INFO1ERASE", TSettingKind::Check, "Erase Options", "EFLAG0_INFO1ERASE", TStoreAs::Bool, "0"},
    {"chELFRefreshOnBuild", TSettingKind::Check, "ELF File", "Refresh on Build", TStoreAs::Bool, "0"},
    {"chEmbedBuildDate", TSettingKind::Check, "Project Header", "EmbedBuildDate", TStoreAs::Bool, "1"},
    {"chEraseApplicationSection", TSettingKind::Check, "Erase Options", "Erase Application Section", TStoreAs::Bool, "0"},
    {"chEraseBootSection", TSettingKind::Check, "Erase Options", "Erase Boot Section", TStoreAs::Bool, "0"},
    {"chEraseDevice", TSettingKind::Check, "Config Structure", "Erase Device", TStoreAs::Bool, "1"},
    {"chEraseEEPROMAsProgrammed", TSettingKind::Check, "Erase Options", "Erase EEPROM As Per Programmed", TStoreAs::Bool, "0"},
    {"chEraseEEPROMSection", TSettingKind::Check, "Erase Options", "Erase EEPROM Section", TStoreAs::Bool, "0"},
    {"chEraseEntireEeprom", TSettingKind::Check, "EEPROM", "Erase Entire", TStoreAs::Bool, "1"},
    {"chEraseEntireFlash", TSettingKind::Check, "Flash", "Erase Entire", TStoreAs::Bool, "1"},
    {"chEraseEntireUserSig", TSettingKind::Check, "UserSig", "Erase Entire", TStoreAs::Bool, "1"},
    {"chEraseFlashAsProgrammed", TSettingKind::Check, "Erase Options", "Erase Flash As Per Programmed", TStoreAs::Bool, "0"},
    {"chEraseSignatureSection", TSettingKind::Check, "Erase Options", "Erase Signature Section", TStoreAs::Bool, "0"},
    {"chFlashDiscardLeadingFF", TSettingKind::Check, "Flash", "Discard Leading", TStoreAs::Bool, "1"},
    {"chFlashDiscardTrailingFF", TSettingKind::Check, "Flash", "Discard Trailing", TStoreAs::Bool, "1"},
    {"chFlashPolling", TSettingKind::Check, "Flash", "Polling", TStoreAs::Bool, "0"},
    {"chJTAGChain", TSettingKind::Check, "JTAG", "JTAG Chain", TStoreAs::Bool, "0"},
    {"chLockKeypad", TSettingKind::Check, "Project Header", "LockKeyPad", TStoreAs::Bool, "0"},
    {"chOverlayPowerSettings", TSettingKind::Check, "Flash", "Overlay Power", TStoreAs::Bool, "0"},
    {"chReadJTAGID", TSettingKind::Check, "JTAG", "ReadJTAGID", TStoreAs::Bool, "1"},
    {"chRestoreNVR", TSettingKind::Check, "Erase Options", "Restore NVR", TStoreAs::Bool, "1"},
    {"chSignature1", TSettingKind::Check, "Signature1", "Enabled", TStoreAs::Bool, "0"},
    {"chSignature2", TSettingKind::Check, "Signature2", "Enabled", TStoreAs::Bool, "0"},
    {"chSignature3", TSettingKind::Check, "Signature3", "Enabled", TStoreAs::Bool, "0"},
    {"chSkipImageCheck", TSettingKind::Check, "Project Header", "Skip Image Check", TStoreAs::Bool, "0"},
    {"chTargetDischarge", TSettingKind::Check, "Config Structure", "Target Discharge Circuit", TStoreAs::Bool, "0"},
    {"chTargetVcc", TSettingKind::Check, "Config Structure", "External Target Vcc Switch", TStoreAs::Bool, "0"},
    {"chUserSigDiscardLeadingFF", TSettingKind::Check, "UserSig", "Discard Leading", TStoreAs::Bool, "1"},
    {"chUserSigDiscardTrailingFF", TSettingKind::Check, "UserSig", "Discard Trailing", TStoreAs::Bool, "1"},
    {"chUserSigPolling", TSettingKind::Check, "UserSig", "Polling", TStoreAs::Bool, "0"},
    {"chValidateCRC", TSettingKind::Check, "Flash", "CRC32", TStoreAs::Bool, "1"},
    {"chValidateNVR", TSettingKind::Check, "Config Structure", "Validate NVR", TStoreAs::Bool, "1"},
    {"chVCCLeftOn", TSettingKind::Check, "Config Structure", "External Target Vcc Left On", TStoreAs::Bool, "0"},
    {"chVerifyBufferVoltage", TSettingKind::Check, "Config Structure", "Verify Buffer Voltage", TStoreAs::Bool, "0"},
    {"chWinbondBlankCheck", TSettingKind::Check, "Erase Options", "Winbond Blank Check", TStoreAs::Bool, "0"},
    {"chWinbondSkipBlank", TSettingKind::Check, "Erase Options", "Winbond Skip Blank Pages", TStoreAs::Bool, "1"},
    {"chWriteCalibrationByte", TSettingKind::Check, "Config Structure", "Write Calibration Byte", TStoreAs::Bool, "0"},
    {"coTargetPod", TSettingKind::Combo},
    {"CycleDelay0", TSettingKind::Spin, "Pre-Program", "CycleDelay0", TStoreAs::Integer, "0"},
    {"CycleDelay1", TSettingKind::Spin, "Pre-Program", "CycleDelay1", TStoreAs::Integer, "0"},
    {"CycleDelay2", TSettingKind::Spin, "Pre-Program", "CycleDelay2", TStoreAs::Integer, "0"},
    {"CycleDelay3", TSettingKind::Spin, "Pre-Program", "CycleDelay3", TStoreAs::Integer, "0"},
    {"dtCreationDate", TSettingKind::Spin, "Project Header", "Creation Date", TStoreAs::Float, "0"},
    {"edAppendCustom", TSettingKind::Edit, "Project Header", "Append Custom Text", TStoreAs::Text, ""},
    {"edAuthor", TSettingKind::Edit, "Project Header", "Author", TStoreAs::Text, ""},
    {"edBuildDate", TSettingKind::Edit, "Project Header", "BuildDate", TStoreAs::Text, ""},
    {"edComments", TSettingKind::Edit, "Project Header", "Comments", TStoreAs::Text, ""},
    {"edDeviceVersion", TSettingKind::Edit},
    {"edEepromBlockSize", TSettingKind::Edit},
    {"edFlashBlockSize", TSettingKind::Edit},
    {"edEepromSize", TSettingKind::Edit},
    {"edELFDeviceCode", TSettingKind::Edit},
    {"edELFEepromCRC", TSettingKind::Edit},
    {"edELFEEPROMFile", TSettingKind::Edit},
    {"edELFEepromSize", TSettingKind::Edit},
    {"edELFFile", TSettingKind::Edit},
    {"edELFFlashCRC", TSettingKind::Edit},
    {"edELFFlashFile", TSettingKind::Edit},
    {"edELFFlashSize", TSettingKind::Edit},
    {"edELFFuses", TSettingKind::Edit},
    {"edELFFuseValues", TSettingKind::Edit},
    {"edELFProgInterface", TSettingKind::Edit},
    {"edELFSecurity", TSettingKind::Edit},
    {"edELFSecurityValues", TSettingKind::Edit},
    {"edELFSignature", TSettingKind::Edit, "ELF File", "Signature", TStoreAs::Text, ""},
    {"edFamily", TSettingKind::Edit},
    {"edFlashPage", TSettingKind::Edit},
    {"edFlashSectors", TSettingKind::Edit},
    {"edFlashSize", TSettingKind::Edit},
    {"edJTagFast", TSettingKind::Edit},
    {"edJTAGSlow", TSettingKind::Edit},
    {"edManufacturer", TSettingKind::Edit},
    {"edMaxI2C", TSettingKind::Edit},
    {"edMaxMediumSPI", TSettingKind::Edit},
    {"edMaxOsc", TSettingKind::Edit},
    {"edMaxSlowJTAG", TSettingKind::Edit},
    {"edMaxSlowSPI", TSettingKind::Edit},
    {"edMaxTargetFreq", TSettingKind::Edit},
    {"edMediumSPI", TSettingKind::Edit},
    {"edMinOsc", TSettingKind::Edit},
    {"edMinTargetFreq", TSettingKind::Edit},
    {"edName", TSettingKind::Edit},
    {"edOscCalAddress0", TSettingKind::Hex, "Config Structure", "Calib Location", TStoreAs::Integer, "0"},
    {"edOscCalAddress1", TSettingKind::Hex},
    {"edPartID", TSettingKind::Edit},
    {"edProjName", TSettingKind::Edit, "Project Header", "File Name", TStoreAs::Text, ""},
    {"edProjVersion", TSettingKind::Edit, "Project Header", "File Version", TStoreAs::Text, ""},
    {"edSAM7TargetFreq", TSettingKind::Edit},
    {"edSAM7TargetFreqSI", TSettingKind::Edit},
    {"edSiliconRevision", TSettingKind::Edit},
    {"edSlowSPI", TSettingKind::Edit},
    {"edTargetFreq", TSettingKind::Edit},
    {"edTargetFreq2", TSettingKind::Edit},
    {"edTargetMaxSPI", TSettingKind::Edit},
    {"edUniqueId", TSettingKind::Edit, "Project Header", "Unique Id", TStoreAs::Text, ""},
    {"grDevice", TSettingKind::Panel},
    {"grEepromEntries", TSettingKind::Panel},
    {"grEepromPolling", TSettingKind::Panel},
    {"grEraseOptions", TSettingKind::Panel},
    {"grEraseMemoryAreas", TSettingKind::Panel},
    {"grExternalTargetVcc", TSettingKind::Panel},
    {"grFlashBuffer", TSettingKind::Panel},
    {"grFlashPolling", TSettingKind::Panel},
    {"grJTAGChain", TSettingKind::Panel},
    {"grJTAGFrequency", TSettingKind::Panel},
    {"grJTAGMisc", TSettingKind::Panel},
    {"grOP4", TSettingKind::Panel},
    {"grPowerSupply", TSettingKind::Panel},
    {"grSigmaPowerOptions", TSettingKind::Panel},
    {"grTargetDischarge", TSettingKind::Panel},
    {"heEepromCount", TSettingKind::Hex},
    {"heEepromFrom", TSettingKind::Hex, "EEPROM", "Prog From", TStoreAs::Integer, "0"},
    {"heEepromOffset", TSettingKind::Hex, "Eeprom", "Binary Offset", TStoreAs::Integer, "0"},
    {"heEepromTo", TSettingKind::Hex, "EEPROM", "Prog To", TStoreAs::Integer, "0"},
    {"heEraseEepromFrom", TSettingKind::Hex, "EEPROM", "Erase From", TStoreAs::Integer, "0"},
    {"heEraseEepromTo", TSettingKind::Hex, "EEPROM", "Erase To", TStoreAs::Integer, "0"},
    {"heEraseFlashFrom", TSettingKind::Hex, "Flash", "Erase From", TStoreAs::Integer, "0"},
    {"heEraseFlashTo", TSettingKind::Hex, "Flash", "Erase To", TStoreAs::Integer, "0"},
    {"heEraseUserSigFrom", TSettingKind::Hex, "UserSig", "Erase From", TStoreAs::Integer, "0"},
    {"heEraseUserSigTo", TSettingKind::Hex, "UserSig", "Erase To", TStoreAs::Integer, "0"},
    {"heFlashCount", TSettingKind::Hex},
    {"heFlashFrom", TSettingKind::Hex, "Flash", "Prog From", TStoreAs::Integer, "0"},
    {"heFlashOffset", TSettingKind::Hex, "Flash", "Binary Offset", TStoreAs::Integer, "0"},
    {"heFlashTo", TSettingKind::Hex, "Flash", "Prog To", TStoreAs::Integer, "0"},
    {"heIRLength", TSettingKind::Hex, "JTAG", "heIRLength", TStoreAs::Integer, "4"},
    {"heJTAGID", TSettingKind::Hex, "JTAG", "ID", TStoreAs::Integer, "-1"},
    {"heLockPassword", TSettingKind::Hex, "Lock Device", "Password", TStoreAs::Text, ""},
    {"heLowlPower0", TSettingKind::Hex, "Flash", "heLowlPower0", TStoreAs::Integer, "4"},
    {"heLowlPower1", TSettingKind::Hex, "Flash", "heLowlPower1", TStoreAs::Integer, "4"},
    {"heLowlPower2", TSettingKind::Hex, "Flash", "heLowlPower2", TStoreAs::Integer, "4"},
    {"heNormalPower0", TSettingKind::Hex, "Flash", "NormalPower0", TStoreAs::Integer, "63"},
    {"heNormalPower1", TSettingKind::Hex, "Flash", "NormalPower1", TStoreAs::Integer, "63"},
    {"heNormalPower2", TSettingKind::Hex, "Flash", "NormalPower2", TStoreAs::Integer, "63"},
    {"heReadJTAGID", TSettingKind::Hex, "JTAG", "ReadJTAGIDCommand", TStoreAs::Integer, "1"},
    {"heSignature1", TSettingKind::Hex, "Signature1", "Value", TStoreAs::Text, "0"},
    {"heSignature2", TSettingKind::Hex, "Signature2", "Value", TStoreAs::Text, "0"},
    {"heSignature3", TSettingKind::Hex, "Signature3", "Value", TStoreAs::Text, "0"},
    {"heUserSigCount", TSettingKind::Hex},
    {"heUserSigFrom", TSettingKind::Hex, "UserSig", "Prog From", TStoreAs::Integer, "0"},
    {"heUserSigOffset", TSettingKind::Hex, "UserSig", "Binary Offset", TStoreAs::Integer, "0"},
    {"heUserSigTo", TSettingKind::Hex, "UserSig", "Prog To", TStoreAs::Integer, "0"},
    {"heWinbondEnd", TSettingKind::Hex, "Erase Options", "Winbond Erase End", TStoreAs::Integer, "0"},
    {"heWinbondEnd2", TSettingKind::Hex},
    {"heWinbondSectorSize", TSettingKind::Hex},
    {"heWinbondSize", TSettingKind::Hex},
    {"heWinbondSize2", TSettingKind::Hex},
    {"heWinbondStart", TSettingKind::Hex, "Erase Options", "Winbond Erase Start", TStoreAs::Integer, "0"},
    {"heWinbondStart2", TSettingKind::Hex},
    {"InitialSpiStatus", TSettingKind::Spin, "Pre-Program", "InitialSpiStatus", TStoreAs::Integer, "0"},
    {"labAbsent", TSettingKind::Panel},
    {"labAMSDevice", TSettingKind::Panel},
    {"labEepromBlockSize", TSettingKind::Panel},
    {"labEepromOffset", TSettingKind::Panel},
    {"labEepromPage", TSettingKind::Panel},
    {"labEepromPoll", TSettingKind::Panel},
    {"labEepromSize", TSettingKind::Panel},
    {"labFlash", TSettingKind::Panel},
    {"labFlashCRC", TSettingKind::Panel},
    {"labFlashOffset", TSettingKind::Panel},
    {"labFlashPageSize", TSettingKind::Panel},
    {"labFlashperbyte", TSettingKind::Panel},
    {"labFlashPoll", TSettingKind::Panel},
    {"labFlashSectors", TSettingKind::Panel},
    {"labIRLength", TSettingKind::Panel},
    {"labDevicesAfter", TSettingKind::Panel},
    {"labDevicesBefore", TSettingKind::Panel},
    {"labInstructionsAfter", TSettingKind::Panel},
    {"labInstructionsBefore", TSettingKind::Panel},
    {"labInternalRCFreq", TSettingKind::Panel},
    {"labJTAGID", TSettingKind::Panel},
    {"labMaxTargetFreq", TSettingKind::Panel},
    {"labMinTargetFreq", TSettingKind::Panel},
    {"labOscCal0", TSettingKind::Panel},
    {"labOscCal1", TSettingKind::Panel},
    {"labTargetFreq", TSettingKind::Panel},
    {"labTargetOscFreq", TSettingKind::Panel},
    {"btnReadOscCal", TSettingKind::Panel},
    {"memTargetClock", TSettingKind::Edit},
    {"labNVRPreview", TSettingKind::Panel},
    {"labPartID", TSettingKind::Panel},
    {"labPauseAfterErase", TSettingKind::Panel},
    {"labLockPassword", TSettingKind::Panel},
    {"labPollingMethod", TSettingKind::Panel},
    {"labWelcomeTop", TSettingKind::Panel},
    {"labWizHeader", TSettingKind::Panel},
    {"labPresent", TSettingKind::Panel},
    {"labRunTarget", TSettingKind::Panel},
    {"labSpecialModule", TSettingKind::Panel},
    {"labUserSigOffset", TSettingKind::Panel},
    {"labUserSigPoll", TSettingKind::Panel},
    {"labVerifyBufferVoltage", TSettingKind::Panel},
    {"labWizDetail", TSettingKind::Panel},
    {"lvNVRPreview", TSettingKind::Panel},
    {"memNotes", TSettingKind::Edit},
    {"memoProjectType", TSettingKind::Edit},
    {"OutputState0", TSettingKind::Spin, "Pre-Program", "OutputState0", TStoreAs::Integer, "0"},
    {"OutputState1", TSettingKind::Spin, "Pre-Program", "OutputState1", TStoreAs::Integer, "0"},
    {"OutputState2", TSettingKind::Spin, "Pre-Program", "OutputState2", TStoreAs::Integer, "0"},
    {"OutputState3", TSettingKind::Spin, "Pre-Program", "OutputState3", TStoreAs::Integer, "0"},
    {"panATtinyEraseCheckboxes", TSettingKind::Panel},
    {"panBlockSizes", TSettingKind::Panel},
    {"panCorvaneEraseCheckboxes", TSettingKind::Panel},
    {"panCustomEraseOptions", TSettingKind::Panel},
    {"panEepromAlign", TSettingKind::Panel},
    {"panEepromAutoRange", TSettingKind::Panel},
    {"panEepromEntiredevice", TSettingKind::Panel},
    {"panELFEEPROM", TSettingKind::Panel},
    {"panELFFlash", TSettingKind::Panel},
    {"panELFFuses", TSettingKind::Panel},
    {"panELFSecurity", TSettingKind::Panel},
    {"panEraseContainer", TSettingKind::Panel},
    {"panExtOsc", TSettingKind::Panel},
    {"panFlashAutoRange", TSettingKind::Panel},
    {"panBitmap", TSettingKind::Panel},
    {"panFinish", TSettingKind::Panel},
    {"panWizardButtons", TSettingKind::Panel},
    {"panWelcome", TSettingKind::Panel},
    {"pcWiz", TSettingKind::Panel},
    {"panFlashEntireDevice", TSettingKind::Panel},
    {"panInternalOscillator", TSettingKind::Panel},
    {"panJTAG", TSettingKind::Panel},
    {"panSig", TSettingKind::Panel},
    {"panMicroEnergyEraseOptions", TSettingKind::Panel},
    {"panNotes", TSettingKind::Panel},
    {"panOsc", TSettingKind::Panel},
    {"panOscTop", TSettingKind::Panel},
    {"panPageControl", TSettingKind::Panel},
    {"panPollingMethod", TSettingKind::Panel},
    {"panSAM7", TSettingKind::Panel},
    {"panSigmaErase", TSettingKind::Panel},
    {"panUserSigAutoRange", TSettingKind::Panel},
    {"panUserSigEntireDevice", TSettingKind::Panel},
    {"panValidateNVR", TSettingKind::Panel},
    {"panWinbondEraseOptions", TSettingKind::Panel},
    {"panWizardTop", TSettingKind::Panel},
    {"panXMEGAEraseCheckboxes", TSettingKind::Panel},
    {"panZensys", TSettingKind::Panel},
    {"panZensysErase", TSettingKind::Panel},
    {"rad2kHz", TSettingKind::Radio},
    {"radChipErase", TSettingKind::Radio, "Erase Options", "Erase Chip", TStoreAs::Bool, "1"},
    {"radCustomEeprom", TSettingKind::Radio},
    {"radCustomFlash", TSettingKind::Radio},
    {"radCustomUserSig", TSettingKind::Radio},
    {"radEepromNone", TSettingKind::Radio},
    {"radEepromProgram", TSettingKind::Radio},
    {"radEepromProgramOnly", TSettingKind::Radio},
    {"radEepromVerify", TSettingKind::Radio},
    {"radEntireEeprom", TSettingKind::Radio},
    {"radEntireFlash", TSettingKind::Radio},
    {"radEntireUserSig", TSettingKind::Radio},
    {"radEraseAll", TSettingKind::Radio, "Config Structure", "Erase All", TStoreAs::Bool, "1"},
    {"radEraseIndividual", TSettingKind::Radio},
    {"radEraseNone", TSettingKind::Radio},
    {"radExternalOscillator", TSettingKind::Radio, "Config Structure", "ExternalOscillator", TStoreAs::Bool, "1"},
    {"radExternalOscillator2", TSettingKind::Radio},
    {"radFlashNone", TSettingKind::Radio},
    {"radFlashProgram", TSettingKind::Radio},
    {"radFlashProgramOnly", TSettingKind::Radio},
    {"radFlashVerify", TSettingKind::Radio},
    {"radHardwareSPI", TSettingKind::Radio, "Config Structure", "Hardware SPI", TStoreAs::Bool, "0"},
    {"radInternalOscillator", TSettingKind::Radio},
    {"radInternalOscillator2", TSettingKind::Radio},
    {"radJTAGFast", TSettingKind::Radio, "JTAG", "Fast frequency", TStoreAs::Bool, "1"},
    {"radJTAGSlow", TSettingKind::Radio},
    {"radLogic0", TSettingKind::Radio},
    {"radLogic1", TSettingKind::Radio},
    {"radMicroEnergyChipErase", TSettingKind::Radio, "Erase Options", "Erase Chip", TStoreAs::Bool, "1"},
    {"radMicroEnergyProgramErase", TSettingKind::Radio, "Erase Options", "Program Erase", TStoreAs::Bool, "0"},
    {"radMicroEnergyUserErase", TSettingKind::Radio, "Erase Options", "User Erase", TStoreAs::Bool, "0"},
    {"radOldFastSPI", TSettingKind::Radio},
    {"radOscCalEeprom", TSettingKind::Radio},
    {"radOscCalFlash", TSettingKind::Radio, "Config Structure", "Write Calib to Flash", TStoreAs::Bool, "1"},
    {"radProgErase", TSettingKind::Radio},
    {"radSoftwareSPI", TSettingKind::Radio},
    {"radUserSigNone", TSettingKind::Radio},
    {"radUserSigProgram", TSettingKind::Radio},
    {"radUserSigProgramOnly", TSettingKind::Radio},
    {"radUserSigVerify", TSettingKind::Radio},
    {"sbtnSave", TSettingKind::Panel},
    {"sbtnSelectEEPROM", TSettingKind::Panel},
    {"sbtnSelectFlash", TSettingKind::Panel},
    {"sbtnSelectUserSig", TSettingKind::Panel},
    {"sbtnSig1", TSettingKind::Panel},
    {"sbtnSig2", TSettingKind::Panel},
    {"sbtnSig3", TSettingKind::Panel},
    {"sbtnViewEEPROM", TSettingKind::Panel},
    {"sbtnViewFlash", TSettingKind::Panel},
    {"sbtnViewUserSig", TSettingKind::Panel},
    {"sbtnWiz", TSettingKind::Panel},
    {"spBuildVersion", TSettingKind::Spin, "Project Header", "Build Version", TStoreAs::Integer, "0"},
    {"spCurrentLimit", TSettingKind::Spin, "Config Structure", "CurrentLimit", TStoreAs::Integer, "100"},
    {"spDebounce", TSettingKind::Spin, "Wait For State", "Debounce", TStoreAs::Integer, "50"},
    {"spDevicesAfter", TSettingKind::Spin, "JTAG", "Devices After", TStoreAs::Integer, "0"},
    {"spDevicesBefore", TSettingKind::Spin, "JTAG", "Devices Before", TStoreAs::Integer, "0"},
    {"spDischargePowerDownTime", TSettingKind::Spin, "Config Structure", "DischargePowerDownTime", TStoreAs::Integer, "1000"},
    {"spDischargeVoltage", TSettingKind::Spin, "Config Structure", "DischargeVoltage", TStoreAs::Float, "0.2"},
    {"spEepromRetries", TSettingKind::Spin, "Retries", "Eeprom", TStoreAs::Integer, "0"},
    {"spErasePause", TSettingKind::Spin, "Config Structure", "ErasePause", TStoreAs::Integer, "50"},
    {"spExtraEepromDelay", TSettingKind::Spin, "EEPROM", "ExtraEepromDelay", TStoreAs::Integer, "0"},
    {"spExtraFlashDelay", TSettingKind::Spin, "Flash", "ExtraFlashDelay", TStoreAs::Integer, "0"},
    {"spExtraUserSigDelay", TSettingKind::Spin, "UserSig", "ExtraUserSigDelay", TStoreAs::Integer, "0"},
    {"spFlashRetries", TSettingKind::Spin, "Retries", "Flash", TStoreAs::Integer, "0"},
    {"spFullRetries", TSettingKind::Spin, "Retries", "Full", TStoreAs::Integer, "0"},
    {"SpiActivateDelay", TSettingKind::Spin, "Pre-Program", "SpiActivateDelay", TStoreAs::Integer, "20"},
    {"spInstructionsAfter", TSettingKind::Spin, "JTAG", "Instructions After", TStoreAs::Integer, "0"},
    {"spInstructionsBefore", TSettingKind::Spin, "JTAG", "Instructions Before", TStoreAs::Integer, "0"},
    {"spJTAG", TSettingKind::Spin, "JTAG", "Slow frequency", TStoreAs::Float, "416700.0"},
    {"spMajorVersion", TSettingKind::Spin, "Project Header", "Major Version", TStoreAs::Integer, "1"},
    {"spMaxEepromWriteTime", TSettingKind::Spin, "EEPROM", "MaxEepromWriteTime", TStoreAs::Integer, "15"},
    {"spMaxFlashWriteTime", TSettingKind::Spin, "Flash", "MaxFlashWriteTime", TStoreAs::Integer, "60"},
    {"spMaxUserSigWriteTime", TSettingKind::Spin, "UserSig", "MaxUserSigWriteTime", TStoreAs::Integer, "60"},
    {"spMediumDataDelay", TSettingKind::Spin, "Config Structure", "MediumDataDelay", TStoreAs::Float, "1.5"},
    {"spMediumSpiDelay", TSettingKind::Spin, "Config Structure", "MediumSpiDelay", TStoreAs::Float, "1.5"},
    {"spMediumSPIFreq", TSettingKind::Spin},
    {"spMinFirmwareVersion", TSettingKind::Spin, "Project Header", "Minimum Firmware Version:", TStoreAs::Float, "0"},
    {"spMinorVersion", TSettingKind::Spin, "Project Header", "Minor Version", TStoreAs::Integer, "0"},
    {"spPowerDownTime", TSettingKind::Spin, "Config Structure", "PowerDownTime", TStoreAs::Integer, "1000"},
    {"spPreEepromPollDelay", TSettingKind::Spin, "EEPROM", "PreEepromPollDelay", TStoreAs::Integer, "2"},
    {"spPreFlashPollDelay", TSettingKind::Spin, "Flash", "PreFlashPollDelay", TStoreAs::Integer, "2"},
    {"spPreUserSigPollDelay", TSettingKind::Spin, "UserSig", "PreUserSigPollDelay", TStoreAs::Integer, "2"},
    {"spPsuChargeTime", TSettingKind::Spin, "Config Structure", "PsuChargeTime", TStoreAs::Integer, "100"},
    {"spPsuError", TSettingKind::Spin, "Config Structure", "PsuError", TStoreAs::Integer, "500"},
    {"spPsuOutOkDelay", TSettingKind::Spin, "Config Structure", "PsuOutOkDelay", TStoreAs::Integer, "500"},
    {"spPsuOutrushTime", TSettingKind::Spin, "Config Structure", "PsuOutrushTime", TStoreAs::Integer, "100"},
    {"spPsuStableTime", TSettingKind::Spin, "Config Structure", "PsuStableTime", TStoreAs::Integer, "200"},
    {"spPsuVoltage", TSettingKind::Spin, "Config Structure", "PsuVoltage", TStoreAs::Float, "5.0"},
    {"spReleaseVersion", TSettingKind::Spin, "Project Header", "Release Version", TStoreAs::Integer, "0"},
    {"spSAM7TargetFreq", TSettingKind::Spin, "Config Structure", "SAM7TargetFreq", TStoreAs::Float, "0"},
    {"spSectorEraseTimeout", TSettingKind::Spin, "Erase Options", "SectorEraseTimeout", TStoreAs::Integer, "200"},
    {"spSlowDataDelay", TSettingKind::Spin, "Config Structure", "DataDelay", TStoreAs::Float, "1.5"},
    {"spSlowSpiDelay", TSettingKind::Spin, "Config Structure", "SpiDelay", TStoreAs::Float, "1.5"},
    {"spSlowSPIFreq", TSettingKind::Spin},
    {"spTargetOscillatorFreq", TSettingKind::Spin, "Config Structure", "TargetOscillatorFreq", TStoreAs::Float, "1000000.0"},
    {"spTargetSenseDelay", TSettingKind::Spin, "Config Structure", "TargetSenseDelay", TStoreAs::Integer, "500"},
    {"spTargetSenseOff", TSettingKind::Spin, "Config Structure", "TargetSenseOff", TStoreAs::Float, "5.0"},
    {"spTargetSenseOn", TSettingKind::Spin, "Config Structure", "TargetSenseOn", TStoreAs::Float, "2.0"},
    {"spTimeout", TSettingKind::Spin, "Wait For State", "Timeout", TStoreAs::Integer, "50"},
    {"spZensysFlashPageTime", TSettingKind::Spin, "Config Structure", "ZensysFlashPageWrite", TStoreAs::Float, "20.0"},
    {"spZensysPreReadDelay", TSettingKind::Spin},
    {"stEepromCRC", TSettingKind::Edit},
    {"stEepromFile", TSettingKind::Edit},
    {"stEepromFileType", TSettingKind::Edit},
    {"stEepromMaxAdd", TSettingKind::Edit},
    {"stEepromMinAdd", TSettingKind::Edit},
    {"stEepromSize", TSettingKind::Edit},
    {"stEepromStatus", TSettingKind::Edit},
    {"stFlashCRC", TSettingKind::Edit},
    {"stFlashCRC32", TSettingKind::Edit},
    {"stFlashFile", TSettingKind::Edit},
    {"stFlashFileType", TSettingKind::Edit},
    {"stFlashMaxAdd", TSettingKind::Edit},
    {"stFlashMinAdd", TSettingKind::Edit},
    {"stFlashSize", TSettingKind::Edit},
    {"stFlashStatus", TSettingKind::Edit},
    {"stUserSigCRC", TSettingKind::Edit},
    {"stUserSigFile", TSettingKind::Edit},
    {"stUserSigFileType", TSettingKind::Edit},
    {"stUserSigMaxAdd", TSettingKind::Edit},
    {"stUserSigMinAdd", TSettingKind::Edit},
    {"stUserSigSize", TSettingKind::Edit},
    {"stUserSigStatus", TSettingKind::Edit},
    {"tsDebug", TSettingKind::Page},
    {"tsZensysSPI", TSettingKind::Page},
    {"tsCRC32", TSettingKind::Page},
    {"tsEeprom", TSettingKind::Page},
    {"tsEepromFile", TSettingKind::Page},
    {"tsEepromTimings", TSettingKind::Page},
    {"tsELFFile", TSettingKind::Page},
    {"tsEntryExit", TSettingKind::Page},
    {"tsErase", TSettingKind::Page},
    {"tsFlash", TSettingKind::Page},
    {"tsFlashTimings", TSettingKind::Page},
    {"tsHardwareSPI", TSettingKind::Page},
    {"tsHeader", TSettingKind::Page},
    {"tsI2CSPI", TSettingKind::Page},
    {"tsJTAGSettings", TSettingKind::Page},
    {"tsLast", TSettingKind::Page},
    {"tsLockBytes", TSettingKind::Page},
    {"tsLockDevice", TSettingKind::Page},
    {"tsOptions", TSettingKind::Page},
    {"tsPostErase", TSettingKind::Page},
    {"tsPreErase", TSettingKind::Page},
    {"tsPreLock", TSettingKind::Page},
    {"tsPreProg", TSettingKind::Page},
    {"tsRetries", TSettingKind::Page},
    {"tsSoftwareSPI", TSettingKind::Page},
    {"tsSPISettings", TSettingKind::Page},
    {"tsTarget", TSettingKind::Page},
    {"tsTargetOscillator", TSettingKind::Page},
    {"tsTargetProg", TSettingKind::Page},
    {"tsTargetSettings", TSettingKind::Page},
    {"tsUserSig", TSettingKind::Page},
    {"tsUserSigTimings", TSettingKind::Page},
    {"tsWaitFor", TSettingKind::Page},
    {"tsZenoPSU", TSettingKind::Page},
};

// Ranges of the number boxes at start: minimum, maximum, step.
struct TRangeDef
{
    const char *Name;
    double Minimum;
    double Maximum;
    double Increment;
};

const TRangeDef kRanges[] = {
    {"spPsuVoltage", 1.0, 5.0, 0.1},       {"spPsuError", 10, 2500, 10},
    {"spPsuStableTime", 10, 65535, 1},     {"spCurrentLimit", 50, 1000, 1},
    {"spPsuOutrushTime", 10, 65535, 1},    {"spPsuChargeTime", 10, 65535, 1},
    {"spPowerDownTime", 50, 2000, 1},      {"spPsuOutOkDelay", 10, 65535, 1},
    {"spDischargePowerDownTime", 50, 2000, 1}, {"spDischargeVoltage", 0, 10, 0.1},
    {"spTargetSenseOn", 0, 10, 0.1},       {"spTargetSenseOff", 0, 10, 0.1},
    {"spTargetSenseDelay", 0, 1000, 5},    {"spMajorVersion", 0, 255, 1},
    {"spMinorVersion", 0, 255, 1},         {"spReleaseVersion", 0, 255, 1},
    {"spBuildVersion", 0, 255, 1},         {"spMinFirmwareVersion", 1.0, 10.0, 0.01},
    {"spZensysFlashPageTime", 20, 28, 1},
    {"heSignature1", -1, 72057594037927935.0, 1},
    {"heSignature2", -1, 16777215, 1},     {"heSignature3", -1, 16777215, 1},
    {"heJTAGID", -1, 4294967295.0, 1},     {"heReadJTAGID", -1, 65535, 1},
    {"heIRLength", -1, 255, 1},
    {"spMaxFlashWriteTime", 2, 255, 1},    {"spPreFlashPollDelay", 0, 255, 1},
    {"spExtraFlashDelay", 0, 255, 1},      {"spMaxUserSigWriteTime", 2, 255, 1},
    {"spPreUserSigPollDelay", 0, 255, 1},  {"spExtraUserSigDelay", 0, 255, 1},
    {"spMaxEepromWriteTime", 2, 255, 1},   {"spPreEepromPollDelay", 0, 255, 1},
    {"spExtraEepromDelay", 0, 255, 1},     {"spErasePause", 50, 65535, 1},
    {"spSlowDataDelay", 1.5, 192, 0.01},   {"spSlowSpiDelay", 0, 192, 0.01},
    {"spMediumDataDelay", 1.5, 192, 0.01}, {"spMediumSpiDelay", 0, 192, 0.01},
    {"spTargetOscillatorFreq", 1, 99999999999999.0, 1}, {"spSAM7TargetFreq", 0, 65000000, 1},
    {"spJTAG", 30000, 416700, 100},        {"spDevicesBefore", 0, 15, 1},
    {"spDevicesAfter", 0, 15, 1},          {"spInstructionsBefore", 0, 255, 1},
    {"spInstructionsAfter", 0, 255, 1},    {"spSectorEraseTimeout", 2, 255, 1},
    {"spFullRetries", 0, 10, 1},           {"spFlashRetries", 0, 10, 1},
    {"spEepromRetries", 0, 10, 1},         {"SpiActivateDelay", 5, 65535, 1},
    {"InitialSpiStatus", 0, 65535, 1},     {"CycleDelay0", 0, 65535, 1},
    {"CycleDelay1", 0, 65535, 1},          {"CycleDelay2", 0, 65535, 1},
    {"CycleDelay3", 0, 65535, 1},          {"OutputState0", 0, 65535, 1},
    {"OutputState1", 0, 65535, 1},         {"OutputState2", 0, 65535, 1},
    {"OutputState3", 0, 65535, 1},         {"spDebounce", 50, 65355, 1},
    {"spTimeout", 0, 65355, 1},            {"heNormalPower0", 0, 255, 1},
    {"heNormalPower1", 0, 255, 1},         {"heNormalPower2", 0, 255, 1},
    {"heLowlPower0", 0, 255, 1},           {"heLowlPower1", 0, 255, 1},
    {"heLowlPower2", 0, 255, 1},
};

struct TItemsDef
{
    const char *Name;
    QStringList Items;
    int Selected;
};

const QStringList kPollingMethods = {QStringLiteral("Conventional BYTE polling"),
                                     QStringLiteral("READY/BUSY Flag polling")};

} // namespace

void TSettingEntry::SetValue(double value)
{
    if (Maximum > Minimum)
        value = std::clamp(value, Minimum, Maximum);
    Value = value;
}

void TSettingEntry::TruncateToStep()
{
    if (Increment > 0)
        SetValue(std::floor(Value / Increment + 1e-9) * Increment);
}

void TSettingEntry::SetNumber(qint64 value)
{
    if (Alignment > 1 && value >= 0)
        value = EndBox ? (value / Alignment + 1) * Alignment - 1 : value / Alignment * Alignment;
    if (Maximum > Minimum)
        value = std::clamp(value, qint64(Minimum), qint64(Maximum));
    Number = value;
}

void TSettingEntry::SetItems(const QStringList &items, const QList<int> &codes)
{
    Items = items;
    Codes = codes;
    Select(-1);
}

void TSettingEntry::Select(int index)
{
    ItemIndex = index >= 0 && index < Items.size() ? index : -1;
    Text = ItemIndex >= 0 ? Items[ItemIndex] : QString();
}

bool TSettingEntry::SelectText(const QString &text)
{
    Select(int(Items.indexOf(text)));
    return ItemIndex >= 0;
}

bool TSettingEntry::SelectCode(int code)
{
    Select(int(Codes.indexOf(code)));
    return ItemIndex >= 0;
}

int TSettingEntry::SelectedCode(int fallback) const
{
    return ItemIndex >= 0 && ItemIndex < Codes.size() ? Codes[ItemIndex] : fallback;
}

TEditorSettings::TEditorSettings(std::span<const TSettingDef> table)
{
    for (const TSettingDef &def : table) {
        TSettingEntry entry;
        entry.Kind = def.Kind;
        entry.Section = QLatin1String(def.Section);
        entry.Key = QLatin1String(def.Key);
        entry.Default = QLatin1String(def.Default);
        entry.StoreAs = def.StoreAs;
        const QString name = QLatin1String(def.Name);
        m_entries.insert(name, entry);
        m_order << name;
    }
}

TEditorSettings::TEditorSettings() : TEditorSettings(kSettings)
{
    for (const TRangeDef &range : kRanges) {
        TSettingEntry &entry = (*this)[QLatin1String(range.Name)];
        entry.Minimum = range.Minimum;
        entry.Maximum = range.Maximum;
        entry.Increment = range.Increment;
        entry.SetValue(entry.Value);
        entry.SetNumber(entry.Number);
    }
    const TItemsDef items[] = {
        {"cbTargetPoweredByZeno",
         {QStringLiteral("Programmer controlled Target Power Supply: OFF "),
          QStringLiteral("Programmer controlled Target Power Supply: ON")},
         0},
        {"cbLeavePowerOn",
         {QStringLiteral("Power Supply is switched OFF at end of project"),
          QStringLiteral("Power Supply is left switched ON at end of project")},
         0},
        {"cbLockDevice",
         {QStringLiteral("Check device is locked without password (default)"),
          QStringLiteral("To access a locked device using a password"), QStringLiteral("Erase locked device")},
         0},
        {"cbAMSDevice", {QStringLiteral("AMS Device 1"), QStringLiteral("AMS Device 2")}, 0},
        {"cbInput", {QStringLiteral("I/P 1"), QStringLiteral("I/P 2"), QStringLiteral("I/P 3"), QStringLiteral("I/P 5")}, 0},
        {"cbOP4",
         {QStringLiteral("1.8432 MHz"), QStringLiteral(" 921.6 KHz"), QStringLiteral(" 614.4 KHz"),
          QStringLiteral(" 460.8 KHz"), QStringLiteral(" 368.6 KHz"), QStringLiteral(" 307.2 KHz"),
          QStringLiteral(" 230.4 KHz"), QStringLiteral(" 167.6 KHz"), QStringLiteral(" 102.4 KHz"),
          QStringLiteral("  51.2 KHz")},
         0},
        {"cbdWinbondErase",
         {QStringLiteral("Chip Erase  (Erases entire FLASH memory)"),
          QStringLiteral("Sector Erase (Erase device by sector range)")},
         0},
        {"cbPollingMethod", kPollingMethods, 0},
        {"cbPollingMethod2", kPollingMethods, 0},
        {"cbPollingMethod3", kPollingMethods, 0},
        {"cbPollingMethod4", kPollingMethods, 0},
    };
    for (const TItemsDef &def : items) {
        TSettingEntry &entry = (*this)[QLatin1String(def.Name)];
        entry.SetItems(def.Items);
        entry.Select(def.Selected);
    }
    for (const char *name : {"heFlashTo", "heEepromTo", "heUserSigTo", "heEraseFlashTo", "heEraseEepromTo",
                             "heEraseUserSigTo", "heWinbondEnd"})
        (*this)[QLatin1String(name)].EndBox = true;
    // Shown only by the rules of a device that has them.
    for (const char *name : {"grSigmaPowerOptions", "labNVRPreview", "lvNVRPreview"})
        (*this)[QLatin1String(name)].Shown = false;
    (*this)[QStringLiteral("heJTAGID")].Digits = 8;
    (*this)[QStringLiteral("heReadJTAGID")].Digits = 4;
    (*this)[QStringLiteral("heIRLength")].Digits = 2;
    (*this)[QStringLiteral("heLockPassword")].Digits = 16;
}

TSettingEntry &TEditorSettings::operator[](const QString &name)
{
    const auto it = m_entries.find(name);
    if (it == m_entries.end())
        throw std::out_of_range("no editor setting named " + name.toStdString());
    return *it;
}

const TSettingEntry &TEditorSettings::operator[](const QString &name) const
{
    const auto it = m_entries.constFind(name);
    if (it == m_entries.cend())
        throw std::out_of_range("no editor setting named " + name.toStdString());
    return *it;
}

QString TEditorSettings::Read(const QString &name, const TVXIniFile &file) const
{
    const TSettingEntry &entry = (*this)[name];
    return file.ReadString(entry.Section, entry.Key, entry.Default);
}

void TEditorSettings::Load(const QString &name, const TVXIniFile &file)
{
    Load(name, file, (*this)[name].Default);
}

void TEditorSettings::Load(const QString &name, const TVXIniFile &file, const QString &defaultText)
{
    TSettingEntry &entry = (*this)[name];
    const QString &section = entry.Section;
    const QString &key = entry.Key;
    switch (entry.StoreAs) {
    case TStoreAs::Bool:
        entry.Checked = file.ReadBool(section, key, defaultText.toInt() != 0);
        break;
    case TStoreAs::Integer:
        if (entry.Kind == TSettingKind::Hex)
            entry.SetNumber(file.ReadInteger(section, key, defaultText.toInt()));
        else
            entry.SetValue(file.ReadInteger(section, key, defaultText.toInt()));
        break;
    case TStoreAs::Float:
        entry.SetValue(file.ReadFloat(section, key, defaultText.toDouble()));
        break;
    case TStoreAs::Text:
        entry.Text = file.ReadString(section, key, defaultText);
        break;
    case TStoreAs::Index: {
        // An index beyond the list selects the first entry.
        const int index = file.ReadInteger(section, key, defaultText.toInt());
        entry.Select(index >= 0 && index < entry.Items.size() ? index : 0);
        break;
    }
    case TStoreAs::None:
        break;
    }
}

bool TEditorSettings::Store(const QString &name, TVXIniFile &file) const
{
    const TSettingEntry &entry = (*this)[name];
    if (entry.Section.isEmpty() || entry.Key.isEmpty())
        return false;
    const bool hex = entry.Kind == TSettingKind::Hex;
    switch (entry.StoreAs) {
    case TStoreAs::Bool:
        return file.WriteBool(entry.Section, entry.Key, entry.Checked);
    case TStoreAs::Integer:
        return file.WriteInteger(entry.Section, entry.Key, hex ? int(entry.Number) : int(entry.Value));
    case TStoreAs::Float:
        return file.WriteFloat(entry.Section, entry.Key, entry.Value);
    case TStoreAs::Text:
        return file.WriteString(entry.Section, entry.Key, entry.Text);
    case TStoreAs::Index:
        return file.WriteInteger(entry.Section, entry.Key, entry.ItemIndex);
    case TStoreAs::None:
        break;
    }
    return false;
}
