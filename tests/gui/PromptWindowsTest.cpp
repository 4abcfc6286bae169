// The operator prompt windows, opened as the engine opens them (Display)
// and answered with QtTest input once their modal loop runs.
#include "Common/forms/DialogOperatorPrompts.h"
#include "Common/forms/PromptBarcode.h"
#include "Common/forms/QorMessageDlg.h"
#include "Common/forms/PromptDialog.h"
#include "Common/forms/PromptFileCollectionDialog.h"
#include "Common/forms/PromptFileDialog.h"
#include "Common/forms/PromptNEFFileDialog.h"
#include "Common/forms/PromptRepository.h"
#include "Common/forms/IncrementalListView.h"
#include "Common/forms/SelectProject.h"
#include "Common/forms/TollenDialog.h"
#include "Common/prompts/ConsoleOperatorPrompts.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"
#include "support/PrjBuilder.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "PromptAnswers.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include <functional>

namespace {

using vextest::whenFileDialogOpens;
using vextest::writeNef;

// Answers the first window of type Form with answer, then runs show.
template <typename Form, typename Show>
auto answered(const std::function<void(Form *)> &answer, Show show)
{
    // The answer has to be registered before show() runs, because a prompt's Display blocks in its
    // modal loop until the window closes. Registered afterwards, it would never get the chance to
    // act.
    vextest::whenOpen<Form>(answer);
    // This returns only once the answer has closed the window, so a callback must end with a
    // button, a key or close(). The value handed back is whatever the show callable returns, such
    // as a result struct, a path or a bool.
    return show();
}

// Each test gets a fresh fixture, so captured messages and files in the temporary folder do not
// carry over from one test to the next. The settings file outlives the fixture, which is why SetUp
// removes it.
class PromptWindowsTest : public ::testing::Test {
protected:
    // The prompts keep their window placement under this key, as the placement test at the end
    // shows. Removing the file makes every test start from the designed geometry. If the file does
    // not exist, remove() just returns false, which is ignored here.
    void SetUp() override { QFile::remove(platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools")).path()); }

    platform::TestNotifier notifier;
    // The scope refers to notifier, so it must be declared after it: members are built in
    // declaration order and destroyed in reverse, so the scope ends while the notifier still
    // exists.
    platform::ScopedNotifier notifierScope{notifier};
    QTemporaryDir dir;
};

// Builds a test prompt request where only the value check varies. An empty parameter means no
// value is asked for, and a minimum of -1 leaves the value unchecked: with limits -1 and 5.5 the
// entry 7 still passes. Limits 0 and 0 are real limits that only the value 0 meets.
TTestPromptRequest testRequest(const QString &parameter, double minimum, double maximum, bool instructionsOnly = false)
{
    TTestPromptRequest request;
    request.caption = QStringLiteral("Supply");
    request.instructionsOnly = instructionsOnly;
    request.text = QStringLiteral("Measure the supply at TP1.\nThen note it below.");
    request.channelName = QStringLiteral("Station 1@line");
    request.parameterName = parameter;
    request.valueLabel = QStringLiteral("Volts:");
    request.minimum = minimum;
    request.maximum = maximum;
    return request;
}

TEST_F(PromptWindowsTest, TestPromptAnswersWithItsButtonsAndChecksTheValue)
{
    using Press = std::function<void(TfPromptDialog *)>;
    // Returns a callback that fills in both edits and then clicks one button. It captures the two
    // char pointers by value; they point to string literals, which live for the whole program, so
    // the callback may run long after this lambda has returned.
    const auto typeAndPress = [](const char *value, const char *button) {
        return Press([value, button](TfPromptDialog *form) {
            vextest::typeInto(form->edValue, QString::fromLatin1(value));
            vextest::typeInto(form->edComments, QStringLiteral("noted"));
            // The button is looked up by its Qt object name, which lets the table select it with a
            // string. Renaming a button's object name in the form breaks these cases.
            QTest::mouseClick(form->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
        });
    };
    // Only the pass button checks the value. An entry of 6.25 against 4.5 to 5.5 turns the press
    // into mrTestFail and raises an error, while skip with 9 and abort with 8 are outside the same
    // limits yet give their own result without a message. The typed value comes back in each of
    // these cases.
    const struct {
        const char *name;
        TTestPromptRequest request;
        Press press;
        TModalResult result;
        const char *value;
        const char *error; // start of the message shown, empty for none
    } cases[] = {
        {"pass", testRequest(QStringLiteral("VCC"), -1, 5.5), typeAndPress("7", "btnPass"), mrTestPass, "7", ""},
        {"validate_in_range", testRequest(QStringLiteral("VCC"), 4.5, 5.5), typeAndPress("5", "btnPass"), mrTestPass,
         "5", ""},
        {"validate_out_of_range", testRequest(QStringLiteral("VCC"), 4.5, 5.5), typeAndPress("6.25", "btnPass"),
         mrTestFail, "6.25",
         "ERROR - The entered value is outside of the specified range for this parameter.\n\nParameter:\tVCC\n"
         "Value entered:\t6.25\n\nParameter allowed limits:\nMinimum value:\t4.5\nMaximum value:\t5.5"},
        {"limits_0_and_0_pass", testRequest(QStringLiteral("Shorts"), 0, 0), typeAndPress("0", "btnPass"), mrTestPass,
         "0", ""},
        {"limits_0_and_0_fail", testRequest(QStringLiteral("Shorts"), 0, 0), typeAndPress("1", "btnPass"), mrTestFail,
         "1", "ERROR - The entered value does not match the one expected for this parameter."},
        {"skip", testRequest(QStringLiteral("VCC"), 4.5, 5.5), typeAndPress("9", "btnSkip"), mrTestSkip, "9", ""},
        {"abort", testRequest(QStringLiteral("VCC"), 4.5, 5.5), typeAndPress("8", "btnAbort"), mrTestAbort, "8", ""},
        {"fail", testRequest(QString(), 4.5, 5.5), typeAndPress("", "btnFail"), mrTestFail, "", ""},
        {"close_box", testRequest(QStringLiteral("VCC"), 4.5, 5.5), Press([](TfPromptDialog *form) { form->close(); }),
         mrTestFail, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The notifier belongs to the fixture and lives through the whole loop. Without clearing
        // it, the error from validate_out_of_range would still be there for the next row and break
        // its message count.
        notifier.clear();
        const TTestPromptAnswer answer = answered<TfPromptDialog>(c.press, [&] { return TfPromptDialog::Display(c.request); });
        EXPECT_EQ(answer.result, c.result);
        EXPECT_EQ(answer.value, QLatin1String(c.value));
        // The close_box row closes the window without typing anything, so it has no comment to get
        // back. Every other row types "noted" before its button is pressed.
        if (c.press && QLatin1String(c.name) != QLatin1String("close_box")) {
            EXPECT_EQ(answer.comments, QStringLiteral("noted")) << "the comment comes back whatever the answer";
        }
        if (*c.error) {
            // An ASSERT rather than an EXPECT, because at(0) below needs a message to exist. A
            // failure here leaves the test, so the remaining rows are not run.
            ASSERT_EQ(notifier.messages().size(), 1);
            // Only the start is compared, so a row can give just the opening sentence, as
            // limits_0_and_0_fail does, and leave the details that follow unchecked.
            EXPECT_TRUE(notifier.messages().at(0).text.startsWith(QString::fromUtf8(c.error)))
                << notifier.messages().at(0).text.toStdString();
            EXPECT_EQ(notifier.messages().at(0).type, mtError);
        } else {
            EXPECT_TRUE(notifier.messages().isEmpty());
        }
    }
}

TEST_F(PromptWindowsTest, TestPromptShowsWhatTheRequestAsksFor)
{
    TfPromptDialog checked(testRequest(QStringLiteral("VCC"), 4.5, 5.5));
    // The forms here are shown without Display, so no modal loop blocks the test and the state can
    // be read after each entry. They do have to be shown: isVisible() is false for any child of a
    // window that is not on screen.
    vextest::showActive(&checked);
    EXPECT_EQ(checked.btnPass->text(), QStringLiteral("VALIDATE"));
    EXPECT_FALSE(checked.btnPass->isEnabled());
    vextest::typeInto(checked.edValue, QStringLiteral("abc"));
    EXPECT_FALSE(checked.btnPass->isEnabled()) << "no number, nothing to validate";
    vextest::typeInto(checked.edValue, QStringLiteral("5.1"));
    EXPECT_TRUE(checked.btnPass->isEnabled());
    EXPECT_EQ(checked.labChannelName->text(), QStringLiteral("Station 1@line"));
    EXPECT_EQ(checked.labValue->text(), QStringLiteral("Volts:"));
    EXPECT_EQ(checked.rve->toPlainText(), QStringLiteral("Measure the supply at TP1.\nThen note it below."));
    vextest::saveSnapshot(&checked, QStringLiteral("PromptDialog_validate"));

    // The limits are the same 4.5 to 5.5 as before, but with an empty parameter name they have no
    // effect: the value panel is hidden and the button reads PASS instead of VALIDATE.
    TfPromptDialog noValue(testRequest(QString(), 4.5, 5.5));
    vextest::showActive(&noValue);
    EXPECT_FALSE(noValue.panValue->isVisible()) << "no parameter, no value and no check";
    EXPECT_EQ(noValue.btnPass->text(), QStringLiteral("PASS"));
    EXPECT_TRUE(noValue.btnSkip->isVisible());
    vextest::saveSnapshot(&noValue, QStringLiteral("PromptDialog_test"));

    // With instructionsOnly set there is nothing to judge, so skip, fail and the comment panel
    // disappear and the pass button becomes a plain OK. Abort stays, so the operator can still
    // stop the run.
    TfPromptDialog instructions(testRequest(QString(), -1, -1, true));
    vextest::showActive(&instructions);
    EXPECT_EQ(instructions.btnPass->text(), QStringLiteral("&OK"));
    EXPECT_FALSE(instructions.btnSkip->isVisible());
    EXPECT_FALSE(instructions.btnFail->isVisible());
    EXPECT_FALSE(instructions.panComments->isVisible());
    EXPECT_TRUE(instructions.btnAbort->isVisible());
    vextest::saveSnapshot(&instructions, QStringLiteral("PromptDialog_instructions"));
}

TEST_F(PromptWindowsTest, PassFailMessageTakesItsCaptionsAndEscAnswersTheSecond)
{
    // The false marks the text as plain; the RTF test below passes true in the same place. The two
    // captions after it replace the usual PASS and FAIL on the buttons.
    const TPassFailRequest request{QStringLiteral("LED check"), false, QStringLiteral("Lit"), QStringLiteral("Dark"),
                                   QStringLiteral("Station 2"), QStringLiteral("Is the LED on?\nLook closely")};
    EXPECT_EQ(answered<TfTollenDialog>(
                  [](TfTollenDialog *form) {
                      EXPECT_EQ(form->btnPass->text(), QStringLiteral("Lit"));
                      EXPECT_EQ(form->btnFail->text(), QStringLiteral("Dark"));
                      EXPECT_EQ(form->windowTitle(), QStringLiteral("LED check"));
                      vextest::saveSnapshot(form, QStringLiteral("TollenDialog"));
                      QTest::mouseClick(form->btnPass, Qt::LeftButton);
                  },
                  [&] { return TfTollenDialog::Display(request); }),
              mrTestPass);
    // The key goes to the form itself, not to a button. Esc and the close box both count as the
    // second answer, so leaving the prompt without choosing can never be read as a pass.
    EXPECT_EQ(answered<TfTollenDialog>([](TfTollenDialog *form) { QTest::keyClick(form, Qt::Key_Escape); },
                                       [&] { return TfTollenDialog::Display(request); }),
              mrTestFail);
    EXPECT_EQ(answered<TfTollenDialog>([](TfTollenDialog *form) { form->close(); },
                                       [&] { return TfTollenDialog::Display(request); }),
              mrTestFail);
}

TEST_F(PromptWindowsTest, RtfTextThatDoesNotParseShowsAsItIs)
{
    // In RTF one space after a control word ends the word and is not text. Of the two spaces after
    // \i0 the first is therefore swallowed and the second is the gap between "italic" and "text".
    // The closing \par adds no line to the plain text expected below.
    TPassFailRequest request{QStringLiteral("Note"), true, QStringLiteral("PASS"), QStringLiteral("FAIL"), QString(),
                             QStringLiteral("{\\rtf1 {\\b Bold} and \\i italic\\i0  text\\par}")};
    TfTollenDialog formatted(request);
    EXPECT_EQ(formatted.rve->toPlainText(), QStringLiteral("Bold and italic text"));
    // Two groups are opened and neither is closed, so parsing fails and the operator sees the
    // source text unchanged instead of an empty or cut-off message.
    request.text = QStringLiteral("{\\rtf1 {\\b unclosed");
    TfTollenDialog broken(request);
    EXPECT_EQ(broken.rve->toPlainText(), request.text);
}

// A value of -1 switches a check off: no fixed length, no part to cut out, or no range. partStart
// counts from 1, so start 3 and length 4 take "1234" out of "AB12345678".
TBarcodeRequest barcodeRequest(const char *format, int length, int partStart, int partLength, qint64 minimum,
                               qint64 maximum)
{
    return {QStringLiteral("Scan the board's label"), QString::fromLatin1(format), length, partStart, partLength,
            minimum, maximum};
}

TEST_F(PromptWindowsTest, BarcodeIsTakenOnlyOnceItPassesTheChecks)
{
    // Surrounding blanks are removed before the checks, so "  1234  " has length 4. The range is
    // applied to the part cut out: 0x1234 lies within 0x1000 to 0x1FFF. In HEX the entry FF is 255
    // and falls below 0x100, which is 256. An entry of the wrong length or out of range stays in
    // the edit, while one with wrong characters is wiped.
    const struct {
        const char *name;
        TBarcodeRequest request;
        const char *entry;
        const char *error; // start of labError after OK, empty when it closes
        const char *left;  // the edit's text after a refused entry
        const char *barcode;
    } cases[] = {
        {"trimmed", barcodeRequest("ALL", 4, -1, -1, -1, -1), "  1234  ", "", "", "1234"},
        {"length", barcodeRequest("ALL", 5, -1, -1, -1, -1), "  1234  ",
         "Error: Invalid barcode value entered.\nThe barcode length must be 5 characters.", "1234", ""},
        {"part", barcodeRequest("HEX", -1, 3, 4, 0x1000, 0x1FFF), "AB12345678", "", "", "1234"},
        {"range", barcodeRequest("HEX", -1, -1, -1, 0x100, 0x1FF), "FF",
         "Error: Invalid barcode value entered.\nThe barcode is out of range\n\nEntered value:\tFF\n"
         "Allowed range:\t0x00000100 to 0x000001FF\nPlease try again!",
         "FF", ""},
        {"integer_range", barcodeRequest("INTEGER", -1, -1, -1, 10, 20), "25",
         "Error: Invalid barcode value entered.\nThe barcode is out of range\n\nEntered value:\t25\n"
         "Allowed range:\t10 to 20\nPlease try again!",
         "25", ""},
        {"not_hex", barcodeRequest("HEX", -1, -1, -1, -1, -1), "12G4",
         "Error: Invalid barcode value entered.\nOnly Hexadecimal characters are allowed.", "", ""},
        {"not_integer", barcodeRequest("INTEGER", -1, -1, -1, -1, -1), "12A4",
         "Error: Invalid barcode value entered.\nOnly Integer values are allowed.", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The callback holds c by reference, which is fine because Display returns before the loop
        // moves on to the next row.
        const TBarcodeAnswer answer = answered<TfPromptBarcode>(
            [&c](TfPromptBarcode *form) {
                EXPECT_FALSE(form->btnOK->isEnabled()) << "nothing entered yet";
                QTest::keyClicks(form->edBarcode, QString::fromLatin1(c.entry));
                QTest::keyClick(form->edBarcode, Qt::Key_Return); // as a scanner ends its reading
                // An accepted entry has already closed the prompt on Return, so there is nothing
                // left to press. The rest of the callback deals with refused entries, where the
                // window is still waiting.
                if (!*c.error)
                    return;
                EXPECT_TRUE(form->isVisible()) << "a refused entry keeps the prompt open";
                EXPECT_TRUE(form->labError->text().startsWith(QString::fromUtf8(c.error)))
                    << form->labError->text().toStdString();
                EXPECT_EQ(form->edBarcode->text(), QLatin1String(c.left));
                vextest::saveSnapshot(form, QStringLiteral("PromptBarcode_%1").arg(QLatin1String(c.name)));
                // The error must vanish with the first new character, whether the refused entry
                // was kept or wiped. The "x" is never submitted, since Clear removes it again.
                QTest::keyClicks(form->edBarcode, QStringLiteral("x"));
                EXPECT_TRUE(form->labError->text().isEmpty()) << "typing clears the error";
                QTest::mouseClick(form->btnClear, Qt::LeftButton);
                EXPECT_TRUE(form->edBarcode->text().isEmpty());
                EXPECT_FALSE(form->btnOK->isEnabled());
                // After a refusal the window still needs an answer, or Display would not return.
                // This button gives mrCancel and an empty barcode, which is what the rows with an
                // error expect below.
                QTest::mouseClick(form->btnFail, Qt::LeftButton);
            },
            [&] { return TfPromptBarcode::Display(c.request); });
        EXPECT_EQ(answer.result, *c.error ? mrCancel : mrOk);
        EXPECT_EQ(answer.barcode, QLatin1String(c.barcode));
    }
    // Abort has its own result, distinct from the mrCancel of the fail button, so a caller can
    // tell stopping the run from failing the scan.
    EXPECT_EQ(answered<TfPromptBarcode>([](TfPromptBarcode *form) { QTest::mouseClick(form->btnAbort, Qt::LeftButton); },
                                        [] { return TfPromptBarcode::Display(barcodeRequest("", 0, 0, 0, -1, -1)); })
                  .result,
              mrAbort);
}

TFileRequest hexFileRequest(const QString &folder, const QString &proposed)
{
    // The values are matched to the fields by position and all of them are strings, so swapping
    // two would show up only in a wrong label, title or folder. The filter pairs a shown text with
    // its patterns, separated by bars.
    return {QStringLiteral("Select a File to Program"), QStringLiteral("MAIN"), QStringLiteral("Main Firmware"),
            QStringLiteral("Select File"), QStringLiteral("HEX"), folder,
            QStringLiteral("Hex Data Files (*.HEX, *.SREC)|*.HEX;*.SREC|All files (*.*)|*.*"), proposed};
}

TEST_F(PromptWindowsTest, FilePromptShowsALongPathShortenedAndReturnsItWhole)
{
    // The path is made long enough that the edit cannot show it whole. The test then checks that
    // the shortened form is display only: the tooltip and the returned value both hold the full
    // path.
    const QString deep = dir.filePath(QStringLiteral("a/very/long/folder/name/that/does/not/fit/in/the/edit/"
                                                     "at/all/however/wide/the/window/is/firmware.hex"));
    vextest::writeFile(deep, ":00000001FF\n");
    const QString chosen = answered<TfPromptFileDialog>(
        [&](TfPromptFileDialog *form) {
            // U+2026 is the single ellipsis character, not three dots.
            EXPECT_TRUE(form->edProjectFile->text().contains(QChar(0x2026))) << form->edProjectFile->text().toStdString();
            EXPECT_EQ(form->edProjectFile->toolTip(), deep);
            EXPECT_EQ(form->labDesc->text(), QStringLiteral("Main Firmware"));
            EXPECT_EQ(form->edScriptName->text(), QStringLiteral("MAIN"));
            EXPECT_TRUE(form->btnOK->isEnabled());
            vextest::saveSnapshot(form, QStringLiteral("PromptFileDialog"));
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
        },
        [&] { return TfPromptFileDialog::Display(hexFileRequest(dir.path(), deep)); });
    EXPECT_EQ(chosen, deep);

    const QString other = dir.filePath(QStringLiteral("OTHER.HEX"));
    vextest::writeFile(other, ":00000001FF\n");
    EXPECT_EQ(answered<TfPromptFileDialog>(
                  [&](TfPromptFileDialog *form) {
                      EXPECT_FALSE(form->btnOK->isEnabled()) << "no file proposed";
                      // The file dialog is answered from inside the prompt's own answer. It must
                      // be set up before the click, because the click opens the dialog and does
                      // not return until it has closed.
                      whenFileDialogOpens(other);
                      QTest::mouseClick(form->btnBrowse, Qt::LeftButton);
                      EXPECT_TRUE(form->btnOK->isEnabled());
                      QTest::mouseClick(form->btnOK, Qt::LeftButton);
                  },
                  [&] { return TfPromptFileDialog::Display(hexFileRequest(dir.path(), QString())); }),
              other);
    // The proposed file would be valid and could be confirmed at once, yet Esc returns an empty
    // string. Callers can therefore take an empty result as cancelled.
    EXPECT_TRUE(answered<TfPromptFileDialog>([](TfPromptFileDialog *form) { QTest::keyClick(form, Qt::Key_Escape); },
                                             [&] { return TfPromptFileDialog::Display(hexFileRequest(dir.path(), other)); })
                    .isEmpty());
}

TEST_F(PromptWindowsTest, NvrFilePromptListsTheImportedParametersOfAScriptFolderFile)
{
    const QString scripts = dir.filePath(QStringLiteral("Scripts"));
    const QString board = scripts + QStringLiteral("/BOARD.NEF");
    const QString none = scripts + QStringLiteral("/NONE.NEF");
    const QString nested = scripts + QStringLiteral("/old/OLD.NEF");
    // The third value of each entry is its import flag. Entries with false are left out of the
    // list, so the three written here give two rows and Channel moves up to index 1.
    writeNef(board, {{"HomeId", "0x12", true}, {"Skipped", "7", false}, {"Channel", "3", true}});
    writeNef(none, {{"Skipped", "7", false}});
    writeNef(nested, {{"HomeId", "0x12", true}});
    // The script folder reached through a link is the same folder.
    ASSERT_TRUE(QFile::link(scripts, dir.filePath(QStringLiteral("Linked"))));
    // The folder is given through the link while the files are named through the real path. A
    // plain comparison of the two strings would refuse every file here, so the folder check has to
    // resolve links first.
    const TFileRequest request{QStringLiteral("Select an NVR Parameter File to import custom parameter values"),
                               QStringLiteral("BOARD"), QString(), QStringLiteral("Select the NVR Export File"),
                               QStringLiteral("NEF"), dir.filePath(QStringLiteral("Linked")),
                               QStringLiteral("NVR Export Files (*.NEF)|*.NEF"), board};

    const QString chosen = answered<TfPromptNEFFiledialog>(
        [&](TfPromptNEFFiledialog *form) {
            EXPECT_EQ(form->edNEFFileName->text(), QStringLiteral("BOARD.NEF"));
            EXPECT_TRUE(form->lv->isVisible());
            EXPECT_FALSE(form->memEmpty->isVisible());
            ASSERT_EQ(form->lv->topLevelItemCount(), 2) << "Import false is not listed";
            EXPECT_EQ(form->lv->topLevelItem(1)->text(0), QStringLiteral("Channel"));
            EXPECT_EQ(form->lv->topLevelItem(1)->text(1), QStringLiteral("3"));
            vextest::saveSnapshot(form, QStringLiteral("PromptNEFFiledialog"));

            // The file exists and is a proper export, so it can be refused only for lying in the
            // subfolder "old" and not directly in the script folder.
            whenFileDialogOpens(nested);
            QTest::mouseClick(form->btnBrowse, Qt::LeftButton);
            ASSERT_EQ(notifier.messages().size(), 1) << "a subfolder's file is refused";
            EXPECT_TRUE(notifier.messages().at(0).text.startsWith(
                QStringLiteral("Invalid 'NVR parameter file' selection!\nIt is only possible")));
            EXPECT_TRUE(notifier.messages().at(0).text.contains(
                QStringLiteral("Current script folder:  ") + dir.filePath(QStringLiteral("Linked")) + u'\n'))
                << "the folder as given, not upper-cased";
            EXPECT_EQ(form->edNEFFileName->text(), QStringLiteral("BOARD.NEF")) << "the previous choice stays";

            whenFileDialogOpens(none);
            QTest::mouseClick(form->btnBrowse, Qt::LeftButton);
            // The count is still 1, from the refusal before, so picking an empty file raises no
            // message. The window explains it in place, by showing the memo instead of the list.
            EXPECT_EQ(notifier.messages().size(), 1);
            EXPECT_FALSE(form->lv->isVisible());
            EXPECT_TRUE(form->memEmpty->isVisible());
            EXPECT_EQ(form->memEmpty->toPlainText(), QStringLiteral("The selected NVR Parameter File is empty.\n"
                                                                    "No NVR Parameters will be imported from this file!"));
            EXPECT_TRUE(form->btnOK->isEnabled()) << "an empty file can still be confirmed";
            vextest::saveSnapshot(form, QStringLiteral("PromptNEFFiledialog_empty"));
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
        },
        [&] { return TfPromptNEFFiledialog::Display(request); });
    // Canonical paths are compared because the same file can be named through the link or through
    // the real folder, and either form is acceptable as the result.
    EXPECT_EQ(QFileInfo(chosen).canonicalFilePath(), QFileInfo(none).canonicalFilePath());

    // The console keeps the same rules on the same request: the subfolder's
    // file is refused with the window's text, the empty file is taken.
    QByteArray typed("old/OLD.NEF\nNONE.NEF\n\n"), shown;
    // QBuffer works directly on the byte arrays it is given, so shown can be read while output is
    // still open, and both arrays must outlive their buffers.
    QBuffer input(&typed), output(&shown);
    input.open(QIODevice::ReadOnly);
    output.open(QIODevice::WriteOnly);
    TConsoleOperatorPrompts console(&input, &output, true);
    EXPECT_EQ(QFileInfo(console.ChooseNVRFile(request)).canonicalFilePath(), QFileInfo(none).canonicalFilePath());
    ASSERT_FALSE(notifier.messages().isEmpty());
    // Message 0 is the refusal the window raised earlier in this test. Looking for it in the
    // console output ties the two hosts to the same wording, so a change to one of them alone
    // fails here.
    EXPECT_TRUE(QString::fromLocal8Bit(shown).contains(notifier.messages().at(0).text)) << shown.toStdString();
    EXPECT_TRUE(shown.contains("  HomeId\t0x12\n  Channel\t3\n"));
    EXPECT_TRUE(shown.contains("The selected NVR Parameter File is empty.\n"));

    TFileRequest missing = request;
    // A proposed file that has gone missing is reported in the memo, but OK stays enabled, just as
    // for an empty file.
    missing.proposed = scripts + QStringLiteral("/GONE.NEF");
    TfPromptNEFFiledialog form(missing);
    vextest::showActive(&form);
    EXPECT_EQ(form.memEmpty->toPlainText(), QStringLiteral("NEF File not found - ") + missing.proposed);
    EXPECT_TRUE(form.btnOK->isEnabled());
}

// Adds two collection files with one project each to the prompt fixture, so a test can move from
// one collection to the other and see which project belongs to which.
class CollectionPromptTest : public PromptWindowsTest {
protected:
    void SetUp() override
    {
        // This override replaces the base SetUp, so the base version must be called explicitly.
        // Otherwise window placements saved by an earlier test would remain.
        PromptWindowsTest::SetUp();
        writeCollection(collection, "Board_031516_1.2");
        writeCollection(other, "Other_123199");
    }

    static void writeCollection(const QString &path, const QByteArray &uniqueId)
    {
        vextest::ProjectSpec project;
        project.uniqueId = uniqueId;
        project.padPages = 0;
        vextest::writeFile(path, vextest::buildCollection({{1, 1}}, {vextest::buildProject(project)}));
    }

    TCollectionRequest request(const QString &project) const
    {
        TCollectionRequest r;
        r.caption = QStringLiteral("Select a Project Collection and Project Name");
        r.scriptName = QStringLiteral("BOARD");
        r.collectionLabel = QStringLiteral("Open an Vextron Project Collection");
        r.projectLabel = QStringLiteral("Board Project");
        // The file request reuses scriptName and collectionLabel, so both must be set before this
        // line; moved further up, it would copy empty strings.
        r.file = {QString(), r.scriptName, QString(), QStringLiteral("Select the ") + r.collectionLabel,
                  QStringLiteral("ZNC"), dir.path(), QStringLiteral("Project Collection Files (*.ZNC)|*.ZNC"), QString()};
        r.collection = collection;
        r.project = project;
        return r;
    }

    // These initialisers use dir from the base class, which is fully built before the members of
    // this class. The paths are therefore valid when SetUp writes the files.
    QString collection = dir.filePath(QStringLiteral("BOARD.ZNC"));
    QString other = dir.filePath(QStringLiteral("OTHER.ZNC"));
};

TEST_F(CollectionPromptTest, RememberedProjectIsPreselectedWithItsDateAndVersion)
{
    // Not const, because Display returns only whether the choice was confirmed and writes the
    // chosen collection and project back into the request.
    TCollectionRequest remembered = request(QStringLiteral("Board_031516_1.2"));
    EXPECT_TRUE(answered<TfPromptFileCoillectionDialog>(
        [](TfPromptFileCoillectionDialog *form) {
            EXPECT_EQ(form->edProjectCollection->text(), QStringLiteral("BOARD.ZNC"));
            EXPECT_EQ(form->edProject->text(), QStringLiteral("Board_031516_1.2"));
            // The middle part of the name is month, day and two-digit year: 031516 is 15 March
            // 2016. It is shown in the short format of the current locale, so the expected text is
            // built the same way and not written out.
            EXPECT_EQ(form->edDate->text(), QLocale().toString(QDate(2016, 3, 15), QLocale::ShortFormat));
            EXPECT_TRUE(form->edDate->isVisible());
            EXPECT_EQ(form->edVersion->text(), QStringLiteral("1.2"));
            EXPECT_TRUE(form->labVersion->isVisible());
            EXPECT_TRUE(form->btnOK->isEnabled());
            EXPECT_TRUE(form->btnSelectProject->isEnabled());
            vextest::saveSnapshot(form, QStringLiteral("PromptFileCoillectionDialog"));
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
        },
        [&] { return TfPromptFileCoillectionDialog::Display(remembered); }));
    EXPECT_EQ(remembered.project, QStringLiteral("Board_031516_1.2"));

    TfPromptFileCoillectionDialog otherCase(request(QStringLiteral("board_031516_1.2")));
    EXPECT_TRUE(otherCase.edProject->text().isEmpty()) << "names compare case-sensitively";
    EXPECT_FALSE(otherCase.btnOK->isEnabled());

    // The console on the same request: no project proposed, Enter takes
    // none, a name not in the collection is refused, and a name typed in
    // another letter case is the listed project, as the list offers.
    QByteArray typed("\n\nNOPE\nboard_031516_1.2\n"), shown;
    QBuffer input(&typed), output(&shown);
    input.open(QIODevice::ReadOnly);
    output.open(QIODevice::WriteOnly);
    TConsoleOperatorPrompts console(&input, &output, true);
    TCollectionRequest asked = request(QStringLiteral("board_031516_1.2"));
    EXPECT_TRUE(console.ChooseCollection(asked));
    EXPECT_EQ(asked.collection, collection);
    EXPECT_EQ(asked.project, QStringLiteral("Board_031516_1.2"));
    // Typed input is not echoed to output, so the refusal follows the prompt text on the same line
    // and the next prompt starts after its line break.
    EXPECT_TRUE(shown.contains("Board Project (or Cancel): No project NOPE in the collection\n"
                               "Board Project (or Cancel): "))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains("No project board_031516_1.2")) << shown.toStdString();
}

TEST_F(CollectionPromptTest, WindowHostChoosesProjectsInTheChoiceDialogAndConfirmsOnlyWithYes)
{
    TDialogOperatorPrompts windows;
    vextest::whenOpen<TfSelectProject>([](TfSelectProject *select) {
        EXPECT_EQ(select->windowTitle(), QStringLiteral("Select the Radio"));
        select->lvProjects->setCurrentItem(select->lvProjects->topLevelItem(0));
        QTest::mouseClick(select->btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(windows.ChooseProject(QStringLiteral("Select the Radio"), collection), QStringLiteral("Board_031516_1.2"));
    vextest::whenOpen<TfSelectProject>([](TfSelectProject *select) { QTest::mouseClick(select->btnCancel, Qt::LeftButton); });
    EXPECT_TRUE(windows.ChooseProject(QStringLiteral("Select the Radio"), collection).isEmpty());

    TQorNotifier boxes;
    // From here to the end of the test this replaces the fixture's recording notifier with one
    // that opens real message boxes, which Confirm needs if a TMessageForm is to be clicked. It is
    // declared after boxes so that it ends first.
    platform::ScopedNotifier boxesScope(boxes);
    const QString question = QStringLiteral("Warning - duplicate\n\nDo you want to ignore this duplicate?");
    vextest::whenOpen<TMessageForm>([](TMessageForm *box) { QTest::mouseClick(box->Button(mbYes), Qt::LeftButton); });
    EXPECT_TRUE(windows.Confirm(question));
    vextest::whenOpen<TMessageForm>([](TMessageForm *box) { box->close(); });
    EXPECT_FALSE(windows.Confirm(question)) << "closing the box is No";
}

TEST_F(CollectionPromptTest, BrowsingClearsTheProjectAndSelectChoosesOneOfTheCollection)
{
    TCollectionRequest asked = request(QStringLiteral("Board_031516_1.2"));
    EXPECT_TRUE(answered<TfPromptFileCoillectionDialog>(
        [&](TfPromptFileCoillectionDialog *form) {
            whenFileDialogOpens(other);
            QTest::mouseClick(form->btnBrowse, Qt::LeftButton);
            // The remembered project belonged to BOARD.ZNC, so changing the collection must drop
            // it and block OK. Otherwise a project could be returned that the chosen collection
            // does not contain.
            EXPECT_EQ(form->edProjectCollection->text(), QStringLiteral("OTHER.ZNC"));
            EXPECT_TRUE(form->edProject->text().isEmpty());
            EXPECT_FALSE(form->btnOK->isEnabled());
            // The prompt is itself modal at this point, so the predicate waits for the window of
            // the right type. It also makes the static_cast in the second callback valid.
            vextest::whenModalOpens(
                [](QWidget *dialog) { return qobject_cast<TfSelectProject *>(dialog) != nullptr; },
                [](QWidget *dialog) {
                    auto *select = static_cast<TfSelectProject *>(dialog);
                    // The two spaces before the quoted label are part of the title the dialog
                    // shows, so they must stay in the expected text.
                    EXPECT_EQ(select->windowTitle(), QStringLiteral("Select the  'Board Project'"));
                    select->lvProjects->setCurrentItem(select->lvProjects->topLevelItem(0));
                    QTest::mouseClick(select->btnOK, Qt::LeftButton);
                });
            QTest::mouseClick(form->btnSelectProject, Qt::LeftButton);
            EXPECT_EQ(form->edProject->text(), QStringLiteral("Other_123199"));
            EXPECT_TRUE(form->edDate->isVisible()) << "two parts: a date";
            EXPECT_FALSE(form->edVersion->isVisible()) << "but no version";
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
        },
        [&] { return TfPromptFileCoillectionDialog::Display(asked); }));
    EXPECT_EQ(asked.collection, other);
    EXPECT_EQ(asked.project, QStringLiteral("Other_123199"));
}

TEST(PromptFileCollectionState, BuildDateAndVersionOfAProjectName)
{
    // The name is split at its underscores, and the date and version are judged separately. In
    // Board_133216_2 the month 13 gives no date, yet the version 2 is still found. A name with one
    // part has neither, and one with two parts has a date only.
    const struct {
        const char *name;
        QDate date;
        const char *version;
    } cases[] = {
        {"Board_031516_1.2", QDate(2016, 3, 15), "1.2"},
        {"Board", QDate(), ""},
        {"Board_031516", QDate(2016, 3, 15), ""},
        {"Board_133216_2", QDate(), "2"}, // month 13: no calendar date, none shown
        {"Board_023016_2", QDate(), "2"}, // 30 February
        {"Board_0315xx_3", QDate(), "3"}, // year not a number
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The braces matter: with TCollectionRequest() in their place this line would declare a
        // function instead of an object.
        TPromptFileCoillectionDialog state(TCollectionRequest{});
        state.SetProject(QString::fromLatin1(c.name));
        EXPECT_EQ(state.BuildDate(), c.date);
        EXPECT_EQ(state.Version(), QLatin1String(c.version));
    }
}

// The caption identifies the slot and is what the prompt returns. The four texts after it fill the
// other columns, the last being YES once the slot has reached its maximum.
TIncrementalItem shortRow(const char *caption, const char *description, const char *current, bool atMaximum)
{
    return {QString::fromLatin1(caption),
            {QString::fromLatin1(description), QString::fromLatin1(current), QStringLiteral("SN") + current,
             atMaximum ? QStringLiteral("YES") : QStringLiteral("NO")}};
}

TEST_F(PromptWindowsTest, RepositorySlotAtItsMaximumCannotBeChosen)
{
    // The proposed slot INC2 is deliberately the one at its maximum, so the window opens with a
    // selected row that must not be confirmed.
    const TRepositoryRequest request{QStringLiteral("Serial"),
                                     {shortRow("INC1", "Board serial", "0x00000010", false),
                                      shortRow("INC2", "Spent batch", "0x00000064", true)},
                                     QStringLiteral("INC2")};
    const QString chosen = answered<TfPromptRepository>(
        [](TfPromptRepository *form) {
            EXPECT_EQ(form->windowTitle(),
                      QStringLiteral("Select the required Incremental Source to use for the Serial parameter"));
            QTreeWidgetItem *spent = form->lvIncValues->topLevelItem(1);
            EXPECT_TRUE(spent->isSelected()) << "the proposed slot is preselected";
            EXPECT_FALSE(form->btnOK->isEnabled());
            EXPECT_TRUE(form->labMax->isVisible());
            EXPECT_EQ(spent->foreground(TfPromptRepository::CurrentValueColumn).color(), QColor(Qt::red));
            EXPECT_TRUE(spent->font(TfPromptRepository::CurrentValueColumn).bold());
            QTreeWidgetItem *free = form->lvIncValues->topLevelItem(0);
            EXPECT_EQ(free->foreground(TfPromptRepository::CurrentValueColumn).color(), QColor(Qt::black));
            EXPECT_TRUE(free->font(TfPromptRepository::CurrentValueColumn).bold());
            vextest::saveSnapshot(form, QStringLiteral("PromptRepository"));
            // visualItemRect gives coordinates within the viewport, so the clicks have to be sent
            // to viewport(). Sent to the tree widget itself they would not land on the row.
            const QRect spentRow = form->lvIncValues->visualItemRect(spent);
            QTest::mouseDClick(form->lvIncValues->viewport(), Qt::LeftButton, {}, spentRow.center());
            EXPECT_TRUE(form->isVisible()) << "a double click on a spent slot does nothing";
            // Selecting the free row must undo both effects of the spent one: OK becomes available
            // and the maximum warning goes away.
            const QRect freeRow = form->lvIncValues->visualItemRect(free);
            QTest::mouseClick(form->lvIncValues->viewport(), Qt::LeftButton, {}, freeRow.center());
            EXPECT_TRUE(form->btnOK->isEnabled());
            EXPECT_FALSE(form->labMax->isVisible());
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
        },
        [&] { return TfPromptRepository::Display(request); });
    EXPECT_EQ(chosen, QStringLiteral("INC1"));

    TfPromptRepository empty(TRepositoryRequest{QStringLiteral("Serial"), {}, QString()});
    EXPECT_EQ(empty.lvIncValues->topLevelItemCount(), 0);
    EXPECT_FALSE(empty.btnOK->isEnabled());
}

TEST_F(PromptWindowsTest, PromptOpensWhereItWasClosedAndIgnoresACorruptPlacement)
{
    const TPassFailRequest request{QStringLiteral("Where"), false, QStringLiteral("PASS"), QStringLiteral("FAIL"),
                                   QString(), QStringLiteral("Here")};
    const QRect moved(137, 91, 600, 380);
    answered<TfTollenDialog>(
        [&](TfTollenDialog *form) {
            form->setGeometry(moved);
            form->close();
        },
        [&] { return TfTollenDialog::Display(request); });
    platform::TRegIniFile tools(QStringLiteral("Software\\Vextron\\Tools"));
    // The first window stored its placement when it closed, under the form's name. This confirms
    // that the value exists, so the comparison below does not pass by accident.
    EXPECT_FALSE(tools.ReadBinaryData(QString(), QStringLiteral("fTollenDialog")).isEmpty());
    QRect reopened;
    answered<TfTollenDialog>(
        [&](TfTollenDialog *form) {
            reopened = form->geometry();
            form->close();
        },
        [&] { return TfTollenDialog::Display(request); });
    EXPECT_EQ(reopened, moved);

    // Written only after the second window has closed, because closing stores the placement again
    // and would overwrite it. The length 10 covers three control bytes and the seven letters of
    // "garbage"; the g ends the last hex escape, as it is no hex digit.
    ASSERT_TRUE(tools.WriteBinaryData(QString(), QStringLiteral("fTollenDialog"), QByteArray("\x01\x02\x03garbage", 10)));
    QSize designed;
    answered<TfTollenDialog>(
        [&](TfTollenDialog *form) {
            designed = form->size();
            form->close();
        },
        [&] { return TfTollenDialog::Display(request); });
    // The reference is a form that was built but never shown, so it has the designed size. Only
    // the size is compared; where the window opens after a corrupt value is not checked.
    EXPECT_EQ(designed, TfTollenDialog(request).size()) << "a value that is no placement keeps the designed one";
}

} // namespace
