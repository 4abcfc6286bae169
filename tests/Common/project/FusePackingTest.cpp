// Packing a fuse set into the fuse block of a compiled project, in the bit,
// XMEGA, Sigma and UART layouts, and the text forms made from it.
#include "FuseFrameFixture.h"

#include "Common/UtilsVCL.h"

using namespace fusetest;

namespace {

QString entryHex(const quint8 *entry, int size)
{
    return BufferToString(entry, size);
}

class FusePackingTest : public FuseFrameFixture
{
protected:
    // The factory values of a set, packed with programming on.
    QString factory(const QString &deviceName, int fuseSet)
    {
        open(shippedDevice(deviceName), fuseSet);
        frame->SetProgramChecked(true);
        return formatted();
    }

    // A bit-style device built in code: one fuse byte whose bits 0 to 2 are
    // in states 1, 0, 1; with fiveBits also bits 3 and 4, in state 0.
    void openThreeBitDevice(bool unusedBitsAsOne, bool fiveBits = false)
    {
        open(shippedDevice(QStringLiteral("ATmega328P")), 0);
        TDeviceFuseBytes &low = device->FuseBytes[0];
        low.Bytes = {0xAC, 0xA0, 0x00, 0x00, 0x50, 0, 0, 0, 0, 0, 0};
        low.WriteOrByte = 3;
        for (int b = 0; b < 8; ++b) {
            low.Bits[size_t(b)].Enabled = b < (fiveBits ? 5 : 3);
            low.Bits[size_t(b)].OrwrData = low.Bits[size_t(b)].OrokMask = quint8(1u << b);
            low.Bits[size_t(b)].Flags = 0;
            low.Bits[size_t(b)].Default = b != 0 && b != 2;
        }
        device->FuseBytes[1].Enabled = device->FuseBytes[2].Enabled = false;
        device->SetUnusedFuseBitAsOne = unusedBitsAsOne;
        frame->AddFuseItems(false, QString());
    }
};

} // namespace

TEST_F(FusePackingTest, ShippedAvrLibrariesPackToTheFactoryFuses)
{
    EXPECT_EQ(factory("ATmega328P", 0), "0x62,0xD9,0xFF");
    EXPECT_EQ(factory("ATtiny85", 0), "0x62,0xDF,0xFF");
    EXPECT_EQ(factory("ATmega2560", 0), "0x62,0x99,0xFF");
    EXPECT_EQ(factory("ATmega328P", 3), "0xFF");
    EXPECT_EQ(factory("ATtiny85", 3), "0xFF");
}

TEST_F(FusePackingTest, ShippedAtmega328PEntriesCarryTheIspCommands)
{
    open(shippedDevice("ATmega328P"), 0);
    frame->SetProgramChecked(true);
    NEW_FUSE_IMAGE block{};
    for (int n = 0; n < 12; ++n)
        ASSERT_TRUE(frame->BuildFuseBytes(0, true, false, n, block));
    EXPECT_EQ(entryHex(block.PreEraseFuseBytes[0], 10), "ACA0006250000000FF62");
    EXPECT_EQ(entryHex(block.PreEraseFuseBytes[1], 10), "ACA800D958080000FFD9");
    EXPECT_EQ(entryHex(block.PreEraseFuseBytes[2], 10), "ACA400FF500800000707");
    EXPECT_EQ(entryHex(block.PreEraseFuseBytes[3], 10), "00000000000000000000");
}

TEST_F(FusePackingTest, BitStyleByteFollowsProgrammingAndUnusedBits)
{
    struct Case {
        bool program;
        bool unusedAsOne;
        bool fiveBits;
        const char *entry;
    } cases[] = {
        {true, false, false, "ACA00005500000000005"},
        {false, false, false, "00000000500000000000"},
        {true, true, true, "ACA000E5500000000005"},  // bits 5 to 7 unused
        {true, true, false, "ACA000FD500000000005"}, // bits 3 to 7 unused
    };
    for (const Case &c : cases) {
        openThreeBitDevice(c.unusedAsOne, c.fiveBits);
        frame->SetProgramChecked(c.program);
        NEW_FUSE_IMAGE block{};
        ASSERT_TRUE(frame->BuildFuseBytes(0, true, false, 0, block));
        EXPECT_EQ(entryHex(block.PreEraseFuseBytes[0], 10), c.entry) << c.program << c.unusedAsOne;
    }
}

