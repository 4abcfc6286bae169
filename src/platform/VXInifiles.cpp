#include "platform/VXInifiles.h"

#include <QFileInfo>

#include "platform/Ansi.h"
#include "platform/DelphiFormat.h"
#include "platform/IntegerText.h"
#include "platform/SaveFile.h"

#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <optional>

namespace {

const QByteArray utf8Bom("\xEF\xBB\xBF");
const QByteArray utf16LEBom("\xFF\xFE");
const QByteArray utf16BEBom("\xFE\xFF");

// A lookup that meets another program's rename of a new file over this one
// can fail as if no file were there, while the folder lists the name all
// along: only a name the folder does not list is a missing file.
bool folderListsFile(const QString &path)
{
    const QFileInfo info(path);
    QDirIterator entries(info.absolutePath(), QDir::AllEntries | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        entries.next();
        if (entries.fileName() == info.fileName())
            return true;
    }
    return false;
}

// How often a file that the folder lists is opened again before its read
// counts as failed; a rename is over long before.
constexpr int kOpenAttempts = 100;

QString foldCase(const QString &name)
{
    return name.toCaseFolded();
}

// A line break inside a stored text would end the entry early and let the
// rest read as further entries or sections.
QString singleLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Reading trims a value, so a text that begins or ends with a blank is
// stored between double quotes, which reading takes off again. Only a quoted
// text whose inner ends are blanks, or that is itself such a quoted text,
// reads without its quotes: every other value reads as it always did.
bool isQuotedForm(QStringView text)
{
    while (text.size() >= 2 && text.front() == u'"' && text.back() == u'"') {
        text = text.sliced(1, text.size() - 2);
        if (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()))
            return true;
    }
    return false;
}

QString storedForm(const QString &value)
{
    const bool quote = !value.isEmpty()
        && (value.front().isSpace() || value.back().isSpace() || isQuotedForm(value));
    return quote ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

QString readForm(const QString &stored)
{
    return isQuotedForm(stored) ? stored.mid(1, stored.size() - 2) : stored;
}

// Why a key name would not read back as itself: it would split at its "=",
// or read as a comment or a section. Empty when it reads back.
QString keyProblem(const QString &name)
{
    const QString key = name.trimmed();
    if (key.contains(QLatin1Char('=')))
        return QStringLiteral("holds \"=\"");
    if (key.startsWith(QLatin1Char(';')))
        return QStringLiteral("starts with \";\"");
    if (key.startsWith(QLatin1Char('[')))
        return QStringLiteral("starts with \"[\"");
    return {};
}

// Decimal number text with the given separator; no group separators, no
// names such as "inf".
std::optional<double> parseFloat(const QString &text, QChar separator)
{
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    QString s = text.trimmed();
    if (separator != QLatin1Char('.')) {
        if (s.contains(QLatin1Char('.')))
            return std::nullopt;
        s.replace(separator, QLatin1Char('.'));
    }
    if (!number.match(s).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(s, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

void TVXIniFile::Section::append(const Line &line)
{
    // The first entry of a name is the one read and written.
    if (line.isValue) {
        const QString key = foldCase(line.name);
        if (!valueIndex.contains(key))
            valueIndex.insert(key, lines.size());
    }
    lines.append(line);
}

void TVXIniFile::Section::reindex()
{
    valueIndex.clear();
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines[i].isValue)
            valueIndex.insert(foldCase(lines[i].name), i);
    }
}

QString TVXIniFile::decode(const QByteArray &data, Encoding &encoding)
{
    if (data.startsWith(utf16LEBom)) {
        encoding = Encoding::Utf16LE;
        return QStringDecoder(QStringConverter::Utf16LE).decode(data.mid(2));
    }
    if (data.startsWith(utf16BEBom)) {
        encoding = Encoding::Utf16BE;
        return QStringDecoder(QStringConverter::Utf16BE).decode(data.mid(2));
    }
    if (data.startsWith(utf8Bom)) {
        encoding = Encoding::Utf8Bom;
        return QString::fromUtf8(data.mid(3));
    }
    // Text in UTF-8 that is not plain ASCII: an editor of this system wrote
    // it. Anything else is the Windows 8-bit code page.
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString decoded = utf8.decode(data);
    const bool isAscii = std::all_of(data.begin(), data.end(), [](char c) { return uchar(c) < 0x80; });
    if (!utf8.hasError() && !isAscii) {
        encoding = Encoding::Utf8;
        return decoded;
    }
    encoding = Encoding::Ansi;
    return platform::ansiToString(data);
}

TVXIniFile::TVXIniFile(const QString &fileName)
    : m_fileName(fileName)
{
    load();
}

void TVXIniFile::load()
{
    QFile file(m_fileName);
    for (int attempt = 1; !file.open(QIODevice::ReadOnly); ++attempt) {
        if (!file.exists() && !folderListsFile(m_fileName))
            return;
        if (attempt == kOpenAttempts)
            break;
    }
    const QByteArray data = file.isOpen() ? file.readAll() : QByteArray();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        m_loadFailed = true;
        m_error = QStringLiteral("Cannot read \"%1\": %2").arg(m_fileName, file.errorString());
        return;
    }

    const QString text = decode(data, m_encoding);
    if (text.contains(QLatin1Char('\n')) && !text.contains(QLatin1String("\r\n")))
        m_lineBreak = QStringLiteral("\n");
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    SetStrings(text.split(lineBreak));
}

void TVXIniFile::SetStrings(const QStringList &lines)
{
    Clear();
    qsizetype current = -1;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (line.size() >= 2 && line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            sectionForWrite(name);
            current = m_sectionIndex.value(foldCase(name));
            continue;
        }
        if (current < 0) {
            m_preamble.append(line);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0 || line.startsWith(QLatin1Char(';')))
            m_sections[current].append(Line{QString(), line, false});
        else
            m_sections[current].append(
                Line{line.left(equals).trimmed(), readForm(line.mid(equals + 1).trimmed()), true});
    }
}

