// The settings dialog's Barcode Scanning, Startup Options and Printer pages:
// every control writes exactly its entry of Tools.ini (read by python's
// configparser), showing writes nothing, the multiplexer test reads the
// channel's half and input on a simulated multiplexer, the USB scanner test
// reads through a FIFO of keyboard events, and the test label
// reaches the mapped printer file as the template with %SERIAL% filled.
#include "Common/engine/ProgrammerOnSim.h"
#include "Common/engine/ZenoScript.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/settings/Setup.h"
#include "mainprogram/settings/BarcodePage.h"
#include "mainprogram/settings/PrinterPage.h"
#include "mainprogram/settings/StartupPage.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"
#include "sim/SimProgrammer.h"
#include "Common/engine/BarcodeOptions.h"
#include "support/ExternalTools.h"
#include "support/PtyScanner.h"
#include "support/UsbScannerFifo.h"

#include "GuiInput.h"
#include "ToolsIniReader.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <ostream>


namespace {

// The click lands six pixels from the left edge at half height, where a check box or radio button
// draws its indicator. A click in the middle of a wide widget could fall beyond its text and
// toggle nothing.
void tick(QAbstractButton *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Gives each test a main window and a settings dialog on one simulated programmer. SetUp builds
// the dialog but does not show it, so a test can still queue barcodes, store entries or take a
// snapshot of the file before the first show.
class SetupBarcodeTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // Drops what an earlier test stored. It has to come before the writes below, which it
        // would otherwise delete.
        QDir(platform::registryRootFolder(platform::RegistryRoot::CurrentUser)).removeRecursively();
        // The call needs no engine object, so what it clears can outlast the engine of one test
        // and reach the next.
        TZenoScript::ClearCache();
        sim.addNode(0);
        sim.setVersion(0, vextest::SimProgrammer::versionOfModel(4));
        sim.start();
        // COM1 must lead to the simulator, and the General entries must name it, before the window
        // is built on those settings.
        programmertest::mapComPort(1, sim.portPath());
        // A fatal failure inside SetUp makes GoogleTest skip the test body, so no test goes on to
        // use the window and dialog pointers while they are still null.
        ASSERT_TRUE(tools().WriteString("General", "COM Port", "COM1"));
        ASSERT_TRUE(tools().WriteString("General", "Timeout", "1000"));
        window = std::make_unique<TfVextron>(QStringList{"/AUTORUN"});
        // Without a parent widget the dialog belongs to the unique_ptr alone; the window is handed
        // a plain pointer to it on the next line.
        setup = std::make_unique<TfSetup>(window->State(), nullptr);
        window->SetSetupDialog(setup.get());
    }
    static platform::TRegIniFile tools() { return platform::TRegIniFile(TVextron::kToolsKey); }
    // Takes the whole file as one value. Comparing two of these shows a wrong entry and also a
    // stray one written to some other section.
    static QJsonObject ini() { return vextest::toolsIni(); }
    // Builds the expected file: the given one with a single entry set to value.
    static QJsonObject with(const QJsonObject &file, const QString &section, const QString &key, const QString &value)
    {
        return vextest::withEntry(file, section, key, value);
    }
    TBarcodePage &barcode() { return *setup->tsBarcode; }
    TStartupPage &startup() { return *setup->tsStartup; }
    TPrinterPage &printer() { return *setup->tsPrinter; }
    // Gives an empty string when nothing was reported, so a missing message fails the comparison
    // instead of calling last() on an empty list.
    QString lastMessage() const { return notifier.messages().isEmpty() ? QString() : notifier.messages().last().text; }

    // Members are destroyed from the bottom up: the dialog goes before the window whose State() it
    // was built on, then the simulator, and the notifier last. The notifier must also stand above
    // the scope, which is constructed with a reference to it.
    platform::TestNotifier notifier;
    platform::ScopedNotifier notifierScope{notifier};
    vextest::SimProgrammer sim;
    std::unique_ptr<TfVextron> window;
    std::unique_ptr<TfSetup> setup;
};

