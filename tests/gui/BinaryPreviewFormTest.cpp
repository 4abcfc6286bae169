// The data file preview offscreen through its Display: the view options,
// the text view of a HEX file, the checksum message and its colour, the Tx
// power panel, moving a binary file by its relocation address, and OK and
// Cancel; a picture of each kind.
#include "Common/forms/BinaryPreview.h"
#include "components/widgets/HexEdit64.h"
#include "components/widgets/HexEditor.h"

#include "GuiInput.h"
#include "WidgetSnapshot.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

void whenPreviewOpens(const std::function<void(TfBinaryPreview &)> &answer)
{
    vextest::whenModalOpens([answer](QWidget *shown) {
        auto *dialog = qobject_cast<TfBinaryPreview *>(shown);
        ASSERT_TRUE(dialog);
        answer(*dialog);
    });
}

void clickBox(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

} // namespace

TEST(BinaryPreviewFormTest, AHexFileShowsItsTextAndTheViewOptionsExcludeEachOther)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("Flash.hex"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(":0400100001020304E2\n:00000001FF\n");
    file.close();
    std::vector<quint8> area(0x100, 0xFF);
    HexFileBuffer buffer;
    buffer.bufferSize = int(area.size());
    buffer.data = area.data();
    ASSERT_TRUE(loadHexFile(name, buffer));
    UpdateEndAddress(buffer, 1);

    whenPreviewOpens([&](TfBinaryPreview &dialog) {
        EXPECT_FALSE(dialog.tbHex->isHidden());
        EXPECT_TRUE(dialog.btnRefresh->isHidden());
        EXPECT_TRUE(dialog.hePhysical->isHidden());
        EXPECT_TRUE(dialog.btnCancel->isHidden());
        EXPECT_EQ(dialog.edfileType->text(), QStringLiteral("Intel Hex (Generic) File"));
        EXPECT_EQ(dialog.heView->DataSize(), 4); // leading 0xFF discarded
        EXPECT_EQ(dialog.sbPanels[3]->text(), QStringLiteral("CRC = 0x000A"));
        clickBox(dialog.chEntireDevice);
        EXPECT_FALSE(dialog.chFlashDiscardLeadingFF->isChecked());
        EXPECT_EQ(dialog.heView->DataSize(), 0x100);
        clickBox(dialog.chFlashDiscardLeadingFF);
        EXPECT_FALSE(dialog.chEntireDevice->isChecked());
        EXPECT_EQ(dialog.heView->DisplayOffsetValue(), 0x10);
        QTest::mouseClick(dialog.tbHex, Qt::LeftButton);
        EXPECT_FALSE(dialog.memFile->isHidden());
        EXPECT_TRUE(dialog.memFile->toPlainText().startsWith(QStringLiteral(":04001000")));
        vextest::saveSnapshot(&dialog, QStringLiteral("BinaryPreview-Hex"));
        dialog.close();
    });
    // Closed by its title bar, without Cancel shown.
    EXPECT_FALSE(TfBinaryPreview::Display(QStringLiteral("File Preview..."), name, buffer, hfkIntelHex, true,
                                          false, false, TBinaryPreview::ckByteSum));
}

TEST(BinaryPreviewFormTest, ABinaryFileMovesAndItsVectorChecksumIsMendedOnOK)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("lpc.bin"));
    QByteArray content(0x40, char(0x01));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    std::vector<quint8> area(0x200, 0xFF);
    HexFileBuffer buffer;
    buffer.bufferSize = int(area.size());
    buffer.data = area.data();
    buffer.baseAddress = 0x1000;
    ASSERT_TRUE(LoadBinaryFile(name, buffer));

    // Cancel leaves the data as loaded.
    whenPreviewOpens([](TfBinaryPreview &dialog) {
        EXPECT_TRUE(dialog.labCRC->text().startsWith(QStringLiteral("INVALID NXP LPC Checksum")));
        EXPECT_TRUE(dialog.labCRC->styleSheet().contains(QStringLiteral("red")));
        vextest::saveSnapshot(&dialog, QStringLiteral("BinaryPreview-NXP"));
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(TfBinaryPreview::Display(QStringLiteral("File Preview..."), name, buffer, hfkBinary, false, false,
                                          true, TBinaryPreview::ckNxpLpc));
    EXPECT_EQ(area[20], 0x01);

    // Moved to 0x1100 by its relocation address, then taken with OK.
    whenPreviewOpens([](TfBinaryPreview &dialog) {
        EXPECT_FALSE(dialog.btnRefresh->isHidden());
        vextest::typeInto(dialog.hePhysical, QStringLiteral("0x1100"));
        vextest::tabOut(dialog.hePhysical);
        EXPECT_EQ(dialog.heBinaryOffset->IntValue(), 0x100u);
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(TfBinaryPreview::Display(QStringLiteral("File Preview..."), name, buffer, hfkBinary, false, false,
                                         true, TBinaryPreview::ckNxpLpc));
    EXPECT_EQ(buffer.fileOffset, 0x100);
    EXPECT_EQ(area[0x100], 0x01);
    EXPECT_EQ(area[0x140], 0xFF);
    quint32 sum = 0;
    for (int w = 0; w < 8; ++w)
        sum += quint32(area[4 * w]) | quint32(area[4 * w + 1]) << 8 | quint32(area[4 * w + 2]) << 16
               | quint32(area[4 * w + 3]) << 24;
    EXPECT_EQ(sum, 0u); // the table at offset 0 (all 0xFF now) carries its right checksum
}

TEST(BinaryPreviewFormTest, TheSigmaPanelShowsThePowerBytesAndWarnsOfOutOfRangeOnes)
{
    std::vector<quint8> area(0x8000, 0x5A);
    for (int i = 0; i < 6; ++i)
        area[TBinaryPreview::PowerOffset + i] = quint8(i == 4 ? 0 : 10 + i);
    HexFileBuffer buffer;
    buffer.bufferSize = int(area.size());
    buffer.data = area.data();
    buffer.highOffset = buffer.bufferSize;
    whenPreviewOpens([](TfBinaryPreview &dialog) {
        EXPECT_FALSE(dialog.panSigmaPower->isHidden());
        EXPECT_FALSE(dialog.tbHex->isVisible()); // a binary file has no text to show
        EXPECT_EQ(dialog.hePower[0]->text(), QStringLiteral("0x0A"));
        EXPECT_EQ(dialog.hePower[5]->text(), QStringLiteral("0x0F"));
        EXPECT_FALSE(dialog.labSigmaError->isHidden());
        EXPECT_TRUE(dialog.grPowerSettings->styleSheet().contains(QStringLiteral("blue")));
        EXPECT_TRUE(dialog.labCRC->text().startsWith(QStringLiteral("Warning! Invalid FLASH CRC32 Checksum")));
        vextest::saveSnapshot(&dialog, QStringLiteral("BinaryPreview-Sigma"));
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(TfBinaryPreview::Display(QStringLiteral("File Preview..."), QStringLiteral("image.bin"), buffer,
                                         hfkBinary, false, false, true, TBinaryPreview::ckSigmaFlash));
}
