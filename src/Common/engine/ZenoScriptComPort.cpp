// The COM port of the link: opening it, making sure a programmer answers,
// moving the line between 38400 baud and the fast rate, and the texts that
// describe the link.
#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "Common/engine/ComPortProgramName.h"
#include "platform/Clock.h"
#include "platform/ComPort.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScopedValueRollback>

#include <exception>

namespace {

constexpr int kNormalRate = 38400;
constexpr int kHighestSafeRate = 115200;
constexpr double kFirstFastFirmware = 4.01;
constexpr int kCloseDelayMs = 100;
constexpr int kThreeTicksMs = 3 * 55;
constexpr char kBroadcast = ';';

struct RateCode {
    int rate;
    int code;
};
constexpr RateCode kRateCodes[] = {{38400, 0}, {57600, 1}, {76800, 2}, {115200, 3}, {230400, 4}};

// Broadcasts are never answered; a port that fails shows in the exchanges
// that follow.
void broadcast(TZenoComs &coms, quint8 command, QByteArrayView data)
{
    quint8 error = TZenoComs::ceNone;
    try {
        coms.WaitForAck(command, kBroadcast, data, error);
    } catch (const std::exception &) {
    }
}

void waitThreeTicks()
{
    platform::currentClock().sleepMs(kThreeTicksMs);
}

// Closes the port and sets the rate it opens with next.
void reopenAt(TZenoComs &coms, int rate)
{
    coms.SetOpen(false);
    try {
        coms.SetBaud(rate);
    } catch (const std::exception &) {
        // a rate no port takes; the next open reports the port
    }
}

// What the user can do about a port that would not open, by its cause.
QString comPortRemedy(const platform::EPortError *error, const QString &program, int com, bool console)
{
    const QString otherPort = console ? QStringLiteral("name another COM port with /COMPORT=")
                                      : QStringLiteral("select a different COM port in ") + program;
    switch (error ? error->fault() : platform::PortFault::Other) {
    case platform::PortFault::NoDevice: {
        const QString settings = platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools")).path();
        if (!error->device().isEmpty())
            return QStringLiteral("Connect the programmer whose device is %1, or correct the mapping of COM%2 in the "
                                  "[Ports] section of %3, or %4.")
                .arg(error->device())
                .arg(com)
                .arg(settings, otherPort);
        return QStringLiteral("COM%1 names no serial device of this computer. Map it to the programmer's device in the "
                              "[Ports] section of %2 (such as COM%1=/dev/ttyUSB0), or %3.")
            .arg(com)
            .arg(settings, otherPort);
    }
    case platform::PortFault::NoAccess:
        return QStringLiteral("This user may not read and write %1. Ask for access to it (usually membership of the "
                              "group that owns it, such as dialout), or %2.")
            .arg(error->device(), otherPort);
    case platform::PortFault::InUse:
        if (!error->holder().isEmpty())
            return QStringLiteral("COM%1 is in use by %2. Close the port there, or %3.")
                .arg(com)
                .arg(error->holder(), otherPort);
        break;
    case platform::PortFault::Other:
        break;
    }
    return QStringLiteral("Please try closing down the application that may be using the specified COM port or "
                          "select a different COM port in ")
           + program;
}

} // namespace

bool TZenoScript::isRunningProgram(const QString &name)
{
    if (!QCoreApplication::instance())
        return false;
    const QString file = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUpper();
    return file == name || file == name + QStringLiteral(".EXE");
}

void TZenoScript::reportComPortProblem(const QString &text)
{
    // A problem of the port is always shown, not only to verbose runs.
    if (ConsoleRun)
        WriteLine(text, -1, false, true);
    else
        platform::currentNotifier().showMessage(text, mtError, {mbOK});
}

