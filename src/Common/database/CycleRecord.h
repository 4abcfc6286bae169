#pragma once
// The cycle record as the script engine works with it per channel: creating
// or adopting the channel's row, refreshing its status, reading, writing and
// waiting on its fields, the abort test, and the main-table check. The
// channel's panel state (record id, next id, override state, status caption)
// lives in its TKelvo; what else is needed of the engine comes through
// TCycleRecordHost. Database failures end here as the operation's result and
// message; nothing is raised to the caller.

#include "Common/database/CycleRecordStore.h"
#include "components/channel/KelvoFrame.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class Tdm;

// What the record operations need of the script engine.
class TCycleRecordHost {
public:
    virtual ~TCycleRecordHost() = default;

    virtual QString MainTable() const = 0;
    virtual int NumZeno() const = 0; // configured channels
    virtual TKelvo &Channel(int channel) = 0;
    // The channel's name in ZENO.
    virtual QString GetSQLMachineName(int channel) const = 0;
    virtual bool DoBroadcastIfPossible() const = 0;
    virtual bool ConsoleRun() const = 0;
    virtual bool NoDialogs() const = 0;
    // The script line the channel runs.
    virtual QString CurrentLine(int channel) const = 0;
    // A byte of the channel's read buffer; index is below ReadBufferSize().
    virtual quint8 ReadBufferByte(int channel, int index) const = 0;
    virtual int ReadBufferSize() const = 0;
    // True while the channel runs its on-error handler.
    virtual bool InOnErrorHandler(int channel) const = 0;
    virtual void UpdateProjectDescriptions(int channel) = 0;
    virtual void WriteLine(const QString &text, int channel) = 0;
    virtual void LogDebugInfo(const QString &text) = 0;
};

class TCycleRecord {
public:
    // dm may be null: every operation then answers "no database".
    TCycleRecord(Tdm *dm, TCycleRecordHost &host);

    bool GetUniqueId(int channel, QString &message);
    // True while the channel must wait for a row of the main table whose
    // field holds value; adopts the row once there is one.
    bool WaitNewRecord(int channel, const QString &field, const QString &value);
    void UpdateDB(int channel);
    bool GetNextID(int channel);
    bool Aborted(int channel);
    // Whether the channel has a record to store table.field (field empty:
    // table names a field of the main table) in; false with the reason
    // (empty without a database).
    bool CanStore(int channel, const QString &table, const QString &field, QString &message) const;
    // One step of SETDB (wait false) or WAITDB (wait true).
    bool DBData(bool wait, int channel, const QString &table, const QString &field, const QString &value, bool &stay,
                QString &message);
    // The trimmed text of the field reference "table.field".
    bool GetWriteData(int channel, QString &value, const QString &field, QString &message);
    // Stores value (index -1) or byte index of the read buffer into the field reference.
    bool TransferReadData(int channel, int index, const QString &value, const QString &field, QString &message);
    void UpdateAutoProgField(int channel, bool runTarget, const QString &project);
    bool CheckMainTable(const QString &table, QString &message);

private:
    QString databaseMessage(const QString &lead, const TDatabaseError &error);
    void setOverride(int channel, TOverrideError state, bool allChannels);
    bool waitForField(int channel, const QString &table, const QString &field, const QString &value, bool &stay,
                      QString &message);

    Tdm *m_dm;
    TCycleRecordHost &m_host;
    std::optional<TCycleRecordStore> m_store; // with a data module only
};

// Whether table has the columns and types a main table needs; false with
// the first fault in message. The engine and the script builder both check
// through it.
bool CheckMainTable(Tdm &dm, const QString &table, QString &message);

// A field reference "table.field" split at its first ".", both parts trimmed.
struct TFieldReference {
    QString table;
    QString field;

    static TFieldReference Parse(const QString &reference);
};
