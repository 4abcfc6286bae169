#include "mainprogram/core/MainSuite.h"

#include "Common/UtilsVCL.h"
#include "Common/ZenoInfo.h"
#include "Common/database/DataModule.h"
#include "Common/database/DefaultDatabase.h"
#include "Common/devices/DeviceList.h"
#include "Common/engine/BarcodeOptions.h"
#include "Common/engine/ZenoScript.h"
#include "components/CommaText.h"
#include "components/NoteText.h"
#include "components/ScriptColouring.h"
#include "platform/VXInifiles.h"
#include "components/channel/KelvoFrame.h"
#include "mainprogram/core/Setup.h"
#include "platform/Clock.h"
#include "platform/ComPort.h"
#include "platform/FileResolver.h"
#include "platform/IntegerText.h"
#include "platform/Notifier.h"
#include "platform/PortWatcher.h"
#include "platform/Process.h"
#include "platform/ProgramFolders.h"
#include "platform/RegIniFile.h"
#include "platform/TextTrim.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kStartup = QStringLiteral("Startup");
const QString kStartupForm = QStringLiteral("StartupForm");
const QString kGlobalConnection = QStringLiteral("Global Connection");
const QString kGlobalOptions = QStringLiteral("Global Options");
const QString kBarcode = QStringLiteral("Barcode");
const QString kIspModule = QStringLiteral("KELVO Module %1");
constexpr int kNormalRate = 38400;
constexpr int kUnknownModel = 17;
constexpr qint64 kLargestTraceLog = 1048576;
constexpr int kTickPollMs = 100;
constexpr int kPortReleaseMs = 1000;

QString withSeparator(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// Whole numbers stored as text; letters read as the default.
int wholeNumber(const QString &text, int fallback)
{
    return platform::textToInt(text, platform::HexMarkers::Dollar).value_or(fallback);
}

// The list's own comparison ignores case.
qsizetype indexIgnoringCase(const QStringList &list, const QString &text)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// "COM12" gives 12, a text without a number after "COM" the first port.
int portNumberOf(const QString &portText)
{
    return wholeNumber(portText.mid(3, 10), 1);
}

} // namespace

TVextron::TVextron(QObject *owner) : QObject(owner)
{
    DataFolder = withSeparator(platform::userDataFolder());
    AppFolder = withSeparator(platform::programFolder());
    timerMain.setInterval(333);
    PortList = platform::ComPort::availablePortNames();
    connect(&timerMain, &QTimer::timeout, this, &TVextron::timerMainTimer);
}

TVextron::~TVextron() = default;

void TVextron::CreateEngine()
{
    WelcomeShown = false;
    TickBusy = false;
    ScriptEngine = std::make_unique<TZenoScript>();
    ScriptEngine->FastWrite = false;
    ScriptEngine->OnComPortError = [this](QObject *) {
        RefreshPortList();
        emit comPortError();
    };
    StartingUp = true;
    SuiteActive = false;
}

static bool isAutoRunSwitch(const QString &argument)
{
    return argument == QLatin1String("/AUTORUN") || argument == QLatin1String("-AUTORUN");
}

void TVextron::ReadCommandLine(const QStringList &arguments)
{
    IspMode = false;
    CommandLineFile.clear();
    IspIniPath.clear();
    if (!arguments.isEmpty()) {
        const QString first = arguments.first();
        const qsizetype at = first.indexOf(QLatin1String("-isp-"));
        if (at >= 0) {
            IspMode = true;
            QString joined;
            for (const QString &argument : arguments)
                joined += argument + u' ';
            // The joining blank after the last argument is no part of the name.
            IspIniPath = platform::trimBlanksAndControls(joined.mid(at + 5));
            CommandLineFile = first.left(at);
        } else if (!isAutoRunSwitch(first)) {
            // The switch alone names no document: the saved windows reopen.
            CommandLineFile = first;
        }
    }
    AutoRun = std::any_of(arguments.cbegin(), arguments.cend(), isAutoRunSwitch);
}

