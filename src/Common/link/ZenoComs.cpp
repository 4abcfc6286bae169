/*
 * Runs request and reply exchanges with programmers over a serial port, along with an unaddressed
 * text mode, a barcode read and a debug log. WaitForAck and WaitForData are the retry loops: each
 * attempt sends a frame with SendMessageW and collects the answer with GetResponse, which feeds a
 * ReplyReceiver. A time-out leaves a guard for that address in m_pendingGuards, and the next send
 * to it first waits for a quiet line so that a late reply is not taken for the new one. Waits run
 * in short slices that watch m_abort or a deadline.
 */
#include "Common/link/ZenoComs.h"

#include "Common/link/ReplyReceiver.h"

#include "Common/UtilsVCL.h"
#include "Common/ZenoInfo.h"
#include "platform/Ansi.h"
#include "platform/Clock.h"
#include "platform/DelphiFormat.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <sched.h>

namespace {

using zenolink::kEscape;
using zenolink::kEot;
using zenolink::kEtx;
using zenolink::kStx;
using zenolink::ReplyReceiver;
constexpr quint8 kAck = 0x06;
constexpr quint8 kNack = 0x15;
constexpr quint8 kCommandOffset = 0x20;

constexpr int kOutputWaitMs = 400;
constexpr int kLongPassMs = 50;
// Short slices let a wait notice m_abort or newly handled events within a few milliseconds.
constexpr int kIdleSliceMs = 5; // longest wait for input between event pumps
constexpr int kMaxStopBursts = 5;
constexpr int kTextAnswerWaitMs = 1000;
constexpr int kTextTries = 2;
constexpr int kBarcodePollDelayMs = 3 * 55; // three clock ticks
constexpr int kBarcodeReadyBit = 0x04;
constexpr int kBarcodeStatusSize = 6;
constexpr int kPassthroughBufferSize = 1024;

const QString kLogTimeFormat = QStringLiteral("ddddd\thh:nn:ss:zzz");
const QString kDefaultLogFile = QStringLiteral("Debug_%s.txt");
// Marks where the date goes in a log file name. It is replaced by position, never through a format
// call.
const QString kDatePlaceholder = QStringLiteral("%s");

// Requests to these two addresses get no reply, so the exchange loops send them once and do not
// wait.
bool isBroadcast(char address)
{
    return address == ';' || address == ':';
}

QString logTime()
{
    return platform::FormatDateTime(kLogTimeFormat, QDateTime::currentDateTime());
}

QByteArray hexByte(quint8 byte)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray text(2, '0');
    text[0] = digits[byte >> 4];
    text[1] = digits[byte & 0x0F];
    return text;
}

// Shared by all links and read only in the constructor: a change through SetBindsProcess affects
// links created later and does not undo a binding already made.
std::atomic<bool> g_bindsProcess{true};

// The link keeps its process on the first processor. On Linux the mask holds
// for the calling thread and for the threads it starts afterwards.
void bindToFirstProcessor()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(0, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) {
        // A refused binding only sounds the bell on stderr; the link is still constructed and
        // usable.
        std::fputc('\a', stderr);
        std::fflush(stderr);
    }
}

// Request frame in a fixed buffer; size() is 0 when the data does not fit.
class RequestFrame {
public:
    // Command 1 to address 0x41 without data gives 04 04 41 41 21 02 03 and then the digits DA,
    // since 0x21 + 0x02 + 0x03 = 0x26 and 0 - 0x26 = 0xDA. Unlike the sum of a reply, this one
    // leaves the address out.
    RequestFrame(char address, quint8 command, QByteArrayView data)
    {
        const quint8 commandByte = quint8(command + kCommandOffset);
        append(kEot);
        append(kEot);
        append(quint8(address));
        append(quint8(address));
        append(commandByte);
        append(kStx);
        quint8 sum = quint8(commandByte + kStx);
        for (char c : data) {
            const quint8 byte = quint8(c);
            // Values 0 to 5 include the framing bytes, so they travel behind an escape, and both
            // bytes enter the sum. Data 0x03 is sent as 05 03 and adds 8.
            if (byte <= kEscape) {
                append(kEscape);
                sum += kEscape;
            }
            append(byte);
            sum += byte;
        }
        append(kEtx);
        sum += kEtx;
        const QByteArray digits = hexByte(quint8(0 - sum));
        append(quint8(digits[0]));
        append(quint8(digits[1]));
        // A cut-off frame must never be sent, so an overflow empties it and fits() then reports
        // false.
        if (m_overflow)
            m_size = 0;
    }

    QByteArrayView bytes() const { return QByteArrayView(m_bytes.data(), m_size); }
    bool fits() const { return m_size > 0; }

private:
    void append(quint8 byte)
    {
        // After an overflow further bytes are ignored, which lets the constructor run to its end
        // without checking each append.
        if (m_size == int(m_bytes.size()))
            m_overflow = true;
        else
            m_bytes[size_t(m_size++)] = byte;
    }

    std::array<quint8, TZenoComs::kFrameCapacity> m_bytes{};
    int m_size = 0;
    bool m_overflow = false;
};

