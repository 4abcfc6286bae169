// The value dialog, the standard voltage dialog and the erase-options and
// clock-mode frames offscreen, each in a plain host or through its Display:
// what they show, the user's clicks and typing, OK and Cancel, and a picture
// of each.
#include "Common/devices/DeviceList.h"
#include "Common/files/PRJReader.h"
#include "Common/project/EraseFrame.h"
#include "Common/project/FuseFrameFixture.h"
#include "Common/project/ProjectCompiler.h"
#include "Common/project/TargetClockMode.h"
#include "Common/project/ZenoFrame.h"
#include "components/widgets/HexEdit.h"
#include "mainprogram/fuses/EditFuseVal.h"
#include "mainprogram/fuses/EraseFrame.h"
#include "mainprogram/fuses/SelectVoltage.h"
#include "mainprogram/fuses/TargetClockModeFrame.h"
#include "support/ExternalTools.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// These two captions go into Display as the texts of the two bit states. They also serve as the
// expected results, because choosing a state hands its caption back in value.
const QString kZero = QStringLiteral("0 - PROGRAMMED");
const QString kOne = QStringLiteral("1 - UNPROGRAMMED");

// Sets just the two flags that select the dialog's layout. A whole byte alone gives the hex field,
// one-time programmable with a whole byte gives the decimal field with Read Only, and one-time
// programmable without it gives the two bit states with Read Only.
TFuseData row(bool oneTimeProgrammable, bool wholeByte)
{
    TFuseData data;
    data.OneTimeProgrammable = oneTimeProgrammable;
    data.WholeByte = wholeByte;
    return data;
}

// Runs Display while answer works the dialog; Display's result.
template <typename Dialog, typename Show>
auto displayWith(Show show, const std::function<void(Dialog &)> &answer)
{
    // The handler has to be registered before show() runs, since Display does not return until the
    // dialog is closed. For the same reason an answer ends by pressing OK, Cancel, Return or
    // Escape. The lambda holds its own copy of answer, so it does not depend on the caller's
    // reference.
    vextest::whenModalOpens([answer](QWidget *shown) {
        // The cast gives null when a window of another type opens. The expectation then records
        // the failure, and the check below it keeps answer from being run on a null pointer.
        auto *dialog = qobject_cast<Dialog *>(shown);
        EXPECT_TRUE(dialog);
        if (dialog)
            answer(*dialog);
    });
    return show();
}

// A click on the box's indicator, which a wide box's middle may miss.
void clickBox(QAbstractButton *box)
{
    // The position is in the box's own coordinates: 8 pixels in from the left edge and half way
    // down, so (8, 10) for a box 20 pixels high.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Reads one INI section through Python's configparser, so what the program wrote is checked by a
// parser other than its own. When the read fails the expectation is recorded and an empty object
// comes back; a later value().toString() then gives an empty string, and the comparison fails
// without a crash.
QJsonObject sectionByConfigParser(const QString &file, const QString &section)
{
    const auto out = vextest::iniSectionByConfigParser(file, section);
    EXPECT_TRUE(out) << "python3 could not read " << file.toStdString();
    return out ? QJsonDocument::fromJson(*out).object() : QJsonObject();
}

} // namespace

// Runs the dialog twice on the same variable: OK has to write the typed byte back, and Escape has
// to leave it alone.
TEST(EditFuseValFormTest, AWholeByteIsTypedInHex)
{
    // value is both input and output: Display fills the field from it and, when accepted, stores
    // the new text in it.
    QString value = "0xA5";
    EXPECT_TRUE(displayWith<TfEditFuseVal>(
        [&] { return TfEditFuseVal::Display("Edit Value CONFIG0", kZero, kOne, row(false, true), value); },
        [](TfEditFuseVal &dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Edit Value CONFIG0");
            EXPECT_TRUE(dialog.panNormal->isVisible());
            EXPECT_FALSE(dialog.panSpecial->isVisible());
            EXPECT_EQ(dialog.heValue->text(), "0xA5");
            // Typed in lower case on purpose. The result expected below is 0x5A, so the digits are
            // brought to upper case on the way back.
            vextest::typeInto(dialog.heValue, "0x5a");
            vextest::saveSnapshot(&dialog, "EditFuseVal-byte");
            QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        }));
    EXPECT_EQ(value, "0x5A");

    // Starts from the 0x5A left by the first run. Escape makes Display return false, and the typed
    // 0x11 must not reach value.
    EXPECT_FALSE(displayWith<TfEditFuseVal>(
        [&] { return TfEditFuseVal::Display("Edit Value..", kZero, kOne, row(false, true), value); },
        [](TfEditFuseVal &dialog) {
            vextest::typeInto(dialog.heValue, "0x11");
            QTest::keyClick(&dialog, Qt::Key_Escape);
        }));
    EXPECT_EQ(value, "0x5A");
}