void TVXIniFile::GetStrings(QStringList &lines) const
{
    lines = m_preamble;
    for (const Section &section : m_sections) {
        lines.append(QLatin1Char('[') + section.name + QLatin1Char(']'));
        for (const Line &line : section.lines)
            lines.append(line.isValue ? line.name + QLatin1Char('=') + storedForm(line.value) : line.value);
        lines.append(QString());
    }
}

void TVXIniFile::Clear()
{
    m_preamble.clear();
    m_sections.clear();
    m_sectionIndex.clear();
}

const TVXIniFile::Section *TVXIniFile::findSection(const QString &name) const
{
    const auto found = m_sectionIndex.constFind(foldCase(name));
    return found == m_sectionIndex.cend() ? nullptr : &m_sections[*found];
}

TVXIniFile::Section &TVXIniFile::sectionForWrite(const QString &name)
{
    const QString key = foldCase(name);
    const auto found = m_sectionIndex.constFind(key);
    if (found != m_sectionIndex.cend())
        return m_sections[*found];
    m_sectionIndex.insert(key, m_sections.size());
    m_sections.append(Section{name, {}, {}});
    return m_sections.last();
}

void TVXIniFile::reindexSections()
{
    m_sectionIndex.clear();
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        m_sectionIndex.insert(foldCase(m_sections[i].name), i);
}

const TVXIniFile::Line *TVXIniFile::findValue(const QString &section, const QString &ident) const
{
    const Section *found = findSection(section);
    if (!found)
        return nullptr;
    const auto index = found->valueIndex.constFind(foldCase(ident));
    return index == found->valueIndex.cend() ? nullptr : &found->lines[*index];
}

QString TVXIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    const Line *line = findValue(section, ident);
    return line ? line->value : defaultValue;
}

int TVXIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const
{
    const QString text = ReadString(section, ident, QString());
    return platform::textToInt(QStringView(text).trimmed()).value_or(defaultValue);
}

bool TVXIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

double TVXIniFile::ReadFloat(const QString &section, const QString &ident, double defaultValue) const
{
    const QString text = ReadString(section, ident, QString());
    if (text.isEmpty())
        return defaultValue;
    if (const std::optional<double> value = parseFloat(text, QLatin1Char('.')))
        return *value;
    return parseFloat(text, QLatin1Char(',')).value_or(defaultValue);
}

bool TVXIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    if (m_readOnly)
        return true;
    const QString name = singleLine(ident);
    if (const QString problem = keyProblem(name); !problem.isEmpty()) {
        m_error = QStringLiteral("The key \"%1\" cannot be written to \"%2\": it %3").arg(name, m_fileName, problem);
        m_refusedWrite = m_error;
        return false;
    }
    Section &target = sectionForWrite(singleLine(section));
    const auto index = target.valueIndex.constFind(foldCase(name));
    if (index != target.valueIndex.cend())
        target.lines[*index].value = singleLine(value);
    else
        target.append(Line{name, singleLine(value), true});
    return true;
}

