#pragma once
// TScriptEdit: the script editor's document without a display. It reads a
// script file (.VSF) through its envelope (scrambling, checksum line, header
// line), says what the editor shows and whether that counts as changed, and
// writes the edited lines back with a fresh header and checksum. The window
// TfScriptEdit shows it.

#include <QDateTime>
#include <QString>
#include <QStringList>

// The script file's first line: description, version, update date, author.
struct TScriptHeader {
    static constexpr int kDescriptionLength = 40;
    static constexpr int kFieldLength = 20;

    QString Description;
    QString Version;
    QDateTime UpdateDate;
    QString Author;

    // ";VSFHeader|" and the four fields separated by "|".
    QString Line() const;
    // The header of a line that is one; false for any other line.
    static bool Read(const QString &line, TScriptHeader &header);
    // The print's title line.
    QString Title() const;
};

class TScriptEdit {
public:
    static inline const QString kUntitled = QStringLiteral("Untitled");
    static inline const QString kCaption = QStringLiteral("Vextron Script Editor - ");
    static inline const QString kHeaderMark = QStringLiteral(";VSFHeader");
    static inline const QString kUnreadable = QStringLiteral(
        "The scrambled script cannot be read: it is shown as stored, read-only, and is not saved over itself.");

    // What a read gives the window.
    struct TLoaded {
        bool exists = false;     // false: the file is not there, start a new script
        QStringList lines;       // what the memo shows: the script and its checksum line
        TScriptHeader header;    // the date is now when the file has none
        bool changed = false;    // the checksum is missing or wrong
        bool unreadable = false; // scrambled, but the checksum fails: shown as stored, read-only
        QStringList messages;    // errors to show, in order
        bool readOnly = false;
    };

    // The file the window edits; empty for a new script. Its folder and its
    // name up to the first "." name the script in captions and questions.
    void SetFileName(const QString &fileName);
    const QString &FileName() const { return m_fileName; }
    const QString &ScriptFolder() const { return m_scriptFolder; }
    const QString &ScriptName() const { return m_scriptName; }
    // The file a chosen path saves to: its folder, its name up to the first
    // ".", then ".VSF".
    static QString ScriptPath(const QString &chosen);
    // Starts a new untitled script.
    void NewScript();

    TLoaded Read() const;
    // True when Save must ask for a name: no file yet, an untitled script or
    // a read-only file.
    bool NeedsSaveAs() const;
    // Writes the memo's lines under a fresh header and checksum; false with
    // the reason in error.
    bool Write(const QStringList &memoLines, const TScriptHeader &header, QString *error) const;
    // The lines as stored before scrambling: header, the memo's lines without
    // a final checksum line, each trimmed with inner blanks run together, and
    // the checksum line.
    static QStringList Compose(const QStringList &memoLines, const TScriptHeader &header);

    // The lock: effective only while the file is read-only.
    void SetReadOnly(bool wanted) { EditLock = wanted && FileReadOnly; }
    bool EditLock = true;
    bool FileReadOnly = false;
    // The file shown is a scrambled script that could not be read (TLoaded::unreadable).
    bool Unreadable = false;
    // True when writing path would replace that unreadable file with its shown form.
    bool WouldOverwriteUnreadable(const QString &path) const;

    QString Caption() const;

private:
    // Unscrambled lines that hold a script's header or checksum line.
    static bool IsScript(const QStringList &unscrambled);
    // Stored lines in the scrambled form, whatever damage they took.
    static bool IsScrambled(const QStringList &stored);

    QString m_fileName;
    QString m_scriptFolder;
    QString m_scriptName = kUntitled;
};
