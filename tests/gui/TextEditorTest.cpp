// The text editor window on real files: a compiled project's build log shown
// bold where unrtf shows it bold, an edit saved and read back by unrtf, an
// RTF written by LibreOffice, a Windows-1252 report saved unchanged, a save
// that fails, the reload offer, the close question and printing to PDF.
#include "mainprogram/tools/EditForm.h"

#include "Common/devices/DeviceList.h"
#include "Common/project/ProjectCompiler.h"
#include "platform/Notifier.h"
#include "support/ExternalTools.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <utime.h>

namespace {

// Runs TfEditForm windows inside a shown QMdiArea on files in a temporary folder, and checks what
// they show and write against raw bytes or outside tools such as unrtf, cmp and pdftotext. open()
// builds the form, whose parentWidget() is the MDI subwindow that the tests close or activate.
// Questions and errors go to the fixture's TestNotifier: an answer must be queued before the call
// that asks, and the recorded texts are read afterwards. Two helpers read the bold lines and the
// column positions out of the editor's document. Tests that need unrtf, srec_cat, LibreOffice or
// pdftotext skip themselves where it is missing.
class TextEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        area.resize(900, 700);
        vextest::showActive(&area);
    }

    // The constructor alone loads the file and puts the window into the area, so the tests use the
    // returned pointer without ever deleting it.
    TfEditForm *open(const QString &path)
    {
        auto *form = new TfEditForm(&area, nullptr, path);
        return form;
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // The words unrtf shows bold in the file.
    static QStringList unrtfBold(const QString &file)
    {
        const auto html = vextest::runTool("unrtf", {"--html", file});
        QStringList runs;
        // A failed unrtf run gives an empty list, which then differs from the editor's list as
        // soon as the editor shows one bold line.
        if (!html)
            return runs;
        // The lazy match ends at the first line break or closing tag, whichever comes first:
        // "<b>Title<br>more</b>" gives "Title". The dot must match newlines too, since unrtf may
        // wrap its HTML inside a bold run.
        const QRegularExpression bold("<b>(.*?)(<br>|</b>)", QRegularExpression::DotMatchesEverythingOption);
        for (auto match = bold.globalMatch(QString::fromUtf8(*html)); match.hasNext();)
            if (const QString run = match.next().captured(1).trimmed(); !run.isEmpty())
                runs << run;
        return runs;
    }

    // Declared first and so destroyed last: the area and its open forms go while their files still
    // exist.
    QTemporaryDir dir;
    QMdiArea area;
    platform::TestNotifier notifier;
    // Holds a reference to notifier, so it must stay declared after it and be destroyed before it.
    platform::ScopedNotifier scoped{notifier};
};

// The lines of the editor shown bold (every fragment of the line bold).
QStringList editorBold(const QTextEdit &editor)
{
    QStringList lines;
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next()) {
        // A blank line starts as not bold, and no fragment can change that, so empty lines never
        // get into the list.
        bool bold = !block.text().trimmed().isEmpty();
        // One visible fragment of normal weight makes the whole line not bold. Fragments of white
        // space alone are passed over, so a bold heading followed by a plain blank still counts.
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (!it.fragment().text().trimmed().isEmpty())
                bold = bold && it.fragment().charFormat().fontWeight() >= QFont::Bold;
        if (bold)
            lines << block.text().simplified();
    }
    return lines;
}

// The rows of the editor's tables (lines with tabs one after the other)
// whose values, as drawn, start away from the first row of their table.
QStringList rowsOutOfColumn(QTextEdit &editor)
{
    QStringList out;
    QTextDocument &document = *editor.document();
    // Minus one means that no table is open. The first row with a tab sets the column, and a line
    // without a tab resets it, so two tables may have different columns.
    qreal column = -1;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The last tab counts, so in a row with several tabs it is the final value whose position
        // is compared.
        const qsizetype tab = block.text().lastIndexOf(u'\t');
        if (tab < 0) {
            column = -1;
            continue;
        }
        // Called for its effect, not its result: the document is laid out lazily, and without this
        // a block further down could still have no lines to measure.
        document.documentLayout()->blockBoundingRect(block);
        const QTextLine line = block.layout()->lineForTextPosition(int(tab + 1));
        // A row that has no layout is reported, not skipped; otherwise an editor that was never
        // laid out would pass the check with an empty list.
        if (!line.isValid()) {
            out << QStringLiteral("(not laid out) ") + block.text();
            continue;
        }
        // The x of the first character after the tab. With rows at 120, 120 and 128 the first sets
        // the column to 120 and the third is listed; the column stays 120 for the rows after it.
        const qreal x = line.cursorToX(int(tab + 1));
        if (column < 0)
            column = x;
        else if (x != column)
            out << block.text();
    }
    return out;
}

