// The projects stored in a channel's programmer: the channel's project list,
// read from the programmer's store, the production database or a file, the
// database rows that record it, and the checks of project files and of
// whether a script's projects still have to be uploaded.
#include "Common/engine/ZenoScript.h"

#include "Common/database/CycleRecord.h"
#include "Common/database/DataModule.h"
#include "Common/files/PRJReader.h"
#include "Common/database/ProjectsTable.h"
#include "Common/files/AnsiTextFile.h"
#include "Common/UtilsVCL.h"
#include "Common/files/ZNCReader.h"
#include "platform/Ansi.h"
#include "platform/FileResolver.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>

namespace {

const QString kNoProjects = QStringLiteral("No Flash Projects found");
const QString kNotResident = QStringLiteral(
    "The 'standalone programming projects' which are used by the selected script are not currently resident in "
    "the 'Programmer FLASH Memory Store'");
const QString kGlobalOptions = QStringLiteral("Global Options");
constexpr int kUploadCheckAttempts = 3;
constexpr TScriptCommand kTargetRunCommand = 4079;
constexpr int kProjectIdLength = 32;
constexpr int kEntireRange = 2958466; // days from the epoch to the year 9999's end

QString projectIdOf(const NEW_CONFIG_IMAGE &config)
{
    const char *text = config.VersionText;
    return platform::ansiToString(text, qsizetype(qstrnlen(text, kProjectIdLength)));
}

// A project's packed build date; invalid when it holds no date.
QDateTime buildDateOf(const ZENO_HEADER &header)
{
    BYTE_DATE_TIME packed;
    std::memcpy(packed.data(), header.ProjectBuilt, packed.size());
    const double value = gByteDateTimeToDT(packed);
    if (!std::isfinite(value) || value <= 0.0 || value >= kEntireRange)
        return {};
    const qint64 seconds = std::llround(value * 86400.0);
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addSecs(seconds);
}

QStringList loadLines(const QString &fileName)
{
    QFile file(platform::resolveFileName(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = platform::ansiToString(file.readAll()).split(u'\n');
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool fileExists(const QString &fileName)
{
    return !fileName.isEmpty() && QFileInfo::exists(platform::resolveFileName(fileName));
}

// The value of the first entry called name (case ignored), as TStringList.Values gives it.
QString valueOf(const QStringList &entries, const QString &name)
{
    for (const QString &entry : entries) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals >= 0 && entry.left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return entry.mid(equals + 1);
    }
    return {};
}

} // namespace

QStringList &TZenoScript::ProjectList(int channel)
{
    return FProjectList.at(size_t(channel));
}

void TZenoScript::writeProjectLine(int channel, const QString &text)
{
    WriteLine(text, channel, true, true);
}

void TZenoScript::setProjectListText(int channel)
{
    const QStringList &list = ProjectList(channel);
    panel(channel).SetProjectListText(list.isEmpty() ? kNoProjects : list.join(u'\n'));
}

bool TZenoScript::GetPreviewRetry(int channel, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (GetPreview(channel))
            return true;
    }
    return false;
}

bool TZenoScript::GetPreview(int channel)
{
    if (!ChannelPanels(channel))
        return false;
    if (OnChannelScan)
        OnChannelScan(this, channel);

    QString source;
    if (FindSwitch(QStringLiteral("/READPROJECTSTO"), source))
        return GetProjectListFromProgrammer(channel, source);
    const bool fastStart = FindSwitch(QStringLiteral("/GETPROJECTSFROM"), source);
    if (fastStart) {
        ProjectList(channel).clear();
        if (source == QLatin1String("DB")) {
            writeProjectLine(channel, QStringLiteral("Fast start, loading programmer projects from database"));
            if (!IsDatabaseOK())
                return false;
            if (readProjectsFromDatabase(channel))
                return true;
        } else if (fileExists(source) && readProjectsFromFile(channel, source)) {
            return true;
        }
    }
    return GetProjectListFromProgrammer(channel, source);
}

bool TZenoScript::readProjectsFromDatabase(int channel)
{
    try {
        ProjectList(channel) = TProjectsTable(m_dm->ado).Load(GetSQLMachineName(channel));
    } catch (const TDatabaseError &) {
        return false;
    }
    if (ProjectList(channel).isEmpty()) {
        writeProjectLine(channel, QStringLiteral("Project list from database is empty."));
        return false;
    }
    setProjectListText(channel);
    writeProjectLine(channel, QStringLiteral("Loaded programmer project list from database"));
    return true;
}

bool TZenoScript::readProjectsFromFile(int channel, const QString &fileName)
{
    if (channel > 0 && ChannelPanels(0) && !panel(0).ProjectListText().isEmpty()) {
        ProjectList(channel) = ProjectList(0);
        panel(channel).SetProjectListText(panel(0).ProjectListText());
        writeProjectLine(channel, QStringLiteral("Loading programmer projects from cache"));
        return true;
    }
    writeProjectLine(channel, QStringLiteral("Loading programmer projects from ") + fileName);
    ProjectList(channel) = loadLines(fileName);
    setProjectListText(channel);
    if (!ProjectList(channel).isEmpty())
        return true;
    writeProjectLine(channel, QStringLiteral("No projects found in file ") + fileName);
    return false;
}

bool TZenoScript::GetProjectListFromProgrammer(int channel, const QString &saveFile)
{
    TKelvo *kelvo = ChannelPanels(channel);
    if (!kelvo)
        return false;
    writeProjectLine(channel, QStringLiteral("Reading project list from programmer"));
    QStringList &list = ProjectList(channel);
    list.clear();

    TZNCReader collection;
    const int result = collection.ReadFromProgrammer(kelvo->AddressChar(), *FComs, true, false);
    if (result == 0) {
        // A link that failed says nothing about the store: the list stays
        // unread, and neither the database nor a file is told it is empty.
        kelvo->SetProjectListText(QString());
        writeProjectLine(channel, QStringLiteral("Failed to read project list from programmer"));
        return false;
    }
    if (result == 1) {
        for (int i = 0; i < collection.NumProjects(); ++i)
            list << projectIdOf(*collection.GetConfigImage(i)) + u'='
                        + QString::number(collection.GetProjectStartAddress(i));
    }
    setProjectListText(channel);

    if (ConsoleRun) {
        writeProjectLine(channel, QStringLiteral("Finished reading project list from programmer"));
        if (DoBroadcastIfPossible && channel == 0 && iNumZeno > 1) {
            writeProjectLine(channel, QStringLiteral("Assigning project list to all programmers"));
            for (int other = 1; other < iNumZeno && other < kMaxChannels; ++other)
                ProjectList(other) = list;
        }
    }
    if (IsDatabaseOK()) {
        // A store that failed the reader's checks part-way says nothing
        // reliable about what it holds: the recorded rows stay as they were.
        if (result == 1)
            storeProjectRows(channel, collection);
        else
            writeProjectLine(channel, QStringLiteral("Programmer project store is not valid, "
                                                     "the projects recorded in the database are kept"));
    }
    if (!saveFile.isEmpty() && saveFile.compare(QLatin1String("DB"), Qt::CaseInsensitive) != 0) {
        writeProjectLine(channel, QStringLiteral("Saving programmer projects to ") + saveFile);
        // A list that was asked for in a file and not written there is a failure.
        QString error;
        if (!AnsiTextFile::WriteLines(saveFile, list, error)) {
            WriteLine(QStringLiteral("Failed to save programmer projects to ") + saveFile + QStringLiteral(" - ") + error,
                      channel, false, true);
            return false;
        }
    }
    return true;
}

void TZenoScript::storeProjectRows(int channel, const TZNCReader &collection)
{
    QList<TStoredProject> projects;
    for (int i = 0; i < collection.NumProjects(); ++i) {
        projects.append({projectIdOf(*collection.GetConfigImage(i)), collection.GetProjectStartAddress(i),
                         buildDateOf(*collection.GetHeader(i))});
    }
    try {
        TProjectsTable(m_dm->ado).Replace(GetSQLMachineName(channel), projects);
    } catch (const TDatabaseError &) {
        // the rows stay as they were; the next read writes them again
    }
}

void TZenoScript::ClearPreview()
{
    if (!IsDatabaseOK())
        return;
    QStringList stations;
    for (int channel = 0; channel < iNumZeno && channel < kMaxChannels; ++channel) {
        if (ChannelPanels(channel))
            stations << GetSQLMachineName(channel);
    }
    try {
        TProjectsTable(m_dm->ado).ClearStations(stations);
    } catch (const TDatabaseError &) {
        // stale rows are replaced when a programmer is read
    }
}

// ---------------------------------------------------------------------------
// Project files

bool TZenoScript::CheckProjectUniqueId(const QString &fileName, const QString &expectedId, QString &message)
{
    QFile file(platform::resolveFileName(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        message = QStringLiteral("Failed to open ") + QFileInfo(fileName).fileName();
        return false;
    }
    file.seek(TPRJReader::BlockSize);
    const QByteArray config = file.read(sizeof(NEW_CONFIG_IMAGE));
    const QByteArray idBytes = config.left(kProjectIdLength);
    const QString id = platform::ansiToString(idBytes.constData(), qstrnlen(idBytes.constData(), idBytes.size()));
    if (id.toUpper() == expectedId)
        return true;
    message = QStringLiteral("Invalid project Id, expected ") + expectedId + QStringLiteral(", but found ") + id;
    return false;
}

bool TZenoScript::ValidateFileCRC(const QString &fileName, QString &message)
{
    // A collection that does not exist would load as a new, empty one.
    bool loaded = false;
    if (QFileInfo(fileName).suffix().toUpper() == QLatin1String("ZNC"))
        loaded = fileExists(fileName) && TZNCReader().LoadFromFile(fileName, false);
    else
        loaded = TPRJReader().LoadFromFile(fileName, true, false);
    if (!loaded)
        message = QStringLiteral("File error in ") + fileName;
    return loaded;
}

bool TZenoScript::ValidateData(std::span<quint8, 259> block, bool set)
{
    return TPRJReader::ValidateData(block.data(), set, int(block.size()));
}

bool TZenoScript::GetConfigFromCollection(const QString &collectionFile, const QString &projectId,
                                          NEW_CONFIG_IMAGE &configuration)
{
    TZNCReader collection;
    if (!collection.LoadFromFile(collectionFile, false))
        return false;
    for (int i = 0; i < collection.NumProjects(); ++i) {
        if (projectIdOf(*collection.GetConfigImage(i)) == projectId) {
            configuration = *collection.GetConfigImage(i);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Records, settings and upload decision

void TZenoScript::UpdateAutoProgField(int channel, TScriptCommand command, const QString &projectName)
{
    if (ChannelPanels(channel))
        m_record->UpdateAutoProgField(channel, command == kTargetRunCommand, projectName);
}

QString TZenoScript::GetGlobalProjectName(int, int index) const
{
    return ReadGlobalString(kGlobalOptions, QStringLiteral("Default Project") + QString::number(index), QString());
}

QString TZenoScript::GetGlobalCollectionName(int) const
{
    return ReadGlobalString(kGlobalOptions, QStringLiteral("Collection"), QString());
}

bool TZenoScript::CanUseAutoInit(int channel) const
{
    if (!UseAutoInit)
        return false;
    const TKelvo *kelvo = ChannelPanels(channel);
    // "Version 4.98k": the number without its model letter.
    QString number = gGetWord(kelvo ? kelvo->GetVersionNumber() : QString(), 2, QStringLiteral(" "));
    number.chop(1);
    return gStrToFloat(number, 6.0) >= 5.0;
}

QString TZenoScript::collectionLines(int channel) const
{
    const TKelvo &kelvo = panel(channel);
    QString lines;
    if (!FCollectionName.isEmpty())
        lines = QStringLiteral("\n\nProject Collection:\t") + FCollectionName;
    else if (!kelvo.BaseCollection.isEmpty())
        lines = QStringLiteral("\n\nBase Collection:\t\t") + kelvo.BaseCollection;
    return lines + QStringLiteral("\nProject Collection Path:\t") + ScriptPath + QStringLiteral("\n\nProgrammer:\t\t")
           + kelvo.GetMachineName() + QStringLiteral("\nScript File Name:\t\t") + kelvo.ScriptName()
           + QStringLiteral("\n\nWould you like to upload now?");
}

bool TZenoScript::NeedToUploadCollection(int channel, const QString &requiredProjects, QString &message)
{
    TKelvo *kelvo = ChannelPanels(channel);
    if (!kelvo)
        return false;
    if (kelvo->ProjectListText().isEmpty() && !GetPreviewRetry(channel, kUploadCheckAttempts)) {
        // An unreadable store is not an empty one: nothing offers to overwrite it.
        message = QStringLiteral("Failed to get Flash Project Preview from programmer");
        return false;
    }
    const QStringList &list = ProjectList(channel);

    if (!requiredProjects.isEmpty()) {
        QString lines;
        bool missing = false;
        for (int n = 1;; ++n) {
            const QString project = gGetWord(requiredProjects, n, QStringLiteral(",")).trimmed();
            if (project.isEmpty())
                break;
            bool isNumber = false;
            const int start = valueOf(list, project).toInt(&isNumber);
            const bool found = isNumber && start != -1;
            missing = missing || !found;
            lines += gPad(project, kProjectIdLength) + (found ? QStringLiteral("\tPASS\n") : QStringLiteral("\tFAIL\n"));
        }
        if (!missing)
            return false;
        message = kNotResident + QStringLiteral("\n\nProject(s) Required:\tFound in programmer\n") + lines
                  + collectionLines(channel);
        return true;
    }

    TZNCReader collection;
    if (!fileExists(FCollectionName) || !collection.LoadFromFile(FCollectionName, false)) {
        message = QStringLiteral("File error in ") + FCollectionName;
        return false;
    }
    bool differs = list.size() != collection.NumProjects();
    for (int i = 0; i < collection.NumProjects() && !differs; ++i) {
        const QString entry = projectIdOf(*collection.GetConfigImage(i)) + u'='
                              + QString::number(collection.GetProjectStartAddress(i));
        differs = !list.contains(entry, Qt::CaseInsensitive);
    }
    if (!differs)
        return false;
    message = QStringLiteral("The current programmer '") + kelvo->GetMachineName()
              + QStringLiteral("' does not contain the chosen project collection '") + FCollectionName
              + QStringLiteral("'.\nWould you like to upload the collection now?");
    return true;
}

void TZenoScript::UpdateProjectDescriptions(int channel)
{
    TKelvo *kelvo = ChannelPanels(channel);
    if (!kelvo)
        return;
    const QString descriptions = kelvo->ProjectDescriptions();
    if (!descriptions.contains(u'@')) {
        kelvo->SetProjectDescriptions(descriptions);
        return;
    }
    QString rebuilt;
    for (int n = 1; n <= 3; ++n) {
        const QString item = gGetWord(descriptions, n, QStringLiteral(",")).trimmed();
        QString value;
        QString message;
        if (item.contains(u'@')) {
            const QString name = gGetWord(item, 1, QStringLiteral("=")).trimmed();
            const QString reference =
                gGetWord(gGetWord(item, 2, QStringLiteral("=")).trimmed(), 2, QStringLiteral("@")).trimmed();
            if (GetWriteData(channel, value, reference, message)) {
                rebuilt += name + u'=' + value + u',';
                continue;
            }
        }
        rebuilt += item + u',';
    }
    kelvo->SetProjectDescriptions(rebuilt);
}
