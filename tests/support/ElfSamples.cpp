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

QString linkI386(const QString &folder, const QString &name, const QStringList &options)
{
    const QString source = QDir(folder).filePath(QStringLiteral("sample.s"));
    const QString object = QDir(folder).filePath(QStringLiteral("sample.o"));
    const QString output = QDir(folder).filePath(name);
    writeFile(source, Source);
    if (!runTool(QStringLiteral("as"), {QStringLiteral("--32"), QStringLiteral("-o"), object, source})
        || !runTool(QStringLiteral("ld"), QStringList{QStringLiteral("-m"), QStringLiteral("elf_i386")} + options
                                              + QStringList{QStringLiteral("-o"), output, object}))
        return {};
    return output;
}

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

} // namespace vextest
