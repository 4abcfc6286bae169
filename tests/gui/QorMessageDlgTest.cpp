/*
 * Answers message boxes as a user would and checks the result, text and layout they give. A box
 * blocks its caller until it is answered, so a test first registers a callback with whenModalOpens
 * and then makes the blocking call; the callback inspects the form and has to close it, or the
 * call would not return. The fixtures install a notifier for the length of a test, and
 * CustomMBTest adds a panel that its owner lends to the box.
 */
#include "Common/forms/QorMessageDlg.h"

#include "ClippedText.h"
#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

class QorMessageDlgTest : public ::testing::Test {
protected:
    // Declared before installed, which refers to it: members are destroyed in reverse order, so
    // the notifier outlives its installation.
    TQorNotifier gui;
    platform::ScopedNotifier installed{gui};
};

TMessageForm *formOf(QWidget *dialog)
{
    // A box of another type is recorded as a failure and null is returned. ASSERT cannot be used
    // here, because it returns without a value.
    auto *form = qobject_cast<TMessageForm *>(dialog);
    EXPECT_NE(form, nullptr);
    return form;
}

TEST_F(QorMessageDlgTest, ResultIsTheButtonPressedOrTheKeyboardsChoice)
{
    // The answer runs while the box is open and must leave it closed; expected is what the
    // blocking call then returns.
    struct Case {
        const char *what;
        TMsgDlgButtons buttons;
        std::function<void(TMessageForm *)> answer;
        TModalResult expected;
    };
    // On a Yes and No box Escape gives mrNo, yet closing the window gives mrCancel although no
    // Cancel button was asked for.
    const Case cases[] = {
        {"click No", {mbYes, mbNo}, [](TMessageForm *f) { f->Button(mbNo)->click(); }, mrNo},
        {"Enter takes Yes", {mbYes, mbNo}, [](TMessageForm *f) { QTest::keyClick(f, Qt::Key_Return); }, mrYes},
        {"Escape takes No", {mbYes, mbNo}, [](TMessageForm *f) { QTest::keyClick(f, Qt::Key_Escape); }, mrNo},
        {"Escape takes Cancel", {mbOK, mbCancel},
         [](TMessageForm *f) { QTest::keyClick(f, Qt::Key_Escape); }, mrCancel},
        {"Enter takes OK", {mbOK, mbCancel}, [](TMessageForm *f) { QTest::keyClick(f, Qt::Key_Return); }, mrOk},
        {"mnemonic", {mbAbort, mbRetry, mbIgnore},
         [](TMessageForm *f) { QTest::keyClick(f, Qt::Key_I, Qt::AltModifier); }, mrIgnore},
        {"Escape without a cancel button does nothing", {mbAbort, mbIgnore},
         [](TMessageForm *f) {
             // Neither No nor Cancel is on offer for Escape to pick, so Abort has to be clicked to
             // let the call return.
             QTest::keyClick(f, Qt::Key_Escape);
             EXPECT_TRUE(f->isVisible());
             f->Button(mbAbort)->click();
         },
         mrAbort},
        {"closing the window", {mbYes, mbNo}, [](TMessageForm *f) { f->close(); }, mrCancel},
        {"no buttons means OK", {}, [](TMessageForm *f) { f->Button(mbOK)->click(); }, mrOk},
        {"Help shows the help and leaves the box open", {mbYes, mbNo, mbHelp},
         [](TMessageForm *f) {
             int shown = 0;
             // The handler refers to the local counter, so it is replaced by an empty one before
             // this lambda ends.
             SetMessageHelp([&shown] { ++shown; });
             ASSERT_NE(f->Button(mbHelp), nullptr);
             EXPECT_EQ(f->Button(mbHelp)->text(), "&Help");
             f->Button(mbHelp)->click();
             SetMessageHelp({});
             EXPECT_EQ(shown, 1);
             EXPECT_TRUE(f->isVisible());
             vextest::saveSnapshot(f, "QorMessageDlg_Help");
             f->Button(mbNo)->click();
         },
         mrNo},
    };
    for (const Case &c : cases) {
        vextest::whenModalOpens([&](QWidget *dialog) { c.answer(formOf(dialog)); });
        EXPECT_EQ(QorMessageDlg("Question?", mtConfirmation, c.buttons), c.expected) << c.what;
    }
}