void TVextron::ReadStartSettings()
{
    SetDefaultScanners();
    ReadSys();
    QDir().mkdir(AppFolder + QStringLiteral("Lib"));
    MRUList = CommaTextItems(Settings->ReadString(kStartup, QStringLiteral("MRU"), QString()));
    ReloadWindows = Settings->ReadBool(kStartup, QStringLiteral("ReloadWindows"), false);
    emit mruChanged();
}

void TVextron::ReadSys()
{
    Settings = std::make_unique<platform::TRegIniFile>(kToolsKey);
    const int port = portNumberOf(Settings->ReadString(kGeneral, QStringLiteral("COM Port"), QStringLiteral("COM1")));
    NodeAddress = ReadNumberSetting(TSetup::kAddressSetting);
    TZenoComs &link = ScriptEngine->Coms();
    link.SetBaud(kNormalRate);
    link.SetComNumber(port);
    link.SetTimeout(ReadNumberSetting(TSetup::kTimeoutSetting));
    link.SetAttempts(ReadNumberSetting(TSetup::kRetrySetting));
    link.SetGuardTime(ReadNumberSetting(TSetup::kGuardTimeSetting));
    timerMain.setInterval(ReadNumberSetting(TSetup::kIntervalSetting));
}

int TVextron::ReadNumberSetting(const TNumberSetting &setting)
{
    const QString ident = QString::fromLatin1(setting.Ident);
    const QString text = Settings->ReadString(kGeneral, ident, QString());
    const int stored = wholeNumber(text, setting.Default);
    const int used = std::clamp(stored, setting.Lowest, setting.Highest);
    if (used != stored && !m_namedOutOfRange.contains(ident)) {
        m_namedOutOfRange << ident;
        platform::currentNotifier().showMessage(
            QStringLiteral("\"%1=%2\" in [%3] of \"%4\" is outside %5 to %6: %7 is used.")
                .arg(ident, text, kGeneral, QDir::toNativeSeparators(Settings->path()))
                .arg(setting.Lowest)
                .arg(setting.Highest)
                .arg(used),
            mtWarning, {mbOK});
    }
    return used;
}

void TVextron::LoadDeviceLibrary()
{
    DeviceLibrary = std::make_unique<TDeviceList>(nullptr, AppFolder + QStringLiteral("Lib"), false);
    DeviceLibrary->OnImportDevice = [this](const QString &text) { emit importDevice(text); };
    DeviceLibrary->LoadDevices(true);
}

bool TVextron::ShouldScheduleWelcome() const
{
    return DeviceLibrary && DeviceLibrary->HasNoDuplicateDevices() && DeviceLibrary->DeviceCount() > 0
           && !ReloadWindows && !WelcomeShown;
}

// --- ReadISPSys

void TVextron::ReadISPSys(TSetup &setup, Tdm *dm)
{
    if (dm)
        readDatabase(setup, *dm);
    readScanners(setup);
    createChannels();
    HookStatusTexts();
    if (IspMode)
        setUpIspChannels();
    else
        setUpSingleChannel();
    readGlobalConnection(setup);
    readBarcode(setup);

    setup.StopBits = ReadNumberSetting(TSetup::kStopBitsSetting);
    ScriptEngine->Coms().SetStopbits(setup.StopBits);
    setup.UploadMinimum = Settings->ReadBool(kStartup, QStringLiteral("VexuploadMin"), true);

    setup.ReadVDSOptions(*Settings, ScriptEngine->Coms().ComNumber());
    ScriptEngine->FastWrite = setup.UseFastWrite;
    ScriptEngine->UseAutoInit = true;
    ScriptEngine->FastBaudRate = wholeNumber(setup.FastBaudRateText, kNormalRate);
    ScriptEngine->RevertBack = true;

    SetBarcodeOptions(*ScriptEngine);
    readTrace(setup);
}

void TVextron::readDatabase(TSetup &setup, Tdm &dm)
{
    const QString stored = Settings->ReadString(QStringLiteral("DB"), QStringLiteral("Connection"), QString());
    const TDatabaseChoice choice = ChooseDatabaseConnection(stored, AppFolder, GetDatabaseInstallDir());
    if (!choice.missingFile.isEmpty()) {
        // The stored choice stays, so the records go back there once the file does.
        platform::currentNotifier().showMessage(
            QStringLiteral("The production database \"%1\" named in the settings was not found.\n"
                           "Records go to the default database \"%2\" until it is back.")
                .arg(QDir::toNativeSeparators(choice.missingFile), QDir::toNativeSeparators(choice.defaultFile)),
            mtWarning, {mbOK});
    }
    dm.ado.SetConnectionString(choice.connection);
    ScriptEngine->SetDataModule(&dm);
    setup.ConnectionString = dm.ado.ConnectionString();
    setup.DatabaseDetails = setup.DecodeConnection(dm);
}

