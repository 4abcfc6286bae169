#pragma once
// Compiling a project source with no display, as the console program's host
// does: the editor in quiet mode (its messages and reports a line each to the
// output), the project loaded as the editor shows it and compiled with Save
// and Compile, which in quiet mode leaves the source as it is.

#include <QString>

class QIODevice;
class TDeviceList;
namespace platform {
class TRegIniFile;
}

// True when the compile passed: the .PRJ and its .RTF log stand beside the
// source. A failure writes its report to output and leaves an earlier image
// and log as they were.
bool CompileProjectQuietly(const QString &sourceFile, TDeviceList &library, platform::TRegIniFile *settings,
                           QIODevice *output);
