/*
 * Derives what the program needs to know about a document from its file name or kind, without
 * keeping any state. GetProjType looks the extension up in one table, and TwinFile builds on its
 * answer; Caption and NeedsDataModule start from the kind alone.
 */
#include "mainprogram/core/DocumentKinds.h"

#include <QFileInfo>

#include <utility>

namespace DocumentKinds {

namespace {

// In the order the extensions are compared.
constexpr std::pair<const char *, ProjectFileType> kExtensions[] = {
    {".ZENO", ProjectSource}, {".ZNC", Collection}, {".VSF", Script},       {".VSW", ScriptBuilder},
    {".VZZ", ScriptWizard},   {".VDS", Development}, {".LOG", Text},         {".TXT", Text},
    {".RTF", Text},           {".PRJ", CompiledProject}, {".HEX", DataFile}, {".SREC", DataFile},
    {".MOT", DataFile},       {".ELF", ElfFile},         {".A90", DataFile},     {".BIN", DataFile},
    {".ROM", DataFile},       {".EEP", DataFile},    {".DAT", DataFile},
};

// Cuts off the folders first, so a dot in a folder name does not count, and keeps the dot of the
// extension: "a.b/test.eep" gives ".EEP", "x.old.bin" gives ".BIN". A name without a dot gives an
// empty text, which matches no entry.
QString extension(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toUpper();
}

} // namespace

ProjectFileType GetProjType(const QString &fileName)
{
    const QString ext = extension(fileName);
    for (const auto &[text, kind] : kExtensions)
        if (ext == QLatin1String(text))
            return kind;
    return Unknown;
}

QString Caption(int kind)
{
    switch (kind) {
    case Collection: return QStringLiteral("Project Manager");
    case ProjectSource: return QStringLiteral("Project Builder");
    case Script: return QStringLiteral("Script Editor");
    case ScriptBuilder: return QStringLiteral("Script Builder");
    case Text: return QStringLiteral("Text Editor");
    case Development: return QStringLiteral("Development Suite");
    case CompiledProject: return QStringLiteral("Project Inspector");
    case DataFile: return QStringLiteral("Hex Viewer");
    case ElfFile: return QStringLiteral("ELF Viewer");
    case ScriptWizard: return QStringLiteral("Script Wizard");
    case CompareProjects: return QStringLiteral("Compare Projects");
    // NoWindow and Unknown end here as well, so an empty caption means the kind has no window
    // name.
    default: return QString();
    }
}

bool NeedsDataModule(int kind)
{
    return kind == Script || kind == ScriptBuilder || kind == ScriptWizard;
}

QString TwinFile(const QString &fileName)
{
    const ProjectFileType kind = GetProjType(fileName);
    if (kind != ProjectSource && kind != Development)
        return {};
    // A recognised kind guarantees a dot, and the last one starts the extension. The path before
    // it is kept, the new extension is upper-case: "Motor.zeno" becomes "Motor.VDS".
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return fileName.left(dot) + (kind == ProjectSource ? QStringLiteral(".VDS") : QStringLiteral(".ZENO"));
}

} // namespace DocumentKinds
