#pragma once
// The serial link to the programmers: one request frame from the PC, at most
// one reply frame back, addressed by a one-character node address; several
// programmers may share the line. Also the names and texts of the protocol's
// codes, the programmers' ASCII text mode, the page read, the barcode read
// through a programmer's pass-through channel and the comms debug log.
//
// Everything runs on the caller's thread. Waits poll the port, handle pending
// events between polls and are bounded by Timeout; the link holds no lock, so
// callers keep their exchanges from overlapping.
//
// Request: 04 04 A A C+0x20 02 data 03 H L   (data bytes 0x00..0x05 escaped by
// 0x05; HL the two's complement of the byte sum from the command byte to the
// 03, as two upper-case hex digits). Reply: A 02 data 03 H L, summed from the
// address. A reply of the single byte 06 is an ACK. ";" and ":" broadcast.

#include "platform/ComPort.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <map>
#include <span>

// Programmer command codes; a frame carries the code plus 0x20.
enum TProgCommand : quint8 {
    RESET_ZENO = 0, SYSTEM_STATUS, CLEAR_COMMS_ERRORS, RESET_ERRORS, LOAD_CONFIG, PAGE_WRITE,
    PAGE_READ, EEPROM_WRITE, EEPROM_READ, FLASH_TEST, TARGET_IO_READ, TARGET_IO_WRITE,
    TARGET_ON, TARGET_SENSE, TARGET_INIT_SPI, PRE_TARGET_ERASE, TARGET_ERASE, TARGET_BLANKCHK,
    TARGET_PROG, TARGET_FUSE, TARGET_LOCK, TARGET_AUTOPROG, COMMS_PASSTHROUGH_INIT,
    COMMS_PASSTHROUGH_WRITE, COMMS_PASSTHROUGH_READ, COMMS_PASSTHROUGH_END, TIME_ELAPSED,
    TIME_RESET, SUPPLY_CURRENT, VERSION, NIMB_FLASH_WRITE, NIMB_FLASH_READ, NIMB_EEPROM_WRITE,
    NIMB_EEPROM_READ, NIMB_SET_ADDRESS, NIMB_FUSE_READ, NIMB_FUSE_WRITE, NIMB_LOCK_READ,
    NIMB_LOCK_WRITE, NIMB_ISP_INIT, NIMB_SIGNATURE_READ, NIMB_FLASH_CHECKSUM,
    NIMB_EEPROM_CHECKSUM, NIMB_READ_ADDRESS, NIMB_PRE_PROGRAMING_MODE, NIMB_OSCAL_READ,
    GO_NIMBO_MODE, TEST_EXT_FLASH, READ_DIAGNOSTICS, READ_TOP_FLASH,
    GO_WAIT_DISCONNECT = 51, READ_A2D_VALUE, NIMB_POLLED_EEPROM_WRITE, NIMB_POLLED_FLASH_WRITE,
    TEST_MODE_EEPROM_WRITE, FORCE_GO_WAIT_DISCONNECT, DIRECT_SPI_IO, REBOOT_ME,
    GO_IMMEDIATE_PROG, GO_AUTO_INIT, CHANGE_BAUD_RATE, SETUP_PSU_CAL, ADJUST_PSU_VALUE,
    AUTO_CALIBRATE_PSU, STORE_ABSOLUTE_PSU_CAL, SETUP_VPP_CAL, ADJUST_VPP_VALUE,
    AUTO_CALIBRATE_VPP, STORE_ABSOLUTE_VPP_CAL, STORE_GID, FAST_COMMS_NIMB_FLASH_WRITE,
    FAST_COMMS_NIMB_EEPROM_WRITE, NIMB_READ_PAGE_LOCK_BITS, LOAD_LOWER_PAGE_PRE_FLASH_WRITE,
    READ_UPPER_PAGE_POST_FLASH_READ, LOAD_EXTRA_CONFIG_DATA, CONTROL_MUX, BROADCAST_CONTROL,
    PAGE_WRITE_264, PAGE_READ_264, SET_PROGRAMMER_PAGE_MODE, READ_AMS_CORDIC,
    WRITE_TARGET_RAM, READ_TARGET_RAM
};

class TZenoComs : public platform::ComPort {
    Q_OBJECT
public:
    // Link error codes of the one-byte error out-parameter.
    enum : quint8 {
        ceNone = 0,
        ceBadAddress = 10,
        ceBadFrame = 12,
        ceCorruptData = 13, // also a reply too long for its buffer or still open at byte 2047
        ceBadChecksum = 14,
        ceBadLength = 15,   // reported by programmers only
        ceTimeout = 25,
        ceInvalidPort = 99  // plus the COM port number: the request was not written
    };
    enum LogKind { lkTransmit = 0, lkReceive = 1, lkInputFlush = 2, lkTransmitFlush = 3 };

    static constexpr int kFrameCapacity = 1024;
    static constexpr int kRawReplyCapacity = 2048;
    static constexpr int kAckBufferSize = 100;

    // Binds the whole process to the first processor (see SetBindsProcess).
    explicit TZenoComs(QObject *owner = nullptr);
    ~TZenoComs() override;