bool TZenoScript::TestComPort()
{
    if (ComPortReady)
        return true;
    if (FComs->ComNumber() == 0) {
        const QString message = QStringLiteral(
            "No valid communication ports were found on this computer.\n"
            "Please close Vextools and install a serial communication port!");
        if (NoDialogs)
            LastComportError = message;
        else
            platform::currentNotifier().showMessage(message, mtError, {mbOK});
        ComPortReady = false;
        return false;
    }

    WriteLine(QStringLiteral("OPENING COM PORT"), -1, true, true);
    try {
        if (FComs->Open()) {
            try {
                FComs->SetOpen(false);
            } catch (const std::exception &) {
            }
            platform::currentClock().sleepMs(kCloseDelayMs);
        }
        if (!FComs->Open())
            FComs->SetOpen(true);
        ComPortReady = true;
        WriteLine(QStringLiteral("COM PORT OPEN"), -1, true, true);
        FComs->StopAllChatter();
        return true;
    } catch (const std::exception &e) {
        const QString reason = platform::exceptionMessage(e);
        const int com = FComs->ComNumber();
        const int baud = FComs->Baud();
        QString message;
        if (reason.contains(QLatin1String("The parameter is incorrect"))
            || reason.contains(QStringLiteral("refuses %1 baud").arg(baud))) {
            message = QStringLiteral("Unable to use COM%1 at the selected Baud Rate.\nSelected Baud Rate:\t %2"
                                     ".\nMaximum supported Baud Rate:\t115,200.\n\n"
                                     "Please lower the Baud rate or select a different COM port.")
                          .arg(com)
                          .arg(baud);
        } else {
            const QString program = ComPortProgramName(
                QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName() : QString());
            const QString version =
                qelGetVersion(QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString());
            message = QStringLiteral("Error - %1 application is unable to use the specified COM port\n\n"
                                     "COM port:\tCOM%2\nBaud rate:\t%3\nDiagnostics:\t%4\n\n"
                                     "Suggested fix:\n%5\n\n%1:\t%6")
                          .arg(program)
                          .arg(com)
                          .arg(baud)
                          .arg(platform::portErrorText(reason),
                               comPortRemedy(dynamic_cast<const platform::EPortError *>(&e), program, com, ConsoleRun),
                               version);
        }
        if (ConsoleRun)
            WriteLine(message, -1, false, true);
        else if (NoDialogs)
            LastComportError = message;
        else
            platform::currentNotifier().showMessage(message, mtError, {mbOK});

        if (baud > kHighestSafeRate) {
            platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools"))
                .WriteInteger(QStringLiteral("COM%1").arg(com), QStringLiteral("TempBaudRate"), kNormalRate);
        }
        ComPortReady = false;
        const bool badPort = dynamic_cast<const platform::EBadId *>(&e) || reason.contains(QLatin1String("ie_Open"))
                             || reason.contains(QLatin1String("ie_BadId"));
        if (badPort && OnComPortError)
            OnComPortError(nullptr);
        return false;
    }
}

