// The target options that follow the programmer model and the device, the
// Overview list, the production-signature list and the project frame's
// change events.
#include "Common/devsuite/Atrium.h"

#include "Common/ZenoInfo.h"
#include "Common/devices/Device.h"
#include "Common/devices/DeviceEnums.h"
#include "Common/engine/ZenoScript.h"
#include "Common/project/PreProgState.h"
#include "Common/project/ZenoFrame.h"
#include "components/UtilsText.h"
#include "platform/DelphiFormat.h"
#include "platform/VXInifiles.h"

namespace {

constexpr TAtriumControlName kPowerFollowers[] = {dsctl::btnEepromPowerUp, dsctl::btnUserSigPowerUp,
                                                  dsctl::btnProductionSigPowerUp};
constexpr TAtriumControlName kCheckIdFollowers[] = {dsctl::btnEepromCheckSig, dsctl::btnCheckSig,
                                                    dsctl::btnUserSigCheckSig};

// Older model names of project sources.
QString currentModelName(const QString &name)
{
    if (name == QLatin1String("Tindle"))
        return QStringLiteral("Tindle Series I/II");
    if (name == QLatin1String("Tindle Series III"))
        return QStringLiteral("Tindle Series III/IV");
    return name;
}

} // namespace

void TAtrium::EnableTargetOptions(bool enable)
{
    C(dsctl::sbtnOpenBase).Enabled = enable;
    TAtriumControl &powerUp = C(dsctl::btnFlashPowerUp);
    powerUp.Enabled = enable;
    EnableCheckSignatures(enable);
    if (enable) {
        const TVXIniFile source(BaseProject);
        TargetProgrammerType = TZenoScript::ProgDescToType(
            currentModelName(source.ReadString(QStringLiteral("Project Header"), QStringLiteral("Target Prog"), {})));
        powerUp.Enabled = source.ReadBool(QStringLiteral("Config Structure"), QStringLiteral("Powered by Zeno"), false)
            && CanPowerUp(TargetProgrammerType);
    }
    // The editor's power-page buttons, which this window shows and wires.
    TZenoFrame &frame = *ProjectFrame;
    TSettingEntry &voltage = frame.S(ectl::btnGetVoltage);
    const bool current = TZenoScript::CanReadCurrent(TProgTypes(TargetProgrammerType));
    voltage.Caption = current ? QStringLiteral("&Measure V/I...") : QStringLiteral("&Measure Voltage...");
    voltage.Hint = current ? QStringLiteral("Measure the Target System Voltage and Current")
                           : QStringLiteral("Measure the Target System Voltage");
    voltage.Shown = true;
    voltage.Enabled = true;
    for (TAtriumControlName name : kPowerFollowers)
        C(name).Enabled = powerUp.Enabled;
    TSettingEntry &framePowerUp = frame.S(ectl::btnPowerUp);
    framePowerUp.Shown = true;
    framePowerUp.Enabled = powerUp.Enabled;

    const bool ruvu = IsRuvuFamily(TargetProgrammerType);
    const bool external = ruvu || TargetProgrammerType == 4 || TargetProgrammerType == 7;
    frame.S(ectl::btnPowerUpExternal).Shown = external;
    frame.S(ectl::btnGetVoltageExternal).Shown = external;
    frame.S(ectl::grExternalTargetVcc).Shown = external && ruvu;
    TSettingEntry &resetExternal = frame.S(ectl::btnResetExternal);
    resetExternal.Shown = external && ruvu;
    resetExternal.Enabled = external && ruvu;
    TSettingEntry &reset = frame.S(ectl::btnReset);
    reset.Shown = true;
    reset.Enabled = true;
}

void TAtrium::EnableCheckSignatures(bool enable)
{
    TAtriumControl &leader = C(dsctl::btnFlashCheckSig);
    const TDevice *device = Device();
    leader.Caption = QStringLiteral("&Check ID");
    if (!enable) {
        leader.Enabled = false;
    } else if (device && device->GetIsAMSDevice()) {
        leader.Enabled = true;
        leader.Caption = QStringLiteral("&Read ID");
    } else {
        leader.Enabled = ExpectedSignatures[0] != 0 || ProjectFrame->S(ectl::chReadJTAGID).Checked;
    }
    for (TAtriumControlName name : kCheckIdFollowers) {
        TAtriumControl &follower = C(name);
        follower.Enabled = leader.Enabled;
        follower.Caption = leader.Caption;
    }
    C(dsctl::btnProductionSigCheckID).Enabled = leader.Enabled;
}

