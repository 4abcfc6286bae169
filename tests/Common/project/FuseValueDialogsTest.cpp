// The fuse value dialogs without their windows: what each shows for a row
// and a value, and the value text its OK hands back.
#include "Common/devices/Device.h"
#include "Common/project/EditFuseVal.h"
#include "Common/project/EditSigmaFuseVal.h"
#include "Common/project/EnterFuseEnumeration.h"
#include "Common/project/EnterFuseValues.h"
#include "Common/project/SelectVoltage.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The state texts handed to Setup. A one-time-programmable bit selects a state when its value
// equals one of them, so "ENABLED (0)", although it ends in a zero, lands on ReadOnly.
const QString kZero = QStringLiteral("0 - PROGRAMMED");
const QString kOne = QStringLiteral("1 - UNPROGRAMMED");

// Fields not set here keep their TFuseData defaults, so the rows differ from each other in
// WholeByte alone, which picks between the bit form and the byte form of the dialog.
TFuseData otpRow(bool wholeByte)
{
    TFuseData row;
    row.OneTimeProgrammable = true;
    row.WholeByte = wholeByte;
    return row;
}

// The bit's name is the first word of the text in upper case: "Internal 8 MHz" becomes INTERNAL,
// "Page0" becomes PAGE0. Names may therefore repeat within an enumeration while the full texts
// stay distinct. The enumeration dialog lists the texts; the Sigma dialog captions its boxes with
// the names.
void addEnum(TDevice &device, const QString &name, const QList<std::pair<QString, int>> &entries)
{
    TEnumBits *bits = device.GetEnumsList()->AddEnum(name, name + QStringLiteral(" values"))->GetEnumBits();
    for (const auto &[text, value] : entries)
        bits->AddEnumBit(text.section(u' ', 0, 0).toUpper(), text, quint16(value), 1);
}

// A fuse byte with a clock field (enumerated), a start-up field (a mask and
// no enumeration) and a lock byte whose field names an enumeration the
// device lacks.
void makeFieldDevice(TDevice &device)
{
    device.DeviceName = QStringLiteral("FieldTest");
    // Byte 1, bit 2 is the address the tests below pass to Setup to reach this field.
    TDeviceBit &clock = device.FuseBytes[1].Bits[2];
    clock.Name = QStringLiteral("CKSEL");
    clock.Description = QStringLiteral("Clock source");
    clock.Enum = QStringLiteral("CKSEL");
    clock.OrokMask = 0x0F;
    TDeviceBit &startUp = device.FuseBytes[0].Bits[4];
    startUp.Name = QStringLiteral("SUT");
    startUp.Description = QStringLiteral("Start-up time");
    // The mask covers bits 4 and 5. Values of this field stay in place and are not shifted down,
    // so 0x20 is shown and handed back as 0x20.
    startUp.OrokMask = 0x30;
    TDeviceBit &lock = device.LockBytes[1].Bits[0];
    lock.Name = QStringLiteral("LB");
    lock.Description = QStringLiteral("Lock mode");
    // No enumeration of this name is added below, so the dialog has to fall back to the hex edit
    // for this field.
    lock.Enum = QStringLiteral("MISSING");
    lock.OrokMask = 0x03;
    // The values have a gap at 1, so list index and value differ: index 1 holds value 2 and index
    // 2 holds value 3. A mix-up of the two shows in the tests.
    addEnum(device, QStringLiteral("CKSEL"), {{"External clock", 0}, {"Internal 8 MHz", 2}, {"Internal 128 kHz", 3}});
}

} // namespace

