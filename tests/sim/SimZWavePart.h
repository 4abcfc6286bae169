#pragma once
// A Z-Wave radio chip in the simulated socket, as the device of the project
// the programmer stores describes it: the Zensys chips (family 14) and the
// Sigma Designs 500-series chips (family 25) keep a home id that the fuse
// commands read and write; a 500-series chip has the flash of its device
// and, as its second memory, a 256-byte NVR holding its factory block.

#include <QByteArray>
#include <QtGlobal>

namespace vextest {

class SimTarget;

// The families whose fuse commands carry the home id.
bool isSimZWaveFamily(quint8 family);

// The home id a Z-Wave chip leaves the factory with.
constexpr quint32 kFactoryHomeId = 0xE7A5C3D1;

// The NVR a 500-series chip leaves the factory with: layout revision, crystal
// calibration, pins, the external memory's chip select, type, size and page
// size, SAW filter, a UUID, USB ids, transmit calibration and hardware
// version, its CRC-16 (AUG-CCITT over bytes 0x10-0x7D) at 0x7E high byte
// first; every other byte erased.
QByteArray simFactoryNvr();

// The flash address unit of a part of the family whose device has pages of
// align bytes: a 500-series chip counts its flash in bytes.
int simFlashUnit(quint8 family, int align);

// Where an XMEGA part's user signature row sits in the flash numbering: the
// row's PDI address 0x8E0400 less the flash's 0x800000.
constexpr qint64 kXmegaUserSignatureAt = 0xE0400;

// The socket takes the stored device's part: its family, for a Z-Wave chip
// its factory home id and memories (erased, the NVR with its factory block),
// for an XMEGA part its user signature row of one flash page (flashPage
// bytes). A part that is already the device's is left as it is, so the
// store's pages arriving one by one keep what was written into it.
void followStoredPart(SimTarget &target, quint8 family, int flashSize, int secondSize, int flashPage = 0);

} // namespace vextest
