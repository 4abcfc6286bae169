// Programs run by script lines (real programs, a real record), and the file
// checks and copies.
#include "Common/engine/ZenoScriptTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <csignal>

namespace {

// Writes small shell scripts under program names into the script folder, lets script lines start
// them as real processes, and judges the result by the message and by the files the programs leave
// behind. The same folder serves the file checks and copies, which compare contents before and
// after. Program lines carry the name, the failure text, a time-out, the arguments and an optional
// record field for the output, separated by number signs. Parts that need a record skip when there
// is no database.
class ZenoScriptFilesTest : public enginetest::EngineRecordOnSim {
protected:
    QString inScripts(const QString &name) const { return scriptFolder() + u'/' + name; }
    // The interpreter line and the owner's execute right are both needed for the file to start as
    // a program; the right is added to those the file already has.
    void writeProgram(const QString &name, const QByteArray &body)
    {
        const QString path = inScripts(name);
        vextest::writeFile(path, "#!/bin/sh\n" + body + "\n");
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    }
};

// Blanks, both kinds of quotes, a semicolon and two command substitutions in one value. Were a
// shell to evaluate it, the touch would leave a file named HACKED, which the test looks for.
const QString kAwkward = QStringLiteral("a b \"c\" 'd'; $(touch HACKED) `id`");

TEST_F(ZenoScriptFilesTest, ExitCodeJudgesTheLineAndAMissingProgramStartsNothing)
{
    writeProgram(QStringLiteral("TOOL.EXE"), "pwd > where.txt\nexit 3");
    EXPECT_FALSE(run(QStringLiteral("RUNEXE #TOOL.EXE#Tool failed")));
    EXPECT_EQ(message, QStringLiteral("Tool failed (Error Code:3)"));
    EXPECT_EQ(vextest::readAll(inScripts(QStringLiteral("where.txt"))).trimmed(), scriptFolder().toUtf8())
        << "the child starts in the script folder";
    EXPECT_NE(QDir::currentPath(), scriptFolder()) << "this process's folder stays";

    writeProgram(QStringLiteral("OK.EXE"), "exit 0");
    // Planted so that the next check shows a successful program leaves the message alone.
    message = QStringLiteral("kept");
    EXPECT_TRUE(run(QStringLiteral("RUNEXE #OK.EXE#Tool failed#5")));
    EXPECT_EQ(message, QStringLiteral("kept"));
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(), QStringLiteral("Running Console Application"));

    EXPECT_FALSE(run(QStringLiteral("RUNEXE #NOSUCH.EXE#Tool failed")));
    EXPECT_EQ(message, QStringLiteral("Error - failed to find custom exe ") + inScripts(QStringLiteral("NOSUCH.EXE")));
}

TEST_F(ZenoScriptFilesTest, MissingScriptFolderStillRunsProgramsAndTheInterpreter)
{
    writeProgram(QStringLiteral("TOOL.EXE"), "pwd > where.txt");
    engine.ScriptPath = scriptFolder() + QStringLiteral("/missing");
    EXPECT_TRUE(run(QStringLiteral("RUNEXE #") + inScripts(QStringLiteral("TOOL.EXE")) + QStringLiteral("#Tool failed")))
        << qPrintable(message);
    EXPECT_EQ(vextest::readAll(inScripts(QStringLiteral("where.txt"))).trimmed(), scriptFolder().toUtf8())
        << "a program starts in its own folder";
    // No file named CMD.EXE was written: the name stands for the command interpreter, which must
    // start even though the script folder does not exist.
    EXPECT_TRUE(run(QStringLiteral("RUNEXE #CMD.EXE#Shell failed#5##/C exit 0"))) << qPrintable(message);
}

