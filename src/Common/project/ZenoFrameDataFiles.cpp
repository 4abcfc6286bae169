// The data files of the Flash, EEPROM and User Signature Row pages: one
// loader told once, with a table of what differs between the three pages.
#include "Common/project/ZenoFrameMemoryPage.h"

#include "Common/UtilsVCL.h"
#include "Common/devices/Device.h"
#include "Common/project/BufferPreviewer.h"
#include "Common/files/NvrParameterFile.h"
#include "platform/VXInifiles.h"
#include "platform/FileResolver.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <new>

namespace {

// Error texts of a failed load by codec error: HEX or S-record, then binary.
struct TErrorTexts
{
    // Each pair is indexed by the column errorText() works out, so the order of the two texts
    // matters.
    const char *Open[2];
    const char *Read[2];
    const char *BadRecord[2];
    const char *BadChecksum[2];
    const char *Other[2];
};

const TErrorTexts kFlashErrors = {{"Unable to open Flash file", "Unable to open Flash file."},
                                  {"Error Reading File", "Error Reading File."},
                                  {"Illegal HEX Format reading", "Unknown problem."},
                                  {"Bad Checksum ", "Unknown problem."},
                                  {"Unknown problem", "Unknown problem."}};
const TErrorTexts kEepromErrors = {{"Unable to open file.", "Unable to open file."},
                                   {"Reading Binary File.", "Reading Binary File"},
                                   {"Illegal HEX Format reading.", "Unknown problem."},
                                   {"Bad Checksum.", "Unknown problem."},
                                   {"Unknown problem.", "Unknown problem."}};
const TErrorTexts kUserSigErrors = {{"Unable to open file.\n", "Unable to open file.\n"},
                                    {"Error Reading File", "Error Reading File."},
                                    {"Illegal HEX Format reading", "Unknown problem."},
                                    {"Bad Checksum ", "Unknown problem."},
                                    {"Unknown problem", "Unknown problem."}};

QString errorText(const TErrorTexts &texts, int error, bool binary, const QString &fileName)
{
    // Only the open error carries the file name, in quotes. Codes without a case of their own use
    // the Other texts.
    const int column = binary ? 1 : 0;
    switch (error) {
    case hfeOpen:
        return QLatin1String(texts.Open[column]) + QLatin1Char('\'') + fileName + QLatin1Char('\'');
    case hfeRead:
        return QLatin1String(texts.Read[column]);
    case hfeBadRecord:
        return QLatin1String(texts.BadRecord[column]);
    case hfeBadChecksum:
        return QLatin1String(texts.BadChecksum[column]);
    default:
        return QLatin1String(texts.Other[column]);
    }
}

QString hex4(qint64 value)
{
    return gIntToHex(QStringLiteral("0x"), 4, value);
}

QString hex6(qint64 value)
{
    return gIntToHex(QStringLiteral("0x"), 6, value);
}

QString fileTypeText(int type)
{
    // Any type other than the two record formats is shown as binary.
    switch (type) {
    case hfkIntelHex:
        return QStringLiteral("Intel Hex (Generic)");
    case hfkSRecord:
        return QStringLiteral("Motorola S Record File");
    default:
        return QStringLiteral("Binary");
    }
}

// Radio transmit-power boxes of a Sigma image and the flash offsets they fill.
struct TPowerByte
{
    TEditorControl Box;
    // An offset into the area's buffer, not a device address.
    int Offset;
};

// The six offsets are consecutive and the last is 0x7FB7, so an area needs at least 0x7FB8 bytes
// to hold them all.
const TPowerByte kPowerBytes[] = {{ectl::heNormalPower0, 0x7FB2}, {ectl::heNormalPower1, 0x7FB3},
                                  {ectl::heNormalPower2, 0x7FB4}, {ectl::heLowlPower0, 0x7FB5},
                                  {ectl::heLowlPower1, 0x7FB6},   {ectl::heLowlPower2, 0x7FB7}};

// What the codec told of a file read by another page into an area like
// info's; its bytes are taken when the area is made.
void takeRead(const HexFileBuffer &read, HexFileBuffer &info)
{
    // Only the results are copied. The data pointer, buffer size, base and file offset are left
    // alone because loadArea() has set them for this area's own buffer; taking the pointer too
    // would tie the area to another page's memory.
    info.lowOffset = read.lowOffset;
    info.highOffset = read.highOffset;
    info.bytesLoaded = read.bytesLoaded;
    info.flags = read.flags;
    info.minAddress = read.minAddress;
    info.maxAddress = read.maxAddress;
    info.skippedLines = read.skippedLines;
    info.firstSkippedLine = read.firstSkippedLine;
}

} // namespace

