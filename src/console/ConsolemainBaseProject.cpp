// The compiled base project is loaded and checked against the attached
// programmers, and every channel is made ready for a new run.
#include "console/Consolemain.h"

#include "Common/UtilsVCL.h"
#include "Common/ZenoInfo.h"
#include "Common/files/PRJReader.h"
#include "components/channel/KelvoFrame.h"
#include "console/ConsoleParameters.h"
#include "platform/FileResolver.h"

#include <QFileInfo>

#include <cmath>
#include <cstring>

namespace {

constexpr int kOldestBuild = 630;
constexpr int kPowerControlFlag = 1 << 2;
constexpr int kBuildVersionOffset = 239;

// name with its extension (from its last "." after the last separator)
// replaced by extension.
QString withExtension(const QString &name, const QString &extension)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype separator = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    return (dot > separator ? name.left(dot) : name) + extension;
}

} // namespace

quint32 TfVexconsole::headerValue32(int offset) const
{
    return quint32(ProjectHeader[offset]) | quint32(ProjectHeader[offset + 1]) << 8
           | quint32(ProjectHeader[offset + 2]) << 16 | quint32(ProjectHeader[offset + 3]) << 24;
}

quint16 TfVexconsole::headerValue16(int offset) const
{
    return quint16(ProjectHeader[offset] | ProjectHeader[offset + 1] << 8);
}

bool TfVexconsole::loadBaseProject()
{
    BaseProject = ConsoleParameters::fromCurrentFolder(BaseProject);
    ProjectFile = withExtension(BaseProject, QStringLiteral(".PRJ"));
    if (!NeedsBaseProject)
        return true;
    const QString file = platform::resolveFileName(ProjectFile);
    if (!QFileInfo(file).isFile()) {
        print(QStringLiteral("Failed to find specified base project:"));
        print(QLatin1Char('\'') + ProjectFile + QStringLiteral("', please re-select"));
        return false;
    }
    {
        TPRJReader reader;
        if (!reader.LoadFromFile(file, false, false)) {
            print(QStringLiteral("Invalid compiled base project '") + ProjectFile + QStringLiteral("', please re-build project!"));
            return false;
        }
        std::memcpy(ProjectHeader.data(), reader.GetHeader(), ProjectHeader.size());
        std::memcpy(ProjectConfig.data(), reader.GetConfigImage(), ProjectConfig.size());
        std::memcpy(ProjectFuses.data(), reader.GetFuseImage(), ProjectFuses.size());
    }
    if (PsuVoltage == 0)
        PsuVoltage = float(ProjectConfig[32] * 0.0390625);
    if (PsuError == 0)
        PsuError = float(ProjectConfig[33] * 9.765);
    MicroType = ProjectConfig[52];
    SubFamily = ProjectConfig[105];
    ConfigByte138 = ProjectConfig[138];

    const QByteArray version(reinterpret_cast<const char *>(ProjectHeader.data()) + kBuildVersionOffset,
                             int(ProjectHeader.size()) - kBuildVersionOffset);
    const QString buildVersion = QString::fromLatin1(version.left(version.indexOf('\0') < 0 ? version.size()
                                                                                            : version.indexOf('\0')))
                                     .left(10);
    bool ok = false;
    const int build = buildVersion.section(u'.', 3, 3).toInt(&ok);
    if (!ok || build < kOldestBuild) {
        print(QStringLiteral("Invalid compiled base project '") + ProjectFile + u'\'');
        print(QStringLiteral("This project was compiled with an old version of Vextools."));
        print(QStringLiteral("Please contact Vextron for the latest version and rebuild the base project."));
        return false;
    }

    m_projectModel = int(headerValue32(119));
    const bool powerControl = (programFlags(0) & kPowerControlFlag) != 0;
    CanPowerTargetFlag = CanPowerUp(*m_projectModel) && (PowerControl > 0 ? PowerControl == 1 : powerControl);
    FlashStartAddress = int((quint32(ProjectConfig[149]) << 24 | quint32(ProjectConfig[150]) << 16
                             | quint32(ProjectConfig[151]) << 8 | quint32(ProjectConfig[152]))
                            * 256u);
    ProjectHasSignature = projectHasSignature();
    return true;
}

quint16 TfVexconsole::programFlags(int n) const
{
    // Stored high byte first.
    return quint16(ProjectConfig[128 + 2 * n] << 8 | ProjectConfig[129 + 2 * n]);
}

