#include "mainprogram/scriptbuilder/ScriptBuilderForm.h"

#include "Common/devices/DeviceList.h"
#include "platform/VXInifiles.h"
#include "Common/forms/QorMessageDlg.h"
#include "Common/forms/SelectDevice.h"
#include "Common/scriptbuilder/ScriptBuilderCompile.h"
#include "Common/scriptbuilder/ScriptBuilderTasks.h"
#include "Common/scriptbuilder/ScriptGenerator.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/core/MainSuite.h"
#include "mainprogram/core/MainWindowHost.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/scriptbuilder/EditSig.h"
#include "mainprogram/scriptbuilder/ScriptBuilderDatabasePage.h"
#include "mainprogram/scriptbuilder/ScriptBuilderMapPage.h"
#include "mainprogram/scriptbuilder/ScriptBuilderListPages.h"
#include "mainprogram/scriptbuilder/ScriptBuilderPages.h"
#include "mainprogram/scriptbuilder/ShownTabsStepper.h"
#include "mainprogram/projecteditor/ZenoFrameForm.h"
#include "mainprogram/tools/ZenoConfig.h"
#include "components/widgets/CBPageControlEx.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

// The signature frames' "..." buttons: the device chooser over the library
// and the project choice dialog.
struct TfScriptBuilder::TChoosers {
    TChoosers(TDeviceList *library, QWidget *parent) : Devices(parent), Projects(library, &Devices) {}
    TSelectDeviceChooser Devices;
    TProjectChoiceChoosers Projects;
};

TfScriptBuilder::TfScriptBuilder(QMdiArea *area, TMainWindowHost &host, const QString &fileName)
    : TfVxMDI(area, fileName), m_host(host), m_builderHost(host.ScriptBuilderHost()),
      m_state(std::make_unique<TScriptBuilder>(static_cast<TScriptBuilderHost &>(*this))),
      m_choosers(std::make_unique<TChoosers>(host.State().DeviceLibrary.get(), this))
{
    setObjectName(QStringLiteral("fScriptBuilder"));
    m_state->FWizardView = fileName.isEmpty();
    m_pages = std::make_unique<TScriptBuilderPages>(*m_state, m_choosers->Projects, [this] { Refresh(); });
    m_pages->Extras = [this](TBuilderControl page, QBoxLayout *layout) {
        addPickers(page, layout);
        addPagePanels(page, layout);
    };
    m_lists = std::make_unique<TScriptBuilderListPages>(*m_state, [this] { return m_host.DataModule(); }, this);
    m_pages->Lists = m_lists.get();
    buildLayout();
    buildPanelBuild();
    SetViewType();

    if (area)
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
            if (window && window == parentWidget())
                readBaseAgain();
        });

    m_filling = true;
    m_state->Open(fileName);
    m_opened = m_state->FWorkFile != nullptr;
    if (m_opened && !m_state->IsDefaultProject())
        FileName = m_state->ProjectFile();
    fillTaskList();
    m_filling = false;
    Refresh();
    pcWizChange();
    if (!m_opened)
        QTimer::singleShot(0, this, [this] { close(); });
}

TfScriptBuilder::~TfScriptBuilder() = default;

// The main window's side of the builder's host, and the window's own calls.
QString TfScriptBuilder::DataFolder() const { return m_builderHost.DataFolder(); }
const TDeviceList *TfScriptBuilder::DeviceLibrary() const { return m_builderHost.DeviceLibrary(); }
TModalResult TfScriptBuilder::ShowMessage(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    // The compile report carries the build options under its text.
    if (m_compiling && type != mtError)
        return CustomMB(text, type, panBuild, false);
    return m_builderHost.ShowMessage(text, type, buttons);
}
QString TfScriptBuilder::ChooseSaveFile(const QString &title, const QString &filter, const QString &defaultExt)
{
    return m_builderHost.ChooseSaveFile(title, filter, defaultExt);
}
void TfScriptBuilder::AddMRUEntry(const QString &path) { m_builderHost.AddMRUEntry(path); }
void TfScriptBuilder::OpenScriptFile(const QString &path, bool test)
{
    TfVxMDI *script = m_host.OpenFile(path);
    if (!test || !script)
        return;
    if (QAction *run = script->RoutedAction(TProjectCommand::TestScript))
        run->trigger();
}
void TfScriptBuilder::OpenFile(const QString &path) { m_builderHost.OpenFile(path); }
Tdm *TfScriptBuilder::DataModule() { return m_builderHost.DataModule(); }
void TfScriptBuilder::BringToFront()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->mdiArea()->setActiveSubWindow(sub);
    activateWindow();
}

namespace {

// The welcome and header panels carry the window colour.
QFrame *windowPanel(const QString &name)
{
    auto *panel = new QFrame;
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Base);
    return panel;
}

