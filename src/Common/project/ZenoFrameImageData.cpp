// The compiler's data-file stage: each programmed area's file loaded into a
// buffer, its range rounded to pages, the page and block fields of the
// configuration block, the sector-erase variant and the blank-check ranges.
#include "Common/project/ZenoFrameMemoryPage.h"

#include "Common/UtilsVCL.h"
#include "Common/devices/Device.h"
#include "Common/files/PRJReader.h"
#include "Common/project/NvrMerge.h"
#include "Common/project/ProjectImageWriter.h"
#include "platform/DelphiFormat.h"
#include "platform/FileResolver.h"
#include "platform/SaveFile.h"

#include <QFileInfo>

#include <new>

namespace {

// Counted from the start of the flash buffer. Together with the six bytes below, the block ends at
// 0x7FB8, so flash() checks it only on devices with at least that much flash.
constexpr int kTxPowerOffset = 0x7FB2;
constexpr int kTxPowerBytes = 6;
// The smallest buffer sectorErase() allocates, even when fewer blocks are needed.
constexpr int kSectorEraseCapacity = 2048;
// The block size in which EEPROM and sector data are counted, and also the length of the spare
// tail allocate() puts behind each buffer.
constexpr int kBlockData = TProjectImageWriter::kBlockData;

// The texts of one area's load and range messages.
struct TLoadTexts
{
    QString Allocate;
    QString HexOpen, HexRead, HexBadRecord, HexBadChecksum, HexOther;
    QString BinaryOpen, BinaryRead, BinaryOther;
    // NoData and Illegal stop the stage, while TooLarge and EndOutside only become warnings.
    // StartRounded and EndRounded must each contain one %d, which withPage() fills with the page
    // size.
    QString NoData, TooLarge, Illegal, EndOutside, StartRounded, EndRounded;
};

// The values are matched to the fields by position, so a field added to or moved in TLoadTexts
// needs the same change here and in eepromTexts().
TLoadTexts flashTexts()
{
    return {QStringLiteral("Failed to open Flash File.\n"),
            QStringLiteral("Unable to open Flash file.\n"),
            QStringLiteral("ERROR -- Reading Flash File.\n"),
            QStringLiteral("ERROR -- Illegal HEX Format reading Flash File.\n"),
            QStringLiteral("ERROR -- Bad Checksum in Flash File.\n"),
            QStringLiteral("ERROR -- Unknown Flash File Reading.\n"),
            QStringLiteral("Unable to open Flash file.\n"),
            QStringLiteral("ERROR -- Reading Binary File"),
            QStringLiteral("Unknown problem"),
            QStringLiteral("Error: - No data was loaded from Flash file"),
            QStringLiteral("Warning: Flash File is too large for the device Flash area.\n"),
            QStringLiteral("Flash range is illegal.\n"),
            QStringLiteral("End Address outside flash area.\n"),
            QStringLiteral("Flash Start Address rounded down to %d byte boundary.\n"),
            QStringLiteral("Flash End Address rounded up to %d byte boundary.\n")};
}

// Only the open messages and the hex read message differ from the flash set; the range and format
// messages are the same.
TLoadTexts userSigTexts()
{
    TLoadTexts texts = flashTexts();
    texts.HexOpen = QStringLiteral("Unable to open file.\n");
    texts.BinaryOpen = texts.HexOpen;
    texts.HexRead = QStringLiteral("ERROR -- Reading File.\n");
    return texts;
}

// The area name is built into the messages because devices name this memory differently; the
// caller passes FEepromAreaName.
TLoadTexts eepromTexts(const QString &area)
{
    return {QStringLiteral("Unable to allocate data buffer.\n"),
            QStringLiteral(" Unable to open file.\n"),
            QStringLiteral("Error Reading File.\n"),
            QStringLiteral("Illegal HEX Format reading ") + area + QStringLiteral(" File.\n"),
            QStringLiteral("Bad Checksum in ") + area + QStringLiteral(" File.\n"),
            QStringLiteral("Unknown ") + area + QStringLiteral(" File Reading.\n"),
            QStringLiteral("Unable to open file.\n"),
            QStringLiteral("ERROR -- Reading Binary File"),
            QStringLiteral("Unknown problem"),
            QStringLiteral("Error:  No data was loaded from ") + area + QStringLiteral(" file"),
            QStringLiteral("Warning: ") + area + QStringLiteral(" File is too large for device ") + area
                + QStringLiteral(" area.\n"),
            area + QStringLiteral(" range is illegal.\n"),
            QStringLiteral("End Address outside area.\n"),
            area + QStringLiteral(" Start Address rounded down to %d byte boundary.\n"),
            area + QStringLiteral(" End Address rounded up to %d byte boundary.\n")};
}

QString withPage(const QString &pattern, int page)
{
    return platform::Format(pattern, platform::FormatArgs{page});
}

const QString kEofWarning = QStringLiteral(
    "\nThis Hex file appears to be invalid. Data has been found following an \u2018EOF\u2019 line, this data has "
    "been ignored!");
const QString kTooLarge = QStringLiteral("Flash Binary File is too large.\n");

// A rounded range and what it needs said.
struct TRangeTexts
{
    QString Illegal; // empty: a start above the end is not checked
    QString EndOutside, StartRounded, EndRounded;
};

} // namespace