// Indexed by command code, so the order is fixed and a code without a name needs its nullptr
// entry.
const char *const kCommandNames[] = {
    "RESET_ZENO", "SYSTEM_STATUS", "CLEAR_COMMS_ERRORS", "RESET_ERRORS", "LOAD_CONFIG",
    "PAGE_WRITE", "PAGE_READ", "EEPROM_WRITE", "EEPROM_READ", "FLASH_TEST", "TARGET_IO_READ",
    "TARGET_IO_WRITE", "TARGET_ON", "TARGET_SENSE", "TARGET_INIT_SPI", "PRE_TARGET_ERASE",
    "TARGET_ERASE", "TARGET_BLANKCHK", "TARGET_PROG", "TARGET_FUSE", "TARGET_LOCK",
    "TARGET_AUTOPROG", "COMMS_PASSTHROUGH_INIT", "COMMS_PASSTHROUGH_WRITE",
    "COMMS_PASSTHROUGH_READ", "COMMS_PASSTHROUGH_END", "TIME_ELAPSED", "TIME_RESET",
    "SUPPLY_CURRENT", "VERSION", "NIMB_FLASH_WRITE", "NIMB_FLASH_READ", "NIMB_EEPROM_WRITE",
    "NIMB_EEPROM_READ", "NIMB_SET_ADDRESS", "NIMB_FUSE_READ", "NIMB_FUSE_WRITE", "NIMB_LOCK_READ",
    "NIMB_LOCK_WRITE", "NIMB_ISP_INIT", "NIMB_SIGNATURE_READ", "NIMB_FLASH_CHECKSUM",
    "NIMB_EEPROM_CHECKSUM", "NIMB_READ_ADDRESS", "NIMB_PRE_PROGRAMING_MODE", "NIMB_OSCAL_READ",
    "GO_NIMBO_MODE", "TEST_EXT_FLASH", "READ_DIAGNOSTICS", "READ_TOP_FLASH", nullptr,
    "GO_WAIT_DISCONNECT", "READ_A2D_VALUE", "NIMB_POLLED_EEPROM_WRITE", "NIMB_POLLED_FLASH_WRITE",
    "TEST_MODE_EEPROM_WRITE", "FORCE_GO_WAIT_DISCONNECT", "DIRECT_SPI_IO", "REBOOT_ME",
    "GO_IMMEDIATE_PROG", "GO_AUTO_INIT", "CHANGE_BAUD_RATE", "SETUP_PSU_CAL", "ADJUST_PSU_VALUE",
    "AUTO_CALIBRATE_PSU", "STORE_ABSOLUTE_PSU_CAL", "SETUP_VPP_CAL", "ADJUST_VPP_VALUE",
    "AUTO_CALIBRATE_VPP", "STORE_ABSOLUTE_VPP_CAL", "STORE_GID", "FAST_COMMS_NIMB_FLASH_WRITE",
    "FAST_COMMS_NIMB_EEPROM_WRITE", "NIMB_READ_PAGE_LOCK_BITS", "LOAD_LOWER_PAGE_PRE_FLASH_WRITE",
    "READ_UPPER_PAGE_POST_FLASH_READ", "LOAD_EXTRA_CONFIG_DATA", "CONTROL_MUX",
    "BROADCAST_CONTROL", "PAGE_WRITE_264", "PAGE_READ_264", "SET_PROGRAMMER_PAGE_MODE",
    "READ_AMS_CORDIC", "WRITE_TARGET_RAM", "READ_TARGET_RAM",
};
// Catches a missing or extra entry at compile time, but not two entries that changed places.
static_assert(std::size(kCommandNames) == READ_TARGET_RAM + 1);

struct CodeText {
    quint8 code;
    const char *text;
};

// The codes have gaps, so GetSystemError searches this table instead of indexing it.
const CodeText kSystemErrors[] = {
    {10, "System has re-booted!"},
    {11, "Programmer Controlled Target Power Supply - D/A voltage setup failed"},
    {12, "Controlled Target Power Supply - Output FET switch cannot be turned on"},
    {13, "External Flash CRC check failed"},
    {14, "Project configuration is bad"},
    {18, "Bad run-time value of the system state machine"},
    {30, "EEPROM I/O physical timeout!"},
    {31, "EEPROM SDA line is locked low!"},
    {32, "EEPROM I/O retries exceeded!"},
    {33, "EEPROM internal write still active!"},
    {34, "EEPROM Fn() Read address invalid!"},
    {35, "EEPROM Fn() Write address invalid!"},
    {36, "Internal FLASH Program fail!"},
    {37, "Internal FLASH Verify fail!"},
    {38, "Internal FLASH Timeout!"},
    {40, "Entering programming mode - FAIL"},
    {41, "Incorrect target signature"},
    {42, "Invalid micro-type specified in project"},
    {43, "Target device is locked"},
    {44, "Pre Fuse write failed"},
    {45, "Post Erase Fuse bit program failure"},
    {46, "Flash memory is not blank"},
    {47, "Flash memory program failure"},
    {48, "EEPROM memory is not blank"},
    {49, "EEPROM memory program failure"},
    {51, "Lock bit programming verify failure"},
    {54, "Programmer Controlled Target Power Supply - Output current too high"},
    {55, "Programmer Controlled Target Power Supply - Voltage outside specified limits"},
    {56, "Flash Verify Failure"},
    {57, "EEPROM Verify Failure"},
    {58, "Target Run Timeout"},
    {59, "Target Flash CRC Failed"},
    {60, "Insufficent Data"},
    {61, "Incorrect Data"},
    {62, "NIMB Fuse Program Failure"},
    {63, "PSU Discharge Time Exceeded"},
    {64, "Target Voltage measured is outside of the range specified in the project"},
};

