#pragma once
// TVexupload: the uploader's state and operations without a window. It reads
// the shared settings, the command line and multi-channel set-up files into
// the engine, loads and checks a project collection against the attached
// programmers, lists and identifies those programmers, previews and backs up
// what a programmer's store holds, and keeps the texts and rows the wizard
// TfVexupload shows. The console program runs the same operations headless:
// in console mode every message goes to the console output.

#include "Common/ZenoInfo.h"
#include "platform/Notifier.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TKelvo;
class TVXIniFile;
class TVexuploadCommandLine;
class TZenoScript;
class TZNCReader;
namespace platform {
class TRegIniFile;
}

// What the window does for the operations: cursor, progress and the save
// dialog of a backup. Without a host none of it shows.
class TVexuploadHost {
public:
    virtual ~TVexuploadHost() = default;
    virtual void SetBusyCursor(bool busy) = 0;
    // A backup starts (true) or ends: the wizard locks its moves and shows progress.
    virtual void SetBackupRunning(bool running) = 0;
    virtual void ShowBackupProgress(int position, int total) = 0;
    // Asks for the file a backup goes to; false when none was chosen.
    virtual bool ChooseBackupFile(QString &fileName) = 0;
    // The transfer's labels and progress changed (TVexupload::Progress).
    virtual void ShowTransferProgress() {}
};

// The labels and the bar of the upload page while a collection moves.
struct TUploadProgress {
    QString collection, action, programmer, project, page, percent, escHint;
    int position = 0;
    int maximum = 0;
    bool barVisible = true;  // hidden while a programmer re-flashes itself
};

// One row of the project list.
struct TUploadProjectRow {
    QString caption, name, version, date, author;
    int startPage = 0;
    int pageCount = 0;
    bool chained = false; // chained to the next project
    bool startup = false; // drawn bold
    bool red = false;     // one of a chained pair
};

// One row of the programmer-choice list.
struct TUploadProgrammerRow {
    QString address, type, firmware, serial, status;
    bool dimmed = false;
    bool cannotBootLoad = false; // drawn red and bold: firmware below 3.0 in an upgrade
};

// One row of a preview list: "No.", "Name", "Version", "Build Date", "Author".
struct TUploadPreviewRow {
    QString number, name, version, buildDate, author;
};

// One row of the multiplexer list; channels empty when the byte was not read.
struct TUploadMuxRow {
    QString address, type;
    QStringList channels;
};

class TVexupload : public QObject {
    Q_OBJECT
public:
    static constexpr int kChannels = 32;
    static inline const QString kSettingsKey = QStringLiteral("Software\\Vextron\\Tools");

    explicit TVexupload(QObject *parent = nullptr);
    ~TVexupload() override;

    // --- Engine and channels
    // Creates the engine and the 32 channel panels when none was handed over.
    void CreateEngine();
    // The console's own engine (it keeps ownership).
    void SetEngine(TZenoScript *engine);
    TZenoScript *Engine() const { return FEngine; }
    void SetHost(TVexuploadHost *host) { m_host = host; }
    TVexuploadHost *Host() const { return m_host; }

    bool FConsoleMode = false;
    bool FDownloadMode = false;
    bool FDontCheckProgType = false;
    QString FStartupCollection;
    TProgTypes FProgType = ptUnknownProgrammer;
    int FProgFlashSize = 0;
    bool FFirmwareMode = false;
    bool FShowWarnings = true;
    bool FAllProjectsAllowed = true;
    int FStartupProject = 0;
    bool FCancel = false;

    // --- Settings, command line and set-up file
    QStringList PortList;
    void RefreshPortList();
    // Reads the registry and the command line into the link, the engine and
    // the values the comms controls show, then loads the .KMP file or
    // connects the programmer of "/ADDRESS0=".
    void ReadSettings(const QStringList &arguments);
    void LoadKMP(const QString &fileName);
    // Channel count, names and node addresses of a set-up file; a file
    // without "No of KELVO" sets up one channel.
    void ReadKMPChannels(const TVXIniFile &kmp);
    const TVexuploadCommandLine &CommandLine() const { return *m_commandLine; }
    platform::TRegIniFile &Settings() const { return *FSettings; }
    QString BaudRateText;          // the baud box's choice ("" for none)
    QString TransferBaudRateText;  // the transfer-baud box's choice
    int StopBitsValue = 1;

