// The script editor window inside Vextools' main window: a script opens
// with its header and colouring, edits save through the envelope, a
// cancelled Save As keeps the window, the lock, Insert Command and print.
#include "Common/engine/ScriptEdit.h"
#include "Common/UtilsVCL.h"
#include "Common/database/DataModule.h"
#include "components/widgets/ColMemo.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/mainwindow/Documents.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/settings/Setup.h"
#include "mainprogram/tools/ScriptEdit.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"
#include "sim/SimDemo.h"
#include "support/ExternalTools.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace {

// Looked for with contains() in the load message, so the message may hold more text around this
// sentence.
const QString kCrcBad = QStringLiteral("The script CRC is bad.");

// Qt's warnings while one lives.
class WarningsSeen {
public:
    // Qt keeps one handler for the whole process, and the one replaced here has to be kept for the
    // destructor to put back. Two of these objects alive together must therefore end in the
    // reverse order of their start.
    WarningsSeen() { m_previous = qInstallMessageHandler(&WarningsSeen::note); }
    ~WarningsSeen() { qInstallMessageHandler(m_previous); }
    // One list shared by all instances and kept after they are gone. The constructor doesn't empty
    // it, so a test clears it before it starts to look.
    static QStringList &seen()
    {
        static QStringList all;
        return all;
    }

private:
    // Static, because Qt takes a plain function pointer. It takes down text of whatever message
    // type and passes nothing to the previous handler, so such messages are not printed while an
    // instance lives.
    static void note(QtMsgType, const QMessageLogContext &, const QString &text) { seen() << text; }
    QtMessageHandler m_previous = nullptr;
};

// Gives each test a fresh main window, with its messages caught by a test notifier instead of
// shown. Tests write a script with writeScript(), open it through the main window with open(), and
// read what was reported with texts().
class ScriptEditFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Done before the main window is built, so settings stored under this root by an earlier
        // test are gone by then.
        QDir(platform::registryRootFolder(platform::RegistryRoot::CurrentUser)).removeRecursively();
        // The registered document windows outlive a single test: they are cleared here before the
        // script windows are registered, and again in TearDown().
        TDocumentWindows::Clear();
        RegisterScriptWindows();
        window = std::make_unique<TfVextron>(QStringList{"/AUTORUN"});
        window->SetDataModule(&dm);
        // Built on the window's State(), so it can only come after the window, which is then
        // handed a plain pointer to it.
        setup = std::make_unique<TfSetup>(window->State(), nullptr);
        window->SetSetupDialog(setup.get());
        window->Documents().ScreenWidth = 1280;
        vextest::showActive(window.get());
        // Drops whatever was reported while starting up, so that tests can count messages from
        // zero.
        messages.clear();
    }
    void TearDown() override
    {
        // Nothing left to save: closing asks no question.
        for (QMdiSubWindow *child : window->mdiArea->subWindowList()) {
            // The cast gives null for a child that is not a script editor, and such a child is
            // left as it is.
            if (auto *editor = qobject_cast<TfScriptEdit *>(child->widget()))
                editor->memScript->document()->setModified(false);
        }
        window->mdiArea->closeAllSubWindows();
        TDocumentWindows::Clear();
    }

    // Writes the lines through the engine's own TScriptEdit, so the file gets a header and a
    // checksum line and opens without complaint. The fixed header values (Board test, 1.0, 17
    // December 2026 10:00, Ann) are what the opening and printing tests compare with. A failed
    // write is reported but doesn't stop the test.
    QString writeScript(const QString &name, const QStringList &lines)
    {
        TScriptEdit document;
        document.SetFileName(dir.filePath(name));
        TScriptHeader header;
        header.Description = QStringLiteral("Board test");
        header.Version = QStringLiteral("1.0");
        header.UpdateDate = QDateTime(QDate(2026, 12, 17), QTime(10, 0));
        header.Author = QStringLiteral("Ann");
        QString error;
        EXPECT_TRUE(document.Write(lines, header, &error)) << error.toStdString();
        return document.FileName();
    }
    // Null when the opened window is not a script editor, which is why callers assert on the
    // result before using it.
    TfScriptEdit *open(const QString &path)
    {
        return qobject_cast<TfScriptEdit *>(window->OpenFile(path));
    }
    QStringList texts() const
    {
        QStringList all;
        for (const auto &message : messages.messages())
            all << message.text;
        return all;
    }

    QTemporaryDir dir;
    // Declared before the ScopedNotifier that refers to it, so it is destroyed after it.
    platform::TestNotifier messages;
    platform::ScopedNotifier scoped{messages};
    // The window holds this object's address. Members are destroyed in reverse order, so setup
    // goes first, then window, then dm.
    Tdm dm;
    std::unique_ptr<TfVextron> window;
    std::unique_ptr<TfSetup> setup;
};

