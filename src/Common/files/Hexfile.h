#pragma once
// Target memory images in data files: Intel HEX, Motorola S-record and plain
// binary files are read into a byte area that the caller owns, and a byte
// range is written out as Intel HEX. The functions keep no messages of their
// own: a failure is a false result with a result code in the buffer record,
// which callers turn into their texts (HexFileErrorText gives a plain one).
//
// Usage: allocate the area, fill it with 0xFF, set bufferSize, data,
// baseAddress (and fileOffset for binary files) in a cleared record, call
// GetHexFileType, then loadHexFile for kinds 1 and 2 or LoadBinaryFile for 0.

#include <QString>
#include <QtGlobal>

// Result codes left in HexFileBuffer::error by a failed load.
enum HexFileError : qint32 {
    hfeNone = 0,
    hfeOpen = 1,        // not opened (binary files: or its length unknown)
    hfeRead = 2,        // a read failed; a binary file gave fewer bytes than expected, or none fit
    hfeBadRecord = 3,   // a non-hex digit, a line cut short or too long, text after the
                        // checksum, an unknown record type or length, a wrong S5/S6 count
    hfeBadChecksum = 4, // a record whose checksum does not match
    hfeNoMemory = 5     // no memory to stage a binary file
};

// Bits of HexFileBuffer::flags.
enum HexFileFlag : qint32 {
    hffBeyondBuffer = 1,  // data lay beyond the area and was cut
    hffDataAfterEnd = 4,  // data records after the end-of-file record were ignored
    hffNoEndRecord = 8,   // no end record (Intel 01, S7, S8 or S9, or an S5/S6 count after
                          // the last data): the file may be cut short
    hffSkippedLines = 16  // lines that are not records were skipped (see skippedLines)
};

// File kinds of GetHexFileType.
enum HexFileKind : int {
    hfkBinary = 0,
    hfkIntelHex = 1,
    hfkSRecord = 2
};

// The buffer record; the caller owns it and the area it points to. Addresses
// are target addresses as 32-bit patterns; offsets index the area.
struct HexFileBuffer {
    qint32 bufferSize = 0;   // capacity of the area; nothing is written at or beyond it
    quint8 *data = nullptr;  // the caller's area
    qint32 lowOffset = 0;    // lowest offset at which a record started
    qint32 highOffset = 0;   // one past the highest offset written
    qint32 bytesLoaded = 0;  // bytes copied in, overlapping records counted each time
    qint32 endAddress = 0;   // last used byte, page-aligned (UpdateEndAddress)
    qint32 startAddress = 0; // first used byte, page-aligned (UpdateEndAddress)
    qint32 error = 0;        // HexFileError of a failed call
    qint32 flags = 0;        // HexFileFlag bits
    qint32 baseAddress = 0;  // target address of offset 0 (HEX and S-record files)
    qint32 minAddress = 0;   // lowest record address seen; -1 when none
    qint32 maxAddress = 0;   // highest record end address seen; -1 when none
    qint32 fileOffset = 0;   // offset of a binary file's first byte
    qint32 errorLine = 0;    // line of the record behind error 3 or 4; 0 otherwise
    qint32 skippedLines = 0; // lines not starting with ":" or "S" (blank lines aside)
    qint32 firstSkippedLine = 0; // the first of them; 0 when none
    bool modified = false;   // changed by the development suite since it was loaded
};

// Reads an Intel HEX or S-record file into the area. False with error set;
// text that holds no record at all fails at its first line of text.
bool loadHexFile(const QString &fileName, HexFileBuffer &buffer);

// 0 binary (also for a ".BIN" name or a file that cannot be opened),
// 1 Intel HEX, 2 S-record, judged by the first record's first characters
// after a UTF-8 byte-order mark and any lines of text that are no records.
// A file without records whose name says HEX (".HEX", ".IHX") or S-record
// (".S19", ".S28", ".S37", ".SREC", ".MOT") takes that kind, so that the
// reader refuses it instead of loading its text as binary data.
int GetHexFileType(const QString &fileName);

// Reads a binary file into the area at fileOffset, after filling the whole
// area with 0xFF. False with error set.
bool LoadBinaryFile(const QString &fileName, HexFileBuffer &buffer);

// Writes length bytes as Intel HEX records for the addresses from
// startAddress on. The file is replaced only when all of it was written.
bool SaveHexFile(const QString &fileName, const quint8 *data, qint32 length, quint32 startAddress);

// Sets startAddress and endAddress to the page bounds of the used part
// (bytes other than 0xFF) below highOffset.
void UpdateEndAddress(HexFileBuffer &buffer, int pageSize);

// What went wrong in a failed load of fileName, with the line of a bad record.
QString HexFileErrorText(const HexFileBuffer &buffer, const QString &fileName);

// "Line N of 'file'" for a failed load that names a bad record's line;
// empty when the error has no line.
QString HexFileErrorLine(const HexFileBuffer &buffer, const QString &fileName);
