#include "platform/ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const QString kSuiteFolder = QStringLiteral("Vextron");

// An XDG variable's value when it is an absolute path; relative ones are ignored.
QString absoluteOrEmpty(const QString &path)
{
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

QString systemError(const QString &what, const QString &path)
{
    return QStringLiteral("%1 \"%2\": %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}

// Refuses anything but a real folder (not a link to one) of this user's own
// that group and others cannot enter.
void checkPrivate(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        throw FolderError(systemError(QStringLiteral("Cannot examine the temporary folder"), path));
    if (!S_ISDIR(info.st_mode))
        throw FolderError(QStringLiteral("The temporary folder \"%1\" is not a folder").arg(path));
    if (info.st_uid != ::geteuid())
        throw FolderError(QStringLiteral("The temporary folder \"%1\" belongs to another user").arg(path));
    if ((info.st_mode & 0077) != 0)
        throw FolderError(QStringLiteral("The temporary folder \"%1\" is open to other users (mode %2)")
                              .arg(path)
                              .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0')));
}

} // namespace

FolderError::FolderError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString userDataFolderPath()
{
    QString base = absoluteOrEmpty(qEnvironmentVariable("XDG_DATA_HOME"));
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + '/' + kSuiteFolder;
}

QString userDataFolder()
{
    const QString folder = userDataFolderPath();
    QDir().mkpath(folder);
    return folder;
}

QString sharedDataFolder()
{
    const QStringList dirs = qEnvironmentVariable("XDG_DATA_DIRS").split(':', Qt::SkipEmptyParts);
    for (const QString &dir : dirs) {
        const QString base = absoluteOrEmpty(dir);
        if (!base.isEmpty())
            return base + '/' + kSuiteFolder;
    }
    return QStringLiteral("/usr/local/share/") + kSuiteFolder;
}

QString privateTempFolderPath()
{
    return QDir::tempPath() + QStringLiteral("/Vextron-%1").arg(::geteuid());
}

bool isSuiteOwnFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (const QString &own : {privateTempFolderPath(), userDataFolderPath()}) {
        const QString folder = QDir::cleanPath(own);
        if (cleaned == folder || cleaned.startsWith(folder + QLatin1Char('/')))
            return true;
    }
    return false;
}

namespace {

// At the end of the program the temporary folder goes when nothing is left
// in it; another program's files keep it (rmdir removes empty folders only).
void removeEmptyPrivateTempFolder()
{
    ::rmdir(QFile::encodeName(privateTempFolderPath()).constData());
}

void removeEmptyPrivateTempFolderAtEnd()
{
    // After main has returned, when the program's own files there are gone.
    static const bool registered = std::atexit(removeEmptyPrivateTempFolder) == 0;
    Q_UNUSED(registered);
}

} // namespace

QString privateTempFolder()
{
    const QString folder = privateTempFolderPath();
    const QByteArray native = QFile::encodeName(folder);
    removeEmptyPrivateTempFolderAtEnd();
    if (::mkdir(native.constData(), 0700) == 0)
        ::chmod(native.constData(), 0700); // a strict umask must not lock the owner out
    else if (errno != EEXIST)
        throw FolderError(systemError(QStringLiteral("Cannot create the temporary folder"), folder));
    checkPrivate(folder);
    return folder;
}

} // namespace platform
