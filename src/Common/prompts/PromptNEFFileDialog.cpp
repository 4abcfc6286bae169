/*
 * Keeps an NVR parameter file together with the parameters read from it; load replaces both at
 * once, and Choose lets only files lying directly in the script folder reach it.
 */
#include "Common/prompts/PromptNEFFileDialog.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A folder as the file system resolves it (links, "..", letter case as
// stored); the cleaned path when it does not exist.
QString resolvedFolder(const QString &folder)
{
    // canonicalFilePath is empty for a path that does not exist, hence the fallback.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
}

} // namespace

TPromptNEFFiledialog::TPromptNEFFiledialog(const TFileRequest &request, QObject *parent)
    : QObject(parent), m_request(request)
{
    // The proposed file is loaded without the folder check that Choose makes.
    load(request.proposed);
}

void TPromptNEFFiledialog::load(const QString &file)
{
    m_file = file;
    m_parameters = ImportedParameters(LoadParameters(file, 14));
    emit changed();
}

QStringList TPromptNEFFiledialog::EmptyLines() const
{
    // Separates a named file that is absent from one that gave no parameters; with no file named,
    // the latter text is used.
    if (!m_file.isEmpty() && !QFileInfo(m_file).isFile())
        return {QStringLiteral("NEF File not found - ") + m_file};
    return {QStringLiteral("The selected NVR Parameter File is empty."),
            QStringLiteral("No NVR Parameters will be imported from this file!")};
}

QString TPromptNEFFiledialog::Choose(const QString &file)
{
    const QString scriptFolder = QDir::cleanPath(m_request.initialFolder);
    // Both sides are resolved alike, so a link to the script folder matches, while a file in a
    // subfolder is refused.
    if (resolvedFolder(QFileInfo(file).absolutePath()) != resolvedFolder(scriptFolder))
        return QStringLiteral("Invalid 'NVR parameter file' selection!\nIt is only possible to select an 'NVR "
                              "parameter file' which is located in your 'Scripts directory / folder'.\n\n"
                              "Current script folder:  ")
               + QDir::toNativeSeparators(scriptFolder)
               + QStringLiteral("\nPlease either select an 'NVR parameter file' in your current script folder or "
                                "move the file to your current script folder");
    load(file);
    return {};
}
