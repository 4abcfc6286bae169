// The JTAG, I2C, Target Settings and Wait For State pages' handlers on a
// project of the shipped library: what each stores, the daisy-chain rules,
// the fast JTAG clock by programmer and module, and the baud-rate limit.
#include "ZenoFrameFixture.h"

using editortest::EditorFixture;

namespace {

class InterfacePagesTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        open(writeProject(QStringLiteral("Interfaces")));
        loadDevice(QStringLiteral("ATmega2560"));
        notifier.clear();
    }

    TSettingEntry &S(TEditorControl name) { return frame->S(name); }
};

TEST_F(InterfacePagesTest, TheDaisyChainStoresItsCountsAndUntickingClearsThem)
{
    frame->EnableDaisyChain();
    EXPECT_TRUE(S(ectl::chJTAGChain).Enabled);
    EXPECT_EQ(S(ectl::grJTAGChain).Caption, "JTAG Daisy Chain Mode - supported by ATmega2560");
    EXPECT_FALSE(S(ectl::spDevicesBefore).Enabled) << "counts wait for the tick";

    S(ectl::chJTAGChain).Checked = true;
    frame->JTAGChainClick(ectl::chJTAGChain);
    EXPECT_EQ(storedIn("JTAG", "JTAG Chain"), "1");
    EXPECT_TRUE(S(ectl::spDevicesBefore).Enabled && S(ectl::labInstructionsAfter).Enabled);
    S(ectl::spDevicesBefore).SetValue(2);
    S(ectl::spInstructionsAfter).SetValue(7);
    frame->JTAGChainClick(ectl::spDevicesBefore);
    EXPECT_EQ(storedIn("JTAG", "Devices Before"), "2");
    EXPECT_EQ(storedIn("JTAG", "Instructions After"), "0") << "only the sender is stored";

    // Leaving a count warns while the chain is ticked, the before rules on a before box.
    const struct
    {
        int devicesBefore, bitsBefore;
        const char *message;
    } cases[] = {
        {2, 0, "The JTAG Daisy Chain \u2018Bits Before\u2019 field must be > 0 if the \u2018Devices Before\u2019 field is > 0."},
        {0, 3, "The JTAG \u2018Instruction Bits Before\u2019 cannot be >0 if the \u2018Devices Before\u2019 field is set to 0."},
        {2, 3, ""},
    };
    for (const auto &c : cases) {
        notifier.clear();
        S(ectl::spDevicesBefore).SetValue(c.devicesBefore);
        S(ectl::spInstructionsBefore).SetValue(c.bitsBefore);
        frame->spExit(ectl::spDevicesBefore);
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
    }
    notifier.clear();
    frame->spExit(ectl::spDevicesAfter);
    EXPECT_EQ(lastMessage(), QString::fromUtf8("The JTAG \u2018Instruction Bits After\u2019 cannot be >0 if the "
                                               "\u2018Devices After\u2019 field is set to 0."));

    S(ectl::chJTAGChain).Checked = false;
    frame->JTAGChainClick(ectl::chJTAGChain);
    for (const char *key : {"Devices Before", "Devices After", "Instructions Before", "Instructions After"})
        EXPECT_EQ(storedIn("JTAG", key), "0") << key;
    EXPECT_FALSE(S(ectl::spDevicesBefore).Enabled);
    notifier.clear();
    S(ectl::spInstructionsAfter).SetValue(7);
    frame->spExit(ectl::spDevicesAfter);
    EXPECT_TRUE(notifier.messages().isEmpty()) << "no chain, no warning";
}

TEST_F(InterfacePagesTest, TheFastClockNeedsAProgrammerOrModuleThatHasOne)
{
    const struct
    {
        int model;
        int module;
        bool fast;
    } cases[] = {
        {ptZeno3MK2, 1, false}, {ptZeno3MK2, 2, true}, {ptZeno4MK1, 3, true}, {ptZeno4MK1, 0, false},
        {ptKodo3, 0, true},     {ptTindle3, 0, true},  {ptKodo1A, 0, false},  {ptZeno, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model * 10 + c.module);
        choose(c.model, TZenoFrame::ptKeypad);
        S(ectl::cbSpecialModule).SetItems({"Standard", "High current", "High speed", "High speed 32 kHz"});
        S(ectl::cbSpecialModule).Select(c.module);
        S(ectl::radJTAGFast).Checked = true;
        S(ectl::radJTAGSlow).Checked = false;
        frame->EnableFastFrequency();
        EXPECT_EQ(frame->FastModuleSelected(), c.fast);
        EXPECT_EQ(S(ectl::radJTAGFast).Enabled, c.fast);
        EXPECT_EQ(S(ectl::radJTAGFast).Checked, c.fast);
        EXPECT_EQ(S(ectl::radJTAGSlow).Checked, !c.fast);
        if (!c.fast) {
            EXPECT_EQ(storedIn("JTAG", "Fast frequency"), "0");
        }
    }
}

