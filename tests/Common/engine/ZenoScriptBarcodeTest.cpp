// Barcode reading for a channel: the barcode multiplexer on the simulated
// line, serial scanners on a pseudo-terminal the test plays, the USB scanner
// through a FIFO of keyboard events, and the barcode wait.
#include "ZenoScriptTestSupport.h"

#include "Common/database/MotorolaScanner.h"
#include "Common/engine/BarcodeOptions.h"
#include "platform/Notifier.h"
#include "platform/ScannerService.h"
#include "support/PtyPair.h"
#include "support/UsbScannerFifo.h"

#include <QTimer>


using namespace enginetest;

namespace {

constexpr int kScannerCom = 24;

class BarcodeOnSim : public EngineCommandsOnSim {
protected:
    void SetUp() override
    {
        EngineCommandsOnSim::SetUp();
        sim.setTargetConnected(0, true);
        for (int channel = 1; channel < 6; ++channel) {
            panels[channel] = std::make_unique<TKelvo>(&owner);
            panels[channel]->SetAddressNode(0);
            engine.SetChannelPanels(channel, panels[channel].get());
        }
        mapComPort(kScannerCom, scanner.slavePath());
        engine.BarcodePort().SetComNumber(kScannerCom);
    }

    TKelvo &channelPanel(int channel) { return channel == 0 ? kelvo : *panels[channel]; }

    bool waitLine(int channel)
    {
        stay = false;
        return engine.ProcessLine(channel, QStringLiteral("WAIT BARCODE"), message, stay);
    }

    // The scanner answers every command it gets with the next answer.
    void answerCommands(const QByteArray &command, QList<QByteArray> answers)
    {
        responder.callOnTimeout([this, command, answers]() mutable {
            received += scanner.readAvailable();
            while (received.contains(command) && !answers.isEmpty()) {
                received.remove(0, received.indexOf(command) + command.size());
                scanner.write(answers.takeFirst());
            }
        });
        responder.start(1);
    }

    void useSendCommand(int ignoreBytes, const QString &ignoreIf)
    {
        engine.BarcodeScannerType = 0;
        engine.BarcodeSendCommand = true;
        engine.BarcodeCommand = QStringLiteral("<1>");
        engine.BarcodeAckChar = '\r';
        engine.BarcodeTimeout = 3000;
        engine.BarcodeIgnoreBytes = ignoreBytes;
        engine.BarcodeIgnoreIf = ignoreIf;
    }

    platform::TestNotifier notifier;
    platform::ScopedNotifier scopedNotifier{notifier};
    std::array<std::unique_ptr<TKelvo>, 6> panels;
    vextest::PtyPair scanner;
    QTimer responder;
    QByteArray received;
};

} // namespace

TEST_F(BarcodeOnSim, MultiplexerOfTheSecondAddressServesChannelFiveOnInputTwo)
{
    const int mux = 14; // address 'E'
    sim.addNode(mux);
    sim.setBarcodeMux(mux);
    sim.queueBarcode(mux, 2, "0123456789");
    engine.BarcodeAddress1 = QStringLiteral("F");
    engine.BarcodeAddress2 = QStringLiteral("E");

    ASSERT_TRUE(engine.GetBarcode(5));
    TKelvo &five = channelPanel(5);
    EXPECT_TRUE(five.BarcodeOK);
    EXPECT_EQ(five.GetBarcodeValue(), "0123456789");
    EXPECT_EQ(five.BarcodeColour(), TKelvoColour::Maroon);
    EXPECT_EQ(notifier.beeps(), 1);
    EXPECT_EQ(sim.passThroughWritten(mux), QByteArray("\x02<1>"));

    // No reading queued: the scanner answers "no read" and the panel shows it.
    EXPECT_FALSE(engine.GetBarcode(5));
    EXPECT_FALSE(five.BarcodeOK);
    EXPECT_EQ(five.GetBarcodeValue(), "Read No Data");
    EXPECT_EQ(five.BarcodeColour(), TKelvoColour::Red);

    // Without a target on the socket the programmer is reset instead.
    sim.setTargetConnected(0, false);
    const int resets = requestsOf(0);
    EXPECT_FALSE(engine.GetBarcode(5));
    EXPECT_EQ(requestsOf(0), resets + 1);
}

TEST_F(BarcodeOnSim, SendCommandModeFiltersTheAnswer)
{
    struct Case {
        QByteArray answer;
        int ignoreBytes;
        QString ignoreIf;
        bool read;
        QString barcode;
    };
    const Case cases[] = {
        {"AB12\r\n", 0, "", true, "AB12"},         // CR ends it, LF is dropped
        {"1 4711\r", 2, "1 NR", true, "4711"},
        {"xx1 NR\r", 2, "1 NR", false, ""},       // compared after the dropped bytes
        {"\r", 0, "", false, ""},                 // empty equals the empty Ignore If
        {"\x01" "A\xC4" "B\r", 0, "", true, "AB"}, // control and 8-bit bytes dropped
    };
    QList<QByteArray> answers;
    for (const Case &c : cases)
        answers << c.answer;
    answerCommands("<1>", answers);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        useSendCommand(c.ignoreBytes, c.ignoreIf);
        EXPECT_EQ(engine.GetBarcode(0), c.read);
        EXPECT_EQ(kelvo.BarcodeOK, c.read);
        EXPECT_EQ(kelvo.GetBarcodeValue(), c.barcode);
    }
}

