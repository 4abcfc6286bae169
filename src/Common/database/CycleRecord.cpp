#include "Common/database/CycleRecord.h"

#include "Common/database/DBTable.h"
#include "Common/database/DataModule.h"
#include "platform/Clock.h"
#include "platform/Notifier.h"

namespace {

const QString kNoRecordText = QStringLiteral("Error no record has been created to store data in field ");
const QString kWaitingText = QStringLiteral("Waiting for DB response");

TDatabaseError notAReference(const QString &reference)
{
    return TDatabaseError(QStringLiteral("'%1' is not a field reference of the form table.field.").arg(reference));
}

// A column the main table must have, the kinds it may be and the faults' texts.
struct MainTableColumn {
    const char *name;
    TColumnKind kind;
    bool memoAllowed;
    const char *missing;
    const char *wrongKind;
};

// A database failure as the operator reads it: what failed, why, and the database version.
QString faultWithVersion(Tdm &dm, const QString &lead, const TDatabaseError &error)
{
    return lead + error.message() + dm.GetDatabaseVersonString();
}

} // namespace

TFieldReference TFieldReference::Parse(const QString &reference)
{
    const qsizetype dot = reference.indexOf(u'.');
    if (dot < 0)
        return {reference.trimmed(), QString()};
    return {reference.left(dot).trimmed(), reference.mid(dot + 1).trimmed()};
}

TCycleRecord::TCycleRecord(Tdm *dm, TCycleRecordHost &host) : m_dm(dm), m_host(host)
{
    if (dm != nullptr)
        m_store.emplace(dm->ado, [&host](const QString &warning) { host.LogDebugInfo(warning); });
}

QString TCycleRecord::databaseMessage(const QString &lead, const TDatabaseError &error)
{
    return faultWithVersion(*m_dm, lead, error);
}

void TCycleRecord::setOverride(int channel, TOverrideError state, bool allChannels)
{
    if (!allChannels) {
        m_host.Channel(channel).SetOverrideError(state);
        return;
    }
    for (int other = 0; other < m_host.NumZeno(); ++other)
        m_host.Channel(other).SetOverrideError(state);
}

bool TCycleRecord::GetUniqueId(int channel, QString &message)
{
    if (m_dm == nullptr)
        return false;
    TKelvo &kelvo = m_host.Channel(channel);
    std::optional<int> muxChannel;
    if (kelvo.MUXCount > 0 && kelvo.CurrentMUXChannel != -1)
        muxChannel = kelvo.CurrentMUXChannel + 1;
    try {
        const int id = m_store->Create(m_host.MainTable(), m_host.GetSQLMachineName(channel), kelvo.ScriptName(),
                                       muxChannel);
        kelvo.SetId(id);
        if (m_host.ConsoleRun())
            m_host.WriteLine(QStringLiteral("Database Unique Id = ") + QString::number(id), channel);
        return true;
    } catch (const TDatabaseError &error) {
        message = databaseMessage(QString(), error);
        return false;
    }
}

bool TCycleRecord::WaitNewRecord(int channel, const QString &field, const QString &value)
{
    if (m_dm == nullptr)
        return false;
    try {
        m_dm->ado.Close();
        m_dm->ado.Open();
    } catch (const TDatabaseError &) {
        return false;
    }
    const bool broadcast = m_host.DoBroadcastIfPossible();
    QList<int> copyChannels;
    QStringList copyNames;
    for (int other = 0; broadcast && other < m_host.NumZeno(); ++other) {
        if (other != channel) {
            copyChannels.append(other);
            copyNames.append(m_host.GetSQLMachineName(other));
        }
    }
    try {
        const std::optional<TAdoptedRecord> adopted =
            m_store->Adopt(m_host.MainTable(), field, value, m_host.GetSQLMachineName(channel), copyNames);
        if (!adopted) {
            setOverride(channel, oeDBWait, broadcast);
            return true;
        }
        const auto take = [this](int owner, int id) {
            TKelvo &kelvo = m_host.Channel(owner);
            kelvo.SetId(id);
            kelvo.SetOverrideError(oeNone);
            m_host.UpdateProjectDescriptions(owner);
        };
        take(channel, adopted->id);
        for (qsizetype i = 0; i < copyChannels.size(); ++i)
            take(copyChannels.at(i), adopted->copyIds.at(i));
        return false;
    } catch (const TDatabaseError &error) {
        m_host.LogDebugInfo(QStringLiteral("Wait for a new record failed: ") + error.message());
        setOverride(channel, oeScriptError, broadcast);
        return false;
    }
}