// Indexed by state code; empty entries have no text.
const char *const kSystemStates[] = {
    "Programmer is Dormant", "Programmer is waiting", "Target sense phase 1 power-up",
    "Preparing to power up target", "Target sensing mode", "Applying power to target",
    "Executing Pre-programming state machine sequence",
    "Initialising Pre-programming state machine sequence", "Pre Erase Fuse Write 1",
    "Pre Erase Fuse Write 2", "Pre Erase Fuse Write 3", "Save EEPROM", "Save FLASH",
    "Erasing the target", "Pause after erase", "Checking if un-locked", "Post Erase Fuse Write 1",
    "Post Erase Fuse Write 2", "Post Erase Fuse Write 3", "Restore EEPROM", "Restore FLASH",
    "Flash memory blank check", "EEPROM data memory blank check", "Programming Flash memory",
    "Programming EEPROM data", "Oscillator Calibration Write", "Writing fuse 1", "Writing fuse 2",
    nullptr, "Writing Lock 1", "Writing Lock 2", "Enabling auto programming mode",
    "Communication pass through to target", "Nimbo mode", "Computing Flash Checksum",
    "Computing EEPROM Checksum",
    "Configuring programmer for automatic Pre-programming state machine",
    "Waiting for disconnection", "Waiting for target to run", "Waiting for target to disconnect",
    "Flood filling external HH1 Flash", "Verifying CRC", "Polled EEPROM Write", "Polled FLASH Write",
    nullptr, "Quick Entry Auto Program", "PSU Calibration", "Auto PSU Calibration",
    "Vpp Calibration",
};

} // namespace

TZenoComs::TZenoComs(QObject *owner)
    : platform::ComPort(owner), m_logFile(kDefaultLogFile), m_logDatePos(kDefaultLogFile.indexOf(kDatePlaceholder))
{
    SetStopbits(1);
    if (g_bindsProcess.load())
        bindToFirstProcessor();
}

TZenoComs::~TZenoComs() = default;

void TZenoComs::SetBindsProcess(bool on)
{
    g_bindsProcess.store(on);
}

// ---------------------------------------------------------------------------
// Exchanges

void TZenoComs::pumpEvents()
{
    platform::currentClock().sleepMs(0);
}

// With dumpIt, up to kRawReplyCapacity waiting bytes are read out and logged first; whatever is
// left is then flushed unseen.
void TZenoComs::discardInput(bool dumpIt)
{
    if (dumpIt) {
        QByteArray waiting;
        while (waiting.size() < kRawReplyCapacity && CharReady())
            waiting.append(GetChar());
        LogDebug(lkInputFlush, 0, 0, waiting, 0, 0);
    }
    FlushInBuffer();
}

// Called before each send to the address. Returns at once unless the last exchanges left a guard
// for it.
void TZenoComs::waitForQuietLine(char address)
{
    const auto pending = m_pendingGuards.find(address);
    if (pending == m_pendingGuards.end())
        return;
    // Copied because the erase invalidates the iterator. The guard is used up here, even if
    // m_abort cuts the wait short.
    const TPendingGuard guard = pending->second;
    m_pendingGuards.erase(pending);
    waitForQuiet(guard);
}

void TZenoComs::waitForQuietLines()
{
    if (m_pendingGuards.empty())
        return;
    const auto ends = [](const auto &a, const auto &b) {
        return a.second.quietSinceMs + a.second.lengthMs < b.second.quietSinceMs + b.second.lengthMs;
    };
    // Waiting for the guard that ends last covers the others. One quiet since 1000 for 600 ms ends
    // at 1600 and wins over one quiet since 1200 for 300 ms, which ends at 1500.
    const TPendingGuard last = std::max_element(m_pendingGuards.begin(), m_pendingGuards.end(), ends)->second;
    m_pendingGuards.clear();
    waitForQuiet(last);
}

// Returns once the line has been silent for the whole guard, or on m_abort. With a guard of 200 ms
// and 150 ms of silence already passed, 50 ms remain; a byte arriving in that time starts the full
// 200 ms again. Bytes read here are dropped and appear only in the debug log.
void TZenoComs::waitForQuiet(const TPendingGuard &guard)
{
    const qint64 guardMs = guard.lengthMs;
    qint64 quietSinceMs = guard.quietSinceMs;
    platform::Clock &clock = platform::currentClock();
    QByteArray dropped;
    while (!m_abort) {
        if (CharReady()) {
            // When a byte that was waiting arrived is unknown: the quiet starts now.
            while (CharReady()) {
                const char byte = GetChar();
                // Only the copy for the log is limited; bytes beyond it are still read off the
                // line.
                if (dropped.size() < kRawReplyCapacity)
                    dropped.append(byte);
            }
            quietSinceMs = clock.nowMs();
        }
        const qint64 quietMs = clock.elapsedSince(quietSinceMs);
        if (quietMs >= guardMs)
            break;
        pumpEvents();
        WaitForInput(int(std::min<qint64>(guardMs - quietMs, kIdleSliceMs)));
    }
    if (m_debug && !dropped.isEmpty())
        LogDebug(lkInputFlush, 0, 0, dropped, 0, 0);
}

// True means the frame was handed to the port, not that anyone answered. A frame that is too large
// fails before the port or m_lastCommand is touched. On failure the reason is in
// m_commPortErrorMessage, except for an EBadId that is thrown on to the caller.
bool TZenoComs::SendMessageW(char address, quint8 command, QByteArrayView data)
{
    const RequestFrame frame(address, command, data);
    if (!frame.fits()) {
        m_commPortErrorMessage = QStringLiteral("A request of %1 data bytes does not fit in one frame of %2 bytes")
                                     .arg(data.size()).arg(kFrameCapacity);
        return false;
    }
    m_lastCommand = command;
    m_lastTimeout = m_timeout;
    // Runs at most twice: the second pass happens only when a port that was open on entry was
    // found closed after an error.
    for (bool lookedUpAgain = false;; lookedUpAgain = true) {
        const bool wasOpen = Open();
        try {
            // The guard wait comes first, so a late reply is taken off the line before the new
            // request can be mistaken for its cause. Anything still waiting is then discarded, and
            // unsent output is dropped so that frames do not run together.
            waitForQuietLine(address);
            discardInput(m_debug && CharReady());
            if (OutBuffUsed() > 0)
                FlushOutBuffer();
            PutBlock(frame.bytes());
            if (m_debug)
                LogDebug(lkTransmit, quint8(address), command, frame.bytes(), int(data.size()), ceNone);
            // Bounded by kOutputWaitMs. A frame still draining after that counts as sent, and the
            // wait for the reply decides the outcome.
            WaitBufferEmpty();
            m_portClosedOnError = false;
            return true;
        } catch (const std::exception &e) {
            // The device went away under the open port (a programmer restarted
            // on a new device): opened again, the port reads its mapping anew.
            if (wasOpen && !Open() && !lookedUpAgain)
                continue;
            const QString message = platform::exceptionMessage(e);
            const bool badId = dynamic_cast<const platform::EBadId *>(&e) != nullptr;
            // Only the first such error closes the port, and throws on if it is an EBadId. Until a
            // send succeeds and clears m_portClosedOnError, repeats just return false with the
            // message.
            if (!m_portClosedOnError
                && (badId || message.contains(QLatin1String("ie_Open")) || message.contains(QLatin1String("ie_BadId")))) {
                m_portClosedOnError = true;
                SetOpen(false);
                if (badId)
                    throw;
            }
            m_commPortErrorMessage = message;
            return false;
        }
    }
}

