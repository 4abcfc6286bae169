#pragma once
// Vexconsole as the production line starts it: a child process on private
// settings, talking to the simulated programmer on a pseudo-terminal.

#include "Common/database/AdoConnection.h"
#include "Common/link/ZenoComs.h"
#include "platform/RegIniFile.h"
#include "sim/SimProgrammer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace consoletest {

struct RunResult {
    int exitCode = -1;
    QStringList lines;
    QString errors;

    bool has(const QString &line) const { return lines.contains(line); }
};

// Each row's fields of a statement on that database, joined by tabs.
inline QStringList tableRows(const QString &connectionString, const QString &statement)
{
    TADOConnection connection;
    connection.SetConnectionString(connectionString);
    QSqlQuery query = connection.Execute(statement);
    QStringList rows;
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < query.record().count(); ++i)
            fields << query.value(i).toString();
        rows << fields.join(u'\t');
    }
    return rows;
}

class ConsoleProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(configDir.isValid());
        ASSERT_TRUE(workDir.isValid());
        sim.addNode(0);
    }

    // The settings the child reads.
    platform::TRegIniFile settings()
    {
        qputenv("VEXTRON_CONFIG_DIR", QFile::encodeName(configDir.path()));
        platform::TRegIniFile store(QStringLiteral("Software\\Vextron\\Tools"));
        return store;
    }
    void TearDown() override
    {
        qputenv("VEXTRON_CONFIG_DIR", QFile::encodeName(vextest::sandboxRoot() + "/config/Vextron"));
    }

    // COM1 is the simulator's pseudo-terminal.
    void startSim()
    {
        sim.start();
        ASSERT_TRUE(settings().WriteString("Ports", "COM1", sim.portPath()));
    }

    // unset: environment variables the child does not get.
    void start(QProcess &process, const QStringList &arguments, const QStringList &unset = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name : unset)
            environment.remove(name);
        environment.insert("VEXTRON_CONFIG_DIR", configDir.path());
        environment.insert("VEXTEST_WORD", QString::fromUtf8("caf\xC3\xA9"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(workDir.path());
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    static RunResult finish(QProcess &process)
    {
        EXPECT_TRUE(process.state() == QProcess::NotRunning || process.waitForFinished(60000));
        RunResult result;
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
        if (!result.lines.isEmpty() && result.lines.last().isEmpty())
            result.lines.removeLast();
        result.errors = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // Unattended: nothing is typed, so a question meets the end of the input.
    RunResult run(const QStringList &arguments, const QStringList &unset = {})
    {
        QProcess process;
        start(process, arguments, unset);
        process.closeWriteChannel();
        return finish(process);
    }

    // A cycle on the board in the socket, which leaves it once the cycle
    // waits for that.
    RunResult runUntilBoardLeaves(const QStringList &arguments)
    {
        const int waitsBefore = sim.framesReceived(0, GO_WAIT_DISCONNECT);
        QProcess process;
        start(process, arguments);
        process.closeWriteChannel();
        const QDeadlineTimer deadline(60000);
        while (!process.waitForFinished(20) && !deadline.hasExpired())
            if (sim.framesReceived(0, GO_WAIT_DISCONNECT) > waitsBefore)
                sim.setTargetConnected(0, false);
        return finish(process);
    }

    QString program = QStringLiteral(VEXCONSOLE_PATH); // the build's, unless a test has its own folder
    QTemporaryDir configDir;
    QTemporaryDir workDir;
    vextest::SimProgrammer sim;
};

} // namespace consoletest
