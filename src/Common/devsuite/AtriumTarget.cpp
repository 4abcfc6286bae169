// Setting the suite up from its base project: the project's header values,
// expected signatures and data files, the reload of changed files, and the
// pages, buttons, captions and fuse frames the device needs.
#include "Common/devsuite/Atrium.h"

#include "Common/ZenoInfo.h"
#include "Common/devices/Device.h"
#include "Common/devsuite/AtriumHost.h"
#include "Common/engine/ZenoScript.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/ZenoFrame.h"
#include "components/UtilsText.h"
#include "platform/FileResolver.h"
#include "platform/IntegerText.h"
#include "platform/RegIniFile.h"
#include "platform/VXInifiles.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

#include <cmath>

namespace {

QDateTime fromDays(const QString &text)
{
    const double days = gStrToFloat(text, 0);
    if (days == 0)
        return QDateTime::currentDateTime();
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(std::llround(days * 86400000.0));
}

QString hex2(int value)
{
    return gIntToHex(QStringLiteral("0x"), 2, value);
}

bool isNef(const QString &file)
{
    return QFileInfo(file).suffix().compare(QLatin1String("NEF"), Qt::CaseInsensitive) == 0;
}

} // namespace

void TAtrium::SetTargetDetails(bool baseChanged, bool checkReload)
{
    const bool baseExists = !BaseProject.isEmpty() && QFileInfo(BaseProject).isFile();
    edBaseProject = BaseProject;
    C(dsctl::sbtnOpenBase).Hint = QStringLiteral("Open base project \"") + BaseProject + u'"';
    EnableTargetOptions(baseExists);
    if (!baseExists) {
        UpdateInfo();
        emit changed();
        return;
    }
    TVXIniFile source(BaseProject);
    const QString header = QStringLiteral("Project Header");
    ProjectCreated = fromDays(source.ReadString(QStringLiteral("History"), QStringLiteral("CreatedFloat"), {}));
    ProjName = source.ReadString(header, QStringLiteral("File Name"), {});
    UniqueIdHint = source.ReadString(header, QStringLiteral("Unique Id Hint"), {});
    CreationDate = fromDays(source.ReadString(header, QStringLiteral("Creation Date"), {}));
    Author = source.ReadString(header, QStringLiteral("Author"), {});

    if (!loadFrame()) {
        emit closeRequested();
        return;
    }
    TZenoFrame &frame = *ProjectFrame;
    // As the editor shows it: a project without a version text has its numbers'.
    ProjVersion = frame.S(ectl::edProjVersion).Text;
    TargetProgrammerType = frame.GetProgrammer();
    const int previousDevice = DeviceId;
    const TDevice &device = *Device();
    DeviceId = device.UniqueId;
    BlankValue = device.EraseWith0x00 ? 0x00 : 0xFF;

    ExpectedSignatures = {};
    if (frame.S(ectl::cbSignature).Shown)
        ExpectedSignatures[0] = quint8(source.ReadString(QStringLiteral("Signature 1"), QStringLiteral("I2CValue"),
                                                         QStringLiteral("A0, I2C address: 0"))
                                           .section(u',', 0, 0)
                                           .trimmed()
                                           .toInt(nullptr, 16));
    for (int i = 0; i < 3; ++i) {
        const QString section = QStringLiteral("Signature%1").arg(i + 1);
        if ((i > 0 || !frame.S(ectl::cbSignature).Shown)
            && source.ReadBool(section, QStringLiteral("Enabled"), false))
            ExpectedSignatures[i] =
                quint64(platform::textToInt64(source.ReadString(section, QStringLiteral("Value"), QStringLiteral("0")))
                            .value_or(0));
    }
    EnableCheckSignatures(true);
    EraseAllowed = source.ReadBool(QStringLiteral("Config Structure"), QStringLiteral("Erase Device"), true);

    const QString projectFolder = QFileInfo(BaseProject).absolutePath();
    for (TAtriumArea area : {TAtriumArea::Flash, TAtriumArea::Eeprom, TAtriumArea::UserSig}) {
        TAtriumBuffer &buffer = Buffer(area);
        const QString section = fileSection(area);
        buffer.ProjectFile = resolveKeyed(projectFolder, source.ReadString(section, QStringLiteral("Relative Path"), {}),
                                          source.ReadString(section, QStringLiteral("File"), {}));
        if (baseChanged) {
            buffer.File = buffer.ProjectFile;
            WorkFile->WriteString(section, QStringLiteral("File"), buffer.File);
        } else if (buffer.File.isEmpty()) {
            buffer.File = buffer.ProjectFile;
        }
    }
    if (baseChanged)
        flushWorkFile();
    if (device.GetIsSigmaDevice() && isNef(Buffer(TAtriumArea::Eeprom).File))
        Buffer(TAtriumArea::Eeprom).File.clear();
    UpdateFileInfo();
    if (checkReload)
        checkReloads();
    if (!ReadOnly && Modified && QFileInfo::exists(WorkFile->FileName()))
        copyWorkCopyOver(QStringLiteral("Failed to save file to disk.\n"));
    UpdateInfo();
    if (DeviceId != previousDevice)
        SetupPages(baseChanged);
    emit changed();
}