// Returns the number of data bytes stored, which can be above zero even with an error, because
// data goes into buffer as it arrives. Callers must therefore check error before using the
// contents. An abort before the reply is settled is reported as ceTimeout.
int TZenoComs::GetResponse(char address, std::span<quint8> buffer, quint8 &error)
{
    platform::Clock &clock = platform::currentClock();
    ReplyReceiver receiver(address, buffer);
    // The time-out measures silence since the last byte, not the length of the whole reply, so a
    // long reply may take longer than m_timeout.
    qint64 lastByteMs = clock.nowMs();
    while (!m_abort && !receiver.settled()) {
        const qint64 passStartMs = clock.nowMs();
        while (!m_abort && !receiver.settled() && CharReady()) {
            try {
                const quint8 byte = quint8(GetChar());
                // Set only after a successful read, so bytes that fail to be read do not prolong
                // the wait.
                lastByteMs = clock.nowMs();
                receiver.take(byte);
                if (const QByteArray dropped = receiver.takeDropped(); !dropped.isEmpty() && m_debug) {
                    trace(QStringLiteral("Reply from address %1 dropped, waiting on for address %2")
                              .arg(QChar::fromLatin1(dropped[0]), QChar::fromLatin1(address)));
                    LogDebug(lkInputFlush, 0, 0, dropped, 0, 0);
                }
            } catch (const std::exception &) {
                // a byte that cannot be read is skipped; the wait goes on
            }
        }
        if (receiver.settled())
            break;
        pumpEvents();
        const qint64 nowMs = clock.nowMs();
        const qint64 silentMs = nowMs - lastByteMs;
        if (silentMs > m_timeout) {
            // A long pass (events handled slowly) may have left bytes unread:
            // read them first, but never wait past the time-out for nothing.
            if (nowMs - passStartMs < kLongPassMs || !CharReady())
                break;
            continue;
        }
        // The extra 1 matches the strict comparison above: at exactly m_timeout of silence the
        // wait is 1 ms instead of 0, which would spin. With a time-out of 100 ms and 98 ms of
        // silence the wait is 3 ms.
        WaitForInput(int(std::min<qint64>(m_timeout - silentMs + 1, kIdleSliceMs)));
    }

    error = receiver.settled() ? receiver.error() : quint8(ceTimeout);
    if (error == ceTimeout) {
        // Its reply may still come: counted from now, the guard holds off
        // one as late as the time-out and the guard together.
        m_pendingGuards[address] = {m_guardTime > 0 ? m_guardTime : 2 * qint64(m_timeout), clock.nowMs()};
    }
    // Counted once for each failed reply, so one request can raise the count on every attempt. The
    // handler runs before the reply is logged and before the caller sees the error.
    if (error != ceNone) {
        ++m_errorCount;
        if (OnCommsError)
            OnCommsError(this);
    }
    if (m_debug)
        LogDebug(lkReceive, quint8(address), 0, receiver.raw(), receiver.dataCount(), error);
    return receiver.dataCount();
}

// Returns false when output is still waiting after kOutputWaitMs, so a stalled port cannot block
// the caller for good.
bool TZenoComs::WaitBufferEmpty()
{
    platform::Clock &clock = platform::currentClock();
    const qint64 startMs = clock.nowMs();
    for (;;) {
        if (OutBuffUsed() == 0)
            return true;
        const qint64 leftMs = kOutputWaitMs - clock.elapsedSince(startMs);
        if (leftMs <= 0)
            return false;
        pumpEvents();
        WaitForOutput(int(std::min<qint64>(leftMs, kIdleSliceMs)));
    }
}

// The result tells only whether the frame was sent; no reply is read, and the caller's error is
// left alone.
bool TZenoComs::SendBroadcast(char address, quint8 command, QByteArrayView data)
{
    if (m_debug)
        trace(QStringLiteral("Sending command %1 as BROADCAST Message, no data is returned")
                  .arg(GetCommandName(command)), true);
    return SendMessageW(address, command, data);
}

QString TZenoComs::attemptTrace(quint8 command, char address, QByteArrayView data) const
{
    QString name = GetCommandName(command);
    if (command == NIMB_SET_ADDRESS) {
        // The address bytes come lowest first, and missing ones count as 0. Data 34 12 is shown as
        // (0x1234), while four bytes are shown with eight digits.
        auto byteAt = [&](int i) { return i < data.size() ? quint32(quint8(data[i])) : 0u; };
        const bool wide = data.size() == 4;
        const quint32 value = byteAt(0) | byteAt(1) << 8 | (wide ? byteAt(2) << 16 | byteAt(3) << 24 : 0u);
        name += QStringLiteral("(0x%1)").arg(QString::number(value, 16).toUpper().rightJustified(wide ? 8 : 4, u'0'));
    }
    return QStringLiteral("Sending command %1 to address %2").arg(name, QChar::fromLatin1(address));
}

