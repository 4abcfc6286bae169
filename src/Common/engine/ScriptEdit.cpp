/*
 * Turns a stored script file into the lines an editor shows, and edited lines back into a file.
 * Read unscrambles the text, validates it and takes the header line off, while the checksum line
 * stays among the shown lines. Compose goes the other way with a fresh header and checksum, and
 * Write scrambles and stores the result under the name given to SetFileName. Read only returns its
 * findings, so the caller has to carry them into FileReadOnly and Unreadable, on which the caption
 * and the save checks depend.
 */
#include "Common/engine/ScriptEdit.h"

#include "Common/UtilsVCL.h"
#include "platform/DelphiFormat.h"
#include "platform/FileResolver.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kSeparator = QStringLiteral("|");
const QString kChecksumMark = QStringLiteral("CRC ");

// The date and time as the general format "c" writes them, read back; an
// invalid value when the text is not one.
QDateTime readDateTime(const QString &text)
{
    // The whole text must match a pattern, so "5/3/2024 14:20" fails the first and is read by the
    // second, as 5 March. A bare date becomes midnight.
    for (const char *format : {"d/M/yyyy H:m:s", "d/M/yyyy H:m", "d/M/yyyy"}) {
        const QDateTime value = QDateTime::fromString(text, QLatin1String(format));
        if (value.isValid())
            return value;
    }
    return {};
}

} // namespace

QString TScriptHeader::Line() const
{
    // Read counts on this order: mark 1, description 2, version 3, date 4, author 5. The fields go
    // in unescaped, so none may hold a "|".
    return QStringList{TScriptEdit::kHeaderMark, Description, Version,
                       platform::FormatDateTime(QStringLiteral("c"), UpdateDate), Author}
        .join(kSeparator);
}

bool TScriptHeader::Read(const QString &line, TScriptHeader &header)
{
    // Without the mark, header stays untouched and the caller keeps the defaults it filled in.
    if (gGetWord(line, 1, kSeparator) != TScriptEdit::kHeaderMark)
        return false;
    header.Description = gGetWord(line, 2, kSeparator);
    header.Version = gGetWord(line, 3, kSeparator);
    header.UpdateDate = readDateTime(gGetWord(line, 4, kSeparator).trimmed());
    // An unreadable date does not disqualify the line; it counts as now.
    if (!header.UpdateDate.isValid())
        header.UpdateDate = QDateTime::currentDateTime();
    header.Author = gGetWord(line, 5, kSeparator);
    return true;
}

QString TScriptHeader::Title() const
{
    return Description + QStringLiteral("  Version - ") + Version + QStringLiteral(" updated ") +
           platform::FormatDateTime(platform::defaultFormatSettings().shortDateFormat, UpdateDate) +
           QStringLiteral(" by ") + Author;
}

// ---------------------------------------------------------------------------

QString TScriptEdit::ScriptPath(const QString &chosen)
{
    const QFileInfo info(chosen);
    // The name is cut at its first dot: "jobs/pump.v2.txt" gives "jobs/pump.VSF".
    return info.path() + u'/' + info.fileName().section(u'.', 0, 0) + QStringLiteral(".VSF");
}

void TScriptEdit::SetFileName(const QString &fileName)
{
    m_fileName = fileName;
    if (fileName.isEmpty()) {
        m_scriptFolder.clear();
        m_scriptName = kUntitled;
        return;
    }
    const QFileInfo info(fileName);
    m_scriptFolder = info.path() + u'/';
    m_scriptName = info.fileName().section(u'.', 0, 0);
}

void TScriptEdit::NewScript()
{
    SetFileName(QString());
    FileReadOnly = false;
    Unreadable = false;
    // FileReadOnly must be cleared first: SetReadOnly keeps the lock only for a read-only file, so
    // here it releases it.
    SetReadOnly(EditLock);
}

QString TScriptEdit::Caption() const
{
    const QString shown = m_fileName.isEmpty() ? m_scriptFolder + m_scriptName + QStringLiteral(".VSF") : m_fileName;
    return kCaption + shown + (FileReadOnly ? QStringLiteral(" (Read Only)") : QString());
}