bool TAtrium::loadFrame()
{
    TZenoFrame &frame = *ProjectFrame;
    frame.Init(BaseProject, true);
    frame.FormShow();
    if (!frame.FWorkFile || !frame.FDevice)
        return false;
    frame.OnDeviceChange = [this](const QString &) { frameChanged(false); };
    frame.OnPowerChange = [this](const QString &) { PowerChange(); };
    frame.OnSignatureChange = [this](const QString &) { frameChanged(true); };
    frame.S(ectl::panBlockSizes).Shown = true;
    return true;
}

void TAtrium::frameChanged(bool signature)
{
    m_signatureChanged |= signature;
    if (m_frameChangePending)
        return;
    m_frameChangePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_frameChangePending = false;
            if (std::exchange(m_signatureChanged, false))
                SignatureChange();
            else
                DeviceChange();
        },
        Qt::QueuedConnection);
}

void TAtrium::checkReloads()
{
    for (TAtriumArea area : {TAtriumArea::Flash, TAtriumArea::Eeprom, TAtriumArea::UserSig}) {
        TAtriumBuffer &buffer = Buffer(area);
        if (!buffer.Reload || !buffer.FilePanelEnabled)
            continue;
        const double last = WorkFile->ReadFloat(reloadSection(area), QStringLiteral("Last Reload"), 0);
        if (last >= TZenoFrame::DateTimeToDays(buffer.FileDate) - kReloadSlackDays)
            continue;
        sbtnReloadClick(area);
        if (buffer.AutoUpload) {
            AutoUploading = true;
            emit writeRequested(area);
            AutoUploading = false;
        }
    }
}

