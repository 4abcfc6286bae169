#pragma once
// Stateless helpers that nearly every unit of the suite calls: fields of
// texts, numbers with engineering suffixes, hexadecimal texts and byte
// buffers, page alignment, byte sums, byte order, the version texts of the
// suite's executables, the script-file envelope, the sibling programs and the
// update check, and the readable form of Z-Wave NVR blocks. Texts count
// characters from 1, as the programs' scripts and files do.

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <span>

class TADOConnection;
struct RepositoryEntry;
namespace platform {
class TRegIniFile;
}

// ---------------------------------------------------------------------------
// Texts

// Field n (from 1) of text cut at every occurrence of separator; empty when
// there is no such field. An empty separator never matches.
QString gGetWord(const QString &text, int index, const QString &separator);

// text padded on the right with blanks to at least width characters.
QString gPad(const QString &text, int width);

// True when an argument of the running program (its path excluded) is the
// switch name, alone or followed by "="; value then gets what follows the
// "=", with its case kept. name must be upper case, with its "/" or "-".
bool FindSwitch(const QString &name, QString &value);
// The same over a given argument list.
bool FindSwitch(const QString &name, QString &value, const QStringList &arguments);

// Cuts a read-back condition at its operator: "!<" 4, "<>" 1, "><" 5,
// "<" 0, ">" 3, "=" 2, tried in that order. Only the right side of "=" is
// trimmed. Without an operator the outputs stay as they were.
void SplitCondition(const QString &condition, QString &left, int &op, QString &right);

// ---------------------------------------------------------------------------
// Numbers

// "4.00 kHz": value scaled by 1000 or 1 000 000, at least two characters
// wide, with the process's decimal separator.
QString FloatToSI(float value, int decimals, const QString &unit);
// "12.5 KB": as FloatToSI with binary thousands (1024, 1 048 576).
QString BytesToSI(float value, int decimals, const QString &unit);
// "8 MHz" -> 8e6: the number at the start scaled by the first of "k", "M",
// "m" in the rest; 0 when there is no number.
float SIToFloat(const QString &text);

// The number in text, written with "." or "," as decimal mark. An empty
// text gives def, a text that is no number under the process's separator
// nor under the other mark gives 0; def also when the process's separator is
// neither "." nor ",".
double gStrToFloat(const QString &text, double def);
// The number in text with separator as its decimal mark; empty when it is
// none (a "." or "," that is not the separator makes it none).
std::optional<double> textToFloat(const QString &text, QChar separator);

// Decimal or hexadecimal ("0x1F", "$1F") integer; def when it is neither.
int HexToInt(const QString &text, int def);
// The text HexToInt converts with the "$" marker alone: upper-cased, with
// everything up to and including a first "0X" replaced by "$".
QString HexToIntText(const QString &text);

// prefix followed by value in upper-case hexadecimal with at least digits
// digits; digits -1 chooses 2, 4 or 6 from the value. A negative value
// prints its 64-bit two's complement.
QString gIntToHex(const QString &prefix, int digits, qint64 value);

// "0x" followed by 2, 6, 8 or 12 digits, chosen from the size of signature.
QString FormatSignature(qint64 signature);

// ---------------------------------------------------------------------------
// Byte buffers

// Two upper-case hexadecimal digits per byte, no separators.
QString BufferToString(const quint8 *bytes, int count);

// Bytes of a hexadecimal text (anything up to a first "0x" dropped, an odd
// last digit ignored) written into destination, in text order or, when
// inOrder is false, last pair first. Writes no more bytes than destination
// holds and returns the number written; cut, when given, tells whether the
// text held more pairs than that. A pair that is not hexadecimal raises
// EConvertError; the bytes converted before it stay written.
int StringToBuffer(const QString &text, std::span<quint8> destination, bool inOrder, bool *cut = nullptr);

// The boundary of alignment at or below address, and the first one above it.
// Alignments up to 255 must be powers of two.
int AlignStartAddress(int address, int alignment);
int AlignEndAddress(int address, int alignment);

