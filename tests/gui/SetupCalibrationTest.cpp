// The settings dialog's Calibration page on a simulated programmer: each
// Calibrate button opens its wizard over the dialog for the families that
// calibrate and says why not for the others, and the checks read the
// programmer's tables, save them where the user chose, and refuse a file
// name the check line cannot carry.
#include "Common/engine/ProgrammerOnSim.h"
#include "Common/engine/ZenoScript.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/settings/CalibrationPage.h"
#include "mainprogram/settings/Setup.h"
#include "mainprogram/tools/CalibrationWizards.h"
#include "mainprogram/tools/ProgrammerToolWindows.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"
#include "sim/SimProgrammer.h"
#include "support/TestSupport.h"

#include "ClippedText.h"
#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// The command code by which tableReads picks the table reads out of the simulator's request log.
constexpr int kEepromRead = 8;

// Leaves each test with the dialog already shown on its Calibration page, ready for clicks. The
// simulator starts as model 9, for which the wizards open; a test that needs another model changes
// it afterwards.
class SetupCalibrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(platform::registryRootFolder(platform::RegistryRoot::CurrentUser)).removeRecursively();
        TZenoScript::ClearCache();
        // The registrations belong to no object and would carry over from one test to the next.
        // They are cleared before registering, and again in TearDown.
        TToolWindows::Clear();
        RegisterProgrammerToolWindows();
        sim.addNode(0);
        sim.setVersion(0, vextest::SimProgrammer::versionOfModel(9));
        sim.start();
        programmertest::mapComPort(1, sim.portPath());
        ASSERT_TRUE(tools().WriteString("General", "COM Port", "COM1"));
        ASSERT_TRUE(tools().WriteString("General", "Timeout", "1000"));
        window = std::make_unique<TfVextron>(QStringList{"/AUTORUN"});
        setup = std::make_unique<TfSetup>(window->State(), nullptr);
        window->SetSetupDialog(setup.get());
        vextest::showActive(setup.get());
        setup->pc->setCurrentWidget(&page());
        QCoreApplication::processEvents(); // the page gets its layout
    }
    void TearDown() override { TToolWindows::Clear(); }

    static platform::TRegIniFile tools() { return platform::TRegIniFile(TVextron::kToolsKey); }
    TCalibrationPage &page() { return *setup->tsCalibration; }
    TZenoScript &engine() { return *window->State().ScriptEngine; }
    QString lastMessage() const { return notifier.messages().isEmpty() ? QString() : notifier.messages().last().text; }
    // Counts the reads node 0 has received since the simulator started, including any made while
    // the dialog opened. The total means little by itself; a test compares the counts from before
    // and after an action.
    int tableReads() const
    {
        int reads = 0;
        for (const vextest::SimRequest &request : sim.requests(0))
            reads += request.command == kEepromRead ? 1 : 0;
        return reads;
    }
    // Types name into the save dialog once it opens, or cancels it for none.
    static void whenSaveDialogOpens(const QString &name)
    {
        // Must be called before the click that opens the dialog, because a modal dialog runs its
        // own event loop and the click does not return until it closes. The name is captured by
        // value since the handler runs after this function has returned.
        vextest::whenModalOpens([](QWidget *dialog) { return qobject_cast<QFileDialog *>(dialog) != nullptr; },
                                [name](QWidget *dialog) {
                                    // This is the object name of the name field in Qt's own file
                                    // dialog. If the field is not found, Escape closes the dialog,
                                    // so the test fails on its expectations instead of hanging.
                                    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                                    if (name.isEmpty() || !edit) {
                                        QTest::keyClick(dialog, Qt::Key_Escape);
                                        return;
                                    }
                                    vextest::typeInto(edit, name);
                                    QTest::keyClick(edit, Qt::Key_Return);
                                });
    }

    platform::TestNotifier notifier;
    platform::ScopedNotifier notifierScope{notifier};
    vextest::SimProgrammer sim;
    std::unique_ptr<TfVextron> window;
    std::unique_ptr<TfSetup> setup;
};

