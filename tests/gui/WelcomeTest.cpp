// The welcome dialog clicked through: each of the five choices reaches its
// main-window operation once, one choice at a time across both groups, OK
// only with a file row for Open, recent files shortened with the full path
// kept, and Detect from Vextools' own window reaching a simulated programmer.
#include "mainprogram/tools/Welcome.h"

#include "Common/engine/ProgrammerOnSim.h"
#include "Common/engine/ZenoScript.h"
#include "Common/forms/ProgSearchForm.h"
#include "Common/forms/QorMessageDlg.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/mainwindow/ProgrammerMenu.h"
#include "mainprogram/settings/Setup.h"
#include "platform/Notifier.h"
#include "platform/ProgramFolders.h"
#include "platform/RegIniFile.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace {

// The dialog puts its browse row first, so kRecent[0] is row 1 and kRecent[1] is row 2. The first
// path is short enough to be shown whole, the second is long enough to need shortening.
const QStringList kRecent = {"/work/line/Board.ZENO",
                             "/work/customers/northern-assembly/production/line-seven/boards/"
                             "controller-rev-c/release-candidates/Controller_Rev_C_Final.ZENO"};

// What the dialog asked of the main window, in order.
class RecordingHost final : public TWelcomeHost {
public:
    void NewFile(int kind) override { record(QStringLiteral("NewFile %1").arg(kind)); }
    void OpenFile(const QString &path) override { record(QStringLiteral("OpenFile ") + path); }
    void RunAction(const QString &name) override { record(name); }
    // Tests compare the whole list, so an operation reached twice fails just as one not reached
    // does.
    QStringList calls;
    // Runs inside each call, while the dialog's Display still runs.
    std::function<void()> during;

private:
    // The call is noted before the hook runs, so whatever the hook sets off comes after it in the
    // list.
    void record(const QString &call)
    {
        calls << call;
        if (during)
            during();
    }
};

// The row must exist. An item's rectangle is in viewport coordinates, so the click goes to the
// viewport and not to the tree itself. With the Control modifier, a click on a selected row
// deselects it.
void clickRow(TfWelcome &dialog, int row, Qt::KeyboardModifiers modifiers = {})
{
    QTreeWidgetItem *item = dialog.lvMRU->topLevelItem(row);
    QTest::mouseClick(dialog.lvMRU->viewport(), Qt::LeftButton, modifiers, dialog.lvMRU->visualItemRect(item).center());
}

// The one choice checked across both groups, or "several"/"none".
QString checkedChoice(const TfWelcome &dialog)
{
    // Qt keeps radio buttons exclusive only within one group, so two groups could each hold a
    // checked button. All five are asked, and several checked ones come back joined by commas,
    // which matches no expected name and shows the culprits in the failure.
    QStringList checked;
    for (QRadioButton *radio : {dialog.radVDS, dialog.radZeno, dialog.radOpen, dialog.radUpload, dialog.radDetect})
        if (radio->isChecked())
            checked << radio->objectName();
    return checked.size() == 1 ? checked.first() : checked.isEmpty() ? QStringLiteral("none") : checked.join(u',');
}

