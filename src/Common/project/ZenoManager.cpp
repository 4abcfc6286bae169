/*
 * Keeps one project collection in step with its file, its row statuses and the window that shows
 * it. An edit goes to the collection held in m_collection, then corrects the startup number,
 * refreshes the statuses, sets Modified and emits RowsChanged, so a view that redraws on the
 * signal finds finished state. CollectionFolder and CollectionName make up the path that Save
 * writes and ReadData loads, and Save copies that path to FileName. Compiling rebuilds the
 * collection from its project files in memory, saves it and then writes a log. Dialogs go through
 * the notifier, while the file dialogs, the uploader and opening of files go through the host.
 */
#include "Common/project/ZenoManager.h"

#include "Common/UtilsVCL.h"
#include "Common/files/RtfWriter.h"
#include "Common/project/ProjectRows.h"
#include "platform/VXInifiles.h"
#include "platform/DelphiFormat.h"
#include "platform/FileResolver.h"
#include "platform/Notifier.h"
#include "platform/ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

// Doubles as the mark of a collection that has no file yet: Save compares the name with it to
// decide whether to ask for a path, and ReadData does not try to load under it.
const QString kUntitled = QStringLiteral("Untitled");
const QString kExtension = QStringLiteral("ZNC");
// 25 seconds as a fraction of a day.
constexpr qint64 kUpdateSlackMs = 25000;

// Fetches the notifier anew for each message, so one put in place later is used from the next
// question on.
TModalResult ask(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    return platform::currentNotifier().showMessage(text, type, buttons);
}

// Shared opening of the failure reports from rebuild and UpdateProject; the blank line at its end
// sets the reason apart.
const QString kFailHeading = QStringLiteral("Operation:\tUpdate Project Collection\nResult:\tFAIL\n\n");

} // namespace

TZenoManager::TZenoManager(TZenoManagerHost &host, const QString &fileName, QObject *parent)
    : QObject(parent), FileName(fileName), m_host(host), m_collection(new TZNCReader(this))
{
    // "/data/Set.ZNC" gives the folder "/data/" and the name "Set". The folder keeps its trailing
    // slash because fullPath joins the parts without adding one.
    const QFileInfo info(fileName);
    CollectionFolder = fileName.isEmpty() ? QString() : info.absolutePath() + QLatin1Char('/');
    CollectionName = fileName.isEmpty() ? kUntitled : info.completeBaseName();
    // The signals sent from here reach nobody, as no one can connect before the constructor ends;
    // a view has to read the initial state itself.
    ReadData(1);
}

QString TZenoManager::fullPath() const
{
    return CollectionFolder + CollectionName + QLatin1Char('.') + kExtension;
}

QString TZenoManager::caption() const
{
    return QStringLiteral("Project Manager - ") + fullPath() + (Modified ? QStringLiteral("*") : QString());
}

void TZenoManager::ReadData(int mode)
{
    if (mode == 2)
        CollectionName = kUntitled;
    // Load mode turns into mode 0 when there is nothing to load. CollectionFolder stays as it is,
    // so only the name falls back to "Untitled".
    if (mode == 1 && (CollectionName == kUntitled || !QFileInfo::exists(platform::resolveFileName(fullPath())))) {
        mode = 0;
        CollectionName = kUntitled;
    }
    if (mode == 1) {
        FileName = fullPath();
        if (!m_collection->LoadFromFile(FileName, true)) {
            // A file that is there but does not load is never overwritten by Save.
            m_collection->Clear();
            // The "Untitled" name sends the next Save through SaveAs, which keeps it away from the
            // file that failed to load.
            CollectionName = kUntitled;
            CollectionFolder.clear();
        }
    } else {
        m_collection->Clear();
    }
    // Must come before RowsChanged: a slot that calls StatusOf would otherwise read the list of
    // the previous collection.
    refreshStatuses();
    emit RowsChanged();
    emit CaptionChanged(caption());
}

