#include "platform/ComPort.h"

#include "platform/Clock.h"
#include "platform/RegIniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSerialPort>

#include <algorithm>
#include <optional>
#include <tuple>

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

// Fallback order of the system's devices: USB adapters, USB modems, the rest.
int deviceGroup(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (name.startsWith(QLatin1String("ttyUSB")))
        return 0;
    if (name.startsWith(QLatin1String("ttyACM")))
        return 1;
    return 2;
}

QString mappedDevice(const TRegIniFile &settings, int comNumber)
{
    return settings.ReadString(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(comNumber), QString())
        .trimmed();
}

QString mappedDevice(int comNumber)
{
    return mappedDevice(TRegIniFile(QStringLiteral("Software\\Vextron\\Tools")), comNumber);
}

// An unmapped COM number counts the system's devices from 1.
QString numberedDevice(const QStringList &system, int comNumber)
{
    return comNumber >= 1 && comNumber <= system.size() ? system.at(comNumber - 1) : QString();
}

// The program whose lock file holds the device, as the serial port class
// writes one: "LCK.." and the device's name under /dev ("/" as "_"), in the
// first lock folder it may write to.
QString lockHolder(const QString &devicePath)
{
    QString name = devicePath;
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    name = QStringLiteral("LCK..") + name.replace(u'/', u'_');
    for (const QString &folder : {QStringLiteral("/var/lock"), QStringLiteral("/etc/locks"),
                                  QStringLiteral("/var/spool/locks"), QStringLiteral("/var/spool/uucp"),
                                  QDir::tempPath()}) {
        QLockFile lock(folder + u'/' + name);
        qint64 pid = 0;
        QString host;
        QString program;
        if (lock.getLockInfo(&pid, &host, &program) && pid > 0 && pid != QCoreApplication::applicationPid())
            return QStringLiteral("%1 (process %2)").arg(program.isEmpty() ? QStringLiteral("a program") : program).arg(pid);
    }
    return {};
}

} // namespace

QString portErrorText(const QString &message)
{
    static const QRegularExpression kind(QStringLiteral("^ie_[A-Za-z]+: "));
    return QString(message).remove(kind);
}

QString exceptionMessage(const std::exception &e)
{
    if (const auto *portError = dynamic_cast<const EPortError *>(&e))
        return portError->message();
    return QString::fromLocal8Bit(e.what());
}

ComPort::ComPort(QObject *owner)
    : QObject(owner)
{
}

ComPort::~ComPort() = default;

QStringList ComPort::availablePortNames()
{
    // The system's devices and the settings are read once: listing the
    // devices walks /sys, and doing so for each of 99 numbers took seconds.
    const QStringList system = systemSerialDevices();
    const TRegIniFile settings(QStringLiteral("Software\\Vextron\\Tools"));
    // Without a mapped port the store is read once, not once a number.
    QStringList mapped;
    settings.ReadSection(QStringLiteral("Ports"), mapped);
    QStringList ports;
    for (int n = 1; n <= 99; ++n) {
        QString device = mapped.isEmpty() ? QString() : mappedDevice(settings, n);
        if (device.isEmpty())
            device = numberedDevice(system, n);
        if (!device.isEmpty() && QFileInfo::exists(device))
            ports << QStringLiteral("COM%1").arg(n);
    }
    return ports;
}

namespace {

// The devices of the last walk of the system's list, for the readers that
// need no fresher one: a program's start lists them once.
struct LastDevices {
    QMutex mutex;
    std::optional<QStringList> devices;
};

LastDevices &lastDevices()
{
    static LastDevices *last = new LastDevices; // also for port users torn down at exit
    return *last;
}

} // namespace

