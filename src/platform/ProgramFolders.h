#pragma once
// Folders the suite keeps its files in. Stands in for the Windows program,
// application-data and temp folders:
// - program folder: the folder of the running executable, where the build lays
//   the shipped data (Lib/, DB/, default.rst, ...);
// - per-user data: $XDG_DATA_HOME/Vextron (default ~/.local/share/Vextron),
//   created when asked for;
// - shared data: the first folder of $XDG_DATA_DIRS (default /usr/local/share)
//   plus /Vextron, read-only for most users, so never created here;
// - private temp: a folder of the user's own under QDir::tempPath(), mode
//   0700, so fixed temp names can neither collide between users nor be planted.

#include <QString>

#include <stdexcept>

namespace platform {

// Raised when the private temp folder cannot be made or is not safe to use.
class FolderError : public std::runtime_error {
public:
    explicit FolderError(const QString &message);
    QString message() const { return QString::fromStdString(what()); }
};

QString programFolder();
QString userDataFolder();
QString sharedDataFolder();

// Where the per-user data and the private temp folder are, without making or
// checking them.
QString userDataFolderPath();
QString privateTempFolderPath();

// Creates the folder on first use. Throws FolderError when it cannot be made,
// or when it exists and is not a real folder owned by this user with no rights
// for group or others.
QString privateTempFolder();

// True for a path in the private temp or the per-user data folder: the
// suite's own files, where no file dialog should send the user.
bool isSuiteOwnFolder(const QString &path);

} // namespace platform
