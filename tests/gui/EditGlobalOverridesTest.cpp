// The "Global Programmer Settings" dialog on a simulated programmer: what it
// shows of the stored word, Save and Cancel, and no dialog when the word
// cannot be read.
#include "Common/forms/EditGlobalOverrides.h"

#include "Common/engine/ProgrammerOnSim.h"
#include "ClippedText.h"
#include "GuiInput.h"
#include "WidgetSnapshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

namespace {

// The request code that requestsOf filters by, so a count of zero proves that the simulated
// programmer was sent no EEPROM write.
constexpr quint8 kEepromWrite = 7;

class EditGlobalOverridesFormTest : public programmertest::ProgrammerOnSim {
protected:
    void SetUp() override
    {
        ProgrammerOnSim::SetUp();
        sim.setVersion(0, vextest::SimProgrammer::versionOfModel(4));
    }
    // Shows the dialog and lets act work on it while it is open.
    void display(const std::function<void(TfEditGlobalOverrides &)> &act)
    {
        // The checks in act run only inside the callback. Without this flag a dialog that never
        // opened would skip them all and the test would still pass.
        bool opened = false;
        // Hooked up before Display, which returns only once the dialog is closed; act therefore
        // has to end with a click on Save or Cancel.
        vextest::whenModalOpens([&](QWidget *) {
            opened = true;
            ASSERT_TRUE(TfEditGlobalOverrides::Current());
            act(*TfEditGlobalOverrides::Current());
        });
        TfEditGlobalOverrides::Display(0, engine);
        EXPECT_TRUE(opened);
    }
};

TEST_F(EditGlobalOverridesFormTest, JigSwitchWithTheKeypadLockedSavesNineF6)
{
    // The word is a byte and its complement: 0x05 + 0xFA = 0xFF. Ticking the lock turns it into
    // 0x09 and 0xF6, again 0xFF together.
    sim.setEeprom(0, 0x0690, QByteArray("\x05\xFA", 2));
    display([this](TfEditGlobalOverrides &form) {
        EXPECT_EQ(form.cbProgMode->currentText(), "Jig Switch control mode");
        EXPECT_FALSE(form.chLock->isChecked());
        EXPECT_FALSE(form.labNote->isVisible());
        // Clicks near the left edge, on the tick itself: the middle of a wide check box may lie
        // beyond its caption, where a click does nothing.
        QTest::mouseClick(form.chLock, Qt::LeftButton, {}, QPoint(5, form.chLock->height() / 2));
        vextest::saveSnapshot(&form, QStringLiteral("Vextools_GlobalProgrammerSettings"));
        // The port, rate and address rows are a table laid out with its own
        // stops, the three values in one column.
        EXPECT_NE(form.labInfo->findChild<QTextDocument *>(), nullptr);
        const QList<vextest::ClippedText> clipped = vextest::findClippedTexts(&form);
        EXPECT_TRUE(clipped.isEmpty()) << vextest::describeClippedTexts(clipped).toStdString();
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(sim.eeprom(0, 0x0690, 2), QByteArray("\x09\xF6", 2));
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].type, mtInformation);
    EXPECT_TRUE(notifier.messages()[0].text.endsWith("Result: PASS"));
}

TEST_F(EditGlobalOverridesFormTest, ErasedOrBrokenWordsShowTheDefaultsAndCancelWritesNothing)
{
    // FF FF is an erased word and brings no note. 09 00 is no byte with its complement (that would
    // be 09 F6), so the note appears. Both fall back to the first mode with every box clear.
    const struct {
        QByteArray stored;
        bool note;
    } cases[] = {{QByteArray("\xFF\xFF", 2), false}, {QByteArray("\x09\x00", 2), true}};
    for (const auto &c : cases) {
        sim.setEeprom(0, 0x0690, c.stored);
        display([&](TfEditGlobalOverrides &form) {
            EXPECT_EQ(form.cbProgMode->currentIndex(), 0);
            for (QCheckBox *box : {form.chSkip, form.chLock, form.chDisableAll, form.chDisableAllTargetSense})
                EXPECT_FALSE(box->isChecked());
            EXPECT_EQ(form.labNote->isVisible(), c.note);
            QTest::mouseClick(form.btnCancel, Qt::LeftButton);
        });
    }
    // Counted after the loop, so one write in either case would fail it.
    EXPECT_EQ(requestsOf(0, kEepromWrite).size(), 0);
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(EditGlobalOverridesFormTest, AnUnreadableWordOpensNoDialog)
{
    // The empty optional leaves the read without data. Display is called directly here because the
    // display helper expects a dialog to open.
    sim.setHandler(0, EEPROM_READ, [](const vextest::SimRequest &) { return std::optional<QByteArray>(); });
    TfEditGlobalOverrides::Display(0, engine);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].type, mtError);
    EXPECT_EQ(requestsOf(0, kEepromWrite).size(), 0);
}

} // namespace
