#include "Common/project/EditorSettings.h"

#include "components/VXInifiles.h"

#include <algorithm>
#include <stdexcept>

namespace {

struct TSettingDef
{
    const char *Name;
    TSettingKind Kind;
    const char *Section = "";
    const char *Key = "";
    TStoreAs StoreAs = TStoreAs::None;
    const char *Default = "";
};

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
    {"btnClose", TSettingKind::Panel},
    {"btnFastest", TSettingKind::Panel},
    {"btnNext", TSettingKind::Panel},
    {"btnPowerUpExternal", TSettingKind::Panel},
    {"btnReadSigmaPower", TSettingKind::Panel},
    {"btnSPIDefault", TSettingKind::Panel},
    {"btnSelectDevice", TSettingKind::Panel},
    {"cbAMSDevice", TSettingKind::Combo},
    {"cbBaudRate", TSettingKind::Combo, "Communication Settings", "Baud Rate", TStoreAs::Text},
    {"cbEepromPage", TSettingKind::Combo, "Target", "EepromPageSize", TStoreAs::Text},
    {"cbFastSPI", TSettingKind::Combo, "Config Structure", "Fast SPI", TStoreAs::Text},
    {"cbI2CFrequency", TSettingKind::Combo},
    {"cbInput", TSettingKind::Combo},
    {"cbLeavePowerOn", TSettingKind::Combo, "Config Structure", "Leave Power On", TStoreAs::Index},
    {"cbLockDevice", TSettingKind::Combo},
    {"cbOP4", TSettingKind::Combo},
    {"cbOscillatorFrequencies", TSettingKind::Combo},
    {"cbPollingMethod", TSettingKind::Combo},
    {"cbPollingMethod2", TSettingKind::Combo},
    {"cbPollingMethod3", TSettingKind::Combo},
    {"cbPollingMethod4", TSettingKind::Combo},
    {"cbProjectType", TSettingKind::Combo, "Project Header", "Project Type", TStoreAs::Text},
    {"cbSignature", TSettingKind::Combo, "Signature 1", "I2CValue", TStoreAs::Text},
    {"cbSlowSPI", TSettingKind::Combo, "Config Structure", "Slow SPI", TStoreAs::Text},
    {"cbSpecialModule", TSettingKind::Combo, "Project Header", "Special Module Type", TStoreAs::Index},
    {"cbTargetClockMode", TSettingKind::Combo},
    {"cbTargetPoweredByZeno", TSettingKind::Combo, "Config Structure", "Powered by Zeno", TStoreAs::Index},
    {"cbTargetProgrammer", TSettingKind::Combo, "Project Header", "Target Prog", TStoreAs::Text},
    {"chATtinyChipErase", TSettingKind::Check},
    {"chATtinyConfigErase", TSettingKind::Check},
    {"chATtinyFlashErase", TSettingKind::Check},
    {"chAlwasyEraseLockedDevice", TSettingKind::Check},
    {"chAppendCustom", TSettingKind::Check},
    {"chAppendDate", TSettingKind::Check},
    {"chAppendVersion", TSettingKind::Check},
    {"chAutoInc", TSettingKind::Check},
    {"chBackupNVR", TSettingKind::Check},
    {"chBlankCheckEeprom", TSettingKind::Check},
    {"chBlankCheckFlash", TSettingKind::Check},
    {"chBlankCheckUserSig", TSettingKind::Check},
    {"chBootLoader", TSettingKind::Check},
    {"chCheckTargetVoltage", TSettingKind::Check, "Config Structure", "Check Target Voltage", TStoreAs::Bool},
    {"chDebug", TSettingKind::Check},
    {"chDetectTargetConnect", TSettingKind::Check, "Config Structure", "Detect Traget Connect", TStoreAs::Bool},
    {"chDetectTargetDisconnect", TSettingKind::Check, "Config Structure", "Detect Traget Disconnect", TStoreAs::Bool},
    {"chELFRefreshOnBuild", TSettingKind::Check},
    {"chEepromDiscardLeadingFF", TSettingKind::Check},
    {"chEepromDiscardTrailingFF", TSettingKind::Check},
    {"chEepromPolling", TSettingKind::Check},
    {"chEmbedBuildDate", TSettingKind::Check},
    {"chEraseApplicationSection", TSettingKind::Check},
    {"chEraseBootSection", TSettingKind::Check},
    {"chEraseDevice", TSettingKind::Check, "Config Structure", "Erase Device", TStoreAs::Bool},
    {"chEraseEEPROMAsProgrammed", TSettingKind::Check},
    {"chEraseEEPROMSection", TSettingKind::Check},
    {"chEraseEntireEeprom", TSettingKind::Check},
    {"chEraseEntireFlash", TSettingKind::Check},
    {"chEraseEntireUserSig", TSettingKind::Check},
    {"chEraseFlashAsProgrammed", TSettingKind::Check},
    {"chEraseSignatureSection", TSettingKind::Check},
    {"chFlashDiscardLeadingFF", TSettingKind::Check},
    {"chFlashDiscardTrailingFF", TSettingKind::Check},
    {"chFlashPolling", TSettingKind::Check},
    {"chJTAGChain", TSettingKind::Check},
    {"chLockKeypad", TSettingKind::Check},
    {"chOverlayPowerSettings", TSettingKind::Check},
    {"chReadJTAGID", TSettingKind::Check, "JTAG", "ReadJTAGID", TStoreAs::Bool},
    {"chRestoreNVR", TSettingKind::Check},
    {"chSignature1", TSettingKind::Check, "Signature1", "Enabled", TStoreAs::Bool},
    {"chSignature2", TSettingKind::Check, "Signature2", "Enabled", TStoreAs::Bool},
    {"chSignature3", TSettingKind::Check, "Signature3", "Enabled", TStoreAs::Bool},
    {"chSkipImageCheck", TSettingKind::Check},
    {"chTargetDischarge", TSettingKind::Check, "Config Structure", "Target Discharge Circuit", TStoreAs::Bool},
    {"chTargetVcc", TSettingKind::Check, "Config Structure", "External Target Vcc Switch", TStoreAs::Bool},
    {"chUserSigDiscardLeadingFF", TSettingKind::Check},
    {"chUserSigDiscardTrailingFF", TSettingKind::Check},
    {"chUserSigPolling", TSettingKind::Check},
    {"chVCCLeftOn", TSettingKind::Check, "Config Structure", "External Target Vcc Left On", TStoreAs::Bool},
    {"chValidateCRC", TSettingKind::Check, "Flash", "CRC32", TStoreAs::Bool},
    {"chValidateNVR", TSettingKind::Check, "Config Structure", "Validate NVR", TStoreAs::Bool},
    {"chVerifyBufferVoltage", TSettingKind::Check, "Config Structure", "Verify Buffer Voltage", TStoreAs::Bool},
    {"chWinbondBlankCheck", TSettingKind::Check},
    {"chWinbondSkipBlank", TSettingKind::Check},
    {"chWriteCalibrationByte", TSettingKind::Check},
    {"coTargetPod", TSettingKind::Combo},
    {"edAppendCustom", TSettingKind::Edit},
    {"edAuthor", TSettingKind::Edit},
    {"edBuildDate", TSettingKind::Edit},
    {"edComments", TSettingKind::Edit},
    {"edDeviceVersion", TSettingKind::Edit},
    {"edELFDeviceCode", TSettingKind::Edit},
    {"edELFEEPROMFile", TSettingKind::Edit},
    {"edELFEepromCRC", TSettingKind::Edit},
    {"edELFEepromSize", TSettingKind::Edit},
    {"edELFFile", TSettingKind::Edit},
    {"edELFFlashCRC", TSettingKind::Edit},
    {"edELFFlashFile", TSettingKind::Edit},
    {"edELFFlashSize", TSettingKind::Edit},
    {"edELFFuseValues", TSettingKind::Edit},
    {"edELFFuses", TSettingKind::Edit},
    {"edELFProgInterface", TSettingKind::Edit},
    {"edELFSecurity", TSettingKind::Edit},
    {"edELFSecurityValues", TSettingKind::Edit},
    {"edELFSignature", TSettingKind::Edit},
    {"edEepromBlockSize", TSettingKind::Edit},
    {"edEepromSize", TSettingKind::Edit},
    {"edFamily", TSettingKind::Edit},
    {"edFlashPage", TSettingKind::Edit},
    {"edFlashSectors", TSettingKind::Edit},
    {"edFlashSize", TSettingKind::Edit},
    {"edJTAGSlow", TSettingKind::Edit},
    {"edJTagFast", TSettingKind::Edit},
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
    {"edOscCalAddress0", TSettingKind::Hex, "Config Structure", "Calib Location", TStoreAs::Integer},
    {"edOscCalAddress1", TSettingKind::Hex},
    {"edPartID", TSettingKind::Edit},
    {"edProjName", TSettingKind::Edit},
    {"edProjVersion", TSettingKind::Edit, "Project Header", "File Version", TStoreAs::Text},
    {"edSAM7TargetFreq", TSettingKind::Edit},
    {"edSiliconRevision", TSettingKind::Edit},
    {"edSlowSPI", TSettingKind::Edit},
    {"edTargetFreq", TSettingKind::Edit},
    {"edTargetFreq2", TSettingKind::Edit},
    {"edTargetMaxSPI", TSettingKind::Edit},
    {"edUniqueId", TSettingKind::Edit, "Project Header", "Unique Id", TStoreAs::Text},
    {"grDevice", TSettingKind::Panel},
    {"grEepromEntries", TSettingKind::Panel},
    {"grEepromPolling", TSettingKind::Panel},
    {"grEraseOptions", TSettingKind::Panel},
    {"grExternalTargetVcc", TSettingKind::Panel},
    {"grFlashBuffer", TSettingKind::Panel},
    {"grFlashPolling", TSettingKind::Panel},
    {"grJTAGMisc", TSettingKind::Panel},
    {"grOP4", TSettingKind::Panel},
    {"grPowerSupply", TSettingKind::Panel},
    {"grSigmaPowerOptions", TSettingKind::Panel},
    {"grTargetDischarge", TSettingKind::Panel},
    {"heEepromCount", TSettingKind::Hex},
    {"heEepromFrom", TSettingKind::Hex},
    {"heEepromOffset", TSettingKind::Hex},
    {"heEepromTo", TSettingKind::Hex},
    {"heEraseEepromFrom", TSettingKind::Hex},
    {"heEraseEepromTo", TSettingKind::Hex},
    {"heEraseFlashFrom", TSettingKind::Hex},
    {"heEraseFlashTo", TSettingKind::Hex},
    {"heEraseUserSigFrom", TSettingKind::Hex},
    {"heEraseUserSigTo", TSettingKind::Hex},
    {"heFlashCount", TSettingKind::Hex},
    {"heFlashFrom", TSettingKind::Hex},
    {"heFlashOffset", TSettingKind::Hex},
    {"heFlashTo", TSettingKind::Hex},
    {"heIRLength", TSettingKind::Hex, "JTAG", "heIRLength", TStoreAs::Integer},
    {"heJTAGID", TSettingKind::Hex, "JTAG", "ID", TStoreAs::Integer},
    {"heLockPassword", TSettingKind::Hex},
    {"heLowlPower0", TSettingKind::Hex},
    {"heLowlPower1", TSettingKind::Hex},
    {"heLowlPower2", TSettingKind::Hex},
    {"heNormalPower0", TSettingKind::Hex},
    {"heNormalPower1", TSettingKind::Hex},
    {"heNormalPower2", TSettingKind::Hex},
    {"heReadJTAGID", TSettingKind::Hex, "JTAG", "ReadJTAGIDCommand", TStoreAs::Integer},
    {"heSignature1", TSettingKind::Hex},
    {"heSignature2", TSettingKind::Hex},
    {"heSignature3", TSettingKind::Hex},
    {"heUserSigCount", TSettingKind::Hex},
    {"heUserSigFrom", TSettingKind::Hex},
    {"heUserSigOffset", TSettingKind::Hex},
    {"heUserSigTo", TSettingKind::Hex},
    {"heWinbondEnd", TSettingKind::Hex},
    {"heWinbondSectorSize", TSettingKind::Hex},
    {"heWinbondStart", TSettingKind::Hex},
    {"labAMSDevice", TSettingKind::Panel},
    {"labAbsent", TSettingKind::Panel},
    {"labEepromBlockSize", TSettingKind::Panel},
    {"labEepromOffset", TSettingKind::Panel},
    {"labEepromPage", TSettingKind::Panel},
    {"labEepromPoll", TSettingKind::Panel},
    {"labEepromSize", TSettingKind::Panel},
    {"labFlash", TSettingKind::Panel},
    {"labFlashCRC", TSettingKind::Panel},
    {"labFlashOffset", TSettingKind::Panel},
    {"labFlashPageSize", TSettingKind::Panel},
    {"labFlashPoll", TSettingKind::Panel},
    {"labFlashSectors", TSettingKind::Panel},
    {"labFlashperbyte", TSettingKind::Panel},
    {"labIRLength", TSettingKind::Panel},
    {"labJTAGID", TSettingKind::Panel},
    {"labNVRPreview", TSettingKind::Panel},
    {"labPartID", TSettingKind::Panel},
    {"labPauseAfterErase", TSettingKind::Panel},
    {"labPollingMethod", TSettingKind::Panel},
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
    {"panATtinyEraseCheckboxes", TSettingKind::Panel},
    {"panBlockSizes", TSettingKind::Panel},
    {"panCorvaneEraseCheckboxes", TSettingKind::Panel},
    {"panCustomEraseOptions", TSettingKind::Panel},
    {"panELFEEPROM", TSettingKind::Panel},
    {"panELFFlash", TSettingKind::Panel},
    {"panELFFuses", TSettingKind::Panel},
    {"panELFSecurity", TSettingKind::Panel},
    {"panEepromAlign", TSettingKind::Panel},
    {"panEepromAutoRange", TSettingKind::Panel},
    {"panEepromEntiredevice", TSettingKind::Panel},
    {"panEraseContainer", TSettingKind::Panel},
    {"panExtOsc", TSettingKind::Panel},
    {"panFlashAutoRange", TSettingKind::Panel},
    {"panFlashEntireDevice", TSettingKind::Panel},
    {"panInternalOscillator", TSettingKind::Panel},
    {"panJTAG", TSettingKind::Panel},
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
    {"radChipErase", TSettingKind::Radio},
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
    {"radEraseAll", TSettingKind::Radio, "Config Structure", "Erase All", TStoreAs::Bool},
    {"radEraseIndividual", TSettingKind::Radio},
    {"radEraseNone", TSettingKind::Radio},
    {"radExternalOscillator", TSettingKind::Radio},
    {"radExternalOscillator2", TSettingKind::Radio},
    {"radFlashNone", TSettingKind::Radio},
    {"radFlashProgram", TSettingKind::Radio},
    {"radFlashProgramOnly", TSettingKind::Radio},
    {"radFlashVerify", TSettingKind::Radio},
    {"radHardwareSPI", TSettingKind::Radio, "Config Structure", "Hardware SPI", TStoreAs::Bool},
    {"radInternalOscillator", TSettingKind::Radio},
    {"radInternalOscillator2", TSettingKind::Radio},
    {"radJTAGFast", TSettingKind::Radio},
    {"radJTAGSlow", TSettingKind::Radio},
    {"radLogic0", TSettingKind::Radio},
    {"radLogic1", TSettingKind::Radio},
    {"radMicroEnergyChipErase", TSettingKind::Radio},
    {"radMicroEnergyProgramErase", TSettingKind::Radio},
    {"radMicroEnergyUserErase", TSettingKind::Radio},
    {"radOldFastSPI", TSettingKind::Radio},
    {"radOscCalEeprom", TSettingKind::Radio},
    {"radOscCalFlash", TSettingKind::Radio, "Config Structure", "Write Calib to Flash", TStoreAs::Bool},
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
    {"spBuildVersion", TSettingKind::Spin, "Project Header", "Build Version", TStoreAs::Integer},
    {"spCurrentLimit", TSettingKind::Spin, "Config Structure", "CurrentLimit", TStoreAs::Integer},
    {"spDebounce", TSettingKind::Spin},
    {"spDevicesAfter", TSettingKind::Spin},
    {"spDevicesBefore", TSettingKind::Spin},
    {"spDischargePowerDownTime", TSettingKind::Spin, "Config Structure", "DischargePowerDownTime", TStoreAs::Integer},
    {"spDischargeVoltage", TSettingKind::Spin, "Config Structure", "DischargeVoltage", TStoreAs::Float},
    {"spEepromRetries", TSettingKind::Spin},
    {"spErasePause", TSettingKind::Spin},
    {"spExtraEepromDelay", TSettingKind::Spin},
    {"spExtraFlashDelay", TSettingKind::Spin},
    {"spExtraUserSigDelay", TSettingKind::Spin},
    {"spFlashRetries", TSettingKind::Spin},
    {"spFullRetries", TSettingKind::Spin},
    {"spInstructionsAfter", TSettingKind::Spin},
    {"spInstructionsBefore", TSettingKind::Spin},
    {"spJTAG", TSettingKind::Spin},
    {"spMajorVersion", TSettingKind::Spin, "Project Header", "Major Version", TStoreAs::Integer},
    {"spMaxEepromWriteTime", TSettingKind::Spin},
    {"spMaxFlashWriteTime", TSettingKind::Spin},
    {"spMaxUserSigWriteTime", TSettingKind::Spin},
    {"spMediumDataDelay", TSettingKind::Spin, "Config Structure", "MediumDataDelay", TStoreAs::Float},
    {"spMediumSPIFreq", TSettingKind::Spin},
    {"spMediumSpiDelay", TSettingKind::Spin, "Config Structure", "MediumSpiDelay", TStoreAs::Float},
    {"spMinFirmwareVersion", TSettingKind::Spin, "Project Header", "Minimum Firmware Version:", TStoreAs::Float},
    {"spMinorVersion", TSettingKind::Spin, "Project Header", "Minor Version", TStoreAs::Integer},
    {"spPowerDownTime", TSettingKind::Spin, "Config Structure", "PowerDownTime", TStoreAs::Integer},
    {"spPreEepromPollDelay", TSettingKind::Spin},
    {"spPreFlashPollDelay", TSettingKind::Spin},
    {"spPreUserSigPollDelay", TSettingKind::Spin},
    {"spPsuChargeTime", TSettingKind::Spin, "Config Structure", "PsuChargeTime", TStoreAs::Integer},
    {"spPsuError", TSettingKind::Spin, "Config Structure", "PsuError", TStoreAs::Integer},
    {"spPsuOutOkDelay", TSettingKind::Spin, "Config Structure", "PsuOutOkDelay", TStoreAs::Integer},
    {"spPsuOutrushTime", TSettingKind::Spin, "Config Structure", "PsuOutrushTime", TStoreAs::Integer},
    {"spPsuStableTime", TSettingKind::Spin, "Config Structure", "PsuStableTime", TStoreAs::Integer},
    {"spPsuVoltage", TSettingKind::Spin, "Config Structure", "PsuVoltage", TStoreAs::Float},
    {"spReleaseVersion", TSettingKind::Spin, "Project Header", "Release Version", TStoreAs::Integer},
    {"spSAM7TargetFreq", TSettingKind::Spin},
    {"spSectorEraseTimeout", TSettingKind::Spin},
    {"spSlowDataDelay", TSettingKind::Spin, "Config Structure", "DataDelay", TStoreAs::Float},
    {"spSlowSPIFreq", TSettingKind::Spin},
    {"spSlowSpiDelay", TSettingKind::Spin, "Config Structure", "SpiDelay", TStoreAs::Float},
    {"spTargetOscillatorFreq", TSettingKind::Spin},
    {"spTargetSenseDelay", TSettingKind::Spin, "Config Structure", "TargetSenseDelay", TStoreAs::Integer},
    {"spTargetSenseOff", TSettingKind::Spin, "Config Structure", "TargetSenseOff", TStoreAs::Float},
    {"spTargetSenseOn", TSettingKind::Spin, "Config Structure", "TargetSenseOn", TStoreAs::Float},
    {"spTimeout", TSettingKind::Spin},
    {"spZensysFlashPageTime", TSettingKind::Spin, "Config Structure", "ZensysFlashPageWrite", TStoreAs::Float},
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
    {"tsCRC32", TSettingKind::Page},
    {"tsELFFile", TSettingKind::Page},
    {"tsEeprom", TSettingKind::Page},
    {"tsEepromFile", TSettingKind::Page},
    {"tsEepromTimings", TSettingKind::Page},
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
    {"tsSPISettings", TSettingKind::Page},
    {"tsSoftwareSPI", TSettingKind::Page},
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
    {"spZensysFlashPageTime", 20, 28, 1},  {"spErasePause", 0, 65535, 1},
    {"spMaxFlashWriteTime", 0, 255, 1},    {"heSignature1", -1, 72057594037927935.0, 1},
    {"heSignature2", -1, 10000000, 1},     {"heSignature3", -1, 10000000, 1},
    {"heJTAGID", -1, 4294967295.0, 1},     {"heReadJTAGID", -1, 65535, 1},
    {"heIRLength", -1, 255, 1},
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

TEditorSettings::TEditorSettings()
{
    for (const TSettingDef &def : kSettings) {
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
