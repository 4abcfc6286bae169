#pragma once
// The target device on a simulated programmer's socket, as the memory
// commands of the wire protocol see it: flash, the second memory (EEPROM, NVR
// or sector area) and RAM, each with a size and an address unit, erased to
// 0xFF; apart from the programmer's own flash store and EEPROM.
//
// NIMB_SET_ADDRESS (34) sets the address pointer (2 bytes, or 4 above 0xFFFF,
// high byte first) in units of the memory the next transfer uses; every
// transfer moves it on by the bytes it moved. NIMB_FLASH_READ (31),
// NIMB_EEPROM_READ (33) and READ_TARGET_RAM (84) take a byte count, high
// byte first, and answer that many bytes; a count of 512 or more answers the
// lower half and keeps the upper half for READ_UPPER_PAGE_POST_FLASH_READ
// (75). A range past the memory's end, or a malformed request, NACKs.
//
// Not thread-safe: the simulated programmer calls it under its lock.

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <optional>

namespace vextest {

enum class SimMemory { Flash = 0, Second = 1, Ram = 2 };

// What the programmer's A/D converter measures on the target's side: the
// supply it gives the target, the external Vcc input and output, and the
// current the target draws.
struct SimSupply {
    double targetVolts = 3.3;
    double externalInVolts = 5.0;
    double externalOutVolts = 3.3;
    double currentMa = 12.0;
};

class SimTarget {
public:
    SimTarget();

    void setMemory(SimMemory memory, int size, int unit);
    void setBytes(SimMemory memory, int address, const QByteArray &bytes);
    QByteArray bytes(SimMemory memory, int address, int count) const;
    int unit(SimMemory memory) const;

    void setSupply(const SimSupply &supply) { m_supply = supply; }
    const SimSupply &supply() const { return m_supply; }

    // The reply to a target command; nothing for the programmer's own commands.
    std::optional<QByteArray> reply(quint8 command, const QByteArray &data);

private:
    struct Memory {
        QByteArray bytes;
        int unit = 1;
    };

    QByteArray read(SimMemory memory, const QByteArray &data);
    Memory &memory(SimMemory which) { return m_memories[size_t(which)]; }
    const Memory &memory(SimMemory which) const { return m_memories[size_t(which)]; }

    std::array<Memory, 3> m_memories;
    qint64 m_pointerUnits = 0;
    qint64 m_movedBytes = 0;
    std::optional<QByteArray> m_upperHalf;
    SimSupply m_supply;
};

} // namespace vextest
