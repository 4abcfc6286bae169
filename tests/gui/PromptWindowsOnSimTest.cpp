// Script lines on a simulated programmer ask in the prompt windows: the
// engine runs each line, a QtTest step waits for the window and answers it,
// and what the line stored is read back with the database's own tool and
// the settings files with Python's configparser.
#include "Common/engine/ZenoScriptTestSupport.h"
#include "Common/forms/DialogOperatorPrompts.h"
#include "Common/forms/IncrementalListView.h"
#include "Common/forms/PromptBarcode.h"
#include "Common/forms/PromptDialog.h"
#include "Common/forms/PromptFileCollectionDialog.h"
#include "Common/forms/PromptFileDialog.h"
#include "Common/forms/PromptNEFFileDialog.h"
#include "Common/forms/PromptRepository.h"
#include "Common/forms/TollenDialog.h"
#include "support/ExternalTools.h"
#include "support/PrjBuilder.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "PromptAnswers.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace {

using vextest::DatabaseEngine;
using vextest::whenFileDialogOpens;
using vextest::whenOpen;
using vextest::writeNef;

// One value of an ini file as Python's configparser reads it. The key's own
// values (the window placements among them) are the section "[.]".
QString configValue(const QString &file, const QString &section, const QString &key)
{
    // Each option keeps the reading literal: interpolation=None leaves percent signs alone,
    // strict=False accepts a repeated section or key instead of raising, and optionxform = str
    // stops configparser from lowercasing keys, which would lose names such as 'Main Firmware'. A
    // missing file, section or key all print '<missing>', since read skips files it cannot open.
    const auto out = vextest::python(
        QStringLiteral("import configparser, sys\n"
                       "c = configparser.ConfigParser(interpolation=None, strict=False)\n"
                       "c.optionxform = str\n"
                       "c.read(sys.argv[1], encoding='utf-8')\n"
                       "print(c.get(sys.argv[2], sys.argv[3], fallback='<missing>'))\n"),
        {file, section, key});
    // A marker text rather than an empty string, so that a Python that did not run fails the
    // comparison with a readable cause and cannot pass for an empty value.
    return out ? QString::fromUtf8(*out) : QStringLiteral("<python3 failed>");
}

// Fixture whose tests all follow one order: arm the answer with whenOpen, then call run. The modal
// window holds the script line until it is closed, so an answer armed after run would come too
// late. The result of run, the message and the stored values are checked once the window is gone.
class PromptWindowsOnSim : public enginetest::EngineRecordOnEngine {
protected:
    void SetUp() override
    {
        EngineRecordOnEngine::SetUp();
        // The name without its extension becomes part of the remembered keys, such as 'Startup
        // Project BOARD', which the tests below write and read. Changing it here means changing
        // those keys too.
        kelvo.SetScriptName(QStringLiteral("BOARD.VSF"));
        kelvo.SerialNo = 4711;
        // Remembered choices live in two places, this section and the cache file. Both are emptied
        // so that a choice stored by an earlier test is not proposed in the next one.
        tools.EraseSection(QStringLiteral("Startup"));
        QFile::remove(cache.path());
    }
    QString inScripts(const QString &name) const { return scriptFolder() + u'/' + name; }

    // Declared before notifierScope, which is built from it: members are constructed in this order
    // and destroyed in reverse, so the notifier outlives its scope.
    platform::TestNotifier notifier;
    platform::ScopedNotifier notifierScope{notifier};
    ScopedDialogOperatorPrompts windows;
    platform::TRegIniFile tools{QStringLiteral("Software\\Vextron\\Tools")};
    platform::TRegIniFile cache{QStringLiteral("Software\\Vextron\\Tools\\CachedCollections")};
};

