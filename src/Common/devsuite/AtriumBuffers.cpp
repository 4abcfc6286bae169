// The development suite's buffers: loading a data file, checksums and the
// status texts, erase, fill and the range checksum report, saving a range
// as Intel HEX (whole or split) or binary, and the byte and nibble swap.
#include "Common/devsuite/Atrium.h"

#include "Common/UtilsVCL.h"
#include "Common/ZenoInfo.h"
#include "Common/devices/Device.h"
#include "Common/devsuite/AtriumHost.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/ZenoFrame.h"
#include "components/UtilsText.h"
#include "platform/SaveFile.h"
#include "platform/VXInifiles.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

QString hex6(qint64 value)
{
    return gIntToHex(QStringLiteral("0x"), 6, value);
}

QString hex4(qint64 value)
{
    return gIntToHex(QStringLiteral("0x"), 4, value);
}

QString decimalAndHex(qint64 value)
{
    return QString::number(value) + QStringLiteral(" (") + hex4(value) + u')';
}

const QString kDataFilter = QStringLiteral("(*.HEX, *.SREC, *.MOT, *.A90, *.BIN, *.ROM, *.EEP)|*.HEX;*.SREC;*.MOT;"
                                           "*.A90;*.BIN;*.ROM;*.EEP|All files (*.*)|*.*");
const QString kSaveFilter = QStringLiteral("(*.HEX, *.A90, *.BIN, *.ROM, *.EEP)|*.HEX;*.A90;*.BIN;*.ROM;*.EEP|Binary "
                                           "file (*.BIN)|*.BIN|All files (*.*)|*.*");

} // namespace

TDevice *TAtrium::Device() const
{
    return ProjectFrame ? ProjectFrame->FDevice.get() : nullptr;
}

qint32 TAtrium::AreaSize(TAtriumArea area) const
{
    const TDevice *device = Device();
    if (!device)
        return 0;
    switch (area) {
    case TAtriumArea::Flash: return qint32(device->FlashSize);
    case TAtriumArea::Eeprom: return qint32(device->EepromSize);
    case TAtriumArea::UserSig: break;
    }
    return qint32(device->UserSignatureSize);
}

QString TAtrium::AreaName(TAtriumArea area) const
{
    switch (area) {
    case TAtriumArea::Flash: return QStringLiteral("Flash");
    case TAtriumArea::Eeprom: return ProjectFrame->FEepromAreaName;
    case TAtriumArea::UserSig: break;
    }
    return ProjectFrame->FUserSigAreaName;
}

QString TAtrium::AreaWord(TAtriumArea area)
{
    switch (area) {
    case TAtriumArea::Flash: return QStringLiteral("Flash");
    case TAtriumArea::Eeprom: return QStringLiteral("Eeprom");
    case TAtriumArea::UserSig: break;
    }
    return QStringLiteral("User Signature");
}

namespace {

QString loadFailureText(const QString &fileName, int fileType, int error)
{
    QString text = QStringLiteral("Action:\tLoad File into buffer\nResult:\tFAIL\n\nFile:\t\t") + fileName;
    const QString quoted = u'"' + fileName + u'"';
    if (fileType == hfkBinary) {
        text += QStringLiteral("\nFile Format:\tBinary File\n\n");
        if (error == hfeOpen)
            return text + QStringLiteral("Error - Unable to open file.\n") + quoted;
        return text + (error == hfeRead ? QStringLiteral("Error - Reading Binary File") : QStringLiteral("Error - Unknown problem."));
    }
    text += fileType == hfkSRecord ? QStringLiteral("\nFile Format:Motorola S Record File\n\n")
                                   : QStringLiteral("\nFile Format:\tIntel Hex\n\n");
    switch (error) {
    case hfeOpen: return text + QStringLiteral("Error unable to open file.\n") + quoted;
    case hfeRead: return text + QStringLiteral("Error reading Binary File.");
    case hfeBadRecord: return text + QStringLiteral("The input file appears to be an invalid Hex File.");
    case hfeBadChecksum: return text + QStringLiteral("The input file appears to be an invalid Hex File - Bad Checksum.");
    default: break;
    }
    return text + QStringLiteral("The input file appears to be an invalid Hex File - Unknown problem.");
}

QString fileKindText(int fileType)
{
    switch (fileType) {
    case hfkIntelHex: return QStringLiteral("Intel Hex (Generic)");
    case hfkSRecord: return QStringLiteral("Motorola S Record File");
    default: break;
    }
    return QStringLiteral("Binary");
}

// The record's first and last byte other than blank below length.
void usedRange(HexFileBuffer &info, const quint8 *data, qint32 length, quint8 blank)
{
    info.startAddress = 0;
    info.endAddress = 0;
    for (qint32 i = length - 1; i >= 0; --i)
        if (data[i] != blank) {
            info.endAddress = i;
            break;
        }
    for (qint32 i = 0; i < length - 1; ++i)
        if (data[i] != blank) {
            info.startAddress = i;
            break;
        }
}

} // namespace

