#pragma once
// A data-map frame on an ini file of the test's own, with rows made from
// their columns.

#include "Common/datamap/DataFrame.h"
#include "Common/devices/Device.h"
#include "platform/VXInifiles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace datamaptest {

inline TDataRow row(const QStringList &columns, bool enabled = true)
{
    TDataRow made;
    made.Enabled = enabled;
    for (int k = 0; k < columns.size(); ++k)
        made.Columns[k] = columns.at(k);
    return made;
}

struct FrameOnIni {
    explicit FrameOnIni(bool isRead, const QString &section = QStringLiteral("Flash Write"), int area = 0)
    {
        device.FlashSize = 0x10000;
        device.EepromSize = 0x800;
        frame.ListSection = section;
        frame.Device = &device;
        frame.Ini = ini.get();
        frame.SetAreaType(area);
        frame.SetRead(isRead);
        frame.SetReadOnly(false);
    }
    QString path() const { return folder.filePath(QStringLiteral("Builder.VS~")); }
    void reopen()
    {
        ini = std::make_unique<TVXIniFile>(path());
        frame.Ini = ini.get();
        frame.ReadOptions();
    }

    QTemporaryDir folder;
    std::unique_ptr<TVXIniFile> ini = std::make_unique<TVXIniFile>(folder.filePath(QStringLiteral("Builder.VS~")));
    TDevice device;
    TDataFrame frame;
};

} // namespace datamaptest
