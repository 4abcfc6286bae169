// The development suite window's operations, offscreen: a page's operation
// button reaches the suite's link check, Escape and the progress bar, and
// the result box's diagnostic panel opening and closing.
#include "mainprogram/devsuite/Atrium.h"

#include "Common/devices/DeviceList.h"
#include "Common/devsuite/Atrium.h"
#include "Common/devsuite/AtriumHost.h"
#include "Common/engine/ZenoScript.h"
#include "Common/forms/QorMessageDlg.h"
#include "mainprogram/devsuite/AtriumBufferPage.h"
#include "mainprogram/devsuite/AtriumOperationView.h"
#include "platform/Notifier.h"
#include "support/StandInMainWindowHost.h"
#include "support/TestSupport.h"

#include "AtriumWindowFixture.h"
#include "GuiInput.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

namespace {

// The panel is checked from inside the open box: the panel's button drives the height of both
// panel and form, and the way the box ends gives the call's result.
TEST(AtriumDiagnosticPanel, GrowsInTheResultBoxAndShrinksBack)
{
    TQorNotifier gui;
    platform::ScopedNotifier installed{gui};
    QWidget owner;
    auto *panel = new TfAtriumDiagnosticPanel(&owner);
    panel->reTarget->setPlainText(QStringLiteral("Device:\tATmega328P\nSignature:\t0x1E950F"));
    panel->reDiagnostic->setPlainText(QStringLiteral("Flash retries:\t0\nTarget voltage:\t3.30V"));
    // CustomMB blocks until its box closes, so the checks are handed over beforehand and run while
    // the box is open. The click on OK at their end is what lets the call return, with mrOk.
    vextest::whenModalOpens([&](QWidget *dialog) {
        auto *form = qobject_cast<TMessageForm *>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(panel->height(), 36);
        EXPECT_FALSE(panel->pcInfo->isVisible());
        // Taken before the first click as the base for the growth check: the panel goes from 36 to
        // 436, so the form has to gain at least those 400 pixels to show it whole.
        const int closedHeight = form->height();
        QTest::mouseClick(panel->btnDiagnostic, Qt::LeftButton);
        EXPECT_EQ(panel->height(), 436);
        EXPECT_TRUE(panel->pcInfo->isVisible());
        EXPECT_EQ(panel->btnDiagnostic->text(), QStringLiteral("Diagnostic Info <<"));
        EXPECT_GE(form->height(), closedHeight + 400);
        vextest::saveSnapshot(form, QStringLiteral("AtriumResultDiagnostic"));
        QTest::mouseClick(panel->btnDiagnostic, Qt::LeftButton);
        EXPECT_EQ(panel->height(), 36);
        EXPECT_EQ(panel->btnDiagnostic->text(), QStringLiteral("Diagnostic Info >>"));
        form->Button(mbOK)->click();
    });
    EXPECT_EQ(CustomMB(QStringLiteral("Operation:\tFLASH Read\nResult:\t\tPASS"), mtInformation, panel, false), mrOk);
}

class AtriumOperationView : public AtriumWindowFixture {
protected:
    void SetUp() override
    {
        AtriumWindowFixture::SetUp();
        writeBoard("ATmega328P");
    }
};

TEST_F(AtriumOperationView, ButtonsReachTheLinkCheckEscapeStopsAndProgressShows)
{
    auto *suite = new TfAtrium(&area, host, dir.filePath("Board.VDS"));
    suite->show();
    TfAtriumBufferPage *flash = suite->BufferPages[0];
    suite->pcWiz->setCurrentWidget(flash);
    TAtrium &state = suite->State();
    TZenoScript *engine = state.Host().Engine();
    ASSERT_NE(engine, nullptr);

    // No serial port is set up: the link check refuses with the port's message.
    engine->Coms().SetComNumber(0);
    // Emptied here so that the count of one message below belongs to the click alone.
    notifier.clear();
    QTest::mouseClick(flash->btnRead, Qt::LeftButton);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages()[0].text.startsWith(QStringLiteral("No valid communication ports")));
    EXPECT_FALSE(state.OperationRunning);

    // Escape is sent to the button that holds the focus, not to the window, so the key has to find
    // its way up to the suite.
    flash->btnRead->setFocus();
    // Switched on first, otherwise the false expected after Escape would prove nothing.
    engine->SetAutoProgram(true);
    QTest::keyClick(flash->btnRead, Qt::Key_Escape);
    EXPECT_TRUE(state.StopRequested);
    EXPECT_FALSE(engine->AutoProgram());

    // With 0 and 5 the bar runs to 4 and stands at 1: its maximum is one below the second
    // argument, its value one above the first.
    state.ScriptProgress(0, 5);
    EXPECT_EQ(suite->progress->maximum(), 4);
    EXPECT_EQ(suite->progress->value(), 1);
    vextest::saveSnapshot(suite, QStringLiteral("AtriumOperationProgress"));
}

} // namespace
