/*
 * Checks LoadDeviceFile, which reads one XML file into the caller's TDevice, either in full or as
 * a summary. Tests of good files mostly go through the fixture's read helper, while tests of
 * refused files call LoadDeviceFile themselves and look at the outcome, the recorded messages and
 * the state of the device. Read means the device is filled, Ignored means the caller can go on
 * without this file, and Stop means it should not go on. A file refused before filling starts
 * leaves the device untouched, whereas a bad value found during filling leaves it reset.
 */
#include "Common/devices/DeviceXmlReader.h"

#include "Common/devices/Device.h"
#include "Common/devices/DeviceXmlDocument.h"
#include "Common/devices/DeviceTestFiles.h"
#include "platform/Notifier.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

using devicetest::writeDevice;

namespace {

class DeviceXmlReaderTest : public ::testing::Test
{
protected:
    // A device read from a file with these Device children.
    std::unique_ptr<TDevice> read(const QString &deviceBody, bool summaryOnly = false,
                                  const QString &headerBody = {})
    {
        auto device = std::make_unique<TDevice>();
        // Each call overwrites the same Part.xml, so a read sees only its own body, and a device
        // without a name of its own is called "Part".
        const QString path = writeDevice(dir.path(), QStringLiteral("Part.xml"), deviceBody, headerBody);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns the device. A failed read is recorded with the last message, and
        // the caller still gets a device to look at.
        EXPECT_EQ(LoadDeviceFile(document, path, summaryOnly, true, *device), DeviceLoadOutcome::Read)
            << (notifier.messages().isEmpty() ? std::string() : notifier.messages().last().text.toStdString());
        return device;
    }

    QTemporaryDir dir;
    // Shared by all reads of a test, as in a library load, so anything left over from an earlier
    // file would show in the next.
    TDeviceXmlDocument document;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped{notifier};
};

} // namespace

TEST_F(DeviceXmlReaderTest, ValueForms)
{
    // The function widens every member to qint64, so one table can hold members of different
    // types.
    struct Case { const char *element; const char *text; std::function<qint64(const TDevice &)> member; qint64 expected; };
    // Numbers are decimal, or hexadecimal after $ or 0x. A -1 becomes all ones in the width of its
    // member: 65535 for UniqueId, 0xFFFFFFFF for ProgrammerSupport, and 64 ones for Signature1,
    // which the cast turns back into -1. Text that is no number gives 0 and not the default, so
    // XMEGADataType "none" is 0 although an absent element gives 1. "3F" without a prefix is no
    // number either. For booleans, true in any case and non-zero numbers count as set, and other
    // words such as "maybe" do not.
    const std::vector<Case> cases = {
        {"UniqueId", "12", [](const TDevice &d) { return d.UniqueId; }, 12},
        {"UniqueId", "$1F", [](const TDevice &d) { return d.UniqueId; }, 31},
        {"UniqueId", "0x10", [](const TDevice &d) { return d.UniqueId; }, 16},
        {"UniqueId", "65535", [](const TDevice &d) { return d.UniqueId; }, 65535},
        {"UniqueId", "-1", [](const TDevice &d) { return d.UniqueId; }, 65535},
        {"MicroType", "abc", [](const TDevice &d) { return d.MicroType; }, 0},
        {"ProgrammerSupport", "-1", [](const TDevice &d) { return d.ProgrammerSupport; }, 0xFFFFFFFF},
        {"Signature1", "-1", [](const TDevice &d) { return qint64(d.Signature1); }, -1},
        {"Signature1", "0x1E950F", [](const TDevice &d) { return qint64(d.Signature1); }, 0x1E950F},
        {"OscCalLocation", "0x3F", [](const TDevice &d) { return d.OscCalLocation; }, 0x3F},
        {"OscCalLocation", "63", [](const TDevice &d) { return d.OscCalLocation; }, 63},
        {"OscCalLocation", "3F", [](const TDevice &d) { return d.OscCalLocation; }, 0},
        {"EraseSectorSize", "0x001000", [](const TDevice &d) { return d.EraseSectorSize; }, 4096},
        {"XMEGADataType", "none", [](const TDevice &d) { return d.XMEGADataType; }, 0},
        {"SetUnusedFuseBitAsOne", "False", [](const TDevice &d) { return d.SetUnusedFuseBitAsOne; }, 0},
        {"SetUnusedFuseBitAsOne", "0", [](const TDevice &d) { return d.SetUnusedFuseBitAsOne; }, 0},
        {"SetUnusedFuseBitAsOne", "TRUE", [](const TDevice &d) { return d.SetUnusedFuseBitAsOne; }, 1},
        {"SetUnusedFuseBitAsOne", "1", [](const TDevice &d) { return d.SetUnusedFuseBitAsOne; }, 1},
        {"SetUnusedFuseBitAsOne", "maybe", [](const TDevice &d) { return d.SetUnusedFuseBitAsOne; }, 0},
        {"NXP_LPC_FlashChecksum", "-1", [](const TDevice &d) { return d.NXP_LPC_FlashChecksum; }, 1},
        {"SiliconRevision", "Dx", [](const TDevice &d) { return d.SiliconRevision; }, 'D'},
    };
    for (const Case &c : cases) {
        // The placeholder %1 appears twice and both are replaced, giving the opening and the
        // closing tag.
        const auto device = read(QStringLiteral("<%1>%2</%1>").arg(c.element, c.text));
        EXPECT_EQ(c.member(*device), c.expected) << c.element << " " << c.text;
    }
}

