#pragma once
// The target device on a simulated programmer's socket, as the memory
// commands of the wire protocol see it: flash, the second memory (EEPROM, NVR
// or sector area) and RAM, each with a size and an address unit, erased to
// 0xFF; apart from the programmer's own flash store and EEPROM. A part with a
// user signature row (setUserSignatureRow) keeps it as a memory of its own,
// which the flash numbering reaches past the flash's end; a chip erase
// leaves it, a write replaces its bytes, as the row's own erase precedes it.
//
// NIMB_SET_ADDRESS (34) sets the address pointer (2 bytes, or 4 above 0xFFFF,
// high byte first) in units of the memory the next transfer uses; every
// transfer moves it on by the bytes it moved. NIMB_FLASH_READ (31),
// NIMB_EEPROM_READ (33) and READ_TARGET_RAM (84) take a byte count, high
// byte first, and answer that many bytes; a count of 512 or more answers the
// lower half and keeps the upper half for READ_UPPER_PAGE_POST_FLASH_READ
// (75). A range past the memory's end, or a malformed request, NACKs.
// The writes NIMB_FLASH_WRITE (30), its fast form (71) and the polled form
// (54), NIMB_EEPROM_WRITE (32), 72 and 53, and WRITE_TARGET_RAM (83) store
// their data bytes at the pointer and move it on. A memory counts from its
// first byte: the pointer arrives as 16 bits of units, so on a part whose
// flash starts at 0x08000000 it is the offset from there. Flash bits only clear (a
// write ANDs into what is there; erase with TARGET_ERASE or setMemory).
// LOAD_LOWER_PAGE_PRE_FLASH_WRITE (74) keeps its bytes as the lower half of
// the next flash write. On a Z-Wave part (family 25) a flash write across a
// 2048-byte boundary NACKs.
//
// The part itself, as the programmer's configuration and Nimbo-mode
// commands see it:
// - LOAD_CONFIG (4) keeps its data (a page, or the 106 configuration bytes,
//   whose byte 20 is the family); LOAD_EXTRA_CONFIG_DATA (76) keeps its 48.
// - TARGET_ON (12) powers the part; a reset (powerOff) removes the power.
//   TARGET_IO_WRITE (11) keeps its word; DIRECT_SPI_IO (57) answers its four
//   bytes as they came.
// - TARGET_ERASE (16) erases flash and the second memory and, as a chip
//   erase does, clears the lock bits (the values NIMB_LOCK_WRITE stored read
//   0xFF again; fuses keep theirs); blank() tells whether both are erased.
// - NIMB_ISP_INIT (39) and NIMB_SIGNATURE_READ (40) of a powered part that
//   answers: 06 00 and the signature, 7 bytes high first; a JTAG family
//   (9, 18) 4 signature bytes and the 4-byte JTAG id. A silent or unpowered
//   part: 15 AA 02 and two debug bytes (0x5A, the family). A locked part reads
//   the signature 0x102.
// - NIMB_FUSE_WRITE (36) / NIMB_LOCK_WRITE (38) store the record's value
//   under its bytes 0-2 (byte 3; XMEGA-class families 20 and 21: bytes 1 and
//   6, keyed by the record with its value bytes 1, 3, 6 and 8 cleared);
//   the reads (35, 37) and the writes answer 06 and the value stored (0xFF
//   when none is); a part whose fuses do not take (setFuseWritesFail) NACKs
//   NIMB_FUSE_WRITE and keeps the values it had. On a Z-Wave part (family 14
//   or 25, SimZWavePart.h) NIMB_FUSE_READ without data
//   answers 06 and the 4-byte home id, high byte first, and NIMB_FUSE_WRITE
//   of 4 bytes sets it (answer 06 00). On an AMS sensor (family 24) the
//   second memory is the register file, values high byte first:
//   NIMB_FUSE_READ of 10 bytes reads byte 1 bytes from register byte 0
//   (answer 06 and the bytes, low byte first), NIMB_FUSE_WRITE of 16 bytes
//   stores them from register 0.
// - NIMB_FLASH_CHECKSUM (41) and NIMB_EEPROM_CHECKSUM (42) compute the
//   memory's checksum; the next NIMB_READ_ADDRESS (43) answers it: flash the
//   CRC-32 (zlib) of the whole memory, 4 bytes low first; the second memory
//   the 16-bit sum of its bytes, 2 bytes high first. Without a checksum
//   pending it answers the address pointer, 2 bytes high first.
// - NIMB_READ_PAGE_LOCK_BITS (73) answers 06 and the 5 lock bytes (setter);
//   TEST_MODE_EEPROM_WRITE (55) keeps its data; READ_AMS_CORDIC (82), with
//   no data or 2 bytes, answers 06 and the CORDIC bytes (or the next queued
//   reply whole); NIMB_OSCAL_READ (45) of 4 bytes answers 06 and the
//   calibration byte. On an AMS sensor a read from register 0x2C, the gain,
//   first takes the next queued gain value into it, low byte first.
//
// Not thread-safe: the simulated programmer calls it under its lock.

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <set>

namespace vextest {

enum class SimMemory { Flash = 0, Second = 1, Ram = 2, UserSignature = 3 };

// What the programmer's A/D converter measures on the target's side: the
// supply it gives the target, the external Vcc input and output, and the
// current the target draws.
struct SimSupply {
    double targetVolts = 3.3;
    double externalInVolts = 5.0;
    double externalOutVolts = 3.3;
    double currentMa = 12.0;
};

enum class SimPartState { Answers, Silent, Locked };

class SimTarget {
public:
    static constexpr quint8 kDebugByte = 0x5A;

    SimTarget();

