// The programmer's own programming runs: AutoProgram 1 to 3 and Run Target
// with the console application that may run beside it.
#include "Common/scriptbuilder/ScriptTaskSections.h"

#include "Common/datamap/DataFrame.h"
#include "Common/project/ProgSigFrame.h"
#include "Common/scriptbuilder/ScriptBuilder.h"
#include "Common/scriptbuilder/ScriptGenerator.h"

#include <QRegularExpression>

namespace {

QString q(const char *text)
{
    return QLatin1String(text);
}

} // namespace

void TTaskSections::AddAutoProgram(int task)
{
    const QString n = QString::number(task);
    const QString page = task == 1 ? q("tsAutoProg") : q("tsAutoProg") + n;
    if (!g.Enabled(page, q("chAutoProg") + n))
        return;
    g.AddNotes(page, g.Lines);
    g.Add({q("SETDB @Status=AUTOPROG") + n, task == 1 ? q(";Do an autoprogram of target with Zeno project")
                                                      : q(";Do an autoprogram ") + n + q(" of target with Zeno project")});
    const bool fast = g.On(q("chFastAutoProg") + n);
    const QString command = fast ? q("GoImmediateProg") : q("TargetAutoProg");
    if (g.On(q("radProgByName") + n)) {
        if (g.On(q("radFixedProject")))
            g.Add(command + q(" $") + g.Field(page, q("edAutoProgProj") + n));
        else
            g.Add((fast ? q("GoImmediateProgBySig $") : q("TargetAutoProgBySig ")) + g.Builder.fProgSigFrame->GetSignatures());
    } else if (g.On(q("radProgByDB") + n)) {
        g.Add(command + q(" @") + g.Field(page, q("edAutoProgField") + n, TScriptGenerator::fkDbField));
    } else if (g.On(q("radProgByGlobal") + n)) {
        if (g.On(q("radGlobalProject") + n)) {
            g.Add(command + q(" $GLOBAL_PROJECT ") + QString::number(g.S(q("cbGlobalProject") + n).ItemIndex + 1));
        } else {
            const QString description = g.Field(page, q("edAutoProgDesc") + n);
            g.InsertPrompt(promptLine(page, n, description));
            g.Add(command + q(" $PROMPT_PROJECT|") + description);
        }
    }
    g.Add({q(";AutoProg finished when returns to this State"), q("Wait STATE=AUTO_PROG_FINISH"),
           q("SETDB @Status=AUTOPROG") + n + q("_FINISHED")});
    if (g.On(q("chLogDiagnostics") + n))
        g.Add({q(";Log Retry information to db"), q("LogAutoDiagnostics")});
    g.Add(QString());
}

QString TTaskSections::promptLine(const QString &page, const QString &suffix, const QString &description)
{
    const QString project = g.Field(page, q("edProjectPromptMessage") + suffix);
    if (g.On(q("radGlobalCollectionPrompt") + suffix))
        return q("PromptForCollection |") + description + u'|' + g.Field(page, q("edCollectionPromptMessage") + suffix)
               + u'|' + project;
    return q("PromptForProject |") + description + u'|' + project;
}

