/*
 * Drives one serial port in two ways: as a byte channel for the framed protocols A and B, and as a
 * bit-level programming interface made from the modem lines. Requests are built by the two
 * encodeRequest functions and sent through Write; replies come back through ReadByte, collected by
 * a resumable state machine for A and by a single blocking call for B. The Isp methods all rest on
 * IspTransfer, and need IspEnable or IspSignatureProbe to have synchronised the controller first.
 * The flag m_open gates the line operations, and a port error refreshes it from the port itself.
 */
#include "firmwareupdater/core/SerialLink.h"

#include "platform/Clock.h"
#include "platform/IntegerText.h"

#include <QCoreApplication>

namespace {

constexpr quint8 kStx = 0x02;
constexpr quint8 kEtx = 0x03;
constexpr quint8 kEot = 0x04;
constexpr quint8 kEscape = 0x05;
constexpr quint8 kAckByte = 0x06;
constexpr quint8 kNakByte = 0x15;
constexpr int kRequestFrameSize = 32;
constexpr int kWriteTimeoutMs = 5000;
constexpr char kUpperDigits[] = "0123456789ABCDEF";

void appendHex(QByteArray &frame, quint8 value)
{
    frame.append(kUpperDigits[value >> 4]);
    frame.append(kUpperDigits[value & 0x0F]);
}

// The sum wraps at 256, and the result is what brings it back to zero: bytes 21 03 add up to 24,
// so the check value is DC.
quint8 twosComplementOfSum(QByteArrayView bytes)
{
    quint8 sum = 0;
    for (char c : bytes)
        sum += quint8(c);
    return quint8(0 - sum);
}

// One short wait of a poll loop: for input on the port, with events handled.
void pollPause(platform::ComPort &port)
{
    QCoreApplication::processEvents();
    port.WaitForInput(1);
}

} // namespace

// Measures elapsed time instead of counting sleeps, so a sleep that overruns does not add up over
// a long wait. With n at 0 it returns without sleeping.
void DelayMs(int n)
{
    platform::Clock &clock = platform::currentClock();
    const qint64 start = clock.nowMs();
    while (clock.elapsedSince(start) < n)
        clock.sleepMs(1);
}

QByteArray ProtocolA::encodeRequest(quint8 command, QByteArrayView data)
{
    // Thirteen bytes is the exact fit: STX, command, 26 hex digits, ETX, two check digits and EOT
    // make 32.
    if (data.size() > kMaxRequestData)
        return {};
    QByteArray frame;
    frame.reserve(kRequestFrameSize);
    frame.append(char(kStx));
    frame.append(char(command + 0x20));
    for (char c : data)
        appendHex(frame, quint8(c));
    frame.append(char(kEtx));
    // STX stays out of the sum and ETX is in it, matching what ReceiveA adds up. Command 1 without
    // data becomes 02 21 03, then the digits D and C, then 04.
    appendHex(frame, twosComplementOfSum(QByteArrayView(frame).sliced(1)));
    frame.append(char(kEot));
    return frame;
}

QByteArray ProtocolB::encodeRequest(char address, quint8 command, QByteArrayView data)
{
    QByteArray frame("\x04\x04", 2);
    frame.append(address);
    frame.append(address);
    // The check covers what follows from here, so the two 04 bytes and the doubled address are
    // left out. Replies differ: ReceiveB counts their address byte.
    const qsizetype checked = frame.size();
    frame.append(char(command + 0x20));
    frame.append(char(kStx));
    for (char c : data) {
        // Values below 06 include the framing codes, so a data byte 03 travels as 05 03 and cannot
        // be mistaken for the end of the frame. The escape byte is part of the checksum.
        if (quint8(c) < 0x06)
            frame.append(char(kEscape));
        frame.append(c);
    }
    frame.append(char(kEtx));
    appendHex(frame, twosComplementOfSum(QByteArrayView(frame).sliced(checked)));
    return frame;
}

QByteArray ProtocolB::wakeFrame()
{
    return encodeRequest('F', 0, QByteArrayView("\x55\xAA", 2));
}

CSerialLink::CSerialLink() = default;

