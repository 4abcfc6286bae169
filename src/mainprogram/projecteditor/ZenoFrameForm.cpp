/*
 * Shows the project editor's state, a TZenoFrame, as one frame with tabs, wizard panels, notes and
 * actions, and feeds user input back into it. Input handlers write the new value into the state
 * entry and call the state's operation inside act, which then has Refresh copy the whole state to
 * the widgets. Widgets and entries are matched by object name, so a name must be set before
 * entryOf is used. While Refresh runs, m_refreshing keeps the widgets' own change signals from
 * being taken for user input. An operation may close the window and destroy the frame, so code
 * after it must check first.
 */
#include "mainprogram/projecteditor/ZenoFrameForm.h"

#include "Common/forms/QorMessageDlg.h"
#include "Common/project/EditorPages.h"
#include "Common/project/ZenoFrame.h"
#include "components/widgets/CBPageControlEx.h"
#include "components/widgets/HiddenLayouts.h"
#include "mainprogram/projecteditor/EditorPageArea.h"
#include "mainprogram/projecteditor/EditorPageRegistry.h"
#include "mainprogram/projecteditor/EditorTabRows.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QScreen>
#include <QShortcut>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextBrowser>
#include <QToolButton>
#include <QPointer>
#include <QVBoxLayout>

#include <array>

namespace {

// The order is that of the spVersion array: index 0 is the major number, index 3 the build number.
constexpr std::array kVersionSpins{ectl::spMajorVersion, ectl::spMinorVersion, ectl::spReleaseVersion,
                                   ectl::spBuildVersion};

// 30 December 1899, where the day numbers of the project files start.
QDateTime daysToDateTime(double days)
{
    // Day 0 is midnight at the start of 30 December 1899, and the fraction of a day number is the
    // time of day.
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    // A day has 86400000 milliseconds, and adding 0.5 before the cast rounds a positive value to
    // the nearest one. For example 2.5 gives 216000000 ms, which is noon on 1 January 1900.
    return epoch.addMSecs(qint64(days * 86400000.0 + 0.5));
}

// The object name is more than a label for these boxes: entryOf finds their state entry by it.
QLineEdit *namedEdit(TEditorControl name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    return edit;
}

} // namespace

