#pragma once
// AMS sensor devices for a test's library (none is shipped): the XMEGA test
// fixture made family 24 with the sub-family given: 1 or 129 read the
// sensor's status words, others (0) the CORDIC angle and the gain.

#include "support/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QString>

namespace vextest {

inline void writeAmsDevice(const QDir &folder, const QByteArray &name, int uniqueId, int subSetAlgorithm)
{
    QByteArray device = readAll(fixturePath(QStringLiteral("devices/XmegaTest.xml")));
    device.replace("<UniqueId>900</UniqueId>", "<UniqueId>" + QByteArray::number(uniqueId) + "</UniqueId>")
        .replace("<DeviceName>XmegaTest</DeviceName>", "<DeviceName>" + name + "</DeviceName>")
        .replace("<MicroType>20</MicroType>", "<MicroType>24</MicroType>")
        .replace("<SubSetAlgorithm>0</SubSetAlgorithm>",
                 "<SubSetAlgorithm>" + QByteArray::number(subSetAlgorithm) + "</SubSetAlgorithm>");
    writeFile(folder.filePath(QString::fromLatin1(name) + QStringLiteral(".xml")), device);
}

} // namespace vextest