struct TZenoFrame::TAreaTraits
{
    const TErrorTexts *Errors;
    QString WarningTitle;
    QString SizeLine;
    // When false, a missing file leaves the status line blank instead of reporting it.
    bool ReportsMissingFile;
    // When true, the project keys are written even while a project is being loaded.
    bool KeysWhileLoading;
    bool WritesFullName;   // [UserSig] File
    // When true, the offsets of the first and last used byte are aligned to the flash page after a
    // load.
    bool AlignsUsedRange;
    qint64 Size = 0;
    qint64 Base = 0;       // device address of buffer offset 0
    qint64 Start = 0;      // device address shown in messages

    // The initialisers are positional, so their order must follow the fields above; swapping two
    // of the bools would still compile.
    static TAreaTraits of(TArea area, const TDevice &device)
    {
        // The user signature leaves the switch and uses the return below it, which also gives the
        // function a result for every value.
        switch (area) {
        case TArea::Flash:
            return {&kFlashErrors,
                    QStringLiteral("Warning: FLASH Area - Input file address range is too large for target device.\n"),
                    QStringLiteral("\nFlash Size:\t\t"), true, false, false, true, device.FlashSize,
                    device.FlashStartAddress, device.FlashStartAddress};
        case TArea::Eeprom:
            return {&kEepromErrors,
                    QStringLiteral("Warning: EEPROM Area - Input file address range is too large for target device.\n"),
                    QStringLiteral("\nEEPROM Size:\t\t"), true, true, false, false, device.EepromSize, 0, 0};
        case TArea::UserSig:
            break;
        }
        return {&kUserSigErrors,
                QStringLiteral(
                    "Warning: User Signature Row Area - Input file address range is too large for target device.\n"),
                QStringLiteral("\nUser Sig Size:\t\t"), false, false, true, true, device.UserSignatureSize,
                device.UserSignatureOffset, device.UserSignatureStart};
    }
};

TDataArea &TZenoFrame::areaData(TArea area)
{
    switch (area) {
    case TArea::Flash:
        return FFlashData;
    case TArea::Eeprom:
        return FEepromData;
    case TArea::UserSig:
        break;
    }
    // The user signature is the fallback, so a valid reference is returned on every path.
    return FUserSigData;
}

bool TZenoFrame::SetFlashDetails(const QString &fileName, bool preview, bool showMessages, bool overlay)
{
    // Flash is the only area that can ask for the overlay; the other entry points pass false.
    return loadArea(TArea::Flash, fileName, preview, showMessages, overlay);
}

bool TZenoFrame::SetFlashDetailsRead(const QString &fileName, bool showMessages, const HexFileBuffer &read,
                                     std::optional<quint16> loadedSum)
{
    // The read is an offer, not an order: loadArea() takes it only if size and position match this
    // area, and loads the file itself otherwise. loadedSum likewise replaces the computed byte sum
    // only when the read is taken.
    return loadArea(TArea::Flash, fileName, false, showMessages, false, &read, loadedSum);
}

bool TZenoFrame::SetUserSigDetails(const QString &fileName, bool preview, bool showMessages)
{
    return loadArea(TArea::UserSig, fileName, preview, showMessages, false);
}

bool TZenoFrame::SetEEPROMDetails(const QString &fileName, bool preview, bool showMessages)
{
    return loadArea(TArea::Eeprom, fileName, preview, showMessages, false);
}

