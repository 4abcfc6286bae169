#include "platform/RegIniFile.h"

#include "platform/VXInifiles.h"
#include "platform/FileResolver.h"
#include "platform/Notifier.h"
#include "platform/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QMutex>
#include <QSet>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/stat.h>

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

// What tells one state of a file on disk from another: a writer replaces the
// file with a new one (another inode, made while the old one lived) or, as an
// editor may, changes it in place (another time or size).
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileStamp of(const QString &file)
    {
        FileStamp stamp;
        struct stat info{};
        if (::stat(QFile::encodeName(file).constData(), &info) != 0)
            return stamp;
        stamp.exists = true;
        stamp.device = info.st_dev;
        stamp.inode = info.st_ino;
        stamp.size = info.st_size;
        stamp.modified = info.st_mtim;
        stamp.changed = info.st_ctim;
        return stamp;
    }

    bool operator==(const FileStamp &other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size
            && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec
            && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

// The parsed keys of this process, each read again only when its file
// changed on disk: a program's start reads its settings a hundred times.
// Writes never take their content from here; they re-read the file under
// its lock.
class KeyCache
{
public:
    // Never destroyed: objects torn down at the program's exit still read
    // and write their settings.
    static KeyCache &instance()
    {
        static KeyCache *cache = new KeyCache;
        return *cache;
    }

    TVXIniFile read(const QString &file)
    {
        // Stamped before reading: a file replaced meanwhile has another stamp
        // on the next read, which then reads it again.
        const FileStamp stamp = FileStamp::of(file);
        {
            QMutexLocker locker(&m_mutex);
            const auto found = m_entries.constFind(file);
            if (found != m_entries.cend() && found->stamp == stamp)
                return found->ini;
        }
        TVXIniFile ini(file);
        adoptFormerKeySection(ini);
        // Kept only when the read worked on the file the stamp names: a
        // failed read, or one that met a save, is made again next time.
        if (ini.errorString().isEmpty() && FileStamp::of(file) == stamp)
            remember(file, stamp, ini);
        else
            forget(file);
        return ini;
    }

    // ini as just written to file, while its lock is still held.
    void wrote(const QString &file, const TVXIniFile &ini) { remember(file, FileStamp::of(file), ini); }

    void forget(const QString &file)
    {
        QMutexLocker locker(&m_mutex);
        m_entries.remove(file);
    }

private:
    struct Entry {
        FileStamp stamp;
        TVXIniFile ini;
    };

    void remember(const QString &file, const FileStamp &stamp, const TVXIniFile &ini)
    {
        QMutexLocker locker(&m_mutex);
        m_entries.insert(file, Entry{stamp, ini});
    }

    QMutex m_mutex;
    QHash<QString, Entry> m_entries;
};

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
    return KeyCache::instance().read(path());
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
    if (change(ini) && !ini.UpdateFile()) {
        KeyCache::instance().forget(file);
        return ini.errorString();
    }
    KeyCache::instance().wrote(file, ini);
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
    const auto holds = [&](const TVXIniFile &ini) {
        QStringList sections;
        ini.ReadSections(sections);
        return sections.contains(fileSection(section), Qt::CaseInsensitive);
    };
    // A section that is not there needs neither the lock nor a write (a
    // start erases its list of windows to reopen each time); under the
    // lock the file is asked again.
    const bool erased = (!path().isEmpty() && !holds(load())) || modify([&](TVXIniFile &ini) {
        if (!holds(ini))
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
