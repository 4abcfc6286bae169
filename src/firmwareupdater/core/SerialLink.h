#pragma once
// Vexflash's own link to a programmer on COM1 to COM4: line modes (2400 or
// 9600 baud 7E1, 38400 baud 8N1), the modem lines, raw bytes, and the two
// framed protocols: A, the hex-coded one of the classic family's firmware,
// and B, the programmers' framed protocol with escaped data bytes. While the
// link is closed every line operation, read and write does nothing.

#include "platform/ComPort.h"

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// Waits n milliseconds on the suite's clock in 1 ms steps, handling events.
void DelayMs(int n);

namespace ProtocolA {
constexpr int kAck = 1000;
constexpr int kNak = -10;
constexpr int kBadCode = -11;
constexpr int kFraming = -12;
constexpr int kChecksum = -13;
constexpr int kNoEot = -14;
constexpr int kReplyBufferSize = 12;
constexpr int kReplyTimeoutMs = 200;
constexpr int kMaxRequestData = 13;

// The request frame; empty when the data do not fit the 32-byte frame.
QByteArray encodeRequest(quint8 command, QByteArrayView data);
} // namespace ProtocolA

namespace ProtocolB {
constexpr int kTimeout = -1;
constexpr int kWrongAddress = -2;
constexpr int kFraming = -3;
constexpr int kTooLong = -4;
constexpr int kChecksum = -5;

QByteArray encodeRequest(char address, quint8 command, QByteArrayView data);
// The fixed wake frame: command 0 with 55 AA to node "F".
QByteArray wakeFrame();
} // namespace ProtocolB

class CSerialLink {
public:
    CSerialLink();
    ~CSerialLink();
    CSerialLink(const CSerialLink &) = delete;
    CSerialLink &operator=(const CSerialLink &) = delete;

    // Opens COM port (closing first), at 2400 baud 7E1 with DTR raised.
    bool Open(int port);
    // Lowers DTR, discards both directions and closes.
    void Close();
    bool isOpen() const { return m_open; }

    bool SetLine7E1(int baud);
    bool SetLine8N1(); // 38400 baud

    void SetDtr();
    void ClearDtr();
    void SetRts();
    void ClearRts();
    void SetBreak();
    void ClearBreak();
    void PulseDtr();
    bool IsCableConnected();
    bool IsDsrOn();

    std::optional<quint8> ReadByte();
    void Flush();
    void Write(QByteArrayView bytes);

    // Protocol A.
    void SendA(quint8 command, QByteArrayView data = {});
    // Feeds waiting bytes to the receive state machine; true when a frame
    // completed. With reset it only starts afresh.
    bool ReceiveA(bool reset = false);
    // Waits up to 200 ms for the reply to command; the reply's data (none
    // for an ACK) on success.
    std::optional<QByteArray> WaitReplyA(quint8 command);
    int resultA() const { return m_resultA; }

    // Protocol B: discards waiting input, then sends the frame.
    void SendB(char address, quint8 command, QByteArrayView data = {});
    // The reply's data bytes (count is the size) or a negative code.
    int ReceiveB(char address, QByteArray &data, int maximum, int timeoutMs);
    void SendWakeFrame();

    int ispPauseCount() const { return m_ispPauseCount; }

    // In-system programming of the programmer's own controller over the modem
    // lines: break carries the data (set for a 0 bit), RTS is the clock (low
    // while a bit is sampled), CTS returns the controller's bit inverted.
    // Bytes go most significant bit first; an instruction is four bytes.
    quint8 IspTransfer(quint8 out);
    // The byte received during the 4th transfer.
    quint8 IspCommand(quint8 b1, quint8 b2, quint8 b3, quint8 b4);
    // Programming Enable until echoed (32 tries, a clock pulse after each
    // miss), then the three signature bytes.
    bool IspEnable(quint8 signature[3]);
    // 1: the signature read answers 1E; 2: it answers 00; 0: neither in 32 tries.
    int IspSignatureProbe();
    // Polled writes: the byte read back last.
    quint8 IspWriteFlashByte(bool low, int byteOffset, quint8 value);
    quint8 IspWriteEepromByte(int address, quint8 value);
    quint8 IspReadFlashByte(bool low, int byteOffset);
    quint8 IspReadFlashPaged(bool high, int page, int word);

private:
    bool applyLine(int baud, int dataBits, platform::ComPort::Parity parity);
    std::optional<quint8> nextByte(qint64 deadlineMs);
    bool modemDcd();
    void ispPause();
    void ispClockPulse();
    // Waits for a write to finish, then reads with readOp until it gives value
    // or the 50 ms deadline has passed.
    quint8 ispPollWrite(quint8 value, quint8 readOp, int addressHigh, int addressLow);

    bool m_open = false;
    platform::ComPort m_port;
    // Protocol A receive state.
    quint8 m_stateA = 0;
    quint8 m_sumA = 0;
    quint8 m_checkHighA = 0;
    int m_resultA = 0;
    int m_countA = 0;
    quint8 m_dataA[ProtocolA::kReplyBufferSize] = {};
    int m_ispPauseCount = 2;
};
