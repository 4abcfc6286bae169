// Auto-programming: the channel's programmer programs a target on its own,
// from a project in its store (by start page or by name) or from a compiled
// project or collection on the PC whose configuration goes with the command.
// The PC only starts the run; the script's next line waits for the
// programmer's state.
#include "Common/engine/ZenoScript.h"

#include "components/CommaText.h"

#include "Common/files/PRJReader.h"
#include "Common/UtilsVCL.h"
#include "platform/Clock.h"
#include "platform/FileResolver.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kStateWaiting = 1;
constexpr int kStateNimboMode = 33;
constexpr quint8 kAck = 0x06;
constexpr int kMaxPage = 0xFFFF;
constexpr int kPreviewTries = 3;
constexpr int kChatterPauseMs = 100;
constexpr int kAutoInitTimeoutMs = 1000;
constexpr int kHeaderProgrammerOffset = 119;
constexpr quint16 kIgnoreSignature = 0x0004;
constexpr quint16 kReadDeviceId = 0x0008;
constexpr quint16 kEraseTo00 = 0x0020;

// Bytes of the configuration image each command sends.
constexpr int kBaseConfigStart = 32;
constexpr int kBaseConfigLength = 106;
constexpr int kFullConfigLength = 154;
constexpr int kExtraConfigStart = 138;
constexpr int kExtraConfigLength = 48;

bool isBroadcast(char address)
{
    return address == ';' || address == ':';
}

QByteArrayView imageBytes(const NEW_CONFIG_IMAGE &image, int start, int length)
{
    return QByteArrayView(reinterpret_cast<const char *>(&image) + start, length);
}

bool readProjectFile(const QString &fileName, qint32 &programmer, NEW_CONFIG_IMAGE &image)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(TPRJReader::BlockSize);
    const QByteArray configuration = file.read(TPRJReader::BlockSize);
    if (header.size() < TPRJReader::BlockSize || configuration.size() < qsizetype(sizeof image))
        return false;
    programmer = qFromLittleEndian<qint32>(header.constData() + kHeaderProgrammerOffset);
    std::memcpy(&image, configuration.constData(), sizeof image);
    return true;
}

} // namespace

void TZenoScript::reportProgrammerError(int channel, const QString &prefix, const QString &message)
{
    if (OnScriptMessage)
        OnScriptMessage(this, channel, prefix + message);
}

bool TZenoScript::autoProgramCommand(int channel, TScriptCommand code, char address, const TScriptLine &line,
                                     QString &message, bool &stay)
{
    TKelvo &kelvo = panel(channel);
    if (kelvo.MUXCount > 0)
        CheckMUXChannel(channel);
    const TScriptCommand received = code;
    if (code == GO_AUTO_INIT) {
        WriteLine(QStringLiteral("GO_AUTO_INIT START"), channel, false, true);
    } else {
        WriteLine(QStringLiteral("TARGET_AUTOPROG START"), channel, false, true);
        kelvo.UseForceGoWaitDisconnect = code == scTARGETRUN;
        if (code == scTARGETRUN)
            code = TARGET_AUTOPROG;
        kelvo.LogStage = kelvo.LogStage == 1 ? 2 : 1;
    }

    const QString pageText = line.word(2);
    if (pageText.isEmpty()) {
        message = QStringLiteral("No Project Page Address has been passed, for e.g enter AutoProg 2, to autoprogram "
                                 "project at page 1.");
        return false;
    }
    QString project;
    int page = 0;
    if (!pageText.contains(u'$'))
        page = pageText.toInt();
    if (page != 0) {
        // Two data bytes carry the page.
        if (page < 1 || page > kMaxPage) {
            message = QStringLiteral("Invalid Project Page Address ") + pageText
                      + QStringLiteral(", the page must be from 1 to 65535.");
            return false;
        }
        TriggerScriptUsingChangeEvent(this, channel, QStringLiteral("Project at address ") + pageText);
        project = pageText;
    } else {
        QString fileName = line.unchangedField(2, u'#').trimmed();
        if (!fileName.isEmpty())
            fileName = GetFileName(fileName);
        if (!fileName.isEmpty() && !QFileInfo::exists(fileName) && !FCollectionName.isEmpty())
            fileName = platform::resolveFileName(FCollectionName);
        if (!fileName.isEmpty() && QFileInfo::exists(fileName))
            return autoProgramFile(channel, code, address, line, fileName, message);

        if (!autoProgramProjectName(channel, line, project, message))
            return false;
        TriggerScriptUsingChangeEvent(this, channel, project);
        kelvo.SetAutoProgramProject(project);
        // An unreadable store stays unread, so the next command reads it again.
        if (kelvo.ProjectListText().isEmpty() && !GetPreviewRetry(channel, kPreviewTries)) {
            message = QStringLiteral("Failed to get Flash Project Preview from programmer");
            return false;
        }
        page = storedProjectPage(channel, project);
        if (page <= 0 || page > kMaxPage) {
            WriteLine(QStringLiteral("Error,  Project ") + project + QStringLiteral("  not found in programmer"),
                      channel, false, true);
            message = QStringLiteral("The Project '") + project
                      + QStringLiteral("' cannot be found in the Programmer On-Board Memory Store.");
            return false;
        }
    }

    if (!startAutoProgram(channel, code, address, quint16(page))) {
        message = QStringLiteral("Failed to start Target Autoprogramming!");
        return false;
    }
    message = QStringLiteral("Started Target Autoprogramming.");
    kelvo.BeenInNIMBMode = true;
    if (received != GO_AUTO_INIT)
        UpdateAutoProgField(channel, received, project);
    lookAheadToWait(channel, address, stay);
    return true;
}