// The pieces of the stage that share its working state.
class TZenoFrame::TImageDataStage
{
public:
    // The fill value stands for erased memory on this device. It is computed from d, so d must
    // stay declared before fill in the class.
    TImageDataStage(TZenoFrame &frame, TImageData &data, QString &errors, QString &warnings)
        : f(frame), d(*frame.FDevice), data(data), errors(errors), warnings(warnings),
          fill(d.EraseWith0x00 ? 0x00 : 0xFF)
    {
    }

    bool run();

private:
    // Appends to what is already in errors and returns false, so a caller can report and leave in
    // one return statement.
    bool fail(const QString &message)
    {
        errors += message;
        return false;
    }
    // An area takes part only if its page is shown for the device and its "none" choice is not
    // checked.
    bool programmed(TEditorControl none, TEditorControl page) const { return !f.S(none).Checked && f.S(page).Shown; }
    bool checkPageSize(int size, const QString &what)
    {
        // The range and field code divides by these sizes, so run() and sectorErase() call this
        // before any such division.
        if (size > 0)
            return true;
        return fail(QStringLiteral("The ") + what + QStringLiteral(" page size of the device is 0.\n"));
    }
    // Stores a page number into a 16-bit field of the configuration block.
    bool field16(quint16 NEW_CONFIG_IMAGE::*field, qint64 value, const char *name)
    {
        // Checked before the cast, which would otherwise silently drop the upper bits. For
        // example, 0x800000 bytes in 64-byte pages end at page 131072, above the limit of 65535.
        if (value < 0 || value > 0xFFFF)
            return fail(QLatin1String(name) + QStringLiteral(" (") + QString::number(value)
                        + QStringLiteral(") does not fit its 16-bit field.\n"));
        f.FConfigImage.*field = quint16(value);
        return true;
    }
    // A value written back into an edit is kept in the work copy, as the
    // edit's change handler keeps it.
    void setEdit(TEditorControl name, qint64 value)
    {
        f.S(name).Number = value;
        f.SPISettingChange(name);
    }
    bool withinBlockLimit(qint64 pages)
    {
        // Called after each flash-type area and again for the total, so an oversized project stops
        // before the later areas are loaded.
        return TProjectImageWriter::BlockCount(pages) <= TPRJReader::MaxProjectBlocks || fail(kTooLarge);
    }

    bool allocate(TImageArea &area, qint64 capacity, const TLoadTexts &texts);
    // room: bytes the buffer holds at least, beyond what the file may fill.
    bool load(TImageArea &area, const QString &fileName, qint64 capacity, qint64 base, TEditorControl offsetBox,
              const TLoadTexts &texts, qint64 room = 0);
    bool range(TEditorControl fromBox, TEditorControl toBox, int page, qint64 endLimit, bool custom,
               const TRangeTexts &texts, qint64 &start, qint64 &end);
    bool programRange(const TMemoryPage &area, int page, qint64 endLimit, const TLoadTexts &texts, qint64 &start,
                      qint64 &end);
    // Stops when an Auto Range leaves out data of the file: such bytes would
    // never reach the target. A typed range is the user's own window on the
    // file: it compiles with a warning naming the data left out. base: the
    // device address of the buffer's first byte.
    bool coversData(const TMemoryPage &page, const TImageArea &area, qint64 capacity, qint64 base,
                    const QString &areaName, const QString &fileName, qint64 start, qint64 end);
    bool flash();
    void overlayTxPower();
    void saveMergeBackup(const QString &fileName, bool hex);
    void checkVectorSums(qint64 start);
    bool userSig();
    bool eeprom();
    bool sectorErase();
    bool blankChecks();

    TZenoFrame &f;
    const TDevice &d;
    TImageData &data;
    QString &errors;
    QString &warnings;
    const quint8 fill;
    // The EEPROM page size in bytes. run() sets it before any area method divides by it.
    int ep = 0;
    // Set by load() for the flash area only, and read by overlayTxPower() to save the backup in
    // the same format as the input.
    int flashFileKind = hfkBinary;
};