    // Whether links made from now on bind the process to the first processor
    // (on by default, as the programs run). Test programs run side by side and
    // turn it off, so that they do not all share one processor.
    static void SetBindsProcess(bool on);

    // Exchanges (Timeout bounds every wait for a reply).
    bool SendMessageW(char address, quint8 command, QByteArrayView data);
    // Stores the reply's data into buffer (a reply longer than the buffer is
    // error 13) and returns how many bytes it stored; always sets error.
    int GetResponse(char address, std::span<quint8> buffer, quint8 &error);
    bool WaitBufferEmpty();
    bool WaitForAck(quint8 command, char address, QByteArrayView data, quint8 &error);
    // expectedLength -1 takes any non-empty reply; its length is in BytesReturned.
    bool WaitForData(quint8 command, char address, QByteArrayView data, std::span<quint8> reply,
                     int expectedLength, quint8 &error);
    void StopAllChatter();
    void CheckStopChatter(char address);

    // Texts of the codes.
    static QString GetCommandName(quint8 command);
    QString GetCommsError(quint8 error) const;
    static QString GetSystemError(quint8 error);
    static QString GetSystemMessage(quint8 state);

    // Text mode, page read, barcode.
    bool SimpleComms(char address, bool on, QString &message);
    bool SendSimpleText(char address, const QString &text, const QString &expected, QString &received);
    // page receives pageSize bytes; for 256-byte pages also the page number
    // (high byte first) and the block checksum, so it must hold pageSize + 3.
    bool ReadPage(char address, std::span<quint8> page, int pageNumber, int pageSize);
    bool GetBarcodeStatus(char address, quint8 &error, std::span<quint8> status);
    bool OldReadBarcode(char address, int channel, QString &barcode, QString &errorText);

    // Comms debug log.
    void SetDebug(bool on);
    bool Debug() const { return m_debug; }
    void SetLogFile(const QString &fileName);
    QString LogFile() const { return m_logFile; }
    // The file that today's entries go to.
    QString LogFileName() const;
    void LogDebugEx(bool separated, const QByteArray &text);
    void LogDebug(int kind, quint8 address, quint8 command, QByteArrayView bytes, int dataCount,
                  int error);

    // Settings and state.
    int Timeout() const { return m_timeout; }
    void SetTimeout(int ms) { m_timeout = ms; }
    // After a request to an address timed out, the next request to that
    // address waits until the line has been quiet this long (ms) since,
    // dropping what arrives, so a late reply is not taken for its answer; 0
    // (the default) is twice the time-out of the request that timed out.
    // Requests to other addresses go at once: a late reply that comes while
    // they wait carries another address and is dropped.
    int GuardTime() const { return m_guardTime; }
    void SetGuardTime(int ms) { m_guardTime = ms; }
    int Attempts() const { return m_attempts; }
    void SetAttempts(int attempts) { m_attempts = attempts; }
    int BytesReturned() const { return m_bytesReturned; }
    char LastAddress() const { return m_lastAddress; }
    // The last request put on the line, and the time-out it was sent with.
    quint8 LastCommand() const { return m_lastCommand; }
    int LastTimeout() const { return m_lastTimeout; }
    bool StopChatter() const { return m_stopChatter; }
    void SetStopChatter(bool on) { m_stopChatter = on; }
    int FlushDelay() const { return m_flushDelay; }
    void SetFlushDelay(int ms) { m_flushDelay = ms; }
    int ErrorCount() const { return m_errorCount; }
    void SetErrorCount(int count) { m_errorCount = count; }
    bool PortClosedOnError() const { return m_portClosedOnError; }
    QString CommPortErrorMessage() const { return m_commPortErrorMessage; }
    bool Abort() const { return m_abort; }
    void SetAbort(bool abort) { m_abort = abort; }

    // Called with the link after every reception that ended with an error.
    std::function<void(QObject *sender)> OnCommsError;

private:
    struct TPendingGuard {
        qint64 lengthMs = 0;
        qint64 quietSinceMs = 0;
    };

    bool SendBroadcast(char address, quint8 command, QByteArrayView data);
    void discardInput(bool dumpIt);
    void trace(const QString &text, bool separated = false);
    void appendToLog(const QByteArray &entry) const;
    QString settingsText() const;
    QString attemptTrace(quint8 command, char address, QByteArrayView data) const;
    void pumpEvents();
    // The guard an earlier time-out left for address, or for any address.
    void waitForQuietLine(char address);
    void waitForQuietLines();
    void waitForQuiet(const TPendingGuard &guard);

    int m_timeout = 0;
    int m_attempts = 0;
    int m_guardTime = 0;
    // An address whose request timed out: the quiet its next request waits for.
    std::map<char, TPendingGuard> m_pendingGuards;
    int m_bytesReturned = 0;
    bool m_debug = false;
    QString m_logFile;
    qsizetype m_logDatePos = 0; // where the date goes in m_logFile
    char m_lastAddress = 0;
    quint8 m_lastCommand = 0;
    int m_lastTimeout = 0;
    bool m_stopChatter = false;
    int m_flushDelay = 1;
    int m_errorCount = 0;
    bool m_portClosedOnError = false;
    QString m_commPortErrorMessage;
    bool m_abort = false;
};
