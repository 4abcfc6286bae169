// The cycle text report and the label print: the files a cycle leaves for
// the operator, written when a script asks, when a cycle ends under the
// engine's report options, and on the failure path.
#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "Common/database/CycleReport.h"
#include "Common/database/DataModule.h"
#include "Common/database/DBTable.h"
#include "Common/files/AnsiTextFile.h"
#include "platform/FileResolver.h"
#include "platform/LabelPrinter.h"
#include "platform/ProgramFolders.h"
#include "platform/SaveFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kReportFailed = QStringLiteral("Failed to create report file in location ");

// The script's name without folder and extension, so the report stays in
// the report folder whatever the record holds.
QString reportStem(const QString &scriptName)
{
    QString name = scriptName;
    name.replace(u'\\', u'/');
    name = name.mid(name.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

} // namespace

bool TZenoScript::GenerateReport(int channel, int recordId, QString &fileName, QString &message)
{
    const QString folder = ScriptPath + QStringLiteral("/reports");
    if (QDir().mkpath(folder))
        ReportLocation = folder;
    QString scriptName;
    int id = recordId;
    if (IsDatabaseOK()) {
        try {
            TADOConnection &ado = m_dm->ado;
            const TDBTable table = TDBTable::Read(ado, MainTable);
            const QString idColumn = ado.Quoted(table.requireColumn(QStringLiteral("Id")).name);
            const QString zeno = ado.Quoted(table.requireColumn(QStringLiteral("ZENO")).name);
            const QString machine = GetSQLMachineName(channel);
            if (id == -1) {
                QSqlQuery latest = ado.Execute(QStringLiteral("SELECT MAX(%1) AS MaxId FROM %2 WHERE %3 = ?")
                                                   .arg(idColumn, ado.Quoted(table.name()), zeno),
                                               {machine});
                id = latest.next() ? latest.value(0).toInt() : 0;
            }
            QSqlQuery row = ado.Execute(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                                            .arg(ado.Quoted(table.requireColumn(QStringLiteral("Script_Name")).name),
                                                 ado.Quoted(table.name()), zeno, idColumn),
                                        {machine, id});
            if (row.next())
                scriptName = row.value(0).toString();
        } catch (const TDatabaseError &error) {
            logDatabaseWarning(QStringLiteral("Report not written: ") + error.message());
            return false;
        }
    }
    if (scriptName.isEmpty())
        scriptName = panel(channel).ScriptName();
    const QString file = ReportLocation + u'/' + reportStem(scriptName) + u'_'
                         + QDate::currentDate().toString(QStringLiteral("MMddyy")) + u'_' + QString::number(id)
                         + QStringLiteral(".TXT");
    if (ReportLocation.isEmpty() || !QFileInfo(ReportLocation).isDir()) {
        message = kReportFailed + file;
        return false;
    }
    fileName = file;
    return LogInfoToText(channel, id, file, message);
}

bool TZenoScript::LogInfoToText(int channel, int recordId, const QString &fileName, QString &message)
{
    if (!IsDatabaseOK())
        return false;
    const TKelvo &kelvo = panel(channel);
    TReportChannel shown;
    shown.baseProject = kelvo.BaseProject;
    shown.machineName = gGetWord(kelvo.GetMachineName(), 1, QStringLiteral("@")).trimmed();
    shown.sqlMachineName = GetSQLMachineName(channel);
    shown.programmerDescription = GetProgDescription(kelvo.ProgrammerType);
    shown.serialNo = kelvo.SerialNo;
    shown.firmwareVersion = kelvo.GetVersionNumber();
    TReportHeader header;
    header.applicationTitle = QCoreApplication::applicationName();
    header.applicationVersion = qelGetVersion(QCoreApplication::applicationFilePath());
    header.created = QDateTime::currentDateTime();
    const QString text = TCycleReport(*m_dm, MainTable).Text(recordId, shown, header);
    QString error;
    if (!AnsiTextFile::Write(fileName, text, error)) {
        logDatabaseWarning(QStringLiteral("Report %1 not written: %2").arg(fileName, error));
        message = kReportFailed + fileName;
        return false;
    }
    message.clear();
    return true;
}

bool TZenoScript::GenerateReportAtEnd(int channel, QString &message)
{
    if (panel(channel).FailDisconnected || (!GenerateReportOnPass && !GenerateReportOnFail))
        return true;
    return writeCycleReport(channel, message);
}

bool TZenoScript::writeCycleReport(int channel, QString &message)
{
    QString fileName;
    return GenerateReport(channel, panel(channel).ID(), fileName, message);
}

// The report and the label a failed cycle leaves; their failures do not
// change the cycle's own.
void TZenoScript::reportAndLabelOnFailure(int channel)
{
    QString message;
    if (GenerateReportOnFail && !writeCycleReport(channel, message))
        logDatabaseWarning(QStringLiteral("Failure report not written: ") + message);
    const QString options = panel(channel).OnErrorPrintOptions;
    if (options.isEmpty())
        return;
    const QString templateFile = gGetWord(options, 2, QStringLiteral("#")).trimmed();
    const QString serial = gGetWord(options, 3, QStringLiteral("#")).trimmed();
    if (!ZebraPrint(channel, GetParallelPrinterPort(), templateFile, serial, message))
        logDatabaseWarning(QStringLiteral("Failure label not printed: ") + message);
}

QString TZenoScript::GetParallelPrinterPort() const
{
    return ReadGlobalString(QStringLiteral("Global Options"), QStringLiteral("Parallel Port"), QStringLiteral("LPT1"));
}

// Field 2 or 3 of an "@" label reference ("@Table.Field@Table.Field") read
// from the record; nothing when that field is empty.
bool TZenoScript::readLabelValue(int channel, const QString &references, int field, std::optional<QString> &value,
                                 QString &message)
{
    const QString reference = gGetWord(references, field, QStringLiteral("@")).trimmed();
    if (reference.isEmpty())
        return true;
    QString text;
    if (!GetWriteData(channel, text, reference, message))
        return false;
    value = text;
    return true;
}

bool TZenoScript::ZebraPrint(int channel, const QString &port, const QString &templateFile, const QString &serial,
                             QString &message)
{
    const QString templatePath =
        templateFile.isEmpty() ? QString()
                               : platform::resolveFileName(QFileInfo(QDir(ScriptPath), templateFile).absoluteFilePath());
    if (templatePath.isEmpty() || !QFileInfo(templatePath).isFile()) {
        message = QStringLiteral("Failed to find printing template file ") + templatePath;
        return false;
    }
    QString error;
    const std::optional<QStringList> templateLines = AnsiTextFile::ReadLines(templatePath, error);
    if (!templateLines) {
        message = QStringLiteral("Failed to read printing template file ") + templatePath + QStringLiteral(": ") + error;
        return false;
    }

    std::optional<QString> first;
    std::optional<QString> second;
    if (serial.startsWith(u'@')) {
        if (!readLabelValue(channel, serial, 2, first, message) || !readLabelValue(channel, serial, 3, second, message))
            return false;
    } else if (!serial.isEmpty()) {
        first = serial;
    }
    // Each line keeps its place: a value with a blank, comma or quote stays whole.
    QStringList lines = *templateLines;
    for (QString &line : lines) {
        if (first)
            line.replace(QStringLiteral("%SERIAL%"), *first);
        if (second)
            line.replace(QStringLiteral("%SERIAL2%"), *second);
    }

    // The label file keeps what was sent, the printer gets the same bytes.
    const QString labelFile = platform::userDataFolder() + QStringLiteral("/zebra.txt");
    const QByteArray label = AnsiTextFile::EncodeLines(lines);
    if (!platform::saveWholeFile(labelFile, label, error)) {
        logDatabaseWarning(QStringLiteral("Label file %1 not written: %2").arg(labelFile, error));
        message = QStringLiteral("Failed to create printing temporray file.");
        return false;
    }
    if (!platform::LabelPrinter::Send(port, label, error)) {
        logDatabaseWarning(QStringLiteral("Label not sent to %1: %2").arg(port, error));
        message = QStringLiteral("Error printing label, failed to copy file to ") + port;
        return false;
    }
    return true;
}
