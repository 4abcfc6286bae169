// The editor's interface, clock and power pages clicked through offscreen on
// shipped devices: what the user types and presses reaches the editor's
// entries and its work copy at once.
#include "mainprogram/projecteditor/SPISettingsPage.h"
#include "mainprogram/projecteditor/ZenoFrameForm.h"

#include "Common/project/BufferPreviewer.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/ZenoFrame.h"
#include "components/widgets/HexEdit.h"
#include "Common/project/ZenoFrameFixture.h"
#include "components/widgets/CBPageControlEx.h"
#include "platform/Notifier.h"
#include "platform/VXInifiles.h"
#include "support/TestSupport.h"

#include "EditorViewFixture.h"
#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QGroupBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The smallest project text these tests start from: a header with an id and the target programmer,
// and a history section with a version. It names no device, since open() loads the device
// separately, and it uses CRLF line ends like the other INI-style text here.
const QByteArray kProject = "[Project Header]\r\nUnique Id=PAGES\r\nTarget Prog=Zeno3 MK2\r\n"
                            "[History]\r\nVextools Version=2.0.0.0\r\n";

// Each test calls open() once, then works in a fixed pattern: find a widget by object name, give
// it focus, send real mouse or key events, and compare both the widget and the text that
// stored(section, key) returns. Where a page needs a condition the device does not supply, the
// test writes it into state and calls view->Refresh() so that the widgets follow. The state, the
// view, the host window and the collected messages are shared through the fixture.
class EditorPagesTest : public EditorViewFixture {
protected:
    // The editor in tabs on a project for device, showing page.
    void open(const char *device, TEditorControl page)
    {
        // The project file has to exist on disk before Init reads it. The state is made before the
        // view is shown, and the device comes last, so the panel update and the Refresh below are
        // what bring the device's values to the widgets.
        const QString file = folder.filePath(QStringLiteral("Pages.ZENO"));
        vextest::writeFile(file, kProject);
        state = std::make_unique<TZenoFrame>();
        state->Init(file, false);
        host = std::make_unique<QWidget>();
        host->resize(900, 640);
        showView();
        TDeviceXmlDocument document;
        // ASSERT_EQ can stand here because open() returns void. On a failed load it leaves open()
        // alone, so the calling test still goes on with its next line.
        ASSERT_EQ(LoadDeviceFile(document, editortest::shippedDevice(QLatin1String(device)), false, false,
                                 *state->FDevice),
                  DeviceLoadOutcome::Read);
        // The panel update puts the loaded device into the editor's entries and Refresh copies the
        // entries to the widgets. Showing the page comes after both, so that it opens on the new
        // device's values.
        state->UpdateDevicePanel(true, true, true, true);
        view->Refresh();
        showPage(page);
    }
};

TEST_F(EditorPagesTest, SPIRatesAreTypedIntoTheirOverlaysAndSetDefaultRestoresTheDevicesChoice)
{
    open("ATmega328P", ectl::tsSPISettings);
    auto *page = qobject_cast<TSPISettingsPage *>(view->Page(ectl::tsSPISettings));
    ASSERT_TRUE(page);
    // Software SPI has to be picked first: it turns pcSPI to the page that holds the rate boxes
    // and delays used next.
    QTest::mouseClick(page->radSoftwareSPI, Qt::LeftButton);
    EXPECT_EQ(stored("Config Structure", "Hardware SPI"), "0");
    EXPECT_EQ(page->pcSPI->currentWidget()->objectName(), "tsSoftwareSPI");

    // Entering the rate box opens the overlay; a typed rate becomes the delays.
    page->edMediumSPI->setFocus();
    ASSERT_TRUE(page->spMediumSPIFreq->isVisible());
    // Focus reaches the overlay some time after the box is entered, so the test waits up to two
    // seconds instead of checking at once. Keys sent before that would go to another widget.
    const bool focused = vextest::waitUntil([page] { return page->spMediumSPIFreq->hasFocus(); }, 2000);
    ASSERT_TRUE(focused) << page->spMediumSPIFreq->isVisible() << page->spMediumSPIFreq->isEnabled() << " "
                         << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    // Selecting everything makes the typed digits replace the old rate instead of being inserted
    // into it.
    page->spMediumSPIFreq->selectAll();
    QTest::keyClicks(page->spMediumSPIFreq, "100000");
    // Both delays are checked while the overlay still has the focus, which shows that typing alone
    // stores them, with no need to leave the box.
    EXPECT_EQ(stored("Config Structure", "MediumDataDelay"), "3.06");
    EXPECT_EQ(stored("Config Structure", "MediumSpiDelay"), "3.06");
    vextest::saveSnapshot(host.get(), "EditorPages_SPIOverlay");
    find<QDoubleSpinBox>("spSlowSpiDelay")->setFocus();
    EXPECT_FALSE(page->spMediumSPIFreq->isVisible()) << "leaving the overlay closes it";
    EXPECT_TRUE(page->edMediumSPI->isVisible());
    // The closed box does not repeat the typed 100000. Its rate has a period of about 9.18
    // microseconds, which is three times the 3.06 stored for each delay, so the text agrees with
    // the rounded delays and not with the request.
    EXPECT_EQ(page->edMediumSPI->text(), "108.93 kHz");

    // Software SPI and a typed rate are still in force here, so the checks that follow can see Set
    // Default bring back hardware SPI, its rates and its page.
    QTest::mouseClick(page->btnSPIDefault, Qt::LeftButton);
    EXPECT_TRUE(page->radHardwareSPI->isChecked());
    EXPECT_EQ(stored("Config Structure", "Hardware SPI"), "1");
    EXPECT_EQ(stored("Config Structure", "Slow SPI"), "115.2 KHz");
    EXPECT_EQ(find<QComboBox>("cbFastSPI")->currentText(), stored("Config Structure", "Fast SPI"));
    EXPECT_EQ(page->pcSPI->currentWidget()->objectName(), "tsHardwareSPI");
    vextest::saveSnapshot(host.get(), "EditorPages_SPIHardware");

    QComboBox *fast = find<QComboBox>("cbFastSPI");
    fast->setFocus();
    // Setting the index in code only prepares the starting point. The Up key then moves from item
    // 1 to item 0 as a user would, and that is the change expected to be stored.
    fast->setCurrentIndex(1);
    QTest::keyClick(fast, Qt::Key_Up);
    EXPECT_EQ(stored("Config Structure", "Fast SPI"), "7.3728 MHz");
    // The button has a visible effect because the key press left 7.3728 MHz chosen. It settles on
    // 1.8432 MHz, so it does not simply take the first item of the list.
    QTest::mouseClick(page->btnFastest, Qt::LeftButton);
    EXPECT_EQ(stored("Config Structure", "Fast SPI"), "1.8432 MHz");
}

