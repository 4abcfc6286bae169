#include "mainprogram/projecteditor/ZenoFrameForm.h"

#include "Common/forms/QorMessageDlg.h"
#include "Common/project/EditorPages.h"
#include "Common/project/ZenoFrame.h"
#include "components/widgets/CBPageControlEx.h"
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
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

const char *const kVersionSpins[] = {"spMajorVersion", "spMinorVersion", "spReleaseVersion", "spBuildVersion"};

// 30 December 1899, where the day numbers of the project files start.
QDateTime daysToDateTime(double days)
{
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    return epoch.addMSecs(qint64(days * 86400000.0 + 0.5));
}

QLineEdit *namedEdit(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QCheckBox *namedCheck(const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

TfZenoFrame::TfZenoFrame(TZenoFrame &state, QWidget *parent)
    : QFrame(parent), m_state(state)
{
    setObjectName(QStringLiteral("fZenoFrame"));
    actNew = makeAction("actNew", QStringLiteral("&New"));
    actBuild = makeAction("actBuild", QStringLiteral("&Compile"));
    actSaveAndCompile = makeAction("actSaveAndCompile", QStringLiteral("Save an&d Compile"));
    actInspect = makeAction("actInspect", QStringLiteral("Inspect"));
    actAddToCollection = makeAction("actAddToCollection", QStringLiteral(" &Add Project file to a new Project Collection"));
    actUpdateCollection = makeAction("actUpdateCollection",
                                     QStringLiteral(" &Update this project in an existing Project Collection"));
    actTestInVDS = makeAction("actTestInVDS", QStringLiteral(" &Test this project in Vextron Development Suite"));
    actViewLogFile = makeAction("actViewLogFile", QStringLiteral("&View Log file"));
    actCloseApp = makeAction("actCloseApp", QStringLiteral("&Close"));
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
    for (const auto &[action, command] : commands)
        connect(action, &QAction::triggered, this, [this, command = command] { act(command); });
    connect(actBuild, &QAction::triggered, this, [this] { act([this] { m_state.actBuildExecute(); }); });
    connect(actSaveAndCompile, &QAction::triggered, this, [this] {
        // A box being edited stores its value as it loses the focus.
        if (pcWiz->isVisible())
            pcWiz->setFocus();
        act([this] { m_state.actSaveAndCompileExecute(); });
    });
    bindHost();

    panWizardTop = new QFrame;
    panWizardTop->setObjectName(QStringLiteral("panWizardTop"));
    labWizHeader = new QLabel(QStringLiteral("Header Information"));
    labWizHeader->setObjectName(QStringLiteral("labWizHeader"));
    QFont bold = labWizHeader->font();
    bold.setBold(true);
    labWizHeader->setFont(bold);
    labWizDetail = new QLabel(QStringLiteral("Enter the required data for the project header"));
    labWizDetail->setObjectName(QStringLiteral("labWizDetail"));
    labWizDetail->setWordWrap(true);
    auto *topLayout = new QVBoxLayout(panWizardTop);
    topLayout->addWidget(labWizHeader);
    topLayout->addWidget(labWizDetail);

    pcWiz = new TCBPageControlEx;
    pcWiz->setObjectName(QStringLiteral("pcWiz"));
    for (const TEditorPage &page : EditorPages()) {
        const QString name = QLatin1String(page.Name);
        QWidget *widget = nullptr;
        if (name == QLatin1String("tsOptions"))
            widget = makeTasksPage();
        else if (name == QLatin1String("tsHeader"))
            widget = makeHeaderPage();
        else if (name == QLatin1String("tsLast"))
            widget = makeBuildPage();
        else {
            const TEditorPageRegistry::TPage made =
                TEditorPageRegistry::instance().Make(name, QLatin1String(page.Caption), m_state);
            widget = made.Widget;
            if (made.Refresh)
                m_pageRefreshers << made.Refresh;
        }
        widget->setObjectName(name);
        m_pages.insert(name, widget);
        pcWiz->addTab(widget, QLatin1String(page.Caption));
    }
    connect(pcWiz, &QTabWidget::currentChanged, this, &TfZenoFrame::pageChanged);
    // The tabs wrap into rows rather than scroll.
    tabRows = new TEditorTabRows(*pcWiz);

    panWelcome = makeWelcomePanel();

    panNotes = new QFrame;
    panNotes->setObjectName(QStringLiteral("panNotes"));
    memNotes = new QPlainTextEdit;
    memNotes->setObjectName(QStringLiteral("memNotes"));
    memNotes->installEventFilter(this);
    auto *notesLayout = new QVBoxLayout(panNotes);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    notesLayout->addWidget(new QLabel(QStringLiteral("Notes:")));
    notesLayout->addWidget(memNotes);
    memNotes->setMaximumHeight(80);

    panWizardButtons = new QFrame;
    panWizardButtons->setObjectName(QStringLiteral("panWizardButtons"));
    btnBack = new QPushButton(QStringLiteral("< &Back"));
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnNext = new QPushButton(QStringLiteral("&Next >"));
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnClose = new QPushButton(QStringLiteral("&Close"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto *buttons = new QHBoxLayout(panWizardButtons);
    buttons->addStretch();
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnClose);
    connect(btnNext, &QPushButton::clicked, this, [this] { act([this] { m_state.btnNextClick(); }); });
    connect(btnBack, &QPushButton::clicked, this, [this] { act([this] { m_state.btnBackClick(); }); });
    connect(btnClose, &QPushButton::clicked, actCloseApp, &QAction::trigger);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panWizardTop);
    layout->addWidget(tabRows);
    layout->addWidget(pcWiz, 1);
    layout->addWidget(panWelcome, 1);
    layout->addWidget(panNotes);
    layout->addWidget(panWizardButtons);

    auto *debugKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), this);
    debugKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(debugKey, &QShortcut::activated, this, [this] { act([this] { m_state.FormKeyDown('D', true, true); }); });
    panBuild = makeBuildPanel();
    Refresh();
}

