// The ELF page: an AVR executable split into a flash and an EEPROM file
// (Intel HEX, from address 0) and two fuse files beside it, the device
// chosen by its signature, and the split files taken by the memory pages
// and the fuse sets.
#include "Common/project/ZenoFrame.h"

#include "Common/devices/Device.h"
#include "Common/files/Hexfile.h"
#include "Common/project/FuseFile.h"
#include "Common/project/FuseFrame.h"
#include "components/UtilsText.h"
#include "platform/ElfFile.h"
#include "platform/FileResolver.h"
#include "platform/Notifier.h"
#include "platform/VXInifiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Section of the project's work file under which this page keeps its paths and the signature; with
// another text, values already stored in projects would no longer be found.
const QString kElf = QStringLiteral("ELF File");

// The AVR toolchain's address spaces: flash lies below the data space.
constexpr quint64 kDataSpace = 0x800000;
constexpr quint64 kEepromSpace = 0x810000;

constexpr quint32 kNoBits = 8;      // SHT_NOBITS
constexpr quint64 kAllocated = 0x2; // SHF_ALLOC
constexpr quint32 kLoad = 1;        // PT_LOAD

// Where a section is loaded: its address moved by the load segment that
// holds it (initialised data sits in flash behind the code), else its address.
quint64 loadAddress(const platform::ElfFile::Section &section, const QList<platform::ElfFile::Segment> &segments)
{
    // The whole section must fit in one load segment, and the first match wins. Example: a section
    // at 0x800100 of 0x20 bytes, in a segment with virtual address 0x800100 and physical address
    // 0x1234, loads at 0x1234.
    for (const platform::ElfFile::Segment &segment : segments)
        if (segment.type == kLoad && section.address >= segment.virtualAddress
            && section.address + section.size <= segment.virtualAddress + segment.memorySize)
            return section.address - segment.virtualAddress + segment.physicalAddress;
    return section.address;
}

// Every allocated section with contents that loads into flash, at its load
// address; gaps between them read 0xFF.
QByteArray flashImage(const platform::ElfFile &elf)
{
    const QList<platform::ElfFile::Segment> segments = elf.segments();
    // Grows as needed, so the sections may come in any address order; index 0 is flash address 0.
    QByteArray image;
    for (const platform::ElfFile::Section &section : elf.sections()) {
        // Drops what takes no room in flash: debug and symbol sections aren't allocated, and a
        // section like .bss has a size but no bytes in the file.
        if (!(section.flags & kAllocated) || section.type == kNoBits || section.size == 0)
            continue;
        const quint64 address = loadAddress(section, segments);
        // Tested on the load address, not the section's own: initialised data has moved down into
        // flash by now and stays, while EEPROM contents at 0x810000 are still above the limit and
        // drop out. A section ending exactly at 0x800000 is kept.
        if (address + section.size > kDataSpace)
            continue;
        const std::optional<QByteArray> data = elf.sectionData(section.index);
        if (!data || data->isEmpty())
            continue;
        // Example: the image holds 0x100 bytes and 0x20 bytes load at 0x110. The end is 0x130, so
        // 0x30 bytes of 0xFF are appended and the last 0x20 overwritten, leaving a gap of 0x10
        // bytes.
        const qsizetype end = qsizetype(address) + data->size();
        if (image.size() < end)
            image.append(end - image.size(), char(0xFF));
        // Replaces as many bytes as it inserts, so nothing behind them shifts; where sections
        // overlap, the later one wins.
        image.replace(qsizetype(address), data->size(), *data);
    }
    return image;
}

// Gives the stem for the split files' names. Just the last suffix goes: "app.v2.elf" becomes
// "app.v2", and a name without a suffix comes back unchanged.
QString withoutExtension(const QString &path)
{
    const QFileInfo info(path);
    return info.suffix().isEmpty() ? path : path.left(path.size() - info.suffix().size() - 1);
}

void showDirect(const QString &text, TMsgDlgType type)
{
    platform::currentNotifier().showMessage(text, type, {mbOK});
}

} // namespace

