/*
 * Checks that saving a whole file either replaces all of its content or fails with an error text
 * and leaves the old file as it was. Listing the folder afterwards shows that no helper file stays
 * behind.
 */
#include "platform/SaveFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

class SaveFileTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files); }

    QTemporaryDir dir;
    QString error;
};

TEST_F(SaveFileTest, ReplacesTheWholeContent)
{
    vextest::writeFile(path("data.bin"), "a longer old content");
    ASSERT_TRUE(platform::saveWholeFile(path("data.bin"), "new", error)) << error.toStdString();
    EXPECT_EQ(vextest::readAll(path("data.bin")), "new");
    EXPECT_EQ(files(), QStringList{"data.bin"});
}

TEST_F(SaveFileTest, AFullDiskKeepsTheOldFileAndSaysWhy)
{
    vextest::writeFile(path("data.bin"), "old content");
    // Starts as true so that only the call can turn it to false.
    bool saved = true;
    {
        // Small enough that a buffered writer would still take every byte
        // before it finds the disk full.
        const vextest::FileSizeLimit limit(4096);
        // The 10000 bytes do not fit under the limit of 4096, so the save has to fail. The limit
        // ends with this scope, before the checks run.
        saved = platform::saveWholeFile(path("data.bin"), QByteArray(10000, 'x'), error);
    }
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(vextest::readAll(path("data.bin")), "old content");
    EXPECT_EQ(files(), QStringList{"data.bin"});
}

TEST_F(SaveFileTest, AMissingFolderFails)
{
    EXPECT_FALSE(platform::saveWholeFile(path("missing/data.bin"), "x", error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