// Sends the command until an ACK arrives, the attempts run out or m_abort is set. A broadcast
// returns after the send, so true then does not mean it was acknowledged.
bool TZenoComs::WaitForAck(quint8 command, char address, QByteArrayView data, quint8 &error)
{
    CheckStopChatter(address);
    if (isBroadcast(address))
        return SendBroadcast(address, command, data);

    std::array<quint8, kAckBufferSize> buffer{};
    bool acked = false;
    for (int attempt = 0; !m_abort && attempt < m_attempts && !acked;) {
        // trace() checks m_debug itself; the test here saves building the text when the log is
        // off.
        if (m_debug)
            trace(attemptTrace(command, address, data)
                  + QStringLiteral(", waiting for ACK - Attempt %1").arg(attempt), true);
        if (!SendMessageW(address, command, data)) {
            trace(QStringLiteral("Communications ERROR - Send Message Failure"));
            // The failed port is closed so that the next attempt does not go on with the same
            // handle.
            SetOpen(false);
            ++attempt;
            continue;
        }
        const int count = GetResponse(address, buffer, error);
        // Only a whole, correct frame whose single data byte is the ACK counts; a NACK or a longer
        // reply costs an attempt.
        acked = error == ceNone && count == 1 && buffer[0] == kAck;
        if (acked) {
            trace(QStringLiteral("Communications PASS - Received ACK"));
        } else {
            ++attempt;
            // Corruption may mean that programmers are still sending, so the line is silenced
            // before the request is repeated.
            if (IsCorruptComms(qint8(error)))
                StopAllChatter();
            trace(QStringLiteral("Communications ERROR - Failed to receive ACK"));
        }
    }
    return acked;
}

// Like WaitForAck, but succeeds when a correct reply has exactly expectedLength bytes. With -1 the
// first reply that carries data sets the length, and an empty reply never matches. The reply
// length stays in m_bytesReturned for callers that passed -1.
bool TZenoComs::WaitForData(quint8 command, char address, QByteArrayView data, std::span<quint8> reply,
                            int expectedLength, quint8 &error)
{
    CheckStopChatter(address);
    // Reset here so that a broadcast or a failed send does not leave the length of an earlier
    // reply.
    m_bytesReturned = 0;
    if (isBroadcast(address))
        return SendBroadcast(address, command, data);

    bool good = false;
    for (int attempt = 0; !m_abort && attempt < m_attempts && !good;) {
        if (m_debug)
            trace(QStringLiteral("Sending command %1 to address %2, waiting for %3 bytes - Attempt %4")
                      .arg(GetCommandName(command), QChar::fromLatin1(address))
                      .arg(expectedLength)
                      .arg(attempt), true);
        if (!SendMessageW(address, command, data)) {
            trace(QStringLiteral("Communications ERROR - Send Message Failure"));
            // No reply exists to supply an error, so the port number is put into the code;
            // GetCommsError words codes from 99 to 199 as an invalid port.
            error = quint8(ceInvalidPort + ComNumber());
            SetOpen(false);
            ++attempt;
            continue;
        }
        m_bytesReturned = GetResponse(address, reply, error);
        if (expectedLength == -1 && m_bytesReturned > 0)
            expectedLength = m_bytesReturned;
        good = error == ceNone && m_bytesReturned == expectedLength;
        if (good && m_debug) {
            const QString pass = QStringLiteral("Communications PASS - Received %1 bytes").arg(expectedLength);
            // The status text reads the first three bytes of the reply, hence the length check.
            if (command == SYSTEM_STATUS && m_bytesReturned >= 3)
                trace(QStringLiteral("\nCommsErrStatus = %1\nSystemErrStatus = %2\nSystemStatus = %3\n\n%4")
                          .arg(GetCommsError(reply[0]), GetSystemError(reply[1]), GetSystemMessage(reply[2]), pass));
            else
                trace(pass);
        } else if (!good) {
            trace(QStringLiteral("Communications ERROR - only received %1 byte(s), expected %2 byte(s)")
                      .arg(m_bytesReturned)
                      .arg(expectedLength));
            if (IsCorruptComms(qint8(error)))
                StopAllChatter();
            ++attempt;
        }
    }
    return good;
}

void TZenoComs::StopAllChatter()
{
    static const QByteArray burst(4, char(kEot));
    platform::Clock &clock = platform::currentClock();
    // Each round sends four EOT bytes and looks for input after the delay. The first quiet round
    // ends the loop, and a line that never falls quiet is given up after kMaxStopBursts rounds.
    for (int sent = 0; sent < kMaxStopBursts; ++sent) {
        FlushOutBuffer();
        PutBlock(burst);
        if (m_debug) {
            trace(QStringLiteral("Sending command to STOP all chatter on all programmers"), true);
            LogDebug(lkTransmitFlush, 0, 0, burst, 0, 0);
        }
        WaitBufferEmpty();
        if (m_flushDelay > 0)
            clock.sleepMs(m_flushDelay);
        try {
            if (!CharReady()) {
                trace(QStringLiteral("Flush Completed at ") + logTime());
                return;
            }
            discardInput(m_debug);
            if (m_flushDelay > 0)
                clock.sleepMs(m_flushDelay);
        } catch (const platform::EBadId &) {
            throw;
        } catch (const std::exception &) {
            return;
        }
    }
}

void TZenoComs::CheckStopChatter(char address)
{
    // Bursts only when the address differs from the last one, so a run of requests to one
    // programmer is preceded by a single flush. The address is stored first and stays stored even
    // if the flush throws.
    if (m_stopChatter && address != m_lastAddress) {
        m_lastAddress = address;
        StopAllChatter();
    }
}

// ---------------------------------------------------------------------------
// Texts

