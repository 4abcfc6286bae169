#pragma once
// The scanner service: stands in for the scanner maker's service, with the
// operations, opcodes and XML texts its callers use. The scanners are the
// entries of section "USB Scanners" of the settings key Software\Vextron\Barcode,
// each "ID=device": an evdev keyboard device (/dev/input/event*, a scanner in
// keyboard mode) or a scanner's tty (a scanner in serial mode).
//
// GetScanners lists the configured scanners whose device exists. Opcode 2011
// (pull trigger) starts listening on one scanner; a reading ended by Enter
// raises BarcodeEvent with the service's scan data, the label's bytes as
// "0x41 0x42 ...", and listening stops until the next trigger. Opcode 1001
// (register for events) is accepted. Status 0 means success.
//
// Readings arrive through the event loop, as the service's events do.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <span>

class QSocketNotifier;

namespace platform {

class ScannerService : public QObject {
    Q_OBJECT
public:
    static constexpr int kRegisterForEvents = 1001;
    static constexpr int kPullTrigger = 2011;
    static constexpr int kStatusSuccess = 0;
    static constexpr int kStatusFailure = 1;
    static constexpr int kStatusNoScanner = 10;
    static constexpr short kScanEvent = 1;

    explicit ScannerService(QObject *owner = nullptr);
    ~ScannerService() override;

    void Connect();
    void Open(int appHandle, std::span<const short> scannerTypes, int &status);
    void Close(int appHandle, int &status);
    void ExecCommand(int opcode, const QString &inXml, QString &outXml, int &status);
    void GetScanners(short &count, std::span<short> scannerIds, QString &outXml, int &status);

    // The configured scanners: section and key names.
    static QString settingsKey();
    static QString settingsSection();

signals:
    void BarcodeEvent(short eventType, const QString &scanData);

private:
    struct Listener;
    void startListening(const QString &scannerId, int &status);
    void readDevice();
    void finishReading(const QByteArray &label);

    bool m_open = false;
    std::unique_ptr<Listener> m_listener;
};

// Turns the key presses of an evdev keyboard device into characters (US
// layout, as scanners send): feed it the device's input_event records.
class KeyboardDecoder {
public:
    // Takes one record's type, code and value; returns true when Enter ended
    // a reading, which takeLine() then hands over.
    bool feed(quint16 type, quint16 code, qint32 value);
    QByteArray takeLine();

private:
    bool m_shift = false;
    QByteArray m_line;
};

} // namespace platform
