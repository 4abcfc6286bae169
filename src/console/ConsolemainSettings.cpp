// Creation of the console form: the engine, the settings the main program
// keeps, the switches that override them, the database connection and the
// channels in use.
#include "console/Consolemain.h"
#include "console/ConsoleParameters.h"

#include "Common/UtilsVCL.h"
#include "Common/engine/BarcodeOptions.h"
#include "Common/database/AdoConEd.h"
#include "Common/database/DataModule.h"
#include "Common/database/DefaultDatabase.h"
#include "components/channel/KelvoFrame.h"
#include "platform/Clock.h"
#include "platform/DelphiFormat.h"
#include "platform/TextConsole.h"
#include "platform/TextTrim.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <limits>

namespace {

using ConsoleParameters::field;
using ConsoleParameters::numberOr;

const QString kToolsKey = QStringLiteral("Software\\Vextron\\Tools");
const QString kGeneral = QStringLiteral("General");
const QString kVexconsole = QStringLiteral("Vexconsole");
const QString kVexconsoleDebug = QStringLiteral("VexconsoleDebug");

constexpr int kNormalRate = 38400;
constexpr int kUnknownModel = 17;

} // namespace

TfVexconsole::TfVexconsole(const QStringList &arguments, Tdm *dm, QObject *owner)
    : QObject(owner), m_arguments(arguments), m_dm(dm)
{
    WriteOut = platform::writeOutLine;
    timerMain.setInterval(333);
    connect(&timerMain, &QTimer::timeout, this, [this] { timerMainTimer(); });
    FormCreate();
}

void TfVexconsole::FormCreate()
{
    m_startMs = platform::currentClock().nowMs();
    ConfigOverride.clear();
    ScriptEngine = std::make_unique<TZenoScript>();
    ScriptEngine->OnConsoleWrite = [this](const QString &message, int channel, bool verbose, bool prefix) {
        OutputLine(message, channel, verbose, prefix);
    };
    ScriptEngine->ConsoleRun = true;
    // The total time-out ends a run also while its lines never wait.
    ScriptEngine->RunMustEnd = [this] { return PromptMustStop(); };
    InitComms();
    TimeStamps = FindSwitch(QStringLiteral("/TIME")) || Settings->ReadBool(kVexconsole, QStringLiteral("Time"), false);
    Verbose = FindSwitch(QStringLiteral("/VERBOSE"))
              || Settings->ReadBool(kVexconsole, QStringLiteral("Verbose"), false);
    if (FindSwitch(QStringLiteral("/VERBOSE2"))) {
        ScriptEngine->OnScriptProgress = [this](QObject *sender, int channel, int value, int total) {
            ShowScriptProgress(sender, channel, value, total);
        };
    }
    ScriptEngine->FastWrite = FindSwitch(QStringLiteral("/FASTWRITE"));
    TickBusy = false;
}