namespace {

// A legacy 8250 slot lists a tty whether or not a UART answers behind it.
bool uartAnswers(const QString &device)
{
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    serial_struct info{};
    const bool answers = ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
    ::close(fd);
    return answers;
}

// Ttys without a device of their own that still carry a serial link.
bool isVirtualSerialLink(const QString &name)
{
    return name.startsWith(QLatin1String("rfcomm")) || name.startsWith(QLatin1String("tnt"))
        || name.startsWith(QLatin1String("ttyGS"));
}

} // namespace

QStringList ComPort::serialDevicesIn(const QString &ttyClassFolder, const QString &deviceFolder)
{
    // Read straight from sysfs: a walk through udev reads each tty's whole
    // record and took 12 ms where this takes a fraction of one.
    QStringList paths;
    const QStringList names = QDir(ttyClassFolder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString entry = ttyClassFolder + QLatin1Char('/') + name;
        const QString device = deviceFolder + QLatin1Char('/') + name;
        if (!QFileInfo(entry + QLatin1String("/device")).exists()) {
            if (isVirtualSerialLink(name))
                paths << device;
            continue;
        }
        const QString driver = QFileInfo(QFile::symLinkTarget(entry + QLatin1String("/device/driver"))).fileName();
        if (driver == QLatin1String("serial8250") && !uartAnswers(device))
            continue;
        paths << device;
    }
    return inFallbackOrder(paths);
}

QStringList ComPort::systemSerialDevices()
{
    const QStringList paths = serialDevicesIn(QStringLiteral("/sys/class/tty"), QStringLiteral("/dev"));
    LastDevices &last = lastDevices();
    QMutexLocker locker(&last.mutex);
    last.devices = paths;
    return paths;
}

QStringList ComPort::lastSystemSerialDevices()
{
    {
        LastDevices &last = lastDevices();
        QMutexLocker locker(&last.mutex);
        if (last.devices)
            return *last.devices;
    }
    return systemSerialDevices();
}

QStringList ComPort::inFallbackOrder(QStringList devicePaths)
{
    // Group, then the name less its number, then the number: ttyS2 before ttyS10.
    const auto key = [](const QString &path) {
        qsizetype digits = path.size();
        while (digits > 0 && path.at(digits - 1).isDigit())
            --digits;
        return std::make_tuple(deviceGroup(path), path.left(digits), path.mid(digits).toULongLong(), path);
    };
    std::sort(devicePaths.begin(), devicePaths.end(),
              [&](const QString &a, const QString &b) { return key(a) < key(b); });
    return devicePaths;
}

QString ComPort::devicePathFor(int comNumber)
{
    const QString mapped = mappedDevice(comNumber);
    if (!mapped.isEmpty())
        return mapped;
    return numberedDevice(systemSerialDevices(), comNumber);
}

QString ComPort::portName() const
{
    return m_devicePath.isEmpty() ? QStringLiteral("COM%1").arg(m_comNumber)
                                  : QStringLiteral("COM%1 (%2)").arg(m_comNumber).arg(m_devicePath);
}

void ComPort::SetComNumber(int comNumber)
{
    if (comNumber == m_comNumber)
        return;
    SetOpen(false);
    m_comNumber = comNumber;
}

void ComPort::SetBaud(int baud)
{
    if (baud <= 0)
        throw EPortError(QStringLiteral("Baud rate %1 is not valid for COM%2").arg(baud).arg(m_comNumber));
    m_baud = baud;
    if (Open() && !m_port->setBaudRate(baud))
        fail(QStringLiteral("does not take the baud rate %1").arg(baud));
}

void ComPort::SetStopbits(int stopBits)
{
    if (stopBits != 1 && stopBits != 2)
        throw EPortError(QStringLiteral("Stop bits must be 1 or 2, not %1 (COM%2)").arg(stopBits).arg(m_comNumber));
    m_stopBits = stopBits;
    if (Open() && !m_port->setStopBits(stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop))
        fail(QStringLiteral("does not take %1 stop bits").arg(stopBits));
}

