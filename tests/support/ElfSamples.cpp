/*
 * Builds small ELF files by writing an input file into the caller's folder and running the
 * system's tools on it. The i386 samples pass through the assembler and the linker, the raw-byte
 * samples through objcopy, and the AVR sample through avr-gcc. File names within the folder are
 * mostly fixed, so a second call of the same kind in one folder writes over the first result.
 */
#include "support/ElfSamples.h"

#include "support/ExternalTools.h"
#include "support/TestSupport.h"

#include <QDir>

namespace vextest {

namespace {

// Code with data, space, two notes (one with a description) and symbols.
constexpr char Source[] = R"(
    .section .text
    .globl _start
_start:
    movl $1, %eax
    int $0x80
    .section .data
value: .long 0x12345678, 0x9abcdef0
    .section .bss
buf: .space 64
    .section .note.vextron,"a",@note
    .balign 4
    .long 8, 4, 0x1234
    .asciz "Vextron"
    .long 0xdeadbeef
    .long 4, 0, 7
    .asciz "GNU"
)";

// Assembles Source and links it with the extra options, which go to ld ahead of the output and
// object names. The source and object names do not depend on name, so an executable and a shared
// object made in one folder share them and differ only in their output file.
QString linkI386(const QString &folder, const QString &name, const QStringList &options)
{
    const QString source = QDir(folder).filePath(QStringLiteral("sample.s"));
    const QString object = QDir(folder).filePath(QStringLiteral("sample.o"));
    const QString output = QDir(folder).filePath(name);
    writeFile(source, Source);
    // The linker runs only if the assembler succeeded; a failure of either gives the empty path
    // that tells a test the sample is not available.
    if (!runTool(QStringLiteral("as"), {QStringLiteral("--32"), QStringLiteral("-o"), object, source})
        || !runTool(QStringLiteral("ld"), QStringList{QStringLiteral("-m"), QStringLiteral("elf_i386")} + options
                                              + QStringList{QStringLiteral("-o"), output, object}))
        return {};
    return output;
}

// Wraps bytes in an ELF container without compiling anything: objcopy reads them as plain binary
// and format alone sets the word size and byte order. The input is kept beside the output, so
// big.elf is made from big.elf.raw.
QString fromRawBytes(const QString &folder, const QByteArray &bytes, const QString &format, const QString &name)
{
    const QString raw = QDir(folder).filePath(name + QStringLiteral(".raw"));
    const QString output = QDir(folder).filePath(name);
    writeFile(raw, bytes);
    if (!runTool(QStringLiteral("objcopy"), {QStringLiteral("-I"), QStringLiteral("binary"), QStringLiteral("-O"),
                                             format, raw, output}))
        return {};
    return output;
}

} // namespace

QString makeI386Executable(const QString &folder)
{
    return linkI386(folder, QStringLiteral("sample.elf"), {});
}

QString makeI386SharedObject(const QString &folder)
{
    return linkI386(folder, QStringLiteral("sample.so"), {QStringLiteral("-shared")});
}

QString makeBigEndianElf(const QString &folder, const QByteArray &bytes)
{
    return fromRawBytes(folder, bytes, QStringLiteral("elf32-big"), QStringLiteral("big.elf"));
}

QString makeElf64(const QString &folder, const QByteArray &bytes)
{
    return fromRawBytes(folder, bytes, QStringLiteral("elf64-little"), QStringLiteral("wide.elf"));
}

// Including avr/signature.h is what puts the device signature into the ELF file; no statement of
// the program refers to it.
QByteArray avrSampleSource()
{
    return "#include <avr/io.h>\n#include <avr/eeprom.h>\n#include <avr/fuse.h>\n#include <avr/lock.h>\n"
           "#include <avr/signature.h>\n"
           "FUSES = { .low = 0xE2, .high = 0xD9, .extended = 0xFD };\n"
           "LOCKBITS = 0xFC;\n"
           "uint8_t EEMEM calibration[4] = {1, 2, 3, 4};\n"
           "volatile uint8_t table[6] = {10, 20, 30, 40, 50, 60};\n"
           "int main(void) { DDRB = 0xFF; for (;;) PORTB = table[PINB & 3] + eeprom_read_byte(&calibration[1]); }\n";
}

QString makeAvrExecutable(const QString &folder, const QString &name, const QByteArray &source)
{
    const QString c = QDir(folder).filePath(name + QStringLiteral(".c"));
    const QString output = QDir(folder).filePath(name);
    writeFile(c, source);
    if (!runTool(QStringLiteral("avr-gcc"), {QStringLiteral("-mmcu=atmega328p"), QStringLiteral("-Os"),
                                             QStringLiteral("-o"), output, c}))
        return {};
    return output;
}

} // namespace vextest
