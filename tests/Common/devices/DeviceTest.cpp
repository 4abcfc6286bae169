/*
 * Checks TDevice by itself, without device files or a list. Most tests set a few public members
 * and ask a getter, because much of what a device reports is derived from MicroType, often
 * together with SubSetAlgorithm, XMEGADataType or ProgrammingInterface. The last test covers the
 * two ways of emptying a device, Clear and ResetToDefaults, which differ in how much they keep.
 */
#include "Common/devices/Device.h"

#include <gtest/gtest.h>

namespace {

// The caller owns the returned object. The tests put it straight into a unique_ptr, often a
// temporary one that frees the device once the check is done.
TDevice *deviceOf(TMicroType microType, quint8 subSetAlgorithm = 0)
{
    auto *device = new TDevice;
    device->MicroType = microType;
    device->SubSetAlgorithm = subSetAlgorithm;
    return device;
}

} // namespace

TEST(Device, NewDeviceDefaults)
{
    TDevice device;
    EXPECT_EQ(device.XMEGADataType, 1);
    EXPECT_TRUE(device.SetUnusedFuseBitAsOne);
    EXPECT_FALSE(device.SwapFlashBytes);
    // The lists come into being with the first GetEnumsList, GetEraseFlags and the like. The
    // Existing getters only look, so they return null until then.
    EXPECT_EQ(device.ExistingEnumsList(), nullptr);
    EXPECT_EQ(device.ExistingSignatureRowEnums(), nullptr);
    EXPECT_EQ(device.ExistingEraseFlags(), nullptr);
}

TEST(Device, FuseEditorStyleFollowsTheFamilyUnlessStored)
{
    struct Case { TMicroType microType; qint32 stored; int expected; };
    // A stored 0 or 255 counts as not set, and the family decides: 0 gives style 1, 7 and 8 give
    // 2, 20 and 21 give 3. Another stored value wins over the family, as 4 does for family 0 and 1
    // for family 20.
    for (const Case &c : {Case{0, 0, 1}, Case{7, 0, 2}, Case{8, 0, 2}, Case{20, 0, 3}, Case{21, 255, 3},
                          Case{0, 255, 1}, Case{0, 4, 4}, Case{20, 1, 1}}) {
        TDevice device;
        device.MicroType = c.microType;
        device.FuseUIType = c.stored;
        EXPECT_EQ(device.GetFuseUIType(), c.expected) << c.microType << " " << c.stored;
    }
}

TEST(Device, SignatureTextByFamily)
{
    struct Case { TMicroType microType; quint64 signature; const char *text; };
    // Width and padding depend on the family. Family 23 pads with blanks to two digits ("0x 5")
    // and family 29 to four, while 13 pads with zeros to twelve, 10 and 14 to fourteen, and 0 to
    // six. Families 0 and 7 keep the low 32 bits only, so 0x1234567890 is shown as 0x34567890.
    for (const Case &c : {Case{23, 0x1F2, "0x1F2"}, Case{23, 5, "0x 5"}, Case{7, 0x1234567890ULL, "0x34567890"},
                          Case{13, 0x123, "0x000000000123"}, Case{14, 0x123, "0x00000000000123"},
                          Case{10, 0xAB, "0x000000000000AB"}, Case{26, 0xEF4017, "0xEF4017"}, Case{29, 0x20, "0x  20"},
                          Case{0, 0x1E950F, "0x1E950F"}, Case{0, 0xFF, "0x0000FF"}, Case{0, 0x1FF000000ULL, "0xFF000000"}}) {
        TDevice device;
        device.MicroType = c.microType;
        device.Signature1 = c.signature;
        EXPECT_EQ(device.GetSignatureText(), c.text) << c.microType;
    }
}