// Builds m_status afresh with one entry per project, in row order. Run it after each change to the
// number, order or chaining of projects, since StatusOf looks up by row.
void TZenoManager::refreshStatuses()
{
    m_status.clear();
    for (int i = 0; i < m_collection->NumProjects(); ++i) {
        NEW_FUSE_IMAGE *fuses = m_collection->GetFuseImage(i);
        // Changes the fuse image inside the collection, not a copy, and does so before IsChained
        // below reads that image.
        if (fuses->NextProject == 0)
            fuses->NextProject = 0xFFFF;
        int status = QFileInfo::exists(platform::resolveFileName(GetProjFile(i, QStringLiteral(".ZENO"))))
                         ? ProjectRows::StatusFound
                         : ProjectRows::StatusMissing;
        // Chained takes precedence over found and missing, so a chained row does not show whether
        // its source file exists.
        if (ProjectRows::IsChained(*fuses))
            status = ProjectRows::StatusChained;
        m_status << status;
    }
}

int TZenoManager::StatusOf(int index) const
{
    // A row outside the list gives 0. SelectedHasChainedProjects depends on this when it asks for
    // the row before row 0.
    return index >= 0 && index < m_status.size() ? m_status[index] : 0;
}

bool TZenoManager::IsChained(int index) const
{
    return m_collection->IsChainnedProject(index);
}

// True does not mean that a project was added: it is also returned when the reader took nothing.
// Callers that need to know compare NumProjects before and after, as AddProjects and UpdateProject
// do.
bool TZenoManager::AddProjectToCollection(const QString &fileName, int position)
{
    if (m_collection->NumProjects() >= TZNCReader::MaxProjects)
        return false;
    const int before = m_collection->NumProjects();
    int index = position;
    if (!m_collection->AddProjectToCollection(fileName, index, true) || m_collection->NumProjects() == before)
        return true;
    const int startup = m_collection->StartupProject();
    // The startup number counts from 1 and index from 0, with 0 for no startup project. With
    // startup 3, which is row 2, an insert at row 2 pushes that project to row 3 and the number
    // becomes 4; an insert at row 3 leaves it alone.
    if (startup > 0 && index < startup)
        m_collection->SetStartupProject(startup + 1);
    refreshStatuses();
    SetDataChanged(true);
    emit RowsChanged();
    return true;
}

int TZenoManager::AddProjects(const QStringList &fileNames, int insertBefore)
{
    int position = insertBefore;
    int last = -1;
    for (const QString &fileName : fileNames) {
        if (fileName.isEmpty())
            continue;
        // A wrong file type ends the whole batch, while a file that is not found is only skipped.
        // Projects added before either stay in the collection.
        if (QFileInfo(fileName).suffix().compare(QLatin1String("PRJ"), Qt::CaseInsensitive) != 0) {
            ask(QStringLiteral("Invalid File Type"), mtError, {mbOK});
            break;
        }
        if (!QFileInfo::exists(platform::resolveFileName(fileName))) {
            ask(QStringLiteral("Failed to find specified file - \"") + fileName + QLatin1Char('"'), mtError, {mbOK});
            continue;
        }
        const int count = m_collection->NumProjects();
        if (!AddProjectToCollection(fileName, position))
            break;
        // Only a grown count moves the position on. With insertBefore 2, two accepted files land
        // in rows 2 and 3 and the result is 3; when appending, position stays negative and the
        // result is -1.
        if (m_collection->NumProjects() > count) {
            last = position < 0 ? -1 : position;
            if (position >= 0)
                ++position; // the next file goes in front of the same project
        }
    }
    // Cancelled or not, the window counts as changed.
    SetDataChanged(true);
    return last;
}

bool TZenoManager::RemoveProject(int index)
{
    if (m_collection->RemoveProject(index)) {
        // Keeps the startup mark on its project. With startup 3, removing row 2 clears the mark,
        // removing row 0 makes it 2, and removing row 4 changes nothing.
        const int startup = m_collection->StartupProject();
        if (startup == index + 1)
            m_collection->SetStartupProject(0);
        else if (startup > index + 1)
            m_collection->SetStartupProject(startup - 1);
        refreshStatuses();
        emit RowsChanged();
    }
    SetDataChanged(true);
    return true;
}

