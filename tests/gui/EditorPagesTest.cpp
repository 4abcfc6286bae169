// The editor's interface, clock and power pages clicked through offscreen on
// shipped devices: what the user types and presses reaches the editor's
// entries and its work copy at once.
#include "mainprogram/projecteditor/SPISettingsPage.h"
#include "mainprogram/projecteditor/ZenoFrameForm.h"

#include "Common/project/ZenoFrame.h"
#include "Common/project/ZenoFrameFixture.h"
#include "components/widgets/CBPageControlEx.h"
#include "platform/Notifier.h"
#include "platform/VXInifiles.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

const QByteArray kProject = "[Project Header]\r\nUnique Id=PAGES\r\nTarget Prog=Zeno3 MK2\r\n"
                            "[History]\r\nVextools Version=2.0.0.0\r\n";

class EditorPagesTest : public ::testing::Test {
protected:
    // The editor in tabs on a project for device, showing page.
    void open(const char *device, const char *page)
    {
        const QString file = folder.filePath(QStringLiteral("Pages.ZENO"));
        vextest::writeFile(file, kProject);
        state = std::make_unique<TZenoFrame>();
        state->Init(file, false);
        host = std::make_unique<QWidget>();
        host->resize(900, 640);
        view = new TfZenoFrame(*state, host.get());
        (new QVBoxLayout(host.get()))->addWidget(view);
        vextest::showActive(host.get());
        view->FormShow();
        TDeviceXmlDocument document;
        ASSERT_EQ(LoadDeviceFile(document, editortest::shippedDevice(QLatin1String(device)), false, false,
                                 *state->FDevice),
                  DeviceLoadOutcome::Read);
        state->UpdateDevicePanel(true, true, true, true);
        view->Refresh();
        ASSERT_TRUE(state->S(QLatin1String(page)).Shown) << page;
        view->pcWiz->setCurrentWidget(view->Page(QLatin1String(page)));
        messages.clear();
    }

    QString stored(const char *section, const char *key) const
    {
        return TVXIniFile(state->FWorkFile->FileName()).ReadString(section, key, QStringLiteral("<missing>"));
    }

    template <class W>
    W *find(const char *name) const
    {
        W *widget = view->findChild<W *>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    QTemporaryDir folder;
    platform::TestNotifier messages;
    platform::ScopedNotifier scoped{messages};
    std::unique_ptr<TZenoFrame> state;
    std::unique_ptr<QWidget> host;
    TfZenoFrame *view = nullptr;
};

TEST_F(EditorPagesTest, SPIRatesAreTypedIntoTheirOverlaysAndSetDefaultRestoresTheDevicesChoice)
{
    open("ATmega328P", "tsSPISettings");
    auto *page = qobject_cast<TSPISettingsPage *>(view->Page("tsSPISettings"));
    ASSERT_TRUE(page);
    QTest::mouseClick(page->radSoftwareSPI, Qt::LeftButton);
    EXPECT_EQ(stored("Config Structure", "Hardware SPI"), "0");
    EXPECT_EQ(page->pcSPI->currentWidget()->objectName(), "tsSoftwareSPI");

    // Entering the rate box opens the overlay; a typed rate becomes the delays.
    page->edMediumSPI->setFocus();
    ASSERT_TRUE(page->spMediumSPIFreq->isVisible());
    const bool focused = vextest::waitUntil([page] { return page->spMediumSPIFreq->hasFocus(); }, 2000);
    ASSERT_TRUE(focused) << page->spMediumSPIFreq->isVisible() << page->spMediumSPIFreq->isEnabled() << " "
                         << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    page->spMediumSPIFreq->selectAll();
    QTest::keyClicks(page->spMediumSPIFreq, "100000");
    EXPECT_EQ(stored("Config Structure", "MediumDataDelay"), "3.06");
    EXPECT_EQ(stored("Config Structure", "MediumSpiDelay"), "3.06");
    vextest::saveSnapshot(host.get(), "EditorPages_SPIOverlay");
    find<QDoubleSpinBox>("spSlowSpiDelay")->setFocus();
    EXPECT_FALSE(page->spMediumSPIFreq->isVisible()) << "leaving the overlay closes it";
    EXPECT_TRUE(page->edMediumSPI->isVisible());
    EXPECT_EQ(page->edMediumSPI->text(), "108.93 kHz");

    QTest::mouseClick(page->btnSPIDefault, Qt::LeftButton);
    EXPECT_TRUE(page->radHardwareSPI->isChecked());
    EXPECT_EQ(stored("Config Structure", "Hardware SPI"), "1");
    EXPECT_EQ(stored("Config Structure", "Slow SPI"), "115.2 KHz");
    EXPECT_EQ(find<QComboBox>("cbFastSPI")->currentText(), stored("Config Structure", "Fast SPI"));
    EXPECT_EQ(page->pcSPI->currentWidget()->objectName(), "tsHardwareSPI");
    vextest::saveSnapshot(host.get(), "EditorPages_SPIHardware");

    QComboBox *fast = find<QComboBox>("cbFastSPI");
    fast->setFocus();
    fast->setCurrentIndex(1);
    QTest::keyClick(fast, Qt::Key_Up);
    EXPECT_EQ(stored("Config Structure", "Fast SPI"), "7.3728 MHz");
    QTest::mouseClick(page->btnFastest, Qt::LeftButton);
    EXPECT_EQ(stored("Config Structure", "Fast SPI"), "1.8432 MHz");
}

} // namespace
