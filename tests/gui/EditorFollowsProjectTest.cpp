// Projects of the shipped library opened in the editor's window offscreen:
// pages and ticks that follow the project type, the erase choice and the
// Tx power boxes, the defaults a project without a version gets, and the
// notices loading gives, each naming what and why, over pages already shown.
#include "mainprogram/projecteditor/TargetProgPage.h"
#include "mainprogram/projecteditor/ZenoFrameForm.h"

#include "Common/devices/Device.h"
#include "Common/devices/DeviceList.h"
#include "Common/project/ZenoFrame.h"
#include "components/widgets/CBPageControlEx.h"
#include "components/widgets/HexEdit.h"
#include "platform/Notifier.h"
#include "platform/VXInifiles.h"
#include "support/ShippedLibrary.h"
#include "support/TestSupport.h"

#include "EditorViewFixture.h"
#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// open writes a project file, loads it into state and shows the editor on it. The tests then work
// the widgets as a user would and compare three places: the widgets, the project's stored keys and
// the image buffer in state.
class EditorFollowsProjectTest : public EditorViewFixture
{
protected:
    // Loaded once for the whole suite. Each state gets only a raw pointer to the library, so it
    // may be released no earlier than after the last test.
    static void SetUpTestSuite() { library = vextest::loadShippedLibrary(); }
    static void TearDownTestSuite() { library.reset(); }

    // The editor in tabs on a project of device; sections added after the header.
    void open(const char *device, const QByteArray &sections = {})
    {
        // The project lies in the test's folder, so a Relative Path in the added sections names a
        // file there and the build's log appears beside it.
        const QString file = folder.filePath(QStringLiteral("Pages.ZENO"));
        // The added text follows the SPI Version key, so it has to begin with a section header of
        // its own; otherwise its keys would land in [Config Structure]. The header deliberately
        // holds no project version, which the test of the default version needs.
        vextest::writeFile(file, QByteArray("[Project Header]\r\nUnique Id=PAGES\r\nTarget Prog=Zeno3 MK2\r\n"
                                            "Project Type=Standalone - Keypad Control\r\nEmbedBuildDate=0\r\n"
                                            "[History]\r\nVextools Version=2.0.0.0\r\n[Target]\r\nDevice Name=")
                                     + device + "\r\n[Config Structure]\r\nSPI Version=1\r\n" + sections);
        state = std::make_unique<TZenoFrame>();
        // The device list and the voltage answer are set before Init, which looks up the device
        // named in the file. The callback returns 0 without asking anybody.
        state->FDeviceList = library.get();
        state->OnSelectVoltage = [](const TDevice &) { return 0; };
        state->Init(file, false);
        host = std::make_unique<QWidget>();
        host->resize(900, 640);
        showView();
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_EQ(state->FDevice->DeviceName, QLatin1String(device));
    }

    template <class W>
    W *widget(TEditorControl name) const
    {
        // Takes the control's name from its ectl constant; W has to be the widget's real class or
        // a base of it, or nothing is found.
        return find<W>(name.Name);
    }

    // The pages of a project type that does not use them are hidden, not taken out, so the test
    // asks for the tab's visibility and not for its presence.
    bool tabShown(TEditorControl page) const { return view->pcWiz->isTabVisible(view->pcWiz->indexOf(view->Page(page))); }

    QStringList tasks() const
    {
        QStringList texts;
        for (int i = 0; i < view->lbOptions->count(); ++i)
            texts << view->lbOptions->item(i)->text();
        return texts;
    }