bool TZenoManager::RemoveSelected(const QList<int> &selected)
{
    if (selected.isEmpty())
        return false;
    QString question;
    if (selected.size() == 1)
        question = QStringLiteral("Are you sure you want to remove programmer project '")
                   + ProjectRows::UniqueId(*m_collection->GetConfigImage(selected.first()))
                   + QStringLiteral("' from this Project Collection?");
    else
        question = QStringLiteral("Are you sure you want to remove the selected ") + QString::number(selected.size())
                   + QStringLiteral(" projects from this Project Collection?");
    if (ask(question, mtConfirmation, {mbYes, mbNo}) != mrYes)
        return false;
    QList<int> rows = selected;
    // Highest row first, because each removal shifts the rows below it up by one. For rows 1 and
    // 3, removing 1 first would put the other project in row 2 and the second call would hit its
    // neighbour.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows)
        RemoveProject(row);
    return true;
}

bool TZenoManager::MoveUp(int index)
{
    const bool moved = m_collection->MoveUp(index);
    if (moved) {
        // The startup mark stays with its project.
        const int startup = m_collection->StartupProject();
        // The moved project and the one above it trade places, so either may carry the mark. For
        // MoveUp(2), startup 3 becomes 2 and startup 2 becomes 3; other numbers are unaffected.
        if (startup == index + 1)
            m_collection->SetStartupProject(index);
        else if (startup == index)
            m_collection->SetStartupProject(index + 1);
        refreshStatuses();
        emit RowsChanged();
    }
    SetDataChanged(true);
    return moved;
}

bool TZenoManager::MoveDown(int index)
{
    const bool moved = m_collection->MoveDown(index);
    if (moved) {
        const int startup = m_collection->StartupProject();
        // The mirror of MoveUp, with the neighbour below. For MoveDown(0), startup 1 becomes 2 and
        // startup 2 becomes 1.
        if (startup == index + 1)
            m_collection->SetStartupProject(index + 2);
        else if (startup == index + 2)
            m_collection->SetStartupProject(index + 1);
        refreshStatuses();
        emit RowsChanged();
    }
    SetDataChanged(true);
    return moved;
}

void TZenoManager::ChainProject(int index)
{
    if (index < 0 || index >= m_collection->NumProjects())
        return;
    // Flips the current state, so a second call on the same row undoes the first. The statuses are
    // refreshed afterwards because chaining alters what a row shows.
    m_collection->ChainProject(index, !m_collection->IsChainnedProject(index));
    refreshStatuses();
    SetDataChanged(true);
    emit RowsChanged();
}

void TZenoManager::ToggleStartup(int index)
{
    // There is a single startup number, so marking one row takes the mark from another, and
    // choosing the marked row again clears it. Statuses do not depend on it and need no refresh.
    const bool isStartup = m_collection->StartupProject() == index + 1;
    m_collection->SetStartupProject(isStartup ? 0 : index + 1);
    SetDataChanged(true);
    emit RowsChanged();
}

void TZenoManager::SetDataChanged(bool changed)
{
    // Sends the caption even when the flag keeps its value, since the name or folder in it may
    // have changed in the meantime.
    Modified = changed;
    emit CaptionChanged(caption());
}

bool TZenoManager::Save()
{
    // SaveAs leads back here: it calls SaveTo, which puts the chosen name in place and calls Save
    // again to do the writing.
    if (CollectionName == kUntitled)
        return !SaveAs().isEmpty();
    FileName = fullPath();
    if (!m_collection->SaveToFile(FileName))
        return false; // reported by the collection; still modified
    // Comes after the write and is only a warning; the collection counts as saved whatever the
    // user makes of it.
    if (m_collection->HasMixtureOfSFModules())
        ask(QStringLiteral("Warning - The selected Project Collection contains projects with a mixture of different "
                           "'Special Function Modules' selected.")
                + QStringLiteral("\nIt is very important that the 'Special Function Module' selected matches the "
                                 "module fitted inside the attached programmer(s).")
                + QStringLiteral("\nAlso, the same  'Special Function Module' must be selected for each project in "
                                 "the 'Project Collection'.")
                + QStringLiteral("\n\nPlease re-check the 'Special Function Module' settings for each project in "
                                 "your 'Project Collection'."),
            mtWarning, {mbOK});
    SetDataChanged(false);
    return true;
}

