#pragma once
// ELF files made by binutils for the tests of the ELF readers: made in a
// folder by the system's assembler, linker and objcopy. Each function gives
// the file's path, or an empty text when the tools are missing or fail.

#include <QByteArray>
#include <QString>

namespace vextest {

// An i386 executable (as --32, ld -m elf_i386): .text, .data, .bss, a note
// section with two notes, a symbol table and four segments.
QString makeI386Executable(const QString &folder);
// The same code linked as a shared object, so with two symbol tables.
QString makeI386SharedObject(const QString &folder);
// A big-endian 32-bit file of raw bytes (objcopy -O elf32-big), one .data section.
QString makeBigEndianElf(const QString &folder, const QByteArray &bytes);
// A 64-bit file of raw bytes (objcopy -O elf64-little).
QString makeElf64(const QString &folder, const QByteArray &bytes);
// An ATmega328P executable built by avr-gcc from source (a C program),
// named name in folder.
QString makeAvrExecutable(const QString &folder, const QString &name, const QByteArray &source);
// The C source of an ATmega328P program with fuses (0xE2, 0xD9, 0xFD), lock
// bits (0xFC), the device signature, four EEPROM bytes and initialised data.
QByteArray avrSampleSource();

} // namespace vextest