TEST_F(ScriptEditFormTest, AScriptOpensWithItsHeaderAndSavesItsEdits)
{
    const QString path = writeScript("Line1.vsf", {"WAIT 100 ;wait for the jig", ":start", "TargetAutoProg $Demo$"});
    TfScriptEdit *editor = open(path);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Vextron Script Editor - ") + path);
    EXPECT_EQ(editor->edScriptName->text(), QStringLiteral("Board test"));
    EXPECT_EQ(editor->edAuthor->text(), QStringLiteral("Ann"));
    EXPECT_EQ(editor->dtUpdateDate->dateTime(), QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
    // Three lines were written; the fourth is the checksum line added by the write.
    ASSERT_EQ(editor->ScriptLines().size(), 4);
    EXPECT_TRUE(editor->ScriptLines().last().startsWith(QStringLiteral("CRC ")));
    EXPECT_EQ(editor->sbLock->text(), QStringLiteral("Edit"));
    EXPECT_FALSE(editor->Modified());
    EXPECT_TRUE(messages.messages().isEmpty()) << texts().join('\n').toStdString();
    vextest::saveSnapshot(editor->window(), QStringLiteral("ScriptEditor"));

    // "|" separates the header's fields: the description refuses it.
    vextest::typeInto(editor->edScriptName, QStringLiteral("Board|test"));
    EXPECT_EQ(editor->edScriptName->text(), QStringLiteral("Boardtest"));
    EXPECT_TRUE(editor->Modified());

    // The two blanks typed between DELAY and 5 are on purpose: the file read back below holds
    // "DELAY 5" with one, so saving tidies the line.
    editor->memScript->setFocus();
    editor->memScript->moveCursor(QTextCursor::Start);
    QTest::keyClicks(editor->memScript, QStringLiteral("DELAY  5"));
    QTest::keyClick(editor->memScript, Qt::Key_Return);
    // The status shows line and column counted from 1: after Return the caret stands at the start
    // of the second line.
    EXPECT_EQ(editor->sbCaret->text(), QStringLiteral("Line:   2   Col:   1"));
    ASSERT_TRUE(editor->Save());
    EXPECT_FALSE(editor->Modified());
    // A new document reads the file from disk, so the checks below don't rest on what the editor
    // still holds in memory. The old first line is now the second one, pushed down by the Return.
    TScriptEdit reread;
    reread.SetFileName(path);
    const TScriptEdit::TLoaded loaded = reread.Read();
    EXPECT_EQ(loaded.header.Description, QStringLiteral("Boardtest"));
    ASSERT_GE(loaded.lines.size(), 2);
    EXPECT_EQ(loaded.lines[0], QStringLiteral("DELAY 5"));
    EXPECT_EQ(loaded.lines[1], QStringLiteral("WAIT 100 ;wait for the jig"));
}

// The keywords keep their colour when the text is read back after a save.
TEST_F(ScriptEditFormTest, KeywordsStayColouredAfterASave)
{
    const QString path = writeScript("Line1.vsf", {"ResetZeno", "TargetAutoProg $Demo$"});
    TfScriptEdit *editor = open(path);
    ASSERT_NE(editor, nullptr);
    // Looks at the extra formats on the first line's layout, where a highlighter puts its colours
    // without changing the document. The script's first line therefore has to be one that gets
    // coloured, here ResetZeno.
    const auto coloured = [editor] {
        return !editor->memScript->document()->firstBlock().layout()->formats().isEmpty();
    };
    // Waits rather than checks at once, since the colours may come only after the event loop has
    // run.
    ASSERT_TRUE(vextest::waitUntil(coloured)) << "colours when it opens";
    editor->memScript->moveCursor(QTextCursor::End);
    // A blank at the end marks the text as changed but leaves the first line, which the check
    // looks at, untouched.
    QTest::keyClicks(editor->memScript, QStringLiteral(" "));
    ASSERT_TRUE(editor->Modified());
    window->actSave->trigger();
    EXPECT_FALSE(editor->Modified());
    EXPECT_TRUE(vextest::waitUntil(coloured)) << "colours after the save";
}

TEST_F(ScriptEditFormTest, TheDemoScriptOpensAsAValidScript)
{
    const vextest::SimDemo demo = vextest::writeSimDemo(dir.filePath("demo"), VEXCONSOLE_PATH);
    TfScriptEdit *editor = open(demo.script);
    ASSERT_NE(editor, nullptr);
    // An empty list means the header and checksum of the generated script were accepted: a script
    // lacking its checksum line would have left a message here.
    EXPECT_TRUE(messages.messages().isEmpty()) << texts().join('\n').toStdString();
    EXPECT_EQ(editor->edScriptName->text(), QStringLiteral("Demo"));
    EXPECT_FALSE(editor->Modified());
    EXPECT_TRUE(editor->ScriptLines().last().startsWith(QStringLiteral("CRC ")));
}

TEST_F(ScriptEditFormTest, ACancelledSaveAsKeepsTheWindowAndItsText)
{
    window->Documents().NewFile(DocumentKinds::Script);
    auto *editor = qobject_cast<TfScriptEdit *>(window->Documents().Active());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->State().ScriptName(), QStringLiteral("Untitled"));
    editor->memScript->setFocus();
    QTest::keyClicks(editor->memScript, QStringLiteral("WAIT 1"));
    ASSERT_TRUE(editor->Modified());

    // The answer and the dialog's handler must both be in place before close(), which runs the
    // question and the Save As dialog and returns only when they are done.
    messages.queueAnswer(mrYes); // save before quitting
    // The reject is queued, so it runs from the dialog's own event loop and not while the dialog
    // is still opening.
    vextest::whenModalOpens([](QWidget *dialog) { QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection); });
    editor->parentWidget()->close();
    EXPECT_TRUE(texts().contains(QStringLiteral("Failed to save file!"))) << texts().join('\n').toStdString();
    // The close was called off: the subwindow is still there, and the text below is unchanged.
    ASSERT_EQ(window->mdiArea->subWindowList().size(), 1);
    EXPECT_EQ(editor->memScript->toPlainText(), QStringLiteral("WAIT 1"));
}