void TZenoManager::takePath(const QString &path)
{
    // Only the folder and base name are kept, so "/data/Set.txt" is saved as "/data/Set.ZNC" by
    // way of fullPath.
    const QFileInfo info(path);
    CollectionFolder = info.absolutePath() + QLatin1Char('/');
    CollectionName = info.completeBaseName();
}

bool TZenoManager::SaveTo(const QString &path)
{
    // Taken before takePath overwrites them, because Save builds its target from these members and
    // a failure has to put them back.
    const QString oldFolder = CollectionFolder;
    const QString oldName = CollectionName;
    takePath(path);
    if (!Save()) {
        // A failed save keeps the window as it was, under its old name.
        CollectionFolder = oldFolder;
        CollectionName = oldName;
        // Save may already have set FileName to the new path, so it is worked out again from the
        // restored name; a collection without a file gets an empty one.
        FileName = CollectionName == kUntitled ? QString() : fullPath();
        emit CaptionChanged(caption());
        return false;
    }
    // Reads the new file back, so what the window shows is what was written.
    ReadData(1);
    return true;
}

QString TZenoManager::SaveAs()
{
    const QString path = m_host.ChooseFileToSave(QStringLiteral("Save Project Collection As..."),
                                                 QStringLiteral("Project Collection Files (*.ZNC)|*.ZNC"), kExtension);
    // Cancelling and a failed save both return an empty string. Save treats either as not saved;
    // only the failure shows a message.
    if (path.isEmpty())
        return {};
    if (!SaveTo(path)) {
        ask(QStringLiteral("Failed to Save"), mtError, {mbOK});
        return {};
    }
    m_host.AddMRUEntry(path);
    return path;
}

bool TZenoManager::CloseQuery()
{
    if (!Modified)
        return true;
    const TModalResult answer = ask(QLatin1Char('"') + CollectionFolder + CollectionName
                                        + QStringLiteral("\" project has changed!\nDo you want to save the changes?"),
                                    mtConfirmation, {mbYes, mbNo, mbCancel});
    if (answer == mrNo)
        return true;
    // Yes lets the window close only when the save worked, so cancelling the Save As dialog keeps
    // the window and its changes.
    if (answer == mrYes)
        return Save();
    return false;
}

TZenoManager::ActionStates TZenoManager::StatesFor(const QList<int> &selected) const
{
    ActionStates states;
    const int n = int(selected.size());
    // The topmost selected row speaks for the selection, whatever order the rows were picked in;
    // -1 stands for no selection.
    const int i = n > 0 ? *std::min_element(selected.begin(), selected.end()) : -1;
    const int count = m_collection->NumProjects();
    if (n == 1) {
        states.addCaption = QStringLiteral("&Insert project...");
        states.addHint = QStringLiteral("Insert a project before seleceted item in this collection");
    } else {
        states.addCaption = QStringLiteral("&Add project...");
        states.addHint = QStringLiteral("Add a project at the end of this collection");
    }
    states.add = count < TZNCReader::MaxProjects;
    states.edit = n == 1;
    states.inspect = n > 0 && QFileInfo::exists(platform::resolveFileName(GetProjFile(i, QStringLiteral(".PRJ"))));
    states.compare = n == 2;
    states.remove = n > 0;
    if (n == 1) {
        // The last row cannot be chained, as no project follows it. chainedChecked depends on this
        // flag, so a row where chaining is unavailable shows no tick.
        states.chainedEnabled = m_collection->AllowChainedProj() && states.remove && i != count - 1;
        states.chainedChecked = states.chainedEnabled && m_collection->IsChainnedProject(i);
        states.startupEnabled = true;
        states.startupChecked = i + 1 == m_collection->StartupProject();
    }
    // With a single project in the collection only uploadAll is offered, since selecting it would
    // upload the same thing.
    states.uploadSelected = n == 1 && !SelectedHasChainedProjects(selected) && count > 1;
    states.uploadAll = count > 0;
    states.moveUp = n == 1 && i > 0;
    states.moveDown = n == 1 && i != count - 1;
    return states;
}