// Loads one area in fixed steps: clear the page, check the file, fill the buffer, report problems,
// then work out range, checksum and addresses. A false return means the later steps did not run,
// so their fields keep the cleared or earlier values. A file too large for the device is only a
// warning and still returns true.
bool TZenoFrame::loadArea(TArea area, const QString &fileName, bool preview, bool showMessages, bool overlay,
                          const HexFileBuffer *read, std::optional<quint16> readSum)
{
    const TDevice &device = *FDevice;
    const TAreaTraits traits = TAreaTraits::of(area, device);
    TDataArea &data = areaData(area);
    const TMemoryPage &page = TMemoryPage::of(area);
    TSettingEntry &status = S(page.Status);

    // Cleared before any check, so a failed load does not leave details of the previous file on
    // the page.
    for (const TEditorControl box :
         {page.Status, page.Size, page.File, page.CRC, page.FileType, page.MinAdd, page.MaxAdd})
        S(box).Text.clear();
    status.Hint.clear();
    // Only a binary file that loads has an offset to show.
    S(page.OffsetLabel).Shown = false;
    S(page.Offset).Shown = false;
    // The status line and hint are set even when no message box is wanted. It returns false so
    // callers can end with "return fail(...)".
    auto fail = [&](const QString &text, const QString &hint, TMsgDlgType type) {
        status.Text = text;
        status.Hint = hint;
        if (showMessages)
            CustomMessageDlg(hint, type, {mbOK}, HelpContext);
        return false;
    };

    const QString path = platform::resolveFileName(fileName);
    const bool exists = !fileName.isEmpty() && QFileInfo(path).isFile();
    S(page.Entire).Enabled = exists;
    S(page.Custom).Enabled = exists;
    const bool autoRange = S(page.Entire).Checked;
    // Discarding 0xFF bytes only affects the automatic range, so the boxes are available only with
    // a file and the entire range chosen.
    S(page.DiscardLeadingFF).Enabled = exists && autoRange;
    S(page.DiscardTrailingFF).Enabled = exists && autoRange;

    if (area == TArea::Eeprom) {
        // A PC-controlled radio device keeps its NVR: neither erased nor validated.
        const bool pcControl = S(ectl::cbProjectType).SelectedCode(-1) == ptPCControl;
        // All three conditions are needed: a Sigma device, a PC-controlled project and VDS mode
        // off. Both boxes are set on each EEPROM load, so they recover when the project type
        // changes.
        const bool locked = device.GetIsSigmaDevice() && pcControl && !FVDSMode;
        S(ectl::chEraseDevice).Enabled = !locked;
        S(ectl::chValidateNVR).Enabled = !locked && !S(ectl::radEepromNone).Checked;
    }

    if (!exists || device.DeviceName.isEmpty()) {
        if (!fileName.isEmpty() && traits.ReportsMissingFile) {
            status.Text = QStringLiteral("File not found - ") + fileName;
            status.Hint = status.Text;
        }
        return false;
    }

    // Keys are normally not written back while a project is loading; the EEPROM page is exempt
    // through KeysWhileLoading.
    if (FWorkFile && (traits.KeysWhileLoading || !FLoading)) {
        if (traits.WritesFullName)
            FWorkFile->WriteString(page.Section, QStringLiteral("File"), fileName);
        // The relative path is taken from the resolved file, while the page and the File key keep
        // the name as it was given.
        FWorkFile->WriteString(page.Section, QStringLiteral("Relative Path"),
                               QDir(FProjectFolder).relativeFilePath(path));
    }
    S(page.File).Text = fileName;

    data.Buffer.clear();
    data.Size = int(traits.Size);
    const int fileType = GetHexFileType(path);
    const bool binary = fileType == hfkBinary;
    // A binary file lies at its offset, any other at the area's base.
    const bool takesRead = read && read->data && read->bufferSize == data.Size
        && (binary ? read->fileOffset == data.Offset : read->baseAddress == qint32(traits.Base));
    try {
        // A read taken is copied in once, not over a preset area.
        if (takesRead) {
            // Reserving the full size first lets the resize add its 256 bytes of 0xFF without a
            // second allocation and copy.
            data.Buffer.reserve(size_t(data.Size) + 256);
            data.Buffer.assign(read->data, read->data + data.Size);
            data.Buffer.resize(size_t(data.Size) + 256, 0xFF);
        } else {
            // The buffer starts as 0xFF, so gaps between records read as unused. The 256 bytes
            // past the area are not counted in data.Size.
            data.Buffer.assign(size_t(data.Size) + 256, 0xFF);
        }
    } catch (const std::bad_alloc &) {
        const QString text = QStringLiteral("Unable to allocate data buffer.");
        return fail(text, text, mtError);
    }

    data.FileType = fileType;
    // On a Sigma device a NEF file is a list of parameters, not an image. The page switches to the
    // parameter list and the codec is skipped, so no range or checksum is worked out.
    if (area == TArea::Eeprom) {
        const bool nef = device.GetIsSigmaDevice() && QFileInfo(path).suffix().toUpper() == QLatin1String("NEF");
        S(ectl::grEepromEntries).Shown = !nef;
        S(ectl::labNVRPreview).Shown = nef;
        S(ectl::lvNVRPreview).Shown = nef;
        if (nef)
            return loadNvrExport(path);
    }

    HexFileBuffer &info = data.Info;
    info = HexFileBuffer{};
    info.bufferSize = data.Size;
    // Info borrows the vector's memory. Anything that reallocates Buffer after this leaves the
    // pointer dangling, so the buffer must keep its size from here on.
    info.data = data.Buffer.data();
    info.baseAddress = qint32(traits.Base);
    info.fileOffset = data.Offset;
    if (takesRead) {
        takeRead(*read, info);
    } else if (!(binary ? LoadBinaryFile(path, info) : loadHexFile(path, info))) {
        const QString text = errorText(*traits.Errors, info.error, binary, fileName);
        // The line of a bad record tells the user where to look.
        const QString line = HexFileErrorLine(info, fileName);
        const QString detail = line.isEmpty() ? text : text + QLatin1Char('\n') + line;
        // A failed load may have filled part of the buffer. It is emptied and the borrowed pointer
        // cleared with it, and updateAreaAddress() then treats the area as having no data.
        data.Buffer.clear();
        info.data = nullptr;
        status.Text = text;
        status.Hint = detail;
        // The box adds a prefix that the hint does not have, which is why fail() is not used here.
        if (showMessages)
            CustomMessageDlg(QStringLiteral("File Error - ") + detail, mtError, {mbOK}, HelpContext);
        return false;
    }

    // The flash page previews once it is filled, the others before.
    if (preview && area != TArea::Flash) {
        // previewArea() can change data.Offset, so the key below is written after it to record the
        // offset chosen there.
        previewArea(area, areaFileName(area));
        if (area == TArea::UserSig && FWorkFile)
            FWorkFile->WriteInteger(page.Section, QStringLiteral("Binary Offset"), data.Offset);
    }

    // The file was read but nothing fell inside the device's range. The message puts the two
    // ranges side by side so the user can see the mismatch.
    if (info.bytesLoaded == 0) {
        QString text =
            QStringLiteral("Error - File load error - no data was loaded from the input file.\n\nInput file:\t ")
            + fileName;
        // The file's own range is given only if the codec recorded one.
        if (info.maxAddress > 0)
            text += QStringLiteral("\nThe input file contained data in the address range:\t") + hex4(info.minAddress)
                + QStringLiteral(" to ") + hex4(info.maxAddress);
        text += QStringLiteral("\nThe selected device expects data in the address range:\t") + hex4(traits.Start)
            + QStringLiteral(" to ") + hex4(traits.Start + traits.Size);
        text += QStringLiteral("\n\nSelected device:\t") + device.DeviceName;
        return fail(QStringLiteral("Error - no data was loaded from the input file."), text, mtError);
    }

    if ((info.flags & (hffBeyondBuffer | hffDataAfterEnd)) == 0) {
        status.Text = QStringLiteral("Loaded OK");
    } else {
        QString warning;
        // Both flags can be set at once; the texts are then joined into a single hint and box.
        if (info.flags & hffBeyondBuffer) {
            status.Text = QStringLiteral("Warning: File is too large for device");
            warning = traits.WarningTitle + QStringLiteral("\nFile Name:\t\t") + fileName
                + QStringLiteral("\nFile Type Detected:\t") + fileTypeText(data.FileType)
                + QStringLiteral("\n\nThe specified file address range exceeds the address range of the select device.")
                + QStringLiteral("\nTarget Device:\t\t") + device.DeviceName + traits.SizeLine + hex6(traits.Size)
                + QStringLiteral("\n\nFile Start Address:\t\t") + hex6(info.minAddress)
                + QStringLiteral("\nFile End Address:\t\t") + hex6(qint64(info.maxAddress) - 1)
                + QStringLiteral("\nBytes Loaded:\t\t") + hex6(info.bytesLoaded)
                + QStringLiteral("\n\nDevice Start Address:\t") + hex6(traits.Start)
                + QStringLiteral("\nDevice End Address:\t") + hex6(traits.Start + traits.Size - 1);
        }
        if (info.flags & hffDataAfterEnd)
            warning += QStringLiteral("\nThis Hex file appears to be invalid. Data has been found following an "
                                      "\u2018EOF\u2019 line, this data has been ignored!");
        status.Hint = warning;
        if (showMessages)
            CustomMessageDlg(warning, mtWarning, {mbOK}, HelpContext);
    }

    // The overlay writes bytes up to the very end of the area, so the whole area counts as loaded.
    // This has to come before extent is taken.
    if (area == TArea::Flash && overlay) {
        info.highOffset = data.Size;
        info.bytesLoaded = data.Size;
    }
    // extent is one past the last loaded offset. The checksum and both 0xFF searches stop there.
    const int extent = info.highOffset;
    (area == TArea::Flash ? FFlashRangeSize : area == TArea::Eeprom ? FEepromRangeSize : FUserSigRangeSize) = extent;
    // Offsets become device addresses by adding the base, and the end is shown inclusive: base 0
    // with offsets 0x10 and 0x120 shows 0x0010 and 0x011F.
    S(page.MinAdd).Text = hex4(qint64(info.lowOffset) + info.baseAddress);
    S(page.MaxAdd).Text = hex4(qint64(info.highOffset) + info.baseAddress - 1);
    S(page.Size).Text = hex4(info.bytesLoaded);
    S(page.FileType).Text = fileTypeText(data.FileType);
    // The offset field is hidden at the start of every load and returns only for a binary file.
    S(page.OffsetLabel).Shown = binary;
    S(page.Offset).Shown = binary;
    S(page.Offset).Number = data.Offset;

    // Patches the buffer before any checksum is formed, so the values shown include the power
    // bytes.
    if (area == TArea::Flash && overlay)
        applyTxPowerOverlay(data);

    // The byte sum covers the loaded extent: records may leave gaps or
    // overlap, so a count of loaded bytes says nothing about where they lie.
    const QString byteSum = hex4(takesRead && readSum && !overlay ? *readSum
                                                      : w_chckSum(data.Buffer.data() + info.lowOffset, extent - info.lowOffset));
    if (area == TArea::Flash) {
        // While the power options are shown, the checksum is set only once the overlay has been
        // applied, since the overlay changes it.
        if (!S(ectl::grSigmaPowerOptions).Shown || overlay) {
            QString checksum = byteSum;
            // Where the overlay writes it: the area's last four bytes.
            const int crcAt = data.Size - 4;
            // Sigma images carry their checksum in the last four bytes, low byte first: 78 56 34
            // 12 is shown as 0x12345678. Other devices, and areas too small for it, show the byte
            // sum.
            if (device.GetIsSigmaDevice() && crcAt >= 0) {
                const quint8 *crc = data.Buffer.data() + crcAt;
                checksum = gIntToHex(QStringLiteral("0x"), 8,
                                     quint32(crc[0]) | quint32(crc[1]) << 8 | quint32(crc[2]) << 16
                                         | quint32(crc[3]) << 24);
            }
            S(ectl::stFlashCRC).Text = checksum;
            S(ectl::stFlashCRC32).Text = checksum;
        }
    } else {
        S(page.CRC).Text = byteSum;
    }

    TSettingEntry &to = S(page.To);
    to.Maximum = double(traits.Start + traits.Size - 1);

    const quint8 *bytes = data.Buffer.data();
    // Searches down from the end for the last byte that is not 0xFF. With data ending at 0x123 in
    // an extent of 0x200, LastNonFF becomes 0x123, an inclusive offset.
    for (int i = extent - 1; i >= 1; --i)
        if (bytes[i] != 0xFF) {
            data.LastNonFF = i;
            break;
        }
    for (int i = 0; i <= extent - 2; ++i)
        if (bytes[i] != 0xFF) {
            data.FirstNonFF = i;
            break;
        }
    // Flash and user signature ranges follow the flash page, while EEPROM offsets stay exact to
    // the byte. The - 1 keeps LastNonFF inclusive.
    if (traits.AlignsUsedRange && device.FlashAlign > 0) {
        data.LastNonFF = AlignEndAddress(data.LastNonFF, device.FlashAlign) - 1;
        data.FirstNonFF = AlignStartAddress(data.FirstNonFF, device.FlashAlign);
    }
    // Needs the range size and both 0xFF offsets from above, so it cannot move earlier.
    updateAreaAddress(area);
    // The preview may change the file offset, so the offset field and the addresses are refreshed
    // after it.
    if (preview && area == TArea::Flash) {
        previewArea(area, fileName);
        S(ectl::heFlashOffset).Number = data.Offset;
        updateAreaAddress(area);
    }
    return true;
}

