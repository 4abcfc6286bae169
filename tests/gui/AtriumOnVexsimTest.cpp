// The development suite window against vexsim, the simulated programmer as a
// program, through the window's own buttons: the power-up's supply checked
// against the project's limits, the supply monitor while the programmer
// falls silent (SIGUSR1), the programmer line once the link is lost, and a
// verify and a blank check that fail at a byte changed in the target while
// vexsim runs; an AMS sensor's page and continuous reads; a radio chip in
// vexsim's socket: its NVR in the NVR view, the .NEF export and import, the
// Tx power page and the Home ID; and the suite inside Vextools' own main
// window, which an operation leaves where it was and which, maximised on a
// small screen, fits the main window's area.
#include "mainprogram/devsuite/Atrium.h"

#include "Common/devices/Device.h"
#include "Common/devices/DeviceList.h"
#include "Common/devsuite/Atrium.h"
#include "Common/engine/ZenoScript.h"
#include "Common/files/Hexfile.h"
#include "Common/forms/BinaryPreview.h"
#include "Common/forms/ExportNVRParameters.h"
#include "Common/forms/NVRParametersFrame.h"
#include "Common/ZenoInfo.h"
#include "Common/files/PRJReader.h"
#include "Common/files/ZNCReader.h"
#include "Common/project/ProjectCompiler.h"
#include "components/UtilsText.h"
#include "sim/SimZWavePart.h"
#include "Common/forms/QorMessageDlg.h"
#include "Common/forms/SelectDevice.h"
#include "Common/project/ZenoFrame.h"
#include "platform/VXInifiles.h"
#include "components/channel/KelvoFrame.h"
#include "components/widgets/HexEdit.h"
#include "components/widgets/HexEditor.h"
#include "platform/Notifier.h"
#include "mainprogram/devsuite/AtriumBufferPage.h"
#include "mainprogram/devsuite/AtriumMuxPages.h"
#include "mainprogram/devsuite/BlockFill.h"
#include "mainprogram/devsuite/MonitorSupply.h"
#include "mainprogram/devsuite/SetMUXChannel.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/projecteditor/ZenoFrameForm.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/settings/Setup.h"
#include "mainprogram/tools/ContinuousRead.h"
#include "platform/ProgramFolders.h"
#include "platform/RegIniFile.h"
#include "support/AmsSensor.h"
#include "support/StandInMainWindowHost.h"
#include "support/TestSupport.h"
#include "support/VexsimProcess.h"

#include "AtriumWindowFixture.h"
#include "GuiInput.h"
#include "QStringPrinter.h"
#include "ClippedText.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTreeWidget>
#include <QTabBar>
#include <QRadioButton>
#include <QLineEdit>
#include <QDialog>
#include <QComboBox>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>

#include <csignal>
#include <functional>
#include <optional>

namespace {

// Passed to vexsim as --com and used for the engine's port, so both ends agree on one number. The
// main-window fixture further down has its own number, 36, and does not use this one.
constexpr int kCom = 34;

// Fixture that puts a real vexsim process behind a suite window standing in a bare QMdiArea,
// without Vextools' main window. SetUp starts the process, loads a device library and connects the
// engine; a test then calls open() for the window and click() for each operation. The members
// device, programmer, com, paced and extraArguments are inputs: the process reads some when it
// starts, open() the others, so set them before the step that uses them.
class AtriumOnVexsim : public ::testing::Test {
protected:
    // The host's data folder lies inside the temporary folder, so dir has to be constructed before
    // host. The order in which the members are declared below sees to that.
    AtriumOnVexsim() : host(dir.filePath("data")) {}

    void SetUp() override
    {
        // A fatal assertion in a helper returns only from that helper. The wrapper stops SetUp
        // here as well, so the engine is not connected to a port that has no process behind it.
        ASSERT_NO_FATAL_FAILURE(startVexsim());
        TZenoScript::ClearCache();
        // A virtual call made from SetUp and not from the constructor, so a derived fixture's
        // override runs, with that fixture's own members already constructed.
        loadLibrary();
        // This comes after startVexsim() for two reasons: the process must be there to answer, and
        // com must have its final value. A derived vexsimArguments() may change com while the
        // command line is being put together.
        startEngineOnPort(host, com, kelvo);
        area.resize(1024, 740);
        vextest::showActive(&area);
    }

    void TearDown() override
    {
        // The windows close while vexsim still runs, because a suite that closes later would look
        // for its programmer again. The events are processed before the process is stopped, so
        // that work the closing has posted still finds the link.
        area.closeAllSubWindows();
        QApplication::processEvents();
        stopVexsim();
    }

    // Hook for fixtures that need devices of their own. It may run more than once for a test: the
    // radio-chip fixture calls it early to compile a project, and the base SetUp then calls it
    // again.
    virtual void loadLibrary() { host.LoadShippedLibrary(); }

    virtual QStringList vexsimArguments()
    {
        // The members are read anew at each start. With com 34, extraArguments {"--mux", "1"} and
        // paced set, the command line is "--com 34 --target-page 128 --mux 1 --paced". A test that
        // changes one of them after SetUp must call stopVexsim() and then startVexsim() for it to
        // take effect.
        QStringList arguments{"--com", QString::number(com), "--target-page", "128"};
        arguments += extraArguments;
        return paced ? arguments << "--paced" : arguments;
    }

    void startVexsim() { startVexsim(vexsim); }
    // Taking the process as a parameter lets a test run a second vexsim beside the fixture's own.
    // Both get the same arguments and so the same COM number. The port name handed back is not
    // used; the engine is connected by number.
    void startVexsim(QProcess &process)
    {
        QString port, error;
        ASSERT_TRUE(vextest::startVexsim(process, QStringLiteral(VEXSIM_PATH), QProcessEnvironment::systemEnvironment(),
                                         vexsimArguments(), port, error))
            << error.toStdString();
    }

    void stopVexsim()
    {
        // Tests may stop vexsim themselves to read the files it saves, and TearDown then calls
        // this again; the second call finds the process ended and returns.
        if (vexsim.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(vexsim.processId()), SIGTERM);
        // The signal before this is SIGTERM and not SIGKILL, which gives vexsim the chance to
        // write its --save-target files as it ends. Waiting for the end matters to callers that
        // read those files straight afterwards.
        vexsim.waitForFinished(10000);
    }

    // The base project's source: the device on the programmer, powered by
    // it, its project settings followed by extra.
    QByteArray boardSource(const QByteArray &extra = {}) const
    {
        // Because extra is appended last, plain key lines in it, such as PsuVoltage=3.3, fall into
        // [Config Structure], the section still open at that point. Text that needs another
        // section has to bring its own header, as the signature test does with [Signature1].
        return "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\nTarget Prog=" + programmer + "\r\n"
               "[Target]\r\nDevice Name=" + device + "\r\n[Config Structure]\r\nSPI Version=1\r\n"
               "Powered by ZENO=1\r\n" + extra;
    }

    // The suite window on the base project (an ATmega328P unless the test
    // names another device).
    TfAtrium &open(const QByteArray &extra = {})
    {
        // Both files are written again at each call, so a test can change device and open another
        // suite in the same folder. The .VDS names its base project by a relative name, which
        // works because the two files lie side by side.
        vextest::writeFile(dir.filePath("Board.ZENO"), boardSource(extra));
        vextest::writeFile(dir.filePath("Board.VDS"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n");
        // The suite member points to the window opened last. A test that opens several closes the
        // previous one through suite->parentWidget() before it calls open() again.
        suite = new TfAtrium(&area, host, dir.filePath("Board.VDS"));
        suite->show();
        // This fixture passes the engine's ticks on to the suite itself, since there is no main
        // window here. The suite is also the connection's context object, so the connection ends
        // when the window is destroyed.
        QObject::connect(&host.state, &TVextron::engineTicked, suite, [this] { suite->EngineTicked(); });
        return *suite;
    }

    // The suite's Flash page, shown.
    TfAtriumBufferPage &flashPage()
    {
        // BufferPages is indexed by the numeric value of TAtriumArea. The page is made the current
        // one because the tests press its buttons with simulated mouse clicks, which need a widget
        // that is shown.
        TfAtriumBufferPage &flash = *suite->BufferPages[size_t(TAtriumArea::Flash)];
        suite->pcWiz->setCurrentWidget(&flash);
        return flash;
    }

    // Writes bytes at address as the Intel HEX file name and loads it into
    // the Flash page with its Load button.
    void loadIntoFlash(TfAtriumBufferPage &flash, const QByteArray &bytes, const QString &name, quint32 address = 0)
    {
        // ASSERT_TRUE needs a function that returns void, and it leaves only this function.
        // Callers therefore wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on to write
        // a buffer that was never loaded.
        const QString file = dir.filePath(name);
        ASSERT_TRUE(SaveHexFile(file, reinterpret_cast<const quint8 *>(bytes.constData()), qint32(bytes.size()), address));
        host.openAnswer = file;
        click(flash.btnLoad);
    }

    // Finds the supply page by its object name among the suite's tabs, shows it and returns the
    // named button. The result is null when the page has no such button, so tests assert on it
    // before they click.
    QPushButton *powerPageButton(const char *name)
    {
        QWidget *power = suite->pcWiz->findChild<QWidget *>(QStringLiteral("tsZenoPSU"));
        EXPECT_NE(power, nullptr);
        suite->pcWiz->setCurrentWidget(power);
        return power ? power->findChild<QPushButton *>(QLatin1String(name)) : nullptr;
    }

    // Sends vexsim a signal or a command and waits until it says answer.
    void tellVexsim(const QByteArray &command, const QByteArray &answer)
    {
        // "USR1" is a word of this helper and not a vexsim command: it sends the signal, while any
        // other text goes to the process's standard input as a line. The signal toggles: sent once
        // the answer is "programmers silent", sent again it is "programmers answer".
        if (command == "USR1")
            ::kill(pid_t(vexsim.processId()), SIGUSR1);
        else
            vexsim.write(command + '\n');
        // One read may bring only part of a line, so the loop goes on until a whole line is there.
        // The limit of ten seconds applies to each wait and not to their sum.
        while (!vexsim.canReadLine())
            ASSERT_TRUE(vexsim.waitForReadyRead(10000)) << "vexsim did not answer " << command.toStdString();
        // Exactly one line is taken for each command, which keeps commands and answers in step.
        // Waiting for the answer also makes sure that vexsim has carried out the change before the
        // test starts its next operation.
        ASSERT_EQ(vexsim.readLine().trimmed(), answer);
    }

    // Clicks the button; the result boxes it shows are answered with OK and
    // their texts returned, the first of them after its own answer.
    QStringList click(QAbstractButton *button, const std::function<void(QWidget *)> &first = {})
    {
        // The mouse click further down returns only when the operation and its modal dialogs are
        // over. Nothing after it could answer a dialog, so a timer does it: every 5 ms, from
        // inside the event loop the dialog runs, it looks for the active modal widget and answers
        // it.
        QStringList texts;
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            // A handler may itself process events, for example with waitUntil while a monitor
            // stays open. The timer fires during that time and finds the same dialog; this mark,
            // set before the handler runs, keeps it from being handled twice.
            if (!dialog || dialog->property("answered").toBool())
                return;
            dialog->setProperty("answered", true);
            // The dialogs the helper knows are tried before first. The binary preview and the
            // range dialog are accepted without being recorded, and a result box adds its text to
            // the list.
            if (auto *preview = qobject_cast<TfBinaryPreview *>(dialog)) {
                preview->btnOK->click();
            } else if (auto *fill = qobject_cast<TfBlockFill *>(dialog)) {
                // Runs on each range dialog while it is set, in later calls of click() too. A test
                // that sets it for one operation clears it afterwards.
                if (chooseRange)
                    chooseRange(*fill);
                fill->btnOK->click();
            } else if (auto *form = qobject_cast<TMessageForm *>(dialog)) {
                // The text is copied before OK is pressed, because the form is dismissed by that
                // press.
                texts << form->Message()->text();
                form->Button(mbOK)->click();
            } else if (first) {
                // Despite its name, this is called for each dialog that none of the cases above
                // takes. It must close the dialog, since click() does not return while one is
                // open. A test whose button may open such a dialog has to pass a handler.
                first(dialog);
            }
        });
        answer.start();
        QTest::mouseClick(button, Qt::LeftButton);
        // Checked after each click: once the button's handler has returned, no operation may still
        // be marked as running. It reads suite, so open() must have been called before.
        EXPECT_FALSE(suite->State().OperationRunning);
        return texts;
    }