void TVextron::readScanners(TSetup &setup)
{
    const platform::TRegIniFile barcode(QStringLiteral("Software\\Vextron\\Barcode"));
    const int supported = barcode.ReadInteger(QStringLiteral("Barcode Scanners"), QStringLiteral("Supported"), 0);
    setup.ScannersSupported.clear();
    for (int i = 0; i < supported; ++i)
        setup.ScannersSupported << barcode.ReadString(QStringLiteral("Scanner %1").arg(i), QStringLiteral("Name"),
                                                      QString());
}

void TVextron::createChannels()
{
    for (int channel = 0; channel < kChannels; ++channel) {
        if (ScriptEngine->ChannelPanels(channel))
            continue;
        auto *kelvo = new TKelvo(this); // freed with this state; the engine never frees a channel
        kelvo->setObjectName(QStringLiteral("TKelvo%1").arg(channel));
        kelvo->Tag = channel;
        kelvo->SetVisible(false);
        kelvo->ProgrammerType = kUnknownModel;
        ScriptEngine->SetChannelPanels(channel, kelvo);
    }
}

int TVextron::ispChannelCount() const
{
    const QString text = IspIniFile->ReadString(kGeneral, QStringLiteral("No of KELVO"), QStringLiteral("1"));
    const std::optional<int> count = platform::textToInt(platform::trimBlanksAndControls(text),
                                                         platform::HexMarkers::Dollar);
    const QString file = QDir::toNativeSeparators(IspIniPath);
    if (!count) {
        platform::currentNotifier().showMessage(
            QStringLiteral("The multi-programmer set-up file \"%1\" gives \"No of KELVO\" as \"%2\", which is no "
                           "whole number.\nOne programmer is used.")
                .arg(file, text),
            mtError, {mbOK});
        return 1;
    }
    if (*count > kChannels) {
        platform::currentNotifier().showMessage(
            QStringLiteral("The multi-programmer set-up file \"%1\" gives \"No of KELVO\" as %2, more than the %3 "
                           "channels there are.\n%3 programmers are used.")
                .arg(file)
                .arg(*count)
                .arg(kChannels),
            mtError, {mbOK});
        return kChannels;
    }
    return *count;
}

void TVextron::setUpIspChannels()
{
    if (!QFileInfo::exists(IspIniPath))
        platform::currentNotifier().showMessage(
            QStringLiteral("The multi-programmer set-up file \"%1\" was not found.\nOne programmer is used, at "
                           "node address 0.")
                .arg(QDir::toNativeSeparators(IspIniPath)),
            mtError, {mbOK});
    IspIniFile = std::make_unique<TVXIniFile>(IspIniPath);
    timerMain.setInterval(wholeNumber(IspIniFile->ReadString(kGeneral, QStringLiteral("ProcessInterval"),
                                                             QStringLiteral("333")),
                                      333));
    NodeAddress = IspIniFile->ReadInteger(kIspModule.arg(1), QStringLiteral("Address"), 0);
    const int count = ispChannelCount();
    ScriptEngine->iNumZeno = count;
    for (int channel = 0; channel < count; ++channel) {
        const QString section = kIspModule.arg(channel);
        TKelvo *kelvo = ScriptEngine->ChannelPanels(channel);
        kelvo->SetEnabled(IspIniFile->ReadString(section, QStringLiteral("Enabled"), QStringLiteral("Enabled"))
                          == QLatin1String("Enabled"));
        kelvo->SetMachineName(IspIniFile->ReadString(section, QStringLiteral("Name"), section));
        kelvo->SetAddressNode(IspIniFile->ReadInteger(section, QStringLiteral("Address"), channel));
        kelvo->ShowImages = false;
        kelvo->OnConnectStateChange = [this](QObject *, int channel) { ZenoConnectClick(channel); };
        kelvo->ComNumber = ScriptEngine->Coms().ComNumber();
    }
}

