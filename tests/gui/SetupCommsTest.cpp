// The settings dialog's Communications and VDS Options pages on simulated
// programmers: every control writes exactly its entry of Tools.ini (read by
// python's configparser), showing writes nothing, another port brings its
// own options and drops the cache, the test report, and the node address.
#include "Common/engine/ProgrammerOnSim.h"
#include "Common/engine/ZenoScript.h"
#include "components/channel/KelvoFrame.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/settings/Setup.h"
#include "mainprogram/settings/BarcodePage.h"
#include "mainprogram/settings/CommsPage.h"
#include "mainprogram/settings/SetAddress.h"
#include "mainprogram/settings/VDSOptionsPage.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"
#include "sim/SimProgrammer.h"
#include "support/ExternalTools.h"

#include "GuiInput.h"
#include "ToolsIniReader.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <ostream>


namespace {

// Clicks a check box on its box, which a wide one's middle may miss.
void tick(QAbstractButton *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Runs two simulated programmers, on COM1 and COM4, so that a test can switch between ports. The
// window and dialog are left to open(), which lets a test store entries or change a model
// beforehand.
class SetupCommsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        QDir(platform::registryRootFolder(platform::RegistryRoot::CurrentUser)).removeRecursively();
        TZenoScript::ClearCache();
        for (vextest::SimProgrammer *programmer : {&sim, &sim4}) {
            programmer->addNode(0);
            programmer->start();
        }
        // The ports lead to different models, so a change of port is also a change of programmer.
        // Tests that need another model set it before they call open().
        sim.setVersion(0, vextest::SimProgrammer::versionOfModel(11));
        sim4.setVersion(0, vextest::SimProgrammer::versionOfModel(4));
        programmertest::mapComPort(1, sim.portPath());
        programmertest::mapComPort(4, sim4.portPath());
        ASSERT_TRUE(tools().WriteString("General", "COM Port", "COM1"));
        ASSERT_TRUE(tools().WriteString("General", "Timeout", "2000"));
    }
    // To open a second time, reset setup first and then window, as the tests below do. Assigning a
    // new window straight away would destroy the old one while a dialog built on its State() still
    // exists.
    void open()
    {
        window = std::make_unique<TfVextron>(QStringList{"/AUTORUN"});
        setup = std::make_unique<TfSetup>(window->State(), nullptr);
        window->SetSetupDialog(setup.get());
    }

    static platform::TRegIniFile tools() { return platform::TRegIniFile(TVextron::kToolsKey); }
    static QJsonObject ini() { return vextest::toolsIni(); }
    static QJsonObject with(const QJsonObject &file, const QString &section, const QString &key, const QString &value)
    {
        return vextest::withEntry(file, section, key, value);
    }
    TCommsPage &comms() { return *setup->tsComms; }
    TVDSOptionsPage &vds() { return *setup->tsVDSOptions; }
    TZenoScript &engine() { return *window->State().ScriptEngine; }
    QString lastMessage() const { return notifier.messages().isEmpty() ? QString() : notifier.messages().last().text; }

    // The order matters at the end of a test: the dialog is destroyed first, then the window, then
    // both simulators, and the notifier after its scope.
    platform::TestNotifier notifier;
    platform::ScopedNotifier notifierScope{notifier};
    vextest::SimProgrammer sim;
    vextest::SimProgrammer sim4;
    std::unique_ptr<TfVextron> window;
    std::unique_ptr<TfSetup> setup;
};

