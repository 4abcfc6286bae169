// The configuration commands over a pseudo-terminal against the simulated
// programmer: a project file's configuration into the programmer and the
// channel, pages and stored project names, the override, the device id and
// the panel parameter.
#include "Common/engine/ZenoScriptTestSupport.h"

#include "Common/engine/PatchedProject.h"
#include "Common/engine/StoredProjectsOnSim.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace {

// Runs the configuration commands against a simulated programmer and compares what reached it with
// the bytes of the project file. boardProject writes BOARD.PRJ into the script folder with known
// settings, and cut reads the expected bytes back with an outside tool, so that the code under
// test does not supply its own expected values. The tests then look at three places: the frames
// the simulator recorded, the configuration its target holds, and the channel values in kelvo and
// the engine. Refusals are forced either by a bad argument, where nothing may be sent, or by a
// reply of 0x15, where the frame was sent but not accepted.
class ConfigurationTest : public enginetest::EngineRecordOnSim {
protected:
    // Flash pages of 64 words, a 100 ms flash write time, blank check of
    // flash pages 0 to 2 and no EEPROM range.
    QString boardProject(quint8 family = 0)
    {
        enginetest::ProjectPatches patches;
        // Each entry is an offset in the configuration and the bytes to put there. The last needs
        // its explicit length of 4, because its text starts with a zero byte and would otherwise
        // be taken as empty.
        patches.configuration = {{52, QByteArray(1, char(family))}, {84, QByteArray(1, 64)},
                                 {90, QByteArray(1, 100)}, {106, QByteArray("\x00\x00\x00\x02", 4)}};
        return enginetest::writeProject(scriptFolder() + QStringLiteral("/BOARD.PRJ"), vextest::ProjectSpec{},
                                        patches);
    }

    // Bytes of a file as dd cuts them.
    static QByteArray cut(const QString &file, int skip, int count)
    {
        QProcess dd;
        // With a block size of 1, skip and count are plain byte numbers.
        dd.start(QStringLiteral("dd"), {QStringLiteral("if=") + file, QStringLiteral("bs=1"),
                                        QStringLiteral("skip=%1").arg(skip), QStringLiteral("count=%1").arg(count),
                                        QStringLiteral("status=none")});
        EXPECT_TRUE(dd.waitForFinished(10000));
        return dd.readAllStandardOutput();
    }
};

TEST_F(ConfigurationTest, AProjectFileLoadsItsBaseConfigurationAndSetsTheChannel)
{
    const QString file = boardProject();
    ASSERT_TRUE(run(QStringLiteral("LOADCONFIG #BOARD.PRJ"))) << message.toStdString();
    EXPECT_EQ(message, QStringLiteral("Loaded specified Configuration data Successfully."));
    ASSERT_EQ(sent(LOAD_CONFIG).size(), 1);
    // The frame must carry exactly the 106 bytes that start 32 bytes into the block after the
    // first kBlock bytes of the file.
    EXPECT_EQ(sent(LOAD_CONFIG)[0].data, cut(file, vextest::kBlock + 32, 106));
    EXPECT_EQ(sim.target(0).loadedConfig(), cut(file, vextest::kBlock + 32, 106));
    // Family 0 has no extra block; the next test uses family 20, which does.
    EXPECT_TRUE(sent(LOAD_EXTRA_CONFIG_DATA).isEmpty());
    EXPECT_EQ(kelvo.FlashBlankStart, 0);
    // A page of 64 words is 128 bytes, so the range ends at byte 255, the last one before page 2.
    EXPECT_EQ(kelvo.FlashBlankEnd, 2 * 128 - 1);
    // -1 marks a range that is not there, as 0 would be a valid last address.
    EXPECT_EQ(kelvo.EepromBlankEnd, -1);
    EXPECT_EQ(engine.FWriteLimit, 75); // 100 * 64 / 128 * 1.5

    // READ_CONFIG takes the same into the channel and sends nothing.
    kelvo.FlashBlankEnd = 0;
    ASSERT_TRUE(run(QStringLiteral("READ_CONFIG #BOARD.PRJ")));
    EXPECT_EQ(message, QStringLiteral("Read Confog OK"));
    // Still the one frame of the LOADCONFIG above. The end address was set to 0 before this line,
    // so the 255 below can only have come from READ_CONFIG.
    EXPECT_EQ(sent(LOAD_CONFIG).size(), 1);
    EXPECT_EQ(kelvo.FlashBlankEnd, 255);
}

