// The development suite window against vexsim, the simulated programmer as a
// program, through the window's own buttons: the power-up's supply checked
// against the project's limits, the supply monitor while the programmer
// falls silent (SIGUSR1), the programmer line once the link is lost, and a
// verify and a blank check that fail at a byte changed in the target while
// vexsim runs; and the suite inside Vextools' own main window, which an
// operation leaves where it was.
#include "mainprogram/devsuite/Atrium.h"

#include "Common/devices/DeviceList.h"
#include "Common/devsuite/Atrium.h"
#include "Common/engine/ZenoScript.h"
#include "Common/files/Hexfile.h"
#include "Common/forms/BinaryPreview.h"
#include "Common/forms/QorMessageDlg.h"
#include "components/channel/KelvoFrame.h"
#include "platform/Notifier.h"
#include "mainprogram/devsuite/AtriumBufferPage.h"
#include "mainprogram/devsuite/BlockFill.h"
#include "mainprogram/devsuite/MonitorSupply.h"
#include "mainprogram/devsuite/SetMUXChannel.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/settings/Setup.h"
#include "platform/ProgramFolders.h"
#include "platform/RegIniFile.h"
#include "support/StandInMainWindowHost.h"
#include "support/TestSupport.h"
#include "support/VexsimProcess.h"

#include "AtriumWindowFixture.h"
#include "GuiInput.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScreen>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QFile>
#include <QRegularExpression>

#include <csignal>
#include <functional>
#include <optional>

namespace {

constexpr int kCom = 34;

class AtriumOnVexsim : public ::testing::Test {
protected:
    AtriumOnVexsim() : host(dir.filePath("data")) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startVexsim());
        TZenoScript::ClearCache();
        host.LoadShippedLibrary();
        startEngineOnPort(host, com, kelvo);
        area.resize(1024, 740);
        vextest::showActive(&area);
    }

    void TearDown() override
    {
        area.closeAllSubWindows();
        QApplication::processEvents();
        stopVexsim();
    }

    virtual QStringList vexsimArguments()
    {
        QStringList arguments{"--com", QString::number(com), "--target-page", "128"};
        arguments += extraArguments;
        return paced ? arguments << "--paced" : arguments;
    }

    void startVexsim() { startVexsim(vexsim); }
    void startVexsim(QProcess &process)
    {
        QString port, error;
        ASSERT_TRUE(vextest::startVexsim(process, QStringLiteral(VEXSIM_PATH), QProcessEnvironment::systemEnvironment(),
                                         vexsimArguments(), port, error))
            << error.toStdString();
    }

    void stopVexsim()
    {
        if (vexsim.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(vexsim.processId()), SIGTERM);
        vexsim.waitForFinished(10000);
    }

    // The suite window on an ATmega328P base project powered by the
    // programmer, its project settings followed by extra.
    TfAtrium &open(const QByteArray &extra = {})
    {
        vextest::writeFile(dir.filePath("Board.ZENO"),
                           "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\nTarget Prog=" + programmer + "\r\n"
                           "[Target]\r\nDevice Name=ATmega328P\r\n[Config Structure]\r\nSPI Version=1\r\n"
                           "Powered by ZENO=1\r\n" + extra);
        vextest::writeFile(dir.filePath("Board.VDS"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n");
        suite = new TfAtrium(&area, host, dir.filePath("Board.VDS"));
        suite->show();
        QObject::connect(&host.state, &TVextron::engineTicked, suite, [this] { suite->EngineTicked(); });
        return *suite;
    }

    // The suite's Flash page, shown.
    TfAtriumBufferPage &flashPage()
    {
        TfAtriumBufferPage &flash = *suite->BufferPages[size_t(TAtriumArea::Flash)];
        suite->pcWiz->setCurrentWidget(&flash);
        return flash;
    }

    // Writes bytes at address as the Intel HEX file name and loads it into
    // the Flash page with its Load button.
    void loadIntoFlash(TfAtriumBufferPage &flash, const QByteArray &bytes, const QString &name, quint32 address = 0)
    {
        const QString file = dir.filePath(name);
        ASSERT_TRUE(SaveHexFile(file, reinterpret_cast<const quint8 *>(bytes.constData()), qint32(bytes.size()), address));
        host.openAnswer = file;
        click(flash.btnLoad);
    }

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
        if (command == "USR1")
            ::kill(pid_t(vexsim.processId()), SIGUSR1);
        else
            vexsim.write(command + '\n');
        while (!vexsim.canReadLine())
            ASSERT_TRUE(vexsim.waitForReadyRead(10000)) << "vexsim did not answer " << command.toStdString();
        ASSERT_EQ(vexsim.readLine().trimmed(), answer);
    }

    // Clicks the button; the result boxes it shows are answered with OK and
    // their texts returned, the first of them after its own answer.
    QStringList click(QPushButton *button, const std::function<void(QWidget *)> &first = {})
    {
        QStringList texts;
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->property("answered").toBool())
                return;
            dialog->setProperty("answered", true);
            if (auto *preview = qobject_cast<TfBinaryPreview *>(dialog)) {
                preview->btnOK->click();
            } else if (auto *fill = qobject_cast<TfBlockFill *>(dialog)) {
                fill->btnOK->click();
            } else if (auto *form = qobject_cast<TMessageForm *>(dialog)) {
                texts << form->Message()->text();
                form->Button(mbOK)->click();
            } else if (first) {
                first(dialog);
            }
        });
        answer.start();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(suite->State().OperationRunning);
        return texts;
    }

    int com = kCom;
    bool paced = false; // each byte in the time the line's rate takes
    QStringList extraArguments;
    QByteArray programmer = "Tindle Series III/IV";
    QTemporaryDir dir;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped{notifier};
    QProcess vexsim;
    TKelvo kelvo;
    vextest::StandInMainWindowHost host;
    QMdiArea area;
    TfAtrium *suite = nullptr;
};