void TfVexconsole::InitComms()
{
    OutputLine(QStringLiteral("Started at ") + platform::FormatDateTime(QStringLiteral("c"), QDateTime::currentDateTime()),
               -1, false, false);
    OutputLine(QString(), -1, false, false);

    Settings = std::make_unique<platform::TRegIniFile>(kToolsKey);
    ComPortName = Settings->ReadString(kGeneral, QStringLiteral("COM Port"), QStringLiteral("COM1"));
    DefaultPortNumber = numberOr(ComPortName.mid(3), 1);
    int nodeAddress = Settings->ReadInteger(kGeneral, QStringLiteral("Address"), 0);

    TZenoComs &coms = ScriptEngine->Coms();
    coms.SetBaud(kNormalRate);
    coms.SetComNumber(quint16(DefaultPortNumber));
    PortNumber = DefaultPortNumber;
    coms.SetTimeout(numberOr(Settings->ReadString(kGeneral, QStringLiteral("Timeout"), QStringLiteral("1000")), 1000));
    coms.SetAttempts(numberOr(Settings->ReadString(kGeneral, QStringLiteral("Retry"), QStringLiteral("3")), 3));
    coms.SetGuardTime(numberOr(Settings->ReadString(kGeneral, QStringLiteral("Guard Time"), QStringLiteral("0")), 0));
    coms.SetStopbits(quint16(Settings->ReadInteger(kGeneral, QStringLiteral("Stop Bits"), 1)));

    QString value;
    if (FindSwitch(QStringLiteral("/DEBUG"), value)) {
        coms.SetLogFile(value);
        coms.SetDebug(true);
    } else if (Settings->ReadBool(kVexconsoleDebug, QStringLiteral("Enabled"), false)) {
        coms.SetLogFile(Settings->ReadString(kVexconsoleDebug, QStringLiteral("LogFile"), QStringLiteral("C:\\Log.txt")));
        coms.SetDebug(true);
    } else {
        coms.SetDebug(false);
    }

    // The barcode scanner the settings choose, set up as the main program does.
    SetBarcodeOptions(*ScriptEngine);

    const bool useCache = FindSwitch(QStringLiteral("/USECACHE"))
                          || Settings->ReadBool(kVexconsole, QStringLiteral("UseCache"), false);
    ScriptEngine->CacheSecurity = useCache;
    ScriptEngine->CacheVersion = useCache;

    coms.SetStopChatter(FindSwitch(QStringLiteral("/FLUSHCHANNELS"))
                        || Settings->ReadBool(kVexconsole, QStringLiteral("FlushChannels"), false));
    if (coms.StopChatter()) {
        if (FindSwitch(QStringLiteral("/FLUSHDELAY"), value)) {
            const int delay = numberArgument(QStringLiteral("/FLUSHDELAY"), value, 0);
            if (delay > 0)
                coms.SetFlushDelay(delay);
        } else {
            coms.SetFlushDelay(Settings->ReadInteger(kVexconsole, QStringLiteral("FlushDelay"), 50));
        }
    }

    if (FindSwitch(QStringLiteral("/SCANDELAY"), value))
        timerMain.setInterval(numberArgument(QStringLiteral("/SCANDELAY"), value, timerMain.interval()));
    else
        timerMain.setInterval(Settings->ReadInteger(kVexconsole, QStringLiteral("ScanDelay"), timerMain.interval()));

    QString logOption;
    const bool logSwitch = FindSwitch(QStringLiteral("/LOG"), logOption);
    if (!logSwitch)
        logOption = Settings->ReadString(kVexconsole, QStringLiteral("LogFile"), QString());
    if (logSwitch || !logOption.isEmpty()) {
        WriteLogHeader(field(logOption, 1));
        if (field(logOption, 2).toUpper() == QLatin1String("YES"))
            LogFailuresOnly = true;
    }

    ScriptEngine->DoBroadcastIfPossible = FindSwitch(QStringLiteral("/BROADCAST"));
    if (FindSwitch(QStringLiteral("/COMPORT"), value)) {
        PortNumber = numberArgument(QStringLiteral("/COMPORT"), value, DefaultPortNumber);
        coms.SetComNumber(quint16(PortNumber));
    }
    if (m_dm) {
        m_dm->ado.SetConnectionString(databaseConnection());
        ScriptEngine->SetDataModule(m_dm);
    }

    for (int slot = 0; slot < TZenoScript::kMaxChannels; ++slot) {
        if (!ScriptEngine->ChannelPanels(slot)) {
            auto *panel = new TKelvo(this); // the form frees its panels; the engine never does
            panel->setObjectName(QStringLiteral("TKelvo%1").arg(slot));
            ScriptEngine->SetChannelPanels(slot, panel);
        }
        TKelvo *kelvo = ScriptEngine->ChannelPanels(slot);
        kelvo->SetVisible(false);
        kelvo->SerialNo = 0;
        kelvo->Tag = slot;
        kelvo->ProgrammerType = kUnknownModel;
    }

    if (FindSwitch(QStringLiteral("/NODE"), value) && !value.isEmpty())
        nodeAddress = numberArgument(QStringLiteral("/NODE"), value, 0);
    if (FindSwitch(QStringLiteral("/TOTALTIMEOUT"), value) && !value.isEmpty())
        readTotalTimeout(value);
    readChannelList(nodeAddress);
    ScriptEngine->NoWaitKey = FindSwitch(QStringLiteral("/NOWAITKEY"));
}