void TVextron::setUpSingleChannel()
{
    ScriptEngine->iNumZeno = 1;
    TKelvo *kelvo = ScriptEngine->ChannelPanels(0);
    kelvo->SetEnabled(true);
    kelvo->SetMachineName(QStringLiteral("Kodo1A @address:") + QString::number(NodeAddress));
    kelvo->ShowImages = false;
    kelvo->OnConnectStateChange = [this](QObject *, int channel) { ZenoConnectClick(channel); };
    kelvo->SetAddressNode(NodeAddress);
    kelvo->ComNumber = ScriptEngine->Coms().ComNumber();
}

void TVextron::readGlobalConnection(TSetup &setup)
{
    const int method = Settings->ReadInteger(kGlobalConnection, QStringLiteral("Radio"), 1);
    setup.ConnectMethod = method;
    setup.ConnectionNotes = DecodeNoteText(
        Settings->ReadString(kGlobalConnection, QStringLiteral("Connection Notes %1").arg(method), QString()));
    setup.DisconnectionNotes = DecodeNoteText(
        Settings->ReadString(kGlobalConnection, QStringLiteral("Disconnection Notes %1").arg(method), QString()));
    setup.JigDebounce = Settings->ReadInteger(kGlobalConnection, QStringLiteral("Jig Debounce"), 200);
    setup.GlobalProjectCollection = Settings->ReadString(kGlobalOptions, QStringLiteral("Collection"), QString());
    for (int i = 0; i < int(setup.DefaultProjects.size()); ++i)
        setup.DefaultProjects[size_t(i)] =
            Settings->ReadString(kGlobalOptions, QStringLiteral("Default Project%1").arg(i + 1), QString());
    setup.PrintDelay = Settings->ReadInteger(kGlobalConnection, QStringLiteral("Print Delay"), 0);
    setup.DisconnectDelay = Settings->ReadInteger(kGlobalConnection, QStringLiteral("Disconnect Delay"), 0);
    setup.WaitStatusVisible = TSetup::ShowsWaitStatus(method);
    setup.WaitStatus = Settings->ReadString(kGlobalConnection, QStringLiteral("Wait Status"), QStringLiteral("WAITING"));
    setup.Flush = Settings->ReadBool(kGlobalConnection, QStringLiteral("Flush"), false);

    ScriptEngine->GlobalConnectionMethod = setup.GlobalConnectionLine();
}

void TVextron::readBarcode(TSetup &setup)
{
    setup.Barcode = Settings->ReadBool(kBarcode, QStringLiteral("Enabled"), true);
    setup.ScanRetries = Settings->ReadInteger(kBarcode, QStringLiteral("Scan Retries"), 3);
    setup.MultiPlexer = Settings->ReadBool(kBarcode, QStringLiteral("MultiPlexer"), true);
    setup.BarcodeAdd1 = Settings->ReadString(kBarcode, QStringLiteral("Address1"), QStringLiteral("F"));
    setup.BarcodeAdd2 = Settings->ReadString(kBarcode, QStringLiteral("Address2"), QStringLiteral("E"));
    setup.Timeout2 = Settings->ReadInteger(kBarcode, QStringLiteral("Timeout 2"), 100);
    const qsizetype scanner =
        setup.ScannersSupported.indexOf(Settings->ReadString(kBarcode, QStringLiteral("232 Scanner"), QString()));
    setup.ScannerIndex = scanner >= 0 ? int(scanner) : (setup.ScannersSupported.isEmpty() ? -1 : 0);
    setup.ScannerID = Settings->ReadString(kBarcode, QStringLiteral("ScannerID"), QStringLiteral("1"));
    setup.Port2List = PortList;
    setup.Port2Index = int(PortList.indexOf(Settings->ReadString(kBarcode, QStringLiteral("Port 2"), QStringLiteral("COM2"))));
}

