/*
 * Checks how TDeviceList fills a TDeviceTree and how it writes its device report and programmer
 * summary. Each test starts with load, which writes one file per Part, loads the list and gives
 * the tree the list's comparison. The tree has four levels: manufacturer, type, family and device.
 * Tests compare it as indented text or by the number of devices that passed the filters.
 */
#include "Common/devices/DeviceTree.h"

#include "Common/devices/Device.h"
#include "Common/devices/DeviceList.h"
#include "Common/files/ReportLines.h"
#include "Common/devices/DeviceTestFiles.h"
#include "platform/Notifier.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Initialised by position in the tests, which give the leading members and leave the rest at their
// defaults. A new member therefore belongs at the end, or the existing tables shift.
struct Part
{
    const char *file;
    int id;
    const char *manufacturer;
    const char *type;
    const char *family;
    int sortId = 0;
    unsigned support = 0x1;
    int interface = 1;
    quint64 signature = 0;
};

// Group and device texts, one line per node, indented by depth.
QString outline(const TDeviceTree &tree)
{
    QString text;
    tree.ForEach([&text](const TDeviceTreeNode &node) {
        int depth = 0;
        // The depth is the number of ancestors, so a manufacturer has 0 and a device 3, which is
        // an indent of six blanks.
        for (const TDeviceTreeNode *p = node.Parent(); p; p = p->Parent())
            ++depth;
        text += QString(depth * 2, u' ') + node.Text() + u'\n';
    });
    return text;
}

class DeviceTreeTest : public ::testing::Test
{
protected:
    void load(std::initializer_list<Part> parts)
    {
        for (const Part &p : parts) {
            // The blanks around the version are deliberate, as the report test looks at how they
            // are treated. The header description is the file name up to its first dot: Part.xml
            // gives "Part header".
            devicetest::writeDevice(
                dir.path(), p.file,
                QStringLiteral("<UniqueId>%1</UniqueId><SortId>%2</SortId><Manufacturer>%3</Manufacturer>"
                               "<Type>%4</Type><Family>%5</Family><ProgrammerSupport>%6</ProgrammerSupport>"
                               "<ProgrammingInterface>%7</ProgrammingInterface><Signature1>%8</Signature1>"
                               "<Version> 1.0 </Version>")
                    .arg(p.id).arg(p.sortId).arg(p.manufacturer, p.type, p.family).arg(p.support).arg(p.interface)
                    .arg(p.signature),
                QStringLiteral("<Description>%1 header</Description>").arg(QString(p.file).section('.', 0, 0)));
        }
        // The list was constructed while the folder was still empty, so the files must all be
        // written before this call.
        library.LoadDevices(true);
        // Has to be set before the tree is filled, otherwise the nodes keep the order of
        // insertion.
        tree.OnCompare = [this](const TDeviceTreeNode &a, const TDeviceTreeNode &b) {
            return library.tvReportCompare(a, b);
        };
    }

    QTemporaryDir dir;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped{notifier};
    // Declared after the folder whose path it takes and before the tree, whose comparison calls
    // into it.
    TDeviceList library{nullptr, dir.path(), true};
    TDeviceTree tree;
};

} // namespace

