// WAIT and DELAY: a wait never blocks. The run loop runs the line once per
// tick and the line stays until its condition holds; progress that must
// outlive a tick is kept in the channel's deadline or in the running line,
// which the wait replaces by a successor line.
#include "Common/engine/ZenoScript.h"

#include "Common/database/CycleRecordStore.h"
#include "Common/database/DataModule.h"
#include "Common/UtilsVCL.h"
#include "components/channel/MUXChannelList.h"
#include "platform/Clock.h"
#include "platform/DelphiFormat.h"

#include <limits>

namespace {

constexpr int kStateWaiting = 1;
constexpr int kStateNimboMode = 33;
constexpr int kStateWaitTargetRun = 38;
constexpr int kSignatureError = 41;
constexpr int kStandaloneCRCError = 59;
constexpr quint8 kTargetSensed = 0x40;
constexpr int kIOFailureCommand = 4035;
constexpr int kSenseReadings = 5;
constexpr int kSenseSettleMs = 100;
constexpr int kADSenseChannel = 2;
constexpr int kMISOByte = 1;

const QString kSignaturePlaceholder = QStringLiteral(", %SIG_READ%");
const QString kIOReadFailed = QStringLiteral("Failed to read target IO!");

// A decimal word of the line, or the default when it is none.
int decimalWord(const TScriptLine &line, int n, int defaultValue)
{
    bool isNumber = false;
    const int value = line.word(n).toInt(&isNumber);
    return isNumber ? value : defaultValue;
}

bool isState(const QString &condition, const char *name)
{
    return condition == QLatin1String(name);
}

} // namespace

bool TZenoScript::waitCommand(int channel, const TScriptLine &line, QString &message, bool &stay)
{
    const QString condition = line.word(2);
    if (condition.isEmpty()) {
        stay = false;
        return true;
    }
    return ProcessWait(channel, condition, line.text(), message, stay);
}

bool TZenoScript::delayCommand(int channel, const TScriptLine &line, QString &message, bool &stay)
{
    bool isNumber = false;
    const qint64 delay = line.word(2).toLongLong(&isNumber);
    if (!isNumber || delay < 0 || delay > std::numeric_limits<qint32>::max()) {
        message = QStringLiteral("No delay passed");
        return false;
    }
    FDelayUntil[channel] = platform::currentClock().nowMs() + delay;
    replaceRunningLine(channel, QStringLiteral("Wait Delay"));
    message = QStringLiteral("Now Waiting!");
    stay = true;
    return true;
}