// Records one of the page's files in its box and in the work file; an empty path clears both. The
// hint holds the full path, and the other methods read it back from there, since the view may
// shorten the text. The work file isn't flushed here: callers set several files and then call
// UpdateFile once.
void TZenoFrame::setElfFile(TEditorControl control, const char *fullKey, const char *relativeKey, const QString &path)
{
    TSettingEntry &box = S(control);
    box.Text = path;
    box.Hint = path;
    if (!FWorkFile)
        return;
    FWorkFile->WriteString(kElf, QLatin1String(fullKey), path);
    FWorkFile->WriteString(kElf, QLatin1String(relativeKey),
                           path.isEmpty() ? QString() : QDir(FProjectFolder).relativeFilePath(path));
}

// Runs the writer and reports a failure if interactive. The writer may leave the error text empty,
// as the Intel HEX one does; the message then names just the file.
bool TZenoFrame::writeSplitFile(const QString &path, const std::function<bool(QString &error)> &write,
                                bool interactive)
{
    QString error;
    if (write(error))
        return true;
    if (interactive)
        showDirect(QStringLiteral("Error writing file ") + QuotedText(path) + (error.isEmpty() ? QString() : QStringLiteral("\n") + error),
                   mtError);
    return false;
}

// Splits the ELF and points the page's boxes at the results. A part the ELF lacks gets an empty
// name, so nothing from an earlier ELF stays listed. Returns false if the ELF can't be opened or a
// split file can't be written; the signature is 0 if the ELF has none. Without interactive, this
// method's own messages are held back.
bool TZenoFrame::ExtractFromELF(const QString &elfFileName, bool interactive, quint64 &signature)
{
    signature = 0;
    const QString path = platform::resolveFileName(elfFileName);
    if (!QFileInfo(path).isFile()) {
        if (interactive)
            showDirect(QStringLiteral("ELF File ") + QuotedText(elfFileName) + QStringLiteral(" not found!"), mtError);
        // The boxes keep their paths here, but the split files may have gone from disk too, so the
        // panels are checked again.
        UpdateELFVisibility();
        return false;
    }
    // The split files land beside the ELF: "main.elf" gives "main_Flash.hex", "main_Eeprom.hex",
    // "main_Fuses.vff" and "main_Lock.vff".
    const QString base = withoutExtension(path);
    const platform::ElfFile elf(path);
    if (!elf.isOpen()) {
        if (interactive)
            showDirect(QStringLiteral("Error loading file ") + path + QLatin1Char('\n') + elf.errorString(), mtError);
        return false;
    }

    // The lowest byte comes first: 0F 95 1E gives 0x1E950F. Stopping after 8 bytes keeps the shift
    // within the 64 bits of the result.
    if (const std::optional<QByteArray> bytes = elf.section(".signature"))
        for (qsizetype i = 0; i < qMin<qsizetype>(bytes->size(), 8); ++i)
            signature |= quint64(quint8(bytes->at(i))) << (8 * i);

    // Once false it stays false, but the remaining parts are still split, so one locked file
    // doesn't hold up the others.
    bool written = true;
    // Writes one split file: its name, or empty when it could not be written.
    const auto split = [&](const QString &file, const std::function<bool(QString &error)> &write) {
        if (writeSplitFile(file, write, interactive))
            return file;
        written = false;
        return QString();
    };
    // Returns a writer for split() to run. It holds its own copies of name and bytes, which are
    // cheap because Qt shares the data until it is changed.
    const auto hex = [](const QString &file, const QByteArray &bytes) {
        return [file, bytes](QString &) {
            return SaveHexFile(file, reinterpret_cast<const quint8 *>(bytes.constData()), qint32(bytes.size()), 0);
        };
    };
    // The ELF's path is held by reference, so this writer must run before the method returns;
    // split() runs it at once.
    const auto fuseForm = [&path](const QString &file, const QByteArray &bytes) {
        return [file, bytes, &path](QString &error) { return FuseFile::writeElfForm(file, path, bytes, &error); };
    };

    const QString flashFile = base + QStringLiteral("_Flash.hex");
    const QByteArray flash = flashImage(elf);
    QString flashName;
    if (!flash.isEmpty())
        flashName = split(flashFile, hex(flashFile, flash));
    else if (QFile::exists(flashFile))
        QFile::remove(flashFile); // an older split's flash is no part of this file
    // Reached with an empty name when there is no flash or the write failed; the box and both keys
    // are then cleared, and takeSplitFiles has nothing to load.
    setElfFile(ectl::edELFFlashFile, "FlashFileName", "Relative FlashFileName", flashName);

    QString eepromName;
    // Taken straight from the section, so its bytes start at 0 in the HEX file whatever address
    // the section has in the ELF.
    const std::optional<QByteArray> eeprom = elf.section(".eeprom");
    if (eeprom && !eeprom->isEmpty()) {
        const QString eepromFile = base + QStringLiteral("_Eeprom.hex");
        eepromName = split(eepromFile, hex(eepromFile, *eeprom));
    }
    setElfFile(ectl::edELFEEPROMFile, "EepromFileName", "Relative EepromFileName", eepromName);

    QString fuseName;
    const std::optional<QByteArray> fuses = elf.section(".fuse");
    if (fuses && !fuses->isEmpty()) {
        const QString values = FuseFile::hexValues(*fuses);
        // Bytes that are all 0xFF carry no fuse setting: no file is written and the name stays
        // empty, but the result is still true. One other byte is enough to go on: FF FF FF is
        // refused, 62 D9 FF is written.
        if (fuses->count(char(0xFF)) == fuses->size()) {
            if (interactive)
                platform::currentNotifier().showMessage(
                    QStringLiteral("The Fuse values decoded from the ELF file are not valid for the selected target "
                                   "device.\n\n")
                        + QStringLiteral("ELF File:\t\t\t") + path + QStringLiteral("\n")
                        + QStringLiteral("ELF File Fuse values:\t") + values
                        + QStringLiteral("\n\nThese fuse values will therefore not be imported.\nPlease manually "
                                         "select the fuse values for this project."),
                    mtWarning, {mbOK});
        } else {
            const QString fuseFile = base + QStringLiteral("_Fuses.vff");
            fuseName = split(fuseFile, fuseForm(fuseFile, *fuses));
        }
    }
    setElfFile(ectl::edELFFuses, "Fuse File", "Relative Fuse File", fuseName);
    // Read back from the file just written, so the box shows what is on disk; an empty name
    // empties the box.
    S(ectl::edELFFuseValues).Text = LoadFuseString(fuseName);

    // Unlike the fuses, lock bytes of all 0xFF are written too, since that is a valid setting: no
    // lock.
    QString lockName;
    const std::optional<QByteArray> locks = elf.section(".lock");
    if (locks && !locks->isEmpty()) {
        const QString lockFile = base + QStringLiteral("_Lock.vff");
        lockName = split(lockFile, fuseForm(lockFile, *locks));
    }
    setElfFile(ectl::edELFSecurity, "Lock File", "Relative Lock File", lockName);
    S(ectl::edELFSecurityValues).Text = LoadFuseString(lockName);
    // The sets read their file when the project loaded; a rewritten file is
    // read again so this compile packs its bytes, not the previous build's.
    for (TFuseFrame *set : {fFusePreErase, fFusePostErase, fFusePreLock, fFuseLockBytes})
        if (set && set->ReadFromFileChecked() && !set->FuseFile().isEmpty()
            && (QFileInfo(set->FuseFile()) == QFileInfo(fuseName) || QFileInfo(set->FuseFile()) == QFileInfo(lockName)))
            set->ImportFuses(set->FuseFile(), false, interactive);
    // One flush for all the keys set above.
    if (FWorkFile)
        FWorkFile->UpdateFile();
    // Comes last because it reads the hints that the steps above have set.
    UpdateELFVisibility();
    return written;
}

