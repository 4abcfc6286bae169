#include "Common/database/IncrementalRepository.h"

#include "components/UtilsText.h"
#include "Common/database/AdoConnection.h"
#include "components/U64Utils.h"
#include "platform/RegIniFile.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <limits>

const QString kIncrementalRegistryKey = QStringLiteral("Software\\Vextron\\Incremental");

namespace {

const QString kDateMark = QStringLiteral("FORMATDATETIME");
const QString kCurrentValue = QStringLiteral("Current Value");
// Another program moving the slot on between the read and the replace makes
// the draw start again; this many in a row means the store is stuck.
constexpr int kMaxDrawAttempts = 1000;

// Names the slot by its own description: the parameter may be unnamed, as
// in the check before a run.
QString limitMessage(const QString &which, const QString &description, const QString &slotName, const QString &value)
{
    return QStringLiteral("'The '") + which + QStringLiteral("' of ") + description + QStringLiteral(" (") + slotName
           + QStringLiteral(") has been reached '") + QString(value).replace(u'\'', QStringLiteral("''"))
           + QStringLiteral("'. This batch is now complete!");
}

int columnOf(const QSqlRecord &record, const char *name)
{
    const int index = record.indexOf(QLatin1String(name));
    if (index < 0)
        throw TDatabaseError(QStringLiteral("Repository has no column ") + QLatin1String(name));
    return index;
}

} // namespace

bool RepositoryEntry::IsDateStamp() const
{
    return Format.startsWith(kDateMark);
}

QString RepositorySlotName(int number)
{
    return QStringLiteral("INC") + QString::number(number);
}

int RepositorySlotNumber(const QString &slotName)
{
    bool ok = false;
    const int number = slotName.mid(3).toInt(&ok);
    return ok ? number : -1;
}

std::optional<quint64> ReadRepositoryNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(u'-')) {
        bool ok = false;
        const qint64 value = trimmed.toLongLong(&ok);
        return ok ? std::optional<quint64>(quint64(value)) : std::nullopt;
    }
    return TextToUInt64(trimmed);
}

quint64 RepositoryNumber(const QString &text, quint64 defaultValue)
{
    return ReadRepositoryNumber(text).value_or(defaultValue);
}

QString RepositoryIncrementText(quint64 increment)
{
    return QString::number(increment);
}

RepositoryEntry ReadRepositoryEntry(const platform::TRegIniFile &registry, int number)
{
    const QString section = RepositorySlotName(number);
    RepositoryEntry entry;
    entry.Number = number;
    entry.Description = registry.ReadString(section, QStringLiteral("Description"), QString());
    entry.CurrentText = registry.ReadString(section, kCurrentValue, QString());
    entry.CurrentValue = RepositoryNumber(entry.CurrentText, 0);
    entry.Increment = RepositoryNumber(registry.ReadString(section, QStringLiteral("Increment"), QString()), 1);
    entry.Min = RepositoryNumber(registry.ReadString(section, QStringLiteral("Min"), QString()), 0);
    entry.Max = RepositoryNumber(registry.ReadString(section, QStringLiteral("Max"), QString()), 0);
    entry.Format = registry.ReadString(section, QStringLiteral("Format"), entry.Format);
    entry.IncrementOnSuccess = registry.ReadBool(section, QStringLiteral("Increment On Success"), false);
    return entry;
}

RepositoryEntry ReadRepositoryEntry(const QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    const auto text = [&](const char *name) { return query.value(columnOf(record, name)).toString().trimmed(); };
    RepositoryEntry entry;
    entry.Number = query.value(columnOf(record, "IncNumber")).toInt();
    entry.Description = text("Description");
    // Kept as stored: the replace compares it with the row.
    entry.CurrentText = query.value(columnOf(record, "CurrentValue")).toString();
    entry.CurrentValue = RepositoryNumber(entry.CurrentText, 0);
    entry.Increment = RepositoryNumber(text("Increment"), 1);
    entry.Min = RepositoryNumber(text("Min"), 0);
    entry.Max = RepositoryNumber(text("Max"), 0);
    const QVariant format = query.value(columnOf(record, "Format"));
    if (!format.isNull())
        entry.Format = format.toString();
    entry.IncrementOnSuccess = query.value(columnOf(record, "IncrementOnSuccess")).toBool();
    return entry;
}