// Replaces the buffer's former content. A failed allocation becomes an ordinary stage error
// instead of an exception leaving the compiler.
bool TZenoFrame::TImageDataStage::allocate(TImageArea &area, qint64 capacity, const TLoadTexts &texts)
{
    // The bytes behind the capacity hold the end of a last page that a
    // range ends inside; they read as erased memory like the rest.
    try {
        area.Buffer.assign(size_t(capacity) + kBlockData, fill);
    } catch (const std::bad_alloc &) {
        return fail(texts.Allocate);
    }
    return true;
}

// Allocates the area, detects the file type, reads the file into the buffer and turns the loader's
// result into errors or warnings. The programmed range is not looked at here; programRange() and
// coversData() do that afterwards.
bool TZenoFrame::TImageDataStage::load(TImageArea &area, const QString &fileName, qint64 capacity, qint64 base,
                                       TEditorControl offsetBox, const TLoadTexts &texts, qint64 room)
{
    if (!allocate(area, std::max(capacity, room), texts))
        return false;
    const QString path = platform::resolveFileName(fileName);
    const int kind = GetHexFileType(path);
    if (&area == &data.Flash)
        flashFileKind = kind;
    HexFileBuffer info;
    // The loader is told the area's real capacity, not the larger allocation, so the spare tail
    // and the extra room do not count as space for file data.
    info.bufferSize = qint32(capacity);
    info.data = area.Buffer.data();
    info.baseAddress = qint32(base);
    info.fileOffset = qint32(f.S(offsetBox).Number);
    const bool binary = kind == hfkBinary;
    if (!(binary ? LoadBinaryFile(path, info) : loadHexFile(path, info))) {
        const QString quoted = QuotedText(fileName);
        // Bad records and checksums have messages for hex files only; for a binary file those
        // codes fall through to the general binary message below.
        switch (info.error) {
        case hfeOpen:
            return fail((binary ? texts.BinaryOpen : texts.HexOpen) + quoted);
        case hfeRead:
            return fail(binary ? texts.BinaryRead : texts.HexRead);
        case hfeBadRecord:
            if (!binary)
                return fail(texts.HexBadRecord);
            break;
        case hfeBadChecksum:
            if (!binary)
                return fail(texts.HexBadChecksum);
            break;
        default:
            break;
        }
        return fail(binary ? texts.BinaryOther : texts.HexOther);
    }
    // A file that was read without an error but gave no bytes still stops the stage, since the
    // area would be programmed with fill bytes alone.
    if (info.bytesLoaded == 0)
        return fail(texts.NoData);
    // The flags checked from here on describe a file that was read but looks doubtful. They add
    // warnings and the load still succeeds.
    if (info.flags & hffBeyondBuffer)
        warnings += texts.TooLarge;
    if (info.flags & hffDataAfterEnd)
        warnings += kEofWarning;
    if (!binary && (info.flags & hffNoEndRecord))
        warnings += QStringLiteral("The data file ") + QuotedText(fileName)
            + QStringLiteral(" has no end record, so it may be incomplete.\n");
    area.LoadedEnd = info.highOffset;
    return true;
}

// Takes an inclusive range from two edits and returns it widened to whole pages, with an exclusive
// end. With 256-byte pages, 0x110 to 0x2F0 becomes start 0x100 and end 0x300; both rounding
// warnings are given, and the edits then show 0x100 and 0x2FF.
bool TZenoFrame::TImageDataStage::range(TEditorControl fromBox, TEditorControl toBox, int page, qint64 endLimit,
                                        bool custom, const TRangeTexts &texts, qint64 &start, qint64 &end)
{
    const qint64 from = f.S(fromBox).Number;
    qint64 to = f.S(toBox).Number;
    // Only a typed range is checked for order, and only if the caller supplied a message; the
    // blank checks pass an empty one.
    if (custom && !texts.Illegal.isEmpty() && from > to)
        return fail(texts.Illegal);
    start = AlignStartAddress(int(from), page);
    end = AlignEndAddress(int(to), page);
    if (custom && end > endLimit) {
        warnings += texts.EndOutside;
        end = endLimit;
        // The typed end is moved along with the limit, so that the cut is not also reported as
        // rounding up. With a limit of 0x8000 and a typed end of 0x80FF, both sides of the later
        // comparison are 0x8000.
        to = endLimit - 1;
    }
    if (start != from)
        warnings += withPage(texts.StartRounded, page);
    if (end != to + 1)
        warnings += withPage(texts.EndRounded, page);
    setEdit(fromBox, start);
    setEdit(toBox, end - 1);
    return true;
}