bool TAtrium::LoadBuffer(bool previewOnly, const QString &fileName, bool showMessages, TAtriumArea area,
                         TAtriumRecord &record)
{
    const TDevice *device = Device();
    const qint32 size = AreaSize(area);
    const qint32 binaryOffset = record.Info.fileOffset;
    record.Block.assign(size_t(size) + 256, BlankValue);
    record.Info = HexFileBuffer{};
    record.Info.bufferSize = size;
    record.Info.data = record.Block.data();
    record.Info.fileOffset = binaryOffset;
    const qint32 base = areaBase(area);
    TAtriumBuffer &buffer = Buffer(area);
    if (!previewOnly)
        buffer.DisplayOffset = base;

    if (QFileInfo(fileName).isFile()) {
        record.FileType = GetHexFileType(fileName);
        bool loaded = false;
        if (record.FileType == hfkBinary) {
            record.Info.baseAddress = 0;
            loaded = LoadBinaryFile(fileName, record.Info);
            // The codec presets 0xFF; a device erased to 0x00 shows 0x00 where the file has nothing.
            if (loaded && BlankValue != 0xFF) {
                std::fill(record.Block.begin(), record.Block.begin() + std::clamp(record.Info.lowOffset, 0, size), BlankValue);
                std::fill(record.Block.begin() + std::clamp(record.Info.highOffset, 0, size), record.Block.end(), BlankValue);
            }
        } else {
            record.Info.baseAddress = base;
            loaded = loadHexFile(fileName, record.Info);
        }
        if (!loaded) {
            const int error = record.Info.error;
            record.Block.clear();
            record.Info.data = nullptr;
            if (showMessages)
                CustomMessageDlg(loadFailureText(fileName, record.FileType, error), mtError, {mbOK});
            return false;
        }
        if (!previewOnly)
            buffer.BinaryFile = record.FileType == hfkBinary;
        if (record.Info.bytesLoaded == 0) {
            if (showMessages)
                CustomMessageDlg(QStringLiteral("Error - no data was loaded from the input file."), mtError, {mbOK});
            return false;
        }
        if (showMessages && (record.Info.flags & hffBeyondBuffer)) {
            CustomMessageDlg(QStringLiteral("Warning: ") + AreaWord(area)
                                 + QStringLiteral(" Area - Input file address range is too large for target device.\n")
                                 + QStringLiteral("\nFile Name:\t\t") + fileName + QStringLiteral("\nFile Type Detected:\t")
                                 + fileKindText(record.FileType)
                                 + QStringLiteral("\n\nThe specified file address range exceeds the address range of "
                                                  "the select device.")
                                 + QStringLiteral("\nTarget Device:\t\t") + (device ? device->DeviceName : QString())
                                 + QStringLiteral("\n\nFile Start Address:\t\t") + hex6(record.Info.minAddress)
                                 + QStringLiteral("\nFile End Address:\t\t") + hex6(record.Info.maxAddress - 1)
                                 + QStringLiteral("\nBytes Loaded:\t\t") + hex6(record.Info.bytesLoaded)
                                 + QStringLiteral("\n\nDevice Start Address:\t") + hex6(0)
                                 + QStringLiteral("\nDevice End Address:\t") + hex6(size - 1),
                             mtWarning, {mbOK});
        } else if (showMessages && (record.Info.flags & hffDataAfterEnd)) {
            CustomMessageDlg(QStringLiteral("This Intel Hex file appears to be invalid. Data has been found following "
                                            "an \u2018EOF\u2019 line, this data has been ignored!"),
                             mtWarning, {mbOK});
        }
        usedRange(record.Info, record.Block.data(), std::min(record.Info.highOffset, size), BlankValue);
    }

    record.Info.modified = false;
    if (!previewOnly)
        showRecord(area, record);
    return true;
}