TEST_F(TextEditorTest, ABuildLogShowsBoldWhereUnrtfDoesAndAnEditIsSaved)
{
    if (!vextest::hasTool("unrtf") || !vextest::hasTool("srec_cat"))
        GTEST_SKIP() << "unrtf or srec_cat is not installed";
    // The log comes from a real compile: srec_cat writes 1024 bytes as Intel hex, the project
    // below names that file by a relative path, and the compiler leaves Board.RTF in the same
    // folder. All three must therefore share one folder.
    ASSERT_TRUE(vextest::runTool("srec_cat", {"-generate", "0", "1024", "-constant", "7", "-o", path("flash.hex"),
                                              "-intel"}));
    const QString source = path("Board.ZENO");
    vextest::writeFile(source, "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\nProject Type=Standalone - "
                               "Keypad Control\r\nEmbedBuildDate=0\r\n[History]\r\nVextools Version=2.0.0.0\r\n"
                               "[Target]\r\nDevice Name=ATmega328P\r\n[Config Structure]\r\nSPI Version=1\r\n"
                               "[Flash]\r\nRadio=1\r\nRelative Path=flash.hex\r\n[EEPROM]\r\nRadio=0\r\n");
    TDeviceList library(nullptr, QDir::cleanPath(vextest::fixturePath("../../data/Lib")), true);
    library.LoadDevices(false);
    QByteArray output;
    QBuffer out(&output);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(CompileProjectQuietly(source, library, nullptr, &out)) << output.toStdString();
    const QString log = path("Board.RTF");

    TfEditForm *form = open(log);
    EXPECT_EQ(form->windowTitle(), "Text File - " + log);
    // The lists are compared in order, so a heading that is missing, added or moved fails as well
    // as one of the wrong weight.
    EXPECT_EQ(editorBold(*form->Editor), unrtfBold(log));
    vextest::saveSnapshot(form->parentWidget(), "TextEditor_BuildLog");
    // Its rows line up in this machine's fonts, not only in the one it names.
    EXPECT_EQ(rowsOutOfColumn(*form->Editor), QStringList());

    // A new cursor stands at position 0, so the text goes in front of the log's first line.
    QTextCursor cursor(form->Editor->document());
    cursor.insertText("Checked by QA. ");
    EXPECT_TRUE(form->Editor->document()->isModified());
    ASSERT_TRUE(form->Save());
    EXPECT_FALSE(form->Editor->document()->isModified());
    const auto text = vextest::runTool("unrtf", {"--text", log});
    ASSERT_TRUE(text);
    EXPECT_TRUE(QString::fromUtf8(*text).contains("Checked by QA.")) << text->toStdString();
    // Here unrtf reads the file just written while editorBold reads the open document, so a weight
    // lost in writing shows up as a difference.
    EXPECT_EQ(unrtfBold(log), editorBold(*form->Editor)) << "the headings stay bold";
}

TEST_F(TextEditorTest, AnRtfWrittenByLibreOfficeOpensWithItsText)
{
    if (!vextest::hasTool("soffice") || !vextest::hasTool("unrtf"))
        GTEST_SKIP() << "LibreOffice or unrtf is not installed";
    vextest::writeFile(path("notes.txt"), "Line one of the notes\nSecond line: 42 units\n");
    ASSERT_TRUE(vextest::convertWithLibreOffice(path("notes.txt"), "rtf", dir.path(), path("profile")));
    const QString rtf = path("notes.rtf");
    ASSERT_TRUE(QFile::exists(rtf));
    TfEditForm *form = open(rtf);
    const auto expected = vextest::runTool("unrtf", {"--text", rtf});
    ASSERT_TRUE(expected);
    for (const QString &line : {QStringLiteral("Line one of the notes"), QStringLiteral("Second line: 42 units")}) {
        // Checks the converted file itself first, so that a failure tells whether LibreOffice's
        // output or the editor lost the line.
        EXPECT_TRUE(QString::fromUtf8(*expected).contains(line));
        EXPECT_TRUE(form->Editor->toPlainText().contains(line)) << form->Editor->toPlainText().toStdString();
    }
}

