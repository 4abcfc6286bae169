// The settings dialog's Global Options page: each connection method keeps
// its own notes, the wait controls and the engine's global connection line
// follow the method, the delays are stored, and a default project is kept
// up to its first "_".
#include "Common/engine/ZenoScript.h"
#include "components/NoteText.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/settings/GlobalOptionsPage.h"
#include "mainprogram/settings/Setup.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

// SetUp prepares just the registry; a test calls open() itself before it touches the page, since
// window and setup are null until then. setup is declared last and so is destroyed before the
// window whose state it uses.
class SetupGlobalOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears settings of earlier runs first, otherwise the value written next would be deleted
        // again and old notes could show up in the tests.
        QDir(platform::registryRootFolder(platform::RegistryRoot::CurrentUser)).removeRecursively();
        ASSERT_TRUE(tools().WriteString("Global Connection", "Radio", "5")); // the global method is not offered
    }
    void open()
    {
        window = std::make_unique<TfVextron>(QStringList{"/AUTORUN"});
        // No data module is passed: these tests do without a database.
        setup = std::make_unique<TfSetup>(window->State(), nullptr);
        window->SetSetupDialog(setup.get());
        vextest::showActive(setup.get());
        setup->pc->setCurrentWidget(&page());
        // Lets the pending show and layout events run, so that the visibility checks see the page
        // as it finally stands.
        QCoreApplication::processEvents();
    }
    static platform::TRegIniFile tools() { return platform::TRegIniFile(TVextron::kToolsKey); }
    TGlobalOptionsPage &page() { return *setup->tsGlobalConnection; }
    // Selects by the code kept as item data, because list position and code differ. An unknown
    // code leaves the selection as it was, which the check of the stored "Radio" value then
    // reveals.
    void choose(int code)
    {
        for (int i = 0; i < page().coConnectMethod->count(); ++i)
            if (page().coConnectMethod->itemData(i).toInt() == code)
                page().coConnectMethod->setCurrentIndex(i);
    }
    // Sends real key events so that the page reacts as it does to a user. Return is pressed only
    // when the memo already holds text: for "A\nB" the keys are A, Return, B. The text must
    // therefore begin with a non-empty line.
    static void type(QPlainTextEdit *memo, const QString &text)
    {
        memo->setFocus();
        memo->selectAll();
        QTest::keyClick(memo, Qt::Key_Delete);
        for (const QString &line : text.split(u'\n')) {
            if (memo->toPlainText().size() > 0)
                QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClicks(memo, line);
        }
    }

    platform::TestNotifier notifier;
    platform::ScopedNotifier notifierScope{notifier};
    std::unique_ptr<TfVextron> window;
    std::unique_ptr<TfSetup> setup;
};

TEST_F(SetupGlobalOptionsTest, EachMethodKeepsItsNotesAndTheWaitControlsFollowIt)
{
    open();
    // The stored code 5 matches no offered method, so the list falls back to its first entry.
    EXPECT_EQ(page().coConnectMethod->currentIndex(), 0);

    choose(1);
    type(page().memConnectionNotes, "A\nB");
    type(page().memDisconnectionNotes, "Off");
    // The method's code is part of the entry name, so the notes of method 1 and method 2 lie side
    // by side in the registry.
    EXPECT_EQ(tools().ReadString("Global Connection", "Connection Notes 1", ""), EncodeNoteText({"A", "B"}));
    EXPECT_EQ(tools().ReadString("Global Connection", "Disconnection Notes 1", ""), EncodeNoteText({"Off"}));
    choose(2);
    // Method 2 has no notes yet, so the memo must be blank and not carry over the text of method
    // 1.
    EXPECT_EQ(page().memConnectionNotes->toPlainText(), "");
    type(page().memConnectionNotes, "C");
    choose(1);
    EXPECT_EQ(page().memConnectionNotes->toPlainText(), "A\nB");
    EXPECT_EQ(page().memDisconnectionNotes->toPlainText(), "Off");
    EXPECT_EQ(tools().ReadString("Global Connection", "Connection Notes 2", ""), EncodeNoteText({"C"}));

    struct Case {
        int code;
        bool waits;
    };
    // No code equals the one before it, and the first, 0, follows method 1 chosen above. This
    // matters because a combo box reports a change only when its index really changes.
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{12, true}, Case{3, true}, Case{7, false},
                         Case{9, false}, Case{8, false}, Case{4, false}, Case{11, false}}) {
        SCOPED_TRACE(c.code);
        choose(c.code);
        // The default -1 is no method's code, so a missing entry cannot pass for method 0.
        EXPECT_EQ(tools().ReadInteger("Global Connection", "Radio", -1), c.code);
        EXPECT_EQ(page().coWaitStatus->isVisible(), c.waits);
        EXPECT_EQ(page().chFlush->isVisible(), c.waits);
    }

    choose(2);
    // Moves away and back because setting index 0 while it is already current would emit no
    // signal, and the wait status might not be stored.
    page().coWaitStatus->setCurrentIndex(1);
    page().coWaitStatus->setCurrentIndex(0);
    // Clicks near the left edge, on the box itself. The middle of a wide check box can lie beyond
    // its text, where a click does not toggle it.
    QTest::mouseClick(page().chFlush, Qt::LeftButton, {}, QPoint(6, page().chFlush->height() / 2));
    // The line is the method's text followed by the chosen status and the flush mark, each led by
    // "#": method 2, WAITING and Flush give this result.
    EXPECT_EQ(window->State().ScriptEngine->GlobalConnectionMethod, "ConnectionType RemoteApp #WAITING#Flush");
    EXPECT_EQ(tools().ReadString("Global Connection", "Flush", ""), "1");
    EXPECT_EQ(tools().ReadString("Global Connection", "Wait Status", ""), "WAITING");
    vextest::saveSnapshot(setup.get(), QStringLiteral("SetupOptions_GlobalOptions"));
}

TEST_F(SetupGlobalOptionsTest, DelaysAndDefaultProjectsAreStored)
{
    open();
    struct Case {
        QSpinBox *box;
        const char *entry;
        const char *value;
    };
    for (const Case &c : {Case{page().spJigDebounce, "Jig Debounce", "350"}, Case{page().spPrintDelay, "Print Delay", "40"},
                          Case{page().spDisconnectDelay, "Disconnect Delay", "900"}}) {
        SCOPED_TRACE(c.entry);
        // The entry is read back right after typing, with no OK pressed, so each delay has to be
        // stored as it is edited.
        vextest::typeInto(c.box, c.value);
        EXPECT_EQ(tools().ReadString("Global Connection", c.entry, ""), c.value);
    }

    struct Project {
        int index;
        QString chosen, stored;
    };
    // The index counts from 0 and the entry name from 1: index 2 is stored as "Default Project3".
    // "Board_Flash_1" is cut at its first underscore, giving "Board" and not "Board_Flash", while
    // a name without one is stored whole.
    for (const Project &p : {Project{0, "Board_Flash_1", "Board"}, Project{2, "Plain", "Plain"}}) {
        setup->Values.DefaultProjectChange(window->State(), p.index, p.chosen);
        EXPECT_EQ(tools().ReadString("Global Options", QStringLiteral("Default Project%1").arg(p.index + 1), ""), p.stored);
    }
}

} // namespace
