// Vexupload as a program: one instance per user.
#include "platform/WindowBeacon.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QScopeGuard>

namespace {

QProcessEnvironment offscreen()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

TEST(VexuploadProgram, SecondStartAsksTheFirstToShowItselfAndEndsWithZero)
{
    QProcess first;
    first.setProcessEnvironment(offscreen());
    first.start(QStringLiteral(VEXUPLOAD_PATH), {QStringLiteral("-Download")});
    ASSERT_TRUE(first.waitForStarted(30000));
    const auto stopFirst = qScopeGuard([&first] {
        first.kill();
        first.waitForFinished(30000);
    });
    // The first instance answers once its window is announced.
    QDeadlineTimer deadline(60000);
    bool announced = false;
    while (!announced && !deadline.hasExpired() && first.state() == QProcess::Running) {
        announced = platform::showWindowOfClass(QStringLiteral("TfVexupload"));
        if (!announced)
            first.waitForFinished(50);
    }
    ASSERT_TRUE(announced) << first.readAllStandardError().toStdString();

    QProcess second;
    second.setProcessEnvironment(offscreen());
    second.start(QStringLiteral(VEXUPLOAD_PATH), {});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
}

} // namespace
