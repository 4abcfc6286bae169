// The pages of special parts and programmers: the multiplexer channel, the
// AMS options, the Tx power bytes of radio chips with the flash image's
// CRC-32, and the NVR fields of their Eeprom page.
#include "Common/devsuite/Atrium.h"

#include "Common/ZenoInfo.h"
#include "Common/devices/Device.h"
#include "Common/devsuite/AtriumHost.h"
#include "Common/engine/ZenoScript.h"
#include "components/UtilsText.h"
#include "platform/VXInifiles.h"

#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int kChannel = 0;
// Position in the channel's read buffer of the byte that GetMUXLimit turns into a channel count,
// once READTOPFLASH has filled the buffer.
constexpr int kMuxTypeByte = 0x17;
// Stops after "Result" so that each message can append its own tabs, verdict and explanation.
const QString kMuxOperation = QStringLiteral("Operation:\tSet Tindle MUX Channel\nResult");
const QString kTransferTo = QStringLiteral("Operation: Update FLASH Buffer with 'Tx Power' parameter settings\nResult:\t");
const QString kTransferIn = QStringLiteral("Operation: Transfer 'Tx Power' parameter settings from FLASH Buffer\nResult:\t");
const QString kTooSmall = QStringLiteral("The Flash buffer is too small!!.");
const QString kOutOfRange = QStringLiteral("\n\nWarning! The 'Tx Power' parameter values which are out of range.");

} // namespace

// The order, three normal values then three low ones, is the layout of the flash image:
// TransferPowerOptions stores the bytes this way and btnTransferInClick splits them the same way.
// Each value is cut to eight bits, so 256 would become 0.
std::array<quint8, 6> TAtrium::TxPowerBytes() const
{
    return {quint8(NormalPower[0]), quint8(NormalPower[1]), quint8(NormalPower[2]),
            quint8(LowPower[0]),    quint8(LowPower[1]),    quint8(LowPower[2])};
}

void TAtrium::SetupMuxPages()
{
    C(dsctl::btnSetMultiPlexer).Visible = TargetProgrammerType == ptTindleMUX;
    RefreshNVRFields();
}

// Asks the programmer itself for its model, channel limit and current channel before showing the
// dialog. A failed port test, version query or READTOPFLASH, or a cancelled dialog, ends the
// method with no message from here. MuxChannel and the work file change only after the programmer
// has accepted the new channel.
void TAtrium::btnSetMultiPlexerClick()
{
    TZenoScript *engine = m_host.Engine();
    if (!engine || !engine->TestComPort())
        return;
    TProgTypes model{};
    if (!engine->GetVersion(kChannel, model, false, true))
        return;
    if (model != ptTindleMUX) {
        CustomMessageDlg(kMuxOperation + QStringLiteral("\t\tFailed\n\nThis feature is currently only supported by "
                                                        "the Tindle MUX programmer."),
                         mtError, {mbOK});
        return;
    }
    // Clears what an earlier command left, so that a short reply cannot leave an old byte at
    // kMuxTypeByte to be taken for the channel limit.
    std::ranges::fill(engine->ChannelReadBuffer(kChannel), 0);
    QString message;
    bool stay = false;
    if (!engine->ProcessLine(kChannel, QStringLiteral("READTOPFLASH"), message, stay))
        return;
    const int channels = GetMUXLimit(engine->ChannelReadBuffer(kChannel)[kMuxTypeByte]);
    quint8 current = 0;
    engine->GetMUXChannels(kChannel, current);
    quint8 chosen = 0;
    // The engine counts channels from 0 and the dialog from 1. Engine channel 2 is offered as 3,
    // and a choice of 3 goes back as 2 in SetMUXChannels. With no dialog installed the method
    // stops here.
    if (!Dialogs.SetMUXChannel || !Dialogs.SetMUXChannel(current + 1, channels, chosen))
        return;
    if (!engine->SetMUXChannels(kChannel, quint8(chosen - 1))) {
        CustomMessageDlg(kMuxOperation + QStringLiteral("\t\tFailed."), mtError, {mbOK});
        return;
    }
    // The programmer line names the channel now in use.
    const QString before = muxChannelText();
    // The old caption text has to be fetched before this assignment, because the replacement below
    // looks for it inside labProg.
    MuxChannel = chosen;
    labProg.replace(before, muxChannelText());
    emit changed();
    WorkFile->WriteInteger(QStringLiteral("MUX"), QStringLiteral("Channel"), MuxChannel);
    flushWorkFile();
    Save();
    CustomMessageDlg(kMuxOperation + QStringLiteral("\t\tPass\n\nThe 'Tindle MUX Channel' of the attached programmer "
                                                    "has now been set to '")
                         + QString::number(chosen) + QStringLiteral("'.\n"),
                     mtInformation, {mbOK});
}

// Takes the new delay into memory and the work file; readLines passes it on with the next Cordic
// read. The project file is touched only if the stored value differed.
void TAtrium::spAMSCordicDelayChange(int delay)
{
    CordicDelay = delay;
    keepPageOptions(writeOption(QStringLiteral("AMS Settings"), QStringLiteral("Cordic Delay"), delay));
}