void TfZenoFrame::bindHost()
{
    m_state.OnBuildReport = [this](const QString &report) {
        refreshActions();   // the compile has just decided what its buttons may do
        CustomMB(report, mtInformation, panBuild, false);
    };
    m_state.OnHideReport = [] { HideCustomMB(); };
    // A host that closes itself binds this first.
    // In the main window the host is the document's sub-window: window()
    // would be the main window itself.
    if (!m_state.OnCloseHost)
        m_state.OnCloseHost = [this] {
            for (QWidget *up = parentWidget(); up; up = up->parentWidget())
                if (auto *document = qobject_cast<QMdiSubWindow *>(up)) {
                    document->close();
                    return;
                }
            if (window() != this)
                window()->close();
        };
}

QPushButton *TfZenoFrame::actionButton(QAction *action, const QString &caption, const QString &name)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    button->setEnabled(action->isEnabled());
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
    for (const auto &[action, caption] : rows)
        buttons->addWidget(actionButton(action, caption, QStringLiteral("btnBuild") + action->objectName().mid(3)));
    (new QVBoxLayout(panel))->addWidget(options);
    panel->hide();
    panel->adjustSize();
    return panel;
}

TfZenoFrame::~TfZenoFrame() = default;

QAction *TfZenoFrame::makeAction(const char *name, const QString &caption)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    addAction(action);
    return action;
}

void TfZenoFrame::act(const std::function<void()> &operation)
{
    m_state.FFocusControl.clear();
    operation();
    Refresh();
    if (m_state.FFocusControl == QLatin1String("edUniqueId") && edUniqueId->isEnabled())
        edUniqueId->setFocus();
}

void TfZenoFrame::FormShow()
{
    m_state.FormShow();
    Refresh();
    if (!edUniqueId->isReadOnly() && edUniqueId->isVisible())
        edUniqueId->setFocus();
}

QWidget *TfZenoFrame::makeTasksPage()
{
    auto *page = new QWidget;
    lbOptions = new QListWidget;
    lbOptions->setObjectName(QStringLiteral("lbOptions"));
    (new QVBoxLayout(page))->addWidget(lbOptions);
    connect(lbOptions, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        const int index = lbOptions->row(item);
        act([this, index] { m_state.lbOptionsDblClick(index); });
    });
    connect(lbOptions, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (m_refreshing)
            return;
        const int index = lbOptions->row(item);
        act([this, index, item] {
            m_state.lbOptions[index].Checked = item->checkState() == Qt::Checked;
            m_state.lbOptionsClickCheck(index);
        });
    });
    return page;
}

