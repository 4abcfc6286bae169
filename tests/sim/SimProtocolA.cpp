/*
 * Builds one protocol A frame as a byte array, checksum and end marks included.
 */
#include "sim/SimProtocolA.h"

namespace vextest {

QByteArray protocolAFrame(quint8 code, const QByteArray &data)
{
    QByteArray checked;
    checked.append(char(code + 0x20));
    checked.append(data.toHex().toUpper());
    checked.append('\x03');
    int sum = 0;
    for (char c : checked)
        sum += quint8(c);
    // Code 1 without data sums to 0x24 and gives DC. The outer remainder turns 256 into 00.
    const QByteArray check = QByteArray(1, char((256 - sum % 256) % 256)).toHex().toUpper();
    return '\x02' + checked + check + '\x04';
}

} // namespace vextest