TEST_F(EditorPagesTest, TheJTAGChainIsTickedCountedWarnedAboutAndReset)
{
    open("ATmega2560", ectl::tsJTAGSettings);
    auto *chain = find<QCheckBox>("chJTAGChain");
    ASSERT_TRUE(chain->isEnabled());
    // A check box reacts to clicks on its tick and caption, not on the empty space beside them.
    // Clicking 8 pixels from the left edge hits the tick even when the widget is much wider than
    // its text; a click in the middle could miss.
    QTest::mouseClick(chain, Qt::LeftButton, {}, QPoint(8, chain->height() / 2));
    EXPECT_EQ(stored("JTAG", "JTAG Chain"), "1");
    auto *before = find<QDoubleSpinBox>("spDevicesBefore");
    // The count can be typed only once the chain is ticked, so this also checks that the click
    // above opened the box.
    ASSERT_TRUE(before->isEnabled());
    before->setFocus();
    before->selectAll();
    QTest::keyClicks(before, "2");
    // The count is stored while the box still has the focus; the warning comes later, when the
    // focus moves to the next box.
    EXPECT_EQ(stored("JTAG", "Devices Before"), "2");
    find<QDoubleSpinBox>("spInstructionsBefore")->setFocus();
    ASSERT_FALSE(messages.messages().isEmpty()) << "leaving Devices Before warns";
    // The caption quotes the field name with a curly quote, given here as an escape, so the text
    // goes through fromUtf8 before it is compared.
    EXPECT_TRUE(messages.messages().last().text.startsWith(QString::fromUtf8("The JTAG Daisy Chain \u2018Bits Before")));
    vextest::saveSnapshot(host.get(), "EditorPages_JTAG");

    // The reset has two things to undo, the tick and the count of 2. Removing the tick must also
    // close the count box again.
    QTest::mouseClick(find<QPushButton>("btnJTAGDefault"), Qt::LeftButton);
    EXPECT_FALSE(chain->isChecked());
    EXPECT_EQ(stored("JTAG", "Devices Before"), "0");
    EXPECT_FALSE(before->isEnabled());
}

TEST_F(EditorPagesTest, WaitForStateAndRetriesStoreAsTheyChange)
{
    open("ATmega328P", ectl::tsWaitFor);
    // Picking one logic level must clear the other, so the test checks the stored value and the
    // opposite button.
    QTest::mouseClick(find<QRadioButton>("radLogic1"), Qt::LeftButton);
    EXPECT_EQ(stored("Wait For State", "Logic"), "1");
    EXPECT_FALSE(find<QRadioButton>("radLogic0")->isChecked());
    auto *timeout = find<QDoubleSpinBox>("spTimeout");
    timeout->setFocus();
    timeout->selectAll();
    QTest::keyClicks(timeout, "120");
    // The value is read before the box is left, so it shows that each change is stored as it is
    // typed.
    EXPECT_EQ(stored("Wait For State", "Timeout"), "120");
    EXPECT_FALSE(find<QLabel>("labRunTarget")->isVisible());
    timeout->selectAll();
    // With the text selected, the key replaces 120 by 0; without the selection the digit would be
    // added to it. Zero is the special case: labRunTarget appears for 0 and is hidden for 120.
    QTest::keyClick(timeout, Qt::Key_0);
    EXPECT_EQ(stored("Wait For State", "Timeout"), "0");
    EXPECT_TRUE(find<QLabel>("labRunTarget")->isVisible());
    vextest::saveSnapshot(host.get(), "EditorPages_WaitFor");

    // The second page is marked as shown in the entries first, then Refresh passes that on to the
    // view, and only then is the page made current. The same three steps are used below wherever a
    // test moves to another page.
    state->S(ectl::tsRetries).Shown = true;
    view->Refresh();
    view->pcWiz->setCurrentWidget(view->Page(ectl::tsRetries));
    auto *full = find<QDoubleSpinBox>("spFullRetries");
    full->setFocus();
    // One step up from 0 gives 1, stored at once. The hint repeats the value in decimal and
    // hexadecimal.
    QTest::keyClick(full, Qt::Key_Up);
    EXPECT_EQ(stored("Retries", "Full"), "1");
    EXPECT_EQ(full->toolTip(), "1 (0x1)");
    vextest::saveSnapshot(host.get(), "EditorPages_Retries");
}

