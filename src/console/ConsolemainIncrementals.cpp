// /READINC and /SETINC: one entry of the incremental repository, the
// counters scripts draw serial numbers from, read or set in its registry
// form without the main program.
#include "console/Consolemain.h"
#include "console/ConsoleParameters.h"

#include "Common/UtilsVCL.h"
#include "Common/database/DataModule.h"
#include "Common/database/IncrementalRepository.h"
#include "platform/RegIniFile.h"

#include <limits>
#include <utility>

namespace {

// Shows or stores one numbered entry of the incremental repository in answer to a command-line
// switch, or hands over to the setup window. With both switches given, the read comes first, so
// the old entry is shown before the new one replaces it. A set checks its fields before it opens
// the registry, and both paths print through one routine. The phase methods return true to end the
// run. The exit code starts at 1 in Execute; a read that finds its entry, a stored set and a
// finished window each put it to 0.
const QString kRepositoryKey = QStringLiteral("Software\\Vextron\\Incremental");
const QString kIncrementals = QStringLiteral("Incrementals");
const QString kInvalidArgument = QStringLiteral("ERROR - Invalid argument passed in setting up incremental repository");

// Fields count from 1 and are parted by commas: in "5,100,1,200,%d" field 1 is the entry number 5.
// An empty result means the field was no number, which both callers refuse.
std::optional<qint64> decimalField(const QString &value, int n)
{
    return ConsoleParameters::number64(gGetWord(value, n, QStringLiteral(",")));
}

// One number field of /SETINC: what it is and what it may hold, so that a
// refusal says which field was wrong and why.
struct TIncrementalField {
    // Position in the comma list; a refusal prints the same number.
    int n;
    const char *name;
    bool countsDown; // a negative number is its 64-bit pattern
};

// Of these three only the increment may go below 0. Fields 1 and 5, the entry number and the
// format, have checks of their own in setIncremental.
constexpr TIncrementalField kCurrentField{2, "the current value", false};
constexpr TIncrementalField kIncrementField{3, "the increment", true};
constexpr TIncrementalField kMaximumField{4, "the maximum", false};

// The field read as the repository reads its stored values; a current value
// or maximum below 0 would wrap to a huge unsigned one, so it is none.
std::optional<quint64> repositoryField(const QString &value, const TIncrementalField &field)
{
    // The sign is tested on the trimmed text, so " -5" is refused as a maximum, and so is "-0".
    const QString text = gGetWord(value, field.n, QStringLiteral(",")).trimmed();
    if (!field.countsDown && text.startsWith(u'-'))
        return std::nullopt;
    return ReadRepositoryNumber(text);
}

// Works from the same field description as the check, so the range it names fits the field
// refused. The last three texts go in with one arg call, which fills their places in a single
// pass: a typed "%4" is shown as it stands and not replaced by the range.
QString fieldRefusal(const QString &value, const TIncrementalField &field)
{
    const QString range = field.countsDown
                              ? QStringLiteral("from %1 to %2 (below 0 counts down)")
                                    .arg(std::numeric_limits<qint64>::min())
                                    .arg(std::numeric_limits<quint64>::max())
                              : QStringLiteral("from 0 to %1").arg(std::numeric_limits<quint64>::max());
    return kInvalidArgument
           + QStringLiteral(" - field %1, %2 '%3', must be a whole number %4")
                 .arg(field.n)
                 .arg(QLatin1String(field.name), gGetWord(value, field.n, QStringLiteral(",")).trimmed(), range);
}

} // namespace

bool TfVexconsole::runRepositorySetup()
{
    if (!FindSwitch(QStringLiteral("/SETUPINC")))
        return false;
    print(QStringLiteral("Running Incremental Repository Setup"));
    // Without a window handler the run still ends here, with the exit code left at the 1 Execute
    // set.
    if (!OnRepositorySetup) {
        print(QStringLiteral("ERROR - The Incremental Repository Setup window needs a display; set an entry with "
                             "/SETINC=n,value,increment,max,format"));
        return true;
    }
    // The data module may be absent; the handler then gets a null database pointer.
    OnRepositorySetup(ScriptEngine->IncrementalFromRegistry, m_dm ? &m_dm->ado : nullptr);
    ExitCode = 0;
    return true;
}

