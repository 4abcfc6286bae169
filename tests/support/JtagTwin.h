#pragma once
// No shipped part is programmed over JTAG: the ATmega2560 as its JTAG twin,
// "JtagTest" (unique id 9103, family 9), for test libraries.

#include "support/TestSupport.h"

#include <QDir>

namespace vextest {

inline constexpr char kJtagTwinName[] = "JtagTest";

// Writes JtagTest.xml into folder.
inline void writeJtagTwin(const QString &folder)
{
    const QByteArray mega = readAll(QDir::cleanPath(fixturePath(QStringLiteral("../../data/Lib/ATmega2560.xml"))));
    writeFile(QDir(folder).filePath(QStringLiteral("JtagTest.xml")),
              QByteArray(mega)
                  .replace("<UniqueId>103</UniqueId>", "<UniqueId>9103</UniqueId>")
                  .replace("<DeviceName>ATmega2560</DeviceName>", "<DeviceName>JtagTest</DeviceName>")
                  .replace("<MicroType>0</MicroType>", "<MicroType>9</MicroType>"));
}

} // namespace vextest
