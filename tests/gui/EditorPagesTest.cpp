// The editor's interface, clock and power pages clicked through offscreen on
// shipped devices: what the user types and presses reaches the editor's
// entries and its work copy at once.
#include "mainprogram/projecteditor/SPISettingsPage.h"
#include "mainprogram/projecteditor/ZenoFrameForm.h"

#include "Common/project/ZenoFrame.h"
#include "Common/project/ZenoFrameFixture.h"
#include "components/widgets/CBPageControlEx.h"
#include "platform/Notifier.h"
#include "platform/VXInifiles.h"
#include "support/TestSupport.h"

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
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

const QByteArray kProject = "[Project Header]\r\nUnique Id=PAGES\r\nTarget Prog=Zeno3 MK2\r\n"
                            "[History]\r\nVextools Version=2.0.0.0\r\n";

class EditorPagesTest : public ::testing::Test {
protected:
    // The editor in tabs on a project for device, showing page.
    void open(const char *device, const char *page)
    {
        const QString file = folder.filePath(QStringLiteral("Pages.ZENO"));
        vextest::writeFile(file, kProject);
        state = std::make_unique<TZenoFrame>();
        state->Init(file, false);
        host = std::make_unique<QWidget>();
        host->resize(900, 640);
        view = new TfZenoFrame(*state, host.get());
        (new QVBoxLayout(host.get()))->addWidget(view);
        vextest::showActive(host.get());
        view->FormShow();
        TDeviceXmlDocument document;
        ASSERT_EQ(LoadDeviceFile(document, editortest::shippedDevice(QLatin1String(device)), false, false,
                                 *state->FDevice),
                  DeviceLoadOutcome::Read);
        state->UpdateDevicePanel(true, true, true, true);
        view->Refresh();
        // Pages the device or project type would hide are shown for the test.
        state->S(QLatin1String(page)).Shown = true;
        view->Refresh();
        view->pcWiz->setCurrentWidget(view->Page(QLatin1String(page)));
        messages.clear();
    }

    QString stored(const char *section, const char *key) const
    {
        return TVXIniFile(state->FWorkFile->FileName()).ReadString(section, key, QStringLiteral("<missing>"));
    }

