/*
 * Loads device files through TDeviceList, both the shipped library and small files written to a
 * temporary folder, and checks what the list holds and reports. Tests that need their own files
 * write them before LoadDevices, because the folder is listed during that call. Slots follow file
 * name order, so the file names chosen here decide the expected indexes. Messages end up in the
 * fixture's notifier, and an answer the load will need has to be queued before it starts.
 */
#include "Common/devices/DeviceList.h"

#include "Common/devices/Device.h"
#include "Common/devices/DeviceXmlDocument.h"
#include "Common/devices/DeviceTestFiles.h"
#include "platform/Notifier.h"
#include "platform/ProgramFolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using devicetest::writeDevice;

namespace {

QString idBody(int id, const QString &more = {})
{
    // The id is filled in before the extra elements are appended, so a percent sign in them is not
    // taken for a placeholder.
    return QStringLiteral("<UniqueId>%1</UniqueId>").arg(id) + more;
}

// GoogleTest builds a new fixture object for each test, so each one starts with an empty folder
// and no recorded messages.
class DeviceListTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    platform::TestNotifier notifier;
    // Declared after the notifier it refers to: members are destroyed in reverse order, so this
    // one goes while the notifier still exists.
    platform::ScopedNotifier scoped{notifier};
};

} // namespace

TEST_F(DeviceListTest, ShippedLibraryLoadsAsSummaries)
{
    TDeviceList library(nullptr, devicetest::shippedLibrary(), false);
    QStringList notices;
    // The handler has to be in place before LoadDevices, which sends its notices while it works
    // through the files.
    library.OnImportDevice = [&notices](const QString &text) { notices << text; };
    library.LoadDevices(true);

    ASSERT_EQ(library.DeviceCount(), 6);
    EXPECT_TRUE(notifier.messages().isEmpty());
    // Six files give six notices, and a finished load adds an empty one at the end, making seven.
    ASSERT_EQ(notices.size(), 7);
    EXPECT_TRUE(notices.first().startsWith("Loading device library "));
    EXPECT_TRUE(notices.last().isEmpty());
    EXPECT_TRUE(library.HasNoDuplicateDevices());

    // FindDevice turns an id into a slot and GetDevice turns the slot into a pointer. An unknown
    // id gives slot -1, for which GetDevice returns null, so the two calls can be chained.
    const TDevice *summary = library.GetDevice(library.FindDevice(101));
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->DeviceName, "ATmega328P");
    EXPECT_EQ(summary->Signature1, 0x1E950Fu);
    EXPECT_EQ(summary->FlashSize, 32768u);
    EXPECT_EQ(summary->ProgrammingInterface, 1);
    EXPECT_FALSE(summary->FuseBytes[0].Enabled); // fuse records come with a full read only
    // Slots run from 0 to DeviceCount() - 1, so the count itself is the first index past the end.
    EXPECT_EQ(library.GetDevice(library.DeviceCount()), nullptr);
    EXPECT_EQ(library.GetDevice(-1), nullptr);

    TDevice full;
    // The name matches whatever its case, and the caller's device gets a full read, fuse records
    // included. DeviceName comes back in the library's spelling, not in that of the request.
    ASSERT_TRUE(library.FindDeviceByName("atmega328p", &full));
    EXPECT_EQ(full.DeviceName, "ATmega328P");
    EXPECT_TRUE(full.FuseBytes[1].Enabled);
    EXPECT_EQ(full.FuseBytes[1].DefaultValue, 0xD9);
    EXPECT_EQ(full.GetEnumsList()->GetEnum("BOOTSZ")->GetEnumText(0), "2048 words, start 0x3800");

    // The device from the previous lookup is passed in again on purpose, to show that a full read
    // replaces what the object held.
    ASSERT_TRUE(library.FindDeviceByID(201, &full));
    EXPECT_EQ(full.DeviceName, "W25Q64JV");
    EXPECT_TRUE(full.GetIsWinbondDevice());
    EXPECT_EQ(full.GetSignatureText(), "0xEF4017");
    EXPECT_FALSE(full.FuseBytes[2].Enabled); // nothing left over from the first device

    EXPECT_EQ(library.DeviceName(301), "ZM5101");
    EXPECT_TRUE(library.GetDevice(library.FindDeviceBySignature(0x1E930B))->DeviceName == "ATtiny85");
}

