#pragma once
// The barcode settings of the suite applied to the script engine: the
// section "Barcode" of Software\Vextron\Tools (multiplexer or scanner entry,
// addresses, time-out, port, retries) and the scanner entries "Scanner 0" to
// "Scanner 3" of Software\Vextron\Barcode.

#include "platform/ComPort.h"

#include <QString>

#include <optional>

class TZenoScript;

// One scanner entry as stored; absent values take these defaults.
struct TBarcodeScannerEntry {
    static constexpr int kEntries = 4;

    QString Name;
    int Baud = 19200;
    int DataBits = 8;
    int StopBits = 1;
    QString Parity = QStringLiteral("N");
    QString Command;
    int AckChar = 13;
    bool SendCommand = true;
    int IgnoreBytes = 0;
    QString IgnoreIf;

    static QString Section(int entry);
    static TBarcodeScannerEntry Read(int entry);
    // Writes every value but the name; an empty parity is not written. False
    // when the settings could not be written.
    bool Write(int entry) const;
};

// The parity a stored text names by its first letter (E, M, N, O, S, upper
// case only); none for another letter.
std::optional<platform::ComPort::Parity> ParityFromText(const QString &text);

// Applies the barcode settings to the engine, as at start-up and after the
// settings dialog.
void SetBarcodeOptions(TZenoScript &engine);
// Sets the engine's barcode port and serial-scanner fields from the entry;
// comNumber is the port the settings chose.
void SetupScanner(TZenoScript &engine, int entry, int comNumber);
