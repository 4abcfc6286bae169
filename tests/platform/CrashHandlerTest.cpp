// The crash reporter: where its log goes and what a crash writes there.
#include "platform/CrashHandler.h"
#include "platform/ProgramFolders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <csignal>

namespace {

// Each case runs in a child of its own: the reporter is process-wide.
TEST(CrashHandlerDeathTest, FatalSignalWritesTheStackIntoTheLogOfTheProgramFolder)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    const QString log = QDir(program.path()).filePath(QStringLiteral("VexuploadErrors.log"));
    EXPECT_EXIT(
        {
            if (!platform::CrashHandler::Install(QStringLiteral("VexuploadErrors.log"), QStringLiteral("Vexupload Error"),
                                                 program.path()))
                std::_Exit(3);
            if (platform::CrashHandler::LogPath() != log)
                std::_Exit(4);
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    const QByteArray written = vextest::readAll(log);
    EXPECT_TRUE(written.contains("Segmentation fault")) << written.constData();
    EXPECT_TRUE(written.contains("Call stack:")) << written.constData();
}

TEST(CrashHandlerDeathTest, LogThatCannotBeMadeInTheProgramFolderGoesToTheUsersDataFolder)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    // A folder where the log should be: the file cannot be created there.
    ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("VexuploadErrors.log")));
    const QString fallback = QDir(platform::userDataFolder()).filePath(QStringLiteral("VexuploadErrors.log"));
    QFile::remove(fallback);
    EXPECT_EXIT(
        {
            if (!platform::CrashHandler::Install(QStringLiteral("VexuploadErrors.log"), QStringLiteral("Vexupload Error"),
                                                 program.path()))
                std::_Exit(3);
            std::_Exit(platform::CrashHandler::LogPath() == fallback ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(QFileInfo(QDir(program.path()).filePath(QStringLiteral("VexuploadErrors.log"))).isDir());
    EXPECT_TRUE(QFileInfo::exists(fallback));
}

} // namespace
