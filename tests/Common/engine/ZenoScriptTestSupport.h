#pragma once
// Shared by the engine's test programs: a production database of the test's
// own, and an engine whose channel 0 talks to a simulated programmer over a
// pseudo-terminal.

#include "Common/database/CycleRecordStore.h"
#include "Common/database/DataModule.h"
#include "Common/UtilsVCL.h"
#include "Common/engine/ZenoScript.h"
#include "platform/Ansi.h"
#include "platform/RegIniFile.h"
#include "dbexplorer/EngineTool.h"
#include "sim/SimProgrammer.h"
#include "support/TestSupport.h"

#include "support/ProductionTestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <optional>

namespace enginetest {

// A production database of its own (a copy of the ready SQLite file) with
// its data module, and the engine's record reads and writes on it.
class RecordDatabase {
public:
    RecordDatabase() { dm.ado.SetConnectionString(file.connectionString()); }

    // A new record of channel 0's machine, as GETUNIQUEID makes it.
    int create(const QString &scriptName = QString())
    {
        return TCycleRecordStore(dm.ado).Create(QStringLiteral("ProgStatus"), QStringLiteral("Station 1"), scriptName,
                                                std::nullopt);
    }
    QVariant field(int id, const QString &name)
    {
        QSqlQuery query = dm.ado.Execute(QStringLiteral("SELECT %1 FROM ProgStatus WHERE Id = ?").arg(dm.ado.Quoted(name)),
                                         {id});
        return query.next() ? query.value(0) : QVariant();
    }
    void set(int id, const QString &name, const QVariant &value)
    {
        dm.ado.Execute(QStringLiteral("UPDATE ProgStatus SET %1 = ? WHERE Id = ?").arg(dm.ado.Quoted(name)), {value, id});
    }

    vextest::ProductionTestDatabase file{vextest::DatabaseEngine::SQLite};
    Tdm dm;
};

inline void mapComPort(int comNumber, const QString &device)
{
    platform::TRegIniFile settings(QStringLiteral("Software\\Vextron\\Tools"));
    ASSERT_TRUE(settings.WriteString(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(comNumber), device));
}

// The keywords that the script-command reference's "Script commands not
// built yet" section lists (none without such a section). A reference that
// cannot be read fails the test rather than reading as an empty list.
inline QSet<QString> commandsListedAsNotBuilt()
{
    const QString path = QStringLiteral(VEXTRON_SOURCE_DIR "/docs/reference/script-commands.md");
    const QString reference = QString::fromUtf8(vextest::readAll(path));
    if (reference.isEmpty()) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    const qsizetype start = reference.indexOf(QStringLiteral("## Script commands not built yet"));
    if (start < 0)
        return {};
    const qsizetype end = reference.indexOf(QStringLiteral("\n## "), start + 1);
    const QString section = reference.mid(start, end < 0 ? -1 : end - start);
    QSet<QString> keywords;
    // The list is the block of upper-case words after the section's prose.
    const QStringList paragraphs = section.split(QStringLiteral("\n\n"));
    const QString list = paragraphs.size() > 2 ? paragraphs.at(2) : QString();
    for (const QString &word : list.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts))
        keywords << word;
    return keywords;
}

// Writes a script file as the suite stores them: checksum line, scrambled.
inline void writeScriptFile(const QString &path, QStringList lines)
{
    SetCRC(lines);
    EncodeDecode(lines);
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += platform::stringToAnsi(line) + "\r\n";
    vextest::writeFile(path, bytes);
}

// Channel 0 of an engine on node 0 of a simulated programmer line.
class EngineOnSim : public ::testing::Test {
protected:
    static constexpr int kCom = 23;

