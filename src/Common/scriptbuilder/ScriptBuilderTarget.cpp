// The base project's target: its header texts, the builder's device, the
// signatures, the device panel and the captions that name the second area.
#include "Common/scriptbuilder/ScriptBuilder.h"

#include "Common/ZenoInfo.h"
#include "Common/datamap/DataFrame.h"
#include "Common/devices/Device.h"
#include "Common/devices/DeviceList.h"
#include "Common/engine/ZenoScript.h"
#include "Common/files/PRJReader.h"
#include "Common/files/ZNCReader.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/ProgSigFrame.h"
#include "Common/scriptbuilder/ScriptBuilderHost.h"
#include "Common/scriptbuilder/ScriptBuilderTasks.h"
#include "components/UtilsText.h"
#include "platform/FileResolver.h"
#include "platform/IntegerText.h"
#include "platform/VXInifiles.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kHeader = QStringLiteral("Project Header");

const char *const kEepromLists[] = {"dfEepromRead",  "dfFinalEepromRead", "dfPostRunEepromRead",   "dfEepromWrite",
                                    "dfEepromMap",   "dfPreEraseEepromRead", "dfPostEraseEepromWrite"};

quint64 signatureValue(const TVXIniFile &project, int n)
{
    const QString section = QStringLiteral("Signature%1").arg(n);
    if (!project.ReadBool(section, QStringLiteral("Enabled"), false))
        return 0;
    const QString value = project.ReadString(section, QStringLiteral("Value"), QStringLiteral("0"));
    return platform::readUnsigned64(value, platform::DollarHex::Allowed).value_or(0);
}

} // namespace

bool TScriptBuilder::GetProjectFullPath(const QString &collectionFile, const QString &projectName, QString &path)
{
    TZNCReader collection;
    if (!collection.LoadFromFile(collectionFile, false))
        return false;
    for (int i = 0; i < collection.NumProjects(); ++i) {
        const char *text = collection.GetConfigImage(i)->VersionText;
        const QString name = QString::fromLatin1(text, qstrnlen(text, sizeof collection.GetConfigImage(i)->VersionText))
                                 .section(QLatin1Char('_'), 0, 0);
        if (name.compare(projectName, Qt::CaseInsensitive) != 0)
            continue;
        // The collection keeps the name upper-cased: the file's own name is written.
        const QFileInfo file(collection.GetProjectFileName(i));
        path = platform::resolveFileName(file.path() + QLatin1Char('/') + file.completeBaseName()
                                         + QStringLiteral(".ZENO"));
        return QFileInfo(path).isFile();
    }
    return false;
}