// Actions come first because the pages and panels below connect to them and copy their texts. The
// final Refresh touches the widgets of every part, so it must stay after they have been created.
TfZenoFrame::TfZenoFrame(TZenoFrame &state, QWidget *parent)
    : QFrame(parent), m_state(state)
{
    setObjectName(QStringLiteral("fZenoFrame"));
    actNew = makeAction(ectl::actNew, QStringLiteral("&New"));
    actBuild = makeAction(ectl::actBuild, QStringLiteral("&Compile"));
    actSaveAndCompile = makeAction(ectl::actSaveAndCompile, QStringLiteral("Save an&d Compile"));
    actInspect = makeAction(ectl::actInspect, QStringLiteral("Inspect"));
    actAddToCollection =
        makeAction(ectl::actAddToCollection, QStringLiteral(" &Add Project file to a new Project Collection"));
    actUpdateCollection = makeAction(ectl::actUpdateCollection,
                                     QStringLiteral(" &Update this project in an existing Project Collection"));
    actTestInVDS = makeAction(ectl::actTestInVDS, QStringLiteral(" &Test this project in Vextron Development Suite"));
    actViewLogFile = makeAction(ectl::actViewLogFile, QStringLiteral("&View Log file"));
    actCloseApp = makeAction(ectl::actCloseApp, QStringLiteral("&Close"));
    actNew->setToolTip(QStringLiteral("New Zeno Project"));
    actSaveAndCompile->setToolTip(QStringLiteral("Save and Compile project to binary PRJ file"));
    actBuild->setToolTip(QStringLiteral("Compile project to binary PRJ file"));
    const std::pair<QAction *, std::function<void()>> commands[] = {
        {actNew, [this] { m_state.actNewExecute(); }},
        {actInspect, [this] { m_state.actInspectExecute(); }},
        {actAddToCollection, [this] { m_state.actAddToCollectionExecute(); }},
        {actUpdateCollection, [this] { m_state.actUpdateCollectionExecute(); }},
        {actTestInVDS, [this] { m_state.actTestInVDSExecute(); }},
        {actViewLogFile, [this] { m_state.actViewLogFileExecute(); }},
        {actCloseApp, [this] { m_state.actCloseAppExecute(); }},
    };
    // The command is copied into the lambda, since the table it comes from ends with the
    // constructor.
    for (const auto &[action, command] : commands)
        connect(action, &QAction::triggered, this, [this, command = command] { act(command); });
    connect(actBuild, &QAction::triggered, this, [this] { act([this] { m_state.actBuildExecute(); }); });
    // Triggering an action from a menu or a shortcut leaves the focus where it is, so it is moved
    // here before the compile reads the state. With the tabs hidden there is no page box to leave.
    connect(actSaveAndCompile, &QAction::triggered, this, [this] {
        // A box being edited stores its value as it loses the focus.
        if (pcWiz->isVisible())
            pcWiz->setFocus();
        act([this] { m_state.actSaveAndCompileExecute(); });
    });
    bindHost();

    panWizardTop = new QFrame;
    panWizardTop->setObjectName(ectl::panWizardTop);
    labWizHeader = new QLabel(QStringLiteral("Header Information"));
    labWizHeader->setObjectName(ectl::labWizHeader);
    QFont bold = labWizHeader->font();
    bold.setBold(true);
    labWizHeader->setFont(bold);
    labWizDetail = new QLabel(QStringLiteral("Enter the required data for the project header"));
    labWizDetail->setObjectName(ectl::labWizDetail);
    labWizDetail->setWordWrap(true);
    auto *topLayout = new QVBoxLayout(panWizardTop);
    topLayout->addWidget(labWizHeader);
    topLayout->addWidget(labWizDetail);

    pcWiz = new TCBPageControlEx;
    pcWiz->setObjectName(ectl::pcWiz);
    // Three pages are built by the frame itself and refreshed by its own methods. The others come
    // from the registry, which may supply a refresh closure with the widget; Refresh calls those
    // in tab order.
    for (const TEditorPage &page : EditorPages()) {
        QWidget *widget = nullptr;
        if (page.Name == ectl::tsOptions)
            widget = makeTasksPage();
        else if (page.Name == ectl::tsHeader)
            widget = makeHeaderPage();
        else if (page.Name == ectl::tsLast)
            widget = makeBuildPage();
        else {
            const TEditorPageRegistry::TPage made =
                TEditorPageRegistry::instance().Make(page.Name, QLatin1String(page.Caption), m_state);
            widget = made.Widget;
            if (made.Refresh)
                m_pageRefreshers << made.Refresh;
        }
        // Replaces whatever name the page gave itself. Refresh and pageChanged look up the page's
        // state entry by this name, so it must be the control name.
        widget->setObjectName(page.Name);
        m_pages.insert(page.Name, widget);
        pcWiz->addTab(widget, QLatin1String(page.Caption));
    }
    // Connected after the tabs are in, because adding the first tab already sends currentChanged
    // and no page has been chosen by the user at that point.
    connect(pcWiz, &QTabWidget::currentChanged, this, &TfZenoFrame::pageChanged);
    // The tabs wrap into rows rather than scroll.
    tabRows = new TEditorTabRows(*pcWiz);

    panWelcome = makeWelcomePanel();

    panNotes = new QFrame;
    panNotes->setObjectName(ectl::panNotes);
    memNotes = new QPlainTextEdit;
    memNotes->setObjectName(ectl::memNotes);
    // Lets eventFilter store the notes when the memo loses the focus.
    memNotes->installEventFilter(this);
    auto *notesLayout = new QVBoxLayout(panNotes);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    notesLayout->addWidget(new QLabel(QStringLiteral("Notes:")));
    notesLayout->addWidget(memNotes);
    memNotes->setMaximumHeight(80);

    panWizardButtons = new QFrame;
    panWizardButtons->setObjectName(ectl::panWizardButtons);
    btnBack = new QPushButton(QStringLiteral("< &Back"));
    btnBack->setObjectName(ectl::btnBack);
    btnNext = new QPushButton(QStringLiteral("&Next >"));
    btnNext->setObjectName(ectl::btnNext);
    btnClose = new QPushButton(QStringLiteral("&Close"));
    btnClose->setObjectName(ectl::btnClose);
    auto *buttons = new QHBoxLayout(panWizardButtons);
    buttons->addStretch();
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnClose);
    connect(btnNext, &QPushButton::clicked, this, [this] { act([this] { m_state.btnNextClick(); }); });
    connect(btnBack, &QPushButton::clicked, this, [this] { act([this] { m_state.btnBackClick(); }); });
    // Goes through the action, so the button and the Close command take the same path.
    connect(btnClose, &QPushButton::clicked, actCloseApp, &QAction::trigger);

    tbVDS = new QToolButton;
    tbVDS->setObjectName(ectl::tbVDS);
    tbVDS->setText(m_state.S(ectl::tbVDS).Caption);
    tbVDS->setToolTip(QStringLiteral("Save and compile the project, then test it in Vextron Development Suite"));
    connect(tbVDS, &QToolButton::clicked, this, [this] {
        // A box being edited stores its value as it loses the focus.
        tbVDS->setFocus();
        act([this] { m_state.tbVDSClick(); });
    });
    auto *tools = new QHBoxLayout;
    tools->setContentsMargins(0, 0, 0, 0);
    tools->addStretch();
    tools->addWidget(tbVDS);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panWizardTop);
    layout->addLayout(tools);
    layout->addWidget(tabRows);
    // Wraps the tabs in a scrolling area. Refresh has to show or hide this area along with pcWiz,
    // or an empty area would keep its share of the height.
    pageArea = ScrolledPages(*pcWiz);
    layout->addWidget(pageArea, 1);
    // Has the same stretch as the page area, so whichever of the two is shown fills the middle of
    // the frame.
    layout->addWidget(panWelcome, 1);
    layout->addWidget(panNotes);
    layout->addWidget(panWizardButtons);

    auto *debugKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), this);
    // Works while the focus is in this frame or one of its children, not in the rest of the
    // application.
    debugKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(debugKey, &QShortcut::activated, this, [this] { act([this] { m_state.FormKeyDown('D', true, true); }); });
    // Belongs to no layout here: it is the extra part handed to the report box. The report
    // callback set in bindHost reads panBuild when it is called, which is why the panel may be
    // created this late.
    panBuild = makeBuildPanel();
    Refresh();
}