// With both flags set the hex panel gives way to the special one, where the byte is typed in
// decimal and the unprogrammed choice is hidden, leaving "Enabled" and Read Only.
TEST(EditFuseValFormTest, AOneTimeProgrammableByteCanBeTypedAgainAfterReadOnly)
{
    QString value = "0x3F";
    EXPECT_TRUE(displayWith<TfEditFuseVal>(
        [&] { return TfEditFuseVal::Display("Edit Value..", kZero, kOne, row(true, true), value); },
        [](TfEditFuseVal &dialog) {
            EXPECT_FALSE(dialog.panNormal->isVisible());
            EXPECT_TRUE(dialog.radProgrammed->isChecked());
            EXPECT_EQ(dialog.radProgrammed->text(), "Enabled");
            EXPECT_FALSE(dialog.radUnprogrammed->isVisible());
            // The stored 0x3F is shown in decimal: 3 * 16 + 15 = 63.
            EXPECT_EQ(dialog.heFuseVal->text(), "63");
            EXPECT_TRUE(dialog.heFuseVal->isEnabled());
            vextest::saveSnapshot(&dialog, "EditFuseVal-otp-byte");
            // Read Only greys out the number and its label. Going back to the programmed choice
            // has to enable the field again, otherwise the typing that follows would have no
            // effect.
            clickBox(dialog.radReadOnly);
            EXPECT_FALSE(dialog.heFuseVal->isEnabled());
            EXPECT_FALSE(dialog.labFuseVal->isEnabled());
            clickBox(dialog.radProgrammed);
            EXPECT_TRUE(dialog.heFuseVal->isEnabled());
            vextest::typeInto(dialog.heFuseVal, "100");
            QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        }));
    // The decimal text comes back as typed and is not turned into hex, which would read 0x64. A
    // caller therefore gets a different notation from the 0x3F it passed in.
    EXPECT_EQ(value, "100");
}

// For a single bit the special panel shows both states under the captions passed in, and no number
// field. The first run accepts what the dialog preselects, the second picks a state.
TEST(EditFuseValFormTest, AOneTimeProgrammableBitChoosesItsStateOrReadOnly)
{
    // This text equals neither kZero nor kOne, and the dialog opens with Read Only checked.
    // Pressing OK without a choice then replaces the text with "Read Only", which is also the
    // input of the second run.
    QString value = "ENABLED (0)";
    EXPECT_TRUE(displayWith<TfEditFuseVal>(
        [&] { return TfEditFuseVal::Display("Edit Value..", kZero, kOne, row(true, false), value); },
        [](TfEditFuseVal &dialog) {
            EXPECT_TRUE(dialog.radReadOnly->isChecked());
            EXPECT_EQ(dialog.radProgrammed->text(), kZero);
            EXPECT_EQ(dialog.radUnprogrammed->text(), kOne);
            EXPECT_FALSE(dialog.heFuseVal->isVisible());
            vextest::saveSnapshot(&dialog, "EditFuseVal-otp-bit");
            QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        }));
    EXPECT_EQ(value, "Read Only");

    EXPECT_TRUE(displayWith<TfEditFuseVal>(
        [&] { return TfEditFuseVal::Display("Edit Value..", kZero, kOne, row(true, false), value); },
        [](TfEditFuseVal &dialog) {
            clickBox(dialog.radUnprogrammed);
            // Return has to act as OK here: Display returns true and value becomes the caption of
            // the chosen button.
            QTest::keyClick(&dialog, Qt::Key_Return);
        }));
    EXPECT_EQ(value, kOne);
}