TEST_F(FusePackingTest, EnumeratedBitPacksItsValueShiftedToTheMask)
{
    openThreeBitDevice(false);
    TDeviceBit &field = device->FuseBytes[0].Bits[4];
    field = TDeviceBit{true, "MODE", "", "MODE", 0, 0, 0, 0x30, false, 2};
    TDeviceEnum *mode = device->GetEnumsList()->AddEnum("MODE", "Mode");
    mode->GetEnumBits()->AddEnumBit("A", "Mode A", 1, 1);
    mode->GetEnumBits()->AddEnumBit("B", "Mode B", 2, 1);
    frame->AddFuseItems(false, QString());
    frame->SetProgramChecked(true);
    EXPECT_EQ(frame->PCText(rowOf("MODE")), "Mode B");
    NEW_FUSE_IMAGE block{};
    ASSERT_TRUE(frame->BuildFuseBytes(0, true, false, 0, block));
    EXPECT_EQ(block.PreEraseFuseBytes[0][3], 0x25);
    EXPECT_EQ(block.PreEraseFuseBytes[0][9], 0x25);
}

TEST_F(FusePackingTest, ValuesThatDoNotFitTheirRowStopThePacking)
{
    openThreeBitDevice(false);
    TDeviceBit &field = device->FuseBytes[0].Bits[4];
    field = TDeviceBit{true, "MODE", "", "MODE", 0, 0, 0, 0x30, false, 2};
    device->GetEnumsList()->AddEnum("MODE", "Mode")->GetEnumBits()->AddEnumBit("B", "Mode B", 2, 1);
    frame->AddFuseItems(false, QString());
    frame->SetProgramChecked(true);
    const int mode = rowOf("MODE");
    struct Case {
        int row;
        const char *text;
        bool packs;
    } cases[] = {
        {mode, "Mode B", true},   {mode, "0x03", true},  {mode, "0x04", false}, {mode, "Mode Z", false},
        {mode, "", false},        {0, "1 - UNPROGRAMMED", true}, {0, "Read Only", true},
        {0, "UNKNOWN", false},    {0, "", false},
    };
    for (const Case &c : cases) {
        work->EraseSection(frame->FSection);
        frame->AddFuseItems(false, QString());
        work->WriteString(frame->FSection, QStringLiteral("Item %1 Value").arg(c.row), c.text);
        frame->ReadData(folder.path(), 0, false);
        frame->SetProgramChecked(true);
        NEW_FUSE_IMAGE block{};
        EXPECT_EQ(frame->BuildFuseBytes(0, true, false, 0, block), c.packs) << c.row << " " << c.text;
        QString status = "unchanged";
        QString hex = "before";
        std::array<quint8, 4> out{};
        EXPECT_EQ(frame->GetFuseString(true, false, out, status, hex, true), c.packs);
        if (!c.packs) {
            EXPECT_EQ(status, "Cancelled");
            EXPECT_EQ(hex, "before");
        }
    }
}

TEST_F(FusePackingTest, AnEnabledByteWithoutRoomStopsThePacking)
{
    open(shippedDevice("ATmega328P"), 0);
    frame->SetProgramChecked(true);
    device->FuseBytes[6] = device->FuseBytes[2];
    frame->AddFuseItems(false, QString());
    EXPECT_EQ(frame->Rows().size(), 19); // never listed
    NEW_FUSE_IMAGE block{};
    EXPECT_FALSE(frame->BuildFuseBytes(0, true, false, 6, block));
    frame->SetProgramChecked(false);
    EXPECT_TRUE(frame->BuildFuseBytes(0, true, false, 6, block));
}

