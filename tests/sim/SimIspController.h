#pragma once
// The programmer's own controller, as Vexflash's in-system programming sees
// it through the modem lines: held in reset as its family resets it (DTR low,
// DTR high, or after a wake frame from the reset controller), it shifts in a
// bit from the data line (break set: 0) on each falling edge of RTS and shows
// its own bit on CTS, inverted. Four bytes make an instruction: Programming
// Enable (echoing its second byte during the third), signature reads, chip
// erase, byte-wise or paged program memory writes and reads, EEPROM, fuses
// and lock. Flash bits only clear until an erase. Every complete instruction
// is logged.
//
// Faults: no echo, k bits out of step after each reset, writes that never
// take, and a cut after N instructions (dead until reconnect()).
//
// Not thread-safe: the simulated programmer calls it under its lock.

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <array>
#include <optional>

namespace vextest {

enum class SimResetLine { DtrLow, DtrHigh, WakeFrame };

struct SimIspSetup {
    SimResetLine reset = SimResetLine::DtrLow;
    int flashSize = 8 * 1024;
    bool paged = false;
    std::array<quint8, 3> signature{0x1E, 0x00, 0x00};
    // The classic controller's signature reads 00 once its lock is written.
    bool lockHidesSignature = true;
};

using SimIspInstruction = std::array<quint8, 4>;

// The 32-byte information record a programmer that Vexflash updates reports:
// type, micro revision "B", hardware "3" "1", serial, updated and tested on
// 15.6.2020, supplier 7, update count; the rest 0xFF.
QByteArray simUpdaterRecord(int type, quint32 serial, quint16 updates);

class SimIspController {
public:
    explicit SimIspController(const SimIspSetup &setup = {});

    // Modem lines as the PC drives them, and the wake frame.
    void setDtr(bool on);
    void setRts(bool on);
    void setBreak(bool on);
    void wakeFrame();
    // What CTS shows while the controller drives it; nothing otherwise.
    bool drivesCts() const;
    bool cts() const { return m_cts; }
    bool inReset() const;

    QByteArray flash() const { return m_flash; }
    void setFlash(const QByteArray &bytes);
    QByteArray eeprom() const { return m_eeprom; }
    void setEeprom(const QByteArray &bytes);
    quint8 fuseLow() const { return m_fuseLow; }
    quint8 fuseHigh() const { return m_fuseHigh; }
    quint8 fuseExtended() const { return m_fuseExtended; }
    std::optional<quint8> lock() const { return m_lock; }
    const SimIspSetup &setup() const { return m_setup; }

    const QList<SimIspInstruction> &instructions() const { return m_log; }
    void clearLog() { m_log.clear(); }

    void setNoEcho(bool on) { m_noEcho = on; }
    void setOutOfStep(int bits) { m_outOfStep = bits % 32; }
    void setWritesIgnored(bool on) { m_writesIgnored = on; }
    // After n more instructions the controller and its firmware fall silent.
    void cutAfter(int instructions) { m_cutAfter = instructions; }
    bool cut() const { return m_cut; }
    void reconnect();

private:
    void enterReset();
    void clockBit();
    quint8 resultFor(const QByteArray &first3) const;
    void execute(const SimIspInstruction &instruction);
    int wordAddress(quint8 high, quint8 low) const { return (high << 8) | low; }

    SimIspSetup m_setup;
    QByteArray m_flash;
    QByteArray m_eeprom;
    QByteArray m_pageBuffer;
    quint8 m_fuseLow = 0xFF;
    quint8 m_fuseHigh = 0xFF;
    quint8 m_fuseExtended = 0xFF;
    std::optional<quint8> m_lock;

    bool m_dtr = false;
    bool m_rts = false;
    bool m_break = false;
    bool m_woken = false;
    bool m_wasInReset = false;
    bool m_enabled = false;
    bool m_cts = false;

    int m_bitCount = 0;
    quint8 m_shift = 0;
    QByteArray m_received; // bytes of the current instruction
    std::array<quint8, 4> m_out{0xFF, 0xFF, 0x00, 0x00};

    QList<SimIspInstruction> m_log;
    bool m_noEcho = false;
    int m_outOfStep = 0;
    bool m_writesIgnored = false;
    int m_cutAfter = -1;
    bool m_cut = false;
};

} // namespace vextest
