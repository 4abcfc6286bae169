#pragma once
// The statements on the cycle record: one row of the main table per
// programming cycle and channel, and the rows of side tables that carry the
// same id. Every table and field name is looked up in the schema and quoted;
// every value is bound. Each write is a single statement or one transaction,
// so a station that dies mid-cycle leaves either the old row or the new one.
//
// Record ids come from the insert itself, and a row is adopted with a
// conditional update, so two stations never take the same row. Texts longer
// than their column are cut to it and reported to the warning log.
// Failures raise TDatabaseError.

#include "Common/database/AdoConnection.h"

#include "Common/database/DBTable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>


// The status columns a refresh writes; the programmer fields stay untouched
// while the channel runs its on-error handler.
struct TCycleStatus {
    bool withProgrammerState = true;
    int systemStatus = 0;  // System_Status
    int systemError = 0;   // System_Error
    QString systemMessage; // System_Message
    QString currentLine;   // Current_Line, when not empty
    QString batchId;       // Batch_id, when not empty
    QString scriptName;    // Script_Name, when the stored one is empty
};

// The failure columns of a failed or aborted cycle.
struct TCycleFailureFields {
    QString errorMessage;  // Error_Message
    QString machineName;   // ZENO
    QString status;        // "FAIL" or "ABORTED"
    QString batchId;       // Batch_id, when not empty
    QString currentLine;   // Current_Line
    int systemStatus = 0;  // System_Status
    int systemError = 0;   // System_Error
    int errorCommand = 0;  // Error_Command
    QString systemMessage; // System_Message
    QString scriptName;    // Script_Name, when the stored one is empty
};

// A row adopted for a channel, and the copies made for further channels.
struct TAdoptedRecord {
    int id = -1;
    QList<int> copyIds;
};

class TCycleRecordStore {
public:
    using WarningLog = std::function<void(const QString &)>;

    explicit TCycleRecordStore(TADOConnection &connection, WarningLog warningLog = {});

    // Inserts the channel's row: ZENO, Script_Name, Status "WAITING",
    // Update_date the database's own time, and MUXChannel when given and
    // present. Returns the id the insert assigned.
    int Create(const QString &mainTable, const QString &machineName, const QString &scriptName,
               std::optional<int> muxChannel);

    // Takes a row whose field holds value (for the field Status only rows
    // without a machine name or with this one) by writing machineName into
    // its ZENO, provided nobody changed its ZENO or the field meanwhile; in
    // the same transaction it appends one copy per name of copyMachineNames
    // (Script_Name, Status, and field when it is not Status). Nothing when no
    // row could be taken.
    std::optional<TAdoptedRecord> Adopt(const QString &mainTable, const QString &field, const QString &value,
                                        const QString &machineName, const QStringList &copyMachineNames);

    void UpdateStatus(const QString &mainTable, int id, const TCycleStatus &status);
    void WriteFailure(const QString &mainTable, int id, const TCycleFailureFields &failure);
    void WriteErrorMessage(const QString &mainTable, int id, const QString &errorMessage);
    // project into RunTarget (runTarget set, when present), else into the
    // first empty of AutoProgram1 to AutoProgram3 ("(null)" counts as empty);
    // Update_date in both cases.
    void WriteAutoProgProject(const QString &mainTable, int id, bool runTarget, const QString &project);

    // The largest id of table; 0 when it has no rows.
    int MaxId(const QString &table);

    // The text of field in the row of table with id; nothing when there is no such row.
    std::optional<QString> ReadField(const QString &table, int id, const QString &field);
    // Writes value into field of the row, appending the row with id when it
    // is missing. The field is written only when its text differs, and
    // Update_date (when the table has it) in every case.
    void WriteField(const QString &table, int id, const QString &field, const QString &value);
    // Writes value (text or integer) into field only when it differs,
    // appending the row when missing, and then Update_date. True when written.
    bool StoreValue(const QString &table, int id, const QString &field, const QVariant &value);

    // Sets field to newValue in every row of the main table where it holds
    // oldValue; with machineName only in rows of that machine or of none.
    // Returns the rows changed.
    int Flush(const QString &mainTable, const QString &field, const QString &oldValue, const QString &newValue,
              const std::optional<QString> &machineName);
    // Gives the first free row of a pool table (field null; for MACADDRESS
    // its ID null, in the order of Update_date and MAC_Address) to the record
    // id by writing id into field, and Update_date. A row another station
    // takes meanwhile is passed over for the next. False when none is free.
    bool ClaimFreeRow(const QString &table, const QString &field, int id);

private:
    class RowWrite;

    // The shape of table from the store's cache, read again when it lacks
    // field or the connection moved to another database: the waits read
    // their field on every tick.
    const TDBTable &shapeWith(const QString &tableName, const QString &field);
    // value as a comparison takes it: a text as written, else converted.
    QVariant comparedValue(const TDBTable &table, const TDBColumn &column, const QString &value);

    // value as column takes it: converted from text, texts cut to size.
    QVariant columnValue(const TDBTable &table, const TDBColumn &column, const QVariant &value);
    QString fitted(const TDBTable &table, const TDBColumn &column, const QString &text);
    std::optional<QVariant> currentValue(const TDBTable &table, int id, const QString &field);
    int claim(const TDBTable &table, int id, const QVariant &oldZeno, const QString &field, const QVariant &value,
              const QString &machineName);
    int appendCopy(const TDBTable &table, int adoptedId, const QString &field, const QVariant &value,
                   const QString &machineName);
    bool writeValue(const TDBTable &table, int id, const QString &field, const QVariant &value, bool alwaysStamp);

    TADOConnection &m_connection;
    WarningLog m_warningLog;
    QString m_shapesOf; // the connection string the cached shapes belong to
    QHash<QString, TDBTable> m_shapes; // by upper-cased table name
};

// The script name as the record keeps it: up to its first "." and at most
// 50 characters.
QString RecordScriptName(const QString &scriptName);
