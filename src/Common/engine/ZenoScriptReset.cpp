// Commands that act on the programmer itself rather than on the target:
// reset and reboot, status, error flags, broadcast reception and page mode,
// firmware version, programming timers, supply currents and the top of its
// own flash. Each is one exchange with the channel's programmer.
#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"

#include <QtEndian>

#include <array>

namespace {

constexpr double kFirstForcedResetVersion = 5.33;
constexpr char kForcedReset[] = {char(0xAA), char(0xAA)};
constexpr char kPlainReset[] = {char(0xAA), char(0x55)};
constexpr char kConfirmation[] = {char(0xAA), char(0x55)};
constexpr quint8 kAck = 0x06;
constexpr char kBroadcastAddress = ';';
constexpr int kTimeElapsedLength = 14;
constexpr int kSupplyCurrentLength = 4;
constexpr int kVersionLength = 4;
constexpr int kTopFlashLength = 32;
constexpr int kBroadcastControlLength = 2;

const QString kNotInTerminal =
    QStringLiteral("This Command is not supported in Terminal Emulation.\nPlease Run ZenoManager to change device Flash!");

// A command answered by the ACK alone.
struct TAckCommand {
    quint8 code;
    bool confirmed; // sent with 0xAA 0x55
    const char *pass;
    const char *fail;
};

constexpr TAckCommand kAckCommands[] = {
    {CLEAR_COMMS_ERRORS, false, "Cleared all Zeno/ HH ISP Comms Errors Successfully.", "Failed to clear Errors!"},
    {RESET_ERRORS, false, "Reset All Errors Successfully.", "Failed to Reset all Errors!"},
    {TIME_RESET, false, "Reset Time OK", "Failed to Reset time!"},
    {REBOOT_ME, true, "Performed REBOOT command successfully.", "Failed to Reboot programmer"},
};

// Commands this program refuses without sending anything.
struct TRefusedCommand {
    quint8 code;
    const QString &message;
};

const QString kNotSupported = QStringLiteral("This Command is not supported.");
const QString kA2DNotSupported = QStringLiteral("Read A2D Value not supported");
// The entries hold references, not copies, so the texts they name must be defined above the table
// and live as long as it does.
const TRefusedCommand kRefusedCommands[] = {
    {PAGE_WRITE, kNotInTerminal}, {PAGE_READ, kNotInTerminal},       {EEPROM_WRITE, kNotSupported},
    {EEPROM_READ, kNotSupported}, {READ_A2D_VALUE, kA2DNotSupported},
};

quint32 bigEndian32(const quint8 *bytes)
{
    // The bytes are read one by one in network order, whatever the host's order and the alignment:
    // 00 00 01 2C gives 300. TIME_ELAPSED relies on this, as one of its fields starts at offset 9.
    return qFromBigEndian<quint32>(bytes);
}

} // namespace

bool TZenoScript::resetCommand(int channel, TScriptCommand code, char address, const TScriptLine &line,
                               QString &message)
{
    TKelvo &kelvo = panel(channel);
    // Position matters: IGNORE_ERROR counts only as word 3 and FORCE only as word 2, so neither is
    // found anywhere else on the line.
    const bool ignoreErrors = line.word(3) == QLatin1String("IGNORE_ERROR");
    bool forced = code == scFORCERESET || line.word(2) == QLatin1String("FORCE");
    if (forced) {
        // Firmware before 5.33 knows the plain reset only.
        TProgTypes model = ptUnknownProgrammer;
        // The programmer is asked for its version only when the panel holds none yet. If that
        // query fails, the command ends here and no reset is sent.
        if (kelvo.GetVersionNumber().isEmpty() && !GetFirmwareVersion(channel, model))
            return false;
        // A forced request to older firmware is turned into a plain reset, not refused: 5.32 gets
        // the plain bytes, 5.33 itself the forced ones. The echo and the data below both follow
        // this final choice, not what the script asked for.
        forced = gStrToFloat(StripVersionNumber(kelvo.GetVersionNumber()), 0.0) >= kFirstForcedResetVersion;
    }
    EchoCommand(channel, forced ? QStringLiteral("FORCE_RESET") : QStringLiteral("RESET_ZENO"));
    // The arrays have no terminating zero, so the length has to be given. Only the second byte
    // tells the two kinds of reset apart.
    const QByteArrayView data(forced ? kForcedReset : kPlainReset, 2);
    if (IssueAck(address, RESET_ZENO, data, QStringLiteral("Reset Programmer successfully."),
                 QStringLiteral("Failed to Reset programmer!"), message))
        return true;
    // A reset that failed still counts as done if the script line allows it, or in a console run
    // while the panel's FailDisconnected is set.
    return ignoreErrors || (ConsoleRun && kelvo.FailDisconnected);
}

