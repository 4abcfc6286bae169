// Two stations drawing serial numbers from one repository slot that moves on
// only when a cycle passes: each station is a Vexconsole of its own on a
// vexsim of its own, both on one store (the registry, SQLite, PostgreSQL).
// Whatever the interleaving, no two PASS records carry one serial and none
// is skipped: of two cycles given one value, the first to pass keeps it and
// the other fails, naming the slot and the value.
#include "ConsoleProgramFixture.h"

#include "Common/UtilsVCL.h"
#include "Common/database/AdoConnection.h"
#include "Common/engine/ScriptEdit.h"
#include "platform/Ansi.h"
#include "support/ProductionTestDatabase.h"
#include "support/VexsimProcess.h"

#include <QDir>
#include <QSqlQuery>

#include <algorithm>
#include <array>

namespace consoletest {
namespace {

enum class SerialStore { Registry, SQLite, PostgreSQL };

constexpr quint64 kFirstSerial = 1000;
const char kQuestion[] = "PASS/FAIL/SKIP/ABORT: ";

std::string storeName(const ::testing::TestParamInfo<SerialStore> &info)
{
    switch (info.param) {
    case SerialStore::Registry:
        return "Registry";
    case SerialStore::SQLite:
        return "SQLite";
    case SerialStore::PostgreSQL:
        break;
    }
    return "PostgreSQL";
}

class TwoStations : public ConsoleProgram, public ::testing::WithParamInterface<SerialStore> {
protected:
    void SetUp() override
    {
        ConsoleProgram::SetUp();
        db.emplace(GetParam() == SerialStore::PostgreSQL ? vextest::DatabaseEngine::PostgreSQL
                                                         : vextest::DatabaseEngine::SQLite);
        SKIP_WITHOUT_DATABASE((*db));
        ASSERT_TRUE(settings().WriteString("DB", "Connection", db->connectionString()));
        ASSERT_TRUE(settings().WriteString("General", "Timeout", "300"));
        connection.SetConnectionString(db->connectionString());
        setUpSlot();
        for (int station = 0; station < 2; ++station) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("VEXTRON_CONFIG_DIR", configDir.path());
            QString path, error;
            ASSERT_TRUE(vextest::startVexsim(vexsims[station], QStringLiteral(VEXSIM_PATH), environment,
                                             {"--com", QString::number(station + 1)}, path, error))
                << error.toStdString();
        }
    }

    void TearDown() override
    {
        for (QProcess &vexsim : vexsims) {
            vexsim.terminate();
            vexsim.waitForFinished(10000);
        }
        ConsoleProgram::TearDown();
    }

    // INC1 from 1000 by one, no limit, moved on only by a passed cycle.
    void setUpSlot()
    {
        settings();
        platform::TRegIniFile repository(QStringLiteral("Software\\Vextron\\Incremental"));
        if (GetParam() != SerialStore::Registry) {
            ASSERT_TRUE(repository.WriteBool("Location", "Registry", false));
            connection.Execute("INSERT INTO Repository (IncNumber, Description, CurrentValue, Increment, Min, Max, "
                               "Format, IncrementOnSuccess) VALUES (1, 'Serial', ?, 1, '0', '0', '%d', ?)",
                               {QString::number(kFirstSerial), true});
            return;
        }
        ASSERT_TRUE(repository.WriteInteger("Incrementals", "Count", 1));
        ASSERT_TRUE(repository.WriteString("INC1", "Description", "Serial"));
        ASSERT_TRUE(repository.WriteString("INC1", "Current Value", QString::number(kFirstSerial)));
        ASSERT_TRUE(repository.WriteString("INC1", "Increment", "1"));
        ASSERT_TRUE(repository.WriteString("INC1", "Max", "0"));
        ASSERT_TRUE(repository.WriteString("INC1", "Format", "%d"));
        ASSERT_TRUE(repository.WriteBool("INC1", "Increment On Success", true));
    }

    std::string slotValue()
    {
        if (GetParam() == SerialStore::Registry) {
            settings();
            return platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Incremental"))
                .ReadString("INC1", "Current Value", QString())
                .toStdString();
        }
        QSqlQuery query = connection.Execute("SELECT CurrentValue FROM Repository WHERE IncNumber = 1");
        return query.next() ? query.value(0).toString().toStdString() : std::string();
    }

    // The cycle's serial number, then the operator's question, then the pass.
    void writeScript(const QStringList &beforeTheQuestion = {})
    {
        QStringList lines{"SetMainTable ProgStatus", "GetUniqueId", "GetSerialNumber INC1 @ProgStatus.Barcode1"};
        lines << beforeTheQuestion << "MANUALTEST Check#Look at the board" << "SetDB @Status=PASS"
              << "IncrementRepository #INC1,";
        SetCRC(lines);
        EncodeDecode(lines);
        vextest::writeFile(scriptFile(), platform::stringToAnsi(ScriptText(lines)));
    }

    QString scriptFile() const { return QDir(workDir.path()).filePath("line.vsf"); }

