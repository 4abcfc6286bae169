#pragma once
// TVXIniFile: the ini file through which every ini-format document of the
// suite is read and written. The whole file is read at construction and kept
// in memory; changes reach the disk only through UpdateFile, which replaces
// the file atomically.
//
// Sections and keys compare without regard to case and keep their file
// order. Values are raw text: no list splitting, no escapes; a key is
// everything before the first "=" and may hold blanks and colons. A value is
// read without the blanks around it; one that begins or ends with blanks is
// written between double quotes and read back without them, as Windows ini
// files do (a quoted value without blanks at its inner ends keeps its quotes). A section that appears twice is read as one, its entries in file
// order. The encoding (UTF-16 or UTF-8 with their byte-order mark, UTF-8
// without one, else Windows-1252) and the line-break style are kept on write,
// unless the text would not read back in that encoding.
//
// ReadOnly drops every change silently (the writes return true) and makes
// UpdateFile refuse to write.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TVXIniFile
{
public:
    // Loads fileName; a missing file gives an empty ini, and one that another
    // program is saving reads as saved.
    explicit TVXIniFile(const QString &fileName);

    const QString &FileName() const { return m_fileName; }

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // Why the file could not be read or the last UpdateFile failed; empty
    // when all went well.
    const QString &errorString() const { return m_error; }

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;
    // Decimal, or hexadecimal after "$" or "0x"; the default when the value is
    // missing or no 32-bit integer.
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const;
    // A non-zero integer is true; the default when the value is no integer.
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    // Read with "." or "," as decimal separator; the default when the value is
    // missing, empty or no number.
    double ReadFloat(const QString &section, const QString &ident, double defaultValue) const;

    // False, with the reason in errorString, for a key that would not read
    // back as itself (one holding "=" or starting with ";" or "["): nothing
    // is stored, and the next UpdateFile fails with that reason too.
    bool WriteString(const QString &section, const QString &ident, const QString &value);
    bool WriteInteger(const QString &section, const QString &ident, int value);
    // Stores "1" or "0".
    bool WriteBool(const QString &section, const QString &ident, bool value);
    // Stores the shortest text of 15 significant digits, with "." as separator.
    bool WriteFloat(const QString &section, const QString &ident, double value);

    // Fill the list after clearing it: key names of a section, section names,
    // and the section's entries as "name=value".
    void ReadSection(const QString &section, QStringList &idents) const;
    void ReadSections(QStringList &sections) const;
    void ReadSectionValues(const QString &section, QStringList &values) const;

    // True when the section holds at least one value.
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &ident) const;

    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &ident);

    // Writes the whole content to FileName(); false (see errorString) when the
    // ini is read-only, the file could not be read at construction, a write
    // was refused since the last UpdateFile, or the write failed. The old
    // file stays intact on failure. What it writes reads back the same: bytes
    // that the kept encoding would let read as other text are written as
    // UTF-8 with its byte-order mark.
    bool UpdateFile();

    // The content as the lines of an ini file, and back.
    void GetStrings(QStringList &lines) const;
    void SetStrings(const QStringList &lines);
    void Clear();

    // Writes lines whole as the ini file at path (a document saved from its
    // work copy); false with the reason in error, the old file then intact.
    static bool WriteLinesTo(const QString &path, const QStringList &lines, QString &error);

private:
    enum class Encoding { Ansi, Utf8, Utf8Bom, Utf16LE, Utf16BE };

    // A "name=value" entry, or another line of the section (a comment) kept
    // as text so that it survives a rewrite.
    struct Line
    {
        QString name;
        QString value;
        bool isValue = true;
    };
    struct Section
    {
        QString name;
        QList<Line> lines;
        QHash<QString, qsizetype> valueIndex; // folded name -> first entry of that name

        void append(const Line &line);
        void reindex();
    };

    void load();
    // The text of a file's bytes, and the encoding they were found in.
    static QString decode(const QByteArray &data, Encoding &encoding);
    QByteArray encode(const QString &text) const;

    const Section *findSection(const QString &name) const;
    Section &sectionForWrite(const QString &name);
    const Line *findValue(const QString &section, const QString &ident) const;
    void reindexSections();

    QString m_fileName;
    bool m_readOnly = false;
    bool m_loadFailed = false;
    QString m_error;
    QString m_refusedWrite; // reason of a write refused since the last UpdateFile
    Encoding m_encoding = Encoding::Ansi;
    QString m_lineBreak = QStringLiteral("\r\n");
    QStringList m_preamble; // lines before the first section
    QList<Section> m_sections;
    QHash<QString, qsizetype> m_sectionIndex; // folded name -> m_sections index
};