TEST_F(TextEditorTest, AnUnchangedReportIsSavedByteForByte)
{
    // The bytes 0xE9 and 0x80 stand where they are not valid UTF-8, so decoding as UTF-8 and
    // writing back would change them; the CRLF ends and the tabs must survive too. A hex escape
    // runs on over following hex digits, so keep a character such as the backslash after each one.
    const QByteArray report = "Vextron cycle report\r\nOperator:\tJos\xE9\r\nResult:\tPASS \x80\r\n";
    vextest::writeFile(path("Line_121926_7.TXT"), report);
    vextest::writeFile(path("copy.TXT"), report);
    TfEditForm *form = open(path("Line_121926_7.TXT"));
    ASSERT_TRUE(form->Save());
    EXPECT_TRUE(vextest::runTool("cmp", {path("Line_121926_7.TXT"), path("copy.TXT")}).has_value());
    EXPECT_EQ(vextest::readAll(path("Line_121926_7.TXT")), report);
}

TEST_F(TextEditorTest, AFailedSaveIsShownAndTheWindowKeepsTheText)
{
    vextest::writeFile(path("run.log"), "first\n");
    TfEditForm *form = open(path("run.log"));
    // The caret of a freshly opened file is at its start, so the editor now holds "second first".
    form->Editor->insertPlainText("second ");
    // A folder where the file was: no rename can put the text there.
    ASSERT_TRUE(QFile::remove(path("run.log")));
    ASSERT_TRUE(QDir().mkpath(path("run.log")));
    EXPECT_FALSE(form->Save());
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages()[0].text.startsWith("Unable to save " + path("run.log")));
    // The text must still count as modified, or the close below would have no reason to ask.
    EXPECT_TRUE(form->Editor->document()->isModified());

    // Yes on closing tries to save again, fails, and keeps the window.
    notifier.queueAnswer(mrYes);
    form->parentWidget()->close();
    EXPECT_TRUE(form->parentWidget()->isVisible());
    EXPECT_TRUE(form->Editor->toPlainText().contains("second"));
    // No gives up the edit, so the same close that was refused above now goes through.
    notifier.queueAnswer(mrNo);
    form->parentWidget()->close();
    EXPECT_FALSE(form->parentWidget()->isVisible());
}

TEST_F(TextEditorTest, SaveAsTakesANewNameAndAsksBeforeReplacingAFile)
{
    vextest::writeFile(path("a.txt"), "alpha\n");
    vextest::writeFile(path("taken.txt"), "keep\n");
    TfEditForm *form = open(path("a.txt"));
    form->Editor->insertPlainText("new ");
    auto choose = [](const QString &file) {
        // The handler runs later, inside SaveAs(), when choose() has long returned; the path is
        // therefore captured by value. It must be set before SaveAs(), which does not return until
        // its dialog is closed.
        vextest::whenModalOpens([file](QWidget *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            ASSERT_NE(files, nullptr);
            auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // The dialog offers the window's file; typed over, the new name is taken.
            ASSERT_TRUE(vextest::waitUntil([name] { return name->text() == "a.txt"; }, 5000)) << name->text().toStdString();
            // The offer is selected again once the folder has been read, which on
            // a loaded machine comes late: choose only after that.
            auto *list = files->findChild<QListView *>(QStringLiteral("listView"));
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(vextest::waitUntil([list] {
                const QModelIndexList chosen = list->selectionModel()->selectedIndexes();
                return !chosen.isEmpty() && chosen.first().data().toString() == "a.txt";
            }, 10000));
            // Typed over the offer, as a user does (a dialog whose name box has
            // the focus ignores selectFile), with the offer no longer selected.
            list->selectionModel()->clear();
            name->setText(file);
            ASSERT_EQ(files->selectedFiles().value(0), file);
            // QFileDialog::accept() is protected, so it is called by name through the meta-object.
            // The call is direct, and the dialog has taken the name when it returns.
            QMetaObject::invokeMethod(files, "accept");
        });
    };
    choose(path("taken.txt"));
    notifier.queueAnswer(mrNo);
    // A refused replacement gives back the old path and leaves the other file's content alone.
    EXPECT_EQ(form->SaveAs(), path("a.txt"));
    EXPECT_EQ(vextest::readAll(path("taken.txt")), "keep\n");
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_EQ(notifier.messages().last().text, path("taken.txt") + " already exists.\nDo you want to replace it?");

    choose(path("fresh.txt"));
    EXPECT_EQ(form->SaveAs(), path("fresh.txt"));
    EXPECT_EQ(vextest::readAll(path("fresh.txt")), "new alpha\n");
    // After SaveAs the title holds the bare file name, while a freshly opened window shows the
    // full path.
    EXPECT_EQ(form->windowTitle(), "Text File - fresh.txt");
    EXPECT_EQ(form->FileName, path("a.txt")) << "the main window still knows the window by its first file";
}