TEST_F(EditorPagesTest, PowerIsTypedLeftChosenAndResetAndSensingFollowsIt)
{
    open("ATmega328P", ectl::tsZenoPSU);
    // Stands in for the user's choice of a standard voltage. The answer 0 is an index into the
    // device's WriteTimings, which is why the check after the button reads WriteTimings[0].
    state->OnSelectVoltage = [](const TDevice &) { return 0; };
    auto *voltage = find<QDoubleSpinBox>("spPsuVoltage");
    voltage->setFocus();
    voltage->selectAll();
    QTest::keyClicks(voltage, "4.5");
    EXPECT_EQ(stored("Config Structure", "PsuVoltage"), "4.5");
    auto *tolerance = find<QDoubleSpinBox>("spPsuError");
    tolerance->setFocus();
    tolerance->selectAll();
    QTest::keyClicks(tolerance, "255");
    // Moving the focus away is the step under test: the tolerance is trimmed on leaving, not while
    // typing. 255 becomes 250, so it goes down to the lower multiple of 10, and both the stored
    // text and the box must show it.
    find<QDoubleSpinBox>("spPsuStableTime")->setFocus();
    EXPECT_EQ(stored("Config Structure", "PsuError"), "250") << "a whole number of 10 mV on leaving";
    EXPECT_EQ(tolerance->value(), 250);

    QTest::mouseClick(find<QToolButton>("sbtnPowerSupply"), Qt::LeftButton);
    // The expected voltage is the device's figure rounded to one decimal. For example, 4.96 times
    // 10 is 49.6, which rounds to 50 and gives 5.0.
    EXPECT_EQ(voltage->value(), double(qRound(state->FDevice->WriteTimings[0].Voltage * 10)) / 10);

    auto *powered = find<QComboBox>("cbTargetPoweredByZeno");
    ASSERT_TRUE(powered->isEnabled()) << "model 4 powers its target";
    powered->setFocus();
    // Item 0 is the starting point so that the Down key makes a real change to item 1. That stores
    // 1 and opens the current limit.
    powered->setCurrentIndex(0);
    QTest::keyClick(powered, Qt::Key_Down);
    EXPECT_EQ(stored("Config Structure", "Powered by Zeno"), "1");
    EXPECT_TRUE(find<QDoubleSpinBox>("spCurrentLimit")->isEnabled());
    vextest::saveSnapshot(host.get(), "EditorPages_Power");

    // Power is on when the button is pressed, so the return to 0 and the closed current limit are
    // both effects of the reset.
    QTest::mouseClick(find<QPushButton>("btnPowerDefault"), Qt::LeftButton);
    EXPECT_EQ(stored("Config Structure", "Powered by Zeno"), "0");
    EXPECT_FALSE(find<QDoubleSpinBox>("spCurrentLimit")->isEnabled());

    // This part relies on the power reset just above: with Powered by Zeno back at 0, the sensing
    // box must stay disabled even after the entry page's own defaults are set.
    state->S(ectl::tsEntryExit).Shown = true;
    view->Refresh();
    view->pcWiz->setCurrentWidget(view->Page(ectl::tsEntryExit));
    QTest::mouseClick(find<QPushButton>("btnEntryDefault"), Qt::LeftButton);
    EXPECT_EQ(stored("Config Structure", "TargetSenseOn"), "2");
    EXPECT_EQ(stored("Config Structure", "TargetSenseDelay"), "500");
    EXPECT_FALSE(find<QCheckBox>("chDetectTargetConnect")->isEnabled()) << "no sensing without power";
    vextest::saveSnapshot(host.get(), "EditorPages_EntryExit");
}

TEST_F(EditorPagesTest, ASupplyAboveTheDevicesMaximumWarnsEachTimeItIsEnteredAndInTheCompileReport)
{
    open("W25Q64JV", ectl::tsZenoPSU);
    // Confirms the limit that the warnings below depend on: 3.3 lies under 3.6 and 5.0 lies above
    // it.
    ASSERT_NEAR(state->FDevice->MaxVoltage, 3.6, 0.01);
    auto *voltage = find<QDoubleSpinBox>("spPsuVoltage");
    auto *elsewhere = find<QDoubleSpinBox>("spPsuStableTime");
    const char *const kAbove = "Warning, this voltage exceeds the maximum recommended.";
    const struct
    {
        const char *typed;
        // The order of the entries matters. The first 5.0 warns, the same value entered again does
        // not, and going back to 3.3 makes the next 5.0 count as a new entry that warns once more.
        bool warns;
    } entries[] = {{"3.3", false}, {"5.0", true}, {"5.0", false}, {"3.3", false}, {"5.0", true}};
    for (const auto &entry : entries) {
        SCOPED_TRACE(entry.typed);
        // Clearing in every round keeps an earlier warning from being taken for this round's.
        messages.clear();
        voltage->setFocus();
        voltage->selectAll();
        QTest::keyClicks(voltage, entry.typed);
        // The warning is tied to leaving the box, so the focus moves to another box before the
        // messages are read.
        elsewhere->setFocus();
        const QString shown = messages.messages().isEmpty() ? QString() : messages.messages().last().text;
        EXPECT_EQ(shown, entry.warns ? kAbove : "");
    }
    // The voltage is stored without trailing zeros: 5.0 is kept as 5, while an earlier test keeps
    // 4.5 as it is. The last entry leaves the supply above the limit for the build that follows.
    EXPECT_EQ(stored("Config Structure", "PsuVoltage"), "5");

    // With None chosen for flash, user signature and EEPROM, the build needs no image files, and
    // the test can look at the voltage line alone.
    for (const TEditorControl none : {ectl::radFlashNone, ectl::radUserSigNone, ectl::radEepromNone})
        state->S(none).Checked = true;
    QString report;
    state->OnBuildReport = [&report](const QString &text) { report = text; };
    messages.clear();
    // The build must succeed although the voltage is too high: the report carries a warning, not
    // an error. On failure the last message is printed to show why.
    ASSERT_TRUE(state->actBuildExecute()) << (messages.messages().isEmpty() ? std::string() : messages.messages().last().text.toStdString());
    EXPECT_TRUE(report.contains("Warning:  The selected voltage of 5.0V exceeds the maximum recommended for the "
                                "target device (3.6V).\n"))
        << report.toStdString();
}

