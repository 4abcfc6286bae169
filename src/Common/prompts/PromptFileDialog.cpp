/*
 * Turns a typed name into an existing file, and keeps the chosen path unchanged when that fails.
 */
#include "Common/prompts/PromptFileDialog.h"

#include "platform/FileResolver.h"

#include <QDir>
#include <QFileInfo>

QString TypedFile(const QString &typed, const QString &folder, QString &refusal)
{
    // Backslashes become slashes first, so "sub\a.txt" in "/work" is looked up as
    // "/work/sub/a.txt"; an absolute name ignores folder.
    const QString file = platform::resolveFileName(QDir(folder).absoluteFilePath(QString(typed).replace(u'\\', u'/')));
    // A directory of that name is refused too.
    if (QFileInfo(file).isFile()) {
        refusal.clear();
        return file;
    }
    refusal = typed + QStringLiteral(" File not found.");
    return {};
}

TPromptFileDialog::TPromptFileDialog(const TFileRequest &request, QObject *parent)
    : QObject(parent), m_request(request), m_path(request.proposed)
{
}

void TPromptFileDialog::SetPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    emit changed();
}

QString TPromptFileDialog::Choose(const QString &typed)
{
    QString refusal;
    const QString file = TypedFile(typed, m_request.initialFolder, refusal);
    if (!file.isEmpty())
        SetPath(file);
    return refusal;
}