// Looks up the area's controls and messages for range(). The Custom radio decides whether the
// order and limit checks apply.
bool TZenoFrame::TImageDataStage::programRange(const TMemoryPage &area, int page, qint64 endLimit,
                                               const TLoadTexts &texts, qint64 &start, qint64 &end)
{
    const bool custom = f.S(area.Custom).Checked;
    return range(area.From, area.To, page, endLimit, custom,
                 {texts.Illegal, texts.EndOutside, texts.StartRounded, texts.EndRounded}, start, end);
}

// Scans the buffer once, noting the first and last data byte overall and the first and last one
// outside the range. Whether a miss is a warning or an error depends on the Custom radio.
bool TZenoFrame::TImageDataStage::coversData(const TMemoryPage &page, const TImageArea &area, qint64 capacity,
                                             qint64 base, const QString &areaName, const QString &fileName,
                                             qint64 start, qint64 end)
{
    // Bytes that read as erased memory are no data to program.
    const auto isData = [this](quint8 byte) { return byte != fill && byte != 0xFF; };
    const quint8 *bytes = area.Buffer.data();
    // Leaves out the spare tail and any extra room, which are no part of the device area.
    const qint64 size = std::min<qint64>(capacity, qint64(area.Buffer.size()));
    // first and last are offsets in the buffer, while the two outside values are device addresses.
    // That is why only the former get base added in the message.
    qint64 first = -1;
    qint64 last = -1;
    qint64 firstOutside = -1;
    qint64 lastOutside = -1;
    for (qint64 i = 0; i < size; ++i) {
        if (!isData(bytes[i]))
            continue;
        if (first < 0)
            first = i;
        last = i;
        const qint64 address = base + i;
        // The end is exclusive: for a range of 0x100 to 0x200, a byte at 0x1FF is covered and one
        // at 0x200 is not.
        if (address >= start && address < end)
            continue;
        if (firstOutside < 0)
            firstOutside = address;
        lastOutside = address;
    }
    // Also the result for a buffer that holds nothing but erased bytes.
    if (firstOutside < 0)
        return true;
    const auto hex = [](qint64 value) { return gIntToHex(QStringLiteral("0x"), 4, value); };
    // A typed range may leave data out on purpose: it compiles, and the
    // report says what stays unprogrammed.
    if (f.S(page.Custom).Checked) {
        warnings += areaName + QStringLiteral(": the typed range ") + hex(start) + QStringLiteral(" to ")
            + hex(end - 1) + QStringLiteral(" leaves out data of the file ") + QuotedText(fileName)
            + QStringLiteral(", which lies from ") + hex(firstOutside) + QStringLiteral(" to ") + hex(lastOutside)
            + QStringLiteral(".\n");
        return true;
    }
    return fail(areaName + QStringLiteral(": the programmed range ") + hex(start) + QStringLiteral(" to ")
                + hex(end - 1) + QStringLiteral(" leaves out data of the file ") + QuotedText(fileName)
                + QStringLiteral(", whose data lies from ") + hex(base + first) + QStringLiteral(" to ")
                + hex(base + last) + QStringLiteral(".\nPlease open the file on the ") + areaName
                + QStringLiteral(" page again.\n"));
}

// The order matters: the overlay changes both the bytes and the range edits, so it must come
// before programRange() reads the edits and before the data and checksum checks read the bytes.
bool TZenoFrame::TImageDataStage::flash()
{
    const TLoadTexts texts = flashTexts();
    if (!load(data.Flash, f.FFlashFileName, d.FlashSize, d.FlashStartAddress, ectl::heFlashOffset, texts))
        return false;
    if (d.GetIsSigmaDevice() && f.S(ectl::chOverlayPowerSettings).Checked)
        overlayTxPower();
    qint64 start = 0;
    qint64 end = 0;
    if (!programRange(TMemoryPage::of(TArea::Flash), d.FlashAlign, qint64(d.FlashStartAddress) + d.FlashSize, texts,
                      start, end)
        || !coversData(TMemoryPage::of(TArea::Flash), data.Flash, d.FlashSize, d.FlashStartAddress,
                       QStringLiteral("Flash"), f.FFlashFileName, start, end))
        return false;
    const bool holdsTxPower = kTxPowerOffset + kTxPowerBytes <= qint64(d.FlashSize);
    if (d.GetIsSigmaDevice() && holdsTxPower && !IsSigmaPowerSettingsValid(data.Flash.Buffer.data() + kTxPowerOffset))
        warnings += QStringLiteral(
            "The input hex file may contain 'Tx Power' parameter values which are out of range.  Please "
            "double-check that the imported 'Tx Power' parameter values are valid for your application.\n");
    data.Flash.Bytes = end - start;
    // Rounded up, so a partly filled last page counts as a whole one: 1000 bytes in 256-byte pages
    // take 4.
    data.Flash.Pages = int((data.Flash.Bytes + data.PageSize - 1) / data.PageSize);
    checkVectorSums(start);
    if (!withinBlockLimit(data.Flash.Pages))
        return false;
    // From here the start is an offset in the buffer. checkVectorSums() above and the page fields
    // below need the device address, so they use the local start.
    data.Flash.Start = start - d.FlashStartAddress;
    return field16(&NEW_CONFIG_IMAGE::FlashProgStart, start / d.FlashAlign, "FlashProgStart")
        && field16(&NEW_CONFIG_IMAGE::FlashProgEnd, end / d.FlashAlign, "FlashProgEnd");
}