void TCycleRecord::UpdateDB(int channel)
{
    TKelvo &kelvo = m_host.Channel(channel);
    if (m_dm == nullptr || kelvo.ID() < 1)
        return;
    TCycleStatus status;
    status.withProgrammerState = !m_host.InOnErrorHandler(channel);
    status.systemStatus = kelvo.GetSystemStatus();
    status.systemError = kelvo.GetSystemErrorStatus();
    status.systemMessage = kelvo.GetCurrentStatusCaption();
    status.currentLine = m_host.CurrentLine(channel);
    status.batchId = kelvo.Batch_Id;
    status.scriptName = RecordScriptName(kelvo.ScriptName());
    try {
        m_store->UpdateStatus(m_host.MainTable(), kelvo.ID(), status);
    } catch (const TDatabaseError &error) {
        m_host.LogDebugInfo(QStringLiteral("Record status update failed: ") + error.message());
    }
}

bool TCycleRecord::GetNextID(int channel)
{
    if (m_dm == nullptr)
        return true;
    try {
        m_host.Channel(channel).SetNextId(m_store->MaxId(m_host.MainTable()) + 1);
    } catch (const TDatabaseError &error) {
        m_host.LogDebugInfo(QStringLiteral("Next record id not read: ") + error.message());
    }
    return true;
}

bool TCycleRecord::Aborted(int channel)
{
    const int id = m_host.Channel(channel).ID();
    if (m_dm == nullptr || id < 1)
        return false;
    try {
        const std::optional<QString> status = m_store->ReadField(m_host.MainTable(), id, QStringLiteral("Status"));
        return status && status->toUpper() == QLatin1String("ABORT");
    } catch (const TDatabaseError &) {
        return false;
    }
}

bool TCycleRecord::CanStore(int channel, const QString &table, const QString &field, QString &message) const
{
    if (m_dm == nullptr)
        return false;
    if (m_host.Channel(channel).ID() < 0) {
        message = kNoRecordText + (field.isEmpty() ? table : table + u'.' + field);
        return false;
    }
    return true;
}

bool TCycleRecord::DBData(bool wait, int channel, const QString &table, const QString &field, const QString &value,
                          bool &stay, QString &message)
{
    if (!CanStore(channel, table, field, message))
        return false;
    const int id = m_host.Channel(channel).ID();
    const QString tableName = field.isEmpty() ? m_host.MainTable() : table;
    const QString fieldName = field.isEmpty() ? table : field;
    try {
        if (wait)
            return waitForField(channel, tableName, fieldName, value, stay, message);
        m_store->WriteField(tableName, id, fieldName, value);
        return true;
    } catch (const TDatabaseError &error) {
        message = databaseMessage(wait ? QStringLiteral("Failed waiting for DB record\n")
                                       : QStringLiteral("Failed updating DB record\n"),
                                  error);
        return false;
    }
}

bool TCycleRecord::waitForField(int channel, const QString &table, const QString &field, const QString &value,
                                bool &stay, QString &message)
{
    TKelvo &kelvo = m_host.Channel(channel);
    // An empty value waits for any text, so a blank field keeps waiting.
    const QString stored = m_store->ReadField(table, kelvo.ID(), field).value_or(QString()).trimmed();
    if (value.isEmpty() && !stored.isEmpty()) {
        kelvo.SetOverrideError(oeNone);
        message = stored;
        stay = false;
    } else if (!value.isEmpty() && stored == value) {
        kelvo.SetOverrideError(oeNone);
        message = QStringLiteral("Got response from DB.");
        stay = false;
    } else {
        kelvo.SetOverrideError(oeDBWait);
        kelvo.SetCurrentStatusCaption(kWaitingText);
        message = kWaitingText;
        stay = true;
    }
    if (field.toUpper() != QLatin1String("STATUS") || stored.toUpper() != QLatin1String("ABORT"))
        return true;
    try {
        message = m_store->ReadField(table, kelvo.ID(), QStringLiteral("Error_Message")).value_or(QString());
    } catch (const TDatabaseError &) {
        message.clear();
    }
    if (message.trimmed().isEmpty())
        message = QStringLiteral("DB aborted operation");
    return false;
}