bool TZenoScript::autoProgramProjectName(int channel, const TScriptLine &line, QString &name, QString &message)
{
    const QString &text = line.text();
    if (text.contains(QLatin1String("GLOBAL_PROJECT"))) {
        bool isNumber = false;
        const int index = line.word(3).toInt(&isNumber);
        name = GetGlobalProjectName(channel, isNumber ? index : 1).trimmed();
        if (name.isEmpty()) {
            message = QStringLiteral("Autoprog Global Project is BLANK!");
            return false;
        }
        return true;
    }
    if (text.contains(QLatin1String("PROMPT_PROJECT"))) {
        name = valueNamed(FRunTimeList, line.unchangedField(2, u'|').trimmed()).trimmed();
        if (name.isEmpty()) {
            message = QStringLiteral("Autoprog Prompt Project is BLANK!");
            return false;
        }
        return true;
    }
    if (text.contains(u'@')) {
        if (!GetWriteData(channel, name, line.field(2, u'@').trimmed(), message))
            return false;
        name = name.trimmed();
        return true;
    }
    name = line.field(2, u'$').trimmed();
    return true;
}

// Sends the start once; a start whose acknowledgement was lost counts when
// the programmer has left its idle states.
bool TZenoScript::startAutoProgram(int channel, TScriptCommand code, char address, quint16 page)
{
    const char data[] = {char(page >> 8), char(page & 0xFF)};
    quint8 error = TZenoComs::ceNone;
    bool started = false;
    {
        LinkSettingsGuard restore(*FComs);
        FComs->SetAttempts(1);
        if (address == ';')
            WriteLine(QStringLiteral("Target AutoProgram BROADCAST"), channel, false, true);
        started = FComs->WaitForAck(quint8(code), address, QByteArrayView(data, 2), error);
    }
    if (started || error == TZenoComs::ceNone)
        return started;
    platform::currentClock().sleepMs(kChatterPauseMs);
    FComs->StopAllChatter();
    if (!GetSystemStatus(channel, 1, false, false))
        return false;
    const int state = panel(channel).GetSystemStatus();
    return state != kStateWaiting && state != kStateNimboMode;
}

void TZenoScript::lookAheadToWait(int channel, char address, bool &stay)
{
    if (isBroadcast(address))
        return;
    const int next = FLineIndex[channel] + 1;
    if (GetLine(channel, next).toUpper().startsWith(QLatin1String("WAIT"))) {
        FLineIndex[channel] = next;
        stay = true;
    }
}

