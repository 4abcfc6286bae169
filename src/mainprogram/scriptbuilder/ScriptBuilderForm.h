#pragma once
// TfScriptBuilder: the document window of a script-builder project (.VSW).
// It shows the state TScriptBuilder (src/Common/scriptbuilder) and holds no
// rules of its own: the welcome panel and the wizard walk of a new project,
// the tabs of an opened one, the task pages over the builder's entries, the
// header texts of each page, the close question and Compile.

#include "Common/scriptbuilder/ScriptBuilder.h"
#include "Common/scriptbuilder/ScriptBuilderHost.h"
#include "mainprogram/VxMDIBase.h"

#include <memory>

class QAction;
class QBoxLayout;
class QCheckBox;
class QCloseEvent;
class QFrame;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TMainWindowHost;
class TScriptBuilderDatabasePage;
class TScriptBuilderMapPage;
class TScriptBuilderPages;
class TScriptBuilderListPages;

class TfScriptBuilder : public TfVxMDI, private TScriptBuilderHost {
    Q_OBJECT
public:
    // Opens fileName, or the default project of the data folder when empty
    // (a new project, shown as the wizard).
    TfScriptBuilder(QMdiArea *area, TMainWindowHost &host, const QString &fileName);
    ~TfScriptBuilder() override;

    // Every path that saves, compiles, closes or turns the page stores what
    // is typed and not yet stored first, however it was reached.
    void CommitTypedText();
    bool Save() override;
    QString SaveAs() override;
    QAction *RoutedAction(TProjectCommand command) override;

    TScriptBuilder &State() { return *m_state; }
    // False when not even the default project opened: the window closes.
    bool Opened() const { return m_opened; }

    // The views and the walk through the pages.
    void SetViewType();
    void ShowWelcome(bool show);
    void btnNextClick();
    void btnBackClick();
    void actCloseAppExecute();
    void pcWizChange();
    // Makes the named page the current one.
    void ShowPage(const QString &page);
    // Shows every entry again (after a change of the state).
    void Refresh();

    void actBuildExecute();
    // The pickers of the Base Project page.
    void sbtnSelectCollectionClick();
    void sbtnBaseProjectClick();

    QPushButton *btnBack, *btnNext, *btnClose, *btnSave;
    QFrame *panWelcome, *panBitmap, *panWizardTop, *panNotes, *panBottom;
    QLabel *labWelcomeTop, *labWelcomeBody, *labWizHeader, *labWizDetail, *labNotes;
    QPlainTextEdit *memNotes;
    QCheckBox *chNotes;
    QTabWidget *pcWiz;
    // The Base Project page's picker, usable once a collection is chosen.
    QPushButton *sbtnBaseProject = nullptr;
    QListWidget *lbOptions;
    QAction *actBuild, *actCloseApp;
    // The lists placed on the pages.
    TScriptBuilderListPages &Lists() { return *m_lists; }
    // Under the text of the compile report.
    QFrame *panBuild;
    QPushButton *sbtnTest, *sbtnViewScript, *sbtnUpload;
    // The own widgets of the Map file and Database pages.
    TScriptBuilderMapPage *panMapFile = nullptr;
    TScriptBuilderDatabasePage *panDatabase = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void readBaseAgain();

private:
    // What the builder asks of the program, through the main window.
    QString DataFolder() const override;
    const TDeviceList *DeviceLibrary() const override;
    TModalResult ShowMessage(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons) override;
    QString ChooseSaveFile(const QString &title, const QString &filter, const QString &defaultExt) override;
    void AddMRUEntry(const QString &path) override;
    void OpenScriptFile(const QString &path, bool test) override;
    void ActivatePage(TBuilderControl page) override { ShowPage(page); }
    void BringToFront() override;
    void OpenFile(const QString &path) override;
    Tdm *DataModule() override;

    void addPickers(TBuilderControl page, QBoxLayout *layout);
    void refreshPickers();
    // A button that picks a file for an edit of a page, beside that edit.
    struct TFilePicker {
        TBuilderControl Page, Edit, Button;
        const char *Caption, *Title, *Filter, *Extension;
    };
    static const TFilePicker kFilePickers[];
    void addFilePicker(QBoxLayout *layout, const TFilePicker &picker);
    void addPageMemos(TBuilderControl page, QBoxLayout *layout);
    void readPageNotes(const QString &page);
    void addPagePanels(TBuilderControl page, QBoxLayout *layout);
    void chooseProject(const QString &button);
    void chooseField(const QString &button);
    void buildLayout();
    QWidget *buildTaskList();
    void buildPanelBuild();
    void fillTaskList();
    void taskChecked(int index);
    int stepFrom(int index, int direction) const;
    bool notesShown() const;
    void pageHeader(const QString &page);

    struct TChoosers;
    // A picker button of a page and the entry whose rules show and enable it:
    // its own row of the table, else the edit it fills.
    struct TPicker {
        QPushButton *Button;
        TBuilderControl Rules;
    };
    QList<TPicker> m_pickers;
    // The notes memos of single pages, beside the shared one.
    struct TShownMemo {
        QPlainTextEdit *Edit;
        QWidget *Panel;
        const TPageMemo *Def;
    };
    QList<TShownMemo> m_pageMemos;
    TMainWindowHost &m_host;
    TScriptBuilderHost &m_builderHost;
    std::unique_ptr<TScriptBuilder> m_state;
    std::unique_ptr<TChoosers> m_choosers;
    std::unique_ptr<TScriptBuilderPages> m_pages;
    // Declared after the builder: its views go before the builder's lists.
    std::unique_ptr<TScriptBuilderListPages> m_lists;
    bool m_opened = false;
    bool m_firstActivation = true;
    bool m_filling = false;
    bool m_compiling = false;
};

// Enters TfScriptBuilder as the window of script-builder projects in the
// main window's document registry.
void RegisterScriptBuilderWindows();