qint32 TAtrium::areaBase(TAtriumArea area) const
{
    const TDevice *device = Device();
    if (device && area == TAtriumArea::UserSig && device->GetIsSTM32Device())
        return qint32(device->UserSignatureOffset);
    return device ? qint32(device->FlashStartAddress) : 0;
}

void TAtrium::takeRecord(TAtriumArea area, TAtriumRecord &&record)
{
    TAtriumBuffer &buffer = Buffer(area);
    buffer.Record = std::move(record);
    buffer.DisplayOffset = areaBase(area);
    buffer.BinaryFile = buffer.Record.FileType == hfkBinary;
    showRecord(area, buffer.Record);
}

void TAtrium::showRecord(TAtriumArea area, const TAtriumRecord &record)
{
    TAtriumBuffer &buffer = Buffer(area);
    const qint32 size = AreaSize(area);
    if (buffer.EraseOnLoad || buffer.Data.size() != size || !record.Info.data) {
        buffer.Data = QByteArray(reinterpret_cast<const char *>(record.Block.data()), size);
    } else {
        const qint32 from = std::clamp(record.Info.lowOffset, 0, size);
        const qint32 to = std::clamp(record.Info.highOffset, from, size);
        buffer.Data.replace(from, to - from, reinterpret_cast<const char *>(record.Block.data()) + from, to - from);
    }
    buffer.Changed.clear();
    emit bufferChanged(area);
}

void TAtrium::LoadAreaBuffer(TAtriumArea area)
{
    TAtriumBuffer &buffer = Buffer(area);
    const qint32 size = AreaSize(area);
    LoadBuffer(false, buffer.File, false, area, buffer.Record);
    buffer.Panels[0] = QStringLiteral("Size = ") + QString::number(size) + QStringLiteral(" (") + hex4(size) + u')';
    SetCheckSum(area);
}

QString TAtrium::CalcChecksum(TAtriumArea area, qint32 start, qint32 count, quint32 &computed, quint32 &stored,
                              TAtriumRecord &record)
{
    const QByteArray &data = Buffer(area).Data;
    if (data.isEmpty() || start < 0 || count <= 0 || start + count > data.size())
        return {};
    const auto *bytes = reinterpret_cast<const quint8 *>(data.constData()) + start;
    const TDevice *device = Device();
    QString text;
    if (device && device->GetIsSigmaDevice() && area == TAtriumArea::Flash) {
        CalculateSigma500_Checksum(bytes, count, stored, computed);
        text = gIntToHex(QString(), 8, computed);
    } else if (device && device->GetIsSigmaDevice()) {
        if (count < 128)
            return {};
        quint16 stored16 = 0, computed16 = 0;
        CalculateNVRChecksum(bytes, stored16, computed16);
        stored = stored16;
        computed = computed16;
        text = gIntToHex(QString(), 4, computed);
        fillNVRReport(QByteArrayView(bytes, count));
    } else {
        computed = stored = w_chckSum(bytes, count);
        text = gIntToHex(QString(), 4, computed);
    }
    usedRange(record.Info, bytes, count, BlankValue);
    return text;
}

void TAtrium::fillNVRReport(QByteArrayView block)
{
    lvNVR.clear();
    QStringList lines;
    try {
        DecodeNVRBytes(block, lines, false);
    } catch (const std::exception &) {
        return;
    }
    for (const QString &line : std::as_const(lines)) {
        const qsizetype equals = line.indexOf(u'=');
        const QString value = equals < 0 ? QString() : line.mid(equals + 1).trimmed();
        lvNVR.append({equals < 0 ? line : line.left(equals), value});
    }
}