    void SetUp() override
    {
        sim.addNode(0);
        sim.start();
        mapComPort(kCom, sim.portPath());
        engine.Coms().SetComNumber(kCom);
        engine.Coms().SetTimeout(150);
        engine.Coms().SetAttempts(2);
        engine.ScriptPath = scriptFolder();
        QDir().mkpath(engine.ScriptPath);
        engine.DebugFile = vextest::sandboxRoot() + QStringLiteral("/debug.txt");
        QFile::remove(engine.DebugFile);
        kelvo.SetAddressNode(0);
        kelvo.MUXCount = 0;
        kelvo.SetMachineName(QStringLiteral("Station 1@line"));
        engine.SetChannelPanels(0, &kelvo);
        engine.SetAutoProgram(true);
    }

    static QString scriptFolder() { return vextest::sandboxRoot() + QStringLiteral("/Scripts"); }

    void load(const QStringList &lines)
    {
        engine.LoadScript(0, lines);
        engine.SetChannelLineIndex(0, 0);
    }
    bool finished() { return engine.ChannelLineIndex(0) >= engine.ChannelLines(0).size(); }
    // Runs ticks as the host's timer does until the script ends; the ticks taken.
    int runToEnd(int maxTicks = 20)
    {
        int ticks = 0;
        while (!finished() && ticks < maxTicks) {
            engine.ProcessScriptFile(0);
            ++ticks;
        }
        return ticks;
    }
    // The requests node 0 received with the given command.
    int requestsOf(quint8 command) const
    {
        int count = 0;
        for (const vextest::SimRequest &request : sim.requests(0))
            count += request.command == command;
        return count;
    }

    vextest::SimProgrammer sim;
    QObject owner;
    TKelvo kelvo{&owner};
    TZenoScript engine;
};

// An engine on the simulator with one script line at a time.
class EngineCommandsOnSim : public EngineOnSim {
protected:
    // message keeps what earlier lines left in it unless the line sets it.
    bool run(const QString &line)
    {
        stay = false;
        return engine.ProcessLine(0, line, message, stay);
    }
    // The requests node 0 received with the given command, in order.
    QList<vextest::SimRequest> sent(quint8 command) const
    {
        QList<vextest::SimRequest> found;
        for (const vextest::SimRequest &request : sim.requests(0))
            if (request.command == command)
                found << request;
        return found;
    }

    QString message;
    bool stay = false;
};

// The same, with a production record for the cycle to write into.
class EngineRecordOnSim : public EngineCommandsOnSim {
protected:
    // False, with the database tests skipped, when no database file is to be had.
    bool useDatabase()
    {
        if (!database.file.skipReason().isEmpty())
            return false;
        engine.SetDataModule(&database.dm);
        id = database.create();
        kelvo.SetId(id);
        return true;
    }

    RecordDatabase database;
    int id = -1;
};

// An engine whose data module is a production database on the engine of the
// test's parameter (skipped when that engine is not to be had).
class EngineDatabaseOnEngine : public EngineCommandsOnSim,
                               public ::testing::WithParamInterface<vextest::DatabaseEngine> {
protected:
    void SetUp() override
    {
        EngineCommandsOnSim::SetUp();
        SKIP_WITHOUT_DATABASE(database);
        dm.ado.SetConnectionString(database.connectionString());
        engine.SetDataModule(&dm);
    }

    vextest::ProductionTestDatabase database{GetParam()};
    Tdm dm;
};

// The same with the cycle's record made; what it holds is read back with the
// engine's own tool (sqlite3, psql).
class EngineRecordOnEngine : public EngineDatabaseOnEngine {
protected:
    void SetUp() override
    {
        EngineDatabaseOnEngine::SetUp();
        if (IsSkipped())
            return;
        id = TCycleRecordStore(dm.ado).Create(QStringLiteral("ProgStatus"), QStringLiteral("Station 1"), QString(),
                                              std::nullopt);
        kelvo.SetId(id);
    }
    QString field(const QString &table, const QString &name)
    {
        const QStringList found = vextest::engineCsv(
            database, QStringLiteral("SELECT %1 FROM %2 WHERE Id = %3").arg(name, table).arg(kelvo.ID()));
        return found.isEmpty() ? QStringLiteral("<no row>") : found.first();
    }

    int id = -1;
};

} // namespace enginetest
