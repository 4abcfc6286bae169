#pragma once
// The rows of the incremental repository's list: read from and written back
// to the registry key Software\Vextron\Incremental or the production
// database's table Repository.

#include <QList>
#include <QString>
#include <QStringList>

class TADOConnection;
struct RepositoryEntry;
namespace platform {
class TRegIniFile;
}

// One row of the repository list as its view shows it: the caption "INC"n
// and the sub-items Description, Current Value, Preview, Increment, Min, Max,
// Format, Increment at End ("YES"/"NO") and the limit flag ("YES"/"NO"). A
// short row (the repository prompt's) has Description, Current Value,
// Preview and the limit flag.
struct TIncrementalItem {
    QString Caption;
    QStringList SubItems;
};
using TIncrementalItems = QList<TIncrementalItem>;
// The sub-items of a row, in their order.
enum TIncrementalColumn { icDescription, icCurrent, icPreview, icIncrement, icMin, icMax, icFormat, icOnSuccess, icLimit };

// Writes a full row's stored fields into its section of the repository key;
// false when a field could not be written.
bool WriteRegistrySlot(platform::TRegIniFile &registry, const QString &section, const TIncrementalItem &item);

// The row of one slot; values shown in hexadecimal with viewAsHex, the full
// row with full.
TIncrementalItem RepositoryListItem(const RepositoryEntry &entry, bool viewAsHex, bool full);
// Whether a short row's slot has reached its maximum, so that the prompt
// refuses it.
bool IsShortRowAtMaximum(const TIncrementalItem &item);

// Fills items from the repository key (opened by the caller); values shown
// in hexadecimal with viewAsHex, full rows with full.
void ReadFromRegistry(const platform::TRegIniFile &registry, TIncrementalItems &items, bool viewAsHex, bool full);
// The same from the table Repository; false after an error box when the
// table cannot be read.
bool ReadFromDatabase(TADOConnection &connection, TIncrementalItems &items, bool viewAsHex, bool full);
// Writes full rows back, renumbering their captions from INC1. Saving no
// rows removes the entries and keeps the key's other settings. False when
// the key could not be written.
bool SaveToRegistry(platform::TRegIniFile &registry, TIncrementalItems &items);
// Replaces the rows of Repository by the full rows in one transaction, so a
// failure leaves the table as it was; false then.
bool SaveToDatabase(TADOConnection &connection, TIncrementalItems &items);
