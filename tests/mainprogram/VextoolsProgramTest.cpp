// Vextools as a program, from a program folder of its own (the program, the
// device library and a stand-in "default.rst"): one window per user. Its
// window on real X screens is among the programs of gui/ProgramsOnXvfbTest.
#include "platform/ProgramFolders.h"
#include "platform/WindowBeacon.h"
#include "support/ProgramFolder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>

namespace {

const QString kWindowClass = QStringLiteral("TfVextron");

using vextest::ProgramFolder;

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
    ProgramFolder folder{QStringLiteral(VEXTOOLS_PATH)};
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

} // namespace