TEST_F(DeviceListTest, EachShippedAvrNamesItsOwnClockOutputPin)
{
    TDeviceList library(nullptr, devicetest::shippedLibrary(), false);
    library.LoadDevices(true);
    const std::pair<const char *, const char *> pins[] = {
        {"ATmega328P", "Clock output on PORTB0"},
        {"ATtiny85", "Clock output on PORTB4"},
        {"ATmega2560", "Clock output on PORTE7"},
    };
    for (const auto &[device, description] : pins) {
        TDevice full;
        ASSERT_TRUE(library.FindDeviceByName(device, &full)) << device;
        QStringList found;
        // Searches every bit of every fuse byte, since the position of CKOUT is not assumed to be
        // the same in each device.
        for (const TDeviceFuseBytes &fuse : full.FuseBytes)
            for (const TDeviceBit &bit : fuse.Bits)
                if (bit.Enabled && bit.Name == "CKOUT")
                    found << bit.Description;
        // Comparing whole lists checks the number as well as the text: a device with no enabled
        // CKOUT bit, or with two, fails here.
        EXPECT_EQ(found, QStringList{description}) << device;
    }
}

TEST_F(DeviceListTest, AtMost2000DevicesLoadWithoutComplaint)
{
    // One file more than the limit is written. Padding to four digits makes name order equal
    // number order (D0002 before D0010), so each id equals its slot and the file left out is the
    // last one, with id kMaxDevices.
    for (int i = 0; i < TDeviceList::kMaxDevices + 1; ++i)
        writeDevice(dir.path(), QStringLiteral("D%1.xml").arg(i, 4, 10, QChar('0')), idBody(i));
    TDeviceList library(nullptr, dir.path(), false);
    library.LoadDevices(true);
    EXPECT_EQ(library.DeviceCount(), TDeviceList::kMaxDevices);
    EXPECT_EQ(library.FindDevice(TDeviceList::kMaxDevices), -1);
    EXPECT_EQ(library.FindDevice(TDeviceList::kMaxDevices - 1), TDeviceList::kMaxDevices - 1);
    // Files beyond the limit are dropped without a message.
    EXPECT_TRUE(notifier.messages().isEmpty());
    EXPECT_TRUE(library.HasNoDuplicateDevices());
}

TEST_F(DeviceListTest, UnreadableFilesAreSkippedAndReported)
{
    writeDevice(dir.path(), "A.xml", idBody(1));
    vextest::writeFile(dir.filePath("B.xml"), "<Other><Device/></Other>");
    vextest::writeFile(dir.filePath("C.xml"), "<VextronDevice><Device>");
    writeDevice(dir.path(), "D.XML", idBody(2));
    vextest::writeFile(dir.filePath("E.xml"), "<VextronDevice/>");
    vextest::writeFile(dir.filePath("notes.txt"), "not a device");
    // One answer is enough: B.xml, with its foreign root, raises a question, while the malformed
    // C.xml is only reported.
    notifier.queueAnswer(mrIgnore);

    TDeviceList library(nullptr, dir.path(), false);
    library.LoadDevices(true);

    // A.xml, D.XML and E.xml take slots 0, 1 and 2. Skipped files leave no gap, the extension
    // matches in capitals too, and notes.txt is passed over without a message.
    ASSERT_EQ(library.DeviceCount(), 3);
    EXPECT_EQ(library.GetDevice(0)->UniqueId, 1);
    EXPECT_EQ(library.GetDevice(1)->UniqueId, 2);
    EXPECT_EQ(library.GetDevice(1)->DeviceName, "D");
    EXPECT_EQ(library.GetDevice(2)->DeviceName, "E"); // an empty device file still takes a slot
    ASSERT_EQ(notifier.messages().size(), 2);
    EXPECT_TRUE(notifier.messages()[0].text.contains("B.xml"));
    EXPECT_TRUE(notifier.messages()[1].text.contains("C.xml"));

    // A file that vanished after the listing is reported and passed over too.
    TDeviceXmlDocument document;
    // The result is true although nothing was added: it says that loading may go on, not that a
    // device was read.
    EXPECT_TRUE(library.AddLibrary(document, "Vanished.xml", true));
    EXPECT_EQ(library.DeviceCount(), 3);
    ASSERT_EQ(notifier.messages().size(), 3);
    EXPECT_TRUE(notifier.messages()[2].text.endsWith("Vanished.xml' not found."));
}

