#include "mainprogram/projectmanager/MainManager.h"

#include "components/widgets/ColumnWidths.h"
#include "components/widgets/ListKeys.h"
#include "components/widgets/StatusPanels.h"

#include "Common/forms/QorMessageDlg.h"
#include "Common/forms/StatusIcons.h"
#include "Common/project/ProjectRows.h"
#include "mainprogram/projectmanager/CompareProjectsForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtEndian>

namespace {

// The header's flash page size of the device, in bytes.
constexpr int kFlashAlignOffset = 222;

QMdiArea *areaOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *area = qobject_cast<QMdiArea *>(w))
            return area;
    return nullptr;
}

} // namespace

TfZenoManager::TfZenoManager(QMdiArea *area, TZenoManagerHost &host, const QString &fileName)
    : TfVxMDI(area, fileName), pcMain(new QTabWidget(this)), sbProgrammer(new TStatusPanel(200, this)),
      sbUsage(new TStatusPanel(400, this)), sbPageSize(new TStatusPanel(0, this)), m_host(host)
{
    setObjectName(QStringLiteral("fZenoManager"));
    setAttribute(Qt::WA_DeleteOnClose);
    PlaceInArea(QSize(900, 420));

    actSave = action("&Save", "Save|Click here to save any changes");
    actUploadSelected = action("Upload &selected project...", "Upload selected project data to programmer(s)",
                               QKeySequence(Qt::CTRL | Qt::Key_U));
    actAddZenoProject = action("&Add project...", "Add a project to this collection", QKeySequence(Qt::CTRL | Qt::Key_Insert));
    actDeleteZenoProject = action("&Remove project", "Remove selected project from collection", QKeySequence(Qt::CTRL | Qt::Key_D));
    actEditZenoProject = action("&Edit Project", "Edit project");
    actBuild = action("&Compile Collection", "Re-compile Collection from projects and Save");
    actVDS = action("&Test Project in VDS", "Test Project in Development Suite");
    actNewCollection = action("&New Colletion", "");
    actViewProjectList = action("&View Project List", "View Project List");
    actMoveUp = action("Move &Up", "", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up));
    actMoveDown = action("Move &Down", "", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down));
    actStartup = action("Startup Project", "Choose a startup project, shown in bold");
    actChained = action("&Chained Project", "Chained project");
    actUploadAll = action("&Upload all projects...", "Upload all project(s) data to programmer(s)");
    actInspect = action("Inspect", "");
    actCompare = action("Compare &Projects", "");
    actSelectAll = action("Select &All", "", QKeySequence(Qt::CTRL | Qt::Key_A));
    actViewLogFile = action("View &Log File", "");
    actStartup->setCheckable(true);
    actChained->setCheckable(true);

    lvProjects = addPage("Details", "lvProjects",
                         {"Number", "Unique Id", "Version", "Build Date", "Target Device", "Target Programming Interface",
                          "Signature", "JTAG ID", "Project Type", "SFM Module required", "Vextools Build",
                          "Min Firmware", "Size (pages)", "Name", "Author", "Relative Path"});
    lvFiles = addPage("Files", "lvFiles",
                      {"Number", "Unique Id", "Chip Erase", "Sector Erase", "Erase Time", "Flash Blank Check",
                       "Flash File Name", "Flash Operation", "Flash Page Start", "Flash Page End",
                       "Flash Max Write Time", "Flash Page Size", "EEPROM Blank Check", "EEPROM File Name",
                       "EEPROM Operation", "EEPROM Page Start", "EEPROM Page End", "EEPROM Max Write Time",
                       "EEPROM Page Size", "Sector Erase Start", "Sector Erase Page", "Sector Erase Timeout"});
    lvPowerSupply = addPage("Power Supply", "lvPowerSupply",
                            {"Number", "Unique Id", "Target Power", "External VCC Switch", "Voltage", "Tolerance (mV)",
                             "Stable Time (ms)", "Maximum Current (mA)", "Powerdown Time (ms)",
                             "Current Settle Time (ms)", "PSU Out OK Delay (ms)", "Voltage Settle Time (ms)",
                             "Status at end of project"});
    lvFuses = addPage("Fuses", "lvFuses",
                      {"Number", "Unique Id", "Pre-Erase Fuse Operation", "Pre-Erase Fuse Values",
                       "Post-Erase Fuse Operation", "Post-Erase Fuse Values", "Pre-Lock Fuse Operation",
                       "Pre-Lock Fuse Values"});
    lvSecurity = addPage("Security", "lvSecurity",
                         {"Number", "Unique Id", "Security Fuse Operation", "Security Fuse Values"});
    lvStateMachine = addPage("State Machine", "lvStateMachine",
                             {"Number", "Unique Id", "SPI Activate Delay", "Initial SPI Status", "Cycle Delay 1",
                              "Output State 1", "Cycle Delay 2", "Output State 2", "Cycle Delay 3", "Output State 3",
                              "Cycle Delay 4", "Output State 4"});
    lvSpeed = addPage("Programming Speed", "lvSpeed",
                      {"Number", "Unique Id", "Target Device", "Target Programming Interface", "Programming Mode",
                       "Slow Speed", "Fast Speed", "Target Oscillator"});
    lvRetries = addPage("Retries", "lvRetries",
                        {"Number", "Unique Id", "Full Program Retries", "Flash Block/Page Retries",
                         "EEPROM Block/Byte Retries"});
    lvMemoryMap = addPage("Memory Map", "lvMemoryMap",
                          {"Number", "Unique Id", "PAT Address 1", "PAT Address 2", "Flash Storage", "Page Size",
                           "ExtFlashCodeStart", "ExtFlashDataStart", "ExtFlashImageEnd", "Next Project", "Header Size",
                           "Pad Page Count"});
    lvSigmaDetails = addPage("Sigma Details", "lvSigmaDetails",
                             {"Number", "Unique Id", "Flash File Name", "Flash CRC32", "Normal Tx Power 0",
                              "Normal Tx Power1", "Normal Tx Power 2", "Low Tx Power 0", "Low Tx Power 1",
                              "Low Tx Power 2"});

    pmProjects = new QMenu(this);
    for (QAction *a : {actAddZenoProject, actEditZenoProject, actDeleteZenoProject, (QAction *)nullptr, actMoveUp,
                       actMoveDown, (QAction *)nullptr, actCompare, (QAction *)nullptr, actChained, actStartup,
                       (QAction *)nullptr, actBuild, actVDS, actViewProjectList, actViewLogFile}) {
        if (a)
            pmProjects->addAction(a);
        else
            pmProjects->addSeparator();
    }
    for (QTreeWidget *list : {lvProjects, lvSigmaDetails})
        AnswerListKeys(list, {{Qt::Key_Delete, [this] { actDeleteZenoProject->trigger(); }},
                              {Qt::Key_Insert, [this] { actAddZenoProject->trigger(); }}});
    lvProjects->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvProjects, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmProjects->popup(lvProjects->viewport()->mapToGlobal(at)); });

    btnEdit = new QPushButton(this);
    btnTest = new QPushButton(this);
    btnUpload = new QPushButton(this);
    btnUploadAll = new QPushButton(this);
    const QList<std::pair<QPushButton *, QAction *>> buttons{
        {btnEdit, actEditZenoProject}, {btnTest, actVDS}, {btnUpload, actUploadSelected}, {btnUploadAll, actUploadAll}};
    auto *bottom = new QHBoxLayout;
    for (const auto &[button, act] : buttons) {
        button->setText(act->text());
        button->setEnabled(act->isEnabled());
        connect(act, &QAction::changed, button, [button = button, act = act] {
            button->setText(act->text());
            button->setEnabled(act->isEnabled());
        });
        connect(button, &QPushButton::clicked, act, &QAction::trigger);
        bottom->addWidget(button);
    }
    bottom->addStretch();
    auto *status = new QHBoxLayout;
    sbUsage->setToolTip("Size of project collection");
    for (TStatusPanel *label : {sbProgrammer, sbUsage, sbPageSize}) {
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        status->addWidget(label);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcMain, 1);
    layout->addLayout(bottom);
    layout->addLayout(status);
    buildPanel();

    m_state = new TZenoManager(host, fileName, this);
    FileName = m_state->FileName;
    connect(m_state, &TZenoManager::RowsChanged, this, &TfZenoManager::fillRows);
    connect(m_state, &TZenoManager::CaptionChanged, this, [this](const QString &caption) {
        setWindowTitle(caption);
        FileName = m_state->FileName;
    });

    connect(actSave, &QAction::triggered, this, &TfZenoManager::Save);
    connect(actAddZenoProject, &QAction::triggered, this, &TfZenoManager::actAddZenoProjectExecute);
    connect(actDeleteZenoProject, &QAction::triggered, this, &TfZenoManager::actDeleteZenoProjectExecute);
    connect(actMoveUp, &QAction::triggered, this, &TfZenoManager::actMoveUpExecute);
    connect(actMoveDown, &QAction::triggered, this, &TfZenoManager::actMoveDownExecute);
    connect(actStartup, &QAction::triggered, this, &TfZenoManager::actStartupExecute);
    connect(actChained, &QAction::triggered, this, &TfZenoManager::actChainedExecute);
    connect(actCompare, &QAction::triggered, this, &TfZenoManager::actCompareExecute);
    connect(actBuild, &QAction::triggered, this, [this] { actBuildExecute(true); });
    connect(actUploadSelected, &QAction::triggered, this, [this] { actUploadSelectedExecute(false); });
    connect(actUploadAll, &QAction::triggered, this, [this] { actUploadSelectedExecute(true); });
    connect(actEditZenoProject, &QAction::triggered, this, [this] {
        const QList<int> rows = SelectedRows();
        if (!rows.isEmpty())
            m_state->EditConfig(m_state->GetProjFile(rows.first(), ".ZENO"));
    });
    connect(lvProjects, &QTreeWidget::itemDoubleClicked, actEditZenoProject, &QAction::trigger);
    connect(actVDS, &QAction::triggered, this, [this] {
        const QList<int> rows = SelectedRows();
        if (!rows.isEmpty())
            m_state->TestProjectInVDS(m_state->GetProjFile(rows.first(), ".ZENO"));
    });
    connect(actInspect, &QAction::triggered, this, [this] {
        const QList<int> rows = SelectedRows();
        const QString file = rows.isEmpty() ? QString() : m_state->GetProjFile(rows.first(), ".PRJ");
        if (!file.isEmpty() && QFileInfo::exists(file))
            m_host.OpenFile(file);
    });
    connect(actViewLogFile, &QAction::triggered, this, [this] {
        const QList<int> rows = SelectedRows();
        if (!rows.isEmpty())
            m_host.OpenFile(m_state->GetProjFile(rows.first(), ".RTF"));
    });
    connect(actViewProjectList, &QAction::triggered, this, [this] {
        if (QFileInfo::exists(m_state->LogFileName()))
            m_host.OpenFile(m_state->LogFileName());
    });
    connect(actNewCollection, &QAction::triggered, this, [this] {
        if (m_state->Modified && !m_state->CloseQuery())
            return;
        const bool modified = m_state->Modified;
        m_state->ReadData(2);
        m_state->SetDataChanged(modified);
    });
    connect(actSelectAll, &QAction::triggered, this, [this] {
        if (pcMain->currentWidget() == lvProjects)
            lvProjects->selectAll();
    });
    connect(lvProjects, &QTreeWidget::itemSelectionChanged, this, &TfZenoManager::lvProjectsSelectItem);
    // The Sigma Details page chooses projects as the Details page does.
    connect(lvSigmaDetails, &QTreeWidget::itemDoubleClicked, actEditZenoProject, &QAction::trigger);
    connect(lvSigmaDetails, &QTreeWidget::itemSelectionChanged, this, [this] {
        {
            const QSignalBlocker blocker(lvProjects);
            for (int i = 0; i < lvSigmaDetails->topLevelItemCount() && i < lvProjects->topLevelItemCount(); ++i)
                lvProjects->topLevelItem(i)->setSelected(lvSigmaDetails->topLevelItem(i)->isSelected());
        }
        lvProjectsSelectItem();
    });
    lvSigmaDetails->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvSigmaDetails, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmProjects->popup(lvSigmaDetails->viewport()->mapToGlobal(at)); });
    connect(pcMain, &QTabWidget::currentChanged, this, [this] {
        lvProjects->clearSelection();
        if (pcMain->currentWidget() == lvMemoryMap)
            refreshMemoryMap();
    });
    fillRows();
    setWindowTitle(QStringLiteral("Project Manager - ") + m_state->CollectionFolder + m_state->CollectionName + ".ZNC");
}