TEST_F(ZenoScriptFilesTest, HangingProgramIsEndedWithItsChildrenAtTheTimeOut)
{
    // The program records the process number of its background sleep and then waits for it, so
    // both are still alive when the time-out given as 1 runs out.
    writeProgram(QStringLiteral("HANG.EXE"), "sleep 60 &\necho $! > child.txt\nwait");
    EXPECT_FALSE(run(QStringLiteral("RUNEXE #HANG.EXE#Hung#1")));
    EXPECT_EQ(message, QStringLiteral("Error custom console timed out"));
    const pid_t child = vextest::readAll(inScripts(QStringLiteral("child.txt"))).trimmed().toInt();
    // A missing or empty file gives 0, and kill with process 0 addresses the caller's own group,
    // so the wait below would probe the wrong processes. Signal 0 sends nothing and only asks
    // whether the process exists, which a dead child not yet reaped still does.
    ASSERT_GT(child, 0);
    // The group got SIGTERM; the orphan is reaped by init shortly after.
    EXPECT_TRUE(vextest::waitUntil([child] { return ::kill(child, 0) != 0; })) << "the program's child was ended too";
}

TEST_F(ZenoScriptFilesTest, RecordValueArrivesAsOneArgumentThroughProgramAndShell)
{
    if (!useDatabase())
        GTEST_SKIP() << database.file.skipReason().toStdString();
    database.set(id, QStringLiteral("Barcode"), kAwkward);
    writeProgram(QStringLiteral("ARGS.EXE"), "printf '%s\\n' \"$#\" \"$@\" > args.txt");
    const QByteArray expected = "2\nfirst\n" + kAwkward.toUtf8() + "\n";

    ASSERT_TRUE(run(QStringLiteral("RUNEXE #ARGS.EXE#Args failed#5##first @ProgStatus.Barcode"))) << qPrintable(message);
    EXPECT_EQ(vextest::readAll(inScripts(QStringLiteral("args.txt"))), expected);

    // Removed so that a second run that writes nothing cannot pass on the first run's output.
    QFile::remove(inScripts(QStringLiteral("args.txt")));
    ASSERT_TRUE(run(QStringLiteral("RUNEXE #CMD.EXE#Args failed#5##/C ./ARGS.EXE first @ProgStatus.Barcode")))
        << qPrintable(message);
    EXPECT_EQ(vextest::readAll(inScripts(QStringLiteral("args.txt"))), expected);
    EXPECT_FALSE(QFile::exists(inScripts(QStringLiteral("HACKED"))));

    // Console output mode stores what the command printed.
    ASSERT_TRUE(run(QStringLiteral("RUNEXE #CMD.EXE#Echo failed#5##/C echo Hello There#|ProgStatus.Barcode1")))
        << qPrintable(message);
    EXPECT_EQ(database.field(id, QStringLiteral("Barcode1")).toString(), QStringLiteral("Hello There"));
    EXPECT_FALSE(run(QStringLiteral("RUNEXE #CMD.EXE#Listing failed#5##/C echo partial; exit 4#|ProgStatus.Barcode2")));
    // On failure the captured output joins the message after a line break, and the record field
    // stays empty instead of taking partial output.
    EXPECT_EQ(message, QStringLiteral("Listing failed\r\npartial (Error Code:4)"));
    EXPECT_TRUE(database.field(id, QStringLiteral("Barcode2")).toString().isEmpty());
}

