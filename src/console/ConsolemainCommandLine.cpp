// The command line: arguments and command-file lines become the action list;
// the configuration-override keywords and a few options act here at once.
#include "console/Consolemain.h"
#include "console/ConsoleParameters.h"

#include "Common/UtilsVCL.h"
#include "console/ConsoleKeywords.h"
#include "platform/Ansi.h"
#include "platform/FileResolver.h"
#include "platform/TextTrim.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

using ConsoleParameters::field;

using namespace ConsoleKeywords;

bool isProjectFileName(const QString &name)
{
    const QString upper = name.toUpper();
    return upper.endsWith(QLatin1String(".PRJ")) || upper.endsWith(QLatin1String(".ZENO"));
}

// A command file's text: UTF-8 or UTF-16 after their byte-order marks, else
// the system's 8-bit code page.
QStringList commandFileLines(const QByteArray &bytes)
{
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(bytes.mid(3));
    else if (bytes.startsWith("\xFF\xFE"))
        text = QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    else if (bytes.startsWith("\xFE\xFF"))
        text = QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
    else
        text = platform::ansiToString(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

bool TfVexconsole::FindSwitch(const QString &name, QString &value) const
{
    return ::FindSwitch(name, value, m_arguments);
}

bool TfVexconsole::FindSwitch(const QString &name) const
{
    QString ignored;
    return ::FindSwitch(name, ignored, m_arguments);
}

QString TfVexconsole::ExpandEnvironmentStrings(const QString &text)
{
    static const QRegularExpression reference(QStringLiteral("%([^%]+)%"));
    QString result;
    qsizetype at = 0;
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QByteArray name = match.captured(1).toLocal8Bit();
        result += text.mid(at, match.capturedStart() - at);
        result += qEnvironmentVariableIsSet(name.constData()) ? qEnvironmentVariable(name.constData())
                                                              : match.captured();
        at = match.capturedEnd();
    }
    return result + text.mid(at);
}

QString TfVexconsole::StripQuotes(const QString &text)
{
    const QString trimmed = platform::trimBlanksAndControls(text);
    if (trimmed.size() > 2 && trimmed.startsWith(QLatin1Char('"')) && trimmed.endsWith(QLatin1Char('"')))
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

int TfVexconsole::GetCommandCode(const QString &keyword)
{
    return codeOf(keyword);
}

bool TfVexconsole::HasArgument(const QString &text) const
{
    if (m_arguments.size() < 2)
        return false;
    for (const QString &argument : m_arguments) {
        const QString stripped = StripQuotes(argument);
        if (stripped.section(QLatin1Char('='), 0, 0) == text)
            return true;
    }
    return false;
}

bool TfVexconsole::ParseCommandLine()
{
    m_commands.clear();
    for (qsizetype i = 0; i < m_arguments.size(); ++i) {
        const QString expanded = ExpandEnvironmentStrings(m_arguments[i]);
        if (expanded.size() > kMaxArgumentLength) {
            OutputLine(QStringLiteral("Argument longer than %1 characters after expanding environment variables - %2")
                           .arg(kMaxArgumentLength)
                           .arg(m_arguments[i]),
                       -1, false, true);
            return false;
        }
        const QString argument = StripQuotes(expanded);
        const bool projectName = i == 0 && argument.size() > 2 && isProjectFileName(argument);
        if (projectName && QFileInfo::exists(platform::resolveFileName(argument))) {
            BaseProject = argument;
            continue;
        }
        if (argument.isEmpty() || argument.startsWith(QLatin1Char(';')))
            continue;
        if (!ParseArgument(argument)) {
            // A base project that is not there reads as an unknown keyword:
            // say what it is, as typed.
            if (projectName && GetCommandCode(argument.section(QLatin1Char('='), 0, 0).toLower()) == kNotRecognised)
                OutputLine(QStringLiteral("Failed to find base project '") + argument + QStringLiteral("'"), -1,
                           false, true);
            return false;
        }
    }
    return true;
}

bool TfVexconsole::ParseArgument(const QString &argument)
{
    // The value runs to the end of the argument, so a script line such as
    // "SETDB x=1" keeps its own "=".
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    const QString keyword = (equals < 0 ? argument : argument.left(equals)).toLower();
    const QString value = equals < 0 ? QString() : StripQuotes(argument.mid(equals + 1));
    const int code = GetCommandCode(keyword);
    if (needsBaseProject(code))
        NeedsBaseProject = true;

    auto appendPair = [this](const QString &key, const QString &text) {
        if (!text.isEmpty())
            ConfigOverride += QLatin1Char(',') + key + QLatin1Char('=') + text;
    };
    switch (code) {
    case ccV: {
        const QString voltage = field(value, 1);
        const QString error = field(value, 2);
        appendPair(QStringLiteral("PsuVoltage"), voltage);
        if (!voltage.isEmpty())
            PsuVoltage = float(gStrToFloat(voltage, 0));
        appendPair(QStringLiteral("PsuError"), error);
        if (!error.isEmpty())
            PsuError = float(gStrToFloat(error, 0));
        appendPair(QStringLiteral("PsuStableTime"), field(value, 3));
        appendPair(QStringLiteral("CHECK_EXTERNAL_VCC"), field(value, 4));
        break;
    }
    case ccI:
        appendPair(QStringLiteral("CurrentLimit"), field(value, 1));
        appendPair(QStringLiteral("PsuOutrushTime"), field(value, 2));
        break;
    case ccPCPS: {
        const QString control = field(value, 1).toUpper();
        appendPair(QStringLiteral("POWER_CONTROL"), control);
        if (!control.isEmpty())
            PowerControl = control == QLatin1String("ON") ? 1 : 2;
        break;
    }
    case ccEXTVCC:
        appendPair(QStringLiteral("EXT_TARGET_VCC_CTL_ON"), field(value, 1));
        break;
    case ccTARDIS:
        appendPair(QStringLiteral("DISCHARGE_PSU"), field(value, 1));
        break;
    case ccTARGETBAUDRATE: {
        const QString rate = field(value, 1);
        if (!rate.isEmpty()) {
            const int number = ConsoleParameters::numberOr(rate, 0);
            if (number == 0) {
                OutputLine(QStringLiteral("Invalid Target Baud Rate - ") + value, -1, false, true);
                return false;
            }
            appendPair(QStringLiteral("TargetBaudRate"), QString::number(number));
        }
        break;
    }
    case ccRESETAFTERFUSEWRITE:
        ResetAfterFuseWrite = FindSwitch(QStringLiteral("/RESETAFTERFUSEWRITE"));
        break;
    case ccWORDADDRESS:
        WordAddress = true;
        break;
    case ccAUTOINITDELAY:
        ScriptEngine->AutoInitDelay = ConsoleParameters::numberOr(value, 0);
        break;
    case ccUSESTARTUPBASEPROJECT:
        BaseProject = Settings->ReadString(QStringLiteral("VexconsoleDebug"), QStringLiteral("StartupBaseProject"),
                                           QString());
        break;
    case kNotRecognised:
        OutputLine(QStringLiteral("Invalid Command passed - ") + keyword, -1, false, true);
        return false;
    default:
        break;
    }
    return AddCommand(code, value);
}

bool TfVexconsole::AddCommand(int code, const QString &parameter)
{
    if (code == ccCMDFILE)
        return readCommandFile(parameter);
    if (!isOption(code))
        m_commands.push_back({code, parameter});
    return true;
}

bool TfVexconsole::readCommandFile(const QString &path)
{
    const QString resolved = platform::resolveFileName(path);
    QFile file(resolved);
    if (!QFileInfo(resolved).isFile()) {
        OutputLine(QStringLiteral("Failed to find command file ") + path, -1, false, true);
        return false;
    }
    const QString identity = QFileInfo(resolved).canonicalFilePath();
    if (m_openCommandFiles.contains(identity)) {
        OutputLine(QStringLiteral("Command file names itself, directly or through another command file - ") + path,
                   -1, false, true);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        OutputLine(QStringLiteral("Failed to read command file ") + path + QStringLiteral(" - ") + file.errorString(),
                   -1, false, true);
        return false;
    }
    const QStringList lines = commandFileLines(file.readAll());
    m_openCommandFiles << identity;
    bool ok = true;
    for (qsizetype i = 0; ok && i < lines.size(); ++i) {
        const QString &line = lines[i];
        // A line of blanks is as empty as an empty one.
        if (platform::trimBlanksAndControls(line).isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (i == 0 && isProjectFileName(line)) {
            BaseProject = line;
            continue;
        }
        ok = ParseArgument(StripQuotes(line));
    }
    m_openCommandFiles.removeLast();
    return ok;
}