bool TZenoScript::statusCommand(int channel, TScriptCommand code, char address, const TScriptLine &line,
                                QString &message)
{
    // Refusals are settled before the echo, so a refused command is neither echoed nor sent.
    for (const TRefusedCommand &refused : kRefusedCommands) {
        if (refused.code == code) {
            message = refused.message;
            return false;
        }
    }
    EchoCommand(channel, TZenoComs::GetCommandName(quint8(code)));
    for (const TAckCommand &command : kAckCommands) {
        // The table's byte is both compared with the script command and sent to the programmer. A
        // row therefore works only for a command whose script value equals its protocol code.
        if (command.code == code) {
            const QByteArrayView data = command.confirmed ? QByteArrayView(kConfirmation, 2) : QByteArrayView();
            return IssueAck(address, command.code, data, QLatin1String(command.pass), QLatin1String(command.fail),
                            message);
        }
    }

    // Replies land in the channel's own read buffer, which later exchanges may reuse, so the cases
    // below turn the bytes into text before they return.
    const std::span<quint8> buffer = FReadBuffer[channel];
    switch (code) {
    case SYSTEM_STATUS: {
        const bool polled = GetSystemStatus(channel, 1, false, false);
        // The caption becomes the message even when the poll failed, so the result alone tells
        // whether the status is fresh.
        message = panel(channel).GetCurrentStatusCaption();
        return polled;
    }
    case TIME_ELAPSED:
        // The success text is left empty because the message is built from the reply below.
        if (!IssueData(address, TIME_ELAPSED, {}, buffer, kTimeElapsedLength, {},
                       QStringLiteral("Failed to Get Time Elapsed!"), message))
            return false;
        // The 14 bytes are laid out as 4 + 4 + 1 + 4 + 1: total time at 0, flash time at 4, worst
        // page write at 8, EEPROM time at 9 and worst byte write at 13. A change to one field
        // shifts all offsets after it and kTimeElapsedLength.
        message = QStringLiteral("Total Programming time is %1 ms\n").arg(qint32(bigEndian32(&buffer[0])))
                  + QStringLiteral("Total Flash Programming time is %1 ms\n").arg(qint32(bigEndian32(&buffer[4])))
                  + QStringLiteral("Worst case successful flash page write time is %1 ms\n").arg(int(buffer[8]))
                  + QStringLiteral("Total Eeprom Programming time is %1ms\n").arg(qint32(bigEndian32(&buffer[9])))
                  + QStringLiteral("Worst case successful Eeprom byte write time is %1ms\n").arg(int(buffer[13]));
        return true;
    case SUPPLY_CURRENT:
        if (!IssueData(address, SUPPLY_CURRENT, {}, buffer, kSupplyCurrentLength, {},
                       QStringLiteral("Failed to Get Supply current!"), message))
            return false;
        // Two 16-bit values, high byte first: 01 2C 00 96 reads as 300mA before programming and
        // 150mA of supply current.
        message = QStringLiteral("Pre-programming current was %1mA, Supply current was %2mA.")
                      .arg(qFromBigEndian<quint16>(&buffer[0]))
                      .arg(qFromBigEndian<quint16>(&buffer[2]));
        return true;
    case VERSION: {
        // The exchange is handed the same message, so the text the caller already had is saved
        // first and put back in front of the version.
        const QString before = message;
        if (!IssueData(address, VERSION, {}, buffer, kVersionLength, {}, QStringLiteral("Failed to Get Zeno Version!"),
                       message))
            return false;
        // The four bytes are characters, not numbers, and the dot is added here: '5' '3' '3' 'a'
        // becomes "Version 5.33a".
        message = before + QStringLiteral("Version ") + QChar::fromLatin1(char(buffer[0])) + u'.'
                  + QChar::fromLatin1(char(buffer[1])) + QChar::fromLatin1(char(buffer[2]))
                  + QChar::fromLatin1(char(buffer[3]));
        return true;
    }
    case READ_TOP_FLASH:
        // The message only says that the read worked; the 32 bytes themselves stay in the
        // channel's read buffer.
        return IssueData(address, READ_TOP_FLASH, {}, buffer, kTopFlashLength, QStringLiteral("Read back 32 bytes OK"),
                         QStringLiteral("Failed to read Top 32 Flash Bytes"), message);
    case BROADCAST_CONTROL:
        return broadcastControl(address, line, message);
    case SET_PROGRAMMER_PAGE_MODE:
        return setPageModeCommand(address, message);
    default:
        return true;
    }
}

bool TZenoScript::broadcastControl(char address, const TScriptLine &line, QString &message)
{
    // Any word other than ON, or none at all, switches the control off.
    const bool on = line.word(2) == QLatin1String("ON");
    // The second byte makes the choice: the broadcast address for ON, the programmer's own address
    // for OFF.
    const char data[] = {char(0xAA), on ? kBroadcastAddress : address};
    std::array<quint8, kBufferSize> reply{};
    const QString pass = on ? QStringLiteral("Switched ON Broadcast Message Control successfully.")
                            : QStringLiteral("Switched OFF Broadcast Message Control successfully.");
    const QString fail = QStringLiteral("Failed to change BROADCAST CONTROL");
    // A reply of the right length is not enough, its first byte must be the ACK too. The buffer
    // starts zeroed, so a byte that was not received cannot pass for one.
    if (IssueData(address, BROADCAST_CONTROL, QByteArrayView(data, 2), reply, kBroadcastControlLength, pass, fail,
                  message)
        && reply[0] == kAck)
        return true;
    // This replaces what the exchange left in the message, which may be the success text when the
    // reply came but did not start with the ACK.
    message = fail;
    return false;
}

// The programmer answers the switch with the ACK and, on firmware that has
// both page modes, the mode it took: any reply that starts with the ACK passes.
bool TZenoScript::setPageModeCommand(char address, QString &message)
{
    // The guard must exist before the attempts are changed, as it puts the link settings back on
    // every way out. Without it, later commands would also run with a single attempt.
    LinkSettingsGuard restore(*FComs);
    FComs->SetAttempts(1);
    std::array<quint8, kBufferSize> reply{};
    const QString fail = QStringLiteral("Failed to SET_PROGRAMMER_PAGE_MODE");
    // These are the two bytes SetProgrammerPageMode sends for mode256 false. The length of -1
    // stands where other commands give a fixed reply length, since this reply varies.
    if (IssueData(address, SET_PROGRAMMER_PAGE_MODE, QByteArrayView(kConfirmation, 2), reply, -1,
                  QStringLiteral("Performed SET_PROGRAMMER_PAGE_MODE command successfully."), fail, message)
        && reply[0] == kAck)
        return true;
    message = fail;
    return false;
}