TEST_F(FusePackingTest, DangerousFuseAsksAndAllStopsAsking)
{
    open(shippedDevice("ATmega328P"), 0);
    device->FuseBytes[0].Bits[7].Flags = 0x02; // CKDIV8
    device->FuseBytes[1].Bits[7].Flags = 0x02; // RSTDISBL
    frame->AddFuseItems(false, QString());
    frame->SetProgramChecked(true);
    std::array<quint8, 4> out{};
    QString status, hex;

    notifier.queueAnswer(mrNo);
    EXPECT_FALSE(frame->GetFuseString(true, true, out, status, hex, true));
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages()[0].text.startsWith(QString::fromUtf8("The Fuse \u2018CKDIV8\u2019 is a dangerous fuse.")));
    EXPECT_EQ(notifier.messages()[0].buttons, (TMsgDlgButtons{mbYes, mbNo, mbAll}));

    notifier.clear();
    notifier.queueAnswer(mrAll);
    EXPECT_TRUE(frame->GetFuseString(true, true, out, status, hex, true));
    EXPECT_TRUE(frame->GetFuseString(true, true, out, status, hex, true));
    EXPECT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(hex, "0x62,0xD9,0xFF");

    // The compiler passes warn off: no question at all.
    open(shippedDevice("ATmega328P"), 0);
    device->FuseBytes[0].Bits[7].Flags = 0x02;
    frame->AddFuseItems(false, QString());
    frame->SetProgramChecked(true);
    notifier.clear();
    EXPECT_TRUE(frame->GetFuseString(true, false, out, status, hex, true));
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(FusePackingTest, XmegaBytesShareEntriesAndFormatAsDigits)
{
    open(testDevice("XmegaTest"), 0);
    frame->SetProgramChecked(true);
    NEW_FUSE_IMAGE block{};
    for (int n = 0; n < 12; ++n)
        ASSERT_TRUE(frame->BuildFuseBytes(0, true, false, n, block));
    EXPECT_EQ(entryHex(block.PreEraseFuseBytes[0], 10), "20FFFFFF0021" "00FF0000");
    EXPECT_EQ(entryHex(block.PreEraseFuseBytes[1], 5), "22C3434300");
    EXPECT_EQ(formatted(), "0xFF,0x00,0xC3");
    EXPECT_EQ(frame->GetVDSFuseDescription(formatted()), "0xFF00C3");

    open(testDevice("XmegaTest"), 3);
    frame->SetProgramChecked(true);
    EXPECT_EQ(formatted(), "0x0F");
    NEW_FUSE_IMAGE locks{};
    ASSERT_TRUE(frame->BuildLockBytes(true, false, 0, locks));
    EXPECT_EQ(entryHex(locks.LockBytes1, 5), "070F0F0F00");

    // Lock byte 1 takes the second half of its own entry; its rows never
    // reach lock byte 0.
    device->LockBytes[1] = device->LockBytes[0];
    device->LockBytes[1].WriteOrByte = 1;
    frame->AddFuseItems(false, "0x0F,0x00");
    NEW_FUSE_IMAGE both{};
    for (int n = 0; n < 4; ++n)
        ASSERT_TRUE(frame->BuildLockBytes(true, false, n, both));
    EXPECT_EQ(entryHex(both.LockBytes1, 10), "070F0F0F00" "0000000000");
    EXPECT_EQ(entryHex(both.LockBytes2 + 5, 5), "08000F0000");
    EXPECT_EQ(formatted(), "0x0F,0x00");
}

TEST_F(FusePackingTest, SigmaSecuritySetIsNineRawBytes)
{
    open(testDevice("SigmaTest"), 3);
    ASSERT_EQ(frame->Rows().size(), 9);
    EXPECT_EQ(frame->Rows()[8].Caption, "RBAP");
    frame->SetProgramChecked(true);
    EXPECT_EQ(formatted(), "FFFFFFFFFFFFFFFF3F");
    EXPECT_EQ(frame->GetVDSFuseDescription(formatted()), "0xFFFFFFFFFFFFFFFF3F");
    work->WriteString("Lock Bytes", "Item 8 Value", "0x100");
    frame->ReadData(folder.path(), 25, false);
    QString status, hex;
    std::array<quint8, 4> out{};
    EXPECT_FALSE(frame->GetFuseString(true, false, out, status, hex, true));
}

