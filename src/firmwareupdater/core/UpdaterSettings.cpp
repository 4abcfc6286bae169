#include "firmwareupdater/core/UpdaterSettings.h"

#include "platform/VXInifiles.h"
#include "platform/RegIniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {
constexpr int kLongestTimingMs = 60000;
}

const std::array<UpdaterTiming, 24> kUpdaterTimings = {{
    {"classicResetLow", 200},
    {"classicResetHi", 500},
    {"parvinClkLow", 500},
    {"classicEnterT1", 2000},
    {"classicEnterT2", 2000},
    {"classicEnterT3", 2000},
    {"classicEraseDelay", 50},
    {"classicLockDelay", 50},
    {"kodo1ResetRelease", 400},
    {"kodo1EnterT1", 500},
    {"kodo1EnterT2", 500},
    {"kodo1EnterT3", 500},
    {"kodo1EraseDelay", 100},
    {"kodo1PageDelay", 25},
    {"kodo1LockFuseDelay", 100},
    {"Zeno3ResetRelease", 2000},
    {"Zeno3EnterT0", 400},
    {"Zeno3EnterT1", 2000},
    {"Zeno3EnterT2", 400},
    {"Zeno3EraseDelay", 100},
    {"Zeno3PageDelay", 25},
    {"Zeno3FuseDelay", 100},
    {"Zeno3LockDelay", 256},
    {"SmallUartDelay", 10},
}};

int UpdaterTimingValues::value(const char *key) const
{
    for (size_t i = 0; i < kUpdaterTimings.size(); ++i)
        if (std::strcmp(kUpdaterTimings[i].key, key) == 0)
            return ms[i];
    return 0;
}

UpdaterTimingValues &updaterTimings()
{
    static UpdaterTimingValues values = [] {
        UpdaterTimingValues defaults;
        for (size_t i = 0; i < kUpdaterTimings.size(); ++i)
            defaults.ms[i] = kUpdaterTimings[i].defaultMs;
        return defaults;
    }();
    return values;
}

QString updaterSettingsPath()
{
    const QString base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QDir(platform::registryRootFolder(platform::RegistryRoot::CurrentUser)).filePath(base + QStringLiteral(".INI"));
}

int readTiming(const TVXIniFile &ini, const UpdaterTiming &timing)
{
    const QString text = ini.ReadString(QStringLiteral("Timings"), QString::fromLatin1(timing.key), QString()).trimmed();
    bool digitsOnly = !text.isEmpty() && text.size() <= 5;
    for (QChar c : text)
        digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const int value = digitsOnly ? text.toInt() : -1;
    return value >= 0 && value <= kLongestTimingMs ? value : timing.defaultMs;
}