bool TZenoManager::SelectedHasChainedProjects(const QList<int> &selected) const
{
    if (selected.isEmpty())
        return false;
    const int i = *std::min_element(selected.begin(), selected.end());
    // A row belongs to a chain when it is chained itself or when the row before it is chained and
    // so leads into it. Only the topmost selected row is tested.
    return StatusOf(i) == ProjectRows::StatusChained || StatusOf(i - 1) == ProjectRows::StatusChained;
}

QString TZenoManager::UsageText() const
{
    // The size is counted in pages of 256 bytes. 1024 pages are 262144 bytes, which is 50.0% of a
    // flash of 524288 bytes. Fewer than two pages are shown as nothing used.
    double used = double(m_collection->GetTotalProjectPageSize()) * 256.0;
    if (used < 512)
        used = 0;
    const double flash = m_collection->SizeOfProgrammerFlash();
    // A flash size of 0 would divide by zero, so the usage is then given as 0%.
    const float usedPercent = flash > 0 ? float(used) / float(flash) * 100.0f : 0.0f;
    return platform::Format(QStringLiteral("Total FLASH usage - Used: %s (%3.1f%%), Free: %s bytes (%3.1f%%)"),
                            {BytesToSI(float(used), 1, QStringLiteral("B")), double(usedPercent),
                             BytesToSI(float(flash - used), 1, QStringLiteral("B")), double(100.0f - usedPercent)});
}

QString TZenoManager::PageSizeText() const
{
    bool large = false;
    // One project with 264-byte pages is enough to show 264; an empty collection shows 256.
    for (int i = 0; i < m_collection->NumProjects(); ++i)
        large = large || m_collection->GetHeader(i)->ProgrammerFlashPageSize == 264;
    return large ? QStringLiteral("Programmer Flash Page Size = 264") : QStringLiteral("Programmer Flash Page Size = 256");
}

QString TZenoManager::ProgrammerText() const
{
    if (m_collection->NumProjects() == 0)
        return QStringLiteral("Programmer Type:");
    // The first project's programmer is shown for the whole collection.
    return QStringLiteral("Programmer Type: ") + GetProgDescription(m_collection->GetHeader(0)->Programmer);
}

QString TZenoManager::GetProjFile(int index, const QString &extension) const
{
    const QString stored = m_collection->GetProjectFileName(index);
    if (stored.isEmpty())
        return {};
    const QFileInfo info(stored);
    // Swaps only the last extension: a stored "/p/Pump.v2.PRJ" asked for ".ZENO" gives
    // "/p/Pump.v2.ZENO". The source and the compiled file are thus expected side by side under one
    // base name.
    return info.path() + QLatin1Char('/') + info.completeBaseName() + extension;
}

QString TZenoManager::GetDeviceName(int index) const
{
    const ZENO_HEADER *header = m_collection->GetHeader(index);
    // An id with its top bit set turns negative as qint32 and counts as no device, so the row gets
    // an empty name instead of a library lookup.
    if (index < 0 || !header || qint32(header->TargetDeviceId) < 0)
        return {};
    return m_host.DeviceName(int(header->TargetDeviceId));
}

QString TZenoManager::LogFileName() const
{
    // Derived from FileName, so the log lies beside the collection as last loaded or saved.
    const QFileInfo info(FileName);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".RTF");
}