QList<QTreeWidget *> TfZenoManager::lists() const
{
    return {lvProjects, lvFiles, lvPowerSupply, lvFuses, lvSecurity, lvStateMachine, lvSpeed, lvRetries, lvMemoryMap,
            lvSigmaDetails};
}

QAction *TfZenoManager::RoutedAction(TProjectCommand command)
{
    switch (command) {
    case TProjectCommand::Compile: return actBuild;
    case TProjectCommand::TestInVDS: return actVDS;
    case TProjectCommand::Inspect: return actInspect;
    case TProjectCommand::ViewLogFile: return actViewLogFile;
    case TProjectCommand::AddProject: return actAddZenoProject;
    case TProjectCommand::EditProject: return actEditZenoProject;
    case TProjectCommand::DeleteProject: return actDeleteZenoProject;
    case TProjectCommand::MoveUp: return actMoveUp;
    case TProjectCommand::MoveDown: return actMoveDown;
    case TProjectCommand::Startup: return actStartup;
    case TProjectCommand::Chained: return actChained;
    case TProjectCommand::UploadAll: return actUploadAll;
    default: return nullptr;
    }
}

QAction *TfZenoManager::action(const QString &caption, const QString &hint, const QKeySequence &shortcut)
{
    auto *a = new QAction(caption, this);
    a->setToolTip(hint.section('|', 0, 0));
    a->setStatusTip(hint.section('|', -1));
    a->setShortcut(shortcut);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    return a;
}

