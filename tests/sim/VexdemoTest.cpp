// vexdemo, what `make run` runs: one production cycle through Vexconsole on
// the simulated programmer, in a private folder, leaving nothing behind.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>

namespace {

class Vexdemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir().mkpath(home.filePath("config")));
        vextest::writeFile(home.filePath("config/Tools.ini"), "[Ports]\r\nCOM1=/dev/null\r\n");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The caller's own settings, which the demo must leave alone.
        environment.insert("VEXTRON_CONFIG_DIR", home.filePath("config"));
        environment.insert("TMPDIR", home.filePath("tmp"));
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        environment.insert("XDG_CONFIG_HOME", home.filePath("xdg-config"));
        for (const char *folder : {"tmp", "data", "xdg-config"})
            ASSERT_TRUE(QDir().mkpath(home.filePath(folder)));
        demo.setProcessEnvironment(environment);
        demo.setProcessChannelMode(QProcess::MergedChannels);
    }

    // The simulator's process number the demo announced; 0 before it did.
    qint64 simulatorProcess() const
    {
        const QRegularExpression announced("simulated programmer \\(process (\\d+)\\)");
        const auto match = announced.match(QString::fromLocal8Bit(output));
        return match.hasMatch() ? match.captured(1).toLongLong() : 0;
    }

    void expectNothingLeft()
    {
        const qint64 sim = simulatorProcess();
        ASSERT_GT(sim, 0) << output.toStdString();
        EXPECT_NE(::kill(pid_t(sim), 0), 0) << "the simulator is still running";
        EXPECT_EQ(vextest::readAll(home.filePath("config/Tools.ini")), QByteArray("[Ports]\r\nCOM1=/dev/null\r\n"));
        for (const char *folder : {"tmp", "data", "xdg-config"})
            EXPECT_TRUE(QDir(home.filePath(folder)).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                << folder << " of the caller holds what the demo made";
    }

    QTemporaryDir home;
    QProcess demo;
    QByteArray output;
};

TEST_F(Vexdemo, OneCycleWritesAPassRecordAndExitsWithTheConsolesStatus)
{
    demo.start(QStringLiteral(VEXDEMO_PATH), {});
    ASSERT_TRUE(demo.waitForFinished(120000));
    output = demo.readAll();
    EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(demo.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("CH0\t\tPASS\tNone")) << output.toStdString();
    EXPECT_EQ(output.count("the production record of the cycle:"), 1);
    // The record the cycle made names the project it programmed.
    EXPECT_TRUE(QRegularExpression("\\n  AutoProgram1 +DEMO\\n").match(QString::fromLocal8Bit(output)).hasMatch())
        << output.toStdString();
    EXPECT_TRUE(output.contains("vexdemo: Vexconsole exit status: 0"));
    expectNothingLeft();
}

TEST_F(Vexdemo, ATerminatedDemoStopsTheSimulatorToo)
{
    demo.start(QStringLiteral(VEXDEMO_PATH), {});
    ASSERT_TRUE(vextest::waitUntil([&] {
        output += demo.readAll();
        return output.contains("vexdemo: Vexconsole ") || demo.state() == QProcess::NotRunning;
    }, 60000));
    demo.terminate();
    ASSERT_TRUE(demo.waitForFinished(60000));
    output += demo.readAll();
    expectNothingLeft();
}

} // namespace
