#include "sim/SimZWavePart.h"

#include "sim/SimTarget.h"

#include "Common/ZenoInfo.h"

namespace vextest {

namespace {

constexpr quint8 kZensysFamily = 14;
constexpr quint8 kSigmaFamily = 25;
constexpr int kNvrSize = 256;

quint16 augCcitt(const QByteArray &bytes)
{
    quint16 crc = 0x1D0F;
    for (char byte : bytes) {
        crc ^= quint16(quint8(byte) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x8000 ? quint16(crc << 1 ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

} // namespace

bool isSimZWaveFamily(quint8 family)
{
    return family == kZensysFamily || family == kSigmaFamily;
}

int simFlashUnit(quint8 family, int align)
{
    return family == kSigmaFamily ? 1 : align;
}

QByteArray simFactoryNvr()
{
    QByteArray nvr(kNvrSize, char(0xFF));
    // REV (layout 1), CCAL, PINS, NVMCS, SAWC (3), SAWB, NVMT, NVMS (2), NVMP (2).
    nvr.replace(0x10, 13, QByteArray::fromHex("01 05 00 04 0D 3A 50 02 02 00 40 01 00"));
    nvr.replace(0x1D, 16, QByteArray::fromHex("5A3C0F1E2D4B69788796A5B4C3D2E1F0"));
    // IDVEN, IDPROD, TXCAL1, TXCAL2.
    nvr.replace(0x2D, 6, QByteArray::fromHex("0658 0200 1A 1B"));
    nvr[0x80] = 0x01; // HVER
    const quint16 crc = augCcitt(nvr.mid(0x10, 0x7E - 0x10));
    nvr[0x7E] = char(crc >> 8);
    nvr[0x7F] = char(crc & 0xFF);
    return nvr;
}

void followStoredPart(SimTarget &target, quint8 family, int flashSize, int secondSize, int flashPage)
{
    if (family == 0 || (target.family() == family && !isSimZWaveFamily(family)))
        return;
    const bool changed = target.family() != family;
    target.setFamily(family);
    if (IsAnXMEGAGDevice(family) && flashPage > 0)
        target.setUserSignatureRow(kXmegaUserSignatureAt, flashPage);
    if (changed && isSimZWaveFamily(family))
        target.setHomeId(kFactoryHomeId);
    if (family != kSigmaFamily)
        return;
    if (flashSize > 0 && (changed || target.size(SimMemory::Flash) != flashSize))
        target.setMemory(SimMemory::Flash, flashSize, 1);
    if (secondSize == kNvrSize && (changed || target.size(SimMemory::Second) != secondSize)) {
        target.setMemory(SimMemory::Second, kNvrSize, 1);
        target.setBytes(SimMemory::Second, 0, simFactoryNvr());
    }
}

} // namespace vextest
