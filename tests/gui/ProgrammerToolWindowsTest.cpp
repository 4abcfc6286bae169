// The programmer's tool windows clicked through against the simulated
// programmer: the connection wizard, programmer information and its report,
// the calibration wizards, the continuous sensor read and the credits.
#include "Common/engine/ProgrammerOnSim.h"
#include "Common/engine/StoredProjectsOnSim.h"
#include "Common/forms/ProgInfoForm.h"
#include "mainprogram/tools/CalibrationWizards.h"
#include "mainprogram/tools/ConnectWiz.h"
#include "mainprogram/tools/ContinuousRead.h"
#include "mainprogram/tools/ProgCredits.h"

#include "ClippedText.h"
#include "WidgetSnapshot.h"
#include "support/ExternalTools.h"

#include "components/widgets/CBPageControlEx.h"
#include "components/widgets/HexEdit.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace programmertest;

namespace {

void click(QPushButton *button)
{
    // A click on a disabled button does nothing, and the test would fail later in a confusing
    // place. The assertion ends only this helper; the calling test goes on.
    ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// Runs f once a modal window other than except is up.
void whenModal(const std::function<void(QWidget *)> &f)
{
    // Lives on the heap because this function returns before the window opens. Call it ahead of
    // the blocking call, whose event loop then drives the timer.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, f] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // Stopped before f runs, since f may spin an event loop of its own and would otherwise
            // be entered again. deleteLater is needed because the timer is still delivering its
            // signal.
            poll->stop();
            poll->deleteLater();
            f(modal);
        }
    });
    poll->start(10);
}

// Adds a count of the resets sent to node 0, which shows that a window released the programmer
// when it closed.
class ToolWindowsTest : public ProgrammerOnSim {
protected:
    // Counts since the simulator started, so tests take the figure before a step and compare it
    // with the one after.
    int resets() const { return int(requestsOf(0, RESET_ZENO).size()); }
};

} // namespace

