// The programmer search window, shown modally as the main program and the
// uploader show it, against simulated programmers on a pseudo-terminal.
#include "Common/forms/ProgSearchForm.h"

#include "Common/engine/ProgSearchOnSim.h"
#include "Common/forms/QorMessageDlg.h"

#include "WidgetSnapshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>

using namespace programmertest;

namespace {

// Calls answer with the report box once it is open over the search window.
void whenReportOpens(const std::function<void(TMessageForm *box)> &answer)
{
    // The timer owns itself: nothing else keeps the pointer, and it is released with deleteLater()
    // because it is still running its own slot at that point. If no report box ever opens, it goes
    // on polling.
    auto *poll = new QTimer;
    poll->setInterval(10);
    // The answer is captured by copy, as this function returns long before the timer fires.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        // The search window is itself modal, so a modal widget alone proves nothing. The cast
        // fails until the report box is on top.
        if (auto *box = qobject_cast<TMessageForm *>(QApplication::activeModalWidget())) {
            // Stopping comes before answering, because an answer may run the event loop and would
            // otherwise be called a second time for the same box.
            poll->stop();
            poll->deleteLater();
            answer(box);
        }
    });
    poll->start();
}

class ProgSearchFormTest : public ProgSearchOnSim {
protected:
    // Runs f while the window's scan asks address.
    void whenScanReaches(int address, const std::function<void()> &f)
    {
        // The hook runs in the middle of the scan, which lets a test look at or press something
        // while the window is busy. There is one hook, so a later call replaces the earlier one.
        engine.OnScriptMessage = [address, f](QObject *, int channel, const QString &text) {
            if (channel == address && text == QStringLiteral("SYSTEM_STATUS"))
                f();
        };
    }
};

} // namespace

