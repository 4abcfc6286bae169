#pragma once
// A compiled project as a programmer's store holds it (its header on one
// page, the configuration, fuse, flash and EEPROM blocks on the pages after
// it), and what the programmer's run of it does to the part in the socket:
//
// - entering: the part takes the project's configuration and power (and
//   keeps them after the run, so programming mode can follow) and must
//   answer (40 "Entering programming mode - FAIL"), an AVR part with the
//   project's signature (41);
// - the pre-erase fuses, as the pre-erase program flag says (44);
// - erase, when ERASE_DEVICE is set: flash and the second memory;
// - the post-erase fuses (45);
// - flash and EEPROM: the project's bytes written into its ranges (flash
//   bits only clear, as a part without erase keeps them; 47 and 49 when a
//   range runs past the part's end); a verify-only project writes nothing.
//   A flash range at the part's user signature row is the row's, written
//   and read back there. On a Sigma Z-Wave chip the EEPROM range is the
//   NVR's 256 bytes and their write mask: only the bytes the mask marks are
//   written into the NVR and read back, the others keep what the chip holds;
// - the oscillator calibration byte, when the project asks for it: the
//   part's byte read with the project's four read bytes and written at the
//   project's address, into EEPROM when STORE_OSCAL_IN_EEPROM is set, else
//   into flash (47 or 49 where the address is past the memory's end);
// - the pre-lock fuses (62) and the lock bytes (51), as their flags say;
// - at the end of the run flash and EEPROM read back (56 and 57 where a
//   byte differs from the project's; the calibration byte is not the
//   project's and is not compared).
// A fuse record is written as NIMB_FUSE_WRITE takes it, so the part keeps
// each value under its record and a part whose fuse writes fail refuses it.

#include "sim/SimTarget.h"

#include "Common/ZenoInfo.h"

#include <QByteArray>
#include <QList>

#include <map>
#include <optional>

namespace vextest {

class SimStoredProject {
public:
    // The programmer's errors of a run.
    static constexpr quint8 kEnterFailed = 40;
    static constexpr quint8 kWrongSignature = 41;
    static constexpr quint8 kPreEraseFuseFailed = 44;
    static constexpr quint8 kPostEraseFuseFailed = 45;
    static constexpr quint8 kFlashProgramFailed = 47;
    static constexpr quint8 kEepromProgramFailed = 49;
    static constexpr quint8 kLockVerifyFailed = 51;
    static constexpr quint8 kFlashVerifyFailed = 56;
    static constexpr quint8 kEepromVerifyFailed = 57;
    static constexpr quint8 kFuseProgramFailed = 62;

    // The project whose header is the store's page headerPage; nothing when
    // the pages there hold no whole project.
    static std::optional<SimStoredProject> fromStore(const std::map<int, QByteArray> &pages, int headerPage);

    // Programs the part: 0 when it passed, else the error of the first step
    // that failed (the steps after it are not run).
    quint8 programInto(SimTarget &target) const;
    // Reads flash and EEPROM back against the project's bytes: 0, or the
    // verify error of the first memory that differs.
    quint8 verifyIn(const SimTarget &target) const;

    // Powers the part with the project's configuration and checks that it
    // answers as the project's device: 0, 40 or 41.
    quint8 enter(SimTarget &target) const;
    // The states of a run as the programmer shows them for this project:
    // erasing only when it erases, EEPROM only when it has EEPROM data.
    QList<quint8> shownStates(const QList<quint8> &states) const;

    // The error a run fails with when the part leaves the socket while the
    // programmer shows that state.
    static quint8 removalError(quint8 state);

    const ZENO_HEADER &header() const { return m_header; }
    const NEW_CONFIG_IMAGE &config() const { return m_config; }
    const NEW_FUSE_IMAGE &fuses() const { return m_fuses; }
    // The fuse records (10 bytes each) of a set the project programs: the
    // pre-erase (0), post-erase (1) and pre-lock (2) fuses; empty when its
    // program flag is clear.
    QList<QByteArray> fuseRecords(int set) const;
    // The lock records the project programs.
    QList<QByteArray> lockRecords() const;

private:
    // Bytes of the project and where in the part they belong.
    struct Span {
        SimMemory memory;
        qint64 address;
        QByteArray bytes;
    };

    // Where the project has the programmer store the part's oscillator
    // calibration byte; none when it asks for no such write.
    struct CalibrationSpot {
        SimMemory memory;
        qint64 address;
    };
    std::optional<CalibrationSpot> calibrationSpot() const;
    quint8 writeCalibration(SimTarget &target) const;

    quint8 writeRecords(SimTarget &target, const QList<QByteArray> &records, quint8 command, quint8 error) const;
    QList<Span> flashSpans(const SimTarget &target) const;
    QList<Span> eepromSpans() const;
    static quint8 write(SimTarget &target, const QList<Span> &spans, bool verifyOnly, quint8 error);
    quint8 verify(const SimTarget &target, const QList<Span> &spans, quint8 error) const;
    quint16 flags(int word) const;

    ZENO_HEADER m_header{};
    NEW_CONFIG_IMAGE m_config{};
    NEW_FUSE_IMAGE m_fuses{};
    int m_flashStart = 0;
    QByteArray m_flash;
    int m_eepromStart = 0;
    QByteArray m_eeprom;
};

} // namespace vextest