TEST_F(EditorPagesTest, TheOscillatorIsChosenItsCalibrationPlacedAndSetDefaultRestoresIt)
{
    open("ATmega328P", ectl::tsTargetOscillator);
    // A device whose internal oscillator carries a calibration value.
    state->FDevice->OscCalInfo[0].OscCal[0] = 0x80;
    // The calibration byte was set after the device panel had been filled, so the choice is
    // enabled by hand and then carried to the page by Refresh.
    state->S(ectl::radInternalOscillator).Enabled = true;
    view->Refresh();
    {
        // The warning shows over a page already brought up to date.
        struct TWatching final : platform::Notifier
        {
            // Called from inside showMessage, so the test sees the widgets exactly as they stand
            // while the box is open.
            std::function<void()> OnShow;
            QStringList Texts;
            TModalResult showMessage(const QString &text, TMsgDlgType, TMsgDlgButtons) override
            {
                Texts << text;
                OnShow();
                // Answers OK at once, which lets the click that raised the box run to its end
                // without a user.
                return mrOk;
            }
        } watching;
        auto *external = find<QRadioButton>("radExternalOscillator");
        auto *internal = find<QRadioButton>("radInternalOscillator");
        auto *frequencies = find<QComboBox>("cbOscillatorFrequencies");
        QStringList ticked;
        watching.OnShow = [&] {
            // Each warning adds one string of three flags: external ticked, internal ticked,
            // frequency list enabled. "1 0 0" therefore means external chosen and the list closed.
            ticked << QStringLiteral("%1 %2 %3")
                          .arg(external->isChecked())
                          .arg(internal->isChecked())
                          .arg(frequencies->isEnabled());
        };
        // The watching notifier takes the messages until this block ends, so the two warnings are
        // counted in Texts.
        const platform::ScopedNotifier scopedWatch(watching);
        // From the external oscillator to the internal one, as a user goes.
        QTest::mouseClick(external, Qt::LeftButton);
        QTest::mouseClick(internal, Qt::LeftButton);
        ASSERT_EQ(watching.Texts.size(), 2) << "changing the oscillator on its page warns";
        for (const QString &text : watching.Texts)
            EXPECT_TRUE(text.startsWith("Operation: Select Target Device Oscillator\n"));
        // If a warning were shown before the page was updated, its string would still describe the
        // former choice. The expected strings already show the new one: external with the list
        // closed, then internal with the list open.
        EXPECT_EQ(ticked, (QStringList{"1 0 0", "0 1 1"}))
            << "external, internal ticked, frequencies enabled when each box shows";
    }
    EXPECT_EQ(stored("Config Structure", "ExternalOscillator"), "0");
    EXPECT_FALSE(find<QRadioButton>("radExternalOscillator")->isChecked());

    auto *write = find<QCheckBox>("chWriteCalibrationByte");
    ASSERT_TRUE(write->isEnabled());
    // The tick may already be set, and a click would then remove it. The click is made only when
    // needed, so the state afterwards is the same either way.
    if (!write->isChecked())
        QTest::mouseClick(write, Qt::LeftButton, {}, QPoint(8, write->height() / 2));
    EXPECT_EQ(stored("Config Structure", "Write Calibration Byte"), "1");
    QTest::mouseClick(find<QRadioButton>("radOscCalFlash"), Qt::LeftButton);
    auto *address = find<QLineEdit>("edOscCalAddress0");
    ASSERT_TRUE(address->isEnabled());
    address->setFocus();
    address->selectAll();
    // The digits are read as hexadecimal without a prefix. 0x0101 is odd and is moved down to
    // 0x0100, the second address follows as 0x0101, and the project keeps the first in decimal,
    // 256.
    QTest::keyClicks(address, "0101");
    // Return completes the entry, after which the box shows the corrected address with its prefix.
    QTest::keyClick(address, Qt::Key_Return);
    EXPECT_EQ(address->text(), "0x0100");
    EXPECT_EQ(find<QLineEdit>("edOscCalAddress1")->text(), "0x0101");
    EXPECT_EQ(stored("Config Structure", "Calib Location"), "256");
    vextest::saveSnapshot(host.get(), "EditorPages_Oscillator");

    messages.clear();
    // The messages were cleared just before, so the empty list afterwards belongs to this button
    // alone. Clicking the oscillator buttons did warn; the reset must not.
    QTest::mouseClick(find<QPushButton>("btnDefaultTargetOsc"), Qt::LeftButton);
    EXPECT_EQ(stored("Config Structure", "OP4 Clock Frequency"), "0");
    EXPECT_TRUE(messages.messages().isEmpty()) << "Set Default gives no warning";
}

TEST_F(EditorPagesTest, ABaudRateAboveTheMaximumIsReplacedByIt)
{
    open("ZM5101", ectl::tsTargetSettings);
    // The maximum is a position in the list of rates, not a rate: 1 stands for the second item,
    // which is why the checks below use itemText(1).
    state->FDevice->MaxBaudRate = 1;
    QTest::mouseClick(find<QPushButton>("btnDefaultBaudRate"), Qt::LeftButton);
    auto *baud = find<QComboBox>("cbBaudRate");
    // With at least three items, the Down key from the last but one lands on index 2 or higher,
    // which is above the maximum of 1. A shorter list would prove nothing.
    ASSERT_GT(baud->count(), 2);
    baud->setFocus();
    baud->setCurrentIndex(baud->count() - 2);
    QTest::keyClick(baud, Qt::Key_Down);
    EXPECT_EQ(messages.messages().last().text, "Selected Baud Rate is greater than maximum " + baud->itemText(1));
    EXPECT_EQ(baud->currentIndex(), 1);
    EXPECT_EQ(stored("Communication Settings", "Baud Rate"), baud->itemText(1));
    vextest::saveSnapshot(host.get(), "EditorPages_TargetSettings");
}

// A Browse dialog that answers with a file, and a preview that shows nothing.
struct TTestChooser : TFuseFileChooser
{
    QString File;
    QString ChooseFileToOpen(const QString &, const QString &, const QString &, const QString &) override
    {
        return File;
    }
    QString ChooseFileToSave(const QString &, const QString &, const QString &) override { return {}; }
};
struct TQuietPreview : TBufferPreviewer
{
    // Counts the previews, so a test can tell that one took place, or that none did, without
    // opening a window.
    int Shown = 0;
    void Display(const QString &, const QString &, HexFileBuffer &, int, bool, bool, bool, int) override { ++Shown; }
};