// Walks the wizard from Welcome to Summary, measuring once with the target powered and once with
// its supply low, then steps back to check that the measurement is asked for again.
TEST_F(ToolWindowsTest, ConnectionWizardMeasuresBothThresholds)
{
    sim.setTargetSupply(0, vextest::SimSupply{5.0});
    const TConnectPower power{5.0, 100, 50};
    TfConnectWiz wizard(engine, power);
    wizard.show();
    EXPECT_TRUE(wizard.panWelcome->isVisible());
    vextest::saveSnapshot(&wizard, QStringLiteral("ConnectWiz_welcome"));
    click(wizard.btnNext);
    // value(0) gives an empty message when none was shown, so the failure text can be built in
    // either case.
    ASSERT_EQ(wizard.CurrentStep(), TfConnectWiz::Step::Connect) << notifier.messages().value(0).text.toStdString();
    // The programmer must have received bytes 32 to 137 of the image, 106 in all, built from the
    // same power values as the wizard.
    EXPECT_EQ(sim.loadedConfig(0), TConnectWiz::ConfigImage(power).mid(32, 106));
    EXPECT_FALSE(wizard.btnNext->isEnabled()) << "measure first";
    click(wizard.btnCalcConnect);
    EXPECT_EQ(wizard.edConnectVoltage->text(), QStringLiteral("5.0"));
    // The measured 5.0 V leads to a proposed threshold of 5.5 V, which the summary page has to
    // repeat.
    EXPECT_EQ(wizard.edConnectNew->text(), QStringLiteral("5.5"));
    vextest::saveSnapshot(&wizard, QStringLiteral("ConnectWiz_connect"));
    EXPECT_EQ(vextest::describeClippedTexts(vextest::findClippedTexts(&wizard)), QString());
    click(wizard.btnNext);
    ASSERT_EQ(wizard.CurrentStep(), TfConnectWiz::Step::Disconnect);
    // The supply drops before the second measurement, as when a target is being disconnected. With
    // 0.4 V read and the box at 50, the proposed threshold is 0.2 V, half the reading.
    sim.setTargetSupply(0, vextest::SimSupply{0.4});
    wizard.spDisconnect->setValue(50);
    click(wizard.btnCalcDisconnect);
    EXPECT_EQ(wizard.edDisconnectNew->text(), QStringLiteral("0.2"));
    click(wizard.btnNext);
    ASSERT_EQ(wizard.CurrentStep(), TfConnectWiz::Step::Summary);
    EXPECT_TRUE(wizard.labWelcomeBody->text().endsWith(
        QStringLiteral("Sense On Voltage of 5.5 V\nAnd a target Sense Off Voltage of 0.2V.")));
    // One button serves as both Close and Finish: its caption changes on the summary page and
    // changes back when the user leaves it.
    EXPECT_EQ(wizard.btnClose->text(), QStringLiteral("&Finish"));
    vextest::saveSnapshot(&wizard, QStringLiteral("ConnectWiz_summary"));

    // Back needs a new measurement before Next.
    click(wizard.btnBack);
    ASSERT_EQ(wizard.CurrentStep(), TfConnectWiz::Step::Disconnect);
    EXPECT_FALSE(wizard.btnNext->isEnabled());
    EXPECT_EQ(wizard.btnClose->text(), QStringLiteral("&Close"));
    // Measures again at the same supply, which enables Next and leads back to the summary, where
    // the button accepts.
    click(wizard.btnCalcDisconnect);
    click(wizard.btnNext);
    click(wizard.btnClose);
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(ToolWindowsTest, ConnectionWizardCancelKeepsTheCallersValues)
{
    // Values unlike any the wizard would propose for this supply are not needed; it is enough that
    // both come back exactly as they were.
    double on = 1.5, off = 0.5;
    const int before = resets();
    // Armed first, because Display blocks until the wizard is closed.
    whenModal([](QWidget *window) { QTest::keyClick(window, Qt::Key_Escape); });
    EXPECT_FALSE(TfConnectWiz::Display(engine, {}, on, off));
    EXPECT_EQ(on, 1.5);
    EXPECT_EQ(off, 0.5);
    // Even a wizard cancelled on its first page resets the programmer, and does so once.
    EXPECT_EQ(resets(), before + 1);

    // Silenced only now, so the reset counted above could still be received. The second wizard
    // must stay on Welcome when its first contact fails.
    sim.setSilentAfter(0, 0);
    TfConnectWiz wizard(engine, {});
    wizard.show();
    click(wizard.btnNext);
    EXPECT_EQ(wizard.CurrentStep(), TfConnectWiz::Step::Welcome);
    // Asserted, since the next line reads the first message.
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_TRUE(notifier.messages()[0].text.startsWith(QStringLiteral("Failed to communicate with attached programmer")))
        << notifier.messages()[0].text.toStdString();
}

// The names of the rows the Programmer Info window shows.
QStringList infoRows(TZenoScript &engine)
{
    TfProgInfo window(engine, 0);
    // Fills the state from the programmer before the window is shown; the rows are read from the
    // list afterwards.
    window.State().Prepare();
    window.show();
    QStringList rows;
    for (int i = 0; i < window.lvInfo->topLevelItemCount(); ++i)
        rows << window.lvInfo->topLevelItem(i)->text(0);
    return rows;
}

TEST_F(ToolWindowsTest, ATindleOffersNoKeypadLock)
{
    // What a Zeno would read as locked; the Tindle's Lock command is refused.
    sim.setEeprom(0, 0x000E, bytes({0xFF}));
    const QStringList rows = infoRows(engine);
    // Shows that the programmer was really read; without it, the missing keypad row could just
    // mean an empty list.
    EXPECT_TRUE(rows.contains("Serial Number"));
    EXPECT_FALSE(rows.contains("Lock keypad (TTL Control mode)")) << rows.join('|').toStdString();
}

TEST_F(ToolWindowsTest, ProgrammerInformationRowsColoursAndReport)
{
    // A Zeno4, whose keypad can be locked; locked: "Enabled".
    sim.setVersion(0, vextest::SimProgrammer::versionOfModel(7));
    sim.setEeprom(0, 0x000E, bytes({0xFF}));
    TfProgInfo window(engine, 0);
    window.State().Prepare();
    window.show();
    const QTreeWidget *list = window.lvInfo;
    // Asserted because rows 1 and 2 are accessed directly below.
    ASSERT_GT(list->topLevelItemCount(), 4);
    // Rows alternate: row 1 is shaded, with its name column slightly darker... than white, and the
    // value cell of row 2 is plain white.
    EXPECT_EQ(list->topLevelItem(1)->background(0).color(), QColor(240, 240, 240));
    EXPECT_EQ(list->topLevelItem(1)->background(1).color(), QColor(235, 235, 235));
    EXPECT_EQ(list->topLevelItem(2)->background(1).color(), QColor(Qt::white));
    // The checks in the loop run only for matching rows, so these flags make the test fail when no
    // such row exists.
    bool sawEnabled = false;
    bool sawSerial = false;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        if (item->text(0) == QLatin1String("Serial Number")) {
            sawSerial = true;
            EXPECT_EQ(item->text(1), QStringLiteral("12345"));
        }
        // A row without a value is a heading and has to be bold.
        if (item->text(1).isEmpty()) {
            EXPECT_TRUE(item->font(0).bold()) << item->text(0).toStdString();
        }
        if (item->text(1) == QLatin1String("Enabled")) {
            sawEnabled = true;
            EXPECT_EQ(item->foreground(1).color(), QColor(0, 128, 0));
            EXPECT_TRUE(item->font(1).bold());
        }
    }
    EXPECT_TRUE(sawEnabled);
    EXPECT_TRUE(sawSerial);
    EXPECT_NE(window.State().ProgrammerType, TProgInfo::kNotRead);
    EXPECT_TRUE(window.labHeading->text().contains(QStringLiteral("COM Port:\t31")));
    vextest::saveSnapshot(&window, QStringLiteral("ProgInfo"));

    // Takes the place of the file dialog: Execute sets the name and returns true, as if the user
    // had accepted, so no modal window opens.
    struct Saving : TZenoScript::TSaveDialog {
        QString path;
        bool Execute() override
        {
            FileName = path;
            return true;
        }
    };
    QTemporaryDir folder;
    auto saving = std::make_unique<Saving>();
    // The path is set before the move, after which this pointer is empty and the window owns the
    // object.
    saving->path = folder.filePath(QStringLiteral("report.rtf"));
    window.diSaveAs = std::move(saving);
    click(window.btnText);
    // The first report marks the port as tested, which is what lets the second one skip opening
    // it.
    ASSERT_TRUE(window.State().PortTested);
    EXPECT_EQ(notifier.messages().constLast().text,
              QStringLiteral("Created Programmer Report successfully\n'%1'.").arg(folder.filePath("report.rtf")));
    // A second report does not reopen the port: one that could not open now still writes.
    mapComPort(kCom, QStringLiteral("/nonexistent/tty"));
    // Removes the first report, so the file found afterwards can only come from the second click.
    QFile::remove(folder.filePath(QStringLiteral("report.rtf")));
    click(window.btnText);
    ASSERT_TRUE(QFile::exists(folder.filePath(QStringLiteral("report.rtf"))));
    // The contents are checked only where unrtf is installed; the file's existence is asserted in
    // any case.
    if (const std::optional<QByteArray> text = vextest::runTool(
            QStringLiteral("unrtf"), {QStringLiteral("--text"), folder.filePath(QStringLiteral("report.rtf"))})) {
        EXPECT_TRUE(text->contains("Programmer Report")) << text->toStdString();
        EXPECT_TRUE(text->contains("12345"));
    }

    // Disabled wins when both words occur. The match is on part of the text and heeds case: "Is
    // Enabled" counts as enabled, while lower-case "disabled" is plain.
    EXPECT_EQ(TProgInfo::KindOf(QStringLiteral("Write Protect Disabled (Enabled later)")), TProgInfoValueKind::Disabled);
    EXPECT_EQ(TProgInfo::KindOf(QStringLiteral("Is Enabled")), TProgInfoValueKind::Enabled);
    EXPECT_EQ(TProgInfo::KindOf(QStringLiteral("disabled")), TProgInfoValueKind::Plain);
}

