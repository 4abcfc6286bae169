// Vexconsole as the production line starts it: a child process on private
// settings, talking to the simulated programmer on a pseudo-terminal.
#include "console/Consolemain.h"
#include "ConsoleProgramFixture.h"
#include "platform/ComPort.h"
#include "platform/VXInifiles.h"
#include "platform/RegIniFile.h"
#include "sim/SimProgrammer.h"
#include "support/ExternalTools.h"
#include "support/ProgramFolder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <unistd.h>

namespace {

using consoletest::ConsoleProgram;
using consoletest::RunResult;

TEST(ConsoleExitStatus, KeepsEightBitsAndNeverTurnsAFailureIntoAPass)
{
    // The expected status is the low eight bits of the code: 4051 is 15 * 256 + 211, so it ends as
    // 211, and -1 ends as 255. 4096 and 256 have an empty low byte and would read as success, so
    // they must come out as 1.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {130, 130}, {4051, 211}, {4052, 212}, {4096, 1}, {256, 1}, {-1, 255}};
    for (const auto &[code, status] : cases)
        EXPECT_EQ(ProcessExitStatus(code), status) << code;
}

TEST_F(ConsoleProgram, HelpAndVersionEndBeforeTheForm)
{
    // No simulator is started and COM1 is not mapped in these runs, so they can only end this way
    // if the program stops before it needs a port.
    const RunResult help = run({});
    EXPECT_EQ(help.exitCode, 1);
    ASSERT_EQ(help.lines.size(), 63);
    EXPECT_TRUE(help.lines[0].startsWith("Vexconsole Version ")) << help.lines[0].toStdString();
    EXPECT_EQ(help.lines[1], "The first parameter must be the compiled PRJ base project, followed by required action");
    EXPECT_EQ(help.lines[62], "Vexconsole \"Project.PRJ\" \"/FLASHWRITE=Ffile.bin\" \"/EEPROMWRITE=Efile.hex\"");

    const RunResult shortFirst = run({"/v"});
    EXPECT_EQ(shortFirst.exitCode, 1);
    EXPECT_EQ(shortFirst.lines.size(), 63);

    // The version switch wins over the argument that follows it and prints a single line, the same
    // one that heads the help text. The exit code is still 1, as nothing was programmed.
    const RunResult version = run({"-V", "/FLASHWRITE=a.bin"});
    EXPECT_EQ(version.exitCode, 1);
    EXPECT_EQ(version.lines, QStringList{help.lines[0]});
    // No settings were read for the form: no start line.
    EXPECT_FALSE(help.lines.join('\n').contains("Started at"));
}

TEST_F(ConsoleProgram, BreakKeyWaitsOnlyAtATerminal)
{
    // With the setting on, the help grows from 63 lines to 65 and ends in the prompt. The child's
    // input is a pipe that run() closes, so the prompt is printed but must not hold the process.
    ASSERT_TRUE(settings().WriteBool("General", "Vexconsole Break", true));
    const RunResult help = run({});
    EXPECT_EQ(help.exitCode, 1);
    ASSERT_EQ(help.lines.size(), 65);
    EXPECT_EQ(help.lines.last(), "DEBUG - ENTER a Key to continue");
}

TEST_F(ConsoleProgram, BaudRateAloneRaisesTheLineAndStoresTheRate)
{
    // A programmer that hears only its own rate and follows a rate change.
    sim.setBaudRate(0, 38400);
    // Without this the simulated programmer would stay at 38400 and, hearing only its own rate,
    // would miss whatever the console sends after raising the line.
    sim.setFollowsBaudChange(0, true);
    startSim();
    const RunResult result = run({"/BAUDRATE=115200"});
    EXPECT_EQ(result.exitCode, 0) << result.lines.join('\n').toStdString();
    EXPECT_TRUE(result.has("Vexconsole>Baud rate set to 115200"));
    EXPECT_TRUE(result.has("Result:\tPASS"));
    // The default of 0 makes a missing entry fail the check, so the rate must really have been
    // stored.
    EXPECT_EQ(settings().ReadInteger("COM1", "TempBaudRate", 0), 115200);
    EXPECT_EQ(sim.baudRate(0), 115200);
    // The reset on exit was heard, so the line ran at 115200.
    ASSERT_FALSE(sim.requests(0).isEmpty());
    // Command 0 is the reset. Being the last request, it shows that the reset comes after the rate
    // change and not before it.
    EXPECT_EQ(sim.requests(0).last().command, 0);
}

TEST_F(ConsoleProgram, StoredFastRateFallsBackTo38400)
{
    startSim();
    sim.setBaudRate(0, 38400);
    // The stored rate is deliberately wrong for a programmer at 38400. The console tries 115200
    // first, gets no answer, succeeds at 38400 and then finds that the requested rate is already
    // set.
    ASSERT_TRUE(settings().WriteInteger("COM1", "TempBaudRate", 115200));
    const RunResult result = run({"/BAUDRATE=38400"});
    EXPECT_TRUE(result.has("Vexconsole>Trying last used fast Baud rate of 115200")) << result.lines.join('\n').toStdString();
    EXPECT_TRUE(result.has("Vexconsole>Failed to communicate at 115200, now trying 38400"));
    EXPECT_FALSE(result.has("Vexconsole>Failed to communicate at 38400"));
    EXPECT_TRUE(result.has("Vexconsole>Programmer Baud rate is already set to 38400"));
    EXPECT_EQ(result.exitCode, 0);
    // The stored rate must follow the one that worked, otherwise the next run would again lose
    // time on 115200.
    EXPECT_EQ(settings().ReadInteger("COM1", "TempBaudRate", 0), 38400);
}

TEST_F(ConsoleProgram, BadRateAndPortThatCannotOpenFail)
{
    startSim();
    // The port works here, so the failure can only come from the rate.
    const RunResult badRate = run({"/BAUDRATE=9600"});
    EXPECT_EQ(badRate.exitCode, 1);
    EXPECT_TRUE(badRate.has("Vexconsole>Error invalid baud rate 9600"));
    EXPECT_TRUE(badRate.has("Error Code:\t1"));

    // This replaces the mapping that startSim() wrote, so it has to come after that call. The file
    // is never created, which makes opening the port fail.
    ASSERT_TRUE(settings().WriteString("Ports", "COM1", workDir.filePath("no-such-tty")));
    const RunResult noPort = run({"/NORESET"});
    EXPECT_EQ(noPort.exitCode, 1);
    EXPECT_TRUE(noPort.lines.join('\n').contains("unable to use the specified COM port")) << noPort.lines.join('\n').toStdString();
    // A run that cannot open its port stops early and does not reach the closing line that other
    // failing runs still print.
    EXPECT_FALSE(noPort.has("Vexconsole>FINISH"));
}

// A port that cannot be used says why and what to do about that cause, in
// the user's words: no internal code reaches the screen.
TEST_F(ConsoleProgram, EachPortFailureSuggestsItsOwnFix)
{
    startSim();
    // The suggested fixes quote the full path of the settings file, so the expected texts are
    // built from the same path the child is given.
    const QString settingsFile = settings().path();
    // The port is held by the test process itself, which is why the expected texts name this
    // application and its process number.
    platform::ComPort holder;
    vextest::writeFile(workDir.filePath("ttyLocked"), {});
    // The file must exist before its canonical path is taken, since Qt returns an empty string for
    // a missing one. The canonical form is needed because the temporary folder may itself be
    // reached through a link.
    const QString locked = QFileInfo(workDir.filePath("ttyLocked")).canonicalFilePath();
    // Each row sets up one cause and gives the two texts it must produce: the diagnosis and the
    // fix. The first row leaves COM1 on the working simulator and asks for COM9, which has no
    // mapping, so only the number is at fault.
    const struct {
        const char *cause;
        QString mapping; // of COM1; empty: the simulator's port
        QStringList arguments;
        bool holdPort;
        QString diagnostics;
        QString fix;
    } cases[] = {
        {"no such COM number", QString(), {"/COMPORT=9", "/NORESET"}, false, "COM9 names no serial device",
         "COM9 names no serial device of this computer. Map it to the programmer's device in the [Ports] section of "
             + settingsFile + " (such as COM9=/dev/ttyUSB0), or name another COM port with /COMPORT=."},
        {"mapped device not there", workDir.filePath("no-such-tty"), {"/NORESET"}, false,
         "COM1 (" + workDir.filePath("no-such-tty") + ") does not exist",
         "Connect the programmer whose device is " + workDir.filePath("no-such-tty") + ", or correct the mapping of "
             + "COM1 in the [Ports] section of " + settingsFile + ", or name another COM port with /COMPORT=."},
        // The rights are the device's: the link the settings name is not
        // what the user must be given access to.
        {"no access through a link", workDir.filePath("ttyLink"), {"/NORESET"}, false,
         "cannot open COM1 (" + workDir.filePath("ttyLink") + "): this user may not read and write "
             + locked,
         "This user may not read and write " + locked
             + ". Ask for access to it (usually membership of the group that owns it, such as dialout), or name "
               "another COM port with /COMPORT=."},
        {"port in use", QString(), {"/NORESET"}, true,
         QStringLiteral("cannot open COM1 (%1): it is in use by %2 (process %3)")
             .arg(sim.portPath(), QCoreApplication::applicationName())
             .arg(QCoreApplication::applicationPid()),
         QStringLiteral("COM1 is in use by %1 (process %2). Close the port there, or name another COM port with /COMPORT=.")
             .arg(QCoreApplication::applicationName())
             .arg(QCoreApplication::applicationPid())},
    };
    // Read access alone is not enough, as the port is opened for reading and writing. Taking away
    // the write right is what makes this row fail.
    ASSERT_TRUE(QFile::setPermissions(workDir.filePath("ttyLocked"), QFile::ReadOwner));
    ASSERT_TRUE(QFile::link(workDir.filePath("ttyLocked"), workDir.filePath("ttyLink")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cause);
        // The superuser may open any device.
        if (c.mapping.endsWith("ttyLink") && ::geteuid() == 0)
            continue;
        // The mapping is written anew in each round, so no row depends on what the one before it
        // left behind.
        ASSERT_TRUE(settings().WriteString("Ports", "COM1", c.mapping.isEmpty() ? sim.portPath() : c.mapping));
        // The holder finds its device through the COM1 mapping, so it can only be opened after the
        // mapping has been written.
        if (c.holdPort) {
            holder.SetComNumber(1);
            holder.SetOpen(true);
        }
        const RunResult result = run(c.arguments);
        // The port is released before the checks, so the next row starts with a free port whatever
        // the outcome. For rows that never opened it this changes nothing.
        holder.SetOpen(false);
        const QString shown = result.lines.join('\n');
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(shown.contains("Diagnostics:\t" + c.diagnostics)) << shown.toStdString();
        EXPECT_TRUE(shown.contains("Suggested fix:\n" + c.fix + "\n")) << shown.toStdString();
        EXPECT_FALSE(shown.contains("ie_")) << shown.toStdString();
    }
}

TEST_F(ConsoleProgram, ProgrammersAreResetOnExitUnlessToldNot)
{
    startSim();
    // The setting lasts for both runs, so the missing reset line in the second one is due to
    // /NORESET and not to quieter output.
    ASSERT_TRUE(settings().WriteBool("Vexconsole", "Verbose", true));
    const RunResult result = run({"/BAUDRATE=57600"});
    EXPECT_EQ(result.exitCode, 0) << result.lines.join('\n').toStdString();
    const qsizetype resetting = result.lines.indexOf("Vexconsole>Resetting programmer on exit ");
    // indexOf() gives -1 for a missing line, and the comparisons below would then accept any
    // position. Once this index is known to be 0 or more, they also prove that their own lines
    // exist.
    ASSERT_GE(resetting, 0) << result.lines.join('\n').toStdString();
    EXPECT_GT(result.lines.indexOf("Vexconsole>RESET_ZENO FINISH"), resetting);
    EXPECT_GT(result.lines.indexOf("Vexconsole>FINISH"), resetting);
    // The requests are counted before the second run starts, so the single reset belongs to the
    // first run.
    int resets = 0;
    for (const vextest::SimRequest &request : sim.requests(0))
        resets += request.command == 0 ? 1 : 0;
    EXPECT_EQ(resets, 1);

    // The script file does not exist, so this run fails on purpose. It shows that /NORESET also
    // holds on the failure path and that such a run still reaches FINISH. The rate needs no change
    // because the first run left it at 57600.
    const RunResult kept = run({"/BAUDRATE=57600", "/NORESET", "/SCRIPT=" + workDir.filePath("none.vsf")});
    EXPECT_EQ(kept.exitCode, 1);
    EXPECT_TRUE(kept.has("Vexconsole>Programmer Baud rate is already set to 57600"));
    EXPECT_FALSE(kept.has("Vexconsole>Resetting programmer on exit "));
    EXPECT_TRUE(kept.has("Vexconsole>FINISH"));
    EXPECT_TRUE(kept.has("Error Code:\t1"));
}

TEST_F(ConsoleProgram, FailuresOnlyLogIsWrittenOnAFailingRunOnly)
{
    startSim();
    // The YES after the comma limits the log to failing runs. The name is relative and resolves
    // against the child's working directory, which the fixture sets to workDir.
    ASSERT_TRUE(settings().WriteString("Vexconsole", "LogFile", "run.log,YES"));
    const QString log = workDir.filePath("run.log");
    // Existing content lets the test tell three outcomes apart: left alone on a pass, appended to
    // on a failure, or wrongly overwritten.
    vextest::writeFile(log, "earlier\r\n");

    const RunResult pass = run({"/BAUDRATE=115200"});
    EXPECT_EQ(pass.exitCode, 0);
    EXPECT_EQ(vextest::readAll(log), QByteArray("earlier\r\n"));

    // The fixture puts VEXTEST_WORD into the child's environment with an accented letter, so this
    // one argument tests both the expansion of variables and the encoding of the log.
    const RunResult fail = run({"/BAUDRATE=9600", "/INSERT=%VEXTEST_WORD%"});
    EXPECT_EQ(fail.exitCode, 1);
    const QByteArray bytes = vextest::readAll(log);
    // In Windows-1252 the accented letter is the single byte E9. In UTF-8 it would be C3 A9, and
    // this check would fail.
    EXPECT_TRUE(bytes.contains("/INSERT=caf\xE9\r\n")) << "the log is Windows-1252";
    if (!vextest::hasTool("iconv"))
        GTEST_SKIP() << "iconv is not installed";
    const auto text = vextest::runTool("iconv", {"-f", "CP1252", "-t", "UTF-8", log});
    ASSERT_TRUE(text);
    const QStringList lines = QString::fromUtf8(*text).split("\r\n");
    // This guards the fixed indexes below, which would otherwise read past the end of a short log.
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines[0], "earlier");
    EXPECT_EQ(lines[1], QString(52, '*'));
    // The failure line shows the argument after expansion, while the line of command line
    // arguments further down keeps it as typed, percent signs included.
    EXPECT_EQ(lines[2], QString::fromUtf8("Vexconsole /BAUDRATE=9600 /INSERT=caf\xC3\xA9"));
    EXPECT_TRUE(lines[3].startsWith("Vexconsole Version ")) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].startsWith("Location: "));
    EXPECT_EQ(lines[5], "Command Line Args: /BAUDRATE=9600 /INSERT=%VEXTEST_WORD% ");
    EXPECT_TRUE(lines.contains("Error invalid baud rate 9600"));
}