    void setMemory(SimMemory memory, int size, int unit);
    // The address unit alone, the bytes kept.
    void setUnit(SimMemory memory, int unit);
    void setBytes(SimMemory memory, int address, const QByteArray &bytes);
    QByteArray bytes(SimMemory memory, int address, int count) const;
    // Writes bytes at a byte address as the part takes them (flash bits only
    // clear); false, nothing written, when they run past the memory's end.
    bool program(SimMemory memory, qint64 address, const QByteArray &bytes);
    // Every memory but the user signature row erased, as TARGET_ERASE leaves them.
    void erase();
    // The user signature row: size bytes, erased, at flash offset `at` of the
    // flash numbering; none while its size is 0.
    void setUserSignatureRow(qint64 at, int size);
    std::optional<qint64> userSignatureAt() const;
    int unit(SimMemory memory) const;
    int size(SimMemory memory) const { return int(this->memory(memory).bytes.size()); }

    void setSupply(const SimSupply &supply) { m_supply = supply; }
    const SimSupply &supply() const { return m_supply; }

    void setPart(quint64 signature, quint32 jtagId = 0) { m_signature = signature; m_jtagId = jtagId; }
    void setPartState(SimPartState state) { m_partState = state; }
    bool powered() const { return m_powered; }
    void powerOff() { m_powered = false; }
    // The programmer's own entry: the configuration loaded, the part powered.
    void autoInit(const QByteArray &configuration) { m_config = configuration; m_powered = true; }
    QByteArray loadedConfig() const { return m_config; }
    QByteArray loadedExtraConfig() const { return m_extraConfig; }
    void setFamily(quint8 family)
    {
        if (m_config.size() <= kFamilyByte)
            m_config.resize(kFamilyByte + 1, char(0xFF));
        m_config[kFamilyByte] = char(family);
    }
    quint8 family() const { return m_config.size() > kFamilyByte ? quint8(m_config[kFamilyByte]) : 0; }
    quint16 ioWord() const { return m_ioWord; }
    bool blank() const;
    bool blank(SimMemory memory) const;
    // The address of the memory's first byte that is not erased.
    std::optional<int> firstUnblank(SimMemory memory) const;
    // The value stored for a fuse or lock record (0xFF when none is).
    QByteArray storedValue(const QByteArray &record) const;
    void setFuseWritesFail(bool fail) { m_fuseWritesFail = fail; }

    quint32 homeId() const { return m_homeId; }
    void setHomeId(quint32 id) { m_homeId = id; }
    void setPageLockBits(const QByteArray &five) { m_pageLockBits = five; }
    QByteArray testModeData() const { return m_testModeData; }
    void setCordic(const QByteArray &valueBytes) { m_cordic = valueBytes; }
    QByteArray lastCordicRequest() const { return m_cordicRequest; }
    // Replies each taken whole by one CORDIC read, 06 and its bytes or 15;
    // once they are used up the read answers the CORDIC bytes again.
    void queueCordicReply(const QByteArray &reply) { m_cordicReplies.push_back(reply); }
    void queueGain(quint16 value) { m_gains.push_back(value); }
    void setOscCal(quint8 value) { m_oscCal = value; }
    // The checksum the next NIMB_READ_ADDRESS answers after a checksum start.
    static QByteArray flashChecksum(const QByteArray &memory);
    static QByteArray secondChecksum(const QByteArray &memory);

    // The part's answer to NIMB_SIGNATURE_READ.
    QByteArray signatureReply() const;
    // The reply to a target command; nothing for the programmer's own commands.
    std::optional<QByteArray> reply(quint8 command, const QByteArray &data);

private:
    struct Memory {
        QByteArray bytes;
        int unit = 1;
    };

    static constexpr int kFamilyByte = 20;

    void takeQueuedGain();
    QByteArray read(SimMemory memory, const QByteArray &data);
    QByteArray write(SimMemory memory, const QByteArray &data);
    bool xmega() const { return family() == 20 || family() == 21; }
    QByteArray recordKey(const QByteArray &record) const;
    QByteArray writeRecord(const QByteArray &record);
    QByteArray writeLockRecord(const QByteArray &record);
    void clearLockBits();
    std::optional<QByteArray> familyFuseReply(quint8 command, const QByteArray &data);
    QByteArray readAddress();
    Memory &memory(SimMemory which) { return m_memories[size_t(which)]; }
    const Memory &memory(SimMemory which) const { return m_memories[size_t(which)]; }

    std::array<Memory, 4> m_memories;
    qint64 m_userSignatureAt = 0;
    qint64 m_pointerUnits = 0;
    qint64 m_movedBytes = 0;
    std::optional<QByteArray> m_upperHalf;
    QByteArray m_lowerHalf; // from LOAD_LOWER_PAGE_PRE_FLASH_WRITE
    SimSupply m_supply;
    quint64 m_signature = 0x1E950F;
    quint32 m_jtagId = 0;
    SimPartState m_partState = SimPartState::Answers;
    bool m_powered = false;
    QByteArray m_config;
    QByteArray m_extraConfig;
    quint16 m_ioWord = 0;
    std::map<QByteArray, QByteArray> m_stored; // fuse and lock values by record key
    std::set<QByteArray> m_lockKeys;           // the keys of m_stored that lock writes made
    quint32 m_homeId = 0;
    std::optional<QByteArray> m_checksum; // answered by the next NIMB_READ_ADDRESS
    QByteArray m_pageLockBits = QByteArray(5, char(0xFF));
    QByteArray m_testModeData;
    QByteArray m_cordic = QByteArray("\x34\x12", 2);
    QByteArray m_cordicRequest;
    std::deque<QByteArray> m_cordicReplies;
    std::deque<quint16> m_gains;
    quint8 m_oscCal = 0x80;
    bool m_fuseWritesFail = false;
};

} // namespace vextest