TEST_F(SetupCommsTest, EachControlWritesExactlyItsEntryAndShowingWritesNothing)
{
    open();
    // Taken after the window and dialog are built, so the comparison covers the showing alone.
    const QJsonObject beforeShow = ini();
    vextest::showActive(setup.get());
    ASSERT_EQ(ini(), beforeShow);

    struct Case {
        const char *control;
        bool onVDSOptions;
        std::function<void(SetupCommsTest &)> act;
        QString section, key, value;
    };
    const QString log = QDir::temp().filePath(QStringLiteral("vextools-trace.txt"));
    // The rows share one dialog. The box for the fast rate is ticked before a rate is picked,
    // because the rate list is disabled while it is unticked. The VDS entries go to the section
    // named after the port, here "COM1", and the others to shared sections.
    const Case cases[] = {
        {"spTimeout", false, [](SetupCommsTest &t) { vextest::typeInto(t.comms().spTimeout, "1500"); }, "General", "Timeout", "1500"},
        {"spRetry", false, [](SetupCommsTest &t) { vextest::typeInto(t.comms().spRetry, "4"); }, "General", "Retry", "4"},
        {"spInterval", false, [](SetupCommsTest &t) { vextest::typeInto(t.comms().spInterval, "500"); }, "General", "ProcessInterval", "500"},
        {"spAdd", false, [](SetupCommsTest &t) { vextest::typeInto(t.comms().spAdd, "7"); }, "General", "Address", "7"},
        {"spStopBits", false, [](SetupCommsTest &t) { vextest::typeInto(t.comms().spStopBits, "2"); }, "General", "Stop Bits", "2"},
        {"chTrace", false, [](SetupCommsTest &t) { tick(t.comms().chTrace); }, "Debug", "Enabled", "1"},
        {"edLogFile", false, [log](SetupCommsTest &t) {
             vextest::typeInto(t.comms().edLogFile, log);
             // The path is finished by leaving the field, so the row tabs out before the file is
             // compared.
             vextest::tabOut(t.comms().edLogFile);
         }, "Debug", "LogFile", log},
        {"chUseFastWrite", true, [](SetupCommsTest &t) { tick(t.vds().chUseFastWrite); }, "COM1", "VDS FastWrite", "1"},
        {"chFastBaudRate", true, [](SetupCommsTest &t) { tick(t.vds().chFastBaudRate); }, "COM1", "VDS FastBaud", "1"},
        {"cbFastBaudRate", true, [](SetupCommsTest &t) { t.vds().cbFastBaudRate->setCurrentText("115200"); }, "COM1", "TempBaudRate", "115200"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        // The cast gives both branches of the conditional one type; pointers to two different page
        // classes would not convert to each other.
        setup->pc->setCurrentWidget(c.onVDSOptions ? static_cast<QWidget *>(&vds()) : &comms());
        QCoreApplication::processEvents(); // the page gets its layout
        const QJsonObject before = ini();
        c.act(*this);
        // Each row has to change its own entry and no other: for spTimeout, "Timeout" in "General"
        // becomes "1500" and the rest of the file stays equal.
        EXPECT_EQ(ini(), with(before, c.section, c.key, c.value));
    }
    // Applied to the link and the engine as they changed.
    EXPECT_EQ(engine().Coms().Timeout(), 1500);
    EXPECT_EQ(engine().Coms().Attempts(), 4);
    EXPECT_EQ(engine().Coms().Stopbits(), 2);
    // Typing 7 must move the engine's first panel to that node and show in its machine name. The
    // simulators have only node 0, so this checks the engine's state and not an answer from the
    // programmer.
    EXPECT_EQ(engine().ChannelPanels(0)->AddressNode(), 7);
    EXPECT_TRUE(engine().ChannelPanels(0)->GetMachineName().endsWith("@address:7"));
    EXPECT_TRUE(engine().FastWrite);
    EXPECT_EQ(engine().FastBaudRate, 115200);

    // Unticking the fast rate stores the normal rate for the port.
    const QJsonObject before = ini();
    tick(vds().chFastBaudRate);
    // One click changes two entries, hence the nested calls: "VDS FastBaud" goes from 1 to 0 and
    // "TempBaudRate" from the 115200 chosen above back to 38400. Ticking the box earlier changed
    // only the first of them.
    EXPECT_EQ(ini(), with(with(before, "COM1", "VDS FastBaud", "0"), "COM1", "TempBaudRate", "38400"));
    EXPECT_EQ(engine().FastBaudRate, 38400);
    EXPECT_FALSE(vds().cbFastBaudRate->isEnabled());
    vextest::saveSnapshot(setup.get(), QStringLiteral("SetupOptions_VDSOptions"));
    setup->pc->setCurrentWidget(&comms());
    vextest::saveSnapshot(setup.get(), QStringLiteral("SetupOptions_Communications"));
}

TEST_F(SetupCommsTest, AnotherPortBringsItsOptionsAndDropsTheCache)
{
    // Only COM4 gets stored options, so the page must show FastWrite unticked for COM1 and ticked
    // once COM4 is chosen.
    ASSERT_TRUE(tools().WriteBool("COM4", "VDS FastWrite", true));
    ASSERT_TRUE(tools().WriteInteger("COM4", "TempBaudRate", 57600));
    platform::TRegIniFile cache(QStringLiteral("Software\\Vextron\\Tools\\Startup"));
    // A marker that tells whether the cache was dropped. It is stored before the dialog opens, so
    // finding it later shows that opening and showing left the cache alone too.
    ASSERT_TRUE(cache.WriteString("Cache", "Probe", "1"));
    open();
    vextest::showActive(setup.get());
    EXPECT_EQ(setup->pc->tabText(setup->pc->indexOf(&vds())), "VDS Options for COM1");
    EXPECT_FALSE(vds().chUseFastWrite->isChecked());

    // A refreshed list keeps COM1 chosen: the same port again keeps the cache.
    QTest::mouseClick(comms().btnRefreshPorts, Qt::LeftButton);
    EXPECT_EQ(comms().coPort->currentText(), "COM1");
    EXPECT_EQ(cache.ReadString("Cache", "Probe", ""), "1");

    // Plants a type that differs from the one expected after the switch, so the check below cannot
    // pass on a value left over from before.
    engine().ChannelPanels(0)->ProgrammerType = 4;
    // findText would give -1 if COM4 were not offered; that clears the selection, and the stored
    // port checked next would not be COM4.
    comms().coPort->setCurrentIndex(comms().coPort->findText("COM4"));
    EXPECT_EQ(tools().ReadString("General", "COM Port", ""), "COM4");
    // The default is an empty string, so an empty result means the marker is gone.
    EXPECT_EQ(cache.ReadString("Cache", "Probe", ""), "");
    EXPECT_EQ(engine().ChannelPanels(0)->ProgrammerType, 17);
    EXPECT_EQ(engine().Coms().ComNumber(), 4);
    EXPECT_EQ(setup->pc->tabText(setup->pc->indexOf(&vds())), "VDS Options for COM4");
    EXPECT_TRUE(vds().chUseFastWrite->isChecked());
    EXPECT_EQ(vds().cbFastBaudRate->currentText(), "57600");

    // A changed rate goes to the new port's section.
    tick(vds().chFastBaudRate);
    vds().cbFastBaudRate->setCurrentText("230400");
    EXPECT_EQ(tools().ReadInteger("COM4", "TempBaudRate", 0), 230400);
    // Reading with a default of 0 shows that no rate was ever stored for COM1, neither by the
    // switch nor by the later change.
    EXPECT_EQ(tools().ReadInteger("COM1", "TempBaudRate", 0), 0);
}

// An adapter plugged in or pulled while the dialog is open shows in its
// port lists at once; the chosen port stays chosen and nothing is stored.
TEST_F(SetupCommsTest, PortListsFollowAPortThatComesAndGoes)
{
    open();
    vextest::showActive(setup.get());
    // True only when both the Communications and the Barcode page offer the port. Its negation
    // says merely that one of them lacks it, so the removal below is checked for each list
    // separately.
    const auto lists = [this](const QString &port) {
        return comms().coPort->findText(port) >= 0 && setup->tsBarcode->cbPort2->findText(port) >= 0;
    };
    ASSERT_FALSE(lists("COM6"));
    const QJsonObject before = ini();

    // Needs no node, since only the presence of the port matters here.
    vextest::SimProgrammer plugged;
    plugged.start();
    // Kept in a variable because the path is needed for the comparison at the end, after the
    // simulator has been stopped.
    const QString device = plugged.portPath();
    programmertest::mapComPort(6, device);
    // Runs the event loop until the condition holds, so the dialog can refresh its lists
    // meanwhile. The 20 seconds are an upper limit and not a fixed delay.
    EXPECT_TRUE(QTest::qWaitFor([&] { return lists("COM6"); }, 20000));
    EXPECT_EQ(comms().coPort->currentText(), "COM1");

    plugged.stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return comms().coPort->findText("COM6") < 0; }, 20000));
    EXPECT_EQ(setup->tsBarcode->cbPort2->findText("COM6"), -1);
    EXPECT_EQ(comms().coPort->currentText(), "COM1");
    EXPECT_EQ(tools().ReadString("General", "COM Port", ""), "COM1");
    // The mapping made by the test itself stores the device under "Ports". That entry is the one
    // difference allowed, and it stays after the port has gone.
    EXPECT_EQ(ini(), with(before, "Ports", "COM6", device));
}