void ComPort::SetDataBits(int dataBits)
{
    if (dataBits < 5 || dataBits > 8)
        throw EPortError(QStringLiteral("Data bits must be 5 to 8, not %1 (COM%2)").arg(dataBits).arg(m_comNumber));
    m_dataBits = dataBits;
    if (Open() && !applyFormat())
        fail(QStringLiteral("does not take %1 data bits").arg(dataBits));
}

void ComPort::SetParity(Parity parity)
{
    m_parity = parity;
    if (Open() && !applyFormat())
        fail(QStringLiteral("does not take the parity"));
}

namespace {

QSerialPort::Parity serialParity(ComPort::Parity parity)
{
    switch (parity) {
    case ComPort::Parity::None:
        return QSerialPort::NoParity;
    case ComPort::Parity::Odd:
        return QSerialPort::OddParity;
    case ComPort::Parity::Even:
        return QSerialPort::EvenParity;
    case ComPort::Parity::Mark:
        return QSerialPort::MarkParity;
    case ComPort::Parity::Space:
        return QSerialPort::SpaceParity;
    }
    return QSerialPort::NoParity;
}

QString parityName(ComPort::Parity parity)
{
    static const char *const names[] = {"no", "odd", "even", "mark", "space"};
    return QLatin1String(names[int(parity)]);
}

} // namespace

bool ComPort::applyFormat()
{
    if (m_lineHook) {
        // The device (a pseudo-terminal) carries 8N1 only; the hook gets the format.
        m_lineHook->setFormat(m_dataBits, m_parity == Parity::Even);
        return m_port->setDataBits(QSerialPort::Data8) && m_port->setParity(QSerialPort::NoParity);
    }
    return m_port->setDataBits(QSerialPort::DataBits(m_dataBits)) && m_port->setParity(serialParity(m_parity));
}

bool ComPort::Open() const
{
    return m_port && m_port->isOpen();
}

void ComPort::SetOpen(bool open)
{
    if (open) {
        ensureOpen();
    } else if (m_port) {
        m_port->close();
        if (m_delivering)
            m_port.release()->deleteLater(); // closed from inside its own notification
        else
            m_port.reset();
        m_lineHook.reset();
    }
}

void ComPort::ensureOpen()
{
    if (Open())
        return;
    m_port.reset();
    m_devicePath = devicePathFor(m_comNumber);
    if (m_devicePath.isEmpty())
        throw EBadId(QStringLiteral("ie_BadId: COM%1 names no serial device").arg(m_comNumber));

    // Looked at first: QSerialPort takes its lock file before it finds out.
    if (!QFileInfo::exists(m_devicePath))
        throw EBadId(QStringLiteral("ie_BadId: %1 does not exist").arg(portName()), m_devicePath);
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(m_devicePath);
    if (!port->open(QIODevice::ReadWrite)) {
        const QString reason = port->errorString();
        const QString message = QStringLiteral("ie_Open: cannot open %1: %2").arg(portName(), reason);
        switch (port->error()) {
        case QSerialPort::DeviceNotFoundError:
            throw EBadId(QStringLiteral("ie_BadId: %1 does not exist: %2").arg(portName(), reason), m_devicePath);
        case QSerialPort::PermissionError:
            // Refused by the device's rights, or by the lock of a program
            // that has it; the text names the cause, not the lock's error.
            if (::access(QFile::encodeName(m_devicePath).constData(), R_OK | W_OK) != 0) {
                // The rights are the device's, not those of a link to it.
                const QString canonical = QFileInfo(m_devicePath).canonicalFilePath();
                const QString device = canonical.isEmpty() ? m_devicePath : canonical;
                throw EPortError(QStringLiteral("ie_Open: cannot open %1: this user may not read and write %2")
                                     .arg(portName(), device),
                                 PortFault::NoAccess, device);
            }
            [[fallthrough]];
        case QSerialPort::OpenError: {
            const QString holder = lockHolder(m_devicePath);
            throw EPortError(QStringLiteral("ie_Open: cannot open %1: it is in use by %2")
                                 .arg(portName(), holder.isEmpty() ? QStringLiteral("another program") : holder),
                             PortFault::InUse, m_devicePath, holder);
        }
        default:
            throw EPortError(message, PortFault::Other, m_devicePath);
        }
    }
    try {
        m_lineHook = lineHookFor(m_comNumber);
    } catch (const std::runtime_error &e) {
        throw EPortError(QStringLiteral("ie_Open: %1: %2").arg(portName(), QString::fromLocal8Bit(e.what())));
    }
    m_port = std::move(port);
    m_bytesWritten = 0;
    applyLineSettings();
    connect(m_port.get(), &QSerialPort::readyRead, this, &ComPort::deliverNotifications);
}

