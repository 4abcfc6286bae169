// The stored-default commands: each changes one default that every later
// start reads, or the shared serial-port set-up, prints what it did and ends
// the executor. Only the first one present, in the table's order, runs.
#include "console/Consolemain.h"
#include "console/ConsoleParameters.h"

#include "Common/UtilsVCL.h"
#include "platform/TextTrim.h"

namespace {

using ConsoleParameters::numberOr;

const QString kVexconsole = QStringLiteral("Vexconsole");
const QString kVexconsoleDebug = QStringLiteral("VexconsoleDebug");
const QString kGeneral = QStringLiteral("General");

// Off only for "0" and "NO" in any case; an empty value switches on.
bool onOffValue(const QString &value)
{
    return !(value == QLatin1String("0") || value.toUpper() == QLatin1String("NO"));
}

QString field(const QString &text, int n)
{
    return gGetWord(text, n, QStringLiteral(","));
}

} // namespace

bool TfVexconsole::runStoredDefaultPhase()
{
    using Command = bool (TfVexconsole::*)(const QString &);
    struct Entry {
        const char *name;
        Command run;
    };
    static constexpr Entry kCommands[] = {
        {"/SETSTARTUPVERBOSE", &TfVexconsole::setStartupVerbose},
        {"/SETSTARTUPDEBUG", &TfVexconsole::setStartupDebug},
        {"/SETSTARTUPBASEPROJECT", &TfVexconsole::setStartupBaseProject},
        {"/SETSTARTUPNORESET", &TfVexconsole::setStartupNoReset},
        {"/SETSTARTUPTIME", &TfVexconsole::setStartupTime},
        {"/SETSTARTUPLOG", &TfVexconsole::setStartupLog},
        {"/SETSTARTUPFLUSHCHANNELS", &TfVexconsole::setStartupFlushChannels},
        {"/SETSTARTUPFLUSHDELAY", &TfVexconsole::setStartupFlushDelay},
        {"/SETSTARTUPSCANDELAY", &TfVexconsole::setStartupScanDelay},
        {"/SETSTARTUPNODES", &TfVexconsole::setStartupNodes},
        {"/CLEARCACHE", &TfVexconsole::clearCache},
        {"/SETSTARTUPUSECACHE", &TfVexconsole::setStartupUseCache},
        {"/SETSTARTUPAMSSELECTDEVICE", &TfVexconsole::setStartupAmsSelectDevice},
        {"/SETSTARTUPBAUDRATE", &TfVexconsole::setStartupBaudRate},
        {"/SETUP", &TfVexconsole::setupComPort},
    };
    for (const Entry &entry : kCommands) {
        QString value;
        if (!FindSwitch(QLatin1String(entry.name), value))
            continue;
        if ((this->*entry.run)(value))
            ExitCode = 0;
        return true;
    }
    return false;
}

bool TfVexconsole::storeSetting(bool written, const QString &message)
{
    print(written ? message : QStringLiteral("Error storing the setting - ") + Settings->errorString());
    return written;
}

bool TfVexconsole::storeOnOff(const QString &section, const QString &ident, const QString &value,
                              const QString &onText, const QString &offText)
{
    const bool on = onOffValue(value);
    return storeSetting(Settings->WriteBool(section, ident, on), on ? onText : offText);
}

bool TfVexconsole::setStartupVerbose(const QString &value)
{
    return storeOnOff(kVexconsole, QStringLiteral("Verbose"), value,
                      QStringLiteral("Set Vexconsole to default to VERBOSE messages ON"),
                      QStringLiteral("Set Vexconsole to default to VERBOSE messages OFF"));
}

bool TfVexconsole::setStartupDebug(const QString &value)
{
    const QString enabled = QStringLiteral("Enabled");
    if (value == QLatin1String("OFF"))
        return storeSetting(Settings->WriteBool(kVexconsoleDebug, enabled, false), QStringLiteral("Set Vexconsole Debug OFF"));
    return storeSetting(Settings->WriteBool(kVexconsoleDebug, enabled, true)
                            && Settings->WriteString(kVexconsoleDebug, QStringLiteral("LogFile"), value),
                        QStringLiteral("Set Vexconsole Debug ON"));
}