// Save As opens on the script's own folder, wherever Vextools was started.
TEST_F(ScriptEditFormTest, SaveAsOpensInTheScriptsFolder)
{
    QDir(dir.path()).mkpath(QStringLiteral("line"));
    const QString path = writeScript(QStringLiteral("line/Line1.vsf"), {"WAIT 1"});
    TfScriptEdit *editor = open(path);
    ASSERT_NE(editor, nullptr);
    // Starts catching before the dialog is built, as a missing picture would be reported while it
    // is put together.
    WarningsSeen warnings;
    WarningsSeen::seen().clear();
    // The start value "(none)" tells a dialog without the name box apart from one whose box is
    // empty.
    QString shown, nameBox = QStringLiteral("(none)");
    vextest::whenModalOpens([&](QWidget *dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
            shown = files->directory().absolutePath();
            // "fileNameEdit" is the object name of the name box in Qt's own file dialog; a native
            // dialog has no such child.
            if (auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                nameBox = name->text();
        }
        // Outside the cast, so a modal of another kind is closed too and SaveAs() can return.
        dialog->close();
    });
    messages.queueAnswer(mrOk); // "Failed to save file!"
    // An empty string is how SaveAs() reports that nothing was saved.
    EXPECT_TRUE(editor->SaveAs().isEmpty());
    EXPECT_EQ(shown, QFileInfo(path).absolutePath());
    // The script's own name, never its folder's.
    EXPECT_EQ(nameBox, QStringLiteral("Line1.VSF"));
    // The dialog has a picture for each of its places.
    EXPECT_FALSE(WarningsSeen::seen().join(u'\n').contains(QStringLiteral("null pixmap")))
        << WarningsSeen::seen().join(u'\n').toStdString();
}

