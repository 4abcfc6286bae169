// The two pages a run leaves for its result box: "Target Details" from the
// project frame's settings and the target's supply as measured, and
// "Diagnostic Information" from what the channel recorded during the run.
#include "Common/devsuite/Atrium.h"

#include "Common/ZenoInfo.h"
#include "Common/devices/Device.h"
#include "Common/devsuite/AtriumHost.h"
#include "Common/engine/ZenoScript.h"
#include "Common/project/TargetClockMode.h"
#include "Common/project/ZenoFrame.h"
#include "components/channel/KelvoFrame.h"
#include "platform/Clock.h"

namespace {

// The analogue channel of the target supply.
constexpr quint8 kTargetSupply = 2;

} // namespace

// Prefers the voltage the channel panel already holds and asks the engine to measure when that is
// -1, the mark for no reading. The result can still be -1 after the second try; voltageLines then
// leaves the voltage out of the page.
float TAtrium::measuredTargetVoltage(int attachedType)
{
    TZenoScript &engine = *m_host.Engine();
    float volts = engine.ChannelPanels(0)->TargetVoltage;
    // A float holds -1 without rounding, so the comparison is exact. A recorded 0 V counts as a
    // real reading and is returned without a new measurement.
    if (volts != -1)
        return volts;
    volts = float(engine.MeasureVoltage(0, TProgTypes(attachedType), kTargetSupply, false));
    if (volts == -1) {
        // A programmer busy finishing the run answers the second time.
        platform::currentClock().sleepMs(200);
        volts = float(engine.MeasureVoltage(0, TProgTypes(attachedType), kTargetSupply, false));
    }
    return volts;
}

// Takes a snapshot of settings and measurements for AtriumTargetDetailsPage. It is more than a
// plain read: the voltage and current may be measured here, which can include the 200 ms pause of
// measuredTargetVoltage. The engine, ProjectFrame and Device() must exist before the call.
TAtriumTargetFacts TAtrium::targetFacts(int attachedType)
{
    const TZenoFrame &frame = *ProjectFrame;
    const TDevice &device = *Device();
    TZenoScript &engine = *m_host.Engine();
    const TKelvo &kelvo = *engine.ChannelPanels(0);
    const auto text = [&frame](TEditorControl name) { return frame.S(name).Text; };
    const auto checked = [&frame](TEditorControl name) { return frame.S(name).Checked; };
    const auto shown = [&frame](TEditorControl name) { return frame.S(name).Shown; };

    TAtriumTargetFacts f;
    // An empty name field falls back to the device's own name, so the page does not show a blank
    // device line.
    f.DeviceName = text(ectl::edName).isEmpty() ? device.DeviceName : text(ectl::edName);
    f.LibraryVersion = device.Version;
    f.I2cTab = shown(ectl::tsI2CSPI);
    f.I2cFrequency = text(ectl::cbI2CFrequency);
    f.UartIsp = device.MicroType == 7 || device.MicroType == 8;
    f.BaudRate = text(ectl::cbBaudRate);
    f.JtagTab = shown(ectl::tsJTAGSettings);
    f.JtagFast = checked(ectl::radJTAGFast);
    f.JtagFastText = text(ectl::edJTagFast);
    f.JtagSlowText = text(ectl::edJTAGSlow);
    f.JtagChain = checked(ectl::chJTAGChain);
    f.DevicesBefore = int(frame.S(ectl::spDevicesBefore).Value);
    f.InstructionsBefore = int(frame.S(ectl::spInstructionsBefore).Value);
    f.DevicesAfter = int(frame.S(ectl::spDevicesAfter).Value);
    f.InstructionsAfter = int(frame.S(ectl::spInstructionsAfter).Value);
    f.Pdi = device.MicroType == 20;
    f.Ams = device.GetIsAMSDevice();
    f.Xmega = device.GetIsATXmegaDevice();
    f.SpiTab = shown(ectl::tsSPISettings);
    f.HardwareSpi = checked(ectl::radHardwareSPI);
    f.FastSpi = text(ectl::cbFastSPI);
    f.SlowSpi = text(ectl::cbSlowSPI);
    f.MediumSpi = text(ectl::edMediumSPI);
    f.SoftSlowSpi = text(ectl::edSlowSPI);
    f.Sam7Panel = shown(ectl::panSAM7);
    f.TargetClockMode = frame.TargetClockFrame ? frame.TargetClockFrame->Text() : QString();
    f.Sam7FrequencyShown = shown(ectl::edSAM7TargetFreq);
    f.Sam7Frequency = text(ectl::edSAM7TargetFreq);
    f.ExternalOscillator = checked(ectl::radExternalOscillator);
    f.TargetFrequency = text(ectl::edTargetFreq);
    f.InternalFrequency = text(ectl::cbOscillatorFrequencies);
    const TSettingEntry &power = frame.S(ectl::cbTargetPoweredByZeno);
    // Index 1 is tested before Enabled, so a disabled control standing at 1 still reports On. At
    // index 0 an enabled control gives Off and a disabled one NotAvailable.
    f.TargetPower = power.ItemIndex == 1 ? TAtriumTargetFacts::Power::On
                    : power.Enabled      ? TAtriumTargetFacts::Power::Off
                                         : TAtriumTargetFacts::Power::NotAvailable;
    // Both supply numbers are kept as text because the page prints them as they are; voltageLines
    // parses them again to work out the limits.
    f.PsuVoltage = QString::number(frame.S(ectl::spPsuVoltage).Value);
    f.PsuError = QString::number(frame.S(ectl::spPsuError).Value);
    f.Voltage = measuredTargetVoltage(attachedType);
    f.CanReadCurrent = TZenoScript::CanReadCurrent(TProgTypes(attachedType));
    // As with the voltage, a recorded current is preferred to a new measurement, but here there is
    // a single try. When the programmer cannot read current the field keeps its -1, and the page
    // skips the line because CanReadCurrent is false.
    if (f.CanReadCurrent)
        f.Current = kelvo.TargetCurrent != -1 ? kelvo.TargetCurrent : float(engine.MeasureCurrent(0, false));
    f.StateMachine = edDescription;
    f.Programmer = text(ectl::cbTargetProgrammer);
    // This goes by the member TargetProgrammerType, while the measurements above go by
    // attachedType; the two can differ.
    f.SpecialModuleShown = TargetProgrammerType == 4 || TargetProgrammerType == 7;
    f.SpecialModule = text(ectl::cbSpecialModule);
    f.VextoolsVersion = frame.FProgramVersion;
    f.FirmwareVersion = TZenoScript::StripVersionNumber(kelvo.GetVersionNumber());
    return f;
}

