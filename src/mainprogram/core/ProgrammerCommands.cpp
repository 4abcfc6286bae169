/*
 * Carries out the user's commands to the programmer on channel 0: text protocol, keypad lock,
 * retry message, and the checks around the information, credits and detection dialogs. A command
 * that changes the programmer first makes sure it answers, reads its present state, asks the user,
 * and only then writes. Failures end the command early. The Begin methods must return true before
 * their dialog goes on, and EndProgInfo and StoreDetectedProgrammer save what the dialog found.
 * All of them share the engine, settings and status signals of the TVextron passed to the
 * constructor.
 */
#include "mainprogram/core/ProgrammerCommands.h"

#include "Common/ZenoInfo.h"
#include "Common/engine/ZenoScript.h"
#include "components/channel/KelvoFrame.h"
#include "mainprogram/core/MainSuite.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"

#include <array>

namespace {

constexpr int kChannel = 0;
// Only this exact value counts as enabled when the byte is read; any other value is taken as
// disabled.
constexpr quint8 kRetryEnabled = 0xFF;

TModalResult ask(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    return platform::currentNotifier().showMessage(text, type, buttons);
}

void tell(const QString &text, TMsgDlgType type)
{
    ask(text, type, {mbOK});
}

} // namespace

TProgrammerCommands::TProgrammerCommands(TVextron &state, QObject *owner) : QObject(owner), m_state(state)
{
}

// Each arg call fills the lowest-numbered marker left, so the calls must keep the order port, baud
// rate, address, timeout. The address is given as 0 when the channel has no panel.
QString TProgrammerCommands::PortReport() const
{
    TZenoScript &engine = *m_state.ScriptEngine;
    const TKelvo *kelvo = engine.ChannelPanels(kChannel);
    return QStringLiteral("Com Port:\tCOM%1\nBaud Rate:\t%2\nAddress\t\t%3\nTimeout:\t%4ms.\n\n")
        .arg(engine.Coms().ComNumber())
        .arg(engine.Coms().Baud())
        .arg(kelvo ? kelvo->AddressNode() : 0)
        .arg(engine.Coms().Timeout());
}

bool TProgrammerCommands::checkPort()
{
    return m_state.ScriptEngine->CheckComPort(true, kChannel, true);
}

bool TProgrammerCommands::CheckPortAndVersion(int &type)
{
    // The version is not read when the port check fails, and type then keeps the caller's value.
    return checkPort() && readVersion(type);
}

bool TProgrammerCommands::readVersion(int &type)
{
    TProgTypes model = ptUnknownProgrammer;
    const bool read = m_state.ScriptEngine->GetVersion(kChannel, model, true, !m_state.IspMode);
    // Assigned even when the read failed, so a caller must go by the returned bool and not by
    // type.
    type = model;
    return read;
}

// --- Text protocol

void TProgrammerCommands::actAsciiTextExecute()
{
    TZenoScript &engine = *m_state.ScriptEngine;
    emit m_state.statusText(0, QStringLiteral("Now determining communication mode..."));
    // Empties the status panel on every way out, after the question or error box has been
    // answered.
    struct ClearStatus {
        TVextron &state;
        ~ClearStatus() { emit state.statusText(0, QString()); }
    } clearStatus{m_state};
    bool binary = false;
    bool text = false;
    // Binary is tried first, and the text probe is sent only if that gets no answer. If the port
    // test fails, both flags stay false and the error with the port report follows.
    if (engine.TestComPort()) {
        TProgTypes model = ptUnknownProgrammer;
        binary = engine.GetFirmwareVersion(kChannel, model);
        if (!binary) {
            QString received;
            text = engine.Coms().SendSimpleText(engine.ChannelPanels(kChannel)->AddressChar(),
                                                QStringLiteral("RESET\r\n"), QStringLiteral("OK\r\n"), received);
        }
    }
    // The mode that answered is the one in use, so the command switches to the other: a binary
    // answer passes true and turns text mode on, a text answer passes false and turns it off.
    if (binary || text)
        SwitchSimpleComms(binary);
    else
        ask(QStringLiteral("Failed to communicate with attached programmer in binary and ASCII mode, using:\n\n")
                + PortReport(),
            mtError, {mbOK, mbHelp});
}