CSerialLink::~CSerialLink()
{
    Close();
}

bool CSerialLink::Open(int port)
{
    Close();
    try {
        m_port.SetComNumber(port);
        m_port.SetOpen(true);
    } catch (const platform::EPortError &) {
        return false;
    }
    // Must be set before the calls below, because applyLine and SetDtr do nothing while the link
    // counts as closed.
    m_open = true;
    if (!SetLine7E1(2400)) {
        Close();
        return false;
    }
    SetDtr();
    return true;
}

void CSerialLink::Close()
{
    if (!m_open)
        return;
    // Comes before m_open is cleared, since ClearDtr ignores a closed link. The early return above
    // makes a second Close harmless, which the destructor and Open rely on.
    ClearDtr();
    try {
        m_port.FlushInBuffer();
        m_port.FlushOutBuffer();
    } catch (const platform::EPortError &) {
        // closed below whatever the device says
    }
    m_port.SetOpen(false);
    m_open = false;
}

bool CSerialLink::applyLine(int baud, int dataBits, platform::ComPort::Parity parity)
{
    if (!m_open)
        return false;
    try {
        m_port.SetBaud(baud);
        m_port.SetDataBits(dataBits);
        m_port.SetParity(parity);
    } catch (const platform::EPortError &) {
        // After an error the port's own state decides whether the link still counts as open. If
        // the device is gone, later calls do nothing instead of raising the error again.
        m_open = m_port.Open();
        return false;
    }
    return true;
}

bool CSerialLink::SetLine7E1(int baud)
{
    return applyLine(baud, 7, platform::ComPort::Parity::Even);
}

bool CSerialLink::SetLine8N1()
{
    return applyLine(38400, 8, platform::ComPort::Parity::None);
}

void CSerialLink::SetDtr()
{
    if (m_open)
        m_port.SetDtr(true);
}

void CSerialLink::ClearDtr()
{
    if (m_open)
        m_port.SetDtr(false);
}

void CSerialLink::SetRts()
{
    if (m_open)
        m_port.SetRts(true);
}

void CSerialLink::ClearRts()
{
    if (m_open)
        m_port.SetRts(false);
}

void CSerialLink::SetBreak()
{
    if (m_open)
        m_port.SetBreak(true);
}

void CSerialLink::ClearBreak()
{
    if (m_open)
        m_port.SetBreak(false);
}

void CSerialLink::PulseDtr()
{
    ClearDtr();
    DelayMs(10);
    SetDtr();
}

bool CSerialLink::modemDcd()
{
    return m_open && m_port.modemStatus().dcd;
}

// The cable is recognised by DCD following DTR: low after DTR drops, high after it rises. A DCD
// stuck high fails the first test and one stuck low fails the second. DTR is left low in the first
// case and raised otherwise.
bool CSerialLink::IsCableConnected()
{
    if (!m_open)
        return false;
    ClearDtr();
    DelayMs(20);
    if (modemDcd())
        return false;
    SetDtr();
    DelayMs(20);
    return modemDcd();
}

bool CSerialLink::IsDsrOn()
{
    return m_open && m_port.modemStatus().dsr;
}

// An empty result means no byte waiting, a closed link or a port error; a caller that must tell
// them apart checks m_open afterwards, as nextByte does.
std::optional<quint8> CSerialLink::ReadByte()
{
    if (!m_open)
        return std::nullopt;
    try {
        if (m_port.CharReady())
            return quint8(m_port.GetChar());
    } catch (const platform::EPortError &) {
        m_open = m_port.Open(); // a device that went away leaves the link closed
    }
    return std::nullopt;
}

void CSerialLink::Flush()
{
    if (m_open)
        m_port.Drain();
}

void CSerialLink::Write(QByteArrayView bytes)
{
    if (!m_open)
        return;
    try {
        platform::Clock &clock = platform::currentClock();
        const qint64 start = clock.nowMs();
        // Gives earlier output up to 5000 ms to leave the buffer. When the time runs out the new
        // block is handed over all the same.
        while (m_port.OutBuffUsed() > 0 && clock.elapsedSince(start) < kWriteTimeoutMs)
            m_port.WaitForOutput(1);
        m_port.PutBlock(bytes);
    } catch (const platform::EPortError &) {
        m_open = m_port.Open();
    }
}