TEST_F(DeviceTreeTest, GroupsSortedByTextAndDevicesBySortIdThenName)
{
    load({{"zeta.xml", 1, "Maker", "MCU", "B", 2},
          {"Alpha.xml", 2, "Maker", "MCU", "B", 2},
          {"beta.xml", 3, "Maker", "MCU", "B", 1},
          {"Gamma.xml", 4, "Maker", "MCU", "A"},
          {"Other.xml", 5, "Acme", "Flash", ""}});

    EXPECT_EQ(library.PopulateTreeView(tree, TDeviceList::kAllProgrammers, false, "", 0, -1), 5);
    // Groups are sorted by text and devices by SortId first, so beta (1) comes before Alpha and
    // zeta (both 2), which then follow by name. A device without a family still gets a family
    // node, with an empty text.
    EXPECT_EQ(outline(tree), "Acme\n  Flash\n    \n      Other\n"
                             "Maker\n  MCU\n    A\n      Gamma\n    B\n      beta\n      Alpha\n      zeta\n");

    // The path joins the node texts with backslashes and matches whatever their case.
    const TDeviceTreeNode *family = library.FindNode("maker\\mcu\\b");
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->ImageIndex(), TDeviceTreeNode::kGroupImage);
    EXPECT_EQ(family->Data(), nullptr);
    const TDeviceTreeNode *beta = family->Item(0);
    EXPECT_EQ(beta->ImageIndex(), TDeviceTreeNode::kDeviceImage);
    ASSERT_NE(beta->Data(), nullptr);
    // The first two values are the unique id and the slot in the list, which lead from a node back
    // to its device.
    EXPECT_EQ(*beta->Data(), (DeviceNodeData{3, library.FindDevice(3), 1, 0}));
    EXPECT_EQ(library.FindNode("Maker\\Nothing"), nullptr);

    // Without a comparison handler the tree keeps the order of insertion.
    TDeviceTree unsorted;
    library.PopulateTreeView(unsorted, TDeviceList::kAllProgrammers, true, "", 0, -1);
    // Alpha.xml is loaded first, so its manufacturer leads here, whereas the sorted tree began
    // with Acme.
    EXPECT_EQ(unsorted.Item(0)->Text(), "Maker");
    EXPECT_EQ(unsorted.Item(0)->Item(0)->Item(0)->Item(0)->Text(), "2 - Alpha");
}

TEST_F(DeviceTreeTest, Filters)
{
    load({{"ATmega8.xml", 12, "Maker", "MCU", "F", 0, 0x1, 1, 0x1E9307},
          {"atTiny13.xml", 13, "Maker", "MCU", "F", 0, 0x4, 2, 0x1E9007},
          {"W25Q64.xml", 14, "maker", "Flash", "W", 0, 0x5, 15, 0xEF4017}});

    struct Case { int programmer; const char *filter; qint64 signature; int interface; int count; };
    // The programmer number is a bit position in ProgrammerSupport: 2 finds the masks 0x4 and 0x5.
    // 255 takes all devices, and 40 lies past the mask and finds none. Names are compared in
    // capitals but the filter as it was typed, so "AT" finds two devices and "at" none. After #
    // comes a unique id, where $D means 13 and a text that is no number finds nothing. A signature
    // of 0 or less and an interface of -1 do not filter, and the conditions that are set must all
    // hold.
    for (const Case &c : {Case{255, "", 0, -1, 3}, Case{0, "", 0, -1, 2}, Case{2, "", 0, -1, 2}, Case{7, "", 0, -1, 0},
                          Case{40, "", 0, -1, 0}, Case{255, "AT", 0, -1, 2}, Case{255, "at", 0, -1, 0},
                          Case{255, "TINY", 0, -1, 1}, Case{255, "#12", 0, -1, 1}, Case{255, "#$D", 0, -1, 1},
                          Case{255, "#", 0, -1, 0}, Case{255, "#A", 0, -1, 0}, Case{255, "", 0xEF4017, -1, 1},
                          Case{255, "", -5, -1, 3}, Case{255, "", 0, 15, 1}, Case{0, "W", 0xEF4017, 15, 1}}) {
        EXPECT_EQ(library.PopulateTreeView(tree, c.programmer, false, c.filter, c.signature, c.interface), c.count)
            << c.programmer << " '" << c.filter << "' " << c.signature << " " << c.interface;
    }

    // Manufacturers that differ in case share the node of the first.
    library.PopulateTreeView(tree, 255, true, "", 0, -1);
    ASSERT_EQ(tree.Count(), 1);
    EXPECT_EQ(tree.Item(0)->Text(), "Maker");
    EXPECT_EQ(tree.Item(0)->Count(), 2);
    EXPECT_TRUE(outline(tree).contains("      12 - ATmega8\n"));
}

