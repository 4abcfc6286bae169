#include "platform/RegIniFile.h"

#include "platform/VXInifiles.h"
#include "platform/FileResolver.h"
#include "platform/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace platform {

namespace {

// Long enough for another program to finish a write, also while the disk is
// busy and a flush takes seconds; a lock left by a crashed program is taken
// over by QLockFile.
constexpr int lockTimeoutMs = 20000;

// The key's path below the root folder, one component per level; empty when
// a component cannot be a file name.
QStringList storeComponents(const QString &key)
{
    QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.size() > 1 && parts.first().compare(QLatin1String("Vextron"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    for (const QString &part : parts) {
        if (!isPlainFileName(part))
            return {};
    }
    return parts;
}

// The existing file or folder that the components name, matched without
// regard to case, or where to create it.
QString storePath(RegistryRoot root, const QStringList &parts, const QString &suffix)
{
    return resolveFileName(registryRootFolder(root) + QLatin1Char('/') + parts.join(QLatin1Char('/')) + suffix);
}

const QLatin1String iniSuffix(".ini");

} // namespace

QString registryRootFolder(RegistryRoot root)
{
    if (root == RegistryRoot::LocalMachine)
        return programFolder() + QLatin1String("/etc");
    const QString moved = qEnvironmentVariable("VEXTRON_CONFIG_DIR");
    if (!moved.isEmpty())
        return moved;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1String("/Vextron");
}

TRegIniFile::TRegIniFile(const QString &key, RegistryRoot root)
    : m_key(key), m_root(root), m_parts(storeComponents(key))
{
    if (m_parts.isEmpty())
        m_error = QStringLiteral("Invalid registry key \"%1\"").arg(key);
}

QString TRegIniFile::path() const
{
    return m_parts.isEmpty() ? QString() : storePath(m_root, m_parts, iniSuffix);
}

QString TRegIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    return TVXIniFile(path()).ReadString(section, ident, defaultValue);
}

int TRegIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const
{
    return TVXIniFile(path()).ReadInteger(section, ident, defaultValue);
}

bool TRegIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    return TVXIniFile(path()).ReadBool(section, ident, defaultValue);
}

QByteArray TRegIniFile::ReadBinaryData(const QString &section, const QString &ident) const
{
    static const QRegularExpression hexPairs(QStringLiteral("^([0-9A-Fa-f]{2})*$"));
    const QString text = ReadString(section, ident, QString());
    if (!hexPairs.match(text).hasMatch())
        return {};
    return QByteArray::fromHex(text.toLatin1());
}

template <typename Change>
bool TRegIniFile::modify(Change change)
{
    const QString file = path();
    if (file.isEmpty())
        return false; // m_error names the invalid key
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder)) {
        m_error = QStringLiteral("Cannot create the folder \"%1\"").arg(folder);
        return false;
    }
    QLockFile lock(file + QLatin1String(".lock"));
    if (!lock.tryLock(lockTimeoutMs)) {
        m_error = QStringLiteral("Cannot lock \"%1\": another program keeps it locked").arg(file);
        return false;
    }
    TVXIniFile ini(file);
    if (!ini.errorString().isEmpty()) {
        m_error = ini.errorString();
        return false;
    }
    if (change(ini) && !ini.UpdateFile()) {
        m_error = ini.errorString();
        return false;
    }
    m_error.clear();
    return true;
}

bool TRegIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    return modify([&](TVXIniFile &ini) {
        ini.WriteString(section, ident, value);
        return true;
    });
}

bool TRegIniFile::WriteStrings(const QList<TValue> &values)
{
    return modify([&](TVXIniFile &ini) {
        for (const TValue &value : values)
            ini.WriteString(value.Section, value.Ident, value.Value);
        return true;
    });
}

bool TRegIniFile::ReplaceString(const QString &section, const QString &ident, const QString &expected,
                                const QString &value, bool &replaced)
{
    bool matches = false;
    const bool written = modify([&](TVXIniFile &ini) {
        matches = ini.ReadString(section, ident, QString()) == expected;
        if (matches)
            ini.WriteString(section, ident, value);
        return matches;
    });
    replaced = written && matches;
    return written;
}

bool TRegIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    return WriteString(section, ident, QString::number(value));
}

bool TRegIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    return WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TRegIniFile::WriteBinaryData(const QString &section, const QString &ident, const QByteArray &data)
{
    return WriteString(section, ident, QString::fromLatin1(data.toHex().toUpper()));
}

bool TRegIniFile::EraseSection(const QString &section)
{
    const bool erased = modify([&](TVXIniFile &ini) {
        QStringList sections;
        ini.ReadSections(sections);
        if (!sections.contains(section, Qt::CaseInsensitive))
            return false;
        ini.EraseSection(section);
        return true;
    });
    if (!erased || section.isEmpty())
        return erased;
    // The keys below the subkey that were opened on their own.
    const QStringList below = storeComponents(m_key + QLatin1Char('\\') + section);
    if (below.isEmpty())
        return true;
    const QString file = storePath(m_root, below, iniSuffix);
    const QString folder = storePath(m_root, below, QString());
    if ((QFileInfo::exists(file) && !QFile::remove(file))
        || (QFileInfo(folder).isDir() && !QDir(folder).removeRecursively())) {
        m_error = QStringLiteral("Cannot remove the keys below \"%1\" in \"%2\"").arg(section, folder);
        return false;
    }
    return true;
}

bool TRegIniFile::DeleteKey(const QString &section, const QString &ident)
{
    return modify([&](TVXIniFile &ini) {
        if (!ini.ValueExists(section, ident))
            return false;
        ini.DeleteKey(section, ident);
        return true;
    });
}

void TRegIniFile::ReadSection(const QString &section, QStringList &idents) const
{
    TVXIniFile(path()).ReadSection(section, idents);
}

void TRegIniFile::ReadSections(QStringList &sections) const
{
    const QString own = path();
    TVXIniFile(own).ReadSections(sections);
    // Subkeys that only exist as keys of their own.
    const QStringList child = storeComponents(m_key + QStringLiteral("\\x"));
    if (child.isEmpty())
        return;
    const QString folder = QFileInfo(storePath(m_root, child, QString())).absolutePath();
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        QString name = entry.fileName();
        if (entry.isFile()) {
            if (!name.endsWith(iniSuffix, Qt::CaseInsensitive) || entry.absoluteFilePath() == QFileInfo(own).absoluteFilePath())
                continue;
            name.chop(iniSuffix.size());
        }
        if (!sections.contains(name, Qt::CaseInsensitive))
            sections.append(name);
    }
}

void TRegIniFile::ReadSectionValues(const QString &section, QStringList &values) const
{
    TVXIniFile(path()).ReadSectionValues(section, values);
}

bool TRegIniFile::SectionExists(const QString &section) const
{
    return TVXIniFile(path()).SectionExists(section);
}

bool TRegIniFile::ValueExists(const QString &section, const QString &ident) const
{
    return TVXIniFile(path()).ValueExists(section, ident);
}

} // namespace platform
