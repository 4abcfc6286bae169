// Vexdbview itself, started offscreen: a password given on its command line
// leaves the process list once it runs, and the program says so.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace {

class VexdbviewProgramTest : public ::testing::Test {
protected:
    void start(const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        explorer.setProcessEnvironment(environment);
        explorer.start(QStringLiteral(VEXDBVIEW_PATH), arguments);
        ASSERT_TRUE(explorer.waitForStarted());
    }
    void TearDown() override
    {
        explorer.kill();
        explorer.waitForFinished();
    }

    QByteArray procFile(const char *name) const
    {
        return vextest::readAll(QStringLiteral("/proc/%1/%2").arg(explorer.processId()).arg(QLatin1String(name)));
    }

    QProcess explorer;
};

TEST_F(VexdbviewProgramTest, APasswordOnTheCommandLineLeavesTheProcessListAndTheProgramSaysSo)
{
    start({QStringLiteral("Provider=PostgreSQL;Data Source=nowhere;User ID=op;Password=\"s3 cr;et\";")});
    QByteArray said;
    ASSERT_TRUE(vextest::waitUntil([&] {
        explorer.waitForReadyRead(100);
        said += explorer.readAllStandardError();
        return said.contains("password is now hidden from the process list") || explorer.state() != QProcess::Running;
    })) << said.toStdString();
    ASSERT_EQ(explorer.state(), QProcess::Running) << said.toStdString();
    const QByteArray arguments = procFile("cmdline");
    EXPECT_FALSE(arguments.contains("s3")) << arguments.toStdString();
    EXPECT_TRUE(arguments.contains("User ID=op;Password=***;")) << arguments.toStdString();
    EXPECT_FALSE(arguments.contains("****")) << "nothing of the password's length";
    EXPECT_FALSE(procFile("environ").contains("s3 cr"));
}

} // namespace
