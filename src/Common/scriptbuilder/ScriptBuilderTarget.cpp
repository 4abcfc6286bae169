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
    return quint64(platform::readNumber64(value, platform::DollarHex::Allowed).value_or(0));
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
        const QFileInfo file(collection.GetProjectFileName(i));
        path = file.path() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral(".ZENO");
        return QFileInfo(platform::resolveFileName(path)).isFile();
    }
    return false;
}

void TScriptBuilder::SetTargetDetails(bool reset)
{
    const QString baseFile = platform::resolveFileName(FBaseProjectFile);
    const bool exists = !FBaseProjectFile.isEmpty() && QFileInfo(baseFile).isFile();
    S(QStringLiteral("edBaseProject")).Text = QFileInfo(FBaseProjectFile).fileName();
    S(QStringLiteral("sbtnOpenBase")).Enabled = exists;
    // A base project that cannot be read gives empty texts and no device.
    const TVXIniFile project(exists ? baseFile : QString());
    S(QStringLiteral("edProjName")).Text = project.ReadString(kHeader, QStringLiteral("File Name"), QString());
    S(QStringLiteral("edProjVersion")).Text = project.ReadString(kHeader, QStringLiteral("File Version"), QString());
    S(QStringLiteral("edUniqueId")).Text = project.ReadString(kHeader, QStringLiteral("Unique Id Hint"), QString());
    S(QStringLiteral("edAuthor")).Text = project.ReadString(kHeader, QStringLiteral("Author"), QString());
    const double created = project.ReadFloat(kHeader, QStringLiteral("Creation Date"), 0);
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    S(QStringLiteral("dtCreationDate")).Text =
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
    S(QStringLiteral("chCheckSignature")).Enabled = signature;
    S(QStringLiteral("chSetBaseProjBySig")).Enabled = signature;
    for (int n = 1; n <= 5; ++n)
        S(QStringLiteral("chCheckSignature%1").arg(n)).Enabled = signature;
    for (int i = 0; i < 3; ++i) {
        TSettingEntry &edit = S(QStringLiteral("edSignature%1").arg(i + 1));
        edit.Text = FBaseSignatures[i] ? FormatSignature(qint64(FBaseSignatures[i])) : QString();
        edit.Shown = !edit.Text.isEmpty();
    }

    FBaseProgType = TZenoScript::ProgDescToType(project.ReadString(kHeader, QStringLiteral("Target Prog"), QString()));
    fProgSigFrame->ProgrammerType = FBaseProgType;
    fBaseProgSigFrame->ProgrammerType = FBaseProgType;
    FHandHeldBase = exists && FBaseProgType == 0;
    S(QStringLiteral("chTargetPoweredByZeno")).Checked =
        project.ReadBool(QStringLiteral("Config Structure"), QStringLiteral("Powered by Zeno"), false) && !FHandHeldBase;
    FStandaloneBase = FHandHeldBase
                      && !project.ReadString(kHeader, QStringLiteral("Project Type"), QString())
                              .contains(QLatin1String("Vexdesk"));
    TSettingEntry &oscillators = S(QStringLiteral("cbOscillatorFrequencies"));
    if (!oscillators.Items.isEmpty()) {
        const int index =
            project.ReadInteger(QStringLiteral("Config Structure"), QStringLiteral("Internal Oscillator Index"), 0);
        if (index >= 0 && index < oscillators.Items.size())
            oscillators.Select(index);
    }

    const struct {
        TFuseFrame *Frame;
        const char *Page;
    } fuseSets[] = {{fFusePreErase, "tsPreFuseBytes"}, {fFusePreLock, "tsPreLock"}, {fFuseLockBytes, "tsLockBytes"}};
    for (const auto &set : fuseSets) {
        set.Frame->SetSelectedDevice(FDevice.get());
        set.Frame->FWorkFile = FWorkFile.get();
        set.Frame->SetSuppressWrites(FReadOnly);
        set.Frame->AddFuseItems(reset && !FReadOnly, QString());
        const QString page = QLatin1String(set.Page);
        const bool shown = !set.Frame->Rows().isEmpty() && FWorkFile
                           && FWorkFile->ReadBool(page, QStringLiteral("Enable"), false);
        setPage(page, shown);
        set.Frame->SetProgramEnabled(shown);
        set.Frame->ReadData(FProjectFolder, FDevice->MicroType, false);
    }
}