void TZenoFrame::TImageDataStage::overlayTxPower()
{
    // The overlay programs the whole flash.
    f.S(ectl::radEntireFlash).Checked = true;
    f.S(ectl::radCustomFlash).Checked = false;
    const TSettingEntry &from = f.S(ectl::heFlashFrom);
    // The limits of the From box supply both ends of the range. programRange() reads these edits
    // back right after the overlay.
    setEdit(ectl::heFlashFrom, qint64(from.Minimum));
    setEdit(ectl::heFlashTo, qint64(from.Maximum));

    TDataArea area;
    area.Size = int(d.FlashSize);
    // The buffer is moved into the overlay's own area type and back, which avoids a copy. In
    // between data.Flash.Buffer must not be used, and pointers to its bytes should be taken only
    // after it has returned.
    area.Buffer = std::move(data.Flash.Buffer);
    f.applyTxPowerOverlay(area);
    data.Flash.Buffer = std::move(area.Buffer);

    // The backup goes next to the flash file, and only the last suffix is replaced: app.v2.hex
    // becomes app.v2.merge.
    const QFileInfo info(platform::resolveFileName(f.FFlashFileName));
    const QString backup = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".merge");
    saveMergeBackup(backup, flashFileKind != hfkBinary);
}

// Writes exactly FlashSize bytes, without the spare tail. A failed save is shown to the user but
// does not stop the compile.
void TZenoFrame::TImageDataStage::saveMergeBackup(const QString &fileName, bool hex)
{
    const quint8 *bytes = data.Flash.Buffer.data();
    bool saved = false;
    if (hex) {
        saved = SaveHexFile(fileName, bytes, qint32(d.FlashSize), 0);
    } else {
        QString reason;
        saved = platform::saveWholeFile(
            fileName, QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(d.FlashSize)), reason);
    }
    if (!saved)
        f.CustomMessageDlg(hex ? QStringLiteral("Failed to save backup Hex file!")
                               : QStringLiteral("Failed to save backup binary file!"),
                           mtError, {mbOK}, f.HelpContext);
}

// Reports checksum mismatches as warnings only and leaves the buffer to be programmed as it is.
void TZenoFrame::TImageDataStage::checkVectorSums(qint64 start)
{
    const auto warn = [this](const char *family, quint32 stored, quint32 computed) {
        warnings += platform::Format(
            QStringLiteral("The input file does not have a valid checksum.  This means that the firmware will not "
                           "execute when programmed into a target %s device.  The file CRC is 0x%4X and calculated "
                           "CRC is 0x%4X. To correct the checksum in the input FLASH file, please load the file into "
                           "VDS and then resave it with a valid checksum value.\n"),
            platform::FormatArgs{QString::fromLatin1(family), stored, computed});
    };
    quint32 stored = 0;
    quint32 computed = 0;
    if (d.NXP_LPC_FlashChecksum) {
        // The LPC sum is checked only when programming starts at address 0, so that the start of
        // the buffer is part of what gets programmed.
        if (start == 0 && !CalculateNXP_LPC_Checksum(data.Flash.Buffer.data(), stored, computed))
            warn("LPCxxxx", stored, computed);
    } else if (d.GetIsSigmaDevice()
               && !CalculateSigma500_Checksum(data.Flash.Buffer.data(), int(d.FlashSize), stored, computed)) {
        warn("Sigma", stored, computed);
    }
}