void TZenoFrame::previewArea(TArea area, const QString &fileName)
{
    // Without a previewer the area keeps its present offset.
    if (!FPreviewer)
        return;
    const TDevice &device = *FDevice;
    const TMemoryPage &page = TMemoryPage::of(area);
    TDataArea &data = areaData(area);
    const bool sigma = device.GetIsSigmaDevice();
    const char *caption = "UserSig File Preview";
    int pageSize = device.FlashAlign;
    // Selects the checksum handling passed to the previewer: 0 for none of the special cases, 1
    // for a device with NXP_LPC_FlashChecksum, 2 for Sigma flash, 3 for Sigma EEPROM. The first
    // wins if a flash device has both properties.
    int checksum = 0;
    if (area == TArea::Flash) {
        caption = "Flash File Preview";
        checksum = device.NXP_LPC_FlashChecksum ? 1 : sigma ? 2 : 0;
    } else if (area == TArea::Eeprom) {
        caption = "EEPROM File Preview";
        pageSize = device.EEPROMAlign;
        checksum = sigma ? 3 : 0;
    }
    // Comes before Display because it works on the same Info that is passed on. The EEPROM area
    // uses its own page size, the others that of the flash.
    UpdateEndAddress(data.Info, pageSize);
    FPreviewer->Display(QLatin1String(caption), fileName, data.Info, data.FileType, S(page.DiscardLeadingFF).Checked,
                        S(page.DiscardTrailingFF).Checked, false, checksum);
    // Takes the offset back from Info after Display. The next loadArea() places a binary file by
    // it.
    data.Offset = data.Info.fileOffset;
}

