// The end of the script: diagnostics logging, Disconnect Section, checksum
// line, scrambling and saving; and the Compile action's report.
#include "Common/scriptbuilder/ScriptGenerator.h"

#include "Common/UtilsVCL.h"
#include "Common/scriptbuilder/ScriptBuilder.h"
#include "Common/scriptbuilder/ScriptBuilderHost.h"

#include <QFileInfo>
#include <QHash>

void TScriptGenerator::addDisconnectSection()
{
    // An AutoProgram section that logs its diagnostics ends with "LogAutoDiagnostics" and a blank
    // line, so the second last line tells whether that log was just written; LogToDB is then left
    // out. The size test keeps the index from going below 0.
    if (Lines.size() < 2 || Lines[Lines.size() - 2] != QLatin1String("LogAutoDiagnostics"))
        Add({QStringLiteral(";Log to Proginfo table times etc..."), QStringLiteral("LogToDB")});
    Add({QStringLiteral(":---------Disconnect Section---------"), QStringLiteral(";Stop Script Timer"),
         QStringLiteral("StopScriptTimer"), QString()});
    // addIncrements ends each entry with a comma, so entries A and B give "IncrementRepository
    // A,B,".
    if (!IncrementList.isEmpty())
        Add(QStringLiteral("IncrementRepository ") + IncrementList);
    // Method 11 goes straight to the final reset, without status, notes or type. Method 4 loses
    // only the PASS status here and, having no entry in the table, the type line.
    if (ConnectionMethod != 11) {
        if (ConnectionMethod != 4)
            Add({QStringLiteral(";Set Status to indicate completed"), QStringLiteral("SETDB @Status=PASS - Disconnect"),
                 QString()});
        AddNotes(sbctl::tsConnection, Lines, memDisconnectionNotes);
        static const QHash<int, QString> types = {
            {0, QStringLiteral("Auto")},      {1, QStringLiteral("Button")},
            {3, QStringLiteral("Auto")},      {5, QStringLiteral("GlobalDefined")},
            {7, QStringLiteral("JigSwitch")}, {8, QStringLiteral("ManualDisconnectOnError")},
            {9, QStringLiteral("PushButtonSwitch")},
        };
        if (types.contains(ConnectionMethod))
            Add(QStringLiteral("DisconnectionType ") + types.value(ConnectionMethod));
    }
    Add(QStringLiteral("ResetZeno FORCE"));
}

bool TScriptGenerator::save()
{
    // The checksum line must be set before the scrambling, so that it covers the plain text and is
    // scrambled with the rest.
    SetCRC(Lines);
    EncodeDecode(Lines);
    QString error;
    if (WriteScriptFile(ScriptFile(), Lines, &error))
        return true;
    FailReason = error;
    return false;
}

bool TScriptGenerator::actBuildExecute()
{
    QString warning;
    const bool built = BuildScript(warning);
    QString report = QStringLiteral("Operation:\t\tCompile Programming Script File\nResult:\t\t\t");
    if (!built) {
        // A check that refused has told its reason in a box of its own.
        if (m_checkRefused)
            return false;
        report += QStringLiteral("FAIL");
        if (!FailReason.isEmpty())
            report += QStringLiteral("\n\n") + FailReason;
        m_host.ShowMessage(report, mtError, {mbOK});
        return false;
    }
    report += QStringLiteral("PASS\n\nScript source file:\t\t") + Builder.FProjectName
              + QStringLiteral(".VSW\nScript file:\t\t\t") + QFileInfo(ScriptFile()).fileName()
              + QStringLiteral("\nPath:\t\t\t\t") + Builder.FProjectFolder;
    // Warnings do not fail the compile: the report still says PASS and the result is true, only
    // the kind of box changes.
    if (!warning.isEmpty())
        report += QStringLiteral("\n\n") + warning;
    m_host.ShowMessage(report, warning.isEmpty() ? mtInformation : mtWarning, {mbOK});
    return true;
}