void TScriptBuilder::SetTargetDetails(bool reset)
{
    const QString baseFile = platform::resolveFileName(FBaseProjectFile);
    const bool exists = !FBaseProjectFile.isEmpty() && QFileInfo(baseFile).isFile();
    S(sbctl::edBaseProject).Text = QFileInfo(FBaseProjectFile).fileName();
    S(sbctl::sbtnOpenBase).Enabled = exists;
    // A base project that cannot be read gives empty texts and no device.
    const TVXIniFile project(exists ? baseFile : QString());
    S(sbctl::edProjName).Text = project.ReadString(kHeader, QStringLiteral("File Name"), QString());
    S(sbctl::edProjVersion).Text = project.ReadString(kHeader, QStringLiteral("File Version"), QString());
    S(sbctl::edUniqueId).Text = project.ReadString(kHeader, QStringLiteral("Unique Id Hint"), QString());
    S(sbctl::edAuthor).Text = project.ReadString(kHeader, QStringLiteral("Author"), QString());
    const double created = project.ReadFloat(kHeader, QStringLiteral("Creation Date"), 0);
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    S(sbctl::dtCreationDate).Text =
        (created == 0 ? QDateTime::currentDateTime() : epoch.addMSecs(qint64(created * 86400000.0))).toString(Qt::ISODate);

    const TDeviceList *library = m_host.DeviceLibrary();
    const QString deviceName = project.ReadString(QStringLiteral("Target"), QStringLiteral("Device Name"), QString());
    if (!exists || !library || deviceName.isEmpty() || !library->FindDeviceByName(deviceName, FDevice.get()))
        FDevice->Clear();
    for (const QString &name : DataFrameNames())
        DataFrame(name)->Device = FDevice.get();
    UpdateDevicePanel();

    if (FI2CDevice) {
        const QString field = project.ReadString(QStringLiteral("Signature 1"), QStringLiteral("I2CValue"),
                                                 QStringLiteral("A0, I2C address: 0"))
                                  .section(QLatin1Char(','), 0, 0)
                                  .trimmed();
        const std::optional<int> value = platform::readNumber(field, platform::DollarHex::Refused);
        FBaseSignatures[0] = value ? quint64(*value & 0xFF) : 160;
    } else {
        FBaseSignatures[0] = signatureValue(project, 1);
    }
    FBaseSignatures[1] = signatureValue(project, 2);
    FBaseSignatures[2] = signatureValue(project, 3);
    const bool signature = FBaseSignatures[0] != 0;
    S(sbctl::chCheckSignature).Enabled = signature;
    S(sbctl::chSetBaseProjBySig).Enabled = signature;
    for (TBuilderControl check : kCycleSignatureChecks)
        S(check).Enabled = signature;
    for (int i = 0; i < int(kBaseSignatures.size()); ++i) {
        TSettingEntry &edit = S(ControlAt(kBaseSignatures, i));
        edit.Text = FBaseSignatures[i] ? FormatSignature(qint64(FBaseSignatures[i])) : QString();
        edit.Shown = !edit.Text.isEmpty();
    }

    FBaseProgType = TZenoScript::ProgDescToType(project.ReadString(kHeader, QStringLiteral("Target Prog"), QString()));
    fProgSigFrame->ProgrammerType = FBaseProgType;
    fBaseProgSigFrame->ProgrammerType = FBaseProgType;
    FHandHeldBase = exists && FBaseProgType == 0;
    // The base project's power setting, shown as it is: the script follows
    // the base project, whose editor changes it.
    TSettingEntry &powered = S(sbctl::chTargetPoweredByZeno);
    powered.Checked =
        project.ReadBool(QStringLiteral("Config Structure"), QStringLiteral("Powered by Zeno"), false) && !FHandHeldBase;
    powered.Enabled = false;
    FStandaloneBase = FHandHeldBase
                      && !project.ReadString(kHeader, QStringLiteral("Project Type"), QString())
                              .contains(QLatin1String("Vexdesk"));
    TSettingEntry &oscillators = S(sbctl::cbOscillatorFrequencies);
    if (!oscillators.Items.isEmpty()) {
        const int index =
            project.ReadInteger(QStringLiteral("Config Structure"), QStringLiteral("Internal Oscillator Index"), 0);
        if (index >= 0 && index < oscillators.Items.size())
            oscillators.Select(index);
    }

    const struct {
        TFuseFrame *Frame;
        TBuilderControl Page;
    } fuseSets[] = {
        {fFusePreErase, sbctl::tsPreFuseBytes}, {fFusePreLock, sbctl::tsPreLock}, {fFuseLockBytes, sbctl::tsLockBytes}};
    for (const auto &set : fuseSets) {
        set.Frame->SetSelectedDevice(FDevice.get());
        set.Frame->FWorkFile = FWorkFile.get();
        set.Frame->SetSuppressWrites(FReadOnly);
        set.Frame->AddFuseItems(reset && !FReadOnly, QString());
        const TBuilderControl page = set.Page;
        const bool shown = !set.Frame->Rows().isEmpty() && FWorkFile
                           && FWorkFile->ReadBool(page, QStringLiteral("Enable"), false);
        setPage(page, shown);
        set.Frame->SetProgramEnabled(shown);
        set.Frame->ReadData(FProjectFolder, FDevice->MicroType, false);
    }
}