void CSerialLink::SendA(quint8 command, QByteArrayView data)
{
    Write(ProtocolA::encodeRequest(command, data));
}

// States: 0 waits for STX, 1 takes the reply code, 2 and 3 the high and low digit of a data byte,
// 4 and 5 the check digits, 6 the EOT. The state lives in members, so a frame may arrive spread
// over several calls. False means either that more input is needed or that m_resultA now holds an
// answer or error.
bool CSerialLink::ReceiveA(bool reset)
{
    using namespace ProtocolA;
    if (reset) {
        m_stateA = 0;
        return false;
    }
    while (const std::optional<quint8> next = ReadByte()) {
        const quint8 byte = *next;
        const int digit = platform::hexDigitValue(QChar(byte));
        auto fail = [&](int code) {
            m_resultA = code;
            m_stateA = 0;
        };
        if (m_stateA > 6)
            m_stateA = 0;
        switch (m_stateA) {
        case 0:
            if (byte == kStx) {
                m_sumA = 0;
                m_stateA = 1;
            } else if (byte == kAckByte) {
                m_resultA = kAck;
            } else if (byte == kNakByte) {
                m_resultA = kNak;
            }
            break;
        case 1:
            if (byte < 0x20) {
                fail(kBadCode);
                break;
            }
            m_countA = 0;
            // The code travels with 0x20 added, as in the request, so a reply to command 5 arrives
            // as 25 and leaves 5 here.
            m_resultA = byte - 0x20;
            m_sumA = byte;
            m_stateA = 2;
            break;
        case 2:
        case 3:
            m_sumA += byte;
            if (byte == kEtx) {
                m_stateA = 4;
            } else if (digit < 0 || (m_stateA == 2 && m_countA == kReplyBufferSize)) {
                // The count is tested before the high digit is stored, so a thirteenth byte is
                // refused without touching memory behind m_dataA.
                fail(kFraming); // no hex digit, or more data than the reply buffer holds
            } else if (m_stateA == 2) {
                m_dataA[m_countA] = quint8(digit << 4);
                m_stateA = 3;
            } else {
                // The digits 4 and 1 first store 40 and then complete it to 41; the count moves on
                // only with the low digit.
                m_dataA[m_countA++] |= quint8(digit);
                m_stateA = 2;
            }
            break;
        case 4:
            if (digit < 0) {
                fail(kFraming);
                break;
            }
            m_checkHighA = quint8(digit);
            m_stateA = 5;
            break;
        case 5:
            // With a sum of 24 the two digits must read DC, the 8-bit negative of the sum.
            if (digit < 0)
                fail(kFraming);
            else if (quint8(m_checkHighA * 16 + digit) != quint8(0 - m_sumA))
                fail(kChecksum);
            else
                m_stateA = 6;
            break;
        case 6:
            // The state returns to 0 whether or not EOT follows, so the next call starts looking
            // for a new frame.
            m_stateA = 0;
            if (byte == kEot)
                return true;
            m_resultA = kNoEot;
            break;
        }
        // An answer or an error ends the caller's wait at once.
        if (m_resultA == kAck || (m_resultA <= kNak && m_resultA >= kNoEot))
            return false;
    }
    return false;
}

std::optional<QByteArray> CSerialLink::WaitReplyA(quint8 command)
{
    using namespace ProtocolA;
    // Preset to the command so that a change is noticeable: ReceiveA overwrites it with an ACK, an
    // error code or the reply's code.
    m_resultA = command;
    platform::Clock &clock = platform::currentClock();
    const qint64 start = clock.nowMs();
    for (;;) {
        const bool complete = ReceiveA();
        if (complete || m_resultA != command)
            break;
        // Tested after a receive pass, so bytes already waiting are still processed when the time
        // is up.
        if (clock.elapsedSince(start) > kReplyTimeoutMs)
            return std::nullopt;
        pollPause(m_port);
    }
    // An ACK yields an array that is present but empty, which callers can tell from the missing
    // value of a failure.
    if (m_resultA == kAck)
        return QByteArray();
    if (m_resultA >= kNoEot && m_resultA <= kNak)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char *>(m_dataA), m_countA);
}

