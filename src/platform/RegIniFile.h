#pragma once
// Settings store standing in for the Windows registry as the suite uses it
// through TRegIniFile: a key such as "Software\Vextron\Tools" whose sections
// are subkeys and whose idents are named values, every value kept as text
// (integers in decimal, booleans as "1" and "0", binary data as hex digits).
//
// Each key is one ini file, written with TVXIniFile. HKEY_CURRENT_USER lives
// under $VEXTRON_CONFIG_DIR, else $XDG_CONFIG_HOME/Vextron (default
// ~/.config/Vextron); HKEY_LOCAL_MACHINE under the folder "etc" of the
// program folder. The key path less its leading "Software", and less the
// "Vextron" after it when more follows, is the file path: "Software\Vextron"
// is Vextron.ini, "Software\Vextron\Tools" is Tools.ini,
// "Software\Vextron\Tools\Startup\Cache" is Tools/Startup/Cache.ini and
// "Software\Vexdbview" is Vexdbview.ini. The values of the key itself are
// the section "." of the file (formerly "[]", still read until the next
// write); callers name it with the empty section. Names match without regard
// to case.
//
// A read parses the file once and again only when it changed on disk (another
// inode, size or time), so another program's change is seen at the next read.
// Every write locks "<file>.lock", re-reads the file, changes it and replaces
// it atomically, so several programs can share a key without losing each
// other's changes.

#include <QByteArray>
#include <QString>
#include <QStringList>

class TVXIniFile;

namespace platform {

enum class RegistryRoot { CurrentUser, LocalMachine };

// The folder that holds the keys of root.
QString registryRootFolder(RegistryRoot root);

class TRegIniFile
{
public:
    explicit TRegIniFile(const QString &key, RegistryRoot root = RegistryRoot::CurrentUser);

    const QString &keyName() const { return m_key; }
    // The ini file that holds the key; looked up on each call, so that a
    // file made by another program in another case is found.
    QString path() const;

    // Why the key is unusable or the last write failed; empty otherwise.
    const QString &errorString() const { return m_error; }

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const;
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    // Empty when the value is missing or not hex digits.
    QByteArray ReadBinaryData(const QString &section, const QString &ident) const;

    // Writes return false (see errorString) when the file could not be
    // locked, read or replaced; the stored key is then unchanged, and the
    // user is told once per file and run through the current notifier.
    bool WriteString(const QString &section, const QString &ident, const QString &value);
    bool WriteInteger(const QString &section, const QString &ident, int value);
    bool WriteBool(const QString &section, const QString &ident, bool value);
    bool WriteBinaryData(const QString &section, const QString &ident, const QByteArray &data);
    // Several values in one change of the file: all of them or none.
    struct TValue {
        QString Section, Ident, Value;
    };
    bool WriteStrings(const QList<TValue> &values);
    // Writes value only while the stored value (empty when absent) is still
    // expected, all under the key's lock, so that programs sharing a counter
    // never both move it on from the same value; replaced tells whether it
    // was written. False when the key could not be written.
    bool ReplaceString(const QString &section, const QString &ident, const QString &expected, const QString &value,
                       bool &replaced);

    // Removes the subkey with everything below it.
    bool EraseSection(const QString &section);
    bool DeleteKey(const QString &section, const QString &ident);

    // Value names of a subkey, the subkeys of the key, and a subkey's values
    // as "name=value".
    void ReadSection(const QString &section, QStringList &idents) const;
    void ReadSections(QStringList &sections) const;
    void ReadSectionValues(const QString &section, QStringList &values) const;

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &ident) const;

private:
    TVXIniFile load() const;
    template <typename Change>
    bool modify(Change change);
    // Why writing file failed; empty when it was written.
    template <typename Change>
    QString writeProblem(const QString &file, Change change) const;

    QString m_key;
    RegistryRoot m_root;
    QStringList m_parts; // the key's path below the root folder; empty when invalid
    QString m_error;
};

} // namespace platform