    // Station 0 on COM1, station 1 on COM2.
    void startStation(QProcess &process, int station)
    {
        start(process, {"/SCRIPT=" + scriptFile(), "/COMPORT=" + QString::number(station + 1)});
    }

    // Waits until the station asks its question, gathering what it said.
    static bool waitForQuestion(QProcess &process, QByteArray &shown)
    {
        return vextest::waitUntil([&] {
            process.waitForReadyRead(20);
            shown += process.readAllStandardOutput();
            return shown.endsWith(kQuestion) || process.state() == QProcess::NotRunning;
        }) && shown.endsWith(kQuestion);
    }

    // Each record's status and serial, in the order they were made.
    QStringList records()
    {
        QSqlQuery query = connection.Execute("SELECT Status, Barcode1 FROM ProgStatus ORDER BY ID");
        QStringList rows;
        while (query.next())
            rows << query.value(0).toString() + u'\t' + query.value(1).toString();
        return rows;
    }

    std::optional<vextest::ProductionTestDatabase> db;
    TADOConnection connection;
    std::array<QProcess, 2> vexsims;
};

// Both stations hold 1000 at once: the first to pass keeps it, the other
// fails, naming the slot and the value, and its next cycle gets 1001.
TEST_P(TwoStations, OfTwoCyclesGivenOneSerialOnlyTheFirstToPassKeepsIt)
{
    writeScript();
    std::array<QProcess, 2> stations;
    std::array<QByteArray, 2> shown;
    for (int station = 0; station < 2; ++station) {
        startStation(stations[station], station);
        ASSERT_TRUE(waitForQuestion(stations[station], shown[station])) << shown[station].toStdString();
    }
    for (int station = 0; station < 2; ++station) {
        stations[station].write("PASS\n");
        stations[station].closeWriteChannel();
    }
    const RunResult first = finish(stations[0]);
    const RunResult second = finish(stations[1]);
    EXPECT_EQ(first.exitCode, 0) << first.lines.join('\n').toStdString();
    EXPECT_NE(second.exitCode, 0) << second.lines.join('\n').toStdString();
    const QString taken = "Incremental Repository INC1 value 1000 was taken by another station before this cycle "
                          "passed; this board fails so that no two boards carry that value.";
    EXPECT_TRUE(second.lines.join('\n').contains(taken)) << second.lines.join('\n').toStdString();
    EXPECT_EQ(slotValue(), "1001");

    QProcess again;
    startStation(again, 1);
    again.write("PASS\n");
    again.closeWriteChannel();
    const RunResult next = finish(again);
    EXPECT_EQ(next.exitCode, 0) << next.lines.join('\n').toStdString();
    EXPECT_EQ(records().join(", ").toStdString(), "PASS\t1000, FAIL\t1000, PASS\t1001");
    EXPECT_EQ(slotValue(), "1002");
}

// Cycles on both stations at once, the board held a while between its
// serial and its pass: the PASS records' serials are 1000, 1001 ... each
// once, and the slot ends just past the last of them.
TEST_P(TwoStations, PassedBoardsCarryConsecutiveSerialsEachOnce)
{
    writeScript({"DELAY 150"});
    constexpr int kCycles = 5;
    std::array<QProcess, 2> stations;
    std::array<int, 2> started{};
    const auto startCycle = [&](int station) {
        startStation(stations[station], station);
        stations[station].write("PASS\n");
        stations[station].closeWriteChannel();
        ++started[station];
    };
    startCycle(0);
    startCycle(1);
    // Each station starts its next cycle as soon as its last one ends.
    ASSERT_TRUE(vextest::waitUntil(
        [&] {
            bool running = false;
            for (int station = 0; station < 2; ++station) {
                stations[station].waitForFinished(10);
                if (stations[station].state() != QProcess::NotRunning) {
                    running = true;
                } else if (started[station] < kCycles) {
                    finish(stations[station]);
                    startCycle(station);
                    running = true;
                }
            }
            return !running;
        },
        240000));

    QStringList passed;
    int failed = 0;
    for (const QString &row : records()) {
        if (row.startsWith("PASS\t"))
            passed << row.section(u'\t', 1);
        else
            ++failed;
    }
    EXPECT_EQ(passed.size() + failed, 2 * kCycles);
    ASSERT_FALSE(passed.isEmpty());
    std::sort(passed.begin(), passed.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    QStringList expected;
    for (int i = 0; i < passed.size(); ++i)
        expected << QString::number(kFirstSerial + quint64(i));
    EXPECT_EQ(passed.join(", ").toStdString(), expected.join(", ").toStdString());
    EXPECT_EQ(slotValue(), std::to_string(kFirstSerial + quint64(passed.size())));
}

INSTANTIATE_TEST_SUITE_P(Stores, TwoStations,
                         ::testing::Values(SerialStore::Registry, SerialStore::SQLite, SerialStore::PostgreSQL),
                         storeName);

} // namespace
} // namespace consoletest