    // Picks text in a combo box with the keyboard, as a user does.
    static void choose(QComboBox *combo, const QString &text)
    {
        // Sets the neighbouring entry in code and makes the last step with a key, because a combo
        // box reports a user's choice (activated) for the key but not for setCurrentIndex. For
        // entry 3 it sets 2 and presses Down; for entry 0 it sets 1 and presses Up, so the list
        // needs at least two entries. The neighbour is current for a moment, and handlers of
        // currentIndexChanged see it too.
        const int target = combo->findText(text);
        ASSERT_GE(target, 0) << text.toStdString();
        combo->setFocus();
        combo->setCurrentIndex(target > 0 ? target - 1 : 1);
        QTest::keyClick(combo, target > 0 ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(combo->currentText(), text);
    }

    // Aims at the tick box at the left edge, since the middle of a stretched widget can miss its
    // clickable part.
    static void click(QAbstractButton *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

    static std::unique_ptr<TDeviceList> library;
};

std::unique_ptr<TDeviceList> EditorFollowsProjectTest::library;

TEST_F(EditorFollowsProjectTest, LeavingTargetRunBringsBackItsPagesAndTasksAtOnce)
{
    // ELF File=1 is what makes the ELF page part of this project, so that there is an optional
    // page to lose and to get back.
    open("ATmega328P", "[Options]\r\nELF File=1\r\n[Flash]\r\nRadio=0\r\n");
    ASSERT_TRUE(tabShown(ectl::tsFlash));
    ASSERT_TRUE(tabShown(ectl::tsELFFile));
    // The page has to be the current one before choose sends keys to a combo box on it.
    view->pcWiz->setCurrentWidget(view->Page(ectl::tsTargetProg));
    auto *page = qobject_cast<TTargetProgPage *>(view->Page(ectl::tsTargetProg));
    ASSERT_TRUE(page);

    choose(page->cbProjectType, QStringLiteral("Standalone - Target Run"));
    EXPECT_FALSE(tabShown(ectl::tsFlash));
    EXPECT_FALSE(tabShown(ectl::tsSPISettings));
    EXPECT_TRUE(tabShown(ectl::tsWaitFor));

    choose(page->cbProjectType, QStringLiteral("Standalone - Keypad Control"));
    // The type must reach the project's own data as well as the combo box. No reload follows, so
    // the pages checked next came back through the change alone.
    EXPECT_EQ(stored("Project Header", "Project Type"), "Standalone - Keypad Control");
    for (const TEditorControl back : {ectl::tsFlash, ectl::tsSPISettings, ectl::tsELFFile, ectl::tsOptions})
        EXPECT_TRUE(tabShown(back)) << back.Name;
    EXPECT_FALSE(tabShown(ectl::tsWaitFor));
    // The task list is a second view of the same pages, and it has to agree with the tabs.
    EXPECT_TRUE(tasks().contains("FLASH Area Programming Options")) << tasks().join(", ").toStdString();
    EXPECT_TRUE(tasks().contains("ELF File"));
    vextest::saveSnapshot(host.get(), "EditorFollows_KeypadAgain");
}

TEST_F(EditorFollowsProjectTest, EraseOptionsFollowEraseDeviceAndTheChipEraseTickFollowsTheChoice)
{
    open("W25Q64JV", "[Config Structure]\r\nErase Device=1\r\n");
    showPage(ectl::tsErase);
    auto *erase = widget<QCheckBox>(ectl::chEraseDevice);
    // ch0 and ch1 are bare names that say nothing of the option behind them, so the captions are
    // asserted before anything rests on which box is which.
    auto *chip = find<QCheckBox>("ch0");
    auto *written = find<QCheckBox>("ch1");
    ASSERT_TRUE(chip && written);
    ASSERT_EQ(chip->text(), "Chip erase");
    ASSERT_EQ(written->text(), "Erase only the sectors written");
    ASSERT_TRUE(erase->isChecked());
    auto *timeout = widget<QDoubleSpinBox>(ectl::spSectorEraseTimeout);
    EXPECT_TRUE(chip->isEnabled() && written->isEnabled() && timeout->isEnabled());

    click(erase);
    EXPECT_EQ(stored("Config Structure", "Erase Device"), "0");
    // The casts give the list one element type; a check box and a spin box pointer together would
    // not deduce one.
    for (QWidget *option : {static_cast<QWidget *>(chip), static_cast<QWidget *>(written), static_cast<QWidget *>(timeout)})
        EXPECT_FALSE(option->isEnabled()) << option->objectName().toStdString() << " with Erase Device off";
    vextest::saveSnapshot(host.get(), "EditorFollows_EraseOff");

    // Switched on again first, since the options are disabled while Erase Device is off.
    click(erase);
    auto *choice = widget<QComboBox>(ectl::cbdWinbondErase);
    ASSERT_TRUE(chip->isChecked());
    choose(choice, QStringLiteral("Sector Erase (Erase device by sector range)"));
    // Looked up again after the choice, so that the check does not rest on a pointer taken before
    // the page changed.
    chip = find<QCheckBox>("ch0");
    EXPECT_FALSE(chip->isChecked()) << "no chip erase while sectors are chosen";
    EXPECT_EQ(stored("Custom Erase", "Chip erase"), "0");
    // The way back matters as much: the tick and the stored key must both return to 1, not just be
    // cleared once.
    choose(choice, QStringLiteral("Chip Erase  (Erases entire FLASH memory)"));
    EXPECT_TRUE(find<QCheckBox>("ch0")->isChecked());
    EXPECT_EQ(stored("Custom Erase", "Chip erase"), "1");
}

TEST_F(EditorFollowsProjectTest, TheImageCrcFollowsTheTxPowerOverlayAndPowersAbove63AreRefused)
{
    // A radio image whose stored checksum is stale: the overlay puts in the right one.
    const QString image = folder.filePath(QStringLiteral("radio.bin"));
    // A 32 KB image filled with 0x5A. Only the byte at 0x7FB2 differs, 0x21, which is within the
    // allowed powers, and the last four bytes, the place of the checksum, are zero.
    QByteArray bytes(0x8000, '\x5A');
    bytes[0x7FB2] = 0x21;
    bytes.replace(bytes.size() - 4, 4, QByteArray(4, '\0'));
    vextest::writeFile(image, bytes);
    open("ZM5101", "[Flash]\r\nRadio=1\r\nRelative Path=radio.bin\r\n[Options]\r\nCRC32=1\r\n");
    showPage(ectl::tsFlash);
    auto *overlay = widget<QCheckBox>(ectl::chOverlayPowerSettings);
    ASSERT_TRUE(overlay->isVisible());
    // Reads the checksum from the last four bytes of the device's flash, lowest byte first: 78 56
    // 34 12 gives 0x12345678. It is padded to eight digits to match the text of the edit box. Each
    // call reads the buffer as it is then, so a value needed later has to be kept.
    const auto imageCrc = [this] {
        const std::vector<quint8> &buffer = state->FFlashData.Buffer;
        const size_t at = size_t(state->FDevice->FlashSize) - 4;
        const quint32 crc = buffer[at] | quint32(buffer[at + 1]) << 8 | quint32(buffer[at + 2]) << 16
            | quint32(buffer[at + 3]) << 24;
        return QStringLiteral("0x") + QString::number(crc, 16).toUpper().rightJustified(8, QLatin1Char('0'));
    };

    // Ticking the overlay fills the boxes from the image, hence the 0x21 expected next, and renews
    // the checksum in the buffer. The zero bytes written above must therefore be gone.
    click(overlay);
    ASSERT_EQ(widget<THexEdit>(ectl::heNormalPower0)->IntValue(), 0x21);
    EXPECT_EQ(state->FFlashData.Buffer[0x7FB2], 0x21) << "the overlaid image";
    EXPECT_NE(imageCrc(), "0x00000000");
    EXPECT_EQ(widget<QLineEdit>(ectl::stFlashCRC)->text(), imageCrc()) << "ticking the overlay";

    // The second power lies at 0x7FB6 in the image. Typing alone is not enough: leaving the box is
    // what hands the value over to the buffer.
    auto *low1 = widget<THexEdit>(ectl::heLowlPower1);
    vextest::typeInto(low1, "0x07");
    vextest::tabOut(low1);
    // Kept before Read is pressed, because the buffer then changes and the test has to show that
    // the checksum moved on from this value.
    const QString afterEdit = imageCrc();
    EXPECT_EQ(state->FFlashData.Buffer[0x7FB6], 7);
    EXPECT_EQ(widget<QLineEdit>(ectl::stFlashCRC)->text(), afterEdit) << "an edited power";
    QTest::mouseClick(widget<QPushButton>(ectl::btnReadSigmaPower), Qt::LeftButton);
    // The project keeps powers as decimal text, so 0x5A is expected as "90". This key carries the
    // control's prefix while NormalPower0 below does not; both are used as they stand in the
    // project.
    EXPECT_EQ(stored("Flash", "heLowlPower1"), QString::number(0x5A)) << "Read takes the file's byte again";
    EXPECT_NE(widget<QLineEdit>(ectl::stFlashCRC)->text(), afterEdit) << "Read";
    EXPECT_EQ(widget<QLineEdit>(ectl::stFlashCRC)->text(), imageCrc());

    // 0x5A, read from the file, is out of range too: passing through its box
    // refuses nothing; typing 0x3F is taken, 0x40 is not.
    auto *normal0 = widget<THexEdit>(ectl::heNormalPower0);
    // 0x3F is 63, the highest value taken, and 0x40 is 64, the first one refused. The messages are
    // cleared between the two, so the single message counted belongs to the refusal.
    vextest::typeInto(normal0, "0x3F");
    vextest::tabOut(normal0);
    EXPECT_EQ(stored("Flash", "NormalPower0"), "63");
    messages.clear();
    vextest::typeInto(normal0, "0x40");
    vextest::tabOut(normal0);
    ASSERT_EQ(messages.messages().size(), 1) << messages.messages().last().text.toStdString();
    EXPECT_EQ(messages.messages()[0].text,
              "The Normal Tx Power of Channel 0 must be from 0x00 to 0x3F: 0x40 was not taken.");
    EXPECT_EQ(messages.messages()[0].type, mtError);
    // A refusal leaves both sides at the last good value: 63 in the project and 0x3F in the box.
    EXPECT_EQ(stored("Flash", "NormalPower0"), "63");
    EXPECT_EQ(normal0->IntValue(), 0x3F) << "the box shows the value kept";

    // The CRC32 page has a checksum box of its own, which must show the same value as the one on
    // the flash page.
    showPage(ectl::tsCRC32);
    EXPECT_EQ(widget<QLineEdit>(ectl::stFlashCRC32)->text(), imageCrc());
    vextest::saveSnapshot(host.get(), "EditorFollows_CRC32");
}

TEST_F(EditorFollowsProjectTest, AProjectWithoutAVersionShowsAndLogsTheNumbersDefault)
{
    open("ATmega328P", "[Flash]\r\nRadio=0\r\n[EEPROM]\r\nRadio=0\r\n");
    showPage(ectl::tsHeader);
    EXPECT_EQ(widget<QLineEdit>(ectl::edProjVersion)->text(), "1.0.0.0");
    // The empty handler takes the build's report, and the test reads the log file written beside
    // the project.
    state->OnBuildReport = [](const QString &) {};
    view->actBuild->trigger();
    const QString log = QString::fromLatin1(vextest::readAll(folder.filePath(QStringLiteral("Pages.RTF"))));
    // The log is RTF, so formatting codes can stand between the label and the number; the pattern
    // allows anything between them on the same line.
    EXPECT_TRUE(log.contains(QRegularExpression(QStringLiteral("Project Version:[^\\n]*1\\.0\\.0\\.0"))))
        << log.left(2000).toStdString();
}

TEST_F(EditorFollowsProjectTest, LoadingNamesAMissingDataFileAndAnOperationTheDeviceLacks)
{
    // Two faults in one project: flash option 1 with a file that does not exist, and EEPROM option
    // 3, which this device does not offer.
    open("ATmega328P", "[Flash]\r\nRadio=1\r\nRelative Path=gone.hex\r\n[EEPROM]\r\nRadio=3\r\n");
    const QString missing = folder.filePath(QStringLiteral("gone.hex"));
    QStringList texts;
    for (const auto &message : messages.messages())
        texts << message.text;
    // Looked for among all the messages of the load, so neither their order nor further notices
    // matter.
    EXPECT_TRUE(texts.contains("Failed to find Flash File '" + missing + "'.\nPlease re-select!"))
        << texts.join("\n--\n").toStdString();
    EXPECT_TRUE(texts.contains("The EEPROM operation 'Program only (skip verify)' of this project is not available "
                               "for the device 'ATmega328P': it is offered for I2C devices only.\nThe EEPROM "
                               "operation is now 'None'. Please check the EEPROM page before saving the project."))
        << texts.join("\n--\n").toStdString();
    // The message promises 'None', so the page must show that choice too.
    showPage(ectl::tsEeprom);
    EXPECT_TRUE(widget<QRadioButton>(ectl::radEepromNone)->isChecked());

    // Cleared so that the last message can only come from the build. The missing file was already
    // reported by the load, yet the build has to stop for it again.
    messages.clear();
    view->actBuild->trigger();
    ASSERT_FALSE(messages.messages().isEmpty());
    EXPECT_TRUE(messages.messages().last().text.contains(
        "Please Select Valid Flash Options before continuing!\nFile not found - " + missing))
        << messages.messages().last().text.toStdString();
}

TEST_F(EditorFollowsProjectTest, ANewProjectWithoutADeviceGivesNoJtagNotice)
{
    // Does not use open, which always names a device. Init gets an empty file name here, and
    // Default.zeno, with no device in it, has to lie in the state's temporary folder before Init
    // runs.
    state = std::make_unique<TZenoFrame>();
    vextest::writeFile(state->FTempFolder + QStringLiteral("Default.zeno"),
                       "[Project Header]\r\nUnique Id=\r\n[History]\r\nVextools Version=2.0.0.0\r\n");
    state->FDeviceList = library.get();
    state->Init(QString(), false);
    host = std::make_unique<QWidget>();
    host->resize(900, 640);
    showView();
    // Other notices are allowed; only one with this wording fails the test.
    for (const auto &message : messages.messages())
        EXPECT_FALSE(message.text.contains("a new feature")) << message.text.toStdString();
}

// Answers every box with OK and notes what the editor showed beneath it.
class TLookingNotifier final : public platform::Notifier
{
public:
    // Called while the box would be on the screen. It may be left empty, and then the notifier
    // only counts and answers.
    std::function<void()> Look;
    // Counts each box, also those for which Look finds no editor yet.
    int Shown = 0;
    TModalResult showMessage(const QString &, TMsgDlgType, TMsgDlgButtons) override
    {
        ++Shown;
        if (Look)
            Look();
        return mrOk;
    }
};

TEST_F(EditorFollowsProjectTest, TheNoticesOfALoadShowOverTheLoadedPages)
{
    TLookingNotifier looking;
    // Replaces the fixture's notifier for this test. Declared after looking, so it is destroyed
    // first and the notifier is never left in use after its end.
    const platform::ScopedNotifier scope(looking);
    QStringList beneath;
    looking.Look = [&] {
        // A box that comes before the editor exists adds no entry. The list is then shorter than
        // the count of boxes, and the last comparison fails.
        if (!view)
            return;
        auto *external = find<QRadioButton>(ectl::radExternalOscillator.Name);
        auto *internal = find<QRadioButton>(ectl::radInternalOscillator.Name);
        // Both oscillator buttons ticked at once is a state no loaded page may show. The added
        // words make such an entry differ from the plain PAGES.
        beneath << view->edUniqueId->text()
                       + (external->isChecked() && internal->isChecked() ? QStringLiteral(" both oscillators")
                                                                         : QString());
    };
    open("ATmega328P", "[Flash]\r\nRadio=1\r\nRelative Path=gone.hex\r\n");
    // With no box at all both lists below would be empty and equal, so the comparison needs this
    // check first.
    ASSERT_GT(looking.Shown, 0) << "the missing file is a notice of the load";
    // One PAGES for each box shown: three boxes, for example, need three equal entries.
    EXPECT_EQ(beneath, QStringList(looking.Shown, QStringLiteral("PAGES")));
}

} // namespace

namespace {

TEST_F(EditorFollowsProjectTest, TheRadioChipsEepromAreaIsNamedNvrOnItsTab)
{
    // No sections are added: the name depends on the device alone, and the tab and the task list
    // must both follow it.
    open("ZM5101");
    ASSERT_TRUE(tabShown(ectl::tsEeprom));
    EXPECT_EQ(view->pcWiz->tabText(view->pcWiz->indexOf(view->Page(ectl::tsEeprom))), "NVR");
    EXPECT_TRUE(tasks().contains("NVR Area Programming Options"));
}

} // namespace
