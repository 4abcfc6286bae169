// Checks on the production database that scripts run: stored values against
// conditions, uniqueness of identifying values, manual test results, and the
// Z-Wave calibration summary.
#include "Common/engine/ZenoScript.h"

#include "Common/database/DataModule.h"
#include "Common/database/ReadValueCheck.h"
#include "Common/database/SigmaSummary.h"
#include "Common/database/TestResultsTable.h"
#include "components/channel/MUXChannelList.h"

bool TZenoScript::VerifyReadData(int channel, const QString &condition, const QString &label, bool &databaseError,
                                 QString &message)
{
    databaseError = false;
    const int id = panel(channel).ID();
    if (!IsDatabaseOK() || id < 0) {
        message = QStringLiteral("No record found.");
        return false;
    }
    const TReadValueVerdict verdict = CheckReadValue(*m_dm, id, condition, label);
    databaseError = verdict.databaseError;
    if (!verdict.passed)
        message = verdict.message;
    return verdict.passed;
}

bool TZenoScript::CheckSerialNumber(int channel, QString value, const QString &field, QString &message,
                                    bool *duplicateFound)
{
    if (duplicateFound)
        *duplicateFound = false;
    TKelvo &kelvo = panel(channel);
    const QString caption = QStringLiteral("Checking Database for unique value for ") + field;
    kelvo.SetCurrentStatusCaption(caption);
    TMUXChannelList::Of(kelvo).SetMUXChannelStatus(kelvo.MUXCount < 1 ? 0 : kelvo.CurrentMUXChannel, -1,
                                                   QStringLiteral("IN PROGRESS"), caption, kelvo.ID(), false);
    pumpEvents();
    if (value.isEmpty() && !GetWriteData(channel, value, field, message))
        return false;
    if (!IsDatabaseOK()) {
        message = QStringLiteral("No ADO connection");
        return false;
    }
    if (kelvo.ID() < 0) {
        message = QStringLiteral("Error no record has been created to check the value of field ") + field;
        return false;
    }
    const TFieldReference reference = TFieldReference::Parse(field);
    const QString table = reference.field.isEmpty() ? MainTable : reference.table.toUpper();
    const QString column = (reference.field.isEmpty() ? reference.table : reference.field).toUpper();
    try {
        if (!m_serialCheck || m_serialCheckDm != m_dm) {
            m_serialCheck.emplace(m_dm->ado);
            m_serialCheckDm = m_dm;
        }
        const std::optional<TSerialDuplicate> duplicate =
            m_serialCheck->FindDuplicate(MainTable, kelvo.ID(), table, column, value);
        if (!duplicate)
            return true;
        if (duplicateFound)
            *duplicateFound = true;
        message = QStringLiteral("Duplicate Serial Number detected in field '") + column
                  + QStringLiteral("'\n\nCurrent value for this DUT (ID: ") + QString::number(kelvo.ID())
                  + QStringLiteral("):\t") + value + QStringLiteral("\nLast Used:  ") + duplicate->date
                  + QStringLiteral(", Database ID: ") + QString::number(duplicate->id);
    } catch (const TDatabaseError &error) {
        message = QStringLiteral("Error checking Serial Number in unique ") + error.message()
                  + m_dm->GetDatabaseVersonString();
    }
    return false;
}

bool TZenoScript::TransferTestResults(int channel, const QString &testName, const QString &result,
                                      const QString &comments, const QString &valueDescription,
                                      const QString &valueEntered, QString *why)
{
    const auto fail = [why](const QString &cause) {
        if (why)
            *why = cause;
        return false;
    };
    const int id = panel(channel).ID();
    if (!IsDatabaseOK())
        return fail(QStringLiteral("no database connection"));
    if (id < 0)
        return fail(QStringLiteral("no record for this cycle"));
    try {
        TTestResultsTable(m_dm->ado).Record(id, testName, result, comments, valueDescription, valueEntered);
        return true;
    } catch (const TDatabaseError &e) {
        return fail(e.message());
    }
}

QString TZenoScript::GetSigmaDiagnosticString(int recordId)
{
    return IsDatabaseOK() ? SigmaDiagnosticString(m_dm->ado, recordId) : QString();
}
