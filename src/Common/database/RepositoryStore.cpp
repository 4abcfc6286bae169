#include "Common/database/RepositoryStore.h"

#include "Common/database/AdoConnection.h"
#include "Common/database/DBTable.h"
#include "Common/database/IncrementalRepository.h"
#include "platform/RegIniFile.h"

#include <algorithm>

namespace {

const QString kCountSection = QStringLiteral("Incrementals");
const QString kCount = QStringLiteral("Count");
const QString kYes = QStringLiteral("YES");

void sortByNumber(TIncrementalItems &items)
{
    std::stable_sort(items.begin(), items.end(), [](const TIncrementalItem &a, const TIncrementalItem &b) {
        return TRepositoryStore::SlotNumber(a.Caption) < TRepositoryStore::SlotNumber(b.Caption);
    });
}

} // namespace

int TRepositoryStore::SlotNumber(const QString &caption)
{
    return std::max(0, RepositorySlotNumber(caption.trimmed()));
}

int TRepositoryStore::NextSlotNumber(const TIncrementalItems &items)
{
    int highest = 0;
    for (const TIncrementalItem &item : items)
        highest = std::max(highest, SlotNumber(item.Caption));
    return highest + 1;
}

// ---------------------------------------------------------------------------
// Registry

bool TRegistryRepositoryStore::Read(TIncrementalItems &items, bool viewAsHex)
{
    ReadFromRegistry(m_registry, items, viewAsHex, true);
    // Slots removed below the count have no section.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [this](const TIncrementalItem &item) { return !m_registry.SectionExists(item.Caption); }),
                items.end());
    return true;
}

bool TRegistryRepositoryStore::setCount(int count)
{
    return m_registry.WriteInteger(kCountSection, kCount, count)
           || fail(QStringLiteral("The repository count cannot be written: ") + m_registry.errorString());
}

bool TRegistryRepositoryStore::WriteSlot(const TIncrementalItem &item)
{
    const int number = SlotNumber(item.Caption);
    if (number <= 0)
        return fail(QStringLiteral("'%1' names no repository slot").arg(item.Caption));
    const QString section = RepositorySlotName(number);
    if (!WriteRegistrySlot(m_registry, section, item))
        return fail(QStringLiteral("%1 cannot be written: %2").arg(section, m_registry.errorString()));
    return number <= m_registry.ReadInteger(kCountSection, kCount, 0) || setCount(number);
}

bool TRegistryRepositoryStore::RemoveSlot(int number)
{
    const QString section = RepositorySlotName(number);
    if (!m_registry.EraseSection(section))
        return fail(QStringLiteral("%1 cannot be removed: %2").arg(section, m_registry.errorString()));
    // The count follows the highest slot left.
    int count = m_registry.ReadInteger(kCountSection, kCount, 0);
    if (number < count)
        return true;
    while (count > 0 && !m_registry.SectionExists(RepositorySlotName(count)))
        --count;
    return setCount(count);
}

bool TRegistryRepositoryStore::RemoveAll()
{
    TIncrementalItems none;
    return SaveToRegistry(m_registry, none)
           || fail(QStringLiteral("The repository cannot be emptied: ") + m_registry.errorString());
}

// ---------------------------------------------------------------------------
// Database

bool TDatabaseRepositoryStore::Read(TIncrementalItems &items, bool viewAsHex)
{
    if (!ReadFromDatabase(m_connection, items, viewAsHex, true))
        return fail(QStringLiteral("The table Repository cannot be read"));
    sortByNumber(items);
    return true;
}

bool TDatabaseRepositoryStore::WriteSlot(const TIncrementalItem &item)
{
    const int number = SlotNumber(item.Caption);
    if (number <= 0)
        return fail(QStringLiteral("'%1' names no repository slot").arg(item.Caption));
    const QStringList &sub = item.SubItems;
    try {
        const TDBTable table = TDBTable::Read(m_connection, QStringLiteral("Repository"));
        const auto name = [&](const char *column) {
            return m_connection.Quoted(table.requireColumn(QLatin1String(column)).name);
        };
        const QString tableName = m_connection.Quoted(table.name());
        const QVariantList values = {sub.value(icDescription), sub.value(icCurrent),
                                     qint64(RepositoryNumber(sub.value(icIncrement), 1)), sub.value(icMin), sub.value(icMax),
                                     sub.value(icFormat), sub.value(icOnSuccess) == kYes, number};
        TDBTransaction transaction(m_connection);
        const QSqlQuery update = m_connection.Execute(
            QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ?, %6 = ?, %7 = ?, %8 = ? WHERE %9 = ?")
                .arg(tableName, name("Description"), name("CurrentValue"), name("Increment"), name("Min"), name("Max"),
                     name("Format"), name("IncrementOnSuccess"), name("IncNumber")),
            values);
        if (update.numRowsAffected() == 0)
            m_connection.Execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                                     .arg(tableName, name("Description"), name("CurrentValue"), name("Increment"),
                                          name("Min"), name("Max"), name("Format"), name("IncrementOnSuccess"),
                                          name("IncNumber")),
                                 values);
        transaction.Commit();
        return true;
    } catch (const TDatabaseError &e) {
        return fail(e.message());
    }
}

bool TDatabaseRepositoryStore::RemoveSlot(int number)
{
    try {
        m_connection.Execute(QStringLiteral("DELETE FROM Repository WHERE IncNumber = ?"), {number});
        return true;
    } catch (const TDatabaseError &e) {
        return fail(e.message());
    }
}

bool TDatabaseRepositoryStore::RemoveAll()
{
    try {
        m_connection.Execute(QStringLiteral("DELETE FROM Repository"));
        return true;
    } catch (const TDatabaseError &e) {
        return fail(e.message());
    }
}