bool TZenoScript::autoProgramFile(int channel, TScriptCommand code, char address,
                                  const TScriptLine &line, const QString &fileName, QString &message)
{
    TKelvo &kelvo = panel(channel);
    const QString commandError = TZenoComs::GetCommandName(quint8(code)) + QStringLiteral(" Error -");
    NEW_CONFIG_IMAGE image{};
    if (!readConfigImage(channel, line, fileName, image)) {
        message = QStringLiteral("Error extracting config image from file");
        reportProgrammerError(channel, commandError, message);
        return false;
    }
    applyConfigImage(channel, image);

    if (code == GO_AUTO_INIT)
        return goAutoInit(channel, image, overrideField(line, fileName), address, message);

    quint8 error = TZenoComs::ceNone;
    if (!FComs->WaitForAck(quint8(code), address, imageBytes(image, kBaseConfigStart, kFullConfigLength), error)) {
        message = QStringLiteral("Failed to Start Target AutoProg");
        reportProgrammerError(channel, commandError, message);
        return false;
    }
    kelvo.BeenInNIMBMode = true;
    UpdateAutoProgField(channel, code, fileName);
    message = QStringLiteral("Started Auto-Programming.");
    return true;
}

bool TZenoScript::goAutoInit(int channel, NEW_CONFIG_IMAGE &image, const QString &overrideText, char address,
                             QString &message)
{
    TKelvo &kelvo = panel(channel);
    kelvo.Signature = 0;
    kelvo.JTAGReadID = 0;
    std::span<quint8> buffer = FReadBuffer[channel];
    std::fill(buffer.begin(), buffer.end(), quint8(0));
    if (!overrideText.isEmpty()) {
        QString overrideMessage = message;
        if (!OverrideConfig(channel, image, overrideText, overrideMessage)) {
            reportProgrammerError(channel, QStringLiteral("Override Config Error -"), overrideMessage);
            message = overrideMessage;
            return false;
        }
    }

    LinkSettingsGuard restore(*FComs);
    const int timeout = FComs->Timeout();
    FComs->SetTimeout(std::max(timeout, kAutoInitTimeoutMs));
    quint8 error = TZenoComs::ceNone;
    if (NeedsExtraConfig(image)) {
        if (!LoadExtraConfigData(channel, address, image, message)) {
            reportProgrammerError(channel, QStringLiteral("LOAD_EXTRA_CONFIG_DATA Error -"), message);
            return false;
        }
    }
    const QString commandError = TZenoComs::GetCommandName(GO_AUTO_INIT) + QStringLiteral(" Error -");
    if (!FComs->WaitForData(GO_AUTO_INIT, address, imageBytes(image, kBaseConfigStart, kBaseConfigLength), buffer, -1,
                            error)) {
        message = QStringLiteral("Failed to Go Auto Init");
        if (error == TZenoComs::ceTimeout)
            message += QStringLiteral("\nCommunications Timeout Error, Timeout is set to be %1ms.\nTry increasing the "
                                      "Communications Timeout")
                           .arg(timeout);
        reportProgrammerError(channel, commandError, message);
        return false;
    }
    if (buffer[0] != kAck) {
        message = QStringLiteral("Failed to put into Programming Mode, no ACK return");
        reportProgrammerError(channel, commandError, message);
        return false;
    }
    message = QStringLiteral("In NIMB MODE");
    kelvo.BeenInNIMBMode = true;
    buffer[0] = 0;
    if (AutoInitDelay > 0)
        platform::currentClock().sleepMs(AutoInitDelay);
    return true;
}

bool TZenoScript::isCollectionFile(const QString &fileName)
{
    return QFileInfo(fileName).suffix().toUpper() == QLatin1String("ZNC");
}

QString TZenoScript::overrideField(const TScriptLine &line, const QString &fileName)
{
    return line.field(isCollectionFile(fileName) ? 4 : 3, u'#').trimmed();
}

