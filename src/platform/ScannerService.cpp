/*
 * Reads barcodes from the device files named in the settings and reports each one as XML through
 * the BarcodeEvent signal. Open has to succeed first, as GetScanners and ExecCommand refuse while
 * m_open is false. A pull-trigger command names a scanner id; startListening looks it up, opens
 * the device and stores it in m_listener, the one listener that all scanners share. The event loop
 * then calls readDevice, which gathers bytes until a line is complete, going through
 * KeyboardDecoder for key events. finishReading drops the listener before it emits, so the next
 * barcode needs another trigger.
 */
#include "platform/ScannerService.h"

#include "platform/RegIniFile.h"

#include <QFileInfo>
#include <QSocketNotifier>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstring>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

struct ConfiguredScanner {
    QString id;
    QString device;
};

// Reads the settings anew on each call. An entry whose device path does not exist at that moment
// is left out, so it is neither listed nor open to a trigger.
QList<ConfiguredScanner> configuredScanners()
{
    const TRegIniFile settings(ScannerService::settingsKey());
    QStringList ids;
    settings.ReadSection(ScannerService::settingsSection(), ids);
    QList<ConfiguredScanner> scanners;
    for (const QString &id : ids) {
        // Looked up by the name exactly as stored; only the id put in the result is trimmed.
        const QString device = settings.ReadString(ScannerService::settingsSection(), id, QString()).trimmed();
        if (!id.trimmed().isEmpty() && !device.isEmpty() && QFileInfo::exists(device))
            scanners.append({id.trimmed(), device});
    }
    return scanners;
}

// The text of the first element of that name in xml; empty when none.
QString elementText(const QString &xml, const QString &name)
{
    QXmlStreamReader reader(xml);
    // Malformed XML ends the loop as well, since atEnd() turns true on an error.
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name)
            return reader.readElementText().trimmed();
    return QString();
}

// Writes each byte as two hex digits: "J1" becomes "0x4A 0x31". The cast to quint8 keeps bytes
// above 0x7F from turning negative where char is signed.
QString dataLabelOf(const QByteArray &bytes)
{
    QStringList hex;
    for (const char byte : bytes)
        hex << QStringLiteral("0x") + QStringLiteral("%1").arg(quint8(byte), 2, 16, QLatin1Char('0')).toUpper();
    return hex.join(QLatin1Char(' '));
}

// What an evdev device calls itself; empty for other devices.
QString evdevName(int fd)
{
    // Zeroed and offered to ioctl one byte short, so the name is terminated even when it fills the
    // buffer.
    char name[256] = {};
    if (::ioctl(fd, EVIOCGNAME(sizeof name - 1), name) < 0)
        return QString();
    return QString::fromUtf8(name);
}

} // namespace

// One scanner being listened to after a trigger.
struct ScannerService::Listener {
    QString scannerId;
    int fd = -1;
    bool keyboard = true; // evdev records; else characters from a tty
    std::unique_ptr<QSocketNotifier> notifier;
    // Lives with the listener, so a partial reading is dropped together with it.
    QByteArray pending;   // a partial record or line
    KeyboardDecoder decoder;

    ~Listener()
    {
        // The notifier must go before the descriptor is closed, or Qt would go on watching a
        // number that the next open may reuse.
        notifier.reset();
        if (fd >= 0) {
            if (keyboard)
                ::ioctl(fd, EVIOCGRAB, 0);
            ::close(fd);
        }
    }
};

ScannerService::ScannerService(QObject *owner)
    : QObject(owner)
{
}

// Defined here because destroying m_listener needs the complete Listener type.
ScannerService::~ScannerService() = default;

QString ScannerService::settingsKey()
{
    return QStringLiteral("Software\\Vextron\\Barcode");
}

QString ScannerService::settingsSection()
{
    return QStringLiteral("USB Scanners");
}

void ScannerService::Connect()
{
}

void ScannerService::Open(int /*appHandle*/, std::span<const short> scannerTypes, int &status)
{
    // Any non-empty list opens the service; which types it holds makes no difference.
    m_open = !scannerTypes.empty();
    status = m_open ? kStatusSuccess : kStatusFailure;
}

void ScannerService::Close(int /*appHandle*/, int &status)
{
    // Releases the grab and the descriptor of a reading still awaited.
    m_listener.reset();
    m_open = false;
    status = kStatusSuccess;
}

