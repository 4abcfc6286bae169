#include "mainprogram/projecteditor/ZenoFrameForm.h"

#include "Common/project/EditorPages.h"
#include "Common/project/ZenoFrame.h"
#include "platform/VXInifiles.h"
#include "components/widgets/CBPageControlEx.h"
#include "mainprogram/projecteditor/EditorPageRegistry.h"
#include "platform/Notifier.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTabBar>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

const QByteArray kProject = "[Project Header]\r\nUnique Id=BOARD\r\n[History]\r\nVextools Version=2.0.0.0\r\n";

class ZenoFrameFormTest : public ::testing::Test {
protected:
    // The editor as the project builder hosts it: state, view and a window.
    void open(const QString &fileName, bool vdsMode)
    {
        state = std::make_unique<TZenoFrame>();
        if (fileName.isEmpty())
            vextest::writeFile(state->FTempFolder + QStringLiteral("Default.zeno"), kProject);
        state->Init(fileName, vdsMode);
        host = std::make_unique<QWidget>();
        host->resize(760, 560);
        view = new TfZenoFrame(*state, host.get());
        (new QVBoxLayout(host.get()))->addWidget(view);
        vextest::showActive(host.get());
        view->FormShow();
        ASSERT_TRUE(state->FWorkFile);
        messages.clear();
    }

    QString stored(const char *section, const char *key) const
    {
        return TVXIniFile(state->FWorkFile->FileName()).ReadString(section, key, QStringLiteral("<missing>"));
    }

    QString shownPage() const { return view->pcWiz->isVisible() ? view->pcWiz->currentWidget()->objectName() : QString(); }

    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    QTemporaryDir folder;
    platform::TestNotifier messages;
    platform::ScopedNotifier scoped{messages};
    std::unique_ptr<TZenoFrame> state;
    std::unique_ptr<QWidget> host;
    TfZenoFrame *view = nullptr;
};

TEST_F(ZenoFrameFormTest, ANewProjectIsWalkedWithNextAndBack)
{
    open(QString(), false);
    EXPECT_TRUE(view->panWelcome->isVisible());
    EXPECT_FALSE(view->pcWiz->isVisible());
    EXPECT_EQ(view->labWelcomeTop->text(), "Welcome to the Project Builder Wizard");
    EXPECT_TRUE(view->reWelcomeBody->toPlainText().contains("Select the 'Target Device'"));
    vextest::saveSnapshot(host.get(), "ZenoFrame_Welcome");

    click(view->btnNext);
    EXPECT_EQ(shownPage(), "tsOptions");
    EXPECT_FALSE(view->panWelcome->isVisible());
    EXPECT_EQ(view->labWizHeader->text(), "Task Options");
    EXPECT_EQ(view->pcWiz->tabBar()->isVisible(), false) << "the wizard hides the tabs";
    click(view->btnBack);
    EXPECT_TRUE(view->panWelcome->isVisible());
    EXPECT_FALSE(view->btnBack->isEnabled());
    click(view->btnNext);
    click(view->btnNext);
    ASSERT_EQ(shownPage(), "tsHeader");

    // An empty Unique Id is refused, and clearing it switches Next off.
    EXPECT_TRUE(view->edUniqueId->text().isEmpty());
    click(view->btnNext);
    EXPECT_EQ(shownPage(), "tsHeader");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, "Please enter a valid filename for Unique Id");
    vextest::typeInto(view->edUniqueId, "x");
    EXPECT_TRUE(view->btnNext->isEnabled());
    vextest::typeInto(view->edUniqueId, QString());
    EXPECT_FALSE(view->btnNext->isEnabled());
    EXPECT_EQ(stored("Project Header", "Unique Id"), "");
    // A name that is no file name is refused too.
    vextest::typeInto(view->edUniqueId, "a:b");
    click(view->btnNext);
    EXPECT_EQ(shownPage(), "tsHeader");
    ASSERT_FALSE(messages.messages().isEmpty());
    EXPECT_EQ(messages.messages().last().text, "Please enter a valid filename for Unique Id");
    EXPECT_TRUE(view->edUniqueId->hasFocus());

    vextest::typeInto(view->edUniqueId, " board2");
    EXPECT_EQ(view->edUniqueId->text(), "BOARD2");
    EXPECT_EQ(stored("Project Header", "Unique Id"), "BOARD2");
    vextest::typeInto(view->edAuthor, "Ann Lee");
    EXPECT_EQ(stored("Project Header", "Author"), "Ann Lee");
    QTest::mouseClick(view->chAppendCustom, Qt::LeftButton);
    EXPECT_EQ(stored("Project Header", "Append Custom"), "1");
    EXPECT_TRUE(view->edAppendCustom->isEnabled());
    vextest::typeInto(view->edAppendCustom, "RevC");
    EXPECT_EQ(stored("Project Header", "Append Custom Text"), "RevC");
    EXPECT_EQ(view->edUniqueId->toolTip(), "BOARD2_RevC");
    vextest::saveSnapshot(host.get(), "ZenoFrame_Header");

    click(view->btnNext);
    EXPECT_EQ(shownPage(), "tsTargetProg");
    EXPECT_EQ(host->windowTitle(), "Project Builder Wizard... - BOARD2");
    EXPECT_NE(stored("Project Header", "Creation Date"), "<missing>");
    while (shownPage() != "tsTarget" && view->btnNext->isEnabled())
        click(view->btnNext);
    EXPECT_EQ(shownPage(), "tsTarget");
    EXPECT_FALSE(view->btnNext->isEnabled()) << "the device page waits for a device";
    EXPECT_TRUE(view->Page("tsTarget")->findChild<QLabel *>("labNotBuiltYet"));
    click(view->btnBack);
    EXPECT_TRUE(view->btnNext->isEnabled());
}