// Whatever name is typed, the script is saved as a .VSF file, which the
// title, Reopen and the dialog's filter then show.
TEST_F(ScriptEditFormTest, SaveAsAlwaysWritesAVsfFile)
{
    QDir(dir.path()).mkpath(QStringLiteral("scr2"));
    const QString path = writeScript(QStringLiteral("scr2/Line1.VSF"), {"WAIT 1"});
    // The name is cut at its first dot and given .VSF: "scr2" has no dot and only gains the
    // ending, "copy.txt" loses .txt, and "two.dots.vsf" becomes "two.VSF", not "two.dots.VSF". The
    // first case also carries the same name as its folder.
    const struct {
        const char *typed;
        const char *written;
    } cases[] = {{"scr2", "scr2.VSF"}, {"copy.txt", "copy.VSF"}, {"two.dots.vsf", "two.VSF"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Opened anew in each round, because after SaveAs() the editor stands for the file just
        // written and not for Line1.VSF.
        TfScriptEdit *editor = open(path);
        ASSERT_NE(editor, nullptr);
        const QString written = dir.filePath(QStringLiteral("scr2/") + QLatin1String(c.written));
        vextest::whenFileDialogOpens(dir.filePath(QStringLiteral("scr2/") + QLatin1String(c.typed)));
        EXPECT_EQ(editor->SaveAs(), written) << texts().join('\n').toStdString();
        EXPECT_TRUE(QFileInfo(written).isFile());
        EXPECT_FALSE(QFileInfo(dir.filePath(QStringLiteral("scr2/scr2"))).isFile()) << "a file without .VSF";
        EXPECT_TRUE(editor->windowTitle().endsWith(QStringLiteral("/scr2/") + QLatin1String(c.written)))
            << editor->windowTitle().toStdString();
        // The newest entry comes first in the list; it is trimmed because only the path in it is
        // compared.
        EXPECT_EQ(window->State().MRUList.first().trimmed(), written);
        window->mdiArea->closeAllSubWindows();
    }
}

TEST_F(ScriptEditFormTest, AReadOnlyFileOpensLockedAndCtrlShiftSTogglesTheLock)
{
    // The permissions are taken away after writing and before opening, since the editor's lock at
    // opening follows from the file being read-only.
    const QString path = writeScript("Locked.vsf", {"WAIT 1"});
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser);
    TfScriptEdit *editor = open(path);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->windowTitle().endsWith(QStringLiteral(" (Read Only)")));
    EXPECT_EQ(editor->sbLock->text(), QStringLiteral("Read Only"));
    EXPECT_TRUE(editor->memScript->isReadOnly());
    EXPECT_FALSE(editor->panHeader->isEnabled());

    // The shortcut frees the text only. The lock goes from Read Only to Edit and back, while the
    // header panel follows the file and stays disabled.
    QTest::keyClick(editor->memScript, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor->sbLock->text(), QStringLiteral("Edit"));
    EXPECT_FALSE(editor->memScript->isReadOnly());
    EXPECT_FALSE(editor->panHeader->isEnabled()) << "the header stays locked on a read-only file";
    QTest::keyClick(editor->memScript, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor->sbLock->text(), QStringLiteral("Read Only"));
    // Ctrl+Shift+S doesn't change the file on disk, so a save still has to go to another name.
    EXPECT_TRUE(editor->State().NeedsSaveAs());
    // Made writable again, because on some platforms a read-only file can't be deleted with the
    // temporary folder.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(ScriptEditFormTest, TheWheelMovesTheScriptOneLineAStep)
{
    // Enough lines to overflow the view; a text that fits would have nothing to scroll.
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("WAIT %1").arg(i);
    TfScriptEdit *editor = open(writeScript("Long.vsf", lines));
    ASSERT_NE(editor, nullptr);
    // Sends the event straight to the viewport, which is where a scroll area receives the wheel. A
    // delta of 120 is one notch of a common mouse wheel, and a negative one scrolls down.
    const auto wheel = [editor](int delta) {
        QWidget *view = editor->memScript->viewport();
        const QPointF at(view->width() / 2.0, view->height() / 2.0);
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
    };
    wheel(-120);
    wheel(-120);
    // TopLine() counts from 0: two notches down lead from 0 to 2, and one back up to 1. With Qt's
    // usual three lines a notch it would be 6 and then 3.
    EXPECT_EQ(editor->memScript->TopLine(), 2);
    wheel(120);
    EXPECT_EQ(editor->memScript->TopLine(), 1);
}

