#include "Common/files/ZNCReader.h"

#include "components/UtilsText.h"
#include "Common/link/ZenoComs.h"
#include "platform/Ansi.h"
#include "platform/FileResolver.h"
#include "platform/Notifier.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <memory>

namespace {

constexpr int blockSize = TPRJReader::BlockSize;
constexpr int blockDataSize = TPRJReader::BlockDataSize;
constexpr int tableOffset = TZNCReader::PathAreaSize;
constexpr int firstProjectOffset = tableOffset + blockSize;
constexpr int lastSlotTextSize = TZNCReader::PathSlotSize - 1; // slot 63 ends with the startup byte
constexpr quint16 sfmModuleBit = 1u << 14;
constexpr int largeFlashPageExtra = TPRJReader::LargeBlockSize - blockSize;

void showError(const QString &text)
{
    platform::currentNotifier().showMessage(text, mtError, {mbOK});
}

qint32 projectSizeOf(const TPRJReader &reader)
{
    return qFromLittleEndian(reader.GetHeader()->ProjectSize);
}

int padPagesOf(const TPRJReader &reader)
{
    return projectSizeOf(reader) - reader.FlashPageCount() - reader.EepromPageCount() - reader.CRCPageCount() - 3;
}

// The identifier text that begins the configuration image.
QString uniqueIdOf(const TPRJReader &reader)
{
    const char *text = reader.GetConfigImage()->VersionText;
    return platform::ansiToString(text, qsizetype(qstrnlen(text, sizeof reader.GetConfigImage()->VersionText)));
}

bool needsSfmModule(const TPRJReader &reader)
{
    return qFromBigEndian(reader.GetConfigImage()->ProgramFlags[1]) & sfmModuleBit;
}

// Fields of the packed images are passed and returned by value: a reference
// to one would be misaligned.
quint16 bigEndianPlus(quint16 field, quint16 delta)
{
    return qToBigEndian(quint16(qFromBigEndian(field) + delta));
}

// A collection file or a programmer image being put together block by block.
// The file pads records with 0xFF and numbers each project's leading blocks
// 0, 1 and 2; the programmer image puts a type byte before each block, pads
// with 0 and numbers every block by its page.
class ImageBuild
{
public:
    explicit ImageBuild(bool programmerImage) : m_programmerImage(programmerImage) {}

    QByteArray &bytes() { return m_bytes; }
    int blockCount() const { return m_blockCount; }

    void reserve(qsizetype size) { m_bytes.reserve(size); }

    static qsizetype projectBytes(const TPRJReader &reader, bool programmerImage)
    {
        const int typeByte = programmerImage ? 1 : 0;
        const qsizetype smallBlocks = 3 + reader.EepromPageCount() + reader.CRCPageCount() + std::max(0, padPagesOf(reader));
        return smallBlocks * (blockSize + typeByte)
            + qsizetype(reader.FlashPageCount()) * (reader.ProgrammerFlashBufferPageSize() + typeByte);
    }

    void appendRecord(const void *record, int size, int numberInFile)
    {
        const qsizetype at = startBlock(false);
        m_bytes.append(static_cast<const char *>(record), size);
        m_bytes.append(blockSize - size, m_programmerImage ? '\0' : '\xFF');
        finishBlock(at, blockSize, m_programmerImage ? m_blockCount : numberInFile);
    }

