// COMMSPASSTHROUGHINIT, WRITE, READ and END: serial data passed through the
// programmer to the target's UART and back.
#include "Common/engine/ZenoScript.h"

#include "platform/Ansi.h"
#include "platform/Notifier.h"

#include <algorithm>

namespace {

constexpr char kEscape = 0x1B;
constexpr quint8 kFirstTextByte = 14; // the text read ends at the first byte below

} // namespace

bool TZenoScript::passThroughCommand(int channel, TScriptCommand code, char address, const TScriptLine &line,
                                     QString &message)
{
    EchoCommand(channel, TZenoComs::GetCommandName(quint8(code)));
    const QString argument = line.word(2);
    switch (code) {
    case COMMS_PASSTHROUGH_INIT: {
        if (argument.isEmpty()) {
            message = QStringLiteral("No Data Word format and Baud Rate have been passed.");
            return false;
        }
        bool isNumber = false;
        const int setting = argument.toInt(&isNumber);
        if (!isNumber) {
            message = QStringLiteral("Invalid Pata Word format and Baud Rate has been passed.");
            return false;
        }
        const char data[] = {char((setting >> 8) & 0xFF), char(setting & 0xFF)};
        return IssueAck(address, COMMS_PASSTHROUGH_INIT, QByteArrayView(data, 2),
                        QStringLiteral("Initialised Comms Passthrough."),
                        QStringLiteral("Failed to Initialise Comms Pass Through!"), message);
    }
    case COMMS_PASSTHROUGH_WRITE: {
        if (argument.isEmpty()) {
            message = QStringLiteral("No Data has been sent to write!");
            return false;
        }
        const QByteArray data =
            argument == QLatin1String("<ESC>") ? QByteArray(1, kEscape) : platform::stringToAnsi(argument) + '\r';
        return IssueAck(address, COMMS_PASSTHROUGH_WRITE, data, QStringLiteral("Written Pass Through Data OK."),
                        QStringLiteral("Failed to Write Comms Pass through data!"), message);
    }
    case COMMS_PASSTHROUGH_READ:
        return passThroughRead(channel, address, line, message);
    default:
        return IssueAck(address, COMMS_PASSTHROUGH_END, {}, QStringLiteral("Ended Comms Passthrough"),
                        QStringLiteral("Failed to end Comms Passthrough!"), message);
    }
}

bool TZenoScript::passThroughRead(int channel, char address, const TScriptLine &line, QString &message)
{
    const std::span<quint8> buffer = ChannelReadBuffer(channel);
    std::fill(buffer.begin(), buffer.end(), quint8(0));
    if (!IssueData(address, COMMS_PASSTHROUGH_READ, {}, buffer, -1, {},
                   QStringLiteral("Failed to Read Comms Passthrough!"), message))
        return false;
    const auto end = std::find_if(buffer.begin(), buffer.end(), [](quint8 byte) { return byte < kFirstTextByte; });
    const QString text = platform::ansiToString(
        QByteArray(reinterpret_cast<const char *>(buffer.data()), qsizetype(end - buffer.begin())));
    if (text.isEmpty()) {
        message = QStringLiteral("Comms Passthrough Read Fail!");
        return false;
    }
    message = text;
    const QString argument = line.word(2);
    if (argument == QLatin1String("SHOW")) {
        platform::currentNotifier().showMessage(line.field(2, u'#').trimmed() + u' ' + text, mtInformation, {mbOK});
        return true;
    }
    if (argument.contains(u'@'))
        return TransferReadData(channel, -1, text, line.field(2, u'@').trimmed(), message);
    return true;
}