TEST_F(AtriumOnVexsim, PowerUpFailsWhenTheSupplyIsOutsideTheProjectsLimits)
{
    // vexsim's target sits at 3.30 V; the project asks for 5.0 V +- 500 mV.
    open();
    QPushButton *powerUp = powerPageButton("btnPowerUp");
    ASSERT_TRUE(powerUp && powerUp->isEnabled());
    bool monitorOpened = false;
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
        tellVexsim("USR1", "programmers silent");
        EXPECT_TRUE(vextest::waitUntil([&] { return monitor->labTargetCurrent->text().startsWith("Error"); }))
            << monitor->labTargetVoltage->text().toStdString();
        seen << monitor->labTop->text() << monitor->labTargetVoltage->text() << monitor->labTargetCurrent->text();
        vextest::saveSnapshot(monitor, QStringLiteral("AtriumOnVexsim-monitor-silent"));
        QTest::mouseClick(monitor->btnClose, Qt::LeftButton);
        closed = vextest::waitUntil([&] { return !monitor->isVisible(); }, 10000);
    });
    EXPECT_TRUE(closed) << "Close ends the monitor while the programmer is silent";
    EXPECT_EQ(fMonitorSupply, nullptr);
    EXPECT_EQ(seen, (QStringList{"Operation:\tPower Up Target\nResult:\t\tPASS", "Target Voltage:\t3.30 V",
                                 "Operation:\tPower Up Target\nResult:\t\tFAIL",
                                 "Error - failed to read target voltage", "Error - failed to read target current"}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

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
    notifier.clear();
    bool monitorOpened = false;
    click(measure, [&](QWidget *monitor) {
        monitorOpened = true;
        monitor->close();
    });
    EXPECT_FALSE(monitorOpened);
    EXPECT_FALSE(notifier.messages().isEmpty()) << "the lost link is reported";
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
    QObject::connect(&host.state, &TVextron::statusText, &context,
                     [&](int, const QString &text) { shown << text; });
    TfAtriumBufferPage &flash = flashPage();
    const QString project = dir.filePath("Board.VDS");
    const QString loaded = vextest::fixturePath("hexfile/objcopy-plain.hex");
    const auto fileLines = [&shown] {
        QStringList lines;
        for (const QString &text : std::as_const(shown))
            for (const QString &line : text.split(u'\n'))
                if (line.startsWith("File name"))
                    lines << line;
        shown.clear();
        return lines.join(" | ").toStdString();
    };

    click(flash.btnRead);
    EXPECT_EQ(fileLines(), ("File name destination: " + project).toStdString());
    host.openAnswer = loaded;
    click(flash.btnLoad);
    click(flash.btnWrite);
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
    ASSERT_TRUE(click(flash.btnBlankCheck).value(0).contains("Result:  PASS"));
    tellVexsim("USR1", "programmers silent");
    notifier.clear();
    click(flash.btnBlankCheck);
    ASSERT_FALSE(notifier.messages().isEmpty());
    const auto &failure = notifier.messages()[0];
    EXPECT_TRUE(failure.text.contains("Failed to communicate")) << failure.text.toStdString();
    EXPECT_EQ(failure.type, mtError);
    EXPECT_EQ(failure.buttons, TMsgDlgButtons({mbOK, mbHelp}));
}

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

    tellVexsim("poke flash 0x180 0x00", "flash 0x0180 is 0x00");
    notifier.clear();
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
    tellVexsim("poke flash 0x4321 0x12", "flash 0x4321 is 0x12");
    const QStringList boxes = click(flash.btnBlankCheck);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("Result:  FAIL")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("Flash memory is not blank")) << boxes[0].toStdString();
    EXPECT_FALSE(boxes[0].contains("EEPROM")) << boxes[0].toStdString();
    // The programmer names the byte: page 134 of 128 bytes, byte 33.
    EXPECT_TRUE(boxes[0].contains("at Page 134, byte 33 (0x4321).\nTarget Value read was 0x12.")) << boxes[0].toStdString();
}