TEST_F(SetupCommsTest, TestReportsTheMultiplexerWithAndWithoutItsTopFlash)
{
    struct Case {
        const char *name;
        bool topFlash;
    };
    // Each round builds a new window and dialog on the same simulator, so nothing learned from the
    // top flash in the first round can show up in the second.
    for (const Case c : {Case{"top flash read", true}, Case{"top flash refused", false}}) {
        SCOPED_TRACE(c.name);
        vextest::SimInfoBlock block;
        block.serial = 4711;
        block.muxType = 2;
        // An empty block stands for a top flash that refuses to be read.
        sim.setInfoBlock(0, c.topFlash ? block.bytes() : QByteArray());
        open();
        vextest::showActive(setup.get());
        // Drops whatever was reported while opening, so a test button that says nothing leaves
        // lastMessage() empty and fails.
        notifier.clear();
        QTest::mouseClick(comms().btnTest, Qt::LeftButton);
        const QString report = lastMessage();
        // The result has to be "Pass" in both rounds: a refused top flash does not count as a
        // communication failure. The type line is built from the engine's own description, so a
        // change of wording there needs no change here.
        EXPECT_TRUE(report.startsWith("Operation:\tTest communications with attached programmer\nResult:\t\tPass\n\n"
                                      "Com Port:\tCOM1\nBaud Rate:\t38400\nAddress\t\t0\nType:\t\t"
                                      + engine().GetProgDescription(11) + "\n"))
            << report.toStdString();
        // Comparing with topFlash checks both directions at once. The line must be present when
        // the flash was read, where mux type 2 gives 8 channels, and absent when it was refused.
        EXPECT_EQ(report.contains("MUX Channels:\t8\n"), c.topFlash) << report.toStdString();
        EXPECT_EQ(report.contains("Serial Number:\t4711\n"), c.topFlash) << report.toStdString();
        EXPECT_TRUE(report.contains("\nFirmware:\t")) << report.toStdString();
        EXPECT_TRUE(report.contains("\n\nCurrent Status is '")) << report.toStdString();
        setup.reset();
        window.reset();
    }
}

