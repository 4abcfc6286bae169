/*
 * Keeps what the program stores between runs and deals with the connection string given at start.
 * TQueryHistory holds the entries in memory between Load and Save, both of which work on a
 * settings object passed in. StartConnectionString picks the source of the string, while
 * HidePasswordArguments joins the arguments in the same way to find the password values, and then
 * rewrites argv. The string has to be taken from the arguments before that, since they hold the
 * marker afterwards.
 */
#include "dbexplorer/core/VexdbviewShared.h"

#include "Common/UtilsVCL.h"
#include "Common/database/ConnectionItems.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace vexdbview {

namespace {

const QString kQuery = QStringLiteral("Query");
const QString kCount = QStringLiteral("MRU Count");

QString entryName(int i)
{
    return QStringLiteral("MRU %1").arg(i);
}

} // namespace

platform::TRegIniFile &RegIni()
{
    static platform::TRegIniFile settings(QStringLiteral("Software\\Vexdbview"));
    return settings;
}

void TQueryHistory::AddToHistory(const QString &text)
{
    const auto same = std::find_if(m_entries.begin(), m_entries.end(), [&text](const QString &entry) {
        return entry.compare(text, Qt::CaseInsensitive) == 0;
    });
    // A text run again moves to the newest place in its new spelling: a, b and then A gives b, A.
    if (same != m_entries.end())
        m_entries.erase(same);
    m_entries.append(text);
}

void TQueryHistory::Load(const platform::TRegIniFile &settings)
{
    m_entries.clear();
    const int count = settings.ReadInteger(kQuery, kCount, 0);
    // With 25 stored entries this reads MRU 15 to MRU 24. Save would then write them as MRU 0 to
    // MRU 9 with a count of 10, and names left above that are not read.
    for (int i = std::max(0, count - kLoaded); i < count; ++i) {
        const QString entry = settings.ReadString(kQuery, entryName(i), {});
        if (!entry.isEmpty())
            m_entries.append(entry);
    }
}

bool TQueryHistory::Save(platform::TRegIniFile &settings) const
{
    bool saved = settings.WriteInteger(kQuery, kCount, int(m_entries.size()));
    // The write stands before "&& saved", so a failed entry does not keep the later ones from
    // being written.
    for (int i = 0; i < m_entries.size(); ++i)
        saved = settings.WriteString(kQuery, entryName(i), m_entries.at(i)) && saved;
    return saved;
}

namespace {

// The arguments after the program's path, each followed by one blank.
QString joinedArguments(const QStringList &arguments)
{
    QString text;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        text += arguments.at(i) + u' ';
    return text;
}

QString connectionFileText(const QString &name, QString &error)
{
    QFile file;
    const bool opened = name == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : (file.setFileName(name), file.open(QIODevice::ReadOnly));
    const QByteArray bytes = opened ? file.readAll() : QByteArray();
    if (!opened || file.error() != QFileDevice::NoError) {
        error = QStringLiteral("Cannot read the connection string from \"%1\". %2").arg(name, file.errorString());
        return {};
    }
    QString text = QString::fromUtf8(bytes);
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

} // namespace

QString StartConnectionString(const QStringList &arguments, const platform::TRegIniFile &settings, QString &error)
{
    if (arguments.size() < 2)
        return settings.ReadString(QStringLiteral("ADO"), QStringLiteral("Connection String"), {});
    // Only exactly three arguments select the file; with more or fewer, the option itself becomes
    // part of the connection string.
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String(kExplorerConnectionFileOption))
        return connectionFileText(arguments.at(2), error);
    return joinedArguments(arguments);
}