TEST_F(DeviceListTest, AbortStopsTheLoadAtOnce)
{
    writeDevice(dir.path(), "A.xml", idBody(1));
    vextest::writeFile(dir.filePath("B.xml"), "<Other/>");
    writeDevice(dir.path(), "C.xml", idBody(2));
    notifier.queueAnswer(mrAbort);

    TDeviceList library(nullptr, dir.path(), false);
    QStringList notices;
    library.OnImportDevice = [&notices](const QString &text) { notices << text; };
    library.LoadDevices(true);

    EXPECT_EQ(library.DeviceCount(), 1);
    // The notice goes out before the file is read, so B.xml is named although it is refused. C.xml
    // is never reached, and an aborted load does not send the closing empty notice.
    EXPECT_EQ(notices, QStringList({"Loading device library A.xml", "Loading device library B.xml"}));
    EXPECT_EQ(notifier.messages().size(), 1);
}

TEST_F(DeviceListTest, DuplicateIdsBothLoadAndAreNamedInLoadOrder)
{
    const QString first = writeDevice(dir.path(), "A.xml", idBody(5));
    writeDevice(dir.path(), "B.xml", idBody(6));
    const QString second = writeDevice(dir.path(), "C.xml", idBody(5));
    TDeviceList library(nullptr, dir.path(), false);
    library.LoadDevices(true);

    ASSERT_EQ(library.DeviceCount(), 3);
    // With two devices of the same id the lookups return the one loaded first, here slot 0 from
    // A.xml, and never reach slot 2.
    EXPECT_EQ(library.FindDevice(5), 0);
    EXPECT_EQ(library.DeviceName(5), "A");
    EXPECT_EQ(library.DeviceFileName(5), first);
    EXPECT_FALSE(library.HasNoDuplicateDevices());
    ASSERT_EQ(notifier.messages().size(), 1);
    // The message names the two clashing files in load order and leaves out B.xml, which lies
    // between them.
    EXPECT_EQ(notifier.messages()[0].text,
              "Error:  Invalid Device Library Files loaded\nTwo devices were found with the same Unique ID of 5"
              "\n\nDevice Libraries:\n" + first + "\n" + second
                  + "\n\nPlease delete one of these device libraries and restart Vextools");
}

TEST_F(DeviceListTest, AnEmptyLibraryIsReported)
{
    // The text names the Lib folder beside the program, not the temporary folder that this list
    // was given.
    const QString quietText = "Device Library Error, no devices have been found.\n"
                              "All device library XML files need to be located in "
        + QDir::cleanPath(platform::programFolder()) + "/Lib";
    // Only the main program is terminated by it; the console says no more.
    const QString expected = quietText + "\n\nVextools will now be terminated!";

    TDeviceList windowed(nullptr, dir.path(), false);
    windowed.LoadDevices(true);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text, expected);
    EXPECT_EQ(notifier.messages()[0].type, mtError);

    // With true as the last argument the list writes its messages to standard output and leaves
    // the notifier alone.
    TDeviceList quiet(nullptr, dir.path(), true);
    // Capturing has to start before LoadDevices, which already prints the first of the two texts.
    testing::internal::CaptureStdout();
    quiet.LoadDevices(true);
    const int answer = quiet.CustomMessageDlg("two\nlines", mtError, {mbOK}, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, (quietText + "\ntwo\nlines\n").toStdString());
    // The console list asks nothing and returns 1 at once. The message count stays at the one from
    // the windowed list.
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(notifier.messages().size(), 1);
}

