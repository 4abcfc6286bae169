// LOADCONFIG and READ_CONFIG take a project's configuration into the
// channel (and, for LOADCONFIG, into its programmer) without starting a run;
// SETCONFIGOVERRIDE, SETTARGETDEVICE and DISPLAYPARAMETER keep channel values.
#include "Common/engine/ZenoScript.h"

#include <QFileInfo>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr int kMaxPage = 0xFFFF;
constexpr int kPreviewTries = 3;
constexpr int kBaseConfigStart = 32;
constexpr int kBaseConfigLength = 106;
constexpr int kOverrideTextStart = 17; // after "SETCONFIGOVERRIDE"
constexpr int kParameterTextStart = 16; // after "DISPLAYPARAMETER"

const QString &loadErrorText()
{
    static const QString text = QStringLiteral("Error loading Configuration Data into programmer!\nThis is usually "
                                               "caused by out of date firmware.\nPlease update your Programmer "
                                               "Firmware.");
    return text;
}

const QString &invalidPageText()
{
    static const QString text =
        QStringLiteral("Invalid Configuration Page Address or Project Name has been passed..");
    return text;
}

// A page number of the script line; 0 when the word is no number.
int pageNumber(const QString &text)
{
    bool isNumber = false;
    const qint64 value = text.toLongLong(&isNumber);
    return isNumber ? int(std::clamp<qint64>(value, -1, kMaxPage + 1)) : 0;
}

} // namespace

bool TZenoScript::configCommand(int channel, TScriptCommand code, char address, const TScriptLine &line,
                                QString &message)
{
    switch (code) {
    case scSETCONFIGOVERRIDE:
        panel(channel).ConfigOverride = line.text().mid(kOverrideTextStart).trimmed();
        return true;
    case scSETTARGETDEVICE: {
        bool isNumber = false;
        const int id = line.word(2).toInt(&isNumber);
        panel(channel).DeviceId = isNumber ? id : 1;
        return true;
    }
    case scDISPLAYPARAMETER:
        return displayParameterCommand(channel, line, message);
    default:
        break;
    }

    TKelvo &kelvo = panel(channel);
    kelvo.SubSetAlgorithm = -1;
    WriteLine(QStringLiteral("LOAD_CONFIG"), channel, true, true);
    kelvo.UseForceGoWaitDisconnect = false;
    const QString pageText = line.word(2);
    if (pageText.isEmpty()) {
        message = QStringLiteral("No Configuration Page Address has been passed, for e.g enter LoadConfig 2, to "
                                 "load configuration at page 2.");
        return false;
    }
    if (const int page = pageNumber(pageText); page != 0) {
        TriggerScriptUsingChangeEvent(this, channel, QStringLiteral("Project at address ") + pageText);
        // The programmer's stored project sets its units; only it can tell them.
        kelvo.FlashAlignKnown = kelvo.EepromAlignKnown = false;
        return loadConfigPage(address, page, message);
    }

    // The stored base or programming project stands for the whole text.
    std::optional<TScriptLine> replaced;
    const QString fileField = line.field(2, u'#').trimmed();
    if (fileField == QLatin1String("BASEPROJECT") || fileField == QLatin1String("PROGPROJECT")) {
        const QString project = fileField == QLatin1String("PROGPROJECT") && !kelvo.ProgrammingProject.isEmpty()
                                    ? kelvo.ProgrammingProject
                                    : kelvo.BaseProject;
        replaced.emplace(QStringLiteral("LOADCONFIG #") + project);
    }
    const TScriptLine &source = replaced ? *replaced : line;
    const QString fileName = GetFileName(source.unchangedField(2, u'#').trimmed());
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile())
        return loadConfigFile(channel, code, address, source, fileName, message);
    return loadConfigByName(channel, address, source, fileName, message);
}