TEST_F(DeviceXmlReaderTest, FloatsReadWithPointOrComma)
{
    const auto device = read(QStringLiteral("<MaxVoltage>5.5</MaxVoltage><MinVoltage>1,8</MinVoltage>"
                                            "<VPPVoltage>12.5E0</VPPVoltage><DefaultTargetOsc>fast</DefaultTargetOsc>"
                                            "<OscCalInfo><OscCalInfo1><Frequency>8000000</Frequency>"
                                            "<OscCal>0x38000000</OscCal><Location>-2.9</Location></OscCalInfo1>"
                                            "</OscCalInfo>"));
    EXPECT_FLOAT_EQ(device->MaxVoltage, 5.5f);
    // 1,8 reads as 1.8, so the decimal comma works like the point. The comparison allows for
    // rounding, as 1.8 has no exact binary form.
    EXPECT_FLOAT_EQ(device->MinVoltage, 1.8f);
    EXPECT_DOUBLE_EQ(device->VPPVoltage, 12.5);
    // Text that is no number gives 0 here too, without a message.
    EXPECT_DOUBLE_EQ(device->DefaultTargetOsc, 0.0);
    EXPECT_DOUBLE_EQ(device->OscCalInfo[1].Frequency, 8e6);
    // The bytes are stored in the order of the digits, so 0x38000000 puts 0x38 first whatever the
    // byte order of the machine.
    EXPECT_EQ(device->OscCalInfo[1].OscCal, (std::array<quint8, 4>{0x38, 0, 0, 0}));
    // The fraction is cut off towards zero: -2.9 becomes -2, not -3.
    EXPECT_EQ(device->OscCalInfo[1].Location, -2);
}

TEST_F(DeviceXmlReaderTest, DatesByFixedPositions)
{
    // A date that cannot be read is replaced by the current time, so the check can only ask that
    // the result is not older than the test. The second subtracted leaves room for a clock value
    // that is cut to whole seconds.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // 30 February does not exist, and the two lines below try an hour of 24 and a missing time.
    // None of them is rolled over or half accepted.
    EXPECT_GE(read("<UpdateDate>2016-02-30 10:00</UpdateDate>")->UpdateDate, before);
    EXPECT_GE(read("<UpdateDate>2016-03-01 24:00</UpdateDate>")->UpdateDate, before);
    EXPECT_GE(read("<UpdateDate>2016-03-01</UpdateDate>")->UpdateDate, before);
    // The parts are taken from fixed positions and the separators between them are not checked, so
    // slashes and a T work as well as hyphens and a blank.
    EXPECT_EQ(read("<UpdateDate>2016/03/01T09:05</UpdateDate>")->UpdateDate,
              QDateTime(QDate(2016, 3, 1), QTime(9, 5)));
}