bool TZenoScript::ProcessWait(int channel, const QString &condition, const QString &lineText, QString &message,
                              bool &stay)
{
    message.clear();
    TKelvo &kelvo = panel(channel);
    const TScriptLine line(lineText);
    const bool pollsStatus = condition != QLatin1String("NEWRECORD") && condition != QLatin1String("CONNECTIONSTATE");
    if (pollsStatus && !GetSystemStatus(channel, FComs->Attempts(), false, false)) {
        stay = true;
        message = QStringLiteral("Failed to get SYSTEM_STATUS") + SilentProgrammerNote(channel, FComs->Attempts());
        return false;
    }

    // A system error counts only when this wait has just read it.
    const int systemError = kelvo.GetSystemErrorStatus();
    if (pollsStatus && systemError != 0 && !isState(condition, "STATE=WAITDISCONNECTION")) {
        const QString errorText = kelvo.GetCurrentErrorMessage()
                                  + (systemError == kSignatureError ? kSignaturePlaceholder : QString());
        const QString previous = FLineIndex[channel] > 0 ? GetLine(channel, FLineIndex[channel] - 1).toUpper() : QString();
        if (isState(condition, "STATE=AUTO_PROG_FINISH") || isState(condition, "STATE=AUTO_PROG_FINISH_IGNORE_ERROR")) {
            const QString project = kelvo.AutoProgramProject();
            message = project.isEmpty() ? QStringLiteral("AUTOPROGRAM project FAIL -")
                                        : QStringLiteral("AUTOPROGRAM project: '") + project
                                              + QStringLiteral("' - Result: FAIL -");
            if (systemError == kStandaloneCRCError) {
                message += QStringLiteral("\nTarget device - CRC32 Checksum Error during standalone programming project: ")
                           + project + QStringLiteral("\nDevice FLASH area is either blank or contains corrupt data.");
            } else {
                message += errorText;
            }
            kelvo.SetAutoProgramProject(QString());
            stay = false;
            return isState(condition, "STATE=AUTO_PROG_FINISH_IGNORE_ERROR");
        }
        if (isState(condition, "STATE=NIMBO_MODE") && previous.contains(QLatin1String("GOAUTOINIT"))) {
            QString project = gGetWord(previous, 3, QStringLiteral("#")).trimmed();
            if (project.isEmpty())
                project = gGetWord(previous, 2, QStringLiteral("#")).trimmed();
            message = QStringLiteral("RAM BASE project: '") + project + QStringLiteral("' - Result: FAIL -")
                      + kelvo.GetCurrentErrorMessage() + kSignaturePlaceholder;
            return false;
        }
        message = errorText;
        stay = false;
        return false;
    }

    if (isState(condition, "CONNECTIONSTATE")) {
        stay = int(kelvo.ConnectionState()) != decimalWord(line, 3, -1);
        if (stay)
            m_record->GetNextID(channel);
        return true;
    }
    if (isState(condition, "STATE=WAITING")) {
        stay = kelvo.GetSystemStatus() != kStateWaiting;
        return true;
    }
    if (isState(condition, "STATE=NIMBO_MODE")) {
        stay = kelvo.GetSystemStatus() != kStateNimboMode;
        return true;
    }
    if (isState(condition, "STATE=WAIT_TARGET_RUN")) {
        stay = kelvo.GetSystemStatus() != kStateWaitTargetRun;
        return true;
    }
    if (isState(condition, "STATE=AUTO_PROG_FINISH") || isState(condition, "STATE=AUTO_PROG_FINISH_IGNORE_ERROR")) {
        stay = kelvo.GetSystemStatus() != kStateNimboMode && kelvo.GetSystemStatus() != kStateWaiting;
        if (!stay) {
            kelvo.AddAutoProgramPass(kelvo.AutoProgramProject());
            kelvo.SetAutoProgramProject(QString());
        }
        return true;
    }
    if (isState(condition, "STATE=CONNECTED")) {
        const bool passed = waitConnected(channel, line, message, stay);
        if (passed && stay)
            m_record->GetNextID(channel);
        return passed;
    }
    if (isState(condition, "STATE=WAITDISCONNECTION"))
        return waitDisconnection(channel, line, message, stay);
    if (isState(condition, "DELAY"))
        return waitDelay(channel, stay);
    if (isState(condition, "NEWRECORD")) {
        const QString assignment = line.field(2, u'@');
        stay = m_record->WaitNewRecord(channel, gGetWord(assignment, 1, QStringLiteral("=")).trimmed(),
                                       gGetWord(assignment, 2, QStringLiteral("=")).trimmed());
        if (stay)
            m_record->GetNextID(channel);
        return true;
    }
    if (isState(condition, "MISO"))
        return waitMISO(channel, line, message, stay);
    if (isState(condition, "BARCODE"))
        return barcodeWait(channel, message, stay);
    message = QStringLiteral("Invalid Wait paarmeter - ") + condition;
    return false;
}

bool TZenoScript::waitDelay(int channel, bool &stay)
{
    TKelvo &kelvo = panel(channel);
    const qint64 left = FDelayUntil[channel] - platform::currentClock().nowMs();
    stay = left > 0;
    if (!stay)
        kelvo.SetCaptions();
    else if (kelvo.GetCurrentStatusCaption().contains(QLatin1String("Disconnect Delay")))
        kelvo.SetCurrentStatusCaption(QStringLiteral("Disconnect Delay in ") + QString::number(left)
                                      + QStringLiteral("ms"));
    return true;
}