void TScriptBuilder::UpdateDevicePanel()
{
    const char *const edits[] = {"edManufacturer", "edFamily", "edName", "edFlashSize", "edEepromSize", "edFlashAlign"};
    if (FDevice->UniqueId == 0) {
        for (const char *name : edits)
            S(QLatin1String(name)).Text.clear();
        FDevice->Clear();
        FI2CDevice = false;
        return;
    }
    const TDevice &d = *FDevice;
    auto sized = [](quint32 size) { return QStringLiteral("%1 (0x%2)").arg(size).arg(size, 0, 16).toUpper().replace(QLatin1String("(0X"), QLatin1String("(0x")); };
    S(QStringLiteral("edManufacturer")).Text = d.Manufacturer;
    S(QStringLiteral("edFamily")).Text = d.Family;
    S(QStringLiteral("edName")).Text = d.DeviceName;
    S(QStringLiteral("edFlashSize")).Text = sized(d.FlashSize);
    S(QStringLiteral("edEepromSize")).Text = sized(d.EepromSize);
    S(QStringLiteral("edFlashAlign")).Text = QString::number(d.FlashAlign);
    FI2CDevice = d.MicroType == 10 || d.MicroType == 11 || d.MicroType == 12;

    const bool sigma = d.GetIsSigmaDevice();
    if (sigma) {
        FEepromAreaName = QStringLiteral("NVR");
        S(QStringLiteral("chFlashCRCValidate")).Shown = false;
    } else {
        const bool energyMicro = d.GetIsEnergyMicroDevice();
        FEepromAreaName = energyMicro ? QStringLiteral("User Data Page") : QStringLiteral("Eeprom");
        for (const char *name : kEepromLists)
            DataFrame(QLatin1String(name))->SetAreaType(energyMicro ? TDataFrame::atUserPage : TDataFrame::atEeprom);
        S(QStringLiteral("chFlashCRCValidate")).Shown = true;
    }
    DataFrame(QStringLiteral("dfPreEraseEepromRead"))->SetShowValidateNVRCRC(sigma);
    DataFrame(QStringLiteral("dfPreEraseReadFromFile"))->SetShowValidateNVRCRC(sigma);
    DataFrame(QStringLiteral("dfFinalReadFromFile"))->SetShowValidateNVRCRC(true);
    for (const char *name : {"chSigmaDebug", "chGenerateS2KeyPair", "chAppendSigmaDiagnostics"})
        S(QLatin1String(name)).Shown = sigma;
    for (const char *name : {"dfEepromRead", "dfPostRunEepromRead", "dfFinalEepromRead", "dfEepromWrite"})
        DataFrame(QLatin1String(name))->AreaName = FEepromAreaName;
    const bool validate = S(QStringLiteral("chFlashCRCValidate")).Shown;
    for (const char *name : {"heFlashValidate", "chEepromCRCValidate", "heEepromValidate"})
        S(QLatin1String(name)).Shown = validate;
    for (const char *name : {"chBackupNVR", "chRestoreNVR", "chRestoreNVROnError", "chBackupNVRFile",
                             "chStoreNVRInDatabase", "edNVRDatabase", "sbtnNVRDatabase", "chBackupNVR2",
                             "chRestoreNVR2", "chRestoreNVROnError2", "chBackupNVRFile2"})
        S(QLatin1String(name)).Shown = sigma;
    TranslateUI();

    auto range = [this](const char *name, qint64 maximum) {
        S(QLatin1String(name)).Minimum = 0;
        S(QLatin1String(name)).Maximum = double(maximum);
    };
    range("heEepromFrom", qint64(d.EepromSize) - 1);
    range("heEepromTo", qint64(d.EepromSize) - 1);
    range("heFlashFrom", qint64(d.FlashSize) - 1);
    range("heFlashTo", qint64(d.FlashSize) - 1);
    const bool jtag = d.GetIsJTAGDevice();
    for (const char *name : {"chCheckJTAGID", "heJTAGID"})
        S(QLatin1String(name)).Shown = jtag;
    for (int n = 1; n <= 5; ++n) {
        S(QStringLiteral("chCheckJTAGID%1").arg(n)).Shown = jtag;
        S(QStringLiteral("heJTAGID%1").arg(n)).Shown = jtag;
    }
    CalibrationByteClick(QString());

    auto calibrated = [](const TOscCalInfo &entry) {
        for (quint8 byte : entry.OscCal)
            if (byte != 0 && byte != 0xFF)
                return true;
        return false;
    };
    if (calibrated(d.OscCalInfo[0])) {
        QStringList items;
        for (const TOscCalInfo &entry : d.OscCalInfo)
            if (calibrated(entry))
                items << FloatToSI(float(entry.Frequency), 6, QStringLiteral("Hz"));
        S(QStringLiteral("cbOscillatorFrequencies")).SetItems(items);
    }
}

