/*
 * Checks that a device record written to XML reads back unchanged, and that the text of the file
 * has the expected form. Data runs from a TDevice through SaveDeviceFile into a temporary folder,
 * then back either through LoadDeviceFile into a second TDevice, as a bare element tree, or as raw
 * text. The round-trip tests compare whole devices, the others single elements, literal strings or
 * error messages. The tests reach the files through one fixture, whose document object serves both
 * saving and loading, so what it holds after one call is replaced by later work.
 */
#include "Common/devices/DeviceXmlWriter.h"

#include "Common/devices/Device.h"
#include "Common/devices/DeviceXmlDocument.h"
#include "Common/devices/DeviceXmlReader.h"
#include "Common/devices/DeviceTestFiles.h"
#include "platform/Notifier.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Every member away from its default, in values the file carries exactly.
void fillEveryMember(TDevice &d, const QString &path)
{
    // FileName takes part in the later comparison, so the caller has to save to this same path.
    // For Round.xml the device name becomes Round.
    d.FileName = path;
    d.DeviceName = QFileInfo(path).completeBaseName();
    // Markup characters, both kinds of quote and a non-ASCII letter need escaping or UTF-8
    // encoding to come back intact.
    d.HeaderName = "Header <&> \"quoted\" 'single' µ";
    // The outer spaces are part of the value; a writer or reader that trims text would fail the
    // comparison.
    d.Author = "  padded author ";
    d.SiliconReleaseStatus = "Production";
    d.History = "first line\nsecond line\ttabbed";
    d.SWD = -2;
    d.EraseSectorSize = 0x1000;
    d.EraseSectorAlign = 0x100;
    d.UniqueId = 65535;
    d.SortId = 7;
    d.Manufacturer = "Maker";
    d.Type = "Microcontroller";
    d.Family = "Family";
    d.FlashSize = 0xFFFFFFFF;
    d.EepromSize = 4096;
    // All 64 bits set, and in Signature3 only the top one, so a detour through a signed or
    // narrower integer would show up.
    d.Signature1 = 0xFFFFFFFFFFFFFFFFULL;
    d.Signature2 = 0x1E950F;
    d.Signature3 = 0x8000000000000000ULL;
    d.Signature4 = 3;
    d.FlashAlign = 128;
    d.EEPROMAlign = 4;
    d.FlashAppSectionStart = 1;
    d.FlashAppSectionSize = 2;
    d.FlashAppSectionOffset = 3;
    d.FlashAppTableSectionStart = 4;
    d.FlashAppTableSectionSize = 5;
    d.FlashBootSectionStart = 6;
    d.FlashBootSectionSize = 7;
    d.ProductSignatureStart = 8;
    d.ProductSignatureSize = 9;
    d.UserSignatureStart = 10;
    d.UserSignatureSize = 11;
    d.FusePDIOffset = 12;
    d.LockPDIOffset = 13;
    d.UserSignatureOffset = 14;
    d.ProductSignatureOffset = 15;
    d.FlashStartAddress = 0x08000000;
    d.FuseUIType = 4;
    d.SetUnusedFuseBitAsOne = false;
    d.bAllowSignatureEdit = d.bPreEraseFuseEnabled = d.bPostEraseFuseEnabled = true;
    d.bPreLockFuseEnabled = d.bReadBackPollingEnabled = d.bReadBackPollingDefault = true;
    d.NXP_LPC_FlashChecksum = true;
    d.FuseReadWritesBytesTemplate = "template";
    d.ControlByte = 0xA0;
    d.SignatureMask = 0xF0;
    // One counter runs over the lock records first and then the fuse records, so values built from
    // n differ between the two groups as well as within them.
    for (int n = 0; n < TDevice::kLockByteCount + TDevice::kFuseByteCount; ++n) {
        const bool lock = n < TDevice::kLockByteCount;
        TDeviceFuseBytes &r = lock ? d.LockBytes[size_t(n)] : d.FuseBytes[size_t(n - TDevice::kLockByteCount)];
        if (n == 5)
            continue; // one record left disabled
        r.Enabled = true;
        r.Name = QStringLiteral("Byte %1").arg(n);
        r.Description = QStringLiteral("Description %1").arg(n);
        for (int i = 0; i < TDeviceFuseBytes::kByteCount; ++i)
            r.Bytes[size_t(i)] = quint8(n * 16 + i);
        // Bit 6 is passed over in each filled record, so an untouched bit lies between two filled
        // ones.
        for (int j = 0; j < TDeviceFuseBytes::kBitCount; ++j) {
            if (j == 6)
                continue;
            TDeviceBit &b = r.Bits[size_t(j)];
            // For j = 3 this gives B3, "bit 3", enum CK, then 0x13, 3, 4, 0x08, true and 3. Even
            // bits name no enum and get 0 as their last value.
            b = TDeviceBit{true, QStringLiteral("B%1").arg(j), QStringLiteral("bit %1").arg(j),
                           j % 2 ? QStringLiteral("CK") : QString(), quint8(0x10 | j), quint8(j), quint8(j + 1),
                           quint8(1 << j), j % 3 == 0, quint8(j % 2 ? j : 0)};
        }
        r.WriteOrByte = quint8(n);
        r.DefaultValue = quint8(0xF0 + n);
        r.FuseMask = quint8(0x0F + n);
        if (lock) {
            // Odd entries get a name and a mask while even ones stay at their defaults, so a lock
            // record holds both kinds side by side.
            for (int i = 0; i < TDeviceFuseBytes::kByteCount; ++i)
                r.SigmaInfo[size_t(i)] = i % 2 ? TSigmaByteInfo{QStringLiteral("E%1").arg(i), quint8(i)} : TSigmaByteInfo{};
        }
    }
    // CK is the name that the odd bits above refer to. EMPTY below has no values at all and still
    // has to survive the round trip.
    TDeviceEnum *ck = d.GetEnumsList()->AddEnum("CK", "Clock source");
    ck->GetEnumBits()->AddEnumBit("EXT", "External", 0, 1);
    ck->GetEnumBits()->AddEnumBit("RC", "Internal RC", 0xFF, 1);
    d.GetEnumsList()->AddEnum("EMPTY", "No values");
    d.GetSignatureRowEnums()->AddEnumBit("LOTNUM", "Lot number", 0x1234, 6);
    d.GetSignatureRowEnums()->AddEnumBit("WAFER", "", 0x10, 1);
    d.GetEraseFlags()->AddEraseFlag(1, "APP", "Application", 0, true, false);
    d.GetEraseFlags()->AddEraseFlag(1, "BOOT", "Boot", 1, false, true);
    d.bBadFlashEnabled = true;
    d.BadFlash = {0xDE, 0xAD};
    d.bBadEepromEnabled = true;
    d.BadEeprom = {0xBE, 0xEF};
    for (int n = 0; n < TDevice::kTableCount; ++n) {
        // A quarter is exact in binary, so for n = 1 the frequency is precisely 2000000.25. The
        // last value becomes negative from n = 1 on, here -100.
        d.OscCalInfo[size_t(n)] = TOscCalInfo{1e6 * (n + 1) + 0.25, {0x38, 0, quint8(n), 0xFF}, -n * 100};
        d.WriteTimings[size_t(n)] = TWriteTiming{1.8f + float(n), quint8(4 + n), quint8(9 + n)};
        d.PollTimings[size_t(n)] = TPollTiming{quint8(n), quint8(n + 1), quint8(n + 2), quint8(n + 3), quint8(n + 4), 255};
    }
    d.MinOscFreq = 0.5f;
    d.MaxOscFreq = 2e7f;
    d.OscCalLocation = 1;
    d.MicroType = 25;
    d.SwapFlashBytes = d.SwapEepromBytes = true;
    d.MinVoltage = 1.8f;
    d.MaxVoltage = 5.5f;
    d.SiliconRevision = 'C';
    d.InternalNotes = "internal";
    d.CustomerNotes = "customer";
    d.DataSheetRevision = "Rev. 7810D";
    d.LibIndex = 9;
    d.SPISystemClockRatio = 4;
    d.ResetType = 2;
    d.Version = " 1.2 ";
    d.ProgrammerSupport = 0x80017FFF;
    d.ReleaseRevision = 'B';
    d.UpdateDate = QDateTime(QDate(2023, 11, 5), QTime(14, 7));
    d.SlowDefaultSPIFrequency = 50000;
    d.MediumDefaultSPIFrequency = 125000.5;
    // Fifteen significant digits, which is as many as a double is sure to keep on the way to
    // decimal text and back.
    d.MaxSPIFrequency = 1.23456789012345e-7;
    d.VPPVoltage = 12;
    d.FastDefaultHardwareSPI = "1 MHz";
    d.MaxBaudRate = 6;
    d.PostEraseDelay = 65535;
    d.DefaultTargetOsc = 1e20;
    d.DefaultInternalOscillator = true;
    d.ProgrammingInterface = 19;
    d.DefaultBaudRate = 3;
    d.LockFuseDescType = 1;
    d.SingleByteModeJTAG = d.IgnoreDeviceSignature = d.ReadJTAGId = d.ReadyBusy = d.EraseWith0x00 = true;
    d.JTAGID = 0xFFFFFFFF;
    d.ReadJTAGCommandID = 0xFFFE;
    d.JTAGIRLength = 4;
    d.SubSetAlgorithm = 129;
    d.XMEGADataType = 2;
    d.FuseByteDescType = 3;
    d.JTAGParameter = 5;
    d.PartID = 0x80000001;
    d.DefaultSoftwareSPI = true;
}

