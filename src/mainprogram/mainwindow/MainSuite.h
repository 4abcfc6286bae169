#pragma once
// TfVextron: Vextools' main window, a QMainWindow over a QMdiArea that holds
// the document windows. It shows the state TVextron (src/mainprogram/core):
// its creation runs the start-up with the splash up while the device library
// loads, its first show places the window and reopens the documents, and its
// close records the open documents and what the next start reads.

#include "mainprogram/core/MainSuite.h"
#include "mainprogram/core/MainWindowHost.h"

#include <QMainWindow>
#include <QTimer>

#include <array>
#include <exception>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QPushButton;
class QToolBar;
class Tdm;
class TSetupDialog;
class TfSplash;
class TDocuments;
class TActionRouter;
namespace platform {
class WindowBeacon;
}

class TfVextron : public QMainWindow, public TMainWindowHost {
    Q_OBJECT
public:
    // Builds the window for a screen of the primary screen's width, then
    // runs FormCreate with the program's arguments.
    explicit TfVextron(const QStringList &arguments, QWidget *parent = nullptr);
    ~TfVextron() override;

    TVextron &State() override { return m_state; }
    const TVextron &State() const { return m_state; }
    Tdm *DataModule() override { return m_dm; }
    void SetDataModule(Tdm *dm);
    TDocuments &Documents() { return *m_documents; }
    TActionRouter &Router() { return *m_router; }
    // The settings dialog, made after the window; AppException shows it.
    // Its Database page starts the explorer through this window.
    void SetSetupDialog(TSetupDialog *setup);
    TSetupDialog *SetupDialog() const { return m_setup; }

    // A screen at most 1024 pixels wide: toolbar buttons show their image
    // only, both toolbars share one row, and there is no status bar.
    void ApplyScreenWidth(int width);

    void FormCreate(const QStringList &arguments);
    // Runs once, at the first show.
    void FormShow();
    void timerKillSplashTimer();
    void OpenWindow(const QString &fileName);
    TfVxMDI *OpenFile(const QString &fileName) override;
    TfVxMDI *FileAlreadyOpen(const QString &fileName) override;
    void OpenBaseProjectOnTimer(const QString &fileName, const QString &message, QObject *window) override;
    void RunVexupload(const QStringList &arguments) override;
    void OnRunVexupload(const QString &file) override;
    void RunDBExplorer() override;
    void ShowSettings(TSetupPage page) override;
    void ReleasePortWhenIdle() override;
    void actRunVexuploadExecute();
    void actRunDownloadWizardExecute();
    QString ChooseFileToOpen(const QString &title, const QString &filter, const QString &defaultExt,
                             const QString &initialFolder) override;
    QString ChooseFileToOpenAt(const QString &title, const QString &filter, const QString &defaultExt,
                               const QString &initialFolder, int filterIndex) override;
    QString ChooseFileToSave(const QString &title, const QString &filter, const QString &defaultExt) override;
    QString ChooseFileToSaveCallerAsks(const QString &title, const QString &filter, const QString &defaultExt,
                                       const QString &fileName) override;
    QString ChooseFileToSaveAs(const QString &title, const QString &filter, const QString &defaultExt,
                               const QString &fileName) override;
    QStringList ChooseFilesToOpen(const QString &title, const QString &filter, const QString &defaultExt) override;
    void NewFile(int kind);
    // The File menu's Open: the open dialog with every kind Vextools shows.
    void actOpenExecute();
    void actNewExecute();
    // The open dialog's filter: "name|patterns" pairs joined with "|".
    QString OpenFilter() const;
    void ShowMRU();
    // An exception that reached the application's event loop.
    void AppException(const std::exception &e);
    // Lets a second start of the program find this window and bring it
    // forward, maximised.
    void Announce();

    // Shows the welcome dialog with the recent files; unset: the registered
    // welcome dialog, when there is one.
    std::function<void()> OnShowWelcome;

    QMdiArea *mdiArea;
    QToolBar *dxMainToolbar;
    QToolBar *dxProjectToolbar;
    QMenu *mnuFile;
    QMenu *btnReopen;
    QAction *actReopen;
    QAction *actWelcome, *actRunVexupload, *actRunDownloadWizard;
    QAction *actNew, *actOpen, *actSave, *actSaveAll, *actSaveAs, *actClose, *actCloseAll;
    QAction *actExit;
    QPushButton *btnFocus;
    std::array<QLabel *, 3> sbPanels{};
    QTimer timerShowWelcome;
    TfSplash *fSplash = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showWelcome();
    void buildMenus();
    QAction *fileAction(const QString &name, const QString &caption, const QString &hint);
    // A command whose window registers with TToolWindows under name.
    QAction *toolAction(const QString &name, const QString &caption, const QString &hint);
    void buildEditMenu();
    void buildProgrammerMenu();
    void buildWindowMenu();
    void buildHelpMenu();
    // Arrange lays the windows out in a grid, Tile Horizontally one above
    // the other, Tile Vertically side by side.
    enum class TTiling { Grid, Rows, Columns };
    void tileWindows(TTiling tiling);
    // The Window menu's five commands, then the open windows to bring forward.
    static constexpr int kWindowCommands = 5;
    void listWindows(QMenu &menu);
    void openHelp();
    // Opens address in the browser, or says why it could not.
    void showWebPage(const QString &address);
    void actCheckUpdatesExecute();
    void enableDocumentActions();
    // Runs the uploader with both of its actions disabled meanwhile.
    void runUploaderFromMenu(const QStringList &arguments);
    void buildStatusBar();
    void focusWithoutDocuments();
    void saveToolBarLayout() const;
    void restoreToolBarLayout();
    // Every shown toolbar has room for all its commands.
    bool toolBarsFit();
    QString chooseFileToSave(const QString &title, const QString &filter, const QString &defaultExt,
                             bool askBeforeReplacing, const QString &fileName = {});

    TVextron m_state;
    TSetupDialog *m_setup = nullptr;
    Tdm *m_dm = nullptr;
    TDocuments *m_documents;
    TActionRouter *m_router = nullptr;
    QList<QAction *> m_programmerToolbarActions;
    std::unique_ptr<platform::WindowBeacon> m_beacon;
};
