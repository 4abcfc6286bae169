#pragma once
// Protocol A of the classic programmers' firmware, as the simulator writes
// it: STX, code + 0x20, data as upper-case hex pairs, ETX, two checksum
// digits (the two's complement of the sum from the code byte through ETX),
// EOT. Written apart from the updater's own encoder, so tests can check one
// against the other.

#include <QByteArray>
#include <QtGlobal>

namespace vextest {

QByteArray protocolAFrame(quint8 code, const QByteArray &data);

} // namespace vextest
