#include "Common/ZenoScript.h"

#include <optional>

namespace {

constexpr int kSignatureError = 41;

// The programmer state each state wait waits for.
std::optional<int> awaitedProgrammerState(const QString &condition)
{
    if (condition == QLatin1String("STATE=WAITING"))
        return 1;
    if (condition == QLatin1String("STATE=NIMBO_MODE"))
        return 33;
    if (condition == QLatin1String("STATE=WAIT_TARGET_RUN"))
        return 38;
    return std::nullopt;
}

} // namespace

bool TZenoScript::waitCommand(int channel, const TScriptLine &line, QString &message, bool &stay)
{
    const QString condition = line.word(2);
    if (condition.isEmpty()) {
        stay = false;
        return true;
    }
    return ProcessWait(channel, condition, message, stay);
}

bool TZenoScript::ProcessWait(int channel, const QString &condition, QString &message, bool &stay)
{
    message.clear();
    const std::optional<int> awaited = awaitedProgrammerState(condition);
    if (!awaited) {
        message = QStringLiteral("The wait condition %1 is not supported yet").arg(condition);
        return false;
    }
    if (!GetSystemStatus(channel, FComs->Attempts(), false, false)) {
        stay = true;
        message = QStringLiteral("Failed to get SYSTEM_STATUS");
        return false;
    }
    TKelvo &kelvo = panel(channel);
    const int systemError = kelvo.GetSystemErrorStatus();
    if (systemError != 0) {
        message = kelvo.GetCurrentErrorMessage();
        if (systemError == kSignatureError)
            message += QStringLiteral(", %SIG_READ%");
        stay = false;
        return false;
    }
    stay = kelvo.GetSystemStatus() != *awaited;
    return true;
}