int TfVexconsole::numberArgument(const QString &name, const QString &value, int fallback)
{
    if (const std::optional<int> number = ConsoleParameters::number(value))
        return *number;
    ArgumentNotes << QStringLiteral("%1=%2 is no number - using %3").arg(name, value).arg(fallback);
    return fallback;
}

void TfVexconsole::readTotalTimeout(const QString &value)
{
    constexpr int kDefaultSeconds = 600;
    // A number too large for the time-out is out of its range, not "no number".
    const std::optional<qint64> given = ConsoleParameters::number64(value);
    const qint64 seconds = given ? *given : numberArgument(QStringLiteral("/TOTALTIMEOUT"), value, kDefaultSeconds);
    if (seconds < 0 || seconds > std::numeric_limits<int>::max() / 1000) {
        ArgumentError = QStringLiteral("Invalid /TOTALTIMEOUT=%1 - the time-out is a number of seconds from 0 to %2")
                            .arg(value)
                            .arg(std::numeric_limits<int>::max() / 1000);
    } else {
        TotalTimeout = int(seconds) * 1000;
    }
}

void TfVexconsole::readChannelList(int nodeAddress)
{
    QString list;
    const bool fromSwitch = FindSwitch(QStringLiteral("/NODES"), list);
    if (!fromSwitch)
        list = Settings->ReadString(kVexconsole, QStringLiteral("Nodes"), QString());

    TZenoScript &engine = *ScriptEngine;
    auto useChannel = [&engine](int channel, int address) {
        TKelvo *kelvo = engine.ChannelPanels(channel);
        kelvo->SetEnabled(true);
        kelvo->SetAddressNode(address);
        kelvo->SetMachineName(QStringLiteral("Programmer@address:") + QString::number(kelvo->AddressNode()));
    };

    if (list.isEmpty() && !fromSwitch) {
        engine.iNumZeno = 1;
        useChannel(0, nodeAddress);
        return;
    }
    const int count = numberOr(field(list, 1), 1);
    if (count < 0 || count > TZenoScript::kMaxChannels) {
        // The engine has 32 channel slots; a longer list cannot be run.
        ArgumentError = QStringLiteral("Invalid number of channels %1 in %2 - the most is %3")
                               .arg(count)
                               .arg(fromSwitch ? QStringLiteral("/NODES") : QStringLiteral("the stored Nodes setting"))
                               .arg(TZenoScript::kMaxChannels);
        engine.iNumZeno = 1;
        useChannel(0, nodeAddress);
        return;
    }
    engine.iNumZeno = count == 0 ? 1 : count;
    for (int channel = 0; channel < count; ++channel) {
        // A missing address stays -1; one given that is no address is refused.
        const QString given = field(list, channel + 2);
        const std::optional<int> address = given.isEmpty() ? std::optional<int>(-1) : ConsoleParameters::number(given);
        if (!address || (!given.isEmpty() && *address < 0)) {
            ArgumentError = QStringLiteral("Invalid address '%1' of channel %2 in %3")
                                .arg(given)
                                .arg(channel + 1)
                                .arg(fromSwitch ? QStringLiteral("/NODES") : QStringLiteral("the stored Nodes setting"));
            engine.iNumZeno = 1;
            useChannel(0, nodeAddress);
            return;
        }
        useChannel(channel, *address);
    }
    if (count == 0)
        useChannel(0, nodeAddress);
}

QString TfVexconsole::databaseConnection() const
{
    QString connection =
        ChooseDatabaseConnection(Settings->ReadString(QStringLiteral("DB"), QStringLiteral("Connection"), QString()),
                                 QCoreApplication::applicationDirPath(), GetDatabaseInstallDir())
            .connection;
    const QString replacement = Settings->ReadString(kVexconsole, QStringLiteral("Databse"), QString());
    if (!replacement.isEmpty() && QFileInfo::exists(SQLiteDatabaseFile(replacement)))
        connection = JetConnectionString(replacement);
    return connection;
}
