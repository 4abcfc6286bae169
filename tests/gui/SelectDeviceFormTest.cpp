// The device chooser on the shipped library, clicked through as a user
// would: a search, a device picked in the tree, its details, OK filling the
// caller's device; Cancel leaving it alone.
#include "Common/forms/SelectDevice.h"

#include "Common/devices/Device.h"
#include "Common/devices/DeviceList.h"
#include "components/widgets/HexEdit.h"
#include "platform/Notifier.h"
#include "support/ShippedLibrary.h"
#include "support/TestSupport.h"

#include "ClippedText.h"
#include "GuiInput.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// The library is loaded once and shared by the tests of this suite, while the notifier and the
// device to fill are new for each test.
class SelectDeviceFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { library = vextest::loadShippedLibrary(); }
    // Freed with the last test of the suite instead of at program exit.
    static void TearDownTestSuite() { library.reset(); }

    // Scrolls first, because the rectangle of an item out of view lies outside the viewport and
    // the click would miss. The click goes to the viewport, which is where a tree takes its mouse
    // events and what the rectangle is relative to.
    static void clickItem(QTreeWidget *tree, QTreeWidgetItem *item)
    {
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }

    static std::unique_ptr<TDeviceList> library;
    platform::TestNotifier notifier;
    // Declared after notifier because it takes a reference to it on construction.
    platform::ScopedNotifier scoped{notifier};
    TDevice device;
};

std::unique_ptr<TDeviceList> SelectDeviceFormTest::library;

TEST_F(SelectDeviceFormTest, ASearchAndAClickChooseTheDevice)
{
    // A failed ASSERT inside the handler leaves only the handler, so this flag shows the outer
    // test that it ran to its end.
    bool checked = false;
    vextest::whenModalOpens([&checked](QWidget *) {
        TfSelectDevice *form = TfSelectDevice::Current();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Select Target Device...");
        EXPECT_TRUE(form->heSignature->text().isEmpty());
        // Nothing is chosen yet, so OK can't be pressed.
        EXPECT_FALSE(form->btnOK->isEnabled());
        EXPECT_EQ(form->sbLib[2]->text(), "6 devices loaded");
        vextest::typeInto(form->edFilter, "w25q");
        QTest::mouseClick(form->btnSearch, Qt::LeftButton);
        // The filter matches part of a name: "w25q" cuts the 6 devices to 2, and "w25q128" leaves
        // 1, where the caption turns singular.
        EXPECT_EQ(form->sbLib[2]->text(), "2 devices loaded");
        vextest::typeInto(form->edFilter, "w25q128");
        QTest::mouseClick(form->btnSearch, Qt::LeftButton);
        EXPECT_EQ(form->sbLib[2]->text(), "1 device loaded");
        // Items are looked up by the device's unique id; 202 is the id the caller's device must
        // hold at the end.
        QTreeWidgetItem *item = form->ItemOf(202);
        ASSERT_NE(item, nullptr);
        clickItem(form->tvDevices, item);
        EXPECT_TRUE(form->btnOK->isEnabled());
        EXPECT_EQ(form->edName->text(), "W25Q128JV");
        EXPECT_EQ(form->edManufacturer->text(), "Winbond");
        EXPECT_EQ(form->sbLib[0]->text(), "Library: W25Q128JV.xml");
        EXPECT_TRUE(form->pc->isTabVisible(1));
        EXPECT_TRUE(form->memTimings->toPlainText().contains("Search Time="));
        // Each text the search finds cut off becomes a failure of its own, so one run lists them
        // all.
        for (const vextest::ClippedText &clipped : vextest::findClippedTexts(form))
            ADD_FAILURE() << clipped.where.toStdString() << ": " << clipped.text.toStdString();
        vextest::saveSnapshot(form, "SelectDevice");
        // A group node clears the choice again.
        form->tvDevices->setCurrentItem(item->parent());
        EXPECT_FALSE(form->btnOK->isEnabled());
        EXPECT_FALSE(form->panDetails->isVisible());
        // Chosen again, since the group node had disabled OK and the click below would do nothing.
        form->tvDevices->setCurrentItem(item);
        checked = true;
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
    });
    // Returns once the dialog has closed, with true for OK. The -1 stands for no signature, which
    // is why the box opened empty.
    EXPECT_TRUE(TfSelectDevice::Display(*library, "Select Target Device...", false, false,
                                        TDeviceList::kAllProgrammers, -1, device));
    EXPECT_TRUE(checked);
    EXPECT_EQ(device.DeviceName, "W25Q128JV");
    EXPECT_EQ(device.UniqueId, 202);
}