// The notifier is declared before the scoped object that refers to it, so it is built first and
// destroyed last; keep that order. Each test gets its own fixture and with it a fresh folder,
// removed at the end.
class DeviceXmlWriterTest : public ::testing::Test
{
protected:
    // Uses EXPECT because the fatal ASSERT macros cannot be used in a function that returns a
    // value. The path therefore comes back even when saving failed. Two calls with the same name
    // in one test write to the same file.
    QString save(const TDevice &device, const QString &name = QStringLiteral("Written.xml"))
    {
        const QString path = dir.filePath(name);
        QString error;
        EXPECT_TRUE(SaveDeviceFile(document, path, device, &error)) << error.toStdString();
        if (devicetest::haveXmllint()) {
            EXPECT_EQ(devicetest::xmllintComplaint(path), QString()) << path.toStdString();
        }
        return path;
    }

    // The saved file as an element tree.
    const TDeviceXmlNode &savedTree(const TDevice &device)
    {
        QString error;
        EXPECT_TRUE(document.load(save(device), TDeviceXmlDocument::kAllLevels, &error)) << error.toStdString();
        // The caller gets a reference, not a copy, so finish with the tree before document is used
        // for another save or load.
        return document.documentElement();
    }

    QTemporaryDir dir;
    TDeviceXmlDocument document;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped{notifier};
};

} // namespace

