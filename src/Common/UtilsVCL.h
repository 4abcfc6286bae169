#pragma once
// Stateless helpers that nearly every unit of the suite calls: fields of
// texts, numbers with engineering suffixes, hexadecimal texts and byte
// buffers, page alignment, byte sums, byte order, and the version texts of
// the suite's executables. Texts count characters from 1, as the programs'
// scripts and files do.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <span>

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

// Decimal or hexadecimal ("0x1F", "$1F") integer; def when it is neither.
int HexToInt(const QString &text, int def);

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
// holds and returns the number written. A pair that is not hexadecimal
// raises EConvertError; the bytes converted before it stay written.
int StringToBuffer(const QString &text, std::span<quint8> destination, bool inOrder);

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