// Each case runs a whole Display: the handler makes the choice, OK closes the dialog, and the
// recorded calls are compared once Display has returned.
TEST(WelcomeDialog, EachChoiceReachesItsOperationOnce)
{
    using Act = std::function<void(TfWelcome &)>;
    struct Case {
        const char *what;
        Act act;
        // Empty when the case must leave the main window alone.
        QStringList calls;
    };
    const Case cases[] = {
        {"development, chosen at first", [](TfWelcome &) {}, {"NewFile 6"}},
        {"standalone", [](TfWelcome &d) { QTest::mouseClick(d.radZeno, Qt::LeftButton); }, {"NewFile 1"}},
        {"standalone by its description", [](TfWelcome &d) { QTest::mouseClick(d.labZeno, Qt::LeftButton); },
         {"NewFile 1"}},
        {"a recent file, opened whole", [](TfWelcome &d) { clickRow(d, 2); }, {"OpenFile " + kRecent[1]}},
        {"more files browses", [](TfWelcome &d) { clickRow(d, 0); }, {"actOpen"}},
        {"upload by its description", [](TfWelcome &d) { QTest::mouseClick(d.labUpload, Qt::LeftButton); },
         {"actRunVexupload"}},
        {"detect", [](TfWelcome &d) { QTest::mouseClick(d.radDetect, Qt::LeftButton); }, {"actDetectProgrammer"}},
        {"a double click opens the row",
         [](TfWelcome &d) {
             // The single click selects the row first. The double click must then open it without
             // OK, and still only once.
             clickRow(d, 1);
             QTreeWidgetItem *item = d.lvMRU->topLevelItem(1);
             QTest::mouseDClick(d.lvMRU->viewport(), Qt::LeftButton, {}, d.lvMRU->visualItemRect(item).center());
         },
         {"OpenFile " + kRecent[0]}},
        {"cancel does nothing",
         [](TfWelcome &d) {
             // A choice other than the first one is made before Cancel, so there is something to
             // discard.
             QTest::mouseClick(d.radZeno, Qt::LeftButton);
             QTest::mouseClick(d.btnCancel, Qt::LeftButton);
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RecordingHost host;
        // A failed ASSERT inside the handler leaves only the handler. This flag shows that it ran
        // to its end; without it the cancel case, which expects no calls, would pass even if no
        // dialog had opened.
        bool answered = false;
        // Set up before Display, which does not return until the dialog has been answered.
        vextest::whenModalOpens([&](QWidget *) {
            TfWelcome *dialog = TfWelcome::Current();
            ASSERT_NE(dialog, nullptr);
            dialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            c.act(*dialog);
            // Cancel and the double click have closed the dialog already; the other cases still
            // need OK.
            if (dialog->isVisible())
                QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
            answered = true;
        });
        TfWelcome::Display(host, kRecent);
        EXPECT_TRUE(answered);
        EXPECT_EQ(host.calls, c.calls);
        EXPECT_EQ(TfWelcome::Current(), nullptr);
    }
}

// The dialog is built directly on its state and shown without Display, so the steps can look at it
// between clicks and no host is needed.
TEST(WelcomeDialog, OneChoiceAcrossBothGroupsAndOpenNeedsARow)
{
    // Declared before the dialog, so it is destroyed after it.
    TWelcome state(kRecent);
    TfWelcome dialog(state);
    vextest::showActive(&dialog);
    using Act = std::function<void()>;
    struct Step {
        const char *what;
        Act act;
        const char *checked;
        bool ok;
    };
    // Returns the click as a function to run later. Filling the table below therefore clicks
    // nothing; each click happens when its step is reached.
    const auto click = [](QWidget *control) { return [control] { QTest::mouseClick(control, Qt::LeftButton); }; };
    // The steps build on one another, so their order matters. Deselecting works only because the
    // step before selected row 1, and it leaves Open checked with OK off. The last step expects OK
    // off for the same reason: no row has been selected since.
    const Step steps[] = {
        {"at first", [] {}, "radVDS", true},
        {"open without a row", click(dialog.radOpen), "radOpen", false},
        {"detect", click(dialog.radDetect), "radDetect", true},
        {"a row, entering the list", [&] { clickRow(dialog, 1); }, "radOpen", true},
        {"the row deselected", [&] { clickRow(dialog, 1, Qt::ControlModifier); }, "radOpen", false},
        {"standalone", click(dialog.radZeno), "radZeno", true},
        {"upload", click(dialog.radUpload), "radUpload", true},
        {"development by its description", click(dialog.labRDS), "radVDS", true},
        {"open by its description", click(dialog.labOpen), "radOpen", false},
    };
    for (const Step &step : steps) {
        step.act();
        EXPECT_EQ(checkedChoice(dialog), QLatin1String(step.checked)) << step.what;
        EXPECT_EQ(dialog.btnOK->isEnabled(), step.ok) << step.what;
    }
    // Checks the state left by the last step, the click on labOpen.
    EXPECT_EQ(dialog.focusWidget(), dialog.radOpen) << "a description gives its choice the focus";
}

TEST(WelcomeDialog, RecentFilesAreShortenedWithTheFullPathKept)
{
    TWelcome state(kRecent);
    TfWelcome dialog(state);
    vextest::showActive(&dialog);
    vextest::saveSnapshot(&dialog, QStringLiteral("Welcome"));
    // The browse row and the two recent files.
    ASSERT_EQ(dialog.lvMRU->topLevelItemCount(), 3);
    const auto row = [&dialog](int n) { return dialog.lvMRU->topLevelItem(n); };
    EXPECT_EQ(row(0)->text(0), "More files...");
    EXPECT_EQ(row(0)->toolTip(0), "Browse for an existing Vextron project");
    EXPECT_EQ(row(1)->text(0), kRecent[0]);
    EXPECT_EQ(row(1)->toolTip(0), kRecent[0]);
    const QString shortened = row(2)->text(0);
    EXPECT_TRUE(shortened.contains("...")) << shortened.toStdString();
    EXPECT_TRUE(shortened.endsWith("/Controller_Rev_C_Final.ZENO")) << shortened.toStdString();
    // Measured in pixels with the list's own font, so the limit holds whatever font the test
    // machine has.
    EXPECT_LE(dialog.lvMRU->fontMetrics().horizontalAdvance(shortened), 315 - 10);
    EXPECT_EQ(row(2)->toolTip(0), kRecent[1]);

    // No recent files: only the browse row.
    TWelcome empty({});
    // This dialog is not shown: its rows are there as soon as it is built.
    TfWelcome bare(empty);
    ASSERT_EQ(bare.lvMRU->topLevelItemCount(), 1);
    EXPECT_EQ(bare.lvMRU->topLevelItem(0)->text(0), "More files...");

    // Folders give way from the one after the first; the file is kept last of all.
    const auto letters = [](const QString &text) { return int(text.size()); };
    // The width is in the unit of the measuring function, here one per letter, which keeps the
    // results independent of fonts.
    struct Case {
        QString path;
        int width;
        QString shown;
    };
    // The whole path has 24 letters and a width of 24 still fits. At 23, "aaaa" becomes "..." and
    // the result has exactly 23. At 22, "bb" goes too, leaving 20 letters; at 19, "ccc" goes,
    // leaving 16. At 15 the drive is dropped, leaving 13, and at 12 even ".../" is too long, so
    // the bare file name of 9 letters remains.
    const Case cases[] = {
        {"C:/aaaa/bb/ccc/File.zeno", 24, "C:/aaaa/bb/ccc/File.zeno"},
        {"C:/aaaa/bb/ccc/File.zeno", 23, "C:/.../bb/ccc/File.zeno"},
        {"C:/aaaa/bb/ccc/File.zeno", 22, "C:/.../ccc/File.zeno"},
        {"C:/aaaa/bb/ccc/File.zeno", 19, "C:/.../File.zeno"},
        {"C:/aaaa/bb/ccc/File.zeno", 15, ".../File.zeno"},
        {"C:/aaaa/bb/ccc/File.zeno", 12, "File.zeno"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TWelcome::ShortenPath(c.path, c.width, letters), c.shown) << c.width;
}

// Display is called again at two moments: while the dialog is open, and while the first host
// carries out the choice. Both calls must return without reaching the second host.
TEST(WelcomeDialog, ASecondDisplayWhileOneRunsDoesNothing)
{
    RecordingHost first, second;
    bool showing = false;
    // Runs from inside first.NewFile, with the outer Display still on the stack.
    first.during = [&] {
        // The main window's welcome timer while the choice is acted on.
        showing = TfWelcome::Current() != nullptr;
        TfWelcome::Display(second, kRecent);
    };
    vextest::whenModalOpens([&](QWidget *) {
        TfWelcome *dialog = TfWelcome::Current();
        ASSERT_NE(dialog, nullptr);
        TfWelcome::Display(second, kRecent);
        // The nested call neither replaced the open dialog nor closed it.
        EXPECT_EQ(TfWelcome::Current(), dialog);
        dialog->radZeno->click();
        dialog->btnOK->click();
    });
    TfWelcome::Display(first, kRecent);
    EXPECT_EQ(first.calls, QStringList{"NewFile 1"});
    // The dialog still counts as current while its choice is acted on, which is what keeps the
    // second call out at that moment.
    EXPECT_TRUE(showing);
    EXPECT_TRUE(second.calls.isEmpty());
    EXPECT_EQ(TfWelcome::Current(), nullptr);
}

// Vextools' Welcome command, Detect and OK: the search window runs on the
// programmer at the configured port and keeps what it found.
TEST(WelcomeDialog, DetectFromTheMainWindowSearchesTheProgrammers)
{
    constexpr int kCom = 28;
    // Settings left by an earlier test are removed, so the address read at the end can only come
    // from this search.
    QDir(platform::registryRootFolder(platform::RegistryRoot::CurrentUser)).removeRecursively();
    TZenoScript::ClearCache();
    // One programmer, at address 0. It is started before its port path is handed to the configured
    // port.
    vextest::SimProgrammer sim;
    sim.addNode(0);
    sim.start();
    programmertest::useSimulatorPort(kCom, sim.portPath(), 150);
    platform::TRegIniFile tools(TVextron::kToolsKey);
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped(notifier);
    RegisterProgrammerMenu();
    RegisterWelcomeWindow();
    TfVextron window({"/AUTORUN"});
    TfSetup setup(window.State(), nullptr);
    window.SetSetupDialog(&setup);
    // The search asks every silent address in turn.
    window.State().ScriptEngine->Coms().SetTimeout(150);
    // Gathers every address the state announces, so a repeated or a wrong one shows in the
    // comparison.
    QList<int> addresses;
    QObject::connect(&window.State(), &TVextron::nodeAddressChanged, [&](int address) { addresses << address; });

    bool searched = false;
    // Three modal windows follow one another inside the trigger below: the welcome dialog, the
    // search window and its report. Each handler sets up the next one, and the condition makes it
    // wait for its own window instead of taking whichever opens first.
    vextest::whenModalOpens([](QWidget *dialog) { return dialog == TfWelcome::Current(); },
                            [&searched](QWidget *) {
                                TfWelcome *dialog = TfWelcome::Current();
                                dialog->radDetect->click();
                                dialog->btnOK->click();
                                // The search window, then its report, which closes it.
                                vextest::whenModalOpens(
                                    [](QWidget *search) { return qobject_cast<TfProgSearch *>(search) != nullptr; },
                                    [&searched](QWidget *) {
                                        // Set only once a TfProgSearch window has really opened,
                                        // so the test can't pass on the welcome dialog alone.
                                        searched = true;
                                        vextest::whenModalOpens(
                                            [](QWidget *box) { return qobject_cast<TMessageForm *>(box) != nullptr; },
                                            [](QWidget *box) { QTest::keyClick(box, Qt::Key_Return); });
                                    });
                            });
    // Returns only after all three windows have closed, so the handlers above must be in place
    // first.
    window.findChild<QAction *>("actWelcome")->trigger();
    TToolWindows::Clear();
    EXPECT_TRUE(searched);
    EXPECT_EQ(addresses, QList<int>{0});
    // The default is empty, so an address that was not stored fails here instead of passing as 0.
    EXPECT_EQ(tools.ReadString("General", "Address", ""), "0");
    EXPECT_EQ(window.State().ScriptEngine->iNumZeno, 1);
}

} // namespace