bool TZenoScript::CheckComPort(bool raiseToFastRate, int channel, bool showMessage)
{
    if (!TestComPort())
        return false;
    TKelvo *kelvo = ChannelPanels(channel);
    if (!kelvo)
        return false;
    // The polls and the rate change below never start another port check.
    const QScopedValueRollback<bool> checking(FCheckingComPort, true);

    bool bothRatesTried = false;
    bool answered = GetSystemStatus(channel, 1, false, true);
    if (!answered && !(FComs->Baud() == kNormalRate && FastBaudRate == kNormalRate)) {
        reopenAt(*FComs, FComs->Baud() == kNormalRate ? FastBaudRate : kNormalRate);
        platform::currentClock().sleepMs(kCloseDelayMs);
        bothRatesTried = true;
        ComPortReady = false;
        ComPortReady = TestComPort();
        answered = ComPortReady && GetSystemStatus(channel, 1, false, true);
    }

    if (!answered) {
        QString message = QStringLiteral("Failed to communicate with attached programmer, using:\n\nCom Port:\tCOM%1\n")
                              .arg(FComs->ComNumber());
        if (bothRatesTried) {
            message += QStringLiteral("Baud Rates:\t38400 and %1\n").arg(FastBaudRate);
            reopenAt(*FComs, kNormalRate);
            ComPortReady = false;
        } else {
            message += QStringLiteral("Baud Rate:\t%1\n").arg(FComs->Baud());
        }
        message += QStringLiteral("Address\t\t%1\nStop Bits:\t%2\nTimeout:\t%3ms.\n\n%4.")
                       .arg(kelvo->AddressNode())
                       .arg(FComs->Stopbits())
                       .arg(FComs->Timeout())
                       .arg(FComs->GetCommsError(quint8(kelvo->GetCommsErrorStatus())));
        const TKelvo *first = ChannelPanels(0);
        if (first && first->GetCommsErrorStatus() == TZenoComs::ceBadFrame && FComs->Stopbits() == 2) {
            message += QStringLiteral("\nThis error is usually caused by an invalid number of Stop Bits, please "
                                      "change try changing the number of Stop Bits 1.");
        }
        if (showMessage)
            platform::currentNotifier().showMessage(message, mtError, {mbOK, mbHelp});
        return false;
    }

    const TKelvo *first = ChannelPanels(0);
    if (!first)
        return false;
    if (first->GetVersionNumber().isEmpty()) {
        TProgTypes model = ptUnknownProgrammer;
        if (!GetFirmwareVersion(0, model))
            return false;
    }
    if (!raiseToFastRate)
        return true;
    const QString versionText = first->GetVersionNumber();
    const double version =
        versionText == QLatin1String("NK") ? 0.0 : gStrToFloat(StripVersionNumber(versionText), 0.0);
    if (version < kFirstFastFirmware || FComs->Baud() == FastBaudRate)
        return true;

    ComPortReady = false;
    if (ConvertBaudRate(FastBaudRate) == -1) {
        platform::currentNotifier().showMessage(QStringLiteral("Error, invalid baud rate %1").arg(FastBaudRate),
                                                mtError, {mbOK});
        return false;
    }
    if (!IncreaseBaudRate(FastBaudRate)) {
        platform::currentNotifier().showMessage(
            QStringLiteral("Error, failed to increase baud rate to %1").arg(FastBaudRate), mtError, {mbOK});
        return false;
    }
    if (!ComPortReady)
        TestComPort();
    return ComPortReady;
}

bool TZenoScript::IncreaseBaudRate(int newRate)
{
    const int code = ConvertBaudRate(newRate);
    if (code == -1) {
        reportComPortProblem(QStringLiteral("Error, invalid baud rate %1").arg(newRate));
        return false;
    }
    const int oldRate = FComs->Baud();
    if (!GetSystemStatus(0, 1, false, false)) {
        const TKelvo *first = ChannelPanels(0);
        const quint8 error = first ? quint8(first->GetCommsErrorStatus()) : quint8(TZenoComs::ceTimeout);
        reportComPortProblem(QStringLiteral("Failed to communicate with attached programmer!\n")
                             + FComs->GetCommsError(error) + QLatin1Char('.'));
        return false;
    }
    if (newRate > kHighestSafeRate) {
        // The PC's port must take the rate before the programmers are moved.
        reopenAt(*FComs, newRate);
        ComPortReady = false;
        const bool usable = TestComPort();
        reopenAt(*FComs, oldRate);
        ComPortReady = false;
        if (!usable)
            return false;
    }

    const char codeByte = char(code);
    const QByteArrayView codeData(&codeByte, 1);
    if (iNumZeno > 1) {
        broadcast(*FComs, CHANGE_BAUD_RATE, codeData);
        waitThreeTicks();
    } else if (!sendAck(0, CHANGE_BAUD_RATE, codeData)) {
        reportComPortProblem(QStringLiteral(
            "Operation: Change BAUD Rate\nResult: FAIL\n\n"
            "It was not possible to change the communications BAUD rate of the attached programmer(s) to the "
            "faster baud rate specified.\n\nPlease try changing the Baud Rate to 38,400 and then try again.\n"
            "If this does not work, try power cycling the programmer as this will set the Baud Rate back to "
            "38,400."));
        return false;
    }

    try {
        FComs->SetBaud(newRate);
    } catch (const std::exception &e) {
        reportComPortProblem(platform::exceptionMessage(e));
        return false;
    }
    waitThreeTicks();
    broadcast(*FComs, CLEAR_COMMS_ERRORS, {});
    waitThreeTicks();
    ComPortReady = true;
    // Nothing acknowledges a broadcast, so each programmer is asked at the new rate.
    if (iNumZeno > 1 && !confirmProgrammersAt(newRate))
        return false;

    WriteLine((oldRate > newRate ? QStringLiteral("Programmer Baud rate decreased to %1")
                                 : QStringLiteral("Programmer Baud rate increased to %1"))
                  .arg(newRate),
              -1, true, true);
    return true;
}

