/*
 * Checks the text dump of a project file, the inspector that splits it into pages and the
 * comparison that pairs two dumps line by line. Tests build a project from a spec, write it to a
 * temporary folder and hand the path to the class under test. The results for an empty name and a
 * missing file are pinned first, because the comparison later shows those same texts as rows. A
 * notifier installed for each test collects messages so that they can be counted.
 */
#include "Common/files/CompareProjects.h"
#include "Common/files/ProjectDump.h"
#include "platform/Notifier.h"
#include "support/PrjBuilder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using vextest::ProjectSpec;

// The scoped notifier holds on to the collecting one, so it must be declared after it and is
// destroyed before it.
class ProjectDumpTest : public ::testing::Test {
protected:
    // Writing the same name again replaces the file, which lets a test change a project under an
    // inspector that already knows the path. An empty spec gives a project whose identifier is
    // "PROJECT".
    QString write(const QString &name, const ProjectSpec &spec)
    {
        const QString file = dir.filePath(name);
        vextest::writeFile(file, vextest::buildProject(spec));
        return file;
    }

    QTemporaryDir dir;
    platform::TestNotifier messages;
    platform::ScopedNotifier scoped{messages};
};

TEST_F(ProjectDumpTest, CompareDumpOfNoFileMissingFileAndProject)
{
    EXPECT_EQ(ProjectDump::CompareDump("", true), QStringList{"No file selected"});
    EXPECT_EQ(ProjectDump::CompareDump(dir.filePath("gone.PRJ"), true), QStringList{"File not found"});
    const QStringList dump = ProjectDump::CompareDump(write("a.PRJ", {}), true);
    // This stops the test before first() is called on a list that could be empty.
    ASSERT_GT(dump.size(), 20);
    EXPECT_TRUE(dump.first().endsWith(":=")) << dump.first().toStdString();
    EXPECT_TRUE(dump.join('\n').contains("PROJECT"));
}

TEST_F(ProjectDumpTest, ConfigWordsComeToHostOrderAsTheInspectorNeedsThem)
{
    NEW_CONFIG_IMAGE image{};
    image.CurrentLimit = 0x0102;  // offset 34
    image.ExtraUint2 = 0x0304;    // 76
    image.ProgramFlags[1] = 0x0506; // 130
    image.ExtraConfig.appPages = 0x0708;
    image.ExtraConfig.areaEnd = 0x090A; // not among the exchanged words
    // The copy is taken before the first conversion swaps bytes in place, so both calls start from
    // the same values. With true, appPages turns from 0x0708 into 0x0807; with false it stays as
    // it was.
    NEW_CONFIG_IMAGE compare = image;
    ProjectDump::ConfigToHostOrder(image, true);
    ProjectDump::ConfigToHostOrder(compare, false);
    EXPECT_EQ(quint16(image.CurrentLimit), 0x0201);
    EXPECT_EQ(quint16(image.ExtraUint2), 0x0403);
    EXPECT_EQ(quint16(image.ProgramFlags[1]), 0x0605);
    EXPECT_EQ(quint16(image.ExtraConfig.appPages), 0x0807);
    EXPECT_EQ(quint16(image.ExtraConfig.areaEnd), 0x090A);
    EXPECT_EQ(quint16(compare.ExtraConfig.appPages), 0x0708);
}

TEST_F(ProjectDumpTest, InspectorShowsExtraConfigByMicroTypeAndMasksThePassword)
{
    ProjectSpec xmega;
    xmega.microType = 20;
    TInspector inspector(write("x.PRJ", xmega));
    ASSERT_TRUE(inspector.ReadProject());
    EXPECT_TRUE(inspector.Pages().showExtraConfig);
    EXPECT_FALSE(inspector.Pages().header.isEmpty());
    EXPECT_FALSE(inspector.Pages().fuses.first().endsWith(":="));

    TInspector plain(write("p.PRJ", {}));
    ASSERT_TRUE(plain.ReadProject());
    EXPECT_FALSE(plain.Pages().showExtraConfig);

    // Two byte values become eight asterisks, so the mask does not mirror the listed values, and a
    // line without a password passes unchanged.
    QStringList lines{"datatype=4", "Password[8]=0x01, 0x02"};
    ProjectDump::MaskPasswords(lines);
    EXPECT_EQ(lines, QStringList({"datatype=4", "Password[8]=********"}));
}

TEST_F(ProjectDumpTest, InspectorReportsARefusedFileOnceAndKeepsItsPages)
{
    const QString file = write("p.PRJ", {});
    TInspector inspector(file);
    ASSERT_TRUE(inspector.ReadProject());
    const QStringList header = inspector.Pages().header;
    // The same path now holds 800 bytes that are no project. Two failed reads in a row must give
    // one message, and the pages of the last good read must survive both.
    vextest::writeFile(file, QByteArray(800, '\x07'));
    EXPECT_FALSE(inspector.ReadProject());
    EXPECT_FALSE(inspector.ReadProject());
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(inspector.Pages().header, header);
    // The file replaced on disk is followed at the next read.
    ProjectSpec other;
    other.uniqueId = "OTHER";
    write("p.PRJ", other);
    ASSERT_TRUE(inspector.ReadProject());
    EXPECT_TRUE(inspector.Pages().header.join('\n').contains("OTHER"));
}

TEST_F(ProjectDumpTest, CompareRowsPairByPositionAndShowTheLongerSide)
{
    ProjectSpec other;
    other.uniqueId = "OTHER";
    const QString a = write("a.PRJ", {});
    const QString b = write("b.PRJ", other);

    // Comparing a file with itself leaves no differing row, and the clipboard text follows the
    // filtered rows.
    TCompareProjects same(a, a);
    same.SetOnlyShowDifferences(true);
    EXPECT_TRUE(same.Rows().isEmpty());
    EXPECT_EQ(same.ClipboardText(), "");

    TCompareProjects differ(a, b);
    // The full count is taken before the filter is switched on. It serves again below, since the
    // dump of project 2 has as many lines as this comparison has rows.
    const int all = int(differ.Rows().size());
    differ.SetOnlyShowDifferences(true);
    const QList<TCompareProjects::Row> rows = differ.Rows();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_LT(rows.size(), all);
    EXPECT_EQ(rows.first().value1, "PROJECT");
    EXPECT_EQ(rows.first().value2, "OTHER");
    EXPECT_TRUE(differ.ClipboardText().startsWith(rows.first().item + "\tPROJECT\tOTHER\r\n"));

    // A missing project 1 still shows every line of project 2.
    TCompareProjects missing(dir.filePath("none.PRJ"), b);
    // The missing side dumps as one line, "File not found", which pairs with the first line of
    // project 2 and supplies its item. Later rows have no partner, so value1 is empty and the item
    // comes from project 2.
    const QList<TCompareProjects::Row> shown = missing.Rows();
    ASSERT_EQ(shown.size(), all);
    EXPECT_EQ(shown.first().item, "File not found");
    EXPECT_TRUE(shown.last().value1.isEmpty());
    EXPECT_FALSE(shown.last().item.isEmpty());

    TCompareProjects empty("", "");
    ASSERT_EQ(empty.Rows().size(), 1);
    EXPECT_EQ(empty.Rows().first().item, "No file selected");
    EXPECT_EQ(empty.Rows().first().value1, "");
}

} // namespace