// Covers three devices: one with two voltage rows, one with readback polling fixed on, and one
// with no rows at all. Display gives a number for the accepted row and -1 after Cancel. The 3
// expected for the second row, whose index is 1, shows that the result is not a position in the
// list.
TEST(SelectVoltageFormTest, RowsOfTheDevicesVoltageSets)
{
    const auto uart = fusetest::loadDevice(fusetest::testDevice("UartTest"));
    EXPECT_EQ(displayWith<TfSelectVoltage>([&] { return TfSelectVoltage::Display(*uart); },
                                           [](TfSelectVoltage &dialog) {
                                               EXPECT_EQ(dialog.windowTitle(), "Standard Voltages");
                                               EXPECT_EQ(dialog.property("helpContext").toInt(), 25);
                                               ASSERT_EQ(dialog.lvVoltages->topLevelItemCount(), 2);
                                               QTreeWidgetItem *second = dialog.lvVoltages->topLevelItem(1);
                                               // The comparison is exact, so the padding counts:
                                               // five spaces and three characters make a text eight
                                               // wide.
                                               EXPECT_EQ(dialog.lvVoltages->topLevelItem(0)->text(0), "     3.3");
                                               EXPECT_EQ(second->text(0), "     5.0");
                                               EXPECT_EQ(second->text(5), "8");
                                               EXPECT_EQ(second->text(6), "16");
                                               // The first row is chosen when the dialog opens.
                                               EXPECT_TRUE(dialog.btnOK->isEnabled());
                                               EXPECT_FALSE(dialog.chReadbackPolling->isChecked());
                                               vextest::saveSnapshot(&dialog, "SelectVoltage");
                                               // visualItemRect gives coordinates relative to the
                                               // viewport, so the click has to be sent to
                                               // viewport() and not to the tree itself, where a
                                               // header or frame would shift it.
                                               const QRect cell = dialog.lvVoltages->visualItemRect(second);
                                               QTest::mouseClick(dialog.lvVoltages->viewport(), Qt::LeftButton, {},
                                                                 cell.center());
                                               QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
                                           }),
              3);

    const auto avr = fusetest::loadDevice(fusetest::shippedDevice("ATmega328P"));
    EXPECT_EQ(displayWith<TfSelectVoltage>([&] { return TfSelectVoltage::Display(*avr); },
                                           [](TfSelectVoltage &dialog) {
                                               // For this part the box is ticked and disabled, so
                                               // the user sees the setting but cannot change it.
                                               // The first device opened with it unticked.
                                               EXPECT_TRUE(dialog.chReadbackPolling->isChecked());
                                               EXPECT_FALSE(dialog.chReadbackPolling->isEnabled());
                                               QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
                                           }),
              -1);

    const auto sigma = fusetest::loadDevice(fusetest::testDevice("SigmaTest"));
    EXPECT_EQ(displayWith<TfSelectVoltage>([&] { return TfSelectVoltage::Display(*sigma); },
                                           [](TfSelectVoltage &dialog) {
                                               // Without rows there is nothing to accept: OK is
                                               // disabled and Return must leave the dialog open, so
                                               // Cancel is used to end it with -1.
                                               EXPECT_EQ(dialog.lvVoltages->topLevelItemCount(), 0);
                                               EXPECT_FALSE(dialog.btnOK->isEnabled());
                                               QTest::keyClick(&dialog, Qt::Key_Return);
                                               EXPECT_TRUE(dialog.isVisible());
                                               QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
                                           }),
              -1);
}