bool TfVexconsole::projectHasSignature() const
{
    const quint8 micro = quint8(MicroType);
    int last = 98;
    switch (micro) {
    case 13: last = 101; break;
    case 14: last = 102; break;
    case 7: last = 99; break;
    case 10: case 11: case 12: case 23: last = 96; break;
    case 26: case 29: case 30: last = 97; break;
    default:
        if (IsAJTAGDevice(micro) && IsASTM32Device(micro, quint8(SubFamily)))
            last = 99;
        break;
    }
    for (int offset = 96; offset <= last; ++offset) {
        if (ProjectConfig[offset] != 0)
            return true;
    }
    return false;
}

bool TfVexconsole::prepareChannels()
{
    TZenoScript &engine = *ScriptEngine;
    if (IsAnAMSDevice(quint8(MicroType)) || IsAnXMEGAGDevice(quint8(MicroType))) {
        const int rate = Settings->ReadInteger(QStringLiteral("Vexconsole"), QStringLiteral("AMS Startup BaudRate"), -1);
        if (rate != -1)
            ConfigOverride += QStringLiteral(",TargetBaudRate=") + QString::number(rate);
    }
    engine.OnScriptProcess = [this](QObject *sender, int channel) { DescribeScriptStep(sender, channel); };
    engine.OnScriptFail = [this](QObject *, int channel) {
        const TKelvo &kelvo = *ScriptEngine->ChannelPanels(channel);
        m_failureCodes.at(std::size_t(channel)) = {true, kelvo.GetSystemErrorStatus(), kelvo.CurrentCommand};
    };
    const int reported = m_reportedModel.value_or(ptUnknownProgrammer);
    for (int channel = 0; channel < engine.iNumZeno; ++channel) {
        TKelvo &kelvo = *engine.ChannelPanels(channel);
        kelvo.DiagnosticInfo.clear();
        kelvo.ProgRetry = kelvo.FlashRetry = kelvo.EepromRetry = -1;
        if (kelvo.SerialNo == 0) {
            OutputLine(QStringLiteral("GET SERIAL NUMBER"), channel, true, true);
            quint32 serial = 0;
            if (engine.GetSerialNo(channel, serial))
                kelvo.SerialNo = int(serial);
        }
        if (m_projectModel && !IsProjectCompatible(*m_projectModel, reported)) {
            print(QStringLiteral("Error - the selected base project is compiled for a different programmer."));
            print(QStringLiteral("Attached programmer is a '") + engine.GetProgDescription(reported) + u'\'');
            print(QStringLiteral("Project is compiled for a '") + engine.GetProgDescription(*m_projectModel) + u'\'');
            print(QStringLiteral("Result: FAIL"));
            print(QStringLiteral("Diagnostics: Incorrect programmer type for attached programmer"));
            return false;
        }
        if (!checkFirmwareVersion(channel))
            return false;
        engine.SetChannelLineIndex(channel, 0);
        kelvo.Signature = 0;
        kelvo.SetOverrideError(oeNone);
        engine.ChannelLines(channel).clear();
        kelvo.OnProgressMess = nullptr;
    }
    return true;
}

bool TfVexconsole::checkFirmwareVersion(int channel)
{
    const QString text = ScriptEngine->ChannelPanels(channel)->GetVersionNumber();
    QString number = text.section(u' ', 1, 1, QString::SectionSkipEmpty);
    number.chop(1);
    const double firmware = gStrToFloat(number, -1);
    const double minimum = GetMinVersion(m_reportedModel.value_or(ptUnknownProgrammer));
    if (number.isEmpty() || firmware < 0) {
        // Without a number there is nothing to hold against the minimum.
        OutputLine(QStringLiteral("Error : Programmer Firmware version could not be read (\"") + text
                       + QStringLiteral("\"). Vexconsole needs firmware version ") + QString::number(minimum)
                       + QStringLiteral(" or greater."),
                   channel, false, true);
        return false;
    }
    if (std::floor(firmware) < std::floor(minimum)) {
        print(QStringLiteral("Error : Programmer Firmware mismatch. The programmer firmware is not compatible with "
                             "this version of Vexconsole"));
        print(QStringLiteral("Programmer Firmware Version: ") + QString::number(firmware)
              + QStringLiteral(", requires firmware version ") + QString::number(minimum) + QStringLiteral(" or greater."));
        print(QStringLiteral("Please upgrade your programmer firmware using the 'Vexflash - Firmware Update Utility' "
                             "and then try again"));
        return false;
    }
    return true;
}