void ScannerService::GetScanners(short &count, std::span<short> scannerIds, QString &outXml, int &status)
{
    count = 0;
    outXml.clear();
    if (!m_open) {
        status = kStatusFailure;
        return;
    }
    QXmlStreamWriter xml(&outXml);
    xml.writeStartElement(QStringLiteral("scanners"));
    for (const ConfiguredScanner &scanner : configuredScanners()) {
        // count goes on past the end of scannerIds: three scanners and room for two give count 3,
        // two ids filled in and three elements in the XML. An id that is no number in the range of
        // short is stored as 0, while the XML keeps its text.
        if (size_t(count) < scannerIds.size())
            scannerIds[size_t(count)] = short(scanner.id.toShort());
        ++count;
        QString model = QFileInfo(scanner.device).fileName();
        // Opened only to ask for the name, without blocking; when this fails the file name remains
        // as the model.
        const int fd = ::open(QFile::encodeName(scanner.device).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            const QString name = evdevName(fd);
            if (!name.isEmpty())
                model = name;
            ::close(fd);
        }
        xml.writeStartElement(QStringLiteral("scanner"));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("SNAPI"));
        xml.writeTextElement(QStringLiteral("scannerID"), scanner.id);
        xml.writeTextElement(QStringLiteral("serialnumber"), scanner.device);
        xml.writeTextElement(QStringLiteral("modelnumber"), model);
        xml.writeTextElement(QStringLiteral("firmware"), QString());
        xml.writeEndElement();
    }
    xml.writeEndElement();
    status = kStatusSuccess;
}

void ScannerService::ExecCommand(int opcode, const QString &inXml, QString &outXml, int &status)
{
    outXml.clear();
    // Stands for a closed service and for opcodes not handled below.
    status = kStatusFailure;
    if (!m_open)
        return;
    if (opcode == kRegisterForEvents) {
        status = kStatusSuccess;
    } else if (opcode == kPullTrigger) {
        startListening(elementText(inXml, QStringLiteral("scannerID")), status);
    }
}

void ScannerService::startListening(const QString &scannerId, int &status)
{
    status = kStatusNoScanner;
    for (const ConfiguredScanner &scanner : configuredScanners()) {
        if (scanner.id != scannerId)
            continue;
        // A repeated trigger keeps the running listener and whatever it has gathered so far.
        if (m_listener && m_listener->scannerId == scannerId) {
            status = kStatusSuccess; // already listening
            return;
        }
        // The former scanner is let go before the new one is opened, so a failure below leaves no
        // listener at all.
        m_listener.reset();
        struct stat info {};
        const QByteArray path = QFile::encodeName(scanner.device);
        if (::stat(path.constData(), &info) != 0) {
            status = kStatusFailure;
            return;
        }
        // A FIFO opened for reading and writing never reports its end while
        // no writer has it open.
        const int mode = S_ISFIFO(info.st_mode) ? O_RDWR : O_RDONLY;
        // Non-blocking because readDevice runs in the event loop; O_NOCTTY keeps a serial scanner
        // from becoming the controlling terminal.
        const int fd = ::open(path.constData(), mode | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            status = kStatusFailure;
            return;
        }
        auto listener = std::make_unique<Listener>();
        listener->scannerId = scannerId;
        listener->fd = fd;
        // Whatever is not a terminal, a FIFO included, is read as evdev records.
        listener->keyboard = !::isatty(fd);
        if (listener->keyboard) {
            // Keeps the scanner's keys from typing into the desktop meanwhile.
            ::ioctl(fd, EVIOCGRAB, 1);
        } else {
            // Raw mode delivers characters without waiting for a full line and leaves a carriage
            // return untranslated.
            termios line {};
            if (::tcgetattr(fd, &line) == 0) {
                ::cfmakeraw(&line);
                ::tcsetattr(fd, TCSANOW, &line);
            }
        }
        listener->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(listener->notifier.get(), &QSocketNotifier::activated, this, &ScannerService::readDevice);
        m_listener = std::move(listener);
        status = kStatusSuccess;
        return;
    }
}

void ScannerService::readDevice()
{
    if (!m_listener)
        return;
    char buffer[512];
    const ssize_t got = ::read(m_listener->fd, buffer, sizeof buffer);
    if (got <= 0) {
        // An interrupted read or one without data is no loss of the device; listening goes on.
        if (got == 0 || (errno != EAGAIN && errno != EINTR))
            m_listener.reset(); // the device went away
        return;
    }
    Listener &listener = *m_listener;
    listener.pending.append(buffer, got);
    if (listener.keyboard) {
        constexpr qsizetype kRecord = sizeof(input_event);
        qsizetype at = 0;
        // Decodes whole records only. With records of 24 bytes, 60 pending bytes give two records
        // and leave 12 for the next call.
        for (; at + kRecord <= listener.pending.size(); at += kRecord) {
            input_event event {};
            // Copied out because the byte buffer need not be aligned for input_event.
            std::memcpy(&event, listener.pending.constData() + at, sizeof event);
            if (listener.decoder.feed(event.type, event.code, event.value)) {
                const QByteArray label = listener.decoder.takeLine();
                if (!label.isEmpty()) {
                    // Destroys the listener, so neither the reference nor its buffer may be
                    // touched afterwards.
                    finishReading(label);
                    return;
                }
            }
        }
        listener.pending.remove(0, at);
        return;
    }
    for (;;) {
        // A carriage return is looked for first: "123\r\n" is cut at it and gives "123".
        const qsizetype end = listener.pending.indexOf('\r') >= 0 ? listener.pending.indexOf('\r')
                                                                   : listener.pending.indexOf('\n');
        if (end < 0)
            return;
        const QByteArray label = listener.pending.left(end).trimmed();
        listener.pending.remove(0, end + 1);
        // Empty lines do not use up the trigger.
        if (!label.isEmpty()) {
            finishReading(label);
            return;
        }
    }
}

