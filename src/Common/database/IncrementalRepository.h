#pragma once
// The incremental repository: numbered slots "INC1", "INC2" ... that hand
// out serial numbers, MAC addresses, home ids and date stamps. A slot lives
// in the registry key Software\Vextron\Incremental (one section per slot) or
// in the production database's table Repository (one row per slot).
//
// One reader serves every user of a slot (the scripts' hand-out and the
// repository's list), so defaults and number forms agree everywhere. Values
// are unsigned 64-bit, stored as text (decimal or "0x" hexadecimal); a
// count-down increment is the two's complement of its step. The table keeps
// the increment in a signed column, and a stored "-1" still reads.
//
// A hand-out is atomic across programs: the slot is read, checked and moved
// on with a conditional replace of the value that was read (the registry
// under the key's lock, the table with an UPDATE on the old value), and
// drawn again when another program got there first. No value goes out twice.
// A slot that advances on success hands its value out without storing; the
// success then moves it on only while it still holds the value that cycle
// was given, so of two stations given one value only the first to pass
// keeps it.

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QSqlQuery;
class TADOConnection;

namespace platform {
class TRegIniFile;
}

extern const QString kIncrementalRegistryKey; // Software\Vextron\Incremental

struct RepositoryEntry {
    int Number = 0; // n of "INC"n
    QString Description;
    QString CurrentText; // Current Value as stored; empty when the slot holds none
    quint64 CurrentValue = 0;
    quint64 Increment = 1;
    quint64 Min = 0;
    quint64 Max = 0; // 0: no limits
    QString Format = QStringLiteral("%d");
    bool IncrementOnSuccess = false;

    bool IsDateStamp() const;
};

QString RepositorySlotName(int number);
// The n of "INC"n; -1 when the name has no number from its fourth character.
int RepositorySlotNumber(const QString &slotName);
// A repository number as stored or typed: unsigned decimal up to 2^64 - 1,
// hexadecimal after "0x" or "$", or a negative decimal taken as its 64-bit
// pattern (a count-down increment); empty when it is none.
std::optional<quint64> ReadRepositoryNumber(const QString &text);
// The same, defaultValue when it is none.
quint64 RepositoryNumber(const QString &text, quint64 defaultValue);
// The increment as the list and the export show it: unsigned decimal.
QString RepositoryIncrementText(quint64 increment);

// A slot's section of the registry key; every field that is missing or
// malformed takes its default.
RepositoryEntry ReadRepositoryEntry(const platform::TRegIniFile &registry, int number);
// The row at the query's current position (a SELECT of Repository's columns).
RepositoryEntry ReadRepositoryEntry(const QSqlQuery &query);

enum class TRepositoryLimit { None, Maximum, Minimum };
struct TRepositoryStep {
    TRepositoryLimit limit = TRepositoryLimit::None;
    quint64 next = 0; // the value stored after the hand-out, when none is reached
};
// Whether the slot may hand out its current value, and what it holds next.
// An increment of 2^63 or more is a count-down by its two's complement.
// Counting up by k, the k values from the current one on must not pass Max,
// so with k = 1 the maximum itself goes out and the call after it is
// refused; counting down, the next value must not fall below Min, so the
// minimum never goes out. The value handed out lies within the limits, and
// the next value within the 64-bit range whatever the limits: a slot never
// wraps. Max 0 sets no limits but the range.
TRepositoryStep CheckRepositoryLimits(const RepositoryEntry &entry);

// Where the slots are kept.
class TIncrementalStore {
public:
    enum class Found { Yes, No, Error };
    enum class Replaced { Yes, Changed, Error };

    virtual ~TIncrementalStore() = default;
    // "registry" or "database", for the messages.
    virtual QString Name() const = 0;
    virtual Found Read(const QString &slotName, RepositoryEntry &entry) = 0;
    // Every slot that Read finds, in number order; false on a store error.
    virtual bool List(QList<RepositoryEntry> &entries) = 0;
    // Stores value as the slot's Current Value while it still holds
    // entry.CurrentText; Changed when another program moved it meanwhile.
    virtual Replaced ReplaceCurrentValue(const RepositoryEntry &entry, const QString &value) = 0;
    // Why the last Read or ReplaceCurrentValue gave Error.
    const QString &ErrorText() const { return m_error; }

protected:
    QString m_error;
};

class TRegistryIncrementalStore final : public TIncrementalStore {
public:
    explicit TRegistryIncrementalStore(platform::TRegIniFile &registry) : m_registry(registry) {}
    QString Name() const override { return QStringLiteral("registry"); }
    Found Read(const QString &slotName, RepositoryEntry &entry) override;
    bool List(QList<RepositoryEntry> &entries) override;
    Replaced ReplaceCurrentValue(const RepositoryEntry &entry, const QString &value) override;

private:
    platform::TRegIniFile &m_registry;
};

class TDatabaseIncrementalStore final : public TIncrementalStore {
public:
    explicit TDatabaseIncrementalStore(TADOConnection &connection) : m_connection(connection) {}
    QString Name() const override { return QStringLiteral("database"); }
    Found Read(const QString &slotName, RepositoryEntry &entry) override;
    bool List(QList<RepositoryEntry> &entries) override;
    Replaced ReplaceCurrentValue(const RepositoryEntry &entry, const QString &value) override;

private:
    TADOConnection &m_connection;
};

// One hand-out. advance: the caller takes the value (else it only checks);
// atSuccess: the call at the end of a passing cycle, which moves on only
// the slots that advance on success (all others move on when drawn).
struct TIncrementalDraw {
    enum class Outcome { HandedOut, NotFound, LimitReached, StoreError, Taken };

    Outcome outcome = Outcome::StoreError;
    QString value;   // formatted; also when a limit refuses it
    QString message; // empty for a date stamp that was made
    QString description; // the slot's Description once it was read
    bool dateStamp = false;
    quint64 number = 0; // the value handed out, unformatted
    // Handed out and left in the slot until the cycle's success moves it on.
    bool heldForSuccess = false;

    bool ok() const { return outcome == Outcome::HandedOut; }
};

// parameter names the data the value is for, in messages. given: at
// success, the value the cycle was handed for a slot that advances on
// success; the slot then moves on only while it still holds that value,
// and is Taken otherwise (another program's cycle passed with it first).
TIncrementalDraw DrawIncrementalValue(TIncrementalStore &store, const QString &slotName, const QString &parameter,
                                      bool advance, bool atSuccess, std::optional<quint64> given = std::nullopt);
