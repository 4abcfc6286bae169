// The device chooser's state on the shipped library plus two made devices
// (one with unique id 57, one whose name carries "Locked"; names lose their
// blanks in the reader): the filters, the
// tree order, the locked rule and the loading of the choice.
#include "Common/devices/SelectDevice.h"

#include "Common/devices/Device.h"
#include "Common/devices/DeviceList.h"
#include "Common/devices/DeviceTestFiles.h"
#include "platform/Notifier.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString made(int id, int sort, const QString &name, const QString &signature, int interface)
{
    return QStringLiteral("<UniqueId>%1</UniqueId><SortId>%2</SortId><Manufacturer>Microchip</Manufacturer>"
                          "<Type>AVR 8-bit</Type><Family>ATmega</Family><DeviceName>%3</DeviceName>"
                          "<Signature1>%4</Signature1><ProgrammerSupport>98303</ProgrammerSupport>"
                          "<ProgrammingInterface>%5</ProgrammingInterface>")
        .arg(id)
        .arg(sort)
        .arg(name, signature)
        .arg(interface);
}

class SelectDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString &file : QDir(devicetest::shippedLibrary()).entryList({"*.xml"}))
            QFile::copy(devicetest::shippedLibrary() + "/" + file, dir.filePath(file));
        devicetest::writeDevice(dir.path(), "ATmega57.xml", made(57, 30, "ATmega57", "2004000", 2));
        devicetest::writeDevice(dir.path(), "ATmegaLocked.xml", made(58, 30, "ATmegaLocked", "2004001", 1));
        library = std::make_unique<TDeviceList>(nullptr, dir.path(), true);
        library->LoadDevices(true);
    }

    // The device names listed, in tree order.
    static QStringList leaves(const TSelectDevice &chooser)
    {
        QStringList names;
        chooser.Tree().ForEach([&names](const TDeviceTreeNode &node) {
            if (node.Data())
                names << node.Text();
        });
        return names;
    }

    QTemporaryDir dir;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped{notifier};
    std::unique_ptr<TDeviceList> library;
    TDevice device;
};

TEST_F(SelectDeviceTest, FiltersNarrowTheTree)
{
    struct Case {
        const char *name;
        qint64 signature;
        int searchIndex; // 0 "All", else interface code + 1
        QStringList listed;
    };
    const QList<Case> cases = {
        {"#57", 0, 0, {"ATmega57"}},
        {"#x", 0, 0, {}},
        {" atmega ", 0, 0, {"ATmega328P", "ATmega2560", "ATmega57", "ATmegaLocked"}},
        {"", 0x1E950F, 0, {"ATmega328P"}},
        {"", 0, 16, {"W25Q64JV", "W25Q128JV"}},
        {"atmega", 0, 3, {"ATmega57"}},
        {"nothing", 0, 0, {}},
    };
    for (const Case &c : cases) {
        TSelectDevice chooser(*library, device, false, TDeviceList::kAllProgrammers, -1);
        chooser.NameFilter = QString::fromLatin1(c.name);
        chooser.Signature = c.signature;
        chooser.SearchIndex = c.searchIndex;
        const int count = chooser.PopulateTreeView();
        EXPECT_EQ(leaves(chooser), c.listed) << c.name;
        EXPECT_EQ(chooser.CountText(),
                  QString::number(c.listed.size()) + (c.listed.size() == 1 ? " device loaded" : " devices loaded"))
            << c.name;
        EXPECT_EQ(count, c.listed.size()) << c.name;
    }
    EXPECT_EQ(TSelectDevice::SearchInterfaces().first(), "All");
}

TEST_F(SelectDeviceTest, GroupsByTextAndDevicesBySortIdNameAndId)
{
    TSelectDevice chooser(*library, device, false, TDeviceList::kAllProgrammers, -1);
    chooser.PopulateTreeView();
    QStringList groups;
    for (int i = 0; i < chooser.Tree().Count(); ++i)
        groups << chooser.Tree().Item(i)->Text();
    EXPECT_EQ(groups, (QStringList{"Microchip", "Silicon Labs", "Winbond"}));
    // The made devices share sort id 30 with the ATmega2560: by name, ordinal.
    EXPECT_EQ(leaves(chooser).filter("ATmega"), (QStringList{"ATmega328P", "ATmega2560", "ATmega57", "ATmegaLocked"}))
        << leaves(chooser).join(", ").toStdString();
}

TEST_F(SelectDeviceTest, ALockedDeviceShowsButIsChosenOnlyWhenAllowed)
{
    for (const bool allowed : {false, true}) {
        TSelectDevice chooser(*library, device, allowed, TDeviceList::kAllProgrammers, -1);
        chooser.PopulateTreeView();
        EXPECT_FALSE(chooser.OkEnabled());
        chooser.Select(chooser.FindLeaf(58));
        EXPECT_TRUE(chooser.DetailsShown());
        EXPECT_EQ(chooser.ShownDetails().Name, "ATmegaLocked");
        EXPECT_EQ(chooser.OkEnabled(), allowed);
        chooser.Select(chooser.FindLeaf(58)->Parent());
        EXPECT_FALSE(chooser.DetailsShown());
        EXPECT_FALSE(chooser.OkEnabled());
    }
}

TEST_F(SelectDeviceTest, TheCallersDeviceIsSelectedAndAcceptLoadsTheChoice)
{
    ASSERT_TRUE(library->FindDeviceByID(101, &device));
    TSelectDevice chooser(*library, device, false, TDeviceList::kAllProgrammers, -1);
    chooser.PopulateTreeView();
    ASSERT_NE(chooser.SelectedNode(), nullptr);
    EXPECT_EQ(chooser.SelectedNode()->Text(), "ATmega328P");
    const TSelectDevice::Details shown = chooser.ShownDetails();
    EXPECT_EQ(shown.FlashSize, "32768 (0x8000)");
    EXPECT_EQ(shown.LibraryPanel, "Library: ATmega328P.xml");

    chooser.Select(chooser.FindLeaf(202));
    // A search that still lists the selected device keeps it.
    chooser.NameFilter = "w25";
    chooser.PopulateTreeView();
    ASSERT_NE(chooser.SelectedNode(), nullptr);
    EXPECT_EQ(chooser.SelectedNode()->Data()->UniqueId, 202);
    ASSERT_TRUE(chooser.Accept());
    EXPECT_EQ(device.DeviceName, "W25Q128JV");
    EXPECT_EQ(device.UniqueId, 202);
    EXPECT_TRUE(notifier.messages().isEmpty());

    // One that filters it out leaves nothing chosen.
    chooser.NameFilter = "atmega";
    chooser.PopulateTreeView();
    EXPECT_EQ(chooser.SelectedNode(), nullptr);
    EXPECT_FALSE(chooser.OkEnabled());
}

TEST_F(SelectDeviceTest, ARemovedDeviceFileIsNamedAndNothingIsChosen)
{
    TSelectDevice chooser(*library, device, false, TDeviceList::kAllProgrammers, -1);
    chooser.PopulateTreeView();
    chooser.Select(chooser.FindLeaf(57));
    ASSERT_TRUE(QFile::remove(dir.filePath("ATmega57.xml")));
    EXPECT_FALSE(chooser.Accept());
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text, "Error - Failed to find selected device library called ATmega57.XML");
    EXPECT_EQ(notifier.messages()[0].type, mtError);
}

} // namespace