bool TZenoScript::loadConfigFile(int channel, TScriptCommand code, char address, const TScriptLine &line,
                                 const QString &fileName, QString &message)
{
    NEW_CONFIG_IMAGE image{};
    if (!readConfigImage(channel, line, fileName, image))
        return false;
    applyConfigImage(channel, image);
    TKelvo &kelvo = panel(channel);
    raiseWriteLimit(image, kelvo.DeviceFlashAlign);
    const QString overrideText = overrideField(line, fileName);
    if (!overrideText.isEmpty()) {
        // A failed override is this line's failure, whatever the line before reported.
        QString overrideMessage = message;
        if (!OverrideConfig(channel, image, overrideText, overrideMessage)) {
            message = overrideMessage;
            return false;
        }
    }
    // The image is packed: its page words are read by value.
    const int flashAlign = kelvo.DeviceFlashAlign;
    const int eepromAlign = kelvo.DeviceEepromAlign;
    kelvo.FlashBlankStart = qFromBigEndian(quint16(image.FlashBlankStart)) * flashAlign;
    kelvo.FlashBlankEnd = qFromBigEndian(quint16(image.FlashBlankEnd)) * flashAlign - 1;
    kelvo.EepromBlankStart = qFromBigEndian(quint16(image.EepromBlankStart)) * eepromAlign;
    kelvo.EepromBlankEnd = qFromBigEndian(quint16(image.EepromBlankEnd)) * eepromAlign - 1;
    if (code == scREAD_CONFIG) {
        message = QStringLiteral("Read Confog OK");
        return true;
    }

    quint8 error = TZenoComs::ceNone;
    const QByteArrayView base(reinterpret_cast<const char *>(&image) + kBaseConfigStart, kBaseConfigLength);
    if (!FComs->WaitForAck(LOAD_CONFIG, address, base, error)) {
        message = loadErrorText();
        return false;
    }
    message = QStringLiteral("Loaded specified Configuration data Successfully.");
    return !NeedsExtraConfig(image) || LoadExtraConfigData(channel, address, image, message);
}

bool TZenoScript::loadConfigByName(int channel, char address, const TScriptLine &line, const QString &fileName,
                                   QString &message)
{
    QString project;
    if (line.text().contains(u'@')) {
        if (!GetWriteData(channel, project, line.field(2, u'@').trimmed(), message))
            return false;
        project = project.trimmed();
    } else if (line.text().contains(u'$')) {
        project = line.field(2, u'$').trimmed();
    } else {
        message = QStringLiteral("Base Project Not found -  ") + fileName;
        return false;
    }
    TriggerScriptUsingChangeEvent(this, channel, project);
    TKelvo &kelvo = panel(channel);
    if (kelvo.ProjectListText().isEmpty() && !GetPreviewRetry(channel, kPreviewTries)) {
        // The store stays unread, so the next command reads it again.
        message = QStringLiteral("Failed to get Flash Project Preview from programmer");
        return false;
    }
    const int page = storedProjectPage(channel, project);
    return loadConfigPage(address, page, message);
}

bool TZenoScript::loadConfigPage(char address, int page, QString &message)
{
    // Two data bytes carry the page: a larger one would load another project.
    if (page < 1 || page > kMaxPage) {
        message = invalidPageText();
        return false;
    }
    const char data[] = {char(page >> 8), char(page & 0xFF)};
    quint8 error = TZenoComs::ceNone;
    if (!FComs->WaitForAck(LOAD_CONFIG, address, QByteArrayView(data, 2), error)) {
        message = loadErrorText() + TimeoutNote(error);
        return false;
    }
    message = QStringLiteral("Loaded specified Configuration data Successfully.");
    return true;
}

void TZenoScript::raiseWriteLimit(const NEW_CONFIG_IMAGE &image, int flashAlign)
{
    for (const int writeTime : {int(image.MaxEepromWriteTime), int(image.MaxFlashWriteTime)}) {
        const int limit = int((writeTime * 64 / std::max(flashAlign, 1)) * 1.5);
        FWriteLimit = std::max(FWriteLimit, limit);
    }
}

bool TZenoScript::displayParameterCommand(int channel, const TScriptLine &line, QString &message)
{
    const QString text = line.unchanged().mid(kParameterTextStart);
    const QString name = text.section(u'=', 0, 0).trimmed();
    QString value = text.section(u'=', 1, 1).trimmed();
    if (value.startsWith(u'@') && !GetWriteData(channel, value, value.mid(1), message))
        return false;
    panel(channel).SetDisplayParameter(name + u'=' + value);
    return true;
}
