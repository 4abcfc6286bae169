// The terminal window on a simulated programmer in its text protocol: keys
// go up-cased to the line with local echo, the binary button's text, the
// programmer's answers on the screen, and the port closed after each use.
#include "mainprogram/tools/Terminal.h"

#include "Common/engine/ProgrammerOnSim.h"
#include "components/widgets/TerminalScreen.h"
#include "mainprogram/core/Terminal.h"
#include "GuiInput.h"
#include "WidgetSnapshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPushButton>
#include <QTest>

namespace {

class TerminalTest : public programmertest::ProgrammerOnSim {
protected:
    void SetUp() override
    {
        ProgrammerOnSim::SetUp();
        sim.setTextMode(0, true);
    }
    // Opens the terminal as the menu does, lets act type at it, closes it.
    void session(const std::function<void(TfTerminal &)> &act)
    {
        bool opened = false;
        vextest::whenModalOpens([&](QWidget *) {
            opened = true;
            TfTerminal &terminal = *TfTerminal::Current();
            act(terminal);
            QTest::mouseClick(terminal.btnClose, Qt::LeftButton);
        });
        TfTerminal terminal(engine);
        terminal.exec();
        EXPECT_TRUE(opened);
    }
};

TEST_F(TerminalTest, TypedCommandGoesUpCasedAndTheAnswerShows)
{
    session([this](TfTerminal &terminal) {
        ASSERT_TRUE(terminal.chUppercase->isChecked());
        QTest::keyClicks(terminal.AdTerminal, "go binary");
        QTest::keyClick(terminal.AdTerminal, Qt::Key_Return);
        ASSERT_TRUE(vextest::waitUntil([&] { return terminal.AdTerminal->ScreenText().contains("OK"); }));
        EXPECT_EQ(terminal.AdTerminal->ScreenText(), "GO BINARY\nOK\n");
        vextest::saveSnapshot(&terminal, QStringLiteral("Vextools_Terminal"));
    });
    EXPECT_EQ(sim.textHeard(0), QByteArray("GO BINARY\r"));
    EXPECT_FALSE(sim.inTextMode(0));
    EXPECT_FALSE(engine.Coms().Open());
    EXPECT_FALSE(engine.ComPortReady);
}

TEST_F(TerminalTest, TheBinaryButtonInsertsTheCommandWithoutALineEnd)
{
    session([this](TfTerminal &terminal) {
        QTest::mouseClick(terminal.btnBinary, Qt::LeftButton);
        EXPECT_EQ(QApplication::clipboard()->text(), "GO BINARY");
        ASSERT_TRUE(vextest::waitUntil([this] { return sim.textHeard(0).size() == 9; }));
        EXPECT_EQ(terminal.AdTerminal->ScreenText(), "GO BINARY");
    });
    EXPECT_EQ(sim.textHeard(0), QByteArray("GO BINARY"));
    EXPECT_TRUE(sim.inTextMode(0));
    // A second opening works as the first and closes the port again; the
    // programmer still holds the line, which Enter ends.
    session([this](TfTerminal &terminal) {
        EXPECT_TRUE(terminal.AdTerminal->ScreenText().isEmpty());
        QTest::keyClick(terminal.AdTerminal, Qt::Key_Return);
        ASSERT_TRUE(vextest::waitUntil([this] { return !sim.inTextMode(0); }));
    });
    EXPECT_EQ(sim.textHeard(0), QByteArray("GO BINARY\r"));
    EXPECT_FALSE(engine.Coms().Open());
}

TEST(TerminalScreen, ReturnOverwritesTheLineAndBackspaceStepsBack)
{
    TTerminalScreen screen;
    screen.Write("ABC\rX");
    screen.Write("Y\b\bZ\r\nnext");
    EXPECT_EQ(screen.ScreenText(), "ZYC\nnext");
    screen.moveCursor(QTextCursor::Start); // a click elsewhere
    screen.Write("!");
    EXPECT_EQ(screen.ScreenText(), "ZYC\nnext!");
}

TEST(TerminalKeys, KeysFollowTheTerminalsRules)
{
    const struct {
        QChar typed;
        bool ctrl, upper, paste;
        const char *send, *echo;
    } cases[] = {
        {u'a', false, true, false, "A", "A"},
        {u'a', false, false, false, "a", "a"},
        {QChar(13), false, true, false, "\r", "\r\n"},
        {QChar(22), true, true, true, "", ""},
        {QChar(22), false, true, false, "\x16", "\x16"},
    };
    for (const auto &c : cases) {
        const TTerminal::Key key = TTerminal::Typed(c.typed, c.ctrl, c.upper);
        EXPECT_EQ(key.paste, c.paste) << int(c.typed.unicode());
        EXPECT_EQ(key.send, QString::fromLatin1(c.send)) << int(c.typed.unicode());
        EXPECT_EQ(key.echo, QString::fromLatin1(c.echo)) << int(c.typed.unicode());
    }
}

} // namespace