void TTaskSections::AddRunTarget()
{
    const QString page = q("tsRunTarget");
    if (!g.Enabled(page, q("chRunTarget")))
        return;
    g.AddNotes(page, g.Lines);
    g.Add({q("SETDB @Status=RUN_TARGET"), q(";Run Target")});
    if (g.On(q("radRunTargetBaseCollection"))) {
        g.Add(q("TargetRun $") + g.Field(page, q("edAutoProgProjTargetRun")));
    } else if (g.On(q("radProgByDBTargetRun"))) {
        g.Add(q("TargetRun @") + g.Field(page, q("edAutoProgFieldTargetRun"), TScriptGenerator::fkDbField));
    } else if (g.On(q("radProgByGlobalTargetRun"))) {
        if (g.On(q("radGlobalProjectTargetRun"))) {
            g.Add(q("TargetRun $GLOBAL_PROJECT ") + QString::number(g.S(q("cbGlobalProjectTargetRun")).ItemIndex + 1));
        } else {
            const QString description = g.Field(page, q("edAutoProgDescTargetRun"));
            g.InsertPrompt(promptLine(page, q("TargetRun"), description));
            g.Add(q("TargetRun $PROMPT_PROJECT|") + description);
        }
    }

    if (g.Shown(q("tsCustomExe")) && g.On(q("chCustomConsole")) && g.On(q("chRunConsoleWhilstTargetRun"))) {
        addConsole(true);
    } else if (g.On(q("chRunDelay"))) {
        g.Add({q(";Delay ms"), q("Delay ") + QString::number(qint64(g.S(q("spRunInterval")).Value)),
               q("UpdateAutoProgramProject")});
    } else {
        g.Add(g.On(q("chIgnoreError")) ? q("Wait State=AUTO_PROG_FINISH_IGNORE_ERROR") : q("Wait State=AUTO_PROG_FINISH"));
    }

    const QString console = q("tsCustomExe");
    TDataFrame *reads = g.Builder.DataFrame(q("dfTargetRun"));
    if (g.On(q("chIgnoreError")) && reads && !reads->Rows.isEmpty()) {
        g.Add({q(";Put into Programming Mode"), q("LoadConfig #PROGPROJECT"), q("NIMBPreProgramingMode"),
               q("Wait State=NIMBO_MODE"), q("NIMBISPInit"), q("Wait State=NIMBO_MODE")});
        const std::tuple<const char *, const char *, const char *> memories[] = {
            {"radFlashRead", "NIMBFlashRead", "READ_FL_T_RUN"},
            {"radEEPROMVerify", "NIMBEepromRead", "READ_EE_T_RUN"},
            {"radSRAMRead", "ReadTargetRam", "READ_RAM_T_RUN"}};
        for (const auto &[radio, keyword, status] : memories)
            if (g.On(q(radio)))
                reads->AddScriptCommands(g.Caption(console), q(keyword), g.Lines, q(status), g.Collecting);
        if (g.On(q("chRunTargetReset")))
            g.Add({q(";Reload Base Projects"), q("ResetZeno FORCE"), q("Wait State=WAITING")});
    } else if (g.NeedToAddAPutInNIMBAfterTargetRun()) {
        g.Add(q("LoadConfig #PROGPROJECT"));
        if (g.AutoConnect)
            g.Add(q("TargetSense"));
        g.AddPutInNIMBMode(g.Lines, g.Caption(console));
    }
}

void TTaskSections::addConsole(bool duringRun)
{
    const QString page = q("tsCustomExe");
    if (duringRun)
        g.Add(q("Wait State=WAIT_TARGET_RUN"));
    // The engine runs the program with these values as its argument list,
    // never through a shell, so they are written as they are.
    QString line = q("RunEXE #") + g.Field(page, q("edCustomConsole")) + u'#' + g.Field(page, q("edCustomErrorMessage"))
                   + u'#' + QString::number(qint64(g.S(q("spConsoleTime")).Value))
                   + (g.On(q("chHideConsoleWindow")) ? q("#HIDE") : q("#SHOW"));
    if (g.On(q("chConsoleDatabaseParam"))) {
        // Arguments name record fields with "@"; "#" and "|" would end them.
        const QString arguments = g.S(q("edConsoleDatabaseParam")).Text;
        if (arguments.contains(QRegularExpression(q("[#|\\r\\n]"))))
            g.Fail(q("Page '") + g.Caption(page) + q("', control edConsoleDatabaseParam: '") + arguments
                       + q("' may not hold '#', '|' or a line break.\nPlease correct it and compile again."),
                   page);
        line += u'#' + arguments;
    } else {
        line += u'#';
    }
    const bool redirect = g.On(q("chConsoleRedirect"));
    const QString output = redirect ? g.Field(page, q("edConsoleRedirectDB"), TScriptGenerator::fkDbField) : QString();
    if (redirect)
        line += q("#|") + output;
    g.Add({q(";Run a custom EXE"), line});
    if (redirect && g.On(q("chDisplayOnScreen")))
        g.Add(q("DisplayParameter ") + g.Field(page, q("edConsoleOutputDesc")) + q("=@") + output);
}