    void appendProject(const TPRJReader &reader)
    {
        appendRecord(reader.GetHeader(), sizeof(ZENO_HEADER), 0);
        appendRecord(reader.GetConfigImage(), sizeof(NEW_CONFIG_IMAGE), 1);
        appendRecord(reader.GetFuseImage(), sizeof(NEW_FUSE_IMAGE), 2);
        appendBlocks(reader.GetFlashBuffer(), reader.FlashPageCount(), reader.ProgrammerFlashBufferPageSize());
        appendBlocks(reader.GetEepromBuffer(), reader.EepromPageCount(), blockSize);
        appendBlocks(reader.GetCRCBuffer(), reader.CRCPageCount(), blockSize);
        for (int pad = padPagesOf(reader); pad > 0; --pad) {
            const qsizetype at = startBlock(false);
            m_bytes.append(blockDataSize, '\xFF');
            m_bytes.append(blockSize - blockDataSize, '\0');
            finishBlock(at, blockSize, m_blockCount);
        }
    }

private:
    void appendBlocks(const quint8 *blocks, int count, int size)
    {
        for (int i = 0; i < count; ++i) {
            const qsizetype at = startBlock(size == TPRJReader::LargeBlockSize);
            m_bytes.append(reinterpret_cast<const char *>(blocks) + qsizetype(i) * size, size);
            finishBlock(at, size, m_blockCount);
        }
    }

    qsizetype startBlock(bool largeBlock)
    {
        if (m_programmerImage)
            m_bytes.append(char(largeBlock ? 1 : 0));
        return m_bytes.size();
    }

    void finishBlock(qsizetype at, int size, int number)
    {
        TZNCReader::SetCheckSum(reinterpret_cast<quint8 *>(m_bytes.data()) + at, quint16(number), size);
        ++m_blockCount;
    }

    bool m_programmerImage;
    QByteArray m_bytes;
    int m_blockCount = 0;
};

} // namespace

TZNCReader::TZNCReader(QObject *owner)
    : QObject(owner), m_pathArea(PathAreaSize, '\0'), m_sizeOfProgrammerFlash(ProgrammerFlashSize(ptTindle))
{
    std::memset(m_allocationTable, 0xFF, sizeof m_allocationTable);
}

// ---------------------------------------------------------------------------
// Files

