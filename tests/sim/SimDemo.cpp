/*
 * Makes a small demo project on disk and puts it, or an existing collection file, into a simulated
 * programmer. writeSimDemo produces the files in a chain where each step reads what an earlier one
 * wrote: flash file and source, the project compiled from them by an outside console program, then
 * the collection and its upload image; the script comes last. storeSimDemo and storeSimCollection
 * hand an image and an automatic programming run to one node. Failures to write, compile or load
 * are thrown as std::runtime_error with a text for the operator.
 */
#include "sim/SimDemo.h"

#include "Common/UtilsVCL.h"
#include "Common/engine/ScriptEdit.h"
#include "Common/files/Hexfile.h"
#include "Common/files/PRJReader.h"
#include "Common/files/ZNCReader.h"
#include "platform/Ansi.h"
#include "platform/ProgramFolders.h"
#include "platform/SaveFile.h"
#include "support/PrjBuilder.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <stdexcept>

namespace vextest {

// Gives the demo as field values plus patches, each an offset with the bytes that belong there.
ProjectSpec simDemoSpec()
{
    ProjectSpec spec;
    spec.uniqueId = "Demo";
    spec.programmer = 9;
    spec.flashPages = 2;
    spec.eepromPages = 1;
    spec.programFlags0 = 1 << 2;
    spec.programFlags1 = 1 << 7 | 1 << 8;
    // Lengths are passed because QByteArray would otherwise stop at the first zero byte: "Demo\0"
    // with 5 keeps its terminator, and "\x01\x00\x00\x01" would shrink to one byte. Change the
    // length along with the text.
    spec.headerPatches << BytePatch{8, QByteArray("Demo\0", 5)} << BytePatch{40, QByteArray("\x01\x00\x00\x01", 4)}
                       << BytePatch{54, QByteArray("Vextron demo\0", 13)} << BytePatch{214, littleEndian32(0x8000)}
                       << BytePatch{218, littleEndian32(1024)} << BytePatch{222, QByteArray("\x02\x00\x01\x00", 4)}
                       << BytePatch{226, QByteArray(1, '\0')} << BytePatch{227, QByteArray("2.36\0", 5)}
                       << BytePatch{235, QByteArray(1, '\0')} << BytePatch{239, QByteArray("2.10.0.712")};
    spec.configPatches << BytePatch{32, QByteArray(1, char(128))} << BytePatch{33, QByteArray(1, char(10))}
                       << BytePatch{96, QByteArray("\x1E\x95\x0F", 3)};
    return spec;
}

namespace {

// Only the lines after the header, in plain text; writeSimDemo adds the header, the CRC and the
// encoding. $Demo has to match the Unique Id in kSource.
const char *const kScript[] = {
    ";Demo: programs the project Demo that the programmer holds",
    "SetMainTable ProgStatus",
    "GetUniqueId",
    "TargetAutoProg $Demo",
    "Wait STATE=AUTO_PROG_FINISH",
    "ShowMessage #TARGET AUTOPROG finished",
    "SetDB @Status=PASS",
    "GoWaitDisconnect",
    "Wait State=WAITDISCONNECTION",
};

// The demo's source as the project editor saves one: an ATmega328P on a
// Tindle programmer, programmed from its own flash file.
const char kSource[] = "[Project Header]\r\n"
                       "Unique Id=Demo\r\n"
                       "Unique Id Hint=Demo\r\n"
                       "File Name=Demo\r\n"
                       "Author=Vextron\r\n"
                       "Comments=Vextron demo\r\n"
                       "Major Version=1\r\n"
                       "Minor Version=0\r\n"
                       "Release Version=0\r\n"
                       "Build Version=1\r\n"
                       "Project Type=Standalone - Keypad Control\r\n"
                       "EmbedBuildDate=0\r\n"
                       "Creation Date=46000.5\r\n"
                       "[History]\r\n"
                       "Vextools Version=2.0.0.0\r\n"
                       "[Target]\r\n"
                       "Device Name=ATmega328P\r\n"
                       "[Config Structure]\r\n"
                       "SPI Version=1\r\n"
                       "[Flash]\r\n"
                       "Radio=1\r\n"
                       "Relative Path=Demo.hex\r\n";

constexpr int kFlashBytes = 512;

// Turns the error text of a failed write into an exception, so that writeSimDemo can run its steps
// without checking each one.
void save(const QString &path, const QByteArray &bytes)
{
    QString error;
    if (!platform::saveWholeFile(path, bytes, error))
        throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(path, error).toStdString());
}

// Holds the same bytes simDemoFlash returns, so a caller can compare a target's memory with that
// function and need not read the file.
void writeFlashFile(const QString &path)
{
    const QByteArray program = simDemoFlash();
    if (!SaveHexFile(path, reinterpret_cast<const quint8 *>(program.constData()), qint32(program.size()), 0))
        throw std::runtime_error(QStringLiteral("cannot write %1").arg(path).toStdString());
}

// Compiles the source into the .PRJ beside it as a production line does,
// with the console's /COMPILE, so the image carries the suite's build. The
// editor's temp files go to a folder of the compile's own.
void compile(const QString &project, const QString &console)
{
    // Declared before the process so that it is destroyed after it: when a timeout throws,
    // QProcess first kills the running compiler, then the folder is removed.
    QTemporaryDir scratch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set in a copy of the environment, so this process keeps its own TMPDIR.
    environment.insert(QStringLiteral("TMPDIR"), scratch.path());
    QProcess compiler;
    compiler.setProcessEnvironment(environment);
    // Brings the compiler's error output into the same stream, so the report read below holds both
    // in order.
    compiler.setProcessChannelMode(QProcess::MergedChannels);
    compiler.start(console, {project, QStringLiteral("/COMPILE"), QStringLiteral("/NODB")});
    // Waits at most two minutes. The result is also false when the program could not be started,
    // and errorString then tells why.
    const bool finished = compiler.waitForFinished(120000);
    const QString report = QString::fromLocal8Bit(compiler.readAll());
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (!finished || compiler.exitStatus() != QProcess::NormalExit || compiler.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("%1 /COMPILE did not compile the demo project %2:\n%3%4")
                                     .arg(console, project, compiler.errorString(), report)
                                     .toStdString());
}

} // namespace

