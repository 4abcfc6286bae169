#pragma once
// TDocuments: the document windows of Vextools' main window. It opens a
// file in the window of its kind (TDocumentWindows) or brings its open
// window forward, keeps the recent files in step, makes new documents, runs
// the deferred open of a base project, and saves and closes the windows for
// the File menu.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QMdiArea;
class TfVxMDI;
class TMainWindowHost;

class TDocuments : public QObject {
    Q_OBJECT
public:
    static constexpr int kNarrowScreen = 1024;

    TDocuments(TMainWindowHost &host, QMdiArea *area, QObject *parent = nullptr);

    TfVxMDI *OpenFile(const QString &fileName);
    TfVxMDI *FileAlreadyOpen(const QString &fileName) const;
    // An existing file only, after the reminder when warn is set.
    TfVxMDI *OpenBaseProject(const QString &fileName, bool warn);
    // Ignored while one is pending.
    void OpenBaseProjectOnTimer(const QString &fileName, const QString &message, QObject *window);
    void TimerOpenTimer();
    void NewFile(int kind);

    // The document windows, the active one first.
    QList<TfVxMDI *> Windows() const;
    TfVxMDI *Active() const;
    bool HasWindows() const { return !Windows().isEmpty(); }

    void actSaveExecute();
    void actSaveAllExecute();
    void actSaveAsExecute();
    void actCloseExecute();
    void actCloseAllExecute();

    // Where the open and save dialogs start: the folder of the last file
    // opened, chosen or saved under a new name.
    QString DialogFolder;
    // Where a file dialog opens: wanted (the caller's, such as the project's
    // folder) unless it is empty or one of the suite's own folders (private
    // temp, per-user data), else DialogFolder.
    QString DialogStart(const QString &wanted) const;
    // The folder of a file the user opened, chose or saved starts the next
    // dialog, unless it is one of the suite's own folders.
    void UseFolderOf(const QString &fileName);
    // Screen width for maximising new windows; the primary screen's when 0.
    int ScreenWidth = 0;
    QTimer TimerOpen;

    // Closes the port unless a development suite window is open (or the
    // debugger's tick runs): the one rule of when Vextools holds the port.
    void releasePortWithoutSuite();

private:
    TfVxMDI *makeWindow(int kind, const QString &fileName, bool development = false);
    void closeWindow(TfVxMDI *window) const;
    void remember(const QString &fileName);

    TMainWindowHost &m_host;
    QMdiArea *m_area;
    QString m_pendingOpenFile;
    QString m_pendingMessage;
    QPointer<QObject> m_pendingCloseWindow;
};