bool TfVexconsole::setStartupBaseProject(const QString &value)
{
    const QString ident = QStringLiteral("StartupBaseProject");
    if (value.isEmpty())
        return storeSetting(Settings->DeleteKey(kVexconsoleDebug, ident), QStringLiteral("Erased Startup Base Project"));
    return storeSetting(Settings->WriteString(kVexconsoleDebug, ident, value),
                        QStringLiteral("Set Startup Base Project = ") + value);
}

bool TfVexconsole::setStartupNoReset(const QString &value)
{
    return storeOnOff(kVexconsole, QStringLiteral("NoReset"), value,
                      QStringLiteral("Set Vexconsole to default to NO RESET on close to be ON"),
                      QStringLiteral("Set Vexconsole to default to NO RESET on close to be OFF"));
}

bool TfVexconsole::setStartupTime(const QString &value)
{
    return storeOnOff(kVexconsole, QStringLiteral("Time"), value,
                      QStringLiteral("Set Vexconsole to default to TIME all messages to be ON"),
                      QStringLiteral("Set Vexconsole to default to TIME all messages to be OFF"));
}

bool TfVexconsole::setStartupLog(const QString &value)
{
    const bool off = value.isEmpty() || value.toUpper() == QLatin1String("OFF");
    return storeSetting(Settings->WriteString(kVexconsole, QStringLiteral("LogFile"), off ? QString() : value),
                        off ? QStringLiteral("Set Vexconsole to default to no logging.")
                            : QStringLiteral("Set Vexconsole to default to LOG all messages to '") + value + u'\'');
}

bool TfVexconsole::setStartupFlushChannels(const QString &value)
{
    const QString upper = value.toUpper();
    if (upper != QLatin1String("ON") && upper != QLatin1String("OFF")) {
        print(QStringLiteral("Invalid Startup Flush Channels option passed in."));
        return false;
    }
    const bool on = upper == QLatin1String("ON");
    return storeSetting(Settings->WriteBool(kVexconsole, QStringLiteral("FlushChannels"), on),
                        on ? QStringLiteral("Set Startup Flush Channels to ON.")
                           : QStringLiteral("Set Startup Flush Channels to OFF."));
}

bool TfVexconsole::storeDelay(const QString &ident, const QString &value, const QString &setText,
                              const QString &invalidText)
{
    const int delay = numberOr(value, 0);
    if (delay < 1) {
        print(invalidText);
        return false;
    }
    return storeSetting(Settings->WriteInteger(kVexconsole, ident, delay), setText + value);
}

bool TfVexconsole::setStartupFlushDelay(const QString &value)
{
    return storeDelay(QStringLiteral("FlushDelay"), value, QStringLiteral("Set Startup Flush Delay to "),
                      QStringLiteral("Invalid Flush delay enetered."));
}

bool TfVexconsole::setStartupScanDelay(const QString &value)
{
    return storeDelay(QStringLiteral("ScanDelay"), value, QStringLiteral("Set Startup Scan Delay to "),
                      QStringLiteral("Invalid Scan Delay enetered."));
}

bool TfVexconsole::setStartupNodes(const QString &value)
{
    return storeSetting(Settings->WriteString(kVexconsole, QStringLiteral("Nodes"), value),
                        value.isEmpty() ? QStringLiteral("Cleared Startup Nodes.")
                                        : QStringLiteral("Set Startup Nodes to ") + value);
}

bool TfVexconsole::clearCache(const QString &)
{
    TZenoScript::ClearCache();
    print(QStringLiteral("Cleared Cache Successfully."));
    return true;
}

bool TfVexconsole::setStartupUseCache(const QString &value)
{
    return storeOnOff(kVexconsole, QStringLiteral("UseCache"), value,
                      QStringLiteral("Set Vexconsole to default to CACHE ON"),
                      QStringLiteral("Set Vexconsole to default to CACHE OFF"));
}