QLabel *boldLabel(const QString &name, double scale)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    return label;
}

} // namespace

void TfScriptBuilder::buildLayout()
{
    auto *outer = new QVBoxLayout(this);
    auto *main = new QHBoxLayout;
    outer->addLayout(main, 1);

    panBitmap = new QFrame;
    panBitmap->setObjectName(QStringLiteral("panBitmap"));
    panBitmap->setFixedWidth(24);
    panBitmap->setStyleSheet(QStringLiteral("background: palette(highlight);"));
    main->addWidget(panBitmap);

    auto *right = new QVBoxLayout;
    main->addLayout(right, 1);

    panWelcome = windowPanel(QStringLiteral("panWelcome"));
    auto *welcome = new QVBoxLayout(panWelcome);
    labWelcomeTop = boldLabel(QStringLiteral("labWelcomeTop"), 1.4);
    labWelcomeTop->setWordWrap(true);
    labWelcomeBody = new QLabel;
    labWelcomeBody->setObjectName(QStringLiteral("labWelcomeBody"));
    labWelcomeBody->setWordWrap(true);
    labWelcomeBody->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    btnSave = new QPushButton(QStringLiteral("&Save"));
    btnSave->setObjectName(QStringLiteral("btnSave"));
    connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
    welcome->addWidget(labWelcomeTop);
    welcome->addWidget(labWelcomeBody, 1);
    auto *saveRow = new QHBoxLayout;
    saveRow->addWidget(btnSave);
    saveRow->addStretch();
    welcome->addLayout(saveRow);
    right->addWidget(panWelcome, 1);

    panWizardTop = windowPanel(QStringLiteral("panWizardTop"));
    auto *top = new QVBoxLayout(panWizardTop);
    labWizHeader = boldLabel(QStringLiteral("labWizHeader"), 1);
    labWizDetail = new QLabel;
    labWizDetail->setObjectName(QStringLiteral("labWizDetail"));
    labWizDetail->setWordWrap(true);
    top->addWidget(labWizHeader);
    top->addWidget(labWizDetail);
    right->addWidget(panWizardTop);

    pcWiz = new QTabWidget;
    pcWiz->setObjectName(QStringLiteral("pcWiz"));
    pcWiz->addTab(buildTaskList(), m_state->S(sbctl::tsFirst).Caption);
    for (const TScriptTaskDef &task : ScriptTasks())
        pcWiz->addTab(m_pages->Make(task.Page), m_state->S(task.Page).Caption);
    for (TBuilderControl page : {sbctl::tsLast, sbctl::tsFlashMap, sbctl::tsEepromMap}) {
        auto *sheet = new QWidget;
        sheet->setObjectName(page);
        m_lists->Make(page, new QVBoxLayout(sheet));
        pcWiz->addTab(sheet, m_state->S(page).Caption);
    }
    connect(pcWiz, &QTabWidget::currentChanged, this, [this] {
        CommitTypedText();
        pcWizChange();
    });
    // One row of tabs that scrolls: a tab more or less never moves the page
    // under the user's pointer (the task list is ticked by clicks).
    pcWiz->setUsesScrollButtons(true);
    pcWiz->tabBar()->setExpanding(false);
    new TShownTabsStepper(pcWiz, this, [this] { return !m_state->FWizardView; });
    right->addWidget(pcWiz, 1);

    panNotes = new QFrame;
    panNotes->setObjectName(QStringLiteral("panNotes"));
    auto *notes = new QVBoxLayout(panNotes);
    notes->setContentsMargins(0, 0, 0, 0);
    labNotes = new QLabel(QStringLiteral("&Notes to Display"));
    labNotes->setObjectName(QStringLiteral("labNotes"));
    memNotes = new QPlainTextEdit;
    memNotes->setObjectName(QStringLiteral("memNotes"));
    memNotes->setMaximumHeight(70);
    // A note needs no tab character: Tab moves on to the next control.
    memNotes->setTabChangesFocus(true);
    labNotes->setBuddy(memNotes);
    connect(memNotes, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_filling)
            m_state->WriteNotes(pcWiz->currentWidget()->objectName(), memNotes->toPlainText().split(u'\n'));
    });
    chNotes = new QCheckBox(m_state->S(sbctl::chNotes).Caption);
    chNotes->setObjectName(sbctl::chNotes);
    connect(chNotes, &QCheckBox::toggled, this, [this](bool on) {
        m_state->S(sbctl::chNotes).Checked = on;
        if (!m_filling)
            m_state->edChange(sbctl::chNotes);
    });
    notes->addWidget(labNotes);
    notes->addWidget(memNotes);
    notes->addWidget(chNotes);
    right->addWidget(panNotes);

    panBottom = new QFrame;
    panBottom->setObjectName(QStringLiteral("panBottom"));
    auto *bottom = new QHBoxLayout(panBottom);
    bottom->addStretch();
    btnBack = new QPushButton(QStringLiteral("< &Back"));
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnNext = new QPushButton(QStringLiteral("&Next >"));
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("&Close"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { actCloseAppExecute(); });
    bottom->addWidget(btnBack);
    bottom->addWidget(btnNext);
    bottom->addWidget(btnClose);
    outer->addWidget(panBottom);

    actBuild = new QAction(m_state->S(sbctl::actBuild).Caption, this);
    actBuild->setObjectName(sbctl::actBuild);
    actBuild->setToolTip(QStringLiteral("Generate Script File"));
    connect(actBuild, &QAction::triggered, this, [this] { actBuildExecute(); });
    actCloseApp = new QAction(QStringLiteral("&Close"), this);
    connect(actCloseApp, &QAction::triggered, this, [this] { actCloseAppExecute(); });
}