// Fills the callbacks through which the state reaches its window. They capture this frame, so the
// state must not call them after the frame is gone.
void TfZenoFrame::bindHost()
{
    // Refreshing the actions first also updates the buttons on panBuild, because they follow their
    // actions, so the box opens with the right ones enabled.
    m_state.OnBuildReport = [this](const QString &report) {
        refreshActions();   // the compile has just decided what its buttons may do
        CustomMB(report, mtInformation, panBuild, false);
    };
    m_state.OnHideReport = [] { HideCustomMB(); };
    // A host that closes itself binds this first.
    if (!m_state.OnCloseHost)
        m_state.OnCloseHost = [this] {
            // Looked up at closing time, since the frame may be placed in its window only after
            // construction.
            if (QWidget *host = hostWindow())
                host->close();
        };
}

// Finds the window to close or resize: the nearest MDI sub-window above the frame, otherwise the
// top-level window. Returns null when the frame has no window but itself, and the callers check
// for that.
QWidget *TfZenoFrame::hostWindow() const
{
    // In the main window the host is the document's sub-window: window()
    // would be the main window itself.
    for (QWidget *up = parentWidget(); up; up = up->parentWidget())
        if (auto *document = qobject_cast<QMdiSubWindow *>(up))
            return document;
    return window() != this ? window() : nullptr;
}

// Makes a push button that triggers an action and follows its enabled state. Visibility and text
// are not followed, so the caption given here stays.
QPushButton *TfZenoFrame::actionButton(QAction *action, const QString &caption, const QString &name)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    button->setEnabled(action->isEnabled());
    // The button is the context object, so the connection ends with it and the lambda's pointer is
    // not used afterwards.
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return button;
}

QFrame *TfZenoFrame::makeBuildPanel()
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("panBuild"));
    panel->setMinimumWidth(333);
    auto *options = new QGroupBox(QStringLiteral("Options:"), panel);
    auto *buttons = new QVBoxLayout(options);
    const std::pair<QAction *, QString> rows[] = {
        {actTestInVDS, actTestInVDS->text()},
        {actUpdateCollection, actUpdateCollection->text()},
        {actAddToCollection, actAddToCollection->text()},
        {actViewLogFile, QStringLiteral(" &View Log file")},
    };
    // Cutting the first three letters drops the act prefix: an action named actTestInVDS gets a
    // button named btnBuildTestInVDS.
    for (const auto &[action, caption] : rows)
        buttons->addWidget(actionButton(action, caption, QStringLiteral("btnBuild") + action->objectName().mid(3)));
    (new QVBoxLayout(panel))->addWidget(options);
    // Without this the panel would appear with its parent, on top of the frame's own content.
    panel->hide();
    // No layout of the frame sizes this panel, so it is given its size here.
    panel->adjustSize();
    return panel;
}

