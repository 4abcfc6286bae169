/*
 * Saves the barcode, startup, parallel port and label template settings, and tests the barcode
 * scanner and the label printer. The handlers write the member behind the changed control straight
 * to the settings store, so the member must hold the new value before its handler is called.
 * BarcodeEnables and MultiplexerInput derive from the same members what can be edited and which
 * multiplexer input is read. TestBarcode follows one of three read paths: USB, serial or
 * multiplexer. LoadStartupAndPrinter reads back keys written by the handlers here, so section and
 * key names must match in both places.
 */
#include "mainprogram/core/Setup.h"

#include "Common/engine/BarcodeOptions.h"
#include "Common/engine/ZenoScript.h"
#include "mainprogram/core/MainSuite.h"
#include "platform/RegIniFile.h"

#include <QFileInfo>

namespace {

const QString kBarcode = QStringLiteral("Barcode");
// Inputs behind one multiplexer address: channels 0 to 3 belong to BarcodeAdd1, channels from 4 on
// to BarcodeAdd2.
constexpr int kInputsPerHalf = 4;

} // namespace

void TSetup::BarcodeClick(TVextron &state, TBarcodeControl sender)
{
    platform::TRegIniFile &settings = *state.Settings;
    switch (sender) {
    case TBarcodeControl::Barcode:
        settings.WriteBool(kBarcode, QStringLiteral("Enabled"), Barcode);
        break;
    case TBarcodeControl::ScanRetries:
        settings.WriteInteger(kBarcode, QStringLiteral("Scan Retries"), ScanRetries);
        break;
    case TBarcodeControl::Kind:
        settings.WriteBool(kBarcode, QStringLiteral("MultiPlexer"), MultiPlexer);
        break;
    case TBarcodeControl::Address1:
        settings.WriteString(kBarcode, QStringLiteral("Address1"), BarcodeAdd1);
        break;
    case TBarcodeControl::Address2:
        settings.WriteString(kBarcode, QStringLiteral("Address2"), BarcodeAdd2);
        break;
    case TBarcodeControl::Scanner:
        // The scanner is stored by name, not by index, so reordering the list does not change what
        // a stored entry means. An index outside the list, such as -1, stores an empty string.
        settings.WriteString(kBarcode, QStringLiteral("232 Scanner"),
                             ScannerIndex >= 0 && ScannerIndex < ScannersSupported.size()
                                 ? ScannersSupported[ScannerIndex]
                                 : QString());
        break;
    case TBarcodeControl::Port2:
        settings.WriteString(kBarcode, QStringLiteral("Port 2"),
                             Port2Index >= 0 && Port2Index < Port2List.size() ? Port2List[Port2Index] : QString());
        break;
    case TBarcodeControl::Timeout2:
        settings.WriteInteger(kBarcode, QStringLiteral("Timeout 2"), Timeout2);
        break;
    case TBarcodeControl::ScannerID:
        settings.WriteString(kBarcode, QStringLiteral("ScannerID"), ScannerID);
        break;
    // The channel is not stored. It picks the input that MultiplexerInput works out for a test
    // read.
    case TBarcodeControl::Channel:
        break;
    }
}

TBarcodeEnables TSetup::BarcodeEnables() const
{
    TBarcodeEnables enables;
    enables.Scanning = Barcode;
    // With Barcode on, exactly one of Multiplexer and Scanner is true; with it off, both are
    // false.
    enables.Multiplexer = Barcode && MultiPlexer;
    enables.Scanner = Barcode && !MultiPlexer;
    // This looks at the index alone, so ScannerIDVisible can be true while scanning is off,
    // whereas PortAndTimeout also needs Scanner. A USB scanner is read by its ScannerID, not
    // through a port.
    const bool usb = ScannerIndex == kUSBScanner;
    enables.PortAndTimeout = enables.Scanner && !usb;
    enables.ScannerIDVisible = usb;
    enables.EditScanner = enables.Scanner && ScannerIndex >= 0;
    return enables;
}

// Splits the zero-based Channel into an address and an input numbered from 1. Channel 3 gives the
// address in BarcodeAdd1 and input 4; channel 5 gives the address in BarcodeAdd2 and input 5 % 4 +
// 1 = 2.
TMultiplexerInput TSetup::MultiplexerInput() const
{
    const bool secondHalf = Channel >= kInputsPerHalf;
    const QString &half = secondHalf ? BarcodeAdd2 : BarcodeAdd1;
    // Just the first character of the address text counts. An empty text gives a null QChar, which
    // TestBarcode passes on as character code 0.
    const QChar address = half.isEmpty() ? QChar() : half.front();
    return {address, secondHalf ? Channel % kInputsPerHalf + 1 : Channel + 1};
}

