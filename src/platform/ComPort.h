#pragma once
// The serial port the programmer link is built on. Stands in for the
// Async Professional port component: a COM number, baud rate and stop bits,
// opening by itself at the first operation that needs the port (and again
// after it was closed), a test for and read of one waiting byte, block write,
// discarding of input and output, and the count of bytes not yet sent.
//
// A COM number names a device through the settings: section "Ports" of the
// key Software\Vextron\Tools holds entries such as COM5=/dev/ttyUSB0 (tests
// map a number to a pseudo-terminal). A number without an entry is the n-th
// serial device of the system (COM1 the first), in this order: USB adapters
// /dev/ttyUSB*, then USB modems /dev/ttyACM*, then every other serial device,
// each group by name with numbers compared as numbers.
//
// Line settings: 8 data bits and no parity unless set otherwise, no flow
// control, DTR and RTS raised on opening (where the device has modem lines;
// pseudo-terminals have none, see LineHook.h for how tests give them some).
// Built on QSerialPort, which works on pseudo-terminal slaves as well.

#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

#include "platform/LineHook.h"
#include <stdexcept>

class QSerialPort;

namespace platform {

// Why a port could not be used, each cause with its own remedy.
enum class PortFault {
    Other,
    NoDevice, // the COM number names no device, or the device is not there
    InUse,    // another program holds the device
    NoAccess, // the user may not read and write the device
};

// A port error; the message says which port and what went wrong. Messages of
// errors met while opening contain "ie_Open".
class EPortError : public std::runtime_error {
public:
    explicit EPortError(const QString &message, PortFault fault = PortFault::Other, const QString &device = {},
                        const QString &holder = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_fault(fault), m_device(device),
          m_holder(holder) {}
    const QString &message() const noexcept { return m_message; }
    PortFault fault() const noexcept { return m_fault; }
    // The device path of the port, where there is one.
    const QString &device() const noexcept { return m_device; }
    // For a port in use: the program that holds it ("Vextools (process 412)"),
    // empty where that cannot be known.
    const QString &holder() const noexcept { return m_holder; }

private:
    QString m_message;
    PortFault m_fault;
    QString m_device;
    QString m_holder;
};

// The COM number names no device that exists (message begins "ie_BadId").
class EBadId : public EPortError {
public:
    explicit EBadId(const QString &message, const QString &device = {})
        : EPortError(message, PortFault::NoDevice, device) {}
};

// The message of a port error, or the text of any other exception.
// A port error as the user reads it: without the leading "ie_Kind: " that
// the link's own checks go by.
QString portErrorText(const QString &message);
QString exceptionMessage(const std::exception &e);

class ComPort : public QObject {
    Q_OBJECT
public:
    explicit ComPort(QObject *owner = nullptr);
    ~ComPort() override;

    int ComNumber() const { return m_comNumber; }
    void SetComNumber(int comNumber); // a change closes the port
    int Baud() const { return m_baud; }
    void SetBaud(int baud);           // applied at once when open; EPortError when refused
    int Stopbits() const { return m_stopBits; }
    void SetStopbits(int stopBits);   // 1 or 2
    // 5 to 8 data bits and the parity; applied at once when open.
    enum class Parity { None, Odd, Even, Mark, Space };
    int DataBits() const { return m_dataBits; }
    void SetDataBits(int dataBits);
    Parity parity() const { return m_parity; }
    void SetParity(Parity parity);
    bool Open() const;
    void SetOpen(bool open);          // true opens now (EBadId, EPortError); false closes

    // The operations open the port when it is closed.
    bool CharReady();                 // a received byte is waiting
    char GetChar();                   // the next waiting byte; EPortError when none
    void PutBlock(QByteArrayView bytes);
    void FlushInBuffer();             // discards received bytes
    void FlushOutBuffer();            // discards bytes not yet sent
    int OutBuffUsed();                // bytes written but not yet sent

    // Modem lines: DTR, RTS and break (TXD held at space) out, CTS, DSR and
    // DCD in; through the line hook when one is mapped. These need the port
    // open and do not open it: on a closed port they do nothing (status: all off).
    void SetDtr(bool on);
    void SetRts(bool on);
    void SetBreak(bool on);
    ModemStatus modemStatus();
    // Waits until every written byte has left the device, then clears line errors.
    void Drain();

    // Returns when a byte is waiting or after at most ms milliseconds (at once
    // when the port is closed). Under a test clock it sleeps through the clock.
    void WaitForInput(int ms);
    // Returns when output has moved on or after at most ms milliseconds.
    void WaitForOutput(int ms);

    // Notifications, delivered from the event loop while the port is open
    // (the waits that pump events deliver them too). OnTriggerAvail gets the
    // count of received bytes waiting and reads them with GetChar. A data
    // trigger watches for its terminator byte: the bytes before it go to
    // OnTriggerAvail, the terminator itself is taken by the port and
    // OnTriggerData gets the trigger's handle. Adding a trigger opens the port.
    std::function<void(int count)> OnTriggerAvail;
    std::function<void(quint16 handle)> OnTriggerData;
    quint16 AddDataTrigger(char terminator);
    void RemoveTrigger(quint16 handle);

    // The device the COM number stands for now; empty when none.
    static QString devicePathFor(int comNumber);
    // "COM" + n for each of COM1 to COM99 that stands for an existing device.
    static QStringList availablePortNames();
    // The system's serial devices in the fallback order above, walked afresh.
    static QStringList systemSerialDevices();
    // The devices the last walk found (walking when none was made yet).
    static QStringList lastSystemSerialDevices();
    // The serial devices (under deviceFolder) of the ttys a sysfs tty class
    // folder lists: those with a driver behind them, less legacy 8250 slots
    // where no UART answers, and the virtual links (rfcomm, tnt, ttyGS).
    static QStringList serialDevicesIn(const QString &ttyClassFolder, const QString &deviceFolder);
    static QStringList inFallbackOrder(QStringList devicePaths);

private:
    void ensureOpen();
    void applyLineSettings();
    [[noreturn]] void fail(const QString &what);
    void checkDevice(const char *operation);
    QString portName() const;

    void setLine(ModemLine line, bool on);
    bool applyFormat();
    void deliverNotifications();

    std::unique_ptr<QSerialPort> m_port;
    std::shared_ptr<LineHook> m_lineHook;
    qint64 m_bytesWritten = 0; // since opening, for the hook's ordering
    int m_dataBits = 8;
    Parity m_parity = Parity::None;
    int m_comNumber = 1;
    int m_baud = 38400;
    int m_stopBits = 1;
    QString m_devicePath;
    std::map<quint16, char> m_triggers;
    quint16 m_lastTrigger = 0;
    bool m_delivering = false;
};

} // namespace platform
