// vexdemo: one production cycle on the simulated programmer, the way a line
// runs it, in a private settings folder that is removed afterwards.
//
// It starts vexsim with the demo project stored in it, runs
//   Vexconsole DIR/Demo.PRJ /CREATEDATABASERECORD /AUTOPROGRAM=Demo
// against it, prints the production record the cycle wrote (read back through
// the suite's own database connection) and the console's exit status, and
// stops the simulator on every way out, Ctrl-C and SIGTERM included. Its exit
// status is the console's. `make run` runs it.

#include "Common/database/AdoConnection.h"
#include "platform/RegIniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>

namespace {

constexpr int kStartTimeoutMs = 30000;
constexpr int kStepMs = 100;
const QString kComNumber = QStringLiteral("1");

volatile std::sig_atomic_t g_signal = 0;

void noteSignal(int number)
{
    g_signal = number;
}

void say(const QString &text)
{
    std::printf("vexdemo: %s\n", qPrintable(text));
    std::fflush(stdout);
}

// Waits for vexsim's last start-up line; false when it ended or never said it.
bool waitUntilServing(QProcess &sim)
{
    QByteArray seen;
    for (int waited = 0; waited < kStartTimeoutMs && g_signal == 0; waited += kStepMs) {
        if (sim.state() == QProcess::NotRunning)
            return false;
        if (sim.waitForReadyRead(kStepMs)) {
            seen += sim.readAllStandardOutput();
            if (seen.contains("Ctrl-C ends"))
                return true;
        }
    }
    return false;
}

void stop(QProcess &sim)
{
    if (sim.state() == QProcess::NotRunning)
        return;
    sim.terminate();
    if (!sim.waitForFinished(5000)) {
        sim.kill();
        sim.waitForFinished(5000);
    }
}

// Runs the console to its end; a signal that reached this program is passed
// on once, so the console closes its cycle as aborted.
int runConsole(QProcess &console)
{
    bool passedOn = false;
    while (!console.waitForFinished(kStepMs)) {
        if (console.state() == QProcess::NotRunning)
            break;
        if (g_signal != 0 && !passedOn) {
            ::kill(pid_t(console.processId()), g_signal);
            passedOn = true;
        }
    }
    return console.exitStatus() == QProcess::NormalExit ? console.exitCode() : 1;
}

void printNewestRecord(const QString &connectionString)
{
    try {
        TADOConnection connection;
        connection.SetConnectionString(connectionString);
        connection.Open();
        QSqlQuery rows = connection.Execute(QStringLiteral("SELECT * FROM ProgStatus ORDER BY Id DESC"));
        if (!rows.next()) {
            say(QStringLiteral("no production record was written"));
            return;
        }
        say(QStringLiteral("the production record of the cycle:"));
        const QSqlRecord record = rows.record();
        for (int i = 0; i < record.count(); ++i)
            if (!rows.value(i).isNull())
                std::printf("  %-20s %s\n", qPrintable(record.fieldName(i)), qPrintable(rows.value(i).toString()));
    } catch (const std::exception &error) {
        say(QStringLiteral("cannot read the production record: ") + QString::fromLocal8Bit(error.what()));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::signal(SIGINT, noteSignal);
    std::signal(SIGTERM, noteSignal);

    const QString programs = QCoreApplication::applicationDirPath();
    QTemporaryDir work;
    if (!work.isValid()) {
        say(QStringLiteral("cannot create a private folder: ") + work.errorString());
        return 1;
    }
    // The demo's settings and database are its own: the user's are never touched.
    const QString config = work.filePath(QStringLiteral("config"));
    qputenv("VEXTRON_CONFIG_DIR", QFile::encodeName(config));
    // Per-user data and Qt's own settings too.
    qputenv("XDG_DATA_HOME", QFile::encodeName(work.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.filePath(QStringLiteral("xdg-config"))));
    const QString database = work.filePath(QStringLiteral("ac_vexdesk.db"));
    if (!QFile::copy(programs + QStringLiteral("/DB/ac_vexdesk.db"), database)) {
        say(QStringLiteral("cannot copy the shipped database from ") + programs + QStringLiteral("/DB"));
        return 1;
    }
    const QString connection = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(database);
    platform::TRegIniFile settings(QStringLiteral("Software\\Vextron\\Tools"));
    if (!settings.WriteString(QStringLiteral("DB"), QStringLiteral("Connection"), connection)) {
        say(QStringLiteral("cannot write the private settings: ") + settings.errorString());
        return 1;
    }

    const QString demo = work.filePath(QStringLiteral("demo"));
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(programs + QStringLiteral("/vexsim"), {QStringLiteral("--com"), kComNumber, QStringLiteral("--demo"), demo});
    if (!sim.waitForStarted(kStartTimeoutMs) || !waitUntilServing(sim)) {
        say(QStringLiteral("the simulated programmer did not start"));
        stop(sim);
        return 1;
    }
    say(QStringLiteral("simulated programmer (process %1) on COM").arg(sim.processId()) + kComNumber
        + QStringLiteral(", demo project in ") + demo);

    QProcess console;
    console.setProcessChannelMode(QProcess::ForwardedChannels);
    const QStringList arguments = {QDir(demo).filePath(QStringLiteral("Demo.PRJ")),
                                   QStringLiteral("/CREATEDATABASERECORD"), QStringLiteral("/AUTOPROGRAM=Demo")};
    say(QStringLiteral("Vexconsole ") + arguments.join(QLatin1Char(' ')));
    console.start(programs + QStringLiteral("/Vexconsole"), arguments);
    int status = 1;
    if (console.waitForStarted(kStartTimeoutMs))
        status = runConsole(console);
    else
        say(QStringLiteral("Vexconsole did not start: ") + console.errorString());
    stop(sim);

    printNewestRecord(connection);
    say(QStringLiteral("Vexconsole exit status: ") + QString::number(status));
    return status;
}