// Wrapping 8-bit and 16-bit sums of count bytes.
quint8 chckSum(const quint8 *bytes, int count);
quint16 w_chckSum(const quint8 *bytes, int count);

// ---------------------------------------------------------------------------
// Byte order

void swapWord(quint16 *word);
quint16 swapWord(quint16 value);
quint16 SwapBytes(quint16 value);
// Exchanges the two nibbles of a byte.
void swapByte(quint8 *byte);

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

// The production database folder recorded at installation, or empty.
QString GetDatabaseInstallDir();

// When a program of the suite has a top-level window of windowClass open, asks
// it to show that window in its normal state and returns false. Otherwise
// runs program with the arguments of the parameter text (split as a command
// line: blanks separate, double quotes group) in the program's own folder and
// waits for it to end without a time limit; true when it ran to its end.
bool ExecuteAndWait(const QString &windowClass, const QString &program, const QString &parameters);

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
// Incremental values: the repository of numbered counters "INC1", "INC2" ...
// that production runs number their parts from, kept in the registry key
// Software\Vextron\Incremental or in the production database's table
// Repository; and the default barcode-scanner definitions.

// One row of the repository list as its view shows it: the caption "INC"n
// and the sub-items Description, Current Value, Preview, Increment, Min, Max,
// Format, Increment at End ("YES"/"NO") and the limit flag ("YES"/"NO"). A
// short row (the repository prompt's) has Description, Current Value,
// Preview and the limit flag.
struct TIncrementalItem {
    QString Caption;
    QStringList SubItems;
};
using TIncrementalItems = QList<TIncrementalItem>;
// The sub-items of a row, in their order.
enum TIncrementalColumn { icDescription, icCurrent, icPreview, icIncrement, icMin, icMax, icFormat, icOnSuccess, icLimit };

// Writes a full row's stored fields into its section of the repository key;
// false when a field could not be written.
bool WriteRegistrySlot(platform::TRegIniFile &registry, const QString &section, const TIncrementalItem &item);

// The row of one slot; values shown in hexadecimal with viewAsHex, the full
// row with full.
TIncrementalItem RepositoryListItem(const RepositoryEntry &entry, bool viewAsHex, bool full);
// Whether a short row's slot has reached its maximum, so that the prompt
// refuses it.
bool IsShortRowAtMaximum(const TIncrementalItem &item);

// Fills items from the repository key (opened by the caller); values shown
// in hexadecimal with viewAsHex, full rows with full.
void ReadFromRegistry(const platform::TRegIniFile &registry, TIncrementalItems &items, bool viewAsHex, bool full);
// The same from the table Repository; false after an error box when the
// table cannot be read.
bool ReadFromDatabase(TADOConnection &connection, TIncrementalItems &items, bool viewAsHex, bool full);
// Writes full rows back, renumbering their captions from INC1. Saving no
// rows removes the entries and keeps the key's other settings. False when
// the key could not be written.
bool SaveToRegistry(platform::TRegIniFile &registry, TIncrementalItems &items);
// Replaces the rows of Repository by the full rows in one transaction, so a
// failure leaves the table as it was; false then.
bool SaveToDatabase(TADOConnection &connection, TIncrementalItems &items);

// A counter's value for display: format is a printf pattern of one integer
// conversion ("%u" sees the low 32 bits, "%Lu" all 64), or "FORMATDATETIME"
// followed by a date pattern for the current time. A pattern that does not
// format, or formats to nothing, shows the value in signed decimal.
QString Preview(const QString &format, quint64 value);
// Whether Preview formats value with format; false with the reason in
// *error (when given) for a pattern it would refuse.
bool IsIncrementalFormat(const QString &format, quint64 value, QString *error);
QString ConvertIntToString(bool viewAsHex, quint64 value);
// "0x" and 2, 4, 6, 8 or 16 digits: 2 below 0xFF, 4 below 0xFFFF, ...
QString AutoSizeIntToHexString(quint64 value);
// text trimmed, without one pair of enclosing double or single quotes.
QString StripQuotes(const QString &text);

// Writes the four default scanners under Software\Vextron\Barcode when
// fewer are defined; false when the key could not be written.
bool SetDefaultScanners();