quint32 TAtrium::SetCheckSum(TAtriumArea area)
{
    TAtriumBuffer &buffer = Buffer(area);
    quint32 computed = 0, stored = 0;
    const QString text = CalcChecksum(area, 0, AreaSize(area), computed, stored, buffer.Record);
    const TDevice *device = Device();
    const qint64 base = area == TAtriumArea::Flash && device ? device->FlashStartAddress : 0;
    buffer.Panels[1] = QStringLiteral("CRC : 0x") + text;
    if (area != TAtriumArea::Flash)
        CalculatedCRC = computed;
    buffer.Panels[3] = (BlankValue == 0 ? QStringLiteral("Last Non 00") : QStringLiteral("Last Non FF"))
        + QStringLiteral(" (") + hex4(buffer.Record.Info.endAddress + base) + u')';
    if (area == TAtriumArea::Eeprom)
        RefreshNVRFields();
    return computed;
}

void TAtrium::heSelectCell(TAtriumArea area, qint64 position)
{
    TAtriumBuffer &buffer = Buffer(area);
    buffer.Cursor = position;
    const TDevice *device = Device();
    QString text = decimalAndHex(position);
    if (device && area == TAtriumArea::Flash && device->FlashStartAddress != 0)
        text = hex6(position + device->FlashStartAddress);
    else if (device && area == TAtriumArea::UserSig && device->GetIsEnergyMicroDevice())
        text = hex6(position + device->UserSignatureOffset);
    buffer.Panels[2] = text;
}

void TAtrium::heKeyDown(TAtriumArea area, int key)
{
    if (key < 48)
        return;
    TAtriumBuffer &buffer = Buffer(area);
    heSelectCell(area, buffer.Cursor);
    SetCheckSum(area);
    if (!buffer.ReadOnlyView)
        buffer.Record.Info.modified = true;
}

void TAtrium::SetSelection(TAtriumArea area, qint64 start, qint64 count)
{
    TAtriumBuffer &buffer = Buffer(area);
    buffer.SelStart = start;
    buffer.SelCount = count;
}

void TAtrium::SetByte(TAtriumArea area, qint64 position, quint8 value)
{
    TAtriumBuffer &buffer = Buffer(area);
    if (buffer.ReadOnlyView || position < 0 || position >= buffer.Data.size())
        return;
    buffer.Data[position] = char(value);
    buffer.Changed.insert(position);
    Modified = true;
}

void TAtrium::BlockFill(TAtriumArea area, qint32 start, quint8 value, qint32 count)
{
    QByteArray &data = Buffer(area).Data;
    start = std::clamp<qint32>(start, 0, qint32(data.size()));
    count = std::clamp<qint32>(count, 0, qint32(data.size()) - start);
    std::fill(data.begin() + start, data.begin() + start + count, char(value));
    emit bufferChanged(area);
}

void TAtrium::btnBlockFill(TBlockOp op, TAtriumArea area)
{
    qint32 start = 0, count = 0;
    SetRange(start, count);
    const TDevice *device = Device();
    if (op == TBlockOp::RangeOnly || !device)
        return;
    TAtriumBuffer &buffer = Buffer(area);
    const qint32 size = AreaSize(area);
    const qint32 base = area == TAtriumArea::Flash ? qint32(device->FlashStartAddress) : 0;
    const bool sigma = device->GetIsSigmaDevice();
    const QString areaName = AreaName(area);
    TBlockFillRequest request;
    request.MinAddress = base;
    request.MaxAddress = base + size;
    request.Start = start + base;
    request.Count = count;
    request.Buffer = buffer.Record.Info;
    TBlockFillResult result;

    if (op == TBlockOp::Erase) {
        BlockFill(area, 0, BlankValue, size);
    } else if (op == TBlockOp::Fill) {
        request.Caption = area == TAtriumArea::Eeprom ? QStringLiteral("Fill ") + areaName + QStringLiteral(" Buffer")
                                                      : QStringLiteral("Fill Flash Buffer");
        request.Mode = 2;
        if (!Dialogs.RangeDialog || !Dialogs.RangeDialog(request, result))
            return;
        if (result.Count == 0)
            return;
        BlockFill(area, result.Start - base, result.FillValue, result.Count);
    } else {
        const bool wholeArea = sigma && area != TAtriumArea::UserSig;
        if (wholeArea) {
            result.Start = base;
            result.Count = size;
        } else {
            request.Caption = QStringLiteral("Calc CRC of Buffer");
            request.Mode = 0;
            request.PageAlign = area == TAtriumArea::Eeprom ? device->EEPROMAlign : device->FlashAlign;
            if (!Dialogs.RangeDialog || !Dialogs.RangeDialog(request, result))
                return;
        }
        if (result.Count > 0)
            crcReport(area, areaName, base, result.Start, result.Count);
        Modified = true;
        emit changed();
        return;
    }
    SetCheckSum(area);
    buffer.Record.Info.modified = true;
    Modified = true;
    emit changed();
}