TEST_F(EditorPagesTest, BrowseLoadsTheFlashFileAndAutoRangeAndDiscardTicksMoveTheRange)
{
    open("ATmega328P", ectl::tsFlash);
    TTestChooser chooser;
    TQuietPreview preview;
    // The state keeps plain addresses of these two local objects, so nothing may browse or preview
    // after the test body has ended.
    state->FOpenDialog = &chooser;
    state->FPreviewer = &preview;
    // The image from 0x100 to 0x6FF after blank bytes, then blank bytes to 0x1FFF.
    chooser.File = folder.filePath(QStringLiteral("app.bin"));
    // The three pieces add up to 0x2000 bytes: 0x100 blank, 0x600 of image and 0x1900 blank. The
    // data therefore ends at 0x6FF and the file at 0x1FFF.
    vextest::writeFile(chooser.File, QByteArray(0x100, '\xFF')
                                         + vextest::readAll(vextest::fixturePath(QStringLiteral("hexfile/image.bin")))
                                         + QByteArray(0x1900, '\xFF'));
    const auto pick = [this](const char *radio) {
        auto *button = find<QRadioButton>(radio);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    };
    // None is picked and Next is closed beforehand, so finding Program ticked and Next open
    // afterwards proves that the load did it.
    pick("radFlashNone");
    state->S(ectl::btnNext).Enabled = false;
    QTest::mouseClick(find<QPushButton>("sbtnSelectFlash"), Qt::LeftButton);
    EXPECT_EQ(preview.Shown, 1) << "Browse previews the file";
    EXPECT_EQ(find<QLineEdit>("stFlashStatus")->text(), "Loaded OK");
    EXPECT_EQ(find<QLineEdit>("stFlashFile")->toolTip(), chooser.File) << "the whole path in the hint";
    EXPECT_TRUE(find<QRadioButton>("radFlashProgram")->isChecked());
    EXPECT_TRUE(state->S(ectl::btnNext).Enabled) << "Next follows the load";
    EXPECT_TRUE(find<QPushButton>("sbtnViewFlash")->isEnabled());
    EXPECT_EQ(stored("Flash", "Radio"), "1");

    auto *from = find<THexEdit>("heFlashFrom");
    auto *to = find<THexEdit>("heFlashTo");
    auto *leading = find<QCheckBox>("chFlashDiscardLeadingFF");
    auto *trailing = find<QCheckBox>("chFlashDiscardTrailingFF");
    ASSERT_TRUE(leading->isEnabled());
    // Both discard ticks are removed if they are set, so the range first covers the whole file, 0
    // to 0x1FFF. The next two clicks then have a known effect.
    if (leading->isChecked())
        QTest::mouseClick(leading, Qt::LeftButton, {}, QPoint(8, leading->height() / 2));
    if (trailing->isChecked())
        QTest::mouseClick(trailing, Qt::LeftButton, {}, QPoint(8, trailing->height() / 2));
    EXPECT_EQ(from->IntValue(), 0);
    EXPECT_EQ(to->IntValue(), 0x1FFF);
    QTest::mouseClick(leading, Qt::LeftButton, {}, QPoint(8, leading->height() / 2));
    QTest::mouseClick(trailing, Qt::LeftButton, {}, QPoint(8, trailing->height() / 2));
    EXPECT_EQ(stored("Flash", "Discard Leading"), "1");
    EXPECT_EQ(from->IntValue(), 0x100);
    EXPECT_EQ(to->IntValue(), 0x6FF);
    // The count includes both ends: 0x6FF - 0x100 + 1 = 0x600.
    EXPECT_EQ(find<THexEdit>("heFlashCount")->IntValue(), 0x600);
    vextest::saveSnapshot(host.get(), "EditorPages_Flash");

    // Custom opens the range for typing; leaving a box stores it.
    pick("radCustomFlash");
    EXPECT_FALSE(find<QRadioButton>("radEntireFlash")->isChecked());
    // The stored AutoRange is 1 while the custom range is chosen, so the key must not be read as
    // "automatic is on".
    EXPECT_EQ(stored("Flash", "AutoRange"), "1");
    vextest::typeInto(to, "0xFFF");
    vextest::tabOut(to);
    // The end is typed in hexadecimal and stored in decimal, 4095. The start stays at 0x100, so
    // the count becomes 0xFFF - 0x100 + 1 = 0xF00.
    EXPECT_EQ(stored("Flash", "Prog To"), QString::number(0xFFF));
    EXPECT_EQ(find<THexEdit>("heFlashCount")->IntValue(), 0xF00);
    pick("radEntireFlash");
    EXPECT_EQ(to->IntValue(), 0x6FF) << "Auto Range takes the file's range again";

    auto *tabs = find<QTabWidget>("pcFlash");
    tabs->setCurrentIndex(1);
    // Set Default takes the timings of the standard voltage chosen.
    state->OnSelectVoltage = [](const TDevice &) { return 0; };
    auto *maxTime = find<QDoubleSpinBox>("spMaxFlashWriteTime");
    // 200 and 199 are marker values. The flash time must move away from 200 after the reset, while
    // the EEPROM time must still be 199, which shows that the button touches its own page only.
    maxTime->setValue(200);
    state->S(ectl::spMaxEepromWriteTime).SetValue(199);
    QTest::mouseClick(find<QPushButton>("btnFlashTimingsDefault"), Qt::LeftButton);
    EXPECT_NE(maxTime->value(), 200);
    // Compared with the box itself and not with a fixed number, so the check holds whatever time
    // the device file gives.
    EXPECT_EQ(stored("Flash", "MaxFlashWriteTime"), QString::number(maxTime->value()));
    EXPECT_EQ(state->S(ectl::spMaxEepromWriteTime).Value, 199) << "the flash page's Set Default leaves the EEPROM's";
    vextest::saveSnapshot(host.get(), "EditorPages_FlashTimings");
}