QWidget *TfScriptBuilder::buildTaskList()
{
    auto *sheet = new QWidget;
    sheet->setObjectName(sbctl::tsFirst);
    auto *layout = new QVBoxLayout(sheet);
    lbOptions = new QListWidget;
    lbOptions->setObjectName(QStringLiteral("lbOptions"));
    connect(lbOptions, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!m_filling)
            taskChecked(lbOptions->row(item));
    });
    connect(lbOptions, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        const int row = lbOptions->row(item);
        if (m_state->lbOptions.value(row).Checked && !m_state->FWizardView)
            ShowPage(m_state->lbOptions[row].Page);
    });
    layout->addWidget(lbOptions);
    m_lists->MakeConditions(lbOptions, layout);
    return sheet;
}

void TfScriptBuilder::buildPanelBuild()
{
    panBuild = new QFrame(this);
    panBuild->setObjectName(QStringLiteral("panBuild"));
    panBuild->hide();
    auto *layout = new QVBoxLayout(panBuild);
    auto *group = new QGroupBox(QStringLiteral("Options:"));
    auto *buttons = new QVBoxLayout(group);
    sbtnTest = new QPushButton(QStringLiteral("Test script file in script debugger"));
    sbtnTest->setObjectName(QStringLiteral("sbtnTest"));
    sbtnViewScript = new QPushButton(QStringLiteral("  View Script file"));
    sbtnViewScript->setObjectName(QStringLiteral("sbtnViewScript"));
    sbtnUpload = new QPushButton(QStringLiteral("  &Upload/Verify the required base collection"));
    sbtnUpload->setObjectName(QStringLiteral("sbtnUpload"));
    for (QPushButton *button : {sbtnTest, sbtnViewScript, sbtnUpload}) {
        button->setFlat(true);
        buttons->addWidget(button);
    }
    layout->addWidget(group);
    panBuild->adjustSize();
    // The report closes first; what the button does runs after it.
    auto after = [this](std::function<void()> step) {
        HideCustomMB();
        QTimer::singleShot(0, this, std::move(step));
    };
    connect(sbtnTest, &QPushButton::clicked, this, [this, after] { after([this] { m_state->OpenScriptFile(true); }); });
    connect(sbtnViewScript, &QPushButton::clicked, this,
            [this, after] { after([this] { m_state->OpenScriptFile(false); }); });
    connect(sbtnUpload, &QPushButton::clicked, this, [this, after] {
        after([this] { m_host.RunVexupload(m_host.State().CollectionUploadArguments(m_state->FBaseCollectionFile)); });
    });
}

void TfScriptBuilder::fillTaskList()
{
    lbOptions->clear();
    for (const TScriptTask &task : m_state->lbOptions) {
        auto *item = new QListWidgetItem(task.Caption, lbOptions);
        Qt::ItemFlags flags = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
        if (!task.Fixed)
            flags |= Qt::ItemIsEnabled;
        item->setFlags(flags);
        item->setCheckState(task.Checked || task.Fixed ? Qt::Checked : Qt::Unchecked);
    }
}

void TfScriptBuilder::taskChecked(int index)
{
    if (index < 0 || index >= m_state->lbOptions.size())
        return;
    m_state->lbOptions[index].Checked = lbOptions->item(index)->checkState() == Qt::Checked;
    m_state->lbOptionsClickCheck(index);
    Refresh();
}