TEST_F(QorMessageDlgTest, CaptionIconAndTextFollowTheType)
{
    vextest::whenModalOpens([](QWidget *dialog) {
        TMessageForm *form = formOf(dialog);
        EXPECT_EQ(form->windowTitle(), "Error");
        EXPECT_EQ(form->Message()->text(), "Cannot open COM5.\nThe port is in use.");
        EXPECT_EQ(form->Button(mbYes)->text(), "&Yes");
        EXPECT_EQ(form->Button(mbOK), nullptr);
        vextest::saveSnapshot(form, "QorMessageDlg_Error");
        // A dialog box: the window manager offers no resize grip band.
        EXPECT_EQ(form->minimumSize(), form->maximumSize());
        form->Button(mbYes)->click();
    });
    QorMessageDlg("Cannot open COM5.\nThe port is in use.", mtError, {mbYes, mbNo});
}

// The suite's reports, written for the tab stops of the boxes they were made
// for: each block of rows shows its values in one column.
TEST_F(QorMessageDlgTest, ReportRowsShowTheirValuesInOneColumn)
{
    // Labels of different length need different numbers of tabs: in the first report "Result:"
    // takes two where the longer "Operation:" takes one.
    const char *const reports[] = {
        "Operation:\tProject Compilation\nResult:\t\tPASS\n\nSource file:\tBOARD.ZENO\nCompiled file:\tBOARD.PRJ\n"
        "Path:\t\t/home/user/board/",
        "Operation:\t\tProject Upload and Verify\nResult:\t\t\tPASS\nCollection:\t\tline.ZNC",
        "\nOperation:\tProject Upload and Verify\nResult:\t\tFAIL\nProject Name:\tline.ZNC\nPath:\t\t/home/user/line",
    };
    for (const char *report : reports) {
        SCOPED_TRACE(report);
        // Shown without a modal loop, so no callback is needed to answer it.
        TMessageForm form(QString::fromLatin1(report), mtInformation, {mbOK});
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        const QList<vextest::ClippedText> clipped = vextest::findClippedTexts(&form);
        EXPECT_TRUE(clipped.isEmpty()) << vextest::describeClippedTexts(clipped).toStdString();
    }
}

TEST_F(QorMessageDlgTest, MessagesGoThroughTheCurrentNotifier)
{
    // Takes over from the fixture's notifier until the test ends. The answer comes from the
    // recorder's queue, so it must be queued before the call and no callback is registered.
    platform::TestNotifier recorder;
    platform::ScopedNotifier scoped(recorder);
    recorder.queueAnswer(mrNo);
    EXPECT_EQ(QorMessageDlg("Overwrite?", mtConfirmation, {mbYes, mbNo}, 42), mrNo);
    ASSERT_EQ(recorder.messages().size(), 1);
    EXPECT_EQ(recorder.messages().first().text, "Overwrite?");
}

// A caller's form holding the panel of a custom box.
class CustomMBTest : public QorMessageDlgTest {
protected:
    // The button starts without a parent; the layout makes it a child of the panel, which is a
    // child of owner. Destroying owner frees both, so the panel must be back with it by then.
    CustomMBTest()
    {
        panel->setFrameShape(QFrame::Panel);
        auto *layout = new QVBoxLayout(panel);
        layout->addWidget(closeButton);
        QObject::connect(closeButton, &QPushButton::clicked, [] { HideCustomMB(); });
        panel->setGeometry(0, 0, 300, 60);
        panel->hide();
    }

    QWidget owner;
    QFrame *panel = new QFrame(&owner);
    QPushButton *closeButton = new QPushButton("View Log");
};