void CSerialLink::SendB(char address, quint8 command, QByteArrayView data)
{
    // Drops leftovers of an earlier exchange; ReceiveB expects the first byte it reads to be the
    // address.
    while (ReadByte()) {
    }
    Write(ProtocolB::encodeRequest(address, command, data));
}

// Reads before looking at the deadline, so a byte that is already there is returned even when time
// has run out. A closed link ends the wait at once.
std::optional<quint8> CSerialLink::nextByte(qint64 deadlineMs)
{
    platform::Clock &clock = platform::currentClock();
    for (;;) {
        if (const std::optional<quint8> byte = ReadByte())
            return byte;
        if (!m_open || clock.nowMs() >= deadlineMs)
            return std::nullopt;
        pollPause(m_port);
    }
}

// One deadline covers the whole reply, not the gap between bytes. Zero is a valid result, a reply
// without data; on a negative code the array may hold the part received so far.
int CSerialLink::ReceiveB(char address, QByteArray &data, int maximum, int timeoutMs)
{
    using namespace ProtocolB;
    data.clear();
    const qint64 deadline = platform::currentClock().nowMs() + timeoutMs;
    quint8 sum = 0;
    // Adds whatever it reads to the sum, which therefore covers address, STX, escapes, data and
    // ETX. The check digits are read with nextByte to keep them out.
    auto take = [&]() {
        const std::optional<quint8> byte = nextByte(deadline);
        if (byte)
            sum += *byte;
        return byte;
    };
    std::optional<quint8> byte = take();
    if (!byte)
        return kTimeout;
    if (*byte != quint8(address))
        return kWrongAddress;
    if (!(byte = take()))
        return kTimeout;
    if (*byte != kStx)
        return kFraming;
    for (;;) {
        if (!(byte = take()))
            return kTimeout;
        if (*byte == kEtx)
            break;
        // The byte after an escape replaces it and skips the ETX test, so 05 03 stores 03 and the
        // loop goes on.
        if (*byte == kEscape && !(byte = take()))
            return kTimeout;
        // Checked before the append, so a reply of exactly maximum bytes is accepted.
        if (data.size() == maximum)
            return kTooLong;
        data.append(char(*byte));
    }
    const quint8 expected = quint8(0 - sum);
    int check = 0;
    for (int i = 0; i < 2; ++i) {
        if (!(byte = nextByte(deadline)))
            return kTimeout;
        const int digit = platform::hexDigitValue(QChar(*byte));
        if (digit < 0)
            return kFraming;
        check = check * 16 + digit;
    }
    if (check != expected)
        return kChecksum;
    return int(data.size());
}

void CSerialLink::SendWakeFrame()
{
    Write(ProtocolB::wakeFrame());
    DelayMs(50);
}

void CSerialLink::ispPause()
{
    // A busy count, not a sleep: the bit rate is set by the line operations.
    volatile int count = m_ispPauseCount;
    // The volatile counter obliges the compiler to carry out the reads and stores, so the loop is
    // not optimised away.
    while (count > 0)
        count = count - 1;
}

void CSerialLink::ispClockPulse()
{
    ClearRts();
    ispPause();
    SetRts();
    ispPause();
}

// Shifts eight bits out and in together. The data level is set while the clock is still high and
// gets a pause before RTS falls; CTS is read after a second pause. Sending AC (10101100) clears
// break for bits 7, 5, 3 and 2. On a closed link nothing is sampled and the result is 0.
quint8 CSerialLink::IspTransfer(quint8 out)
{
    quint8 received = 0;
    for (int bit = 7; bit >= 0; --bit) {
        received = quint8(received << 1);
        if (out & (1 << bit))
            ClearBreak();
        else
            SetBreak();
        ispPause();
        ClearRts();
        ispPause();
        if (m_open) {
            if (!m_port.modemStatus().cts)
                received += 1;
            SetRts();
        }
    }
    return received;
}