TEST_F(ConfigurationTest, AnXMEGAProjectAlsoLoadsTheExtraBlock)
{
    const QString file = boardProject(20);
    ASSERT_TRUE(run(QStringLiteral("LOADCONFIG #BOARD.PRJ"))) << message.toStdString();
    ASSERT_EQ(sent(LOAD_EXTRA_CONFIG_DATA).size(), 1);
    // The extra block follows the base configuration directly: 32 + 106 = 138.
    EXPECT_EQ(sent(LOAD_EXTRA_CONFIG_DATA)[0].data, cut(file, vextest::kBlock + 138, 48));

    sim.setReply(0, LOAD_EXTRA_CONFIG_DATA, QByteArray(1, 0x15));
    // Given a value first so that the 0 checked below shows that the failed load cleared it.
    kelvo.Signature = 0x1E950F;
    EXPECT_FALSE(run(QStringLiteral("LOADCONFIG #BOARD.PRJ")));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Error loading the EXTRA Configuration Data into programmer!")));
    EXPECT_EQ(kelvo.Signature, 0);
}

TEST_F(ConfigurationTest, PagesAndTheirFailures)
{
    // With no base project #BASEPROJECT stands for an empty name, which is why its message ends
    // after the dash.
    kelvo.BaseProject.clear();
    const struct {
        const char *line;
        bool passes;
        const char *message;
        int loads;
    } cases[] = {
        {"LOADCONFIG 2", true, "Loaded specified Configuration data Successfully.", 1},
        {"LOADCONFIG", false,
         "No Configuration Page Address has been passed, for e.g enter LoadConfig 2, to load configuration at page 2.",
         0},
        // Two bytes carry the page: a larger one is refused, not cut.
        {"LOADCONFIG 65538", false, "Invalid Configuration Page Address or Project Name has been passed..", 0},
        {"LOADCONFIG #BASEPROJECT", false, "Base Project Not found -  ", 0},
        {"LOADCONFIG #NOFILE.PRJ", false, "Base Project Not found -  NOFILE.PRJ", 0},
    };
    // 65538 is 65536 + 2, so cut to two bytes it would pass for page 2; the count of 0 shows that
    // it was not sent.
    for (const auto &c : cases) {
        // Cleared for each line so that the count below belongs to that line alone.
        sim.clearCounters();
        EXPECT_EQ(run(QString::fromLatin1(c.line)), c.passes) << c.line;
        EXPECT_EQ(message, QString::fromLatin1(c.message)) << c.line;
        EXPECT_EQ(sim.framesReceived(0, LOAD_CONFIG), c.loads) << c.line;
    }
    // Only the first case got through, so the target still holds page 2, sent as two bytes with
    // the high one first.
    EXPECT_EQ(sim.target(0).loadedConfig(), QByteArray("\x00\x02", 2));

    sim.setReply(0, LOAD_CONFIG, QByteArray(1, 0x15));
    EXPECT_FALSE(run(QStringLiteral("LOADCONFIG 2")));
    EXPECT_EQ(message, QStringLiteral("Error loading Configuration Data into programmer!\nThis is usually caused by "
                                      "out of date firmware.\nPlease update your Programmer Firmware."));
}

