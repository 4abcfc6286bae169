#pragma once
// The checks Vextools runs before any window exists: the private temp folder
// can be written, the default documents there are present and writable, and
// the state-machine library "default.rst" is installed beside the program.
// Each check answers the text of the error box that refuses the start, or
// nothing when the start may go on.

#include <QString>

#include <optional>

namespace StartChecks {

// Creates and deletes "test.zeno" in the private temp folder.
std::optional<QString> CheckTempFolder();
// Prepares the default documents (DefaultDocuments::Prepare) in the private
// temp folder; refuses when any of them is read-only.
std::optional<QString> CheckDefaultDocuments();
std::optional<QString> CheckStateMachineLibrary(const QString &programFolder);

// The three in that order; the first refusal.
std::optional<QString> Run(const QString &programFolder);

} // namespace StartChecks