// Copies what the channel panel recorded and starts no measurement, so voltage and current arrive
// as -1 if the panel holds no reading.
TAtriumDiagnosticFacts TAtrium::diagnosticFacts(int attachedType) const
{
    const TKelvo &kelvo = *m_host.Engine()->ChannelPanels(0);
    const TDevice &device = *Device();
    TAtriumDiagnosticFacts d;
    d.DiagnosticBytes = kelvo.DiagnosticBytes;
    std::array<quint8, 256> record{};
    TZenoScript::DiagnosticsBytesToBuffer(kelvo.DiagnosticBytes, record);
    // The size is passed explicitly because the record is binary: without it the array would end
    // at the first zero byte. Record therefore has 256 bytes, and the offsets up to 54 read by
    // AtriumDiagnosticPage lie inside it.
    d.Record = QByteArray(reinterpret_cast<const char *>(record.data()), int(record.size()));
    d.FlashRetry = kelvo.FlashRetry;
    d.EepromRetry = kelvo.EepromRetry;
    d.ProgRetry = kelvo.ProgRetry;
    d.EepromAreaName = ProjectFrame->FEepromAreaName;
    d.TargetVoltage = kelvo.TargetVoltage;
    d.TargetCurrent = kelvo.TargetCurrent;
    d.ReadSignature = kelvo.ReadSignature;
    d.Signature = kelvo.Signature;
    d.ReadJTAGID = kelvo.ReadJTAGID;
    d.JTAGReadID = kelvo.JTAGReadID;
    d.Sam7DebugBytes = kelvo.Sam7DebugBytes;
    // Taken from the window's own controls, unlike Sam7Panel in targetFacts, which comes from the
    // project frame.
    d.Sam7 = Controls[dsctl::tsSAM7].Visible;
    d.PageLockPreErase = kelvo.PageLockBytesPreErase;
    d.PageLockPostErase = kelvo.PageLockBytesPostErase;
    d.PageLockPostLock = kelvo.PageLockBytesPostLock;
    d.TargetClockBytes = kelvo.TargetClockBytes;
    d.TargetClockMode = ProjectFrame->TargetClockFrame ? ProjectFrame->TargetClockFrame->Text() : QString();
    d.Xmega = device.GetIsATXmegaDevice();
    d.RuvuFamily = IsRuvuFamily(attachedType);
    d.TargetVcc = ProjectFrame->S(ectl::chTargetVcc).Checked;
    return d;
}
