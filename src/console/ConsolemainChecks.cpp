// Questions a production line asks before it programs: which project of a
// collection needs the newest firmware, whether programmers are attached,
// whether this console is new enough, whether every programmer's firmware
// is, and whether the projects it needs are stored in the programmers. The
// answer is printed and is the exit code.
#include "console/Consolemain.h"
#include "console/ConsoleParameters.h"

#include "Common/UtilsVCL.h"
#include "Common/files/ZNCReader.h"
#include "components/channel/KelvoFrame.h"
#include "platform/Ansi.h"
#include "platform/FileResolver.h"
#include "platform/IntegerText.h"
#include "platform/TextTrim.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace {

constexpr int kNoProgrammerFound = 4052;
const QString kNoProjects = QStringLiteral("No Flash Projects found");

template <std::size_t N>
QString fixedText(const char (&field)[N])
{
    return platform::ansiToString(field, qsizetype(qstrnlen(field, N)));
}

// A version number written with "."; nothing when the text is none.
std::optional<double> versionNumber(const QString &text)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text, &ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

} // namespace

bool TfVexconsole::runCollectionFirmwarePhase()
{
    QString path;
    if (!FindSwitch(QStringLiteral("/GETPROJECTMINIMUMFIRMWARE"), path))
        return false;
    const QString file = platform::resolveFileName(path);
    if (!QFileInfo(file).isFile()) {
        print(QStringLiteral("Error failed to find project '") + path + u'\'');
        return true;
    }
    TZNCReader collection;
    if (!collection.LoadFromFile(file, true)) {
        print(QStringLiteral("Error loading project '") + path + u'\'');
        return true;
    }
    double highest = -1.0;
    QString name;
    for (int i = 0; i < collection.GetNumProjects(); ++i) {
        // Versions are written with "."; the operator's locale has no say.
        const double version = gStrToFloat(fixedText(collection.GetHeader(i)->MinFirmware).trimmed(), 0);
        if (version > highest) {
            highest = version;
            name = fixedText(collection.GetConfigImage(i)->VersionText);
        }
    }
    if (highest > 0) {
        print(QStringLiteral("The project '") + name + QStringLiteral("'in ") + QFileInfo(path).fileName());
        print(QStringLiteral("Requires a minimum firmware version of ")
              + QString::number(highest, 'g', QLocale::FloatingPointShortest));
    } else {
        print(QStringLiteral("No Minimum firmware version was found in the project collection:"));
        print(u'\'' + path + u'\'');
    }
    ExitCode = 0;
    return true;
}

bool TfVexconsole::runDetectionPhase()
{
    QString value;
    if (FindSwitch(QStringLiteral("/DETECT"))) {
        ExitCode = SearchProgrammers() ? 0 : kNoProgrammerFound;
    } else if (FindSwitch(QStringLiteral("/CHECKMINIMUMBUILD"), value)) {
        checkMinimumBuild(value);
    } else if (FindSwitch(QStringLiteral("/CHECKMINIMUMFIRMWARE"), value)) {
        checkMinimumFirmware(value);
    } else if (FindSwitch(QStringLiteral("/CHECKPROJECT"), value)) {
        checkProjects(value);
    } else {
        return false;
    }
    return true;
}

void TfVexconsole::checkMinimumBuild(const QString &value)
{
    print(QStringLiteral("Checking Vexconsole Build number is >= ") + value);
    // A value that is no number would accept any build.
    const std::optional<int> lowest = ConsoleParameters::number(value);
    if (!lowest) {
        print(QStringLiteral("Error invalid Vexconsole Build number to check - ") + value);
        ExitCode = 1;
        return;
    }
    const quint16 build = qelGetBuildNumber(QCoreApplication::applicationFilePath());
    if (build < quint16(*lowest)) {
        print(QStringLiteral("Error Vexconsole Build number is ") + QString::number(build));
        ExitCode = 1;
    } else {
        print(QStringLiteral("Vexconsole Build number is ") + QString::number(build));
        ExitCode = 0;
    }
}

void TfVexconsole::checkMinimumFirmware(const QString &value)
{
    ExitCode = 0;
    print(QStringLiteral("VDS - Checking Programmer(s) Firmware version is >= ") + value);
    const std::optional<double> lowest = versionNumber(platform::trimBlanksAndControls(value));
    TZenoScript &engine = *ScriptEngine;
    for (int channel = 0; channel < engine.iNumZeno; ++channel) {
        TProgTypes model{};
        if (!ShowProgrammerType(channel, model)) {
            OutputLine(QStringLiteral("Error failed to get programmer firmware version"), channel, false, true);
            ExitCode = 1;
            return;
        }
        const QString versionText = platform::trimBlanksAndControls(
            TZenoScript::StripVersionNumber(engine.ChannelPanels(channel)->GetVersionNumber()));
        const std::optional<double> version = versionNumber(versionText);
        if (!version || !lowest) {
            OutputLine(QStringLiteral("Error invalid firmware version to check"), channel, false, true);
            ExitCode = 1;
            return;
        }
        if (*version < *lowest) {
            OutputLine(QStringLiteral("Error Programmer Firmware is version ") + versionText, channel, false, true);
            ExitCode = 1;
        } else {
            OutputLine(QStringLiteral("Programmer Firmware is version ") + versionText, channel, false, true);
        }
    }
}

void TfVexconsole::checkProjects(const QString &value)
{
    ExitCode = 0;
    QStringList names;
    const QStringList fields = value.split(u',');
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString name = i == 0 ? fields[i] : platform::trimBlanksAndControls(fields[i]);
        if (name.isEmpty())
            break;
        names << name;
    }
    TZenoScript &engine = *ScriptEngine;
    for (const QString &name : std::as_const(names)) {
        print(QStringLiteral("Checking Project '") + name + QStringLiteral("' is resident in the programmer(s)"));
        for (int channel = 0; channel < engine.iNumZeno; ++channel) {
            TKelvo *kelvo = engine.ChannelPanels(channel);
            if (kelvo->ProjectListText().isEmpty() && !engine.GetPreview(channel)) {
                OutputLine(QStringLiteral("Error failed to get Flash Projects"), channel, false, true);
                ExitCode = 1;
                return;
            }
            if (kelvo->ProjectListText() == kNoProjects) {
                printEmptyProjectList(channel);
                ExitCode = 1;
                continue;
            }
            int address = -1;
            for (const QString &line : kelvo->ProjectListText().split(u'\n')) {
                if (line.section(u'=', 0, 0).compare(name, Qt::CaseInsensitive) == 0) {
                    address = platform::textToInt(line.section(u'=', 1), platform::HexMarkers::Dollar).value_or(-1);
                    break;
                }
            }
            if (address + 1 != 0) {
                OutputLine(QStringLiteral("Project '") + name + QStringLiteral("' found in programmer at address ")
                               + QString::number(address + 1),
                           channel, false, true);
            } else {
                OutputLine(QStringLiteral("ERROR Project '") + name + QStringLiteral("' not resident in programer"),
                           channel, false, true);
                ExitCode = 1;
            }
        }
    }
}

void TfVexconsole::printEmptyProjectList(int channel)
{
    OutputLine(QString(), -1, false, true);
    OutputLine(QStringLiteral("Programmer Project List:"), channel, false, true);
    OutputLine(QStringLiteral("Total project count = 0"), channel, false, true);
    OutputLine(QStringLiteral("No projects are currenly loaded in the programmer."), channel, false, true);
}
