// The save dialog of the programmer report, run by the engine against a
// simulated programmer and answered from the keyboard, and its question
// before a report that exists is replaced.
#include "Common/forms/FileSaveDialog.h"

#include "Common/engine/ProgrammerOnSim.h"
#include "Common/forms/ProgInfoForm.h"
#include "platform/ProgramFolders.h"

#include "GuiInput.h"
#include "WidgetSnapshot.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using programmertest::ProgrammerOnSim;

namespace {

// What the dialog offered when it opened.
struct Offer {
    // whenDialogOpens fills this struct by position, so the order of the fields must match the
    // braces there.
    QString title;
    QString folder;
    QString name;
    QStringList filters;
};

// The save dialog is modal: the call that opens it returns once it is closed. Each test therefore
// registers its answer first and checks the result after the call.
class FileSaveDialogTest : public ProgrammerOnSim {
protected:
    void SetUp() override
    {
        ProgrammerOnSim::SetUp();
        engine.ScriptPath = dir.filePath(QStringLiteral("Scripts"));
        vextest::SimInfoBlock block;
        // This number comes back in the file name the dialog suggests: serial 77 gives
        // "..._Serial_77.RTF".
        block.serial = 77;
        sim.setInfoBlock(0, block);
    }

    // Runs answer on the file dialog once it is open, after noting its offer.
    void whenDialogOpens(const std::function<void(QFileDialog *dialog, QLineEdit *name)> &answer)
    {
        // The lambda runs after this function has returned, so answer is captured by value; a
        // reference would dangle.
        vextest::whenModalOpens([this, answer](QWidget *opened) {
            auto *dialog = qobject_cast<QFileDialog *>(opened);
            ASSERT_NE(dialog, nullptr);
            // Qt's own file dialog gives its name field this object name; a native dialog has no
            // such child.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // Noted before answer runs, because typing replaces the suggested name.
            offer = {dialog->windowTitle(), dialog->directory().absolutePath(), name->text(), dialog->nameFilters()};
            vextest::saveSnapshot(dialog, QStringLiteral("ReportSaveDialog"));
            answer(dialog, name);
        });
    }

    QTemporaryDir dir;
    Offer offer;
};

} // namespace

TEST_F(FileSaveDialogTest, ReportGoesWhereTheUserTypesAndTheFolderIsKeptForNextTime)
{
    // One dialog object serves both reports, so the folder it keeps from the first can be checked.
    TFileSaveDialog dialog;
    whenDialogOpens([](QFileDialog *, QLineEdit *name) {
        vextest::typeInto(name, QStringLiteral("Line 3 report.RTF"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    QString fileName;
    ASSERT_TRUE(engine.GetProgReport(0, dialog, fileName));

    const QString reports = QDir(platform::userDataFolderPath()).filePath(QStringLiteral("reports"));
    EXPECT_EQ(offer.title, QStringLiteral("Save Programmer Report"));
    EXPECT_EQ(offer.folder, reports);
    EXPECT_EQ(offer.name, QStringLiteral("Tindle_Series_III_IV_Programmer_Info_Serial_77.RTF"));
    EXPECT_EQ(offer.filters, QStringList({"Rich Text Files (*.RTF)"}));
    // Only a bare name was typed, so it resolves against the folder offered.
    EXPECT_EQ(fileName, reports + QStringLiteral("/Line 3 report.RTF"));
    EXPECT_TRUE(vextest::readAll(fileName).startsWith("{\\rtf1"));
    EXPECT_EQ(dialog.InitialDir, reports);

    // Cancelled with Escape: nothing is written and the name stays.
    whenDialogOpens([](QFileDialog *dialogShown, QLineEdit *) { QTest::keyClick(dialogShown, Qt::Key_Escape); });
    // A fresh string, so that it stays empty only if the cancelled call leaves it alone.
    QString cancelled;
    EXPECT_FALSE(engine.GetProgReport(0, dialog, cancelled));
    EXPECT_TRUE(cancelled.isEmpty());
    EXPECT_EQ(QDir(reports).entryList(QDir::Files), QStringList({"Line 3 report.RTF"}));
}

TEST_F(FileSaveDialogTest, CreateTextFileAsksBeforeReplacingAReportAndNoOffersTheDialogAgain)
{
    const QString reports = QDir(platform::userDataFolderPath()).filePath(QStringLiteral("reports"));
    ASSERT_TRUE(QDir().mkpath(reports));
    const QString existing = reports + QStringLiteral("/Line 3.RTF");
    // Text that is not RTF tells the two outcomes apart: "kept" survives a No, while a replaced
    // file starts with "{\rtf1".
    vextest::writeFile(existing, "kept");
    TfProgInfo window(engine, 0);
    window.State().Prepare();
    window.show();
    const QString question = existing + QStringLiteral(" already exists.\nDo you want to replace it?");
    // The name typed without its extension is the report that exists.
    const auto typeLine3 = [](QFileDialog *, QLineEdit *name) {
        vextest::typeInto(name, QStringLiteral("Line 3"));
        QTest::keyClick(name, Qt::Key_Return);
    };

    whenDialogOpens([this](QFileDialog *, QLineEdit *name) {
        // Registered before Return is pressed, because that key leads to the question and then to
        // the second opening.
        vextest::typeInto(name, QStringLiteral("Line 3"));
        // No: the dialog comes back for another name, and is cancelled.
        whenDialogOpens([](QFileDialog *again, QLineEdit *) { QTest::keyClick(again, Qt::Key_Escape); });
        QTest::keyClick(name, Qt::Key_Return);
    });
    // Queued before the click, since the question is asked while the click is still being handled.
    notifier.queueAnswer(mrNo);
    QTest::mouseClick(window.btnText, Qt::LeftButton);
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_EQ(notifier.messages().constLast().text, question);
    EXPECT_EQ(vextest::readAll(existing), "kept");

    // Drops the first round's messages, so the count of two below is the question and the success
    // message alone.
    notifier.clear();
    whenDialogOpens(typeLine3);
    notifier.queueAnswer(mrYes);
    QTest::mouseClick(window.btnText, Qt::LeftButton);
    ASSERT_EQ(notifier.messages().size(), 2);
    EXPECT_EQ(notifier.messages()[0].text, question);
    EXPECT_EQ(notifier.messages()[1].text, QStringLiteral("Created Programmer Report successfully\n'%1'.").arg(existing));
    EXPECT_TRUE(vextest::readAll(existing).startsWith("{\\rtf1"));
}

TEST(FileSaveDialogFilters, PairsOfTextAndPatternsBecomeNameFilters)
{
    struct Case {
        const char *filter;
        QStringList expected;
    };
    // Bars separate texts from patterns. "Scripts|*.VSF;*.TXT" gains its patterns in brackets,
    // with a space for the semicolon; a text that already shows them does not get them twice, and
    // *.* becomes *. A text without patterns yields no filter.
    const Case cases[] = {
        {"Rich Text Files (*.RTF)|*.RTF", {"Rich Text Files (*.RTF)"}},
        {"Scripts|*.VSF;*.TXT|All Files (*.*)|*.*", {"Scripts (*.VSF *.TXT)", "All Files (*)"}},
        {"", {}},
        {"No patterns", {}},
    };
    // EXPECT lets the remaining cases run after one fails, and the printed filter tells which it
    // was.
    for (const Case &c : cases)
        EXPECT_EQ(TFileSaveDialog::NameFilters(QLatin1String(c.filter)), c.expected) << c.filter;
}