void ComPort::applyLineSettings()
{
    const bool lineSet = m_port->setBaudRate(m_baud)
                         && applyFormat()
                         && m_port->setStopBits(m_stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop)
                         && m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!lineSet)
        fail(QStringLiteral("ie_Open: refuses %1 baud, %2 data bits, %3 parity, %4 stop bit(s)")
                 .arg(m_baud).arg(m_dataBits)
                 .arg(parityName(m_parity))
                 .arg(m_stopBits));
    setLine(ModemLine::Dtr, true);
    setLine(ModemLine::Rts, true);
    m_port->clearError();
}

void ComPort::fail(const QString &what)
{
    const QString message = QStringLiteral("%1 %2: %3").arg(portName(), what, m_port->errorString());
    SetOpen(false);
    throw EPortError(message);
}

// A device that went away (unplugged adapter, closed pseudo-terminal) leaves
// the port closed, so the next operation looks for it again.
void ComPort::checkDevice(const char *operation)
{
    const QSerialPort::SerialPortError error = m_port->error();
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError) {
        m_port->clearError();
        return;
    }
    fail(QStringLiteral("failed to %1").arg(QLatin1String(operation)));
}

bool ComPort::CharReady()
{
    ensureOpen();
    if (m_port->bytesAvailable() > 0)
        return true;
    m_port->waitForReadyRead(0);
    checkDevice("read");
    return m_port->bytesAvailable() > 0;
}

char ComPort::GetChar()
{
    ensureOpen();
    char byte = 0;
    if (!m_port->getChar(&byte)) {
        checkDevice("read");
        throw EPortError(QStringLiteral("%1: no received byte is waiting").arg(portName()));
    }
    return byte;
}

void ComPort::PutBlock(QByteArrayView bytes)
{
    ensureOpen();
    if (m_lineHook)
        m_lineHook->confirmChanges();
    if (m_port->write(bytes.data(), bytes.size()) != bytes.size())
        fail(QStringLiteral("failed to write %1 bytes").arg(bytes.size()));
    m_bytesWritten += bytes.size();
    m_port->flush();
    checkDevice("write");
}

void ComPort::FlushInBuffer()
{
    ensureOpen();
    m_port->clear(QSerialPort::Input);
    checkDevice("discard input");
}

void ComPort::FlushOutBuffer()
{
    ensureOpen();
    // With nothing left to send nothing is discarded: a pseudo-terminal's
    // flush would throw away bytes already handed to the other side.
    if (OutBuffUsed() > 0)
        m_port->clear(QSerialPort::Output);
    checkDevice("discard output");
}

int ComPort::OutBuffUsed()
{
    ensureOpen();
    int queued = 0;
    if (::ioctl(m_port->handle(), TIOCOUTQ, &queued) != 0)
        queued = 0;
    return int(m_port->bytesToWrite()) + queued;
}