TEST_F(AtriumOnVexsim, AfterVexsimStartsAgainOnANewPortTheNextOperationFindsIt)
{
    open();
    TfAtriumBufferPage &flash = flashPage();
    QStringList boxes = click(flash.btnBlankCheck);
    ASSERT_EQ(boxes.size(), 1);
    ASSERT_TRUE(boxes[0].contains("Result:  PASS")) << boxes[0].toStdString();

    // A second one holds the first's pseudo-terminal number while it ends.
    QProcess second;
    ASSERT_NO_FATAL_FAILURE(startVexsim(second));
    stopVexsim();
    notifier.clear();
    boxes = click(flash.btnBlankCheck);
    EXPECT_TRUE(notifier.messages().isEmpty()) << notifier.messages().value(0).text.toStdString();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("Result:  PASS")) << boxes[0].toStdString();
    ::kill(pid_t(second.processId()), SIGTERM);
    second.waitForFinished(10000);
}

TEST_F(AtriumOnVexsim, ALinkThatDiesInsideAPageWriteGivesAFinishedMessage)
{
    open();
    TfAtriumBufferPage &flash = flashPage();
    ASSERT_NO_FATAL_FAILURE(loadIntoFlash(flash, QByteArray(100, '\x42'), "page.hex"));
    tellVexsim("silent at 30", "silent at command 30");
    notifier.clear();
    QStringList texts = click(flash.btnWrite);
    for (const auto &message : notifier.messages())
        texts << message.text;
    ASSERT_FALSE(texts.isEmpty());
    const QString all = texts.join(u'|');
    EXPECT_FALSE(all.contains(u'%')) << all.toStdString();
    EXPECT_TRUE(all.contains("Failed to write data to target FLASH memory.")) << all.toStdString();
    EXPECT_TRUE(all.contains("Communications Timeout Error")) << all.toStdString();
}

