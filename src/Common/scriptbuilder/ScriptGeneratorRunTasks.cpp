// The programmer's own programming runs: AutoProgram 1 to 3 and Run Target
// with the console application that may run beside it.
#include "Common/scriptbuilder/ScriptTaskSections.h"

#include "Common/datamap/DataFrame.h"
#include "Common/project/ProgSigFrame.h"
#include "Common/scriptbuilder/ScriptBuilder.h"
#include "Common/scriptbuilder/ScriptGenerator.h"

#include <QRegularExpression>

namespace {

// QLatin1String turns each byte into one character, so the literals passed here must stay within
// Latin-1.
QString q(const char *text)
{
    return QLatin1String(text);
}

} // namespace

// The task number picks the set of controls and goes into the status texts, so one body serves
// every AutoProgram page: task 2 reports AUTOPROG2 and at the end AUTOPROG2_FINISHED. With the
// page's main control off nothing is written, not even the notes.
void TTaskSections::AddAutoProgram(int task)
{
    const TAutoProgControls &c = AutoProgPage(task);
    const QString n = QString::number(task);
    const TBuilderControl page = c.Page;
    if (!g.Enabled(page, c.Auto))
        return;
    g.AddNotes(page, g.Lines);
    g.Add({q("SETDB @Status=AUTOPROG") + n, task == 1 ? q(";Do an autoprogram of target with Zeno project")
                                                      : q(";Do an autoprogram ") + n + q(" of target with Zeno project")});
    const bool fast = g.On(c.Fast);
    // Outside the signature case the fast choice changes only this keyword. A database field F
    // gives "GoImmediateProg @F" when it is ticked and "TargetAutoProg @F" when it is not.
    const QString command = fast ? q("GoImmediateProg") : q("TargetAutoProg");
    if (g.On(c.ByName)) {
        if (g.On(sbctl::radFixedProject))
            g.Add(command + q(" $") + g.Field(page, c.Project));
        else
            g.Add((fast ? q("GoImmediateProgBySig $") : q("TargetAutoProgBySig ")) + g.Builder.fProgSigFrame->GetSignatures());
    } else if (g.On(c.ByDB)) {
        g.Add(command + q(" @") + g.Field(page, c.Field, TScriptGenerator::fkDbField));
    } else if (g.On(c.ByGlobal)) {
        if (g.On(c.GlobalProject)) {
            // ItemIndex counts from 0 and the script from 1, so the first entry of the list
            // becomes "$GLOBAL_PROJECT 1".
            g.Add(command + q(" $GLOBAL_PROJECT ") + QString::number(g.S(c.GlobalProjectNo).ItemIndex + 1));
        } else {
            // Read once and used twice, so the prompt line and the programming command carry the
            // same description.
            const QString description = g.Field(page, c.Description);
            g.InsertPrompt(promptLine(page, c.Prompt, description));
            g.Add(command + q(" $PROMPT_PROJECT|") + description);
        }
    }
    g.Add({q(";AutoProg finished when returns to this State"), q("Wait STATE=AUTO_PROG_FINISH"),
           q("SETDB @Status=AUTOPROG") + n + q("_FINISHED")});
    if (g.On(c.Log))
        g.Add({q(";Log Retry information to db"), q("LogAutoDiagnostics")});
    // With logging ticked this blank line leaves "LogAutoDiagnostics" second from the end, which
    // is where addDisconnectSection looks for it if no later section adds lines.
    g.Add(QString());
}

// The parts are joined by "|" with the project message last in both forms: description D,
// collection message C and project message P give "PromptForCollection |D|C|P" or
// "PromptForProject |D|P".
QString TTaskSections::promptLine(TBuilderControl page, const TProjectPromptControls &prompt,
                                  const QString &description)
{
    const QString project = g.Field(page, prompt.ProjectMessage);
    if (g.On(prompt.CollectionPrompt))
        return q("PromptForCollection |") + description + u'|' + g.Field(page, prompt.CollectionMessage) + u'|'
            + project;
    return q("PromptForProject |") + description + u'|' + project;
}