QString TZenoComs::GetCommandName(quint8 command)
{
    // Covers both a code past the table and a nullptr entry inside it.
    if (command < std::size(kCommandNames) && kCommandNames[command])
        return QLatin1String(kCommandNames[command]);
    return QStringLiteral("Command %1 Not known").arg(command);
}

QString TZenoComs::GetCommsError(quint8 error) const
{
    switch (error) {
    case ceNone: return QStringLiteral("NONE");
    case ceBadAddress: return QStringLiteral("ERROR - Bad returned Programmer Node Address");
    case ceBadFrame: return QStringLiteral("ERROR - Bad data message framing");
    case ceCorruptData: return QStringLiteral("ERROR - Corrupted data");
    case ceBadChecksum: return QStringLiteral("ERROR - Bad Check sum");
    case ceBadLength: return QStringLiteral("ERROR - Bad data message length");
    case ceTimeout: return QStringLiteral("ERROR - Communication Timeout");
    default:
        // The text names the port in use now, not a number worked out from the code.
        if (error >= 99 && error <= 199)
            return QStringLiteral("ERROR - Invalid COM port %1").arg(ComNumber());
        return QStringLiteral("Unknown");
    }
}

QString TZenoComs::GetSystemError(quint8 error)
{
    if (error == 0)
        return QStringLiteral("NONE");
    for (const CodeText &entry : kSystemErrors)
        if (entry.code == error)
            return QLatin1String(entry.text);
    return QStringLiteral("Error code %1").arg(error);
}

QString TZenoComs::GetSystemMessage(quint8 state)
{
    if (state < std::size(kSystemStates) && kSystemStates[state])
        return QLatin1String(kSystemStates[state]);
    return QStringLiteral("Unknown system state!");
}

// ---------------------------------------------------------------------------
// Text mode, page read, barcode

bool TZenoComs::SimpleComms(char address, bool on, QString &message)
{
    // Switching on is still a framed, acknowledged command. Switching off has to be sent as plain
    // text, because the programmer is then in text mode.
    if (on) {
        quint8 error = ceNone;
        const char key = char(0xAA);
        const bool acked = WaitForAck(COMMS_PASSTHROUGH_INIT, address, QByteArrayView(&key, 1), error);
        message = acked ? QStringLiteral("Switched to ASCII Text Communications Protocol successfully.")
                        : QStringLiteral("Failed to switch ASCII Text Communications Protocol on.");
        return acked;
    }
    QString received;
    const bool off = SendSimpleText(address, QStringLiteral("GO BINARY\r\n"), QStringLiteral("OK\r\n"), received);
    message = off ? QStringLiteral("Switched off ASCII Text Communications Protocol successfully.")
                  : QStringLiteral("Failed to switch off ASCII Text Communications Protocol.");
    return off;
}

// Sends text and succeeds when everything received in one try equals expected exactly. Each of the
// kTextTries tries starts with an empty answer, and received gets the text of the last one. If the
// port cannot be prepared, received holds a message instead of an answer.
bool TZenoComs::SendSimpleText(char /*address: text mode is not addressed*/, const QString &text,
                               const QString &expected, QString &received)
{
    platform::Clock &clock = platform::currentClock();
    const QByteArray bytes = platform::stringToAnsi(text);
    QString got;
    bool matched = false;
    for (int attempt = 0; attempt < kTextTries && !matched; ++attempt) {
        try {
            discardInput(m_debug && CharReady());
            FlushOutBuffer();
            SetOpen(true);
            // Text mode is not addressed: no late reply may pass for its answer.
            waitForQuietLines();
        } catch (const std::exception &) {
            received = QStringLiteral("Failed to open port");
            return false;
        }
        PutBlock(bytes);
        WaitBufferEmpty();
        got.clear();
        const qint64 startMs = clock.nowMs();
        // An empty expected text matches at once, without waiting for any answer.
        matched = got == expected;
        while (!matched && !m_abort) {
            while (!matched && CharReady()) {
                try {
                    const quint8 byte = quint8(GetChar());
                    // Zero bytes and bytes above 0x7F are left out and so cannot spoil the
                    // comparison.
                    if (byte >= 0x01 && byte <= 0x7F)
                        got.append(QChar::fromLatin1(char(byte)));
                } catch (const std::exception &) {
                    // skipped, as in a reply
                }
                // Compared after each byte, so reading stops at the match. A stray leading
                // character, as in "XOK\r\n", rules out a match for the rest of this try.
                matched = got == expected;
            }
            pumpEvents();
            // Counted from the send, not from the last byte, so a steady stream of other text
            // cannot extend the wait.
            const qint64 leftMs = kTextAnswerWaitMs - clock.elapsedSince(startMs);
            if (matched || leftMs <= 0)
                break;
            WaitForInput(int(std::min<qint64>(leftMs, kIdleSliceMs)));
        }
    }
    received = got;
    return matched;
}

bool TZenoComs::ReadPage(char address, std::span<quint8> page, int pageNumber, int pageSize)
{
    // High byte first: page 300 is sent as 01 2C.
    const char number[2] = {char(pageNumber >> 8), char(pageNumber)};
    quint8 error = ceNone;
    // A page of 264 bytes is returned as received, without the three trailing bytes added below.
    if (pageSize == 264) {
        return page.size() >= 264
               && WaitForData(PAGE_READ_264, address, QByteArrayView(number, 2), page.first(264), 264, error);
    }
    constexpr int kPage = 256;
    // Room for the page and its trailer is checked first, because first() requires a span that is
    // large enough.
    if (page.size() < kPage + 3
        || !WaitForData(PAGE_READ, address, QByteArrayView(number, 2), page.first(kPage), kPage, error))
        return false;
    quint8 sum = 0;
    for (int i = 0; i < kPage; ++i)
        sum += page[size_t(i)];
    page[kPage] = quint8(number[0]);
    page[kPage + 1] = quint8(number[1]);
    // Makes all 259 bytes add up to 0 modulo 256. For page 300 with only zero data, 0x01 + 0x2C =
    // 0x2D, so the last byte is 0xD3.
    page[kPage + 2] = quint8(0 - (sum + page[kPage] + page[kPage + 1]));
    return true;
}

