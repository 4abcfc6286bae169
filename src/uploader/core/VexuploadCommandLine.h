#pragma once
// The uploader's command line: the switches the main program passes (comms
// settings, node address, selected projects, multiplexer channels, the
// automatic start) and the collection or set-up file named on it. Keys are
// matched on the upper-cased text before the first "=", so "/comport=3"
// counts and "-COMPORT=3" does not.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

class TVexuploadCommandLine {
public:
    // arguments: the program's arguments without its own path.
    explicit TVexuploadCommandLine(const QStringList &arguments);

    // The value of the first argument that matches key ("/COMPORT=" style keys
    // are given without their "="); nothing when none matches.
    std::optional<QString> Switch(const QString &key) const;
    bool Has(const QString &key) const { return Switch(key).has_value(); }

    // "-Download", "/download", ...: the word alone after "-" or "/".
    bool DownloadMode() const;
    // The last argument with a ".ZNC" / ".KMP" extension; empty for none.
    QString CollectionFile() const;
    QString SetupFile() const;

    // The value of a number switch; nothing when absent or not a number.
    std::optional<int> Number(const QString &key) const;

    // "A" to "V" stand for nodes 10 to 31; otherwise a decimal number, 0
    // when the text is none.
    static int NodeAddressOf(const QString &value);
    // The indexes of a "/SELECTED=" value up to the first field that is no number.
    static QList<int> SelectedIndexes(const QString &value);
    // The options byte of a nine-character multiplexer value (channel count,
    // then one flag per channel); nothing for any other length.
    static std::optional<quint8> MuxOptionsOf(const QString &value);

    const QStringList &Arguments() const { return m_arguments; }

private:
    QString lastWithExtension(const QString &extension) const;

    QStringList m_arguments;
};
