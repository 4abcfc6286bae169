// Vexupload as a program: one instance per user.
#include "platform/WindowBeacon.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

// Runs the built Vexupload as a separate process on Qt's offscreen platform, so no screen is
// needed. startUntilShown() starts it and polls until its window answers, and the tests then look
// at a second process or at the disk. Each test kills its program and waits for its end, since an
// instance still running would make the next start bow out at once.
QProcessEnvironment offscreen()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// Starts Vexupload's download wizard and waits until its window is announced.
::testing::AssertionResult startUntilShown(QProcess &program, const QProcessEnvironment &environment)
{
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VEXUPLOAD_PATH), {QStringLiteral("-Download")});
    if (!program.waitForStarted(30000))
        return ::testing::AssertionFailure() << program.errorString().toStdString();
    QDeadlineTimer deadline(60000);
    // Also ends when the program exits early, so a crash is reported with its error output instead
    // of after a minute.
    while (!deadline.hasExpired() && program.state() == QProcess::Running) {
        if (platform::showWindowOfClass(QStringLiteral("TfVexupload")))
            return ::testing::AssertionSuccess();
        // Serves as the pause between two polls, and returns sooner if the program ends.
        program.waitForFinished(50);
    }
    return ::testing::AssertionFailure() << "no window: " << program.readAllStandardError().toStdString();
}

TEST(VexuploadProgram, SecondStartAsksTheFirstToShowItselfAndEndsWithZero)
{
    QProcess first;
    // Set up before the start, because a failing ASSERT returns from the test and must not leave
    // the process behind.
    const auto stopFirst = qScopeGuard([&first] {
        first.kill();
        first.waitForFinished(30000);
    });
    ASSERT_TRUE(startUntilShown(first, offscreen()));

    QProcess second;
    second.setProcessEnvironment(offscreen());
    second.start(QStringLiteral(VEXUPLOAD_PATH), {});
    // A second start that opened its own window would keep running and fail here on the time
    // limit.
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
}

// The error log is made by a crash only, in the per-user data folder.
TEST(VexuploadProgram, AStartLeavesNoErrorLogInTheProgramFolderNorInTheUsersData)
{
    const QString programLog = QFileInfo(QStringLiteral(VEXUPLOAD_PATH)).dir().filePath(QStringLiteral("VexuploadErrors.log"));
    QFile::remove(programLog); // one an earlier build left
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    QProcessEnvironment environment = offscreen();
    // Sends the per-user data to an empty folder, so a log from the user's real sessions cannot
    // affect the result.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    QProcess program;
    const auto stop = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished(30000);
    });
    ASSERT_TRUE(startUntilShown(program, environment));
    EXPECT_FALSE(QFileInfo::exists(programLog));
    EXPECT_FALSE(QFileInfo::exists(data.filePath(QStringLiteral("Vextron/VexuploadErrors.log"))));
}

} // namespace
