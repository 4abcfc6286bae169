// The development suite's small dialogs offscreen through their Display:
// typing, Enter, OK and Cancel, and a picture of each.
#include "Common/forms/GotoAddress.h"
#include "components/widgets/HexEdit.h"
#include "components/widgets/HexEditor.h"
#include "mainprogram/devsuite/BlockFill.h"
#include "mainprogram/devsuite/SetMUXChannel.h"
#include "platform/Notifier.h"

#include "GuiInput.h"
#include "WidgetSnapshot.h"

#include <QCheckBox>
#include <QLineEdit>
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

namespace {

// A 64 KiB device with a file at 0x100..0x2FF, used from 0x180 to 0x27F.
TBlockFillRequest rangeRequest(int mode)
{
    TBlockFillRequest r;
    r.Caption = QStringLiteral("Fill Buffer");
    r.EraseCaption = QStringLiteral("Electronic Chip Erase");
    r.EraseEnabled = true;
    r.Mode = mode;
    r.MaxAddress = 0x10000;
    r.Count = 0x10000;
    r.Buffer.lowOffset = 0x100;
    r.Buffer.highOffset = 0x300;
    r.Buffer.bytesLoaded = 0x200;
    r.Buffer.startAddress = 0x180;
    r.Buffer.endAddress = 0x27F;
    return r;
}

} // namespace

TEST(BlockFillFormTest, AFillValueThatIsNoByteIsRefusedUntilMended)
{
    platform::TestNotifier notifier;
    const platform::ScopedNotifier scoped(notifier);
    TBlockFillRequest r = rangeRequest(2);
    r.Count = 0x20;
    TBlockFillResult result;
    bool stayedOpen = false;
    whenDialogOpens<TfBlockFill>([&](TfBlockFill &dialog) {
        EXPECT_TRUE(dialog.edWith->isVisible());
        EXPECT_FALSE(dialog.btnEntire->isHidden());
        EXPECT_TRUE(dialog.btnPreceeding->isHidden());
        vextest::saveSnapshot(&dialog, QStringLiteral("BlockFill-Fill"));
        // Neither a number above a byte nor one too long for the box is cut to fit.
        stayedOpen = true;
        for (const QString &typed : {QStringLiteral("300"), QStringLiteral("0x1FF")}) {
            vextest::typeInto(dialog.edWith, typed);
            QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
            stayedOpen = stayedOpen && dialog.isVisible() && dialog.edWith->hasFocus() && dialog.edWith->text() == typed;
        }
        vextest::typeInto(dialog.edWith, QStringLiteral("255"));
        vextest::typeInto(dialog.heNo, QStringLiteral("64"));
        QTest::keyClick(dialog.heNo, Qt::Key_Return);
    });
    ASSERT_TRUE(TfBlockFill::Display(r, result));
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(notifier.messages().size(), 2);
    EXPECT_EQ(notifier.messages().first().text, QStringLiteral("Fill value must be 0x00 to 0xFF"));
    EXPECT_EQ(result.FillValue, 0xFF);
    EXPECT_EQ(result.Start, 0);
    EXPECT_EQ(result.Count, 64);
}

TEST(BlockFillFormTest, TheRangeButtonsAndTheFileRangeSetTheRange)
{
    TBlockFillResult result;
    result.Start = -7;
    whenDialogOpens<TfBlockFill>([](TfBlockFill &dialog) {
        // A loaded file proposes its own range, the edits locked.
        EXPECT_TRUE(dialog.chAutoRange->isChecked());
        EXPECT_FALSE(dialog.heFrom->isEnabled());
        EXPECT_EQ(dialog.heFrom->text(), QStringLiteral("0x00000100"));
        vextest::saveSnapshot(&dialog, QStringLiteral("BlockFill-SaveToFile"));
        QTest::mouseClick(dialog.btnEntire, Qt::LeftButton);
        EXPECT_FALSE(dialog.chAutoRange->isChecked());
        EXPECT_TRUE(dialog.heFrom->isEnabled());
        EXPECT_EQ(dialog.heNo->text(), QStringLiteral("65536"));
        QTest::mouseClick(dialog.btnPreceeding, Qt::LeftButton);
        QTest::mouseClick(dialog.btnTrailing, Qt::LeftButton);
        EXPECT_EQ(dialog.heEndAddress->text(), QStringLiteral("0x0000027F"));
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(TfBlockFill::Display(rangeRequest(3), result));
    EXPECT_EQ(result.Start, -7);

    whenDialogOpens<TfBlockFill>([](TfBlockFill &dialog) {
        QTest::mouseClick(dialog.btnPreceeding, Qt::LeftButton);
        QTest::mouseClick(dialog.chEraseFlash, Qt::LeftButton, {}, QPoint(8, dialog.chEraseFlash->height() / 2));
        QTest::mouseClick(dialog.chSkipBlank, Qt::LeftButton, {}, QPoint(8, dialog.chSkipBlank->height() / 2));
        vextest::saveSnapshot(&dialog, QStringLiteral("BlockFill-WriteBlock"));
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    });
    ASSERT_TRUE(TfBlockFill::Display(rangeRequest(4), result));
    EXPECT_EQ(result.Start, 0x180);
    EXPECT_EQ(result.Count, 0x300 - 0x180);
    EXPECT_EQ(result.OffsetOrErase, 0);
    EXPECT_TRUE(result.SkipBlank);
}