    template <class W>
    W *find(const char *name) const
    {
        W *widget = view->findChild<W *>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    QTemporaryDir folder;
    platform::TestNotifier messages;
    platform::ScopedNotifier scoped{messages};
    std::unique_ptr<TZenoFrame> state;
    std::unique_ptr<QWidget> host;
    TfZenoFrame *view = nullptr;
};

TEST_F(EditorPagesTest, SPIRatesAreTypedIntoTheirOverlaysAndSetDefaultRestoresTheDevicesChoice)
{
    open("ATmega328P", "tsSPISettings");
    auto *page = qobject_cast<TSPISettingsPage *>(view->Page("tsSPISettings"));
    ASSERT_TRUE(page);
    QTest::mouseClick(page->radSoftwareSPI, Qt::LeftButton);
    EXPECT_EQ(stored("Config Structure", "Hardware SPI"), "0");
    EXPECT_EQ(page->pcSPI->currentWidget()->objectName(), "tsSoftwareSPI");

    // Entering the rate box opens the overlay; a typed rate becomes the delays.
    page->edMediumSPI->setFocus();
    ASSERT_TRUE(page->spMediumSPIFreq->isVisible());
    const bool focused = vextest::waitUntil([page] { return page->spMediumSPIFreq->hasFocus(); }, 2000);
    ASSERT_TRUE(focused) << page->spMediumSPIFreq->isVisible() << page->spMediumSPIFreq->isEnabled() << " "
                         << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    page->spMediumSPIFreq->selectAll();
    QTest::keyClicks(page->spMediumSPIFreq, "100000");
    EXPECT_EQ(stored("Config Structure", "MediumDataDelay"), "3.06");
    EXPECT_EQ(stored("Config Structure", "MediumSpiDelay"), "3.06");
    vextest::saveSnapshot(host.get(), "EditorPages_SPIOverlay");
    find<QDoubleSpinBox>("spSlowSpiDelay")->setFocus();
    EXPECT_FALSE(page->spMediumSPIFreq->isVisible()) << "leaving the overlay closes it";
    EXPECT_TRUE(page->edMediumSPI->isVisible());
    EXPECT_EQ(page->edMediumSPI->text(), "108.93 kHz");

    QTest::mouseClick(page->btnSPIDefault, Qt::LeftButton);
    EXPECT_TRUE(page->radHardwareSPI->isChecked());
    EXPECT_EQ(stored("Config Structure", "Hardware SPI"), "1");
    EXPECT_EQ(stored("Config Structure", "Slow SPI"), "115.2 KHz");
    EXPECT_EQ(find<QComboBox>("cbFastSPI")->currentText(), stored("Config Structure", "Fast SPI"));
    EXPECT_EQ(page->pcSPI->currentWidget()->objectName(), "tsHardwareSPI");
    vextest::saveSnapshot(host.get(), "EditorPages_SPIHardware");

    QComboBox *fast = find<QComboBox>("cbFastSPI");
    fast->setFocus();
    fast->setCurrentIndex(1);
    QTest::keyClick(fast, Qt::Key_Up);
    EXPECT_EQ(stored("Config Structure", "Fast SPI"), "7.3728 MHz");
    QTest::mouseClick(page->btnFastest, Qt::LeftButton);
    EXPECT_EQ(stored("Config Structure", "Fast SPI"), "1.8432 MHz");
}

TEST_F(EditorPagesTest, TheJTAGChainIsTickedCountedWarnedAboutAndReset)
{
    open("ATmega2560", "tsJTAGSettings");
    auto *chain = find<QCheckBox>("chJTAGChain");
    ASSERT_TRUE(chain->isEnabled());
    QTest::mouseClick(chain, Qt::LeftButton, {}, QPoint(8, chain->height() / 2));
    EXPECT_EQ(stored("JTAG", "JTAG Chain"), "1");
    auto *before = find<QDoubleSpinBox>("spDevicesBefore");
    ASSERT_TRUE(before->isEnabled());
    before->setFocus();
    before->selectAll();
    QTest::keyClicks(before, "2");
    EXPECT_EQ(stored("JTAG", "Devices Before"), "2");
    find<QDoubleSpinBox>("spInstructionsBefore")->setFocus();
    ASSERT_FALSE(messages.messages().isEmpty()) << "leaving Devices Before warns";
    EXPECT_TRUE(messages.messages().last().text.startsWith(QString::fromUtf8("The JTAG Daisy Chain \u2018Bits Before")));
    vextest::saveSnapshot(host.get(), "EditorPages_JTAG");

    QTest::mouseClick(find<QPushButton>("btnJTAGDefault"), Qt::LeftButton);
    EXPECT_FALSE(chain->isChecked());
    EXPECT_EQ(stored("JTAG", "Devices Before"), "0");
    EXPECT_FALSE(before->isEnabled());
}

TEST_F(EditorPagesTest, WaitForStateAndRetriesStoreAsTheyChange)
{
    open("ATmega328P", "tsWaitFor");
    QTest::mouseClick(find<QRadioButton>("radLogic1"), Qt::LeftButton);
    EXPECT_EQ(stored("Wait For State", "Logic"), "1");
    EXPECT_FALSE(find<QRadioButton>("radLogic0")->isChecked());
    auto *timeout = find<QDoubleSpinBox>("spTimeout");
    timeout->setFocus();
    timeout->selectAll();
    QTest::keyClicks(timeout, "120");
    EXPECT_EQ(stored("Wait For State", "Timeout"), "120");
    EXPECT_FALSE(find<QLabel>("labRunTarget")->isVisible());
    timeout->selectAll();
    QTest::keyClick(timeout, Qt::Key_0);
    EXPECT_EQ(stored("Wait For State", "Timeout"), "0");
    EXPECT_TRUE(find<QLabel>("labRunTarget")->isVisible());
    vextest::saveSnapshot(host.get(), "EditorPages_WaitFor");

    state->S("tsRetries").Shown = true;
    view->Refresh();
    view->pcWiz->setCurrentWidget(view->Page("tsRetries"));
    auto *full = find<QDoubleSpinBox>("spFullRetries");
    full->setFocus();
    QTest::keyClick(full, Qt::Key_Up);
    EXPECT_EQ(stored("Retries", "Full"), "1");
    EXPECT_EQ(full->toolTip(), "1 (0x1)");
    vextest::saveSnapshot(host.get(), "EditorPages_Retries");
}

TEST_F(EditorPagesTest, PowerIsTypedLeftChosenAndResetAndSensingFollowsIt)
{
    open("ATmega328P", "tsZenoPSU");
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
    find<QDoubleSpinBox>("spPsuStableTime")->setFocus();
    EXPECT_EQ(stored("Config Structure", "PsuError"), "250") << "a whole number of 10 mV on leaving";
    EXPECT_EQ(tolerance->value(), 250);

    QTest::mouseClick(find<QToolButton>("sbtnPowerSupply"), Qt::LeftButton);
    EXPECT_EQ(voltage->value(), double(qRound(state->FDevice->WriteTimings[0].Voltage * 10)) / 10);

    auto *powered = find<QComboBox>("cbTargetPoweredByZeno");
    ASSERT_TRUE(powered->isEnabled()) << "model 4 powers its target";
    powered->setFocus();
    powered->setCurrentIndex(0);
    QTest::keyClick(powered, Qt::Key_Down);
    EXPECT_EQ(stored("Config Structure", "Powered by Zeno"), "1");
    EXPECT_TRUE(find<QDoubleSpinBox>("spCurrentLimit")->isEnabled());
    vextest::saveSnapshot(host.get(), "EditorPages_Power");

    QTest::mouseClick(find<QPushButton>("btnPowerDefault"), Qt::LeftButton);
    EXPECT_EQ(stored("Config Structure", "Powered by Zeno"), "0");
    EXPECT_FALSE(find<QDoubleSpinBox>("spCurrentLimit")->isEnabled());

    state->S("tsEntryExit").Shown = true;
    view->Refresh();
    view->pcWiz->setCurrentWidget(view->Page("tsEntryExit"));
    QTest::mouseClick(find<QPushButton>("btnEntryDefault"), Qt::LeftButton);
    EXPECT_EQ(stored("Config Structure", "TargetSenseOn"), "2");
    EXPECT_EQ(stored("Config Structure", "TargetSenseDelay"), "500");
    EXPECT_FALSE(find<QCheckBox>("chDetectTargetConnect")->isEnabled()) << "no sensing without power";
    vextest::saveSnapshot(host.get(), "EditorPages_EntryExit");
}

TEST_F(EditorPagesTest, TheOscillatorIsChosenItsCalibrationPlacedAndSetDefaultRestoresIt)
{
    open("ATmega328P", "tsTargetOscillator");
    // A device whose internal oscillator carries a calibration value.
    state->FDevice->OscCalInfo[0].OscCal[0] = 0x80;
    state->S("radInternalOscillator").Enabled = true;
    view->Refresh();
    QTest::mouseClick(find<QRadioButton>("radInternalOscillator"), Qt::LeftButton);
    EXPECT_EQ(stored("Config Structure", "ExternalOscillator"), "0");
    ASSERT_FALSE(messages.messages().isEmpty()) << "changing the oscillator on its page warns";
    EXPECT_TRUE(messages.messages().last().text.startsWith("Operation: Select Target Device Oscillator\n"));
    EXPECT_FALSE(find<QRadioButton>("radExternalOscillator")->isChecked());

    auto *write = find<QCheckBox>("chWriteCalibrationByte");
    ASSERT_TRUE(write->isEnabled());
    if (!write->isChecked())
        QTest::mouseClick(write, Qt::LeftButton, {}, QPoint(8, write->height() / 2));
    EXPECT_EQ(stored("Config Structure", "Write Calibration Byte"), "1");
    QTest::mouseClick(find<QRadioButton>("radOscCalFlash"), Qt::LeftButton);
    auto *address = find<QLineEdit>("edOscCalAddress0");
    ASSERT_TRUE(address->isEnabled());
    address->setFocus();
    address->selectAll();
    QTest::keyClicks(address, "0101");
    QTest::keyClick(address, Qt::Key_Return);
    EXPECT_EQ(address->text(), "0x0100");
    EXPECT_EQ(find<QLineEdit>("edOscCalAddress1")->text(), "0x0101");
    EXPECT_EQ(stored("Config Structure", "Calib Location"), "256");
    vextest::saveSnapshot(host.get(), "EditorPages_Oscillator");

    messages.clear();
    QTest::mouseClick(find<QPushButton>("btnDefaultTargetOsc"), Qt::LeftButton);
    EXPECT_EQ(stored("Config Structure", "OP4 Clock Frequency"), "0");
    EXPECT_TRUE(messages.messages().isEmpty()) << "Set Default gives no warning";
}

TEST_F(EditorPagesTest, ABaudRateAboveTheMaximumIsReplacedByIt)
{
    open("ZM5101", "tsTargetSettings");
    state->FDevice->MaxBaudRate = 1;
    QTest::mouseClick(find<QPushButton>("btnDefaultBaudRate"), Qt::LeftButton);
    auto *baud = find<QComboBox>("cbBaudRate");
    ASSERT_GT(baud->count(), 2);
    baud->setFocus();
    baud->setCurrentIndex(baud->count() - 2);
    QTest::keyClick(baud, Qt::Key_Down);
    EXPECT_EQ(messages.messages().last().text, "Selected Baud Rate is greater than maximum " + baud->itemText(1));
    EXPECT_EQ(baud->currentIndex(), 1);
    EXPECT_EQ(stored("Communication Settings", "Baud Rate"), baud->itemText(1));
    vextest::saveSnapshot(host.get(), "EditorPages_TargetSettings");
}

TEST_F(EditorPagesTest, TheRadioChipsPageTypesTheOscillatorAndStoresTheWriteTime)
{
    open("ZM5101", "tsZensysSPI");
    state->S("radExternalOscillator").Checked = true; // the frequency is stored for an external one
    view->Refresh();
    auto *frequency = find<QLineEdit>("edZensysTargetFreq");
    auto *overlay = find<QDoubleSpinBox>("spZensysTargetFreq");
    ASSERT_TRUE(frequency->isVisible());
    frequency->setFocus();
    ASSERT_TRUE(vextest::waitUntil([overlay] { return overlay->hasFocus(); }, 2000)) << "entering opens the overlay";
    overlay->selectAll();
    QTest::keyClicks(overlay, "16000000");
    EXPECT_EQ(stored("Config Structure", "TargetOscillatorFreq"), "16000000");
    EXPECT_DOUBLE_EQ(find<QDoubleSpinBox>("spZensysSPIPreReadDelay")->value(), 0.938) << "15 cycles of 16 MHz";
    vextest::saveSnapshot(host.get(), "EditorPages_ZensysSPIOverlay");

    auto *pageTime = find<QDoubleSpinBox>("spZensysSPIFlashPageTime");
    pageTime->setFocus();
    EXPECT_FALSE(overlay->isVisible()) << "leaving the overlay closes it";
    EXPECT_EQ(frequency->text(), state->S("edTargetFreq").Text);
    EXPECT_FALSE(frequency->text().isEmpty());
    pageTime->selectAll();
    QTest::keyClicks(pageTime, "24");
    EXPECT_EQ(stored("Config Structure", "ZensysFlashPageWrite"), "24");
    EXPECT_EQ(find<QDoubleSpinBox>("spZensysFlashPageTime")->value(), 24) << "the SPI page shows the same entry";
    EXPECT_TRUE(find<QDoubleSpinBox>("spZensysSPIPreReadDelay")->isReadOnly());
    vextest::saveSnapshot(host.get(), "EditorPages_ZensysSPI");
}

TEST_F(EditorPagesTest, ASpinEditIsBlankOnlyWhileItHasTheFocus)
{
    struct Case {
        const char *page;
        const char *spin;
        const char *section;
        const char *key;
    };
    const Case cases[] = {
        {"tsRetries", "spFullRetries", "Retries", "Full"},
        {"tsZenoPSU", "spPsuVoltage", "Config Structure", "PsuVoltage"},
        {"tsWaitFor", "spTimeout", "Wait For State", "Timeout"},
        {"tsSPISettings", "spSlowSpiDelay", "Config Structure", "SpiDelay"},
    };
    open("ATmega328P", "tsRetries");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.spin);
        state->S(QLatin1String(c.page)).Shown = true;
        state->S("radSoftwareSPI").Checked = true;
        view->Refresh();
        view->pcWiz->setCurrentWidget(view->Page(QLatin1String(c.page)));
        auto *spin = find<QDoubleSpinBox>(c.spin);
        ASSERT_TRUE(spin && spin->isVisible());
        const QString shown = spin->text();
        const QString before = stored(c.section, c.key);
        spin->setFocus();
        ASSERT_TRUE(vextest::waitUntil([spin] { return spin->hasFocus(); }, 2000));
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        EXPECT_EQ(spin->text(), "") << "blank while it has the focus";
        EXPECT_EQ(stored(c.section, c.key), before);
        vextest::tabOut(spin);
        EXPECT_FALSE(spin->hasFocus());
        EXPECT_EQ(spin->text(), shown) << "left blank, it shows its value again";
        EXPECT_EQ(stored(c.section, c.key), before);
    }
}

} // namespace
