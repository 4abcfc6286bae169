// The projects the tasks name, checked against the base collection.
#include "Common/scriptbuilder/ScriptGenerator.h"

#include "Common/files/ZNCReader.h"
#include "Common/scriptbuilder/ScriptBuilderHost.h"
#include "components/UtilsText.h"

bool TScriptGenerator::CheckProjects(const QString &collection, QString &autoProg1, QString &autoProg2,
                                     QString &autoProg3, QString &runTarget, QString &report)
{
    TZNCReader reader;
    // A collection that does not load names no project: the reader has told why.
    if (!reader.LoadFromFile(collection, true))
        return false;
    struct TTask
    {
        QString &Name;
        const char *Label;
        TBuilderControl Page;
    };
    const TTask tasks[] = {
        {autoProg1, "Autoprogram1 Project has changed from '", sbctl::tsAutoProg},
        {autoProg2, "Autoprogram2 Project has changed from '", sbctl::tsAutoProg2},
        {autoProg3, "Autoprogram3 Project has changed from '", sbctl::tsAutoProg3},
        {runTarget, "Run Target Project has changed from '", sbctl::tsRunTarget},
    };
    QStringList ids;
    for (int i = 0; i < reader.GetNumProjects(); ++i) {
        const char *text = reader.GetConfigImage(i)->VersionText;
        ids << QString::fromLatin1(text, qstrnlen(text, sizeof reader.GetConfigImage(i)->VersionText));
    }
    for (const TTask &task : tasks) {
        if (task.Name.isEmpty())
            continue;
        // The exact name first, so a project that is there is never swapped
        // for another of the same prefix.
        if (ids.contains(task.Name))
            continue;
        const QString prefix = gGetWord(task.Name, 1, QStringLiteral("_"));
        bool found = false;
        for (const QString &id : ids) {
            if (gGetWord(id, 1, QStringLiteral("_")) != prefix)
                continue;
            report += QLatin1String(task.Label) + task.Name + QStringLiteral("' to '") + id + QStringLiteral("'.\n");
            task.Name = id;
            found = true;
            break;
        }
        if (!found) {
            m_host.ShowMessage(QStringLiteral("Can not find specified project in Project Collection:\n") + task.Name
                                   + QStringLiteral("\nPlease re-select Project."),
                               mtError, {mbOK});
            showPage(task.Page);
            return false;
        }
    }
    return true;
}