    // What the suite told through the notifier, for a failure's message.
    std::string notes() const
    {
        // Messages reach a test by two routes. Result boxes are real forms and come back from
        // click(), while those sent through the notifier are only recorded there. When click()
        // returns fewer boxes than expected, the reason is often in this second list, hence its
        // use in failure texts.
        QStringList texts;
        for (const auto &message : notifier.messages())
            texts << message.text;
        return texts.join(u'|').toStdString();
    }

    // What click does in a range dialog before its OK.
    std::function<void(TfBlockFill &)> chooseRange;
    int com = kCom;
    bool paced = false; // each byte in the time the line's rate takes
    // Placed after the fixture's own arguments and before --paced. Used when vexsim is started, so
    // a change needs a restart.
    QStringList extraArguments;
    // The two names go into the project text when open() is called and have no effect on a window
    // already open. Derived fixtures set device in their constructors, a test at its start.
    QByteArray programmer = "Tindle Series III/IV";
    QByteArray device = "ATmega328P";
    // The declaration order of these members matters. dir precedes host, which is constructed from
    // its path, and notifier precedes scoped, which refers to it and is therefore destroyed first.
    QTemporaryDir dir;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped{notifier};
    QProcess vexsim;
    TKelvo kelvo;
    vextest::StandInMainWindowHost host;
    QMdiArea area;
    TfAtrium *suite = nullptr;
};

// What a page shows: each visible control's text, value, tick and enable.
QStringList shownValues(QWidget *page)
{
    // Builds a comparable picture of a page as "name=value" strings, with " (off)" added to a
    // disabled control. Comparing two such lists therefore also notices a button that only
    // enables, disables, shows or hides something. Plain push buttons and labels are left out.
    QStringList values;
    for (QWidget *widget : page->findChildren<QWidget *>()) {
        // Visibility is judged relative to the page, so controls count even when the page itself
        // is not the tab in front. Hidden controls are skipped, as a change the user can't see is
        // no answer to a click.
        if (!widget->isVisibleTo(page))
            continue;
        QString value;
        // Spin boxes have no case of their own: the line edit inside a Qt spin box is a child
        // widget too, and its text is what lands in the list.
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            value = edit->text();
        else if (auto *combo = qobject_cast<QComboBox *>(widget))
            value = combo->currentText();
        else if (auto *box = qobject_cast<QAbstractButton *>(widget); box && box->isCheckable())
            value = box->isChecked() ? QStringLiteral("ticked") : QStringLiteral("clear");
        else
            continue;
        values << widget->objectName() + u'=' + value + (widget->isEnabled() ? QString() : QStringLiteral(" (off)"));
    }
    return values;
}

// Moves the first control of page that a Set Default puts back away from
// what it shows, as a user does; false when the page has none.
bool moveAControl(QWidget *page)
{
    // Spin boxes are tried first, then combo boxes, then radio buttons, and the function stops at
    // the first control whose change lasts. Hidden, disabled and read-only controls are passed
    // over, because a user could not move them either.
    for (auto *spin : page->findChildren<QAbstractSpinBox *>()) {
        if (!spin->isVisibleTo(page) || !spin->isEnabled() || spin->isReadOnly())
            continue;
        const QString before = spin->text();
        spin->setFocus();
        // At its maximum a box does not move upwards, the text stays the same, and the step down
        // is tried in its place.
        spin->stepBy(1);
        if (spin->text() == before)
            spin->stepBy(-1);
        // Leaving the box lets the page take the value over as it does after typing. The text is
        // compared again only after that, since the page may have put the old value back; in that
        // case the search goes on with the next spin box.
        vextest::tabOut(spin);
        if (spin->text() != before)
            return true;
    }
    for (auto *combo : page->findChildren<QComboBox *>()) {
        if (!combo->isVisibleTo(page) || !combo->isEnabled() || combo->count() < 2)
            continue;
        // Index 0 becomes 1 and any other index becomes 0, so the choice differs from the one
        // before. At least two entries are needed for this, which the count check above makes sure
        // of.
        combo->setCurrentIndex(combo->currentIndex() == 0 ? 1 : 0);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex. It is
        // emitted by hand so that a page listening to that signal reacts as it would to a real
        // choice.
        emit combo->activated(combo->currentIndex());
        return true;
    }
    for (auto *radio : page->findChildren<QRadioButton *>()) {
        // Clicking a radio button that is already checked would change nothing, so only an
        // unchecked one is used. The return value tells whether the click really checked it.
        if (radio->isVisibleTo(page) && radio->isEnabled() && !radio->isChecked()) {
            QTest::mouseClick(radio, Qt::LeftButton);
            return radio->isChecked();
        }
    }
    return false;
}

// The editor's pages the suite shows among its own.
constexpr TEditorControl kBorrowedPages[] = {ectl::tsTargetProg,   ectl::tsTarget,      ectl::tsTargetOscillator,
                                             ectl::tsSPISettings,  ectl::tsJTAGSettings, ectl::tsI2CSPI,
                                             ectl::tsTargetSettings, ectl::tsZenoPSU,   ectl::tsErase,
                                             ectl::tsLockDevice};


// With no PsuVoltage in the project text the limits are 5.0 - 0.5 = 4.5 V and 5.0 + 0.5 = 5.5 V,
// as the expected message prints them. A reading of 3.30 V is below both: exactly one result box
// must come up and the supply monitor must stay closed.
TEST_F(AtriumOnVexsim, PowerUpFailsWhenTheSupplyIsOutsideTheProjectsLimits)
{
    // vexsim's target sits at 3.30 V; the project asks for 5.0 V +- 500 mV.
    open();
    QPushButton *powerUp = powerPageButton("btnPowerUp");
    ASSERT_TRUE(powerUp && powerUp->isEnabled());
    bool monitorOpened = false;
    // The handler is there for the failing case. If the monitor did open, it is noted and closed,
    // and the test reports it instead of waiting for a dialog nobody answers.
    const QStringList boxes = click(powerUp, [&](QWidget *dialog) {
        monitorOpened = true;
        dialog->close();
    });
    EXPECT_FALSE(monitorOpened);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Operation:  Power Up Target\nResult:  FAIL")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("Target Voltage read out of range, too low.\nExpected Range 4.500V - 5.500V"))
        << boxes[0].toStdString();
}

// The project asks for 3.3 V here, which is what vexsim's target has, so the power-up passes and
// the monitor opens. The programmer is then silenced while the monitor is on the screen, and its
// lines must turn from values to errors without the window being closed.
TEST_F(AtriumOnVexsim, TheSupplyMonitorShowsItsErrorLinesOnceTheProgrammerFallsSilent)
{
    open("PsuVoltage=3.3\r\nPsuError=100\r\n");
    QPushButton *powerUp = powerPageButton("btnPowerUp");
    ASSERT_TRUE(powerUp && powerUp->isEnabled());
    QStringList seen;
    bool closed = false;
    const QStringList boxes = click(powerUp, [&](QWidget *dialog) {
        auto *monitor = qobject_cast<TfMonitorSupply *>(dialog);
        ASSERT_TRUE(monitor);
        seen << monitor->labTop->text() << monitor->labTargetVoltage->text();
        // Sent from inside the handler, while the monitor is open and reading. The wait after it
        // lets the monitor's own reads go on until one of them fails.
        tellVexsim("USR1", "programmers silent");
        EXPECT_TRUE(vextest::waitUntil([&] { return monitor->labTargetCurrent->text().startsWith("Error"); }))
            << monitor->labTargetVoltage->text().toStdString();
        seen << monitor->labTop->text() << monitor->labTargetVoltage->text() << monitor->labTargetCurrent->text();
        vextest::saveSnapshot(monitor, QStringLiteral("AtriumOnVexsim-monitor-silent"));
        QTest::mouseClick(monitor->btnClose, Qt::LeftButton);
        // Closing may have to wait for a read that is still under way and gets no answer, hence
        // the limit of ten seconds.
        closed = vextest::waitUntil([&] { return !monitor->isVisible(); }, 10000);
    });
    EXPECT_TRUE(closed) << "Close ends the monitor while the programmer is silent";
    // The global pointer to the monitor must be null again once its window is gone.
    EXPECT_EQ(fMonitorSupply, nullptr);
    // Two texts were taken before the silence and three after it. The top line has to change from
    // PASS to FAIL along with the two value lines.
    EXPECT_EQ(seen, (QStringList{"Operation:\tPower Up Target\nResult:\t\tPASS", "Target Voltage:\t3.30 V",
                                 "Operation:\tPower Up Target\nResult:\t\tFAIL",
                                 "Error - failed to read target voltage", "Error - failed to read target current"}));
    // The failure shows in the monitor's own lines only; closing it must not bring up a result box
    // as well.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

// First a successful measurement fills the programmer line, then the same button is pressed with
// the programmer silent. The second press must leave the line empty, so that the suite doesn't go
// on naming a programmer it can no longer reach.
TEST_F(AtriumOnVexsim, TheProgrammerLineIsClearedOnceTheLinkIsLost)
{
    open();
    auto *line = suite->findChild<QLabel *>(QStringLiteral("labProg"));
    ASSERT_TRUE(line);
    QPushButton *measure = powerPageButton("btnGetVoltage");
    ASSERT_TRUE(measure && measure->isEnabled());
    const auto closeMonitor = [](QWidget *monitor) { monitor->close(); };
    click(measure, closeMonitor);
    EXPECT_TRUE(line->text().startsWith("Connected to 'Tindle Series III/IV' programmer at address 0"))
        << line->text().toStdString();

    tellVexsim("USR1", "programmers silent");
    // The notifier keeps its messages through the whole test. It is cleared here so that the check
    // below can only be met by a message from the second click.
    notifier.clear();
    bool monitorOpened = false;
    click(measure, [&](QWidget *monitor) {
        monitorOpened = true;
        monitor->close();
    });
    EXPECT_FALSE(monitorOpened);
    EXPECT_FALSE(notifier.messages().isEmpty()) << "the lost link is reported";
    // Empty, and not merely different: neither the programmer's name nor its address may remain.
    EXPECT_EQ(line->text(), QString());
    vextest::saveSnapshot(suite, QStringLiteral("AtriumOnVexsim-link-lost"));
}

// The status bar names the file the user knows: the project's before a file
// is loaded, then the loaded file; never the suite's private copy.
TEST_F(AtriumOnVexsim, TheStatusBarNamesTheUsersFileNeverTheSuitesCopy)
{
    host.state.HookStatusTexts(); // as the main window does
    open();
    QStringList shown;
    QObject context;
    // The host lives longer than the test body, while the lambda refers to the local list shown.
    // The local context object ends the connection when the body is left, and being declared after
    // shown it is destroyed before it.
    QObject::connect(&host.state, &TVextron::statusText, &context,
                     [&](int, const QString &text) { shown << text; });
    TfAtriumBufferPage &flash = flashPage();
    const QString project = dir.filePath("Board.VDS");
    const QString loaded = vextest::fixturePath("hexfile/objcopy-plain.hex");
    // Takes the "File name" lines out of the texts collected so far and then empties the list, so
    // each check sees only what was shown since the previous one. A status text may have several
    // lines, hence the split.
    const auto fileLines = [&shown] {
        QStringList lines;
        for (const QString &text : std::as_const(shown))
            for (const QString &line : text.split(u'\n'))
                if (line.startsWith("File name"))
                    lines << line;
        shown.clear();
        return lines.join(" | ").toStdString();
    };

    // Nothing is loaded yet, so the read names the user's .VDS as its destination. The comparison
    // is with the full path, and a path to the suite's private copy would fail it.
    click(flash.btnRead);
    EXPECT_EQ(fileLines(), ("File name destination: " + project).toStdString());
    host.openAnswer = loaded;
    click(flash.btnLoad);
    click(flash.btnWrite);
    // The list now covers both the load and the write. Equality with a single line means that the
    // two together showed the file's name once.
    EXPECT_EQ(fileLines(), ("File name: " + loaded).toStdString());
    click(flash.btnVerify);
    EXPECT_EQ(fileLines(), ("File name: " + loaded).toStdString());
}

// The boxes of a programmer that cannot be reached offer the help on the
// link's settings.
TEST_F(AtriumOnVexsim, AProgrammerThatFellSilentIsReportedInABoxWithHelp)
{
    open();
    TfAtriumBufferPage &flash = flashPage();
    // This check succeeds first, so the link is known to work, and the failure that follows is
    // that of a programmer that fell silent and not of one never found.
    ASSERT_TRUE(click(flash.btnBlankCheck).value(0).contains("Result:  PASS"));
    tellVexsim("USR1", "programmers silent");
    notifier.clear();
    click(flash.btnBlankCheck);
    ASSERT_FALSE(notifier.messages().isEmpty());
    // The communication failure comes through the notifier and not as a result form. That is why
    // the boxes click() returns are not looked at here, and why the type and the buttons can be
    // compared directly.
    const auto &failure = notifier.messages()[0];
    EXPECT_TRUE(failure.text.contains("Failed to communicate")) << failure.text.toStdString();
    EXPECT_EQ(failure.type, mtError);
    EXPECT_EQ(failure.buttons, TMsgDlgButtons({mbOK, mbHelp}));
}

// The write and the first verify pass, which shows that the buffer and the target agree. Then one
// byte is changed in vexsim's flash behind the suite's back, and the second verify must fail at
// that address.
TEST_F(AtriumOnVexsim, AVerifyFailsAtTheByteChangedInTheTarget)
{
    open();
    TfAtriumBufferPage &flash = flashPage();
    host.openAnswer = vextest::fixturePath("hexfile/objcopy-plain.hex");
    click(flash.btnLoad);
    QStringList boxes = click(flash.btnWrite);
    ASSERT_EQ(boxes.size(), 1);
    ASSERT_TRUE(boxes[0].contains("Result:  PASS")) << boxes[0].toStdString();
    boxes = click(flash.btnVerify);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Operation:  FLASH Verify\n")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("Result:  PASS")) << boxes[0].toStdString();

    // The address must lie within the bytes the verify covers. 0x180 is 384, the first byte of
    // page 3 with pages of 128 bytes. vexsim repeats the address with four digits, and the
    // expected answer has to match that form.
    tellVexsim("poke flash 0x180 0x00", "flash 0x0180 is 0x00");
    notifier.clear();
    // The failure message needs an answer while the click is still being handled, so the answer is
    // queued beforehand.
    notifier.queueAnswer(mrNo);
    click(flash.btnVerify);
    ASSERT_FALSE(notifier.messages().isEmpty());
    const QString failed = notifier.messages()[0].text;
    EXPECT_TRUE(failed.startsWith("Operation:  FLASH Verify\nResult:\tFAIL\n")) << failed.toStdString();
    EXPECT_TRUE(failed.contains("Verify Error at byte:\t0x0180\n")) << failed.toStdString();
}

TEST_F(AtriumOnVexsim, AFlashBlankCheckFailsNamingTheFlash)
{
    open();
    TfAtriumBufferPage &flash = flashPage();
    // A blank target holds 0xFF throughout, so a single byte of 0x12 is enough to make the check
    // fail.
    tellVexsim("poke flash 0x4321 0x12", "flash 0x4321 is 0x12");
    const QStringList boxes = click(flash.btnBlankCheck);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("Result:  FAIL")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("Flash memory is not blank")) << boxes[0].toStdString();
    // The failure must name only the memory that was checked.
    EXPECT_FALSE(boxes[0].contains("EEPROM")) << boxes[0].toStdString();
    // The programmer names the byte: page 134 of 128 bytes, byte 33.
    EXPECT_TRUE(boxes[0].contains("at Page 134, byte 33 (0x4321).\nTarget Value read was 0x12.")) << boxes[0].toStdString();
}

// The engine keeps the COM number, but the pseudo-terminal behind it is another one after the
// restart. The next operation has to notice that and connect again by itself, with a passing
// result and no message to the user.
TEST_F(AtriumOnVexsim, AfterVexsimStartsAgainOnANewPortTheNextOperationFindsIt)
{
    open();
    TfAtriumBufferPage &flash = flashPage();
    QStringList boxes = click(flash.btnBlankCheck);
    ASSERT_EQ(boxes.size(), 1);
    ASSERT_TRUE(boxes[0].contains("Result:  PASS")) << boxes[0].toStdString();

    // A second one holds the first's pseudo-terminal number while it ends.
    QProcess second;
    // Started before the first one ends, so that the system can't hand the first one's terminal
    // number to the new process. Without this overlap the suite might find the same terminal
    // again, and the test would prove nothing.
    ASSERT_NO_FATAL_FAILURE(startVexsim(second));
    stopVexsim();
    notifier.clear();
    boxes = click(flash.btnBlankCheck);
    EXPECT_TRUE(notifier.messages().isEmpty()) << notifier.messages().value(0).text.toStdString();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("Result:  PASS")) << boxes[0].toStdString();
    ::kill(pid_t(second.processId()), SIGTERM);
    // TearDown stops only the fixture's own process, so this local one is ended here, before its
    // QProcess goes out of scope.
    second.waitForFinished(10000);
}