// Each case runs Setup and then reads the dialog untouched. A plain row is shown read-only, an OTP
// bit offers the two state texts without a value edit, and an OTP byte offers the value edit
// without the unprogrammed choice.
TEST(EditFuseValTest, RowsAndValuesGiveTheChoicesAndTheValueText)
{
    struct Case
    {
        const char *name;
        TFuseData row;
        QString value;
        bool special, unprogrammedShown, fuseValShown, fuseValEnabled;
        TEditFuseVal::TChoice choice;
        // Text that is no number gives 0, and 0x1FF gives 255. The OTP bit cases expect 0 as well,
        // because their answer is in Choice.
        int shownValue;
        // The format depends on the row: a plain row answers in two-digit hex ("0xA5"), an OTP
        // byte in decimal (0x3F gives "63"), and an OTP bit with one of the state texts or "Read
        // Only".
        QString result;
    } cases[] = {
        {"hex byte", TFuseData{}, "0xA5", false, true, true, false, TEditFuseVal::TChoice::ReadOnly, 0xA5, "0xA5"},
        {"no number", TFuseData{}, "Read Only", false, true, true, false, TEditFuseVal::TChoice::ReadOnly, 0, "0x00"},
        {"above a byte", TFuseData{}, "0x1FF", false, true, true, false, TEditFuseVal::TChoice::ReadOnly, 255, "0xFF"},
        {"OTP bit, other text", otpRow(false), "ENABLED (0)", true, true, false, false,
         TEditFuseVal::TChoice::ReadOnly, 0, "Read Only"},
        {"OTP bit, zero text", otpRow(false), kZero, true, true, false, true, TEditFuseVal::TChoice::Programmed, 0,
         kZero},
        {"OTP bit, one text", otpRow(false), kOne, true, true, false, true, TEditFuseVal::TChoice::Unprogrammed, 0,
         kOne},
        {"OTP byte 0x3F", otpRow(true), "0x3F", true, false, true, true, TEditFuseVal::TChoice::Programmed, 63, "63"},
        {"OTP byte read only", otpRow(true), "Read Only", true, false, true, false, TEditFuseVal::TChoice::ReadOnly,
         0, "Read Only"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case keeps the flags of one Setup from passing for those of the
        // next.
        TEditFuseVal dialog;
        dialog.Setup("Edit Value..", kZero, kOne, c.row, c.value);
        EXPECT_EQ(dialog.Caption, "Edit Value..");
        EXPECT_EQ(dialog.Special, c.special);
        EXPECT_EQ(dialog.UnprogrammedShown, c.unprogrammedShown);
        EXPECT_EQ(dialog.FuseValShown, c.fuseValShown);
        EXPECT_EQ(dialog.FuseValEnabled, c.fuseValEnabled);
        EXPECT_EQ(dialog.Choice, c.choice);
        EXPECT_EQ(dialog.Value, c.shownValue);
        // Nothing was chosen or typed, so this is what a plain OK returns. It need not be the text
        // that came in: "ENABLED (0)" goes back as "Read Only".
        EXPECT_EQ(dialog.Result(), c.result);
    }
}

TEST(EditFuseValTest, TheValueEditFollowsEveryChoice)
{
    TEditFuseVal dialog;
    dialog.Setup("Edit Value..", kZero, kOne, otpRow(true), "0x3F");
    // For a whole byte the programmed choice carries its own caption and not the kZero text given
    // to Setup.
    EXPECT_EQ(dialog.ProgrammedCaption, "Enabled");
    dialog.Choose(TEditFuseVal::TChoice::ReadOnly);
    EXPECT_FALSE(dialog.FuseValEnabled);
    // ReadOnly wins over the value edit: the 63 from Setup does not show up in the result.
    EXPECT_EQ(dialog.Result(), "Read Only");
    // Choosing the value again after Read Only lets it be typed.
    dialog.Choose(TEditFuseVal::TChoice::Programmed);
    EXPECT_TRUE(dialog.FuseValEnabled);
    dialog.SetValue(-7);
    // The edit's lower limit is -1 and not 0, so -7 is raised to -1.
    EXPECT_EQ(dialog.Value, -1);
    dialog.SetValue(200);
    EXPECT_EQ(dialog.Result(), "200");
}

TEST(EnterFuseEnumerationTest, FieldsTakeAnEntryOrAMaskedHexValue)
{
    TDevice device;
    makeFieldDevice(device);
    struct Case
    {
        const char *name;
        bool fuseSet;
        // The table lists byte before bit, while Setup takes the bit first and the byte after it.
        // Keep the swap in the call when adding cases.
        int byte, bit;
        QString value;
        QString caption;
        bool listShown;
        QStringList items;
        // Index into the list, or -1 when the hex edit is shown instead.
        int selected;
        int shownValue; // the list entry's value, or the hex edit's
        // A value without an entry gets an extra "Undefined (...)" item at the end and goes back
        // exactly as it came. "Undefined Value: 0x12" reads as number 0, yet it must not select
        // "External clock", whose value is 0. For the bit beyond the records the edit shows 5 but
        // the result is 0x00.
        QString result;
    } cases[] = {
        {"entry", true, 1, 2, "Internal 8 MHz", "Clock source (CKSEL)", true,
         {"External clock", "Internal 8 MHz", "Internal 128 kHz"}, 1, 2, "Internal 8 MHz"},
        {"undefined value", true, 1, 2, "7", "Clock source (CKSEL)", true,
         {"External clock", "Internal 8 MHz", "Internal 128 kHz", "Undefined (7)"}, 3, 7, "7"},
        {"no number", true, 1, 2, "Undefined Value: 0x12", "Clock source (CKSEL)", true,
         {"External clock", "Internal 8 MHz", "Internal 128 kHz", "Undefined (Undefined Value: 0x12)"}, 3, 0,
         "Undefined Value: 0x12"},
        {"no enumeration", true, 0, 4, "0x20", "Start-up time (SUT)", false, {}, -1, 0x20, "0x20"},
        {"enumeration the device lacks", false, 1, 0, "0x03", "Lock mode (LB)", false, {}, -1, 3, "0x03"},
        {"bit beyond the records", true, 14, 2, "0x05", " ()", false, {}, -1, 5, "0x00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TEnterFuseEnumeration dialog;
        dialog.Setup(c.fuseSet, device, c.value, c.bit, c.byte);
        EXPECT_EQ(dialog.Caption, c.caption);
        EXPECT_EQ(dialog.ListShown, c.listShown);
        QStringList items;
        for (const TEnterFuseEnumeration::TItem &item : dialog.Items)
            items << item.Text;
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(dialog.Selected, c.selected);
        // Just one of the two numbers belongs to the form on show: EnumValue for the list,
        // HexValue for the edit.
        EXPECT_EQ(c.listShown ? dialog.EnumValue : dialog.HexValue, c.shownValue);
        EXPECT_EQ(dialog.Result(), c.result);
    }
}

TEST(EnterFuseEnumerationTest, ChoosingAnEntryOrTypingAValue)
{
    TDevice device;
    makeFieldDevice(device);
    TEnterFuseEnumeration list;
    // Value 7 has no CKSEL entry, so Setup appends a fourth item at index 3, which the change
    // below goes back to.
    list.Setup(true, device, "7", 2, 1);
    list.cbEnumsChange(2);
    // Index 2 is "Internal 128 kHz", whose value is 3; the list index itself is not the value.
    EXPECT_EQ(list.EnumValue, 3);
    EXPECT_EQ(list.Result(), "Internal 128 kHz");
    list.cbEnumsChange(3); // back on the added entry: the value stays as it came
    EXPECT_EQ(list.Result(), "7");

    TEnterFuseEnumeration hex;
    hex.Setup(true, device, "0x00", 4, 0);
    // The mask is the field's OrokMask, and the results below are cut to it: 0xFF & 0x30 = 0x30
    // and 0x1D & 0x30 = 0x10.
    EXPECT_EQ(hex.FMask, 0x30);
    hex.SetHexValue(0xFF);
    EXPECT_EQ(hex.Result(), "0x30");
    hex.SetHexValue(0x1D);
    EXPECT_EQ(hex.Result(), "0x10");
}

TEST(EditSigmaFuseValTest, BoxesTickedForClearBitsMakeTheByte)
{
    TDevice device;
    addEnum(device, "EP", {{"Page0", 0x01}, {"Page1", 0x02}, {"Page2", 0x04}});
    TEditSigmaFuseVal dialog;
    // Arguments are the caption, the current value 0xC2, the device, the base value 0xC0 and the
    // enumeration. The base value supplies the bits that no box covers.
    ASSERT_TRUE(dialog.Setup("Edit Fuse EP0", 0xC2, device, 0xC0, "EP"));
    EXPECT_EQ(dialog.Caption, "Edit Fuse EP0");
    ASSERT_EQ(dialog.Boxes.size(), 3);
    EXPECT_EQ(dialog.Boxes[0].Caption, "PAGE0");
    // A tick means a clear bit. 0xC2 ends in binary 010, so boxes 0 and 2 are ticked and box 1 is
    // not.
    EXPECT_TRUE(dialog.Boxes[0].Checked);
    EXPECT_FALSE(dialog.Boxes[1].Checked);
    EXPECT_TRUE(dialog.Boxes[2].Checked);
    EXPECT_EQ(dialog.Boxes[1].Label, "1 - UNPROGRAMMED");
    EXPECT_EQ(dialog.Boxes[2].Label, "0 - PROGRAMMED");
    EXPECT_EQ(dialog.Value, 0xC2);
    EXPECT_EQ(dialog.NotShownText(), "");
    EXPECT_EQ(dialog.ChangedBitsText(), "") << "the bits outside the boxes are the base value's";

    dialog.CheckBoxClick(1, true);
    // Ticking box 1 clears 0x02, so 0xC2 becomes 0xC0. Unticking boxes 0 and 2 then sets 0x01 and
    // 0x04, which gives 0xC5.
    EXPECT_EQ(dialog.Value, 0xC0);
    dialog.CheckBoxClick(0, false);
    dialog.CheckBoxClick(2, false);
    EXPECT_EQ(dialog.Value, 0xC5);
    EXPECT_EQ(dialog.Boxes[0].Label, "1 - UNPROGRAMMED");
}

TEST(EditSigmaFuseValTest, EightBoxesAtMostAndNoneForAMissingEnumeration)
{
    TDevice device;
    device.DeviceName = QStringLiteral("SigmaTest");
    QList<std::pair<QString, int>> pages;
    // The entries hold the values 1 to 10, not single bits. The eight boxes cover 1 to 8, which
    // together make the bits 0x0F and leave 0xF0 outside.
    for (int i = 0; i < 10; ++i)
        pages.append({QStringLiteral("P%1").arg(i), i + 1});
    addEnum(device, "WIDE", pages);

    TEditSigmaFuseVal wide;
    ASSERT_TRUE(wide.Setup("Edit Fuse EP1", 0xFF, device, 0, "WIDE"));
    EXPECT_EQ(wide.Boxes.size(), 8);
    EXPECT_EQ(wide.Boxes.back().Caption, "P7");
    EXPECT_EQ(wide.NotShown, 2);
    EXPECT_EQ(wide.NotShownText(), "2 further entries are not shown: only the first eight can be set here.");
    // Kept until a box changes; a change takes the bits above the boxes from the base value 0.
    EXPECT_EQ(wide.Value, 0xFF);
    EXPECT_EQ(wide.ChangedBitsText(),
              "A change of a box takes the bits outside the boxes from the base value 0x00: bits 0xF0 of 0xFF change "
              "with it.");
    wide.CheckBoxClick(0, false);
    // With 0xFF all boxes start unticked, so their values combine to 0x0F, and the upper half
    // comes from the base value 0.
    EXPECT_EQ(wide.Value, 0x0F);

    TEditSigmaFuseVal missing;
    // Setup reports the missing enumeration through its return value and leaves the message in
    // Error, which names the device and so needs DeviceName set above.
    EXPECT_FALSE(missing.Setup("Edit Fuse EP2", 0x12, device, 0x80, "RBAP"));
    EXPECT_TRUE(missing.Boxes.isEmpty());
    EXPECT_EQ(missing.Error, "Edit Fuse EP2: the device 'SigmaTest' has no enumeration 'RBAP', so its bits cannot be "
                             "shown. The value is kept.");
}

TEST(EnterFuseValuesTest, TheSetsBytesRoundTripThroughTheEdits)
{
    TDevice avr; // micro type 0: the named AVR bytes
    struct Case
    {
        const char *name;
        bool security;
        QString values;
        int count;
        // One edit more than none: a count of 0 still shows the first edit and returns its byte.
        int shown;
        // Fields may be decimal, 0x or $ hex, with blanks around them; "10" gives 0x0A. "zz" gives
        // 0x00 and 0x1FF gives 0xFF. The thirteenth value of the last case is dropped because
        // twelve were asked for.
        QString result;
    } cases[] = {
        {"three bytes", false, "0xE2,0xD9,0xFF", 3, 3, "0xE2,0xD9,0xFF"},
        {"blanks, $ and a bad field", false, "0xE2, $d9,zz, 0x1FF", 4, 4, "0xE2,0xD9,0x00,0xFF"},
        {"none asked", false, "0x12,0x34", 0, 1, "0x12"},
        {"twelve", true, "1,2,3,4,5,6,7,8,9,10,11,12,13", 12, 12,
         "0x01,0x02,0x03,0x04,0x05,0x06,0x07,0x08,0x09,0x0A,0x0B,0x0C"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TEnterFuseValues dialog;
        dialog.Setup(c.security, avr, c.values, c.count);
        int shown = 0;
        for (bool s : dialog.Shown)
            shown += s;
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(dialog.Result(), c.result);
    }

    TEnterFuseValues fuses;
    fuses.Setup(false, avr, "", 3);
    EXPECT_EQ(fuses.Labels[0], "Fuse Byte LOW:");
    EXPECT_EQ(fuses.Labels[2], "Fuse Byte Extended:");
    // Labels are filled beyond the three edits on show, and the wording changes from index 5 to
    // index 6.
    EXPECT_EQ(fuses.Labels[5], "Fuse Byte 5:");
    EXPECT_EQ(fuses.Labels[6], "Fuse Byte &6");
    fuses.SetValue(1, 0x5A);
    // The empty value text leaves the edits at zero, and index 1 is the second byte of the result.
    EXPECT_EQ(fuses.Result(), "0x00,0x5A,0x00");
    TEnterFuseValues locks;
    locks.Setup(true, avr, "", 1);
    EXPECT_EQ(locks.Labels[0], "Fuse Byte LOW");
}

TEST(SelectVoltageTest, RowsKeepTheirSetIndex)
{
    TDevice device;
    device.bReadBackPollingDefault = true;
    // Sets 1 and 3 are filled and 0 and 2 left alone, so row number and set index differ.
    device.WriteTimings[1] = {3.3f, 5, 9};
    device.PollTimings[1] = {10, 1, 2, 20, 3, 4};
    device.WriteTimings[3] = {5.0f, 4, 8};
    TSelectVoltage dialog;
    dialog.GetVoltageInfo(device);
    EXPECT_EQ(dialog.Heading, "Select a standard voltage and timings to be used for the selected device....");
    EXPECT_TRUE(dialog.ReadbackPolling);
    ASSERT_EQ(dialog.Rows.size(), 2);
    EXPECT_EQ(dialog.Rows[0].Caption, "     3.3");
    // The columns interleave the two records: write time 5, poll values 10, 1, 2, then write time
    // 9, poll values 20, 3, 4. With the caption that makes the nine columns.
    EXPECT_EQ(dialog.Rows[0].SubItems, (QStringList{"5", "10", "1", "2", "9", "20", "3", "4"}));
    EXPECT_EQ(dialog.Rows[1].Caption, "     5.0");
    EXPECT_EQ(dialog.SetIndexOf(0), 1);
    EXPECT_EQ(dialog.SetIndexOf(1), 3);
    EXPECT_EQ(dialog.SetIndexOf(2), -1);
    EXPECT_EQ(TSelectVoltage::Columns().size(), 9);

    TDevice none;
    none.WriteTimings[0].Voltage = -1;
    // The same dialog is filled again, so the two old rows and the polling flag have to be cleared
    // by this call.
    dialog.GetVoltageInfo(none);
    EXPECT_TRUE(dialog.Rows.isEmpty());
    EXPECT_FALSE(dialog.ReadbackPolling);
    EXPECT_EQ(dialog.SetIndexOf(0), -1);
}
