#include "dbexplorer/core/VexdbviewShared.h"

#include "Common/UtilsVCL.h"
#include "Common/database/ConnectionItems.h"

#include <algorithm>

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

QString TakeInheritedConnectionString()
{
    const QString inherited = qEnvironmentVariable(kExplorerConnectionVariable);
    qunsetenv(kExplorerConnectionVariable);
    return inherited;
}

QString StartConnectionString(const QStringList &arguments, const platform::TRegIniFile &settings)
{
    // Taken in any case, so that no child inherits it.
    const QString inherited = TakeInheritedConnectionString();
    if (arguments.size() < 2) {
        if (!inherited.isEmpty())
            return inherited;
        return settings.ReadString(QStringLiteral("ADO"), QStringLiteral("Connection String"), {});
    }
    QString text;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        text += arguments.at(i) + u' ';
    return text;
}

bool SaveConnectionString(platform::TRegIniFile &settings, const QString &connectionString)
{
    return settings.WriteString(QStringLiteral("ADO"), QStringLiteral("Connection String"),
                                RemovePasswordItems(connectionString));
}

} // namespace vexdbview
