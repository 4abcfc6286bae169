#include "Common/database/IncrementalItems.h"

#include "Common/database/AdoConnection.h"
#include "Common/database/DBTable.h"
#include "Common/database/IncrementalRepository.h"
#include "components/UtilsText.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

const QString kIncrementals = QStringLiteral("Incrementals");
const QString kYes = QStringLiteral("YES");
const QString kNo = QStringLiteral("NO");

void renumber(TIncrementalItems &items)
{
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i].Caption = RepositorySlotName(int(i) + 1);
}

} // namespace

TIncrementalItem RepositoryListItem(const RepositoryEntry &entry, bool viewAsHex, bool full)
{
    TIncrementalItem item{RepositorySlotName(entry.Number), {}};
    item.SubItems << entry.Description << ConvertIntToString(viewAsHex, entry.CurrentValue)
                  << Preview(entry.Format, entry.CurrentValue);
    if (full)
        item.SubItems << RepositoryIncrementText(entry.Increment) << ConvertIntToString(viewAsHex, entry.Min)
                      << ConvertIntToString(viewAsHex, entry.Max) << entry.Format
                      << (entry.IncrementOnSuccess ? kYes : kNo);
    const bool reached = CheckRepositoryLimits(entry).limit == TRepositoryLimit::Maximum;
    item.SubItems << (reached ? kYes : kNo);
    return item;
}

bool IsShortRowAtMaximum(const TIncrementalItem &item)
{
    return item.SubItems.size() > 3 && item.SubItems.at(3) == kYes;
}

void ReadFromRegistry(const platform::TRegIniFile &registry, TIncrementalItems &items, bool viewAsHex, bool full)
{
    items.clear();
    const int count = registry.ReadInteger(kIncrementals, QStringLiteral("Count"), 0);
    for (int n = 1; n <= count; ++n)
        items.append(RepositoryListItem(ReadRepositoryEntry(registry, n), viewAsHex, full));
}

bool ReadFromDatabase(TADOConnection &connection, TIncrementalItems &items, bool viewAsHex, bool full)
{
    items.clear();
    try {
        QSqlQuery query = connection.Execute(QStringLiteral("SELECT * FROM Repository"));
        while (query.next())
            items.append(RepositoryListItem(ReadRepositoryEntry(query), viewAsHex, full));
        return true;
    } catch (const TDatabaseError &) {
        items.clear();
        platform::currentNotifier().showMessage(
            QStringLiteral("Error connecting to the new Repository database, please upgrade your database to the "
                           "latest version."),
            mtError, {mbOK});
        return false;
    }
}

bool SaveToRegistry(platform::TRegIniFile &registry, TIncrementalItems &items)
{
    bool written = registry.WriteInteger(kIncrementals, QStringLiteral("Count"), int(items.size()));
    if (items.isEmpty()) {
        // Only the entries go: the key also keeps where the values live.
        static const QRegularExpression entrySection(QStringLiteral("^INC[0-9]+$"),
                                                     QRegularExpression::CaseInsensitiveOption);
        QStringList sections;
        registry.ReadSections(sections);
        for (const QString &section : std::as_const(sections)) {
            if (entrySection.match(section).hasMatch())
                written = registry.EraseSection(section) && written;
        }
        return written;
    }
    renumber(items);
    for (const TIncrementalItem &item : std::as_const(items))
        written = WriteRegistrySlot(registry, item.Caption, item) && written;
    return written;
}

bool WriteRegistrySlot(platform::TRegIniFile &registry, const QString &section, const TIncrementalItem &item)
{
    const QStringList &sub = item.SubItems;
    bool written = true;
    const auto put = [&](const char *ident, int column) {
        written = registry.WriteString(section, QLatin1String(ident), sub.value(column)) && written;
    };
    put("Description", icDescription);
    put("Current Value", icCurrent);
    put("Increment", icIncrement);
    put("Min", icMin);
    put("Max", icMax);
    put("Format", icFormat);
    return registry.WriteBool(section, QStringLiteral("Increment On Success"), sub.value(icOnSuccess) == kYes)
           && written;
}

bool SaveToDatabase(TADOConnection &connection, TIncrementalItems &items)
{
    renumber(items);
    try {
        const TDBTable table = TDBTable::Read(connection, QStringLiteral("Repository"));
        QStringList columns;
        for (const char *name : {"IncNumber", "Description", "CurrentValue", "Increment", "Min", "Max", "Format",
                                 "IncrementOnSuccess"})
            columns << connection.Quoted(table.requireColumn(QLatin1String(name)).name);
        const QString tableName = connection.Quoted(table.name());
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                                   .arg(tableName, columns.join(QStringLiteral(", ")));
        TDBTransaction transaction(connection);
        connection.Execute(QStringLiteral("DELETE FROM ") + tableName);
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QStringList &sub = items[i].SubItems;
            connection.Execute(insert, {int(i) + 1, sub.value(icDescription), sub.value(icCurrent),
                                        qint64(RepositoryNumber(sub.value(icIncrement), 1)), sub.value(icMin), sub.value(icMax),
                                        sub.value(icFormat), sub.value(icOnSuccess) == kYes});
        }
        transaction.Commit();
        return true;
    } catch (const TDatabaseError &) {
        return false;
    }
}