bool TZenoComs::GetBarcodeStatus(char address, quint8 &error, std::span<quint8> status)
{
    return WaitForData(SYSTEM_STATUS, address, {}, status, kBarcodeStatusSize, error);
}

// Reads the status and the channel once, writes the trigger, polls the status until the channel's
// ready bit is set, and then fetches the text. barcode is set only on success, errorText only on
// failure.
bool TZenoComs::OldReadBarcode(char address, int channel, QString &barcode, QString &errorText)
{
    quint8 error = ceNone;
    std::array<quint8, kBarcodeStatusSize> status{};
    std::array<quint8, kPassthroughBufferSize> work{};
    const char channelByte = char(channel);
    const QByteArrayView channelData(&channelByte, 1);
    auto failed = [&] {
        errorText = GetCommsError(error);
        return false;
    };

    // The bytes of this first read are not used; the read after the polling overwrites work.
    // Length -1 accepts whatever amount the channel returns, but not an empty reply.
    if (!GetBarcodeStatus(address, error, status)
        || !WaitForData(COMMS_PASSTHROUGH_READ, address, channelData, work, -1, error))
        return failed();
    // Four plain characters without a terminating zero, so the length has to be given.
    const char trigger[] = {channelByte, '<', '1', '>'};
    if (!WaitForAck(COMMS_PASSTHROUGH_WRITE, address, QByteArrayView(trigger, 4), error))
        return failed();

    // Channel 0 is reported in status byte 1, so channels up to 4 fit in the six bytes. One
    // outside the range never becomes ready and ends in the time-out text.
    const int statusIndex = channel + 1;
    bool ready = false;
    for (int poll = 0; poll < m_attempts && !ready; ++poll) {
        // The pause comes before each status request. With three attempts the pauses alone add up
        // to 495 ms.
        platform::currentClock().sleepMs(kBarcodePollDelayMs);
        if (!GetBarcodeStatus(address, error, status))
            return failed();
        ready = statusIndex >= 0 && statusIndex < kBarcodeStatusSize && (status[size_t(statusIndex)] & kBarcodeReadyBit);
    }
    if (!ready) {
        errorText = QStringLiteral("Barcode Read timeout...");
        return false;
    }
    if (!WaitForData(COMMS_PASSTHROUGH_READ, address, channelData, work, -1, error))
        return failed();

    QByteArray text;
    // m_bytesReturned belongs to the read just above, so no other exchange may come between. The
    // text ends at the first zero byte, and bytes of 20 or less are dropped.
    for (int i = 0; i < m_bytesReturned && work[size_t(i)] != 0; ++i)
        if (work[size_t(i)] > 20)
            text.append(char(work[size_t(i)]));
    if (text == "1 NR") {
        errorText = QStringLiteral("Read No Data");
        return false;
    }
    // Drops the first two characters: "1 12345" gives 12345.
    barcode = platform::ansiToString(text.mid(2));
    return true;
}

// ---------------------------------------------------------------------------
// Comms debug log

void TZenoComs::SetDebug(bool on)
{
    m_debug = on;
}

QString TZenoComs::LogFileName() const
{
    QString name = m_logFile;
    // Replaced by position because the path itself may contain another "%s". The date is taken at
    // each call, so entries after midnight go to a new file.
    return name.replace(m_logDatePos, kDatePlaceholder.size(),
                        QDate::currentDate().toString(QStringLiteral("yyyy_MM_dd")));
}

void TZenoComs::SetLogFile(const QString &fileName)
{
    // An empty name restores the default file and the placeholder position that belongs to it.
    if (fileName.isEmpty()) {
        m_logFile = kDefaultLogFile;
        m_logDatePos = kDefaultLogFile.indexOf(kDatePlaceholder);
    } else {
        const qsizetype nameStart = fileName.lastIndexOf(QLatin1Char('/')) + 1;
        const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
        // A dot counts only in the last part of the path: "/a.b/run" has no extension and gets
        // ".txt".
        const bool hasExtension = dot >= nameStart;
        const QString stem = hasExtension ? fileName.left(dot) : fileName;
        const QString extension = hasExtension ? fileName.mid(dot) : QStringLiteral(".txt");
        m_logFile = stem + QLatin1Char('_') + kDatePlaceholder + extension;
        // Skips the stem and the underscore. For "/tmp/run.log" the name becomes "/tmp/run_%s.log"
        // with the placeholder at 9.
        m_logDatePos = stem.size() + 1;
    }
    // The header is written only if debugging is already on, so SetDebug(true) has to come before
    // this call for the log to start with it.
    if (!m_debug)
        return;

    // Works without an application object too; the program path and the arguments are then empty.
    const QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    QString header = QString(106, QLatin1Char('*'))
                     + QStringLiteral("\nStarting '%1', %2 at %3").arg(program, qelGetVersion(program), logTime())
                     + QStringLiteral("\nCom Port:COM") + settingsText()
                     + (m_stopChatter ? QStringLiteral(", Flushing:ON, Flush Delay:%1").arg(m_flushDelay)
                                      : QStringLiteral(", Flushing:OFF"))
                     + QStringLiteral("\nCommand Line Arguments: ");
    const QStringList arguments = QCoreApplication::instance() ? QCoreApplication::arguments().mid(1) : QStringList();
    for (const QString &argument : arguments)
        header += argument + QLatin1Char(' ');
    LogDebugEx(false, platform::stringToAnsi(header));
}