// Fills text on success and on failure alike, so the caller can show it whatever the result.
bool TSetup::TestBarcode(TVextron &state, QString &text) const
{
    TZenoScript &engine = *state.ScriptEngine;
    QString barcode;
    QString error;
    // The USB test comes before the MultiPlexer test, so a selected USB scanner is read directly
    // whatever MultiPlexer says.
    if (ScannerIndex == kUSBScanner) {
        if (engine.ReadUSBBarcode(ScannerID, barcode, error)) {
            text = QStringLiteral("Read back from Barcode Scanner successfully!\nValue = ") + barcode;
            return true;
        }
        text = QStringLiteral("Failed to read back from USB Barcode Scanner!\n") + error;
        return false;
    }
    if (!MultiPlexer) {
        // A serial scanner is read on its own port, as scripts read it: the
        // programmer's multiplexer has nothing to say about it.
        SetBarcodeOptions(engine);
        if (engine.ReadSerialBarcode(barcode)) {
            text = QStringLiteral("Read back from Barcode Scanner successfully!\nValue = ") + barcode;
            return true;
        }
        // The serial read hands back no error text, so the message names the timeout the engine
        // holds after SetBarcodeOptions.
        text = QStringLiteral("Failed to read back from Barcode Scanner!\nNo reading came within %1 ms.")
                   .arg(engine.BarcodeTimeout);
        return false;
    }
    const TMultiplexerInput input = MultiplexerInput();
    if (engine.Coms().OldReadBarcode(char(input.Address.toLatin1()), input.Input, barcode, error)) {
        text = QStringLiteral("Read back from Barcode Scanner successfully!\nValue = ") + barcode;
        return true;
    }
    text = QStringLiteral("Failed to read back from Barcode Scanner!\n") + error;
    return false;
}

// Both "View Notes" entries share a key name and are told apart by their section, "ZenoConfig" or
// "ScriptBuilder".
void TSetup::StartupClick(TVextron &state, TStartupControl sender)
{
    platform::TRegIniFile &settings = *state.Settings;
    switch (sender) {
    case TStartupControl::UploadMinimum:
        settings.WriteBool(QStringLiteral("Startup"), QStringLiteral("VexuploadMin"), UploadMinimum);
        break;
    case TStartupControl::CheckUpdates:
        settings.WriteBool(QStringLiteral("ZenoConfig"), QStringLiteral("Check Updates"), CheckUpdates);
        break;
    case TStartupControl::ViewNotesZeno:
        settings.WriteBool(QStringLiteral("ZenoConfig"), QStringLiteral("View Notes"), ViewNotesZeno);
        break;
    case TStartupControl::ViewNotesInBuilder:
        settings.WriteBool(QStringLiteral("ScriptBuilder"), QStringLiteral("View Notes"), ViewNotesInBuilder);
        break;
    }
}

// Names run from LPT1 upwards. LoadStartupAndPrinter calls first() on this list, so kParallelPorts
// must stay at 1 or more.
QStringList TSetup::ParallelPorts()
{
    QStringList ports;
    for (int i = 1; i <= kParallelPorts; ++i)
        ports << QStringLiteral("LPT%1").arg(i);
    return ports;
}

void TSetup::LoadStartupAndPrinter(TVextron &state)
{
    const platform::TRegIniFile &settings = *state.Settings;
    // Reload comes from the running program's state, not from the settings store.
    Reload = state.ReloadWindows;
    CheckUpdates = settings.ReadBool(QStringLiteral("ZenoConfig"), QStringLiteral("Check Updates"), true);
    ViewNotesZeno = settings.ReadBool(QStringLiteral("ZenoConfig"), QStringLiteral("View Notes"), true);
    ViewNotesInBuilder = settings.ReadBool(QStringLiteral("ScriptBuilder"), QStringLiteral("View Notes"), true);
    LabelTemplate = settings.ReadString(QStringLiteral("Zebra Printer"), QStringLiteral("Template"), QString());
    const QString port =
        settings.ReadString(QStringLiteral("Global Options"), QStringLiteral("Parallel Port"), QStringLiteral("LPT1"));
    // A stored name that is not in the list, such as "COM3", is replaced by LPT1 in memory; the
    // stored entry stays as it was until ParallelPortChange writes it.
    ParallelPort = ParallelPorts().contains(port) ? port : ParallelPorts().first();
}

void TSetup::ParallelPortChange(TVextron &state, const QString &port)
{
    ParallelPort = port;
    state.Settings->WriteString(QStringLiteral("Global Options"), QStringLiteral("Parallel Port"), port);
}

void TSetup::TemplateChange(TVextron &state, const QString &path)
{
    LabelTemplate = path;
    state.Settings->WriteString(QStringLiteral("Zebra Printer"), QStringLiteral("Template"), path);
}

// Prints with the port and template now held in the members. The reason from ZebraPrint is added
// to the text when printing fails.
bool TSetup::PrintTestLabel(TVextron &state, QString &text) const
{
    QString reason;
    if (!state.ScriptEngine->ZebraPrint(0, ParallelPort, LabelTemplate, SerialField, reason)) {
        text = QStringLiteral("Failed to print test label.\n") + reason;
        return false;
    }
    text = QStringLiteral("Sent test label successfully to ") + ParallelPort + u'.';
    return true;
}
