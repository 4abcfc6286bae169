// Vexflash's three windows, offscreen: the main window over CUpdater, About
// with the program's own container, and the information window.
#include "firmwareupdater/core/FirmwareContainer.h"
#include "firmwareupdater/core/Identification.h"
#include "firmwareupdater/core/ProgrammerInfo.h"
#include "firmwareupdater/core/UpdateSequences.h"
#include "firmwareupdater/core/Updater.h"
#include "firmwareupdater/forms/AboutDlg.h"
#include "components/widgets/TitleWidth.h"
#include "firmwareupdater/forms/ProgrammerInfoDlg.h"
#include "firmwareupdater/forms/UpdaterDlg.h"

#include "WidgetSnapshot.h"
#include "platform/Notifier.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Tests the updater's windows without hardware: CUpdaterDlg over a CUpdater, CAboutDlg over a
// CFirmwareContainer and CProgrammerInfoDlg over the texts of a made-up record. This path, set by
// the build, names the program whose own container the tests load. Each updater test builds
// CUpdater, then the dialog, then calls initialize() and OnInitDialog() in that order before it
// looks at the controls. WatchingNotifier stands in for message boxes and notes, at the moment of
// each message, whether the watched control was enabled.
const QString kVexflash = QStringLiteral(VEXFLASH_PATH);

// Notes whether the window's controls were enabled while a message showed.
class WatchingNotifier final : public platform::Notifier {
public:
    // Null until a test sets it; messages shown before that are noted as false.
    QWidget *watched = nullptr;
    QList<bool> enabledDuringMessage;
    QStringList texts;
    TModalResult showMessage(const QString &text, TMsgDlgType, TMsgDlgButtons) override
    {
        texts << text;
        // QWidget::isEnabled() is also false when a parent is disabled, so watching one button
        // covers a dialog that disables itself as a whole.
        enabledDuringMessage << (watched && watched->isEnabled());
        // Each message is answered with OK. A question that offers a retry gets no yes from this,
        // so the flow ends there.
        return mrOk;
    }
};

