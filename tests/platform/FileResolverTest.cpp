#include "platform/FileResolver.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace platform;

namespace {

class FileResolverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tree.isValid());
        root = m_tree.path();
        vextest::writeFile(root + "/Projects/Board A/Main.prj", "p");
        vextest::writeFile(root + "/Projects/Board A/data.bin", "lower");
        vextest::writeFile(root + "/Projects/Board A/DATA.BIN", "upper");
        vextest::writeFile(root + "/Lib/ATmega328P.xml", "x");
    }

    QTemporaryDir m_tree;
    QString root;
};

} // namespace

TEST_F(FileResolverTest, FindsFilesWhateverTheCaseAndSeparators)
{
    struct Case {
        const char *given;
        const char *expected;
    } cases[] = {
        {"/Projects/Board A/Main.prj", "/Projects/Board A/Main.prj"},
        {"/PROJECTS/BOARD A/MAIN.PRJ", "/Projects/Board A/Main.prj"},
        {"\\projects\\board a\\main.prj", "/Projects/Board A/Main.prj"},
        {"/Projects\\Board A//main.PRJ", "/Projects/Board A/Main.prj"},
        {"/lib/atmega328p.XML", "/Lib/ATmega328P.xml"},
        {"/LIB/", "/Lib"},
        {"/Projects/Board A/../../LIB/ATMEGA328P.XML", "/Projects/Board A/../../Lib/ATmega328P.xml"},
        // Several case-blind matches: the exact one wins, else the first in name order.
        {"/Projects/Board A/data.bin", "/Projects/Board A/data.bin"},
        {"/PROJECTS/Board A/DATA.BIN", "/Projects/Board A/DATA.BIN"},
        {"/Projects/Board A/Data.Bin", "/Projects/Board A/DATA.BIN"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolveFileName(root + c.given), root + c.expected) << c.given;
}

TEST_F(FileResolverTest, MissingPartsStayAsWrittenUnderTheFoldersFound)
{
    EXPECT_EQ(resolveFileName(root + "\\PROJECTS\\Board A\\New.prj"), root + "/Projects/Board A/New.prj");
    EXPECT_EQ(resolveFileName(root + "/projects/Nowhere/LIB/x.prj"), root + "/Projects/Nowhere/LIB/x.prj");
    EXPECT_EQ(resolveFileName(QString()), QString());
}

TEST_F(FileResolverTest, RelativeNamesStartAtTheCurrentFolder)
{
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root + "/Projects"));
    EXPECT_EQ(resolveFileName("BOARD A\\MAIN.PRJ"), "Board A/Main.prj");
    EXPECT_EQ(resolveFileName("./board a/main.prj"), "./Board A/Main.prj");
    EXPECT_EQ(resolveFileName("../lib"), "../Lib");
    QDir::setCurrent(before);
}

TEST_F(FileResolverTest, ExactNameWithABackslashIsKept)
{
    vextest::writeFile(root + "/odd\\name.txt", "n");
    EXPECT_EQ(resolveFileName(root + "/odd\\name.txt"), root + "/odd\\name.txt");
}

TEST(PlainFileName, AcceptsOnlyBareNames)
{
    struct Case {
        QString name;
        bool plain;
    } cases[] = {
        {"Main.prj", true},
        {".hidden", true},
        {"..x", true},
        {"a b:c.txt", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../Main.prj", false},
        {"dir/Main.prj", false},
        {"dir\\Main.prj", false},
        {"/etc/passwd", false},
        {QString("a") + QChar(0) + "b", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isPlainFileName(c.name), c.plain) << c.name.toStdString();
}
