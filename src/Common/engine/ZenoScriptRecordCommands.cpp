// The commands that tie a cycle to its production record: creating it,
// writing and waiting on its fields, the diagnostics row, the main table and
// schema version, clearing rows aborted cycles left, handing out pool rows
// and the cycle report.
#include "Common/engine/ZenoScript.h"

#include "Common/database/CycleRecordStore.h"
#include "Common/database/DataModule.h"
#include "Common/UtilsVCL.h"
#include "platform/IntegerText.h"

namespace {

const QString kNoConnection = QStringLiteral("No ADO connection");

// "@reference=value" of a SETDB or WAITDB line.
struct FieldAssignment {
    QString table;
    QString field;
    QString value;
    QString text; // after "@"

    static FieldAssignment Parse(const TScriptLine &line)
    {
        FieldAssignment assignment;
        assignment.text = TScriptLine::trimmedWord(line.text(), 2, u'@');
        const QString reference = gGetWord(assignment.text, 1, QStringLiteral("="));
        assignment.value = gGetWord(assignment.text, 2, QStringLiteral("="));
        assignment.table = TScriptLine::trimmedWord(reference, 1, u'.');
        assignment.field = TScriptLine::trimmedWord(reference, 2, u'.');
        return assignment;
    }
};

} // namespace

bool TZenoScript::recordCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message,
                                bool &stay)
{
    switch (code) {
    case scGETUNIQUEID: {
        QString reason;
        if (m_record->GetUniqueId(channel, reason))
            return true;
        message = QStringLiteral("Failed to get Unique Id from db, please check database connection.\n") + reason;
        return false;
    }
    case scSETDB: case scWAITDB:
        return fieldCommand(channel, code, line, message, stay);
    case scLOGTODB: case scLOGAUTODIAGNOSTICS: {
        if (code == scLOGTODB)
            panel(channel).LogStage = 0;
        QString reason;
        if (LogDiagnosticInfo(channel, reason) || panel(channel).ID() < 0 || !IsDatabaseOK())
            return true;
        message = reason;
        return false;
    }
    case scSETMAINTABLE: {
        const QString table = line.word(2);
        if (!m_record->CheckMainTable(table, message))
            return false;
        MainTable = table;
        return true;
    }
    case scVALIDATEDBVERSION:
        return validateDatabaseVersion(line, message);
    case scFLUSHDB:
        return flushCommand(channel, line, message);
    case scSETFIELDID:
        return setFieldIdCommand(channel, line, message);
    case scPUTREADBUFFER: {
        QString reference = gGetWord(line.text(), 2, QStringLiteral("@"));
        if (!reference.contains(u'.'))
            reference = MainTable + u'.' + reference;
        const int index = platform::textToInt(line.word(2)).value_or(-1);
        return TransferReadData(channel, index, QString(), reference, message);
    }
    default: // GENERATEREPORT
        return GenerateReportAtEnd(channel, message);
    }
}

bool TZenoScript::fieldCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message,
                               bool &stay)
{
    if (!IsDatabaseOK())
        return false;
    if (panel(channel).ID() < 0)
        return true; // the cycle has no record to write or wait on
    const FieldAssignment assignment = FieldAssignment::Parse(line);
    if (code == scWAITDB)
        return m_record->DBData(true, channel, assignment.table, assignment.field, assignment.value, stay, message);
    if (assignment.text.contains(QLatin1String("STATUS=PASS")))
        TriggerScriptPassEvent(this, channel);
    m_record->UpdateDB(channel);
    return m_record->DBData(false, channel, assignment.table, assignment.field, assignment.value, stay, message);
}

bool TZenoScript::validateDatabaseVersion(const TScriptLine &line, QString &message)
{
    if (!IsDatabaseOK()) {
        message = kNoConnection;
        return false;
    }
    const int minimum = platform::textToInt(TScriptLine::trimmedWord(line.text(), 2, u'#')).value_or(-1);
    // Read afresh: the check is there to see the database as it is now.
    m_dm->SetDatabaseVersion(-1);
    DatabaseVersion = m_dm->GetDatabaseVersion();
    if (DatabaseVersion < 0) {
        message = QStringLiteral("Failed to open Version table from interface database.");
        return false;
    }
    if (DatabaseVersion >= minimum)
        return true;
    message = QStringLiteral("Invalid interface database version, expects a minimum version of ")
              + QString::number(minimum) + QStringLiteral(", but found version ") + QString::number(DatabaseVersion)
              + QStringLiteral("\nPlease re-configure your system to point to the latest database.");
    return false;
}

bool TZenoScript::flushCommand(int channel, const TScriptLine &line, QString &message)
{
    if (!IsDatabaseOK()) {
        message = kNoConnection;
        return false;
    }
    const QString field = TScriptLine::trimmedWord(line.text(), 2, u'#');
    const QString oldValue = TScriptLine::trimmedWord(line.text(), 3, u'#');
    QString newValue = TScriptLine::trimmedWord(line.text(), 4, u'#');
    if (newValue.isEmpty())
        newValue = QStringLiteral("AUTO_ABORTED");
    std::optional<QString> machine;
    if (field == QLatin1String("STATUS"))
        machine = GetSQLMachineName(channel);
    try {
        TCycleRecordStore(m_dm->ado).Flush(MainTable, field, oldValue, newValue, machine);
        return true;
    } catch (const TDatabaseError &error) {
        message = QStringLiteral("Failed to Flush DB\n") + error.message();
        return false;
    }
}

bool TZenoScript::setFieldIdCommand(int channel, const TScriptLine &line, QString &message)
{
    if (!IsDatabaseOK())
        return false;
    const int id = panel(channel).ID();
    if (id < 0) {
        message = QStringLiteral("No ID set!");
        return false;
    }
    const QString reference = TScriptLine::trimmedWord(line.text(), 2, u'$');
    const QString table = TScriptLine::trimmedWord(reference, 1, u'.').toUpper();
    const QString field = TScriptLine::trimmedWord(reference, 2, u'.');
    if (table.isEmpty()) {
        message = QStringLiteral("No Table name has been specified for SetFieldId!");
        return false;
    }
    if (field.isEmpty()) {
        message = QStringLiteral("No Field name has been specified for SetFieldId!");
        return false;
    }
    try {
        if (TCycleRecordStore(m_dm->ado).ClaimFreeRow(table, field, id))
            return true;
        message = QStringLiteral("No records found in ") + table + QStringLiteral(" for SetFieldID command");
    } catch (const TDatabaseError &error) {
        message = QStringLiteral("SetFieldID failed:") + error.message() + m_dm->GetDatabaseVersonString();
    }
    return false;
}