bool TVXIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    return WriteString(section, ident, QString::number(value));
}

bool TVXIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    return WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TVXIniFile::WriteFloat(const QString &section, const QString &ident, double value)
{
    // Fixed settings: always "." whatever separator the program runs with.
    return WriteString(section, ident, platform::FloatToStr(value, platform::FormatSettings()));
}

void TVXIniFile::ReadSection(const QString &section, QStringList &idents) const
{
    idents.clear();
    if (const Section *found = findSection(section)) {
        for (const Line &line : found->lines) {
            if (line.isValue)
                idents.append(line.name);
        }
    }
}

void TVXIniFile::ReadSections(QStringList &sections) const
{
    sections.clear();
    for (const Section &section : m_sections)
        sections.append(section.name);
}

void TVXIniFile::ReadSectionValues(const QString &section, QStringList &values) const
{
    values.clear();
    if (const Section *found = findSection(section)) {
        for (const Line &line : found->lines) {
            if (line.isValue)
                values.append(line.name + QLatin1Char('=') + line.value);
        }
    }
}

bool TVXIniFile::SectionExists(const QString &section) const
{
    const Section *found = findSection(section);
    return found && !found->valueIndex.isEmpty();
}

bool TVXIniFile::ValueExists(const QString &section, const QString &ident) const
{
    return findValue(section, ident) != nullptr;
}

void TVXIniFile::EraseSection(const QString &section)
{
    if (m_readOnly)
        return;
    const auto found = m_sectionIndex.constFind(foldCase(section));
    if (found == m_sectionIndex.cend())
        return;
    m_sections.removeAt(*found);
    reindexSections();
}

void TVXIniFile::DeleteKey(const QString &section, const QString &ident)
{
    if (m_readOnly)
        return;
    const auto found = m_sectionIndex.constFind(foldCase(section));
    if (found == m_sectionIndex.cend())
        return;
    Section &target = m_sections[*found];
    const QString key = foldCase(ident);
    const auto removed = target.lines.removeIf(
        [&key](const Line &line) { return line.isValue && foldCase(line.name) == key; });
    if (removed > 0)
        target.reindex();
}

QByteArray TVXIniFile::encode(const QString &text) const
{
    switch (m_encoding) {
    case Encoding::Ansi:
        return platform::stringToAnsi(text);
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Utf8Bom:
        return utf8Bom + text.toUtf8();
    case Encoding::Utf16LE:
        return utf16LEBom + QStringEncoder(QStringConverter::Utf16LE).encode(text);
    case Encoding::Utf16BE:
        return utf16BEBom + QStringEncoder(QStringConverter::Utf16BE).encode(text);
    }
    return {};
}

bool TVXIniFile::UpdateFile()
{
    if (m_readOnly) {
        m_error = QStringLiteral("\"%1\" is open read-only and was not written").arg(m_fileName);
        return false;
    }
    if (m_loadFailed) {
        m_error = QStringLiteral("\"%1\" could not be read and was not overwritten").arg(m_fileName);
        return false;
    }
    // A caller that did not look at a refused write learns of it here; the
    // file keeps its old content.
    if (!m_refusedWrite.isEmpty()) {
        m_error = m_refusedWrite;
        m_refusedWrite.clear();
        return false;
    }

    QStringList lines;
    GetStrings(lines);
    QString text;
    for (const QString &line : lines)
        text += line + m_lineBreak;
    // Bytes that would read back as something else (a text the 8-bit code
    // page cannot hold, ANSI bytes that happen to be valid UTF-8 or to start
    // like a UTF-16 mark) are written as UTF-8 with its mark instead.
    QByteArray bytes = encode(text);
    Encoding readBack = m_encoding;
    if (decode(bytes, readBack) != text) {
        m_encoding = Encoding::Utf8Bom;
        bytes = encode(text);
    }

    QString error;
    if (!platform::saveWholeFile(m_fileName, bytes, error)) {
        m_error = QStringLiteral("Cannot write \"%1\": %2").arg(m_fileName, error);
        return false;
    }
    m_error.clear();
    return true;
}

bool TVXIniFile::WriteLinesTo(const QString &path, const QStringList &lines, QString &error)
{
    if (QFileInfo(path).isDir()) {
        error = QStringLiteral("A folder stands at ") + path + QLatin1Char('.');
        return false;
    }
    TVXIniFile target(path);
    target.SetStrings(lines);
    if (!target.UpdateFile()) {
        error = target.errorString();
        return false;
    }
    return true;
}