TEST_F(ToolWindowsTest, ProgrammerInformationOfASilentProgrammer)
{
    sim.setSilentAfter(0, 0);
    // Display has to overwrite this with the not-read value.
    int model = 3;
    whenModal([](QWidget *window) {
        auto *info = qobject_cast<TfProgInfo *>(window);
        // Ends the handler before a null pointer is used if some other window came up.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->lvInfo->topLevelItem(0)->text(0), QStringLiteral("Failed to read back any data."));
        EXPECT_EQ(info->lvInfo->topLevelItem(1)->text(0), QStringLiteral("Please check comms. settings."));
        click(info->btnOK);
    });
    EXPECT_FALSE(TfProgInfo::Display(engine, 1, 0, model));
    EXPECT_EQ(model, TProgInfo::kNotRead);
}

// Calibrates a single point at 1.2 V and follows it through setup, adjustment and storing, then
// checks that the engine accepts the result and that closing resets the programmer.
TEST_F(ToolWindowsTest, SpotCalibrationStoresThePointAndResetsOnClose)
{
    sim.setCalibration(0, vextest::SimCalibrationTable::Tvcc, vextest::SimCalibration::Valid);
    TfSpotVoltageCalibWizard wizard(nullptr, engine, 5.0);
    wizard.show();
    click(wizard.btnNext);
    wizard.spPsuVoltage->setValue(1.2);
    click(wizard.btnNext);
    ASSERT_EQ(wizard.pcWizardSheets->ActivePage(), wizard.tsMeasure);
    // The voltage travels in tenths: 1.2 V is sent as the byte 12, and the store request below
    // must carry the same one.
    EXPECT_EQ(requestsOf(0, SETUP_PSU_CAL).constLast().data, bytes({12}));
    EXPECT_TRUE(wizard.labAdjust->text().endsWith(QStringLiteral("reads 1.2V")));
    click(wizard.btnUp);
    click(wizard.btnUp);
    // Two clicks, two requests: each step is sent on its own and not merged.
    EXPECT_EQ(requestsOf(0, ADJUST_PSU_VALUE).size(), 2);
    vextest::saveSnapshot(&wizard, QStringLiteral("SpotVoltageCalib_measure"));
    EXPECT_EQ(vextest::describeClippedTexts(vextest::findClippedTexts(&wizard)), QString());
    click(wizard.btnNext);
    EXPECT_EQ(wizard.pcWiz->ActivePage(), wizard.tsFinish);
    EXPECT_EQ(requestsOf(0, STORE_ABSOLUTE_PSU_CAL).constLast().data, bytes({12}));
    QString message;
    bool stay = false;
    // Runs the script command against the programmer to show that the stored calibration passes
    // the check, beyond the request having been sent.
    EXPECT_TRUE(engine.ProcessLine(0, QStringLiteral("TVCCPowerSupplyCalibrationCheck"), message, stay))
        << message.toStdString();
    // Taken after the script command, so only a reset caused by closing is counted.
    const int before = resets();
    click(wizard.btnNext);
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(resets(), before + 1);
}