TEST_F(AtriumOnVexsim, AWriteCutShortSaysTheTargetIsPartlyProgrammed)
{
    // vexsim, paced as a line is, is killed once the write is under way.
    stopVexsim();
    paced = true;
    ASSERT_NO_FATAL_FAILURE(startVexsim());
    open();
    TfAtriumBufferPage &flash = flashPage();
    ASSERT_NO_FATAL_FAILURE(loadIntoFlash(flash, QByteArray(64 * 128, '\x42'), "pages.hex"));
    notifier.clear();
    QTimer underWay;
    underWay.setInterval(1);
    QObject::connect(&underWay, &QTimer::timeout, [&] {
        if (suite->State().ProgressPosition >= 8) {
            ::kill(pid_t(vexsim.processId()), SIGKILL);
            underWay.stop();
        }
    });
    underWay.start();
    QStringList texts = click(flash.btnWrite);
    ASSERT_FALSE(underWay.isActive()) << "the write ended before it was cut short";
    for (const auto &message : notifier.messages())
        texts << message.text;
    const QString all = texts.join(u'|');
    static const QRegularExpression partly(
        QStringLiteral("The target is now partly programmed: ([0-9]+) of 64 pages were written."));
    const QRegularExpressionMatch match = partly.match(all);
    ASSERT_TRUE(match.hasMatch()) << all.toStdString();
    EXPECT_GE(match.captured(1).toInt(), 1);
    EXPECT_LT(match.captured(1).toInt(), 64);
}

TEST_F(AtriumOnVexsim, AMultiplexerProgrammerShowsItsButtonAndTakesTheChannelChosen)
{
    stopVexsim();
    extraArguments = {"--mux", "1"};
    ASSERT_NO_FATAL_FAILURE(startVexsim());
    programmer = "Tindle-MUX";
    open();
    TfAtriumBufferPage &flash = flashPage();
    QStringList boxes = click(flash.btnBlankCheck);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("Result:  PASS")) << boxes[0].toStdString();
    auto *line = suite->findChild<QLabel *>(QStringLiteral("labProg"));
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->text().contains("'Tindle-MUX' programmer at address 0 (MUX Channel 1)")) << line->text().toStdString();
    auto *set = suite->findChild<QPushButton *>(QStringLiteral("btnSetMultiPlexer"));
    ASSERT_TRUE(set);
    suite->pcWiz->setCurrentWidget(set->parentWidget());
    EXPECT_TRUE(set->isVisibleTo(suite)) << "the multiplexer's button shows";

    int maximum = 0;
    click(set, [&](QWidget *dialog) {
        auto *channel = qobject_cast<TfSetMUXChannel *>(dialog);
        ASSERT_TRUE(channel);
        maximum = channel->spNew->maximum();
        channel->spNew->setValue(3);
        channel->btnOK->click();
    });
    EXPECT_EQ(maximum, 4) << "a multiplexer of type 1 has four channels";
    suite->pcWiz->setCurrentWidget(&flash);
    boxes = click(flash.btnBlankCheck);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(line->text().contains("(MUX Channel 3)")) << line->text().toStdString();
    vextest::saveSnapshot(suite, QStringLiteral("AtriumOnVexsim-mux"));
}