bool TZenoManager::rebuild(QString &report)
{
    // Checks all files before the collection is touched, so one report names every missing file
    // and a failure here leaves the collection unchanged.
    QString missing;
    for (int i = 0; i < m_collection->NumProjects(); ++i) {
        const QString file = GetProjFile(i, QStringLiteral(".PRJ"));
        if (!QFileInfo::exists(platform::resolveFileName(file)))
            missing += file + QLatin1Char('\n');
    }
    if (!missing.isEmpty()) {
        report = kFailHeading
                 + QStringLiteral("This project collection can't be rebuild as the following files were not located:\n\n")
                 + missing
                 + QStringLiteral("\n\nPlease copy the files into the correct locations and try again, or delete the "
                                  "project and re-add another.");
        return false;
    }
    const int count = m_collection->NumProjects();
    const int startup = m_collection->StartupProject();
    // The count is compared as well, so a rebuild that lost a project is treated as failed. An
    // equal count also means that the startup number put back below still falls inside the
    // collection.
    if (!m_collection->RebuildCollection() || m_collection->NumProjects() != count) {
        // The reader has said which project it could not take; what is on
        // disk stays as it was, and the window shows it again.
        report = kFailHeading + QStringLiteral("The project collection could not be rebuilt from its project files.");
        // Replaces the half-built collection with the one on disk, which also drops unsaved edits.
        // Without a file there is nothing to reload, so mode 0 empties it.
        ReadData(FileName.isEmpty() ? 0 : 1);
        return false;
    }
    m_collection->SetStartupProject(startup);
    refreshStatuses();
    emit RowsChanged();
    return true;
}

bool TZenoManager::Compile(QString &report)
{
    if (!rebuild(report))
        return false;
    // An empty collection passes without being saved or logged, and report is left as the caller
    // handed it in.
    if (m_collection->NumProjects() == 0)
        return true;
    QString folder = CollectionFolder;
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    report = QStringLiteral("Operation:\tUpdate Project Collection\nResult:\t\tPASS\nProject Name\t") + CollectionName
             + QStringLiteral(".ZNC\nPath:\t\t") + folder + QStringLiteral("\n\n");
    // 0x40000 is 262144 bytes, or 1024 pages of 256: exactly 1024 pages give no warning, 1025 do.
    // The product is taken in 64 bits so that a large page count cannot overflow. The warning does
    // not change the PASS.
    if (m_collection->FirstProjectType() == 2 && qint64(m_collection->GetTotalProjectPageSize()) * 256 > 0x40000)
        report += QStringLiteral(
            "Warning:\nThe total size of this compiled programming project is too large to fit inside the Ostrel5 "
            "MK2 programmer which has 256 kbytes of on-board memory.  This size of project can only be uploaded to "
            "an Ostrel5 MK3 programmer which has 512 kbytes of on-board memory.");
    // Set before saving, so a failed save leaves the collection marked as modified; a successful
    // Save clears it again.
    SetDataChanged(true);
    if (!Save()) {
        report.clear(); // the collection has said why
        return false;
    }
    // The result is not used: CreateLogFile reports its own failure, and the compile still passes
    // because the collection is already saved.
    CreateLogFile(qelGetVersion(QCoreApplication::applicationFilePath()));
    return true;
}

bool TZenoManager::UpdateProject(const QString &image, const QString &uniqueId, QString &report)
{
    // The rebuild takes in the new image of a project the collection holds,
    // so that a changed unique id is compared as it now is.
    if (rebuild(report)) {
        const int before = m_collection->NumProjects();
        // True when no held project has this id, so the image has to be added. Otherwise the
        // rebuild above has already taken it in and only the compile remains.
        const bool wanted = m_collection->IsProjectUnique(uniqueId);
        // False from AddProjectToCollection means a full collection, which needs a report here. A
        // refusal by the reader returns true with the count unchanged and is caught by the next
        // branch.
        if (wanted && !AddProjectToCollection(image, -1))
            report = kFailHeading + QStringLiteral("A project collection holds at most %1 projects.")
                                        .arg(TZNCReader::MaxProjects);
        else if (wanted && m_collection->NumProjects() == before)
            report.clear(); // the collection has said why it refused the project
        else if (Compile(report))
            return true;
    }
    // Every failing path ends here, so an added project that could not be compiled or saved does
    // not stay in memory.
    ReadData(FileName.isEmpty() ? 0 : 1);
    return false;
}