TEST_F(TextEditorTest, AFileChangedOnDiskIsOfferedForReloadAndAnUnchangedWindowClosesQuietly)
{
    vextest::writeFile(path("r.txt"), "old\n");
    TfEditForm *form = open(path("r.txt"));
    // An activation with the file untouched must stay silent; this is the base against which the
    // later question is judged.
    form->FormActivate();
    EXPECT_TRUE(notifier.messages().isEmpty());
    vextest::writeFile(path("r.txt"), "new\n");
    const QByteArray name = QFile::encodeName(path("r.txt"));
    // Both writes can fall within the same second. Moving the modification time 10 seconds ahead
    // makes the file newer even when times are compared in whole seconds.
    utimbuf later{time(nullptr) + 10, time(nullptr) + 10};
    ASSERT_EQ(utime(name.constData(), &later), 0);
    notifier.queueAnswer(mrYes);
    form->FormActivate();
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text, "File has been updated.\nDow you want to reload now?\n\nFile:\t" + path("r.txt"))
        << "the question names the file";
    EXPECT_EQ(form->Editor->toPlainText(), "new\n");
    // Emptied so that the last check sees only what closing asks. The reloaded text counts as
    // unmodified, so closing has nothing to ask.
    notifier.clear();
    form->parentWidget()->close();
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(TextEditorTest, ItsOwnSaveIsNotOfferedForReloadWhenTheWindowIsActivatedAgain)
{
    for (const char *name : {"saved.txt", "other.txt"}) {
        vextest::writeFile(path(name), "old\n");
        const QByteArray file = QFile::encodeName(path(name));
        // Dated 10 seconds back before opening, so that Save() gives the file a clearly later time
        // than the one seen at opening. A form that did not take note of its own save would now
        // offer a reload.
        utimbuf earlier{time(nullptr) - 10, time(nullptr) - 10};
        ASSERT_EQ(utime(file.constData(), &earlier), 0);
    }
    TfEditForm *saved = open(path("saved.txt"));
    TfEditForm *other = open(path("other.txt"));
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow *>(saved->parentWidget()));
    saved->Editor->insertPlainText("new ");
    ASSERT_TRUE(saved->Save());
    // As at quit, when the windows close one by one and each other one becomes active.
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow *>(other->parentWidget()));
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow *>(saved->parentWidget()));
    EXPECT_TRUE(notifier.messages().isEmpty()) << notifier.messages().value(0).text.toStdString();
}

TEST_F(TextEditorTest, PrintingToPdfCarriesTheText)
{
    if (!vextest::hasTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    vextest::writeFile(path("p.log"), "Programmed 48 targets\nAll verified\n");
    TfEditForm *form = open(path("p.log"));
    // The printer is set to a PDF file before the action runs, so the print dialog starts from it
    // and no real printer is needed.
    form->Printer.setOutputFormat(QPrinter::PdfFormat);
    form->Printer.setOutputFileName(path("p.pdf"));
    // Queued, so that the dialog accepts from its own event loop and not while it is still
    // opening.
    vextest::whenModalOpens([](QWidget *dialog) { QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection); });
    form->actPrint->trigger();
    const auto text = vextest::runTool("pdftotext", {path("p.pdf"), "-"});
    ASSERT_TRUE(text);
    EXPECT_TRUE(QString::fromUtf8(*text).contains("Programmed 48 targets")) << text->toStdString();
    EXPECT_EQ(form->RoutedAction(TProjectCommand::Print), form->actPrint);
}

} // namespace
