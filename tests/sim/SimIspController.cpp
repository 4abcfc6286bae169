/*
 * Turns changes on the modem lines into a bit-serial exchange with modelled flash, EEPROM, fuses
 * and lock. setRts passes each usable falling edge to clockBit, which gathers bytes in m_received
 * and takes the outgoing bits from m_out. The answer to a read is prepared by resultFor after the
 * third byte, so that it can be shifted out during the fourth; execute then acts on the complete
 * instruction. enterReset starts a fresh exchange whenever the reset condition begins, so it has
 * to follow any change to that condition.
 */
#include "sim/SimIspController.h"

namespace vextest {

namespace {
constexpr int kEepromSize = 512;
constexpr int kPageBytes = 256;
// The data line rests high until the controller has something to say.
constexpr std::array<quint8, 4> kIdleOut{0xFF, 0xFF, 0x00, 0x00};
} // namespace

QByteArray simUpdaterRecord(int type, quint32 serial, quint16 updates)
{
    QByteArray record(32, char(0xFF));
    record[0] = char(type);
    record[1] = 'B';
    record[2] = '3';
    record[3] = '1';
    // The serial goes in low byte first: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        record[4 + i] = char(serial >> (8 * i));
    // Unlike the serial and the update count, the year has its high byte first: 2020 is 07 E4.
    const char tested[4] = {15, 6, char(2020 >> 8), char(2020 & 0xFF)};
    record.replace(10, 4, QByteArray(tested, 4)); // updated
    record.replace(16, 4, QByteArray(tested, 4));
    record[14] = 7; // supplier
    record[15] = 0;
    record[20] = char(updates & 0xFF);
    record[21] = char(updates >> 8);
    return record;
}

SimIspController::SimIspController(const SimIspSetup &setup)
    : m_setup(setup)
    , m_flash(setup.flashSize, char(0xFF))
    , m_eeprom(kEepromSize, char(0xFF))
    , m_pageBuffer(kPageBytes, char(0xFF))
{
}

void SimIspController::setFlash(const QByteArray &bytes)
{
    // Cutting and then padding with 0xFF keeps the memory at exactly flashSize, the size the
    // bounds checks in resultFor and execute rely on.
    m_flash = bytes.left(m_setup.flashSize);
    m_flash.append(QByteArray(m_setup.flashSize - m_flash.size(), char(0xFF)));
}

void SimIspController::setEeprom(const QByteArray &bytes)
{
    m_eeprom = bytes.left(kEepromSize);
    m_eeprom.append(QByteArray(kEepromSize - m_eeprom.size(), char(0xFF)));
}

bool SimIspController::inReset() const
{
    switch (m_setup.reset) {
    case SimResetLine::DtrLow:
        return !m_dtr;
    case SimResetLine::DtrHigh:
        return m_dtr;
    case SimResetLine::WakeFrame:
        break;
    }
    return m_woken;
}

bool SimIspController::drivesCts() const
{
    return inReset() && !m_cut;
}

void SimIspController::enterReset()
{
    const bool now = inReset();
    // Only the step into reset starts an exchange; a repeated line setting while already in reset
    // must not lose the bits counted so far.
    if (now && !m_wasInReset) {
        m_enabled = false;
        // Starting at k instead of 0 shifts the byte boundaries: with k = 3 the first byte is
        // complete after 5 bits.
        m_bitCount = m_outOfStep;
        m_shift = 0;
        m_received.clear();
        m_out = kIdleOut;
        m_cts = false;
    }
    m_wasInReset = now;
}

void SimIspController::setDtr(bool on)
{
    // The reset controller lets go on a falling edge of DTR.
    if (m_setup.reset == SimResetLine::WakeFrame && m_dtr && !on)
        m_woken = false;
    m_dtr = on;
    enterReset();
}

void SimIspController::wakeFrame()
{
    if (m_cut)
        return;
    m_woken = true;
    enterReset();
}

void SimIspController::setBreak(bool on)
{
    m_break = on;
}

void SimIspController::setRts(bool on)
{
    const bool falling = m_rts && !on;
    m_rts = on;
    // m_rts is updated even when no bit is clocked, so the next edge is still judged against the
    // true level.
    if (falling && drivesCts())
        clockBit();
}

void SimIspController::clockBit()
{
    const int bit = m_bitCount % 32;
    const int byteIndex = bit / 8;
    const int bitInByte = 7 - bit % 8;
    // The outgoing bit is read before the incoming one is stored, highest bit first. At bit count
    // 16 this is bit 7 of m_out[2].
    m_cts = !((m_out[size_t(byteIndex)] >> bitInByte) & 1);
    m_shift = quint8((m_shift << 1) | (m_break ? 0 : 1));
    ++m_bitCount;
    if (bitInByte != 0)
        return;
    m_received.append(char(m_shift));
    m_shift = 0;
    // Only the second byte is echoed (during the third): an echo can be
    // seen only in step.
    if (byteIndex == 1) {
        m_out[2] = m_noEcho ? 0 : quint8(m_received.back());
    } else if (byteIndex == 2) {
        // The size check fails for an exchange that began at a later byte, which then gets 0 and
        // is not executed.
        m_out[3] = m_received.size() == 3 ? resultFor(m_received) : 0;
    } else if (byteIndex == 3) {
        if (m_received.size() == 4)
            execute({quint8(m_received[0]), quint8(m_received[1]), quint8(m_received[2]), quint8(m_received[3])});
        m_received.clear();
        m_out = kIdleOut;
    }
}

quint8 SimIspController::resultFor(const QByteArray &first3) const
{
    if (!m_enabled)
        return 0;
    const quint8 op = quint8(first3[0]);
    const int address = wordAddress(quint8(first3[1]), quint8(first3[2]));
    switch (op) {
    case 0x30: {
        const int i = quint8(first3[2]);
        if (i > 2 || (m_lock && m_setup.lockHidesSignature))
            return 0;
        return m_setup.signature[size_t(i)];
    }
    case 0x20:
    case 0x28: {
        // Program memory is addressed in words: address 0x0010 is byte 32 for 0x20 and byte 33 for
        // 0x28.
        const int byte = 2 * address + (op == 0x28 ? 1 : 0);
        return byte < m_flash.size() ? quint8(m_flash[byte]) : 0xFF;
    }
    case 0xA0:
        return address < m_eeprom.size() ? quint8(m_eeprom[address]) : 0xFF;
    default:
        return 0;
    }
}

void SimIspController::execute(const SimIspInstruction &in)
{
    // This test comes before the check of m_enabled, as it is the only way to become enabled after
    // a reset.
    if (in[0] == 0xAC && in[1] == 0x53) {
        m_enabled = true;
    }
    if (!m_enabled)
        return;
    m_log.append(in);
    const int address = wordAddress(in[1], in[2]);
    // Writing can only clear bits: 0x3C written over 0xF0 leaves 0x30. Addresses outside the
    // memory are ignored.
    auto burn = [](QByteArray &memory, int at, quint8 value) {
        if (at >= 0 && at < memory.size())
            memory[at] = char(quint8(memory[at]) & value);
    };
    switch (in[0]) {
    case 0xAC:
        if (in[1] == 0x80) {
            m_flash.fill(char(0xFF));
            m_eeprom.fill(char(0xFF));
            m_lock.reset();
        } else if (in[1] == 0xE0) {
            m_lock = in[3];
        } else if (in[1] == 0xA0) {
            m_fuseLow = in[3];
        } else if (in[1] == 0xA8) {
            m_fuseHigh = in[3];
        } else if (in[1] == 0xA4) {
            m_fuseExtended = in[3];
        }
        break;
    case 0x40:
    case 0x48:
        if (m_writesIgnored)
            break;
        if (m_setup.paged)
            m_pageBuffer[2 * (in[2] & 0x7F) + (in[0] == 0x48 ? 1 : 0)] = char(in[3]);
        else
            burn(m_flash, 2 * address + (in[0] == 0x48 ? 1 : 0), in[3]);
        break;
    case 0x4C:
        if (m_setup.paged && !m_writesIgnored) {
            // The address counts words, 128 to a page: word 384 gives page 3, which starts at byte
            // 768.
            const int start = (address / 128) * kPageBytes;
            for (int i = 0; i < kPageBytes; ++i)
                burn(m_flash, start + i, quint8(m_pageBuffer[i]));
        }
        m_pageBuffer.fill(char(0xFF));
        break;
    // EEPROM bytes are replaced outright, so they need no erase before a write.
    case 0xC0:
        if (!m_writesIgnored && address < m_eeprom.size())
            m_eeprom[address] = char(in[3]);
        break;
    default:
        break;
    }
    // Only instructions accepted while enabled count down, and the one that reaches zero has
    // already taken effect. With -1 there is no countdown.
    if (m_cutAfter > 0 && --m_cutAfter == 0)
        m_cut = true;
}

void SimIspController::reconnect()
{
    // Forgetting the earlier reset makes enterReset see a new entry if the lines still hold the
    // controller in reset. The memories keep their contents.
    m_cut = false;
    m_cutAfter = -1;
    m_wasInReset = false;
    enterReset();
}

} // namespace vextest