TEST_F(ScriptEditFormTest, InsertCommandPutsItsLineBeforeTheCaretsLine)
{
    TfScriptEdit *editor = open(writeScript("Insert.vsf", {"WAIT 1", "DELAY 2"}));
    ASSERT_NE(editor, nullptr);
    // Lines count from 0 here, so the caret goes to "DELAY 2" and the new line is expected between
    // the two.
    editor->memScript->SetCurrentLine(1);
    QAction *targetInitSpi = nullptr;
    // findChildren() also searches submenus, so the command is found however deeply the menu nests
    // it.
    for (QAction *action : editor->pmInsert->findChildren<QAction *>())
        if (action->text() == QLatin1String("TargetInitSPI"))
            targetInitSpi = action;
    ASSERT_NE(targetInitSpi, nullptr);
    targetInitSpi->trigger();
    // Only the first three lines are compared, which leaves out anything after the script's own
    // text, such as the checksum line.
    EXPECT_EQ(editor->ScriptLines().mid(0, 3), (QStringList{"WAIT 1", "TargetInitSPI", "DELAY 2"}));
    EXPECT_TRUE(editor->Modified());
}

TEST_F(ScriptEditFormTest, PrintShowsTheTitleAndTheScript)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    TfScriptEdit *editor = open(writeScript("Print.vsf", {"WAIT 100", "TargetAutoProg $Demo$"}));
    ASSERT_NE(editor, nullptr);
    const QString pdf = dir.filePath("print.pdf");
    // A file name ending in .pdf makes QPrinter write a PDF, so no printer is needed for this
    // test.
    editor->Printer().setOutputFileName(pdf);
    editor->actPrint->trigger();
    // The "-" sends the text to standard output, which runTool() returns; no value means the tool
    // failed to deliver, and the test stops.
    const std::optional<QByteArray> output = vextest::runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(output.has_value());
    // pdftotext runs blanks together.
    const QString printed = QString::fromUtf8(*output);
    // The title line is put together from the header that writeScript() stored: description,
    // version, date as day/month/year without the time, and author.
    EXPECT_TRUE(printed.startsWith(QStringLiteral("Board test Version - 1.0 updated 17/12/2026 by Ann\n")))
        << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("WAIT 100"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("TargetAutoProg $Demo$"))) << printed.toStdString();
}

// On a machine with no printer the print cannot start, and says so.
TEST_F(ScriptEditFormTest, PrintWithNoPrinterSaysSo)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has a printer, which the test would print on";
    TfScriptEdit *editor = open(writeScript("Print.vsf", {"WAIT 100"}));
    ASSERT_NE(editor, nullptr);
    // The whole list of texts is compared below, so it may hold nothing but the message about
    // printing.
    messages.clear();
    editor->actPrint->trigger();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("No printer is available to print ") + editor->windowTitle() + u'.'});
}