TScriptEdit::TLoaded TScriptEdit::Read() const
{
    TLoaded loaded;
    loaded.header.UpdateDate = QDateTime::currentDateTime();
    if (m_fileName.isEmpty())
        return loaded;
    const QString path = platform::resolveFileName(m_fileName);
    const QFileInfo info(path);
    if (!info.isFile())
        return loaded;
    loaded.exists = true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        loaded.messages << QStringLiteral("Failed to open specified file!");
        return loaded;
    }
    // The raw lines are kept because EncodeDecode works in place and both failure branches show
    // the text as stored.
    const QStringList stored = ScriptFileLines(file.readAll());
    QStringList lines = stored;
    EncodeDecode(lines);
    QString message;
    const bool valid = ValidateScript(ScriptText(lines), message);
    // Either sign marks a damaged scrambled script: a header or checksum mark that appears after
    // unscrambling, or control characters in the stored lines. A file with neither is taken as
    // plain text.
    if (!valid && (IsScript(lines) || IsScrambled(stored))) {
        // A scrambled script that fails its checksum cannot be trusted, and
        // saved as text its scrambled form would replace it.
        loaded.messages << message.section(u'\n', 0, 1) + u'\n' + kUnreadable;
        loaded.unreadable = true;
        lines = stored;
    } else if (!valid) {
        // A file that fails its checksum may be one written by hand: show it as stored.
        loaded.messages << message;
        loaded.changed = true;
        lines = stored;
    } else {
        // What follows the checksum line is the leftover of the stored file's last line break.
        if (lines.size() > 1 && !lines.last().contains(kChecksumMark))
            lines.removeLast();
        // The header leaves the memo for its own fields, since Compose puts a new one on top at
        // each save; leaving it in would double it.
        if (!lines.isEmpty() && TScriptHeader::Read(lines.first(), loaded.header))
            lines.removeFirst();
        else
            loaded.messages << QStringLiteral(
                "Invalid Vextron Script File, please make required modifications and save!");
    }
    loaded.lines = lines;
    // The read-only attribute, whoever runs the program.
    loaded.readOnly = loaded.unreadable || !(info.permissions() & QFileDevice::WriteOwner);
    return loaded;
}

bool TScriptEdit::IsScript(const QStringList &unscrambled)
{
    return (!unscrambled.isEmpty() && unscrambled.first().startsWith(kHeaderMark))
           || std::any_of(unscrambled.cbegin(), unscrambled.cend(),
                          [](const QString &line) { return line.startsWith(kChecksumMark); });
}

bool TScriptEdit::IsScrambled(const QStringList &stored)
{
    // Scrambled line breaks and blanks are control characters; a text
    // written by hand holds none but tabs.
    return std::any_of(stored.cbegin(), stored.cend(), [](const QString &line) {
        return std::any_of(line.cbegin(), line.cend(), [](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
    });
}

bool TScriptEdit::WouldOverwriteUnreadable(const QString &path) const
{
    // Both names are resolved and made absolute first, so a relative and an absolute spelling of
    // one file compare equal.
    return Unreadable
           && QFileInfo(platform::resolveFileName(path)).absoluteFilePath()
                  == QFileInfo(platform::resolveFileName(m_fileName)).absoluteFilePath();
}

bool TScriptEdit::NeedsSaveAs() const
{
    return FileReadOnly || m_fileName.isEmpty() || m_scriptName == kUntitled;
}

QStringList TScriptEdit::Compose(const QStringList &memoLines, const TScriptHeader &header)
{
    static const QRegularExpression blanks(QStringLiteral(" {2,}"));
    QStringList lines;
    lines << header.Line();
    for (qsizetype i = 0; i < memoLines.size(); ++i) {
        // Only the last line is dropped as an old checksum, because SetCRC adds a new one; "CRC "
        // in an earlier line is kept as script text.
        if (i == memoLines.size() - 1 && memoLines[i].contains(kChecksumMark))
            break;
        // "  WAIT   5 " is stored as "WAIT 5".
        lines << memoLines[i].trimmed().replace(blanks, QStringLiteral(" "));
    }
    SetCRC(lines);
    return lines;
}

bool TScriptEdit::Write(const QStringList &memoLines, const TScriptHeader &header, QString *error) const
{
    QStringList lines = Compose(memoLines, header);
    // Scrambling comes last because Read unscrambles before it validates the checksum.
    EncodeDecode(lines);
    return WriteScriptFile(m_fileName, lines, error);
}
