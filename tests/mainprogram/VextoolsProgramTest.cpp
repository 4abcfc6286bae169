// Vextools as a program, from a program folder of its own (the program, the
// device library and a stand-in "default.rst"): one window per user, and the
// window on real X screens of the two sizes the suite is laid out for.
#include "platform/ProgramFolders.h"
#include "platform/WindowBeacon.h"
#include "support/ExternalTools.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

const QString kWindowClass = QStringLiteral("TfVextron");

// Where the GUI tests leave their pictures: <build folder>/snapshots.
QString snapshotFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../snapshots"));
}

// A program folder with Vextools, its Lib and the stand-in library file.
class ProgramFolder {
public:
    ProgramFolder()
    {
        const QString program = path() + "/Vextools";
        // A hard link when the build is on the same disk; a copy otherwise.
        if (::link(VEXTOOLS_PATH, QFile::encodeName(program).constData()) != 0) {
            EXPECT_TRUE(QFile::copy(VEXTOOLS_PATH, program));
        }
        const QDir library(QFileInfo(VEXTOOLS_PATH).absolutePath() + "/Lib");
        QDir().mkpath(path() + "/Lib");
        for (const QString &name : library.entryList({"*.xml"}, QDir::Files))
            EXPECT_TRUE(QFile::copy(library.filePath(name), path() + "/Lib/" + name));
        EXPECT_TRUE(QFile::copy(vextest::fixturePath("mainprogram/default.rst"), path() + "/default.rst"));
    }
    QString path() const { return m_folder.path(); }
    QString program() const { return path() + "/Vextools"; }

private:
    QTemporaryDir m_folder;
};

QProcessEnvironment environment(const QString &platform)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", platform);
    return env;
}

// Starts Vextools and waits until its window is announced, which happens
// once it is shown.
void startAndWaitForWindow(QProcess &process, const ProgramFolder &folder, const QProcessEnvironment &env)
{
    process.setProcessEnvironment(env);
    process.start(folder.program(), {"/AUTORUN"});
    ASSERT_TRUE(process.waitForStarted(30000));
    const bool shown = vextest::waitUntil(
        [&process] {
            process.waitForFinished(20);
            return process.state() != QProcess::Running || platform::showWindowOfClass(kWindowClass);
        },
        120000);
    ASSERT_TRUE(shown && process.state() == QProcess::Running)
        << process.readAllStandardError().toStdString();
}

void stop(QProcess &process)
{
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
}

TEST(VextoolsProgram, ASecondStartBringsTheFirstForwardAndEndsWithZero)
{
    ProgramFolder folder;
    QProcess first;
    startAndWaitForWindow(first, folder, environment("offscreen"));
    const auto stopFirst = qScopeGuard([&first] { stop(first); });

    QProcess second;
    second.setProcessEnvironment(environment("offscreen"));
    second.start(folder.program(), {});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
}

// An X server of its own on a free display, for as long as it lives.
class XvfbScreen {
public:
    XvfbScreen(int width, int height)
    {
        m_server.start("Xvfb", {"-displayfd", "1", "-screen", "0", QStringLiteral("%1x%2x24").arg(width).arg(height),
                                "-nolisten", "tcp"});
        if (!m_server.waitForStarted(30000))
            return;
        vextest::waitUntil([this] {
            m_server.waitForReadyRead(20);
            m_display += QString::fromLatin1(m_server.readAllStandardOutput());
            return m_display.endsWith(u'\n') || m_server.state() != QProcess::Running;
        });
        m_display = m_display.trimmed();
    }
    ~XvfbScreen()
    {
        m_server.terminate();
        m_server.waitForFinished(10000);
    }
    // ":n", or empty when the server did not start.
    QString display() const { return m_display.isEmpty() ? QString() : u':' + m_display; }

private:
    QProcess m_server;
    QString m_display;
};

// The number of colours of a picture of the whole screen, 0 when none was taken.
int screenColours(const QString &display, const QString &picture)
{
    if (!vextest::runTool("import", {"-display", display, "-window", "root", picture}))
        return 0;
    const std::optional<QByteArray> colours = vextest::runTool("identify", {"-format", "%k", picture});
    return colours ? colours->trimmed().toInt() : 0;
}

TEST(VextoolsProgram, TheWindowFillsRealScreensOfBothSizes)
{
    if (!vextest::hasTool("Xvfb") || !vextest::hasTool("import"))
        GTEST_SKIP() << "Xvfb and ImageMagick's import are needed (scripts/install-deps)";
    ProgramFolder folder;
    for (const auto &[width, height] : {std::pair{1280, 800}, std::pair{1024, 768}}) {
        SCOPED_TRACE(width);
        XvfbScreen screen(width, height);
        ASSERT_FALSE(screen.display().isEmpty());
        QProcessEnvironment env = environment("xcb");
        env.insert("DISPLAY", screen.display());
        QProcess vextools;
        startAndWaitForWindow(vextools, folder, env);
        const auto stopVextools = qScopeGuard([&vextools] { stop(vextools); });

        // The window paints after it is announced; the picture is taken
        // again until it shows more than the empty screen's one colour.
        const QString picture =
            snapshotFolder() + QStringLiteral("/Vextools_Xvfb_%1x%2.png").arg(width).arg(height);
        QDir().mkpath(snapshotFolder());
        int colours = 0;
        EXPECT_TRUE(vextest::waitUntil([&] { return (colours = screenColours(screen.display(), picture)) > 8; }, 60000))
            << "colours on the screen: " << colours;
    }
}

} // namespace