bool TZenoManager::CreateLogFile(const QString &programVersion)
{
    // Needs FileName to be set, as both the heading and the log's location come from it; Compile
    // therefore calls this after Save. Projects are numbered from 0 in the log.
    TRtfWriter log(QStringLiteral("Arial"), 10);
    log.AddBoldLine(QStringLiteral("Vextools Development Suite -  %1\n").arg(programVersion));
    log.AddBoldLine(QStringLiteral("Logfile for '") + FileName + QLatin1Char('\''));
    log.AddLine(QStringLiteral("Created on ") + platform::FormatDateTime(QStringLiteral("c"), QDateTime::currentDateTime()));
    log.AddLine(QString());
    for (int i = 0; i < m_collection->NumProjects(); ++i) {
        const ZENO_HEADER &header = *m_collection->GetHeader(i);
        log.AddBoldLine(QStringLiteral("Project ") + QString::number(i));
        log.AddLine(QStringLiteral("Unique Id:\t") + ProjectRows::UniqueId(*m_collection->GetConfigImage(i)));
        log.AddLine(QStringLiteral("Version:\t\t") + ProjectRows::VersionText(header));
        log.AddLine(QStringLiteral("Build Date:\t") + ProjectRows::BuildDateText(header));
    }
    QString error;
    if (!log.SaveToFile(LogFileName(), error)) {
        ask(QStringLiteral("Failed to write the collection log '") + LogFileName() + QStringLiteral("'.\n") + error,
            mtError, {mbOK});
        return false;
    }
    return true;
}

bool TZenoManager::CheckIfChanged(int index)
{
    const bool chained = m_collection->IsChainnedProject(index);
    const QString file = platform::resolveFileName(GetProjFile(index, QStringLiteral(".PRJ")));
    // The status is updated before the early returns below, so a missing or unreadable compiled
    // file still gives the row a current status.
    if (index < m_status.size())
        m_status[index] = chained ? ProjectRows::StatusChained
                                  : (QFileInfo::exists(file) ? ProjectRows::StatusFound : ProjectRows::StatusMissing);
    if (!QFileInfo::exists(file))
        return false;
    // Only the leading blocks are read: the file may be large.
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    // A file shorter than the leading blocks counts as unchanged, which keeps the header copy
    // below within the bytes read.
    const QByteArray leading = input.read(TPRJReader::LeadingBlocksSize);
    if (leading.size() < TPRJReader::LeadingBlocksSize)
        return false;
    ZENO_HEADER onDisk;
    std::memcpy(&onDisk, leading.constData(), sizeof onDisk);
    if (!TPRJReader::IsValidBlock(reinterpret_cast<const quint8 *>(leading.constData()), TPRJReader::BlockSize))
        return false;
    const QDateTime built = ProjectRows::BuildDate(onDisk);
    const QDateTime held = ProjectRows::BuildDate(*m_collection->GetHeader(index));
    // Compares the build dates in the two headers, not file times. The difference is positive when
    // the disk image is newer: 30 s gives 30000 and true, 20 s gives false, and an older image
    // gives a negative value and false.
    return built.isValid() && held.isValid() && held.msecsTo(built) > kUpdateSlackMs;
}

bool TZenoManager::CheckForUpdates()
{
    // The question opens a dialog, and the window can be activated again while it is up; the flag
    // makes such a nested call return at once instead of asking twice.
    if (m_checking)
        return false;
    m_checking = true;
    bool rebuild = false;
    for (int i = 0; i < m_collection->NumProjects(); ++i) {
        if (!CheckIfChanged(i))
            continue;
        const QString file = GetProjFile(i, QStringLiteral(".PRJ"));
        const QDateTime version = QFileInfo(platform::resolveFileName(file)).lastModified();
        // A refusal holds for one modification time of the file. Once the file is written again
        // its time differs and the question returns.
        if (m_declined.value(file) == version)
            continue;
        const TModalResult answer =
            ask(QStringLiteral("The project file '") + file
                    + QStringLiteral("' has been updated since added to this collection.\nDo you want to rebuild "
                                     "this collection with this updated project file?"),
                mtInformation, {mbYes, mbNo, mbNoToAll});
        if (answer == mrYes) {
            // Only notes the answer; the caller does the rebuilding. One Yes ends the loop, since
            // a rebuild takes in all project files at once.
            rebuild = true;
            break;
        }
        m_declined.insert(file, version);
        if (answer == mrNoToAll)
            break;
    }
    m_checking = false;
    return rebuild;
}

