#pragma once
// TfAtrium ("Development Suite"): the document window of a development
// project (.VDS), a view of TAtrium. Its page control holds the Overview,
// the three buffer pages, the production-signature list, the pages of the
// hosted project editor it borrows (Programmer, Target Device, Oscillator,
// SPI, JTAG, I2C, Target Settings, Power Supply, Erase, Lock Device) and the
// device pages that follow the base project's device. It routes the main
// window's Inspect, View Log File and Goto Address to its own actions.

#include "Common/devsuite/Atrium.h"
#include "Common/project/EditorControls.h"
#include "mainprogram/VxMDIBase.h"
#include "mainprogram/projectmanager/CollectionWindows.h"

#include <QHash>

#include <array>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QBoxLayout;
class QLayout;
class QTreeWidget;
class TfAtriumBufferPage;
class TfZenoFrame;
class TEditorDialogs;
class TMainWindowHost;
class TPathEdit;

class TfAtrium : public TfVxMDI {
    Q_OBJECT
public:
    TfAtrium(QMdiArea *area, TMainWindowHost &host, const QString &fileName);
    ~TfAtrium() override;

    TAtrium &State() { return *m_state; }
    // The project builder's hand-over: path becomes the base project.
    void SetBaseProject(const QString &path);

    bool Save() override;
    QString SaveAs() override;
    QAction *RoutedAction(TProjectCommand command) override;
    void EngineTicked() override { m_state->EngineTicked(); }

    // Shows the state: caption, pages, controls, lists.
    void Refresh();

    QTabWidget *pcWiz;
    TfZenoFrame *Frame = nullptr;
    // The Overview page.
    QWidget *tsFirst;
    QLineEdit *edProjName, *edProjVersion, *edAuthor, *edCreationDate, *edDescription;
    TPathEdit *edBaseProject;
    QPushButton *sbtnBaseProject, *sbtnOpenBase, *sbtnNewBaseproject, *sbtnNewCollection2, *sbtnUpdate2;
    QPushButton *btnCheckSig, *btnBlankCheckDevice, *btnRun, *btnStop, *btnAdvanced;
    QTreeWidget *lvInfo;
    QLabel *labProg;
    // The progress of an operation's page transfers.
    QProgressBar *progress = nullptr;
    // The buffer pages, in TAtriumArea order.
    std::array<TfAtriumBufferPage *, 3> BufferPages{};
    QWidget *tsProductionSignatureRow;
    QTreeWidget *lvProductionSig;
    QPushButton *btnProductionSigRead, *btnProductionSigCheckID, *btnProductionSigPowerUp;
    QPushButton *btnReadSAM7LockBits;
    // Pages whose controls follow the device (their own units fill them).
    QWidget *tsFuseBytes, *tsLockBytes, *tsSpecial, *tsSAM7, *tsAutoProgram, *tsAMSSettings, *tsSigmaPowerOptions;
    QMenu *pmSwap;
    QAction *actNew, *actCloseApp, *actGotoAddress, *actInspect, *actViewLogFile;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *makeOverview();
    QWidget *makeProductionSigPage();
    // The Options page of AT91SAM7 parts: the page lock bits read.
    void fillSAM7Page();
    QWidget *emptyPage();
    void addPage(QWidget *page, TAtriumControlName name, const QString &caption);
    void bindDialogs();
    // Borrows the editor's pages into pcWiz (true) or gives them back.
    void MoveTabs(bool toWindow);
    static QBoxLayout *layoutHolding(QLayout *root, QWidget *widget);
    void ensureOpened();
    void pageChanging(int index);
    void refreshLists();

    TMainWindowHost &m_host;
    QMdiArea *m_area;
    TCollectionWindows m_collections;
    std::unique_ptr<TAtrium> m_state;
    // The device chooser and wizard of the borrowed pages' buttons.
    std::unique_ptr<TEditorDialogs> m_editorDialogs;
    // The page names of the tabs in pcWiz, in order.
    QHash<QWidget *, QString> m_pageNames;
    // The editor's pages shown in pcWiz, by their names in its table.
    QHash<QWidget *, TEditorControl> m_borrowed;
    QWidget *m_zensysHome = nullptr; // where the editor keeps its Z-Wave settings
    // Where Check ID and the state machine panel sit on the Overview.
    QBoxLayout *m_checkSigHome = nullptr;
    QBoxLayout *m_machineHome = nullptr;
    int m_machineIndex = 0;
    int m_currentIndex = 0;
    bool m_opened = false;
    bool m_changingPage = false;
};

// Enters the development suite as the window of .VDS files in the main
// window's document registry and as the project builder's "test in the
// suite" window.
void RegisterAtriumWindows();