TEST_F(BarcodeOnSim, WaitModeDeliversToTheChannelThatArmedIt)
{
    engine.BarcodeScannerType = 1;
    engine.BarcodeSendCommand = false;
    engine.BarcodeAckChar = '\r';

    ASSERT_TRUE(waitLine(3)) << message.toStdString();
    EXPECT_TRUE(stay);
    EXPECT_TRUE(engine.BarcodeTriggerArmed);
    const quint16 handle = engine.BarcodeTriggerHandle;
    ASSERT_TRUE(waitLine(3));
    EXPECT_EQ(engine.BarcodeTriggerHandle, handle); // armed once

    scanner.write("SN-0042\r");
    ASSERT_TRUE(vextest::waitUntil([&] { return channelPanel(3).BarcodeOK; }));
    EXPECT_EQ(channelPanel(3).GetBarcodeValue(), "SN-0042");
    EXPECT_FALSE(kelvo.BarcodeOK);
    EXPECT_FALSE(engine.BarcodeTriggerArmed);
    EXPECT_EQ(notifier.beeps(), 1);

    ASSERT_TRUE(waitLine(3));
    EXPECT_FALSE(stay);
}

TEST_F(BarcodeOnSim, AMissingScannerPortIsShownInBothModes)
{
    engine.BarcodePort().SetComNumber(77); // names no device
    engine.BarcodeScannerType = 1;
    for (const bool sendCommand : {false, true}) {
        engine.BarcodeSendCommand = sendCommand;
        EXPECT_FALSE(engine.GetBarcode(0));
        EXPECT_EQ(kelvo.GetBarcodeValue(), sendCommand ? "" : "Failed to Open Port");
        EXPECT_EQ(kelvo.BarcodeColour(), TKelvoColour::Red);
        EXPECT_FALSE(engine.BarcodeTriggerArmed);
    }
}

TEST_F(BarcodeOnSim, TheWaitGivesUpAfterTheRetries)
{
    useSendCommand(0, QStringLiteral("1 NR"));
    engine.BarcodeRetries = 2;
    answerCommands("<1>", {"1 NR\r", "1 NR\r", "1 NR\r", "1 NR\r", "1 NR\r", "777\r"});

    for (int attempt = 1; attempt <= 2; ++attempt) {
        ASSERT_TRUE(waitLine(0)) << attempt;
        EXPECT_TRUE(stay);
    }
    EXPECT_FALSE(waitLine(0));
    EXPECT_EQ(message, "Failed to get Barcode");

    // Reached again, the count starts anew; a reading on the last attempt passes.
    engine.SetChannelLineIndex(0, 1);
    for (int attempt = 1; attempt <= 3; ++attempt)
        ASSERT_TRUE(waitLine(0)) << attempt;
    EXPECT_TRUE(kelvo.BarcodeOK);
    ASSERT_TRUE(waitLine(0));
    EXPECT_FALSE(stay);
    EXPECT_EQ(kelvo.GetBarcodeValue(), "777");
}