TEST_F(CustomMBTest, PanelSitsBetweenTextAndButtonAndGoesBackToItsOwner)
{
    int firstWidth = 0;
    vextest::whenModalOpens([&](QWidget *dialog) {
        TMessageForm *form = formOf(dialog);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_TRUE(form->isAncestorOf(panel));
        EXPECT_EQ(panel->frameShape(), QFrame::NoFrame);
        EXPECT_EQ(panel->height(), 60);
        // Mapped into the form, because the panel's own position is relative to its parent, which
        // need not be the form itself.
        const int panelTop = panel->mapTo(form, QPoint(0, 0)).y();
        EXPECT_GE(panelTop, form->Message()->geometry().bottom());
        EXPECT_LE(panelTop + panel->height(), form->Button(mbOK)->geometry().top());
        EXPECT_GE(form->width(), 300 + 62);
        firstWidth = form->width();
        vextest::saveSnapshot(form, "CustomMB");
        closeButton->click();
    });
    // Closing from inside the panel through HideCustomMB gives mrCancel, which a caller can tell
    // from a click on OK.
    EXPECT_EQ(CustomMB("Build complete.", mtInformation, panel, false), mrCancel);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->parentWidget(), &owner);

    // The panel's first width holds for later boxes.
    panel->resize(600, 60);
    // The panel is now twice as wide, yet the form must come out as wide as in the first call, so
    // the two calls cannot change places.
    vextest::whenModalOpens([&](QWidget *dialog) {
        EXPECT_EQ(dialog->width(), firstWidth);
        formOf(dialog)->Button(mbOK)->click();
    });
    EXPECT_EQ(CustomMB("Build complete.", mtInformation, panel, false), mrOk);
}

TEST_F(CustomMBTest, FullWidthPanelSpansTheForm)
{
    vextest::whenModalOpens([&](QWidget *dialog) {
        TMessageForm *form = formOf(dialog);
        EXPECT_LT(panel->mapTo(form, QPoint(0, 0)).x(), form->Message()->geometry().left());
        vextest::saveSnapshot(form, "CustomMB_FullWidth");
        form->Button(mbOK)->click();
    });
    EXPECT_EQ(CustomMB("Build complete.", mtInformation, panel, true), mrOk);
}

TEST_F(CustomMBTest, PanelOfHeightZeroGivesThePlainBox)
{
    // Zero height asks for no panel: it stays hidden and the box is answered as usual.
    panel->resize(300, 0);
    vextest::whenModalOpens([&](QWidget *dialog) {
        EXPECT_FALSE(panel->isVisible());
        formOf(dialog)->Button(mbOK)->click();
    });
    EXPECT_EQ(CustomMB("Nothing to add.", mtInformation, panel, false), mrOk);
}

TEST_F(CustomMBTest, ResizeLaysTheOpenBoxOutForTheNewHeight)
{
    vextest::whenModalOpens([&](QWidget *dialog) {
        const int before = dialog->height();
        panel->resize(panel->width(), 120);
        // The caller resizes the panel first, then this call fits the form to it: from 60 to 120
        // the form grows by 60.
        ResizeCustomMB(panel);
        const QRect grown = dialog->geometry();
        EXPECT_EQ(grown.height(), before + 60);
        EXPECT_EQ(panel->height(), 120);
        // A second call at the same height must neither add the growth again nor move the window.
        ResizeCustomMB(panel);
        EXPECT_EQ(dialog->geometry(), grown);
        formOf(dialog)->Button(mbOK)->click();
    });
    CustomMB("Testing.", mtInformation, panel, false);
}

TEST(CustomMBClosed, HideAndResizeWithoutAnOpenBoxDoNothing)
{
    QFrame panel;
    // With no box open both calls must simply return; getting as far as SUCCEED is the check.
    HideCustomMB();
    ResizeCustomMB(&panel);
    SUCCEED();
}

TEST(AddBoldEntry, AppendsABoldLineAndLeavesOtherStylesOn)
{
    QTextEdit edit;
    edit.setPlainText("Report");
    // Italic is set as the typing format to show that bold is added to the current style and that
    // bold alone is taken off afterwards.
    QTextCharFormat italic;
    italic.setFontItalic(true);
    edit.setCurrentCharFormat(italic);

    AddBoldEntry(&edit, "Summary");
    EXPECT_EQ(edit.toPlainText(), "Report\nSummary");
    const QTextBlock last = edit.document()->lastBlock();
    EXPECT_EQ(last.begin().fragment().charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(last.begin().fragment().charFormat().fontItalic());
    EXPECT_NE(edit.currentCharFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(edit.currentCharFormat().fontItalic());

    QTextEdit empty;
    AddBoldEntry(&empty, "First");
    EXPECT_EQ(empty.toPlainText(), "First") << "the first line needs no line break";
}

} // namespace