void TfZenoFrame::bindEdit(QLineEdit *edit, const char *name, const std::function<void(const QString &)> &handler)
{
    const QString entry = QLatin1String(name);
    connect(edit, &QLineEdit::textEdited, this, [this, entry, handler](const QString &text) {
        act([this, entry, handler, text] {
            m_state.S(entry).Text = text;
            handler(entry);
        });
    });
}

void TfZenoFrame::bindCheck(QCheckBox *box, const char *name)
{
    const QString entry = QLatin1String(name);
    connect(box, &QCheckBox::clicked, this, [this, entry](bool checked) {
        act([this, entry, checked] {
            m_state.S(entry).Checked = checked;
            m_state.edHeaderChange(entry);
        });
    });
}

QWidget *TfZenoFrame::makeHeaderPage()
{
    auto *page = new QWidget;
    const auto header = [this](const QString &sender) { m_state.edHeaderChange(sender); };
    edUniqueId = namedEdit("edUniqueId");
    edProjName = namedEdit("edProjName");
    edAuthor = namedEdit("edAuthor");
    edComments = namedEdit("edComments");
    edProjVersion = namedEdit("edProjVersion");
    edProjVersion->setReadOnly(true);
    edBuildDate = namedEdit("edBuildDate");
    edAppendCustom = namedEdit("edAppendCustom");
    for (auto [edit, name] : {std::pair{edUniqueId, "edUniqueId"}, std::pair{edProjName, "edProjName"},
                              std::pair{edAuthor, "edAuthor"}, std::pair{edComments, "edComments"},
                              std::pair{edBuildDate, "edBuildDate"}, std::pair{edAppendCustom, "edAppendCustom"}})
        bindEdit(edit, name, header);

    dtCreationDate = new QDateTimeEdit;
    dtCreationDate->setObjectName(QStringLiteral("dtCreationDate"));
    dtCreationDate->setCalendarPopup(true);
    connect(dtCreationDate, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &moment) {
        if (m_refreshing)
            return;
        act([this, moment] {
            m_state.S(ectl::dtCreationDate).Value = TZenoFrame::DateTimeToDays(moment);
            m_state.edHeaderChange(QStringLiteral("dtCreationDate"));
        });
    });

    auto *versions = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        spVersion[i] = new QSpinBox;
        spVersion[i]->setObjectName(QLatin1String(kVersionSpins[i]));
        spVersion[i]->setRange(0, 65535);
        versions->addWidget(spVersion[i]);
        const QString name = QLatin1String(kVersionSpins[i]);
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

    chAutoInc = namedCheck("chAutoInc", QStringLiteral("Auto-increment build number"));
    chEmbedBuildDate = namedCheck("chEmbedBuildDate", QStringLiteral("Embed Build Date"));
    chAppendDate = namedCheck("chAppendDate", QStringLiteral("Append Build Date (mmddyy)"));
    chAppendVersion = namedCheck("chAppendVersion", QStringLiteral("Append Version"));
    chAppendCustom = namedCheck("chAppendCustom", QStringLiteral("Append Custom"));
    for (auto [box, name] : {std::pair{chAutoInc, "chAutoInc"}, std::pair{chEmbedBuildDate, "chEmbedBuildDate"},
                             std::pair{chAppendDate, "chAppendDate"}, std::pair{chAppendVersion, "chAppendVersion"},
                             std::pair{chAppendCustom, "chAppendCustom"}})
        bindCheck(box, name);

    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("Unique Id:"), edUniqueId);
    form->addRow(QStringLiteral("Project Name:"), edProjName);
    form->addRow(QStringLiteral("Author:"), edAuthor);
    form->addRow(QStringLiteral("Comments:"), edComments);
    form->addRow(QStringLiteral("Creation Date:"), dtCreationDate);
    form->addRow(QStringLiteral("Version:"), versions);
    form->addRow(chAutoInc);
    form->addRow(chEmbedBuildDate);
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
    connect(btnBuild, &QPushButton::clicked, actBuild, &QAction::trigger);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(btnBuild);
    layout->addStretch();
    return page;
}