// Breaks the link in the middle of a write and checks the wording of what is reported: what
// failed, why it failed, and no placeholder left unfilled.
TEST_F(AtriumOnVexsim, ALinkThatDiesInsideAPageWriteGivesAFinishedMessage)
{
    open();
    TfAtriumBufferPage &flash = flashPage();
    // A hundred bytes fit into one page of 128, so the whole write is a single page and the
    // silence falls inside it.
    ASSERT_NO_FATAL_FAILURE(loadIntoFlash(flash, QByteArray(100, '\x42'), "page.hex"));
    tellVexsim("silent at 30", "silent at command 30");
    notifier.clear();
    QStringList texts = click(flash.btnWrite);
    // The report may come as a result box or through the notifier. Both lists are joined, so the
    // test depends on the texts and not on the route they take.
    for (const auto &message : notifier.messages())
        texts << message.text;
    ASSERT_FALSE(texts.isEmpty());
    const QString all = texts.join(u'|');
    // The messages are built from patterns with markers such as %1. A percent sign in the finished
    // text would be a marker that never got its value.
    EXPECT_FALSE(all.contains(u'%')) << all.toStdString();
    EXPECT_TRUE(all.contains("Failed to write data to target FLASH memory.")) << all.toStdString();
    EXPECT_TRUE(all.contains("Communications Timeout Error")) << all.toStdString();
}

// A file of 64 pages of 128 bytes is written, 8192 bytes in all, and the process is killed part of
// the way through. The suite must then say how many of the 64 pages reached the target.
TEST_F(AtriumOnVexsim, AWriteCutShortSaysTheTargetIsPartlyProgrammed)
{
    // vexsim, paced as a line is, is killed once the write is under way.
    stopVexsim();
    // Without pacing the write could be over before the timer gets to look at it. The flag is only
    // read when the command line is built, which is why vexsim is stopped before it and started
    // after it.
    paced = true;
    ASSERT_NO_FATAL_FAILURE(startVexsim());
    open();
    TfAtriumBufferPage &flash = flashPage();
    ASSERT_NO_FATAL_FAILURE(loadIntoFlash(flash, QByteArray(64 * 128, '\x42'), "pages.hex"));
    notifier.clear();
    QTimer underWay;
    underWay.setInterval(1);
    QObject::connect(&underWay, &QTimer::timeout, [&] {
        // The kill waits for some progress, so that at least one page has been written by then.
        // SIGKILL ends the process at once, without letting it finish the page or answer the
        // command under way.
        if (suite->State().ProgressPosition >= 8) {
            ::kill(pid_t(vexsim.processId()), SIGKILL);
            underWay.stop();
        }
    });
    underWay.start();
    QStringList texts = click(flash.btnWrite);
    // The timer stops itself only when it has killed the process. If it is still active, the write
    // was complete first, and the checks below would be about another case.
    ASSERT_FALSE(underWay.isActive()) << "the write ended before it was cut short";
    for (const auto &message : notifier.messages())
        texts << message.text;
    const QString all = texts.join(u'|');
    static const QRegularExpression partly(
        QStringLiteral("The target is now partly programmed: ([0-9]+) of 64 pages were written."));
    const QRegularExpressionMatch match = partly.match(all);
    ASSERT_TRUE(match.hasMatch()) << all.toStdString();
    // Neither end of the range counts as partly programmed: 0 would mean that nothing was written,
    // 64 that everything was.
    EXPECT_GE(match.captured(1).toInt(), 1);
    EXPECT_LT(match.captured(1).toInt(), 64);
}

// The channel is followed through three stages: the one the programmer starts with (1), one set in
// the dialog's box (3) and one typed on the keyboard (2). After each choice a blank check is run,
// to show that an operation keeps the channel and doesn't fall back to the old one.
TEST_F(AtriumOnVexsim, AMultiplexerProgrammerShowsItsButtonAndTakesTheChannelChosen)
{
    stopVexsim();
    // The running process has no multiplexer, so it is replaced by one that has. The project must
    // name the matching programmer as well, and since that name is read by open(), it is set
    // before the window is opened.
    extraArguments = {"--mux", "1"};
    ASSERT_NO_FATAL_FAILURE(startVexsim());
    programmer = "Tindle-MUX";
    open();
    TfAtriumBufferPage &flash = flashPage();
    // The programmer line is filled when an operation connects, so one is run before the line is
    // looked at.
    QStringList boxes = click(flash.btnBlankCheck);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("Result:  PASS")) << boxes[0].toStdString();
    auto *line = suite->findChild<QLabel *>(QStringLiteral("labProg"));
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->text().contains("'Tindle-MUX' programmer at address 0 (MUX Channel 1)")) << line->text().toStdString();
    auto *set = suite->findChild<QPushButton *>(QStringLiteral("btnSetMultiPlexer"));
    ASSERT_TRUE(set);
    // The button may lie on a page other than the Flash page. Showing its parent first makes the
    // visibility check below depend on the button alone.
    suite->pcWiz->setCurrentWidget(set->parentWidget());
    EXPECT_TRUE(set->isVisibleTo(suite)) << "the multiplexer's button shows";

    int maximum = 0;
    click(set, [&](QWidget *dialog) {
        auto *channel = qobject_cast<TfSetMUXChannel *>(dialog);
        ASSERT_TRUE(channel);
        maximum = channel->spNew->maximum();
        // Set directly on the box. The second use of the dialog, further down, goes through the
        // keyboard.
        channel->spNew->setValue(3);
        channel->btnOK->click();
    });
    EXPECT_EQ(maximum, 4) << "a multiplexer of type 1 has four channels";
    EXPECT_TRUE(line->text().contains("(MUX Channel 3)")) << "at once: " << line->text().toStdString();
    suite->pcWiz->setCurrentWidget(&flash);
    boxes = click(flash.btnBlankCheck);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(line->text().contains("(MUX Channel 3)")) << line->text().toStdString();
    vextest::saveSnapshot(suite, QStringLiteral("AtriumOnVexsim-mux"));

    // A channel typed and Enter, as the dialog opened: Enter is its OK.
    QString focused;
    click(set, [&](QWidget *dialog) {
        auto *channel = qobject_cast<TfSetMUXChannel *>(dialog);
        ASSERT_TRUE(channel);
        // Keyboard focus belongs to the active window, so the test waits for the dialog to become
        // active before it asks which widget has the keys.
        EXPECT_TRUE(vextest::waitUntil([channel] { return channel->isActiveWindow(); }, 5000));
        // If no widget has the focus, the keys go to the dialog itself. The name recorded is then
        // not "spNew" and the check after the click reports it, without a null pointer being used.
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : channel;
        focused = focus->objectName();
        QTest::keyClicks(focus, QStringLiteral("2"));
        QTest::keyClick(focus, Qt::Key_Return);
        // Enter should have closed the dialog by now. If it did not, the failure is recorded and
        // the dialog is rejected, because click() can't return while it is open.
        if (channel->isVisible()) {
            ADD_FAILURE() << "Enter left the dialog open";
            channel->reject();
        }
    });
    EXPECT_EQ(focused, "spNew") << "the new channel has the keys";
    boxes = click(flash.btnBlankCheck);
    EXPECT_TRUE(line->text().contains("(MUX Channel 2)")) << line->text().toStdString();
}