// The fuse bytes as text for a values box, or an empty string when there is no file to read.
QString TZenoFrame::LoadFuseString(const QString &fileName)
{
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return QString();
    return TVXIniFile(fileName).ReadString(FuseFile::kHexFuses, FuseFile::kValues, QString());
}

// A panel shows while its box names a file that exists. Call it again after the hints or the files
// on disk change, as nothing here watches them.
void TZenoFrame::UpdateELFVisibility()
{
    const struct
    {
        TEditorControl Panel, Box;
    } panels[] = {{ectl::panELFFlash, ectl::edELFFlashFile},
                  {ectl::panELFEEPROM, ectl::edELFEEPROMFile},
                  {ectl::panELFFuses, ectl::edELFFuses},
                  {ectl::panELFSecurity, ectl::edELFSecurity}};
    for (const auto &panel : panels) {
        const QString &file = S(panel.Box).Hint;
        S(panel.Panel).Shown = !file.isEmpty() && QFileInfo::exists(file);
    }
}

// Brings the buttons and path boxes in line with the hints; call it after the ELF's path changes.
// The buttons need the ELF itself, not its split files.
void TZenoFrame::EnableELFOptions()
{
    const QString &file = S(ectl::edELFFile).Hint;
    const bool exists = !file.isEmpty() && QFileInfo::exists(file);
    for (const TEditorControl name : {ectl::btnPreviewELF, ectl::btnClear, ectl::btnExtract})
        S(name).Enabled = exists;
    // The path boxes show their hint; the view shortens it to the box's width.
    for (const TEditorControl name :
         {ectl::edELFFile, ectl::edELFFlashFile, ectl::edELFEEPROMFile, ectl::edELFFuses, ectl::edELFSecurity})
        S(name).Text = S(name).Hint;
}