// A small program's worth of bytes.
QByteArray simDemoFlash()
{
    // Byte i is 7i + 3 modulo 256: 3, 10, 17 and so on, with byte 36 at 255 and byte 37 wrapping
    // to 6. As 7 is odd, 256 neighbouring bytes all differ, which shows up a shifted address; the
    // second half of the 512 repeats the first.
    QByteArray program(kFlashBytes, '\0');
    for (int i = 0; i < program.size(); ++i)
        program[i] = char((i * 7 + 3) & 0xFF);
    return program;
}

// An empty console means the Vexconsole in the program folder. The returned SimDemo carries the
// file paths along with the image and page that storeSimDemo needs.
SimDemo writeSimDemo(const QString &folder, const QString &console)
{
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("cannot make the folder %1").arg(folder).toStdString());
    // Absolute paths keep the returned names valid if the working directory changes later.
    const QDir dir(folder);
    SimDemo demo;
    demo.source = dir.absoluteFilePath(QStringLiteral("Demo.ZENO"));
    demo.project = dir.absoluteFilePath(QStringLiteral("Demo.PRJ"));
    demo.collection = dir.absoluteFilePath(QStringLiteral("Demo.ZNC"));
    demo.script = dir.absoluteFilePath(QStringLiteral("demo.vsf"));

    // The name must stay Demo.hex, since kSource refers to it by that relative path, and the file
    // has to exist before the compile.
    writeFlashFile(dir.absoluteFilePath(QStringLiteral("Demo.hex")));
    save(demo.source, QByteArray(kSource));
    compile(demo.project, console.isEmpty() ? platform::programFolder() + QStringLiteral("/Vexconsole") : console);

    TZNCReader collection;
    auto *reader = new TPRJReader(&collection);
    // The project is added only if it loaded; a negative result from adding it counts as failure
    // too.
    if (!reader->LoadFromFile(demo.project, true, false) || collection.AddProjectToList(reader, -1, demo.project) < 0)
        throw std::runtime_error("the compiled demo project does not load");
    if (!collection.SaveToFile(demo.collection))
        throw std::runtime_error(QStringLiteral("cannot write %1").arg(demo.collection).toStdString());
    demo.storeImage = collection.CreateUploadBuffer();
    // The collection holds this one project, so index 0 is the demo. storeSimCollection derives
    // its page with the same + 1, and the two must stay alike.
    demo.page = collection.GetProjectStartAddress(0) + 1;

    // Headed as the suite's script writers head theirs, so the script editor
    // opens it as one of its own.
    TScriptHeader header;
    header.Description = QStringLiteral("Demo");
    header.Version = QStringLiteral("1.0");
    header.UpdateDate = QDateTime::currentDateTime();
    header.Author = QStringLiteral("vexsim");
    QStringList lines{header.Line()};
    for (const char *line : kScript)
        lines << QString::fromLatin1(line);
    // The order matters: the CRC is set once all lines are in place, the check reads the plain
    // text, and the encoding comes last. A line added after this point would not be covered by the
    // CRC.
    SetCRC(lines);
    QString check;
    if (!ValidateScript(ScriptText(lines), check))
        throw std::runtime_error("the demo script fails its own check");
    EncodeDecode(lines);
    save(demo.script, platform::stringToAnsi(ScriptText(lines)));
    return demo;
}

// Stretches or thins the default run to the given number of polls and keeps its other fields at
// their defaults. Zero or fewer polls leave the list empty.
SimAutoProgRun simRunOfLength(int polls)
{
    const QList<quint8> states = SimAutoProgRun().states;
    SimAutoProgRun run;
    run.states.clear();
    // Spreads the states evenly by integer division: 4 states over 8 polls give the indexes 0, 0,
    // 1, 1, 2, 2, 3, 3. With fewer polls than states some are skipped. As i is below polls, the
    // index stays below the number of states.
    for (int i = 0; i < polls; ++i)
        run.states << states[i * states.size() / std::max(polls, 1)];
    return run;
}

// Image and page must come from the same SimDemo, because the page was worked out from the
// collection that made the image.
void storeSimDemo(SimProgrammer &sim, int node, const SimDemo &demo, int runPolls)
{
    sim.setFlashImage(node, demo.storeImage);
    sim.setAutoProgRun(node, demo.page, simRunOfLength(runPolls));
}

void storeSimCollection(SimProgrammer &sim, int node, const QString &collectionFile, int runPolls)
{
    TZNCReader collection;
    // An empty collection is refused because project 0 is asked for below. Only that first project
    // gets a run, even when the file holds more.
    if (!collection.LoadFromFile(collectionFile, false) || collection.NumProjects() == 0)
        throw std::runtime_error(QStringLiteral("the collection %1 does not load").arg(collectionFile).toStdString());
    sim.setFlashImage(node, collection.CreateUploadBuffer());
    sim.setAutoProgRun(node, collection.GetProjectStartAddress(0) + 1, simRunOfLength(runPolls));
}

} // namespace vextest