// vexsim as scripts/vextools-demo starts it: its own command line, with the
// demo's folder here and the target's flash saved when it ends.
class AtriumOnTheDemosVexsim : public AtriumOnVexsim {
protected:
    QStringList vexsimArguments() override
    {
        QFile script(QStringLiteral(VEXTRON_SOURCE_DIR "/scripts/vextools-demo"));
        EXPECT_TRUE(script.open(QIODevice::ReadOnly));
        const QRegularExpressionMatch line =
            QRegularExpression(QStringLiteral("\"\\$bin/vexsim\" ([^<]*) <")).match(QString::fromUtf8(script.readAll()));
        EXPECT_TRUE(line.hasMatch()) << "the demo starts vexsim";
        QStringList arguments = line.captured(1).split(u' ', Qt::SkipEmptyParts);
        for (QString &argument : arguments)
            argument.replace(QStringLiteral("\"$work/demo\""), dir.filePath("demo"));
        const qsizetype at = arguments.indexOf(QStringLiteral("--com"));
        EXPECT_GE(at, 0);
        com = at >= 0 ? arguments.value(at + 1).toInt() : kCom;
        return arguments << "--save-target-flash" << savedFlash();
    }

    QString savedFlash() const { return dir.filePath("target-flash.bin"); }
};

TEST_F(AtriumOnTheDemosVexsim, AWriteReadAndEntireVerifyAreByteExact)
{
    // A file at 0x100 that ends inside a page; and single bytes in a page.
    QByteArray program(300, '\0');
    for (int i = 0; i < program.size(); ++i)
        program[i] = char(i * 5 + 1);
    open();
    TfAtriumBufferPage &flash = flashPage();
    ASSERT_NO_FATAL_FAILURE(loadIntoFlash(flash, program, "at100.hex", 0x100));
    QStringList boxes = click(flash.btnWrite);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("Result:  PASS")) << boxes[0].toStdString();

    QTimer entire;
    entire.setInterval(5);
    QObject::connect(&entire, &QTimer::timeout, [] {
        if (auto *range = qobject_cast<TfBlockFill *>(QApplication::activeModalWidget()))
            range->btnEntire->click();
    });
    entire.start();
    boxes = click(flash.btnVerify);
    entire.stop();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("Result:  PASS")) << boxes[0].toStdString();

    TAtriumBuffer &buffer = suite->State().Buffer(TAtriumArea::Flash);
    buffer.Data.fill(char(0xFF));
    click(flash.btnRead);
    EXPECT_EQ(buffer.Data.mid(0x100, program.size()).toHex(' '), program.toHex(' ')) << "reads are not shifted";
    EXPECT_EQ(buffer.Data.left(0x100), QByteArray(0x100, char(0xFF)));

    stopVexsim();
    QFile saved(savedFlash());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QByteArray expected = saved.size() > 0 ? QByteArray(saved.size(), char(0xFF)) : QByteArray(1, '\0');
    expected.replace(0x100, program.size(), program);
    EXPECT_EQ(saved.readAll().toHex(), expected.toHex());
}