// Fills a size box and a checksum box from a HEX file. The area is filled with 0xFF before
// loading, so gaps in the file count as erased memory in the checksum. An empty or missing file
// clears both boxes.
void TZenoFrame::elfPreview(const QString &fileName, TEditorControl sizeBox, TEditorControl crcBox)
{
    TSettingEntry &size = S(sizeBox);
    TSettingEntry &crc = S(crcBox);
    if (fileName.isEmpty() || !QFileInfo::exists(fileName)) {
        size.Text.clear();
        crc.Text.clear();
        return;
    }
    // The area grows to the file's highest address, up to 16 MB.
    constexpr qint32 kLargest = 0x1000000;
    qint32 capacity = 0x10000;
    std::vector<quint8> area;
    HexFileBuffer buffer;
    for (;;) {
        // Each pass starts afresh: assign may move the storage, so the pointer must be taken
        // again, and flags from the smaller pass would keep the loop going.
        area.assign(size_t(capacity), 0xFF);
        buffer = HexFileBuffer{};
        buffer.bufferSize = capacity;
        buffer.data = area.data();
        if (!loadHexFile(fileName, buffer))
            return;
        if (!(buffer.flags & hffBeyondBuffer) || capacity == kLargest)
            break;
        // At least doubles, and goes straight to the highest address if that is further. From
        // 0x10000 with a highest address of 0x45678, the next capacity is 0x45679, enough in one
        // step.
        capacity = qBound(capacity * 2, buffer.maxAddress + 1, kLargest);
    }
    // The limit keeps the checksum inside the area when the file reaches beyond 16 MB. The size
    // has at least four digits: 0x1A2 shows as 0x01A2, 0x12345 in full.
    const qint32 extent = qMin(buffer.highOffset, capacity);
    size.Text = QStringLiteral(" 0x") + QString::number(extent, 16).toUpper().rightJustified(4, QLatin1Char('0'));
    crc.Text = QString::asprintf("0x%04X", w_chckSum(area.data(), extent));
}

void TZenoFrame::GetELFFlashPreview(const QString &fileName)
{
    elfPreview(fileName, ectl::edELFFlashSize, ectl::edELFFlashCRC);
}

void TZenoFrame::GetELFEepromPreview(const QString &fileName)
{
    elfPreview(fileName, ectl::edELFEepromSize, ectl::edELFEepromCRC);
}

// Hands a split fuse or lock file to its set if the number of bytes is the one the set expects.
// That number belongs to the device, so a device must have been chosen first. With no split file,
// the set is left as it is.
void TZenoFrame::importElfFuses(TFuseFrame *set, TEditorControl fileBox, TEditorControl valuesBox, const QString &what)
{
    const QString file = S(fileBox).Hint;
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    // A file without the count reads as 0 and so fails the comparison for a set that has fuses.
    const int count = TVXIniFile(file).ReadInteger(FuseFile::kHexFuses, FuseFile::kCount, 0);
    const int expected = set->GetFuseCount();
    if (count != expected) {
        const QString lower = what.toLower();
        platform::currentNotifier().showMessage(
            QStringLiteral("Action:\tImport Fuse Bytes from ELF File\nResult:\tFAIL\n\n")
                + QStringLiteral("File Name:\t\t\t") + S(ectl::edELFFile).Hint + QStringLiteral("\n") + what
                + QStringLiteral(" Bytes from ELF File:\t\t") + S(valuesBox).Text + QStringLiteral("\n\nNumber of ")
                + lower + QStringLiteral(" bytes:\t\t") + QString::number(count) + QStringLiteral("\nNumber of ")
                + lower + QStringLiteral(" bytes expected:\t") + QString::number(expected)
                + QStringLiteral("\n\nThe ELF File contains too many ") + what
                + QStringLiteral(" Bytes to map to the fuses of the Target IC.\nThe ELF Fuse values have therefore not "
                                 "been imported.\nPlease check your ELF ")
                + what + QStringLiteral(" Byte settings are correct."),
            mtWarning, {mbOK});
        return;
    }
    set->SetFuseFile(file);
}