TEST_F(FusePackingTest, UartBytesPackTheirTemplates)
{
    open(testDevice("UartTest"), 2);
    frame->SetProgramChecked(true);
    NEW_FUSE_IMAGE block{};
    for (int n = 0; n < 12; ++n)
        ASSERT_TRUE(frame->BuildFuseBytes(2, true, false, n, block));
    EXPECT_EQ(entryHex(block.PreLockFuseBytes[0], 7), "0C01A50D02FFA5");
    EXPECT_EQ(entryHex(block.PreLockFuseBytes[1], 7), "0C02200D033020");
    EXPECT_EQ(formatted(), "0xA5,0x20");

    // Micro type 8 moves every byte one entry on and marks the first.
    device->MicroType = 8;
    NEW_FUSE_IMAGE shifted{};
    for (int n = 0; n < 12; ++n)
        ASSERT_TRUE(frame->BuildFuseBytes(2, true, false, n, shifted));
    EXPECT_EQ(entryHex(shifted.PreLockFuseBytes[0], 7), "04000000000000");
    EXPECT_EQ(entryHex(shifted.PreLockFuseBytes[1], 7), "0C01A50D02FFA5");
    device->FuseBytes[5] = device->FuseBytes[0];
    EXPECT_FALSE(frame->BuildFuseBytes(2, true, false, 5, shifted));

    // A whole byte above 0xFF does not fit.
    device->MicroType = 7;
    work->WriteString("Pre Lock Fuse Bytes", "Item 0 Value", "0x1A5");
    frame->ReadData(folder.path(), 7, false);
    EXPECT_FALSE(frame->BuildFuseBytes(2, true, false, 0, block));
}

TEST_F(FusePackingTest, UartLockBytePacksTheLastBitInStateZero)
{
    open(testDevice("UartTest"), 3);
    frame->SetProgramChecked(true);
    NEW_FUSE_IMAGE block{};
    ASSERT_TRUE(frame->BuildLockBytes(true, false, 0, block));
    EXPECT_EQ(entryHex(block.LockBytes1, 6), "00000F010300");
    work->WriteString("Lock Bytes", "Item 1 Value", "0 - PROGRAMMED");
    frame->ReadData(folder.path(), 7, false);
    ASSERT_TRUE(frame->BuildLockBytes(true, false, 0, block));
    EXPECT_EQ(entryHex(block.LockBytes1, 6), "0E120F010302");
}

TEST_F(FusePackingTest, RawAndLabelForms)
{
    open(shippedDevice("ATmega328P"), 0);
    frame->SetProgramChecked(true);
    std::array<quint8, 4> out{};
    QString status, raw;
    ASSERT_TRUE(frame->GetFuseString(true, false, out, status, raw, false));
    EXPECT_EQ(raw, "ACA0006250000000FF62" "ACA800D958080000FFD9" "ACA400FF500800000707" + QString(60, u'0'));
    EXPECT_EQ(out, (std::array<quint8, 4>{0x62, 0xFF, 0xD9, 0xFF}));
    EXPECT_EQ(frame->GetVDSFuseDescription("0xE2,0xD9,0xFF"), "LOW:0xE2, HIGH:0xD9, Extended:0xFF");

    open(shippedDevice("ATmega328P"), 3);
    frame->SetProgramChecked(true);
    ASSERT_TRUE(frame->GetFuseString(true, false, out, status, raw, false));
    EXPECT_EQ(raw.size(), 84);
    EXPECT_TRUE(raw.startsWith("ACE000FF58000000003F00"));

    // Two lock bytes 0x3C and 0xFF.
    device->SetUnusedFuseBitAsOne = false;
    device->LockBytes[1] = device->LockBytes[0];
    for (int b = 6; b < 8; ++b)
        device->LockBytes[1].Bits[size_t(b)] = TDeviceBit{true, QStringLiteral("X%1").arg(b), "", "", 0, 0,
                                                          quint8(1u << b), quint8(1u << b), false, 0};
    frame->AddFuseItems(false, "0x3C,0xFF");
    EXPECT_EQ(formatted(), "0x3C,0xFF");
    EXPECT_EQ(frame->GetVDSFuseDescription(formatted()), "Byte 0:0x3C, Byte 1:0xFF");

    // A set with no enabled byte.
    for (TDeviceFuseBytes &record : device->LockBytes)
        record.Enabled = false;
    frame->AddFuseItems(false, QString());
    EXPECT_EQ(formatted(), "");
    ASSERT_TRUE(frame->GetFuseString(true, false, out, status, raw, false));
    EXPECT_EQ(raw, QString(84, u'0'));
}
