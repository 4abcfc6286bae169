// The SPI page's own operations on a project of the shipped library: Set
// Fastest by programmer model, the frequency overlays and the delays a typed
// rate gives (read back by python3's configparser), and the oscillator
// panel at the top of the page.
#include "ZenoFrameFixture.h"

#include "support/ExternalTools.h"

#include <cmath>

using editortest::EditorFixture;

namespace {

class SPIPageTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        open(writeProject(QStringLiteral("Spi")));
        loadDevice(QStringLiteral("ATmega328P"));
        notifier.clear();
    }

    TSettingEntry &S(TEditorControl name) { return frame->S(name); }

    // What python3's configparser reads from the work copy.
    std::string parsed(const char *section, const char *key)
    {
        frame->FWorkFile->UpdateFile();
        const auto out = vextest::runTool(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import configparser,sys\nc=configparser.ConfigParser(interpolation=None)\n"
                            "c.optionxform=str\nc.read(sys.argv[1],encoding='latin-1')\n"
                            "print(c[sys.argv[2]][sys.argv[3]])"),
             frame->FWorkFile->FileName(), QLatin1String(section), QLatin1String(key)});
        return out ? out->trimmed().toStdString() : std::string("<python3 failed>");
    }
};

TEST_F(SPIPageTest, SetFastestPicksTheModelsFastRateAndTheFastestMediumDelays)
{
    const struct
    {
        int model;
        int module;
        const char *before;
        const char *fast;
    } cases[] = {
        {ptZeno3MK2, 0, "115.2 KHz", "1.8432 MHz"},  {ptZeno3MK2, 2, "115.2 KHz", "3.6864 MHz"},
        {ptTindle3, 1, "460.8 KHz", "3.6864 MHz"},   {ptOstrel5, 0, "460.8 KHz", "1.8432 MHz"},
        {ptKodo3, 0, "921.6 KHz", "1.8432 MHz"},     {ptZeno, 0, "921.6 KHz", "921.6 KHz"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        choose(c.model, TZenoFrame::ptKeypad);
        S(ectl::cbSpecialModule).SetItems({"Standard", "A", "B"});
        S(ectl::cbSpecialModule).Select(c.module);
        frame->FMaxSPIFreq = 4000000;
        S(ectl::radHardwareSPI).Enabled = true;
        S(ectl::radSoftwareSPI).Checked = true;
        S(ectl::radHardwareSPI).Checked = false;
        S(ectl::cbFastSPI).SelectText(QLatin1String(c.before));
        frame->btnFastestClick();
        EXPECT_TRUE(S(ectl::radHardwareSPI).Checked && !S(ectl::radSoftwareSPI).Checked);
        EXPECT_TRUE(S(ectl::tsHardwareSPI).Shown);
        EXPECT_EQ(S(ectl::cbFastSPI).Text, QLatin1String(c.fast));
        EXPECT_EQ(parsed("Config Structure", "Fast SPI"), c.fast);
        EXPECT_EQ(parsed("Config Structure", "Hardware SPI"), "1");
        const double wanted = c.model == ptZeno ? 500000.0 / 333300 : 1000000.0 / (3 * frame->FSlowSPILimit);
        const double expected = std::max(wanted, S(ectl::spMediumSpiDelay).Minimum);
        EXPECT_NEAR(S(ectl::spMediumSpiDelay).Value, expected, 1e-9);
        EXPECT_DOUBLE_EQ(S(ectl::spMediumDataDelay).Value, S(ectl::spMediumSpiDelay).Value);
    }

    // A slow target caps the rate; hardware SPI that cannot be is left alone.
    choose(ptZeno3MK2, TZenoFrame::ptKeypad);
    frame->FMaxSPIFreq = 100000;
    S(ectl::radHardwareSPI).Enabled = false;
    S(ectl::radHardwareSPI).Checked = false;
    S(ectl::radSoftwareSPI).Checked = true;
    frame->btnFastestClick();
    EXPECT_FALSE(S(ectl::radHardwareSPI).Checked);
    EXPECT_NEAR(S(ectl::spMediumSpiDelay).Value, 1000000.0 / 300000, 1e-9);
    EXPECT_EQ(parsed("Config Structure", "MediumSpiDelay"), QString::number(S(ectl::spMediumSpiDelay).Value, 'g', 15).toStdString());

    // Without a target clock no delay is divided out of nothing.
    frame->FMaxSPIFreq = 0;
    const double before = S(ectl::spMediumSpiDelay).Value;
    frame->btnFastestClick();
    EXPECT_EQ(S(ectl::spMediumSpiDelay).Value, before);
}

TEST_F(SPIPageTest, AnOverlayShowsTheRateOfItsDelaysAndATypedRateSetsThem)
{
    const struct
    {
        int model;
        double clock, data;
        const char *shown;
        double value;
    } cases[] = {
        {ptKodo1A, 1.02, 1.02, "326.80 kHz", 1000000.0 / 3.06},
        {ptZeno, 1.5, 1.5, "333.33 kHz", 1000000.0 / 3.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        choose(c.model, TZenoFrame::ptKeypad);
        S(ectl::spSlowSpiDelay).SetValue(c.clock);
        S(ectl::spSlowDataDelay).SetValue(c.data);
        frame->UpdateSPIEstimate();
        EXPECT_EQ(S(ectl::edSlowSPI).Text, QLatin1String(c.shown));
        frame->edSlowSPIEnter();
        const TSettingEntry &overlay = S(ectl::spSlowSPIFreq);
        EXPECT_TRUE(overlay.Shown);
        EXPECT_EQ(frame->FFocusControl, "spSlowSPIFreq");
        EXPECT_NEAR(overlay.Value, c.value, 1e-6);
        EXPECT_EQ(overlay.Hint, QLatin1String(c.shown));
        const TSettingEntry &clock = S(ectl::spSlowSpiDelay);
        const TSettingEntry &data = S(ectl::spSlowDataDelay);
        EXPECT_NEAR(overlay.Maximum, 1000000.0 / (clock.Minimum + data.Minimum), 1e-6);
        EXPECT_NEAR(overlay.Minimum, 1000000.0 / (clock.Maximum + data.Maximum), 1e-6);
        frame->spExit(ectl::spSlowSPIFreq);
        EXPECT_FALSE(overlay.Shown);
    }

    // 100 kHz typed on model 4: both delays 1000000 / 300000 µs, cut to the 0.34 µs step.
    choose(ptZeno3MK2, TZenoFrame::ptKeypad);
    frame->edMediumSPIEnter();
    S(ectl::spMediumSPIFreq).SetValue(100000);
    frame->SPISettingChange(ectl::spMediumSPIFreq);
    EXPECT_NEAR(S(ectl::spMediumDataDelay).Value, 3.06, 1e-9);
    EXPECT_NEAR(S(ectl::spMediumSpiDelay).Value, 3.06, 1e-9);
    EXPECT_EQ(parsed("Config Structure", "MediumDataDelay"), "3.06");
    EXPECT_EQ(parsed("Config Structure", "MediumSpiDelay"), "3.06");
    EXPECT_EQ(S(ectl::edMediumSPI).Text, "108.93 kHz");
}

TEST_F(SPIPageTest, AnOverlayOverDelaysOfNoLengthHasNoInfiniteRate)
{
    choose(ptUnknownProgrammer, TZenoFrame::ptKeypad);
    for (const TEditorControl name : {ectl::spSlowSpiDelay, ectl::spSlowDataDelay}) {
        S(name).Minimum = 0;
        S(name).Maximum = 0;
        S(name).Value = 0;
    }
    frame->edSlowSPIEnter();
    const TSettingEntry &overlay = S(ectl::spSlowSPIFreq);
    EXPECT_TRUE(std::isfinite(overlay.Value) && std::isfinite(overlay.Maximum) && std::isfinite(overlay.Minimum));
    EXPECT_EQ(overlay.Value, 0);
}

TEST_F(SPIPageTest, TheOscillatorPanelMirrorsAndOpensTheOscillatorPage)
{
    S(ectl::radExternalOscillator).Checked = false;
    S(ectl::radInternalOscillator).Checked = true;
    frame->tsSPISettingsShow();
    EXPECT_FALSE(S(ectl::radExternalOscillator2).Checked);
    EXPECT_TRUE(S(ectl::radInternalOscillator2).Checked);

    frame->FActivePage = ectl::tsSPISettings;
    S(ectl::tsTargetOscillator).Shown = false;
    frame->panOscTopClick();
    EXPECT_EQ(frame->FActivePage, "tsSPISettings");
    S(ectl::tsTargetOscillator).Shown = true;
    frame->panOscTopClick();
    EXPECT_EQ(frame->FActivePage, "tsTargetOscillator");
    EXPECT_EQ(S(ectl::labWizHeader).Caption, "Target Chip Oscillator Settings");
}

} // namespace
