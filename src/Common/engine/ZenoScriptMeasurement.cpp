// MEASUREVOLTAGE and MEASURECURRENT: the target's supply read through the
// programmer's A/D converter, checked against a nominal value and stored in
// the cycle's record.
#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "platform/DelphiFormat.h"

#include <optional>

namespace {

constexpr quint8 kTargetVoltageChannel = 2;
constexpr double kFailedReading = -1.0;

QString voltageText(quint8 channel, double volts)
{
    const char *pattern = channel == 2   ? "Target Voltage:\t%.3f V"
                          : channel == 3 ? "External Vcc Input Voltage:\t%.3f V"
                          : channel == 4 ? "External Vcc Output Voltage:\t%.3f V"
                                         : "Voltage:\t%.3f V";
    return platform::Format(QString::fromLatin1(pattern), {volts});
}

// An empty or missing word reads as 0, which switches the range check off.
double numberWord(const TScriptLine &line, int n)
{
    return gStrToFloat(line.word(n), 0.0);
}

struct RangeTexts {
    const char *tooHigh;
    const char *tooLow;
    const char *range; // from nominal - tolerance to nominal + tolerance
};

constexpr RangeTexts kVoltageRange = {"\nTarget Voltage read out of range, too high.",
                                      "\nTarget Voltage read out of range, too low.", "Expected Range %.3fV - %.3fV"};
constexpr RangeTexts kCurrentRange = {"\nTarget Current read out of range, too high.",
                                      "\nTarget Current read out of range, too low.",
                                      "Expected Range %3.2fmA - %3.2fmA"};

// The range line when the reading lies outside nominal +- tolerance (bounds
// pass), with the too-high or too-low line put before it in message.
std::optional<QString> rangeFault(double reading, double nominal, double tolerance, const RangeTexts &texts,
                                  QString &message)
{
    const bool tooHigh = reading > nominal + tolerance;
    if (!tooHigh && reading >= nominal - tolerance)
        return std::nullopt;
    const QString range =
        platform::Format(QString::fromLatin1(texts.range), {nominal - tolerance, nominal + tolerance});
    message += QString::fromLatin1(tooHigh ? texts.tooHigh : texts.tooLow) + u'\n' + range;
    return range;
}

} // namespace

void TZenoScript::reportOutOfRange(int channel, const QString &message, const QString &range)
{
    WriteLine(QStringLiteral("Error : ") + message, channel, false, true);
    WriteLine(range, channel, false, true);
}

// The "@" reference of the line; readings go in as text with "." whatever
// the locale, so every station stores the same value.
bool TZenoScript::storeReading(int channel, const TScriptLine &line, double reading, bool &stay, QString &message)
{
    const QString reference = line.field(2, u'@').trimmed();
    if (reference.isEmpty() || panel(channel).ID() < 0)
        return true;
    if (!IsDatabaseOK())
        return false;
    return m_record->DBData(false, channel, gGetWord(reference, 1, QStringLiteral(".")).trimmed(),
                            gGetWord(reference, 2, QStringLiteral(".")).trimmed(), platform::FloatToStr(reading),
                            stay, message);
}

bool TZenoScript::measureVoltageCommand(int channel, const TScriptLine &line, QString &message, bool &stay)
{
    TProgTypes model = ptUnknownProgrammer;
    if (!GetVersion(channel, model, false, false)) {
        message = QStringLiteral("ERROR - Failed to get version number");
        return false;
    }
    QString list = line.word(2);
    if (list.isEmpty())
        list = QStringLiteral("2");
    const double nominal = numberWord(line, 3);
    const double tolerance = numberWord(line, 4) * 0.001;

    for (int item = 1;; ++item) {
        const QString itemText = gGetWord(list, item, QStringLiteral(",")).trimmed();
        if (itemText.isEmpty())
            break;
        bool isNumber = false;
        const int number = itemText.toInt(&isNumber);
        const quint8 adChannel = quint8(isNumber ? number : kTargetVoltageChannel);
        const double reading = MeasureVoltage(channel, model, adChannel, false);
        if (reading == kFailedReading) {
            message = QStringLiteral("Error - Failed to read voltage");
            return false;
        }
        message = voltageText(adChannel, reading);
        if (!storeReading(channel, line, reading, stay, message))
            return false;
        WriteLine(message, channel, false, true);

        if (adChannel != kTargetVoltageChannel || nominal <= 0 || tolerance <= 0)
            continue;
        if (const std::optional<QString> range = rangeFault(reading, nominal, tolerance, kVoltageRange, message)) {
            reportOutOfRange(channel, message, *range);
            return false;
        }
    }
    return true;
}

bool TZenoScript::measureCurrentCommand(int channel, const TScriptLine &line, QString &message, bool &stay)
{
    const double nominal = numberWord(line, 2);
    const double tolerance = numberWord(line, 3);
    const double reading = MeasureCurrent(channel, false);
    if (reading == kFailedReading) {
        message = QStringLiteral("Error - failed to read target current");
        WriteLine(message, channel, false, true);
        return false;
    }
    if (!storeReading(channel, line, reading, stay, message))
        return false;
    message = platform::Format(QStringLiteral("Target Current:\t%.1f mA"), {reading});
    if (nominal <= 0 || tolerance <= 0)
        return true;
    if (const std::optional<QString> range = rangeFault(reading, nominal, tolerance, kCurrentRange, message)) {
        reportOutOfRange(channel, message, *range);
        return false;
    }
    WriteLine(message, channel, false, true);
    return true;
}