TfZenoFrame::~TfZenoFrame() = default;

// The object name lets refreshActions find the entry that enables and shows the action, and adding
// the action to the frame makes its shortcut work there.
QAction *TfZenoFrame::makeAction(TEditorControl name, const QString &caption)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    addAction(action);
    return action;
}

// The one path for user input that changes the state: run the operation, refresh the view, then
// move the focus if the operation asked for it.
void TfZenoFrame::act(const std::function<void()> &operation)
{
    // Cleared first, so that a request left over from an earlier operation cannot move the focus
    // now.
    m_state.FFocusControl.reset();
    // On false neither the members nor m_state may be touched, so this return has to stay directly
    // after the call.
    if (!RunAndRefresh(operation))
        return;
    // The unique id is the one focus request answered here; a disabled box is skipped because it
    // cannot take the focus.
    if (m_state.FFocusControl == ectl::edUniqueId && edUniqueId->isEnabled())
        edUniqueId->setFocus();
}

// False when the window closed while the operation or a notice ran: the
// frame and its state are gone then.
bool TfZenoFrame::RunAndRefresh(const std::function<void()> &operation)
{
    // A QPointer turns null when the frame is destroyed. The lambda and the return value both test
    // this local copy, so neither reads a member of a deleted frame.
    const QPointer<TfZenoFrame> alive(this);
    m_state.RunThenRefresh(operation, [alive] {
        if (alive)
            alive->Refresh();
    });
    return !alive.isNull();
}

// Runs the state's own show step and refreshes before looking at edUniqueId, because the read-only
// and visible checks should see the box as that step left it.
void TfZenoFrame::FormShow()
{
    if (!RunAndRefresh([this] { m_state.FormShow(); }))
        return;
    if (!edUniqueId->isReadOnly() && edUniqueId->isVisible())
        edUniqueId->setFocus();
}

QWidget *TfZenoFrame::makeTasksPage()
{
    auto *page = new QWidget;
    lbOptions = new QListWidget;
    lbOptions->setObjectName(QStringLiteral("lbOptions"));
    (new QVBoxLayout(page))->addWidget(lbOptions);
    // The row number in the list is also the index into the state's task list; refreshTasks keeps
    // the two in step.
    connect(lbOptions, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        const int index = lbOptions->row(item);
        act([this, index] { m_state.lbOptionsDblClick(index); });
    });
    connect(lbOptions, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // itemChanged is sent for changes made by code as well, so a refresh must not be taken for
        // the user's tick.
        if (m_refreshing)
            return;
        const int index = lbOptions->row(item);
        // The item is read inside the operation, before the refresh that follows can remove rows
        // from the list.
        act([this, index, item] {
            m_state.lbOptions[index].Checked = item->checkState() == Qt::Checked;
            m_state.lbOptionsClickCheck(index);
        });
    });
    return page;
}

void TfZenoFrame::bindEdit(QLineEdit *edit, TEditorControl name, const std::function<void(const QString &)> &handler)
{
    // textEdited is sent for typing but not for setText, so refreshHeader can fill the box without
    // coming back here. Each keystroke therefore stores the text, calls the handler and refreshes
    // the frame.
    connect(edit, &QLineEdit::textEdited, this, [this, name, handler](const QString &text) {
        act([this, name, handler, text] {
            m_state.S(name).Text = text;
            handler(name);
        });
    });
}

// Makes a check box for the header page, with the caption read once from its entry. It listens to
// clicked, which setChecked does not send, so this needs no m_refreshing test.
QCheckBox *TfZenoFrame::headerCheck(TEditorControl name)
{
    auto *box = new QCheckBox(m_state.S(name).Caption);
    box->setObjectName(name);
    connect(box, &QCheckBox::clicked, this, [this, name](bool checked) {
        act([this, name, checked] {
            // Stored before the call, so that edHeaderChange finds the new tick in the entry.
            m_state.S(name).Checked = checked;
            m_state.edHeaderChange(name);
        });
    });
    return box;
}