void TAtrium::SetupPages(bool baseChanged)
{
    const TDevice &d = *Device();
    TZenoFrame &frame = *ProjectFrame;
    const bool sigma = d.GetIsSigmaDevice();
    const bool energyMicro = d.GetIsEnergyMicroDevice();
    const bool ams = d.GetIsAMSDevice();

    C(dsctl::tsFlash).Visible = d.FlashSize != 0;
    C(dsctl::chWriteFlash).Enabled = d.FlashSize != 0;
    LoadAreaBuffer(TAtriumArea::Flash);

    const bool erasePage = d.GetIsJTAGDevice() || d.MicroType == 14 || d.GetIsATXmegaDevice() || d.GetIsCorvaneDevice()
        || energyMicro || sigma || d.GetIsWinbondDevice() || d.GetIsMacronixOrSpansionOrMicronDevice()
        || d.GetIsSAM4LDevice() || d.GetIsSAM345Device() || d.GetIsSDFDevice();
    frame.S(ectl::tsErase).Shown = erasePage;
    frame.S(ectl::btnTargetErase).Shown = erasePage;

    TAtriumControl &crc = C(dsctl::btnFlashReadCRC);
    crc.Caption = sigma ? QStringLiteral("Ch&eck CRC") : QStringLiteral("Ca&lc CRC...");
    crc.Hint = sigma ? QStringLiteral("Validate the device FLASH contents (0x00000 - 0x1FFFB) using CRC32 checksum")
                     : QStringLiteral("Calculate the CRC (Checksum) of the specified address range in the Target Device");

    C(dsctl::tsSpecial).Visible = d.MicroType == 14;
    C(dsctl::tsSAM7).Visible = d.GetIsSAM7Family() && !d.GetIsSTM32Device() && !energyMicro
        && frame.fFuseLockBytes && !frame.fFuseLockBytes->Rows().isEmpty();
    EraseCheckMode = d.MicroType == 10 || d.MicroType == 11 || d.MicroType == 12;

    C(dsctl::tsUserSignatureRow).Visible = d.UserSignatureSize != 0;
    if (d.UserSignatureSize != 0)
        LoadAreaBuffer(TAtriumArea::UserSig);
    C(dsctl::tsProductionSignatureRow).Visible = d.ProductSignatureSize != 0;

    C(dsctl::grAMSStatus).Visible = d.GetCanReadAMSStatus();
    C(dsctl::grAMSCordic).Visible = d.GetCanReadAMSCordic();
    C(dsctl::grReadAGC).Visible = d.GetCanReadAMSCordic();
    C(dsctl::tsAMSSettings).Visible = d.GetCanReadAMSStatus() || d.GetCanReadAMSCordic();
    const bool cordicDelay = HasCordicDelay(quint8(d.MicroType), d.SubSetAlgorithm);
    C(dsctl::labAMSCordicDelay).Visible = cordicDelay;
    C(dsctl::spAMSCordicDelay).Visible = cordicDelay;

    C(dsctl::tsSigmaPowerOptions).Visible = sigma;
    C(dsctl::chSkip0xFF).Visible = sigma;
    Skip0xFF = m_host.SettingsStore()
        && m_host.SettingsStore()->ReadBool(QStringLiteral("Startup"), QStringLiteral("Skip0xFF"), false);
    C(dsctl::chSkip0xFF).Checked = Skip0xFF;
    if (TZenoScript *engine = m_host.Engine())
        engine->SkipLeadingAndTrailing0xFF = Skip0xFF;

    const bool canErase = d.CanErase();
    C(dsctl::btnTargetFlashErase).Enabled = canErase;
    C(dsctl::btnTargetEepromErase).Enabled = canErase;
    frame.S(ectl::btnTargetErase).Enabled = canErase;
    C(dsctl::btnUserSigTargetErase).Enabled = canErase && !sigma;
    C(dsctl::btnBlankCheckFlash).Enabled = !ams && !sigma;
    C(dsctl::btnBlankCheckEeprom).Enabled = !sigma;
    for (TAtriumControlName name : {dsctl::btnBlankCheckEeprom, dsctl::btnBlankCheckFlash}) {
        TAtriumControl &blank = C(name);
        blank.Caption = EraseCheckMode ? QStringLiteral("&Erase/Check") : QStringLiteral("&Blank Check");
        blank.Hint = EraseCheckMode
            ? QStringLiteral("Erase and read back the selected range of the device to make sure it is blank.")
            : QStringLiteral("Reads back the contents of the device to make sure it is blank (all locations are ")
                + hex2(BlankValue) + u')';
    }

    C(dsctl::tsEeprom).Visible = d.EepromSize != 0;
    C(dsctl::chWriteEeprom).Enabled = d.EepromSize != 0;
    if (d.EepromSize != 0)
        LoadAreaBuffer(TAtriumArea::Eeprom);

    hostFuseFrame();
    if (d.UniqueId != 0) {
        setupFuseFrame(*HostedFuseFrame, dsctl::tsFuseBytes, dsctl::chWriteFuses, baseChanged);
        setupFuseFrame(*frame.fFuseLockBytes, dsctl::tsLockBytes, dsctl::chWriteSecurity, baseChanged);
    }
    frame.S(ectl::btnGetVoltageExternal).Enabled = true;
    frame.S(ectl::btnPowerUpExternal).Enabled = frame.S(ectl::chTargetVcc).Checked;
    if (C(dsctl::tsProductionSignatureRow).Visible)
        AddProductionSigInfo();

    const QString userSig = energyMicro ? QStringLiteral("User Data Page")
                            : sigma     ? QStringLiteral("SRAM")
                                        : QStringLiteral("User Signature Row");
    C(dsctl::tsUserSignatureRow).Caption = userSig;
    C(dsctl::tsProductionSignatureRow).Caption =
        energyMicro ? QStringLiteral("Device Information Page") : QStringLiteral("Production Signature Row");
    C(dsctl::lvProductionSig).Caption =
        energyMicro ? QStringLiteral("Information") : QStringLiteral("Production Signatures");
    ProductionSigTitle = energyMicro ? QStringLiteral("Device Information") : QStringLiteral("Production Signature");
    C(dsctl::labUserSigFile).Caption =
        energyMicro ? QStringLiteral("User Data File") : QStringLiteral("User Signature File");
    for (TAtriumControlName name :
         {dsctl::btnBlankCheckUserSig, dsctl::btnUserSigReadCRC, dsctl::btnUserSigErase, dsctl::btnUserSigVerify})
        C(name).Enabled = !sigma;

    C(dsctl::tsEeprom).Caption = sigma ? QStringLiteral("NVR") : QStringLiteral("Eeprom");
    C(dsctl::labEepromFile).Caption = sigma ? QStringLiteral("NVR File") : QStringLiteral("Eeprom File");
    C(dsctl::chShowNVRDetails).Visible = sigma;
    C(dsctl::chShowNVRDetails).Checked = ShowNVRDetails;
    C(dsctl::panNVR).Visible = sigma && ShowNVRDetails;
    SetupMuxPages();
}

void TAtrium::hostFuseFrame()
{
    const TDevice &d = *Device();
    TZenoFrame &frame = *ProjectFrame;
    const bool preLock = d.MicroType == 7 || d.MicroType == 8 || (d.GetIsJTAGDevice() && d.SubSetAlgorithm != 0)
        || d.GetIsSDFDevice() || d.GetIsWinbondDevice() || d.GetIsMacronixOrSpansionOrMicronDevice();
    HostedFuseFrame = preLock ? frame.fFusePreLock : frame.fFusePostErase;
    for (TFuseFrame *fuses : {HostedFuseFrame, frame.fFuseLockBytes})
        fuses->SetAtrium(true);
}

void TAtrium::setupFuseFrame(TFuseFrame &fuses, TAtriumControlName page, TAtriumControlName writeBox,
                             bool baseChanged)
{
    const TDevice &d = *Device();
    fuses.AddFuseItems(baseChanged, QString());
    const bool shown = !fuses.Rows().isEmpty() && !d.GetIsAMSDevice();
    C(page).Visible = shown;
    C(writeBox).Enabled = shown;
    fuses.ReadData(ProjectFolder, d.MicroType, shown);
    fuses.SetProgramEnabled(true);
}
