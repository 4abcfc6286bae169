#pragma once
// A device library of 2000 files made from the shipped definitions, each
// with a unique id of its own, in a folder kept for the whole run. The
// benchmark makes its Qt application object first.

#include "Common/devices/DeviceList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

struct DeviceFiles {
    static constexpr int kCount = TDeviceList::kMaxDevices;

    DeviceFiles()
    {
        const QDir shipped(QStringLiteral(VEXTRON_SOURCE_DIR "/data/Lib"));
        const QStringList sources = shipped.entryList({QStringLiteral("*.xml")}, QDir::Files);
        static const QRegularExpression uniqueId(QStringLiteral("<UniqueId>\\d+</UniqueId>"));
        for (int i = 0; i < kCount && !sources.isEmpty(); ++i) {
            const QString source = sources[i % sources.size()];
            QFile in(shipped.filePath(source));
            if (!in.open(QIODevice::ReadOnly))
                continue;
            QString text = QString::fromUtf8(in.readAll());
            text.replace(uniqueId, QStringLiteral("<UniqueId>%1</UniqueId>").arg(1000 + i));
            const QString name =
                QStringLiteral("%1_%2.xml").arg(QFileInfo(source).completeBaseName()).arg(i, 4, 10, QChar('0'));
            QFile out(dir.filePath(name));
            if (out.open(QIODevice::WriteOnly))
                out.write(text.toUtf8());
            files << out.fileName();
        }
    }

    QTemporaryDir dir;
    QStringList files;
};

inline DeviceFiles &deviceFiles()
{
    static DeviceFiles instance;
    return instance;
}