// Gives the state entry behind a widget or action. The object name must be one that Controls
// knows, because the result of the search is used without a test.
const TSettingEntry &TfZenoFrame::entryOf(const QObject *widget) const
{
    return m_state.S(m_state.Controls.Find(widget->objectName()).value());
}

QWidget *TfZenoFrame::makeHeaderPage()
{
    auto *page = new QWidget;
    const auto header = [this](const QString &sender) { m_state.edHeaderChange(sender); };
    edUniqueId = namedEdit(ectl::edUniqueId);
    edProjName = namedEdit(ectl::edProjName);
    edAuthor = namedEdit(ectl::edAuthor);
    edComments = namedEdit(ectl::edComments);
    edProjVersion = namedEdit(ectl::edProjVersion);
    // Shows the version as text and is left out of the bindings below, so it is filled by
    // refreshHeader alone.
    edProjVersion->setReadOnly(true);
    edBuildDate = namedEdit(ectl::edBuildDate);
    edAppendCustom = namedEdit(ectl::edAppendCustom);
    // Pairs each box with its control, so one loop connects them all to the same header handler.
    for (auto [edit, name] : {std::pair{edUniqueId, ectl::edUniqueId}, std::pair{edProjName, ectl::edProjName},
                              std::pair{edAuthor, ectl::edAuthor}, std::pair{edComments, ectl::edComments},
                              std::pair{edBuildDate, ectl::edBuildDate},
                              std::pair{edAppendCustom, ectl::edAppendCustom}})
        bindEdit(edit, name, header);

    dtCreationDate = new QDateTimeEdit;
    dtCreationDate->setObjectName(ectl::dtCreationDate);
    dtCreationDate->setCalendarPopup(true);
    connect(dtCreationDate, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &moment) {
        // Unlike textEdited, this signal is also sent when refreshHeader sets the date, hence the
        // test.
        if (m_refreshing)
            return;
        act([this, moment] {
            // The state keeps a day number, which refreshHeader turns back into a date with
            // daysToDateTime.
            m_state.S(ectl::dtCreationDate).Value = TZenoFrame::DateTimeToDays(moment);
            m_state.edHeaderChange(ectl::dtCreationDate);
        });
    });

    auto *versions = new QHBoxLayout;
    for (int i = 0; i < int(kVersionSpins.size()); ++i) {
        const TEditorControl name = ControlAt(kVersionSpins, i);
        spVersion[i] = new QSpinBox;
        spVersion[i]->setObjectName(name);
        // Limits a version part to what fits in 16 unsigned bits.
        spVersion[i]->setRange(0, 65535);
        versions->addWidget(spVersion[i]);
        // valueChanged comes with the arrow keys, typing and code alike, so changes made during a
        // refresh are dropped. The control name is captured by value because it differs for each
        // of the four boxes.
        connect(spVersion[i], &QSpinBox::valueChanged, this, [this, name](int value) {
            if (m_refreshing)
                return;
            act([this, name, value] {
                m_state.S(name).SetValue(value);
                m_state.spVersionChange(name);
            });
        });
    }
    versions->addWidget(edProjVersion);

    chAutoInc = headerCheck(ectl::chAutoInc);
    chEmbedBuildDate = headerCheck(ectl::chEmbedBuildDate);
    chAppendDate = headerCheck(ectl::chAppendDate);
    chAppendVersion = headerCheck(ectl::chAppendVersion);
    chAppendCustom = headerCheck(ectl::chAppendCustom);

    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("Unique Id:"), edUniqueId);
    form->addRow(QStringLiteral("Project Name:"), edProjName);
    form->addRow(QStringLiteral("Author:"), edAuthor);
    form->addRow(QStringLiteral("Comments:"), edComments);
    form->addRow(QStringLiteral("Creation Date:"), dtCreationDate);
    form->addRow(QStringLiteral("Version:"), versions);
    form->addRow(chAutoInc);
    form->addRow(chEmbedBuildDate);
    // The check box takes the label's place in the row, with the box it belongs to beside it.
    form->addRow(chAppendDate, edBuildDate);
    form->addRow(chAppendVersion);
    form->addRow(chAppendCustom, edAppendCustom);
    return page;
}