bool TZenoScript::waitConnected(int channel, const TScriptLine &line, QString &message, bool &stay)
{
    TKelvo &kelvo = panel(channel);
    const auto type = TConnectionType(kelvo.ConnectionType);
    if (type == TConnectionType::JIGSWITCH || type == TConnectionType::MOMENTARY) {
        const bool button = type == TConnectionType::MOMENTARY;
        if (button && kelvo.MUXCount > 0
            && kelvo.CurrentMUXChannel != TMUXChannelList::Of(kelvo).GetFirstMUXChannel()) {
            stay = false;
            return true;
        }
        bool debouncing = false;
        const bool read = button ? DebouncePushButtonSwitch(channel, true, stay, debouncing)
                                 : DebounceJIGSwitch(channel, true, stay, debouncing);
        if (!read) {
            kelvo.CurrentCommand = kIOFailureCommand;
            message = kIOReadFailed;
            return false;
        }
        if (stay) {
            kelvo.JigSwitchHasBeenOpen = true;
            if (button && line.word(3) == QLatin1String("LETGO")) {
                kelvo.SetCurrentStatusCaption(QStringLiteral("Waiting for programmer push-button Jig Switch to be released"));
            } else {
                kelvo.SetConnectionState(csConnect);
                kelvo.SetCurrentStatusCaption(button ? QStringLiteral("Waiting for programmer push-button Jig Switch to be pressed")
                                                     : QStringLiteral("Waiting for programmer Lid Switch to close"));
            }
            return true;
        }
        // Closed before the wait began: the operator never put a target in.
        if (!kelvo.JigSwitchHasBeenOpen) {
            kelvo.CanGoWaitDisconnect = false;
            if (button) {
                message = QStringLiteral("Push Button Switch is already closed\nPlease start the programming sequence "
                                         "again without the switch pressed.");
                kelvo.OnErrorNote = QStringLiteral("Push Button Switch is already closed, try again!");
            } else {
                message = QStringLiteral("Fixture lid switch is already closed\nPlease open the fixture lid, insert "
                                         "the DUT and then close the fixture lid again to start the programming "
                                         "sequence.");
                kelvo.OnErrorNote = QStringLiteral("Fixture lid is already closed, please open and try again\nThe DUT "
                                                   "has not been programmed but is still OK to be re-programmed.");
            }
            return false;
        }
        if (debouncing) {
            kelvo.SetConnectionState(csConnect);
            stay = true;
            return true;
        }
        kelvo.SetConnectionState(csAbort);
        kelvo.SetOverrideError(oeNone);
        kelvo.SetCaptions();
        return true;
    }

    stay = (kelvo.GetSystemFlags() & kTargetSensed) == 0;
    if (stay) {
        kelvo.SetConnectionState(csConnect);
        return true;
    }
    kelvo.SetConnectionState(csAbort);
    if (!kelvo.ManualConnect() && kelvo.ReadTargetSenseVoltage)
        measureSenseOn(channel);
    return true;
}

// The target's supply as it is connected: the mean of the readings that
// succeeded, so a lost reading does not pull the value down.
void TZenoScript::measureSenseOn(int channel)
{
    TKelvo &kelvo = panel(channel);
    platform::currentClock().sleepMs(kSenseSettleMs);
    kelvo.SetOverrideError(oeNone);
    double sum = 0.0;
    int readings = 0;
    for (int i = 0; i < kSenseReadings; ++i) {
        const double volts = MeasureVoltage(channel, TProgTypes(kelvo.ProgrammerType), kADSenseChannel, false);
        if (volts >= 0.0) {
            sum += volts;
            ++readings;
        }
    }
    if (readings > 0)
        kelvo.TargetSenseOn = float(sum / readings);
}