void TAtrium::crcReport(TAtriumArea area, const QString &areaName, qint32 base, qint32 start, qint32 count)
{
    const bool sigma = Device()->GetIsSigmaDevice();
    QString report;
    if (area == TAtriumArea::UserSig) {
        report = QStringLiteral("Operation: Calculate CRC of ") + areaName + QStringLiteral("Buffer Area\nStart Address:\t")
            + hex4(start) + QStringLiteral("\nNo. of Bytes:\t") + hex4(count) + QStringLiteral("\nEnd Address:\t")
            + hex4(start + count - 1);
    } else {
        report = QStringLiteral("Operation: Calculate CRC of ") + areaName + QStringLiteral(" Buffer Area\n");
        if (sigma && area == TAtriumArea::Eeprom)
            report += QStringLiteral("Start Address:\t0x0010\nNo. of Bytes:\t0x006E\nEnd Address:\t0x007D");
        else if (sigma)
            report += QStringLiteral("Start Address:\t") + hex4(start) + QStringLiteral("\nNo. of Bytes:\t")
                + hex4(count - 4) + QStringLiteral("\nEnd Address:\t") + hex4(start + count - 5);
        else
            report += QStringLiteral("Start Address:\t") + hex4(start) + QStringLiteral("\nNo. of Bytes:\t") + hex4(count)
                + QStringLiteral("\nEnd Address:\t") + hex4(start + count - 1);
    }
    TAtriumRecord scratch;
    quint32 computed = 0, stored = 0;
    report += QStringLiteral("\n\nCalculated CRC:\t0x") + CalcChecksum(area, start - base, count, computed, stored, scratch);
    if (!sigma || area == TAtriumArea::UserSig || computed == stored) {
        CustomMessageDlg(report, mtInformation, {mbOK});
        return;
    }
    const int digits = area == TAtriumArea::Flash ? 8 : 4;
    report += QStringLiteral("\nCurrent CRC:\t") + gIntToHex(QStringLiteral("0x"), digits, stored)
        + QStringLiteral("\n\nWould you like to update the value in the buffer to match this?");
    if (CustomMessageDlg(report, mtInformation, {mbYes, mbNo}) != mrYes)
        return;
    TAtriumBuffer &buffer = Buffer(area);
    const qint32 size = AreaSize(area);
    QList<std::pair<qint32, quint8>> bytes;
    if (area == TAtriumArea::Flash) {
        for (int i = 0; i < 4; ++i)
            bytes.append({size - 4 + i, quint8(computed >> (8 * i))});
    } else {
        bytes = {{126, quint8(computed >> 8)}, {127, quint8(computed)}};
    }
    for (const auto &[at, value] : bytes) {
        buffer.Data[at] = char(value);
        buffer.Changed.insert(at);
    }
    emit bufferChanged(area);
    SetCheckSum(area);
}

void TAtrium::btnSaveClick(TAtriumArea area)
{
    qint32 start = 0, count = 0;
    SetRange(start, count);
    const TDevice *device = Device();
    if (!device || !Dialogs.RangeDialog)
        return;
    const qint32 base = area == TAtriumArea::Flash ? qint32(device->FlashStartAddress) : 0;
    TBlockFillRequest request;
    request.Caption = area == TAtriumArea::Flash    ? QStringLiteral("Save Flash Buffer")
                      : area == TAtriumArea::Eeprom ? QStringLiteral("Save ") + AreaName(area) + QStringLiteral(" Buffer")
                                                    : QStringLiteral("Save ") + AreaName(area) + QStringLiteral("Buffer");
    request.Mode = 3;
    request.MinAddress = base;
    request.MaxAddress = base + AreaSize(area);
    request.Start = start + base;
    request.Count = count;
    request.Buffer = Buffer(area).Record.Info;
    TBlockFillResult result;
    if (!Dialogs.RangeDialog(request, result))
        return;
    // The dialog's offset is where the range's first byte goes in the file.
    SaveBuffer(area, result.Start - base, result.Split, result.OffsetOrErase - result.Start, result.Count);
}