QWidget *TfZenoFrame::makeBuildPage()
{
    auto *page = new QWidget;
    btnBuild = new QPushButton(QStringLiteral(" Compile/Build project to a project object file (*.prj)"));
    btnBuild->setObjectName(QStringLiteral("btnBuild"));
    // Clicking triggers the action, so compiling from this page runs the same handler as the
    // command. A disabled action ignores the trigger.
    connect(btnBuild, &QPushButton::clicked, actBuild, &QAction::trigger);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(btnBuild);
    layout->addStretch();
    return page;
}

// Builds the panel used at the wizard's start and end. The heading, body and visibility of the
// finish buttons are filled in by refreshWelcome.
QFrame *TfZenoFrame::makeWelcomePanel()
{
    auto *panel = new QFrame;
    panel->setObjectName(ectl::panWelcome);
    labWelcomeTop = new QLabel;
    labWelcomeTop->setObjectName(ectl::labWelcomeTop);
    QFont title = labWelcomeTop->font();
    title.setBold(true);
    // Four points above the default font, so the heading grows with the user's setting.
    title.setPointSize(title.pointSize() + 4);
    labWelcomeTop->setFont(title);
    reWelcomeBody = new QTextBrowser;
    reWelcomeBody->setObjectName(QStringLiteral("reWelcomeBody"));
    panFinish = new QFrame;
    panFinish->setObjectName(ectl::panFinish);
    auto *finish = new QVBoxLayout(panFinish);
    const std::pair<QAction *, QString> rows[] = {
        {actViewLogFile, QStringLiteral("  &View Log file")},
        {actAddToCollection, actAddToCollection->text()},
        {actUpdateCollection, QStringLiteral("  &Update this project in an existing Project Collection")},
        {actTestInVDS, actTestInVDS->text()},
    };
    // The action's full name is kept here, so these buttons have other names than those on
    // panBuild for the same actions.
    for (const auto &[action, caption] : rows)
        finish->addWidget(actionButton(action, caption, QStringLiteral("btn") + action->objectName()));
    sbtnSave = new QPushButton(QStringLiteral(" &Save Programming Project source file (*.zeno)"));
    sbtnSave->setObjectName(ectl::sbtnSave);
    connect(sbtnSave, &QPushButton::clicked, this, [this] { act([this] { m_state.btnSaveClick(); }); });
    finish->addWidget(sbtnSave);
    // Connected straight to the action and not made by actionButton, so this button does not
    // follow the action's enabled state.
    auto *compile = new QPushButton(QStringLiteral(" Compile/Build project to a project object file (*.prj)"));
    compile->setObjectName(QStringLiteral("btnFinishBuild"));
    connect(compile, &QPushButton::clicked, actBuild, &QAction::trigger);
    finish->addWidget(compile);

    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(labWelcomeTop);
    layout->addWidget(reWelcomeBody, 1);
    layout->addWidget(panFinish);
    return panel;
}

bool TfZenoFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Notes are stored as a whole when the memo loses the focus, not on each keystroke. The event
    // is passed on afterwards, so the memo still handles it.
    if (watched == memNotes && event->type() == QEvent::FocusOut) {
        act([this] {
            m_state.S(ectl::memNotes).Text = memNotes->toPlainText();
            m_state.memNotesChange();
        });
    }
    return QFrame::eventFilter(watched, event);
}

void TfZenoFrame::pageChanged(int index)
{
    // Refresh selects the active page itself, which sends this signal too; an index below zero
    // means there is no current tab.
    if (m_refreshing || index < 0)
        return;
    // Notes typed on the page being left are kept first.
    if (memNotes->hasFocus()) {
        // FActivePage still names the old page here, so the text goes to the page it was typed
        // for. This does not use act, because its refresh would select the old tab again before
        // the new page has been read.
        m_state.S(ectl::memNotes).Text = memNotes->toPlainText();
        m_state.memNotesChange();
    }
    // Read before act runs, since the refresh inside it can change the current tab.
    const TEditorControl page = m_state.Controls.Find(pcWiz->widget(index)->objectName()).value();
    act([this, page] {
        // The state may refuse the change. FActivePage then keeps the old page, and the refresh
        // that follows puts the tabs back on it.
        if (!m_state.pcWizChanging())
            return;
        m_state.FActivePage = page;
        m_state.pcWizChange();
    });
    // The memo shows the new page's note, also while it keeps the focus.
    memNotes->setPlainText(m_state.S(ectl::memNotes).Text);
}

