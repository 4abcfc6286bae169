#pragma once
// The calibration of a simulated programmer's two adjustable supplies, the
// target supply (TVCC) and Vpp, as the PC and a voltmeter run it:
// - SETUP_PSU_CAL (62) / SETUP_VPP_CAL (66) with a voltage code (volts x 10)
//   put the output at code / 10 V (the A/D reads the target supply there)
//   and its D/A at the uncalibrated value for that voltage;
// - ADJUST_PSU_VALUE (63) / ADJUST_VPP_VALUE (67), 0xFF raises the output
//   one D/A step (10 mV, the D/A one lower), 0x01 lowers it; NACK without a
//   set-up or with another byte;
// - STORE_ABSOLUTE_PSU_CAL (65) / _VPP_CAL (69) with a voltage code write
//   the D/A value into that code's word of the EEPROM table and its sum
//   anew: TVCC codes 1 to 50 at 0x0010 (a code of 12 or less also fills the
//   words below 1.2 V), TVPP codes 61 to 130 at 0x0600; NACK outside them;
// - AUTO_CALIBRATE_PSU (64) / _VPP (68) with 0xAA 0x55: busy (state 2) for
//   some status polls, then waiting with the whole table filled, or ended by
//   a programmer error or silence (setAutoRun);
// - RESET_ZENO ends a set-up or an automatic run.
// The tables hold falling D/A values: a higher voltage needs a lower value.
//
// Not thread-safe: the simulated programmer calls it under its lock.

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace vextest {

class SimTarget;

class SimSupplyCalibration {
public:
    enum class Supply { Tvcc, Vpp };
    enum class End { Waiting, Error, Silent };

    // How an automatic calibration ends after that many status polls.
    void setAutoRun(int polls, End end, quint8 error = 0);

    // The reply to a calibration command; nothing for any other command
    // (RESET_ZENO is seen and left to the programmer).
    std::optional<QByteArray> reply(quint8 command, const QByteArray &data, QByteArray &status, QByteArray &eeprom,
                                    SimTarget &target);
    // A status poll: moves an automatic run on; false when the node falls silent.
    bool poll(QByteArray &status, QByteArray &eeprom);

    // The supply being calibrated (none before a set-up), its output and D/A value.
    std::optional<Supply> active() const { return m_active; }
    double outputVolts() const { return m_volts; }
    int dacValue() const { return m_dac; }
    bool autoRunning() const { return m_pollsLeft > 0; }

    // The D/A value a supply starts at for a voltage code before calibration.
    static int uncalibratedDac(Supply supply, int code);

private:
    void store(Supply supply, int code, QByteArray &eeprom) const;
    static void fillTable(Supply supply, QByteArray &eeprom);

    std::optional<Supply> m_active;
    double m_volts = 0;
    int m_dac = 0;
    int m_autoPolls = 3;
    End m_autoEnd = End::Waiting;
    quint8 m_autoError = 0;
    int m_pollsLeft = -1; // -1: no automatic run
    Supply m_autoSupply = Supply::Tvcc;
};

} // namespace vextest