void TAtrium::heAMSCordicMaskChange(int mask)
{
    CordicMask = mask;
    keepPageOptions(writeOption(QStringLiteral("AMS Settings"), QStringLiteral("Cordic Mask"), mask));
}

void TAtrium::chUpdateBufferClick(bool checked)
{
    UpdateBuffer = checked;
    keepPageOptions(writeOption(QStringLiteral("Flash"), QStringLiteral("Update Buffer"), checked ? 1 : 0));
}

// Stores one power value, or the whole set when index is negative. Indexes 0 to 2 are the normal
// values and 3 to 5 the low ones, so index 4 writes LowPower[1] under "heLowlPower1". The arrays
// must already hold the new values, as nothing is read from a control here.
void TAtrium::heNormalPowerExit(int index)
{
    bool changed = false;
    for (int i = 0; i < 6; ++i) {
        if (index >= 0 && index != i)
            continue;
        // The low-power keys are stored with an "l" after "Low".
        const QString key = i < 3 ? QStringLiteral("heNormalPower%1").arg(i) : QStringLiteral("heLowlPower%1").arg(i - 3);
        changed |= writeOption(QStringLiteral("Sigma"), key, i < 3 ? NormalPower[size_t(i)] : LowPower[size_t(i - 3)]);
    }
    keepPageOptions(changed);
}

// Returns whether the stored value is new or different. The ValueExists test matters for 0: a
// missing key would read as the default 0 and look unchanged.
bool TAtrium::writeOption(const QString &section, const QString &key, int value)
{
    const bool changed = !WorkFile->ValueExists(section, key) || WorkFile->ReadInteger(section, key, 0) != value;
    WorkFile->WriteInteger(section, key, value);
    return changed;
}

// Flushes first, since the copy is made from the work file on disk. The project is overwritten
// only when a value really changed, no load is running, it is not read-only, it does not bear the
// default name and the work file exists.
void TAtrium::keepPageOptions(bool changed)
{
    flushWorkFile();
    if (changed && !Loading && !ReadOnly && ProjectName.toUpper() != kDefaultName
        && QFileInfo::exists(WorkFile->FileName()))
        copyWorkCopyOver(QStringLiteral("Failed to save file to disk.\n"));
}

void TAtrium::btnDefaultClick()
{
    // Both arrays are set before the call with -1, which then stores the six values in one pass
    // and copies the project at most once.
    NormalPower = {63, 63, 63};
    LowPower = {4, 4, 4};
    heNormalPowerExit(-1);
    emit changed();
}

// Puts the six bytes into the flash buffer and marks their offsets as changed. If the area or the
// loaded data is too short it returns false before touching anything. The image's CRC-32 is left
// as it was, so callers follow up with RecalculateSigmaCRC32.
bool TAtrium::TransferPowerOptions()
{
    TAtriumBuffer &flash = Buffer(TAtriumArea::Flash);
    if (AreaSize(TAtriumArea::Flash) < kTxPowerFlashSize || flash.Data.size() < kTxPowerFlashSize)
        return false;
    const std::array<quint8, 6> bytes = TxPowerBytes();
    for (int i = 0; i < 6; ++i) {
        flash.Data[kTxPowerOffset + i] = char(bytes[size_t(i)]);
        flash.Changed.insert(kTxPowerOffset + i);
    }
    emit bufferChanged(TAtriumArea::Flash);
    return true;
}

// Compares the computed CRC-32 with the stored one and rewrites the last four bytes only on a
// difference. They go in low byte first: 0x12345678 becomes 78 56 34 12. Fewer than four bytes
// leave no room for it, so the value is just returned.
quint32 TAtrium::RecalculateSigmaCRC32()
{
    TAtriumBuffer &flash = Buffer(TAtriumArea::Flash);
    // The smaller of the chip's area and the loaded data, so a short buffer is never indexed past
    // its end.
    const qint32 size = std::min<qint32>(AreaSize(TAtriumArea::Flash), qint32(flash.Data.size()));
    quint32 computed = 0, stored = 0;
    CalcChecksum(TAtriumArea::Flash, 0, size, computed, stored, flash.Record);
    if (computed == stored || size < 4)
        return computed;
    for (int i = 0; i < 4; ++i) {
        flash.Data[size - 4 + i] = char(computed >> (8 * i));
        flash.Changed.insert(size - 4 + i);
    }
    emit bufferChanged(TAtriumArea::Flash);
    SetCheckSum(TAtriumArea::Flash);
    emit changed();
    return computed;
}