QList<std::pair<qint32, qint32>> TAtrium::SplitParts(const QByteArray &data, quint8 blank, int pageSize)
{
    const qint32 page = pageSize > 0 ? pageSize : 256;
    const qint32 n = qint32(data.size());
    const char blankChar = char(blank);
    QList<std::pair<qint32, qint32>> parts;
    qint32 pos = 0;
    while (pos < n) {
        qint32 first = pos;
        while (first < n && data[first] == blankChar)
            ++first;
        if (first >= n)
            break;
        const qint32 start = std::max(first & ~15, pos);
        qint32 last = first;
        qint32 runStart = -1;
        qint32 i = first + 1;
        for (; i < n; ++i) {
            if (data[i] != blankChar) {
                last = i;
                runStart = -1;
                continue;
            }
            if (runStart < 0)
                runStart = i;
            // Only a blank page after the part's first page ends it.
            if (i - std::max(runStart, start + page) + 1 >= page)
                break;
        }
        parts.append({start, last});
        pos = i + 1;
    }
    return parts;
}

void TAtrium::SaveBuffer(TAtriumArea area, qint32 start, bool split, qint32 offset, qint32 count)
{
    const TDevice *device = Device();
    if (!device)
        return;
    const QString filter = (area == TAtriumArea::Eeprom ? ProjectFrame->FEepromAreaName : QStringLiteral("Flash"))
        + QStringLiteral(" Files ") + kSaveFilter;
    const QString chosen = m_host.FileChooser().ChooseFileToSave(QStringLiteral("Save Buffer As..."), filter,
                                                                 QStringLiteral("HEX"));
    if (chosen.isEmpty())
        return;
    const QByteArray &data = Buffer(area).Data;
    start = std::clamp<qint32>(start, 0, qint32(data.size()));
    count = std::clamp<qint32>(count, 0, qint32(data.size()) - start);
    const QByteArray range = data.mid(start, count);
    const auto *bytes = reinterpret_cast<const quint8 *>(range.constData());
    // Addresses in the file are the device's, moved by offset.
    const quint32 address = quint32((area == TAtriumArea::Flash ? device->FlashStartAddress : 0) + start + offset);
    const QFileInfo info(chosen);
    if (info.suffix().toUpper() != QLatin1String("HEX")) {
        QString error;
        if (!platform::saveWholeFile(chosen, range, error))
            CustomMessageDlg(QStringLiteral("Failed to save binary file!"), mtError, {mbOK});
        return;
    }
    if (!split) {
        if (!SaveHexFile(chosen, bytes, count, address))
            CustomMessageDlg(QStringLiteral("Failed to save Hex file!"), mtError, {mbOK});
        return;
    }
    const int pageSize = area == TAtriumArea::Eeprom ? device->EEPROMAlign : device->FlashAlign;
    const QString stem = info.path() + u'/' + info.completeBaseName() + u'_';
    int part = 0;
    for (const auto &[first, last] : SplitParts(range, BlankValue, pageSize)) {
        const QString partName = stem + QString::number(part++) + QStringLiteral(".HEX");
        if (!SaveHexFile(partName, bytes + first, last - first + 1, address + quint32(first)))
            CustomMessageDlg(QStringLiteral("Failed to save Hex file!"), mtError, {mbOK});
    }
}

void TAtrium::SwapData(bool words, TAtriumArea area, qint32 count)
{
    QByteArray &data = Buffer(area).Data;
    count = std::min<qint32>(count, qint32(data.size()));
    if (words) {
        for (qint32 i = 0; i + 1 < count; i += 2)
            std::swap(data[i], data[i + 1]);
    } else {
        for (qint32 i = 0; i < count; ++i) {
            const auto byte = quint8(data[i]);
            data[i] = char(quint8((byte << 4) | (byte >> 4)));
        }
    }
    Buffer(area).Changed.clear();
    emit bufferChanged(area);
}