// The suite inside Vextools' own main window, opened from its command line
// on a project beside vexsim: an operation leaves the window where it was.
TEST(AtriumInVextools, AnOperationLeavesTheSuiteWindowWhereItWas)
{
    constexpr int com = 36;
    QDir(platform::registryRootFolder(platform::RegistryRoot::CurrentUser)).removeRecursively();
    TZenoScript::ClearCache();
    QProcess vexsim;
    QString port, error;
    ASSERT_TRUE(vextest::startVexsim(vexsim, QStringLiteral(VEXSIM_PATH), QProcessEnvironment::systemEnvironment(),
                                     {"--com", QString::number(com), "--target-page", "128"}, port, error))
        << error.toStdString();
    const auto stopVexsim = qScopeGuard([&vexsim] {
        ::kill(pid_t(vexsim.processId()), SIGTERM);
        vexsim.waitForFinished(10000);
    });
    ASSERT_TRUE(platform::TRegIniFile(TVextron::kToolsKey).WriteString("General", "COM Port", QStringLiteral("COM%1").arg(com)));
    QTemporaryDir dir;
    vextest::writeFile(dir.filePath("Board.ZENO"),
                       "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\nTarget Prog=Tindle Series III/IV\r\n"
                       "[Target]\r\nDevice Name=ATmega328P\r\n[Config Structure]\r\nSPI Version=1\r\nPowered by ZENO=1\r\n");
    vextest::writeFile(dir.filePath("Board.VDS"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n");
    TDocumentWindows::Clear();
    RegisterAtriumWindows();
    const auto unregister = qScopeGuard([] { TDocumentWindows::Clear(); });
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped{notifier};

    TfVextron window({dir.filePath("Board.VDS")});
    TfSetup setup(window.State(), nullptr);
    window.SetSetupDialog(&setup);
    // The status bar shows on a screen wider than 1024 pixels.
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && screen->geometry().width() <= 1024)
        window.ApplyScreenWidth(1280);
    window.show();
    TfAtrium *found = nullptr;
    ASSERT_TRUE(vextest::waitUntil([&] {
        for (QMdiSubWindow *sub : window.mdiArea->subWindowList())
            if (auto *atrium = qobject_cast<TfAtrium *>(sub->widget()))
                found = atrium;
        return found != nullptr && found->isVisible();
    })) << "the command line's .VDS opened no development suite";
    const auto closeDocuments = qScopeGuard([&window] { window.mdiArea->closeAllSubWindows(); });
    TfAtrium &suite = *found;
    auto *sub = qobject_cast<QMdiSubWindow *>(suite.parentWidget());
    ASSERT_NE(sub, nullptr);
    TfAtriumBufferPage &flash = *suite.BufferPages[size_t(TAtriumArea::Flash)];
    suite.pcWiz->setCurrentWidget(&flash);
    QApplication::processEvents();

    // Where the window's frame and client, and the page's controls, lie.
    const auto placement = [&] {
        QStringList where;
        const auto add = [&where](const char *name, const QRect &rect) {
            where << QStringLiteral("%1 %2,%3 %4x%5").arg(QLatin1String(name)).arg(rect.x()).arg(rect.y())
                         .arg(rect.width()).arg(rect.height());
        };
        add("main window", window.frameGeometry());
        add("suite frame", sub->geometry());
        add("suite client", QRect(suite.mapTo(&window, QPoint()), suite.size()));
        add("page", QRect(flash.mapTo(&window, QPoint()), flash.size()));
        add("Read", QRect(flash.btnRead->mapTo(&window, QPoint()), flash.btnRead->size()));
        return where.join(u'\n').toStdString();
    };
    const std::string before = placement();
    QStringList boxes;
    std::string during;
    std::optional<bool> progressShown;
    QTimer answer;
    answer.setInterval(2);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (!suite.State().OperationRunning)
            return;
        if (const std::string now = placement(); now != before && during.empty())
            during = now;
        // The bar stands where the page's status bar stood.
        if (suite.progress->isVisible()) {
            progressShown = flash.isAncestorOf(suite.progress)
                && suite.progress->mapTo(&flash, QPoint()).y() + suite.progress->height() <= flash.height();
        }
        QWidget *dialog = QApplication::activeModalWidget();
        if (auto *range = qobject_cast<TfBlockFill *>(dialog)) {
            range->btnOK->click();
        } else if (auto *form = qobject_cast<TMessageForm *>(dialog)) {
            if (boxes.isEmpty())
                vextest::saveSnapshot(&window, QStringLiteral("AtriumInVextools-result"));
            boxes << form->Message()->text();
            form->Button(mbOK)->click();
        }
    });
    answer.start();
    QTest::mouseClick(flash.btnRead, Qt::LeftButton);
    answer.stop();
    ASSERT_EQ(boxes.size(), 1);
    ASSERT_TRUE(boxes[0].contains("Result:  PASS")) << boxes[0].toStdString();
    EXPECT_EQ(during, std::string()) << "before the operation:\n" << before;
    EXPECT_EQ(progressShown, true) << "the progress bar stood elsewhere or never showed";
    QApplication::processEvents();
    EXPECT_EQ(placement(), before);
}

} // namespace