// Follows the same steps as flash(), but on the user signature's own size and addresses.
bool TZenoFrame::TImageDataStage::userSig()
{
    const TLoadTexts texts = userSigTexts();
    if (!load(data.UserSig, f.FUserSigFileName, d.UserSignatureSize, d.UserSignatureOffset, ectl::heUserSigOffset,
              texts))
        return false;
    qint64 start = 0;
    qint64 end = 0;
    if (!programRange(TMemoryPage::of(TArea::UserSig), d.FlashAlign, qint64(d.UserSignatureStart) + d.UserSignatureSize,
                      texts, start, end)
        || !coversData(TMemoryPage::of(TArea::UserSig), data.UserSig, d.UserSignatureSize, d.UserSignatureStart,
                       f.FUserSigAreaName, f.FUserSigFileName, start, end))
        return false;
    data.UserSig.Bytes = end - start;
    data.UserSig.Pages = int((data.UserSig.Bytes + data.PageSize - 1) / data.PageSize);
    // The flash pages are already counted at this point, because run() calls flash() first; both
    // areas share one block limit.
    if (!withinBlockLimit(qint64(data.Flash.Pages) + data.UserSig.Pages))
        return false;
    // Buffer offset 0 holds the area's first address.
    data.UserSig.Start = start - d.UserSignatureStart;
    // Turns an address within the area into one relative to the application section. With an
    // offset of 0x8000, a section offset of 0 and 0x100-byte pages, a start of 0x200 gives page
    // 0x82.
    const qint64 base = qint64(d.UserSignatureOffset) - d.FlashAppSectionOffset;
    return field16(&NEW_CONFIG_IMAGE::FlashProgStart, (base + start) / d.FlashAlign, "FlashProgStart")
        && field16(&NEW_CONFIG_IMAGE::FlashProgEnd, (base + end) / d.FlashAlign, "FlashProgEnd");
}

// Sigma devices take an NVR image, made of data followed by a mask, either merged from a NEF
// parameter file or loaded as plain data. Other devices take the file's bytes over the chosen
// range.
bool TZenoFrame::TImageDataStage::eeprom()
{
    const TLoadTexts texts = eepromTexts(f.FEepromAreaName);
    const bool sigma = d.GetIsSigmaDevice();
    // The suffix is compared in upper case, so .nef and .NEF are treated alike. On other devices
    // the suffix has no special meaning.
    const bool nef = sigma && QFileInfo(f.FEepromFileName).suffix().toUpper() == QLatin1String("NEF");
    TImageArea &area = data.Eeprom;
    if (nef) {
        const QString path = platform::resolveFileName(f.FEepromFileName);
        if (!QFileInfo(path).isFile())
            return fail(texts.HexOpen + QuotedText(f.FEepromFileName));
        // The NVR image is 512 bytes whatever the device's EEPROM size.
        if (!allocate(area, std::max<qint64>(d.EepromSize, kNvrImageSize), texts))
            return false;
        QString error;
        // The span has a fixed length, so the buffer must hold at least kNvrImageSize bytes; the
        // larger of the two sizes passed to allocate() ensures that.
        if (!MergeNvrParameters(path, std::span<quint8, kNvrImageSize>(area.Buffer.data(), kNvrImageSize), error)) {
            errors = error;
            return false;
        }
        setEdit(ectl::heEepromFrom, 0);
        setEdit(ectl::heEepromTo, kNvrDataSize);
    } else {
        if (!load(area, f.FEepromFileName, d.EepromSize, 0, ectl::heEepromOffset, texts, sigma ? kNvrImageSize : 0))
            return false;
    }
    qint64 start = 0;
    qint64 end = 0;
    if (!programRange(TMemoryPage::of(TArea::Eeprom), ep, d.EepromSize, texts, start, end))
        return false;
    // The NVR image is programmed whole; its mask picks the bytes.
    if (!sigma
        && !coversData(TMemoryPage::of(TArea::Eeprom), area, d.EepromSize, 0, f.FEepromAreaName, f.FEepromFileName,
                       start, end))
        return false;
    if (sigma) {
        if (!nef) {
            // The mask follows the data, one byte per data byte. A range of 0x10 to 0x20 with
            // exclusive end sets mask bytes 0x10 to 0x1F to 1. Clearing first removes fill or file
            // bytes, and the loop bounds keep the writes inside the mask.
            quint8 *mask = area.Buffer.data() + kNvrDataSize;
            std::fill(mask, mask + kNvrDataSize, quint8(0));
            for (qint64 i = std::max<qint64>(start, 0); i < std::min<qint64>(end, kNvrDataSize); ++i)
                mask[i] = 1;
        }
        // The chosen range now lives in the mask, so the whole image is sent whatever the edits
        // say.
        start = 0;
        end = kNvrImageSize;
    }
    area.Start = start;
    area.Bytes = end - start;
    // Counted in kBlockData units, unlike the flash areas, which use the programmer's page size.
    area.Pages = int((area.Bytes + kBlockData - 1) / kBlockData);
    return field16(&NEW_CONFIG_IMAGE::EepromProgStart, start / ep, "EepromProgStart")
        && field16(&NEW_CONFIG_IMAGE::EepromProgEnd, end / ep, "EepromProgEnd");
}

