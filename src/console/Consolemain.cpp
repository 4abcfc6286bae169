// The program entry: title, help text, version switch, the form and its
// executor, the reset on exit and the summary with the exit status.
#include "console/Consolemain.h"

#include "Common/UtilsVCL.h"
#include "Common/database/DataModule.h"
#include "platform/ConsoleInput.h"
#include "platform/ControlSignals.h"
#include "platform/RegIniFile.h"
#include "platform/TextConsole.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <cstdlib>
#include <exception>

namespace {

// Printed one entry to a line by VexconsoleMain; an empty string gives a blank line, and the tabs
// line up the columns.
const char *const kHelp[] = {
    "The first parameter must be the compiled PRJ base project, followed by required action",
    "Suppported commands:",
    "",
    "Setup\t\t/SETUP=COM PORT NO, Address, Timeout",
    "Example:\t/SETUP=1,0,100",
    "",
    "Reset Programmer/RESET",
    "Fast Start mode\t/FASTSTART (assumes device already in programming mode)",
    "Read Signature\t/READSIG",
    "Flash Read\t/FLASHREAD=FileName (Reads entire Flash)",
    "Flash Read\t/FLASHREAD=FileName,AddressFrom,AddressTo",
    "Eeprom Read\t/EEPROMREAD=FileName (Reads entire EEPROM)",
    "Eeprom Read\t/EEPROMREAD=FileName,AddressFrom,AddressTo",
    "\t\t(Note to write data in INTEL HEX format file must have .hex ext)",
    "Read Fuses\t/READFUSES",
    "Write Fuses\t/PREERASEFUSEWRITE=FuseFile.prj",
    "Verify Fuses\t/PREERASEFUSEVERIFY=FuseFile.prj",
    "WriteVerify Reset Fuses\t/PREERASEFUSEWVR=FuseFile.prj",
    "Erase Device\t/ERASE",
    "Write Fuses\t/WRITE_POST_ERASE_FUSES=FuseFile.prj",
    "Auto Program\t/AUTOPROGRAM=ProjectName",
    "\t\t/GOIMMEDIATEPROG=ProjectName",
    "\t\t(assumes device already in programming mode)",
    "Flash Write\t/FLASHWRITE=FileName (Writes entire file)",
    "Flash Write\t/FLASHWRITE=FileName,From,To,FileOffset",
    "Eeprom Write\t/EEPROMWRITE=FileName (Writes entire file)",
    "Eeprom Write\t/EEPROMWRITE=FileName,From,To,FileOffset",
    "Flash Blank Chk\t/BLANKCHECKFLASH(Checks entire Flash)",
    "Flash Blank Chk\t/BLANKCHECKFLASH=Start,End",
    "Eeprom Blank Chk/BLANKCHECKEEPROM(Checks entire Eeprom)",
    "Eeprom Blank Chk/BLANKCHECKEEPROM=Start,End",
    "Write Fuses\t/POSTERASEFUSEWRITE=FuseFile.prj",
    "Verify Fuses\t/POSTERASEFUSEVERIFY=FuseFile.prj",
    "Write/Verify/Reset Fuses /POSTERASEFUSEWVR=FuseFile.prj",
    "Write Security\t/WRITESECURITY=SecurityFile.prj",
    "Read Security\t/READSECURITY=SecurityFile.bin",
    "Read Calibration/READCAL=Address,FLASH or EEPROM",
    "",
    "Other commands:",
    "Script Mode\t/SCRIPT=ScriptName.vsf",
    "COM Port\t/COMPORT=3",
    "Node Address\t/NODE=0",
    "Multi-channel\t/NODES=Count,Add1,...AddX",
    "Programer Information\t/PROGINFO",
    "Programer Project List\t/PROJECTLIST",
    "Upload Project\t/UPLOAD=Collection,<Project>,<KMP filename>",
    "Log to file\t/LOG=FileName",
    "Setup Incremental Repository\t/SETUPINC",
    "Set Incremental Repository\t/SETINC=No,Value,Inc,Max,Format",
    "Insert Script Line\t/INSERT=Script line to insert...",
    "Time Execution\t\t/TIME",
    "Read Project List\t/READPROJECTSTO=DB or FileName",
    "Cache Project List\t/GETPROJECTSFROM=DB or FileName",
    "Verbose messages\t/VERBOSE",
    "No database\t\t/NODB",
    "Write HomeId\t\t/WRITEHOMEID=1234 or /HOMEID=#INC1",
    "Read HomeId\t\t/READHOMEID",
    "Check Build\t\t/CHECKMINIMUMBUILD=BuildNumber",
    "Check Firmware Version\t/CHECKMINIMUMFIRMWARE=FirmwareVersion",
    "",
    "Simple Example:",
    "Vexconsole \"Project.PRJ\" \"/FLASHWRITE=Ffile.bin\" \"/EEPROMWRITE=Efile.hex\"",
};

// "/name" or "-name" as a whole argument, in any case.
bool hasBareSwitch(const QStringList &arguments, const QString &name)
{
    // The length is compared first, which keeps argument[0] off an empty argument and makes
    // "/NODB=1" no match for "NODB". The name is passed without its "/" or "-".
    for (const QString &argument : arguments) {
        if (argument.size() == name.size() + 1 && (argument[0] == QLatin1Char('/') || argument[0] == QLatin1Char('-'))
            && argument.mid(1).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString programTitle()
{
    // This plain title stays when reading the version from the executable throws, so a failure
    // there does not stop the program.
    QString title = QStringLiteral("Vexconsole");
    try {
        title = QStringLiteral("Vexconsole ") + qelGetVersion(QCoreApplication::applicationFilePath());
    } catch (const std::exception &) {
    }
    return title;
}

// Shows the code before ProcessExitStatus narrows it: a code of 4096 is printed as 4096, while the
// shell sees 1.
void printSummary(int exitCode)
{
    platform::writeOutLine(QString());
    if (exitCode != 0) {
        platform::writeOutLine(QStringLiteral("Result:\t\tFAIL"));
        platform::writeOutLine(QStringLiteral("Error Code:\t") + QString::number(exitCode));
        platform::writeOutLine(QStringLiteral("Closing Vexconsole, ERRORS have occurred."));
    } else {
        platform::writeOutLine(QStringLiteral("Result:\tPASS"));
        platform::writeOutLine(QStringLiteral("Closing Vexconsole, no errors have occurred."));
    }
}

// Runs the form's executor and the reset on exit; a control event ends the
// process from inside, after the shutdown and the log.
int runForm(const QStringList &arguments, const TRepositorySetup &repositorySetup)
{
    // Declared before the form, which holds a plain pointer to it, so it is destroyed after the
    // form. With /NODB it stays null.
    std::unique_ptr<Tdm> dm;
    if (!hasBareSwitch(arguments, QStringLiteral("NODB")))
        dm = std::make_unique<Tdm>();
    TfVexconsole form(arguments, dm.get());
    // Must be set before Execute, which serves /SETUPINC.
    form.OnRepositorySetup = repositorySetup;
    // Every question the console asks waits on its one input, which gives
    // up once the run ends.
    platform::ConsoleInput &input = platform::processConsoleInput();
    // The input belongs to the process and outlives the form, while this condition refers to the
    // form.
    input.SetStopCondition([&form] { return form.PromptMustStop(); });
    // Declared after the form, so it runs before the form is destroyed, also when an exception
    // leaves the function.
    const auto forgetForm = qScopeGuard([&input] { input.SetStopCondition(nullptr); });
    {
        // The inner block ends signal handling before the exit code is returned and the form goes
        // away.
        platform::ControlSignals controlSignals;
        QObject::connect(&controlSignals, &platform::ControlSignals::received, &form, [&form](int signalNumber) {
            // The reason and the callback are both set before timShutdownTimer is called, because
            // the shutdown may finish within that call. If a tick is in progress, it finishes when
            // the tick returns.
            form.ShutdownReason = QStringLiteral("Aborted by signal %1").arg(signalNumber);
            form.OnShutdownDone = [&form, signalNumber] {
                // The shell convention for a process ended by a signal: signal 15 gives 143.
                form.ExitCode = 128 + signalNumber;
                // _Exit runs no destructors and flushes no streams, so the log and the buffered
                // output must be written out first.
                form.WriteLogFile();
                std::fflush(stdout);
                std::_Exit(form.ExitCode);
            };
            form.timShutdownTimer();
        });
        try {
            // An exception from Execute skips ResetOnExit; the programmers are reset just when
            // Execute returns normally.
            form.Execute();
            form.ResetOnExit();
            // A signal that came while nothing waited is served before the
            // default actions return.
            QCoreApplication::processEvents();
        } catch (const std::exception &e) {
            platform::writeErrLine(QStringLiteral("Vexconsole: ") + QString::fromLocal8Bit(e.what()));
            // Rethrown after its message so that the caller leaves out the summary; on the way the
            // form is destroyed, which closes the port and writes the log.
            throw;
        }
    }
    return form.ExitCode;
}

} // namespace

int ProcessExitStatus(int code)
{
    // 0 stays 0 and 143 stays 143; 256 has low bits of 0 and becomes 1, and -1 becomes 255.
    const int low = code & 0xFF;
    return low == 0 && code != 0 ? 1 : low;
}

int VexconsoleMain(const QStringList &arguments, const TRepositorySetup &repositorySetup)
{
    // A stored setting, off by default, that holds the console open for a key press at the end.
    const bool breakKey = platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools"))
                              .ReadBool(QStringLiteral("General"), QStringLiteral("Vexconsole Break"), false);
    // Stays 1 unless runForm returns, so showing the version or the help also ends with status 1.
    int exitCode = 1;
    const QString title = programTitle();

    // The version switch needs another argument beside it: a lone "/v" fails this test and, being
    // under four characters, brings up the help.
    if (arguments.size() >= 2 && hasBareSwitch(arguments, QStringLiteral("v"))) {
        platform::writeOutLine(title);
    } else if (arguments.isEmpty() || arguments.first().size() < 4) {
        // Four characters is the shortest first argument taken as a job; "a.p" gets the help too.
        platform::writeOutLine(title);
        for (const char *line : kHelp)
            platform::writeOutLine(QString::fromUtf8(line));
    } else {
        platform::writeOutLine(QString(57, QLatin1Char('*')));
        platform::writeOutLine(title);
        platform::writeOutLine(QStringLiteral("Vextron production programming console - (c) Vextron"));
        try {
            // If this throws, the assignment does not happen and the early return reports 1,
            // without the summary or the key wait.
            exitCode = runForm(arguments, repositorySetup);
        } catch (const std::exception &) {
            // the clean-up has run; the summary is not printed
            return ProcessExitStatus(exitCode);
        }
        printSummary(exitCode);
    }

    // Also reached after the version or the help text.
    if (breakKey) {
        platform::writeOutLine(QString());
        platform::writeOutLine(QStringLiteral("DEBUG - ENTER a Key to continue"));
        platform::waitForKey();
    }
    return ProcessExitStatus(exitCode);
}