TEST_F(EditorPagesTest, BrowseRefusesATextFileNamedAsHexAtItsFirstLine)
{
    open("ATmega328P", ectl::tsFlash);
    TTestChooser chooser;
    TQuietPreview preview;
    state->FOpenDialog = &chooser;
    state->FPreviewer = &preview;
    chooser.File = folder.filePath(QStringLiteral("blink.hex"));
    vextest::writeFile(chooser.File, "blink v1\n");
    QTest::mouseClick(find<QPushButton>(ectl::sbtnSelectFlash.Name), Qt::LeftButton);
    EXPECT_EQ(find<QLineEdit>(ectl::stFlashStatus.Name)->text(), "Illegal HEX Format reading");
    EXPECT_EQ(preview.Shown, 0) << "nothing was loaded to preview";
    // The refused file must leave no bytes behind, and the user must get exactly one error, naming
    // the reason, the line and the path.
    EXPECT_TRUE(state->FFlashData.Buffer.empty());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, "File Error - Illegal HEX Format reading\nLine 1 of '" + chooser.File + "'");
    EXPECT_EQ(messages.messages()[0].type, mtError);
}

TEST_F(EditorPagesTest, TheTxPowerGroupSetsDefaultsStoresAnEditedByteAndPreviewsTheOverlay)
{
    open("ZM5101", ectl::tsFlash);
    TQuietPreview preview;
    state->FPreviewer = &preview;
    const QString image = folder.filePath(QStringLiteral("radio.bin"));
    QByteArray bytes(0x8000, '\x5A');
    // One byte differs from the 0x5A filling, so the first power box can show 0x21 only if it was
    // read from this address in the image.
    bytes[0x7FB2] = 0x21;
    vextest::writeFile(image, bytes);
    // The file name is set directly, without Browse, so the image is first needed when the overlay
    // is ticked.
    state->FFlashFileName = image;
    auto *overlay = find<QCheckBox>("chOverlayPowerSettings");
    ASSERT_TRUE(overlay->isVisible());
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(8, overlay->height() / 2));
    EXPECT_EQ(stored("Flash", "Overlay Power"), "1");
    ASSERT_TRUE(find<QGroupBox>("grSigmaPowerOptions")->isVisible());
    EXPECT_EQ(find<THexEdit>("heNormalPower0")->IntValue(), 0x21) << "ticking the overlay reads the image's bytes";

    QTest::mouseClick(find<QPushButton>("btnTxPowerDefault"), Qt::LeftButton);
    // The default replaces the 0x21 that was read from the image, so the button's effect can be
    // told from the value read before.
    EXPECT_EQ(find<THexEdit>("heNormalPower0")->IntValue(), 63);
    EXPECT_EQ(stored("Flash", "heLowlPower2"), "4");
    auto *low1 = find<THexEdit>("heLowlPower1");
    vextest::typeInto(low1, "0x07");
    vextest::tabOut(low1);
    EXPECT_EQ(stored("Flash", "heLowlPower1"), "7");
    QTest::mouseClick(find<QLabel>("labChannel2"), Qt::LeftButton);
    EXPECT_EQ(preview.Shown, 1) << "the Channel 2 label previews the image";
    // Address 0x7FB6 belongs to heLowlPower1. The plain preview must still hold the file's 0x5A
    // there although 7 has been stored; the overlay preview after it must hold 7.
    EXPECT_EQ(state->FFlashData.Buffer[0x7FB6], 0x5A) << "without the overlay";
    QTest::mouseClick(find<QPushButton>("btnPreviewOverlay"), Qt::LeftButton);
    EXPECT_EQ(preview.Shown, 2);
    EXPECT_EQ(state->FFlashData.Buffer[0x7FB6], 7);
    // Ten characters are "0x" and eight digits.
    EXPECT_TRUE(find<QLineEdit>("stFlashCRC")->text().size() == 10) << "the image CRC, eight digits";
    vextest::saveSnapshot(host.get(), "EditorPages_FlashTxPower");

    state->S(ectl::tsCRC32).Shown = true;
    view->Refresh();
    view->pcWiz->setCurrentWidget(view->Page(ectl::tsCRC32));
    auto *crc = find<QCheckBox>("chValidateCRC");
    // The starting tick is remembered because it may be either way. One click must store the
    // opposite, so a box that began ticked gives 0.
    const bool was = crc->isChecked();
    QTest::mouseClick(crc, Qt::LeftButton, {}, QPoint(8, crc->height() / 2));
    EXPECT_EQ(stored("Flash", "CRC32"), was ? "0" : "1");
    // The CRC page must show the same text as the flash page, both for the image last loaded.
    EXPECT_EQ(find<QLineEdit>("stFlashCRC32")->text(), find<QLineEdit>("stFlashCRC")->text());
    vextest::saveSnapshot(host.get(), "EditorPages_CRC32");
}

TEST_F(EditorPagesTest, AnNvrExportIsListedOnTheEepromPageAndASignatureFileOnItsOwn)
{
    open("ZM5101", ectl::tsEeprom);
    TTestChooser chooser;
    state->FOpenDialog = &chooser;
    chooser.File = folder.filePath(QStringLiteral("radio.nef"));
    // Two parameters are declared, but only HOMEID has Import=1. NODEID has Import=0, so the list
    // holds one row and the status counts 1, not the 2 given by Count.
    vextest::writeFile(chooser.File, "[NVR]\r\nCount=2\r\n[NVR Param 0]\r\nName=HOMEID\r\nValue=0x1234\r\nImport=1\r\n"
                                     "[NVR Param 1]\r\nName=NODEID\r\nValue=5\r\nImport=0\r\n");
    QTest::mouseClick(find<QPushButton>("sbtnSelectEEPROM"), Qt::LeftButton);
    auto *list = find<QTreeWidget>("lvNVRPreview");
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "HOMEID");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "0x1234");
    EXPECT_EQ(find<QLineEdit>("stEepromStatus")->text(), "1 overlay parameters found");
    // The parameter list takes the place of the ordinary EEPROM entries, which must be hidden
    // while an NVR export is loaded.
    EXPECT_FALSE(find<QGroupBox>("grEepromEntries")->isVisible());
    vextest::saveSnapshot(host.get(), "EditorPages_EepromNVR");

    state->S(ectl::tsUserSig).Shown = true;
    view->Refresh();
    view->pcWiz->setCurrentWidget(view->Page(ectl::tsUserSig));
    vextest::saveSnapshot(host.get(), "EditorPages_UserSig");
}