// Borrows the EEPROM area and its configuration fields to carry the sector list, which works only
// because run() calls it when no EEPROM is programmed.
bool TZenoFrame::TImageDataStage::sectorErase()
{
    const TSettingEntry &first = f.S(ectl::heWinbondStart);
    const TSettingEntry &last = f.S(ectl::heWinbondEnd);
    // Equal addresses are refused too. This message replaces the text in errors instead of being
    // added to it, and the Erase page is marked as the one to show.
    if (first.Number >= last.Number) {
        errors = QStringLiteral(
            "ERROR - The Winbond Start sector erase address must be less than the End sector erase address");
        f.FActivePage = ectl::tsErase;
        return false;
    }
    const int sector = first.Alignment;
    if (!checkPageSize(sector, QStringLiteral("sector erase")))
        return false;
    const qint64 start = first.Number;
    const qint64 end = last.Number + 1;
    TImageArea &area = data.Eeprom;
    // Bytes holds one byte per sector, not the size erased: 0 to 0x1FFFFF in 4096-byte sectors
    // gives 512.
    area.Bytes = (end - start) / sector;
    area.Pages = int((area.Bytes + kBlockData - 1) / kBlockData);
    // The sector blocks carry fill bytes; the buffer holds every one of them.
    const qint64 capacity = std::max<qint64>(kSectorEraseCapacity, qint64(area.Pages) * kBlockData);
    if (!allocate(area, capacity, eepromTexts(f.FEepromAreaName)))
        return false;
    area.Start = 0;
    return field16(&NEW_CONFIG_IMAGE::EepromProgStart, start / sector, "EepromProgStart")
        && field16(&NEW_CONFIG_IMAGE::EepromProgEnd, end / sector, "EepromProgEnd");
}

bool TZenoFrame::TImageDataStage::blankChecks()
{
    // An entire-area check returns the device limits and leaves the edits alone. Otherwise range()
    // treats the edits as typed, cuts the end at the area's limit and writes the rounded values
    // back.
    const auto blankRange = [&](TArea area, int page, qint64 entireStart, qint64 entireEnd, const QString &prefix,
                                const QString &outside, const QString &roundedDown, qint64 &start, qint64 &end) {
        const TMemoryPage &controls = TMemoryPage::of(area);
        if (f.S(controls.EraseEntire).Checked) {
            start = entireStart;
            end = entireEnd;
            return true;
        }
        return range(controls.EraseFrom, controls.EraseTo, page, entireEnd, true,
                     {QString(), prefix + outside, prefix + roundedDown,
                      prefix + QStringLiteral("Blank Check End Address rounded up to %d byte boundary.\n")},
                     start, end);
    };
    qint64 start = 0;
    qint64 end = 0;
    // Flash and user signature share the FlashBlank fields, so only one of them can be checked;
    // flash comes first when both boxes are ticked.
    if (f.S(ectl::chBlankCheckFlash).Checked) {
        if (!blankRange(TArea::Flash, d.FlashAlign, d.FlashStartAddress, qint64(d.FlashStartAddress) + d.FlashSize,
                        QString(), QStringLiteral("Blank Check End Address outside flash area.\n"),
                        QStringLiteral("Blank Check Start Address rounded down to %d byte boundary.\n"), start, end)
            || !field16(&NEW_CONFIG_IMAGE::FlashBlankStart, start / d.FlashAlign, "FlashBlankStart")
            || !field16(&NEW_CONFIG_IMAGE::FlashBlankEnd, end / d.FlashAlign, "FlashBlankEnd"))
            return false;
    } else if (f.S(ectl::chBlankCheckUserSig).Checked) {
        const QString prefix = f.FUserSigAreaName + QLatin1Char(' ');
        const qint64 base = qint64(d.UserSignatureOffset) - d.FlashAppSectionOffset;
        if (!blankRange(TArea::UserSig, d.FlashAlign, d.UserSignatureStart,
                        qint64(d.UserSignatureStart) + d.UserSignatureSize, prefix,
                        QStringLiteral("Blank Check End Address outside flash area.\n"),
                        QStringLiteral("Blank Check Start Address rounded down to %d byte boundary.\n"), start, end)
            || !field16(&NEW_CONFIG_IMAGE::FlashBlankStart, (base + start) / d.FlashAlign, "FlashBlankStart")
            || !field16(&NEW_CONFIG_IMAGE::FlashBlankEnd, (base + end) / d.FlashAlign, "FlashBlankEnd"))
            return false;
    }
    // Independent of the checks above, since the EEPROM range has fields of its own.
    if (f.S(ectl::chBlankCheckEeprom).Checked) {
        const QString prefix = f.FEepromAreaName + QLatin1Char(' ');
        if (!blankRange(TArea::Eeprom, ep, 0, d.EepromSize, prefix,
                        QStringLiteral("Blank Check End Address outside area.\n"),
                        QStringLiteral("Blank Check Start Address rounded down to %d byte boundary.\n"), start, end)
            || !field16(&NEW_CONFIG_IMAGE::EepromBlankStart, start / ep, "EepromBlankStart")
            || !field16(&NEW_CONFIG_IMAGE::EepromBlankEnd, end / ep, "EepromBlankEnd"))
            return false;
    }
    return true;
}