// Every button of the pages the suite borrows from the project editor
// answers its click there, on projects of each kind of shipped device: a
// dialog or a box, or the page's values change (a Set Default after a
// control was moved away from it).
TEST_F(AtriumOnVexsim, EveryButtonOfABorrowedPageAnswersItsClick)
{
    QStringList clicked;
    for (const char *part : {"ATmega328P", "ATmega2560", "W25Q64JV", "ZM5101"}) {
        SCOPED_TRACE(part);
        // open() reads this member, so each round gets a project and a suite of its own for the
        // part named here.
        device = part;
        open();
        for (const TEditorControl name : kBorrowedPages) {
            QWidget *page = suite->Frame->Page(name);
            // Which pages the suite shows depends on the device. A page that doesn't exist, isn't
            // among the suite's tabs or has a hidden tab is passed over for this part.
            const int index = page ? suite->pcWiz->indexOf(page) : -1;
            if (index < 0 || !suite->pcWiz->isTabVisible(index))
                continue;
            suite->pcWiz->setCurrentIndex(index);
            QApplication::processEvents();
            for (QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
                // Checkable buttons are values and not actions, and hidden or disabled ones can't
                // be pressed. Buttons inside a QTabBar are the arrows Qt adds to scroll the tabs
                // and don't belong to the page.
                if (button->isCheckable() || !button->isVisibleTo(page) || !button->isEnabled()
                    || qobject_cast<QTabBar *>(button->parentWidget()))
                    continue;
                const QString where = QString(name) + u'/' + button->objectName() + " \"" + button->text() + u'"';
                // A page that already shows its defaults would not change when they are set again,
                // and the click would look as if it had no effect. Moving a control first gives
                // the button something to put back.
                if (button->text().contains(QStringLiteral("Default")))
                    EXPECT_TRUE(moveAControl(page)) << where.toStdString();
                // Taken after the control was moved and right before the click, so that a
                // difference can only come from the button.
                const QStringList before = shownValues(page);
                notifier.clear();
                QStringList dialogs;
                const QStringList boxes = click(button, [&](QWidget *dialog) {
                    dialogs << QString::fromLatin1(dialog->metaObject()->className());
                    // Every dialog is dismissed without being accepted, so that one button's
                    // dialog doesn't alter the project before the next button is tried.
                    if (auto *shown = qobject_cast<QDialog *>(dialog))
                        shown->reject();
                    else
                        dialog->close();
                });
                QApplication::processEvents();
                // Any one of four things counts as an answer: a result box, another dialog, a
                // message through the notifier or a changed value on the page.
                const bool answered = !boxes.isEmpty() || !dialogs.isEmpty() || !notifier.messages().isEmpty()
                                      || shownValues(page) != before;
                EXPECT_TRUE(answered) << where.toStdString() << " did nothing in the suite";
                clicked << button->objectName();
            }
        }
        // The frame around the suite is closed too, before the next open() replaces the pointer.
        // Otherwise the window of the previous device would stay open and go on working with the
        // same vexsim.
        suite->parentWidget()->close();
        QApplication::processEvents();
    }
    // Guards against an empty run: if every page or button had been skipped, the loop would find
    // no failure at all.
    EXPECT_TRUE(clicked.contains("btnSelectDevice")) << clicked.join(u' ').toStdString();
}


// A device of the test's own whose signatures may be edited (no shipped
// part allows it): each enabled "..." of the borrowed Target Device page
// picks a signature in the library dialog, and the page shows at once what
// the work copy stores.
class AtriumOnVexsimEditableSignature : public AtriumOnVexsim {
protected:
    void loadLibrary() override
    {
        const QDir folder(libraryDir.path());
        // The device is the shipped ATmega328P with three changes: its signatures may be edited,
        // and it has its own id and name, so the library can tell it from the original.
        QByteArray own = vextest::readAll(vextest::fixturePath("../../data/Lib/ATmega328P.xml"));
        own.replace("<bAllowSignatureEdit>False</bAllowSignatureEdit>", "<bAllowSignatureEdit>True</bAllowSignatureEdit>")
            .replace("<UniqueId>101</UniqueId>", "<UniqueId>951</UniqueId>")
            .replace("<DeviceName>ATmega328P</DeviceName>", "<DeviceName>Editable328</DeviceName>");
        vextest::writeFile(folder.filePath("Editable328.xml"), own);
        QFile::copy(vextest::fixturePath("../../data/Lib/ATmega2560.xml"), folder.filePath("ATmega2560.xml"));
        // The library consists of this folder alone, which holds two devices: the editable one the
        // project uses and the ATmega2560 whose signature is picked.
        host.state.DeviceLibrary = std::make_unique<TDeviceList>(nullptr, folder.path(), true);
        host.state.DeviceLibrary->LoadDevices(false);
    }

    QTemporaryDir libraryDir;
};

TEST_F(AtriumOnVexsimEditableSignature, ASignaturePickedWithTheButtonShowsAtOnce)
{
    device = "Editable328";
    // Each section switches one signature on, since the loop below passes over buttons that are
    // hidden or disabled.
    open("[Signature1]\r\nEnabled=1\r\n[Signature2]\r\nEnabled=1\r\n[Signature3]\r\nEnabled=1\r\n");
    QWidget *page = suite->Frame->Page(ectl::tsTarget);
    ASSERT_NE(page, nullptr);
    suite->pcWiz->setCurrentWidget(page);
    QApplication::processEvents();
    TZenoFrame &editor = *suite->State().ProjectFrame;
    TDevice found;
    // The expected signature is read from the same library the dialog offers, so the test contains
    // no signature bytes of its own.
    ASSERT_TRUE(host.state.DeviceLibrary->FindDeviceByName(QStringLiteral("ATmega2560"), &found));
    const TDevice *picked = &found;
    QStringList clicked;
    for (int n = 1; n <= 3; ++n) {
        auto *button = page->findChild<QPushButton *>(QStringLiteral("sbtnSig%1").arg(n));
        ASSERT_NE(button, nullptr);
        if (!button->isVisibleTo(page) || !button->isEnabled())
            continue;
        SCOPED_TRACE(n);
        clicked << button->objectName();
        // The handler works on the form that TfSelectDevice names as its current one. The device
        // is found by its unique id and not by its place in the tree, which leaves the test
        // independent of how the tree is sorted.
        click(button, [&](QWidget *) {
            TfSelectDevice *form = TfSelectDevice::Current();
            ASSERT_NE(form, nullptr);
            QTreeWidgetItem *item = form->ItemOf(picked->UniqueId);
            ASSERT_NE(item, nullptr);
            form->tvDevices->setCurrentItem(item);
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
        });
        // Reads the work file from the disk through an ini reader of its own. This shows that the
        // pick was really stored, and not just kept in the editor's memory.
        const QString stored = TVXIniFile(editor.FWorkFile->FileName())
                                   .ReadString(QStringLiteral("Signature%1").arg(n), QStringLiteral("Value"), {});
        EXPECT_EQ(stored, editor.SignatureText(n));
        EXPECT_FALSE(stored.isEmpty());
        auto *box = page->findChild<THexEdit *>(QStringLiteral("heSignature%1").arg(n));
        ASSERT_NE(box, nullptr);
        // Whichever of the three buttons was pressed, its box takes the first signature of the
        // picked device. The comparison is by number, so the way the box writes it doesn't matter.
        EXPECT_EQ(quint64(box->IntValue()), picked->Signature1) << box->text().toStdString();
    }
    EXPECT_FALSE(clicked.isEmpty()) << "the device allows its signatures to be edited";
}

// AMS sensors on vexsim's socket, its family the one the suite's configuration
// names: the AMS Settings page's single reads show what vexsim's sensor
// answers, and each continuous read reads on in its window, also through a
// silence of the programmer.
class AtriumOnVexsimAms : public AtriumOnVexsim {
protected:
    void SetUp() override
    {
        // The base SetUp connects the engine with the shipped library, and the library is then
        // replaced by the two sensors written here. This comes before open(), which each test
        // calls through amsPage().
        AtriumOnVexsim::SetUp();
        const QDir folder(libraryDir.path());
        vextest::writeAmsDevice(folder, "AmsStatus", 903, 129);
        vextest::writeAmsDevice(folder, "AmsCordic", 904, 0);
        host.state.DeviceLibrary = std::make_unique<TDeviceList>(nullptr, folder.path(), true);
        host.state.DeviceLibrary->LoadDevices(false);
    }

    TfAtriumAMSPage &amsPage(const QByteArray &sensor)
    {
        device = sensor;
        open();
        auto *ams = suite->findChild<TfAtriumAMSPage *>();
        EXPECT_TRUE(ams);
        QWidget *tab = ams->parentWidget();
        // The page's tab becomes visible only once the suite has taken over the device. Making it
        // current earlier would show a tab that is still hidden.
        EXPECT_TRUE(vextest::waitUntil([&] { return suite->pcWiz->isTabVisible(suite->pcWiz->indexOf(tab)); }));
        suite->pcWiz->setCurrentWidget(tab);
        QApplication::processEvents(); // the page follows the device's controls
        return *ams;
    }

    // Runs the continuous read of button; in its window shown waits until
    // the read after each of vexsim's commands (or signals) shows what
    // passes, and records the window's texts then.
    struct Step {
        // The command is sent as tellVexsim() sends it, and answer is the exact line vexsim must
        // reply with. The function shown tells when the window has caught up, which may take
        // several reads after the change.
        QByteArray command, answer;
        std::function<bool(TfContinuousRead &)> shown;
    };
    QStringList readOn(QPushButton *button, const QList<Step> &steps, const QString &snapshot)
    {
        // The list gets one entry for the window as it opens and one more after each step, so
        // three steps give four entries.
        QStringList seen;
        const auto texts = [](TfContinuousRead &window) {
            return window.windowTitle() + u'|' + window.labTop->text() + u'|' + window.labValue->text() + u'|'
                   + window.edAMSStatus->text() + u'|'
                   + words(window.heBi, window.heBj, window.heBk, window.heTemperature, &window);
        };
        const QStringList boxes = click(button, [&](QWidget *dialog) {
            auto *window = qobject_cast<TfContinuousRead *>(dialog);
            ASSERT_TRUE(window);
            seen << texts(*window);
            for (const Step &step : steps) {
                ASSERT_NO_FATAL_FAILURE(tellVexsim(step.command, step.answer));
                // Thirty seconds leave room for reads that have to time out before the window
                // shows a failure, and for the link to come back after a silence.
                EXPECT_TRUE(vextest::waitUntil([&] { return step.shown(*window); }, 30000))
                    << step.command.toStdString() << ": " << texts(*window).toStdString();
                seen << texts(*window);
                if (step.command == "USR1" && step.answer == "programmers silent")
                    vextest::saveSnapshot(window, snapshot + QStringLiteral("-silent"));
            }
            vextest::saveSnapshot(window, snapshot);
            QTest::mouseClick(window->btnClose, Qt::LeftButton);
            // The window may close only after the read under way has ended, so the close is waited
            // for and not taken as done with the click.
            EXPECT_TRUE(vextest::waitUntil([&] { return !window->isVisible(); }, 10000));
        });
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
        return seen;
    }

    // The status words and the temperature ("-" while hidden) as shown.
    static QString words(THexEdit *bi, THexEdit *bj, THexEdit *bk, THexEdit *temperature, QWidget *window)
    {
        // Shared by the suite's page and the continuous-read window, so that the two can be
        // compared as one string. A temperature box the device doesn't use is written as "-",
        // which keeps it apart from an empty one.
        return QStringList{bi->text(), bj->text(), bk->text(),
                           temperature->isVisibleTo(window) ? temperature->text() : QStringLiteral("-")}
            .join(u' ');
    }

    static bool shows(TfContinuousRead &window, const QString &top, const QString &value)
    {
        return window.labTop->text() == top && window.labValue->text() == value;
    }

    QTemporaryDir libraryDir;
};