bool TZNCReader::LoadFromFile(const QString &fileName, bool showMessages)
{
    Clear();
    m_fileName = fileName;
    m_loadError.clear();
    QFile file(platform::resolveFileName(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray bytes = file.readAll();
    file.close();

    if (bytes.size() < firstProjectOffset)
        return tableError(showMessages, QStringLiteral("The file ends at byte %1, before the end of the table.")
                                            .arg(bytes.size()));
    m_pathArea = bytes.first(PathAreaSize);
    m_startupProject = quint8(bytes[StartupProjectOffset]);
    const auto *table = reinterpret_cast<const quint8 *>(bytes.constData()) + tableOffset;
    if (!TPRJReader::IsValidBlock(table, blockSize))
        return tableError(showMessages);
    std::memcpy(m_allocationTable, table, sizeof m_allocationTable);

    qsizetype offset = firstProjectOffset;
    for (int entry = 0; entry < MaxProjects; ++entry) {
        const quint16 start = GetProjectStartAddress(entry);
        if (start == EndOfTable)
            break;
        const quint16 chainWord = qFromLittleEndian<quint16>(GetPATAddress(entry) + 2);
        if (chainWord != start && chainWord != 0)
            return tableError(showMessages);
        auto *reader = new TPRJReader(this);
        const QByteArrayView rest = QByteArrayView(bytes).sliced(std::min(offset, bytes.size()));
        if (!reader->LoadFromBuffer(rest, true, showMessages)) {
            delete reader;
            Clear();
            // the reader has said what is wrong with the project, where it says anything
            return tableError(false);
        }
        offset += reader->TotalProjectByteSize();
        if (AddProjectToList(reader, -1, projectFileNameFor(entry, *reader)) < 0)
            delete reader;
    }
    return true;
}

bool TZNCReader::SaveToFile(const QString &fileName)
{
    const auto failed = [&fileName](const QString &reason) {
        QString text = QStringLiteral("Failed to Save file '") + fileName + QStringLiteral("' to disk.");
        if (!reason.isEmpty())
            text += u'\n' + reason;
        showError(text);
        return false;
    };

    m_fileName = fileName;
    const int folderTooLong = SetPaths();
    m_pathArea[StartupProjectOffset] = char(m_startupProject);
    addAlignmentPads();
    SetPAT();
    SetProjectIndexes();
    if (folderTooLong >= 0) {
        return failed(QStringLiteral("The folder of project %1 is longer than the %2 bytes a collection keeps: %3")
                          .arg(folderTooLong + 1)
                          .arg(lastSlotTextSize)
                          .arg(GetRelativeProjectPath(folderTooLong)));
    }
    const int withoutData = projectWithoutPageData(false);
    if (withoutData >= 0)
        return failed(QStringLiteral("Project %1 holds no flash and EEPROM data.").arg(withoutData + 1));

    const QString target = platform::resolveFileName(fileName);
    const QFileInfo existing(target);
    if (existing.exists() && !(existing.permissions() & QFileDevice::WriteOwner))
        return failed(QStringLiteral("File is read-only."));

    ImageBuild build(false);
    qsizetype size = firstProjectOffset;
    for (const TPRJReader *reader : std::as_const(m_projects))
        size += ImageBuild::projectBytes(*reader, false);
    build.reserve(size);
    build.bytes().append(m_pathArea);
    build.appendRecord(m_allocationTable, AllocationTableSize, 0);
    for (const TPRJReader *reader : std::as_const(m_projects))
        build.appendProject(*reader);

    QString error;
    if (!platform::saveWholeFile(target, build.bytes(), error))
        return failed({});
    CreateUploadBuffer();
    return true;
}

void TZNCReader::Clear()
{
    qDeleteAll(m_projects);
    m_projects.clear();
    std::memset(m_allocationTable, 0xFF, sizeof m_allocationTable);
    m_pathArea.fill('\0');
    m_firstProjectType = ptUnknownProgrammer;
}

// ---------------------------------------------------------------------------
// The project list

bool TZNCReader::AddProjectToCollection(const QString &fileName, int &index, bool showMessages)
{
    auto *reader = new TPRJReader(this);
    if (!reader->LoadFromFile(fileName, true, showMessages)) {
        delete reader;
        return true;
    }
    const int position = AddProjectToList(reader, index, fileName);
    if (position < 0) {
        delete reader;
        return false;
    }
    index = position;
    return true;
}

int TZNCReader::AddProjectToList(TPRJReader *reader, int index, const QString &fileName)
{
    const auto refuse = [](const QString &text) {
        showError(text);
        return -1;
    };
    const QString key = uniqueIdOf(*reader).toUpper().trimmed();
    const int model = qFromLittleEndian(reader->GetHeader()->Programmer);
    if (m_projects.isEmpty()) {
        SetProgrammerType(model);
    } else {
        if (!IsProjectCompatible(m_firstProjectType, model)) {
            return refuse(QStringLiteral("It is not allowed to mix projects that were build for different "
                                         "programmer types.\nPlease re-select!"));
        }
        if (!key.isEmpty() && !IsProjectUnique(key)) {
            return refuse(QStringLiteral("This Unique ID '") + key
                          + QStringLiteral("'is already in use in an existing project in this collection!\n\n"
                                           "Please re-select."));
        }
    }
    // The file and the allocation table have room for 64 projects.
    if (m_projects.size() >= MaxProjects) {
        return refuse(QStringLiteral("A project collection holds at most %1 projects.\nPlease remove an existing "
                                     "project first.")
                          .arg(MaxProjects));
    }
    if (!hasRoomFor(*reader)) {
        return refuse(QStringLiteral("There is insufficent room in the programmers' internal Flash to add this "
                                     "project.\nPlease reselect or remove an existing allocated project."));
    }
    const int position = index < 0 || index > NumProjects() ? NumProjects() : index;
    reader->setParent(this);
    reader->SetPRJFileName(fileName);
    m_projects.insert(position, reader);
    return position;
}

bool TZNCReader::RemoveProject(int index)
{
    if (!GetPRJReader(index))
        return false;
    delete m_projects.takeAt(index);
    return true;
}

bool TZNCReader::MoveUp(int index)
{
    if (index <= 0 || index >= NumProjects())
        return false;
    m_projects.swapItemsAt(index, index - 1);
    return true;
}

bool TZNCReader::MoveDown(int index)
{
    if (index < 0 || index >= NumProjects() - 1)
        return false;
    m_projects.swapItemsAt(index, index + 1);
    return true;
}

void TZNCReader::ChainProject(int index, bool on)
{
    if (NEW_FUSE_IMAGE *fuses = GetFuseImage(index))
        fuses->NextProject = on ? ChainMark : NotChained;
}

bool TZNCReader::IsChainnedProject(int index) const
{
    const NEW_FUSE_IMAGE *fuses = GetFuseImage(index);
    return fuses && fuses->NextProject != NotChained;
}

bool TZNCReader::RebuildCollection()
{
    QStringList fileNames;
    QList<bool> chained;
    for (int i = 0; i < NumProjects(); ++i) {
        fileNames << GetProjectFileName(i);
        chained << IsChainnedProject(i);
    }
    Clear();
    for (const QString &fileName : std::as_const(fileNames)) {
        int index = -1;
        if (!AddProjectToCollection(fileName, index, true))
            return false;
    }
    for (int k = 0; k < chained.size(); ++k) {
        if (chained[k])
            ChainProject(k, true);
    }
    return true;
}

void TZNCReader::SetProgrammerType(int model)
{
    if (model == m_firstProjectType)
        return;
    m_firstProjectType = model;
    m_sizeOfProgrammerFlash = ProgrammerFlashSize(model);
    m_allowChainedProj = model != ptZeno;
}

QString TZNCReader::UniqueId(int index) const
{
    const TPRJReader *reader = GetPRJReader(index);
    return reader ? uniqueIdOf(*reader) : QString();
}

bool TZNCReader::IsProjectUnique(const QString &uniqueId) const
{
    const QString key = uniqueId.toUpper();
    return std::none_of(m_projects.cbegin(), m_projects.cend(),
                        [&key](const TPRJReader *reader) { return uniqueIdOf(*reader).toUpper() == key; });
}

bool TZNCReader::HasMixtureOfSFModules() const
{
    if (NumProjects() < 2 || (m_firstProjectType != ptZeno3MK2 && m_firstProjectType != ptZeno4MK1))
        return false;
    const bool first = needsSfmModule(*m_projects.first());
    return std::any_of(m_projects.cbegin(), m_projects.cend(),
                       [first](const TPRJReader *reader) { return needsSfmModule(*reader) != first; });
}

// ---------------------------------------------------------------------------
// Accessors

TPRJReader *TZNCReader::GetPRJReader(int index) const
{
    return index >= 0 && index < NumProjects() ? m_projects[index] : nullptr;
}

ZENO_HEADER *TZNCReader::GetHeader(int index) const
{
    TPRJReader *reader = GetPRJReader(index);
    return reader ? reader->GetHeader() : nullptr;
}

NEW_CONFIG_IMAGE *TZNCReader::GetConfigImage(int index) const
{
    TPRJReader *reader = GetPRJReader(index);
    return reader ? reader->GetConfigImage() : nullptr;
}

NEW_FUSE_IMAGE *TZNCReader::GetFuseImage(int index) const
{
    TPRJReader *reader = GetPRJReader(index);
    return reader ? reader->GetFuseImage() : nullptr;
}

quint8 *TZNCReader::GetFlashBuffer(int index) const
{
    TPRJReader *reader = GetPRJReader(index);
    return reader ? reader->GetFlashBuffer() : nullptr;
}

QString TZNCReader::GetProjectFileName(int index) const
{
    const TPRJReader *reader = GetPRJReader(index);
    return reader ? reader->PRJFileName() : QString();
}

QString TZNCReader::GetRelativeProjectPath(int index) const
{
    const QString fileName = GetProjectFileName(index);
    if (fileName.isEmpty())
        return {};
    const QString relative = QDir(collectionFolder()).relativeFilePath(QFileInfo(fileName).absolutePath());
    return relative.isEmpty() || relative == u"." ? QString() : relative + u'/';
}

QString TZNCReader::GetProjectPath(int slot, bool expand) const
{
    if (slot < 0 || slot >= MaxProjects)
        return {};
    const int slotSize = slot == MaxProjects - 1 ? lastSlotTextSize : PathSlotSize;
    const char *text = m_pathArea.constData() + qsizetype(slot) * PathSlotSize;
    const QString folder =
        platform::ansiToString(text, qsizetype(qstrnlen(text, size_t(slotSize)))).replace(u'\\', u'/');
    if (!expand)
        return folder;
    const QString absolute = QDir::cleanPath(QDir(collectionFolder()).absoluteFilePath(folder));
    return absolute.endsWith(u'/') ? absolute : absolute + u'/';
}

quint8 *TZNCReader::GetPATAddress(int entry)
{
    return entry >= 0 && entry < MaxProjects ? m_allocationTable + entry * PatEntrySize : nullptr;
}

quint16 TZNCReader::GetProjectStartAddress(int entry) const
{
    if (entry < 0 || entry >= MaxProjects)
        return EndOfTable;
    return qFromLittleEndian<quint16>(m_allocationTable + entry * PatEntrySize);
}

int TZNCReader::GetNextSelected(int index) const
{
    for (int i = std::max(index + 1, 0); i < NumProjects(); ++i) {
        if (m_projects[i]->IncludeInUpload())
            return i;
    }
    return -1;
}

bool TZNCReader::DontUploadProject(int index) const
{
    const TPRJReader *reader = GetPRJReader(index);
    return !reader || !reader->IncludeInUpload();
}

int TZNCReader::GetTotalProjectPageSize() const
{
    int pages = 1;
    for (const TPRJReader *reader : m_projects)
        pages += projectSizeOf(*reader);
    return pages;
}

// ---------------------------------------------------------------------------
// Placement and images

int TZNCReader::SetPaths()
{
    m_pathArea.fill('\0');
    int tooLong = -1;
    for (int i = 0; i < NumProjects(); ++i) {
        const QByteArray folder = platform::stringToAnsi(GetRelativeProjectPath(i));
        if (folder.size() > lastSlotTextSize) {
            if (tooLong < 0)
                tooLong = i;
            continue;
        }
        std::memcpy(m_pathArea.data() + qsizetype(i) * PathSlotSize, folder.constData(), size_t(folder.size()));
    }
    return tooLong;
}

void TZNCReader::SetPAT()
{
    std::memset(m_allocationTable, 0xFF, sizeof m_allocationTable);
    int page = 1;
    int entry = 0;
    bool chained = false;
    for (int i = 0; i < NumProjects(); ++i) {
        TPRJReader &reader = *m_projects[i];
        if (!reader.IncludeInUpload())
            continue;
        const qint32 projectSize = projectSizeOf(reader);
        quint8 *tableEntry = GetPATAddress(entry);
        qToLittleEndian<quint16>(quint16(page), tableEntry);
        qToLittleEndian<quint16>(chained ? 0 : quint16(page), tableEntry + 2);

        NEW_FUSE_IMAGE &fuses = *reader.GetFuseImage();
        chained = fuses.NextProject != NotChained;
        if (chained && i < NumProjects() - 1)
            fuses.NextProject = qToBigEndian(quint16(page + projectSize + 1));

        NEW_CONFIG_IMAGE &config = *reader.GetConfigImage();
        const quint16 shift = quint16(page - (qFromBigEndian(config.ExtFlashCodeStart) - 3));
        config.ExtFlashCodeStart = bigEndianPlus(config.ExtFlashCodeStart, shift);
        config.ExtFlashDataStart = bigEndianPlus(config.ExtFlashDataStart, shift);
        config.ExtFlashImageEnd = bigEndianPlus(config.ExtFlashImageEnd, shift);
        SetConfigImageCRC(&config);

        page += projectSize;
        ++entry;
    }
}

void TZNCReader::SetProjectIndexes()
{
    int projectIndex = 0;
    for (int i = 0; i < NumProjects(); ++i) {
        if (!m_projects[i]->IncludeInUpload())
            continue;
        if (i > 0 && !IsChainnedProject(i - 1))
            ++projectIndex;
        m_projects[i]->GetHeader()->ProjectIndex = quint8(projectIndex);
    }
}

void TZNCReader::SetConfigImageCRC(NEW_CONFIG_IMAGE *configImage)
{
    constexpr int first = offsetof(NEW_CONFIG_IMAGE, PsuVoltage);
    constexpr int count = offsetof(NEW_CONFIG_IMAGE, CheckSum) - first;
    const auto *bytes = reinterpret_cast<const quint8 *>(configImage);
    configImage->CheckSum = quint8(0u - chckSum(bytes + first, count));
}

void TZNCReader::SetCheckSum(quint8 *block, quint16 blockNumber, int length)
{
    block[length - 3] = quint8(blockNumber >> 8);
    block[length - 2] = quint8(blockNumber);
    block[length - 1] = quint8(0u - chckSum(block, length - 1));
}

bool TZNCReader::ValidateData(quint8 *bytes, bool set, int length)
{
    return TPRJReader::ValidateData(bytes, set, length);
}

const QByteArray &TZNCReader::CreateUploadBuffer()
{
    m_uploadBuffer.clear();
    m_uploadPageCount = 0;
    SetPAT();
    SetProjectIndexes();
    if (projectWithoutPageData(true) >= 0)
        return m_uploadBuffer;

    // Sized for what it holds: every page takes its type byte and block.
    ImageBuild build(true);
    qsizetype size = 1 + blockSize;
    for (const TPRJReader *reader : std::as_const(m_projects)) {
        if (reader->IncludeInUpload())
            size += ImageBuild::projectBytes(*reader, true);
    }
    build.reserve(size);
    build.appendRecord(m_allocationTable, AllocationTableSize, 0);
    for (const TPRJReader *reader : std::as_const(m_projects)) {
        if (reader->IncludeInUpload())
            build.appendProject(*reader);
    }
    m_uploadPageCount = build.blockCount();
    m_uploadBuffer = std::move(build.bytes());
    return m_uploadBuffer;
}

// ---------------------------------------------------------------------------
// Read-back from a programmer

namespace {

// Page reads from one programmer's flash store, each reported as progress.
class StorePageReader
{
public:
    static constexpr int MaxPage = 0xFFFF;

    StorePageReader(char address, TZenoComs &link, std::function<void(int page)> progress)
        : m_address(address), m_link(link), m_progress(std::move(progress))
    {
    }

    // The page's data, followed for 256-byte pages by its number and checksum.
    const quint8 *page() const { return m_page.data(); }

    bool read(int number, int dataSize = blockDataSize)
    {
        if (number < 0 || number > MaxPage)
            return false;
        m_page.fill(0);
        try {
            return m_link.ReadPage(m_address, m_page, number, dataSize);
        } catch (const std::exception &) {
            return false; // the port could not be opened
        }
    }

    void report() { m_progress(m_pagesDone++); }

    // Reads count pages from first into blocks of blockSize bytes each.
    bool readBlocks(quint8 *blocks, int first, int count, int blockSize, const bool *cancel)
    {
        for (int i = 0; i < count; ++i) {
            if (cancel && *cancel)
                return false;
            report();
            if (!read(first + i, blockSize - 3))
                return false;
            std::memcpy(blocks + qsizetype(i) * blockSize, page(), size_t(blockSize));
        }
        return true;
    }

private:
    char m_address;
    TZenoComs &m_link;
    std::function<void(int)> m_progress;
    int m_pagesDone = 0;
    std::array<quint8, TPRJReader::LargeBlockSize> m_page{};
};

// The identifier text must be printable 7-bit text that is not blank.
bool isPlausibleConfig(const NEW_CONFIG_IMAGE &config)
{
    const auto *bytes = reinterpret_cast<const quint8 *>(config.VersionText);
    if (std::any_of(bytes, bytes + sizeof config.VersionText, [](quint8 b) { return b >= 0x80; }))
        return false;
    const char *text = config.VersionText;
    return !QString::fromLatin1(text, qsizetype(qstrnlen(text, sizeof config.VersionText))).trimmed().isEmpty();
}

} // namespace

int TZNCReader::ReadFromProgrammer(char address, TZenoComs &link, bool headersOnly, bool noChecks)
{
    int total = 0;
    StorePageReader pages(address, link, [this, &total](int page) { TriggerOnPageProgressEvent(page, total); });

    if (!pages.read(0))
        return 0;
    std::array<quint8, AllocationTableSize> table{};
    std::memcpy(table.data(), pages.page(), table.size());
    QList<quint16> starts;
    for (int entry = 0; entry < MaxProjects; ++entry) {
        const quint16 start = qFromLittleEndian<quint16>(table.data() + entry * PatEntrySize);
        if (start == EndOfTable)
            break;
        const quint16 chainWord = qFromLittleEndian<quint16>(table.data() + entry * PatEntrySize + 2);
        if (!noChecks && chainWord != start && chainWord != 0)
            return -1;
        starts.append(start);
    }
    if (!noChecks && QSet<quint16>(starts.begin(), starts.end()).size() != starts.size())
        return -1;

    // The last project's header gives the total; it is not read again for
    // that project.
    ZENO_HEADER lastHeader{};
    if (!starts.isEmpty()) {
        if (!pages.read(starts.last()))
            return 0;
        std::memcpy(&lastHeader, pages.page(), sizeof lastHeader);
        total = starts.last() + qFromLittleEndian<qint32>(pages.page());
    }

    for (qsizetype entry = 0; entry < starts.size(); ++entry) {
        const quint16 start = starts[entry];
        ZENO_HEADER header = lastHeader;
        NEW_CONFIG_IMAGE config;
        pages.report();
        if (entry + 1 < starts.size()) {
            if (!pages.read(start))
                return 0;
            std::memcpy(&header, pages.page(), sizeof header);
        }
        pages.report();
        if (m_cancelPreview || !pages.read(start + 1))
            return 0;
        std::memcpy(&config, pages.page(), sizeof config);
        if (!noChecks && !isPlausibleConfig(config))
            return -1;

        auto reader = std::make_unique<TPRJReader>(this);
        if (headersOnly) {
            reader->LoadFromProgrammer(&header, &config, nullptr);
        } else {
            NEW_FUSE_IMAGE fuses;
            pages.report();
            if (!pages.read(start + 2))
                return 0;
            std::memcpy(&fuses, pages.page(), sizeof fuses);

            // Page words that run backwards announce no pages.
            const int flashPages = std::max(0, qFromBigEndian(config.ExtFlashDataStart)
                                                   - qFromBigEndian(config.ExtFlashCodeStart));
            const int eepromPages = std::max(0, qFromBigEndian(config.ExtFlashImageEnd)
                                                    - qFromBigEndian(config.ExtFlashDataStart));
            const int crcPages = (flashPages + eepromPages + 255) / 256;
            const int flashStart = start + 3;
            const int eepromStart = flashStart + flashPages;
            const int crcStart = eepromStart + eepromPages;
            if (flashPages > 0) {
                const int flashBlock = qFromLittleEndian(header.ProgrammerFlashPageSize) == 264
                                           ? TPRJReader::LargeBlockSize : blockSize;
                const int flashBytes = flashPages * flashBlock;
                reader->SetProgrammerFlashBufferPageSize(flashBlock);
                reader->SetFlashProjectSize(flashBytes);
                quint8 *flash = reader->AllocateFlashBuffer(flashPages, flashBytes);
                if (!pages.readBlocks(flash, flashStart, flashPages, flashBlock, &m_cancelPreview))
                    return 0;
            }
            if (eepromPages > 0) {
                quint8 *eeprom = reader->AllocateEepromBuffer(eepromPages, eepromPages * blockSize);
                if (!pages.readBlocks(eeprom, eepromStart, eepromPages, blockSize, &m_cancelPreview))
                    return 0;
            }
            if (crcPages > 0) {
                quint8 *crc = reader->AllocateCRCBuffer(crcPages, crcPages * blockSize);
                if (!pages.readBlocks(crc, crcStart, crcPages, blockSize, nullptr))
                    return 0;
            }
            reader->LoadFromProgrammer(&header, &config, &fuses);
        }
        if (AddProjectToList(reader.get(), -1, QString()) >= 0)
            reader.release(); // the list owns it now
    }
    SetPAT();
    return 1;
}

void TZNCReader::TriggerOnPageProgressEvent(int page, int total)
{
    if (OnPageProgressEvent)
        OnPageProgressEvent(this, page, total);
}

// ---------------------------------------------------------------------------
// Helpers

void TZNCReader::addAlignmentPads()
{
    // In the file every project takes ProjectSize blocks after the table's.
    int block = 1;
    for (int i = 0; i < NumProjects(); ++i) {
        TPRJReader &reader = *m_projects[i];
        if (i < NumProjects() - 1 && GetNextSelected(i) >= 0
            && IsFlagPageSize512(m_projects[i + 1]->GetConfigImage()->ExtraConfig)
            && (projectSizeOf(reader) + block) % 2 == 0) {
            reader.GetHeader()->ProjectSize = qToLittleEndian(projectSizeOf(reader) + 1);
        }
        block += projectSizeOf(reader);
    }
}

bool TZNCReader::tableError(bool showMessages, const QString &detail)
{
    m_loadError = QStringLiteral("Invalid Project Collection '") + m_fileName
                  + QStringLiteral("', the Project Allocation Table is invalid!");
    if (!detail.isEmpty())
        m_loadError += u'\n' + detail;
    if (showMessages)
        showError(m_loadError);
    return false;
}

QString TZNCReader::projectFileNameFor(int entry, const TPRJReader &reader) const
{
    const QString name = gGetWord(uniqueIdOf(reader), 1, QStringLiteral("_")) + QStringLiteral(".PRJ");
    // The identifier comes from the file: it names a file, never a path.
    if (!platform::isPlainFileName(name))
        return {};
    return GetProjectPath(entry, true) + name;
}

QString TZNCReader::collectionFolder() const
{
    return QFileInfo(m_fileName).absolutePath();
}

bool TZNCReader::hasRoomFor(const TPRJReader &reader) const
{
    // Store bytes: 256 per page, 264 for the flash pages of 264-byte page targets.
    const auto storeBytes = [](const TPRJReader &project) {
        const qint64 extra = project.ProgrammerFlashBufferPageSize() == TPRJReader::LargeBlockSize
                               ? qint64(project.FlashPageCount()) * largeFlashPageExtra
                               : 0;
        return qint64(std::max(projectSizeOf(project), 0)) * blockDataSize + extra;
    };
    qint64 used = AllocationTableSize + storeBytes(reader);
    for (const TPRJReader *project : m_projects)
        used += storeBytes(*project);
    return used <= m_sizeOfProgrammerFlash;
}

int TZNCReader::projectWithoutPageData(bool includedOnly) const
{
    for (int i = 0; i < NumProjects(); ++i) {
        if ((!includedOnly || m_projects[i]->IncludeInUpload()) && !m_projects[i]->HasPageData())
            return i;
    }
    return -1;
}
