#pragma once
// The default documents of the main program's editors, kept in the private
// temp folder: the project source "Default.zeno" (with its work copy
// "Default.ZEN~"), the script builder's "Default.vsw" and the development
// suite's "Default.vds". Windows open them for new, unnamed documents. Each
// is made as an ini file whose section History holds Created, the time it
// was made.

#include <QString>
#include <QStringList>

namespace DefaultDocuments {

inline const QString kProject = QStringLiteral("Default.zeno");
inline const QString kScriptBuilder = QStringLiteral("Default.vsw");
inline const QString kDevelopment = QStringLiteral("Default.vds");

// The work copy the project editor keeps of the project source at base
// (its path without the extension): base + ".ZEN~". Start-up removes the
// default project's by this name too, so the two agree on a file system
// that tells case.
QString ProjectWorkCopy(const QString &base);

// Writes a fresh default document at path; false with the reason in error.
bool Create(const QString &path, QString *error = nullptr);

// Read-only as its permission bits say (the owner may not write it), so
// the answer holds for root too.
bool IsReadOnly(const QString &path);

// Deletes the project's work copy, makes the project and script-builder
// documents when missing and the development document anew, in folder
// (with its trailing separator). Returns the paths of those of the three
// that exist read-only; a document that cannot be made is left to its
// window, which reports it when it opens it.
QStringList Prepare(const QString &folder);

} // namespace DefaultDocuments
