#pragma once
// TScriptTest: the script debugger without a display. It runs the script an
// editor holds on channel 0 of the engine continuously, paused, one line at a
// time or from a reset, by setting the engine's properties and the main
// tick's flags; the main tick itself calls the run loop. It turns the
// engine's events into the texts the debugger shows, reads the running
// cycle's production record and names the record's text dump. The window
// TfScriptTest shows it.

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TKelvo;
class TZenoScript;

// What the debugger needs of the main window's tick.
class TScriptTestHost {
public:
    virtual ~TScriptTestHost() = default;
    // The tick re-arms the main timer after each tick exactly while this is
    // set; clearing it also stops the timer.
    virtual void SetTimerRunning(bool running) = 0;
    // One run-loop call on the next tick although the script does not run.
    virtual void SetStepRequest(bool request) = 0;
    // Runs one tick now.
    virtual void RunTick() = 0;
};

// The script the debugger runs: the editor's file and its text as it stands.
struct TScriptSource {
    QString fileName;
    std::function<QStringList()> lines;
};

class TScriptTest : public QObject {
    Q_OBJECT
public:
    static inline const QString kNoRecord = QStringLiteral("No database diagnostics have been created yet.");
    static inline const QString kDebugFile = QStringLiteral("scriptdebug.txt");

    TScriptTest(TZenoScript &engine, TScriptTestHost &host, TScriptSource source, QObject *parent = nullptr);
    // Hands the engine's events back to whoever had them before.
    ~TScriptTest() override;

    TKelvo &Channel() const;
    TZenoScript &Engine() const { return m_engine; }

    // Takes over channel 0 with the editor's text at line 0 and starts the tick.
    void Show();
    // The editor's current text into the channel's lines.
    bool ReloadScripts(int channel);
    void Run(bool logDebug);
    // The next tick runs one more step, then the script waits for Step Over.
    void Pause();
    void StepOver();
    // Resets the programmer and stops the run; the next tick starts again at line 0.
    void Reset();
    // Stops the tick, resets the programmer and leaves debugging.
    void Close();

    // The production record of the running cycle, as the database page shows it.
    struct TRecordInfo {
        QString id; // empty without a record
        // Not set when the record could not be read: the page keeps what it showed.
        std::optional<QStringList> fields; // script name, status, AutoProgram1, AutoProgram2
    };
    TRecordInfo RecordInfo() const;

    // The dump of record id beside the script: its name without extension,
    // "_", the date as mmddyy, "_", the id, ".TXT".
    QString DumpFileName(const QDate &date, int id) const;
    // Writes the dump of the current record; the file, or empty when there
    // is no record yet.
    QString Dump();
    // The report of record id of channel, generated; empty when none was.
    QString Report(int channel, int id);

signals:
    void CurrentLines(const QString &current, const QString &next);
    void ErrorText(const QString &text);
    void LastLine(const QString &line);
    void ProjectChanged(const QString &caption);
    void LinesCleared();
    // Run and Pause are usable exactly while the script does not run and runs.
    void Running(bool running);
    // The channel panel asked for a record's report.
    void ReportRequested(int channel, int id);

private:
    void hookEngine();
    void scriptProcess();

    TZenoScript &m_engine;
    TScriptTestHost &m_host;
    TScriptSource m_source;
    std::function<void(QObject *, int)> m_previousProcess;
    std::function<void(QObject *, int)> m_previousFail;
    std::function<void(QObject *, int, const QString &)> m_previousUsing;
    bool m_hooked = false;
    bool m_wasVisible = false;
};