    // The comms controls changed: each writes its setting and moves the link.
    void TimeoutChanged(int ms);
    void RetryChanged(int attempts);
    void PortChanged(const QString &portText);
    void BaudChanged(const QString &baudText);
    void StopBitsChanged(int stopBits);
    // The values written when the window closes.
    void SaveClosingValues(const QString &collectionPath, const QString &transferBaudText);
    QList<int> ReadColumnWidths(const QString &listName, int columns) const;
    void WriteColumnWidths(const QString &listName, const QList<int> &widths);

    // --- Automatic start ("/SHOWMIN"): the steps up to the programmer check;
    // the multiplexer channels of the command line.
    bool WriteCommandLineMuxOptions();

    // --- Collection
    TZNCReader &Collection() const { return *FCollection; }
    bool LoadCollection(const QString &fileName);
    bool CheckCollectionCompatibility(int channel);
    static bool IsBuildVersionSupported(const QString &text);
    void SetFirmwareMode(bool on);
    void SetProgrammerType(TProgTypes model);
    QList<TUploadProjectRow> ProjectRows;
    QString StatisticsText, ProjectCountText, ProgrammerModelText, FirmwareText, AllProjectsCaption;
    QString ProjectErrorText; // the red text; empty when hidden

    // --- Programmers
    bool CheckProgrammerStatus(int channel, QString &statusText);
    bool ConnectProgrammers(bool reportSettings);
    void ReadProgrammerDetails();
    // A programmer of the last ReadProgrammerDetails answered its status poll.
    bool ProgrammerAnswered = false;
    // Rows of the detection grid below its title row (one empty row for none).
    QList<QStringList> ProgrammerGridRows() const;
    QString ProgrammerGroupCaption;
    QList<TUploadProgrammerRow> ProgrammerRows;
    QString BootWarning;
    QList<TUploadMuxRow> MuxRows() const;
    // Reads channel's options byte; false when it does not answer.
    bool ReadMuxOptions(int channel, quint8 &options) const;
    bool WriteMuxOptions(int channel, quint8 options);
    // Clears the port-open mark, so the next port test opens the port again.
    void InvalidatePort();

    // --- Stored collection
    int ReadProgrammerCollection(int channel, QList<TUploadPreviewRow> &rows, int &count);
    void BackupToDisk(int channel);
    int DownloadCollection(int channel, const QString &fileName);
    // ESC: cancels the running read.
    void RequestCancel();

    // --- Transfer into the programmers' stores
    // Results of TransferCollection, UploadAndVerify and VerifyOnly.
    enum { trDone = 1, trFailed = 2, trCancelled = 3 };
    static constexpr char kBroadcastNode = ';';
    static constexpr int kRecordSize = 259;
    static constexpr int kRecordSize264 = 267;
    bool FAllProjectFiles = true;    // "All project files", else SelectedProjects
    QList<int> SelectedProjects;     // rows of the project list
    bool FUploadToAll = false;       // "Upload to all attached programmers"
    QList<int> SelectedMachines;     // rows of the programmer-choice list
    bool FVerbose2 = false;
    bool FPageModeQueried = false;
    bool FPage256Mode = true;
    bool FUploadDone = false;
    QString FFirmwareReport;
    QString CollectionFile;          // the loaded collection's path
    TUploadProgress Progress;
    // The upload page's hint line, its firmware warning and page-mode label.
    QString ProgramHint;
    // The hints that name no project, the widest the upload page shows.
    static inline const QString kHintFirmware =
        QStringLiteral("Click 'Upgrade Firmware' to update the selected programmer(s) Firmware.");
    static inline const QString kHintAllToAll =
        QStringLiteral("Click 'Upload and Verify' to upload selected project(s) to all attached programmer(s).");
    static inline const QString kHintAllToSelected =
        QStringLiteral("Click 'Upload and Verify' to upload selected project(s) to seleted programmer(s).");
    bool BootEraseVisible = false;
    QString PageModeText;
    void UpdateProgramHint();

    // --- Transfer baud rate: the list's entries, its choice and its state.
    QStringList TransferBaudItems;
    bool TransferBaudVisible = true;
    bool TransferBaudEnabled = true;
    void FillTransferBaudList();
    bool AllFirmwareSupportsFastTransfer() const;
    void UpdateTransferBaudControls();
    // False when the programmers were not switched (the engine has said why).
    bool SwitchToTransferBaud();
    void RestoreTransferBaud();
    // The console's ESC key; none outside a terminal.
    std::function<bool()> ConsoleEscapePressed;
    // Moves the console's cursor up that many lines, so the progress lines
    // are drawn again in place; none where the output is no terminal, which
    // gets them as plain lines.
    std::function<void(int lines)> ConsoleCursorUp;