// Sets the page sizes, loads the areas in image order, then fills in the base page and the block
// layout, and ends with the blank checks. Each step returns false after reporting, which ends the
// run.
bool TZenoFrame::TImageDataStage::run()
{
    data.Release();
    data.PageSize = d.GetProgrammerFlashPageSize();
    ep = f.EepromPageSize();
    NEW_CONFIG_IMAGE &config = f.FConfigImage;

    const bool flashProgrammed = programmed(ectl::radFlashNone, ectl::tsFlash);
    const bool userSigProgrammed = programmed(ectl::radUserSigNone, ectl::tsUserSig);
    const bool eepromProgrammed = programmed(ectl::radEepromNone, ectl::tsEeprom);
    // Sector erase and EEPROM programming both use data.Eeprom and the EepromProg fields, so an
    // EEPROM to be programmed takes precedence.
    const bool sectors = !eepromProgrammed && (d.GetIsWinbondDevice() || d.GetIsMacronixOrSpansionOrMicronDevice())
        && f.S(ectl::chEraseDevice).Checked && f.S(ectl::cbdWinbondErase).ItemIndex == 1;
    // FlashAlign also divides the base page of every project with a device.
    if ((!d.DeviceName.isEmpty() && !checkPageSize(d.FlashAlign, QStringLiteral("Flash")))
        || ((eepromProgrammed || f.S(ectl::chBlankCheckEeprom).Checked)
            && !checkPageSize(ep, f.FEepromAreaName)))
        return false;

    if (flashProgrammed && !flash())
        return false;
    if (userSigProgrammed && !userSig())
        return false;
    const TSettingEntry &bootLoader = f.S(ectl::chBootLoader);
    // Placed after both flash-type areas because they set FlashProgEnd, which counts pages of
    // FlashAlign bytes, not bytes.
    if (bootLoader.Shown && bootLoader.Checked && config.FlashProgEnd < 0x100)
        return fail(QStringLiteral("Invalid Boot Loader Project, FlashProgEnd < 0x0100\n"));

    // Wider than userSigProgrammed: a blank check alone also makes the area count as used.
    const bool userSigUsed = f.S(ectl::tsUserSig).Shown
        && (f.S(ectl::chBlankCheckUserSig).Checked || !f.S(ectl::radUserSigNone).Checked);
    const quint32 baseAddress = userSigUsed && d.GetIsEnergyMicroDevice() ? d.UserSignatureOffset : d.FlashStartAddress;
    const quint32 basePage = d.FlashAlign > 0 ? baseAddress / d.FlashAlign : 0;
    // The page number is split into two 16-bit halves: address 0x0FE00000 in 0x800-byte pages is
    // page 0x1FC00, stored as areaStart 0xFC00 and upperAdr 1.
    config.ExtraConfig.areaStart = quint16(basePage);
    config.ExtraConfig.upperAdr = quint16(basePage >> 16);

    if (eepromProgrammed ? !eeprom() : sectors && !sectorErase())
        return false;

    if (!withinBlockLimit(data.TotalPages()))
        return false;
    const int codeStart = TProjectImageWriter::kLeadingBlocks;
    // The three fields are block numbers in sequence. With 10 flash, 2 user signature and 4 EEPROM
    // pages, data starts 12 blocks after the code start and the image ends 16 after it, one past
    // the last block.
    config.ExtFlashCodeStart = quint16(codeStart);
    config.ExtFlashDataStart = quint16(codeStart + data.Flash.Pages + data.UserSig.Pages);
    config.ExtFlashImageEnd = quint16(config.ExtFlashDataStart + data.Eeprom.Pages);
    f.FFuseImage.ExtraConfigBlock = 0;
    return blankChecks();
}

int TZenoFrame::EepromPageSize() const
{
    bool number = false;
    // Text that is no number falls back to the device's alignment, but a typed 0 is returned as 0
    // and then stopped by checkPageSize().
    const int size = S(ectl::cbEepromPage).Text.trimmed().toInt(&number);
    return number ? size : FDevice->EEPROMAlign;
}

// On failure the buffers are released, while the collected messages, the changed edits and the
// configuration fields already written remain.
bool TZenoFrame::LoadImageData(TImageData &data, QString &errors, QString &warnings)
{
    TImageDataStage stage(*this, data, errors, warnings);
    if (stage.run())
        return true;
    data.Release();
    return false;
}