// Copies the state into the widgets and never the other way round. The flag set here makes the
// change handlers ignore what this method does to their widgets.
void TfZenoFrame::Refresh()
{
    m_refreshing = true;
    const auto entry = [this](TEditorControl name) -> const TSettingEntry & { return m_state.S(name); };
    // The page control's own tabs stay hidden because tabRows shows them in rows instead.
    pcWiz->SetTabsVisible(false);
    for (int i = 0; i < pcWiz->count(); ++i) {
        const TSettingEntry &page = entryOf(pcWiz->widget(i));
        pcWiz->setTabVisible(i, page.Shown);
        // Pages named after the device's areas (NVR on Sigma devices) take the name the state gives.
        if (!page.Caption.isEmpty() && pcWiz->tabText(i) != page.Caption)
            pcWiz->setTabText(i, page.Caption);
        pcWiz->widget(i)->setEnabled(page.Enabled);
        TCBPageControlEx::SetHelpContext(pcWiz->widget(i), page.HelpContext);
    }
    // Selected after the loop, since hiding the current tab makes the tab widget move to another
    // one. An active page without a widget leaves the selection alone.
    if (QWidget *active = Page(m_state.FActivePage))
        pcWiz->setCurrentWidget(active);
    pcWiz->setVisible(entry(ectl::pcWiz).Shown);
    pageArea->setVisible(entry(ectl::pcWiz).Shown);
    // Comes after the loop so that the rows are built from the final captions and visible tabs.
    tabRows->Refresh();
    // In wizard mode the user moves with Back and Next, so the tab rows are hidden there.
    tabRows->setVisible(entry(ectl::pcWiz).Shown && !m_state.FWizardMode);
    applyViewSizes();
    panWizardTop->setVisible(entry(ectl::panWizardTop).Shown && m_state.FWizardMode);
    const QString &header = entry(ectl::labWizHeader).Caption;
    const QString &detail = entry(ectl::labWizDetail).Caption;
    // An empty caption in the state means no change: the label keeps the text it already shows.
    labWizHeader->setText(header.isEmpty() ? labWizHeader->text() : header);
    labWizDetail->setText(detail.isEmpty() ? labWizDetail->text() : detail);
    panWelcome->setVisible(entry(ectl::panWelcome).Shown);
    panWizardButtons->setVisible(entry(ectl::panWizardButtons).Shown);
    tbVDS->setVisible(entry(ectl::tbVDS).Shown);
    tbVDS->setEnabled(entry(ectl::tbVDS).Enabled);
    btnNext->setEnabled(entry(ectl::btnNext).Enabled);
    btnBack->setEnabled(entry(ectl::btnBack).Enabled);
    if (!entry(ectl::btnClose).Caption.isEmpty())
        btnClose->setText(entry(ectl::btnClose).Caption);
    panNotes->setVisible(entry(ectl::panNotes).Shown);
    // Replacing the text while the user is typing would lose the unsaved notes and the cursor
    // position.
    if (!memNotes->hasFocus())
        memNotes->setPlainText(entry(ectl::memNotes).Text);
    refreshActions();
    // The caption is the hosting window's: the Project Builder's document
    // window inside Vextools, not the main window around it.
    if (!m_state.FCaption.isEmpty() && parentWidget())
        parentWidget()->setWindowTitle(m_state.FCaption);
    refreshWelcome();
    refreshTasks();
    refreshHeader();
    // Runs while m_refreshing is still set, after the frame's own pages are up to date.
    for (const auto &refresh : m_pageRefreshers)
        refresh();
    // The pages not showing (here or borrowed by the development suite) size
    // their windows with the parts the refresh left them.
    for (QWidget *page : std::as_const(m_pages))
        RemeasureHiddenLayouts(page);
    // Any new way out of this method must also clear the flag, or later edits would be ignored.
    m_refreshing = false;
}

// Also called on its own when a build report arrives, outside a full refresh. Changing an action
// sends its changed signal, which is how the buttons made by actionButton get their state.
void TfZenoFrame::refreshActions()
{
    for (QAction *action : {actNew, actBuild, actSaveAndCompile, actInspect, actAddToCollection, actUpdateCollection,
                            actTestInVDS, actViewLogFile, actCloseApp}) {
        const TSettingEntry &e = entryOf(action);
        action->setEnabled(e.Enabled);
        action->setVisible(e.Shown);
    }
}

