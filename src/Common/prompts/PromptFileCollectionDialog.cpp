/*
 * Keeps a collection file and one of its projects as a pair: a new collection clears the project,
 * and a typed one is loaded and checked before it replaces the old. Build date and version are cut
 * from the project's name on demand.
 */
#include "Common/prompts/PromptFileCollectionDialog.h"

#include "Common/files/ZNCReader.h"
#include "Common/project/ProjectRows.h"
#include "Common/prompts/PromptFileDialog.h"

namespace {

int decimalOrZero(const QString &digits)
{
    bool ok = false;
    const int value = digits.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

const QString TPromptFileCoillectionDialog::kDescription = QStringLiteral(
    "The selected script requires that you select the Project Collection (*.ZNC file) and the Standalone "
    "Programming Project to be used.");

TPromptFileCoillectionDialog::TPromptFileCoillectionDialog(const TCollectionRequest &request, QObject *parent)
    : QObject(parent), m_request(request), m_collection(request.collection)
{
    if (!request.project.isEmpty() && IsProjectInCollection(m_collection, request.project))
        m_project = request.project;
}

void TPromptFileCoillectionDialog::SetCollection(const QString &collection)
{
    m_collection = collection;
    m_project.clear();
    emit changed();
}

QString TPromptFileCoillectionDialog::Choose(const QString &typed)
{
    QString refusal;
    const QString file = TypedFile(typed, m_request.file.initialFolder, refusal);
    if (file.isEmpty())
        return refusal;
    TZNCReader reader;
    if (!reader.LoadFromFile(file, false))
        return reader.LoadError();
    if (reader.NumProjects() == 0)
        return QStringLiteral("The collection holds no projects");
    // Reached only after the file has loaded and shown projects, so a refusal keeps the previous
    // collection and project.
    SetCollection(file);
    return {};
}

void TPromptFileCoillectionDialog::SetProject(const QString &project)
{
    m_project = project;
    emit changed();
}

QString TPromptFileCoillectionDialog::SelectProjectCaption() const
{
    return QStringLiteral("Select the  '") + m_request.projectLabel + u'\'';
}

// The second part of the name is read as month, day, year: "X_023016_1" gives "023016", so year
// 16, month 2 and day 30, which QDate holds as invalid. Digits that do not parse become 0; a year
// of 0 counts as no date.
QDate TPromptFileCoillectionDialog::BuildDate() const
{
    if (!m_project.contains(u'_'))
        return {};
    const QString part = m_project.section(u'_', 1, 1);
    const int year = decimalOrZero(part.mid(4, 2));
    if (year == 0)
        return {};
    // An invalid date stays invalid: no day rolls over into the next month.
    return QDate(2000 + year, decimalOrZero(part.mid(0, 2)), decimalOrZero(part.mid(2, 2)));
}

QString TPromptFileCoillectionDialog::Version() const
{
    return m_project.contains(u'_') ? m_project.section(u'_', 2, 2) : QString();
}

bool TPromptFileCoillectionDialog::IsProjectInCollection(const QString &collection, const QString &project)
{
    TZNCReader reader;
    if (collection.isEmpty() || !reader.LoadFromFile(collection, false))
        return false;
    // The comparison respects letter case, and an entry without a configuration image is skipped.
    for (int i = 0; i < reader.NumProjects(); ++i)
        if (const NEW_CONFIG_IMAGE *config = reader.GetConfigImage(i))
            if (ProjectRows::UniqueId(*config) == project)
                return true;
    return false;
}