TEST_F(SetupBarcodeTest, EachControlWritesExactlyItsEntryAndShowingWritesNothing)
{
    // Taken before the first show, because filling controls from stored settings can fire the same
    // change signals as a user's edit. Equality afterwards proves that not even a default value
    // was stored.
    const QJsonObject beforeShow = ini();
    vextest::showActive(setup.get());
    ASSERT_EQ(ini(), beforeShow);

    using T = SetupBarcodeTest;
    // One row per action: the page to bring forward, the edit to make, and the single entry that
    // may differ afterwards.
    struct Case {
        const char *control;
        std::function<QWidget *(T &)> page;
        std::function<void(T &)> act;
        QString section, key;                 // no key: nothing is stored
        // A function rather than a string, because the scanner rows know their expected text only
        // after act has changed the selection.
        std::function<QString(T &)> value;
    };
    const auto onBarcode = [](T &t) -> QWidget * { return &t.barcode(); };
    const auto onStartup = [](T &t) -> QWidget * { return &t.startup(); };
    const auto onPrinter = [](T &t) -> QWidget * { return &t.printer(); };
    // The inner lambda keeps just the pointer, which is enough for string literals because they
    // live as long as the program.
    const auto text = [](const char *value) { return [value](T &) { return QString::fromLatin1(value); }; };
    const auto scannerName = [](T &t) { return t.barcode().cbScannersSupported->currentText(); };
    // The rows share one dialog and build on each other, so their order matters. The fixed scanner
    // is chosen before the rows that set it up, the timeout and port come before the switch to the
    // USB scanner, and the scanner ID after it. Unticking chBarcode is the last barcode row
    // because it disables the other controls on that page.
    const Case cases[] = {
        {"spScanRetries", onBarcode, [](T &t) { vextest::typeInto(t.barcode().spScanRetries, "5"); }, "Barcode", "Scan Retries", text("5")},
        {"edBarcodeAdd1", onBarcode, [](T &t) { vextest::typeInto(t.barcode().edBarcodeAdd1, "A"); }, "Barcode", "Address1", text("A")},
        {"edBarcodeAdd2", onBarcode, [](T &t) { vextest::typeInto(t.barcode().edBarcodeAdd2, "B"); }, "Barcode", "Address2", text("B")},
        {"spChannel", onBarcode, [](T &t) { vextest::typeInto(t.barcode().spChannel, "7"); }, "", "", text("")},
        {"radFixedScanner", onBarcode, [](T &t) { tick(t.barcode().radFixedScanner); }, "Barcode", "MultiPlexer", text("0")},
        {"cbScannersSupported", onBarcode, [](T &t) { t.barcode().cbScannersSupported->setCurrentIndex(1); }, "Barcode",
         "232 Scanner", scannerName},
        {"spTimeout2", onBarcode, [](T &t) { vextest::typeInto(t.barcode().spTimeout2, "250"); }, "Barcode", "Timeout 2", text("250")},
        {"cbPort2", onBarcode, [](T &t) { t.barcode().cbPort2->setCurrentText("COM1"); }, "Barcode", "Port 2", text("COM1")},
        {"cbScannersSupported USB", onBarcode,
         [](T &t) { t.barcode().cbScannersSupported->setCurrentIndex(TSetup::kUSBScanner); }, "Barcode", "232 Scanner",
         scannerName},
        {"edScannerID", onBarcode, [](T &t) { vextest::typeInto(t.barcode().edScannerID, "7"); }, "Barcode", "ScannerID", text("7")},
        {"chBarcode", onBarcode, [](T &t) { tick(t.barcode().chBarcode); }, "Barcode", "Enabled", text("0")},
        {"chUploadMinimum", onStartup, [](T &t) { tick(t.startup().chUploadMinimum); }, "Startup", "VexuploadMin", text("0")},
        {"chCheckUpdates", onStartup, [](T &t) { tick(t.startup().chCheckUpdates); }, "ZenoConfig", "Check Updates", text("0")},
        {"chViewNotesZeno", onStartup, [](T &t) { tick(t.startup().chViewNotesZeno); }, "ZenoConfig", "View Notes", text("0")},
        {"chViewNotesInBuilder", onStartup, [](T &t) { tick(t.startup().chViewNotesInBuilder); }, "ScriptBuilder",
         "View Notes", text("0")},
        {"coParallelPort", onPrinter, [](T &t) { t.printer().coParallelPort->setCurrentText("LPT7"); }, "Global Options",
         "Parallel Port", text("LPT7")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        setup->pc->setCurrentWidget(c.page(*this));
        QCoreApplication::processEvents(); // the page gets its layout
        // Read again for each row, so the entries stored by earlier rows belong to the baseline
        // and only this row's change counts.
        const QJsonObject before = ini();
        c.act(*this);
        // For spScanRetries the file must equal the previous one with "Scan Retries" in "Barcode"
        // set to "5", and nothing else changed. The spChannel row has an empty key, so there the
        // file must stay as it was.
        EXPECT_EQ(ini(), c.key.isEmpty() ? before : with(before, c.section, c.key, c.value(*this)));
    }
    // Scanning off greys every control but the master box.
    for (QWidget *control : std::initializer_list<QWidget *>{barcode().spScanRetries, barcode().radMulti,
                                                             barcode().btnTestMultiPlexer, barcode().btnTest2,
                                                             barcode().cbScannersSupported, barcode().sbtnEditBarcode})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // The master box has to stay usable, or scanning could not be switched on again from this
    // page.
    EXPECT_TRUE(barcode().chBarcode->isEnabled());
}

TEST_F(SetupBarcodeTest, MultiplexerTestReadsTheChannelsHalfAndInput)
{
    for (const int node : {14, 15}) { // addresses 'E' and 'F'
        sim.addNode(node);
        sim.setBarcodeMux(node);
    }
    // Channels count from 0 with four to a half. Channel 5 lies in the second half and reads input
    // 5 - 4 + 1 = 2 at the second address; channel 3 lies in the first half and reads input 3 + 1
    // = 4 at the first address.
    sim.queueBarcode(14, 2, "SECOND-2");
    sim.queueBarcode(15, 4, "FIRST-4");
    vextest::showActive(setup.get());
    setup->pc->setCurrentWidget(&barcode());
    // The addresses run against the node order: the first half is 'F', node 15, and the second is
    // 'E', node 14. Taking the halves in ascending node order would therefore miss both queued
    // codes.
    vextest::typeInto(barcode().edBarcodeAdd1, "F");
    vextest::typeInto(barcode().edBarcodeAdd2, "E");
    struct Case {
        const char *channel;
        QString expected;
    };
    // The two expected values differ, so if the second click reported nothing, the first message
    // would still be the last one and the comparison would fail.
    for (const Case &c : {Case{"5", "Read back from Barcode Scanner successfully!\nValue = SECOND-2"},
                          Case{"3", "Read back from Barcode Scanner successfully!\nValue = FIRST-4"}}) {
        SCOPED_TRACE(c.channel);
        vextest::typeInto(barcode().spChannel, c.channel);
        QTest::mouseClick(barcode().btnTestMultiPlexer, Qt::LeftButton);
        EXPECT_EQ(lastMessage(), c.expected);
    }
    vextest::saveSnapshot(setup.get(), QStringLiteral("SetupOptions_Barcode"));
}

TEST_F(SetupBarcodeTest, UsbScannerTestReadsThroughTheKeyboardDevice)
{
    vextest::showActive(setup.get());
    setup->pc->setCurrentWidget(&barcode());
    tick(barcode().radFixedScanner);
    // An index beyond the end of the list would clear the selection rather than choose the USB
    // scanner, so the length is checked first.
    ASSERT_GT(barcode().cbScannersSupported->count(), TSetup::kUSBScanner);
    barcode().cbScannersSupported->setCurrentIndex(TSetup::kUSBScanner);
    vextest::typeInto(barcode().edScannerID, "1");
    // A disabled button swallows the click without a message; checking here tells that case apart
    // from a failed read.
    ASSERT_TRUE(barcode().btnTest2->isEnabled());

    // This click comes before the FIFO exists, so the test finds no scanner and has to say so.
    QTest::mouseClick(barcode().btnTest2, Qt::LeftButton);
    EXPECT_EQ(lastMessage(), "Failed to read back from USB Barcode Scanner!\nNo Motorola Barcode Scanner found.  "
                             "Plesae ensure it is running in SNAPI mode");

    vextest::UsbScannerFifo fifo;
    using Fifo = vextest::UsbScannerFifo;
    // The keys are arranged before the click because the read happens while the click is being
    // handled. Q, 7, minus and 2 give "q7-2": the letter stays lower case as no shift key is
    // pressed, and Enter ends the code without becoming part of the value.
    fifo.typeWhenListening(Fifo::press(KEY_Q) + Fifo::press(KEY_7) + Fifo::press(KEY_MINUS) + Fifo::press(KEY_2)
                           + Fifo::press(KEY_ENTER));
    QTest::mouseClick(barcode().btnTest2, Qt::LeftButton);
    EXPECT_EQ(lastMessage(), "Read back from Barcode Scanner successfully!\nValue = q7-2");
}

// A serial scanner is tested on its own port, as scripts read it, not
// through the programmer's multiplexer.
TEST_F(SetupBarcodeTest, SerialScannerTestReadsTheScannerOnItsPort)
{
    // The reply ends in a carriage return, which closes the code and is absent from the value
    // reported below.
    vextest::PtyScanner scanner("<1>", "ABC123\r");
    programmertest::mapComPort(2, scanner.portPath());
    vextest::showActive(setup.get());
    setup->pc->setCurrentWidget(&barcode());
    tick(barcode().radFixedScanner);
    // The list position also serves as the number under which the scanner's entry is read and
    // written. findText gives -1 for a missing name, which must not reach Read or Write.
    const int custom = barcode().cbScannersSupported->findText("Custom Scanner");
    ASSERT_GE(custom, 0);
    // Starting from the stored entry keeps its other fields; just the command and the switch that
    // sends it are replaced. It is written back before the scanner is selected below.
    TBarcodeScannerEntry entry = TBarcodeScannerEntry::Read(custom);
    entry.SendCommand = true;
    entry.Command = "<1>";
    ASSERT_TRUE(entry.Write(custom));
    barcode().cbScannersSupported->setCurrentIndex(custom);
    barcode().cbPort2->setCurrentText("COM2");
    vextest::typeInto(barcode().spTimeout2, "2000");
    ASSERT_TRUE(barcode().btnTest2->isEnabled());

    // Counted right before the click, so frames exchanged while the dialog was opening do not
    // matter. An unchanged count shows that the read went to COM2 and not to the programmer on
    // COM1.
    const int framesBefore = sim.framesReceived();
    QTest::mouseClick(barcode().btnTest2, Qt::LeftButton);
    EXPECT_EQ(lastMessage(), "Read back from Barcode Scanner successfully!\nValue = ABC123");
    EXPECT_EQ(scanner.received(), "<1>");
    EXPECT_EQ(sim.framesReceived(), framesBefore) << "the test asked the programmer";
}

TEST_F(SetupBarcodeTest, TestLabelReachesTheChosenPortWithTheSerialFilled)
{
    QTemporaryDir folder;
    const QString templateFile = folder.filePath("label.txt");
    const QString printed = folder.filePath("lpt3.out");
    const QString expected = folder.filePath("expected.txt");
    // The two files differ in one place only, the template's %SERIAL% against the serial number
    // typed later.
    for (const auto &[path, text] : {std::pair{templateFile, QByteArray("N\r\nb65,0,D,\"%SERIAL%\"\r\nP1\r\n")},
                                     std::pair{expected, QByteArray("N\r\nb65,0,D,\"SN-0042\"\r\nP1\r\n")}}) {
        QFile file(path);
        // Opened without text mode, so the CR LF pairs reach the disk unchanged on every platform.
        // Each file is closed when its loop pass ends and is therefore complete before it is used.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Maps LPT3 to an ordinary file, which lets the printed bytes be compared. The three entries
    // are stored before the dialog is shown, as the page takes its port from them.
    ASSERT_TRUE(tools().WriteString("Printers", "LPT3", printed));
    ASSERT_TRUE(tools().WriteString("Zebra Printer", "Template", templateFile));
    ASSERT_TRUE(tools().WriteString("Global Options", "Parallel Port", "LPT3"));
    vextest::showActive(setup.get());
    setup->pc->setCurrentWidget(&printer());
    EXPECT_EQ(printer().coParallelPort->currentText(), "LPT3");
    ASSERT_TRUE(printer().btnPrint->isEnabled());
    vextest::typeInto(printer().edSerialField, "SN-0042");
    QTest::mouseClick(printer().btnPrint, Qt::LeftButton);
    EXPECT_EQ(lastMessage(), "Sent test label successfully to LPT3.");
    // cmp compares byte for byte, so an altered line ending or an extra byte fails as surely as a
    // wrong serial number.
    EXPECT_TRUE(vextest::runTool("cmp", {expected, printed}).has_value());
    vextest::saveSnapshot(setup.get(), QStringLiteral("SetupOptions_Printer"));
    setup->pc->setCurrentWidget(&startup());
    vextest::saveSnapshot(setup.get(), QStringLiteral("SetupOptions_Startup"));

    // A stored port that is not offered shows the first one.
    ASSERT_TRUE(tools().WriteString("Global Options", "Parallel Port", "PRN"));
    // The entry was stored behind the dialog's back, so the dialog is hidden and shown again to
    // make the page load it.
    setup->hide();
    vextest::showActive(setup.get());
    EXPECT_EQ(printer().coParallelPort->currentText(), "LPT1");
}

} // namespace