QStringList TZenoManager::UploadArguments(const QList<int> &selected, bool all) const
{
    QStringList arguments{FileName, QStringLiteral("-VextoolsMode")};
    arguments += m_host.CommsArguments().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A selection that touches a chain is not passed on, so the uploader gets the collection
    // without a row list. Otherwise rows 2 and 0 become "/SELECTED=0,2," in ascending order, with
    // a comma after each number.
    if (!all && !selected.isEmpty() && !SelectedHasChainedProjects(selected)) {
        QString list = QStringLiteral("/SELECTED=");
        QList<int> rows = selected;
        std::sort(rows.begin(), rows.end());
        for (int row : rows)
            list += QString::number(row) + QLatin1Char(',');
        arguments << list;
    }
    if (m_host.UploadMinimised())
        arguments << QStringLiteral("/SHOWMIN");
    return arguments;
}

void TZenoManager::Upload(const QList<int> &selected, bool all)
{
    // The uploader is given the file name and not the data in memory, so changes have to be on
    // disk first. A failed or cancelled save stops the upload.
    if (Modified && !Save())
        return;
    m_host.RunVexupload(UploadArguments(selected, all));
}

bool TZenoManager::TestProjectInVDS(const QString &sourcePath)
{
    const QString source = platform::resolveFileName(sourcePath);
    const QFileInfo info(source);
    if (!info.exists()) {
        ask(QStringLiteral("Failed to find ZENO file for project - \"") + sourcePath + QLatin1Char('"'), mtError, {mbOK});
        return false;
    }
    const QString baseName = QStringLiteral("Test_") + info.completeBaseName();
    // Only files of that one plain name beside the source are replaced.
    if (!platform::isPlainFileName(baseName + QStringLiteral(".VDS")))
        return false;
    const QString stem = info.absolutePath() + QLatin1Char('/') + baseName;
    // Clears the results of an earlier test of the same source, so the new one does not start with
    // the old .EE and .FL files. For "Pump.ZENO" the names begin with "Test_Pump".
    for (const QString &extension : {QStringLiteral(".VDS"), QStringLiteral(".EE"), QStringLiteral(".FL")})
        QFile::remove(stem + extension);
    TVXIniFile project(stem + QStringLiteral(".VDS"));
    // The source is stored twice, as an absolute path and relative to the user data folder; with
    // the folder "/u/data", "/u/data/A/Pump.ZENO" is also stored as "A/Pump.ZENO".
    project.WriteString(QStringLiteral("Base Project"), QStringLiteral("Name"), info.absoluteFilePath());
    project.WriteString(QStringLiteral("Base Project"), QStringLiteral("Relative Name"),
                        QDir(platform::userDataFolder()).relativeFilePath(info.absoluteFilePath()));
    // The file has to be written before the host is asked to open it; on failure the user gets the
    // reason and nothing is opened.
    if (!project.UpdateFile()) {
        ask(QStringLiteral("Failed to write '") + stem + QStringLiteral(".VDS'.\n") + project.errorString(), mtError,
            {mbOK});
        return false;
    }
    m_host.OpenFile(stem + QStringLiteral(".VDS"));
    return true;
}

void TZenoManager::EditConfig(const QString &sourcePath)
{
    // The resolved name serves only for the existence test; the host receives the path as it was
    // given.
    if (QFileInfo::exists(platform::resolveFileName(sourcePath)))
        m_host.OpenFile(sourcePath);
    else
        ask(QStringLiteral("Failed to find ZENO file for project - \"") + sourcePath + QLatin1Char('"'), mtError, {mbOK});
}