// A single read fills the page and continuous reads follow in their own window: new words, a
// silence, and the recovery. The first three words of an answer have the high byte first, the last
// one the low byte first: 90 01 is the count 0x0190, that is 400, and 64 - 400 / 200 gives 62
// degrees.
TEST_F(AtriumOnVexsimAms, TheStatusReadsShowTheSensorsWords)
{
    TfAtriumAMSPage &ams = amsPage("AmsStatus");
    EXPECT_TRUE(ams.grAMSStatus->isVisibleTo(suite));
    EXPECT_FALSE(ams.grAMSCordic->isVisibleTo(suite));
    ASSERT_NO_FATAL_FAILURE(tellVexsim("cordic 0001000200039001", "cordic reads answer 00 01 00 02 00 03 90 01"));
    const QStringList boxes = click(ams.btnAMSSingleRead);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "Operation:\tAMS Status Read\nResult:\t\tPASS\nBytes Read:\t0x0001000200039001");
    EXPECT_EQ(ams.edAMSStatus->text(), "0x0001000200039001");
    // 64 - 0x0190 / 200, in degrees as the continuous-read window shows it.
    const QString shown = words(ams.heBi, ams.heBj, ams.heBk, ams.heTemperature, suite);
    EXPECT_EQ(shown, "0x0001 0x0002 0x0003 62");
    vextest::saveSnapshot(suite, QStringLiteral("AtriumOnVexsim-ams-status"));

    // The two texts are compared literally and differ in more than the result word: PASS has two
    // tabs before it, FAIL one.
    const QString pass = "Operation:\tAMS Status Read\nResult:\t\tPASS";
    const QString fail = "Operation:\tAMS Status Read\nResult:\tFAIL";
    const QStringList seen = readOn(
        ams.btnAMSContinuousRead,
        {{"cordic 0004000500060032", "cordic reads answer 00 04 00 05 00 06 00 32",
          [](TfContinuousRead &w) { return w.edAMSStatus->text() == "0x0004000500060032"; }},
         {"USR1", "programmers silent", [&](TfContinuousRead &w) { return w.labTop->text() == fail; }},
         {"USR1", "programmers answer", [&](TfContinuousRead &w) { return w.labTop->text() == pass; }}},
        QStringLiteral("ContinuousReadOnVexsim-status"));
    ASSERT_EQ(seen.size(), 4);
    // The window's first read shows the page's words.
    EXPECT_EQ(seen[0], "AMS Read|" + pass + "|Read Value:\t\t0x0001000200039001|0x0001000200039001|" + shown);
    // 00 32 with the low byte first is 0x3200, that is 12800, and 64 - 12800 / 200 is exactly 0.
    EXPECT_EQ(seen[1], "AMS Read|" + pass + "|Read Value:\t\t0x0004000500060032|0x0004000500060032|0x0004 0x0005 0x0006 0");
    // A failed read replaces the value and the status text with the error, while the three words
    // and the temperature keep what the last good read put there.
    EXPECT_EQ(seen[2], "AMS Read|" + fail + "|AMS Cordic Read failure!|AMS Cordic Read failure!|0x0004 0x0005 0x0006 0");
    EXPECT_EQ(seen[3], seen[1]);

    // A count above 12800 is a temperature below zero.
    ASSERT_NO_FATAL_FAILURE(tellVexsim("cordic 0001000200030040", "cordic reads answer 00 01 00 02 00 03 00 40"));
    ASSERT_EQ(click(ams.btnAMSSingleRead).size(), 1);
    // 00 40 is the count 0x4000, that is 16384. 64 - 16384 / 200 is -17.92, and the box shows it
    // cut towards zero, as -17.
    EXPECT_EQ(ams.heTemperature->text(), "-17");
}

// The angle comes low byte first and is masked before it is shown: A0 1F is 0x1FA0, and with the
// mask 0x0FFF the box reads 0x0FA0. The continuous read uses the same mask: B4 2F is 0x2FB4 and
// becomes 0x0FB4.
TEST_F(AtriumOnVexsimAms, TheCordicAndGainReadsShowTheAngleMaskedAndTheGain)
{
    TfAtriumAMSPage &ams = amsPage("AmsCordic");
    EXPECT_FALSE(ams.grAMSStatus->isVisibleTo(suite));
    EXPECT_TRUE(ams.grAMSCordic->isVisibleTo(suite));
    EXPECT_TRUE(ams.grReadAGC->isVisibleTo(suite));
    EXPECT_FALSE(ams.labAMSCordicDelay->isVisibleTo(suite)) << "a sensor without a read delay shows neither its box nor its label";
    EXPECT_EQ(ams.heAMSCordicMask->text(), "0xFFFF");
    vextest::typeInto(ams.heAMSCordicMask, QStringLiteral("0x0FFF"));
    // Leaving the box hands the typed mask to the page before the read is started.
    vextest::tabOut(ams.heAMSCordicMask);
    ASSERT_NO_FATAL_FAILURE(tellVexsim("cordic A01F", "cordic reads answer A0 1F")); // the angle 0x1FA0
    QStringList boxes = click(ams.btnCordicSingleRead);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Operation:\tAMS Cordic Read\nResult:\t\tPASS\nCordic Value:\t0x0FA0"))
        << boxes[0].toStdString();

    ASSERT_NO_FATAL_FAILURE(tellVexsim("poke eeprom 0x2C 0x2A", "eeprom 0x002C is 0x2A")); // the gain register
    // The gain is made of two registers, the low byte at 0x2C and the high one at 0x2D: 0x2A and
    // 0x01 give 0x012A. Changing only the low one to 0x2B later gives 0x012B.
    ASSERT_NO_FATAL_FAILURE(tellVexsim("poke eeprom 0x2D 0x01", "eeprom 0x002D is 0x01"));
    boxes = click(ams.btnAGCSingleRead);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Operation:  AGC Read\nResult:  PASS\n\nAGC Value:\t0x012A")) << boxes[0].toStdString();
    vextest::saveSnapshot(suite, QStringLiteral("AtriumOnVexsim-ams-cordic"));

    const QString cordicPass = "Operation:\tAMS Cordic Read\nResult:\t\tPASS";
    const QString cordicFail = "Operation:\tAMS Cordic Read\nResult:\t\tFAIL";
    QStringList seen = readOn(
        ams.btnCordicContinuousRead,
        {{"cordic B42F", "cordic reads answer B4 2F",
          [&](TfContinuousRead &w) { return shows(w, cordicPass, "Cordic Value:\t0x0FB4"); }},
         {"USR1", "programmers silent", [&](TfContinuousRead &w) { return w.labTop->text() == cordicFail; }},
         {"USR1", "programmers answer", [&](TfContinuousRead &w) { return w.labTop->text() == cordicPass; }}},
        QStringLiteral("ContinuousReadOnVexsim-cordic"));
    ASSERT_EQ(seen.size(), 4);
    EXPECT_TRUE(seen[0].startsWith("Cordic (Angular Position)|" + cordicPass + "|Cordic Value:\t0x0FA0|"))
        << seen[0].toStdString();
    EXPECT_TRUE(seen[2].startsWith("Cordic (Angular Position)|" + cordicFail + "|AMS Cordic Read failure!|"))
        << seen[2].toStdString();
    // After the silence the same angle must show again, and with it the whole window as it was
    // before.
    EXPECT_EQ(seen[3], seen[1]);

    seen = readOn(ams.btnAGCContinuousRead,
                  {{"poke eeprom 0x2C 0x2B", "eeprom 0x002C is 0x2B",
                    [](TfContinuousRead &w) {
                        return shows(w, "Operation:\tAGC Read\nResult:\t\tPASS", "AGC Value:\t0x012B");
                    }},
                   // Closed while the programmer is silent, the window ends with the read under way.
                   {"USR1", "programmers silent",
                    [](TfContinuousRead &w) { return w.labTop->text() == "Operation:\tAGC Read\nResult:\t\tFAIL"; }}},
                  QStringLiteral("ContinuousReadOnVexsim-agc"));
    ASSERT_EQ(seen.size(), 3);
    EXPECT_TRUE(seen[0].startsWith("AGC Read|Operation:\tAGC Read\nResult:\t\tPASS|AGC Value:\t0x012A|"))
        << seen[0].toStdString();
}

// vexsim as scripts/vextools-demo starts it: its own command line, with the
// demo's folder here and the target's flash saved when it ends.
class AtriumOnTheDemosVexsim : public AtriumOnVexsim {
protected:
    // The first poll comes right after vexsim compiled the demo; on a loaded
    // machine its answer has been seen to take over a second.
    void SetUp() override
    {
        // The base SetUp starts the engine, so the longer timeout can only be set after it.
        ASSERT_NO_FATAL_FAILURE(AtriumOnVexsim::SetUp());
        host.state.ScriptEngine->Coms().SetTimeout(3000);
    }

    QStringList vexsimArguments() override
    {
        QFile script(QStringLiteral(VEXTRON_SOURCE_DIR "/scripts/vextools-demo"));
        EXPECT_TRUE(script.open(QIODevice::ReadOnly));
        // Takes what stands between the program's name and the input redirection in the script.
        // The test thus runs with the arguments the demo really uses, and a change to them in the
        // script is picked up here.
        const QRegularExpressionMatch line =
            QRegularExpression(QStringLiteral("\"\\$bin/vexsim\" ([^<]*) <")).match(QString::fromUtf8(script.readAll()));
        EXPECT_TRUE(line.hasMatch()) << "the demo starts vexsim";
        // The line is split before the folder's placeholder is replaced, so a temporary path that
        // contains a space stays one argument.
        QStringList arguments = line.captured(1).split(u' ', Qt::SkipEmptyParts);
        for (QString &argument : arguments)
            argument.replace(QStringLiteral("\"$work/demo\""), dir.filePath("demo"));
        const qsizetype at = arguments.indexOf(QStringLiteral("--com"));
        EXPECT_GE(at, 0);
        // The engine must use the port the script names, so com is taken from the argument after
        // --com. This works because SetUp starts vexsim before it connects the engine.
        com = at >= 0 ? arguments.value(at + 1).toInt() : kCom;
        return arguments << "--save-target-flash" << savedFlash();
    }

    QString savedFlash() const { return dir.filePath("target-flash.bin"); }
};

// The 300 bytes begin at 0x100, the start of page 2, and end at 0x22B, 44 bytes into page 4. The
// data goes through write, verify and read, and at last the flash vexsim saves is compared byte by
// byte.
TEST_F(AtriumOnTheDemosVexsim, AWriteReadAndEntireVerifyAreByteExact)
{
    // A file at 0x100 that ends inside a page; and single bytes in a page.
    QByteArray program(300, '\0');
    // Since 5 is odd, the values i * 5 + 1 run through all 256 byte values before they repeat.
    // Data moved by a few bytes therefore can't compare equal.
    for (int i = 0; i < program.size(); ++i)
        program[i] = char(i * 5 + 1);
    open();
    TfAtriumBufferPage &flash = flashPage();
    ASSERT_NO_FATAL_FAILURE(loadIntoFlash(flash, program, "at100.hex", 0x100));
    ASSERT_TRUE(flash.btnWrite->isEnabled());
    QStringList boxes = click(flash.btnWrite);
    ASSERT_EQ(boxes.size(), 1) << notes();
    EXPECT_TRUE(boxes[0].contains("Result:  PASS")) << boxes[0].toStdString();

    // Chooses the whole memory, 0x0000 to 0x7FFF, in place of the range the dialog proposes. It is
    // cleared after the verify, because the read below must keep the proposed range.
    chooseRange = [](TfBlockFill &range) { range.btnEntire->click(); };
    boxes = click(flash.btnVerify);
    chooseRange = {};
    ASSERT_EQ(boxes.size(), 1) << notes();
    EXPECT_TRUE(boxes[0].contains("Range:  From 0x0000 to 0x7FFF\nResult:  PASS")) << boxes[0].toStdString();

    TAtriumBuffer &buffer = suite->State().Buffer(TAtriumArea::Flash);
    // The buffer still holds the program that was loaded. Overwriting it with 0xFF makes sure that
    // what is found after the read came from the target.
    buffer.Data.fill(char(0xFF));
    click(flash.btnRead);
    EXPECT_EQ(buffer.Data.mid(0x100, program.size()).toHex(' '), program.toHex(' ')) << "reads are not shifted";
    EXPECT_EQ(buffer.Data.left(0x100), QByteArray(0x100, char(0xFF)));

    // Closed first: a suite closed after vexsim would reconnect to the
    // machine's own COM1.
    area.closeAllSubWindows();
    stopVexsim();
    QFile saved(savedFlash());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The target was blank, so the expected image is 0xFF throughout with the program laid over
    // it. For an empty file the expected bytes are still not empty, so a file without content
    // fails the comparison.
    QByteArray expected = saved.size() > 0 ? QByteArray(saved.size(), char(0xFF)) : QByteArray(1, '\0');
    expected.replace(0x100, program.size(), program);
    EXPECT_EQ(saved.readAll().toHex(), expected.toHex());
}

// vexsim holding a compiled radio-chip project in its store, as one uploaded
// there: its socket holds the project's part. The target's flash and NVR are
// saved when vexsim ends.
class AtriumOnAZWaveVexsim : public AtriumOnVexsim {
protected:
    // Set in the constructor because SetUp already writes and compiles a project for this device,
    // before any test code runs.
    AtriumOnAZWaveVexsim() { device = "ZM5101"; }

