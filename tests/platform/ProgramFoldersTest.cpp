/*
 * Checks where the program looks for its folders: beside the executable, in the XDG directories
 * for user and shared data, and below TMPDIR for private temporary files. The user data and temp
 * cases point the environment at a throwaway tree through EnvOverride, ask for a folder, then
 * compare the returned path with what is on disk. Overrides end with their scope, so nested ones
 * unwind in reverse order. The private folder cases share a fixture that works out the expected
 * name and start from an empty tree.
 */
#include "platform/ProgramFolders.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Sets or clears an environment variable for the life of a scope.
class EnvOverride {
public:
    // The old value is read in the initializer list, before the body changes the variable. With
    // set false the variable is removed and value is ignored.
    EnvOverride(const char *name, const QString &value, bool set = true)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (set)
            qputenv(name, QFile::encodeName(value));
        else
            qunsetenv(name);
    }
    ~EnvOverride()
    {
        // A variable that was not set has to be unset again, because an empty value still counts
        // as set.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as the string literals used
    // here do.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// Permission bits of the path itself: lstat does not follow a symbolic link, and the mask drops
// the file type bits.
mode_t modeOf(const QString &path)
{
    // Zeroed so that a failed lstat gives mode 0, which matches neither 0700 nor 0755.
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

} // namespace

TEST(ProgramFolders, ProgramFolderHoldsTheExecutable)
{
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_TRUE(QFileInfo::exists(programFolder() + '/' + exe));
}

TEST(ProgramFolders, UserDataFollowsXdgDataHomeAndIsCreated)
{
    QTemporaryDir tree;
    // Keeps the fallback cases below out of the real home folder.
    EnvOverride home("HOME", tree.path() + "/home");

    {
        EnvOverride data("XDG_DATA_HOME", tree.path() + "/xdg");
        EXPECT_EQ(userDataFolder(), tree.path() + "/xdg/Vextron");
        EXPECT_TRUE(QFileInfo(tree.path() + "/xdg/Vextron").isDir());
    }
    const QString fallback = tree.path() + "/home/.local/share/Vextron";
    {
        EnvOverride data("XDG_DATA_HOME", {}, false);
        EXPECT_EQ(userDataFolder(), fallback);
    }
    {
        // A relative path is treated as if the variable were not set.
        EnvOverride data("XDG_DATA_HOME", "relative/dir");
        EXPECT_EQ(userDataFolder(), fallback);
    }
    EXPECT_TRUE(QFileInfo(fallback).isDir());
}

TEST(ProgramFolders, SharedDataIsTheFirstAbsoluteXdgDataDir)
{
    // In the second case the two empty entries and the relative one are passed over, and the slash
    // at the end of /opt/b/ is dropped.
    const std::pair<const char *, const char *> cases[] = {
        {"/opt/a:/opt/b", "/opt/a/Vextron"},
        {"::relative:/opt/b/", "/opt/b/Vextron"},
        {"", "/usr/local/share/Vextron"},
    };
    for (const auto &[dirs, expected] : cases) {
        EnvOverride env("XDG_DATA_DIRS", dirs);
        EXPECT_EQ(sharedDataFolder(), expected) << dirs;
    }
    EnvOverride unset("XDG_DATA_DIRS", {}, false);
    EXPECT_EQ(sharedDataFolder(), "/usr/local/share/Vextron");
}

class PrivateTempFolder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_tmp.isValid()); }
    QString expected() const { return m_tmp.path() + QStringLiteral("/Vextron-%1").arg(::geteuid()); }

    // Must stay declared before m_env, whose initializer uses its path.
    QTemporaryDir m_tmp;
    EnvOverride m_env{"TMPDIR", m_tmp.path()};
};

TEST_F(PrivateTempFolder, CreatedOnFirstUseWithMode0700)
{
    ASSERT_FALSE(QFileInfo::exists(expected()));
    EXPECT_EQ(privateTempFolder(), expected());
    EXPECT_EQ(modeOf(expected()), mode_t(0700));
    // The file is still there after the second call only if the folder was reused, not emptied or
    // made anew.
    vextest::writeFile(expected() + "/kept.tmp", "x");
    EXPECT_EQ(privateTempFolder(), expected());
    EXPECT_TRUE(QFileInfo::exists(expected() + "/kept.tmp"));
}

TEST_F(PrivateTempFolder, RefusesAFolderOthersCanReachOrPlanted)
{
    ASSERT_TRUE(QDir().mkdir(expected()));
    ::chmod(QFile::encodeName(expected()).constData(), 0755);
    EXPECT_THROW(privateTempFolder(), FolderError);
    EXPECT_EQ(modeOf(expected()), mode_t(0755)) << "a refused folder is left as found";

    ASSERT_TRUE(QDir(expected()).removeRecursively());
    // The link's target has the right mode and owner, so being a link is the only reason left to
    // refuse it.
    const QString target = m_tmp.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkdir(target));
    ::chmod(QFile::encodeName(target).constData(), 0700);
    ASSERT_TRUE(QFile::link(target, expected()));
    EXPECT_THROW(privateTempFolder(), FolderError);

    // Removes the link and not its target, which frees the name for a plain file.
    QFile::remove(expected());
    vextest::writeFile(expected(), "not a folder");
    try {
        privateTempFolder();
        ADD_FAILURE() << "a plain file was taken for the temp folder";
    } catch (const FolderError &e) {
        EXPECT_TRUE(e.message().contains(expected())) << e.message().toStdString();
    }
}

TEST_F(PrivateTempFolder, RefusesAFolderOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing a folder to another user needs root";
    ASSERT_TRUE(QDir().mkdir(expected()));
    ::chmod(QFile::encodeName(expected()).constData(), 0700);
    // The mode is already 0700, so the refusal can only come from the owner.
    ASSERT_EQ(::chown(QFile::encodeName(expected()).constData(), 65534, 65534), 0);
    EXPECT_THROW(privateTempFolder(), FolderError);
}
