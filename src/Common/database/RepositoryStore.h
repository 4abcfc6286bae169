#pragma once
// The incremental repository as the repository window changes it: one slot
// at a time, in the registry key Software\Vextron\Incremental or in the
// table Repository. A slot is written only when it is added or edited, and
// removing a slot removes it alone: the other slots keep their numbers and
// values, including values that running lines advanced meanwhile.
//
// Rows are TIncrementalItem in the repository list's full form (caption
// "INC"n, the sub-items of Common/database/IncrementalItems.h).

#include "Common/database/IncrementalItems.h"

#include <QString>

class TADOConnection;

namespace platform {
class TRegIniFile;
}

class TRepositoryStore {
public:
    virtual ~TRepositoryStore() = default;

    // The slots in number order; false with the reason when they cannot be read.
    virtual bool Read(TIncrementalItems &items, bool viewAsHex) = 0;
    // Writes the slot the caption names, adding it when it is new.
    virtual bool WriteSlot(const TIncrementalItem &item) = 0;
    virtual bool RemoveSlot(int number) = 0;
    virtual bool RemoveAll() = 0;
    // Why the last operation failed.
    const QString &ErrorString() const { return m_error; }

    // The number of a caption "INC"n; 0 for another text.
    static int SlotNumber(const QString &caption);
    // The number a new slot takes: one above the highest.
    static int NextSlotNumber(const TIncrementalItems &items);

protected:
    bool fail(const QString &error)
    {
        m_error = error;
        return false;
    }

private:
    QString m_error;
};

class TRegistryRepositoryStore final : public TRepositoryStore {
public:
    explicit TRegistryRepositoryStore(platform::TRegIniFile &registry) : m_registry(registry) {}
    bool Read(TIncrementalItems &items, bool viewAsHex) override;
    bool WriteSlot(const TIncrementalItem &item) override;
    bool RemoveSlot(int number) override;
    bool RemoveAll() override;

private:
    bool setCount(int count);

    platform::TRegIniFile &m_registry;
};

class TDatabaseRepositoryStore final : public TRepositoryStore {
public:
    explicit TDatabaseRepositoryStore(TADOConnection &connection) : m_connection(connection) {}
    bool Read(TIncrementalItems &items, bool viewAsHex) override;
    bool WriteSlot(const TIncrementalItem &item) override;
    bool RemoveSlot(int number) override;
    bool RemoveAll() override;

private:
    TADOConnection &m_connection;
};