void TAtrium::MergeBuffers(TAtriumArea area, const QString &fileName, qint32 offset)
{
    QFile file(fileName);
    if (offset < 0 || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    QByteArray &data = Buffer(area).Data;
    if (data.size() < offset + bytes.size())
        data.append(QByteArray(offset + bytes.size() - data.size(), char(BlankValue)));
    data.replace(offset, bytes.size(), bytes);
    emit bufferChanged(area);
}

void TAtrium::btnLoadClick(TAtriumArea area)
{
    TAtriumBuffer &buffer = Buffer(area);
    const TDevice *device = Device();
    const QString areaName = AreaName(area);
    const QString filter = (area == TAtriumArea::Eeprom ? areaName : QStringLiteral("Flash")) + QStringLiteral(" Files ")
        + kDataFilter;
    const QFileInfo current(buffer.File);
    const QString folder = current.isFile() ? current.absolutePath() : QFileInfo(BaseProject).absolutePath();
    const QString chosen = m_host.FileChooser().ChooseFileToOpen(QStringLiteral("Select ") + areaName
                                                                     + QStringLiteral(" input file."),
                                                                 filter, QString(), folder);
    Modified = true;
    if (chosen.isEmpty() || !device) {
        emit changed();
        return;
    }
    if (!QFileInfo(chosen).isFile()) {
        CustomMessageDlg(QStringLiteral("Invalid File Selected.  Please try again!"), mtError, {mbOK});
        return;
    }
    TAtriumRecord preview;
    preview.Info.fileOffset = buffer.BinaryOffset;
    const bool previewed = LoadBuffer(true, chosen, true, area, preview);
    const qint32 previewedAt = preview.Info.fileOffset;
    const int checkMode = area == TAtriumArea::Flash && device->NXP_LPC_FlashChecksum ? 1
                          : area == TAtriumArea::Flash && device->GetIsSigmaDevice()  ? 2
                          : area == TAtriumArea::Eeprom && device->GetIsSigmaDevice() ? 3
                                                                                      : 0;
    if (previewed && Dialogs.Preview) {
        const QString title = area == TAtriumArea::Flash ? QStringLiteral("FLASH area - file preview")
                              : area == TAtriumArea::UserSig ? QStringLiteral("User Signature Row area - file preview")
                                                             : areaName + QStringLiteral(" area - file preview");
        if (!Dialogs.Preview(title, chosen, preview.Info, preview.FileType, checkMode))
            return;
    }
    buffer.BinaryOffset = preview.Info.fileOffset;
    buffer.Record.Info.fileOffset = buffer.BinaryOffset;
    // The preview's copy is what a new read would make, unless the preview
    // moved a binary file to another offset (read again there, it may have
    // failed) or mended a vector checksum.
    std::optional<quint32> shownSum;
    if (previewed && checkMode != 1 && preview.Info.fileOffset == previewedAt) {
        takeRecord(area, std::move(preview));
        shownSum = SetCheckSum(area);
    } else if (LoadBuffer(false, chosen, false, area, buffer.Record)) {
        shownSum = SetCheckSum(area);
    }
    buffer.File = chosen;
    WorkFile->WriteString(fileSection(area), QStringLiteral("File"), chosen);
    WorkFile->WriteInteger(fileSection(area), QStringLiteral("Binary Offset"), buffer.BinaryOffset);
    flushWorkFile();
    if (area == TAtriumArea::Flash) {
        ProjectFrame->S(ectl::radFlashProgram).Checked = true;
        ProjectFrame->chFlashClick(ectl::radFlashProgram);
        // The frame's flash page reads the file into an area like the
        // buffer's, and takes it as the buffer read it when that is the same.
        const TAtriumRecord &read = buffer.Record;
        // A file over the whole area is all the buffer shows, so the page's
        // byte sum of it is the buffer's.
        const bool sameSum = shownSum && !device->GetIsSigmaDevice() && read.Info.lowOffset == 0
                             && read.Info.highOffset == AreaSize(area);
        if (read.Info.data && BlankValue == 0xFF)
            ProjectFrame->SetFlashDetailsRead(chosen, true, read.Info,
                                              sameSum ? std::optional<quint16>(quint16(*shownSum)) : std::nullopt);
        else
            ProjectFrame->SetFlashDetails(chosen, false, true, false);
        SaveFrame();
    } else if (area == TAtriumArea::Eeprom) {
        ProjectFrame->S(ectl::radEepromProgram).Checked = true;
        ProjectFrame->chEepromClick(ectl::radEepromProgram);
        ProjectFrame->SetEEPROMDetails(chosen, false, true);
        SaveFrame();
    }
    UpdateFileInfo();
    emit changed();
}