QFrame *TfZenoFrame::makeWelcomePanel()
{
    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("panWelcome"));
    labWelcomeTop = new QLabel;
    labWelcomeTop->setObjectName(QStringLiteral("labWelcomeTop"));
    QFont title = labWelcomeTop->font();
    title.setBold(true);
    title.setPointSize(title.pointSize() + 4);
    labWelcomeTop->setFont(title);
    reWelcomeBody = new QTextBrowser;
    reWelcomeBody->setObjectName(QStringLiteral("reWelcomeBody"));
    panFinish = new QFrame;
    panFinish->setObjectName(QStringLiteral("panFinish"));
    auto *finish = new QVBoxLayout(panFinish);
    const std::pair<QAction *, QString> rows[] = {
        {actViewLogFile, QStringLiteral("  &View Log file")},
        {actAddToCollection, actAddToCollection->text()},
        {actUpdateCollection, QStringLiteral("  &Update this project in an existing Project Collection")},
        {actTestInVDS, actTestInVDS->text()},
    };
    for (const auto &[action, caption] : rows)
        finish->addWidget(actionButton(action, caption, QStringLiteral("btn") + action->objectName()));
    sbtnSave = new QPushButton(QStringLiteral(" &Save Programming Project source file (*.zeno)"));
    sbtnSave->setObjectName(QStringLiteral("sbtnSave"));
    connect(sbtnSave, &QPushButton::clicked, this, [this] { act([this] { m_state.btnSaveClick(); }); });
    finish->addWidget(sbtnSave);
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
    if (m_refreshing || index < 0)
        return;
    // Notes typed on the page being left are kept first.
    if (memNotes->hasFocus()) {
        m_state.S(ectl::memNotes).Text = memNotes->toPlainText();
        m_state.memNotesChange();
    }
    const QString page = pcWiz->widget(index)->objectName();
    act([this, page] {
        if (!m_state.pcWizChanging())
            return;
        m_state.FActivePage = page;
        m_state.pcWizChange();
    });
    // The memo shows the new page's note, also while it keeps the focus.
    memNotes->setPlainText(m_state.S(ectl::memNotes).Text);
}

void TfZenoFrame::Refresh()
{
    m_refreshing = true;
    const auto entry = [this](const char *name) -> TSettingEntry & { return m_state.S(QLatin1String(name)); };
    pcWiz->SetTabsVisible(false);
    for (int i = 0; i < pcWiz->count(); ++i) {
        const QString name = pcWiz->widget(i)->objectName();
        const TSettingEntry &page = m_state.S(name);
        pcWiz->setTabVisible(i, page.Shown);
        pcWiz->widget(i)->setEnabled(page.Enabled);
        TCBPageControlEx::SetHelpContext(pcWiz->widget(i), page.HelpContext);
    }
    if (QWidget *active = Page(m_state.FActivePage))
        pcWiz->setCurrentWidget(active);
    pcWiz->setVisible(entry("pcWiz").Shown);
    tabRows->Refresh();
    tabRows->setVisible(entry("pcWiz").Shown && !m_state.FWizardMode);
    applyViewSizes();
    panWizardTop->setVisible(entry("panWizardTop").Shown && m_state.FWizardMode);
    labWizHeader->setText(entry("labWizHeader").Caption.isEmpty() ? labWizHeader->text() : entry("labWizHeader").Caption);
    labWizDetail->setText(entry("labWizDetail").Caption.isEmpty() ? labWizDetail->text() : entry("labWizDetail").Caption);
    panWelcome->setVisible(entry("panWelcome").Shown);
    panWizardButtons->setVisible(entry("panWizardButtons").Shown);
    btnNext->setEnabled(entry("btnNext").Enabled);
    btnBack->setEnabled(entry("btnBack").Enabled);
    if (!entry("btnClose").Caption.isEmpty())
        btnClose->setText(entry("btnClose").Caption);
    panNotes->setVisible(entry("panNotes").Shown);
    if (!memNotes->hasFocus())
        memNotes->setPlainText(entry("memNotes").Text);
    refreshActions();
    // The caption is the hosting window's: the Project Builder's document
    // window inside Vextools, not the main window around it.
    if (!m_state.FCaption.isEmpty() && parentWidget())
        parentWidget()->setWindowTitle(m_state.FCaption);
    refreshWelcome();
    refreshTasks();
    refreshHeader();
    for (const auto &refresh : m_pageRefreshers)
        refresh();
    m_refreshing = false;
}

