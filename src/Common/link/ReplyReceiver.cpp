/*
 * Decodes one reply as a state machine fed through take(), keeping every byte in m_raw for the log
 * and only unescaped data in the caller's buffer. A first byte that differs from the expected
 * address sends the rest of that frame through takeForeign(), after which restart() waits for the
 * next one. Any final outcome goes through settle(), and no further byte may be fed after that.
 */
#include "Common/link/ReplyReceiver.h"

namespace zenolink {

bool ReplyReceiver::take(quint8 byte)
{
    m_raw[size_t(m_rawCount++)] = byte;
    if (m_foreign) {
        if (takeForeign(byte)) {
            m_dropped = QByteArray(reinterpret_cast<const char *>(m_raw.data()), m_rawCount);
            // A line that only ever carries other addresses' frames ends the wait.
            m_droppedCount += m_rawCount;
            if (m_droppedCount >= TZenoComs::kRawReplyCapacity - 1)
                return settle(TZenoComs::ceBadAddress);
            restart();
        }
        return m_settled;
    }
    switch (m_state) {
    case State::Address:
        // A wrong address is no error yet: the frame is first followed to its end.
        m_foreign = byte != m_address;
        m_sum = byte;
        m_state = State::Start;
        break;
    case State::Start:
        if (byte != kStx)
            return settle(TZenoComs::ceBadFrame);
        m_sum += kStx;
        m_state = State::Data;
        break;
    case State::Data:
        if (m_escape) {
            m_escape = false;
            // store() has already settled the reply with an error when it fails, so true is the
            // right answer here.
            if (!store(byte))
                return true;
        } else if (byte == kEscape) {
            m_escape = true;
            // The escape byte itself counts in the checksum, as does the byte it protects.
            m_sum += kEscape;
        } else if (byte == kEtx) {
            m_sum += kEtx;
            m_state = State::CheckHigh;
        } else if (byte <= kEot) {
            return settle(TZenoComs::ceCorruptData);
        } else if (!store(byte)) {
            return true;
        }
        break;
    case State::CheckHigh:
        m_checkHigh = byte;
        m_state = State::CheckLow;
        break;
    case State::CheckLow: {
        const quint8 received = quint8((digitValue(m_checkHigh) << 4) | digitValue(byte));
        // The digits hold the two's complement of the sum. For address 0x41 with the single data
        // byte 0x06, the sum is 0x41 + 0x02 + 0x06 + 0x03 = 0x4C, so the digits must be B4.
        return settle(received == quint8(0 - m_sum) ? TZenoComs::ceNone : TZenoComs::ceBadChecksum);
    }
    }
    // Settling one byte short of the capacity keeps the write at the top of take() inside m_raw.
    if (m_rawCount >= TZenoComs::kRawReplyCapacity - 1)
        return settle(TZenoComs::ceCorruptData);
    return false;
}

bool ReplyReceiver::takeForeign(quint8 byte)
{
    switch (m_state) {
    case State::Address:
        break;
    case State::Start:
        if (byte != kStx)
            settle(TZenoComs::ceBadAddress);
        m_state = State::Data;
        break;
    case State::Data:
        if (m_escape)
            m_escape = false;
        else if (byte == kEscape)
            m_escape = true;
        else if (byte == kEtx)
            m_state = State::CheckHigh;
        else if (byte <= kEot)
            settle(TZenoComs::ceBadAddress);
        break;
    case State::CheckHigh:
        m_state = State::CheckLow;
        break;
    case State::CheckLow:
        // The checksum digits of a foreign frame are passed over without being compared.
        return true;
    }
    if (!m_settled && m_rawCount >= TZenoComs::kRawReplyCapacity - 1)
        settle(TZenoComs::ceBadAddress);
    return false;
}

void ReplyReceiver::restart()
{
    // m_dataCount needs no reset because foreign data is never stored, and m_sum is set anew by
    // the next address byte. m_droppedCount must survive, since it limits the wait over several
    // frames.
    m_rawCount = 0;
    m_state = State::Address;
    m_escape = false;
    m_foreign = false;
}

bool ReplyReceiver::store(quint8 byte)
{
    if (m_dataCount == int(m_buffer.size())) {
        settle(TZenoComs::ceCorruptData); // more data than the caller's buffer holds
        return false;
    }
    m_buffer[size_t(m_dataCount++)] = byte;
    m_sum += byte;
    return true;
}

bool ReplyReceiver::settle(quint8 error)
{
    m_error = error;
    m_settled = true;
    return true;
}

} // namespace zenolink