TEST_F(ProgSearchFormTest, SelectListChoosesTheProgrammerToWorkWith)
{
    addProgrammer(0, "450k", 1001);
    addProgrammer(3, "516N", 2002, 1);
    addProgrammer(11, "516n", 3003);
    TfProgSearch window(nullptr, engine, true, true);
    // Address 10 lies after two of the programmers and before the third at 11, so the scan is
    // certain to be still running here.
    whenScanReaches(10, [&] {
        EXPECT_EQ(window.labNowSeaching->text(), TProgSearch(engine, false).SearchingText(10));
        EXPECT_TRUE(window.Animate1->Active());
        vextest::saveSnapshot(&window, QStringLiteral("ProgSearch_scanning"));
    });
    QString reportText;
    QStringList choices;
    whenReportOpens([&](TMessageForm *box) {
        reportText = box->Message()->text();
        vextest::saveSnapshot(box, QStringLiteral("ProgSearch_select"));
        EXPECT_FALSE(window.isVisible());
        const QList<QAbstractButton *> buttons = window.RadioButtons()->buttons();
        for (QAbstractButton *choice : buttons)
            choices << choice->text();
        EXPECT_EQ(buttons.size(), 3);
        if (buttons.size() > 1) {
            // The first choice is checked in advance. One press of Down moves to the second, which
            // is list index 1 and address 3; the two numbers are checked separately below.
            EXPECT_TRUE(buttons[0]->isChecked());
            // Arrow keys move the choice; Enter takes it.
            buttons[0]->setFocus();
            QTest::keyClick(buttons[0], Qt::Key_Down);
        }
        QTest::keyClick(box, Qt::Key_Return); // also after a failure, so that the test ends
    });

    EXPECT_EQ(window.exec(), mrOk);
    EXPECT_EQ(choices, QStringList({"0", "3", "11"}));
    EXPECT_TRUE(reportText.endsWith(
        QStringLiteral("3 programmers have been detected, please select one to communicate with:")));
    EXPECT_EQ(window.Search().SelectedIndex, 1);
    EXPECT_EQ(window.GetSelectedAddressNode(), 3);
    EXPECT_FALSE(window.Animate1->Active());
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(ProgSearchFormTest, AbortOrEscapeEndsTheScanWithCancelAndNoReport)
{
    struct Case {
        const char *name;
        std::function<void(TfProgSearch &)> press;
    };
    const Case cases[] = {
        {"Escape", [](TfProgSearch &w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"Space on Abort", [](TfProgSearch &w) { QTest::keyClick(w.btnAbort, Qt::Key_Space); }},
        {"Abort clicked", [](TfProgSearch &w) { QTest::mouseClick(w.btnAbort, Qt::LeftButton); }},
    };
    addProgrammer(1, "516n", 5);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TfProgSearch window(nullptr, engine, true, true);
        // Every round installs a new hook before exec(), since the previous one refers to a window
        // that no longer exists.
        whenScanReaches(2, [&] {
            // An ordinary close is refused during the scan. Only the key or button that follows
            // asks it to stop, and exec() then returns mrCancel.
            window.close();
            EXPECT_TRUE(window.isVisible()) << "the window closes only once asked to stop";
            c.press(window);
        });
        EXPECT_EQ(window.exec(), mrCancel);
        // The count equals the address being asked when the stop came, not the single programmer
        // attached, so the scan went no further.
        EXPECT_EQ(engine.iNumZeno, 2);
        EXPECT_TRUE(notifier.messages().isEmpty());
    }
}

TEST_F(ProgSearchFormTest, OneProgrammersBoxOpensTheInformationWindow)
{
    addProgrammer(0, "240B", 77); // no RS485: the scan ends here
    TfProgSearch window(nullptr, engine, true, false);
    int shownChannel = -1;
    window.OnViewProgrammerInformation = [&](TZenoScript &script, int channel) {
        EXPECT_EQ(&script, &engine);
        shownChannel = channel;
    };
    whenReportOpens([&](TMessageForm *box) {
        vextest::saveSnapshot(box, QStringLiteral("ProgSearch_one"));
        EXPECT_TRUE(window.SpeedButton3->isVisible());
        EXPECT_TRUE(box->Message()->text().contains(QStringLiteral("Programer Type:    \tKodo1B\n")));
        // Alt+V presses the button by its shortcut, which also shows that the shortcut works while
        // the panel is lent to the report box.
        QTest::keyClick(box, Qt::Key_V, Qt::AltModifier);
    });

    EXPECT_EQ(window.exec(), mrOk);
    EXPECT_EQ(shownChannel, 0);
    // isHidden() is used because it tells that the panel itself was hidden. isVisible() would be
    // false for any child of a closed window and prove nothing.
    EXPECT_TRUE(window.panViewInfo->isHidden()) << "the panel is back in the window, hidden";
    EXPECT_EQ(window.panViewInfo->parentWidget(), &window);
}

TEST_F(ProgSearchFormTest, UnreadableInformationBlockIsReportedAndClosesTheWindow)
{
    addProgrammer(0, "240B", 77);
    std::atomic<int> blockReads = 0; // counted on the line's thread
    // The first read gets a valid block and later ones get no reply. The count of 2 below shows
    // that the failed read is not repeated.
    sim.setHandler(0, READ_TOP_FLASH, [&blockReads](const vextest::SimRequest &) {
        return ++blockReads == 1 ? std::optional(vextest::SimInfoBlock{}.bytes()) : std::nullopt;
    });
    TfProgSearch window(nullptr, engine, true, false);

    // The result is mrOk even though reading failed; the failure shows only in the error message.
    EXPECT_EQ(window.exec(), mrOk);
    EXPECT_EQ(blockReads, 2);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].type, mtError);
    EXPECT_TRUE(notifier.messages()[0].text.startsWith(QStringLiteral(
        "Operation:\tDetect attached programmer(s)\nResult:\t\tFAIL\n")));
    EXPECT_FALSE(window.Animate1->Active());
}