bool TfVexconsole::storeOptionalNumber(const QString &ident, const QString &value, const QString &clearedText,
                                       const QString &setText)
{
    const int number = numberOr(value, -1);
    if (number == -1) {
        return storeSetting(Settings->DeleteKey(kVexconsole, ident), clearedText);
    }
    return storeSetting(Settings->WriteInteger(kVexconsole, ident, number), setText + QString::number(number));
}

bool TfVexconsole::setStartupAmsSelectDevice(const QString &value)
{
    return storeOptionalNumber(QStringLiteral("AMS Select Device"), value,
                               QStringLiteral("Set Vexconsole to clear AMSSELECTDEVICE default"),
                               QStringLiteral("Set Vexconsole to default AMSSELECTDEVICE to "));
}

bool TfVexconsole::setStartupBaudRate(const QString &value)
{
    return storeOptionalNumber(QStringLiteral("AMS Startup BaudRate"), value,
                               QStringLiteral("Set Vexconsole to clear Target BAUD Rate startup"),
                               QStringLiteral("Set default startup Target BAUD Rate (Programmer-DUT) to  "));
}

bool TfVexconsole::setupComPort(const QString &value)
{
    TZenoComs &coms = ScriptEngine->Coms();
    bool written = true;

    // "COM3" names the port as "3" does.
    QString port = platform::trimBlanksAndControls(field(value, 1));
    if (port.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        port = port.mid(3);
    if (!port.isEmpty()) {
        const std::optional<int> number = ConsoleParameters::number(port);
        if (!number || *number < 1) {
            print(QStringLiteral("Invalid COM port '%1' in /SETUP").arg(field(value, 1)));
            return false;
        }
        written = Settings->WriteString(kGeneral, QStringLiteral("COM Port"), QStringLiteral("COM%1").arg(*number))
                  && written;
        coms.SetComNumber(quint16(*number));
    }

    int address = ScriptEngine->ChannelPanels(0)->AddressNode();
    const QString addressField = platform::trimBlanksAndControls(field(value, 2));
    if (!addressField.isEmpty()) {
        address = numberOr(addressField, 0);
        written = Settings->WriteInteger(kGeneral, QStringLiteral("Address"), address) && written;
    }

    // A time-out below 100 ms cannot be set.
    const QString timeout = platform::trimBlanksAndControls(field(value, 3));
    if (timeout.size() > 2) {
        if (const std::optional<int> number = ConsoleParameters::number(timeout))
            coms.SetTimeout(*number);
        written = Settings->WriteInteger(kGeneral, QStringLiteral("Timeout"), coms.Timeout()) && written;
    }

    const QString stopBits = platform::trimBlanksAndControls(field(value, 4));
    if (stopBits == QLatin1String("1") || stopBits == QLatin1String("2")) {
        coms.SetStopbits(quint16(stopBits.toInt()));
        written = Settings->WriteInteger(kGeneral, QStringLiteral("Stop Bits"), stopBits.toInt()) && written;
    }

    const QString retryField = platform::trimBlanksAndControls(field(value, 5));
    int retries = coms.Attempts();
    if (!retryField.isEmpty()) {
        retries = std::max(1, numberOr(retryField, 3));
        written = Settings->WriteInteger(kGeneral, QStringLiteral("Retry"), retries) && written;
    }
    if (!storeSetting(written, QStringLiteral("Setup options updated to be:")))
        return false;
    print(QStringLiteral("COM Port:\t\t") + QString::number(coms.ComNumber()));
    print(QStringLiteral("Baud rate:\t\t") + QString::number(coms.Baud()));
    print(QStringLiteral("Node address:\t") + QString::number(address));
    print(QStringLiteral("Timeout(ms):\t\t") + QString::number(coms.Timeout()));
    print(QStringLiteral("Stop Bits:\t\t") + QString::number(coms.Stopbits()));
    print(QStringLiteral("Retries:\t\t") + QString::number(retries));
    return true;
}