TEST_F(ConsoleProgram, UnwritableLogWarnsAndKeepsTheResult)
{
    startSim();
    // A folder with the log's name makes opening the file fail for any user, the superuser
    // included, which file permissions would not do.
    ASSERT_TRUE(QDir(workDir.path()).mkdir("run.log"));
    ASSERT_TRUE(settings().WriteString("Vexconsole", "LogFile", "run.log"));
    const RunResult result = run({"/BAUDRATE=115200"});
    // The programming result decides the exit code. The log problem is only reported, and on the
    // error stream, so it does not mix with the result lines.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.errors.contains("could not write the log file \"run.log\"")) << result.errors.toStdString();
}

TEST_F(ConsoleProgram, InterruptEndsAWaitAtOnceAndKeepsTheLog)
{
    startSim();
    // The programmer answers nothing from the first frame on, which leaves the console waiting for
    // a reply.
    sim.setSilentAfter(0, 0);
    // The timeout is set high so that an end within the 10 seconds checked below must come from
    // the interrupt.
    ASSERT_TRUE(settings().WriteString("General", "Timeout", "60000"));
    ASSERT_TRUE(settings().WriteString("Vexconsole", "LogFile", "run.log"));
    QProcess process;
    // run() would block until the child has ended, so the process is started by hand to leave room
    // for the signal.
    start(process, {"/BAUDRATE=115200"});
    // The signal may only be sent once a frame has arrived, as that proves the child has opened
    // the port and is in its exchange with the programmer.
    ASSERT_TRUE(sim.waitForFrames(1, 30000));
    QElapsedTimer sinceInterrupt;
    sinceInterrupt.start();
    ::kill(pid_t(process.processId()), SIGINT);
    const RunResult result = finish(process);
    EXPECT_LT(sinceInterrupt.elapsed(), 10000);
    // 130 is 128 plus 2, the number of SIGINT. The program has to catch the signal and exit by
    // itself, because finish() reports -1 for a process that the signal killed.
    EXPECT_EQ(result.exitCode, 130);
    EXPECT_TRUE(result.has("Vexconsole>Aborted now closing COM Port")) << result.lines.join('\n').toStdString();
    EXPECT_FALSE(result.lines.join('\n').contains("Result:"));
    const QByteArray log = vextest::readAll(workDir.filePath("run.log"));
    EXPECT_TRUE(log.contains("Aborted now closing COM Port\r\n"));
    EXPECT_TRUE(log.contains("\r\nVexconsole /BAUDRATE=115200\r\n")) << "the failure line of an interrupted run";
}