TEST_F(InterfacePagesTest, SetDefaultAndTheSlowClockAndSWDCaptions)
{
    S(ectl::chJTAGChain).Checked = true;
    S(ectl::spDevicesAfter).SetValue(3);
    S(ectl::spJTAG).Maximum = 833333.4;
    frame->btnJTAGDefaultClick();
    EXPECT_EQ(storedIn("JTAG", "Fast frequency"), "1");
    EXPECT_EQ(storedIn("JTAG", "Slow frequency"), "833333");
    EXPECT_EQ(storedIn("JTAG", "JTAG Chain"), "0");
    EXPECT_EQ(storedIn("JTAG", "Devices After"), "0");
    EXPECT_FALSE(S(ectl::edJTAGSlow).Enabled);

    S(ectl::radJTAGFast).Checked = false;
    S(ectl::radJTAGSlow).Checked = true;
    frame->edJTAGSlowEnter();
    EXPECT_TRUE(S(ectl::spJTAG).Shown);
    S(ectl::spJTAG).SetValue(250000);
    frame->JTAGChange(ectl::spJTAG);
    EXPECT_EQ(storedIn("JTAG", "Slow frequency"), "250000");
    EXPECT_EQ(storedIn("JTAG", "Fast frequency"), "0");
    EXPECT_EQ(S(ectl::edJTAGSlow).Text, "250.00 kHz");
    EXPECT_TRUE(S(ectl::edJTAGSlow).Enabled);
    frame->spExit(ectl::spJTAG);
    EXPECT_FALSE(S(ectl::spJTAG).Shown);

    for (const auto &[swd, caption, group] :
         {std::tuple{2, "SWD Settings", "SWD Frequency"}, std::tuple{0, "JTAG Settings", "JTAG Frequency"}}) {
        frame->FDevice->SWD = swd;
        frame->UpdateJTAGCaptions();
        EXPECT_EQ(S(ectl::tsJTAGSettings).Caption, QLatin1String(caption));
        EXPECT_EQ(S(ectl::grJTAGFrequency).Caption, QLatin1String(group));
        EXPECT_EQ(S(ectl::grJTAGChain).Shown, swd != 2);
        EXPECT_EQ(S(ectl::grJTAGMisc).Shown, swd != 2);
    }
}

TEST_F(InterfacePagesTest, ABaudRateAboveTheDevicesMaximumIsRefused)
{
    TSettingEntry &baud = S(ectl::cbBaudRate);
    baud.SetItems({"9600", "19200", "38400", "57600", "115200"});
    const struct
    {
        int maximum;
        const char *chosen;
        const char *storedRate;
        const char *message;
    } cases[] = {
        {3, "115200", "57600", "Selected Baud Rate is greater than maximum 57600"},
        {3, "38400", "38400", ""},
        {9, "115200", "115200", ""},   // a maximum outside the list sets no limit
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen);
        notifier.clear();
        frame->FDevice->MaxBaudRate = quint8(c.maximum);
        baud.SelectText(QLatin1String(c.chosen));
        frame->cbBaudRateChange();
        EXPECT_EQ(lastMessage(), QLatin1String(c.message));
        EXPECT_EQ(baud.Text, QLatin1String(c.storedRate));
        EXPECT_EQ(storedIn("Communication Settings", "Baud Rate"), QLatin1String(c.storedRate));
    }
}

TEST_F(InterfacePagesTest, TheI2CDefaultAndTheWaitForStateKeys)
{
    TSettingEntry &clock = S(ectl::cbI2CFrequency);
    clock.SetItems({"400 kHz", "100 kHz"});
    frame->btnI2CDefaultClick();
    EXPECT_EQ(storedIn("I2C Settings", "Frquency"), "100 kHz");
    clock.SetItems({"400 kHz", "1 MHz"});
    frame->btnI2CDefaultClick();
    EXPECT_EQ(storedIn("I2C Settings", "Frquency"), "400 kHz");

    S(ectl::cbInput).Select(2);
    S(ectl::radLogic0).Checked = false;
    S(ectl::rad2kHz).Checked = true;
    S(ectl::spTimeout).SetValue(0);
    frame->radIPClick(ectl::spTimeout);
    EXPECT_EQ(storedIn("Wait For State", "IP"), "2");
    EXPECT_EQ(storedIn("Wait For State", "Logic"), "2");
    EXPECT_EQ(storedIn("Wait For State", "Timeout"), "0");
    EXPECT_TRUE(S(ectl::labRunTarget).Shown);
    S(ectl::spTimeout).SetValue(500);
    S(ectl::spDebounce).SetValue(80);
    frame->radIPClick(ectl::spTimeout);
    frame->radIPClick(ectl::spDebounce);
    EXPECT_FALSE(S(ectl::labRunTarget).Shown);
    EXPECT_EQ(storedIn("Wait For State", "Timeout"), "500");
    EXPECT_EQ(storedIn("Wait For State", "Debounce"), "80");
}

} // namespace