TEST(Device, FuseCaptions)
{
    TDevice avr;
    EXPECT_EQ(avr.GetFuseDescription(0, false), "Fuse Byte LOW");
    EXPECT_EQ(avr.GetFuseDescription(1, true), "Fuse Byte HIGH");
    EXPECT_EQ(avr.GetFuseDescription(2, false), "Fuse Byte Extended");
    EXPECT_EQ(avr.GetFuseDescription(3, false), "Fuse Byte 3");

    std::unique_ptr<TDevice> stm32(deviceOf(18, 4));
    EXPECT_EQ(stm32->GetFuseDescription(2, false), "Fuse Byte 2");

    std::unique_ptr<TDevice> xmega(deviceOf(20));
    // For this family the number in the caption comes from the record's WriteOrByte, not from the
    // index. The second argument of GetFuseDescription chooses between fuse and lock records, so
    // index 2 gives 5 or 7.
    xmega->FuseBytes[2].WriteOrByte = 5;
    xmega->LockBytes[2].WriteOrByte = 7;
    EXPECT_EQ(xmega->GetFuseDescription(2, false), "Fuse Byte 5");
    EXPECT_EQ(xmega->GetFuseDescription(2, true), "Fuse Byte 7");
    // Past the records the caption carries the index itself.
    EXPECT_EQ(xmega->GetFuseDescription(4, true), "Fuse Byte 4");
    EXPECT_EQ(xmega->GetFuseDescription(-1, false), "Fuse Byte -1");
}

TEST(Device, EraseAbilityOfSerialDataFlash)
{
    TDevice sdf;
    sdf.MicroType = 23;
    EXPECT_TRUE(sdf.CanErase());
    sdf.SiliconRevision = 'E';
    EXPECT_TRUE(sdf.CanErase());
    // Revision D takes the erase ability away, while a device with no revision set keeps it.
    sdf.SiliconRevision = 'D';
    EXPECT_FALSE(sdf.CanErase());
    // An enabled erase flag outweighs the revision. Adding value 1 again with false in the enabled
    // place withdraws the ability.
    sdf.GetEraseFlags()->AddEraseFlag(1, "CHIP", "Chip erase", 0, true, false);
    EXPECT_TRUE(sdf.CanErase());
    sdf.GetEraseFlags()->AddEraseFlag(1, "CHIP", "Chip erase", 0, false, false);
    EXPECT_FALSE(sdf.CanErase());

    for (TMicroType microType : {10, 11, 12, 24})
        EXPECT_FALSE(std::unique_ptr<TDevice>(deviceOf(microType))->CanErase()) << microType;
    EXPECT_TRUE(std::unique_ptr<TDevice>(deviceOf(26))->CanErase());
}

TEST(Device, ProgrammerFlashPageSize)
{
    struct Case { TMicroType microType; quint16 flashAlign; int expected; };
    // In family 23 an alignment that is a multiple of 264 (528 is twice and 1056 four times that)
    // gives a page of 264, and 512 gives 256. Another family stays at 256 even when its alignment
    // is 264.
    for (const Case &c : {Case{23, 264, 264}, Case{23, 528, 264}, Case{23, 1056, 264}, Case{23, 512, 256},
                          Case{26, 264, 256}}) {
        TDevice device;
        device.MicroType = c.microType;
        device.FlashAlign = c.flashAlign;
        EXPECT_EQ(device.GetProgrammerFlashPageSize(), c.expected) << c.microType << " " << c.flashAlign;
    }
}

