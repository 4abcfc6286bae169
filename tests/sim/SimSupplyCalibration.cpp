/*
 * Plays the programmer's side of a supply calibration: commands change a small state (the supply
 * set up, its volts and D/A value) or the caller's status bytes and EEPROM image. A set-up comes
 * first, since adjusting and storing are refused unless that same supply is active. Storing, and
 * an automatic run that ends well, write table words and then the sum over them. An automatic run
 * advances only through poll, which counts the status polls down and settles the result on the
 * last one.
 */
#include "sim/SimSupplyCalibration.h"

#include "sim/SimTarget.h"

#include <algorithm>
#include <utility>

namespace vextest {

namespace {

namespace Cmd {
constexpr quint8 ResetZeno = 0;
constexpr quint8 SetupPsu = 62;
constexpr quint8 AdjustPsu = 63;
constexpr quint8 AutoPsu = 64;
constexpr quint8 StorePsu = 65;
constexpr quint8 SetupVpp = 66;
constexpr quint8 AdjustVpp = 67;
constexpr quint8 AutoVpp = 68;
constexpr quint8 StoreVpp = 69;
} // namespace Cmd

constexpr char kAck = 0x06;
constexpr char kNack = 0x15;
constexpr char kStateWaiting = 1;
constexpr char kStateBusy = 2;
constexpr double kVoltsPerStep = 0.01;

// The word of a code is at address + 2 * (code - firstCode): TVCC code 33 sits at 0x10 + 64 =
// 0x50, the sum at 0x10 + 100 = 0x74.
struct Table {
    int address;
    int firstCode; // the code of word 0
    int words;     // the sum word follows them
};

constexpr Table kTvcc = {0x0010, 1, 50};
constexpr Table kVpp = {0x0600, 61, 70};
constexpr int kTvccLowestCode = 12; // the words below 1.2 V repeat its value

const Table &tableOf(SimSupplyCalibration::Supply supply)
{
    return supply == SimSupplyCalibration::Supply::Tvcc ? kTvcc : kVpp;
}

quint16 wordAt(const QByteArray &eeprom, int at)
{
    return quint16(quint8(eeprom[at]) | quint8(eeprom[at + 1]) << 8);
}

void setWord(QByteArray &eeprom, int at, int value)
{
    eeprom[at] = char(value & 0xFF);
    eeprom[at + 1] = char(value >> 8 & 0xFF);
}

// Has to follow a change of the table's words, or the sum no longer matches them. It is kept to 16
// bits.
void writeSum(const Table &table, QByteArray &eeprom)
{
    quint16 sum = 0;
    for (int i = 0; i < table.words; ++i)
        sum = quint16(sum + wordAt(eeprom, table.address + 2 * i));
    setWord(eeprom, table.address + 2 * table.words, sum);
}

bool inTable(const Table &table, int code)
{
    return code >= table.firstCode && code < table.firstCode + table.words;
}

} // namespace

void SimSupplyCalibration::setAutoRun(int polls, End end, quint8 error)
{
    m_autoPolls = std::max(1, polls);
    m_autoEnd = end;
    m_autoError = error;
}

// TVCC code 33 gives 1000 - 7 * 32 = 776; codes 1 to 12 all give 923.
int SimSupplyCalibration::uncalibratedDac(Supply supply, int code)
{
    if (supply == Supply::Tvcc)
        return 1000 - 7 * (std::max(code, kTvccLowestCode) - kTvcc.firstCode);
    return 1000 - 7 * (code - kVpp.firstCode);
}

std::optional<QByteArray> SimSupplyCalibration::reply(quint8 command, const QByteArray &data, QByteArray &status,
                                                      QByteArray &eeprom, SimTarget &target)
{
    const QByteArray ack(1, kAck);
    const QByteArray nack(1, kNack);
    const Supply supply = command >= Cmd::SetupVpp ? Supply::Vpp : Supply::Tvcc;
    // -1 stands for data that is not one byte long; it lies in no table and is no adjust step, so
    // those commands answer NACK.
    const int code = data.size() == 1 ? quint8(data[0]) : -1;
    switch (command) {
    case Cmd::ResetZeno:
        m_active.reset();
        if (std::exchange(m_pollsLeft, -1) > 0)
            status[2] = kStateWaiting;
        return std::nullopt;
    case Cmd::SetupPsu:
    case Cmd::SetupVpp:
        if (!inTable(tableOf(supply), code))
            return nack;
        m_active = supply;
        m_volts = code / 10.0;
        m_dac = uncalibratedDac(supply, code);
        break;
    case Cmd::AdjustPsu:
    case Cmd::AdjustVpp: {
        if (m_active != supply || (code != 0xFF && code != 0x01))
            return nack;
        const int step = code == 0xFF ? 1 : -1;
        m_dac -= step;
        m_volts += step * kVoltsPerStep;
        break;
    }
    case Cmd::StorePsu:
    case Cmd::StoreVpp:
        if (m_active != supply || !inTable(tableOf(supply), code))
            return nack;
        store(supply, code, eeprom);
        return ack;
    case Cmd::AutoPsu:
    case Cmd::AutoVpp:
        if (data != QByteArray("\xAA\x55", 2))
            return nack;
        m_autoSupply = supply;
        m_pollsLeft = m_autoPolls;
        status[2] = kStateBusy;
        return ack;
    default:
        return std::nullopt;
    }
    // Only set-up and adjust get here. Changing a copy keeps the supply's other fields as they
    // were.
    if (supply == Supply::Tvcc) {
        SimSupply output = target.supply();
        output.targetVolts = m_volts;
        target.setSupply(output);
    }
    return ack;
}

bool SimSupplyCalibration::poll(QByteArray &status, QByteArray &eeprom)
{
    // With 3 polls left the first two return here and the third goes on to the end; an idle -1 is
    // not counted down.
    if (m_pollsLeft <= 0 || --m_pollsLeft > 0)
        return true;
    m_pollsLeft = -1;
    switch (m_autoEnd) {
    case End::Silent:
        return false;
    case End::Error:
        status[1] = char(m_autoError);
        break;
    case End::Waiting:
        fillTable(m_autoSupply, eeprom);
        break;
    }
    status[2] = kStateWaiting;
    return true;
}

void SimSupplyCalibration::store(Supply supply, int code, QByteArray &eeprom) const
{
    const Table &table = tableOf(supply);
    const int last = code - table.firstCode;
    // TVCC code 5 fills words 0 to 4, code 12 words 0 to 11, code 13 word 12 alone.
    const int first = supply == Supply::Tvcc && code <= kTvccLowestCode ? 0 : last;
    for (int i = first; i <= last; ++i)
        setWord(eeprom, table.address + 2 * i, m_dac);
    writeSum(table, eeprom);
}

void SimSupplyCalibration::fillTable(Supply supply, QByteArray &eeprom)
{
    const Table &table = tableOf(supply);
    for (int i = 0; i < table.words; ++i)
        setWord(eeprom, table.address + 2 * i, uncalibratedDac(supply, table.firstCode + i));
    writeSum(table, eeprom);
}

} // namespace vextest