QString TZenoComs::settingsText() const
{
    return QStringLiteral("%1, Baud Rate:%2, Timeout:%3ms, Stop Bits: %4")
        .arg(ComNumber()).arg(Baud()).arg(m_timeout).arg(Stopbits());
}

void TZenoComs::trace(const QString &text, bool separated)
{
    if (m_debug)
        LogDebugEx(separated, platform::stringToAnsi(text));
}

void TZenoComs::LogDebugEx(bool separated, const QByteArray &text)
{
    // A separated entry starts with a dashed line, marking a new attempt or flush; the others are
    // set off by blank lines.
    appendToLog(separated ? QByteArray(87, '-') + '\n' + text + '\n' : '\n' + text + "\n\n");
}

void TZenoComs::appendToLog(const QByteArray &entry) const
{
    // Opened and closed for each entry, so earlier entries are handed over even if the program
    // stops, and the name can change with the date.
    QFile file(LogFileName());
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(entry); // a log that cannot be written loses the entry
}

// Writes a heading for the kind of event, followed by the bytes as bracketed tokens. dataCount is
// the number of unescaped data bytes; the flush kinds pass 0, so none of their bytes is labelled
// as data.
void TZenoComs::LogDebug(int kind, quint8 address, quint8 command, QByteArrayView bytes, int dataCount, int error)
{
    QString heading;
    switch (kind) {
    case lkTransmit:
        heading = QStringLiteral("\nTransmit: %1\nAt address %2, Command = %3(%4) Sent %5 Data Byte(s)")
                      .arg(logTime(), QChar::fromLatin1(char(address)))
                      .arg(command)
                      .arg(GetCommandName(command))
                      .arg(dataCount);
        break;
    case lkReceive: {
        heading = QStringLiteral("\nReceive: %1\nAt address %2, Returned %3 Data Byte")
                      .arg(logTime(), QChar::fromLatin1(char(address)))
                      .arg(dataCount);
        if (dataCount == 1) {
            // In a raw reply the address and STX come first, so the data begins at index 2.
            const quint8 first = bytes.size() > 2 ? quint8(bytes[2]) : 0;
            heading += first == kAck    ? QStringLiteral(", returned [ACK]")
                       : first == kNack ? QStringLiteral(", returned [NACK]")
                                        : QStringLiteral(", returned [%1]").arg(QLatin1String(hexByte(first)));
        } else {
            heading += QLatin1Char('s');
        }
        switch (error) {
        case ceBadAddress: heading += QStringLiteral("\nComms Error - BAD_ADDRESS"); break;
        case ceBadFrame: heading += QStringLiteral("\nComms Error - BAD_FRAME"); break;
        case ceCorruptData: heading += QStringLiteral("\nComms Error - CORRUPT_DATA"); break;
        case ceBadChecksum: heading += QStringLiteral("\nComms Error - BAD_CRC"); break;
        case ceTimeout:
            heading += QStringLiteral("\nComms Error - TIMEOUT, Current Settings are COM Port:COM") + settingsText();
            break;
        default: break;
        }
        break;
    }
    case lkInputFlush:
        heading = QStringLiteral("\nCOM Port Input Flush: %1\nCOM port input buffer is not empty, flushing...").arg(logTime());
        break;
    default:
        heading = QStringLiteral("Transmit Flush: %1").arg(logTime());
        break;
    }

    const auto byteAt = [&](qsizetype i) { return quint8(bytes[i]); };
    const qsizetype size = bytes.size();
    QByteArray tokens;
    qsizetype i = 0;
    if (size > 0 && kind == lkTransmit) {
        i = 1;
        if (byteAt(0) == kEot) {
            tokens += "[EOT]";
            i = 2;
            if (size > 1 && byteAt(1) == kEot) {
                tokens += "[EOT]";
                // After two EOT bytes come two address bytes, the command and STX. The command is
                // shown without its offset, so it matches the codes of GetCommandName, and i ends
                // at the first data byte.
                for (i = 2; i < 4 && i < size; ++i)
                    tokens += "[Addr:" + hexByte(byteAt(i)) + ']';
                if (i < size)
                    tokens += "[Command:" + hexByte(quint8(byteAt(i++) - kCommandOffset)) + ']';
                if (i < size)
                    tokens += byteAt(i) == kStx ? QByteArray("[STX]") : '[' + hexByte(byteAt(i)) + ']';
                ++i;
            }
        }
    } else if (size > 0) {
        tokens += kind == lkReceive ? "[Addr:" + hexByte(byteAt(0)) + ']'
                  : byteAt(0) == kEot ? QByteArray("[EOT]")
                                      : '[' + hexByte(byteAt(0)) + ']';
        i = 1;
    }
    for (int dataTokens = 0; i < size; ++i) {
        quint8 byte = byteAt(i);
        // Only a reply can have its STX at index 1; in a request this position is already used up.
        if (i == 1 && byte == kStx) {
            tokens += "[STX]";
            continue;
        }
        // The escape is left out and the byte behind it shown, so the token numbers match the
        // positions in the data. An escape at the very end is dropped.
        if (byte == kEscape) {
            if (++i == size)
                break;
            byte = byteAt(i);
        }
        // Counting decides before the value does, so a data byte equal to ETX is still shown as
        // data. The reply 41 02 06 03 42 34 with a dataCount of 1 gives
        // [Addr:41][STX][D0:06][ETX][42][34].
        if (dataTokens < dataCount)
            tokens += "[D" + QByteArray::number(dataTokens++) + ':' + hexByte(byte) + ']';
        else if (byte == kEtx)
            tokens += "[ETX]";
        else if (byte == kEot)
            tokens += "[EOT]";
        else
            tokens += '[' + hexByte(byte) + ']';
    }

    appendToLog(platform::stringToAnsi(heading) + '\n' + tokens + '\n');
}