void TZenoFrame::btnBrowseClick()
{
    if (!FOpenDialog)
        return;
    const QString chosen = FOpenDialog->ChooseFileToOpen(QStringLiteral("Select an Atmel ELF file..."),
                                                         QStringLiteral("Atmel ELF files (*.ELF)|*.ELF"), QString(),
                                                         FProjectFolder);
    // Cancelling the dialog gives an empty name; the import is then skipped and the page keeps its
    // present ELF.
    const QString path = chosen.isEmpty() ? QString() : platform::resolveFileName(chosen);
    if (!path.isEmpty() && QFileInfo(path).isFile())
        importElf(path);
    EnableELFOptions();
}

// Takes a newly chosen ELF into the project in a fixed order: record the path, split, settle the
// device, load the split files, then preview. Loading must wait for the device, which decides the
// pages shown and the fuse counts. If splitting fails, the path stays recorded but device and
// memory pages are untouched.
void TZenoFrame::importElf(const QString &path)
{
    // Stored before splitting because EnableELFOptions and the message in importElfFuses read the
    // ELF's path from this box.
    setElfFile(ectl::edELFFile, "Name", "Relative Name", path);
    quint64 signature = 0;
    if (!ExtractFromELF(path, true, signature))
        return;
    EnableELFOptions();
    const QString preface =
        QStringLiteral("The selected ELF file does not have a 'Target Device (IC)' defined so Vextools does not know "
                       "which device to use for this project.\n");
    // Three ways to a device: a signature in the ELF narrows the choice; without one, a device
    // already set in the project may be kept; otherwise the user has to choose.
    if (signature != 0) {
        const QString text = FormatSignature(qint64(signature));
        S(ectl::edELFSignature).Text = text;
        if (FWorkFile)
            FWorkFile->WriteString(kElf, QStringLiteral("Signature"), text);
        CustomMessageDlg(preface + QStringLiteral("The ELF file does specify the following signature:\n\n")
                             + QStringLiteral("Device signature:\t") + text
                             + QStringLiteral("\n\nPlease select a valid 'Target Device (IC)' from the following list "
                                              "of devices, they will be automatically filtered to only show devices "
                                              "with this signature.\nIt is important to also select the correct "
                                              "'Programming Interface' e.g. SPI, JTAG, PDI, TPI."),
                         mtInformation, {mbOK}, HelpContext);
        SelectDevice(signature);
    } else if (FDevice->UniqueId != 0) {
        const QString device = S(ectl::edELFDeviceCode).Text;
        const int answer = CustomMessageDlg(
            QStringLiteral("Warning: No 'Target Device' is defined in selected ELF file.\n") + preface
                + QStringLiteral("\nHowever, the programming project is already set up for the following device:\n")
                + QStringLiteral("Device:\t\t\t") + device + QStringLiteral("\nProgramming Interface:\t")
                + S(ectl::edELFProgInterface).Text
                + QStringLiteral("\n\nDo you want to use the existing target device ") + QuotedText(device)
                + QStringLiteral(" and settings in this project?"),
            mtInformation, {mbYes, mbNo}, HelpContext);
        // Closing the dialog counts as No: the present device is kept on a clear Yes alone.
        if (answer != mrYes)
            SelectDevice(~quint64(0));
    } else {
        CustomMessageDlg(QStringLiteral("Warning: No 'Target Device' is defined in selected ELF file\n\n") + preface
                             + QStringLiteral("Please select the appropriate 'Target Device' now from the following "
                                              "list of devices."),
                         mtInformation, {mbOK}, HelpContext);
        SelectDevice(~quint64(0));
    }

    // Asked again because the selection above may have ended without a device; the split files
    // then stay on this page and aren't loaded.
    if (FDevice->UniqueId != 0)
        takeSplitFiles();
    // The previews need just the HEX files, so they run without a device too; an empty hint clears
    // its boxes.
    GetELFFlashPreview(S(ectl::edELFFlashFile).Hint);
    GetELFEepromPreview(S(ectl::edELFEEPROMFile).Hint);
    const QString text = signature ? FormatSignature(qint64(signature)) : QString();
    // Repeats the value for an ELF with a signature; for one without, it wipes what an earlier ELF
    // left in the box and the work file.
    S(ectl::edELFSignature).Text = text;
    if (FWorkFile) {
        FWorkFile->WriteString(kElf, QStringLiteral("Signature"), text);
        FWorkFile->UpdateFile();
    }
}

