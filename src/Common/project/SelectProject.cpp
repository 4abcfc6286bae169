#include "Common/project/SelectProject.h"

#include "Common/UtilsVCL.h"
#include "Common/files/ZNCReader.h"
#include "Common/project/ProjectRows.h"
#include "platform/VXInifiles.h"
#include "platform/FileResolver.h"
#include "platform/IntegerText.h"

#include <QDir>
#include <QFileInfo>

const QStringList &TSelectProject::Columns()
{
    static const QStringList columns{"Number", "Unique Id", "Version", "Build Date", "Target Device",
                                     "Target Programming Interface", "Signature", "JTAG ID", "Project Type",
                                     "SFM Module required", "Vextools Build", "Min Firmware", "Size (pages)",
                                     "Name", "Author", "Path", "Project ends in programming mode"};
    return columns;
}

QString TSelectProject::GetDeviceName(const QString &sourcePath)
{
    const QString resolved = platform::resolveFileName(sourcePath);
    if (!QFileInfo::exists(resolved))
        return {};
    return TVXIniFile(resolved).ReadString(QStringLiteral("Target"), QStringLiteral("Device Name"), QString());
}

void TSelectProject::GetProjects(const QString &collectionFile)
{
    m_rows.clear();
    TZNCReader collection;
    if (!collection.LoadFromFile(collectionFile, true))
        return;
    for (int i = 0; i < collection.NumProjects(); ++i) {
        const ProjectRows::Project project{*collection.GetHeader(i), *collection.GetConfigImage(i),
                                           *collection.GetFuseImage(i)};
        const QFileInfo stored(collection.GetProjectFileName(i));
        const QString source = stored.path() + QLatin1Char('/') + stored.completeBaseName() + QStringLiteral(".ZENO");
        Row row;
        row.texts = ProjectRows::DetailsRow(i, project, GetDeviceName(source));
        row.texts << source
                  << (ProjectRows::EndsInProgrammingMode(project.config) ? QStringLiteral("Yes") : QStringLiteral("No"));
        row.targetRun = ProjectRows::IsTargetRun(project.config);
        row.status = QFileInfo::exists(platform::resolveFileName(source)) ? ProjectRows::StatusFound
                                                                           : ProjectRows::StatusMissing;
        if (ProjectRows::IsChained(project.fuses))
            row.status = ProjectRows::StatusChained;
        m_rows.append(row);
    }
}

int TSelectProject::SelectProject(const QString &uniqueId) const
{
    const QString key = gGetWord(uniqueId, 1, QStringLiteral("_"));
    for (int i = 0; i < m_rows.size(); ++i)
        if (gGetWord(m_rows[i].texts[UniqueIdColumn], 1, QStringLiteral("_")) == key)
            return i;
    return -1;
}

QString TSelectProject::Refusal(const Row &row, bool targetRunOnly, bool anyProjectType)
{
    if (targetRunOnly && !anyProjectType && !row.targetRun)
        return QStringLiteral("This project cannot be selected as a Target Run project, it is set as the wrong type "
                              "of project.\nPlease select the <Programmer and Project Type> tab of the project and "
                              "select <Target Run> project type");
    return {};
}

TSelectProject::Choice TSelectProject::ChoiceOf(const Row &row)
{
    Choice choice;
    choice.uniqueId = row.texts[UniqueIdColumn];
    const QString path = row.texts[PathColumn];
    choice.folder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    choice.endsInProgrammingMode = row.texts[ProgrammingModeColumn] == QLatin1String("Yes");
    choice.signature = quint64(platform::textToInt64(row.texts[SignatureColumn]).value_or(0));
    return choice;
}