void TfZenoFrame::refreshActions()
{
    for (QAction *action : {actNew, actBuild, actSaveAndCompile, actInspect, actAddToCollection, actUpdateCollection,
                            actTestInVDS, actViewLogFile, actCloseApp}) {
        const TSettingEntry &e = m_state.S(action->objectName());
        action->setEnabled(e.Enabled);
        action->setVisible(e.Shown);
    }
}

void TfZenoFrame::refreshWelcome()
{
    labWelcomeTop->setText(m_state.S(ectl::labWelcomeTop).Caption);
    QString html;
    for (const auto &[line, bold] : m_state.WelcomeBody) {
        const QString text = line.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
        html += QStringLiteral("<p style=\"margin:0\">") + (bold ? QStringLiteral("<b>") + text + QStringLiteral("</b>") : text)
            + QStringLiteral("&nbsp;</p>");
    }
    reWelcomeBody->setHtml(html);
    panFinish->setVisible(m_state.S(ectl::panFinish).Shown);
}

void TfZenoFrame::refreshTasks()
{
    const QSignalBlocker blocker(lbOptions);
    while (lbOptions->count() > m_state.lbOptions.size())
        delete lbOptions->takeItem(lbOptions->count() - 1);
    for (qsizetype i = 0; i < m_state.lbOptions.size(); ++i) {
        const TTaskItem &task = m_state.lbOptions[i];
        QListWidgetItem *item = i < lbOptions->count() ? lbOptions->item(int(i)) : new QListWidgetItem(lbOptions);
        item->setText(task.Caption);
        item->setFlags(task.Enabled ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable
                                    : Qt::ItemIsUserCheckable);
        item->setCheckState(task.Checked ? Qt::Checked : Qt::Unchecked);
    }
}

void TfZenoFrame::refreshHeader()
{
    const auto show = [this](QLineEdit *edit) {
        const TSettingEntry &e = m_state.S(edit->objectName());
        if (edit->text() != e.Text)
            edit->setText(e.Text);
        edit->setEnabled(e.Enabled);
        edit->setToolTip(e.Hint);
    };
    for (QLineEdit *edit : {edUniqueId, edProjName, edAuthor, edComments, edProjVersion, edBuildDate, edAppendCustom})
        show(edit);
    for (QCheckBox *box : {chAutoInc, chEmbedBuildDate, chAppendDate, chAppendVersion, chAppendCustom}) {
        const TSettingEntry &e = m_state.S(box->objectName());
        box->setChecked(e.Checked);
        box->setEnabled(e.Enabled);
        box->setVisible(e.Shown);
    }
    for (QSpinBox *spin : spVersion)
        spin->setValue(int(m_state.S(spin->objectName()).Value));
    dtCreationDate->setDateTime(daysToDateTime(m_state.S(ectl::dtCreationDate).Value));
}

void TfZenoFrame::applyViewSizes()
{
    const bool wizard = m_state.FWizardMode;
    if (m_sizedForWizard == int(wizard) || window() == this)
        return;
    m_sizedForWizard = int(wizard);
    QWidget *host = window();
    if (!wizard) {
        host->setMinimumSize(0, 0);
        return;
    }
    // The wizard's window: tall enough for its pages and the notes.
    const int height = m_state.S(ectl::panNotes).Shown ? 505 : 450;
    host->setMinimumHeight(height);
    const QScreen *screen = host->screen();
    if (screen && screen->geometry().height() > 767)
        host->resize(host->width(), 600);
}