void TVextron::readTrace(TSetup &setup)
{
    const QString section = QStringLiteral("Debug");
    setup.Trace = Settings->ReadBool(section, QStringLiteral("Enabled"), false);
    setup.LogFile = Settings->ReadString(section, QStringLiteral("LogFile"), DataFolder + QStringLiteral("debug.txt"));
    TZenoComs &link = ScriptEngine->Coms();
    link.SetLogFile(TraceLogPath(setup.LogFile));
    link.SetDebug(setup.Trace);
    // The file the link writes today, the date in its name.
    const QFileInfo log(link.LogFileName());
    if (setup.Trace && log.exists() && log.size() > kLargestTraceLog)
        QFile::remove(log.filePath());
}

QString TVextron::TraceLogPath(const QString &stored) const
{
    const QString name = QString(stored).replace(u'\\', u'/');
    if (name.startsWith(u'/'))
        return name;
    const QString file = QFileInfo(name).fileName();
    return DataFolder + (file.isEmpty() ? QStringLiteral("debug.txt") : file);
}

void TVextron::ZenoConnectClick(int channel)
{
    TKelvo *kelvo = ScriptEngine->ChannelPanels(channel);
    if (!kelvo || kelvo->Button(TKelvoButtonId::Connect).caption != QLatin1String("Disconnecting"))
        return;
    kelvo->SetOverrideError(oeNone);
    kelvo->ClearScript = true;
}

// --- First show

QByteArray TVextron::ReadPlacement() const
{
    return Settings->ReadBinaryData(QString(), kPlacementName);
}

QStringList TVextron::TakeStartupDocuments()
{
    QStringList documents;
    if (CommandLineFile.isEmpty() && ReloadWindows) {
        for (int i = 0; i < kMaxStartupForms; ++i) {
            const QString path = Settings->ReadString(kStartupForm, QString::number(i), QString());
            if (!path.isEmpty())
                documents << path;
        }
    }
    Settings->EraseSection(kStartupForm);
    return documents;
}

bool TVextron::ShouldOpenAtStart(const QString &path) const
{
    if (!QFileInfo::exists(path) || path == QLatin1String("Terminal.ter"))
        return false;
    if (QFileInfo(path).suffix().toUpper() == QLatin1String("ZENO"))
        return DeviceLibrary && DeviceLibrary->DeviceCount() > 0;
    return true;
}

// --- Exceptions

TVextron::ExceptionAction TVextron::ClassifyException(const std::exception &e, QString &text)
{
    if (StartingUp)
        return ExceptionAction::Drop;
    text = QString::fromUtf8(e.what());
    const bool portProblem = dynamic_cast<const platform::EPortError *>(&e) != nullptr
                             || text.contains(QLatin1String("ie_Open")) || text.contains(QLatin1String("ie_BadId"));
    if (!portProblem)
        return ExceptionAction::Show;
    text = QStringLiteral("Unable to use COM%1.\nPlease change to another serial port.\n")
               .arg(ScriptEngine->Coms().ComNumber())
           + text;
    ScriptEngine->ComPortReady = false;
    return ExceptionAction::PortProblem;
}

// --- Close

void TVextron::RecordOpenDocuments(const QStringList &fileNames)
{
    ClosingDown = true;
    for (int i = 0; i < fileNames.size(); ++i)
        if (!Settings->WriteString(kStartupForm, QString::number(i), fileNames.at(i)))
            break;
}

bool TVextron::WaitForTick()
{
    platform::Clock &clock = platform::currentClock();
    const qint64 start = clock.nowMs();
    while (TickBusy && clock.elapsedSince(start) < kTickWaitMs)
        clock.sleepMs(kTickPollMs);
    return !TickBusy;
}

void TVextron::StopTicks()
{
    TimerRunning = false;
    timerMain.stop();
    WaitForTick();
}

void TVextron::FormClose(const QByteArray &placement)
{
    // A tick may be waiting for the programmer further down the stack; the
    // baud-rate command must not cut into its exchange.
    StopTicks();
    if (ScriptEngine->ComPortReady && ScriptEngine->RevertBack)
        ScriptEngine->RestoreBaudRate();
    if (!placement.isEmpty())
        Settings->WriteBinaryData(QString(), kPlacementName, placement);
    Settings->WriteString(kStartup, QStringLiteral("MRU"), CommaText(MRUList));
    Settings->WriteBool(kStartup, QStringLiteral("ReloadWindows"), ReloadWindows);
}