TEST_P(PromptWindowsOnSim, ManualTestAnswersAreRecordedInTheTestResults)
{
    using Answer = std::function<void(TfPromptDialog *)>;
    // Builds the answer for one step: type the value and the comment, then click the button found
    // by its object name. The lambda captures bare char pointers, which is sound because the
    // callers pass string literals.
    const auto enter = [](const char *value, const char *button) {
        return Answer([value, button](TfPromptDialog *form) {
            vextest::typeInto(form->edValue, QString::fromLatin1(value));
            vextest::typeInto(form->edComments, QStringLiteral("by hand"));
            QTest::mouseClick(form->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
        });
    };
    // The last two fields of a line are the limits, and they are inclusive: 5.0 lies within 4.5 to
    // 5.5 and passes, 0 passes for 0 to 0, and 6.5 fails although Pass is clicked. The abort comes
    // last because it leaves the override error that is checked after the loop.
    const struct {
        const char *line;
        Answer answer;
        const char *message;
    } steps[] = {
        {"MANUALTEST A Pass#Measure TP%SERIAL_NUM%#Volts:#VCC#4.5#5.5", enter("5.0", "btnPass"),
         "Manual Test 'A Pass' has passed!"},
        {"MANUALTEST B Range#Measure again#Volts:#VCC#4.5#5.5", enter("6.5", "btnPass"),
         "Manual Test 'B Range' has failed!"},
        {"MANUALTEST C Zero#Count the shorts#Shorts:#SHORTS#0#0", enter("0", "btnPass"),
         "Manual Test 'C Zero' has passed!"},
        {"MANUALTEST D Skip#Skip me#Volts:#VCC#4.5#5.5", enter("1", "btnSkip"), ""},
        {"MANUALTEST E Close#Close me#Volts:#VCC#4.5#5.5", Answer([](TfPromptDialog *form) { form->close(); }),
         "Manual Test 'E Close' has failed!"},
        {"MANUALTEST F Abort#Abort me#Volts:#VCC#4.5#5.5", enter("2", "btnAbort"), ""},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.line);
        // Skip and abort expect an empty message, so the text of the step before must not remain.
        message.clear();
        whenOpen<TfPromptDialog>(step.answer);
        // True is expected for every step, including the failed and aborted ones; the outcome
        // shows in the message, the override error and the stored row instead.
        EXPECT_TRUE(run(QString::fromLatin1(step.line))) << message.toStdString();
        EXPECT_EQ(message, QLatin1String(step.message));
    }
    // The one message belongs to 'B Range'. The 1 and 2 typed for skip and abort are also outside
    // 4.5 to 5.5 but are not reported, and closing the window fails the test without a range
    // error.
    ASSERT_EQ(notifier.messages().size(), 1) << "only the value out of its range is reported";
    EXPECT_TRUE(notifier.messages().at(0).text.startsWith(
        QStringLiteral("ERROR - The entered value is outside of the specified range for this parameter.")));
    EXPECT_EQ(kelvo.GetOverrideError(), oeScriptError) << "ABORT aborts the cycle";

    // The letters that start the test names make ORDER BY return the rows in the order of the
    // steps, and the ID limits them to this test's record.
    const QStringList rows = vextest::engineCsv(
        database, QStringLiteral("SELECT TestName, Result, ValueDescription, ValueEntered, Comments FROM VXTestResults "
                                 "WHERE ID = %1 ORDER BY TestName")
                      .arg(id));
    // Skip and abort still store the value and comment that were typed. Closing the window stores
    // a FAIL row with both left empty.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("A Pass|PASS|VCC|5.0|by hand"), QStringLiteral("B Range|FAIL|VCC|6.5|by hand"),
                                 QStringLiteral("C Zero|PASS|SHORTS|0|by hand"), QStringLiteral("D Skip|SKIP|VCC|1|by hand"),
                                 QStringLiteral("E Close|FAIL|VCC||"), QStringLiteral("F Abort|ABORT|VCC|2|by hand")}));
}

TEST_P(PromptWindowsOnSim, ShowMessageEscIsAbortedAndEmptyCaptionsArePassAndFail)
{
    // The line run below ends in '##', which gives two empty captions, so the buttons fall back to
    // PASS and FAIL.
    whenOpen<TfTollenDialog>([](TfTollenDialog *form) {
        EXPECT_EQ(form->btnPass->text(), QStringLiteral("PASS"));
        EXPECT_EQ(form->btnFail->text(), QStringLiteral("FAIL"));
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Check"));
        QTest::keyClick(form, Qt::Key_Escape);
    });
    EXPECT_FALSE(run(QStringLiteral("SHOWMESSAGE #Check#Is the LED on?##")));
    EXPECT_EQ(message, QStringLiteral("Aborted"));
    whenOpen<TfTollenDialog>([](TfTollenDialog *form) { QTest::mouseClick(form->btnPass, Qt::LeftButton); });
    EXPECT_TRUE(run(QStringLiteral("SHOWMESSAGE #Check#Is the LED on?#Lit#Dark")));
    EXPECT_EQ(message, QStringLiteral("Passed!"));
}

