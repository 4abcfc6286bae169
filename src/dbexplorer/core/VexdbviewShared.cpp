#include "dbexplorer/core/VexdbviewShared.h"

#include "Common/UtilsVCL.h"
#include "Common/database/ConnectionItems.h"

#include <QFile>

#include <algorithm>
#include <cstring>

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
    if (same != m_entries.end())
        m_entries.erase(same);
    m_entries.append(text);
}

void TQueryHistory::Load(const platform::TRegIniFile &settings)
{
    m_entries.clear();
    const int count = settings.ReadInteger(kQuery, kCount, 0);
    for (int i = std::max(0, count - kLoaded); i < count; ++i) {
        const QString entry = settings.ReadString(kQuery, entryName(i), {});
        if (!entry.isEmpty())
            m_entries.append(entry);
    }
}

bool TQueryHistory::Save(platform::TRegIniFile &settings) const
{
    bool saved = settings.WriteInteger(kQuery, kCount, int(m_entries.size()));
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
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String(kExplorerConnectionFileOption))
        return connectionFileText(arguments.at(2), error);
    return joinedArguments(arguments);
}

bool HidePasswordArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromUtf8(argv[i]));
    const QString text = joinedArguments(arguments);
    bool hidden = false;
    qsizetype from = 0;
    for (const TConnectionItem &item : SplitConnectionItems(text)) {
        const qsizetype at = text.indexOf(item.text, from);
        if (at < 0)
            continue;
        from = at + item.text.size();
        if (!IsPasswordItem(item.name))
            continue;
        // The value's part in each argument it spans.
        const qsizetype valueStart = at + item.text.indexOf(u'=') + 1;
        for (qsizetype i = 1, start = 0; i < arguments.size(); start += arguments.at(i).size() + 1, ++i) {
            const QStringView word(arguments.at(i));
            const qsizetype first = std::clamp(valueStart - start, qsizetype(0), word.size());
            const qsizetype last = std::clamp(from - start, qsizetype(0), word.size());
            if (first >= last)
                continue;
            const auto bytesBefore = [&](qsizetype chars) {
                return std::min(word.left(chars).toUtf8().size(), qsizetype(std::strlen(argv[i])));
            };
            std::fill(argv[i] + bytesBefore(first), argv[i] + bytesBefore(last), '*');
            hidden = true;
        }
    }
    return hidden;
}

bool SaveConnectionString(platform::TRegIniFile &settings, const QString &connectionString)
{
    return settings.WriteString(QStringLiteral("ADO"), QStringLiteral("Connection String"),
                                RemovePasswordItems(connectionString));
}

} // namespace vexdbview