bool TZenoScript::readConfigImage(int channel, const TScriptLine &line, const QString &fileName,
                                  NEW_CONFIG_IMAGE &image)
{
    if (isCollectionFile(fileName)) {
        const QString project = line.field(3, u'#').trimmed();
        TriggerScriptUsingChangeEvent(this, channel, project);
        return GetConfigFromCollection(fileName, project, image);
    }
    TriggerScriptUsingChangeEvent(this, channel, QFileInfo(fileName).fileName());
    qint32 programmer = 0;
    if (!readProjectFile(fileName, programmer, image))
        return false;
    panel(channel).ProgrammerType = programmer;
    return true;
}

bool TZenoScript::NeedsExtraConfig(const NEW_CONFIG_IMAGE &image)
{
    return IsAnXMEGAGDevice(image.MicroType) || LoadExtraConfig(image.MicroType, image.Signature[9])
           || image.ExtraConfig.flags0 != 0;
}

int TZenoScript::storedProjectPage(int channel, const QString &name)
{
    bool isNumber = false;
    const int start = valueNamed(ProjectList(channel), name).toInt(&isNumber);
    return isNumber ? start + 1 : 0;
}

bool TZenoScript::LoadExtraConfigData(int channel, char address, const NEW_CONFIG_IMAGE &image, QString &message)
{
    quint8 error = TZenoComs::ceNone;
    if (FComs->WaitForAck(LOAD_EXTRA_CONFIG_DATA, address, imageBytes(image, kExtraConfigStart, kExtraConfigLength),
                          error))
        return true;
    panel(channel).Signature = 0;
    panel(channel).JTAGReadID = 0;
    message = QStringLiteral("Error loading the EXTRA Configuration Data into programmer!\nThis is usually "
                             "caused by out of date firmware.\nPlease update your Programmer Firmware.");
    return false;
}

void TZenoScript::applyConfigImage(int channel, const NEW_CONFIG_IMAGE &image)
{
    TKelvo &kelvo = panel(channel);
    kelvo.DeviceFlashAlign = std::max(GetFlashPageSizeFromImage(image), 1);
    const quint32 startPage = quint32(qFromBigEndian(image.ExtraConfig.upperAdr)) << 16
                              | qFromBigEndian(image.ExtraConfig.areaStart);
    kelvo.FlashStartAddress = int(startPage * 256u);
    kelvo.DeviceEepromAlign = std::max(CheckEeepromAlign(image.MicroType, image.EepromPageSize), 1);
    kelvo.FlashAlignKnown = kelvo.EepromAlignKnown = true;
    kelvo.MicroType = image.MicroType;
    const quint16 flags = qFromBigEndian(image.ExtraUint2);
    const bool jtag = IsAJTAGDevice(image.MicroType);
    kelvo.ReadSignature = !(jtag && (flags & kIgnoreSignature));
    kelvo.ReadJTAGID = jtag && (flags & kReadDeviceId);
    if (jtag)
        kelvo.SubSetAlgorithm = image.Signature[9];
    kelvo.XMEGADataType = image.ExtraConfig.datatype;
    kelvo.EraseWith00 = (flags & kEraseTo00) != 0;
}

bool TZenoScript::autoProgramBySignature(int channel, TScriptCommand code, const TScriptLine &line,
                                         QString &message, bool &stay)
{
    const QString signature = FormatSignature(panel(channel).Signature).toUpper();
    QString project;
    for (const QString &entry : CommaTextItems(line.word(2))) {
        if (entry.section(u'=', 0, 0).trimmed().toUpper() == signature) {
            project = entry.section(u'=', 1).trimmed();
            break;
        }
    }
    if (project.isEmpty()) {
        message = QStringLiteral("Invalid Signature read for project");
        return false;
    }
    const QString keyword = code == scTARGETAUTOPROGBYSIG ? QStringLiteral("TargetAutoProg $")
                                                          : QStringLiteral("GoImmediateProg $");
    return ProcessLine(channel, keyword + project, message, stay);
}

// The value stored under name, the name compared without regard to case.
QString TZenoScript::valueNamed(const QStringList &entries, const QString &name)
{
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const QString &text) {
        return text.section(u'=', 0, 0).compare(name, Qt::CaseInsensitive) == 0;
    });
    return entry == entries.end() ? QString() : entry->section(u'=', 1);
}