TEST_F(DeviceListTest, LookupsByIdNameAndSignature)
{
    writeDevice(dir.path(), "Zero.xml", idBody(3, "<Signature1>0</Signature1>"));
    writeDevice(dir.path(), "Part.xml", idBody(4, "<Signature1>0x1E950F</Signature1>"));
    TDeviceList library(nullptr, dir.path(), false);
    library.LoadDevices(true);
    ASSERT_EQ(library.DeviceCount(), 2);

    // Part.xml sorts before Zero.xml although it was written second, so it has slot 0.
    EXPECT_EQ(library.FindDeviceBySignature(0x1E950F), 0);
    // A signature of 0 is looked up like any other value. Only -1 as the result means that nothing
    // was found.
    EXPECT_EQ(library.FindDeviceBySignature(0), 1);
    EXPECT_EQ(library.FindDeviceBySignature(7), -1);
    EXPECT_TRUE(library.DeviceName(9).isEmpty());
    // 70000 does not fit a 16-bit id and still has to end as an empty name rather than an error.
    EXPECT_TRUE(library.DeviceFileName(70000).isEmpty());

    TDevice device;
    EXPECT_FALSE(library.FindDeviceByID(9, &device));
    EXPECT_FALSE(library.FindDeviceByName("Missing", &device));
    EXPECT_FALSE(library.FindDeviceByName("../Part", &device));
    // Without a device to fill the result is false, even for a name that is loaded.
    EXPECT_FALSE(library.FindDeviceByName("Part", nullptr));
    EXPECT_TRUE(notifier.messages().isEmpty());
    EXPECT_TRUE(library.FindDeviceByID(4, &device));
    EXPECT_EQ(device.FileName, dir.filePath("Part.xml"));
}

TEST_F(DeviceListTest, NextUniqueId)
{
    TDeviceList empty(nullptr, dir.path(), true);
    // A list that was never loaded starts numbering at 0.
    EXPECT_EQ(empty.GetNextUniqueID("Maker", "Family"), 0);

    const QString family = "<Manufacturer>Maker</Manufacturer><Family>Family</Family>";
    writeDevice(dir.path(), "A.xml", idBody(10, family));
    writeDevice(dir.path(), "B.xml", idBody(11, family));
    writeDevice(dir.path(), "C.xml", idBody(20, "<Manufacturer>Other</Manufacturer><Family>Family</Family>"));
    writeDevice(dir.path(), "D.xml", idBody(30, "<Manufacturer>Other</Manufacturer><Family>Next</Family>"));
    writeDevice(dir.path(), "E.xml", idBody(31, "<Manufacturer>Other</Manufacturer><Family>Full</Family>"));
    TDeviceList library(nullptr, dir.path(), false);
    library.LoadDevices(true);

    // The next id is the highest one of the same manufacturer and family plus one: 10 and 11 give
    // 12. Without such a device it is the highest id of the whole list plus one, 31 + 1 = 32.
    EXPECT_EQ(library.GetNextUniqueID("Maker", "Family"), 12);
    EXPECT_EQ(library.GetNextUniqueID("maker", "Family"), 32); // exact comparison
    EXPECT_EQ(library.GetNextUniqueID("Nobody", "None"), 32);
    EXPECT_EQ(library.GetNextUniqueID("Other", "Next"), 32);   // 31 is taken
    // Both texts have to match: Maker's devices in a family of the same name do not count, so 20
    // leads to 21.
    EXPECT_EQ(library.GetNextUniqueID("Other", "Family"), 21);
}

TEST_F(DeviceListTest, SupportedProgrammerNames)
{
    EXPECT_EQ(TDeviceList::DeviceSupported(0), "");
    EXPECT_EQ(TDeviceList::DeviceSupported(0x10000), "");
    EXPECT_EQ(TDeviceList::DeviceSupported(0x8000), "");
    // Each bit stands for one programmer and the names are joined in bit order: 0x5 has bits 0 and
    // 2 set. Bits without a name, such as 15 and 16 above, add nothing.
    EXPECT_EQ(TDeviceList::DeviceSupported(0x5), "Kodo1A, Ostrel5");
    EXPECT_EQ(TDeviceList::DeviceSupported(0x4000), "Ostrel5 MK4");
}