// Fills the EEPROM page from parameters instead of bytes. It always succeeds: a file that yields
// none shows a count of 0.
bool TZenoFrame::loadNvrExport(const QString &fileName)
{
    S(ectl::stEepromFileType).Text = QStringLiteral("Vextron NVR Export");
    S(ectl::labEepromOffset).Shown = false;
    S(ectl::heEepromOffset).Shown = false;
    // Emptied first so that entries from an earlier file do not add up with the new ones.
    lvNVRPreview.clear();
    for (const TNvrParameter &parameter : ImportedParameters(LoadParameters(fileName, 0)))
        lvNVRPreview.append({parameter.name, parameter.value});
    S(ectl::stEepromStatus).Text = QString::number(lvNVRPreview.size())
        + QStringLiteral(" overlay parameters found");
    return true;
}

void TZenoFrame::applyTxPowerOverlay(TDataArea &data)
{
    // Only an area that reaches the power bytes holds them.
    for (const TPowerByte &power : kPowerBytes)
        if (power.Offset < data.Size)
            data.Buffer[size_t(power.Offset)] = quint8(S(power.Box).Number);
    // The checksum takes the last four bytes, so a smaller area has no room for it. The check also
    // keeps the pointer below from landing before the buffer.
    if (data.Size < 4)
        return;
    quint32 stored = 0;
    quint32 computed = 0;
    // Runs after the power bytes are in place, since a checksum formed earlier would not match the
    // patched image.
    CalculateSigma500_Checksum(data.Buffer.data(), data.Size, stored, computed);
    quint8 *crc = data.Buffer.data() + data.Size - 4;
    // Stored low byte first, the order loadArea() reads back: 0x12345678 becomes 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        crc[i] = quint8(computed >> (8 * i));
}

