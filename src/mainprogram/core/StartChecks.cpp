/*
 * Probes the file system and returns either a refusal text or nullopt. Run stops at the first
 * refusal, and its order matters: CheckTempFolder turns a FolderError into a refusal, while
 * CheckDefaultDocuments uses the same folder without a handler of its own.
 */
#include "mainprogram/core/StartChecks.h"

#include "Common/files/DefaultDocuments.h"
#include "platform/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace StartChecks {

namespace {

// Paths are joined with Qt's forward slash and converted to native separators for the message
// texts. An empty folder becomes "/".
QString withSeparator(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

std::optional<QString> CheckTempFolder()
{
    // Built before the try block so that the catch handler can return it too. It uses
    // privateTempFolderPath, while the probe uses privateTempFolder inside the try.
    const QString refusal =
        QStringLiteral("Vextools requires Read, Write and Execute Permissions to work correctly.\n"
                       "There are currently insufficent permissions setup in the installation directory ")
        + QDir::toNativeSeparators(withSeparator(platform::privateTempFolderPath()));
    try {
        const QString test = withSeparator(platform::privateTempFolder()) + QStringLiteral("test.zeno");
        // A "test.zeno" left by an earlier run would make the NewOnly open below fail and refuse
        // the start.
        QFile::remove(test);
        QFile file(test);
        const bool made = file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        // The file is closed before it is removed, because Windows does not normally delete a file
        // that is still open.
        file.close();
        if (!made || !QFileInfo::exists(test))
            return refusal;
        QFile::remove(test);
    } catch (const platform::FolderError &) {
        return refusal;
    }
    return std::nullopt;
}

std::optional<QString> CheckDefaultDocuments()
{
    // The returned paths are the documents that cannot be written; an empty list means the start
    // may go on.
    const QStringList readOnly = DefaultDocuments::Prepare(withSeparator(platform::privateTempFolder()));
    if (readOnly.isEmpty())
        return std::nullopt;
    QString list;
    for (const QString &path : readOnly)
        list += QDir::toNativeSeparators(path) + u'\n';
    return QStringLiteral("Error can't write to temporary data file(s), they are either read-only or you have "
                          "insufficent privelleges!\nVextools will not run correctly without write permissions to "
                          "these files, and will now terminate:\n\n")
           + list;
}

std::optional<QString> CheckStateMachineLibrary(const QString &programFolder)
{
    const QString library = withSeparator(programFolder) + QStringLiteral("default.rst");
    if (QFileInfo::exists(library))
        return std::nullopt;
    return QStringLiteral("Error opening 'default.rst' file, failed to find '") + QDir::toNativeSeparators(library)
           + QStringLiteral("'\nThis file is required to set default state machines.\nPlease re-install Vextools!");
}

std::optional<QString> Run(const QString &programFolder)
{
    if (auto refusal = CheckTempFolder())
        return refusal;
    if (auto refusal = CheckDefaultDocuments())
        return refusal;
    return CheckStateMachineLibrary(programFolder);
}

} // namespace StartChecks
