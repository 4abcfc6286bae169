/*
 * Converts the programmer's settings word to dialog controls and back, and moves it over the link.
 * Load describes the programmer in Info, reads the word and hands it to FromWord; Save sends what
 * ToWord builds. Both word forms use the values in Modes, so that table and the flag constants
 * must not share bits.
 */
#include "Common/engine/EditGlobalOverrides.h"

#include "Common/ZenoInfo.h"
#include "Common/engine/ZenoScript.h"
#include "components/channel/KelvoFrame.h"

const std::array<TEditGlobalOverrides::Mode, 3> &TEditGlobalOverrides::Modes()
{
    static const std::array<Mode, 3> modes = {{{"Use project specified control method", 0},
                                               {"Jig Switch control mode", 1},
                                               {"Remote 4-wire control mode", 4}}};
    return modes;
}

void TEditGlobalOverrides::FromWord(quint16 word)
{
    // The reset below would wipe Info, which Load fills before it calls this.
    const QString info = Info;
    *this = TEditGlobalOverrides();
    Info = info;
    if (word == kErased)
        return;
    const quint8 high = quint8(word >> 8);
    // For 0x12ED the high byte is 0x12 and 0xFF - 0x12 = 0xED, so the word is accepted: target
    // sense off and CRC check skipped.
    if (quint8(word & 0xFF) != quint8(0xFF - high)) {
        Note = QStringLiteral("The programmer holds the settings word 0x%1, whose low byte is not the complement "
                              "of its high byte; the defaults are shown.")
                   .arg(QString::number(word, 16).toUpper().rightJustified(4, u'0'));
        return;
    }
    // Starts at 1 because mode 0 has no bit to find. If bits 1 and 4 are both set, the first in
    // the list wins.
    for (size_t i = 1; i < Modes().size(); ++i)
        if (Modes()[i].value & high) {
            ModeIndex = int(i);
            break;
        }
    DisableAllTargetSense = high & kNoTargetSense;
    Skip = high & kSkipCrc;
    Lock = high & kLockKeypad;
    DisableAll = high & kNoStatusLeds;
}

quint16 TEditGlobalOverrides::ToWord() const
{
    // ModeIndex is used unchecked and must be 0 to 2.
    quint8 flags = Modes()[size_t(ModeIndex)].value;
    if (DisableAllTargetSense)
        flags |= kNoTargetSense;
    if (Skip)
        flags |= kSkipCrc;
    if (Lock)
        flags |= kLockKeypad;
    if (DisableAll)
        flags |= kNoStatusLeds;
    // Jig switch mode with the keypad lock gives 0x01 | 0x08 = 0x09, stored as 0x09F6. The
    // complement means the result can never equal kErased; all defaults give 0x00FF.
    return quint16(flags << 8 | (0xFF - flags));
}

bool TEditGlobalOverrides::Load(TZenoScript &engine, int channel, QString &error)
{
    TProgTypes model = ptUnknownProgrammer;
    engine.GetFirmwareVersion(channel, model);
    const TKelvo *kelvo = engine.ChannelPanels(channel);
    Info = QStringLiteral("Global Programmer Settings for attached ") + engine.GetProgDescription(model)
           + QStringLiteral("\n\nCOM Port:\t%1\nBaud Rate:\t%2\nAddress:\t %3")
                 .arg(engine.Coms().ComNumber())
                 .arg(engine.Coms().Baud())
                 .arg(kelvo ? kelvo->AddressNode() : 0);
    quint16 word = kErased;
    // On failure the controls keep their state, though Info already describes the programmer.
    if (!engine.ReadGlobalOverrides(channel, word)) {
        // Showing defaults here would let Save write them over the programmer's own settings.
        error = QStringLiteral("Operation: Read 'Global programmer settings' from attached programmer\nResult: "
                               "FAIL\n\n")
                + engine.GetCommsErrorMessage(channel);
        return false;
    }
    FromWord(word);
    return true;
}

bool TEditGlobalOverrides::Save(TZenoScript &engine, int channel, QString &message) const
{
    const QString operation = QStringLiteral("Operation: Save 'Global programmer settings' to attached programmer\n");
    QString linkMessage;
    if (engine.WriteGlobalOverrides(channel, ToWord(), linkMessage)) {
        message = operation + QStringLiteral("Result: PASS");
        return true;
    }
    message = operation
              + QStringLiteral("Result: FAIL\n\nThe selected settings have not been saved to the programmer.\n")
              + linkMessage;
    return false;
}