TEST_F(ConsoleProgram, CompileStampsTheVersionAndCompilesTheBaseProjectsSource)
{
    if (!vextest::hasTool("srec_cat"))
        GTEST_SKIP() << "srec_cat is not installed";
    // This makes 1024 bytes of the repeating pattern 1, 2, 3 as Intel HEX, the flash content that
    // the project below refers to.
    ASSERT_TRUE(vextest::runTool("srec_cat", {"-generate", "0", "0x400", "-repeat-data", "1", "2", "3", "-o",
                                              workDir.filePath("flash.hex"), "-intel"}));
    // The source shares its folder and base name with the image. The command line names only
    // Board.PRJ, and the console finds Board.ZENO from it.
    const QString source = workDir.filePath("Board.ZENO");
    vextest::writeFile(source, "[Project Header]\r\nUnique Id=BOARD\r\nMajor Version=1\r\n"
                               "Project Type=Standalone - Keypad Control\r\n[History]\r\nVextools Version=2.0.0.0\r\n"
                               "[Target]\r\nDevice Name=ATmega328P\r\n[Config Structure]\r\nSPI Version=1\r\n"
                               "[Flash]\r\nRadio=1\r\nRelative Path=flash.hex\r\n");
    const QString image = workDir.filePath("Board.PRJ");

    const RunResult refused = run({image, "/COMPILE", "/SETPROJECTVERSION=2.1", "/NODB"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.has("Vexconsole>Updating project version number from 1.0.0.0"))
        << refused.lines.join('\n').toStdString();
    EXPECT_TRUE(refused.has("Vexconsole>Error invalid SetProjectVersion parameters passeed, format is "
                            "/SETPROJECTVERSION=4.3.2.1"));
    // A refused version must also stop the compile that was asked for on the same line.
    EXPECT_FALSE(QFile::exists(image));

    const RunResult compiled = run({image, "/COMPILE", "/SETPROJECTVERSION=5.0.0.1.9", "/NODB"});
    EXPECT_EQ(compiled.exitCode, 0) << compiled.lines.join('\n').toStdString();
    EXPECT_TRUE(compiled.has("Vexconsole>Updating project version number to 5.0.0.1"));
    EXPECT_TRUE(compiled.has("Vexconsole>Result:\t\tPASS"));
    EXPECT_TRUE(QFile::exists(image));
    // The source is read back from disk, since the stamp has to be stored there and not just
    // printed.
    const TVXIniFile stamped(source);
    EXPECT_EQ(stamped.ReadInteger("Project Header", "Major Version", 0), 5);
    EXPECT_EQ(stamped.ReadInteger("Project Header", "Build Version", 0), 1);

    // The console takes what the suite compiled as a base project.
    const RunResult based = run({image, "/NODB", "/AUTOPROGRAM=BOARD"});
    // Only the complaint about an old version is checked. The exit code is left out, as no
    // simulator is running for this attempt to program.
    EXPECT_TRUE(based.lines.filter("compiled with an old version").isEmpty()) << based.lines.join('\n').toStdString();

    // A read-only source keeps its version, whoever runs the line.
    const QFile::Permissions writable = QFile::permissions(source);
    ASSERT_TRUE(QFile::setPermissions(source, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // The bytes are kept for comparison, so that even a partial or reformatted write would show.
    const QByteArray readOnly = vextest::readAll(source);
    const RunResult kept = run({image, "/COMPILE", "/SETPROJECTVERSION=6.0.0.0", "/NODB"});
    EXPECT_EQ(kept.exitCode, 1);
    EXPECT_TRUE(kept.has("Vexconsole>Error updating project version")) << kept.lines.join('\n').toStdString();
    EXPECT_EQ(vextest::readAll(source), readOnly);
    // The console must not lift the write protection to get its stamp in.
    EXPECT_FALSE(QFile::permissions(source) & QFile::WriteOwner);
    // The right to write is restored because the next step rewrites the source.
    ASSERT_TRUE(QFile::setPermissions(source, writable));

    // A project that does not compile fails the run.
    vextest::writeFile(source, QByteArray(vextest::readAll(source)).replace("flash.hex", "gone.hex"));
    // The image of the earlier compile still exists, so the result has to come from this compile
    // and not from finding a file there.
    const RunResult failed = run({image, "/COMPILE", "/NODB"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.has("Vexconsole>Result:\t\tFAIL")) << failed.lines.join('\n').toStdString();

    // No Other.ZENO was written, so there is no source to compile.
    const RunResult missing = run({workDir.filePath("Other.PRJ"), "/COMPILE", "/NODB"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.has("Vexconsole>Failed to find specified base project:"));
}

// A file of the device library that is no device file is skipped with its
// reason; the rest still load, and nothing is asked of the operator.
TEST_F(ConsoleProgram, CompileSkipsAForeignFileOfTheDeviceLibraryAndLoadsTheRest)
{
    // The test adds a file to the device library, so it works on a program folder of its own and
    // points the fixture's program there.
    const vextest::ProgramFolder folder(QStringLiteral(VEXCONSOLE_PATH));
    program = folder.program();
    // The count is taken before the foreign file is added, otherwise the expected number would be
    // one too high.
    const int shipped = int(QDir(folder.library()).entryList({"*.xml"}, QDir::Files).size());
    ASSERT_GT(shipped, 3);
    // Between the shipped files in name order, so that a load that stops there loses some.
    const QString foreign = folder.library() + "/NotOurs.xml";
    vextest::writeFile(foreign, "<?xml version=\"1.0\"?>\n<SomethingElse><Device/></SomethingElse>\n");
    // The first record holds the four bytes 01 02 03 04 at address 0. Its checksum F2 brings the
    // sum of the record's bytes to 256. Writing it by hand spares this test the external tool.
    vextest::writeFile(workDir.filePath("flash.hex"), ":0400000001020304F2\r\n:00000001FF\r\n");
    vextest::writeFile(workDir.filePath("Board.ZENO"),
                       "[Project Header]\r\nUnique Id=BOARD\r\nMajor Version=1\r\n"
                       "Project Type=Standalone - Keypad Control\r\n[History]\r\nVextools Version=2.0.0.0\r\n"
                       "[Target]\r\nDevice Name=ATmega328P\r\n[Config Structure]\r\nSPI Version=1\r\n"
                       "[Flash]\r\nRadio=1\r\nRelative Path=flash.hex\r\n");

    const RunResult compiled = run({workDir.filePath("Board.PRJ"), "/COMPILE", "/NODB"});
    const std::string output = compiled.lines.join('\n').toStdString();
    EXPECT_EQ(compiled.exitCode, 0) << output;
    // The number must equal the shipped count, which shows both that the load went on past the
    // foreign file and that this file was not counted as a device.
    EXPECT_TRUE(compiled.has(QStringLiteral("Vexconsole>%1 devices loaded.").arg(shipped))) << output;
    EXPECT_TRUE(compiled.has("File '" + foreign + "' is no device library file: its root element is "
                             "<SomethingElse>, not <VextronDevice> - the file is skipped."))
        << output;
    EXPECT_TRUE(compiled.lines.filter("Vextools").isEmpty()) << output;
    EXPECT_TRUE(QFile::exists(workDir.filePath("Board.PRJ")));
}

} // namespace
