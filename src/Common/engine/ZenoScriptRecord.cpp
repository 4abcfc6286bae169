#include "Common/engine/ZenoScript.h"

#include "Common/database/CycleRecordStore.h"
#include "Common/database/DataModule.h"
#include "Common/UtilsVCL.h"

#include <QCoreApplication>

namespace {

constexpr int kMachineNameLength = 30;

} // namespace

QString TZenoScript::RecordHost::MainTable() const
{
    return m_engine.MainTable;
}

int TZenoScript::RecordHost::NumZeno() const
{
    return m_engine.iNumZeno;
}

TKelvo &TZenoScript::RecordHost::Channel(int channel)
{
    return m_engine.panel(channel);
}

QString TZenoScript::RecordHost::GetSQLMachineName(int channel) const
{
    return m_engine.GetSQLMachineName(channel);
}

bool TZenoScript::RecordHost::DoBroadcastIfPossible() const
{
    return m_engine.DoBroadcastIfPossible;
}

bool TZenoScript::RecordHost::ConsoleRun() const
{
    return m_engine.ConsoleRun;
}

bool TZenoScript::RecordHost::NoDialogs() const
{
    return m_engine.NoDialogs;
}

QString TZenoScript::RecordHost::CurrentLine(int channel) const
{
    return m_engine.CurrentLine(channel);
}

quint8 TZenoScript::RecordHost::ReadBufferByte(int channel, int index) const
{
    return m_engine.FReadBuffer.at(channel).at(index);
}

int TZenoScript::RecordHost::ReadBufferSize() const
{
    return kBufferSize;
}

bool TZenoScript::RecordHost::InOnErrorHandler(int channel) const
{
    return m_engine.panel(channel).FailDisconnected;
}

void TZenoScript::RecordHost::UpdateProjectDescriptions(int channel)
{
    m_engine.UpdateProjectDescriptions(channel);
}

void TZenoScript::RecordHost::WriteLine(const QString &text, int channel)
{
    m_engine.WriteLine(text, channel, false, true);
}

void TZenoScript::RecordHost::LogDebugInfo(const QString &text)
{
    m_engine.logDatabaseWarning(text);
}

void TZenoScript::SetDataModule(Tdm *dm)
{
    m_dm = dm;
    m_record = std::make_unique<TCycleRecord>(dm, m_recordHost);
}

void TZenoScript::logDatabaseWarning(const QString &text)
{
    if (LogDebug)
        LogDebugInfo(text);
}

void TZenoScript::writeFailureRecord(int channel, bool aborted)
{
    const TKelvo &kelvo = panel(channel);
    TCycleFailureFields failure;
    failure.errorMessage = recordErrorMessage(channel);
    failure.machineName = GetSQLMachineName(channel);
    failure.status = aborted ? QStringLiteral("ABORTED") : QStringLiteral("FAIL");
    failure.batchId = kelvo.Batch_Id;
    failure.currentLine = FCurrentLine[channel];
    failure.systemStatus = kelvo.GetSystemStatus();
    // -1 is a status that could not be read, no error of the programmer's.
    failure.systemError = kelvo.GetSystemErrorStatus() > 0 ? kelvo.GetSystemErrorStatus() : kelvo.CurrentCommand;
    failure.errorCommand = kelvo.CurrentCommand;
    failure.systemMessage = kelvo.GetCurrentStatusCaption();
    failure.scriptName = RecordScriptName(kelvo.ScriptName());
    try {
        TCycleRecordStore(m_dm->ado, [this](const QString &text) { logDatabaseWarning(text); })
            .WriteFailure(MainTable, kelvo.ID(), failure);
    } catch (const TDatabaseError &) {
        // the failure path goes on: the target is released all the same
    }
}

void TZenoScript::UpdateErrorMessage(int channel)
{
    const int id = panel(channel).ID();
    if (id < 1 || !IsDatabaseOK())
        return;
    QString diagnosticsError;
    LogDiagnosticInfo(channel, diagnosticsError);
    try {
        TCycleRecordStore(m_dm->ado, [this](const QString &text) { logDatabaseWarning(text); })
            .WriteErrorMessage(MainTable, id, recordErrorMessage(channel));
    } catch (const TDatabaseError &) {
        // the panel shows the message; the record keeps the earlier one
    }
}

bool TZenoScript::Aborted(int channel)
{
    return m_record->Aborted(channel);
}

bool TZenoScript::GetWriteData(int channel, QString &value, const QString &reference, QString &message)
{
    if (!IsDatabaseOK()) {
        message = QStringLiteral("Database error retrieving data from") + reference;
        return false;
    }
    const QString qualified = reference.contains(u'.') ? reference : MainTable + u'.' + reference;
    return m_record->GetWriteData(channel, value, qualified, message);
}

QString TZenoScript::GetSQLMachineName(int channel) const
{
    return gGetWord(panel(channel).GetMachineName(), 1, QStringLiteral("@")).trimmed().left(kMachineNameLength);
}

QString TZenoScript::GetExeVersionNumber()
{
    return QStringLiteral("\n") + QCoreApplication::applicationName() + u' '
           + qelGetVersion(QCoreApplication::applicationFilePath());
}
