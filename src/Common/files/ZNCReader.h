#pragma once
// TZNCReader: a project collection, the compiled projects meant for one
// programmer's flash store. It loads and saves .ZNC files, adds, removes,
// moves and chains projects, places them on the store's pages (page 0 holds
// the Project Allocation Table, the projects follow from page 1) and builds
// the programmer image that is written into a programmer page by page.
//
// A .ZNC file: 64 path slots of 256 bytes (the last byte of slot 63 is the
// startup project), the allocation table as one block, then the project
// images in list order. The programmer image: one record per store page, a
// type byte (1 for a 267-byte flash block, else 0) and the block.

#include "Common/files/PRJReader.h"
#include "Common/ZenoInfo.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class TZenoComs;

class TZNCReader : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxProjects = 64;
    static constexpr int PathSlotSize = 256;
    static constexpr int PathAreaSize = MaxProjects * PathSlotSize;
    static constexpr int StartupProjectOffset = PathAreaSize - 1;
    static constexpr int AllocationTableSize = 256;
    static constexpr int PatEntrySize = 4;
    static constexpr quint16 EndOfTable = 0xFFFF;
    static constexpr quint16 NotChained = 0xFFFF;
    static constexpr quint16 ChainMark = 0x0063;

    // The readers of the list are children of the collection and go with it.
    explicit TZNCReader(QObject *owner = nullptr);

    // A file that cannot be opened is a new, empty collection (true).
    bool LoadFromFile(const QString &fileName, bool showMessages);
    // Why the last LoadFromFile gave false, shown or not: the invalid table.
    const QString &LoadError() const { return m_loadError; }
    // Writes the whole file atomically; a failure is reported with a message
    // and gives false, and the old file stays as it was.
    bool SaveToFile(const QString &fileName);
    void Clear();

    // Loads the file and adds it at index (-1: at the end); index receives
    // its position. A file that cannot be loaded is skipped (true); a
    // refused project gives false.
    bool AddProjectToCollection(const QString &fileName, int &index, bool showMessages);
    // Takes the reader into the collection at index (-1: at the end) and
    // returns its position, or -1 after a message when it is refused.
    int AddProjectToList(TPRJReader *reader, int index, const QString &fileName);
    bool RemoveProject(int index);
    bool MoveUp(int index);
    bool MoveDown(int index);
    void ChainProject(int index, bool on);
    bool IsChainnedProject(int index) const;
    // Loads every project's file again, keeping the order and the chains.
    bool RebuildCollection();

    void SetStartupProject(int index) { m_startupProject = index; }
    void SetProgrammerType(int model);
    bool IsProjectUnique(const QString &uniqueId) const;
    // Zeno3 MK2 and Zeno4 MK1 collections whose projects differ in needing
    // the special-function module.
    bool HasMixtureOfSFModules() const;

    const QString &CollectionFileName() const { return m_fileName; }
    int NumProjects() const { return int(m_projects.size()); }
    int GetNumProjects() const { return NumProjects(); }
    int FirstProjectType() const { return m_firstProjectType; }
    bool AllowChainedProj() const { return m_allowChainedProj; }
    int StartupProject() const { return m_startupProject; }
    int SizeOfProgrammerFlash() const { return m_sizeOfProgrammerFlash; }
    int UploadPageCount() const { return m_uploadPageCount; }

    // Null (or empty) for an index outside the list.
    TPRJReader *GetPRJReader(int index) const;
    ZENO_HEADER *GetHeader(int index) const;
    NEW_CONFIG_IMAGE *GetConfigImage(int index) const;
    NEW_FUSE_IMAGE *GetFuseImage(int index) const;
    quint8 *GetFlashBuffer(int index) const;
    QString GetProjectFileName(int index) const;
    // The unique id that begins the project's configuration image; empty for
    // an index outside the list.
    QString UniqueId(int index) const;
    // The project's folder relative to the collection's, ending in "/"; empty
    // for the collection's own folder.
    QString GetRelativeProjectPath(int index) const;
    // The slot's folder text; with expand, made absolute against the
    // collection's folder (that folder itself for an empty slot), ending in "/".
    QString GetProjectPath(int slot, bool expand) const;

    // Allocation table entries: null / 0xFFFF beyond the table.
    quint8 *GetPATAddress(int entry);
    quint16 GetProjectStartAddress(int entry) const;
    int GetNextSelected(int index) const;
    bool DontUploadProject(int index) const;
    int GetTotalProjectPageSize() const;

    // Writes each project's folder into its slot. Returns the first project
    // whose folder does not fit (its slot is left empty), -1 when all fit.
    int SetPaths();
    void SetPAT();
    void SetProjectIndexes();
    static void SetConfigImageCRC(NEW_CONFIG_IMAGE *configImage);
    static void SetCheckSum(quint8 *block, quint16 blockNumber, int length);
    static bool ValidateData(quint8 *bytes, bool set, int length);

    // Builds the programmer image of the projects put into the programmer;
    // empty when a project lacks its page data. Owned by the collection.
    const QByteArray &CreateUploadBuffer();

    // Reads the collection held in the flash store of the programmer at
    // address into this (empty) collection: 1 when read, 0 when a page read
    // failed or CancelPreview was set, -1 when the allocation table or a
    // configuration image is invalid (unless noChecks). With headersOnly
    // only the header and configuration pages of each project are read.
    // Projects read before a failure stay in the list.
    int ReadFromProgrammer(char address, TZenoComs &link, bool headersOnly, bool noChecks);
    bool CancelPreview() const { return m_cancelPreview; }
    void SetCancelPreview(bool cancel) { m_cancelPreview = cancel; }
    // Called with the collection, the pages read so far and the pages to read.
    using TPageProgressEvent = std::function<void(QObject *Sender, int Page, int Total)>;
    TPageProgressEvent OnPageProgressEvent;
    void TriggerOnPageProgressEvent(int page, int total);

private:
    bool tableError(bool showMessages, const QString &detail = {});
    QString projectFileNameFor(int entry, const TPRJReader &reader) const;
    QString collectionFolder() const;
    bool hasRoomFor(const TPRJReader &reader) const;
    // Gives a pad page to each project that a project with 512-byte flash
    // pages follows, where that one would otherwise start at an even block.
    void addAlignmentPads();
    // The project that cannot be written out whole, -1 when every one can.
    int projectWithoutPageData(bool includedOnly) const;

    QString m_fileName;
    QString m_loadError;
    QByteArray m_pathArea;
    quint8 m_allocationTable[AllocationTableSize];
    QList<TPRJReader *> m_projects;
    int m_firstProjectType = ptTindle;
    bool m_allowChainedProj = false;
    int m_startupProject = 0;
    int m_sizeOfProgrammerFlash;
    QByteArray m_uploadBuffer;
    int m_uploadPageCount = 0;
    bool m_cancelPreview = false;
};