QTreeWidget *TfZenoManager::addPage(const QString &caption, const QString &name, const QStringList &columns)
{
    auto *list = new QTreeWidget;
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHeaderLabels(columns);
    WidenColumnsToContents(list, TColumnFit::Header);
    pcMain->addTab(list, caption);
    return list;
}

void TfZenoManager::buildPanel()
{
    panBuild = new QWidget(this);
    panBuild->hide();
    auto *group = new QGroupBox("Options:", panBuild);
    auto *sbtnVDS = new QPushButton("  &Test chosen Project in VDS", group);
    auto *sbtnUpdate = new QPushButton("   Edit chosen Project", group);
    auto *sbtnUpload = new QPushButton("  &Upload all projects...", group);
    auto *labProjects = new QLabel("&Select project from collection", group);
    cbProjects = new QComboBox(group);
    cbProjects->setObjectName("cbProjects");
    labProjects->setBuddy(cbProjects);
    auto *grid = new QVBoxLayout(group);
    for (QWidget *w : {(QWidget *)labProjects, (QWidget *)cbProjects, (QWidget *)sbtnVDS, (QWidget *)sbtnUpdate,
                       (QWidget *)sbtnUpload})
        grid->addWidget(w);
    (new QVBoxLayout(panBuild))->addWidget(group);
    connect(cbProjects, &QComboBox::currentIndexChanged, this, [this, sbtnVDS, sbtnUpdate] {
        sbtnUpdate->setToolTip("Edit '" + cbProjects->currentText() + " project source file");
        sbtnVDS->setToolTip("Test project '" + cbProjects->currentText() + " in Vextron Development Suite");
    });
    connect(sbtnVDS, &QPushButton::clicked, this, [this] {
        HideCustomMB();
        m_state->TestProjectInVDS(m_state->GetProjFile(chosenProject(), ".ZENO"));
    });
    connect(sbtnUpdate, &QPushButton::clicked, this, [this] {
        HideCustomMB();
        m_state->EditConfig(m_state->GetProjFile(chosenProject(), ".ZENO"));
    });
    connect(sbtnUpload, &QPushButton::clicked, actUploadAll, &QAction::trigger);
}