// Both directions need the user's yes. Switching off goes straight to the command, because a
// programmer in text mode is not asked for its version; switching on reads the version first.
void TProgrammerCommands::SwitchSimpleComms(bool on)
{
    TZenoComs &link = m_state.ScriptEngine->Coms();
    const char address = m_state.ScriptEngine->ChannelPanels(kChannel)->AddressChar();
    QString message;
    if (!on) {
        if (ask(QStringLiteral("Operation: Disable - ASCII Text Communications Mode\nAre you sure you want to switch "
                               "to the 'BINARY Communications' Mode?"),
                mtConfirmation, {mbYes, mbNo})
            != mrYes)
            return;
        if (!link.SimpleComms(address, false, message))
            tell(QStringLiteral("Failed to switch off Simple Communications!"), mtError);
        return;
    }
    // Only the success of this read matters, and type is not used further. It has to come before
    // the switch, since binary commands get no answer afterwards.
    int type = kNoType;
    if (!readVersion(type))
        return;
    if (ask(QStringLiteral("Operation: Enable - ASCII Text Communications Mode\n\nWarning!\nVextools will no longer be "
                           "able to communicate with the attached programmer once 'ASCII Text Communications Mode' "
                           "has been enabled.\n")
                + QStringLiteral("To switch the programmer back to 'BINARY Mode', type 'GO BINARY' via ASCII Mode or "
                                 "in Vextools select <Programmer><Options><ASCII Text Communications "
                                 "Protocol><Disable>.\n\n")
                + QStringLiteral("Are you sure you want to enable ASCII Text Communications Mode?"),
            mtConfirmation, {mbYes, mbNo})
        != mrYes)
        return;
    if (!link.SimpleComms(address, true, message)) {
        tell(QStringLiteral("Failed to switch on ASCII Text Communications Protocol!"), mtError);
        return;
    }
    const QString success = QStringLiteral("Successfully switched to ASCII Text Communications Mode.");
    // Without an OnTextModeOptions handler the success text is shown in a plain box and this
    // default stands, so the programmer stays in text mode.
    TextModeOption option = TextModeOption::StayInAscii;
    if (OnTextModeOptions)
        option = OnTextModeOptions(success);
    else
        tell(success, mtInformation);
    // Terminal without an OnOpenTerminal handler does nothing more. ReturnToBinary undoes the
    // switch at once and reports only a failure.
    if (option == TextModeOption::Terminal && OnOpenTerminal)
        OnOpenTerminal();
    else if (option == TextModeOption::ReturnToBinary && !link.SimpleComms(address, false, message))
        tell(QStringLiteral("Failed to switch off Simple Communications!"), mtError);
}

// --- Keypad lock

void TProgrammerCommands::actLockKeyPadExecute()
{
    TZenoScript &engine = *m_state.ScriptEngine;
    int type = kNoType;
    if (!CheckPortAndVersion(type))
        return;
    // Checked before the lock state is read, so other models are never sent the keypad commands.
    if (!SupportsLockKeyPad(type)) {
        tell(QStringLiteral("The 'Lock keypad (TTL Control mode)' feature is only available for the Zeno3-MK2 and "
                            "Zeno-MK4 programmer."),
             mtError);
        return;
    }
    bool locked = false;
    if (!engine.GetLockKeyPad(kChannel, locked))
        return;
    // The question offers the opposite of the present state, which is also what is written after a
    // yes.
    const QString question =
        locked ? QStringLiteral("The attached programmer is currently set with the Lock keypad (TTL Control mode) "
                                "Enabled\nWould you like to Disable this feature?")
               : QStringLiteral("The attached programmer is currently set with the Lock keypad (TTL Control mode) "
                                "Disabled\nWould you like to Enable this feature?");
    if (ask(question, mtInformation, {mbYes, mbNo}) != mrYes)
        return;
    if (!engine.SetLockKeyPad(kChannel, !locked)) {
        tell(QStringLiteral("Error - Failed to change Lock keypad (TTL Control mode)!"), mtError);
        return;
    }
    // The variable still holds the state from before the write, so false here means the lock has
    // just been enabled.
    if (!locked)
        tell(QStringLiteral("Action:\tEnable Lock keypad (TTL Control mode)\n") + QStringLiteral("Result:\tPASS\n\n")
                 + QStringLiteral("The programmer keypad will now be locked when in 'TTL Control Mode'.\n")
                 + QStringLiteral("This means that it NOT possible to change projects using the programmer keypad.\n"),
             mtInformation);
    else
        tell(QStringLiteral("Action:\tDisable Lock keypad (TTL Control mode)\n") + QStringLiteral("Result:\tPASS\n\n")
                 + QStringLiteral("The programmer keypad will be unlocked when in 'TTL Control Mode'.\n")
                 + QStringLiteral("This means that it is possible to change projects using the programmer keypad.\n"),
             mtInformation);
}

// --- Retry message