void TZenoFrame::UpdateFlashAddress()
{
    updateAreaAddress(TArea::Flash);
}

void TZenoFrame::UpdateUserSigAddress()
{
    updateAreaAddress(TArea::UserSig);
}

void TZenoFrame::UpdateEepromAddress()
{
    updateAreaAddress(TArea::Eeprom);
}

// Sets the limits of the address boxes every time, but fills in the addresses only for the
// automatic range. It works from the range size and 0xFF offsets of the last load and does not
// scan the buffer.
void TZenoFrame::updateAreaAddress(TArea area)
{
    const TDevice &device = *FDevice;
    const TAreaTraits traits = TAreaTraits::of(area, device);
    const TMemoryPage &page = TMemoryPage::of(area);
    const TDataArea &data = areaData(area);
    TSettingEntry &from = S(page.From);
    TSettingEntry &to = S(page.To);
    TSettingEntry &count = S(page.Count);
    // EEPROM addresses follow the EEPROM page size; the other two areas follow the flash page.
    const int align = area == TArea::Eeprom ? FEepromPageSize : device.FlashAlign;
    const qint64 start = area == TArea::Flash ? qint64(device.FlashStartAddress)
        : area == TArea::UserSig             ? qint64(device.UserSignatureStart)
                                             : 0;
    // The boxes work with device addresses, so start is added to every buffer offset here.
    from.Minimum = double(start);
    from.Maximum = double(start + traits.Size - 1);
    from.Alignment = align;
    to.Maximum = double(start + traits.Size - 1);
    to.Alignment = align;
    // A custom range belongs to the user and is left alone, and an empty buffer has no range to
    // show.
    if (!S(page.Entire).Checked || data.Buffer.empty())
        return;

    const int extent = area == TArea::Flash ? FFlashRangeSize : area == TArea::Eeprom ? FEepromRangeSize
                                                                                       : FUserSigRangeSize;
    const bool leading = S(page.DiscardLeadingFF).Checked;
    const bool trailing = S(page.DiscardTrailingFF).Checked;
    // With start 0x08000000, FirstNonFF 0x100 and LastNonFF 0x4FF, both discard boxes ticked give
    // 0x08000100 to 0x080004FF. Without them the range runs from start to the last loaded byte.
    from.SetNumber(start + (leading ? data.FirstNonFF : 0));
    to.SetNumber(start + (trailing ? data.LastNonFF : extent - 1));
    // Both ends are inclusive, hence the + 1: the range above counts 0x400 bytes. It is computed
    // from the numbers held by the boxes, so it has to follow both SetNumber calls.
    count.Number = to.Number - from.Number + 1;
}