TEST_F(SetupCommsTest, SetAddressMovesATindleAndRefusesAnotherModel)
{
    // Replaces the model from SetUp before the dialog opens, because only a Tindle may take a new
    // address.
    sim.setVersion(0, vextest::SimProgrammer::versionOfModel(9));
    open();
    vextest::showActive(setup.get());
    bool asked = false;
    // Armed before the click, which does not return until the address dialog has closed.
    vextest::whenModalOpens([](QWidget *dialog) { return qobject_cast<TfSetAddress *>(dialog) != nullptr; },
                            [&asked](QWidget *dialog) {
                                auto *address = qobject_cast<TfSetAddress *>(dialog);
                                // Records that the dialog came up, and that it showed the current
                                // address 0 in a field the user cannot edit.
                                asked = address->spCurrent->value() == 0 && !address->spCurrent->isEnabled();
                                vextest::saveSnapshot(address, QStringLiteral("SetAddress"));
                                vextest::typeInto(address->spNew, "5");
                                QTest::keyClick(address->spNew, Qt::Key_Return);
                            });
    QTest::mouseClick(comms().btnSetAddress, Qt::LeftButton);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(lastMessage().startsWith("Operation:\tSet Communications Node Address\nResult\t\tPass\n\n"))
        << lastMessage().toStdString();
    // The new address has to arrive in three places: the programmer itself, the spin box on the
    // page and the stored entry. If one lagged behind, the next connection would call the wrong
    // node.
    EXPECT_EQ(sim.address(0), vextest::SimProgrammer::addressChar(5));
    EXPECT_EQ(comms().spAdd->value(), 5);
    EXPECT_EQ(tools().ReadString("General", "Address", ""), "5");
    TProgTypes model = ptUnknownProgrammer;
    EXPECT_TRUE(engine().GetVersion(0, model, false, false)); // the node answers at its new address
    // The dialog goes before the window it was built on; open() can then build a new pair for the
    // second programmer.
    setup.reset();
    window.reset();

    sim4.setVersion(0, vextest::SimProgrammer::versionOfModel(4));
    ASSERT_TRUE(tools().WriteString("General", "COM Port", "COM4"));
    // The first half stored address 5 in this shared section, while the second programmer has only
    // node 0.
    ASSERT_TRUE(tools().WriteString("General", "Address", "0"));
    open();
    vextest::showActive(setup.get());
    // The address dialog must not appear for this model. If it does, the handler records a failure
    // and closes it, so the click still returns.
    vextest::whenModalOpens([](QWidget *dialog) { return qobject_cast<TfSetAddress *>(dialog) != nullptr; },
                            [](QWidget *dialog) { ADD_FAILURE() << "asked for an address"; dialog->close(); });
    QTest::mouseClick(comms().btnSetAddress, Qt::LeftButton);
    EXPECT_EQ(lastMessage(), "Operation:\tSet Communications Node Address\nResult\tFailed\n\nThis feature is "
                             "currently only supported by the Tindle programmer.");
    // A refusal in words is not enough; the programmer must also still have its old address.
    EXPECT_EQ(sim4.address(0), vextest::SimProgrammer::addressChar(0));
}

} // namespace