int TfZenoManager::chosenProject() const
{
    return cbProjects->currentIndex();
}

QList<int> TfZenoManager::SelectedRows() const
{
    QList<int> rows;
    for (int i = 0; i < lvProjects->topLevelItemCount(); ++i)
        if (lvProjects->topLevelItem(i)->isSelected())
            rows << i;
    return rows;
}

void TfZenoManager::SelectRow(int row)
{
    lvProjects->clearSelection();
    if (QTreeWidgetItem *item = lvProjects->topLevelItem(row)) {
        lvProjects->setCurrentItem(item);
        item->setSelected(true);
    }
}

void TfZenoManager::fillRows()
{
    const QList<int> selected = SelectedRows();
    const QSignalBlocker blocker(lvProjects);
    TZNCReader &collection = m_state->Collection();
    for (QTreeWidget *list : lists())
        list->clear();
    const bool zeno3 = IsZeno3Family(collection.FirstProjectType());
    bool anySigma = false;
    cbProjects->clear();
    for (int i = 0; i < collection.NumProjects(); ++i) {
        const ProjectRows::Project project{*collection.GetHeader(i), *collection.GetConfigImage(i),
                                           *collection.GetFuseImage(i)};
        const QIcon icon = StatusIcons::Icon(m_state->StatusOf(i));
        const QString number = QString::number(i);
        const auto add = [&](QTreeWidget *list, QStringList texts) {
            if (texts.isEmpty() || texts.first() != number)
                texts.prepend(number);
            auto *item = new QTreeWidgetItem(list, texts);
            item->setIcon(0, icon);
        };
        add(lvProjects, ProjectRows::DetailsRow(i, project, m_state->GetDeviceName(i))
                            << collection.GetRelativeProjectPath(i));
        add(lvFiles, ProjectRows::FilesRow(project));
        add(lvPowerSupply, ProjectRows::PowerSupplyRow(project, zeno3));
        add(lvFuses, ProjectRows::FusesRow(project));
        add(lvSecurity, ProjectRows::SecurityRow(project));
        add(lvStateMachine, ProjectRows::StateMachineRow(project));
        add(lvSpeed, ProjectRows::SpeedRow(project, m_state->GetDeviceName(i)));
        add(lvRetries, ProjectRows::RetriesRow(project));
        add(lvMemoryMap, QStringList{ProjectRows::UniqueId(project.config)});
        const TPRJReader &reader = *collection.GetPRJReader(i);
        add(lvSigmaDetails, ProjectRows::SigmaRow(project, collection.GetFlashBuffer(i),
                                                  reader.GetFlashBuffer() ? reader.FlashPageCount() : 0));
        anySigma = anySigma || IsASigmaDevice(project.config.MicroType);
        cbProjects->addItem(ProjectRows::UniqueId(project.config));
    }
    pcMain->setTabVisible(pcMain->indexOf(lvSigmaDetails), anySigma);
    lvProjects->resizeColumnToContents(1);
    for (int row : selected)
        if (QTreeWidgetItem *item = lvProjects->topLevelItem(row))
            item->setSelected(true);
    if (pcMain->currentWidget() == lvMemoryMap)
        refreshMemoryMap();
    drawRows();
    setTotals();
    lvProjectsSelectItem();
}

