#include "platform/RegIniFile.h"

#include "platform/VXInifiles.h"
#include "platform/FileResolver.h"
#include "platform/Notifier.h"
#include "platform/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QSet>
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

// The section that holds the values of the key itself. Earlier versions
// named it "[]", which other ini readers refuse; "." can never name a
// subkey, as a key component must be a plain file name.
const QLatin1String keyValuesSection(".");
const QString formerKeyValuesSection;

QString fileSection(const QString &section)
{
    return section.isEmpty() ? QString(keyValuesSection) : section;
}

// Takes the values of the former "[]" into the key's own section, values
// already there winning, so the next write leaves no "[]" behind.
void adoptFormerKeySection(TVXIniFile &ini)
{
    if (!ini.SectionExists(formerKeyValuesSection))
        return;
    QStringList idents;
    ini.ReadSection(formerKeyValuesSection, idents);
    for (const QString &ident : idents) {
        if (!ini.ValueExists(keyValuesSection, ident))
            ini.WriteString(keyValuesSection, ident, ini.ReadString(formerKeyValuesSection, ident, QString()));
    }
    ini.EraseSection(formerKeyValuesSection);
}

QString lockProblem(const QLockFile &lock, const QString &folder)
{
    switch (lock.error()) {
    case QLockFile::PermissionError:
        return QStringLiteral("no permission to write in \"%1\"").arg(folder);
    case QLockFile::LockFailedError:
        return QStringLiteral("another program keeps it locked");
    default:
        return QStringLiteral("its lock file cannot be made in \"%1\"").arg(folder);
    }
}

// Each settings file whose write failed is named to the user once per run:
// a dialog that stores thirty values must not raise thirty boxes.
void tellWriteFailure(const QString &file, const QString &cause)
{
    static QMutex mutex;
    static QSet<QString> told;
    {
        QMutexLocker locker(&mutex);
        if (told.contains(file))
            return;
        told.insert(file);
    }
    currentNotifier().showMessage(
        QStringLiteral("Settings could not be saved to \"%1\": %2.\nChanges made in this session will be lost.")
            .arg(QDir::toNativeSeparators(file), cause),
        mtError, {mbOK});
}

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
    return load().ReadString(fileSection(section), ident, defaultValue);
}

int TRegIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const
{
    return load().ReadInteger(fileSection(section), ident, defaultValue);
}

bool TRegIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    return load().ReadBool(fileSection(section), ident, defaultValue);
}

QByteArray TRegIniFile::ReadBinaryData(const QString &section, const QString &ident) const
{
    static const QRegularExpression hexPairs(QStringLiteral("^([0-9A-Fa-f]{2})*$"));
    const QString text = ReadString(section, ident, QString());
    if (!hexPairs.match(text).hasMatch())
        return {};
    return QByteArray::fromHex(text.toLatin1());
}

TVXIniFile TRegIniFile::load() const
{
    TVXIniFile ini(path());
    adoptFormerKeySection(ini);
    return ini;
}

template <typename Change>
bool TRegIniFile::modify(Change change)
{
    const QString file = path();
    if (file.isEmpty())
        return false; // m_error names the invalid key
    m_error = writeProblem(file, change);
    if (m_error.isEmpty())
        return true;
    tellWriteFailure(file, m_error);
    return false;
}

template <typename Change>
QString TRegIniFile::writeProblem(const QString &file, Change change) const
{
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("Cannot write \"%1\": its folder cannot be created").arg(file);
    QLockFile lock(file + QLatin1String(".lock"));
    if (!lock.tryLock(lockTimeoutMs))
        return QStringLiteral("Cannot write \"%1\": %2").arg(file, lockProblem(lock, folder));
    TVXIniFile ini(file);
    if (!ini.errorString().isEmpty())
        return ini.errorString();
    adoptFormerKeySection(ini);
    if (change(ini) && !ini.UpdateFile())
        return ini.errorString();
    return {};
}

bool TRegIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    return modify([&](TVXIniFile &ini) {
        ini.WriteString(fileSection(section), ident, value);
        return true;
    });
}

bool TRegIniFile::WriteStrings(const QList<TValue> &values)
{
    return modify([&](TVXIniFile &ini) {
        for (const TValue &value : values)
            ini.WriteString(fileSection(value.Section), value.Ident, value.Value);
        return true;
    });
}

bool TRegIniFile::ReplaceString(const QString &section, const QString &ident, const QString &expected,
                                const QString &value, bool &replaced)
{
    bool matches = false;
    const bool written = modify([&](TVXIniFile &ini) {
        matches = ini.ReadString(fileSection(section), ident, QString()) == expected;
        if (matches)
            ini.WriteString(fileSection(section), ident, value);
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
        if (!sections.contains(fileSection(section), Qt::CaseInsensitive))
            return false;
        ini.EraseSection(fileSection(section));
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
        if (!ini.ValueExists(fileSection(section), ident))
            return false;
        ini.DeleteKey(fileSection(section), ident);
        return true;
    });
}

void TRegIniFile::ReadSection(const QString &section, QStringList &idents) const
{
    load().ReadSection(fileSection(section), idents);
}

void TRegIniFile::ReadSections(QStringList &sections) const
{
    const QString own = path();
    load().ReadSections(sections);
    for (QString &name : sections) {
        if (name == keyValuesSection)
            name.clear();
    }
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
    load().ReadSectionValues(fileSection(section), values);
}

bool TRegIniFile::SectionExists(const QString &section) const
{
    return load().SectionExists(fileSection(section));
}

bool TRegIniFile::ValueExists(const QString &section, const QString &ident) const
{
    return load().ValueExists(fileSection(section), ident);
}

} // namespace platform