TEST_F(DeviceXmlReaderTest, AbsentElementsTakeTheirDefaults)
{
    // Some defaults are not zero or empty, so a full read has to set them itself when the element
    // is absent.
    const auto full = read("<Version>1.0</Version>");
    EXPECT_EQ(full->FastDefaultHardwareSPI, "115.2 KHz");
    EXPECT_TRUE(full->SetUnusedFuseBitAsOne);
    EXPECT_EQ(full->XMEGADataType, 1);
    // With no LockBytes section at all the default value is 0. A lock record that is present but
    // gives no default value gets 0xFF instead, as RecordsAndBits shows.
    EXPECT_EQ(full->LockBytes[0].DefaultValue, 0);

    // A summary takes FlashSize and the header description but passes over SubSetAlgorithm, so the
    // 4 in the file does not arrive. History is skipped too, and full-read defaults such as that
    // of FastDefaultHardwareSPI are not filled in.
    const auto summary = read("<FlashSize>1024</FlashSize><SubSetAlgorithm>4</SubSetAlgorithm>", true,
                              "<Description>Part</Description><History>old</History>");
    EXPECT_EQ(summary->FlashSize, 1024u);
    EXPECT_EQ(summary->FlashStartAddress, 0u);
    EXPECT_EQ(summary->SubSetAlgorithm, 0);
    EXPECT_EQ(summary->HeaderName, "Part");
    EXPECT_TRUE(summary->History.isEmpty());
    EXPECT_TRUE(summary->FastDefaultHardwareSPI.isEmpty());
    // The file gives no device name, so the base name of the file is used.
    EXPECT_EQ(summary->DeviceName, "Part");
}

TEST_F(DeviceXmlReaderTest, RecordsAndBits)
{
    const auto device = read(QStringLiteral(
        "<MicroType>0</MicroType>"
        "<FuseBytes FuseReadWritesBytesTemplate=\"tpl\">"
        "<FuseByte0 Enabled=\"True\"><Name>LOW</Name><Bytes>0xACA0F</Bytes>"
        "<Bit0 Enabled=\"True\"><Name>CKSEL0</Name><Enum>CK</Enum><Flags>0x11</Flags><OrokMask>0x01</OrokMask>"
        "<Default>True</Default><DefaultEnum>0x02</DefaultEnum></Bit0>"
        "<Bit1 Enabled=\"True\"/>"
        "<Bit2><Name>no enabled attribute</Name></Bit2>"
        "<DefaultValue>zz</DefaultValue></FuseByte0>"
        "<FuseByte1 Enabled=\"True\"></FuseByte1>"
        "<FuseByte2 Enabled=\"True\"><Name>HIGH</Name><DefaultValue>0xD9</DefaultValue><FuseMask>0x3F</FuseMask></FuseByte2>"
        "<FuseByte3 Enabled=\"False\"><Name>unused</Name></FuseByte3>"
        "<FuseByte12 Enabled=\"True\"><Name>no such byte</Name></FuseByte12>"
        "</FuseBytes>"
        "<LockBytes><LockByte0 Enabled=\"1\"><Name>LOCK</Name><SigmaInfo0 EnumName=\"X\"/></LockByte0>"
        "<LockByte4 Enabled=\"True\"><Name>no such byte</Name></LockByte4></LockBytes>"));

    EXPECT_EQ(device->FuseReadWritesBytesTemplate, "tpl");
    const TDeviceFuseBytes &low = device->FuseBytes[0];
    EXPECT_TRUE(low.Enabled);
    EXPECT_EQ(low.Name, "LOW");
    EXPECT_EQ(low.Bytes[0], 0xAC);
    EXPECT_EQ(low.Bytes[1], 0xA0);   // the odd last digit is ignored
    // Five digits give two whole bytes, AC and A0, and the places after them are 0.
    EXPECT_EQ(low.Bytes[2], 0);
    EXPECT_EQ(low.DefaultValue, 0);  // present but no number
    EXPECT_EQ(low.FuseMask, 0);
    // The comparison is by position. The empty text and the three zeros stand for elements that
    // Bit0 does not have.
    EXPECT_EQ(low.Bits[0], (TDeviceBit{true, "CKSEL0", "", "CK", 0x11, 0, 0, 0x01, true, 0x02}));
    // An element that says it is enabled but is empty does not count as enabled, and the same
    // holds for FuseByte1 below.
    EXPECT_FALSE(low.Bits[1].Enabled);
    EXPECT_FALSE(low.Bits[2].Enabled);
    // Without the Enabled attribute the bit is not read at all, so its name does not arrive
    // either.
    EXPECT_TRUE(low.Bits[2].Name.isEmpty());
    EXPECT_FALSE(device->FuseBytes[1].Enabled);
    EXPECT_EQ(device->FuseBytes[2].DefaultValue, 0xD9);
    EXPECT_EQ(device->FuseBytes[2].FuseMask, 0x3F);
    EXPECT_FALSE(device->FuseBytes[3].Enabled);
    EXPECT_TRUE(device->FuseBytes[3].Name.isEmpty());
    EXPECT_EQ(device->FuseBytes[4].DefaultValue, 0);
    // A lock byte without a DefaultValue starts at 0xFF, whereas an absent fuse byte, such as the
    // one in the line above, has 0.
    EXPECT_EQ(device->LockBytes[0].DefaultValue, 0xFF);
    EXPECT_TRUE(device->LockBytes[0].SigmaInfo[0].EnumName.isEmpty()); // not a Z-Wave part
    // FuseByte12 and LockByte4 lie past the arrays. They must be dropped, neither written past the
    // end nor taken for another record, such as FuseByte1 for its similar name.
    for (const TDeviceFuseBytes &record : device->FuseBytes)
        EXPECT_NE(record.Name, "no such byte");
    for (const TDeviceFuseBytes &record : device->LockBytes)
        EXPECT_NE(record.Name, "no such byte");
}