TEST_F(ConfigurationTest, AStoredProjectLoadsByNameAtItsPage)
{
    // The pages come back in the order of the names, so pages[1] belongs to SECOND.
    const QList<int> pages = enginetest::storeProjects(sim, {"FIRST", "SECOND"});
    // With a "$" name READ_CONFIG does send a frame, unlike with a project file: the programmer is
    // told the page of the stored project.
    ASSERT_TRUE(run(QStringLiteral("READ_CONFIG $SECOND"))) << message.toStdString();
    ASSERT_EQ(sent(LOAD_CONFIG).size(), 1);
    EXPECT_EQ(sent(LOAD_CONFIG)[0].data, QByteArray() + char(pages[1] >> 8) + char(pages[1] & 0xFF));

    EXPECT_FALSE(run(QStringLiteral("LOADCONFIG $THIRD")));
    EXPECT_EQ(message, QStringLiteral("Invalid Configuration Page Address or Project Name has been passed.."));
    // The unknown name was refused before anything was sent, so the count has not moved.
    EXPECT_EQ(sent(LOAD_CONFIG).size(), 1);
}

TEST_F(ConfigurationTest, TheBaseAndProgrammingProjectsStandForTheLine)
{
    boardProject();
    kelvo.BaseProject = QStringLiteral("BOARD.PRJ");
    // While no programming project is set, #PROGPROJECT falls back on the base project.
    EXPECT_TRUE(run(QStringLiteral("LOADCONFIG #PROGPROJECT"))) << message.toStdString();
    kelvo.ProgrammingProject = QStringLiteral("OTHER.PRJ");
    // BOARD.PRJ could still be loaded, so the failure naming OTHER.PRJ shows that the programming
    // project goes first and that a missing one does not fall back.
    EXPECT_FALSE(run(QStringLiteral("LOADCONFIG #PROGPROJECT")));
    EXPECT_EQ(message, QStringLiteral("Base Project Not found -  OTHER.PRJ"));
}

TEST_F(ConfigurationTest, OverrideDeviceIdAndParameter)
{
    ASSERT_TRUE(run(QStringLiteral("SetConfigOverride #board.prj#PsuVoltage=5")));
    EXPECT_EQ(kelvo.ConfigOverride, QStringLiteral("#BOARD.PRJ#PSUVOLTAGE=5"));
    // The text after the first space is the argument alone, and the override takes its place
    // whole.
    EXPECT_EQ(engine.GetLoadConfigCommand(0).section(u' ', 1), kelvo.ConfigOverride);

    ASSERT_TRUE(run(QStringLiteral("SETTARGETDEVICE")));
    // Without a number the line selects device 1.
    EXPECT_EQ(kelvo.DeviceId, 1);
    ASSERT_TRUE(run(QStringLiteral("SETTARGETDEVICE 7")));
    EXPECT_EQ(kelvo.DeviceId, 7);

    message = QStringLiteral("kept");
    ASSERT_TRUE(run(QStringLiteral("DISPLAYPARAMETER Batch = a12")));
    EXPECT_EQ(message, QStringLiteral("kept"));
    bool shown = false;
    // The rows are searched because the place of the parameter among them is not fixed. The
    // caption and value must match without the spaces that stood around "=".
    for (int row = 0; row < kelvo.InfoRowCount(); ++row)
        shown = shown || (kelvo.InfoRow(row).caption == QStringLiteral("Batch") && kelvo.InfoRow(row).values.contains(QStringLiteral("a12")));
    EXPECT_TRUE(shown);
}

TEST_F(ConfigurationTest, ADisplayedFieldComesFromTheRecord)
{
    if (!useDatabase())
        GTEST_SKIP() << "no database";
    database.set(id, QStringLiteral("Batch_ID"), QStringLiteral("B-77"));
    // The value starts with "@", so it names a field; the panel must show what that field holds
    // and not the name.
    ASSERT_TRUE(run(QStringLiteral("DISPLAYPARAMETER Batch=@PROGSTATUS.BATCH_ID"))) << message.toStdString();
    bool shown = false;
    for (int row = 0; row < kelvo.InfoRowCount(); ++row)
        shown = shown || kelvo.InfoRow(row).values.contains(QStringLiteral("B-77"));
    EXPECT_TRUE(shown);
}

} // namespace