// Cancels after zero to three pages, across the three kinds of wizard; each time the window must
// be rejected, hidden and followed by exactly one reset.
TEST_F(ToolWindowsTest, CalibrationCancelOnAnyPageResets)
{
    struct Case {
        int nexts; // pages moved on before Cancel
        TCalibrationKind kind;
    };
    for (const Case &c : {Case{0, TCalibrationKind::SpotVoltage}, Case{1, TCalibrationKind::PowerSupply},
                          Case{2, TCalibrationKind::Vpp}, Case{3, TCalibrationKind::Vpp}}) {
        SCOPED_TRACE(c.nexts);
        TfCalibrationWizard wizard(c.kind, nullptr, engine, c.kind == TCalibrationKind::Vpp ? 12.0 : 3.0);
        wizard.show();
        for (int i = 0; i < c.nexts; ++i)
            click(wizard.btnNext);
        // Counted after the pages have been passed, so a reset made on the way does not disturb
        // the comparison.
        const int before = resets();
        click(wizard.btnCancel);
        EXPECT_EQ(wizard.result(), QDialog::Rejected);
        EXPECT_FALSE(wizard.isVisible());
        EXPECT_EQ(resets(), before + 1);
    }
    // Only the Vpp cases run at 12.0 V, so this message comes from one of them, stored before its
    // Cancel.
    EXPECT_TRUE(notifier.messages().constLast().text.startsWith(QStringLiteral("Stored calibration value for 12.0V")));
}