    // The upload image: page-mode byte and page record per entry.
    QByteArray FUploadBuffer;
    void PrepareUploadBuffer();
    // The record's size (259 or 267); 0 for an entry whose page-mode byte
    // is neither 0 nor 1, after its message.
    int GetTotalPageCount() const;
    int BuildPageRecord(quint8 *record, int kind, int pageNumber);
    bool WritePage(char node, const quint8 *record, QString &error, int size);
    bool VerifyPage(int channel, char node, QString &error, int size, int pageNumber, const quint8 *expected);
    bool EraseAllocationTable(int channel);
    bool SelectionNeeds264PageMode() const;
    int TransferCollection(bool uploadPass, bool verifyPass, bool partOfUploadAndVerify);
    int UploadAndVerify();
    int VerifyOnly();
    // The console's /UPLOAD: loads the collection, chooses the project (""
    // or "ALL" for every one), connects the programmers and uploads and
    // verifies to all of them. 1 done, 2 failed, 3 ESC, -1 collection or
    // project not found.
    int AutomatedUpload(const QString &collectionFile, const QString &project);
    // The program's arguments, its path excluded ("/VERBOSE2" is read here).
    QStringList ProgramArguments;
    bool IsTargeted(int channel) const;

    // --- Internal flash test on channel 0
    enum TFlashTestResult { ftNotRun, ftPassed, ftFailed, ftCancelled };
    // The configuration image that names the range: pages from and to (the
    // addresses / 256) high byte first at 114 and 116, its checksum at 137.
    static QByteArray FlashTestRangeBlock(qint64 fromAddress, qint64 toAddress);
    // Fills the range with the value; the label's text goes to FlashTestText
    // (red when FlashTestFailed).
    TFlashTestResult FlashTest(qint64 fromAddress, qint64 toAddress, int fill, const QString &fillText);
    QString FlashTestText;
    bool FlashTestFailed = false;
    // What the page shows while the test runs; set by the view.
    std::function<void(bool running)> OnFlashTestRunning;

    // --- Messages
    TModalResult ReportMessage(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
    void OutputMessage(const QString &text);

    // --- Branding ("Custom.ini" beside the program)
    struct Branding {
        QString title, welcome, welcomeDetail, welcomeImage, internalImage;
    };
    static Branding ReadBranding(const QString &programFolder, const QString &welcome, const QString &welcomeDetail);

    QString ChannelName(int channel) const;
    TKelvo *Channel(int channel) const;

signals:
    void programmerTypeChanged(int model);
    void firmwareModeChanged(bool on);

private:
    void busy(bool on);
    void addProjectRow(int index);
    bool roomCheckFails(qint64 used);
    void showWarning(const QString &text);
    void checkFirmwareWarnings(double version);
    QString failedToCommunicateText(int channel) const;
    bool projectIncluded(int project) const;
    QList<int> targetedChannels() const;
    QString selectedProjectName() const;
    QString collectionFolder() const;
    bool pageModeStep(int channel);
    bool switchPageMode(int channel, bool to256);
    void waitProcessing(qint64 ms, qint64 stepMs);
    void waitForReboot(int channel);
    void waitForReflash(int channel);
    // After an upgrade: every store empty again, the versions reported.
    int checkFirmwareUpgrade();
    QString upgradeFailureText(int channel, const QString &reason) const;
    // The head of a PASS report; intro follows the result with "All project files".
    QString reportHead(const QString &operation, const QString &intro = QString()) const;
    void outputProgressLines();
    void showProgress();
    // After a stopped transfer: what the programmer's store now holds.
    void showStopped(const QString &store);
    void resetTimeout();
    void resetChannels(int &result);
    QString uploadReport() const;
    QString verifyReport() const;

    qsizetype FUploadPos = 0;
    int FPageRecordSize = kRecordSize;
    int m_timeoutControl = 0; // the Timeout control's value, restored after a verify pass
    bool m_progressShown = false; // the console's progress lines stand above the cursor

    TZenoScript *FEngine = nullptr;
    std::unique_ptr<TZenoScript> m_ownEngine;
    std::vector<std::unique_ptr<TKelvo>> m_panels;
    std::unique_ptr<platform::TRegIniFile> FSettings;
    std::unique_ptr<TVexuploadCommandLine> m_commandLine;
    TZNCReader *FCollection;
    TZNCReader *FStoredCollection = nullptr;
    TVexuploadHost *m_host = nullptr;
    std::array<QString, kChannels> m_descriptions; // model description per channel
};