// False lets Execute go on to the later phases, as after a successful /READINC alone. /SETINC ends
// the run whether or not the entry was stored.
bool TfVexconsole::runIncrementalPhase()
{
    QString value;
    // Asked before the read, because a missing entry is no reason to stop when /SETINC is about to
    // create it.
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

void TfVexconsole::printIncremental(const QString &section, const QString &verb, const QString &current,
                                    const QString &increment, const QString &maximum, const QString &format)
{
    print(QStringLiteral("For ") + section);
    print(QStringLiteral("Current Value ") + verb + u' ' + current);
    print(QStringLiteral("Increment ") + verb + u' ' + increment);
    print(QStringLiteral("Max ") + verb + u' ' + maximum);
    print(QStringLiteral("Format ") + verb + u' ' + format);
}

// False ends the run in runIncrementalPhase. A field that is no number gives false; a number of 0
// or less reads nothing, leaves the exit code alone and gives true.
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
            // This 1 stands unless a /SETINC that follows succeeds and puts it to 0.
            ExitCode = 1;
            return settingFollows;
        }
        const QString missing = QStringLiteral("-1");
        printIncremental(section, QStringLiteral("is"), current,
                         repository.ReadString(section, QStringLiteral("Increment"), missing),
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
    // A number below 1 gets the range message; text that is no number falls through to the next
    // check, which quotes it.
    if (number && *number < 1) {
        print(QStringLiteral("Error setting incremental range, must be greater than 0"));
        return false;
    }
    // The entry number is written as an int count further down, so it has to fit one.
    if (!number || *number > std::numeric_limits<int>::max()) {
        print(kInvalidArgument
              + QStringLiteral(" - field 1, the entry number '%1', must be a whole number from 1 to %2")
                    .arg(gGetWord(value, 1, QStringLiteral(",")).trimmed())
                    .arg(std::numeric_limits<int>::max()));
        return false;
    }
    const std::optional<quint64> current = repositoryField(value, kCurrentField);
    const std::optional<quint64> increment = repositoryField(value, kIncrementField);
    const std::optional<quint64> maximum = repositoryField(value, kMaximumField);
    // Goes in field order and stops at the first bad one, so a single message is printed. Past
    // this loop all three optionals hold a value and may be dereferenced.
    for (const auto &[field, read] : {std::pair(kCurrentField, current), std::pair(kIncrementField, increment),
                                      std::pair(kMaximumField, maximum)}) {
        if (!read) {
            print(fieldRefusal(value, field));
            return false;
        }
    }
    // A maximum of 0 sets no limit.
    if (*maximum != 0 && *current > *maximum) {
        // Reached by a value of 201 against a maximum of 200; a value equal to the maximum is
        // accepted.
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
    // Counting down is kept as typed, below 0.
    const QString incrementText = QString::number(qint64(*increment));
    bool written = true;
    // The count is raised here but not lowered: setting entry 5 over a count of 3 makes it 5,
    // setting entry 2 leaves it at 3.
    if (repository.ReadInteger(kIncrementals, QStringLiteral("Count"), 0) < *number)
        written = repository.WriteInteger(kIncrementals, QStringLiteral("Count"), int(*number));
    // The first write that fails skips the rest, and the message below takes its reason from the
    // repository.
    written = written && repository.WriteString(section, QStringLiteral("Current Value"), QString::number(*current))
              && repository.WriteString(section, QStringLiteral("Increment"), incrementText)
              && repository.WriteString(section, QStringLiteral("Max"), QString::number(*maximum))
              && repository.WriteString(section, QStringLiteral("Format"), format);
    if (!written) {
        print(QStringLiteral("Error storing the incremental repository - ") + repository.errorString());
        return false;
    }
    // Prints the texts as stored, so an increment held as 18446744073709551611 shows as -5.
    printIncremental(section, QStringLiteral("set to"), QString::number(*current), incrementText,
                     QString::number(*maximum), format);
    return true;
}
