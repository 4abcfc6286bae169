/*
 * Walks a wizard with three steps through its buttons and keys and checks what it shows at each
 * stop. Two page controls work together: the outer one switches between welcome, steps and finish,
 * while the inner one holds the steps and has no active page on welcome or finish. Next and Back
 * move through the enabled steps and, past either end, move the outer control on. The tests read
 * both positions through outer() and step().
 */
#include "Common/forms/CBWiz97.h"

#include "components/widgets/CBPageControlEx.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A wizard with three step pages, as a derived wizard builds it.
class CBWiz97Test : public ::testing::Test {
protected:
    CBWiz97Test()
    {
        wizard.setWindowTitle("Calibrate Programmer Voltage");
        wizard.labWelcomeHeader->setText("Welcome to the Voltage\nCalibration Wizard");
        wizard.labWelcome->setText("This wizard will guide you through calibrating the programming voltage.");
        // Takes out the page at the front first, so that step i gets index i, which setTabToolTip
        // relies on.
        wizard.pcWizardSheets->removeTab(0);
        for (int i = 0; i < 3; ++i) {
            steps[i] = new QWidget;
            auto *layout = new QVBoxLayout(steps[i]);
            layout->addWidget(new QLabel(QString("Contents of step %1").arg(i + 1)));
            layout->addStretch();
            wizard.pcWizardSheets->addTab(steps[i], QString("Step %1").arg(i + 1));
            // Tab text, tool tip and help context come back as the wizard's header, sub-header and
            // HelpContext(); the third step has 100 + 2 = 102.
            wizard.pcWizardSheets->setTabToolTip(i, QString("Sub-header of step %1").arg(i + 1));
            TCBPageControlEx::SetHelpContext(steps[i], 100 + i);
        }
        // Shown once its pages are in place, and made active because Alt shortcuts work only in
        // the active window.
        vextest::showActive(&wizard);
    }

    QWidget *outer() const { return wizard.pcWiz->ActivePage(); }
    QWidget *step() const { return wizard.pcWizardSheets->ActivePage(); }
    // Real clicks, so a disabled button would leave the wizard where it is.
    void next() { QTest::mouseClick(wizard.btnNext, Qt::LeftButton); }
    void back() { QTest::mouseClick(wizard.btnBack, Qt::LeftButton); }

    TfCBWiz97 wizard;
    QWidget *steps[3] = {};
};

TEST_F(CBWiz97Test, StartsOnWelcomeWithoutAStep)
{
    EXPECT_EQ(outer(), wizard.tsWelcome);
    EXPECT_EQ(step(), nullptr);
    EXPECT_FALSE(wizard.btnBack->isEnabled());
    EXPECT_TRUE(wizard.btnNext->isDefault());
    EXPECT_TRUE(wizard.pcWiz->tabBar()->isHidden());
    vextest::saveSnapshot(&wizard, "CBWiz97_Welcome");
}

TEST_F(CBWiz97Test, WalksThroughTheStepsToFinishAndBack)
{
    next();
    EXPECT_EQ(outer(), wizard.tsWiz);
    EXPECT_EQ(step(), steps[0]);
    EXPECT_TRUE(wizard.btnBack->isEnabled());
    EXPECT_EQ(wizard.labWizHeader->text(), "Step 1");
    EXPECT_EQ(wizard.labWizSubHeader->text(), "Sub-header of step 1");
    EXPECT_EQ(wizard.HelpContext(), 100);
    vextest::saveSnapshot(&wizard, "CBWiz97_Step");

    // From step 1 two clicks reach step 3, the last, where the button still reads Next; the finish
    // text belongs to the finish page.
    next();
    next();
    EXPECT_EQ(step(), steps[2]);
    EXPECT_EQ(wizard.btnNext->text(), "&Next >");
    next();
    EXPECT_EQ(outer(), wizard.tsFinish);
    EXPECT_EQ(wizard.btnNext->text(), "&Finish");
    EXPECT_EQ(step(), nullptr);
    vextest::saveSnapshot(&wizard, "CBWiz97_Finish");

    // No step is current on the finish page, so Back has to choose one again: the last, together
    // with its header and help context.
    back();
    EXPECT_EQ(outer(), wizard.tsWiz);
    EXPECT_EQ(step(), steps[2]);
    EXPECT_EQ(wizard.btnNext->text(), "&Next >");
    EXPECT_EQ(wizard.labWizHeader->text(), "Step 3");
    EXPECT_EQ(wizard.HelpContext(), 102);
}

TEST_F(CBWiz97Test, DisabledStepIsSkippedBothWays)
{
    steps[1]->setEnabled(false);
    next();
    next();
    EXPECT_EQ(step(), steps[2]);
    back();
    EXPECT_EQ(step(), steps[0]);
    EXPECT_EQ(wizard.labWizHeader->text(), "Step 1");
}

TEST_F(CBWiz97Test, BackFromTheFirstStepReturnsToWelcomeAndNextStartsAgain)
{
    next();
    back();
    EXPECT_EQ(outer(), wizard.tsWelcome);
    EXPECT_EQ(step(), nullptr);
    EXPECT_FALSE(wizard.btnBack->isEnabled());
    EXPECT_TRUE(wizard.btnNext->isEnabled());
    next();
    EXPECT_EQ(outer(), wizard.tsWiz);
    EXPECT_EQ(step(), steps[0]);
}

TEST_F(CBWiz97Test, EveryArrivalOnAStepShowsItOnce)
{
    // The spy starts after the wizard is shown and so counts just the three moves below. Returning
    // to step 1 counts as a new arrival.
    QSignalSpy shown(wizard.pcWizardSheets, &TCBPageControlEx::OnShow);
    next();
    next();
    back();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.at(0).at(0).value<QWidget *>(), steps[0]);
    EXPECT_EQ(shown.at(1).at(0).value<QWidget *>(), steps[1]);
    EXPECT_EQ(shown.at(2).at(0).value<QWidget *>(), steps[0]);
}

TEST_F(CBWiz97Test, KeyboardDrivesTheWizard)
{
    QTest::keyClick(&wizard, Qt::Key_Return);
    EXPECT_EQ(step(), steps[0]) << "Enter presses Next, the default button";
    // A mnemonic clicks its button after a short animation.
    QTest::keyClick(&wizard, Qt::Key_N, Qt::AltModifier);
    // The wait ends as soon as the step changes; the 20000 ms are a limit for slow machines.
    EXPECT_TRUE(QTest::qWaitFor([&] { return step() == steps[1]; }, 20000));
    QTest::keyClick(&wizard, Qt::Key_B, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return step() == steps[0]; }, 20000));

    QSignalSpy cancel(wizard.btnCancel, &QPushButton::clicked);
    QTest::keyClick(&wizard, Qt::Key_Escape);
    EXPECT_EQ(cancel.size(), 1);
    EXPECT_TRUE(wizard.isVisible()) << "what Cancel does is the derived wizard's business";
}

TEST_F(CBWiz97Test, WithoutAnEnabledStepNextGoesToFinish)
{
    // With no step to stop on, the page that holds the steps is passed over in both directions.
    for (QWidget *page : steps)
        page->setEnabled(false);
    next();
    EXPECT_EQ(outer(), wizard.tsFinish);
    back();
    EXPECT_EQ(outer(), wizard.tsWelcome);
}

} // namespace