quint8 CSerialLink::IspCommand(quint8 b1, quint8 b2, quint8 b3, quint8 b4)
{
    IspTransfer(b1);
    IspTransfer(b2);
    IspTransfer(b3);
    return IspTransfer(b4);
}

namespace {
constexpr int kIspAttempts = 32;
constexpr int kIspWriteWaitMs = 3;
constexpr int kIspSlowWriteWaitMs = 50; // values 7F and 80 cannot be told from a busy read
constexpr int kIspPollMs = 50;
} // namespace

bool CSerialLink::IspEnable(quint8 signature[3])
{
    for (int attempt = 0; attempt < kIspAttempts; ++attempt) {
        IspTransfer(0xAC);
        IspTransfer(0x53);
        const quint8 echo = IspTransfer(0x00);
        // The fourth byte is sent before the echo is judged, so that the controller has received a
        // whole instruction either way.
        IspTransfer(0x00);
        if (echo == 0x53) {
            for (quint8 i = 0; i < 3; ++i)
                signature[i] = IspCommand(0x30, 0x00, i, i);
            return true;
        }
        // One extra clock moves the controller's bit position by one against ours. The 32 tries
        // thus step through the 32 bits of an instruction until both sides agree on where it
        // starts.
        ispClockPulse();
    }
    return false;
}

// Judges by the first signature byte alone, without testing the echo. Answer 00 counts as a result
// of its own: ProgramClassic expects it after locking the controller.
int CSerialLink::IspSignatureProbe()
{
    for (int attempt = 0; attempt < kIspAttempts; ++attempt) {
        IspCommand(0xAC, 0x53, 0x00, 0x00);
        const quint8 answer = IspCommand(0x30, 0x00, 0x00, 0x00);
        if (answer == 0x1E)
            return 1;
        if (answer == 0x00)
            return 2;
        ispClockPulse();
    }
    return 0;
}

quint8 CSerialLink::ispPollWrite(quint8 value, quint8 readOp, int addressHigh, int addressLow)
{
    DelayMs(value == 0x7F || value == 0x80 ? kIspSlowWriteWaitMs : kIspWriteWaitMs);
    platform::Clock &clock = platform::currentClock();
    const qint64 start = clock.nowMs();
    for (;;) {
        const quint8 readBack = IspCommand(readOp, quint8(addressHigh), quint8(addressLow), 0x00);
        if (readBack == value)
            return readBack;
        // Past the deadline one last read decides. Its value is returned even if it is wrong, so
        // the caller must compare it with what was written.
        if (clock.elapsedSince(start) > kIspPollMs)
            return IspCommand(readOp, quint8(addressHigh), quint8(addressLow), 0x00);
        clock.sleepMs(1);
    }
}

quint8 CSerialLink::IspWriteFlashByte(bool low, int byteOffset, quint8 value)
{
    // Flash is addressed in words, so the byte offset is halved: offset 1234 hex is word 091A,
    // sent as 09 and 1A. The lowest bit drops out, and the low flag chooses the half of the word.
    const quint8 high = quint8(byteOffset >> 9);
    const quint8 lowAddress = quint8(byteOffset >> 1);
    IspCommand(low ? 0x40 : 0x48, high, lowAddress, value);
    return ispPollWrite(value, low ? 0x20 : 0x28, high, lowAddress);
}

quint8 CSerialLink::IspWriteEepromByte(int address, quint8 value)
{
    // Unlike flash, this memory is addressed by byte, so the address is split without halving.
    IspCommand(0xC0, quint8(address >> 8), quint8(address), value);
    return ispPollWrite(value, 0xA0, address >> 8, address & 0xFF);
}

quint8 CSerialLink::IspReadFlashByte(bool low, int byteOffset)
{
    return IspCommand(low ? 0x20 : 0x28, quint8(byteOffset >> 9), quint8(byteOffset >> 1), 0x00);
}

quint8 CSerialLink::IspReadFlashPaged(bool high, int page, int word)
{
    // Two pages of 128 words share one high address byte: page 511, word 5 gives high 255 and low
    // 128 + 5 = 133.
    return IspCommand(high ? 0x28 : 0x20, quint8(page / 2), quint8(((page % 2) * 128 + word) % 256), 0x00);
}