TRepositoryStep CheckRepositoryLimits(const RepositoryEntry &entry)
{
    constexpr quint64 kTop = std::numeric_limits<quint64>::max();
    const quint64 current = entry.CurrentValue;
    const bool down = qint64(entry.Increment) < 0;
    const quint64 step = down ? 0 - entry.Increment : entry.Increment;
    TRepositoryStep result;
    // The sum is taken only once it is known not to wrap.
    if (down ? current < step : current > kTop - step)
        result.limit = down ? TRepositoryLimit::Minimum : TRepositoryLimit::Maximum;
    else
        result.next = down ? current - step : current + step;
    if (result.limit != TRepositoryLimit::None || entry.Max == 0)
        return result;
    if (current > entry.Max || (entry.Max != kTop && result.next > entry.Max + 1))
        result.limit = TRepositoryLimit::Maximum;
    else if (current < entry.Min || result.next < entry.Min)
        result.limit = TRepositoryLimit::Minimum;
    return result;
}

// ---------------------------------------------------------------------------
// Registry store

TIncrementalStore::Found TRegistryIncrementalStore::Read(const QString &slotName, RepositoryEntry &entry)
{
    const QString current = m_registry.ReadString(slotName, kCurrentValue, QString());
    if (current.isEmpty())
        return Found::No;
    // The reader names sections by number; a slot name is matched as written.
    entry = ReadRepositoryEntry(m_registry, RepositorySlotNumber(slotName));
    if (RepositorySlotName(entry.Number).compare(slotName, Qt::CaseInsensitive) != 0)
        return Found::No;
    return Found::Yes;
}

bool TRegistryIncrementalStore::List(QList<RepositoryEntry> &entries)
{
    entries.clear();
    QStringList sections;
    m_registry.ReadSections(sections);
    for (const QString &section : std::as_const(sections)) {
        RepositoryEntry entry;
        if (RepositorySlotNumber(section) > 0 && Read(section, entry) == Found::Yes)
            entries.append(entry);
    }
    std::sort(entries.begin(), entries.end(),
              [](const RepositoryEntry &a, const RepositoryEntry &b) { return a.Number < b.Number; });
    return true;
}

TIncrementalStore::Replaced TRegistryIncrementalStore::ReplaceCurrentValue(const RepositoryEntry &entry,
                                                                          const QString &value)
{
    bool replaced = false;
    if (!m_registry.ReplaceString(RepositorySlotName(entry.Number), kCurrentValue, entry.CurrentText, value,
                                  replaced)) {
        m_error = m_registry.errorString();
        return Replaced::Error;
    }
    return replaced ? Replaced::Yes : Replaced::Changed;
}

// ---------------------------------------------------------------------------
// Database store

TIncrementalStore::Found TDatabaseIncrementalStore::Read(const QString &slotName, RepositoryEntry &entry)
{
    try {
        QSqlQuery query = m_connection.Execute(QStringLiteral("SELECT * FROM Repository WHERE IncNumber = ?"),
                                               {RepositorySlotNumber(slotName)});
        if (!query.next())
            return Found::No;
        entry = ReadRepositoryEntry(query);
        return Found::Yes;
    } catch (const TDatabaseError &error) {
        m_error = error.message();
        return Found::Error;
    }
}

bool TDatabaseIncrementalStore::List(QList<RepositoryEntry> &entries)
{
    entries.clear();
    try {
        QSqlQuery query = m_connection.Execute(QStringLiteral("SELECT * FROM Repository ORDER BY IncNumber"));
        while (query.next())
            entries.append(ReadRepositoryEntry(query));
        return true;
    } catch (const TDatabaseError &error) {
        entries.clear();
        m_error = error.message();
        return false;
    }
}

TIncrementalStore::Replaced TDatabaseIncrementalStore::ReplaceCurrentValue(const RepositoryEntry &entry,
                                                                          const QString &value)
{
    try {
        const QSqlQuery update = m_connection.Execute(
            QStringLiteral("UPDATE Repository SET CurrentValue = ? WHERE IncNumber = ? AND COALESCE(CurrentValue, '') = ?"),
            {value, entry.Number, entry.CurrentText});
        return update.numRowsAffected() == 1 ? Replaced::Yes : Replaced::Changed;
    } catch (const TDatabaseError &error) {
        m_error = error.message();
        return Replaced::Error;
    }
}

