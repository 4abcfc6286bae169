#pragma once
// TfZenoFrame: the view of the project editor (TZenoFrame). It shows the
// editor's pages in the wizard or the tabbed view, the welcome and finish
// panel, the wizard header and buttons and the notes memo; it builds the
// Tasks, Header Info and Build pages itself and takes every other page from
// the page registry. Every user action goes to the state, and the view then
// mirrors the state's entries again.

#include "Common/project/EditorControls.h"

#include <QFrame>
#include <QHash>

#include <functional>

class QAction;
class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTextBrowser;
class QToolButton;
class TCBPageControlEx;
class TEditorTabRows;
class TZenoFrame;

class TfZenoFrame : public QFrame
{
    Q_OBJECT

public:
    // The state must outlive the view.
    explicit TfZenoFrame(TZenoFrame &state, QWidget *parent = nullptr);
    ~TfZenoFrame() override;

    TZenoFrame &State() const { return m_state; }

    // The host's show: loads through the state, then shows what it holds.
    void FormShow();
    // Mirrors the state's entries into the widgets.
    void Refresh();
    // Runs a state operation, the notices of a load it starts held back, then
    // shows the state and those notices; false when the window closed meanwhile.
    bool RunAndRefresh(const std::function<void()> &operation);

    // The widget of a page by its name (tsHeader, tsFlash, ...).
    QWidget *Page(TEditorControl name) const { return m_pages.value(name); }

    TCBPageControlEx *pcWiz = nullptr;
    QScrollArea *pageArea = nullptr;
    // The tabbed view's tabs, in rows.
    TEditorTabRows *tabRows = nullptr;
    // The build panel the PASS report holds.
    QFrame *panBuild = nullptr;
    QFrame *panWizardTop = nullptr;
    QLabel *labWizHeader = nullptr;
    QLabel *labWizDetail = nullptr;
    QFrame *panWelcome = nullptr;
    QLabel *labWelcomeTop = nullptr;
    QTextBrowser *reWelcomeBody = nullptr;
    QFrame *panFinish = nullptr;
    QFrame *panNotes = nullptr;
    QPlainTextEdit *memNotes = nullptr;
    QFrame *panWizardButtons = nullptr;
    QPushButton *btnBack = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *sbtnSave = nullptr;
    // Save, compile and test in the development suite in one click.
    QToolButton *tbVDS = nullptr;

    // Tasks page.
    QListWidget *lbOptions = nullptr;
    // Header Info page.
    QLineEdit *edUniqueId = nullptr;
    QLineEdit *edProjName = nullptr;
    QLineEdit *edAuthor = nullptr;
    QLineEdit *edComments = nullptr;
    QDateTimeEdit *dtCreationDate = nullptr;
    QSpinBox *spVersion[4] = {};
    QLineEdit *edProjVersion = nullptr;
    QCheckBox *chAutoInc = nullptr;
    QCheckBox *chEmbedBuildDate = nullptr;
    QCheckBox *chAppendDate = nullptr;
    QLineEdit *edBuildDate = nullptr;
    QCheckBox *chAppendVersion = nullptr;
    QCheckBox *chAppendCustom = nullptr;
    QLineEdit *edAppendCustom = nullptr;
    // Build page.
    QPushButton *btnBuild = nullptr;

    QAction *actNew = nullptr;
    QAction *actBuild = nullptr;
    QAction *actSaveAndCompile = nullptr;
    QAction *actInspect = nullptr;
    QAction *actAddToCollection = nullptr;
    QAction *actUpdateCollection = nullptr;
    QAction *actTestInVDS = nullptr;
    QAction *actViewLogFile = nullptr;
    QAction *actCloseApp = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bindHost();
    // The window the frame fills: its document window in the main window.
    QWidget *hostWindow() const;
    QFrame *makeBuildPanel();
    // A button that runs the action and follows its enabled state.
    QPushButton *actionButton(QAction *action, const QString &caption, const QString &name);
    void applyViewSizes();
    QWidget *makeTasksPage();
    QWidget *makeHeaderPage();
    QWidget *makeBuildPage();
    QFrame *makeWelcomePanel();
    QAction *makeAction(TEditorControl name, const QString &caption);
    void bindEdit(QLineEdit *edit, TEditorControl name, const std::function<void(const QString &)> &handler);
    // A check box of the Header Info page, its caption from its entry.
    QCheckBox *headerCheck(TEditorControl name);
    // The entry of a widget named after its control.
    const TSettingEntry &entryOf(const QObject *widget) const;
    // Runs a state operation and shows the state afterwards.
    void act(const std::function<void()> &operation);
    void refreshHeader();
    void refreshTasks();
    void refreshWelcome();
    void refreshActions();
    void pageChanged(int index);

    TZenoFrame &m_state;
    QHash<QString, QWidget *> m_pages;
    QList<std::function<void()>> m_pageRefreshers;
    bool m_refreshing = false;
    int m_sizedForWizard = -1;
};