TEST_F(EditorPagesTest, SectorEraseIsChosenItsRangeTypedAndItsSectorsShown)
{
    open("W25Q128JV", ectl::tsErase);
    auto *erase = find<QCheckBox>("chEraseDevice");
    if (!erase->isChecked())
        QTest::mouseClick(erase, Qt::LeftButton, {}, QPoint(8, erase->height() / 2));
    auto *option = find<QComboBox>("cbdWinbondErase");
    ASSERT_TRUE(option->isVisible());
    option->setFocus();
    // Starting on item 0 lets the Down key choose item 1, sector erase, as a user's change.
    option->setCurrentIndex(0);
    QTest::keyClick(option, Qt::Key_Down);
    EXPECT_EQ(stored("Erase Options", "Winbond Option"), "1");
    // A project that never had a range starts on the first whole sector.
    EXPECT_EQ(find<THexEdit>("heWinbondEnd")->IntValue(), 0xFFF);
    // The size counts both ends: 0 to 0xFFF is 0x1000 bytes.
    EXPECT_EQ(find<THexEdit>("heWinbondSize")->IntValue(), 0x1000);
    auto *start = find<THexEdit>("heWinbondStart");
    ASSERT_TRUE(start->isEnabled());
    // The start is typed before the end, so for a moment 0x1000 stands above the old end of 0xFFF.
    // The typed start must last until the end is entered.
    vextest::typeInto(start, "0x1000");
    vextest::tabOut(start);
    auto *end = find<THexEdit>("heWinbondEnd");
    vextest::typeInto(end, "0x2FFF");
    vextest::tabOut(end);
    EXPECT_EQ(stored("Erase Options", "Winbond Erase Start"), "4096");
    EXPECT_EQ(stored("Erase Options", "Winbond Erase End"), "12287");
    // 0x2FFF - 0x1000 + 1 = 0x2000 bytes. Divided by the sector size of 0x1000, the range runs
    // from sector 1 to sector 2, which makes two sectors.
    EXPECT_EQ(find<THexEdit>("heWinbondSize")->IntValue(), 0x2000);
    EXPECT_EQ(find<THexEdit>("heWinbondStart2")->IntValue(), 1);
    EXPECT_EQ(find<THexEdit>("heWinbondEnd2")->IntValue(), 2);
    EXPECT_EQ(find<THexEdit>("heWinbondSize2")->IntValue(), 2);
    EXPECT_FALSE(find<QDoubleSpinBox>("spErasePause")->isVisible()) << "no pause after a sector erase";
    vextest::saveSnapshot(host.get(), "EditorPages_EraseSectors");

    // Erase is known to be ticked by now, so this click removes the tick. The option and the range
    // must close with it.
    QTest::mouseClick(erase, Qt::LeftButton, {}, QPoint(8, erase->height() / 2));
    EXPECT_EQ(stored("Config Structure", "Erase Device"), "0");
    EXPECT_FALSE(option->isEnabled());
    EXPECT_FALSE(start->isEnabled());
}

TEST_F(EditorPagesTest, TheEraseChoiceShowsTheCaptionTheDeviceGivesIt)
{
    open("ATmega328P", ectl::tsErase);
    EXPECT_EQ(find<QRadioButton>("radEraseAll")->text(),
              "Full Chip Erase - All FLASH and EEPROM (if present) areas is erased. Security Fuses are also erased");
    EXPECT_EQ(find<QRadioButton>("radProgErase")->text(), "Erase as programmed") << "its declared caption";
}

TEST_F(EditorPagesTest, TheLockPasswordOpensWithItsOperationAndIsMaskedOutsideItsBox)
{
    open("ATmega328P", ectl::tsLockDevice);
    auto *operation = find<QComboBox>("cbLockDevice");
    auto *password = find<THexEdit>("heLockPassword");
    operation->setFocus();
    operation->setCurrentIndex(1);
    // The key goes up to item 0 first, where the password must be closed, and then down again to
    // item 1, which opens it. Both directions are thus made by real key presses.
    QTest::keyClick(operation, Qt::Key_Up);
    EXPECT_FALSE(password->isEnabled());
    QTest::keyClick(operation, Qt::Key_Down);
    EXPECT_EQ(stored("Lock Device", "Operation"), "1");
    ASSERT_TRUE(password->isEnabled());
    vextest::typeInto(password, "0x1122334455667788");
    // Checked before the focus leaves, because the same box must switch to masked text on leaving.
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal) << "shown while typed";
    vextest::tabOut(password);
    EXPECT_EQ(stored("Lock Device", "Password"), "0x1122334455667788");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // Other boxes repeat their value in the hint, as the retries box does, so the password box has
    // to be an exception.
    EXPECT_TRUE(password->toolTip().isEmpty()) << "no hint tells the value";
    vextest::saveSnapshot(host.get(), "EditorPages_LockDevice");
    // The digits are searched for without their prefix, so the password would be found in a
    // message in either form.
    for (const auto &message : messages.messages())
        EXPECT_FALSE(message.text.contains("1122334455667788"));

    operation->setFocus();
    // Item 2 is an operation that takes no password, so the box has to close again.
    QTest::keyClick(operation, Qt::Key_Down);
    EXPECT_EQ(stored("Lock Device", "Operation"), "2");
    EXPECT_FALSE(password->isEnabled());
}