TEST_F(SetupCalibrationTest, EachCalibrateButtonOpensItsWizardOverTheDialog)
{
    struct Case {
        const char *button;
        // A pointer to member lets the table name a button without a page at hand; it is applied
        // to page() at the click.
        QPushButton *TCalibrationPage::*control;
        std::function<bool(QWidget *)> isWizard;
        double volts;
    };
    const Case cases[] = {
        {"btnCalSpot", &TCalibrationPage::btnCalSpot,
         [](QWidget *w) { return qobject_cast<TfSpotVoltageCalibWizard *>(w) != nullptr; }, 5.0},
        {"btnCalTVCC", &TCalibrationPage::btnCalTVCC,
         [](QWidget *w) { return qobject_cast<TfPowerSupplyCalib *>(w) != nullptr; }, 5.0},
        {"btnCalTVPP", &TCalibrationPage::btnCalTVPP, [](QWidget *w) { return qobject_cast<TfVppCalib *>(w) != nullptr; },
         13.0},
    };
    vextest::saveSnapshot(setup.get(), QStringLiteral("SetupOptions_Calibration"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        bool opened = false;
        // Capturing opened by reference works because the handler runs inside the click below,
        // while the variable is still in scope. The unchecked casts rely on isWizard having
        // matched first.
        vextest::whenModalOpens(c.isWizard, [&](QWidget *wizard) {
            opened = wizard->parentWidget() == setup.get();
            EXPECT_DOUBLE_EQ(static_cast<TfCalibrationWizard *>(wizard)->spPsuVoltage->value(), c.volts);
            // The wizard has to be closed here, or the click would not return.
            static_cast<TfCalibrationWizard *>(wizard)->reject();
        });
        QTest::mouseClick(page().*c.control, Qt::LeftButton);
        EXPECT_TRUE(opened);
    }
    // Opening a wizard must not report anything, so one stray message in the three rounds fails
    // the test.
    EXPECT_TRUE(notifier.messages().isEmpty()) << lastMessage().toStdString();
}

TEST_F(SetupCalibrationTest, NoWizardForAFamilyWithoutCalibrationOrASilentProgrammer)
{
    int wizards = 0;
    // Matches the common base class, so it catches whichever wizard appears. One that opens by
    // mistake is counted and closed, and the test fails at the end rather than blocking.
    vextest::whenModalOpens([](QWidget *w) { return qobject_cast<TfCalibrationWizard *>(w) != nullptr; },
                            [&](QWidget *wizard) {
                                ++wizards;
                                static_cast<QDialog *>(wizard)->reject();
                            });
    // The model changes after the dialog was opened on model 9. The refusal can appear only if the
    // button looks at the programmer's present model when clicked.
    sim.setVersion(0, vextest::SimProgrammer::versionOfModel(4));
    QTest::mouseClick(page().btnCalSpot, Qt::LeftButton);
    EXPECT_EQ(lastMessage(), "Error - The Calibration feature is only available for Tindle and Zeno4-MK1 programmer "
                             "families.");
    EXPECT_EQ(notifier.messages().last().type, mtError);

    // From here on node 0 no longer answers, so the next click has to end in the communication
    // report and not in the message about families.
    sim.setSilentAfter(0, 0);
    QTest::mouseClick(page().btnCalTVCC, Qt::LeftButton);
    // Port and timeout are the values SetUp stored; the baud rate is taken from the engine, as no
    // test entry sets it.
    EXPECT_EQ(lastMessage(), QStringLiteral("Failed to communicate with attached programmer, using:\n\nCom Port:\tCOM1\n"
                                            "Baud Rate:\t%1\nAddress\t\t0\nTimeout:\t1000ms.\n\n")
                                 .arg(engine().Coms().Baud()));
    EXPECT_EQ(wizards, 0);
}

TEST_F(SetupCalibrationTest, ChecksReadTheTablesAndSaveThemWhereTheUserChose)
{
    using vextest::SimCalibration;
    using vextest::SimCalibrationTable;
    // Each call returns the bytes it placed in the simulated table, which are later compared with
    // the saved file. The VCC table is valid and passes; the VPP table is erased, so the check
    // finds 0xFF and fails.
    const QByteArray tvcc = sim.setCalibration(0, SimCalibrationTable::Tvcc, SimCalibration::Valid);
    const QByteArray tvpp = sim.setCalibration(0, SimCalibrationTable::Tvpp, SimCalibration::Erased);

    QTest::mouseClick(page().btnCheckVCC, Qt::LeftButton);
    EXPECT_EQ(lastMessage(), "Programmer Target VCC Calibration Check - PASS");
    EXPECT_EQ(notifier.messages().last().type, mtConfirmation);

    QTemporaryDir folder;
    // The name has no suffix, so the file is expected as "tvpp.bin": the suffix is added on the
    // way from the save dialog to the disk.
    const QString saved = folder.filePath(QStringLiteral("tvpp"));
    QTest::mouseClick(page().chSaveVPP, Qt::LeftButton, {}, QPoint(6, page().chSaveVPP->height() / 2));
    // Without the tick no save dialog would open and the handler armed below would wait for
    // nothing.
    ASSERT_TRUE(page().chSaveVPP->isChecked());
    whenSaveDialogOpens(saved);
    QTest::mouseClick(page().btnCheckVPP, Qt::LeftButton);
    EXPECT_EQ(lastMessage(), "Programmer Target VPP Calibration Check - FAIL\nInvalid TVPP Calibration data, 0xFF "
                             "found, probbaly never calibrated");
    EXPECT_EQ(vextest::readAll(saved + QStringLiteral(".bin")), tvpp) << "saved whatever the check finds";

    // Cancelling the save dialog runs no check.
    const qsizetype said = notifier.messages().size();
    // Both baselines are needed: an unchanged message count shows that nothing was reported, and
    // an unchanged read count that the programmer's table was not touched.
    const int reads = tableReads();
    whenSaveDialogOpens(QString());
    QTest::mouseClick(page().btnCheckVPP, Qt::LeftButton);
    EXPECT_EQ(notifier.messages().size(), said);
    EXPECT_EQ(tableReads(), reads);

    // A name holding "#" would end the line's file name early: refused before anything runs.
    QTest::mouseClick(page().chSaveVCC, Qt::LeftButton, {}, QPoint(6, page().chSaveVCC->height() / 2));
    const QString hashed = folder.filePath(QStringLiteral("line#2.bin"));
    whenSaveDialogOpens(hashed);
    QTest::mouseClick(page().btnCheckVCC, Qt::LeftButton);
    EXPECT_EQ(lastMessage(), QStringLiteral("The calibration data cannot be saved to \"%1\": a file name for the check "
                                            "may not hold \"#\".\nChoose a name without \"#\".")
                                 .arg(hashed));
    // Still the count from before the cancelled check, so neither the cancel nor the refusal may
    // have read a table.
    EXPECT_EQ(tableReads(), reads);
    // The folder holds just the earlier file: neither "line#2.bin" nor a name cut off at the "#",
    // such as "line", was created.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"tvpp.bin"});

    // The box is still ticked, so the same button asks for a name again and an acceptable one goes
    // through after the refusal. This name already ends in ".bin" and must be kept as it is,
    // without a second suffix.
    const QString good = folder.filePath(QStringLiteral("tvcc.bin"));
    whenSaveDialogOpens(good);
    QTest::mouseClick(page().btnCheckVCC, Qt::LeftButton);
    EXPECT_EQ(lastMessage(), "Programmer Target VCC Calibration Check - PASS");
    EXPECT_EQ(vextest::readAll(good), tvcc);
}

} // namespace