void TfScriptBuilder::Refresh()
{
    const bool filling = m_filling;
    m_filling = true;
    for (int i = 0; i < m_state->lbOptions.size() && i < lbOptions->count(); ++i) {
        const TScriptTask &task = m_state->lbOptions[i];
        QListWidgetItem *item = lbOptions->item(i);
        item->setText(task.Caption);
        item->setCheckState(task.Checked || task.Fixed ? Qt::Checked : Qt::Unchecked);
    }
    for (int i = 0; i < pcWiz->count(); ++i) {
        const TBuilderControl page = m_state->Controls.Find(pcWiz->widget(i)->objectName()).value();
        bool shown = m_state->S(page).Shown;
        if (page == sbctl::tsLast)
            shown = m_state->FWizardView;
        else if (page == sbctl::tsFirst)
            shown = true;
        pcWiz->setTabVisible(i, shown);
        if (!m_state->S(page).Caption.isEmpty())
            pcWiz->setTabText(i, m_state->S(page).Caption);
        pcWiz->widget(i)->setEnabled(!m_state->FReadOnly);
    }
    chNotes->setChecked(m_state->S(sbctl::chNotes).Checked);
    chNotes->setEnabled(!m_state->FReadOnly);
    memNotes->setReadOnly(m_state->FReadOnly);
    for (const TShownMemo &memo : m_pageMemos) {
        memo.Panel->setVisible(!memo.Def->Panel || m_state->S(*memo.Def->Panel).Shown);
        memo.Edit->setReadOnly(m_state->FReadOnly);
    }
    actBuild->setEnabled(!m_state->FWizardView && m_state->S(sbctl::actBuild).Enabled
                         && !m_state->FReadOnly);
    setWindowTitle(m_state->FCaption);
    refreshPickers();
    m_pages->Refresh();
    if (panMapFile)
        panMapFile->Refresh();
    if (panDatabase)
        panDatabase->Refresh();
    m_filling = filling;
}

void TfScriptBuilder::CommitTypedText()
{
    if (m_opened && !m_state->FReadOnly)
        m_pages->CommitTypedText();
}

bool TfScriptBuilder::Save()
{
    CommitTypedText();
    const bool saved = m_state->Save();
    if (saved && !m_state->IsDefaultProject())
        FileName = m_state->ProjectFile();
    Refresh();
    return saved;
}

QString TfScriptBuilder::SaveAs()
{
    CommitTypedText();
    const QString path = m_state->SaveAs();
    if (!path.isEmpty())
        FileName = path;
    Refresh();
    return path;
}

QAction *TfScriptBuilder::RoutedAction(TProjectCommand command)
{
    return command == TProjectCommand::Compile ? actBuild : nullptr;
}

void TfScriptBuilder::actBuildExecute()
{
    if (!actBuild->isEnabled())
        return;
    CommitTypedText();
    TScriptBuilderCompile compile(*m_state, *this);
    if (!compile.BaseProjectPresent()) {
        ShowPage(sbctl::tsBase);
        return;
    }
    Save();
    // The base project's or the collection's window may take the area
    // framed: a maximised builder comes back maximised.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    const bool maximised = sub && sub->isMaximized();
    auto keepMaximised = [sub, maximised] {
        if (maximised && !sub->isMaximized())
            sub->showMaximized();
    };
    TScriptBuilderCompile::TRefusal refusal;
    if (compile.Refused(refusal)) {
        // The base project opens at the page that fixes it.
        if (auto *base = qobject_cast<TfZenoConfig *>(m_host.OpenFile(m_state->FBaseProjectFile)))
            if (base->Frame)
                if (QWidget *page = base->Frame->pcWiz->findChild<QWidget *>(refusal.Page))
                    base->Frame->pcWiz->setCurrentWidget(page);
        keepMaximised();
        return;
    }
    TScriptGenerator generator(*m_state, *this);
    m_compiling = true;
    generator.actBuildExecute();
    m_compiling = false;
    keepMaximised();
    Refresh();
}

void TfScriptBuilder::changeEvent(QEvent *event)
{
    TfVxMDI::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    if (!m_firstActivation)
        readBaseAgain();
    m_firstActivation = false;
}

// The base project may have changed in its own window meanwhile: read again
// when the user comes back, from another program or another window here.
void TfScriptBuilder::readBaseAgain()
{
    if (!m_opened)
        return;
    m_state->SetTargetDetails(false);
    Refresh();
}

void TfScriptBuilder::closeEvent(QCloseEvent *event)
{
    CommitTypedText();
    if (m_opened && m_state->DataChanged()) {
        const TModalResult answer =
            m_builderHost.ShowMessage(QStringLiteral("Script Wizard file has changed!\nDo you want to save before quitting?"),
                                      mtConfirmation, TMsgDlgButtons{mbYes, mbNo, mbCancel});
        if (answer == mrCancel) {
            event->ignore();
            return;
        }
        if (answer == mrYes)
            m_state->btnSaveClick();
    }
    m_state->FWorkFile.reset();
    event->accept();
}

void RegisterScriptBuilderWindows()
{
    TDocumentWindows::Register(DocumentKinds::ScriptBuilder,
                               [](TMainWindowHost &host, QMdiArea *area, const QString &fileName, bool) {
                                   return new TfScriptBuilder(area, host, fileName);
                               });
}
