#pragma once
// The small stateless helpers of UtilsVCL that the lower folders share:
// fields of texts, numbers with engineering suffixes, hexadecimal texts and
// byte buffers, page alignment, byte sums, byte order and the display form
// of counter values. UtilsVCL.h brings them along; a unit below Common/
// includes this header instead, so that includes run one way. Texts count
// characters from 1, as the programs' scripts and files do.

#include <QString>
#include <QtGlobal>

#include <optional>
#include <span>

// ---------------------------------------------------------------------------
// Texts

// Field n (from 1) of text cut at every occurrence of separator; empty when
// there is no such field. An empty separator never matches.
QString gGetWord(const QString &text, int index, const QString &separator);

// text padded on the right with blanks to at least width characters.
QString gPad(const QString &text, int width);

// Cuts a read-back condition at its operator: "!<" 4, "<>" 1, "><" 5,
// "<" 0, ">" 3, "=" 2, tried in that order. Only the right side of "=" is
// trimmed. Without an operator the outputs stay as they were.
void SplitCondition(const QString &condition, QString &left, int &op, QString &right);

// ---------------------------------------------------------------------------
// Numbers

// The decimal separator of the suite's number texts, "." unless a program
// sets another; shared by the whole process.
QChar GetDecimalSeparator();
void SetDecimalSeparator(QChar separator);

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
// Counter values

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
