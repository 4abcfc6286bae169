// /READINC and /SETINC: one entry of the incremental repository, the
// counters scripts draw serial numbers from, read or set in its registry
// form without the main program.
#include "console/Consolemain.h"
#include "console/ConsoleParameters.h"

#include "Common/UtilsVCL.h"
#include "Common/database/DataModule.h"
#include "Common/database/IncrementalRepository.h"
#include "platform/RegIniFile.h"

namespace {

const QString kRepositoryKey = QStringLiteral("Software\\Vextron\\Incremental");
const QString kIncrementals = QStringLiteral("Incrementals");
const QString kInvalidArgument = QStringLiteral("ERROR - Invalid argument passed in setting up incremental repository");

std::optional<qint64> decimalField(const QString &value, int n)
{
    return ConsoleParameters::number64(gGetWord(value, n, QStringLiteral(",")));
}

// A value of the entry, read as the repository reads its stored values.
std::optional<quint64> repositoryField(const QString &value, int n)
{
    return ReadRepositoryNumber(gGetWord(value, n, QStringLiteral(",")));
}

} // namespace

bool TfVexconsole::runRepositorySetup()
{
    if (!FindSwitch(QStringLiteral("/SETUPINC")))
        return false;
    print(QStringLiteral("Running Incremental Repository Setup"));
    if (!OnRepositorySetup) {
        print(QStringLiteral("ERROR - The Incremental Repository Setup window needs a display; set an entry with "
                             "/SETINC=n,value,increment,max,format"));
        return true;
    }
    OnRepositorySetup(ScriptEngine->IncrementalFromRegistry, m_dm ? &m_dm->ado : nullptr);
    ExitCode = 0;
    return true;
}

bool TfVexconsole::runIncrementalPhase()
{
    QString value;
    const bool setting = FindSwitch(QStringLiteral("/SETINC"));
    if (FindSwitch(QStringLiteral("/READINC"), value) && !readIncremental(value, setting))
        return true;
    if (FindSwitch(QStringLiteral("/SETINC"), value)) {
        if (setIncremental(value))
            ExitCode = 0;
        return true;
    }
    return false;
}

void TfVexconsole::printIncremental(const QString &section, const QString &current, const QString &increment,
                                    const QString &maximum, const QString &format)
{
    print(QStringLiteral("For ") + section);
    print(QStringLiteral("Current Value set to ") + current);
    print(QStringLiteral("Increment set to ") + increment);
    print(QStringLiteral("Max set to ") + maximum);
    print(QStringLiteral("Format set to ") + format);
}

bool TfVexconsole::readIncremental(const QString &value, bool settingFollows)
{
    print(QStringLiteral("Reading Incremental Repository Parameters"));
    const std::optional<qint64> number = decimalField(value, 1);
    if (!number) {
        print(kInvalidArgument);
        return false;
    }
    if (*number > 0) {
        const platform::TRegIniFile repository(kRepositoryKey);
        const QString section = QStringLiteral("INC") + QString::number(*number);
        // An entry without a value is one that scripts cannot draw from.
        const QString current = repository.ReadString(section, QStringLiteral("Current Value"), QString());
        if (current.isEmpty()) {
            print(QStringLiteral("ERROR - Incremental Repository ") + section + QStringLiteral(" not found in registry"));
            ExitCode = 1;
            return settingFollows;
        }
        const QString missing = QStringLiteral("-1");
        printIncremental(section, current, repository.ReadString(section, QStringLiteral("Increment"), missing),
                         repository.ReadString(section, QStringLiteral("Max"), missing),
                         repository.ReadString(section, QStringLiteral("Format"), QString()));
        ExitCode = 0;
    }
    return true;
}

bool TfVexconsole::setIncremental(const QString &value)
{
    print(QStringLiteral("Setting Incremental Repository Parameters"));
    const std::optional<qint64> number = decimalField(value, 1);
    if (number && *number < 1) {
        print(QStringLiteral("Error setting incremental range, must be greater than 0"));
        return false;
    }
    const std::optional<quint64> current = repositoryField(value, 2);
    const std::optional<quint64> increment = repositoryField(value, 3);
    const std::optional<quint64> maximum = repositoryField(value, 4);
    if (!number || !current || !increment || !maximum || *number > std::numeric_limits<int>::max()) {
        print(kInvalidArgument);
        return false;
    }
    // A maximum of 0 sets no limit.
    if (*maximum != 0 && *current > *maximum) {
        print(QStringLiteral("Error setting incremental range, Value must be less than the maximum"));
        return false;
    }
    QString format = gGetWord(value, 5, QStringLiteral(","));
    if (format.isEmpty())
        format = QStringLiteral("%d");
    // A pattern the repository would not format is refused before anything is stored.
    QString reason;
    if (!IsIncrementalFormat(format, *current, &reason)) {
        print(QStringLiteral("ERROR - Invalid format passed in setting up incremental repository - ") + reason);
        return false;
    }

    platform::TRegIniFile repository(kRepositoryKey);
    const QString section = QStringLiteral("INC") + QString::number(*number);
    bool written = true;
    if (repository.ReadInteger(kIncrementals, QStringLiteral("Count"), 0) < *number)
        written = repository.WriteInteger(kIncrementals, QStringLiteral("Count"), int(*number));
    written = written && repository.WriteString(section, QStringLiteral("Current Value"), QString::number(*current))
              && repository.WriteString(section, QStringLiteral("Increment"), QString::number(*increment))
              && repository.WriteString(section, QStringLiteral("Max"), QString::number(*maximum))
              && repository.WriteString(section, QStringLiteral("Format"), format);
    if (!written) {
        print(QStringLiteral("Error storing the incremental repository - ") + repository.errorString());
        return false;
    }
    printIncremental(section, QString::number(*current), QString::number(*increment), QString::number(*maximum), format);
    return true;
}
