#pragma once
// TSetup: the values of the settings dialog "Setup Options" as the start-up
// set-up (TVextron::ReadISPSys) loads them from the settings store. The
// dialog TfSetup shows them; its controls keep store and engine in step from
// then on. Names follow the dialog's controls.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class Tdm;
class TMainWindowHost;
class TVextron;
namespace platform {
class TRegIniFile;
}

// What the Database page shows of the connection.
struct TDatabaseDetails {
    QString Provider;
    QString DataSource;
    QString Catalogue;
    QString UserName;
    QString Password;
    bool SSPI = false;
};

// The statistics of the main status table; all empty until read.
struct TDatabaseStatistics {
    QString Version;
    QString RecordCount;
    QString MaxID;
    QString LastUpdateDate;
};

// Which barcode controls can be used (the rest are greyed).
struct TBarcodeEnables {
    bool Scanning = false;    // retries, the two kinds, the group
    bool Multiplexer = false; // addresses, channel and its Test
    bool Scanner = false;     // the scanner list and the separate Test
    bool PortAndTimeout = false;
    bool ScannerIDVisible = false;
    bool EditScanner = false;

    bool operator==(const TBarcodeEnables &) const = default;
};

// Where a multiplexer test reads: the half's node address and its input.
struct TMultiplexerInput {
    QChar Address;
    int Input = 1;

    bool operator==(const TMultiplexerInput &) const = default;
};

// The pages of the settings dialog, in its order.
enum class TSetupPage { Comms, Barcode, Database, Startup, VDSOptions, Calibration, GlobalConnection, Printer };

// The settings dialog as the main window reaches it.
class TSetupDialog {
public:
    virtual ~TSetupDialog() = default;
    // Shows the dialog modally at its current page, or at page.
    virtual void Display() = 0;
    virtual void Display(TSetupPage page) = 0;
    virtual bool Showing() const = 0;
    // The Database page starts the explorer through this.
    virtual void SetRunDBExplorer(std::function<void()> run) = 0;
    // The Calibration page opens the wizards through the main window.
    virtual void SetHost(TMainWindowHost &) {}
};

// A whole number of the link's settings: its entry of [General], default and
// range. The store may hold anything; the link takes only values in range.
struct TNumberSetting {
    const char *Ident;
    int Default;
    int Lowest;
    int Highest;
};

class TSetup {
public:
    static constexpr TNumberSetting kTimeoutSetting{"Timeout", 1000, 100, 10000000};
    static constexpr TNumberSetting kRetrySetting{"Retry", 3, 1, 5};
    static constexpr TNumberSetting kIntervalSetting{"ProcessInterval", 333, 50, 1000};
    static constexpr TNumberSetting kAddressSetting{"Address", 0, 0, 31};
    static constexpr TNumberSetting kStopBitsSetting{"Stop Bits", 1, 1, 2};
    // 0: twice the time-out of the request that timed out.
    static constexpr TNumberSetting kGuardTimeSetting{"Guard Time", 0, 0, 10000000};

    // Database page: the connection in use and what the page shows of it.
    QString ConnectionString;
    TDatabaseDetails DatabaseDetails;

    // Global Options page.
    int ConnectMethod = 1; // a connection-type code
    QString ConnectionNotes;
    QString DisconnectionNotes;
    int JigDebounce = 200;
    QString GlobalProjectCollection;
    std::array<QString, 3> DefaultProjects;
    int PrintDelay = 0;
    int DisconnectDelay = 0;
    bool WaitStatusVisible = false; // only for the remote-application methods
    QString WaitStatus = QStringLiteral("WAITING");
    bool Flush = false;

    // Barcode Scanning page.
    bool Barcode = true;
    int ScanRetries = 3;
    bool MultiPlexer = true; // radMulti; radFixedScanner is the opposite
    QString BarcodeAdd1 = QStringLiteral("F");
    QString BarcodeAdd2 = QStringLiteral("E");
    int Timeout2 = 100;
    QStringList ScannersSupported;
    int ScannerIndex = -1;
    QString ScannerID = QStringLiteral("1");
    QStringList Port2List;
    int Port2Index = -1;
    int Channel = 0; // the multiplexer channel to test; not stored
    static constexpr int kUSBScanner = 2;

    // Startup Options page.
    bool Reload = false;
    bool CheckUpdates = true;
    bool ViewNotesZeno = true;
    bool ViewNotesInBuilder = true;

    // Printer page.
    static constexpr int kParallelPorts = 10;
    QString ParallelPort = QStringLiteral("LPT1");
    QString LabelTemplate;
    QString SerialField;

    // Communications page. While Loading, the page's changes store nothing.
    bool Loading = false;
    QStringList PortList;
    int PortIndex = -1;           // coPort
    int RememberedPortIndex = -1; // at the last port change
    int Timeout = 1000;
    int Retry = 3;
    int Interval = 333;
    int Address = 0;
    QString BaudText; // the link's rate as coBaud shows it; empty when not offered

    // Communications and Startup Options pages.
    int StopBits = 1;
    bool UploadMinimum = true;
    bool Trace = false;
    QString LogFile;

    // "VDS Options" page, per COM port.
    QString VDSOptionsCaption;
    bool UseFastWrite = false;
    bool FastBaudRate = false;
    QString FastBaudRateText; // the chosen rate; empty when the stored one is not offered
    bool RevertBackTo38400 = false;

