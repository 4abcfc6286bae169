// The barcode scanner entry dialog on the default entries.
#include "mainprogram/tools/BarcodeSetup.h"

#include "Common/UtilsVCL.h"
#include "Common/engine/ZenoScript.h"
#include "platform/RegIniFile.h"
#include "platform/ScannerService.h"
#include "support/TestSupport.h"

#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

const QString kBarcodeKey = QStringLiteral("Software\\Vextron\\Barcode");

QString checkedText(QButtonGroup *group)
{
    return group->checkedButton() ? group->checkedButton()->text() : QString();
}

class BarcodeSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::TRegIniFile(kBarcodeKey).EraseSection(QStringLiteral("Barcode Scanners"));
        ASSERT_TRUE(SetDefaultScanners());
    }
    QString stored(int entry, const QString &name)
    {
        return platform::TRegIniFile(kBarcodeKey).ReadString(QStringLiteral("Scanner %1").arg(entry), name, QStringLiteral("<none>"));
    }

    TZenoScript engine;
    TfBarcodeSetup dialog{engine};
};

} // namespace

TEST_F(BarcodeSetupTest, HandHeldEntryShowsAndSavesItsValues)
{
    dialog.SetUI(1);
    EXPECT_EQ(dialog.edName->text(), "Welch Allyn Hand Held 232");
    EXPECT_FALSE(dialog.panSerial->isHidden());
    EXPECT_TRUE(dialog.panUSB->isHidden());
    EXPECT_EQ(checkedText(dialog.rgBaud), "4800");
    EXPECT_EQ(checkedText(dialog.rgDataBits), "8");
    EXPECT_EQ(checkedText(dialog.rgStopBits), "1");
    EXPECT_EQ(checkedText(dialog.rgParity), "None");
    EXPECT_TRUE(dialog.radWaitForData->isChecked());
    EXPECT_FALSE(dialog.edCommand->isEnabled());
    EXPECT_EQ(dialog.seAckChar->value(), 13);
    EXPECT_EQ(dialog.seIgnoreBytes->value(), 2);
    EXPECT_EQ(dialog.edIgnoreIf->text(), "1 NR");
    vextest::saveSnapshot(&dialog, QStringLiteral("BarcodeSetup-serial"));

    dialog.radSendCommand->click();
    EXPECT_TRUE(dialog.edCommand->isEnabled());
    dialog.rgParity->button(2)->click();
    ASSERT_TRUE(dialog.SaveUI(1));
    EXPECT_EQ(stored(1, "Parity"), "Even");
    EXPECT_EQ(stored(1, "Send Command"), "1");
    EXPECT_EQ(stored(1, "Baud"), "4800");
    EXPECT_EQ(stored(1, "Name"), "Welch Allyn Hand Held 232");
}

TEST_F(BarcodeSetupTest, UnlistedChoicesAreKept)
{
    platform::TRegIniFile settings(kBarcodeKey);
    settings.WriteString(QStringLiteral("Scanner 3"), QStringLiteral("Parity"), QStringLiteral("even"));
    settings.WriteInteger(QStringLiteral("Scanner 3"), QStringLiteral("Baud"), 14400);
    dialog.SetUI(3);
    EXPECT_EQ(dialog.rgParity->checkedButton(), nullptr); // upper-case letters only
    EXPECT_EQ(dialog.rgBaud->checkedButton(), nullptr);
    ASSERT_TRUE(dialog.SaveUI(3));
    EXPECT_EQ(stored(3, "Baud"), "14400");
    EXPECT_EQ(stored(3, "Parity"), "even"); // nothing chosen, nothing written
}

TEST_F(BarcodeSetupTest, UsbEntryListsTheScannersFound)
{
    const QString device = vextest::sandboxRoot() + QStringLiteral("/usb-scanner");
    vextest::writeFile(device, QByteArray());
    platform::TRegIniFile(platform::ScannerService::settingsKey())
        .WriteString(platform::ScannerService::settingsSection(), QStringLiteral("1"), device);

    dialog.SetUI(2);
    EXPECT_TRUE(dialog.panSerial->isHidden());
    EXPECT_FALSE(dialog.panUSB->isHidden());
    dialog.btnScan->click();
    ASSERT_EQ(dialog.lvScanners->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.lvScanners->topLevelItem(0)->text(0), "SNAPI");
    EXPECT_EQ(dialog.lvScanners->topLevelItem(0)->text(1), "1");
    vextest::saveSnapshot(&dialog, QStringLiteral("BarcodeSetup-usb"));

    // OK writes the serial defaults into the USB entry too.
    ASSERT_TRUE(dialog.SaveUI(2));
    EXPECT_EQ(stored(2, "Baud"), "19200");
    EXPECT_EQ(stored(2, "Parity"), "None");
    EXPECT_EQ(stored(2, "Send Command"), "1");
    EXPECT_EQ(stored(2, "Ack Char"), "13");
}