// A program gets its arguments as the line groups them: a quoted run is one
// argument without its quotes, and two blanks still end the list.
TEST_F(ZenoScriptFilesTest, QuotedArgumentsReachTheProgramWhole)
{
    writeProgram(QStringLiteral("ARGS.EXE"), "printf '%s\\n' \"$#\" \"$@\" > args.txt");
    // The first line received is the argument count. Quotes inside a word join its pieces, so a, b
    // c and d become the one argument ab cd. An empty pair of quotes still counts as an argument,
    // and two blanks end the list only outside quotes.
    const struct {
        const char *arguments;
        QByteArray received;
    } rows[] = {
        {"--serial \"A, B\"", "2\n--serial\nA, B\n"},
        {"\"two  blanks\" \"\" last", "3\ntwo  blanks\n\nlast\n"},
        {"a\"b c\"d e", "2\nab cd\ne\n"},
        {"kept  dropped", "1\nkept\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.arguments);
        QFile::remove(inScripts(QStringLiteral("args.txt")));
        ASSERT_TRUE(run(QStringLiteral("RUNEXE #ARGS.EXE#Args failed#5##") + QLatin1String(row.arguments)))
            << qPrintable(message);
        EXPECT_EQ(vextest::readAll(inScripts(QStringLiteral("args.txt"))), row.received);
    }
}

TEST_F(ZenoScriptFilesTest, CheckFileExistsTrimsTheNameAndReadsARecordField)
{
    vextest::writeFile(inScripts(QStringLiteral("PRESENT.HEX")), ":00000001FF\n");
    EXPECT_TRUE(run(QStringLiteral("CHECKFILEEXISTS   present.hex  ")));
    // The apostrophe is doubled in the message, so the expected text differs from the name given.
    EXPECT_FALSE(run(QStringLiteral("CHECKFILEEXISTS O'NEIL.HEX")));
    EXPECT_EQ(message, QStringLiteral("File 'O''NEIL.HEX' - not found"));

    if (!useDatabase())
        GTEST_SKIP() << database.file.skipReason().toStdString();
    database.set(id, QStringLiteral("Barcode"), QStringLiteral("PRESENT.HEX"));
    EXPECT_TRUE(run(QStringLiteral("CHECKFILEEXISTS @ProgStatus.Barcode"))) << qPrintable(message);
    EXPECT_FALSE(run(QStringLiteral("CHECKFILEEXISTS @ProgStatus.NoSuchField")));
    EXPECT_FALSE(message.isEmpty());
}

TEST_F(ZenoScriptFilesTest, DuplicateFileReplacesACopyOrLeavesNoHalfFile)
{
    vextest::writeFile(inScripts(QStringLiteral("SOURCE.NEF")), "new contents");
    vextest::writeFile(inScripts(QStringLiteral("BACKUP.NEF")), "old");
    EXPECT_TRUE(run(QStringLiteral("DUPLICATEFILE #SOURCE.NEF#BACKUP.NEF"))) << qPrintable(message);
    EXPECT_EQ(vextest::readAll(inScripts(QStringLiteral("BACKUP.NEF"))), QByteArray("new contents"));

    EXPECT_FALSE(run(QStringLiteral("DUPLICATEFILE #SOURCE.NEF#NOFOLDER/COPY.NEF")));
    EXPECT_EQ(message, QStringLiteral("Error copying  file to ") + inScripts(QStringLiteral("NOFOLDER/COPY.NEF")));
    EXPECT_FALSE(QFile::exists(inScripts(QStringLiteral("NOFOLDER/COPY.NEF"))));
    EXPECT_FALSE(run(QStringLiteral("DUPLICATEFILE #MISSING.NEF#OTHER.NEF")));
    EXPECT_FALSE(QFile::exists(inScripts(QStringLiteral("OTHER.NEF"))));

    // Names as written: a new copy in a lower-case folder keeps its case.
    ASSERT_TRUE(QDir(scriptFolder()).mkpath(QStringLiteral("out")));
    // The source is found although its case differs from the file on disk, while the new target
    // keeps the case it was given.
    EXPECT_TRUE(run(QStringLiteral("DUPLICATEFILE #source.nef#out/Copy.nef"))) << qPrintable(message);
    EXPECT_EQ(vextest::readAll(inScripts(QStringLiteral("out/Copy.nef"))), QByteArray("new contents"));
    EXPECT_EQ(QDir(inScripts(QStringLiteral("out"))).entryList(QDir::Files), QStringList{QStringLiteral("Copy.nef")});
    // A new copy is made where named, never over a same-named file beside the scripts.
    vextest::writeFile(inScripts(QStringLiteral("BACKUP.NEF")), "old");
    EXPECT_TRUE(run(QStringLiteral("DUPLICATEFILE #source.nef#out/BACKUP.NEF"))) << qPrintable(message);
    EXPECT_EQ(vextest::readAll(inScripts(QStringLiteral("out/BACKUP.NEF"))), QByteArray("new contents"));
    EXPECT_FALSE(run(QStringLiteral("DUPLICATEFILE #source.nef#out/none/BACKUP.NEF")));
    // Checked after both copies, so it covers the one that succeeded in another folder and the one
    // whose folder is missing.
    EXPECT_EQ(vextest::readAll(inScripts(QStringLiteral("BACKUP.NEF"))), QByteArray("old"));
}

} // namespace