TEST_F(DeviceXmlWriterTest, EveryMemberSurvivesWriteAndRead)
{
    if (!devicetest::haveXmllint())
        GTEST_SKIP() << "xmllint is not installed";
    TDevice original;
    fillEveryMember(original, dir.filePath("Round.xml"));
    const QString path = save(original, "Round.xml");

    TDevice copy;
    ASSERT_EQ(LoadDeviceFile(document, path, false, true, copy), DeviceLoadOutcome::Read);
    EXPECT_TRUE(copy.sameAs(original));
    // The casts pick the comparison defined for the base type, in addition to sameAs on the full
    // device.
    EXPECT_EQ(static_cast<const TDeviceData &>(copy), static_cast<const TDeviceData &>(original));

    // Writing what was read gives the same file.
    const QByteArray first = vextest::readAll(path);
    // This save goes to the same path and overwrites the first file, which is why its bytes were
    // read beforehand.
    const QString again = save(copy, "Round.xml");
    EXPECT_EQ(vextest::readAll(again), first);
}

TEST_F(DeviceXmlWriterTest, ShippedDevicesSurviveWriteAndRead)
{
    const QStringList files = QDir(devicetest::shippedLibrary()).entryList({"*.xml"}, QDir::Files);
    // Without a minimum count, a wrong or empty folder would let the loop run zero times and the
    // test pass.
    ASSERT_GE(files.size(), 5);
    for (const QString &file : files) {
        TDevice original;
        ASSERT_EQ(LoadDeviceFile(document, QDir(devicetest::shippedLibrary()).filePath(file), false, true, original),
                  DeviceLoadOutcome::Read) << file.toStdString();
        // The copy goes to the temporary folder under the same file name, so the shipped file is
        // not overwritten.
        const QString path = save(original, file);
        TDevice copy;
        ASSERT_EQ(LoadDeviceFile(document, path, false, true, copy), DeviceLoadOutcome::Read);
        // The two devices were loaded from different folders, so the path is aligned before
        // everything else is compared.
        copy.FileName = original.FileName;
        EXPECT_TRUE(copy.sameAs(original)) << file.toStdString();
    }
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(DeviceXmlWriterTest, ElementsWrittenOnlyWhenTheyCarrySomething)
{
    TDevice device;
    device.MicroType = 20;
    device.FuseBytes[0].Enabled = true;
    device.FuseBytes[0].Bits[0].Enabled = true;
    device.FuseBytes[0].Bits[0].DefaultEnum = 3;
    // This record is not enabled, so its value is expected to be dropped: below, the element has
    // Enabled="False" and no children.
    device.LockBytes[1].DefaultValue = 0x55;
    device.WriteTimings[0].Voltage = 1.8f;
    // Asking for the lists without adding entries must not produce elements for them.
    device.GetEnumsList();
    device.GetEraseFlags();

    const TDeviceXmlNode &root = savedTree(device);
    EXPECT_EQ(root.name(), "VextronDevice");
    EXPECT_EQ(root.attribute(u"DeviceVersion"), QString("1.0"));
    const TDeviceXmlNode &d = root.child(u"Device");
    // A child that does not exist is recognised by its empty name, so this demands a node with
    // neither name nor children.
    EXPECT_FALSE(d.child(u"FlashStartAddress").hasChildNodes() || !d.child(u"FlashStartAddress").name().isEmpty());
    EXPECT_TRUE(d.child(u"NXP_LPC_FlashChecksum").name().isEmpty());
    EXPECT_TRUE(d.child(u"enumerators").name().isEmpty());
    EXPECT_TRUE(d.child(u"ProductionSignatureEnums").name().isEmpty());
    EXPECT_TRUE(d.child(u"EraseFlags").name().isEmpty());
    EXPECT_EQ(d.childText(u"FuseUIType"), QString("3"));
    // A null QString equals an empty one, so this holds both for a missing attribute and for one
    // with no text.
    EXPECT_EQ(d.child(u"FuseBytes").attribute(u"FuseReadWritesBytesTemplate"), QString());
    // The float nearest to 1.8 is about 1.7999999523162842 once widened to double, and fifteen
    // significant digits of that give this text.
    EXPECT_EQ(d.child(u"WriteTimings").child(u"WriteTiming0").childText(u"Voltage"), QString("1.79999995231628"));

    const TDeviceXmlNode &lock1 = d.child(u"LockBytes").child(u"LockByte1");
    EXPECT_EQ(lock1.attribute(u"Enabled"), QString("False"));
    EXPECT_FALSE(lock1.hasChildNodes());
    const TDeviceXmlNode &bit0 = d.child(u"FuseBytes").child(u"FuseByte0").child(u"Bit0");
    EXPECT_EQ(bit0.childText(u"Flags"), QString("0x00"));
    // DefaultEnum was set to 3 above, but the bit was given no enum name, and the element is
    // expected to be absent.
    EXPECT_TRUE(bit0.child(u"DefaultEnum").name().isEmpty());
    EXPECT_EQ(d.child(u"FuseBytes").child(u"FuseByte0").child(u"Bit1").attribute(u"Enabled"), QString("False"));

    int comments = 0;
    for (const TDeviceXmlNode &n : root.children())
        comments += n.isComment();
    EXPECT_EQ(comments, 0); // comments are not kept on reading
}

// Works on the raw text because the element tree drops comments. It also pins the spelling of
// values: true as -1, hex padded to a fixed width, and no EnumMask where the name is empty.
TEST_F(DeviceXmlWriterTest, CommentsAndZWaveFormsInTheText)
{
    TDevice device;
    device.MicroType = 25;
    device.NXP_LPC_FlashChecksum = true;
    device.LockBytes[0].Enabled = true;
    device.LockBytes[0].SigmaInfo[0] = TSigmaByteInfo{"Protect", 0x0C};
    device.FlashStartAddress = 256;
    const QString text = QString::fromUtf8(vextest::readAll(save(device)));

    for (const char *comment : {"Header Information", "Device Information", "Lock Bytes", "Fuse Bytes",
                                "Oscillator Calibration Stuff", "Timings for Writing", "Poll Timings"})
        EXPECT_TRUE(text.contains(QStringLiteral("<!--%1-->").arg(comment))) << comment;
    EXPECT_TRUE(text.contains("<NXP_LPC_FlashChecksum>-1</NXP_LPC_FlashChecksum>"));
    EXPECT_TRUE(text.contains("<FlashStartAddress>256</FlashStartAddress>"));
    EXPECT_TRUE(text.contains("<SigmaInfo0 EnumName=\"Protect\" EnumMask=\"0x0C\"/>"));
    EXPECT_TRUE(text.contains("<SigmaInfo1 EnumName=\"\"/>"));
    EXPECT_TRUE(text.contains("<EraseSectorSize>0x000000</EraseSectorSize>"));
    EXPECT_TRUE(text.contains("<BadFlash>0x0000</BadFlash>"));
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

TEST_F(DeviceXmlWriterTest, AFailedWriteIsReported)
{
    TDevice device;
    // A folder stands where the file should go; it cannot be replaced by a file.
    const QString path = dir.filePath("Folder.xml");
    // The inner folder keeps the target from being empty, so it also serves afterwards as proof
    // that nothing was removed.
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));
    QString error;
    EXPECT_FALSE(SaveDeviceFile(document, path, device, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(path + "/inside").isDir());
}

TEST_F(DeviceXmlWriterTest, CarriageReturnsSurviveAndControlCharactersAreRefused)
{
    TDevice device;
    // An XML parser turns a plain carriage return, alone or before a line feed, into a line feed.
    // Equality after reading therefore requires the writer to store it as a character reference.
    device.History = "one\r\ntwo\rthree";
    const QString path = save(device);
    TDevice copy;
    ASSERT_EQ(LoadDeviceFile(document, path, false, true, copy), DeviceLoadOutcome::Read);
    EXPECT_EQ(copy.History, device.History);

    const QByteArray before = vextest::readAll(path);
    // XML 1.0 has no way to carry U+0007, not even as a character reference, so saving must fail
    // and name the element.
    device.CustomerNotes = QString("bell") + QChar(7);
    QString error;
    EXPECT_FALSE(SaveDeviceFile(document, path, device, &error));
    EXPECT_EQ(error, "the text of element CustomerNotes holds a character that an XML file cannot carry");
    // Cleared so that the next failure can only come from the attribute, where U+FFFF is equally
    // forbidden.
    device.CustomerNotes.clear();
    device.GetEraseFlags()->AddEraseFlag(1, QString("x") + QChar(0xFFFF), "", 0, true, false);
    EXPECT_FALSE(SaveDeviceFile(document, path, device, &error));
    EXPECT_EQ(error, "attribute name of element EraseFlag holds a character that an XML file cannot carry");
    // Neither refused save may touch the good file already at this path.
    EXPECT_EQ(vextest::readAll(path), before);
}