// The section has three steps whose order matters: the command that starts the target, something
// that waits for the run, and then either the reads after the run or the return to programming
// mode.
void TTaskSections::AddRunTarget()
{
    const TBuilderControl page = sbctl::tsRunTarget;
    if (!g.Enabled(page, sbctl::chRunTarget))
        return;
    g.AddNotes(page, g.Lines);
    g.Add({q("SETDB @Status=RUN_TARGET"), q(";Run Target")});
    if (g.On(sbctl::radRunTargetBaseCollection)) {
        g.Add(q("TargetRun $") + g.Field(page, sbctl::edAutoProgProjTargetRun));
    } else if (g.On(sbctl::radProgByDBTargetRun)) {
        g.Add(q("TargetRun @") + g.Field(page, sbctl::edAutoProgFieldTargetRun, TScriptGenerator::fkDbField));
    } else if (g.On(sbctl::radProgByGlobalTargetRun)) {
        if (g.On(sbctl::radGlobalProjectTargetRun)) {
            g.Add(q("TargetRun $GLOBAL_PROJECT ")
                  + QString::number(g.S(sbctl::cbGlobalProjectTargetRun).ItemIndex + 1));
        } else {
            const QString description = g.Field(page, sbctl::edAutoProgDescTargetRun);
            g.InsertPrompt(promptLine(page, kRunTargetPrompt, description));
            g.Add(q("TargetRun $PROMPT_PROJECT|") + description);
        }
    }

    // The console program takes the place of the other waits, since addConsole(true) writes its
    // own wait for the running target. The delay and the wait for the finish state are therefore
    // written only without it.
    if (g.Shown(sbctl::tsCustomExe) && g.On(sbctl::chCustomConsole) && g.On(sbctl::chRunConsoleWhilstTargetRun)) {
        addConsole(true);
    } else if (g.On(sbctl::chRunDelay)) {
        g.Add({q(";Delay ms"), q("Delay ") + QString::number(qint64(g.S(sbctl::spRunInterval).Value)),
               q("UpdateAutoProgramProject")});
    } else {
        g.Add(g.On(sbctl::chIgnoreError) ? q("Wait State=AUTO_PROG_FINISH_IGNORE_ERROR")
                                         : q("Wait State=AUTO_PROG_FINISH"));
    }

    const TBuilderControl console = sbctl::tsCustomExe;
    // May be null, so it is tested together with its rows below.
    TDataFrame *reads = g.Builder.DataFrame(q("dfTargetRun"));
    if (g.On(sbctl::chIgnoreError) && reads && !reads->Rows.isEmpty()) {
        g.Add({q(";Put into Programming Mode"), q("LoadConfig #PROGPROJECT"), q("NIMBPreProgramingMode"),
               q("Wait State=NIMBO_MODE"), q("NIMBISPInit"), q("Wait State=NIMBO_MODE")});
        // Each row ties a radio button to its read command and the status shown meanwhile; a
        // further kind of memory needs only a new row.
        const std::tuple<TBuilderControl, const char *, const char *> memories[]
            = {{sbctl::radFlashRead, "NIMBFlashRead", "READ_FL_T_RUN"},
               {sbctl::radEEPROMVerify, "NIMBEepromRead", "READ_EE_T_RUN"},
               {sbctl::radSRAMRead, "ReadTargetRam", "READ_RAM_T_RUN"}};
        for (const auto &[radio, keyword, status] : memories)
            if (g.On(radio))
                reads->AddScriptCommands(g.Caption(console), q(keyword), g.Lines, q(status), g.Collecting);
        if (g.On(sbctl::chRunTargetReset))
            g.Add({q(";Reload Base Projects"), q("ResetZeno FORCE"), q("Wait State=WAITING")});
    } else if (g.NeedToAddAPutInNIMBAfterTargetRun()) {
        // The project is loaded first, then the target is sensed if AutoConnect asks for it, and
        // programming mode comes last, the same order as in AddPowerCycle.
        g.Add(q("LoadConfig #PROGPROJECT"));
        if (g.AutoConnect)
            g.Add(q("TargetSense"));
        g.AddPutInNIMBMode(g.Lines, g.Caption(console));
    }
}

// Builds one RunEXE line from parts set off by "#". Program P, message M, time 5, a hidden window,
// no arguments and output to field F give "RunEXE #P#M#5#HIDE##|F".
void TTaskSections::addConsole(bool duringRun)
{
    const TBuilderControl page = sbctl::tsCustomExe;
    if (duringRun)
        g.Add(q("Wait State=WAIT_TARGET_RUN"));
    // The engine runs the program with these values as its argument list,
    // never through a shell, so they are written as they are.
    QString line = q("RunEXE #") + g.Field(page, sbctl::edCustomConsole) + u'#'
        + g.Field(page, sbctl::edCustomErrorMessage) + u'#' + QString::number(qint64(g.S(sbctl::spConsoleTime).Value))
        + (g.On(sbctl::chHideConsoleWindow) ? q("#HIDE") : q("#SHOW"));
    if (g.On(sbctl::chConsoleDatabaseParam)) {
        // Arguments name record fields with "@"; "#" and "|" would end them.
        const QString arguments = g.S(sbctl::edConsoleDatabaseParam).Text;
        // A line break is refused as well, because it would split the command over two script
        // lines.
        if (arguments.contains(QRegularExpression(q("[#|\\r\\n]"))))
            g.Fail(q("Page '") + g.Caption(page) + q("', control edConsoleDatabaseParam: '") + arguments
                       + q("' may not hold '#', '|' or a line break.\nPlease correct it and compile again."),
                   page);
        line += u'#' + arguments;
    } else {
        // The empty argument part still gets its "#", so the redirection that may follow keeps its
        // place in the line.
        line += u'#';
    }
    const bool redirect = g.On(sbctl::chConsoleRedirect);
    const QString output
        = redirect ? g.Field(page, sbctl::edConsoleRedirectDB, TScriptGenerator::fkDbField) : QString();
    if (redirect)
        line += q("#|") + output;
    g.Add({q(";Run a custom EXE"), line});
    // Shown only with redirection, since the displayed value is the field that receives the
    // program's output.
    if (redirect && g.On(sbctl::chDisplayOnScreen))
        g.Add(q("DisplayParameter ") + g.Field(page, sbctl::edConsoleOutputDesc) + q("=@") + output);
}
