#pragma once
// TSetup: the values of the settings dialog "Setup Options" as the start-up
// set-up (TVextron::ReadISPSys) loads them from the settings store. The
// dialog TfSetup shows them; its controls keep store and engine in step from
// then on. Names follow the dialog's controls.

#include <QString>
#include <QStringList>

#include <array>

namespace platform {
class TRegIniFile;
}

// The pages of the settings dialog, in its order.
enum class TSetupPage { Comms, Barcode, Database, Startup, VDSOptions, Calibration, GlobalConnection, Printer };

class TSetup {
public:
    // Database page: the connection in use.
    QString ConnectionString;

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

    static const QStringList &FastBaudRates();
    // The remote-application methods show the wait status.
    static bool ShowsWaitStatus(int connectMethod);

    // The VDS options of port comNumber from the section "COM" + comNumber.
    void ReadVDSOptions(const platform::TRegIniFile &settings, int comNumber);
};