TEST_F(DeviceTreeTest, DeviceReportOfOneDevice)
{
    load({{"Part.xml", 7, "Maker", "MCU", "Fam", 0, 0x5}});
    const QString path = dir.filePath("Device Report.RTF");
    // The older content has to be gone afterwards: the exact line count below would not hold if
    // the report were appended.
    vextest::writeFile(path, "old report");
    QString error;
    ASSERT_TRUE(library.CreateDeviceReport(path, &error)) << error.toStdString();

    const QStringList lines = QString::fromUtf8(vextest::readAll(path)).split('\n');
    ASSERT_EQ(lines.size(), 14); // the last line break leaves an empty tail
    EXPECT_TRUE(lines[0].startsWith("Vextools Development Suite -  "));
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Device Report");
    EXPECT_TRUE(lines[3].startsWith("Created on "));
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "Device Libraries Loaded");
    EXPECT_EQ(lines[6], "Library:\t\t" + dir.filePath("Part.xml"));
    EXPECT_EQ(lines[7], "Description:\tPart header");
    // The library section trims the version, while the table row below keeps the blanks as they
    // were read.
    EXPECT_EQ(lines[8], "Version:\t1.0");
    EXPECT_EQ(lines[9], "Unique Id\tFamily\t\t\t\tDevice\t\t\t\tVersion\t\tSupported Programmers");
    // The columns are padded to 38, 40 and 18 characters with a tab after each. Support 0x5 has
    // bits 0 and 2 set, hence the two programmer names.
    EXPECT_EQ(lines[10], "7\t\t" + QString("Fam").leftJustified(38) + "\t" + QString("Part").leftJustified(40) + "\t"
                             + QString(" 1.0 ").leftJustified(18) + "\tKodo1A, Ostrel5");
    EXPECT_EQ(lines[11], ""); // after the row's line break
    EXPECT_EQ(lines[12], ""); // the closing empty line

    // Missing folders are not created: the call returns false and fills the error text.
    EXPECT_FALSE(library.CreateDeviceReport(dir.filePath("no/such/folder/report.txt"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(DeviceTreeTest, SummaryPerProgrammer)
{
    load({{"B1.xml", 1, "Beta", "MCU", "X", 0, 0x2},
          {"A2.xml", 2, "Alpha", "MCU", "Y", 0, 0x2},
          {"A1.xml", 3, "Alpha", "MCU", "X", 0, 0x2},
          {"Off.xml", 4, "Alpha", "MCU", "X", 0, 0x1}});
    TReportLines summary;
    // Programmer 1 is bit 1, mask 0x2, so Off.xml with 0x1 is left out of both the text and the
    // counts.
    library.AddDeviceSummary(summary, 1);

    // Ask for the counts after the summary has been made, as they describe the devices it listed.
    EXPECT_EQ(library.SupportedDeviceCount(), 3);
    EXPECT_EQ(library.SupportedManufacturerCount(), 2);
    // Manufacturers, families and devices come out sorted, not in the order of the table above.
    // Alpha is named once for its two families.
    EXPECT_EQ(summary.toPlainText(),
              "\nProgrammer:\tZeno3 MK1\nNumber of Manufacturers Supported:\t2\nNumber of Devices:\t3\n"
              "\nManufacturer:\tAlpha\nFamily:\t\tX\nA1\n\nFamily:\t\tY\nA2\n"
              "\nManufacturer:\tBeta\nFamily:\t\tX\nB1\n");
    // The text starts with an empty line, so the programmer line has index 1. The heading mark is
    // kept beside the text and does not show in the plain form.
    EXPECT_TRUE(summary.lines()[1].heading);
    EXPECT_FALSE(summary.lines()[2].heading);
}
