#pragma once
// The firmware a programmer that Vexflash updates runs, answering from its
// own controller's memories (SimIspController.h): the record from the last
// 32 bytes of the programmed area (classic) or of page 511 (Kodo1, Zeno3),
// the classic configuration copies from EEPROM addresses 0, 24, 48 and 72,
// scrambled with the PC's key. It runs only while the controller is out of
// reset, not cut, and the flash's image checksum holds: an erased or
// half-written controller is silent. Its version is that of the image the
// flash holds, else the one it started with.
//
// Classic (protocol A): handshake 4 (type 7: 0), version 50, key 8, address
// 9, read 10, record parts 12 (type 7: 5, 6, 7 and 9); firmware older than
// 2.0 keeps its identity in one 132-byte block instead. Kodo1 and Zeno3
// (protocol B): version 29 and record 49; Kodo1 firmware 1.x has no 49.

#include "sim/SimIspController.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vextest {

struct SimRequest;

enum class SimUpdaterFamily { Classic, Kodo1, Zeno3 };

// A firmware image the programmer may come to hold, with its version text
// ("3.07", "2.5").
struct SimFirmwareImage {
    QByteArray image;
    QString version;
};

struct SimUpdaterSetup {
    SimUpdaterFamily family = SimUpdaterFamily::Zeno3;
    int type = 24;
    quint32 serial = 12345;
    quint16 updates = 0;
    // The running firmware's version text before any update.
    QString version = QStringLiteral("3.06");
    QList<SimFirmwareImage> images;
    // The controller; by default the family's (simIspSetupFor).
    std::optional<SimIspSetup> controller;
    // Classic: EEPROM from address 0; by default four copies of a valid
    // configuration block.
    std::optional<QByteArray> configuration;
};

// The controller of a family: its reset line (type 23 reversed; Kodo1
// after the wake frame), flash size, paging and signature.
SimIspSetup simIspSetupFor(SimUpdaterFamily family, int type);
// A valid configuration block with check.
QByteArray simConfigBlock();
// Program memory holding image and record, with the record's checksum set.
QByteArray simInstalledFlash(SimUpdaterFamily family, int type, const QByteArray &image, QByteArray record);
// The last 32 bytes of the programmed area.
int simRecordOffset(SimUpdaterFamily family, int type);

class SimUpdaterFirmware {
public:
    SimUpdaterFirmware(const SimUpdaterSetup &setup, const SimIspController &controller);

    // The answer to one request; none while the firmware does not run.
    std::optional<QByteArray> reply(const SimRequest &request);
    bool protocolA() const { return m_setup.family == SimUpdaterFamily::Classic; }

    bool running() const;
    QString version() const;
    QByteArray record() const;

private:
    std::optional<QByteArray> replyA(const SimRequest &request);
    std::optional<QByteArray> replyB(const SimRequest &request);
    QByteArray scrambledNext(const QByteArray &source);
    QByteArray legacyBlock() const;
    bool older() const;

    SimUpdaterSetup m_setup;
    const SimIspController &m_controller;
    QByteArray m_key = QByteArray(4, '\0');
    int m_at = 0;
};

} // namespace vextest
