#pragma once
// Finds the files the suite is given or derives by name. Stands in for the
// case-blind Windows file system: stored paths and script lines carry names
// in any case (scripts upper-case them) and with backslashes. The exact name
// wins; otherwise each path component is matched without regard to case, and
// a backslash reads as "/".

#include <QString>

namespace platform {

// The path of the existing file or folder that name means. When some
// component has no match, the components from there on stay as written (with
// "/" for backslashes), so the result is also the path to create a new file
// at. Among several case-blind matches the exact one wins, then the first in
// name order. Relative names are taken from the current folder.
QString resolveFileName(const QString &name);

// True when name is a bare file name: not empty, not "." or "..", and free of
// "/", "\" and NUL, so it cannot leave the folder it is joined to.
bool isPlainFileName(const QString &name);

} // namespace platform
