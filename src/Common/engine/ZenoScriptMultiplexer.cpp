// The multiplexer commands: a programmer with a multiplexer programs its
// sub-channels one after the other on one channel.
#include "Common/engine/ZenoScript.h"

#include "components/channel/MUXChannelList.h"
#include "platform/IntegerText.h"

namespace {

const QString kInvalidChannel = QStringLiteral("Invalid MUX channel");
const QString kSettingFailed = QStringLiteral("Error setting MUX Channel");
constexpr int kFinishRowImage = -2;

} // namespace

bool TZenoScript::multiplexerCommand(int channel, TScriptCommand code, char address, const TScriptLine &line,
                                     QString &message, bool &stay)
{
    TKelvo &kelvo = panel(channel);
    TMUXChannelList &rows = TMUXChannelList::Of(kelvo);
    switch (code) {
    case scSET_MUX: case scSETMUXCHANNEL:
        return setMuxCommand(channel, code, line, message, stay);
    case scSETNEXTMUXCHANNEL:
        if (kelvo.MUXCount < 1)
            return true;
        // Made current first, so that the selection marks no row as passed.
        rows.SetCurrentMUXChannel(rows.GetNextMUXChannel());
        return ProcessCommand(channel, scSET_MUX, address,
                              QStringLiteral("SET_MUX ") + QString::number(kelvo.CurrentMUXChannel), message, stay);
    case scSETMUXCHANNELMESSAGE:
        rows.SetMUXChannelStatus(kelvo.CurrentMUXChannel, -1, TScriptLine::trimmedWord(line.text(), 2, u'#'),
                                 TScriptLine::trimmedWord(line.text(), 3, u'#'), kelvo.ID(), true);
        return true;
    case scCHECKMUXCHANNEL:
        if (kelvo.MUXCount >= 1)
            CheckMUXChannel(channel);
        return true;
    default: // AUTOMUX
        kelvo.AutoMUX = line.word(2) == QLatin1String("1");
        return true;
    }
}

bool TZenoScript::setMuxCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message,
                                bool &stay)
{
    TKelvo &kelvo = panel(channel);
    TMUXChannelList &rows = TMUXChannelList::Of(kelvo);
    kelvo.SetAutoProgramProject(QString());
    QString number = line.word(2);
    const QString reference = TScriptLine::trimmedWord(line.text(), 2, u'@');
    if (!reference.isEmpty()) {
        // A wait for any text: the message it leaves is the field's text.
        const bool read = m_record->DBData(true, channel, TScriptLine::trimmedWord(reference, 1, u'.'),
                                           TScriptLine::trimmedWord(reference, 2, u'.'), QString(), stay, message);
        if (stay)
            kelvo.SetOverrideError(oeNone); // an empty field: nothing to wait for here
        stay = false;
        if (!read)
            return false;
        number = message;
    }
    int subChannel = platform::textToInt(number).value_or(-1);
    if (subChannel < 0) {
        message = kInvalidChannel;
        return false;
    }
    if (code == scSETMUXCHANNEL)
        --subChannel;
    if (!kelvo.AutoMUX && kelvo.CurrentMUXChannel != subChannel)
        rows.SetMUXChannelStatus(kelvo.CurrentMUXChannel, kFinishRowImage, QStringLiteral("PASS"), kelvo.SuccessMessage,
                                 kelvo.ID(), true);
    WriteLine(QStringLiteral("Setting MUX Channel to ") + QString::number(subChannel + 1), channel, false, true);
    if (ResetZeno(channel) && SetMUXChannels(channel, quint8(subChannel))) {
        message = QStringLiteral("Set MUX Channel to ") + QString::number(subChannel + 1);
        rows.SetCurrentMUXChannel(subChannel);
        return true;
    }
    WriteLine(kSettingFailed, channel, false, true);
    message = kSettingFailed;
    return false;
}
