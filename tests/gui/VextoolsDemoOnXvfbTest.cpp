// `make vextools-demo`'s script on a private Xvfb server: Vextools' main
// window shows beside the simulated programmer holding the demo, and however
// the demo ends (Vextools closing, or the script told to stop) the simulator,
// Vextools and the private folder are gone with it; a simulator that ends
// first is reported while Vextools stays.
#include "support/TestSupport.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace {

// Bounds each wait by itself: one for the process ids, another for the main window. Both waits
// also end when the script exits, so a failed start is reported at once.
constexpr int kStartTimeoutMs = 120000;

struct WayOut {
    const char *name;
    bool vextoolsCloses; // otherwise the script itself is told to stop
    // Comes before the way out and does not replace it: the simulator gets SIGINT first, then
    // vextoolsCloses still picks how the demo ends. Rows that leave it out get false.
    bool simulatorEndsFirst = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of WayOut;
// without it a failing case prints the raw bytes of the struct.
void PrintTo(const WayOut &way, std::ostream *out)
{
    *out << way.name;
}

const WayOut kWaysOut[] = {
    {"VextoolsCloses", true}, {"ScriptIsStopped", false}, {"SimulatorEndsFirst", true, true}};

bool processExists(qint64 pid)
{
    // Signal 0 delivers nothing and only asks whether the process is there. A refusal such as
    // EPERM still means that it exists, so only ESRCH counts as gone. An id of 0 addresses the
    // test's own process group and yields true.
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

// What the script said so far, and the process ids and folder it named.
struct DemoOutput {
    QString text;
    qint64 simulator = 0;
    qint64 vextools = 0;
    QString folder;

    void read(QProcess &demo)
    {
        // Output arrives in pieces, so it is collected and the whole text is matched again on each
        // call. A line cut at "(process 12" gives no match until its closing parenthesis has come,
        // so half an id is never taken. What has not been said yet stays 0 or empty.
        text += QString::fromLocal8Bit(demo.readAllStandardOutput());
        const auto captured = [this](const char *pattern) {
            return QRegularExpression(QLatin1String(pattern)).match(text).captured(1);
        };
        simulator = captured("simulated programmer \\(process (\\d+)\\)").toLongLong();
        vextools = captured("Vextools \\(process (\\d+)\\)").toLongLong();
        folder = captured("the demo project is in (\\S+) \\(");
    }
};

class VextoolsDemoOnXvfbTest : public ::testing::TestWithParam<WayOut> {};

TEST_P(VextoolsDemoOnXvfbTest, MainWindowShowsAndTheSimulatorEndsWithTheDemo)
{
    for (const char *needed : {"Xvfb", "xwininfo"})
        if (QStandardPaths::findExecutable(QLatin1String(needed)).isEmpty())
            GTEST_SKIP() << needed << " is not installed (scripts/install-deps)";
    vextest::XvfbServer server{QStringLiteral("1280x800")};
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";

    // The platform is set as well as the display: an inherited QT_QPA_PLATFORM such as offscreen
    // would leave the Xvfb server without a window to find.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess demo;
    demo.setProcessEnvironment(environment);
    demo.start(QStringLiteral("bash"),
               {QStringLiteral(VEXTOOLS_DEMO_SCRIPT), QFileInfo(QStringLiteral(VEXTOOLS_PATH)).absolutePath()});
    ASSERT_TRUE(demo.waitForStarted(10000)) << demo.errorString().toStdString();
    // Declared after demo, so it runs before the QProcess is destroyed, also when an ASSERT
    // returns early. The script then gets SIGTERM and time to clean up, where the destructor of
    // QProcess would kill it outright. After a normal end it does nothing.
    const auto stopDemo = qScopeGuard([&demo] {
        if (demo.state() != QProcess::NotRunning) {
            demo.terminate();
            demo.waitForFinished(30000);
        }
    });

    DemoOutput said;
    // The wait also succeeds when the script has exited, which is why the id is tested again after
    // it: an exit without a Vextools line leaves 0 and fails here.
    ASSERT_TRUE(vextest::waitUntil([&] {
        demo.waitForReadyRead(50);
        said.read(demo);
        return said.vextools != 0 || demo.state() != QProcess::Running;
    }, kStartTimeoutMs) && said.vextools != 0)
        << "the demo did not start Vextools:\n" << said.text.toStdString() << demo.readAllStandardError().toStdString();
    // From here on the ids are passed to kill, where 0 would send the signal to the test's own
    // process group.
    ASSERT_NE(said.simulator, 0);
    EXPECT_TRUE(QFileInfo::exists(said.folder + QStringLiteral("/Demo.PRJ"))) << said.folder.toStdString();

    EXPECT_TRUE(vextest::waitUntil([&] {
        return !server.viewableWindow(QStringLiteral("Vextron Vextools")).isEmpty() || demo.state() != QProcess::Running;
    }, kStartTimeoutMs) && demo.state() == QProcess::Running)
        << "no main window showed:\n" << said.text.toStdString() << demo.readAllStandardError().toStdString();
    EXPECT_TRUE(processExists(said.simulator)) << "the simulator ended before Vextools";
    // Vextools' settings, Qt's own (the file dialogs' history), its data and
    // its temporary files all lie in the demo's folder.
    const QString work = QFileInfo(said.folder).absolutePath() + u'/';
    // Linux keeps the environment a process was started with here, as NAME=value entries parted by
    // zero bytes. It can be read only while Vextools runs, so this comes before the demo is ended.
    const QList<QByteArray> vextoolsEnvironment = vextest::readAll(QStringLiteral("/proc/%1/environ").arg(said.vextools)).split('\0');
    for (const QByteArray name : {"VEXTRON_CONFIG_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR"}) {
        // The equals sign belongs to the search, so a longer name that starts the same way is not
        // taken for this one.
        const auto entry = std::find_if(vextoolsEnvironment.cbegin(), vextoolsEnvironment.cend(),
                                        [&](const QByteArray &e) { return e.startsWith(name + '='); });
        ASSERT_NE(entry, vextoolsEnvironment.cend()) << name.constData() << " is not set for Vextools";
        // Skips the name and its equals sign: for TMPDIR that is 7 characters, which leaves the
        // bare path.
        EXPECT_TRUE(QString::fromLocal8Bit(entry->mid(name.size() + 1)).startsWith(work)) << entry->constData();
    }

    if (GetParam().simulatorEndsFirst) {
        ::kill(pid_t(said.simulator), SIGINT);
        EXPECT_TRUE(vextest::waitUntil([&] {
            demo.waitForReadyRead(50);
            said.read(demo);
            return said.text.contains(QLatin1String("the simulated programmer has ended"));
        }, 30000)) << said.text.toStdString();
        EXPECT_TRUE(processExists(said.vextools)) << "Vextools ended with the simulator";
    }
    // Either Vextools is closed and the script has to notice by itself, or the script gets SIGTERM
    // and has to end the other two.
    if (GetParam().vextoolsCloses)
        ::kill(pid_t(said.vextools), SIGTERM);
    else
        demo.terminate();
    // The checks below hold only once the script has finished its clean-up, so a timeout ends the
    // test here.
    ASSERT_TRUE(demo.waitForFinished(30000)) << "the demo did not end";
    EXPECT_FALSE(processExists(said.simulator)) << "the simulator outlived the demo";
    EXPECT_FALSE(processExists(said.vextools)) << "Vextools outlived the demo";
    EXPECT_FALSE(QDir(said.folder).exists()) << "the private folder was left: " << said.folder.toStdString();
}

// With VEXTOOLS_DEMO_DIR (make vextools-demo DEMO_DIR=...) the demo runs in
// that folder and leaves it: the next run finds the settings of the last
// one, not fresh ones.
TEST(VextoolsDemoKeptOnXvfbTest, AKeptFolderServesTheNextRun)
{
    for (const char *needed : {"Xvfb", "xwininfo"})
        if (QStandardPaths::findExecutable(QLatin1String(needed)).isEmpty())
            GTEST_SKIP() << needed << " is not installed (scripts/install-deps)";
    vextest::XvfbServer server{QStringLiteral("1280x800")};
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Only a path: the folder does not exist yet, and the first run has to make it. It lies in
    // home, so it goes when the test ends.
    const QString kept = home.filePath(QStringLiteral("kept-demo"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("VEXTOOLS_DEMO_DIR"), kept);
    // One run: Vextools shows, then closes as told.
    const auto runOnce = [&]() -> DemoOutput {
        // Each run has its own process and output. The lambda returns a value, so ASSERT macros
        // cannot be used in it; failures are recorded with EXPECT and the output read so far is
        // returned.
        QProcess demo;
        demo.setProcessEnvironment(environment);
        demo.start(QStringLiteral("bash"),
                   {QStringLiteral(VEXTOOLS_DEMO_SCRIPT), QFileInfo(QStringLiteral(VEXTOOLS_PATH)).absolutePath()});
        DemoOutput said;
        if (!demo.waitForStarted(10000))
            return said;
        const bool shown = vextest::waitUntil([&] {
            demo.waitForReadyRead(50);
            said.read(demo);
            return (said.vextools != 0 && !server.viewableWindow(QStringLiteral("Vextron Vextools")).isEmpty())
                   || demo.state() != QProcess::Running;
        }, kStartTimeoutMs);
        EXPECT_TRUE(shown && said.vextools != 0) << said.text.toStdString();
        // Without an id there is no Vextools to signal, and kill with 0 would hit the test itself,
        // so the script is stopped instead.
        if (said.vextools != 0)
            ::kill(pid_t(said.vextools), SIGTERM);
        else
            demo.terminate();
        EXPECT_TRUE(demo.waitForFinished(30000)) << "the demo did not end";
        return said;
    };

    const DemoOutput first = runOnce();
    EXPECT_TRUE(first.text.contains(QStringLiteral("is kept for the next run"))) << first.text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(kept + QStringLiteral("/ac_vexdesk.db")));
    EXPECT_FALSE(processExists(first.simulator)) << "the simulator outlived the demo";
    // A setting of the user's, which a fresh start would not have.
    const QString settings = kept + QStringLiteral("/config/Tools.ini");
    // Must hold before the file is opened: Append creates a missing file, and the mark would then
    // be found at the end although the demo had never written its settings there.
    ASSERT_TRUE(QFileInfo::exists(settings));
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The leading line break starts the section on a line of its own even if the last line of the
    // file has no end.
    file.write("\r\n[KeptByTheUser]\r\nMark=1\r\n");
    file.close();

    const DemoOutput second = runOnce();
    // The parents are compared, as in the test above: both runs must have worked in the same
    // folder.
    EXPECT_EQ(QFileInfo(second.folder).absolutePath(), QFileInfo(first.folder).absolutePath());
    EXPECT_TRUE(vextest::readAll(settings).contains("[KeptByTheUser]"));
}

// The way's name becomes the end of the test name, as in ".../ScriptIsStopped". GoogleTest takes
// only letters, digits and underscores there, and each name once.
INSTANTIATE_TEST_SUITE_P(Demo, VextoolsDemoOnXvfbTest, ::testing::ValuesIn(kWaysOut),
                         [](const ::testing::TestParamInfo<WayOut> &info) { return std::string(info.param.name); });

} // namespace