    // The shipped radio chip, and a Zensys chip (the family whose suite shows
    // the Home ID page) made from it.
    void loadLibrary() override
    {
        const QString shipped = QDir::cleanPath(QStringLiteral(VEXTRON_FIXTURES_DIR "/../../data/Lib"));
        const QString lib = dir.filePath("Lib");
        QDir().mkpath(lib);
        // QFile::copy does not overwrite a file that exists. When the base SetUp calls this
        // function a second time the copies stay as they are, and only the device list is built
        // again.
        for (const char *name : {"ATmega328P", "ZM5101"})
            QFile::copy(shipped + u'/' + QLatin1String(name) + ".xml", lib + u'/' + QLatin1String(name) + ".xml");
        QByteArray zensys = vextest::readAll(shipped + "/ZM5101.xml");
        // Unique id and name are changed along with the type, so that the library holds two
        // separate devices and a project can name the new one.
        zensys.replace("<UniqueId>301</UniqueId>", "<UniqueId>64302</UniqueId>")
            .replace("<DeviceName>ZM5101</DeviceName>", "<DeviceName>ZensysTest</DeviceName>")
            .replace("<MicroType>25</MicroType>", "<MicroType>14</MicroType>");
        vextest::writeFile(lib + "/ZensysTest.xml", zensys);
        host.state.DeviceLibrary = std::make_unique<TDeviceList>(nullptr, lib, true);
        host.state.DeviceLibrary->LoadDevices(false);
    }

    void SetUp() override
    {
        // The order is fixed by what each step needs: the library to compile the source, the
        // compiled .PRJ to fill the collection, and the saved .ZNC for vexsim, which the base
        // SetUp starts with that file as its store.
        ASSERT_NO_FATAL_FAILURE(loadLibrary());
        // Compiled and collected as the project manager does before an upload.
        vextest::writeFile(dir.filePath("Board.ZENO"), boardSource(kSupply));
        QByteArray report;
        QBuffer out(&report);
        out.open(QIODevice::WriteOnly);
        // The compiler writes its messages into a buffer, and they appear only as the text of a
        // failed assertion.
        ASSERT_TRUE(CompileProjectQuietly(dir.filePath("Board.ZENO"), *host.state.DeviceLibrary, nullptr, &out))
            << report.toStdString();
        TZNCReader collection;
        auto *project = new TPRJReader(&collection);
        ASSERT_TRUE(project->LoadFromFile(dir.filePath("Board.PRJ"), true, false));
        ASSERT_GE(collection.AddProjectToList(project, -1, dir.filePath("Board.PRJ")), 0);
        ASSERT_TRUE(collection.SaveToFile(dir.filePath("Board.ZNC")));
        AtriumOnVexsim::SetUp();
    }

    QStringList vexsimArguments() override
    {
        // The project in the store decides which part sits in the socket, and no page size is
        // given here. The two files named last are written when vexsim ends, one for the flash and
        // one for the NVR.
        return {"--com", QString::number(com), "--store", dir.filePath("Board.ZNC"), "--save-target-flash",
                saved("flash"), "--save-target-eeprom", saved("nvr")};
    }

    QString saved(const char *memory) const { return dir.filePath(QLatin1String(memory) + ".bin"); }
    // Meaningful only after stopVexsim(), because the files are written as the process ends.
    QByteArray savedBytes(const char *memory) { return vextest::readAll(saved(memory)); }

    // Writes the same source that SetUp compiled, so the suite and vexsim's store work with the
    // same project.
    TfAtrium &openBoard() { return open(kSupply); }

    // The boxes the button shows, the window's own and those told through
    // the notifier.
    QStringList boxesOf(QPushButton *button)
    {
        // The result lists the window's own boxes first and the notifier's after them, whatever
        // the order they came up in. Earlier messages are dropped, so a count of one means that
        // this click caused one message in all.
        notifier.clear();
        QStringList texts = click(button);
        for (const auto &message : notifier.messages())
            texts << message.text;
        return texts;
    }

    // The device's page, once it shows.
    template <typename Page> Page &show()
    {
        auto *page = suite->findChild<Page *>();
        EXPECT_TRUE(page);
        QWidget *tab = page->parentWidget();
        // The device's own tabs appear after the window has been opened, once the suite knows the
        // device, so the page is waited for before it is shown.
        EXPECT_TRUE(vextest::waitUntil([&] { return suite->pcWiz->isTabVisible(suite->pcWiz->indexOf(tab)); }));
        suite->pcWiz->setCurrentWidget(tab);
        QApplication::processEvents();
        return *page;
    }

    TfAtriumBufferPage &eepromPage()
    {
        TfAtriumBufferPage &eeprom = *suite->BufferPages[size_t(TAtriumArea::Eeprom)];
        suite->pcWiz->setCurrentWidget(&eeprom);
        return eeprom;
    }

    // The supply vexsim's target shows, 3.30 V. The lines belong to [Config Structure], to which
    // boardSource() adds them.
    static constexpr char kSupply[] = "PsuVoltage=3.3\r\nPsuError=200\r\n";
};

using P = TNVRParameters;

// The Erase page's few options stand on the page's own background: the
// room below them is no shaded panel.
TEST_F(AtriumOnAZWaveVexsim, TheErasePageShowsItsOptionsOnThePagesBackground)
{
    openBoard();
    QWidget *erase = suite->Frame->Page(ectl::tsErase);
    ASSERT_NE(erase, nullptr);
    suite->pcWiz->setCurrentWidget(erase);
    QApplication::processEvents();
    vextest::saveSnapshot(suite, QStringLiteral("AtriumOnVexsim-zwave-erase"));
    // As drawn in the tab control, whose pane gives the page its colour.
    const QImage shot = suite->pcWiz->grab().toImage();
    const auto colourAt = [&](QPoint onPage) {
        // Points are given in the page's own coordinates and converted to those of the picture,
        // which covers the whole tab control.
        return QColor(shot.pixel(erase->mapTo(suite->pcWiz, onPage))).name();
    };
    // Compares the middle of the page, two thirds of the way down and so below the options, with a
    // point in its upper left corner. A shaded panel there would give another colour.
    EXPECT_EQ(colourAt(QPoint(erase->width() / 2, erase->height() * 2 / 3)), colourAt(QPoint(4, 4)));
}

// Follows the NVR both ways. The read must bring vexsim's factory bytes into the buffer and the
// fields; then one field is edited, written with a new checksum, and compared with the memory
// vexsim saves at its end.
TEST_F(AtriumOnAZWaveVexsim, TheNvrReadShowsItsFieldsAndAnEditedFieldIsWrittenBack)
{
    openBoard();
    TfAtriumBufferPage &eeprom = eepromPage();
    auto *panel = suite->findChild<TfAtriumNVRPanel *>();
    ASSERT_TRUE(panel);
    TfraNVRParameters &frame = *panel->NVRFrame;
    QStringList boxes = click(eeprom.btnRead);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("Result:  PASS")) << boxes[0].toStdString();
    TAtriumBuffer &buffer = suite->State().Buffer(TAtriumArea::Eeprom);
    EXPECT_EQ(buffer.Data.left(256).toHex(' '), vextest::simFactoryNvr().toHex(' '));
    const std::pair<int, const char *> shown[] = {{P::Rev, "0x01"},      {P::Ccal, "0x05"},   {P::Nvmcs, "0x04"},
                                                  {P::Sawc, "0x0D3A50"}, {P::Nvms, "0x0040"}, {P::Nvmp, "0x0100"},
                                                  {P::IdVen, "0x0658"},  {P::IdProd, "0x0200"}, {P::TxCal2, "0x1B"},
                                                  {P::Hver, "0x01"}};
    for (const auto &[field, text] : shown)
        EXPECT_EQ(frame.Edit(field)->text(), QLatin1String(text)) << field;
    // toUpper() also turns the prefix into "0X", which is why the expected text has it that way.
    EXPECT_EQ(frame.edNVRUUID->text().toUpper(), "0X5A3C0F1E2D4B69788796A5B4C3D2E1F0");
    // The checksum stored in the chip and the one computed from the bytes agree before anything is
    // edited, so a difference later is due to the edit.
    EXPECT_EQ(frame.Edit(P::Crc)->text(), frame.Edit(P::CalculatedCrc)->text());
    vextest::saveSnapshot(suite, QStringLiteral("AtriumOnVexsim-nvr-read"));

    vextest::typeInto(frame.Edit(P::Nvms), QStringLiteral("0x1234"));
    vextest::tabOut(frame.Edit(P::Nvms));
    // The word goes into the buffer with its high byte first: 0x12 at 0x19 and 0x34 at 0x1A. Both
    // bytes must be marked as changed too.
    EXPECT_EQ(buffer.Data.mid(0x19, 2).toHex(), "1234");
    EXPECT_TRUE(buffer.Changed.contains(0x19) && buffer.Changed.contains(0x1A));
    notifier.clear();
    // The edit has made the stored checksum out of date, and the write asks about it. The answer
    // is queued before the click, because the question comes up during it.
    notifier.queueAnswer(mrYes); // the stored CRC is brought up to date
    boxes = click(eeprom.btnWrite);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("Result:  PASS")) << boxes[0].toStdString();
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_TRUE(notifier.messages()[0].text.startsWith("Operation: Validate Sigma NVR CRC16 checksum"));
    EXPECT_EQ(frame.Edit(P::Crc)->text(), frame.Edit(P::CalculatedCrc)->text());
    // Brings the field's text into the form toHex() gives: without its "0x" and in small letters.
    // The checksum's two bytes lie at 0x7E.
    const QString crc = frame.Edit(P::Crc)->text().mid(2).toLower();
    EXPECT_EQ(buffer.Data.mid(0x7E, 2).toHex(), crc);
    EXPECT_EQ(eeprom.grid->Data().mid(0x7E, 2).toHex(), crc) << "the grid shows the new CRC";

    stopVexsim();
    EXPECT_EQ(savedBytes("nvr").toHex(' '), buffer.Data.left(256).toHex(' '));
}

// The .NEF's entries in the order the file holds them: "section|key=value".
QStringList iniEntries(const QString &file)
{
    // The file is read line by line and not through an ini class, so the order of the entries is
    // checked as well as their values. "[NVR]" followed by "Count=12" gives "NVR|Count=12".
    QStringList entries;
    QString section;
    for (const QByteArray &raw : vextest::readAll(file).split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']'))
            section = line.mid(1, line.size() - 2);
        else if (!line.isEmpty())
            entries << section + u'|' + line;
    }
    return entries;
}