TEST_F(DeviceXmlReaderTest, BytesThatAreNotHexadecimalRejectTheFile)
{
    TDevice device;
    // Gives the device some content before the read, so the failing read does not start from a
    // fresh object.
    device.DeviceName = "kept";
    const QString path = writeDevice(dir.path(), "Bad.xml",
                                     "<UniqueId>3</UniqueId><BadFlash>0xZZ00</BadFlash>");
    // Digits that are not hexadecimal in a byte list reject the whole file, unlike bad text in a
    // plain number, which just reads as 0.
    EXPECT_EQ(LoadDeviceFile(document, path, false, true, device), DeviceLoadOutcome::Ignored);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages()[0].text.contains("BadFlash")) << notifier.messages()[0].text.toStdString();
    EXPECT_EQ(device.UniqueId, 0); // left reset, not half-filled

    // A summary read never looks at the byte lists.
    EXPECT_EQ(LoadDeviceFile(document, path, true, true, device), DeviceLoadOutcome::Read);
    EXPECT_EQ(device.UniqueId, 3);
}

TEST_F(DeviceXmlReaderTest, NumbersTheirMembersCannotHoldRejectTheFile)
{
    // The place and the reason are looked for separately, so a case can leave out the wording
    // between them.
    struct Case {
        const char *body;
        const char *where;
        const char *reason;
    };
    // Many of the integers lie just past their member: 0x10000 for 16 bits, 256 and 0x100 for a
    // byte, 0x100000000 and 4294967296 (both 2 to the power of 32) for 32 bits. They are refused
    // rather than cut down, because a shortened size or offset would look like a valid one.
    // BadFlash holds two bytes, so a third is refused as well.
    const std::vector<Case> cases = {
        {"<UniqueId>70000</UniqueId>", "element UniqueId: '70000' is out of range", ""},
        {"<FlashSize>99999999999999999999</FlashSize>", "element FlashSize: ", "is out of range"},
        {"<OscCalLocation>0x1FF</OscCalLocation>", "element OscCalLocation: ", "is out of range"},
        {"<EraseSectorSize>0x100000000</EraseSectorSize>", "element EraseSectorSize: ", "is out of range"},
        {"<MinVoltage>nan</MinVoltage>", "element MinVoltage: 'nan' is not a finite number", ""},
        {"<MaxVoltage>1e39</MaxVoltage>", "element MaxVoltage: ", "is out of range"},
        {"<DefaultTargetOsc>1e400</DefaultTargetOsc>", "element DefaultTargetOsc: ", "is not a finite number"},
        {"<OscCalInfo><OscCalInfo0><Location>1e10</Location></OscCalInfo0></OscCalInfo>",
         "element Location: '1e10' is out of range", ""},
        {"<OscCalInfo><OscCalInfo1><Location>-inf</Location></OscCalInfo1></OscCalInfo>",
         "element Location: ", "is not a finite number"},
        {"<PollTimings><PollTiming0><FlashMaxWriteTime>256</FlashMaxWriteTime></PollTiming0></PollTimings>",
         "element FlashMaxWriteTime: ", "is out of range"},
        {"<BadFlash>0x010203</BadFlash>", "element BadFlash: '0x010203' holds more than 2 bytes", ""},
        {"<ProductionSignatureEnums><enum name=\"a\" offset=\"0x10000\"/></ProductionSignatureEnums>",
         "element enum, attribute offset: ", "is out of range"},
        {"<EraseFlags><EraseFlag value=\"0x100\"/></EraseFlags>", "element EraseFlag, attribute value: ",
         "is out of range"},
        {"<EraseFlags><EraseFlag value=\"1\" erasebyte=\"4294967296\"/></EraseFlags>",
         "element EraseFlag, attribute erasebyte: ", "is out of range"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        // Empties the record so that index 0 below is the message of this case and not of the one
        // before.
        notifier.clear();
        TDevice device;
        // SortId is valid and stands before the bad element, so a device that was only filled up
        // to the error would show a 3.
        const QString path = writeDevice(dir.path(), "Bad.xml", QStringLiteral("<SortId>3</SortId>") + c.body);
        EXPECT_EQ(LoadDeviceFile(document, path, false, true, device), DeviceLoadOutcome::Ignored);
        ASSERT_EQ(notifier.messages().size(), 1);
        const QString message = notifier.messages()[0].text;
        // The two reasons for floating-point numbers differ by where they overflow: 1e39 fits a
        // double but not the float MaxVoltage, so it is out of range. 1e400 fits not even a double
        // and is reported as not finite, like nan and -inf.
        EXPECT_TRUE(message.contains(c.where) && message.contains(c.reason)) << message.toStdString();
        EXPECT_EQ(device.SortId, 0); // left reset, not half-filled
    }

    // At the edges of their members the numbers are read.
    const auto device = read("<OscCalInfo><OscCalInfo0><Location>-2147483648.9</Location></OscCalInfo0>"
                             "<OscCalInfo1><Location>2.9</Location></OscCalInfo1></OscCalInfo>"
                             "<FlashSize>4294967295</FlashSize><OscCalLocation>0xFF</OscCalLocation>"
                             "<MaxVoltage>3.4e38</MaxVoltage><BadFlash>0x0102</BadFlash>");
    // The fraction is cut off before the range is judged, so -2147483648.9 still fits as the
    // smallest int. That value is written as a subtraction because 2147483648 itself is too large
    // for an int literal.
    EXPECT_EQ(device->OscCalInfo[0].Location, -2147483647 - 1);
    EXPECT_EQ(device->OscCalInfo[1].Location, 2);
    EXPECT_EQ(device->FlashSize, 4294967295u);
    EXPECT_EQ(device->OscCalLocation, 0xFF);
    // Just below the largest float, about 3.4028e38, so it must not be refused the way 1e39 is.
    EXPECT_FLOAT_EQ(device->MaxVoltage, 3.4e38f);
    EXPECT_EQ(device->BadFlash, (std::array<quint8, 2>{1, 2}));
}

TEST_F(DeviceXmlReaderTest, ZWaveLockBytesCarrySigmaInfo)
{
    const auto device = read(QStringLiteral(
        "<MicroType>25</MicroType><LockBytes><LockByte1 Enabled=\"True\"><Name>P</Name>"
        "<SigmaInfo0 EnumName=\"Protect\" EnumMask=\"0x0C\"/>"
        "<SigmaInfo1 EnumName=\"Read\" EnumMask=\"none\"/>"
        "<SigmaInfo2 EnumName=\"\" EnumMask=\"0x01\"/>"
        "<SigmaInfo3 EnumMask=\"0x01\"/>"
        "</LockByte1></LockBytes>"));
    // The number in the element name is the index: LockByte1 fills LockBytes[1], and SigmaInfo0 to
    // SigmaInfo3 fill its four entries.
    const auto &info = device->LockBytes[1].SigmaInfo;
    EXPECT_EQ(info[0], (TSigmaByteInfo{"Protect", 0x0C}));
    // A mask that is no number becomes 0xFF here and not 0 as in most other members, so the entry
    // covers all bits.
    EXPECT_EQ(info[1], (TSigmaByteInfo{"Read", 0xFF}));
    // An entry with an empty or missing name is left blank as a whole, and its mask 0x01 is not
    // taken over.
    EXPECT_EQ(info[2], (TSigmaByteInfo{"", 0}));
    EXPECT_EQ(info[3], (TSigmaByteInfo{"", 0}));
}

TEST_F(DeviceXmlReaderTest, ListEntriesCarryTheLastNameAndText)
{
    // While a list is read, the last name and text seen stay in force for entries that lack their
    // own. Several entries below leave them out on purpose, and others lack the value that an
    // entry needs to be stored.
    const auto device = read(QStringLiteral(
        "<enumerators>"
        "<enumerator text=\"orphan text\"><enum val=\"1\" name=\"lost\"/></enumerator>"
        "<enumerator name=\"CK\"><enum val=\"0x1FF\" text=\"Ext\"/><enum name=\"noval\"/><enum val=\"2\" name=\"RC\"/></enumerator>"
        "<other name=\"skip\"/>"
        "</enumerators>"
        "<ProductionSignatureEnums><enum name=\"LOTNUM0\" offset=\"0x0008\" datasize=\"0x06\" text=\"Lot\"/>"
        "<enum offset=\"0x10\"/><enum name=\"nooffset\"/></ProductionSignatureEnums>"
        "<EraseFlags><EraseFlag value=\"0x01\" name=\"APP\" description=\"Application\" erasebyte=\"1\" checked=\"True\"/>"
        "<EraseFlag value=\"0x02\" name=\"BOOT\" enabled=\"False\"/><EraseFlag value=\"0x04\" enabled=\"x\"/>"
        "<EraseFlag name=\"novalue\"/></EraseFlags>"));

    const TDeviceEnumList &enums = *device->GetEnumsList();
    // Only CK is kept. The first enumerator has no name, so it is dropped together with its entry,
    // and the foreign element is skipped.
    ASSERT_EQ(enums.GetCount(), 1);
    TDeviceEnum *ck = enums.GetEnum(0);
    EXPECT_EQ(ck->Name, "CK");
    // The text of the dropped enumerator still carries over to the next one, which has none.
    EXPECT_EQ(ck->Text, "orphan text");
    ASSERT_EQ(ck->GetEnumBits()->GetCount(), 2);
    // The value 0x1FF is cut to its low byte 0xFF, whereas an EraseFlag value that is too large
    // rejects the file. The entry has no name and takes that of its enumerator.
    EXPECT_EQ(*ck->GetEnumBits()->GetEnumBit(0), (TEnumBit{"CK", "Ext", 0xFF, 1}));
    // The entry without a val is left out, so RC comes second. It has no text and keeps "Ext" from
    // the entry before.
    EXPECT_EQ(*ck->GetEnumBits()->GetEnumBit(1), (TEnumBit{"RC", "Ext", 2, 1}));

    const TEnumBits &row = *device->GetSignatureRowEnums();
    ASSERT_EQ(row.GetCount(), 2);
    EXPECT_EQ(*row.GetEnumBit(0), (TEnumBit{"LOTNUM0", "Lot", 8, 6}));
    // Name and text carry over from the first row, but the data size does not: it returns to 1
    // instead of staying at 6. The entry without an offset is not stored.
    EXPECT_EQ(*row.GetEnumBit(1), (TEnumBit{"LOTNUM0", "Lot", 16, 1}));

    const TEraseFlags &flags = *device->GetEraseFlags();
    ASSERT_EQ(flags.GetCount(), 3);
    EXPECT_EQ(*flags.GetEraseFlag(0), (TEraseFlag{1, "APP", "Application", 1, true, true}));
    // The name is its own and the description is carried over. The checked state starts again as
    // false for every flag, although the first one had it set.
    EXPECT_EQ(*flags.GetEraseFlag(1), (TEraseFlag{2, "BOOT", "Application", 1, false, false}));
    // Enabled is true unless the attribute says otherwise, and an unclear "x" leaves it true. The
    // flag without a value is not stored, which makes three.
    EXPECT_EQ(*flags.GetEraseFlag(2), (TEraseFlag{4, "BOOT", "Application", 1, true, false}));
}

TEST_F(DeviceXmlReaderTest, AFullReadReplacesTheListsAndRefillsFromDefaults)
{
    TDevice device;
    const QString first = writeDevice(dir.path(), "First.xml",
                                      "<UniqueId>1</UniqueId><MaxVoltage>5</MaxVoltage><SubSetAlgorithm>4</SubSetAlgorithm>"
                                      "<EraseFlags><EraseFlag value=\"1\"/></EraseFlags>");
    const QString second = writeDevice(dir.path(), "Second.xml", "<UniqueId>2</UniqueId>");
    ASSERT_EQ(LoadDeviceFile(document, first, false, true, device), DeviceLoadOutcome::Read);
    // Taken before the second read, so the comparison below can show that the list object stays in
    // place and pointers to it remain usable.
    TEraseFlags *flags = device.GetEraseFlags();
    EXPECT_EQ(flags->GetCount(), 1);

    ASSERT_EQ(LoadDeviceFile(document, second, false, true, device), DeviceLoadOutcome::Read);
    EXPECT_EQ(device.UniqueId, 2);
    EXPECT_EQ(device.SubSetAlgorithm, 0);
    // The second file names neither element, yet the 4 and the 5 volts of the first are gone.
    // TDevice::Clear alone would have kept MaxVoltage, so a full read has to write the defaults
    // over it.
    EXPECT_FLOAT_EQ(device.MaxVoltage, 0);
    EXPECT_EQ(device.GetEraseFlags(), flags); // the same list, emptied
    EXPECT_EQ(flags->GetCount(), 0);
    EXPECT_EQ(device.DeviceName, "Second");
    EXPECT_EQ(device.FileName, second);
}

TEST_F(DeviceXmlReaderTest, FilesThatAreNoDeviceFiles)
{
    TDevice device;
    // A marker value: none of the refused files below may change it, which the last line checks.
    device.UniqueId = 77;

    // Missing: reported, the caller goes on; silent stop without reporting.
    const QString missing = dir.filePath("Gone's.xml");
    EXPECT_EQ(LoadDeviceFile(document, missing, true, true, device), DeviceLoadOutcome::Ignored);
    ASSERT_EQ(notifier.messages().size(), 1);
    // An apostrophe in the path is doubled in the message, so Gone's.xml appears as Gone''s.xml.
    EXPECT_EQ(notifier.messages()[0].text, "File '" + QString(missing).replace("'", "''") + "' not found.");
    // With false as the fourth argument nothing is shown and nobody can choose to go on, so the
    // outcome is Stop. The message counts further down confirm that these silent calls add none.
    EXPECT_EQ(LoadDeviceFile(document, missing, true, false, device), DeviceLoadOutcome::Stop);

    // Not well-formed.
    const QString broken = dir.filePath("Broken.xml");
    vextest::writeFile(broken, "<VextronDevice><Device><UniqueId>1</Device>");
    EXPECT_EQ(LoadDeviceFile(document, broken, true, true, device), DeviceLoadOutcome::Ignored);
    ASSERT_EQ(notifier.messages().size(), 2);
    // The message gives the line of the error, so that a damaged file can be repaired.
    EXPECT_TRUE(notifier.messages()[1].text.contains("line 1")) << notifier.messages()[1].text.toStdString();
    EXPECT_EQ(LoadDeviceFile(document, broken, true, false, device), DeviceLoadOutcome::Stop);

    // A root that differs in letter case: Ignore goes on, Abort stops.
    const QString foreign = dir.filePath("Foreign.xml");
    // The content is well-formed and only the first letter of the root differs. Element names are
    // compared exactly, although file names are not.
    vextest::writeFile(foreign, "<vextronDevice><Device><UniqueId>1</UniqueId></Device></vextronDevice>");
    // Has to be queued before the call, because LoadDeviceFile needs the answer to choose its
    // outcome.
    notifier.queueAnswer(mrIgnore);
    EXPECT_EQ(LoadDeviceFile(document, foreign, true, true, device), DeviceLoadOutcome::Ignored);
    ASSERT_EQ(notifier.messages().size(), 3);
    EXPECT_EQ(notifier.messages()[2].text,
              "Error:  Invalid XML Device Library File\n\nFile name:  " + foreign
                  + "\nThe format of this XML file is not recognised.\n\nWould you like to ignore this library and "
                    "carry on or Abort and terminate Vextools?");
    EXPECT_EQ(notifier.messages()[2].buttons, (TMsgDlgButtons{mbAbort, mbIgnore}));
    // Without reporting the question is not asked and the file stops the load.
    EXPECT_EQ(LoadDeviceFile(document, foreign, true, false, device), DeviceLoadOutcome::Stop);
    EXPECT_EQ(notifier.messages().size(), 3);

    EXPECT_EQ(device.UniqueId, 77); // untouched throughout
}

TEST_F(DeviceXmlReaderTest, AnEmptyRootIsADeviceWithoutMembers)
{
    TDevice device;
    device.UniqueId = 77;
    const QString path = dir.filePath("Blank.xml");
    // The root holds nothing but white space and a comment, not even a Device element, and still
    // counts as a device file.
    vextest::writeFile(path, "<?xml version=\"1.0\"?>\n<VextronDevice DeviceVersion=\"1.0\">\n  <!-- none -->\n</VextronDevice>");
    EXPECT_EQ(LoadDeviceFile(document, path, false, true, device), DeviceLoadOutcome::Read);
    // The earlier 77 is gone: the read succeeded, so the device was reset even though the file had
    // nothing to put in.
    EXPECT_EQ(device.UniqueId, 0);
    EXPECT_EQ(device.DeviceName, "Blank");
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(DeviceXmlReaderTest, NamesAreFoundWhateverTheirCase)
{
    writeDevice(dir.path(), "Mixed.XML", "<UniqueId>5</UniqueId>");
    TDevice device;
    EXPECT_EQ(LoadDeviceFile(document, dir.filePath("mixed.xml"), true, true, device), DeviceLoadOutcome::Read);
    EXPECT_EQ(device.UniqueId, 5);
    // The name comes from the file as it is spelled on disk, Mixed.XML, not from the path that was
    // asked for.
    EXPECT_EQ(device.DeviceName, "Mixed");
}

TEST_F(DeviceXmlReaderTest, DeeplyNestedFilesAreRefused)
{
    QByteArray xml = "<VextronDevice>";
    // The elements are never closed. A reader that descends into them by recursion could run out
    // of stack, so a depth limit has to end the read first.
    for (int i = 0; i < 100000; ++i)
        xml += "<a>";
    const QString path = dir.filePath("Deep.xml");
    vextest::writeFile(path, xml);
    TDevice device;
    EXPECT_EQ(LoadDeviceFile(document, path, false, true, device), DeviceLoadOutcome::Ignored);
    ASSERT_EQ(notifier.messages().size(), 1);
    // The file is also unfinished, so the wording matters: it shows that the depth was refused and
    // not the missing end tags.
    EXPECT_TRUE(notifier.messages()[0].text.contains("nested")) << notifier.messages()[0].text.toStdString();
}

TEST_F(DeviceXmlReaderTest, SummaryReadsPassOverSectionsWithoutLosingSummaryMembers)
{
    // Stands behind the skipped section in most of the bodies. If the skipping ran too far or
    // ended too early, these two values would be lost or wrong.
    const QString tail = "<MicroType>25</MicroType><JTAGID>7</JTAGID>";
    // Each body has something that could mislead a search for the end of a section: a section
    // closed in its own tag, a > inside an attribute value, a closing tag inside a comment or
    // CDATA, an opening tag inside a comment, a section nested in one of the same name, and a
    // longer name that begins with LockBytes. The last one has two sections in a row.
    const QStringList bodies = {
        "<LockBytes><LockByte0 Enabled=\"True\"><Name>a</Name></LockByte0></LockBytes>" + tail,
        "<LockBytes/>" + tail,
        "<FuseBytes FuseReadWritesBytesTemplate=\"a>b\"><FuseByte0 Enabled=\"True\"/></FuseBytes>" + tail,
        "<LockBytes><!-- </LockBytes><MicroType>1</MicroType> --></LockBytes>" + tail,
        "<!-- <LockBytes> -->" + tail + "<LockBytes><x/></LockBytes>",
        "<LockBytes><LockBytes><x/></LockBytes></LockBytes>" + tail,
        "<LockBytesX><y/></LockBytesX><LockBytes><![CDATA[</LockBytes>]]></LockBytes>" + tail,
        "<enumerators><enumerator name=\"e\"><enum val=\"1\"/></enumerator></enumerators><OscCalInfo><OscCalInfo0/></OscCalInfo>" + tail,
    };
    for (const QString &body : bodies) {
        const auto summary = read(body, true);
        // In the body with the commented MicroType, a 1 here would mean that the section was ended
        // by the closing tag inside the comment.
        EXPECT_EQ(summary->MicroType, 25) << body.toStdString();
        EXPECT_EQ(summary->JTAGID, 7u) << body.toStdString();
    }

    // A document type declaration may define entities: such a file is read whole.
    const QString path = dir.filePath("Doctype.xml");
    vextest::writeFile(path, "<?xml version=\"1.0\"?>\n<!DOCTYPE VextronDevice [<!ENTITY id \"42\">]>\n"
                             "<VextronDevice><Device><LockBytes><x/></LockBytes><UniqueId>&id;</UniqueId></Device></VextronDevice>");
    TDevice device;
    ASSERT_EQ(LoadDeviceFile(document, path, true, true, device), DeviceLoadOutcome::Read);
    // The id is written as an entity, so 42 only arrives if the declaration at the top was read
    // and applied.
    EXPECT_EQ(device.UniqueId, 42);

    // What a summary passes over unread is checked by the full read.
    const QString broken = writeDevice(dir.path(), "Unclosed.xml", "<LockBytes><LockByte0></LockBytes><UniqueId>3</UniqueId>");
    ASSERT_EQ(LoadDeviceFile(document, broken, true, true, device), DeviceLoadOutcome::Read);
    EXPECT_EQ(device.UniqueId, 3);
    EXPECT_EQ(LoadDeviceFile(document, broken, false, true, device), DeviceLoadOutcome::Ignored);
    // The single message belongs to the full read, as the summary read raised none.
    EXPECT_EQ(notifier.messages().size(), 1);
}