bool TCycleRecord::GetWriteData(int channel, QString &value, const QString &field, QString &message)
{
    if (m_dm == nullptr) {
        message = QStringLiteral("Database error retrieving data from") + field;
        return false;
    }
    const int id = m_host.Channel(channel).ID();
    if (id < 0) {
        message = kNoRecordText + field;
        return false;
    }
    const TFieldReference reference = TFieldReference::Parse(field);
    try {
        if (reference.table.isEmpty() || reference.field.isEmpty())
            throw notAReference(field);
        const std::optional<QString> text = m_store->ReadField(reference.table, id, reference.field);
        if (!text) {
            message = QStringLiteral("No data found at ") + field;
            return false;
        }
        value = text->trimmed();
        if (value.isEmpty()) {
            message = QStringLiteral("Value retrieved from database field ") + field + QStringLiteral(" is NULL (no value)!");
            return false;
        }
        return true;
    } catch (const TDatabaseError &error) {
        message = databaseMessage(QStringLiteral("Unable to get required data from database field ") + field
                                      + QStringLiteral("\n\n"),
                                  error);
        if (!m_host.NoDialogs())
            platform::currentNotifier().showMessage(message, mtError, {mbOK});
        platform::currentClock().sleepMs(1000);
        return false;
    }
}

bool TCycleRecord::TransferReadData(int channel, int index, const QString &value, const QString &field,
                                    QString &message)
{
    const int id = m_host.Channel(channel).ID();
    if (m_dm == nullptr || id < 0)
        return false;
    const TFieldReference reference = TFieldReference::Parse(field);
    try {
        if (reference.table.isEmpty() || reference.field.isEmpty())
            throw notAReference(field);
        QVariant stored(value);
        if (index >= 0) {
            if (index >= m_host.ReadBufferSize())
                throw TDatabaseError(QStringLiteral("Read buffer index %1 lies outside the buffer of %2 bytes.")
                                         .arg(index)
                                         .arg(m_host.ReadBufferSize()));
            stored = int(m_host.ReadBufferByte(channel, index));
        }
        m_store->StoreValue(reference.table, id, reference.field, stored);
        return true;
    } catch (const TDatabaseError &error) {
        message = databaseMessage(QStringLiteral("Unable to transfer data to database.\n"), error);
        return false;
    }
}

void TCycleRecord::UpdateAutoProgField(int channel, bool runTarget, const QString &project)
{
    const int id = m_host.Channel(channel).ID();
    if (m_dm == nullptr || id < 1)
        return;
    try {
        m_store->WriteAutoProgProject(m_host.MainTable(), id, runTarget, project);
    } catch (const TDatabaseError &error) {
        m_host.LogDebugInfo(QStringLiteral("Auto-programmed project not recorded: ") + error.message());
    }
}

bool TCycleRecord::CheckMainTable(const QString &table, QString &message)
{
    if (m_dm == nullptr)
        return false;
    if (table == m_host.MainTable())
        return true;
    return ::CheckMainTable(*m_dm, table, message);
}

bool CheckMainTable(Tdm &dm, const QString &table, QString &message)
{
    std::optional<TDBTable> shape;
    try {
        shape = TDBTable::Read(dm.ado, table);
    } catch (const TDatabaseError &error) {
        message = faultWithVersion(dm, QStringLiteral("Main table '") + table + QStringLiteral("' error - "), error);
        return false;
    }
    using enum TColumnKind;
    static const MainTableColumn columns[] = {
        {"Id", Integer, false, "No 'Id' field found in table.", "Id field is not an Integer"},
        {"ZENO", Text, false, "No 'ZENO' field found in table.", "ZENO field is not a String"},
        {"Status", Text, false, "No 'Status' field found in table..", "Status field is not a String"},
        {"System_Status", Integer, false, "No 'System_Status' field found in table.", "System_Status field is not an Integer"},
        {"System_Error", Integer, false, "No 'System_Error' field found in table.", "System_Error field is not an Integer"},
        {"Error_Message", Text, true, "No 'Error_Message' field found in table.", "Error_Message field is not a String"},
        {"System_Message", Text, true, "No 'System_Message' field found in table.",
         "System_Message field is not a String"},
        {"Current_Line", Text, false, "No 'Current_Line' field found in table.", "Current_Line field is not a String"},
        {"Update_date", DateTime, false, "No 'Update_date' field found in table.", "Update_date field is not a DateTime"},
    };
    for (const MainTableColumn &wanted : columns) {
        const TDBColumn *column = shape->column(QLatin1String(wanted.name));
        if (column == nullptr) {
            message = QLatin1String(wanted.missing);
            return false;
        }
        if (column->kind != wanted.kind && !(wanted.memoAllowed && column->kind == Memo)) {
            message = QLatin1String(wanted.wrongKind);
            return false;
        }
    }
    return true;
}
