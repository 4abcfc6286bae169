#pragma once
// Helpers that nearly every unit of the suite calls: the command-line
// switches, the version texts of the suite's executables, the script-file
// envelope, the sibling programs and the update check, the readable form of
// Z-Wave NVR blocks and the default barcode scanners. The stateless text and
// number helpers (components/UtilsText.h) and the rows of the incremental
// repository's list (Common/database/IncrementalItems.h) come along with it.

#include "Common/database/IncrementalItems.h"
#include "components/UtilsText.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace platform {
class TRegIniFile;
}

// ---------------------------------------------------------------------------
// Command line

// True when an argument of the running program (its path excluded) is the
// switch name, alone or followed by "="; value then gets what follows the
// "=", with its case kept. name must be upper case, with its "/" or "-".
bool FindSwitch(const QString &name, QString &value);
// The same over a given argument list.
bool FindSwitch(const QString &name, QString &value, const QStringList &arguments);

// ---------------------------------------------------------------------------
// Version texts of executables, from the version block compiled into each
// program of the suite

// "Version 4.0 (Build 3913)", "Version 4.0 (beta Build 1.3913)", or
// "Unable to determine version".
QString qelGetVersion(const QString &executablePath);
// "4.0.0.3913", or "None".
QString qelGetShortVersion(const QString &executablePath);
// The build number, 0 when it cannot be read.
quint16 qelGetBuildNumber(const QString &executablePath);

// ---------------------------------------------------------------------------
// Script-file envelope. A script file holds its lines followed by a checksum
// line "CRC <n>", the whole text scrambled. Writers call SetCRC, then
// EncodeDecode, then save the lines; readers load the lines, call
// EncodeDecode, then ValidateScript with the lines' text. The text of a list
// is every line followed by CR LF; setting it splits at CR, LF or CR LF and
// stops at a NUL.

// Drops trailing blank lines and a last line holding "CRC ", then appends a
// fresh checksum line: the two's complement of the 8-bit sum of the low bytes
// of every character of the list's text.
void SetCRC(QStringList &lines);

// True when the last line of text that holds "CRC" carries the checksum of
// the lines before it; message says why not, or "Script CRC OK".
bool ValidateScript(const QString &text, QString &message);

// Scrambles the list's text, line breaks included, and splits it into lines
// again; a second call restores the lines.
void EncodeDecode(QStringList &lines);

// A script file's lines as stored: a byte-order mark selects UTF-8 or
// UTF-16, otherwise the text is ANSI; lines end at CR, LF or CR LF.
QStringList ScriptFileLines(const QByteArray &bytes);
// The text of a list that ValidateScript checks: each line followed by CR LF.
QString ScriptText(const QStringList &lines);

// Saves lines as a script file, each line followed by CR LF, in one whole-file
// write, so a failure leaves the old file as it was. The text is ANSI when
// ScriptFileLines reads those bytes back as the same lines, else UTF-8 with a
// byte-order mark. False with error naming the file and the reason when a
// line holds a line break or the file could not be written.
bool WriteScriptFile(const QString &path, const QStringList &lines, QString *error);

// ---------------------------------------------------------------------------
// Sibling programs, processes and update check. The suite's programs sit
// side by side in one folder; an installation may also keep them in folders
// of their own under the folder recorded as InstallDir under
// HKEY_LOCAL_MACHINE Software\Vextron.

// Paths of the suite's programs: the first candidate that exists, else the
// last one tried. The overloads take the program folder and the install
// folder instead of the running program's and the recorded one.
QString FindVextools();
QString FindVexconsole();
QString FindVexupload();
QString FindVEXDESK();
QString FindVextools(const QString &programFolder, const QString &installFolder);
QString FindVexconsole(const QString &programFolder, const QString &installFolder);
QString FindVexupload(const QString &programFolder, const QString &installFolder);
QString FindVEXDESK(const QString &programFolder, const QString &installFolder);

// The database explorer's option that names the file its connection string
// is read from ("-": standard input), so that a password in it shows neither
// in the process list nor in the environment.
inline constexpr char kExplorerConnectionFileOption[] = "--connection-file";

// The folder of the suite recorded at installation, or empty.
QString GetInstallDir();
// The production database folder recorded at installation, or empty.
QString GetDatabaseInstallDir();

// When a program of the suite has a top-level window of windowClass open, asks
// it to show that window in its normal state and returns false. Otherwise
// runs program with the arguments of the parameter text (split as a command
// line: blanks separate, double quotes group) in the program's own folder and
// waits for it to end without a time limit; true when it ran to its end.
bool ExecuteAndWait(const QString &windowClass, const QString &program, const QString &parameters);
// The same with the arguments as a list, each reaching the program whole.
bool ExecuteAndWait(const QString &windowClass, const QString &program, const QStringList &arguments);

// A program here always runs with the rights of the user who started it;
// there is no elevated state to gain, so it counts as elevated.
bool IsProcessElevated();

// The update check of the main window's "Check for Updates": downloads the
// update information named in the maker's ini file, replaces that file with a
// newer revision, reports installed against latest builds and offers to open
// the download page (http and https addresses only) in the user's browser.
// databaseVersion, when not empty, is reported too. Never asks the caller to
// restart, so the result is always false. The overload takes the program
// folder, whose parent holds the maker's ini file.
bool CheckforUpdates(const QString &databaseVersion);
bool CheckforUpdates(const QString &databaseVersion, const QString &programFolder);

// ---------------------------------------------------------------------------
// Z-Wave NVR block

// Clears lines and fills them with the readable form of an NVR block, each
// line "name=value"; with rawDump the 256 bytes of the block come first.
// Raises EConvertError when the block is shorter than 129 bytes, or than 256
// with rawDump.
void DecodeNVRBytes(QByteArrayView block, QStringList &lines, bool rawDump);

// ---------------------------------------------------------------------------
// Barcode scanners

// Writes the four default scanners under Software\Vextron\Barcode when
// fewer are defined; false when the key could not be written.
bool SetDefaultScanners();