TEST_F(ZenoFrameFormTest, AProjectOpensInTabsWithEveryShownPage)
{
    const QString file = folder.filePath("Board.ZENO");
    vextest::writeFile(file, kProject);
    open(file, false);
    EXPECT_TRUE(view->pcWiz->isVisible());
    EXPECT_FALSE(view->panWelcome->isVisible());
    EXPECT_FALSE(view->panWizardButtons->isVisible());
    EXPECT_TRUE(view->pcWiz->tabBar()->isVisible());
    EXPECT_EQ(view->edUniqueId->text(), "BOARD");
    EXPECT_EQ(view->lbOptions->count(), state->lbOptions.size());

    // Every page the state shows has its tab, with its caption.
    int shown = 0;
    for (const TEditorPage &page : EditorPages()) {
        const int index = view->pcWiz->indexOf(view->Page(QLatin1String(page.Name)));
        ASSERT_GE(index, 0) << page.Name;
        EXPECT_EQ(view->pcWiz->tabText(index), QLatin1String(page.Caption));
        EXPECT_EQ(view->pcWiz->isTabVisible(index), state->S(QLatin1String(page.Name)).Shown) << page.Name;
        if (!view->pcWiz->isTabVisible(index))
            continue;
        ++shown;
        view->pcWiz->setCurrentIndex(index);
        EXPECT_EQ(state->FActivePage, QLatin1String(page.Name));
        vextest::saveSnapshot(host.get(), QStringLiteral("ZenoFrame_") + QLatin1String(page.Name));
    }
    EXPECT_GT(shown, 5);
    EXPECT_EQ(TCBPageControlEx::HelpContext(view->Page("tsHeader")), 9);

    // Ticking an optional task shows its page.
    const int security = int(std::find_if(state->lbOptions.begin(), state->lbOptions.end(),
                                          [](const TTaskItem &t) { return t.Caption == "Retries"; })
                             - state->lbOptions.begin());
    view->pcWiz->setCurrentWidget(view->Page("tsOptions"));
    QListWidgetItem *retries = view->lbOptions->item(security);
    ASSERT_EQ(retries->checkState(), Qt::Unchecked) << "the project sets no retries";
    EXPECT_FALSE(view->pcWiz->isTabVisible(view->pcWiz->indexOf(view->Page("tsRetries"))));
    retries->setCheckState(Qt::Checked);
    EXPECT_TRUE(state->lbOptions[security].Checked);
    EXPECT_TRUE(view->pcWiz->isTabVisible(view->pcWiz->indexOf(view->Page("tsRetries"))));

    // Compile runs the compiler; without a device it fails with its report.
    ASSERT_TRUE(view->actBuild->isEnabled());
    view->actBuild->trigger();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.startsWith("Operation:\tProject Compilation\nResult:\t\tFAIL\n\n"))
        << messages.messages()[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(folder.filePath("Board.PRJ")));
}

TEST_F(ZenoFrameFormTest, TheDevelopmentSuiteViewLeavesOutTasksAndHeader)
{
    const QString file = folder.filePath("Suite.ZENO");
    vextest::writeFile(file, kProject);
    open(file, true);
    for (const char *page : {"tsOptions", "tsHeader", "tsPreErase", "tsRetries"})
        EXPECT_FALSE(view->pcWiz->isTabVisible(view->pcWiz->indexOf(view->Page(page)))) << page;
    EXPECT_TRUE(view->pcWiz->isTabVisible(view->pcWiz->indexOf(view->Page("tsTargetProg"))));
    EXPECT_EQ(stored("Project Header", "Unique Id"), "VDSTEST");
    vextest::saveSnapshot(host.get(), "ZenoFrame_DevelopmentSuite");
}

TEST_F(ZenoFrameFormTest, RegisteredPagesReplaceTheNotBuiltPage)
{
    TEditorPageRegistry::instance().Register("tsRetries", [](TZenoFrame &) {
        auto *page = new QWidget;
        new QLabel(QStringLiteral("retries page"), page);
        return TEditorPageRegistry::TPage{page, {}};
    });
    const QString file = folder.filePath("Pages.ZENO");
    vextest::writeFile(file, kProject);
    open(file, false);
    TEditorPageRegistry::instance().Unregister("tsRetries");
    EXPECT_FALSE(view->Page("tsRetries")->findChild<QLabel *>("labNotBuiltYet"));
    EXPECT_TRUE(view->Page("tsEntryExit")->findChild<QLabel *>("labNotBuiltYet"));
}

} // namespace