void TfZenoManager::refreshMemoryMap()
{
    TZNCReader &collection = m_state->Collection();
    for (int i = 0; i < lvMemoryMap->topLevelItemCount() && i < collection.NumProjects(); ++i) {
        QTreeWidgetItem *item = lvMemoryMap->topLevelItem(i);
        const quint8 *pat = collection.GetPATAddress(i);
        const TPRJReader &reader = *collection.GetPRJReader(i);
        const ZENO_HEADER &header = *reader.GetHeader();
        const NEW_CONFIG_IMAGE &config = *reader.GetConfigImage();
        const auto word = [](quint16 stored) { return QString::number(quint16((stored >> 8) | (stored << 8))); };
        const int blocks = header.ProjectSize;
        const QStringList texts{
            pat ? QString::number(pat[0] | (pat[1] << 8)) : QString(),
            pat ? QString::number(pat[2] | (pat[3] << 8)) : QString(),
            QString::number(header.ProgrammerFlashPageSize),
            QString::number(qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(&header) + kFlashAlignOffset)),
            word(config.ExtFlashCodeStart),
            word(config.ExtFlashDataStart),
            word(config.ExtFlashImageEnd),
            word(reader.GetFuseImage()->NextProject),
            QString::number(blocks),
            QString::number(blocks - reader.FlashPageCount() - reader.EepromPageCount() - reader.CRCPageCount() - 3)};
        for (int c = 0; c < texts.size(); ++c)
            item->setText(c + 2, texts[c]);
    }
}

void TfZenoManager::drawRows()
{
    const int startup = m_state->Collection().StartupProject();
    for (QTreeWidget *list : lists()) {
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = list->topLevelItem(i);
            const bool red = m_state->StatusOf(i) == ProjectRows::StatusChained
                             || m_state->StatusOf(i - 1) == ProjectRows::StatusChained;
            for (int c = 0; c < item->columnCount(); ++c) {
                QFont font = item->font(c);
                font.setBold(i + 1 == startup);
                item->setFont(c, font);
                item->setForeground(c, red ? Qt::red : Qt::black);
            }
        }
    }
}

void TfZenoManager::setTotals()
{
    sbProgrammer->ShowText(m_state->ProgrammerText());
    sbUsage->ShowText(m_state->UsageText());
    sbPageSize->ShowText(m_state->PageSizeText());
}