TEST_F(BarcodeOnSim, ScannerEntryConfiguresTheEngine)
{
    ASSERT_TRUE(SetDefaultScanners());
    platform::TRegIniFile tools(QStringLiteral("Software\\Vextron\\Tools"));
    tools.WriteBool(QStringLiteral("Barcode"), QStringLiteral("MultiPlexer"), false);
    tools.WriteString(QStringLiteral("Barcode"), QStringLiteral("232 Scanner"), QStringLiteral("Welch Allyn Hand Held 232"));
    tools.WriteString(QStringLiteral("Barcode"), QStringLiteral("Port 2"), QStringLiteral("COM%1").arg(kScannerCom));
    platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Barcode"))
        .WriteString(QStringLiteral("Scanner 1"), QStringLiteral("Parity"), QStringLiteral("Odd"));
    engine.BarcodeTriggerArmed = true;

    SetBarcodeOptions(engine);
    EXPECT_EQ(engine.BarcodeScannerType, 1);
    EXPECT_FALSE(engine.BarcodeSendCommand);
    EXPECT_EQ(engine.BarcodeRetries, 3);
    EXPECT_EQ(engine.BarcodeTimeout, 100);
    EXPECT_EQ(engine.BarcodeIgnoreBytes, 2);
    EXPECT_EQ(engine.BarcodeIgnoreIf, "1 NR");
    EXPECT_EQ(engine.BarcodeAckChar, '\r');
    EXPECT_FALSE(engine.BarcodeTriggerArmed);
    EXPECT_EQ(engine.BarcodePort().ComNumber(), kScannerCom);
    EXPECT_EQ(engine.BarcodePort().Baud(), 4800);
    EXPECT_EQ(engine.BarcodePort().parity(), platform::ComPort::Parity::Odd);

    // An entry the port refuses is reported, and the rest still applies.
    platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Barcode"))
        .WriteInteger(QStringLiteral("Scanner 1"), QStringLiteral("DataBits"), 9);
    SetBarcodeOptions(engine);
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_TRUE(notifier.messages().last().text.contains("Welch Allyn Hand Held 232")) << notifier.messages().last().text.toStdString();
    EXPECT_EQ(engine.BarcodeIgnoreIf, "1 NR");

    // An unknown name takes the first entry; the USB entry takes the scanner ID.
    tools.WriteString(QStringLiteral("Barcode"), QStringLiteral("232 Scanner"), QStringLiteral("Gone"));
    SetBarcodeOptions(engine);
    EXPECT_EQ(engine.BarcodeScannerType, 0);
    EXPECT_TRUE(engine.BarcodeSendCommand);
    tools.WriteString(QStringLiteral("Barcode"), QStringLiteral("232 Scanner"), QStringLiteral("Motorola DS457 Barcode Scanner"));
    tools.WriteString(QStringLiteral("Barcode"), QStringLiteral("ScannerID"), QStringLiteral("7"));
    SetBarcodeOptions(engine);
    EXPECT_EQ(engine.BarcodeScannerType, 2);
    EXPECT_EQ(engine.BarcodeAddress1, "7");
}

// ---------------------------------------------------------------------------
// USB scanners

using vextest::UsbScannerFifo;

TEST_F(BarcodeOnSim, UsbScannerReadsThroughTheKeyboardDevice)
{
    engine.BarcodeScannerType = TZenoScript::kUSBScannerEntry;
    engine.BarcodeAddress1 = QStringLiteral("1");
    QString error;
    EXPECT_FALSE(engine.InitialiseUSBBarcode(error));
    EXPECT_EQ(error, "No Motorola Barcode Scanner found.  Plesae ensure it is running in SNAPI mode");

    UsbScannerFifo fifo;
    ASSERT_TRUE(engine.InitialiseUSBBarcode(error));
    ASSERT_EQ(engine.USBScanner()->ScannerCount(), 1);
    EXPECT_EQ(engine.USBScanner()->GetScanner(0)->ScannerID, "1");
    EXPECT_EQ(engine.USBScanner()->GetScanner(0)->ScannerType, "SNAPI");
    EXPECT_EQ(engine.USBScanner()->GetScanner(1), nullptr);

    // "Ab1" and Enter, with the shift key held for the capital.
    QList<std::pair<quint16, qint32>> keys = {{KEY_LEFTSHIFT, 1}};
    keys << UsbScannerFifo::press(KEY_A) << UsbScannerFifo::Keys{{KEY_LEFTSHIFT, 0}} << UsbScannerFifo::press(KEY_B)
         << UsbScannerFifo::press(KEY_1) << UsbScannerFifo::press(KEY_ENTER);
    fifo.typeWhenListening(keys);
    ASSERT_TRUE(engine.GetBarcode(0));
    EXPECT_TRUE(kelvo.BarcodeOK);
    EXPECT_EQ(kelvo.GetBarcodeValue(), "Ab1");

    // A scanner ID nobody has: the trigger is refused at once.
    QString barcode;
    EXPECT_FALSE(engine.ReadUSBBarcode(QStringLiteral("9"), barcode, error));
    EXPECT_TRUE(error.isEmpty());
}

TEST(MotorolaScanner, DataLabelsAndScannerLists)
{
    QString text;
    ConvertDataLabel(QStringLiteral("0x41 0x42 0x31"), text);
    EXPECT_EQ(text, "AB1");
    ConvertDataLabel(QStringLiteral("0x41 0xZZ"), text);
    EXPECT_EQ(text, QStringLiteral("A") + QChar(char16_t(0xFFFF)));

    TMotorolaScanner scanner;
    scanner.AddScanners(QStringLiteral("<scanners><scanner type=\"SNAPI\"><scannerID>3</scannerID><serialnumber>S1</serialnumber>"
                                       "<modelnumber>DS457</modelnumber><firmware>F2</firmware></scanner>"
                                       "<scanner type=\"HID\"><scannerID>4</scannerID></scanner><broken"));
    ASSERT_EQ(scanner.ScannerCount(), 2);
    EXPECT_EQ(scanner.GetScanner(0)->ModelNumber, "DS457");
    EXPECT_EQ(scanner.GetScanner(0)->Firmware, "F2");
    EXPECT_EQ(scanner.GetScanner(1)->ScannerType, "HID");
}