void TZenoFrame::takeSplitFiles()
{
    // The split files start at 0 and need no offset chosen in a preview.
    const QString flash = S(ectl::edELFFlashFile).Hint;
    // Memory whose page isn't shown is skipped, even if the ELF has contents for it.
    if (pageShown(ectl::tsFlash) && !flash.isEmpty() && QFileInfo::exists(flash))
        takeDataFile(TArea::Flash, flash, false);
    const QString eeprom = S(ectl::edELFEEPROMFile).Hint;
    if (pageShown(ectl::tsEeprom) && !eeprom.isEmpty() && QFileInfo::exists(eeprom))
        takeDataFile(TArea::Eeprom, eeprom, false);
    // Devices programmed over their UART take their fuses before the erase.
    TFuseFrame *fuses = GetDefaultFuseTab(FDevice->MicroType) == ectl::tsPreLock ? fFusePreErase : fFusePostErase;
    importElfFuses(fuses, ectl::edELFFuses, ectl::edELFFuseValues, QStringLiteral("Fuse"));
    importElfFuses(fFuseLockBytes, ectl::edELFSecurity, ectl::edELFSecurityValues, QStringLiteral("Lock"));
}

// Splits the present ELF again, for instance after a new build. The signature is dropped, so the
// device stays, and the memory pages aren't loaded from here; fuse sets that read from the split
// files are refreshed by ExtractFromELF.
void TZenoFrame::btnExtractClick()
{
    quint64 unused = 0;
    ExtractFromELF(S(ectl::edELFFile).Hint, true, unused);
    EnableELFOptions();
}

// Makes the project forget the ELF and its split files. The files stay on disk, and what the
// memory pages and fuse sets have already taken isn't touched here.
void TZenoFrame::btnClearClick()
{
    // The keys must match those used in importElf and ExtractFromELF, or a cleared path would
    // remain in the work file.
    const struct
    {
        TEditorControl Control;
        const char *Full, *Relative;
    } files[] = {{ectl::edELFFile, "Name", "Relative Name"},
                 {ectl::edELFFlashFile, "FlashFileName", "Relative FlashFileName"},
                 {ectl::edELFEEPROMFile, "EepromFileName", "Relative EepromFileName"},
                 {ectl::edELFFuses, "Fuse File", "Relative Fuse File"},
                 {ectl::edELFSecurity, "Lock File", "Relative Lock File"}};
    for (const auto &file : files)
        setElfFile(file.Control, file.Full, file.Relative, QString());
    for (const TEditorControl name : {ectl::edELFFlashSize, ectl::edELFEepromSize, ectl::edELFFlashCRC,
                                      ectl::edELFEepromCRC, ectl::edELFFuseValues, ectl::edELFSecurityValues})
        S(name).Text.clear();
    if (FWorkFile)
        FWorkFile->UpdateFile();
    // Both calls read the hints, so they follow the clearing: the buttons go grey and the four
    // panels disappear.
    EnableELFOptions();
    UpdateELFVisibility();
}

void TZenoFrame::btnPreviewELFClick()
{
    OpenFile(S(ectl::edELFFile).Hint);
}

void TZenoFrame::btnViewFlashFileClick()
{
    OpenFile(S(ectl::edELFFlashFile).Hint);
}

void TZenoFrame::btnViewEEPROMFileClick()
{
    OpenFile(S(ectl::edELFEEPROMFile).Hint);
}

void TZenoFrame::chELFRefreshOnBuildClick()
{
    // While a project loads, a change of this box comes from the file and must not be written back
    // to it.
    if (FLoading || !FWorkFile)
        return;
    // Stores this one setting and flushes at once, so it is kept without saving the rest of the
    // page.
    Controls.Store(ectl::chELFRefreshOnBuild, *FWorkFile);
    FWorkFile->UpdateFile();
}
