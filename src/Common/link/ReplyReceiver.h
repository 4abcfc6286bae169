#pragma once
// The bytes that frame the link's messages, and the receiver that takes a
// programmer's reply apart byte by byte: address, start, data (0x05 escapes
// the next byte), end, two checksum digits. The link feeds it what the port
// delivers; it keeps no state beyond one reply. A whole frame from another
// address (a late reply to an earlier request) is dropped and the receiver
// waits on for its own; one that is not a whole frame, or more such frames
// than one reply may hold, is error 10.

#include "Common/link/ZenoComs.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <array>
#include <span>
#include <utility>

namespace zenolink {

inline constexpr quint8 kStx = 0x02;
inline constexpr quint8 kEtx = 0x03;
inline constexpr quint8 kEot = 0x04;
inline constexpr quint8 kEscape = 0x05;

class ReplyReceiver {
public:
    // The reply's data goes into buffer; more data than it holds is error 13.
    ReplyReceiver(char address, std::span<quint8> buffer) : m_address(quint8(address)), m_buffer(buffer) {}

    // Takes one received byte; true once the reply is settled.
    bool take(quint8 byte);
    // The last frame from another address that was dropped, once; empty when none.
    QByteArray takeDropped() { return std::exchange(m_dropped, {}); }

    bool settled() const { return m_settled; }
    // A TZenoComs link error code; ceNone for a whole, correct reply.
    quint8 error() const { return m_error; }
    int dataCount() const { return m_dataCount; }
    QByteArrayView raw() const { return QByteArrayView(m_raw.data(), m_rawCount); }

private:
    enum class State { Address, Start, Data, CheckHigh, CheckLow };

    // Digits are decoded without any check, so a lower-case digit reads wrong.
    static quint8 digitValue(quint8 digit) { return quint8(digit >= 'A' ? digit - 0x37 : digit - 0x30); }

    bool store(quint8 byte);
    bool settle(quint8 error);
    // Another address's frame: its data is not kept; true when it is whole.
    bool takeForeign(quint8 byte);
    void restart();

    const quint8 m_address;
    std::span<quint8> m_buffer;
    std::array<quint8, TZenoComs::kRawReplyCapacity> m_raw{};
    int m_rawCount = 0;
    int m_dataCount = 0;
    State m_state = State::Address;
    bool m_escape = false;
    bool m_foreign = false; // the frame began with another address
    QByteArray m_dropped;
    int m_droppedCount = 0; // bytes of the frames dropped so far
    quint8 m_sum = 0;
    quint8 m_checkHigh = 0;
    quint8 m_error = TZenoComs::ceNone;
    bool m_settled = false;
};

} // namespace zenolink