void TScriptBuilder::UpdateDevicePanel()
{
    // The options only Sigma devices have; without a device there is none.
    auto showSigmaOptions = [this](bool sigma) {
        for (TBuilderControl name :
             {sbctl::chSigmaDebug, sbctl::chGenerateS2KeyPair, sbctl::chAppendSigmaDiagnostics, sbctl::chBackupNVR,
              sbctl::chRestoreNVR, sbctl::chRestoreNVROnError, sbctl::chBackupNVRFile, sbctl::chStoreNVRInDatabase,
              sbctl::edNVRDatabase, sbctl::sbtnNVRDatabase, sbctl::chBackupNVR2, sbctl::chRestoreNVR2,
              sbctl::chRestoreNVROnError2, sbctl::chBackupNVRFile2})
            S(name).Shown = sigma;
    };
    if (FDevice->UniqueId == 0) {
        for (TBuilderControl name : {sbctl::edManufacturer, sbctl::edFamily, sbctl::edName, sbctl::edFlashSize,
                                     sbctl::edEepromSize, sbctl::edFlashAlign})
            S(name).Text.clear();
        FDevice->Clear();
        FI2CDevice = false;
        showSigmaOptions(false);
        return;
    }
    const TDevice &d = *FDevice;
    auto sized = [](quint32 size) { return QStringLiteral("%1 (0x%2)").arg(size).arg(size, 0, 16).toUpper().replace(QLatin1String("(0X"), QLatin1String("(0x")); };
    S(sbctl::edManufacturer).Text = d.Manufacturer;
    S(sbctl::edFamily).Text = d.Family;
    S(sbctl::edName).Text = d.DeviceName;
    S(sbctl::edFlashSize).Text = sized(d.FlashSize);
    S(sbctl::edEepromSize).Text = sized(d.EepromSize);
    S(sbctl::edFlashAlign).Text = QString::number(d.FlashAlign);
    FI2CDevice = d.MicroType == 10 || d.MicroType == 11 || d.MicroType == 12;

    const bool sigma = d.GetIsSigmaDevice();
    if (sigma) {
        FEepromAreaName = QStringLiteral("NVR");
        S(sbctl::chFlashCRCValidate).Shown = false;
    } else {
        const bool energyMicro = d.GetIsEnergyMicroDevice();
        FEepromAreaName = energyMicro ? QStringLiteral("User Data Page") : QStringLiteral("Eeprom");
        for (const char *name : kEepromLists)
            DataFrame(QLatin1String(name))->SetAreaType(energyMicro ? TDataFrame::atUserPage : TDataFrame::atEeprom);
        S(sbctl::chFlashCRCValidate).Shown = true;
    }
    DataFrame(QStringLiteral("dfPreEraseEepromRead"))->SetShowValidateNVRCRC(sigma);
    DataFrame(QStringLiteral("dfPreEraseReadFromFile"))->SetShowValidateNVRCRC(sigma);
    DataFrame(QStringLiteral("dfFinalReadFromFile"))->SetShowValidateNVRCRC(true);
    showSigmaOptions(sigma);
    for (const char *name : {"dfEepromRead", "dfPostRunEepromRead", "dfFinalEepromRead", "dfEepromWrite"})
        DataFrame(QLatin1String(name))->AreaName = FEepromAreaName;
    const bool validate = S(sbctl::chFlashCRCValidate).Shown;
    for (TBuilderControl name : {sbctl::heFlashValidate, sbctl::chEepromCRCValidate, sbctl::heEepromValidate})
        S(name).Shown = validate;
    TranslateUI();

    auto range = [this](TBuilderControl name, qint64 maximum) {
        S(name).Minimum = 0;
        S(name).Maximum = double(maximum);
    };
    range(sbctl::heEepromFrom, qint64(d.EepromSize) - 1);
    range(sbctl::heEepromTo, qint64(d.EepromSize) - 1);
    range(sbctl::heFlashFrom, qint64(d.FlashSize) - 1);
    range(sbctl::heFlashTo, qint64(d.FlashSize) - 1);
    const bool jtag = d.GetIsJTAGDevice();
    for (TBuilderControl name : {sbctl::chCheckJTAGID, sbctl::heJTAGID})
        S(name).Shown = jtag;
    for (int i = 0; i < int(kCycleJTAGChecks.size()); ++i) {
        S(ControlAt(kCycleJTAGChecks, i)).Shown = jtag;
        S(ControlAt(kCycleJTAGIDs, i)).Shown = jtag;
    }
    CalibrationByteClick();

    // An entry counts as calibrated when any of its calibration bytes is non-zero.
    auto calibrated = [](const TOscCalInfo &entry) {
        return std::ranges::any_of(entry.OscCal, [](quint8 byte) { return byte != 0; });
    };
    if (calibrated(d.OscCalInfo[0])) {
        QStringList items;
        for (const TOscCalInfo &entry : d.OscCalInfo)
            if (calibrated(entry))
                items << FloatToSI(float(entry.Frequency), 6, QStringLiteral("Hz"));
        S(sbctl::cbOscillatorFrequencies).SetItems(items);
    }
}

void TScriptBuilder::translateMapLabels()
{
    const QString &a = FEepromAreaName;
    S(sbctl::labMergeMap).Caption =
        QStringLiteral("Merge Map file with ") + a + QStringLiteral(" and Flash Tasks click below:");
    S(sbctl::labMapCurrent).Caption =
        QStringLiteral("To generate a Map file from the current ") + a + QStringLiteral(" and Flash options click below:");
}

void TScriptBuilder::TranslateUI()
{
    const QString &a = FEepromAreaName;
    const std::span<const TScriptTaskDef> tasks = ScriptTasks();
    for (size_t i = 0; i < tasks.size(); ++i)
        lbOptions[qsizetype(i)].Caption = ScriptTaskCaption(tasks[i], a);
    const std::pair<TBuilderControl, QString> pages[] = {
        {sbctl::tsPreEraseEepromRead, QStringLiteral("Pre-Erase ") + a + QStringLiteral(" Read")},
        {sbctl::tsPostEraseEepromWrite, QStringLiteral("Post-Erase ") + a + QStringLiteral(" Write")},
        {sbctl::tsPostEraseEepromRead, QStringLiteral("Post-Erase ") + a + QStringLiteral(" Read")},
        {sbctl::tsPostEepromRead, QStringLiteral("Post-Program ") + a + QStringLiteral(" Read")},
        {sbctl::tsEEPROMWrite, a + QStringLiteral(" Write")},
        {sbctl::tsFinalEepromRead, QStringLiteral("Final ") + a + QStringLiteral(" Read")},
        {sbctl::tsEepromChecksum, a + QStringLiteral(" Checksum")},
    };
    for (const auto &[page, caption] : pages)
        S(page).Caption = caption;
    S(sbctl::radEEPROMVerify).Caption = a;
    S(sbctl::labEEPROMSize).Caption = a + QStringLiteral(" size (bytes)");
    translateMapLabels();
    const bool sigma = FDevice->GetIsSigmaDevice();
    S(sbctl::chFlashCRC).Caption =
        sigma ? QStringLiteral("Validate Target Flash Checksum") : QStringLiteral("Calculate Target Flash Checksum");
    S(sbctl::chEepromCRC).Caption = sigma ? QStringLiteral("Validate Target NVR Checksum")
                                                     : QStringLiteral("Calculate Target ") + a + QStringLiteral(" Checksum");
}