void TAtrium::UpdateInfo()
{
    lvInfo.clear();
    TZenoFrame &frame = *ProjectFrame;
    edDescription = frame.fPreProgFrame ? frame.fPreProgFrame->Description() : QString();
    const TDevice *device = Device();
    if (!device || !frame.FWorkFile)
        return;
    const auto row = [this](const QString &caption, const QString &value = QString()) { lvInfo.append({caption, value}); };
    const auto text = [&frame](TEditorControl name) { return frame.S(name).Text; };
    row(QStringLiteral("Target Device"), device->DeviceName);
    row(QStringLiteral("Programming Interface"), text(ectl::edELFProgInterface));
    row(QStringLiteral("Target Voltage"), platform::FloatToStr(frame.S(ectl::spPsuVoltage).Value)
                                              + QStringLiteral("V +/- ")
                                              + platform::FloatToStr(frame.S(ectl::spPsuError).Value)
                                              + QStringLiteral("mV"));
    row(QStringLiteral("Programmer Powers Target"),
        frame.S(ectl::cbTargetPoweredByZeno).ItemIndex == 1 ? QStringLiteral("Yes") : QStringLiteral("No"));
    row(QStringLiteral("Pre-Programming State Machine"), edDescription);
    const auto fileRow = [&](TAtriumArea area, const QString &caption) {
        const QString file = Buffer(area).File;
        row({});
        row(caption, file.isEmpty() ? QStringLiteral("None selected") : file);
    };
    if (C(dsctl::tsFlash).Visible)
        fileRow(TAtriumArea::Flash, QStringLiteral("Flash file"));
    if (C(dsctl::tsEeprom).Visible)
        fileRow(TAtriumArea::Eeprom, frame.FEepromAreaName + QStringLiteral(" file"));
    if (frame.S(ectl::tsSPISettings).Shown) {
        row({});
        row(QStringLiteral("SPI Settings:"));
        const bool hardware = frame.S(ectl::radHardwareSPI).Checked
            && frame.S(ectl::radHardwareSPI).Enabled;
        if (hardware) {
            row(QStringLiteral("Hardware SPI:"));
            row(QStringLiteral("Medium SPI:"), text(ectl::cbFastSPI));
            row(QStringLiteral("Slow SPI:"), text(ectl::cbSlowSPI));
        } else {
            row(QStringLiteral("Software SPI:"));
            row(QStringLiteral("Medium SPI:"), text(ectl::edMediumSPI));
            row(QStringLiteral("Slow SPI:"), text(ectl::edSlowSPI));
        }
    }
    if (frame.S(ectl::tsJTAGSettings).Shown) {
        const bool fast = frame.S(ectl::radJTAGFast).Checked;
        row({});
        row(QStringLiteral("JTAG Settings:"));
        row(QStringLiteral("Speed Setting:"), fast ? QStringLiteral("FAST") : QStringLiteral("SLOW"));
        row(QStringLiteral("JTAG Frequency:"), fast ? text(ectl::edJTagFast) : text(ectl::edJTAGSlow));
        if (frame.S(ectl::chJTAGChain).Checked) {
            row(QStringLiteral("Target Device is part of a JTAG chain"));
            const auto number = [&frame](TEditorControl name) {
                return QString::number(qint64(frame.S(name).Value));
            };
            row(QStringLiteral("Devices Before:"), number(ectl::spDevicesBefore));
            row(QStringLiteral("Instruction bits before:"), number(ectl::spInstructionsBefore));
            row(QStringLiteral("Devices After:"), number(ectl::spDevicesAfter));
            row(QStringLiteral("Instruction bits after:"), number(ectl::spInstructionsAfter));
        } else {
            row(QStringLiteral("Target Device is not part of a JTAG chain"));
        }
    }
    if (frame.S(ectl::tsTargetSettings).Shown) {
        row({});
        row(QStringLiteral("Target Settings:"));
        row(QStringLiteral("Baud Rate:"), text(ectl::cbBaudRate));
    }
}

void TAtrium::AddProductionSigInfo()
{
    lvProductionSig.clear();
    TDevice *device = Device();
    if (!device)
        return;
    const TEnumBits *entries = device->GetSignatureRowEnums();
    for (int i = 0; entries && i < entries->GetCount(); ++i) {
        const TEnumBit *entry = entries->GetEnumBit(i);
        TAtriumSigRow sigRow;
        sigRow.Location = gIntToHex(QStringLiteral("0x"), 6,
                                    qint64(device->ProductSignatureOffset) + entry->Value - device->FlashAppSectionOffset);
        sigRow.Name = entry->Name;
        sigRow.Description = entry->Text;
        sigRow.Size = QString::number(entry->Size);
        sigRow.Offset = entry->Value;
        lvProductionSig.append(sigRow);
    }
}

void TAtrium::DeviceChange()
{
    SaveFrame();
    ProjectFrame->actSaveAndCompileExecute();
    SetTargetDetails(true, true);
}

void TAtrium::PowerChange()
{
    DeviceChange();
}

void TAtrium::SignatureChange()
{
    DeviceChange();
    EnableCheckSignatures(true);
    emit changed();
}

void TAtrium::ProgActionChange()
{
    EnableFusePages();
    emit changed();
}