namespace {

// A byte range of one argument that a password value covers; the first
// range of each value takes the marker, the rest of the value goes.
struct THiddenRange {
    int argument;
    qsizetype first, last;
    bool marker;
};

const char kPasswordMarker[] = "***";

// Items are found by character in the joined text and then mapped back to bytes in argv, as one
// value may span several arguments where it was split at blanks.
QList<THiddenRange> passwordRanges(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromUtf8(argv[i]));
    const QString text = joinedArguments(arguments);
    QList<THiddenRange> ranges;
    qsizetype from = 0;
    for (const TConnectionItem &item : SplitConnectionItems(text)) {
        const qsizetype at = text.indexOf(item.text, from);
        if (at < 0)
            continue;
        // Searching on from the item's end keeps a later item with the same text from matching
        // this place again.
        from = at + item.text.size();
        if (!IsPasswordItem(item.name))
            continue;
        // The value's part in each argument it spans.
        const qsizetype valueStart = at + item.text.indexOf(u'=') + 1;
        bool first = true;
        // start is where the argument begins in the joined text. If Password=ab and cd form one
        // item, the value covers 9 to 14: the first argument (start 0, length 11) gets 9 to 11
        // with the marker, the second (start 12) gets 0 to 2 without.
        for (qsizetype i = 1, start = 0; i < arguments.size(); start += arguments.at(i).size() + 1, ++i) {
            const QStringView word(arguments.at(i));
            const qsizetype firstChar = std::clamp(valueStart - start, qsizetype(0), word.size());
            const qsizetype lastChar = std::clamp(from - start, qsizetype(0), word.size());
            if (firstChar >= lastChar)
                continue;
            // An invalid byte decodes to a replacement character that takes three bytes in UTF-8,
            // so the count can pass the argument's real length and is capped there.
            const auto bytesBefore = [&](qsizetype chars) {
                return std::min(word.left(chars).toUtf8().size(), qsizetype(std::strlen(argv[i])));
            };
            ranges.append({int(i), bytesBefore(firstChar), bytesBefore(lastChar), first});
            first = false;
        }
    }
    return ranges;
}

} // namespace

bool HidePasswordArguments(int argc, char **argv)
{
    const QList<THiddenRange> ranges = passwordRanges(argc, argv);
    if (ranges.isEmpty())
        return false;
    std::vector<std::string> texts;
    for (int i = 1; i < argc; ++i) {
        std::string text;
        qsizetype at = 0;
        for (const THiddenRange &range : ranges) {
            if (range.argument != i)
                continue;
            text.append(argv[i] + at, argv[i] + range.first);
            if (range.marker)
                text += kPasswordMarker;
            at = range.last;
        }
        text += argv[i] + at;
        texts.push_back(std::move(text));
    }
    // The arguments lie one after another in the process's memory; written
    // back close together, they show the marker and nothing of the value's
    // length, the freed bytes at the end being empty.
    char *const begin = argv[1];
    bool together = true;
    for (int i = 2; i < argc; ++i)
        together = together && argv[i] == argv[i - 1] + std::strlen(argv[i - 1]) + 1;
    char *const end = argv[argc - 1] + std::strlen(argv[argc - 1]) + 1;
    std::size_t needed = 0;
    for (const std::string &text : texts)
        needed += text.size() + 1;
    // The marker may be longer than a short value, so the new texts can need more room than the
    // old ones held. Then, or with gaps between the arguments, each value byte becomes a star in
    // place and argv's pointers stay.
    if (!together || needed > std::size_t(end - begin)) {
        for (const THiddenRange &range : ranges)
            std::fill(argv[range.argument] + range.first, argv[range.argument] + range.last, '*');
        return true;
    }
    char *at = begin;
    for (int i = 1; i < argc; ++i) {
        const std::string &text = texts[std::size_t(i - 1)];
        // texts holds copies, so writing over the old arguments cannot damage a later one; the
        // extra byte is the terminator.
        std::memcpy(at, text.c_str(), text.size() + 1);
        argv[i] = at;
        at += text.size() + 1;
    }
    std::fill(at, end, '\0');
    return true;
}

bool SaveConnectionString(platform::TRegIniFile &settings, const QString &connectionString)
{
    // A later start without arguments therefore gets a string with no password item in it.
    return settings.WriteString(QStringLiteral("ADO"), QStringLiteral("Connection String"),
                                RemovePasswordItems(connectionString));
}

} // namespace vexdbview