void ScannerService::finishReading(const QByteArray &label)
{
    // Copied before the reset frees it.
    const QString scannerId = m_listener->scannerId;
    // Done before the signal, so a connected slot can pull the trigger again at once.
    m_listener.reset(); // one reading per trigger
    QString scanData;
    QXmlStreamWriter xml(&scanData);
    xml.writeStartElement(QStringLiteral("outArgs"));
    xml.writeTextElement(QStringLiteral("scannerID"), scannerId);
    xml.writeStartElement(QStringLiteral("arg-xml"));
    xml.writeStartElement(QStringLiteral("scandata"));
    xml.writeTextElement(QStringLiteral("scannerID"), scannerId);
    xml.writeTextElement(QStringLiteral("datalabel"), dataLabelOf(label));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    emit BarcodeEvent(kScanEvent, scanData);
}

// Takes one key event and returns true only when Enter is pressed; the characters before it wait
// in m_line for takeLine. Shift down, A down, shift up, 1 down, Enter down gives "A1".
bool KeyboardDecoder::feed(quint16 type, quint16 code, qint32 value)
{
    if (type != EV_KEY)
        return false;
    if (code == KEY_LEFTSHIFT || code == KEY_RIGHTSHIFT) {
        // Must come before the test for presses below, as the release has to clear the flag.
        m_shift = value != 0;
        return false;
    }
    if (value != 1)
        return false; // releases and repeats
    if (code == KEY_ENTER || code == KEY_KPENTER)
        return true;
    // Plain and shifted characters of the US layout by key code.
    static constexpr struct {
        quint16 code;
        char plain;
        char shifted;
    } kKeys[] = {
        {KEY_1, '1', '!'}, {KEY_2, '2', '@'}, {KEY_3, '3', '#'}, {KEY_4, '4', '$'}, {KEY_5, '5', '%'},
        {KEY_6, '6', '^'}, {KEY_7, '7', '&'}, {KEY_8, '8', '*'}, {KEY_9, '9', '('}, {KEY_0, '0', ')'},
        {KEY_MINUS, '-', '_'}, {KEY_EQUAL, '=', '+'}, {KEY_Q, 'q', 'Q'}, {KEY_W, 'w', 'W'}, {KEY_E, 'e', 'E'},
        {KEY_R, 'r', 'R'}, {KEY_T, 't', 'T'}, {KEY_Y, 'y', 'Y'}, {KEY_U, 'u', 'U'}, {KEY_I, 'i', 'I'},
        {KEY_O, 'o', 'O'}, {KEY_P, 'p', 'P'}, {KEY_LEFTBRACE, '[', '{'}, {KEY_RIGHTBRACE, ']', '}'},
        {KEY_A, 'a', 'A'}, {KEY_S, 's', 'S'}, {KEY_D, 'd', 'D'}, {KEY_F, 'f', 'F'}, {KEY_G, 'g', 'G'},
        {KEY_H, 'h', 'H'}, {KEY_J, 'j', 'J'}, {KEY_K, 'k', 'K'}, {KEY_L, 'l', 'L'}, {KEY_SEMICOLON, ';', ':'},
        {KEY_APOSTROPHE, '\'', '"'}, {KEY_GRAVE, '`', '~'}, {KEY_BACKSLASH, '\\', '|'}, {KEY_Z, 'z', 'Z'},
        {KEY_X, 'x', 'X'}, {KEY_C, 'c', 'C'}, {KEY_V, 'v', 'V'}, {KEY_B, 'b', 'B'}, {KEY_N, 'n', 'N'},
        {KEY_M, 'm', 'M'}, {KEY_COMMA, ',', '<'}, {KEY_DOT, '.', '>'}, {KEY_SLASH, '/', '?'},
        {KEY_SPACE, ' ', ' '}, {KEY_KPASTERISK, '*', '*'}, {KEY_KPMINUS, '-', '-'}, {KEY_KPPLUS, '+', '+'},
    };
    // A key missing from the table adds nothing to the line.
    for (const auto &key : kKeys)
        if (key.code == code) {
            m_line.append(m_shift ? key.shifted : key.plain);
            break;
        }
    return false;
}

QByteArray KeyboardDecoder::takeLine()
{
    QByteArray line;
    // Leaves m_line empty for the next line; the shift state is kept.
    line.swap(m_line);
    return line;
}

} // namespace platform
