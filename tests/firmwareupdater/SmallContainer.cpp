#include "SmallContainer.h"

#include "firmwareupdater/core/UpdaterSettings.h"
#include "support/ExternalTools.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

namespace vextest {

QString programWithSmallContainer(const QString &folder, const QString &packer, QString &error,
                                  const QByteArray &manifest)
{
    const QDir dir(folder);
    writeFile(dir.filePath(QStringLiteral("small.manifest")),
              !manifest.isEmpty() ? manifest
                                  : QByteArray("container 9.99\n7 3.07 stand-in-erased:1536\n6 3.05 stand-in:1024\n"
                                               "4 2.53 stand-in:1024\n1 2.5 stand-in:2048\n5 1.0 stand-in:1024\n"));
    const QString container = dir.filePath(QStringLiteral("small.bin"));
    if (!runTool(packer, {dir.filePath(QStringLiteral("small.manifest")), container})) {
        error = QStringLiteral("the packer failed");
        return {};
    }
    if (!hasTool(QStringLiteral("objcopy"))) {
        error = QStringLiteral("objcopy is not installed");
        return {};
    }
    // Any ELF program takes the section; the packer is one at hand.
    const QString program = dir.filePath(QStringLiteral("Vexflash"));
    QFile::remove(program);
    if (!QFile::copy(packer, program)
        || !runTool(QStringLiteral("objcopy"),
                    {QStringLiteral("--add-section"), QStringLiteral(".vexflash_container=") + container, program})) {
        error = QStringLiteral("objcopy could not add the container");
        return {};
    }
    return program;
}

QString zeroTimingsSettings(const QString &folder)
{
    QByteArray timings = "[Timings]\r\n";
    for (const UpdaterTiming &timing : kUpdaterTimings)
        timings += QByteArray(timing.key) + "=0\r\n";
    const QString path = QDir(folder).filePath(QStringLiteral("Vexflash.INI"));
    writeFile(path, timings);
    return path;
}

} // namespace vextest
