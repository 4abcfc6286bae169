#pragma once
// TfVexupload: the uploader's wizard, the view of TVexupload. It shows the
// state's texts and rows on its pages and steers the page flow: connect,
// detect, options, collection, projects, programmers, multiplexer, preview
// of the store with its backup, upload, and the projects left in the store.

#include "Common/forms/CBWiz97.h"
#include "uploader/core/Vexupload.h"

#include <QStringList>

#include <functional>

class QComboBox;
class THexEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QTextBrowser;
class QTreeWidget;

class TfVexupload : public TfCBWiz97, private TVexuploadHost {
    Q_OBJECT
public:
    explicit TfVexupload(QWidget *owner = nullptr);
    ~TfVexupload() override;

    TVexupload &State() { return m_state; }

    // The first show: engine, settings and command line, branding, the
    // download captions and the "/SHOWMIN" start.
    void FormShow(const QStringList &arguments);
    void btnNextClick() override;
    void btnBackClick() override;
    void btnCancelClick();
    void UpdateProgrammerPages();
    void ApplyBranding(const QString &programFolder);
    void RefreshMUXList();
    void actMUXModifyExecute();
    // The save dialog of a backup; tests put their own choice here.
    std::function<bool(QString &fileName)> ChooseFile;
    // Runs the multiplexer editor; tests replace it to answer the dialog.
    std::function<int(class TfMUXEdit &editor)> RunMUXEditor;

    // Pages in their order.
    QWidget *tsConnect, *tsComms, *tsOptions, *tsProject, *tsProgrammer, *tsMUX, *tsProgramPreview, *tsProgram,
        *tsErase, *tsPreview;

    QTextBrowser *reConnectHelp;
    QComboBox *coPort, *coBaud, *coTransferBaud;
    QSpinBox *seTimeout, *seRetry, *seStopBits;
    QGroupBox *grProgrammers;
    QTableWidget *sgProgrammers;
    QPushButton *btnDetect, *btnProgrammerInfo, *btnGlobal, *btnRefreshPorts;
    QRadioButton *radUploadAll, *radAppend, *radFlashTest;
    QLineEdit *edCollection;
    QPushButton *btnBrowse;
    QLabel *labStatistics, *labProjectCount, *labProgrammerModel, *labFirmwareCaption, *labFirmware, *labBootProject,
        *labProjectError;
    QRadioButton *radAllProjects, *radSelectProjects;
    QTreeWidget *lvProjects;
    QRadioButton *radBroadcast, *radProg;
    QGroupBox *grProgrammerChoice;
    QTreeWidget *lvMachines;
    QLabel *labBootWarning;
    QPushButton *btnPreview;
    QTreeWidget *lvMUX;
    QPushButton *btnMUXModify;
    QGroupBox *grPrePreview;
    QTreeWidget *lvPrePreview;
    QLabel *labPrePreviewEmpty;
    QProgressBar *progBackup;
    QPushButton *btnBackupToDisk;
    QPushButton *btnVerifyOnly, *btnUploadAndVerify;
    QGroupBox *grReblow;
    QLabel *labCurrentCollection, *labCurrentAction, *labCurrentProg, *labCurrentProj, *labReblowPageTitle,
        *labReblowPage, *labReblowPercent, *labBlowEscape, *labProgrammerFlashPageMode, *labBootErase,
        *labTransferBaud;
    QProgressBar *progReblow;
    // The flash test page.
    QGroupBox *grErase;
    QLabel *labErase;
    QProgressBar *animate;
    QGroupBox *panErase;
    THexEdit *heEraseFlashFrom, *heEraseFlashTo, *heFill;
    QPushButton *btnErase;
    void ShowFlashTestIntro();
    void btnEraseClick();
    void UpdateTransferBaudControls();
    // "Up&load and Verify" and "&Verify only".
    void btnBothClick();
    void btnVerifyClick();
    void EnableWizardControls(bool enabled);
    bool SwitchToTransferBaud();
    QGroupBox *grPreview;
    QTreeWidget *lvPreview;
    QLabel *labPreviewEmpty;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildPages();
    QWidget *buildConnectPage();
    QWidget *buildCommsPage();
    QWidget *buildOptionsPage();
    void buildCollectionPage();
    QWidget *buildProjectPage();
    QWidget *buildProgrammerPage();
    QWidget *buildMUXPage();
    QWidget *buildProgramPreviewPage();
    QWidget *buildProgramPage();
    QWidget *buildErasePage();
    void showFlashTestRunning(bool running);
    void setFlashTestRange(TProgTypes model);
    QWidget *buildPreviewPage();
    void addStep(QWidget *page, int index, const QString &title, const QString &subtitle);
    void setStepTexts(QWidget *page, const QString &title, const QString &subtitle);
    void pageShown(QWidget *page);

    void showDownloadCaptions();
    void automaticStart();
    void showCommsControls();
    void FillProgrammerGrid();
    void FitProgrammerGrid();
    void fillProgrammerList();
    void fillProjectList();
    void showCollectionTexts();
    void selectStartupRows();
    void projectPageRule();
    void radBroadcastClick();
    void tsFirstShow();
    void btnBrowseClick();
    bool loadChosenCollection();
    void btnDetectClick();
    // The information window of the programmer in the grid's current row.
    void btnProgrammerInfoClick();
    void btnPreviewClick();
    void readPreviewInto(int channel, QGroupBox *group, QTreeWidget *list, QLabel *emptyLabel);
    void onFirmwareModeChanged(bool on);
    bool onCommsPage();
    // Runs work and turns a port that cannot be used into the bad-port message.
    void guardPort(const std::function<void()> &work);
    void badPort(const QString &reason);
    void loadColumnWidths(QTreeWidget *list);
    void saveColumnWidths(QTreeWidget *list);

    void SetBusyCursor(bool busy) override;
    void SetBackupRunning(bool running) override;
    void ShowBackupProgress(int position, int total) override;
    bool ChooseBackupFile(QString &fileName) override;
    void ShowTransferProgress() override;
    // The list choices the transfer reads.
    void syncTransferChoice();
    void showTransferBaudList();
    void runTransfer(QPushButton *button, const std::function<int()> &operation);

    TVexupload m_state;
    bool m_shown = false;
    bool FBusy = false;
    TProgTypes m_rangeModel = ptUnknownProgrammer; // the model the flash test's range was set for
    QStringList m_arguments;
};
