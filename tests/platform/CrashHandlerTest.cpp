// The crash reporter: where its log goes and what a crash writes there.
#include "platform/CrashHandler.h"
#include "platform/ProgramFolders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <csignal>

namespace {

const QString kLogName = QStringLiteral("VexuploadErrors.log");

// Each case runs in a child of its own: the reporter is process-wide. The
// child's per-user data folder is a fresh one under data.
TEST(CrashHandlerDeathTest, FatalSignalWritesTheStackIntoTheLogOfTheUsersDataFolder)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString log = data.filePath(QStringLiteral("Vextron/") + kLogName);
    EXPECT_EXIT(
        {
            qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
            platform::CrashHandler::Install(kLogName, QStringLiteral("Vexupload Error"));
            if (platform::CrashHandler::LogPath() != log)
                std::_Exit(4);
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    const QByteArray written = vextest::readAll(log);
    EXPECT_TRUE(written.contains("Segmentation fault")) << written.constData();
    EXPECT_TRUE(written.contains("Call stack:")) << written.constData();
    EXPECT_EQ(QFileInfo(log).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST(CrashHandlerDeathTest, NothingIsMadeUntilThereIsSomethingToWrite)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    EXPECT_EXIT(
        {
            qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
            platform::CrashHandler::Install(kLogName, QStringLiteral("Vexupload Error"));
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(QDir(data.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

} // namespace