    enum class TCommsControl { Port, Timeout, Retry, Interval, Address, StopBits };
    enum class TSetAddressCheck { Stop, Unsupported, Ready };
    enum class TBarcodeControl { Barcode, ScanRetries, Kind, Address1, Address2, Scanner, Port2, Timeout2, ScannerID, Channel };
    enum class TConnectControl { Method, WaitStatus, Flush };
    enum class TDelay { JigDebounce, PrintDelay, DisconnectDelay };
    static constexpr int kNoMethod = 6;
    enum class TStartupControl { UploadMinimum, CheckUpdates, ViewNotesZeno, ViewNotesInBuilder };

    static const QStringList &FastBaudRates();
    // The remote-application methods show the wait status.
    static bool ShowsWaitStatus(int connectMethod);

    // The VDS options of port comNumber from the section "COM" + comNumber.
    void ReadVDSOptions(const platform::TRegIniFile &settings, int comNumber);

    // The dialog opens: the port closes (the link reopens it at its next
    // exchange) and the Communications values come from link and settings.
    void LoadForShow(TVextron &state);
    QString PortText() const;
    // The link's rate as offered in the list, empty when it is not.
    static QString OfferedRate(int baud);

    // A Communications control changed: stores its entry and, while the
    // dialog shows, applies the page to the link and channel 0.
    void PortChange(TVextron &state, TCommsControl sender, bool showing);
    void FastWriteClick(TVextron &state, bool on);
    void FastBaudRateClick(TVextron &state, bool on);
    void FastBaudRateChange(TVextron &state, const QString &rate);
    void TraceClick(TVextron &state, bool on);
    // Only while the dialog shows and tracing is on.
    void LogFileChange(TVextron &state, const QString &fileName, bool showing);

    // The report of a test at the shown settings; empty when the port or
    // the programmer failed (the engine has said why).
    QString TestCommunications(TVextron &state);
    // --- Database page (SetupDatabase.cpp)
    // The details of ConnectionString (the data module's when empty), after
    // connecting; what was filled before a failure stays.
    TDatabaseDetails DecodeConnection(Tdm &dm);
    static QString ProviderText(const QString &description);
    // Reads the statistics into stats; a failure shows "ERROR" as the version.
    static void RefreshStats(Tdm &dm, TDatabaseStatistics &stats);
    // The chosen (or, cancelled, the previous) string goes to the settings
    // and the data module.
    void StoreConnection(TVextron &state, Tdm &dm);
    // Reconnects and proves the work of a cycle; report gets the test's
    // report, or the reason the connection did not open or cannot serve a cycle.
    enum class TConnectionTest { Passed, NotOpened, CannotServeCycle };
    static TConnectionTest TestConnection(Tdm &dm, const TDatabaseDetails &details, TDatabaseStatistics &stats,
                                          QString &report);

    // --- Barcode Scanning, Startup Options and Printer pages (SetupBarcode.cpp)
    // Stores the sender's entry of section Barcode.
    void BarcodeClick(TVextron &state, TBarcodeControl sender);
    TBarcodeEnables BarcodeEnables() const;
    // Channels 0 to 3 are the first half's inputs, 4 and up the second's.
    TMultiplexerInput MultiplexerInput() const;
    // Reads one barcode from the chosen scanner (the USB scanner whenever it
    // is chosen in the list, else the multiplexer); the box's text.
    bool TestBarcode(TVextron &state, QString &text) const;
    void StartupClick(TVextron &state, TStartupControl sender);
    static QStringList ParallelPorts();
    // Startup Options and Printer as the store holds them now.
    void LoadStartupAndPrinter(TVextron &state);
    void ParallelPortChange(TVextron &state, const QString &port);
    void TemplateChange(TVextron &state, const QString &path);
    // Sends the template with %SERIAL% filled to the chosen port; the box's text.
    bool PrintTestLabel(TVextron &state, QString &text) const;

    // --- Global Options page (SetupGlobal.cpp)
    // "ConnectionType " + the method's keyword, with the wait status and
    // the flush option for the methods that wait for a remote application.
    QString GlobalConnectionLine() const;
    // Stores the method (kNoMethod when none is chosen) and the sender's
    // entry; a new method brings its own notes. The engine's line follows
    // every chosen method.
    void ConnectChange(TVextron &state, TConnectControl sender);
    void NotesChange(TVextron &state, bool disconnection, const QStringList &lines);
    void DelayChange(TVextron &state, TDelay delay);
    void CollectionChange(TVextron &state, const QString &collection);
    // A default project (0 to 2) is kept up to its first "_".
    void DefaultProjectChange(TVextron &state, int index, const QString &projectName);

    // --- Calibration page (SetupCalibration.cpp)
    enum class TCalibrationCheck { Vcc, Vpp };
    // The programmer on channel 0 answers and belongs to a family with
    // calibrated supplies; says why not.
    static bool CanCalibrate(TVextron &state);
    // The check's script line, saving the table to saveFile unless empty;
    // none for a name the line cannot carry (it holds "#").
    static std::optional<QString> CalibrationCheckLine(TCalibrationCheck check, const QString &saveFile);
    // Runs the check on channel 0 and says how it went; a name holding "#"
    // is refused before anything runs.
    static bool CheckCalibration(TVextron &state, TCalibrationCheck check, const QString &saveFile);

    // Whether the attached programmer can take a node address.
    TSetAddressCheck CheckSetAddress(TVextron &state);
    // Stores address in the programmer; on success the page takes it.
    bool StoreAddress(TVextron &state, int address);
};