// Exports the fields as read from the chip, compares the .NEF and the report beside it, then edits
// one field, unticks another and imports the file. Afterwards the buffer must hold the factory
// bytes again.
TEST_F(AtriumOnAZWaveVexsim, TheNvrExportOfTheReadFieldsIsImportedBack)
{
    openBoard();
    TfAtriumBufferPage &eeprom = eepromPage();
    TfraNVRParameters &frame = *suite->findChild<TfAtriumNVRPanel *>()->NVRFrame;
    ASSERT_TRUE(click(eeprom.btnRead).value(0).contains("Result:  PASS"));
    const QString uuid = frame.edNVRUUID->text();
    const QString nef = dir.filePath("board.NEF");
    host.saveAnswer = nef;
    const auto confirm = [](QWidget *dialog) {
        auto *list = qobject_cast<TfExportNVRParameters *>(dialog);
        ASSERT_TRUE(list);
        QTest::mouseClick(list->btnOK, Qt::LeftButton);
    };
    click(frame.btnExport, confirm);
    // The host records what it was asked as title, filter and default extension, joined by bars.
    ASSERT_EQ(host.asked.value(0), "Save NVR Export|" + TfraNVRParameters::FileFilter + "|NEF");

    const struct {
        const char *name, *type, *location, *value;
    } sections[] = {
        {"NVR layout revision (REV)", "BYTE", "0x0010", "0x01"},
        {"Pin Swapping (PINS)", "BYTE", "0x0012", "0x00"},
        {"USB Vendor ID (IDVEN)", "WORD", "0x002D", "0x0658"},
        {"USB Product ID (IDPROD)", "WORD", "0x002F", "0x0200"},
        {"Non-Volatile Memory Type (NVMT):", "BYTE", "0x0018", "0x02"},
        {"Non-Volatile Memory Size (NVMS)", "WORD", "0x0019", "0x0040"},
        {"Non-Volatile Memory Page Size (NVMP)", "WORD", "0x001B", "0x0100"},
        {"Non-Volatile Memory Chip Select (NVMCS)", "BYTE", "0x0013", "0x04"},
        {"SAW Center Frequency (SAWC)", "3BYTES", "0x0014", "0x0D3A50"},
        {"SAW Bandwidth (SAWB)", "BYTE", "0x0017", "0x02"},
        {"Universally Unique Identifier (UUID)", "HEXSTRING", "0x001D", nullptr},
        {"Hardware Version (HVER)", "BYTE", "0x0080", "0x01"},
    };
    // One line with the count, then five lines for each of the twelve parameters. The UUID has no
    // fixed value in the table, and the text its field shows is used in its place.
    QStringList expected{"NVR|Count=12"};
    for (int i = 0; i < 12; ++i) {
        const QString section = QStringLiteral("NVR Param %1|").arg(i);
        const auto &entry = sections[i];
        expected << section + "Name=" + entry.name << section + "Type=" + entry.type
                 << section + "Location=" + entry.location
                 << section + "Value=" + (entry.value ? QString::fromLatin1(entry.value) : uuid)
                 << section + "Import=1";
    }
    EXPECT_EQ(iniEntries(nef), expected);
    // The report has the name of the .NEF with another extension. Its last line also ends with a
    // line break, so the split gives one empty string more, which is the + 1 in the size check
    // below.
    const QStringList report = QString::fromLatin1(vextest::readAll(dir.filePath("board.TXT"))).split("\r\n");
    EXPECT_EQ(report.mid(0, 3), (QStringList{"NVR REV:\t\t0x01", "NVR PINS:\t\t0x00", "NVR IDVEN:\t\t0x0658"}));
    EXPECT_EQ(report.value(14), "NVR CRC16:\t\t" + frame.Edit(P::Crc)->text());
    EXPECT_EQ(report.value(17), "Report") << report.join("|").toStdString();
    auto *panel = suite->findChild<TfAtriumNVRPanel *>();
    ASSERT_GT(panel->lvNVR->topLevelItemCount(), 0);
    const int rows = panel->lvNVR->topLevelItemCount();
    EXPECT_EQ(report.size(), 18 + rows + 1) << "the rows and the last line's end";
    // The list's rows begin at index 18, after the fields and the heading at 17, so the last of
    // them stands at 18 + rows - 1.
    EXPECT_TRUE(report.value(18 + rows - 1).startsWith(panel->lvNVR->topLevelItem(rows - 1)->text(0)));
    panel->pcNVR->setCurrentWidget(panel->lvNVR);
    vextest::saveSnapshot(suite, QStringLiteral("AtriumOnVexsim-nvr-report"));
    panel->pcNVR->setCurrentIndex(0);

    // Edited and unticked, then the file taken back.
    vextest::typeInto(frame.Edit(P::Nvms), QStringLiteral("0x1234"));
    vextest::tabOut(frame.Edit(P::Nvms));
    // The click unticks the parameter. The import has to tick it again, because the file says
    // Import=1 for it, and to enable its field.
    QTest::mouseClick(frame.Box(P::Sawb), Qt::LeftButton);
    TAtriumBuffer &buffer = suite->State().Buffer(TAtriumArea::Eeprom);
    ASSERT_EQ(buffer.Data.mid(0x19, 2).toHex(), "1234");
    host.openAnswer = nef;
    click(frame.btnImport, confirm);
    EXPECT_EQ(frame.Edit(P::Nvms)->text(), "0x0040");
    EXPECT_TRUE(frame.Box(P::Sawb)->isChecked());
    EXPECT_TRUE(frame.Edit(P::Sawb)->isEnabled());
    EXPECT_EQ(buffer.Data.left(256).toHex(' '), vextest::simFactoryNvr().toHex(' ')) << "the fields are written back";
}

// Six power bytes lie at 0x7FB2 in an image of 131072 bytes whose last four bytes hold its CRC32.
// Each way of changing the power bytes in the buffer must bring that CRC up to date, or the image
// would no longer agree with its own checksum.
TEST_F(AtriumOnAZWaveVexsim, TxPowerTransferWriteAndReadKeepTheImageCrc32)
{
    openBoard();
    auto &power = show<TfAtriumTxPowerPage>();
    // The write and the read below are expected to change the Flash buffer too, and that depends
    // on this box being ticked.
    ASSERT_TRUE(power.chUpdateBuffer->isChecked());
    TAtriumBuffer &flash = suite->State().Buffer(TAtriumArea::Flash);
    ASSERT_EQ(flash.Data.size(), 131072);
    boxesOf(power.btnDefault);
    QStringList boxes = boxesOf(power.btnTransferTo);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(flash.Data.mid(0x7FB2, 6).toHex(), "3f3f3f040404");
    quint32 stored = 0, computed = 0;
    // Gives back both the checksum found in the image and the one computed from it, and returns
    // true when they agree.
    EXPECT_TRUE(CalculateSigma500_Checksum(reinterpret_cast<const quint8 *>(flash.Data.constData()), 131072, stored,
                                           computed));
    EXPECT_TRUE(boxes[0].contains("updated to:\t" + gIntToHex(QStringLiteral("0x"), 8, computed)))
        << boxes[0].toStdString();
    vextest::saveSnapshot(suite, QStringLiteral("AtriumOnVexsim-txpower"));

    // The values differ enough for a mix-up between the six fields to show in the bytes.
    const char *typed[] = {"0x3F", "0x30", "0x21", "0x04", "0x05", "0x06"};
    for (size_t i = 0; i < power.Edits.size(); ++i) {
        vextest::typeInto(power.Edits[i], QLatin1String(typed[i]));
        vextest::tabOut(power.Edits[i]);
    }
    boxes = boxesOf(power.btnWriteSigmaPower);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "Operation:\tTx Power Options Write\nResult:\t\tPASS");
    EXPECT_EQ(flash.Data.mid(0x7FB2, 6).toHex(), "3f3021040506");
    EXPECT_TRUE(CalculateSigma500_Checksum(reinterpret_cast<const quint8 *>(flash.Data.constData()), 131072, stored,
                                           computed));

    // Puts other values into the fields before the read, so the typed ones can only come back from
    // the chip. The same is done before the transfer from the buffer.
    boxesOf(power.btnDefault);
    boxes = boxesOf(power.btnReadSigmaPower);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "Operation:\tTx Power Options Read\nResult:\t\tPASS\nBytes Read:\t0x3F3021040506");
    EXPECT_EQ(power.Edits[1]->text(), "0x30");
    EXPECT_EQ(power.Edits[5]->text(), "0x06");
    boxesOf(power.btnDefault);
    boxes = boxesOf(power.btnTransferIn);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].endsWith("\nBytes:\t0x3F3021040506")) << boxes[0].toStdString();
    EXPECT_EQ(power.Edits[2]->text(), "0x21");
    vextest::saveSnapshot(suite, QStringLiteral("AtriumOnVexsim-txpower-read"));

    stopVexsim();
    // The target was blank, so the saved flash may differ from 0xFF only in the six power bytes
    // and the four bytes of the checksum at 131068. Anything else would mean that the write
    // touched more than it should.
    QByteArray expected(131072, char(0xFF));
    expected.replace(0x7FB2, 6, flash.Data.mid(0x7FB2, 6));
    expected.replace(131068, 4, flash.Data.right(4));
    EXPECT_EQ(savedBytes("flash").toHex(), expected.toHex());
}

// A Zensys chip: the suite whose device shows the Home ID page.
class AtriumOnAZensysVexsim : public AtriumOnAZWaveVexsim {
protected:
    // The base constructor has set ZM5101 before this runs, and this replaces it. The device
    // itself is made by the inherited loadLibrary().
    AtriumOnAZensysVexsim() { device = "ZensysTest"; }
};

// Reads the Home ID, writes a new one and reads it back. The box is set to 0x0 in between, so the
// number expected at the end can only come from the chip.
TEST_F(AtriumOnAZensysVexsim, TheHomeIdIsReadAndWritten)
{
    openBoard();
    auto &special = show<TfAtriumSpecialPage>();
    EXPECT_EQ(suite->pcWiz->currentWidget(), suite->tsSpecial);
    QStringList boxes = click(special.btnReadHomeID);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "Operation:  Read Home ID\nResult:  PASS\nRead\t0xE7A5C3D1") << boxes[0].toStdString();
    EXPECT_EQ(special.heHomeID->text(), "0xE7A5C3D1");
    // The Zensys settings follow the Home ID, without a gap between them.
    auto *zensys = suite->tsSpecial->findChild<QWidget *>(QStringLiteral("panZensys"));
    ASSERT_TRUE(zensys);
    // Both widgets lie on the same page, so their positions can be compared directly. Fewer than
    // 24 pixels between the bottom of one and the top of the other counts as no gap.
    EXPECT_LT(zensys->geometry().top() - special.geometry().bottom(), 24);
    vextest::saveSnapshot(suite, QStringLiteral("AtriumOnVexsim-homeid"));

    vextest::typeInto(special.heHomeID, QStringLiteral("0x12345678"));
    vextest::tabOut(special.heHomeID);
    boxes = click(special.btnWriteHomeID);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "Operation:  Write Home ID\nResult:  PASS") << boxes[0].toStdString();
    vextest::typeInto(special.heHomeID, QStringLiteral("0x0"));
    vextest::tabOut(special.heHomeID);
    boxes = click(special.btnReadHomeID);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].endsWith("Read\t0x12345678")) << boxes[0].toStdString();
    EXPECT_EQ(special.heHomeID->text(), "0x12345678");
}

// Vextools' own main window, opened from its command line on a project
// beside vexsim, and the development suite it opens for the project.
class AtriumInVextools : public ::testing::Test {
protected:
    // Differs from the number the other fixtures use as their default. It goes both to vexsim and
    // into the settings, where the main window finds its port.
    static constexpr int com = 36;

    void SetUp() override
    {
        // Removes the settings an earlier test left behind, so each test starts from the same
        // state. It must come before the COM port is written below, which would otherwise be
        // deleted as well.
        QDir(platform::registryRootFolder(platform::RegistryRoot::CurrentUser)).removeRecursively();
        TZenoScript::ClearCache();
        QString port, error;
        ASSERT_TRUE(vextest::startVexsim(vexsim, QStringLiteral(VEXSIM_PATH), QProcessEnvironment::systemEnvironment(),
                                         {"--com", QString::number(com), "--target-page", "128"}, port, error))
            << error.toStdString();
        ASSERT_TRUE(
            platform::TRegIniFile(TVextron::kToolsKey).WriteString("General", "COM Port", QStringLiteral("COM%1").arg(com)));
        vextest::writeFile(dir.filePath("Board.ZENO"),
                           "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\nTarget Prog=Tindle Series III/IV\r\n"
                           "[Target]\r\nDevice Name=ATmega328P\r\n[Config Structure]\r\nSPI Version=1\r\nPowered by ZENO=1\r\n");
        vextest::writeFile(dir.filePath("Board.VDS"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n");
        // The list of document windows is shared by the whole process. It is emptied before the
        // suite's windows are registered and again in TearDown, so registrations don't pass from
        // one test to the next.
        TDocumentWindows::Clear();
        RegisterAtriumWindows();
    }

    void TearDown() override
    {
        // A test that is skipped or fails early may never have created the main window. Otherwise
        // its documents are closed first, then the setup dialog goes, which was built on the
        // window's state, then the window, and vexsim last.
        if (window)
            window->mdiArea->closeAllSubWindows();
        setup.reset();
        window.reset();
        TDocumentWindows::Clear();
        if (vexsim.state() != QProcess::NotRunning) {
            ::kill(pid_t(vexsim.processId()), SIGTERM);
            vexsim.waitForFinished(10000);
        }
    }

    // Shows the main window, with its status bar when wide is set, and waits
    // for the suite it opens from the command line, on its Flash page.
    void openSuite(bool wide)
    {
        window = std::make_unique<TfVextron>(QStringList{dir.filePath("Board.VDS")});
        setup = std::make_unique<TfSetup>(window->State(), nullptr);
        window->SetSetupDialog(setup.get());
        // Tells the window to arrange itself as for a screen 1280 pixels wide, whatever the real
        // width is.
        if (wide)
            window->ApplyScreenWidth(1280);
        window->show();
        // The suite is opened from the command line some time after the window is shown, so the
        // documents are looked through again until one of them is a suite and visible.
        ASSERT_TRUE(vextest::waitUntil([&] {
            for (QMdiSubWindow *frame : window->mdiArea->subWindowList())
                if (auto *atrium = qobject_cast<TfAtrium *>(frame->widget()))
                    suite = atrium;
            return suite != nullptr && suite->isVisible();
        })) << "the command line's .VDS opened no development suite";
        // Under a window manager the frame lies above the screen until the
        // manager has placed it.
        ASSERT_TRUE(vextest::waitUntil([&] {
            const QRect screen = window->screen()->geometry();
            const QRect frame = window->frameGeometry();
            return window->windowHandle()->isExposed() && frame.top() >= screen.top() && frame.left() >= screen.left();
        })) << "the main window was never placed on the screen";
        // The frame around the suite is what moves and maximises within the area, so tests about
        // placement need it as well as the suite itself.
        sub = qobject_cast<QMdiSubWindow *>(suite->parentWidget());
        ASSERT_NE(sub, nullptr);
        flash = suite->BufferPages[size_t(TAtriumArea::Flash)];
        suite->pcWiz->setCurrentWidget(flash);
        QApplication::processEvents();
    }

    // Clicks an operation's button and answers its range dialog and result
    // boxes with OK, the first box pictured as snapshot; during runs at each
    // look while the operation runs. The texts of the boxes.
    QStringList runOperation(QPushButton *button, const QString &snapshot, const std::function<void()> &during)
    {
        // The counterpart of click() in the other fixture. It looks more often, every 2 ms, and
        // calls during at each look, so that a window which moves for only a moment is still
        // likely to be seen.
        QStringList boxes;
        QTimer answer;
        answer.setInterval(2);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            // Looks before and after the operation don't count, so during sees only states from
            // the operation itself.
            if (!suite->State().OperationRunning)
                return;
            during();
            QWidget *dialog = QApplication::activeModalWidget();
            if (auto *range = qobject_cast<TfBlockFill *>(dialog)) {
                range->btnOK->click();
            } else if (auto *form = qobject_cast<TMessageForm *>(dialog)) {
                // The picture is taken while the first box is still open, and therefore before its
                // OK is pressed.
                if (boxes.isEmpty())
                    vextest::saveSnapshot(window.get(), snapshot);
                boxes << form->Message()->text();
                form->Button(mbOK)->click();
            }
        });
        answer.start();
        QTest::mouseClick(button, Qt::LeftButton);
        return boxes;
    }