bool TZenoScript::waitDisconnection(int channel, const TScriptLine &line, QString &message, bool &stay)
{
    pumpEvents();
    TKelvo &kelvo = panel(channel);
    const auto type = TConnectionType(kelvo.ConnectionType);
    if (type == TConnectionType::JIGSWITCH || type == TConnectionType::MOMENTARY) {
        const bool button = type == TConnectionType::MOMENTARY;
        if (!kelvo.FailDisconnected && !passWithReport(channel, message))
            return false;
        bool debouncing = false;
        const bool read = button ? DebouncePushButtonSwitch(channel, false, stay, debouncing)
                                 : DebounceJIGSwitch(channel, false, stay, debouncing);
        if (!read) {
            kelvo.CurrentCommand = kIOFailureCommand;
            message = kIOReadFailed;
            return false;
        }
        if (stay) {
            kelvo.SetConnectionState(csDisconnect);
            if (!button)
                kelvo.SetCurrentStatusCaption(QStringLiteral("Waiting for programmer Lid Switch to open"));
            else if (line.word(3) == QLatin1String("LETGO"))
                kelvo.SetCurrentStatusCaption(QStringLiteral("Waiting for programmer push-button Jig Switch to be released"));
            else
                kelvo.SetCurrentStatusCaption(QStringLiteral("Waiting for programmer push-button Jig Switch to be pressed"));
            return true;
        }
        if (debouncing) {
            kelvo.SetConnectionState(csDisconnect);
            stay = true;
            return true;
        }
        kelvo.SetCaptions();
    } else if (kelvo.ManualConnect()) {
        stay = kelvo.ConnectionState() != csDisconnecting;
        if (stay) {
            kelvo.SetConnectionState(csDisconnect);
            kelvo.SetButtonEnabled(TKelvoButtonId::Connect, true);
            return true;
        }
    } else if (kelvo.CanGoWaitDisconnect) {
        stay = kelvo.GetSystemStatus() != kStateWaiting;
        if (stay)
            return true;
        if (kelvo.ReadTargetSenseVoltage && !measureSenseOff(channel, message))
            return true;
    } else {
        stay = false;
    }

    const int disconnectDelay =
        ReadGlobalInteger(QStringLiteral("Global Connection"), QStringLiteral("Disconnect Delay"), 0);
    if (disconnectDelay > 0) {
        replaceRunningLine(channel, QStringLiteral("DELAY ") + QString::number(disconnectDelay));
        kelvo.SetCurrentStatusCaption(QStringLiteral("Disconnect Delay..."));
        stay = true;
    }
    return true;
}

// The target's supply once it is gone, then a reset. False, with the failed
// line's message, when either line fails: the wait then ends at once.
bool TZenoScript::measureSenseOff(int channel, QString &message)
{
    TKelvo &kelvo = panel(channel);
    bool stay = false;
    if (!ProcessLine(channel, QStringLiteral("TargetSense"), message, stay))
        return false;
    platform::currentClock().sleepMs(kSenseSettleMs);
    const double volts = MeasureVoltage(channel, TProgTypes(kelvo.ProgrammerType), kADSenseChannel, false);
    if (volts >= 0.0) {
        kelvo.TargetSenseOff = float(volts);
        if (IsDatabaseOK() && kelvo.ID() > 0) {
            try {
                TCycleRecordStore(m_dm->ado).StoreValue(QStringLiteral("ProgInfo"), kelvo.ID(),
                                                        QStringLiteral("V_Target_Sense_Off"),
                                                        platform::Format(QStringLiteral("%8.2f"), {volts}));
            } catch (const TDatabaseError &) {
                // a record without the field keeps the reading on the panel only
            }
        }
    }
    stay = false;
    return ProcessLine(channel, QStringLiteral("ResetZeno"), message, stay);
}

bool TZenoScript::waitMISO(int channel, const TScriptLine &line, QString &message, bool &stay)
{
    TKelvo &kelvo = panel(channel);
    const qint64 now = platform::currentClock().nowMs();
    const int mask = decimalWord(line, 3, 1);
    const bool high = line.word(4) == QLatin1String("HIGH");
    const int timeout = decimalWord(line, 5, 0);
    std::optional<int> &armedLine = FMISODeadlineLine[channel];
    if (timeout > 0) {
        FDelayUntil[channel] = now + timeout;
        replaceRunningLine(channel, QStringLiteral("Wait MISO ") + line.word(3) + u' ' + line.word(4));
        armedLine = FLineIndex[channel];
    } else if (armedLine != FLineIndex[channel]) {
        // No deadline of its own: one reading decides.
        FDelayUntil[channel] = now;
    }

    if (!readTargetIO(channel)) {
        armedLine.reset();
        kelvo.CurrentCommand = kIOFailureCommand;
        message = kIOReadFailed;
        return false;
    }
    const int level = FReadBuffer[channel][kMISOByte] & mask;
    stay = level != (high ? mask : 0);
    if (!stay) {
        armedLine.reset();
        return true;
    }
    if (platform::currentClock().nowMs() < FDelayUntil[channel])
        return true;
    armedLine.reset();
    stay = false;
    kelvo.CurrentCommand = kIOFailureCommand;
    message = QStringLiteral("MIS0 Timeout waiting!");
    return false;
}