QStringList itemsOf(const QComboBox &box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

QStringList labelTexts(const QWidget &window)
{
    QStringList texts;
    // findChildren searches the whole tree below the window, so labels inside nested panels are
    // found too. The tests look for single texts and do not rely on the order.
    for (const QLabel *label : window.findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

class UpdaterDlgTest : public ::testing::Test {
protected:
    // Only names the file. It does not exist until a test writes it, which is how the first run is
    // tested.
    QString ini() const { return dir.filePath(QStringLiteral("Vexflash.INI")); }
    QTemporaryDir dir;
    WatchingNotifier notifier;
    platform::ScopedNotifier scoped{notifier};
};

} // namespace

TEST_F(UpdaterDlgTest, OpensWithTheStoredChoicesAndDisablesItselfWhileLoading)
{
    // Port is the COM number itself and PRGTYPE a type number, not a list index: 2 selects "COM
    // 2", and 26 selects the entry at index 11, from which GetSelectedType() must get 26 back.
    vextest::writeFile(ini(), "[Settings]\r\nPort=2\r\nPRGTYPE=26\r\n");
    CUpdater updater(ini(), kVexflash);
    CUpdaterDlg dialog(updater);
    updater.initialize();
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Vexflash"));
    EXPECT_EQ(itemsOf(*dialog.portList()),
              QStringList({QStringLiteral("COM 1"), QStringLiteral("COM 2"), QStringLiteral("COM 3"), QStringLiteral("COM 4")}));
    EXPECT_EQ(dialog.portList()->currentText(), QStringLiteral("COM 2"));
    ASSERT_EQ(dialog.typeList()->count(), 13);
    EXPECT_EQ(dialog.typeList()->itemText(0), QStringLiteral("Brisko (AVR)"));
    EXPECT_EQ(dialog.typeList()->currentIndex(), 11);
    EXPECT_EQ(dialog.typeList()->currentText(), QStringLiteral("Kodo3A"));
    EXPECT_EQ(dialog.GetSelectedType(), 26);
    dialog.show();
    EXPECT_FALSE(vextest::saveSnapshot(&dialog, QStringLiteral("Vexflash_main")).isEmpty());

    notifier.watched = dialog.loadButton();
    // Index 3 is COM 4, which is why the INI file holds Port=4 further down: pressing Load stores
    // the choice even though the update fails.
    dialog.portList()->setCurrentIndex(3);
    QTest::mouseClick(dialog.loadButton(), Qt::LeftButton);
    // No programmer on COM4: the port is not there, and the retry question ends the flow.
    ASSERT_EQ(notifier.enabledDuringMessage, QList<bool>({false, false}));
    EXPECT_EQ(notifier.texts.front(), QStringLiteral("The communication port is not available"));
    EXPECT_TRUE(dialog.loadButton()->isEnabled());
    EXPECT_TRUE(vextest::readAll(ini()).contains("Port=4\r\nPRGTYPE=26"));
    EXPECT_EQ(dialog.statusText()->text(), QString());
}

// A program whose container is damaged says so when Load is pressed, before
// it asks anything about the programmer or an update that was cut short.
TEST_F(UpdaterDlgTest, ADamagedContainerIsReportedBeforeAnyQuestion)
{
    const QString damaged = dir.filePath(QStringLiteral("Vexflash"));
    // 4096 equal bytes hold no container that could be loaded.
    vextest::writeFile(damaged, QByteArray(4096, 'x'));
    vextest::writeFile(ini(), "[Settings]\r\nPort=4\r\nPRGTYPE=24\r\n");
    CUpdater updater(ini(), damaged);
    CUpdaterDlg dialog(updater);
    updater.initialize();
    dialog.OnInitDialog();
    // Start-up already reports the damage once; the list is emptied below so that the message of
    // Load is counted by itself.
    ASSERT_EQ(notifier.texts, QStringList{UpdaterText::kInternalError});
    // Leaves a pending update for port 4 and type 24, the very choice stored in the INI file. Load
    // would have a cut-short update to ask about if it got that far, so the single message
    // afterwards shows that the container is checked first.
    ProgrammerIdentity cut;
    cut.record = QByteArray(kProgrammerInfoSize, '\0');
    cut.record[0] = char(24);
    cut.block = QByteArray(kConfigBlockSize, '\0');
    ASSERT_TRUE(CPendingUpdate(updater.pendingUpdatePath()).save(4, 24, cut));

    notifier.texts.clear();
    QTest::mouseClick(dialog.loadButton(), Qt::LeftButton);
    EXPECT_EQ(notifier.texts, QStringList{UpdaterText::kInternalError});
    EXPECT_TRUE(QFile::exists(updater.pendingUpdatePath())) << "kept for a Load with a sound container";
}

TEST_F(UpdaterDlgTest, AFirstRunSelectsCom1AndNoType)
{
    CUpdater updater(ini(), kVexflash);
    CUpdaterDlg dialog(updater);
    updater.initialize();
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.portList()->currentText(), QStringLiteral("COM 1"));
    EXPECT_EQ(dialog.typeList()->currentIndex(), -1);
    // Minus one stands for no selection, in the list as well as in the selected type.
    EXPECT_EQ(dialog.GetSelectedType(), -1);
    // A dialog box: the window manager offers no resize grip band.
    dialog.layout()->activate();
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
}

TEST(AboutDlg, ShowsTheCarriedVersionsOrNothing)
{
    CFirmwareContainer container(kVexflash);
    ASSERT_TRUE(container.LoadContainer());
    CAboutDlg about(container);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Vexflash"));
    EXPECT_EQ(about.versionTexts(),
              QStringList({"9.03", "2.50", "2.00", "2.8", "2.8", "2.8", "2.8", "2.53", "1.00", "1.13", "3.07",
                           "3.07", "3.07", "3.00"}));
    EXPECT_TRUE(labelTexts(about).contains(QStringLiteral("Update Kodo3A")));
    about.show();
    EXPECT_FALSE(vextest::saveSnapshot(&about, QStringLiteral("Vexflash_about")).isEmpty());

    CFirmwareContainer missing(QStringLiteral("/nonexistent/Vexflash"));
    // The result is not tested because failure is the point: About must still open over a
    // container that has nothing loaded, with its 14 version texts empty.
    missing.LoadContainer();
    CAboutDlg empty(missing);
    EXPECT_EQ(empty.versionTexts(), QStringList(14, QString()));
}

TEST(ProgrammerInfoDlg, ShowsTheRecordsTexts)
{
    // The record starts as 32 bytes of 0xFF and its first 22 are replaced, so the last ten keep
    // 0xFF.
    QByteArray record(32, char(0xFF));
    // Values above 127 need the char cast: where char is signed, a braced list does not accept
    // them without it.
    const char fields[] = {23, 'C', '2', '1', 0x39, 0x30, 0, 0, 0, 0, 14, 3, 7, char(0xE5), 5, 0,
                           2, 11, 7, char(0xE3), char(0xFF), char(0xFF)};
    record.replace(0, 22, QByteArray(fields, 22));
    CProgrammerInfoDlg info(programmerInfoTexts(record, QStringLiteral("1.13")));
    EXPECT_EQ(info.windowTitle(), QStringLiteral("Programmer Information"));
    const QStringList texts = labelTexts(info);
    // Each text must appear as the whole text of some label; which label holds it is not compared.
    for (const char *expected : {"Zeno3", "2.1", "C", "12345", "5", "65535", "Times", "1.13"})
        EXPECT_TRUE(texts.contains(QLatin1String(expected))) << expected;
    info.show();
    // Wide enough for its title in a window manager's title bar.
    EXPECT_GE(info.width(), TitleBarWidth(info));
    EXPECT_FALSE(vextest::saveSnapshot(&info, QStringLiteral("Vexflash_information")).isEmpty());
}