void ComPort::setLine(ModemLine line, bool on)
{
    if (!Open())
        return;
    if (m_lineHook) {
        m_lineHook->setLine(line, on, m_bytesWritten);
        return;
    }
    // Devices without modem lines (pseudo-terminals) refuse these; that is fine.
    switch (line) {
    case ModemLine::Dtr:
        m_port->setDataTerminalReady(on);
        break;
    case ModemLine::Rts:
        m_port->setRequestToSend(on);
        break;
    case ModemLine::Break:
        m_port->setBreakEnabled(on);
        break;
    }
    m_port->clearError();
}

void ComPort::SetDtr(bool on)
{
    setLine(ModemLine::Dtr, on);
}

void ComPort::SetRts(bool on)
{
    setLine(ModemLine::Rts, on);
}

void ComPort::SetBreak(bool on)
{
    // Bytes still queued go out before the line is held at space.
    if (Open())
        m_port->flush();
    setLine(ModemLine::Break, on);
}

ModemStatus ComPort::modemStatus()
{
    if (!Open())
        return {};
    if (m_lineHook)
        return m_lineHook->status();
    const QSerialPort::PinoutSignals pins = m_port->pinoutSignals();
    m_port->clearError();
    return {pins.testFlag(QSerialPort::ClearToSendSignal), pins.testFlag(QSerialPort::DataSetReadySignal),
            pins.testFlag(QSerialPort::DataCarrierDetectSignal)};
}

void ComPort::Drain()
{
    if (!Open())
        return;
    m_port->flush();
    ::tcdrain(m_port->handle());
    m_port->clearError();
}

quint16 ComPort::AddDataTrigger(char terminator)
{
    ensureOpen();
    do
        ++m_lastTrigger;
    while (m_lastTrigger == 0 || m_triggers.contains(m_lastTrigger));
    m_triggers[m_lastTrigger] = terminator;
    return m_lastTrigger;
}

void ComPort::RemoveTrigger(quint16 handle)
{
    m_triggers.erase(handle);
}

void ComPort::deliverNotifications()
{
    // A handler may pump events: the bytes are handed out once.
    if (m_delivering)
        return;
    m_delivering = true;
    const auto done = qScopeGuard([this] { m_delivering = false; });
    while (Open() && m_port->bytesAvailable() > 0 && (OnTriggerAvail || OnTriggerData)) {
        const QByteArray waiting = m_port->peek(m_port->bytesAvailable());
        qsizetype end = waiting.size();
        quint16 fired = 0;
        for (qsizetype i = 0; i < waiting.size() && !fired; ++i)
            for (const auto &[handle, terminator] : m_triggers)
                if (waiting.at(i) == terminator) {
                    fired = handle;
                    end = i;
                    break;
                }
        if (end > 0) {
            // The bytes before a terminator first; it is looked at again after them.
            const qint64 before = m_port->bytesAvailable();
            if (OnTriggerAvail)
                OnTriggerAvail(int(end));
            if (!Open() || m_port->bytesAvailable() == before)
                break; // nobody took them: they stay for GetChar
            continue;
        }
        if (!fired)
            break;
        char terminator = 0;
        m_port->getChar(&terminator);
        if (OnTriggerData)
            OnTriggerData(fired);
    }
}

namespace {
// Blocking on the device only makes sense while time is real.
bool clockIsReal()
{
    return dynamic_cast<SystemClock *>(&currentClock()) != nullptr;
}
} // namespace

void ComPort::WaitForInput(int ms)
{
    if (ms <= 0 || !Open())
        return;
    if (!clockIsReal()) {
        currentClock().sleepMs(ms);
        return;
    }
    if (m_port->bytesAvailable() == 0) {
        m_port->waitForReadyRead(ms);
        checkDevice("read");
    }
}

void ComPort::WaitForOutput(int ms)
{
    if (ms <= 0 || !Open())
        return;
    if (clockIsReal() && m_port->bytesToWrite() > 0) {
        m_port->waitForBytesWritten(ms);
        checkDevice("write");
    } else {
        // The device's own queue has no wake-up; look again shortly.
        currentClock().sleepMs(std::min(ms, 1));
    }
}

} // namespace platform