TEST_F(EditorPagesTest, TheRadioChipsPageTypesTheOscillatorAndStoresTheWriteTime)
{
    open("ZM5101", ectl::tsZensysSPI);
    state->S(ectl::radExternalOscillator).Checked = true; // the frequency is stored for an external one
    view->Refresh();
    auto *frequency = find<QLineEdit>("edZensysTargetFreq");
    auto *overlay = find<QDoubleSpinBox>("spZensysTargetFreq");
    ASSERT_TRUE(frequency->isVisible());
    frequency->setFocus();
    ASSERT_TRUE(vextest::waitUntil([overlay] { return overlay->hasFocus(); }, 2000)) << "entering opens the overlay";
    overlay->selectAll();
    QTest::keyClicks(overlay, "16000000");
    EXPECT_EQ(stored("Config Structure", "TargetOscillatorFreq"), "16000000");
    // 15 / 16,000,000 s is 0.9375 microseconds, which the box shows rounded to three decimals as
    // 0.938.
    EXPECT_DOUBLE_EQ(find<QDoubleSpinBox>("spZensysSPIPreReadDelay")->value(), 0.938) << "15 cycles of 16 MHz";
    vextest::saveSnapshot(host.get(), "EditorPages_ZensysSPIOverlay");

    auto *pageTime = find<QDoubleSpinBox>("spZensysSPIFlashPageTime");
    pageTime->setFocus();
    EXPECT_FALSE(overlay->isVisible()) << "leaving the overlay closes it";
    // The box and edTargetFreq must show the same text. The check for a non-empty text keeps two
    // blank boxes from passing as equal.
    EXPECT_EQ(frequency->text(), state->S(ectl::edTargetFreq).Text);
    EXPECT_FALSE(frequency->text().isEmpty());
    pageTime->selectAll();
    QTest::keyClicks(pageTime, "24");
    EXPECT_EQ(stored("Config Structure", "ZensysFlashPageWrite"), "24");
    EXPECT_EQ(find<QDoubleSpinBox>("spZensysFlashPageTime")->value(), 24) << "the SPI page shows the same entry";
    // The delay follows from the typed frequency, so the user can read it but not change it.
    EXPECT_TRUE(find<QDoubleSpinBox>("spZensysSPIPreReadDelay")->isReadOnly());
    vextest::saveSnapshot(host.get(), "EditorPages_ZensysSPI");
}

TEST_F(EditorPagesTest, ASpinEditIsBlankOnlyWhileItHasTheFocus)
{
    struct Case {
        TEditorControl page;
        const char *spin;
        const char *section;
        const char *key;
    };
    // One spin box from each of four pages, with the project key it writes. To cover another, add
    // its page, object name, section and key.
    const Case cases[] = {
        {ectl::tsRetries, "spFullRetries", "Retries", "Full"},
        {ectl::tsZenoPSU, "spPsuVoltage", "Config Structure", "PsuVoltage"},
        {ectl::tsWaitFor, "spTimeout", "Wait For State", "Timeout"},
        {ectl::tsSPISettings, "spSlowSpiDelay", "Config Structure", "SpiDelay"},
    };
    open("ATmega328P", ectl::tsRetries);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.spin);
        state->S(c.page).Shown = true;
        // The slow delay box belongs to software SPI and would stay hidden without this choice. It
        // is set before Refresh in each round and has no bearing on the other pages' checks.
        state->S(ectl::radSoftwareSPI).Checked = true;
        view->Refresh();
        view->pcWiz->setCurrentWidget(view->Page(c.page));
        auto *spin = find<QDoubleSpinBox>(c.spin);
        ASSERT_TRUE(spin && spin->isVisible());
        // The text and the stored value are noted before the box is cleared, so the test needs no
        // knowledge of the device's defaults.
        const QString shown = spin->text();
        const QString before = stored(c.section, c.key);
        spin->setFocus();
        ASSERT_TRUE(vextest::waitUntil([spin] { return spin->hasFocus(); }, 2000));
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        EXPECT_EQ(spin->text(), "") << "blank while it has the focus";
        // A blank box must not be stored as empty or zero: the project keeps the former value both
        // while the box is blank and after it is left.
        EXPECT_EQ(stored(c.section, c.key), before);
        vextest::tabOut(spin);
        EXPECT_FALSE(spin->hasFocus());
        EXPECT_EQ(spin->text(), shown) << "left blank, it shows its value again";
        EXPECT_EQ(stored(c.section, c.key), before);
    }
}

} // namespace

// Buttons that only the development suite answers never show in the Builder,
// even where the page's entries would show them.
TEST_F(EditorPagesTest, SuiteButtonsDoNotShowInTheBuilder)
{
    // Pairs each button with the page that holds it. The power page has three of them.
    const struct
    {
        TEditorControl Page;
        TEditorControl Button;
    } cases[] = {{ectl::tsTargetOscillator, ectl::btnReadOscCal},
                 {ectl::tsErase, ectl::btnTargetErase},
                 {ectl::tsZenoPSU, ectl::btnGetVoltage},
                 {ectl::tsZenoPSU, ectl::btnPowerUp},
                 {ectl::tsZenoPSU, ectl::btnReset}};
    open("ATmega328P", ectl::tsTargetOscillator);
    // The internal oscillator with its calibration byte, as a user picks it.
    state->FDevice->OscCalInfo[0].OscCal[0] = 0x80;
    // The calibration byte was written after open() had filled the panel, so the panel is updated
    // again before the oscillator is chosen.
    state->UpdateDevicePanel(false, false, false, false);
    state->S(ectl::radInternalOscillator).Checked = true;
    // Setting Checked in the entries does not send a click, so the handler is called directly to
    // do what a user's click would have done.
    state->radOscillatorClick(ectl::radInternalOscillator);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Button.Name);
        // The entry asks for the button to be shown and enabled, the strongest case for it to
        // appear. If it is still hidden, that is the Builder's doing and not the entry's.
        state->S(c.Button).Shown = true;
        state->S(c.Button).Enabled = true;
        showPage(c.Page);
        auto *button = find<QPushButton>(c.Button.Name);
        // The button must exist on the page that has just been shown. Otherwise its being
        // invisible would say nothing.
        ASSERT_TRUE(button);
        EXPECT_FALSE(button->isVisible());
    }
}
