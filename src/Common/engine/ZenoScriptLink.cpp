#include "Common/engine/ZenoScript.h"

namespace {

constexpr char kPlainReset[] = {char(0xAA), char(0x55)};

} // namespace

void TZenoScript::EchoCommand(int channel, const QString &echo)
{
    WriteLine(echo, channel, true, true);
}

bool TZenoScript::IssueAck(char address, quint8 command, QByteArrayView data, const QString &passText,
                           const QString &failText, QString &message, quint8 *linkError)
{
    quint8 error = TZenoComs::ceNone;
    const bool acked = FComs->WaitForAck(command, address, data, error);
    if (linkError)
        *linkError = error;
    message = acked ? passText : failText;
    return acked;
}

bool TZenoScript::IssueData(char address, quint8 command, QByteArrayView data, std::span<quint8> reply,
                            int expectedLength, const QString &passText, const QString &failText, QString &message,
                            quint8 *linkError)
{
    quint8 error = TZenoComs::ceNone;
    const bool replied = FComs->WaitForData(command, address, data, reply, expectedLength, error);
    if (linkError)
        *linkError = error;
    message = replied ? passText : failText;
    return replied;
}

bool TZenoScript::ResetZeno(int channel)
{
    return sendAck(channel, RESET_ZENO, QByteArrayView(kPlainReset, 2));
}

bool TZenoScript::WriteStartupProject(int channel, quint16 project)
{
    // Programmer EEPROM address 10, high byte first, then the project low byte first.
    const char data[] = {0x00, 0x0A, char(project & 0xFF), char(project >> 8)};
    return sendAck(channel, EEPROM_WRITE, QByteArrayView(data, 4));
}

QString TZenoScript::SilentProgrammerNote(int channel, int attempts)
{
    const TKelvo &kelvo = panel(channel);
    if (kelvo.GetCommsErrorStatus() != TZenoComs::ceTimeout)
        return {};
    return QStringLiteral("\nThe programmer at address %1 on COM%2 stopped answering: no reply within %3 ms, %4 "
                          "attempts.")
        .arg(kelvo.AddressNode())
        .arg(FComs->ComNumber())
        .arg(FComs->Timeout())
        .arg(attempts);
}

QString TZenoScript::TimeoutNote(quint8 linkError) const
{
    if (linkError != TZenoComs::ceTimeout)
        return {};
    return QStringLiteral("\nCommunications Timeout Error, Timeout is set to be %1ms.\nTry increasing the "
                          "Communications Timeout")
        .arg(FComs->Timeout());
}