// ---------------------------------------------------------------------------
// Hand-out

TIncrementalDraw DrawIncrementalValue(TIncrementalStore &store, const QString &slotName, const QString &parameter,
                                      bool advance, bool atSuccess, std::optional<quint64> given)
{
    TIncrementalDraw draw;
    const auto storeFailed = [&] {
        draw.outcome = TIncrementalDraw::Outcome::StoreError;
        draw.message = store.Name() == QLatin1String("database")
                           ? QStringLiteral("Error opening Repository Database.")
                           : QStringLiteral("Error writing Incremental Repository ") + slotName + QStringLiteral(": ")
                                 + store.ErrorText();
        return draw;
    };
    for (int attempt = 0; attempt < kMaxDrawAttempts; ++attempt) {
        RepositoryEntry entry;
        switch (store.Read(slotName, entry)) {
        case TIncrementalStore::Found::No:
            draw.outcome = TIncrementalDraw::Outcome::NotFound;
            draw.message = QStringLiteral("Incremental Repository ") + slotName + QStringLiteral(" not found in ")
                           + store.Name() + QStringLiteral(" for ") + parameter + QStringLiteral(" parameter.");
            return draw;
        case TIncrementalStore::Found::Error:
            draw.message = QStringLiteral("Error opening Repository Database.");
            return draw;
        case TIncrementalStore::Found::Yes:
            break;
        }
        draw.description = entry.Description;
        draw.value = Preview(entry.Format, entry.CurrentValue);

        if (entry.IsDateStamp()) {
            // A date stamp is stored on every call, a check included.
            draw.dateStamp = true;
            if (store.ReplaceCurrentValue(entry, draw.value) == TIncrementalStore::Replaced::Error)
                return storeFailed();
            draw.outcome = TIncrementalDraw::Outcome::HandedOut;
            return draw;
        }

        const bool movesOn = advance && atSuccess == entry.IncrementOnSuccess;
        if (movesOn && atSuccess && given && entry.CurrentValue != *given) {
            draw.outcome = TIncrementalDraw::Outcome::Taken;
            draw.number = *given;
            draw.value = Preview(entry.Format, *given);
            draw.message = QStringLiteral("Incremental Repository ") + slotName + QStringLiteral(" value ") + draw.value
                           + QStringLiteral(" was taken by another station before this cycle passed; this board "
                                            "fails so that no two boards carry that value.");
            return draw;
        }
        draw.number = entry.CurrentValue;
        const TRepositoryStep step = CheckRepositoryLimits(entry);
        switch (step.limit) {
        case TRepositoryLimit::Maximum:
            draw.outcome = TIncrementalDraw::Outcome::LimitReached;
            draw.message = limitMessage(QStringLiteral("Maximum Value"), entry.Description, slotName, draw.value);
            return draw;
        case TRepositoryLimit::Minimum:
            draw.outcome = TIncrementalDraw::Outcome::LimitReached;
            draw.message = limitMessage(QStringLiteral("Minimum Value"), entry.Description, slotName, draw.value);
            return draw;
        case TRepositoryLimit::None:
            break;
        }
        draw.message = QStringLiteral("Got data from repository with a value of ") + draw.value;
        draw.outcome = TIncrementalDraw::Outcome::HandedOut;
        draw.heldForSuccess = advance && !atSuccess && entry.IncrementOnSuccess;
        if (!movesOn)
            return draw;
        switch (store.ReplaceCurrentValue(entry, QString::number(step.next))) {
        case TIncrementalStore::Replaced::Yes:
            return draw;
        case TIncrementalStore::Replaced::Error:
            return storeFailed();
        case TIncrementalStore::Replaced::Changed:
            break; // another program moved the slot: read it again
        }
    }
    draw.outcome = TIncrementalDraw::Outcome::StoreError;
    draw.message = QStringLiteral("Incremental Repository ") + slotName
                   + QStringLiteral(" kept changing while a value was drawn; no value was handed out.");
    return draw;
}
