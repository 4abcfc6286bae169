// GETPROGRAMMERSERIALNUMBER, GETPROGRAMMERFIRMWAREVERSION and
// BOOTLOADERVERSIONCHECK: that the programmer on the channel is a unit with
// the expected software before anything is programmed.
#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "platform/DelphiFormat.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr int kBootloaderUnits = 25;
constexpr int kBootloaderFirstDecimal = 26;
constexpr int kBootloaderSecondDecimal = 27;
constexpr double kFirstBootloaderVersion = 1.04; // programmers whose block names none

// A version condition: an operator and the version it compares with.
struct TVersionOperator {
    const char *sign;
    bool (*holds)(double found, double expected);
};

constexpr std::array<TVersionOperator, 5> kVersionOperators = {{
    {">=", [](double f, double e) { return f >= e; }},
    {"<=", [](double f, double e) { return f <= e; }},
    {"=", [](double f, double e) { return f == e; }},
    {">", [](double f, double e) { return f > e; }},
    {"<", [](double f, double e) { return f < e; }},
}};

// True when the condition holds for found or there is none. A condition
// without an operator, however short, or without a version number after it,
// is refused rather than taken for no check or for version 0, so a mistyped
// script cannot let any version through.
bool versionConditionHolds(const QString &condition, double found, const QString &what, QString &message)
{
    if (condition.isEmpty())
        return true;
    const auto op = std::find_if(kVersionOperators.begin(), kVersionOperators.end(), [&](const TVersionOperator &o) {
        return condition.startsWith(QLatin1String(o.sign));
    });
    if (op == kVersionOperators.end()) {
        message = QStringLiteral("Programmer %1 Version Check Failure, the condition '%2' has no comparison "
                                 "(=, >=, >, <= or <)")
                      .arg(what, condition);
        return false;
    }
    const QString sign = QLatin1String(op->sign);
    const QString version = condition.mid(sign.size());
    const std::optional<double> number = textToFloat(version, u'.');
    const std::optional<double> expected = number ? number : textToFloat(version, u',');
    if (!expected) {
        message = QStringLiteral("Programmer %1 Version Check Failure, the condition '%2' names no version number")
                      .arg(what, condition);
        return false;
    }
    if (op->holds(found, *expected))
        return true;
    message = QStringLiteral("Programmer %1 Version Check Failure, expected version ").arg(what)
              + (sign == QLatin1String("=") ? QString() : sign + u' ')
              + platform::Format(QStringLiteral("%.2f"), {*expected}) + QStringLiteral(", but found version ")
              + platform::Format(QStringLiteral("%.2f"), {found});
    return false;
}

bool isDigit(quint8 byte)
{
    return byte >= '0' && byte <= '9';
}

// Units digit, first decimal and an optional second decimal, as characters.
double bootloaderVersion(std::span<const quint8> block)
{
    const quint8 units = block[kBootloaderUnits];
    if (!isDigit(units))
        return kFirstBootloaderVersion;
    QString text = QChar(units) + QStringLiteral(".") + QChar(block[kBootloaderFirstDecimal]);
    if (isDigit(block[kBootloaderSecondDecimal]))
        text += QChar(block[kBootloaderSecondDecimal]);
    return gStrToFloat(text, kFirstBootloaderVersion);
}

} // namespace

bool TZenoScript::programmerIdentityCommand(int channel, TScriptCommand code, const TScriptLine &line,
                                            QString &message)
{
    TKelvo &kelvo = panel(channel);
    if (code == scGETPROGRAMMERSERIALNUMBER) {
        const bool read = GetSerialNumber(channel) && kelvo.SerialNo != -1;
        message = read ? QStringLiteral("Retrieved Serial Number Successfully")
                       : QStringLiteral("Failed to get Serial Number");
        return read;
    }
    TProgTypes model = ptUnknownProgrammer;
    if (!GetFirmwareVersion(channel, model)) {
        message = QStringLiteral("Failed to get Firmware Version");
        return false;
    }
    message = QStringLiteral("Retrieved Firmware Version Number Successfully");
    const double found = gStrToFloat(StripVersionNumber(kelvo.GetVersionNumber()), 0.0);
    return versionConditionHolds(line.word(2), found, QStringLiteral("Firmware"), message);
}

bool TZenoScript::bootloaderVersionCheck(int channel, const TScriptLine &line, QString &message)
{
    const std::span<quint8> buffer = ChannelReadBuffer(channel);
    std::fill(buffer.begin(), buffer.end(), quint8(0));
    bool stay = false;
    if (!ProcessLine(channel, QStringLiteral("READTOPFLASH"), message, stay)) {
        message = QStringLiteral("Error failed to read Bootloader Version from programmer");
        return false;
    }
    return versionConditionHolds(line.word(2), bootloaderVersion(buffer), QStringLiteral("Bootloader"), message);
}