    // Smaller screens are not one the suite is made for; on wider ones
    // documents do not open maximised.
    static bool smallScreen()
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        return screen && screen->geometry().width() == 1024 && screen->geometry().height() >= 768;
    }

    // The suite as it opens on a small screen, maximised; the Flash page's status bar.
    void openMaximised(QStatusBar *&status)
    {
        // The status bar is handed back through a parameter because the assertions here need a
        // function that returns void.
        ASSERT_NO_FATAL_FAILURE(openSuite(false));
        ASSERT_TRUE(sub->isMaximized());
        status = flash->findChild<QStatusBar *>(QStringLiteral("sbFlash"));
        ASSERT_NE(status, nullptr);
    }

    // The parts of the suite that lie outside the area's viewport, with
    // where they are: the window, the page's status bar, the programmer line.
    std::string partsOutsideTheArea(const QWidget *status) const
    {
        QWidget *viewport = window->mdiArea->viewport();
        QStringList parts;
        const auto check = [&](const char *name, const QWidget *widget) {
            // Positions are converted to the viewport's coordinates, where the visible area starts
            // at 0,0. A part counts as inside only when its whole rectangle is, so one pixel
            // beyond the edge is reported, with place and size.
            const QRect at(widget->mapTo(viewport, QPoint()), widget->size());
            if (!viewport->rect().contains(at))
                parts << QStringLiteral("%1 at %2,%3 %4x%5").arg(QLatin1String(name)).arg(at.x()).arg(at.y())
                             .arg(at.width()).arg(at.height());
        };
        check("suite window", sub);
        check("page's status bar", status);
        check("programmer line", suite->labProg);
        // An empty string means that everything fits. This lets callers compare it, wait for it to
        // become empty and print it as the reason for a failure.
        return parts.isEmpty() ? std::string()
                               : QStringLiteral("in an area of %1x%2: %3")
                                     .arg(viewport->width())
                                     .arg(viewport->height())
                                     .arg(parts.join(QStringLiteral("; ")))
                                     .toStdString();
    }

    QTemporaryDir dir;
    QProcess vexsim;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped{notifier};
    std::unique_ptr<TfVextron> window;
    std::unique_ptr<TfSetup> setup;
    // Set by openSuite() and null before it. The main window's tree holds these widgets, so the
    // pointers are of no use once TearDown has destroyed the window.
    TfAtrium *suite = nullptr;
    QMdiSubWindow *sub = nullptr;
    TfAtriumBufferPage *flash = nullptr;
};

// An operation leaves the window where it was.
TEST_F(AtriumInVextools, AnOperationLeavesTheSuiteWindowWhereItWas)
{
    // The status bar shows on a screen wider than 1024 pixels.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // On a screen up to 1024 pixels wide the wide layout is asked for, so that the main window's
    // status bar takes part in the test there too.
    ASSERT_NO_FATAL_FAILURE(openSuite(screen && screen->geometry().width() <= 1024));

    // Where the window's frame and client, and the page's controls, lie.
    const auto placement = [&] {
        // The client, the page and the button are measured from the main window's corner, so a
        // shift anywhere between them and the window shows up, even when a widget keeps its
        // position within its own parent.
        QStringList where;
        const auto add = [&where](const char *name, const QRect &rect) {
            where << QStringLiteral("%1 %2,%3 %4x%5").arg(QLatin1String(name)).arg(rect.x()).arg(rect.y())
                         .arg(rect.width()).arg(rect.height());
        };
        add("main window", window->frameGeometry());
        add("suite frame", sub->geometry());
        add("suite client", QRect(suite->mapTo(window.get(), QPoint()), suite->size()));
        add("page", QRect(flash->mapTo(window.get(), QPoint()), flash->size()));
        add("Read", QRect(flash->btnRead->mapTo(window.get(), QPoint()), flash->btnRead->size()));
        return where.join(u'\n').toStdString();
    };
    const std::string before = placement();
    std::string during;
    // Three outcomes are told apart: no value means that the bar was never seen, false that it
    // stood in the wrong place, true that it stood within the page. Each look at a visible bar
    // replaces the value before it.
    std::optional<bool> progressShown;
    const QStringList boxes = runOperation(flash->btnRead, QStringLiteral("AtriumInVextools-result"), [&] {
        // Only the first differing placement is kept, since later ones may just follow from it.
        if (const std::string now = placement(); now != before && during.empty())
            during = now;
        // The bar stands where the page's status bar stood.
        if (suite->progress->isVisible()) {
            progressShown = flash->isAncestorOf(suite->progress)
                && suite->progress->mapTo(flash, QPoint()).y() + suite->progress->height() <= flash->height();
        }
    });
    ASSERT_EQ(boxes.size(), 1);
    ASSERT_TRUE(boxes[0].contains("Result:  PASS")) << boxes[0].toStdString();
    EXPECT_EQ(during, std::string()) << "before the operation:\n" << before;
    EXPECT_EQ(progressShown, true) << "the progress bar stood elsewhere or never showed";
    // Layout changes that were posted at the operation's end are carried out before the placement
    // is compared once more.
    QApplication::processEvents();
    EXPECT_EQ(placement(), before);
}

// On a screen 1024 pixels wide the suite opens maximised, and the main
// window has no status bar: all of the suite lies in the area, down to the
// page's status bar (the progress bar's place) and the programmer line,
// before and after the first operation.
TEST_F(AtriumInVextools, TheMaximisedSuiteFitsTheAreaOfASmallScreen)
{
    if (!smallScreen())
        GTEST_SKIP() << "needs a screen 1024 pixels wide and at least 768 high";
    QStatusBar *status = nullptr;
    ASSERT_NO_FATAL_FAILURE(openMaximised(status));

    const auto outside = [&] { return partsOutsideTheArea(status); };
    // The layout may need a few rounds of events after the window shows, so the fit is waited for
    // here. During and after the operation it has to hold at once.
    EXPECT_TRUE(vextest::waitUntil([&] { return outside().empty(); }, 5000)) << outside();
    EXPECT_TRUE(status->isVisible());
    vextest::saveSnapshot(window.get(), QStringLiteral("AtriumInVextools-maximised"));

    std::string during;
    const QStringList boxes = runOperation(flash->btnRead, QStringLiteral("AtriumInVextools-maximised-result"), [&] {
        // Looks only while the progress bar shows, as that is when the page's layout could push
        // something out of the area. The first finding is kept.
        if (during.empty() && suite->progress->isVisible())
            during = outside();
    });
    ASSERT_EQ(boxes.size(), 1);
    ASSERT_TRUE(boxes[0].contains("Result:  PASS")) << boxes[0].toStdString();
    EXPECT_EQ(during, std::string()) << "while the progress bar showed";
    QApplication::processEvents();
    EXPECT_EQ(outside(), std::string()) << "after the operation";
    EXPECT_TRUE(sub->isMaximized());
}

// Restored from maximised with its title bar's button, the suite still fits
// the area of a screen 1024 pixels wide, down to its programmer line.
TEST_F(AtriumInVextools, TheRestoredSuiteFitsTheAreaOfASmallScreen)
{
    if (!smallScreen())
        GTEST_SKIP() << "needs a screen 1024 pixels wide and at least 768 high";
    QStatusBar *status = nullptr;
    ASSERT_NO_FATAL_FAILURE(openMaximised(status));
    sub->showNormal();
    // The fit is checked only after the frame has left the maximised state; earlier the check
    // would pass on the old geometry.
    ASSERT_TRUE(vextest::waitUntil([&] { return !sub->isMaximized(); }));
    EXPECT_TRUE(vextest::waitUntil([&] { return partsOutsideTheArea(status).empty(); }, 5000))
        << partsOutsideTheArea(status);
    vextest::saveSnapshot(window.get(), QStringLiteral("AtriumInVextools-restored"));
}

// A radio chip's suite in its own place on a wide screen: the Eeprom page's
// NVR fields show their whole values, and Import offers the NVR export
// files once, "NVR Export File (*.NEF)".
TEST_F(AtriumInVextools, TheNvrFieldsShowWholeAndImportOffersTheNvrExportFiles)
{
    // Replaces the project SetUp wrote, before the main window is created and reads it. The .VDS
    // stays as it is, because it names the file only.
    vextest::writeFile(dir.filePath("Board.ZENO"),
                       "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\nTarget Prog=Tindle Series III/IV\r\n"
                       "[Target]\r\nDevice Name=ZM5101\r\n[Config Structure]\r\nSPI Version=1\r\n");
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || screen->geometry().width() <= 1024)
        GTEST_SKIP() << "the suite opens in its own place on a screen wider than 1024 pixels";
    ASSERT_NO_FATAL_FAILURE(openSuite(true));
    ASSERT_FALSE(sub->isMaximized());
    TfAtriumBufferPage *eeprom = suite->BufferPages[size_t(TAtriumArea::Eeprom)];
    suite->pcWiz->setCurrentWidget(eeprom);
    auto *panel = suite->findChild<TfAtriumNVRPanel *>();
    ASSERT_TRUE(panel);
    TfraNVRParameters &frame = *panel->NVRFrame;
    ASSERT_TRUE(vextest::waitUntil([&] { return frame.isVisible(); }));
    QApplication::processEvents();
    vextest::saveSnapshot(window.get(), QStringLiteral("AtriumInVextools-nvr"));
    // Walks up from the frame and asks each scroll area on the way to bring the field into view,
    // so the picture taken next shows the calibration fields.
    for (QWidget *up = frame.parentWidget(); up; up = up->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(up))
            scroll->ensureWidgetVisible(frame.Edit(TNVRParameters::TxCal2));
    QApplication::processEvents();
    vextest::saveSnapshot(window.get(), QStringLiteral("AtriumInVextools-nvr-calibration"));
    // Goes through the field numbers up to and including the computed checksum. A number without
    // an edit box, or with a hidden one, is passed over.
    for (int field = 0; field <= TNVRParameters::CalculatedCrc; ++field) {
        THexEdit *edit = frame.Edit(field);
        if (!edit || !edit->isVisible())
            continue;
        EXPECT_TRUE(vextest::showsWhole(edit)) << edit->objectName().toStdString() << " shows \""
                                               << edit->text().toStdString() << "\" in " << edit->width() << " px";
    }

    QStringList filters;
    // The handler is set up before the click, because the click doesn't return while the file
    // dialog is open. It notes the filters and rejects the dialog, so nothing is imported.
    vextest::whenModalOpens([](QWidget *shown) { return qobject_cast<QFileDialog *>(shown) != nullptr; },
                            [&](QWidget *shown) {
                                auto *dialog = qobject_cast<QFileDialog *>(shown);
                                filters = dialog->nameFilters();
                                dialog->reject();
                            });
    QTest::mouseClick(frame.btnImport, Qt::LeftButton);
    EXPECT_EQ(filters.value(0), "NVR Export File (*.NEF)") << filters.join(u'|').toStdString();
}

} // namespace
