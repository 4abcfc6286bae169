#include "Common/project/ProjectRows.h"

#include "Common/UtilsVCL.h"
#include "platform/Ansi.h"
#include "platform/DelphiFormat.h"

#include <cmath>
#include <cstring>

namespace ProjectRows {

namespace {

constexpr quint16 kDoNimboMode = 1u << 15;      // flags A
constexpr quint16 kWaitForTargetTest = 1u << 10; // flags B
constexpr quint16 kStartStopHardware = 1u << 11;
constexpr quint16 kAutoStart = 1u << 13;
constexpr quint16 kSfmModule = 1u << 14;

quint16 stored16(quint16 value)
{
    return swapWord(value);
}

quint16 flagsA(const NEW_CONFIG_IMAGE &config)
{
    return stored16(config.ProgramFlags[0]);
}

quint16 flagsB(const NEW_CONFIG_IMAGE &config)
{
    return stored16(config.ProgramFlags[1]);
}

QString fixedText(const char *text, qsizetype size)
{
    return platform::ansiToString(text, qsizetype(qstrnlen(text, size_t(size))));
}

QString decimal(unsigned value)
{
    return QString::number(value);
}

} // namespace

QString UniqueId(const NEW_CONFIG_IMAGE &config)
{
    return fixedText(config.VersionText, sizeof config.VersionText);
}

QDateTime BuildDate(const ZENO_HEADER &header)
{
    BYTE_DATE_TIME packed;
    std::memcpy(packed.data(), header.ProjectBuilt, packed.size());
    const double value = gByteDateTimeToDT(packed);
    // Days from 30 December 1899; beyond the year 9999 is no date.
    if (!std::isfinite(value) || value < 1.0 || value >= 2958466.0)
        return {};
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(std::llround(value * 86400000.0));
}

QString BuildDateText(const ZENO_HEADER &header)
{
    BYTE_DATE_TIME packed;
    std::memcpy(packed.data(), header.ProjectBuilt, packed.size());
    const double value = gByteDateTimeToDT(packed);
    if (std::isfinite(value) && std::trunc(value) == 0.0)
        return QStringLiteral("Not known");
    const QDateTime built = BuildDate(header);
    return built.isValid() ? platform::FormatDateTime(QStringLiteral("ddddd' at 't"), built) : QString();
}

QString VersionText(const ZENO_HEADER &header)
{
    const quint8 *v = header.ProjectVersion;
    return QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
}

QString ProjectTypeText(const NEW_CONFIG_IMAGE &config)
{
    const quint16 b = flagsB(config);
    if (b & kWaitForTargetTest)
        return QStringLiteral("Standalone - Target Run");
    const bool n = flagsA(config) & kDoNimboMode;
    const bool s = b & kAutoStart;
    const bool h = b & kStartStopHardware;
    if (!n && !s && !h)
        return QStringLiteral("Standalone - Keypad Control");
    if (!n && s && h)
        return QStringLiteral("Standalone - Remote TTL Port I/O Control");
    if (!n && s && !h)
        return QStringLiteral("Standalone - Autostart (Target Connect/Disconnect)");
    if (n && !s && !h)
        return QStringLiteral("Vexdesk - End in programming Mode");
    return {};
}

bool IsChained(const NEW_FUSE_IMAGE &fuses)
{
    return quint16(fuses.NextProject) != 0xFFFF;
}

bool EndsInProgrammingMode(const NEW_CONFIG_IMAGE &config)
{
    return flagsA(config) & kDoNimboMode;
}

bool IsTargetRun(const NEW_CONFIG_IMAGE &config)
{
    return flagsB(config) & kWaitForTargetTest;
}

QStringList DetailsRow(int index, const Project &project, const QString &deviceName)
{
    const ZENO_HEADER &header = project.header;
    qint32 extraId = 0;
    const quint64 signature = GetSignatureFromConfigData(project.config, extraId);
    const QString minFirmware = fixedText(header.MinimumFirmware, 4);
    return {QString::number(index),
            UniqueId(project.config),
            VersionText(header),
            BuildDateText(header),
            deviceName,
            GetTargetProgrammerInterface(header.TargetPod),
            FormatSignature(qint64(signature)),
            extraId != -1 ? gIntToHex(QStringLiteral("0x"), 8, quint32(extraId)) : QStringLiteral("N/A"),
            ProjectTypeText(project.config),
            (flagsB(project.config) & kSfmModule) ? QStringLiteral("Yes") : QStringLiteral("No"),
            fixedText(header.BuildVersion, sizeof header.BuildVersion),
            minFirmware.isEmpty() ? QStringLiteral("N/A") : minFirmware,
            decimal(quint32(header.ProjectSize)),
            fixedText(header.ProjectName, sizeof header.ProjectName),
            fixedText(header.Author, sizeof header.Author)};
}

QStringList RetriesRow(const Project &project)
{
    const quint8 *retries = project.fuses.Retries;
    return {UniqueId(project.config), decimal(retries[0]), decimal(retries[1]), decimal(retries[2])};
}

QStringList StateMachineRow(const Project &project)
{
    const NEW_CONFIG_IMAGE &config = project.config;
    QStringList row{UniqueId(config), decimal(stored16(config.SpiActivateDelay)),
                    gIntToHex(QStringLiteral("0x"), 4, stored16(config.InitialSpiStatus))};
    for (int n = 0; n < 4; ++n) {
        row << decimal(stored16(config.CycleDelay[n]));
        row << gIntToHex(QStringLiteral("0x"), 4, stored16(config.OutputState[n]));
    }
    return row;
}

} // namespace ProjectRows