TEST(Device, FamilyProperties)
{
    // A SubSetAlgorithm value has a meaning only together with MicroType: 4 is SAM7 in family 9
    // but STM32 in family 18. Family 9 with subset 0 is not SAM7 either.
    std::unique_ptr<TDevice> jtagAvrArm(deviceOf(9, 4));
    EXPECT_TRUE(jtagAvrArm->GetIsSAM7Family());
    EXPECT_FALSE(jtagAvrArm->GetIsSTM32Device());
    EXPECT_TRUE(std::unique_ptr<TDevice>(deviceOf(18, 4))->GetIsSTM32Device());
    EXPECT_TRUE(std::unique_ptr<TDevice>(deviceOf(9, 3))->GetIsCorvaneDevice());
    EXPECT_TRUE(std::unique_ptr<TDevice>(deviceOf(9, 2))->GetIsLPC2xDevice());
    EXPECT_FALSE(std::unique_ptr<TDevice>(deviceOf(9, 0))->GetIsSAM7Family());

    for (quint8 sub : {0, 2, 128}) {
        std::unique_ptr<TDevice> ams(deviceOf(24, sub));
        // Without the cast to int the stream would print the quint8 as a character.
        EXPECT_TRUE(ams->GetCanReadAMSCordic()) << int(sub);
        EXPECT_FALSE(ams->GetCanReadAMSStatus()) << int(sub);
    }
    EXPECT_TRUE(std::unique_ptr<TDevice>(deviceOf(24, 129))->GetIsAMSUARTDevice());
    EXPECT_TRUE(std::unique_ptr<TDevice>(deviceOf(24, 1))->GetCanReadAMSStatus());
    for (TMicroType microType : {0, 18, 25, 250})
        EXPECT_FALSE(std::unique_ptr<TDevice>(deviceOf(microType))->GetCanSelectAMSDevice()) << microType;

    std::unique_ptr<TDevice> tiny(deviceOf(20));
    EXPECT_FALSE(tiny->GetIsATtinyDevice());
    // The data type turns a family 20 device into an ATtiny, yet it still counts as an ATXmega, so
    // the two properties do not exclude each other.
    tiny->XMEGADataType = 2;
    EXPECT_TRUE(tiny->GetIsATtinyDevice());
    EXPECT_TRUE(tiny->GetIsATXmegaDevice());

    std::unique_ptr<TDevice> zwave(deviceOf(25));
    EXPECT_TRUE(zwave->GetIsSigmaDevice());
    EXPECT_FALSE(zwave->GetIsSigmaUARTDevice());
    // The family alone makes it a Sigma device. The programming interface decides whether it is a
    // UART one.
    zwave->ProgrammingInterface = 20;
    EXPECT_TRUE(zwave->GetIsSigmaUARTDevice());
    EXPECT_TRUE(std::unique_ptr<TDevice>(deviceOf(31))->GetIsMacronixOrSpansionOrMicronDevice());
    EXPECT_FALSE(std::unique_ptr<TDevice>(deviceOf(31))->GetIsMacronixOrSpansionDevice());
}

TEST(Device, ClearResetsIdentityButKeepsFamilyAndLists)
{
    TDevice device;
    device.DeviceName = "ATmega328P";
    device.UniqueId = 12;
    device.FlashSize = 32768;
    device.UserSignatureOffset = 9;
    device.FlashStartAddress = 4;
    device.XMEGADataType = 2;
    device.bPreLockFuseEnabled = true;
    device.FuseBytes[0].Enabled = true;
    device.FuseBytes[0].Bits[3].Name = "CKSEL3";
    device.FuseBytes[0].DefaultValue = 0x62;
    device.MicroType = 25;
    device.FusePDIOffset = 7;
    device.MaxVoltage = 5.5f;
    device.GetEraseFlags()->AddEraseFlag(1, "CHIP", "Chip", 0, true, true);

    device.Clear();

    EXPECT_TRUE(device.DeviceName.isEmpty());
    EXPECT_EQ(device.UniqueId, 0);
    EXPECT_EQ(device.FlashSize, 0u);
    EXPECT_EQ(device.UserSignatureOffset, 0u);
    EXPECT_EQ(device.FlashStartAddress, 0u);
    EXPECT_EQ(device.XMEGADataType, 1);
    EXPECT_FALSE(device.bPreLockFuseEnabled);
    EXPECT_FALSE(device.FuseBytes[0].Enabled);
    EXPECT_TRUE(device.FuseBytes[0].Bits[3].Name.isEmpty());
    // Clear empties a fuse record only in part: Enabled and the bit names go, but DefaultValue
    // stays. MicroType, FusePDIOffset, MaxVoltage and the erase flags are kept as well, so Clear
    // alone does not prepare a device for unrelated data.
    EXPECT_EQ(device.FuseBytes[0].DefaultValue, 0x62);
    EXPECT_EQ(device.MicroType, 25);
    EXPECT_EQ(device.FusePDIOffset, 7u);
    EXPECT_FLOAT_EQ(device.MaxVoltage, 5.5f);
    // Clear does not create a list that was not there before.
    EXPECT_EQ(device.ExistingEnumsList(), nullptr);
    EXPECT_EQ(device.GetEraseFlags()->GetCount(), 1);

    // ResetToDefaults also drops what Clear kept, and afterwards sameAs finds no difference from a
    // new device.
    device.ResetToDefaults();
    TDevice fresh;
    EXPECT_TRUE(device.sameAs(fresh));
}