TEST_F(ScriptEditFormTest, AScrambledScriptWithAWrongChecksumOpensReadOnlyAndIsNeverSavedOverItself)
{
    // Damages done to the unscrambled lines of a written script.
    struct Damage {
        // Names the damage in the output of a failed check.
        const char *what;
        // Gets the lines unscrambled and changes them in place; the caller scrambles them again.
        std::function<void(QStringList &)> apply;
        QString message;
    };
    const Damage damages[] = {
        {"its checksum changed by one",
         [](QStringList &lines) {
             // The number starts after the four characters of "CRC ", so "CRC 1234" would become
             // "CRC 1235". The line is still recognised as a checksum, only with a wrong value.
             for (QString &line : lines)
                 if (line.startsWith(QStringLiteral("CRC ")))
                     line = QStringLiteral("CRC %1").arg(line.mid(4).toInt() + 1);
         },
         kCrcBad},
        // One bit of the first byte and of the checksum line's first: the
        // marks of a script are gone, the scrambled text stays.
        {"the first byte of its header and of its checksum line changed",
         [](QStringList &lines) {
             // Lowering the code by one turns the C of "CRC " (67) into B (66). No line then
             // starts with "CRC ", so the load reports a missing entry instead of a bad one.
             lines.first()[0] = QChar(lines.first()[0].unicode() - 1);
             for (QString &line : lines)
                 if (line.startsWith(QStringLiteral("CRC ")))
                     line[0] = QChar(line[0].unicode() - 1);
         },
         QStringLiteral("Failed to find a CRC entry.")},
    };
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.what);
        // Writes the file afresh in each round, so the damage of the round before doesn't add up.
        const QString path = writeScript("demo.vsf", {"WAIT 1", "DELAY 2"});
        QStringList lines = ScriptFileLines(vextest::readAll(path));
        // The same call scrambles and unscrambles: the first makes the lines readable for the
        // damage, the second puts them back in the form the file is stored in.
        EncodeDecode(lines);
        damage.apply(lines);
        EncodeDecode(lines);
        // Latin-1 writes one byte for each character, which keeps the scrambled characters as they
        // were.
        vextest::writeFile(path, ScriptText(lines).toLatin1());
        // Kept to prove, byte for byte, that the refused save left the file alone.
        const QByteArray stored = vextest::readAll(path);

        messages.clear();
        TfScriptEdit *editor = open(path);
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.messages()[0].text.contains(damage.message)) << texts().join('\n').toStdString();
        EXPECT_TRUE(messages.messages()[0].text.contains(TScriptEdit::kUnreadable));
        EXPECT_FALSE(editor->Modified());
        EXPECT_TRUE(editor->memScript->isReadOnly());
        EXPECT_TRUE(editor->windowTitle().endsWith(QStringLiteral(" (Read Only)")));

        // Unlocked and typed into, then closed with Yes: Save As refuses the
        // file itself, and the window stays.
        QTest::keyClick(editor->memScript, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClicks(editor->memScript, QStringLiteral("x"));
        ASSERT_TRUE(editor->Modified());
        messages.clear();
        messages.queueAnswer(mrYes); // save before quitting
        vextest::whenFileDialogOpens(path);
        editor->parentWidget()->close();
        // Refused at once: no question whether to replace what is refused.
        EXPECT_TRUE(texts().contains(TScriptEdit::kUnreadable)) << texts().join('\n').toStdString();
        EXPECT_FALSE(texts().join('\n').contains(QStringLiteral("Do you want to replace it?")));
        // The queued Yes has been used up, so the question about saving was really asked and the
        // refusal came after it.
        EXPECT_EQ(messages.pendingAnswers(), 0);
        EXPECT_EQ(vextest::readAll(path), stored);
        ASSERT_EQ(window->mdiArea->subWindowList().size(), 1);
        // Without this, closing would ask about saving again, and the next round needs the area
        // empty.
        editor->memScript->document()->setModified(false);
        window->mdiArea->closeAllSubWindows();
    }
}

TEST_F(ScriptEditFormTest, ALoadMessageShowsOverTheWindowAtItsSize)
{
    // Notes the size of the newest window when a message shows.
    struct SizeAtMessage final : platform::Notifier {
        QMdiArea *area = nullptr;
        QSize size;
        TModalResult showMessage(const QString &, TMsgDlgType, TMsgDlgButtons) override
        {
            // With no window open yet the size stays invalid and the comparison at the end fails.
            // The list is in order of creation by default, so its last entry is the newest window.
            if (!area->subWindowList().isEmpty())
                size = area->subWindowList().constLast()->size();
            return mrOk;
        }
    } sizes;
    // Set before the file is opened, since showMessage() uses the pointer without checking it.
    sizes.area = window->mdiArea;
    // For the rest of this test messages go to sizes and not to the fixture's list.
    platform::ScopedNotifier noting(sizes);
    const QString path = dir.filePath("Hand.vsf");
    // A plain line without a checksum is enough to bring up a message during the load.
    vextest::writeFile(path, "WAIT 1\r\n");
    TfScriptEdit *editor = open(path);
    ASSERT_NE(editor, nullptr);
    // Equal sizes mean the window already had its final size when the message came up.
    EXPECT_EQ(sizes.size, editor->parentWidget()->size());
}

TEST_F(ScriptEditFormTest, AHandWrittenScriptWithoutChecksumShowsItsTextMarkedChanged)
{
    const QString path = dir.filePath("Hand.vsf");
    vextest::writeFile(path, "WAIT 1\r\nDELAY 2\r\n");
    TfScriptEdit *editor = open(path);
    ASSERT_NE(editor, nullptr);
    // Asserted before the first message is read, as the index would be out of range on an empty
    // list.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("Failed to find a CRC entry.")));
    EXPECT_EQ(editor->memScript->toPlainText(), QStringLiteral("WAIT 1\nDELAY 2"));
    // Nothing was typed, yet the text counts as changed and can be edited, unlike the scrambled
    // script with a wrong checksum, which opens unchanged and locked.
    EXPECT_TRUE(editor->Modified());
    EXPECT_FALSE(editor->memScript->isReadOnly());
}

} // namespace