bool TZenoScript::confirmProgrammersAt(int rate)
{
    QStringList silent;
    for (int channel = 0; channel < iNumZeno && channel < kMaxChannels; ++channel) {
        const TKelvo *kelvo = ChannelPanels(channel);
        if (kelvo && !GetSystemStatus(channel, 1, false, true))
            silent << QString::number(kelvo->AddressNode());
    }
    if (silent.isEmpty())
        return true;

    // The line can run at one rate only: those that moved go back to 38400.
    broadcast(*FComs, CHANGE_BAUD_RATE, QByteArrayView("\0", 1));
    waitThreeTicks();
    reopenAt(*FComs, kNormalRate);
    ComPortReady = false;
    if (TestComPort())
        broadcast(*FComs, CLEAR_COMMS_ERRORS, {});
    reportComPortProblem(QStringLiteral("The programmer(s) at node address %1 did not answer at %2 baud.\n"
                                        "All programmers have been returned to 38400 baud.")
                             .arg(silent.join(QStringLiteral(", ")))
                             .arg(rate));
    return false;
}

void TZenoScript::RestoreBaudRate()
{
    if (FComs->Baud() == kNormalRate)
        return;
    broadcast(*FComs, CHANGE_BAUD_RATE, QByteArrayView("\0", 1));
    waitThreeTicks();
    WriteLine(QStringLiteral("Baud rate returned back to %1").arg(kNormalRate), -1, true, true);
    reopenAt(*FComs, kNormalRate);
    ComPortReady = false;
}

int TZenoScript::ConvertBaudRate(int rate)
{
    for (const RateCode &entry : kRateCodes) {
        if (entry.rate == rate)
            return entry.code;
    }
    return -1;
}

QString TZenoScript::GetArgString() const
{
    const TKelvo *first = ChannelPanels(0);
    return QStringLiteral("/COMPORT=%1 /BAUD=%2 /FASTBAUD=%3 /TIMEOUT=%4 /RETRY=%5 /ADDRESS0=%6")
        .arg(FComs->ComNumber())
        .arg(FComs->Baud())
        .arg(FastBaudRate)
        .arg(FComs->Timeout())
        .arg(FComs->Attempts())
        .arg(first ? QString(QLatin1Char(first->AddressChar())) : QString());
}

QString TZenoScript::GetCommsErrorMessage(int channel) const
{
    const TKelvo *kelvo = ChannelPanels(channel);
    return QStringLiteral("Error could not detect attached programmer, using:\n\nCom Port:\tCOM%1\n"
                          "Baud Rate:\t%2\nNode Address:\t%3\nTimeout:\t%4ms.\n"
                          "\nPlease try using the <Detect Programmer> function as the programmer may not be on the "
                          "specified communications address.")
        .arg(FComs->ComNumber())
        .arg(FComs->Baud())
        .arg(kelvo ? kelvo->AddressNode() : channel)
        .arg(FComs->Timeout());
}

QString TZenoScript::GetCommsErrorsMessage(quint8 status) const
{
    if (status == TZenoComs::ceNone)
        return {};
    return QStringLiteral("\nCommunication Error - '") + FComs->GetCommsError(status) + QLatin1Char('\'');
}

QString TZenoScript::ReadBlockFailureCause(quint8 status) const
{
    if (status == TZenoComs::ceNone)
        return QStringLiteral("\nThe programmer refused the block");
    return GetCommsErrorsMessage(status);
}
