// Generated scripts run by the engine against a simulated programmer that
// holds the demo collection: the cycle ends with the passed status in the
// production record, read back with the database's own tool, for the
// connection methods None and Auto-detect; a wrong signature fails.
#include "Common/engine/ZenoScriptTestSupport.h"
#include "GeneratorFixture.h"

#include "sim/SimDemo.h"

namespace {

class GeneratorOnSim : public enginetest::EngineRecordOnEngine {
protected:
    void SetUp() override
    {
        EngineRecordOnEngine::SetUp();
        if (IsSkipped())
            return;
        demo = vextest::writeSimDemo(scriptFolder());
        ASSERT_TRUE(generatortest::markDemoSource(demo.source));
        vextest::storeSimDemo(sim, 0, demo, 4);
        sim.setTargetPart(0, 0x1E950F);
    }

    // The builder project on the demo, compiled; its script loaded on
    // channel 0 as the programs load it.
    void compile(const QString &settings)
    {
        QStringList lines = ScriptFileLines(vextest::readAll(generatortest::compileOnDemo(scriptFolder(), settings)));
        EncodeDecode(lines);
        kelvo.SetScriptName(QStringLiteral("Line.VSF"));
        load(lines);
    }

    // Runs ticks as the host's timer does until the script ends or the
    // cycle waits for the target's removal (the failure handler's end); the
    // target leaves the socket once the passed cycle waits for that.
    void runCycle()
    {
        for (int ticks = 0; !finished() && ticks < 400; ++ticks) {
            engine.ProcessScriptFile(0);
            if (kelvo.FailDisconnected)
                return;
            if (engine.GetLine(0, engine.ChannelLineIndex(0)).contains(QLatin1String("WAITDISCONNECTION"),
                                                                       Qt::CaseInsensitive))
                sim.setTargetConnected(0, false);
        }
    }
    std::string where()
    {
        return "stopped at line " + std::to_string(engine.ChannelLineIndex(0)) + ": "
               + engine.GetLine(0, engine.ChannelLineIndex(0)).toStdString() + "\n"
               + field(QStringLiteral("ProgStatus"), QStringLiteral("Error_Message")).toStdString() + " at "
               + field(QStringLiteral("ProgStatus"), QStringLiteral("Current_Line")).toStdString();
    }

    vextest::SimDemo demo;
};

// The engine writes the value of its upper-cased line.
const QString kPassed = QStringLiteral("PASS - DISCONNECT");

TEST_P(GeneratorOnSim, CycleWithoutConnectionRunsToItsEnd)
{
    compile(QStringLiteral("[Connection]\r\nRadio=4\r\nCheck Signature=1\r\n"));
    runCycle();
    EXPECT_TRUE(finished()) << where();
    EXPECT_FALSE(kelvo.FailDisconnected) << where();
    // Without a connection the cycle keeps the status of its last section.
    EXPECT_EQ(field(QStringLiteral("ProgStatus"), QStringLiteral("Status")), QStringLiteral("CHECK_SIG"));
    EXPECT_EQ(kelvo.Signature, 0x1E950F);
}

TEST_P(GeneratorOnSim, AutoDetectedTargetCyclePasses)
{
    sim.setTargetConnected(0, true);
    compile(QStringLiteral("[Connection]\r\nRadio=0\r\nCheck Signature=1\r\n"));
    runCycle();
    EXPECT_TRUE(finished()) << where();
    EXPECT_FALSE(kelvo.FailDisconnected) << where();
    EXPECT_EQ(field(QStringLiteral("ProgStatus"), QStringLiteral("Status")), kPassed);
}

TEST_P(GeneratorOnSim, WrongSignatureFailsTheCycle)
{
    sim.setTargetPart(0, 0x1E9514);
    compile(QStringLiteral("[Connection]\r\nRadio=4\r\nCheck Signature=1\r\n"));
    runCycle();
    EXPECT_TRUE(kelvo.FailDisconnected);
    EXPECT_EQ(field(QStringLiteral("ProgStatus"), QStringLiteral("Status")), QStringLiteral("FAIL"));
    EXPECT_EQ(field(QStringLiteral("ProgStatus"), QStringLiteral("System_Error")), QStringLiteral("4025")) << where();
}

// The lock password file is read when the line runs, wherever it lies; a
// file too short for the password fails the cycle with that reason.
TEST_P(GeneratorOnSim, ThePasswordFileOfALockedDeviceReachesTheEngineWhole)
{
    const struct {
        const char *folder;
        QByteArray password;
        bool passes;
    } rows[] = {
        {"keys", "12345678", true},
        {"line one", "12345678", true},
        {"line, two", "12345678", true},
        {"line one", "123", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.folder);
        const QString file = scriptFolder() + u'/' + QLatin1String(row.folder) + QStringLiteral("/pw.bin");
        vextest::writeFile(file, row.password);
        kelvo.FailDisconnected = false;
        compile(QStringLiteral("[Connection]\r\nRadio=4\r\n[tsAccessLockedDevice]\r\nEnable=1\r\n"
                               "[Lock Device]\r\nOperation=1\r\nPassword Option=2\r\nPassword File=")
                + file + QStringLiteral("\r\n"));
        runCycle();
        if (row.passes) {
            EXPECT_TRUE(finished()) << where();
            EXPECT_FALSE(kelvo.FailDisconnected) << where();
        } else {
            EXPECT_TRUE(kelvo.FailDisconnected) << where();
            EXPECT_EQ(field(QStringLiteral("ProgStatus"), QStringLiteral("Status")), QStringLiteral("FAIL"));
            EXPECT_TRUE(field(QStringLiteral("ProgStatus"), QStringLiteral("Error_Message"))
                            .startsWith(QLatin1String("Failed to read 8 password bytes from File ")))
                << where();
        }
    }
}

// "Set the ID in another table" names the table's field as SETFIELDID takes
// it: the first free row of that table takes the cycle's record id.
TEST_P(GeneratorOnSim, TheJoinedTableTakesTheRecordId)
{
    dm.ado.Execute(QStringLiteral("INSERT INTO MACADDRESS (MAC_Address) VALUES ('00:11:22:33:44:55')"));
    compile(QStringLiteral("[Connection]\r\nRadio=4\r\nSetFieldID=1\r\nSetFieldID Table=MACADDRESS.ID\r\n"));
    runCycle();
    EXPECT_TRUE(finished()) << where();
    EXPECT_FALSE(kelvo.FailDisconnected) << where();
    EXPECT_EQ(field(QStringLiteral("MACADDRESS"), QStringLiteral("MAC_Address")), QStringLiteral("00:11:22:33:44:55"));
}

INSTANTIATE_TEST_SUITE_P(Engines, GeneratorOnSim,
                         ::testing::Values(vextest::DatabaseEngine::SQLite, vextest::DatabaseEngine::PostgreSQL),
                         vextest::engineName);

} // namespace