void TAtrium::btnTransferToClick()
{
    if (!TransferPowerOptions()) {
        CustomMessageDlg(kTransferTo + QStringLiteral("FAIL\n\n") + kTooSmall, mtError, {mbOK});
        return;
    }
    // Must come after the transfer, so that the checksum is computed over the new power bytes.
    const quint32 crc = RecalculateSigmaCRC32();
    QString text = kTransferTo + QStringLiteral("PASS\n\nThe 'FLASH Buffer Area' has been updated with the 'Tx Power' "
                                                "settings.\nThe FLASH Buffer CRC32 checksum has also been updated to:\t")
                   + gIntToHex(QStringLiteral("0x"), 8, crc);
    const std::array<quint8, 6> bytes = TxPowerBytes();
    const bool valid = IsSigmaPowerSettingsValid(bytes.data());
    // Values out of range are still written to the buffer; they only add a warning and change the
    // box from information to warning.
    if (!valid)
        text += kOutOfRange;
    text += QStringLiteral("\n\nPlease check these settings are correct and then save the entire buffer area to a hex "
                           "file.\nThis new hex file should contain your original 'FLASH firmware' + 'Tx Power' "
                           "settings + updated CRC32 checksum.");
    CustomMessageDlg(text, valid ? mtInformation : mtWarning, {mbOK});
}

// The reverse of btnTransferToClick: reads the six bytes from the flash buffer into the two
// arrays, stores them as options and reports them in hex. The size test comes first because the
// bytes are indexed directly. Values out of range are kept and only warned about.
void TAtrium::btnTransferInClick()
{
    const TAtriumBuffer &flash = Buffer(TAtriumArea::Flash);
    if (AreaSize(TAtriumArea::Flash) < kTxPowerFlashSize || flash.Data.size() < kTxPowerFlashSize) {
        CustomMessageDlg(kTransferIn + QStringLiteral("PFAIL\n\n") + kTooSmall, mtError, {mbOK});
        return;
    }
    std::array<quint8, 6> bytes{};
    for (int i = 0; i < 6; ++i)
        bytes[size_t(i)] = quint8(flash.Data[kTxPowerOffset + i]);
    for (int i = 0; i < 3; ++i) {
        NormalPower[size_t(i)] = bytes[size_t(i)];
        LowPower[size_t(i)] = bytes[size_t(i + 3)];
    }
    heNormalPowerExit(-1);
    const bool valid = IsSigmaPowerSettingsValid(bytes.data());
    QString text = kTransferIn + QStringLiteral("PASS\n\nThe 'Tx Power' parameter settings have been read from FLASH "
                                                "Buffer at the location from 0x07FB2 to 0x07FB7.");
    if (!valid)
        text += kOutOfRange;
    text += QStringLiteral("\nBytes:\t0x") + BufferToString(bytes.data(), int(bytes.size()));
    emit changed();
    CustomMessageDlg(text, valid ? mtInformation : mtWarning, {mbOK});
}

// Writes one edited field into the NVR block at the start of the EEPROM buffer. While SettingUp is
// set, a change comes from filling the page and not from the user, so it must not reach the
// buffer.
void TAtrium::heNVRChange(int field)
{
    if (SettingUp)
        return;
    TAtriumBuffer &eeprom = Buffer(TAtriumArea::Eeprom);
    if (eeprom.Data.size() < TNVRParameters::BlockSize)
        return;
    // The span lies directly on the buffer's bytes, so WriteBlock edits them in place and returns
    // the offsets to mark as changed. The size test above is what makes the fixed-size span valid.
    std::span<quint8, TNVRParameters::BlockSize> block(reinterpret_cast<quint8 *>(eeprom.Data.data()),
                                                       TNVRParameters::BlockSize);
    for (int offset : NVRFields.WriteBlock(field, block))
        eeprom.Changed.insert(offset);
    const qint64 cursor = eeprom.Cursor;
    SetCheckSum(TAtriumArea::Eeprom); // also shows the fields as the buffer now holds them
    eeprom.Panels[2] = QString::number(cursor) + QStringLiteral(" (") + gIntToHex(QStringLiteral("0x"), 4, cursor) + u')';
    emit bufferChanged(TAtriumArea::Eeprom);
    emit changed();
}

void TAtrium::chShowNVRDetailsClick(bool checked)
{
    TAtriumControl &box = C(dsctl::chShowNVRDetails);
    box.Checked = checked;
    // The details count as shown only while the box itself is visible, so a ticked but hidden box
    // hides the panel and stores false.
    ShowNVRDetails = box.Visible && checked;
    C(dsctl::panNVR).Visible = ShowNVRDetails;
    WorkFile->WriteBool(QStringLiteral("Eeprom"), QStringLiteral("Show NVR Details"), ShowNVRDetails);
    flushWorkFile();
    emit changed();
}

// Fills the fields from the first BlockSize bytes of the EEPROM buffer. With no device, a device
// of another family or a shorter buffer, the fields keep their previous contents.
void TAtrium::RefreshNVRFields()
{
    const TDevice *device = Device();
    const QByteArray &data = Buffer(TAtriumArea::Eeprom).Data;
    if (!device || !device->GetIsSigmaDevice() || data.size() < TNVRParameters::BlockSize)
        return;
    NVRFields.ReadBlock(std::span<const quint8, TNVRParameters::BlockSize>(
        reinterpret_cast<const quint8 *>(data.constData()), TNVRParameters::BlockSize));
}