void TProgrammerCommands::actRetryMessageExecute()
{
    TZenoScript &engine = *m_state.ScriptEngine;
    if (!checkPort())
        return;
    TProgTypes model = ptUnknownProgrammer;
    // The retry byte is read and written only on models other than ptZeno.
    if (!engine.GetFirmwareVersion(kChannel, model) || model == ptZeno) {
        tell(QStringLiteral("Failed to communicate with attached programmer, using:\n\n") + PortReport(), mtError);
        return;
    }
    TZenoComs &link = engine.Coms();
    const char address = engine.ChannelPanels(kChannel)->AddressChar();
    std::array<quint8, 1> reply{};
    quint8 error = 0;
    // The length 3 must be given: the data begins with a zero byte, and without a length
    // QByteArray would stop there and be empty. The reply buffer holds just the one byte asked
    // for.
    if (!link.WaitForData(EEPROM_READ, address, QByteArray("\x00\x20\x01", 3), reply, 1, error)) {
        tell(QStringLiteral("Failed to read programmer EEPROM to determine RETRY_DISPLAY!"), mtError);
        return;
    }
    const bool enabled = reply[0] == kRetryEnabled;
    const QString question =
        enabled ? QStringLiteral("The Programmer Retry Message is currently Enabled, would you like to Disable it?")
                : QStringLiteral("The Programmer Retry Message is currently Disabled, would you like to Enable it?");
    if (ask(question, mtConfirmation, {mbYes, mbNo, mbHelp}) != mrYes)
        return;
    // Starts with the same two bytes as the read, so both concern the same place; the length is
    // again needed for the leading zero.
    QByteArray write("\x00\x20", 2);
    // Writes the opposite state: a reply of 0xFF sends 00 20 00, and a reply of 0x00 sends 00 20
    // FF. A reply such as 0x01 counts as disabled and also sends 00 20 FF.
    write.append(char(enabled ? 0x00 : kRetryEnabled));
    // Success is reported only after the programmer has acknowledged the write.
    if (!link.WaitForAck(EEPROM_WRITE, address, write, error)) {
        tell(QStringLiteral("Failed to update the programmer Retry Message!"), mtError);
        return;
    }
    tell(enabled ? QStringLiteral("Successfully Disabled the programmer Retry Message.")
                 : QStringLiteral("Successfully Enabled the programmer Retry Message."),
         mtInformation);
}

// --- Programmer information and credits

bool TProgrammerCommands::BeginProgInfo()
{
    TZenoScript &engine = *m_state.ScriptEngine;
    if (!checkPort())
        return false;
    if (engine.GetSystemStatus(kChannel, 1, false, false))
        return true;
    // The engine's message is fetched straight after the failed status call, before another
    // exchange with the programmer.
    tell(engine.GetCommsErrorMessage(kChannel), mtError);
    return false;
}

void TProgrammerCommands::EndProgInfo(int type)
{
    // A dialog that closed without finding a model passes kNoType, and the stored default then
    // stays as it was.
    if (type != kNoType)
        storeDefaultProgrammer(type);
}

// Sets type only on success; after a failed port check, a failed read or a ptZeno model the
// caller's value is untouched.
bool TProgrammerCommands::BeginCredits(int &type)
{
    TZenoScript &engine = *m_state.ScriptEngine;
    if (!checkPort())
        return false;
    TProgTypes model = ptUnknownProgrammer;
    if (!engine.GetFirmwareVersion(kChannel, model)) {
        tell(engine.GetCommsErrorMessage(kChannel), mtError);
        return false;
    }
    if (model == ptZeno) {
        tell(QStringLiteral("This feature is not available with the Zeno programmer!"), mtError);
        return false;
    }
    type = model;
    return true;
}

void TProgrammerCommands::storeDefaultProgrammer(int type)
{
    // The model is saved as its description text, not as its number.
    m_state.Settings->WriteString(QStringLiteral("Startup"), QStringLiteral("Default Programmer"),
                                  m_state.ScriptEngine->GetProgDescription(type));
}

// --- Detection

bool TProgrammerCommands::BeginDetect()
{
    if (!checkPort())
        return false;
    // Detection counts from zero, and StoreDetectedProgrammer relies on this count to tell whether
    // a programmer was found. A failed port check leaves the old count in place.
    m_state.ScriptEngine->iNumZeno = 0;
    return true;
}

void TProgrammerCommands::StoreDetectedProgrammer(int address, int type)
{
    TZenoScript &engine = *m_state.ScriptEngine;
    // Address 0 is valid; a negative address or a zero count means that nothing was found, and the
    // current address and settings are kept.
    if (address >= 0 && engine.iNumZeno > 0) {
        // The address is kept in three places, the state, the channel's panel and the settings.
        // The signal comes after all of them, so its listeners find the new value everywhere.
        m_state.NodeAddress = address;
        engine.ChannelPanels(kChannel)->SetAddressNode(address);
        if (type != kNoType)
            storeDefaultProgrammer(type);
        m_state.Settings->WriteInteger(QStringLiteral("General"), QStringLiteral("Address"), address);
        emit m_state.nodeAddressChanged(address);
    }
    // The count goes back to 1 whatever detection found: 0 after a search without result and 3
    // after several finds both end as 1.
    engine.iNumZeno = 1;
}