TEST_F(ToolWindowsTest, CancelDuringTheAutomaticCalibrationEndsTheWaitThenResets)
{
    // Sets up a run that stays waiting, so only Cancel can end it.
    sim.setCalibrationRun(0, 1000000, vextest::SimSupplyCalibration::End::Waiting);
    TfPowerSupplyCalib wizard(nullptr, engine, 5.0);
    wizard.show();
    click(wizard.btnNext);
    click(wizard.btnNext);
    QTimer canceller;
    // The last click on Next blocks while the wizard waits, so Cancel has to come from a timer
    // running inside that wait. It polls for Waiting because a click before then would test an
    // ordinary cancel.
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        if (wizard.State().Waiting()) {
            canceller.stop();
            vextest::saveSnapshot(&wizard, QStringLiteral("PowerSupplyCalib_waiting"));
            QTest::mouseClick(wizard.btnCancel, Qt::LeftButton);
            // Checked straight after the click: Cancel only asks the wait to stop, and the reset
            // follows once the polling has ended.
            EXPECT_TRUE(sim.calibration(0).autoRunning()) << "no reset while the wait polls";
        }
    });
    canceller.start(5);
    click(wizard.btnNext);
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(wizard.result(), QDialog::Rejected);
    EXPECT_FALSE(sim.calibration(0).autoRunning());
    // Cancelling must not start the calibration a second time.
    EXPECT_EQ(requestsOf(0, AUTO_CALIBRATE_PSU).size(), 1);
}

TEST_F(ToolWindowsTest, ContinuousStatusReadShowsEachReply)
{
    // The engine and the simulated target are both set to 24, so that they agree on the device
    // being read.
    kelvo[0].MicroType = 24;
    sim.setTargetFamily(0, 24);
    sim.editTarget(0, [](vextest::SimTarget &target) {
        // The first reply has nine bytes, 06 and eight more, and shows a temperature. The second
        // has eight and shows none. Replies are used in this order, one for each read.
        target.queueCordicReply(QByteArray::fromHex("061111222233330032"));
        target.queueCordicReply(QByteArray::fromHex("0611112222333344"));
    });
    TfContinuousRead window(TContinuousRead::kStatus, engine, QStringLiteral("0x11"), 0, -1, -1);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("AMS Read"));
    EXPECT_EQ(window.State().Interval(), 300);
    QSignalSpy reads(&window.State(), &TContinuousRead::Changed);
    window.State().Start();
    window.show();
    // Already filled without waiting, so Start makes the first read itself. The text is the reply
    // without its leading 06.
    EXPECT_EQ(window.edAMSStatus->text(), QStringLiteral("0x1111222233330032"));
    EXPECT_EQ(window.heBk->text(), QStringLiteral("0x3333"));
    EXPECT_TRUE(window.heTemperature->isVisible());
    EXPECT_EQ(window.heTemperature->text(), QStringLiteral("0"));
    vextest::saveSnapshot(&window, QStringLiteral("ContinuousRead_status"));
    EXPECT_EQ(vextest::describeClippedTexts(vextest::findClippedTexts(&window)), QString());
    // Shortens the interval from 300 to 10, so the second read comes soon; it also shows that the
    // box drives the running state.
    window.spInterval->setValue(10);
    EXPECT_EQ(window.State().Interval(), 10);
    ASSERT_TRUE(reads.wait(5000));
    EXPECT_FALSE(window.heTemperature->isVisible()) << "8 bytes carry no temperature";
    EXPECT_FALSE(window.labTemp->isVisible());
    // Closing has to stop the repeated reads as well as the window.
    click(window.btnClose);
    EXPECT_FALSE(window.State().Running());
}