// --- The uploader and the database explorer

QStringList TVextron::UploadArguments() const
{
    return QStringList{QStringLiteral("-VextoolsMode")} + ScriptEngine->GetArgString().split(u' ', Qt::SkipEmptyParts);
}

QStringList TVextron::DownloadArguments() const
{
    QStringList arguments = UploadArguments();
    arguments.insert(1, QStringLiteral("-Download"));
    return arguments;
}

QStringList TVextron::CollectionUploadArguments(const QString &file) const
{
    QStringList arguments = QStringList{file} + UploadArguments();
    if (UploadMinimised() && QFileInfo(platform::resolveFileName(file)).isFile())
        arguments << QStringLiteral("/SHOWMIN");
    return arguments;
}

bool TVextron::UploadMinimised() const
{
    return Settings->ReadBool(kStartup, QStringLiteral("VexuploadMin"), true);
}

void TVextron::ReleasePort()
{
    ScriptEngine->Coms().SetOpen(false);
    platform::currentClock().sleepMs(kPortReleaseMs);
    ScriptEngine->ComPortReady = false;
}

void TVextron::ReleaseIdlePort()
{
    if (TimerRunning || TickBusy)
        return;
    ScriptEngine->Coms().SetOpen(false);
    ScriptEngine->ComPortReady = false;
}

bool TVextron::RunUploader(const QStringList &arguments)
{
    const QString uploader = FindVexupload(AppFolder, GetInstallDir());
    if (!QFileInfo(uploader).isFile())
        return false;
    ExecuteAndWait(kUploaderWindowClass, uploader, arguments);
    ScriptEngine->Coms().SetBaud(kNormalRate);
    return true;
}

QString TVextron::DBExplorerPath() const
{
    QStringList candidates;
    // An empty database folder would make the first place the current folder.
    if (const QString databaseFolder = GetDatabaseInstallDir(); !databaseFolder.isEmpty())
        candidates << withSeparator(databaseFolder) + QStringLiteral("Vexdbview");
    candidates << withSeparator(QFileInfo(AppFolder + QStringLiteral("..")).absoluteFilePath())
                      + QStringLiteral("Vexdbview")
               << withSeparator(platform::sharedDataFolder()) + QStringLiteral("DB/Vexdbview")
               // The build and the packages lay the programs side by side.
               << AppFolder + QStringLiteral("Vexdbview");
    for (const QString &candidate : candidates)
        if (const QString found = platform::resolveFileName(candidate); QFileInfo(found).isFile())
            return found;
    return candidates.last();
}

bool TVextron::StartDBExplorer(const QString &path, const QString &connectionString) const
{
    // Without a string the explorer opens the one it stored.
    if (connectionString.isEmpty())
        return QProcess::startDetached(path, {});
    return platform::startDetachedWithInput(
        path, {QString::fromLatin1(kExplorerConnectionFileOption), QStringLiteral("-")}, connectionString.toUtf8());
}

// --- Recent files

QString TVextron::DownloadPageAddress() const
{
    const QString makerIni = QFileInfo(AppFolder + QStringLiteral("..")).absoluteFilePath() + QStringLiteral("/Vextron.ini");
    if (!QFileInfo::exists(makerIni))
        return kDownloadPageAddress;
    return TVXIniFile(makerIni).ReadString(QStringLiteral("Vextools"), QStringLiteral("UpdateLocation"),
                                           kDownloadPageAddress);
}

void TVextron::AddMRUEntry(const QString &path)
{
    const QString entry = platform::trimBlanksAndControls(path);
    const qsizetype at = indexIgnoringCase(MRUList, entry);
    if (at >= 0)
        MRUList.removeAt(at);
    MRUList.prepend(entry);
    while (MRUList.size() > kMaxMRU)
        MRUList.removeLast();
    emit mruChanged();
}

void TVextron::RemoveMRUEntry(const QString &path)
{
    const qsizetype at = indexIgnoringCase(MRUList, path);
    if (at >= 0)
        MRUList.removeAt(at);
    emit mruChanged();
}

void TVextron::SetHighlightList(TDrawRules &rules)
{
    SetScriptColorRules(rules);
}