TEST_P(PromptWindowsOnSim, PromptedBarcodeIsStoredInTheRecord)
{
    // Two attempts in one window: 'FF' has 2 characters, so OK shows the error and the window
    // stays open for the second code. That one is accepted only because the blanks around it are
    // not counted, leaving 10 characters.
    whenOpen<TfPromptBarcode>([](TfPromptBarcode *form) {
        QTest::keyClicks(form->edBarcode, QStringLiteral("FF"));
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
        EXPECT_TRUE(form->labError->text().contains(QStringLiteral("The barcode length must be 10 characters.")));
        vextest::typeInto(form->edBarcode, QStringLiteral("  AB12345678  "));
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
    });
    ASSERT_TRUE(run(QStringLiteral("PROMPTBARCODE #Serial#Scan the label#HEX#10#3#4#0x100#0x1FFFF#%s")))
        << message.toStdString();
    // The fields 3 and 4 of the line select the stored part, counted from one: four characters of
    // AB12345678 starting at the third give 1234. Read as hex that is 4660, within 0x100 (256) to
    // 0x1FFFF (131071).
    EXPECT_EQ(field(QStringLiteral("ProgStatus"), QStringLiteral("Barcode")), QStringLiteral("1234"));

    whenOpen<TfPromptBarcode>([](TfPromptBarcode *form) { QTest::mouseClick(form->btnFail, Qt::LeftButton); });
    EXPECT_FALSE(run(QStringLiteral("PROMPTBARCODE #Serial#Scan the label#HEX#10#3#4#0x100#0x1FFFF#%s")));
    EXPECT_EQ(message, QStringLiteral("Error Barcode was entered"));
}

TEST_P(PromptWindowsOnSim, ChosenFileIsRememberedForTheScript)
{
    const QString file = inScripts(QStringLiteral("MAIN.HEX"));
    vextest::writeFile(file, ":00000001FF\n");
    // Answers nest here: the file dialog's answer is armed inside the prompt's own answer, just
    // before the click on Browse, because that click does not return until the file dialog has
    // closed. Capturing by reference is fine since run ends before the locals do.
    whenOpen<TfPromptFileDialog>([&](TfPromptFileDialog *form) {
        EXPECT_EQ(form->edScriptName->text(), QStringLiteral("BOARD"));
        whenFileDialogOpens(file);
        QTest::mouseClick(form->btnBrowse, Qt::LeftButton);
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
    });
    ASSERT_TRUE(run(QStringLiteral("PROMPTFORFILE #Main Firmware"))) << message.toStdString();
    // The section carries the script's name and the key is the title given in the line, so each
    // title of a script has its own remembered file.
    EXPECT_EQ(configValue(cache.path(), QStringLiteral("Startup Project BOARD"), QStringLiteral("Main Firmware")), file);

    engine.SetAutoProgram(false);
    engine.SetAutoProgram(true);
    whenOpen<TfPromptFileDialog>([&](TfPromptFileDialog *form) {
        // The full path is looked for in the tool tip of the edit, not in its text.
        EXPECT_EQ(form->edProjectFile->toolTip(), file) << "the last choice is proposed";
        QTest::keyClick(form, Qt::Key_Escape);
    });
    EXPECT_FALSE(run(QStringLiteral("PROMPTFORFILE #Main Firmware")));
    EXPECT_EQ(message, QStringLiteral("Error no file was chosen."));
}