void TfZenoManager::lvProjectsSelectItem()
{
    const QList<int> rows = SelectedRows();
    const TZenoManager::ActionStates s = m_state->StatesFor(rows);
    actAddZenoProject->setText(s.addCaption);
    actAddZenoProject->setToolTip(s.addHint);
    actAddZenoProject->setEnabled(s.add);
    for (QAction *a : {actEditZenoProject, actVDS, actViewLogFile})
        a->setEnabled(s.edit);
    actInspect->setEnabled(s.inspect);
    actCompare->setEnabled(s.compare);
    actDeleteZenoProject->setEnabled(s.remove);
    actChained->setEnabled(s.chainedEnabled);
    actChained->setChecked(s.chainedChecked);
    actStartup->setEnabled(s.startupEnabled);
    actStartup->setChecked(s.startupChecked);
    actUploadSelected->setEnabled(s.uploadSelected);
    actUploadAll->setEnabled(s.uploadAll);
    actMoveUp->setEnabled(s.moveUp);
    actMoveDown->setEnabled(s.moveDown);
    actViewProjectList->setEnabled(QFileInfo::exists(m_state->LogFileName()));
}

void TfZenoManager::actAddZenoProjectExecute()
{
    const QStringList files = m_host.ChooseFilesToOpen("Select a Binary Project File to Open",
                                                       "Binary Project Files(*.PRJ)|*.PRJ", "PRJ");
    const QList<int> rows = SelectedRows();
    const int last = m_state->AddProjects(files, rows.size() == 1 ? rows.first() : -1);
    if (last >= 0)
        SelectRow(last);
}

void TfZenoManager::actDeleteZenoProjectExecute()
{
    m_state->RemoveSelected(SelectedRows());
}

void TfZenoManager::actMoveUpExecute()
{
    const QList<int> rows = SelectedRows();
    if (rows.size() == 1 && m_state->MoveUp(rows.first()))
        SelectRow(rows.first() - 1);
}

void TfZenoManager::actMoveDownExecute()
{
    const QList<int> rows = SelectedRows();
    if (rows.size() == 1 && m_state->MoveDown(rows.first()))
        SelectRow(rows.first() + 1);
}

void TfZenoManager::actStartupExecute()
{
    const QList<int> rows = SelectedRows();
    if (rows.size() == 1)
        m_state->ToggleStartup(rows.first());
}

void TfZenoManager::actChainedExecute()
{
    const QList<int> rows = SelectedRows();
    if (!rows.isEmpty())
        m_state->ChainProject(rows.first());
}

void TfZenoManager::actCompareExecute()
{
    const QList<int> rows = SelectedRows();
    if (rows.size() != 2)
        return;
    const QString upper = m_state->GetProjFile(rows[0], ".PRJ");
    const QString lower = m_state->GetProjFile(rows[1], ".PRJ");
    if (QFileInfo::exists(upper) && QFileInfo::exists(lower))
        new TfCompareProjects(areaOf(this), upper, lower);
}

void TfZenoManager::actUploadSelectedExecute(bool all)
{
    HideCustomMB();
    m_state->Upload(SelectedRows(), all);
}

void TfZenoManager::actBuildExecute(bool showReport)
{
    QString report;
    const bool passed = m_state->Compile(report);
    showCompileReport(passed, report, showReport);
}

void TfZenoManager::UpdateProject(const QString &image, const QString &uniqueId)
{
    QString report;
    const bool passed = m_state->UpdateProject(image, uniqueId, report);
    showCompileReport(passed, report, true);
}

void TfZenoManager::showCompileReport(bool passed, const QString &report, bool showReport)
{
    if (!passed) {
        if (!report.isEmpty())
            QorMessageDlg(report, mtError, {mbOK}, TZenoManager::HelpContext);
        return;
    }
    if (cbProjects->count() > 0 && cbProjects->currentIndex() < 0)
        cbProjects->setCurrentIndex(0);
    if (showReport && !report.isEmpty()) {
        // The box takes the panel at its own height: give it the height its controls need.
        panBuild->adjustSize();
        CustomMB(report, mtInformation, panBuild, false);
    }
}

bool TfZenoManager::Save()
{
    return m_state->Save();
}

QString TfZenoManager::SaveAs()
{
    return m_state->SaveAs();
}

void TfZenoManager::closeEvent(QCloseEvent *event)
{
    if (m_state->CloseQuery())
        event->accept();
    else
        event->ignore();
}

void TfZenoManager::Activated()
{
    if (m_activating || !m_host.CheckUpdates())
        return;
    m_activating = true;
    if (m_state->CheckForUpdates())
        actBuildExecute(true);
    m_activating = false;
}