// Edits credits by mouse and keyboard, then writes them twice: the first write fails and must lose
// nothing, and the second must reach the EEPROM.
TEST_F(ToolWindowsTest, CreditsToggledEditedAndSet)
{
    enginetest::storeProjects(sim, {"Board0", "Board1", "Board2"});
    TfProgCredits dialog(engine, 9);
    dialog.Load();
    dialog.show();
    QTableWidget *grid = dialog.sgProjects;
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_TRUE(dialog.btnOK->isEnabled());
    EXPECT_EQ(grid->item(0, 6)->text(), QStringLiteral("Unlimited"));
    const auto clickCell = [grid](int row, int column) {
        // Item rectangles are in viewport coordinates, so the click goes to the viewport and not
        // to the table itself.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, column)).center());
    };
    clickCell(0, TfProgCredits::kRestrictedColumn);
    EXPECT_EQ(grid->item(0, 5)->checkState(), Qt::Checked);
    // Restricting an unlimited project starts it at 1000 credits.
    EXPECT_EQ(grid->item(0, 6)->text(), QStringLiteral("1000"));
    clickCell(0, TfProgCredits::kCreditsColumn);
    ASSERT_TRUE(dialog.spCredits->isVisible());
    // The typed digits replace the 1000 in the box; the cell later reads 250.
    QTest::keyClicks(dialog.spCredits, QStringLiteral("250"));
    // Leaving the cell commits the edit and hides the box. Focus then goes to the grid, so that
    // Space reaches it and restricts row 2.
    grid->setCurrentCell(2, TfProgCredits::kRestrictedColumn);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_FALSE(dialog.spCredits->isVisible());
    EXPECT_EQ(grid->item(0, 6)->text(), QStringLiteral("250"));
    EXPECT_EQ(grid->item(2, 6)->text(), QStringLiteral("1000"));
    // Moves from the restricted column to the credits next to it, which opens the editor just as a
    // click does.
    QTest::keyClick(grid, Qt::Key_Right);
    ASSERT_TRUE(dialog.spCredits->isVisible()) << "the credits cell reached with the keyboard";
    EXPECT_EQ(dialog.spCredits->value(), 1000);
    // Lifting the restriction while the editor is open must close it and put Unlimited back, not
    // the 1000 it held.
    clickCell(2, TfProgCredits::kRestrictedColumn);
    EXPECT_FALSE(dialog.spCredits->isVisible());
    EXPECT_EQ(grid->item(2, 6)->text(), QStringLiteral("Unlimited"));
    vextest::saveSnapshot(&dialog, QStringLiteral("ProgCredits"));
    EXPECT_EQ(vextest::describeClippedTexts(vextest::findClippedTexts(&dialog)), QString());

    sim.injectFault(0, vextest::SimFault::drop()); // every attempt of the write is lost
    sim.injectFault(0, vextest::SimFault::drop());
    click(dialog.btnOK);
    EXPECT_TRUE(dialog.isVisible()) << "a failed write keeps the dialog and its edits";
    EXPECT_EQ(notifier.messages().constLast().text, QStringLiteral("Failed to write new Credits to programmer."));
    EXPECT_EQ(grid->item(0, 6)->text(), QStringLiteral("250"));
    // Both faults were used up by the first click, so the same edits now go through.
    click(dialog.btnOK);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Two bytes for each project, low byte first: 250 is 0x00FA, stored as FA 00. The two
    // unlimited projects are stored as FF FF.
    EXPECT_EQ(sim.eeprom(0, 0x0100, 6), bytes({0xFA, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// No projects are stored beforehand: Load reports that, the grid stays empty, and OK is disabled
// so nothing can be written.
TEST_F(ToolWindowsTest, CreditsOfAnEmptyStore)
{
    TfProgCredits dialog(engine, 9);
    dialog.Load();
    EXPECT_FALSE(dialog.btnOK->isEnabled());
    EXPECT_EQ(dialog.sgProjects->rowCount(), 0);
    EXPECT_EQ(notifier.messages().constLast().text, QStringLiteral("No Flash projects found!"));
}
