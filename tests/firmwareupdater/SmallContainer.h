#pragma once
// A program carrying a container of small stand-in images (1 to 2 KiB), so
// that updates in the tests take seconds: entry 7 (type 24) with an erased
// page, entry 6 (type 23), entry 4 (Kodo1), entry 1 (classic type 2), entry 5
// (type 7). And
// the updater's settings with every timing 0.

#include <QByteArray>
#include <QString>

namespace vextest {

// Builds the program in folder with packer and objcopy from a manifest's
// text (by default the small images); its path, or empty (with the reason)
// when a tool failed.
QString programWithSmallContainer(const QString &folder, const QString &packer, QString &error,
                                  const QByteArray &manifest = QByteArray());
// Vexflash.INI in folder with all timings 0; its path.
QString zeroTimingsSettings(const QString &folder);

} // namespace vextest
