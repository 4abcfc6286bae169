// The development suite's small dialogs offscreen through their Display:
// typing, Enter, OK and Cancel, and a picture of each.
#include "Common/forms/GotoAddress.h"
#include "components/widgets/HexEdit.h"
#include "components/widgets/HexEditor.h"
#include "mainprogram/devsuite/SetMUXChannel.h"

#include "GuiInput.h"
#include "WidgetSnapshot.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Works the dialog of type Dialog once its Display has opened it.
template <typename Dialog>
void whenDialogOpens(const std::function<void(Dialog &)> &answer)
{
    vextest::whenModalOpens([answer](QWidget *shown) {
        auto *dialog = qobject_cast<Dialog *>(shown);
        ASSERT_TRUE(dialog);
        answer(*dialog);
    });
}

} // namespace

TEST(GotoAddressFormTest, TypingBeyondTheMaximumAndEnterGivesTheMaximum)
{
    qint32 address = 0x5000;
    QString shown;
    whenDialogOpens<TfGotoAddress>([&](TfGotoAddress &dialog) {
        shown = dialog.heAddress->text();
        vextest::saveSnapshot(&dialog, QStringLiteral("GotoAddress"));
        vextest::typeInto(dialog.heAddress, QStringLiteral("0x3000"));
        QTest::keyClick(dialog.heAddress, Qt::Key_Return);
    });
    EXPECT_TRUE(TfGotoAddress::Display(0x1000, 0x1FFF, address));
    EXPECT_EQ(shown, QStringLiteral("0x00001FFF"));
    EXPECT_EQ(address, 0x1FFF);

    whenDialogOpens<TfGotoAddress>([](TfGotoAddress &dialog) {
        vextest::typeInto(dialog.heAddress, QStringLiteral("1800"));
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(TfGotoAddress::Display(0x1000, 0x1FFF, address));
    EXPECT_EQ(address, 0x1FFF);
}

TEST(GotoAddressFormTest, TheGridCursorMovesToTheAddressTyped)
{
    THexEditor grid;
    grid.LoadFromBuffer(QByteArray(0x200, '\xFF'));
    grid.SetDisplayOffsetValue(0x8000);
    grid.SetSelStart(0x10);
    QString shown;
    whenDialogOpens<TfGotoAddress>([&](TfGotoAddress &dialog) {
        shown = dialog.heAddress->text();
        vextest::typeInto(dialog.heAddress, QStringLiteral("0x8123"));
        QTest::keyClick(dialog.heAddress, Qt::Key_Enter);
    });
    TfGotoAddress::GotoInGrid(grid, grid.DataSize());
    EXPECT_EQ(shown, QStringLiteral("0x00008010"));
    EXPECT_EQ(grid.GetPosAtCursor(), 0x123);

    // The grid's range bounds the answer.
    whenDialogOpens<TfGotoAddress>([](TfGotoAddress &dialog) {
        vextest::typeInto(dialog.heAddress, QStringLiteral("0"));
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    });
    TfGotoAddress::GotoInGrid(grid, grid.DataSize());
    EXPECT_EQ(grid.GetPosAtCursor(), 0);
}

TEST(SetMUXChannelFormTest, OpensOnTheCurrentChannelAndHandsBackTheNewOne)
{
    quint8 channel = 0;
    whenDialogOpens<TfSetMUXChannel>([](TfSetMUXChannel &dialog) {
        EXPECT_EQ(dialog.spCurrent->value(), 3);
        EXPECT_FALSE(dialog.spCurrent->isEnabled());
        EXPECT_EQ(dialog.spNew->value(), 3);
        EXPECT_EQ(dialog.spNew->maximum(), 8);
        vextest::saveSnapshot(&dialog, QStringLiteral("SetMUXChannel"));
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(TfSetMUXChannel::Display(3, 8, channel));
    EXPECT_EQ(channel, 3);

    whenDialogOpens<TfSetMUXChannel>([](TfSetMUXChannel &dialog) {
        vextest::typeInto(dialog.spNew, QStringLiteral("7"));
        QTest::keyClick(dialog.spNew, Qt::Key_Return);
    });
    EXPECT_TRUE(TfSetMUXChannel::Display(3, 8, channel));
    EXPECT_EQ(channel, 7);

    whenDialogOpens<TfSetMUXChannel>([](TfSetMUXChannel &dialog) {
        vextest::typeInto(dialog.spNew, QStringLiteral("5"));
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(TfSetMUXChannel::Display(3, 8, channel));
    EXPECT_EQ(channel, 7);
}
