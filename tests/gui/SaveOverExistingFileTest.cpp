// Saving onto a file that exists, through Vextools' File > Save As: the
// script editor asks before replacing a script, No keeps it and offers the
// dialog again; the script builder, which asks itself, asks once.
#include "Common/UtilsVCL.h"
#include "Common/database/DataModule.h"
#include "Common/engine/ScriptEdit.h"
#include "components/widgets/ColMemo.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/mainwindow/Documents.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/scriptbuilder/ScriptBuilderForm.h"
#include "mainprogram/settings/Setup.h"
#include "mainprogram/tools/ScriptEdit.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"
#include "platform/VXInifiles.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Drives File > Save As in the real main window while a recording notifier stands in for the
// program's message boxes. SetUp clears the stored settings and the static window registry, then
// builds the window. Each test queues its answers and arms a hook for the file dialog before it
// triggers actSaveAs, because the dialog runs inside that call. Afterwards it compares the
// recorded questions and the files on disk. qtQuestions counts boxes Qt opens by itself; it has to
// stay 0, as the program's own question goes through messages.
class SaveOverExistingFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(platform::registryRootFolder(platform::RegistryRoot::CurrentUser)).removeRecursively();
        TDocumentWindows::Clear();
        RegisterScriptWindows();
        RegisterScriptBuilderWindows();
        window = std::make_unique<TfVextron>(QStringList{"/AUTORUN"});
        window->SetDataModule(&dm);
        setup = std::make_unique<TfSetup>(window->State(), nullptr);
        window->SetSetupDialog(setup.get());
        window->Documents().ScreenWidth = 1280;
        vextest::showActive(window.get());
        // A question from Qt's own dialog would be a second one: it is
        // counted and answered, so the test never waits on it.
        vextest::whenModalOpens([](QWidget *dialog) { return qobject_cast<QMessageBox *>(dialog) != nullptr; },
                                [this](QWidget *box) {
                                    ++qtQuestions;
                                    static_cast<QMessageBox *>(box)->accept();
                                });
    }
    void TearDown() override
    {
        // Typed text would make an editor count as changed, so its flag is dropped before the
        // windows close; the queued No is there for a question from another kind of window.
        for (QMdiSubWindow *child : window->mdiArea->subWindowList()) {
            if (auto *editor = qobject_cast<TfScriptEdit *>(child->widget()))
                editor->memScript->document()->setModified(false);
        }
        messages.queueAnswer(mrNo);
        window->mdiArea->closeAllSubWindows();
        TDocumentWindows::Clear();
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    QString replaceQuestion(const QString &file) const
    {
        return QDir::toNativeSeparators(file) + QStringLiteral(" already exists.\nDo you want to replace it?");
    }
    // Cancels the save dialog when it shows again after a question.
    void cancelTheDialogShownAfterTheQuestion()
    {
        vextest::whenModalOpens(
            [this](QWidget *dialog) {
                // The first save dialog opens while messages is still empty and is left alone;
                // only one that opens after a question matches. The reject is queued so that it
                // runs in the dialog's own event loop.
                return qobject_cast<QFileDialog *>(dialog) != nullptr && !messages.messages().isEmpty();
            },
            [](QWidget *dialog) { QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection); });
    }

    QTemporaryDir dir;
    platform::TestNotifier messages;
    // Members are destroyed in reverse order: scoped goes before the notifier it refers to, and
    // setup before the window whose State() it was built on.
    platform::ScopedNotifier scoped{messages};
    Tdm dm;
    std::unique_ptr<TfVextron> window;
    std::unique_ptr<TfSetup> setup;
    int qtQuestions = 0;
};

TEST_F(SaveOverExistingFileTest, TheScriptEditorAsksBeforeReplacingAScript)
{
    TScriptEdit existing;
    existing.SetFileName(path("mid.vsf"));
    QStringList lines;
    for (int i = 0; i < 202; ++i)
        lines << QStringLiteral("WAIT %1").arg(i);
    TScriptHeader header;
    header.UpdateDate = QDateTime(QDate(2026, 12, 1), QTime(9, 0));
    ASSERT_TRUE(existing.Write(lines, header, nullptr));
    // The bytes are kept to show that answering No leaves the file exactly as it was, not merely
    // readable.
    const QByteArray stored = vextest::readAll(path("mid.vsf"));

    window->Documents().NewFile(DocumentKinds::Script);
    auto *editor = qobject_cast<TfScriptEdit *>(window->Documents().Active());
    ASSERT_NE(editor, nullptr);
    editor->memScript->setFocus();
    QTest::keyClicks(editor->memScript, QStringLiteral("DELAY 5"));

    // Typed without its extension and in another case, the name still finds
    // the script: No keeps it, and the dialog shown again is cancelled.
    vextest::whenFileDialogOpens(path("MID"));
    messages.queueAnswer(mrNo);
    cancelTheDialogShownAfterTheQuestion();
    window->actSaveAs->trigger();
    // Two messages in this order: the question answered No, then the failure reported once the
    // second dialog is cancelled.
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages()[0].text, replaceQuestion(path("mid.vsf")));
    EXPECT_EQ(messages.messages()[1].text, QStringLiteral("Failed to save file!"));
    EXPECT_EQ(vextest::readAll(path("mid.vsf")), stored);
    EXPECT_TRUE(editor->Modified());

    messages.clear();
    vextest::whenFileDialogOpens(path("mid.vsf"));
    messages.queueAnswer(mrYes);
    window->actSaveAs->trigger();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, replaceQuestion(path("mid.vsf")));
    // existing still carries the file name, so Read() parses what Save As wrote; value(0) gives an
    // empty string if there is no line.
    const TScriptEdit::TLoaded replaced = existing.Read();
    EXPECT_TRUE(replaced.messages.isEmpty()) << replaced.messages.join('\n').toStdString();
    EXPECT_EQ(replaced.lines.value(0), QStringLiteral("DELAY 5"));
    EXPECT_EQ(qtQuestions, 0);
}

TEST_F(SaveOverExistingFileTest, TheScriptBuilderAsksOnceBeforeReplacingAProject)
{
    // Only Line.VSW has the Chip Erase key. Reading 1 from Other.VSW at the end therefore proves
    // that its content was replaced.
    vextest::writeFile(path("Line.VSW"), "[tsChipErase]\r\nEnable=1\r\n");
    vextest::writeFile(path("Other.VSW"), "[Notes]\r\n");
    ASSERT_NE(window->OpenFile(path("Line.VSW")), nullptr);

    vextest::whenFileDialogOpens(path("Other.VSW"));
    messages.queueAnswer(mrYes);
    window->actSaveAs->trigger();
    ASSERT_EQ(messages.messages().size(), 1);
    // The builder's wording, with the name in quotes, differs from the editor's, so a question
    // from the wrong place fails here too.
    EXPECT_EQ(messages.messages()[0].text, "The file '" + path("Other.VSW") + "' already exists.\nDo you want to replace it?");
    EXPECT_EQ(qtQuestions, 0);
    EXPECT_EQ(TVXIniFile(path("Other.VSW")).ReadString("tsChipErase", "Enable", ""), "1");
}

} // namespace