TEST_F(SelectDeviceFormTest, TheCallersDeviceOpensSelectedAndCancelKeepsIt)
{
    // The device passed in already holds 101, so the chooser has something to open on.
    ASSERT_TRUE(library->FindDeviceByID(101, &device));
    vextest::whenModalOpens([](QWidget *) {
        TfSelectDevice *form = TfSelectDevice::Current();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->tvDevices->currentItem(), form->ItemOf(101));
        EXPECT_EQ(form->edName->text(), "ATmega328P");
        EXPECT_EQ(form->heSignature->text(), "0x1E950F");
        EXPECT_TRUE(form->btnOK->isEnabled());
        QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    });
    // The signature given here is what the box shows as "0x1E950F". Cancel gives false and the
    // caller's device keeps its name.
    EXPECT_FALSE(TfSelectDevice::Display(*library, "Select Target Device Signature", false, false,
                                         TDeviceList::kAllProgrammers, 0x1E950F, device));
    EXPECT_EQ(device.DeviceName, "ATmega328P");
}

TEST_F(SelectDeviceFormTest, EnterSearchesAndTheSignatureBoxReadsHexOrRefusesWhatItCannotRead)
{
    bool checked = false;
    vextest::whenModalOpens([this, &checked](QWidget *) {
        TfSelectDevice *form = TfSelectDevice::Current();
        ASSERT_NE(form, nullptr);
        vextest::typeInto(form->edFilter, "w25q");
        QTest::keyClick(form->edFilter, Qt::Key_Return);
        // Return in a dialog can trigger its default button, so the form still being open shows
        // the key went to the search.
        ASSERT_TRUE(form->isVisible()) << "Enter in the name box pressed OK";
        EXPECT_EQ(form->sbLib[2]->text(), "2 devices loaded");

        // The name filter is emptied first; "w25q" would otherwise still shut out the ATmega328P
        // that the signature should find.
        vextest::typeInto(form->edFilter, "");
        vextest::typeInto(form->heSignature, "1e950f");
        QTest::keyClick(form->heSignature, Qt::Key_Return);
        ASSERT_TRUE(form->isVisible()) << "Enter in the signature box pressed OK";
        // Lower case without a prefix is read and rewritten as 0x and six upper-case digits.
        EXPECT_EQ(form->heSignature->text(), "0x1E950F");
        EXPECT_NE(form->ItemOf(101), nullptr);
        EXPECT_EQ(form->ItemOf(202), nullptr);

        // Digits without a marker are hexadecimal, as the box shows them.
        vextest::typeInto(form->heSignature, "12");
        // Leaving the box rewrites its text too, without a search. "12" becomes 0x000012; read as
        // decimal it would have been 0x00000C.
        vextest::tabOut(form->heSignature);
        EXPECT_EQ(form->heSignature->text(), "0x000012");

        // Text that is no number stays as typed and the search refuses it.
        vextest::typeInto(form->heSignature, "1E 95");
        QTest::mouseClick(form->btnSearch, Qt::LeftButton);
        EXPECT_EQ(form->heSignature->text(), "1E 95");
        // Exactly one message in the whole test, so the two earlier searches reported nothing.
        ASSERT_EQ(notifier.messages().size(), 1);
        EXPECT_EQ(notifier.messages()[0].text, "The signature \"1E 95\" is not a hexadecimal number.");
        // The list still comes from the search for 0x1E950F, as "12" was typed but never searched
        // for.
        EXPECT_NE(form->ItemOf(101), nullptr) << "the last search's devices stay listed";
        checked = true;
        QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(TfSelectDevice::Display(*library, "Select Target Device...", false, false,
                                         TDeviceList::kAllProgrammers, -1, device));
    EXPECT_TRUE(checked);
    // The device started out empty, so any name here would have come from the cancelled dialog.
    EXPECT_TRUE(device.DeviceName.isEmpty());
}

} // namespace
