// Calibration of the programmer's supply and Vpp outputs, and the
// multiplexer sub-channels: selecting one, and moving a run on to the next.
#include "Common/engine/ZenoScript.h"

#include "components/CommaText.h"

#include "components/channel/MUXChannelList.h"

#include <array>

namespace {

constexpr quint8 kAck = 0x06;
constexpr quint8 kIncrease = 0xFF;
constexpr quint8 kDecrease = 0x01;
constexpr quint8 kNoSelection = 0xFF;
constexpr char kAutoCalibrate[] = {char(0xAA), char(0x55)};
constexpr int kFailedImage = 1;

QByteArrayView oneByte(const quint8 &value)
{
    return QByteArrayView(reinterpret_cast<const char *>(&value), 1);
}

} // namespace

bool TZenoScript::SetupPSUCalib(int channel, quint8 value)
{
    return sendAck(channel, SETUP_PSU_CAL, oneByte(value));
}

bool TZenoScript::AdjustPSUValue(int channel, bool increase)
{
    return sendAck(channel, ADJUST_PSU_VALUE, oneByte(increase ? kIncrease : kDecrease));
}

bool TZenoScript::AutoCalibratePSU(int channel)
{
    return sendAck(channel, AUTO_CALIBRATE_PSU, QByteArrayView(kAutoCalibrate, 2));
}

bool TZenoScript::StoreCalib(int channel, quint8 value)
{
    return sendAck(channel, STORE_ABSOLUTE_PSU_CAL, oneByte(value));
}

bool TZenoScript::SetupVppCalib(int channel, quint8 value)
{
    return sendAck(channel, SETUP_VPP_CAL, oneByte(value));
}

bool TZenoScript::AdjustVppValue(int channel, bool increase)
{
    return sendAck(channel, ADJUST_VPP_VALUE, oneByte(increase ? kIncrease : kDecrease));
}

bool TZenoScript::AutoCalibrateVpp(int channel)
{
    return sendAck(channel, AUTO_CALIBRATE_VPP, QByteArrayView(kAutoCalibrate, 2));
}

bool TZenoScript::StoreVppCalib(int channel, quint8 value)
{
    return sendAck(channel, STORE_ABSOLUTE_VPP_CAL, oneByte(value));
}

bool TZenoScript::SetMUXChannels(int channel, quint8 subChannel)
{
    std::array<quint8, 2> reply{};
    return sendForData(channel, CONTROL_MUX, oneByte(subChannel), reply, 2) && reply[0] == kAck
           && reply[1] == subChannel;
}

bool TZenoScript::GetMUXChannels(int channel, quint8 &subChannel)
{
    std::array<quint8, 2> reply{};
    if (!sendForData(channel, CONTROL_MUX, {}, reply, 2))
        return false;
    if (reply[0] == kAck)
        subChannel = reply[1] == kNoSelection ? 0 : reply[1];
    return true;
}

bool TZenoScript::IsMUXChannel(int channel) const
{
    const TKelvo *kelvo = ChannelPanels(channel);
    return kelvo && kelvo->MUXCount > 0;
}

void TZenoScript::CheckMUXChannel(int channel)
{
    const TKelvo *kelvo = ChannelPanels(channel);
    if (!kelvo || kelvo->CurrentMUXChannel < 0)
        return;
    // A reply that is no selection leaves no selection to compare: select again.
    quint8 selected = kNoSelection;
    if (GetMUXChannels(channel, selected) && selected != kelvo->CurrentMUXChannel)
        SetMUXChannels(channel, quint8(kelvo->CurrentMUXChannel));
}

bool TZenoScript::NotLastMUXChannel(int channel)
{
    TKelvo *kelvo = ChannelPanels(channel);
    if (!kelvo)
        return false;
    TMUXChannelList &subChannels = TMUXChannelList::Of(*kelvo);
    if (kelvo->GetSystemErrorStatus() != 0 || kelvo->GetOverrideError() != oeNone) {
        subChannels.SetMUXChannelStatus(kelvo->CurrentMUXChannel, kFailedImage, QStringLiteral("FAIL"),
                                        kelvo->GetCurrentErrorMessage(), kelvo->ID(), false);
    }
    if (subChannels.GetNextMUXChannel() < 0) {
        subChannels.SetCurrentMUXChannel(-1);
        return false;
    }
    // The next sub-channel runs the script as loaded, unless a host gave one
    // of its own for the sub-channels.
    FScriptLines[channel] = MUXScript.isEmpty() ? FLoadedScript[channel] : CommaTextItems(MUXScript);
    FLineIndex[channel] = 1;
    kelvo->SetOverrideError(oeNone);
    return true;
}