TEST_P(PromptWindowsOnSim, CollectionPromptPreselectsTheRememberedProjectInItsCase)
{
    const QString collection = inScripts(QStringLiteral("BOARD.ZNC"));
    vextest::ProjectSpec project;
    // The window takes the date and version from this id: 031516 is read as month, day and year,
    // 15 March 2016, and the last part is version 1.2.
    project.uniqueId = "Board_031516_1.2";
    project.padPages = 0;
    vextest::writeFile(collection, vextest::buildCollection({{1, 1}}, {vextest::buildProject(project)}));
    // The collection and the project are remembered in separate sections under the same key, the
    // first field of the line. Only the project's name differs in case here, so the collection is
    // still proposed while the project stays empty.
    ASSERT_TRUE(cache.WriteString(QStringLiteral("Startup Collection BOARD"), QStringLiteral("Main"), collection));
    ASSERT_TRUE(cache.WriteString(QStringLiteral("Startup Project BOARD"), QStringLiteral("Main"),
                                  QStringLiteral("board_031516_1.2")));
    // The character after the command is the separator, here '|' where the other tests use '#'.
    const QString line = QStringLiteral("PROMPTFORCOLLECTION |Main|Board Set|The board's project");

    whenOpen<TfPromptFileCoillectionDialog>([](TfPromptFileCoillectionDialog *form) {
        EXPECT_EQ(form->edProjectCollection->text(), QStringLiteral("BOARD.ZNC"));
        EXPECT_TRUE(form->edProject->text().isEmpty()) << "a name in another case is not preselected";
        EXPECT_FALSE(form->btnOK->isEnabled());
        QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(run(line));
    EXPECT_EQ(message, QStringLiteral("Error no Project Collection and Project Name was chosen."));

    ASSERT_TRUE(cache.WriteString(QStringLiteral("Startup Project BOARD"), QStringLiteral("Main"),
                                  QStringLiteral("Board_031516_1.2")));
    whenOpen<TfPromptFileCoillectionDialog>([](TfPromptFileCoillectionDialog *form) {
        EXPECT_EQ(form->edProject->text(), QStringLiteral("Board_031516_1.2"));
        // Formatted with the default locale, as the window is expected to do, so the check does
        // not depend on the machine's date format.
        EXPECT_EQ(form->edDate->text(), QLocale().toString(QDate(2016, 3, 15), QLocale::ShortFormat));
        EXPECT_EQ(form->edVersion->text(), QStringLiteral("1.2"));
        EXPECT_EQ(form->labSelectedCollection->text(), QStringLiteral("Board Set"));
        EXPECT_EQ(form->labProjectName->text(), QStringLiteral("The board's project"));
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
    });
    run(line); // whether the programmer holds the project is the upload check's business
    EXPECT_EQ(engine.ScriptCollectionFile(), collection);
    EXPECT_EQ(configValue(cache.path(), QStringLiteral("Startup Project BOARD"), QStringLiteral("Main")),
              QStringLiteral("Board_031516_1.2"));
}

TEST_P(PromptWindowsOnSim, NvrFileOfTheScriptFolderIsChosenAndRemembered)
{
    const QString proposed = inScripts(QStringLiteral("DEFAULT.NEF"));
    const QString chosen = inScripts(QStringLiteral("Board.nef"));
    const QString nested = inScripts(QStringLiteral("old/OLD.NEF"));
    writeNef(proposed, {{"HomeId", "0x12", true}, {"Hidden", "9", false}});
    writeNef(chosen, {{"Channel", "3", true}});
    writeNef(nested, {{"Channel", "4", true}});
    whenOpen<TfPromptNEFFiledialog>([&](TfPromptNEFFiledialog *form) {
        EXPECT_EQ(form->edNEFFileName->text(), QStringLiteral("DEFAULT.NEF"));
        ASSERT_EQ(form->lv->topLevelItemCount(), 1) << "Import false is hidden";
        EXPECT_EQ(form->lv->topLevelItem(0)->text(0), QStringLiteral("HomeId"));
        // The first choice lies in a subfolder and is refused: the name in the window stays as it
        // was and one message is notified. The window remains open, so the second Browse can pick
        // a file directly in the script folder, and the list then shows that file's parameter.
        whenFileDialogOpens(nested);
        QTest::mouseClick(form->btnBrowse, Qt::LeftButton);
        EXPECT_EQ(form->edNEFFileName->text(), QStringLiteral("DEFAULT.NEF")) << "a subfolder's file is refused";
        whenFileDialogOpens(chosen);
        QTest::mouseClick(form->btnBrowse, Qt::LeftButton);
        EXPECT_EQ(form->lv->topLevelItem(0)->text(0), QStringLiteral("Channel"));
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
    });
    ASSERT_TRUE(run(QStringLiteral("PROMPTFORNVRFILE #DEFAULT.NEF"))) << message.toStdString();
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages().at(0).text.startsWith(QStringLiteral("Invalid 'NVR parameter file' selection!")));
    // Canonical paths are compared so that two spellings of the same file, through a symbolic link
    // for example, count as equal.
    EXPECT_EQ(QFileInfo(kelvo.PromptNVRFileName()).canonicalFilePath(), QFileInfo(chosen).canonicalFilePath());
    // Only the file name is remembered, without its folder.
    EXPECT_EQ(configValue(tools.path(), QStringLiteral("Startup"), QStringLiteral("Startup NVR File BOARD")),
              QStringLiteral("Board.nef")) << "the name kept in its case";
}

TEST_P(PromptWindowsOnSim, RepositorySlotAtItsMaximumIsPreselectedButCannotBeChosen)
{
    platform::TRegIniFile registry(QStringLiteral("Software\\Vextron\\Incremental"));
    QFile::remove(registry.path());
    for (const bool fromRegistry : {true, false}) {
        SCOPED_TRACE(fromRegistry ? "registry" : "database");
        engine.IncrementalFromRegistry = fromRegistry;
        engine.SetAutoProgram(false);
        engine.SetAutoProgram(true);
        // Writes the same slot to whichever source this round uses, so that one set of checks
        // serves both the registry and the database.
        const auto slot = [&](int number, const char *value, const char *max) {
            if (fromRegistry) {
                const QString name = QStringLiteral("INC%1").arg(number);
                registry.WriteString(name, QStringLiteral("Description"), QStringLiteral("Serial"));
                registry.WriteString(name, QStringLiteral("Current Value"), QString::fromLatin1(value));
                registry.WriteString(name, QStringLiteral("Max"), QString::fromLatin1(max));
            } else {
                dm.ado.Execute(QStringLiteral("INSERT INTO Repository (IncNumber, Description, CurrentValue, Increment, "
                                              "Min, Max, Format, IncrementOnSuccess) "
                                              "VALUES (?, 'Serial', ?, 1, '0', ?, '%d', ?)"),
                               {number, QString::fromLatin1(value), QString::fromLatin1(max), false});
            }
        };
        slot(1, "100", "200");
        // The current value 9 is already past the maximum 8, so this slot is spent, while INC1
        // with 100 of 200 still has room.
        slot(2, "9", "8");
        // Has to be written in each round, because the first round ends by storing INC1 under this
        // key and the spent slot would no longer be the preselected one.
        ASSERT_TRUE(
            tools.WriteString(QStringLiteral("Startup"), QStringLiteral("Inc Source Serial"), QStringLiteral("INC2")));
        whenOpen<TfPromptRepository>([fromRegistry](TfPromptRepository *form) {
            ASSERT_EQ(form->lvIncValues->topLevelItemCount(), 2);
            QTreeWidgetItem *spent = form->lvIncValues->topLevelItem(1);
            EXPECT_TRUE(spent->isSelected());
            EXPECT_FALSE(form->btnOK->isEnabled());
            EXPECT_EQ(spent->foreground(TfPromptRepository::CurrentValueColumn).color(), QColor(Qt::red));
            EXPECT_TRUE(spent->font(TfPromptRepository::CurrentValueColumn).bold());
            // One name per source, so that the second round does not overwrite the first snapshot.
            vextest::saveSnapshot(form, fromRegistry ? QStringLiteral("PromptRepository_registry")
                                                     : QStringLiteral("PromptRepository_database"));
            // Moving to the slot with room must enable OK again; otherwise the click does nothing
            // and the window stays open.
            form->lvIncValues->setCurrentItem(form->lvIncValues->topLevelItem(0));
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
        });
        ASSERT_TRUE(run(QStringLiteral("PROMPTFORREPOSITORY #Serial"))) << message.toStdString();
        EXPECT_EQ(configValue(tools.path(), QStringLiteral("Startup"), QStringLiteral("Inc Source Serial")),
                  QStringLiteral("INC1"));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PromptWindowsOnSim,
                         ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL), vextest::engineName);

} // namespace