void TScriptBuilder::translateMapLabels()
{
    const QString &a = FEepromAreaName;
    S(QStringLiteral("labMergeMap")).Caption =
        QStringLiteral("Merge Map file with ") + a + QStringLiteral(" and Flash Tasks click below:");
    S(QStringLiteral("labMapCurrent")).Caption =
        QStringLiteral("To generate a Map file from the current ") + a + QStringLiteral(" and Flash options click below:");
}

void TScriptBuilder::TranslateUI()
{
    const QString &a = FEepromAreaName;
    const std::pair<int, QString> items[] = {
        {2, QStringLiteral("Map File - Flash/") + a + QStringLiteral(" tasks")},
        {9, QStringLiteral("Pre-Erase ") + a + QStringLiteral(" Read")},
        {14, QStringLiteral("Post-Erase ") + a + QStringLiteral(" Write")},
        {20, QStringLiteral("Post-Erase ") + a + QStringLiteral(" Read")},
        {28, QStringLiteral("Post-Program ") + a + QStringLiteral(" Read")},
        {34, a + QStringLiteral(" Area Programming")},
        {44, QStringLiteral("Final ") + a + QStringLiteral(" Read")},
        {47, QStringLiteral("Calculate ") + a + QStringLiteral(" Checksum")},
    };
    for (const auto &[index, caption] : items)
        lbOptions[index].Caption = caption;
    const std::pair<const char *, QString> pages[] = {
        {"tsPreEraseEepromRead", QStringLiteral("Pre-Erase ") + a + QStringLiteral(" Read")},
        {"tsPostEraseEepromWrite", QStringLiteral("Post-Erase ") + a + QStringLiteral(" Write")},
        {"tsPostEraseEepromRead", QStringLiteral("Post-Erase ") + a + QStringLiteral(" Read")},
        {"tsPostEepromRead", QStringLiteral("Post-Program ") + a + QStringLiteral(" Read")},
        {"tsEEPROMWrite", a + QStringLiteral(" Write")},
        {"tsFinalEepromRead", QStringLiteral("Final ") + a + QStringLiteral(" Read")},
        {"tsEepromChecksum", a + QStringLiteral(" Checksum")},
    };
    for (const auto &[page, caption] : pages)
        S(QLatin1String(page)).Caption = caption;
    S(QStringLiteral("radEEPROMVerify")).Caption = a;
    S(QStringLiteral("labEEPROMSize")).Caption = a + QStringLiteral(" size (bytes)");
    translateMapLabels();
    const bool sigma = FDevice->GetIsSigmaDevice();
    S(QStringLiteral("chFlashCRC")).Caption =
        sigma ? QStringLiteral("Validate Target Flash Checksum") : QStringLiteral("Calculate Target Flash Checksum");
    S(QStringLiteral("chEepromCRC")).Caption = sigma ? QStringLiteral("Validate Target NVR Checksum")
                                                     : QStringLiteral("Calculate Target ") + a + QStringLiteral(" Checksum");
}