// Checks that the list is refilled for each family pair, then that the state object speaks in
// clock-mode codes while the combo box counts rows. The two differ as soon as a family shows a
// shortened list.
TEST(TargetClockModeFormTest, TheListFollowsTheFamilyAndTheUsersChoiceIsTheCode)
{
    // Declared before host so that it is destroyed after it. The frame is a child of host and was
    // built on this object, which thus outlives it.
    TTargetClockMode state;
    QWidget host;
    auto *frame = new TfTargetClockMode(state, &host);
    (new QVBoxLayout(&host))->addWidget(frame);
    vextest::showActive(&host);
    EXPECT_EQ(frame->labTargetClockMode->buddy(), frame->cbTargetClockMode);
    EXPECT_TRUE(frame->cbTargetClockMode->toolTip().startsWith("Select the correct oscillator mode"));

    // Each case pairs the two family numbers with the full list expected for them. The {0, 0} case
    // has to stay last, because the selection by code after the loop relies on its seven entries.
    struct Case
    {
        quint8 microType, subFamily;
        QStringList entries;
    } cases[] = {
        {18, 3, {"Special0 - CC1100 frequency", "Special1 - Zigbee 16Mhz"}},
        {18, 6, {"Internal 4 MHz Oscillator"}},
        {18, 8, {"Internal RC Oscillator"}},
        {18, 10, {"Internal 8 MHz Oscillator"}},
        {0, 0,
         {"Autodetect oscillator", "Internal RC oscillator", "External crystal (XTAL) - specify frequency",
          "External oscillator signal - specify frequency", "Special0 - custom algorithm",
          "Special1 - custom algorithm", "Special2 - custom algorithm"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.subFamily);
        // The same frame is refilled on each pass, so comparing the whole list also catches
        // entries left over from the case before. Refilling must leave nothing selected, which is
        // -1 in both the box and the state.
        state.Initialise(c.microType, c.subFamily);
        QStringList shown;
        for (int i = 0; i < frame->cbTargetClockMode->count(); ++i)
            shown << frame->cbTargetClockMode->itemText(i);
        EXPECT_EQ(shown, c.entries);
        EXPECT_EQ(frame->cbTargetClockMode->currentIndex(), -1);
        EXPECT_EQ(state.GetItemIndex(), -1);
    }

    // Selection by code, in code and by the user.
    QSignalSpy changes(&state, &TTargetClockMode::OnClockModeChange);
    // In the full list code and row agree: code 3 is the fourth entry. Setting it from code
    // updates the box but must not raise OnClockModeChange.
    state.SetItemIndex(3);
    EXPECT_EQ(frame->cbTargetClockMode->currentText(), "External oscillator signal - specify frequency");
    vextest::saveSnapshot(&host, "TargetClockMode");
    EXPECT_EQ(changes.count(), 0);
    // This family shows two entries, Special0 with code 4 in row 0 and Special1 with code 5 in row
    // 1. Code 2 has no row, so the selection is cleared, while code 5 selects row 1.
    state.Initialise(18, 3);
    state.SetItemIndex(2);
    EXPECT_EQ(frame->cbTargetClockMode->currentIndex(), -1);
    state.SetItemIndex(5);
    EXPECT_EQ(frame->cbTargetClockMode->currentIndex(), 1);
    frame->cbTargetClockMode->setFocus();
    // Up moves from row 1 to row 0, which the state reports as code 4. The spy then holds exactly
    // one signal, so the calls to SetItemIndex and Initialise before it raised none.
    QTest::keyClick(frame->cbTargetClockMode, Qt::Key_Up);
    EXPECT_EQ(state.GetItemIndex(), 4);
    EXPECT_EQ(changes.count(), 1);
}

// Follows the erase ticks from the boxes to the work file, through a change of device and back,
// and finally into the compiled project.
TEST(EraseFrameFormTest, TicksAreStoredByDescriptionAndCompiledIntoTheEraseBytes)
{
    QTemporaryDir folder;
    platform::TestNotifier messages;
    platform::ScopedNotifier scoped(messages);
    TDeviceList library(nullptr, QDir::cleanPath(vextest::fixturePath("../../data/Lib")), true);
    // The devices have to be loaded before Init, which takes the project's device from this list
    // by its name.
    library.LoadDevices(false);
    // The project has no [Custom Erase] section, so the boxes first show the defaults of the
    // device's options.
    const QString source = folder.filePath("Erase.ZENO");
    vextest::writeFile(source, "[Project Header]\r\nUnique Id=ERASE\r\nFile Name=Erase\r\n"
                               "Project Type=Standalone - Keypad Control\r\nEmbedBuildDate=0\r\n"
                               "[History]\r\nVextools Version=2.0.0.0\r\n[Target]\r\nDevice Name=W25Q128JV\r\n"
                               "[Config Structure]\r\nSPI Version=1\r\nErase Device=1\r\n");
    TZenoFrame editor;
    editor.FDeviceList = &library;
    editor.Init(source, false);
    editor.FormShow();
    ASSERT_EQ(editor.FDevice->DeviceName, "W25Q128JV");
    ASSERT_TRUE(editor.S(ectl::panCustomEraseOptions).Shown);

    QWidget host;
    auto *frame = new TfEraseFrame(*editor.EraseFrame, &host);
    (new QVBoxLayout(&host))->addWidget(frame);
    vextest::showActive(&host);
    ASSERT_EQ(frame->CheckBoxes().size(), 2);
    // These two pointers are used only until the boxes are rebuilt for another device; after that
    // the test asks CheckBoxes() again.
    QCheckBox *chip = frame->CheckBoxes()[0];
    QCheckBox *sectors = frame->CheckBoxes()[1];
    EXPECT_EQ(chip->objectName(), "ch0");
    EXPECT_EQ(chip->text(), "Chip erase");
    EXPECT_TRUE(chip->isChecked()); // the option's default tick
    EXPECT_FALSE(sectors->isChecked());
    vextest::saveSnapshot(&host, "EraseFrame-W25Q128JV");

    // The clicks reverse both defaults: sectors goes on and chip goes off. The unticked option is
    // stored too, as "0", and this happens before Save() is called.
    clickBox(sectors);
    clickBox(chip);
    const QJsonObject stored = sectionByConfigParser(editor.FWorkFile->FileName(), "Custom Erase");
    EXPECT_EQ(stored.value("Erase only the sectors written").toString(), "1");
    EXPECT_EQ(stored.value("Chip erase").toString(), "0");
    // With only the sector option ticked, the byte is 0x02.
    EXPECT_EQ(editor.EraseFrame->GetEraseFuseByte(0), 0x02);

    // Another device rebuilds the boxes; its ticks come back by description.
    TDevice other;
    // "Erase EEPROM" has no entry in the file and shows the tick it was added with. The second
    // option is added with false, yet its description matches the stored "1", so it opens ticked
    // although it is disabled.
    other.GetEraseFlags()->AddEraseFlag(0x04, "EE", "Erase EEPROM", 1, true, true);
    other.GetEraseFlags()->AddEraseFlag(0x02, "SECTOR", "Erase only the sectors written", 0, false, false);
    editor.EraseFrame->Initalise(&other, editor.FWorkFile.get());
    ASSERT_EQ(frame->CheckBoxes().size(), 2);
    EXPECT_EQ(frame->CheckBoxes()[0]->text(), "Erase EEPROM");
    EXPECT_TRUE(frame->CheckBoxes()[0]->isChecked());
    EXPECT_TRUE(frame->CheckBoxes()[1]->isChecked());
    EXPECT_FALSE(frame->CheckBoxes()[1]->isEnabled());
    // Back on the first device the stored "0" wins over the default tick of "Chip erase", so a
    // choice to leave an option off is kept.
    editor.EraseFrame->Initalise(editor.FDevice.get(), editor.FWorkFile.get());
    ASSERT_EQ(frame->CheckBoxes().size(), 2);
    EXPECT_FALSE(frame->CheckBoxes()[0]->isChecked());
    EXPECT_TRUE(frame->CheckBoxes()[1]->isChecked());

    // The compiler is given the source path, so the changes in the work file have to be saved
    // first.
    ASSERT_TRUE(editor.Save());
    QByteArray report;
    QBuffer out(&report);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(CompileProjectQuietly(source, library, nullptr, &out)) << report.toStdString();
    TPRJReader reader;
    ASSERT_TRUE(reader.LoadFromFile(folder.filePath("Erase.PRJ"), true, false));
    // The compiled image must carry the same 0x02 that the frame computed, with nothing set in the
    // second byte.
    EXPECT_EQ(reader.GetConfigImage()->ExtraConfig.eraseFlags0, 0x02);
    EXPECT_EQ(reader.GetConfigImage()->ExtraConfig.eraseFlags1, 0x00);
}