void TfZenoFrame::refreshWelcome()
{
    labWelcomeTop->setText(m_state.S(ectl::labWelcomeTop).Caption);
    QString html;
    for (const auto &[line, bold] : m_state.WelcomeBody) {
        // Escaping comes before the line breaks are put in; the other way round the break tags
        // would be escaped too and show as text.
        const QString text = line.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
        // The non-breaking space at the end gives a paragraph some content, so an empty line still
        // takes up its height.
        html += QStringLiteral("<p style=\"margin:0\">") + (bold ? QStringLiteral("<b>") + text + QStringLiteral("</b>") : text)
            + QStringLiteral("&nbsp;</p>");
    }
    reWelcomeBody->setHtml(html);
    panFinish->setVisible(m_state.S(ectl::panFinish).Shown);
}

// Updates the rows in place instead of clearing the list, which keeps the selection and the scroll
// position. With 5 rows and 3 tasks the last two rows go and three are reused; with 2 rows and 4
// tasks two are added.
void TfZenoFrame::refreshTasks()
{
    // Holds back itemChanged while captions, flags and ticks are set below.
    const QSignalBlocker blocker(lbOptions);
    // Counts down from the end, so the remaining rows keep their index. takeItem gives up
    // ownership, hence the delete.
    while (lbOptions->count() > m_state.lbOptions.size())
        delete lbOptions->takeItem(lbOptions->count() - 1);
    for (qsizetype i = 0; i < m_state.lbOptions.size(); ++i) {
        const TTaskItem &task = m_state.lbOptions[i];
        // Creating an item with the list as its parent also appends it, so its row equals i.
        QListWidgetItem *item = i < lbOptions->count() ? lbOptions->item(int(i)) : new QListWidgetItem(lbOptions);
        item->setText(task.Caption);
        // Without the enabled flag the item is greyed and cannot be ticked, but its tick still
        // shows.
        item->setFlags(task.Enabled ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable
                                    : Qt::ItemIsUserCheckable);
        item->setCheckState(task.Checked ? Qt::Checked : Qt::Unchecked);
    }
}

void TfZenoFrame::refreshHeader()
{
    const auto show = [this](QLineEdit *edit) {
        const TSettingEntry &e = entryOf(edit);
        // Setting the text moves the cursor to the end. This runs after each typed letter, so
        // without the test an edit in the middle of a text would jump.
        if (edit->text() != e.Text)
            edit->setText(e.Text);
        edit->setEnabled(e.Enabled);
        edit->setToolTip(e.Hint);
    };
    for (QLineEdit *edit : {edUniqueId, edProjName, edAuthor, edComments, edProjVersion, edBuildDate, edAppendCustom})
        show(edit);
    for (QCheckBox *box : {chAutoInc, chEmbedBuildDate, chAppendDate, chAppendVersion, chAppendCustom}) {
        const TSettingEntry &e = entryOf(box);
        box->setChecked(e.Checked);
        box->setEnabled(e.Enabled);
        box->setVisible(e.Shown);
    }
    // The spin box keeps the value within its range: an entry of 70000 shows as 65535. As
    // m_refreshing is set, the state's own number is not changed by that.
    for (QSpinBox *spin : spVersion)
        spin->setValue(int(entryOf(spin).Value));
    dtCreationDate->setDateTime(daysToDateTime(m_state.S(ectl::dtCreationDate).Value));
}

// Sizes the hosting window when the view switches between wizard and tabs. Refresh calls this
// every time, but it acts once per switch, so a size the user has chosen since then is kept.
void TfZenoFrame::applyViewSizes()
{
    const bool wizard = m_state.FWizardMode;
    QWidget *host = hostWindow();
    // Without a host nothing is recorded, so a later refresh tries again once the frame sits in a
    // window.
    if (m_sizedForWizard == int(wizard) || host == nullptr)
        return;
    m_sizedForWizard = int(wizard);
    if (!wizard) {
        // Lifts the wizard's minimum; the current size is left as it is.
        host->setMinimumSize(0, 0);
        return;
    }
    // The wizard's window: tall enough for its pages and the notes.
    const int height = m_state.S(ectl::panNotes).Shown ? 505 : 450;
    host->setMinimumHeight(height);
    const QScreen *screen = host->screen();
    // A screen 1080 pixels high gets a window 600 high with its width unchanged. On one 720 high,
    // or when the window is maximised, the minimum height of 505 or 450 is all that is asked for.
    if (screen && screen->geometry().height() > 767 && !host->isMaximized())
        host->resize(host->width(), 600);
}
