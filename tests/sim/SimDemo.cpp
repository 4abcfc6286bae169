#include "sim/SimDemo.h"

#include "Common/UtilsVCL.h"
#include "Common/files/PRJReader.h"
#include "Common/files/ZNCReader.h"
#include "platform/Ansi.h"
#include "platform/SaveFile.h"
#include "support/PrjBuilder.h"

#include <QDir>

#include <stdexcept>

namespace vextest {

ProjectSpec simDemoSpec()
{
    ProjectSpec spec;
    spec.uniqueId = "Demo";
    spec.programmer = 9;
    spec.flashPages = 2;
    spec.eepromPages = 1;
    spec.programFlags0 = 1 << 2;
    spec.programFlags1 = 1 << 7 | 1 << 8;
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

void save(const QString &path, const QByteArray &bytes)
{
    QString error;
    if (!platform::saveWholeFile(path, bytes, error))
        throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(path, error).toStdString());
}

} // namespace

SimDemo writeSimDemo(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("cannot make the folder %1").arg(folder).toStdString());
    const QDir dir(folder);
    SimDemo demo;
    demo.project = dir.absoluteFilePath(QStringLiteral("Demo.PRJ"));
    demo.collection = dir.absoluteFilePath(QStringLiteral("Demo.ZNC"));
    demo.script = dir.absoluteFilePath(QStringLiteral("demo.vsf"));

    const QByteArray project = buildProject(simDemoSpec());
    save(demo.project, project);

    TZNCReader collection;
    auto *reader = new TPRJReader(&collection);
    if (!reader->LoadFromBuffer(project, true, false) || collection.AddProjectToList(reader, -1, demo.project) < 0)
        throw std::runtime_error("the demo project does not load");
    if (!collection.SaveToFile(demo.collection))
        throw std::runtime_error(QStringLiteral("cannot write %1").arg(demo.collection).toStdString());
    demo.storeImage = collection.CreateUploadBuffer();
    demo.page = collection.GetProjectStartAddress(0) + 1;

    QStringList lines;
    for (const char *line : kScript)
        lines << QString::fromLatin1(line);
    SetCRC(lines);
    QString check;
    if (!ValidateScript(ScriptText(lines), check))
        throw std::runtime_error("the demo script fails its own check");
    EncodeDecode(lines);
    save(demo.script, platform::stringToAnsi(ScriptText(lines)));
    return demo;
}

SimAutoProgRun simRunOfLength(int polls)
{
    const QList<quint8> states = SimAutoProgRun().states;
    SimAutoProgRun run;
    run.states.clear();
    for (int i = 0; i < polls; ++i)
        run.states << states[i * states.size() / std::max(polls, 1)];
    return run;
}

void storeSimDemo(SimProgrammer &sim, int node, const SimDemo &demo, int runPolls)
{
    sim.setFlashImage(node, demo.storeImage);
    sim.setAutoProgRun(node, demo.page, simRunOfLength(runPolls));
}

} // namespace vextest
