#include "mainprogram/datamap/DataFrame.h"

#include "mainprogram/datamap/ValidateParams.h"
#include "components/widgets/ListKeys.h"
#include "components/widgets/ColumnWidths.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kShownColumns = 10; // columns 0 to 9 after the caption
constexpr int kConditionHeaders = 7;

QPushButton *namedButton(QWidget *parent, const char *name, const char *text)
{
    auto *button = new QPushButton(QLatin1String(text), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QCheckBox *namedBox(QWidget *parent, const char *name, const char *text)
{
    auto *box = new QCheckBox(QLatin1String(text), parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QLineEdit *namedEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// A list shown as a window when it can be used and as a button face otherwise.
void colourList(QTreeWidget *list, bool active)
{
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(active ? QPalette::Base : QPalette::Button));
    list->setPalette(palette);
}

QList<int> selectedRows(const QTreeWidget *list)
{
    QList<int> rows;
    for (QTreeWidgetItem *item : list->selectedItems())
        rows << list->indexOfTopLevelItem(item);
    return rows;
}

} // namespace

TfDataFrame::TfDataFrame(QWidget *parent) : TfDataFrame(std::make_unique<TDataFrame>(), nullptr, parent) {}

TfDataFrame::TfDataFrame(TDataFrame &state, QWidget *parent) : TfDataFrame(nullptr, &state, parent) {}

TfDataFrame::TfDataFrame(std::unique_ptr<TDataFrame> own, TDataFrame *shown, QWidget *parent)
    : QFrame(parent), m_own(std::move(own)), m_state(shown ? *shown : *m_own)
{
    setObjectName(QStringLiteral("TfDataFrame"));
    m_dbChooser.Owner = this;
    m_fileChooser.Owner = this;
    m_rowDialogs.Fields = m_chooser;
    m_rowDialogs.Files = &m_fileChooser;
    m_rowDialogs.Owner = this;
    m_state.RowEditor = &m_rowDialogs;

    lv = new QTreeWidget(this);
    lv->setObjectName(QStringLiteral("lv"));
    lv->setRootIsDecorated(false);
    lv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv->setColumnCount(1 + kShownColumns);
    lv->setMinimumHeight(140);
    lv->header()->setStretchLastSection(false);
    AnswerListKeys(lv, {{Qt::Key_Delete, [this] {
                            if (m_state.CanRemove())
                                m_state.Remove();
                        }}});
    lv->setContextMenuPolicy(Qt::CustomContextMenu);

    btnAdd = namedButton(this, "btnAdd", "&Add");
    btnRemove = namedButton(this, "btnRemove", "&Remove");
    btnEdit = namedButton(this, "btnEdit", "&Edit");
    btnCheck = namedButton(this, "btnCheck", "&Check");
    btnCheck->setToolTip(QStringLiteral("Check for Overaps or Duplicates"));

    actMoveUp = new QAction(style()->standardIcon(QStyle::SP_ArrowUp), QStringLiteral("&Move &Up"), this);
    actMoveUp->setObjectName(QStringLiteral("actMoveUp"));
    actMoveDown = new QAction(style()->standardIcon(QStyle::SP_ArrowDown), QStringLiteral("Moive &Down"), this);
    actMoveDown->setObjectName(QStringLiteral("actMoveDown"));
    actCopy = new QAction(QStringLiteral("&Copy"), this);
    actCopy->setObjectName(QStringLiteral("actCopy"));
    actCopy->setShortcut(QKeySequence::Copy);
    actPaste = new QAction(QStringLiteral("&Paste"), this);
    actPaste->setObjectName(QStringLiteral("actPaste"));
    actPaste->setShortcut(QKeySequence::Paste);
    for (QAction *action : {actCopy, actPaste}) {
        action->setShortcutContext(Qt::WidgetShortcut);
        lv->addAction(action);
    }
    tbMove = new QToolBar(this);
    tbMove->setObjectName(QStringLiteral("tbMove"));
    tbMove->setOrientation(Qt::Vertical);
    tbMove->addAction(actMoveUp);
    tbMove->addAction(actMoveDown);
    // Both arrows stay in sight however short the frame is.
    tbMove->setMinimumSize(tbMove->sizeHint());
    pmMove = new QMenu(this);
    pmMove->setObjectName(QStringLiteral("pmMove"));
    pmMove->addAction(actCopy);
    pmMove->addAction(actPaste);
    pmMove->addSeparator();
    pmMove->addAction(actMoveUp);
    pmMove->addAction(actMoveDown);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {btnAdd, btnRemove, btnEdit, btnCheck})
        buttons->addWidget(button);
    buttons->addWidget(tbMove, 0, Qt::AlignHCenter);
    buttons->addStretch();
    auto *list = new QHBoxLayout;
    list->addWidget(lv, 1);
    list->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildStrip());
    layout->addLayout(list, 1);
    layout->addWidget(buildNVRPanel());
    layout->addWidget(buildConditionPanel());

    connect(&m_state, &TDataFrame::Changed, this, &TfDataFrame::EnableUI);
    connect(lv, &QTreeWidget::itemSelectionChanged, this, &TfDataFrame::lvSelectItem);
    connect(lv, &QTreeWidget::itemChanged, this, &TfDataFrame::lvItemChanged);
    connect(lv, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_state.CanEdit())
            btnClick(btnEdit);
    });
    connect(lv, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmMove->popup(lv->viewport()->mapToGlobal(at)); });
    for (QPushButton *button : {btnAdd, btnRemove, btnEdit})
        connect(button, &QPushButton::clicked, this, [this, button] { btnClick(button); });
    connect(btnCheck, &QPushButton::clicked, this, [this] { m_state.Check(); });
    connect(actMoveUp, &QAction::triggered, this, [this] { m_state.MoveUp(); });
    connect(actMoveDown, &QAction::triggered, this, [this] { m_state.MoveDown(); });
    connect(actCopy, &QAction::triggered, this, [this] {
        if (m_state.CanCopy())
            QApplication::clipboard()->setText(m_state.CopyText());
    });
    connect(actPaste, &QAction::triggered, this, [this] { m_state.Paste(QApplication::clipboard()->text()); });
    EnableUI();
}

TfDataFrame::~TfDataFrame()
{
    // A list held elsewhere outlives its view and its dialogs.
    if (m_state.RowEditor == &m_rowDialogs)
        m_state.RowEditor = nullptr;
}

QWidget *TfDataFrame::buildStrip()
{
    auto *strip = new QWidget(this);
    chEnabled = namedBox(strip, "chEnabled", "Read data from Flash");
    chVerifyAtEnd = namedBox(strip, "chVerifyAtEnd", "Perform Verify of database values at end");
    chSkipBlankWrite = namedBox(strip, "chSkipBlankWrite", "Skip Writing Blank Pages");
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chEnabled);
    layout->addWidget(chVerifyAtEnd);
    layout->addWidget(chSkipBlankWrite);
    layout->addStretch();
    connect(chEnabled, &QCheckBox::clicked, this, [this](bool on) { m_state.SetEnabled(on); });
    connect(chVerifyAtEnd, &QCheckBox::clicked, this, [this](bool on) { m_state.SetVerifyAtEnd(on); });
    connect(chSkipBlankWrite, &QCheckBox::clicked, this, [this](bool on) { m_state.SetSkipBlankWrite(on); });
    return strip;
}

QWidget *TfDataFrame::buildNVRPanel()
{
    panNVRCRC = new QWidget(this);
    panNVRCRC->setObjectName(QStringLiteral("panNVRCRC"));
    chValidateNVRCRC = namedBox(panNVRCRC, "chValidateNVRCRC", "Validate NVR CRC");
    chIgnoreNVRCRC = namedBox(panNVRCRC, "chIgnoreNVRCRC", "Ignore Error");
    chStoreNVRCRCResult = namedBox(panNVRCRC, "chStoreNVRCRCResult", "Store Result in Database");
    edFileName = namedEdit(panNVRCRC, "edFileName");
    edErrorMessage = namedEdit(panNVRCRC, "edErrorMessage");
    edStoreNVRCRCResult = namedEdit(panNVRCRC, "edStoreNVRCRCResult");
    labFileName = new QLabel(QStringLiteral("&File Name"), panNVRCRC);
    labFileName->setBuddy(edFileName);
    labErrorMessage = new QLabel(QStringLiteral("&Error Message"), panNVRCRC);
    labErrorMessage->setBuddy(edErrorMessage);
    sbtnDB = new QToolButton(panNVRCRC);
    sbtnDB->setObjectName(QStringLiteral("sbtnDB"));
    sbtnDB->setText(QStringLiteral("..."));

    auto *layout = new QGridLayout(panNVRCRC);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chValidateNVRCRC, 0, 0);
    layout->addWidget(chIgnoreNVRCRC, 0, 1);
    layout->addWidget(labFileName, 1, 0);
    layout->addWidget(edFileName, 1, 1, 1, 2);
    layout->addWidget(labErrorMessage, 2, 0);
    layout->addWidget(edErrorMessage, 2, 1, 1, 2);
    layout->addWidget(chStoreNVRCRCResult, 3, 0);
    layout->addWidget(edStoreNVRCRCResult, 3, 1);
    layout->addWidget(sbtnDB, 3, 2);
    layout->setColumnStretch(1, 1);

    for (QCheckBox *box : {chValidateNVRCRC, chIgnoreNVRCRC, chStoreNVRCRCResult})
        connect(box, &QCheckBox::clicked, this, &TfDataFrame::nvrBoxClick);
    connect(edFileName, &QLineEdit::textEdited, this, [this](const QString &text) { m_state.SetNVRFileName(text); });
    connect(edErrorMessage, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_state.SetNVRErrorMessage(text); });
    connect(edStoreNVRCRCResult, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_state.SetNVRStoreLocation(text); });
    connect(sbtnDB, &QToolButton::clicked, this, [this] {
        if (m_chooser)
            m_state.ChooseNVRStoreLocation(*m_chooser);
    });
    return panNVRCRC;
}

QWidget *TfDataFrame::buildConditionPanel()
{
    panCondition = new QWidget(this);
    panCondition->setObjectName(QStringLiteral("panCondition"));
    chOnlyExecute = namedBox(panCondition, "chOnlyExecute", "Only Execute on specific condition");
    lvConditions = new QTreeWidget(panCondition);
    lvConditions->setObjectName(QStringLiteral("lvConditions"));
    lvConditions->setRootIsDecorated(false);
    lvConditions->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvConditions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvConditions->setMinimumHeight(90);
    lvConditions->setMaximumHeight(130);
    QStringList headers{QStringLiteral("Number"), QStringLiteral("Description")};
    for (int clause = 1; clause < kConditionHeaders - 1; ++clause)
        headers << QStringLiteral("Clause %1").arg(clause);
    lvConditions->setHeaderLabels(headers);
    lvConditions->setContextMenuPolicy(Qt::CustomContextMenu);
    btnAddCondition = namedButton(panCondition, "btnAddCondition", "&Add");
    btnRemoveCondition = namedButton(panCondition, "btnRemoveCondition", "&Remove");
    btnEditCondition = namedButton(panCondition, "btnEditCondition", "&Edit");
    actCopyCondition = new QAction(QStringLiteral("&Copy"), this);
    actCopyCondition->setObjectName(QStringLiteral("actCopyCondition"));
    actCopyCondition->setShortcut(QKeySequence::Copy);
    actPasteCondition = new QAction(QStringLiteral("&Paste"), this);
    actPasteCondition->setObjectName(QStringLiteral("actPasteCondition"));
    actPasteCondition->setShortcut(QKeySequence::Paste);
    pmCondition = new QMenu(this);
    pmCondition->setObjectName(QStringLiteral("pmCondition"));
    for (QAction *action : {actCopyCondition, actPasteCondition}) {
        action->setShortcutContext(Qt::WidgetShortcut);
        lvConditions->addAction(action);
        pmCondition->addAction(action);
    }

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {btnAddCondition, btnRemoveCondition, btnEditCondition})
        buttons->addWidget(button);
    buttons->addStretch();
    auto *list = new QHBoxLayout;
    list->addWidget(lvConditions, 1);
    list->addLayout(buttons);
    auto *layout = new QVBoxLayout(panCondition);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chOnlyExecute);
    layout->addLayout(list);

    connect(chOnlyExecute, &QCheckBox::clicked, this, [this](bool on) { m_state.SetOnlyExecute(on); });
    for (QPushButton *button : {btnAddCondition, btnRemoveCondition, btnEditCondition})
        connect(button, &QPushButton::clicked, this, [this, button] { btnAddConditionClick(button); });
    connect(lvConditions, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (btnEditCondition->isEnabled())
            btnAddConditionClick(btnEditCondition);
    });
    connect(lvConditions, &QTreeWidget::itemSelectionChanged, this, &TfDataFrame::EnabledConditions);
    connect(lvConditions, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmCondition->popup(lvConditions->viewport()->mapToGlobal(at)); });
    connect(actCopyCondition, &QAction::triggered, this, [this] {
        if (lvConditions->selectedItems().size() == 1)
            QApplication::clipboard()->setText(m_state.Conditions.CopyText(selectedCondition()));
    });
    connect(actPasteCondition, &QAction::triggered, this, [this] {
        if (!chOnlyExecute->isChecked() || !m_state.Conditions.Paste(QApplication::clipboard()->text()))
            return;
        conditionsChanged();
        lvConditions->clearSelection();
        lvConditions->topLevelItem(lvConditions->topLevelItemCount() - 1)->setSelected(true);
    });
    return panCondition;
}

// ---------------------------------------------------------------------------
// Showing the state

void TfDataFrame::fillRows()
{
    const QSignalBlocker blocker(lv);
    lv->setHeaderLabels(m_state.Headers());
    // Column 7 of a read list is there only for files to read.
    lv->setColumnHidden(1 + TDataFrame::colVerify, m_state.Headers().at(1 + TDataFrame::colVerify).isEmpty());
    // The items stay where rows stay, so a click or double click in progress keeps its item.
    while (lv->topLevelItemCount() > m_state.Rows.size())
        delete lv->takeTopLevelItem(lv->topLevelItemCount() - 1);
    while (lv->topLevelItemCount() < m_state.Rows.size()) {
        auto *item = new QTreeWidgetItem(lv);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
    lv->clearSelection();
    for (int i = 0; i < m_state.Rows.size(); ++i) {
        const TDataRow &row = m_state.Rows.at(i);
        QTreeWidgetItem *item = lv->topLevelItem(i);
        item->setText(0, QString::number(i));
        item->setCheckState(0, row.Enabled ? Qt::Checked : Qt::Unchecked);
        for (int k = 0; k < kShownColumns; ++k)
            item->setText(1 + k, row.Columns.value(k));
    }
    for (int row : m_state.Selected)
        lv->topLevelItem(row)->setSelected(true);
    if (!m_state.Selected.isEmpty())
        lv->setCurrentItem(lv->topLevelItem(m_state.Selected.first()), 0, QItemSelectionModel::NoUpdate);
    WidenColumnsToContents(lv, TColumnFit::HeaderAndCells);
    FrameResize();
}

void TfDataFrame::fillConditions()
{
    const int selected = selectedCondition();
    const QSignalBlocker blocker(lvConditions);
    lvConditions->clear();
    int columns = kConditionHeaders;
    for (int c = 0; c < m_state.Conditions.Conditions.size(); ++c) {
        const QStringList &condition = m_state.Conditions.Conditions.at(c);
        columns = std::max(columns, int(condition.size()) + 1);
        auto *item = new QTreeWidgetItem(lvConditions);
        item->setText(0, QString::number(c));
        for (int k = 0; k < condition.size(); ++k)
            item->setText(1 + k, condition.at(k));
    }
    lvConditions->setColumnCount(columns);
    if (selected >= 0 && selected < lvConditions->topLevelItemCount())
        lvConditions->topLevelItem(selected)->setSelected(true);
    WidenColumnsToContents(lvConditions, TColumnFit::HeaderAndCells);
}

void TfDataFrame::EnableUI()
{
    m_filling = true;
    const TDataFrame &s = m_state;
    chEnabled->setChecked(s.Enabled);
    chVerifyAtEnd->setChecked(s.VerifyAtEnd);
    chSkipBlankWrite->setChecked(s.SkipBlankWrite);
    chValidateNVRCRC->setChecked(s.ValidateNVRCRC);
    chIgnoreNVRCRC->setChecked(s.IgnoreNVRCRC);
    chStoreNVRCRCResult->setChecked(s.StoreNVRCRCResult);
    for (auto [edit, text] : {std::pair{edFileName, &s.NVRFileName}, {edErrorMessage, &s.NVRErrorMessage},
                              {edStoreNVRCRCResult, &s.NVRStoreLocation}})
        if (edit->text() != *text)
            edit->setText(*text);
    fillRows();

    btnAdd->setEnabled(s.CanAdd());
    btnRemove->setEnabled(s.CanRemove());
    btnEdit->setEnabled(s.CanEdit());
    btnCheck->setEnabled(s.CanCheck());
    actMoveUp->setEnabled(s.CanMoveUp());
    actMoveDown->setEnabled(s.CanMoveDown());
    actCopy->setEnabled(s.CanCopy());
    actPaste->setEnabled(s.CanPaste());
    lv->setEnabled(s.ListEnabled());
    colourList(lv, s.ListEnabled());
    chVerifyAtEnd->setVisible(s.VerifyAtEndVisible());
    chVerifyAtEnd->setEnabled(s.VerifyAtEndEnabled());
    chSkipBlankWrite->setVisible(s.SkipBlankWriteVisible());
    panNVRCRC->setVisible(s.GetShowValidateNVRCRC());
    chValidateNVRCRC->setEnabled(s.ValidateNVREnabled());
    for (QWidget *detail : std::initializer_list<QWidget *>{labErrorMessage, edErrorMessage, labFileName, edFileName,
                                                            chIgnoreNVRCRC, chStoreNVRCRCResult})
        detail->setEnabled(s.NVRDetailsEnabled());
    edStoreNVRCRCResult->setEnabled(s.NVRStoreEnabled());
    sbtnDB->setEnabled(s.NVRStoreEnabled());
    const bool fileArea = s.AreaType == TDataFrame::atFileRead;
    labFileName->setVisible(fileArea);
    edFileName->setVisible(fileArea);

    chOnlyExecute->setEnabled(s.FirstSelected() >= 0);
    chOnlyExecute->setChecked(s.Conditions.OnlyExecute);
    fillConditions();
    m_filling = false;
    EnabledConditions();
}

void TfDataFrame::EnabledConditions()
{
    const bool usable = chOnlyExecute->isEnabled();
    const bool ticked = usable && chOnlyExecute->isChecked();
    lvConditions->setEnabled(usable);
    colourList(lvConditions, chOnlyExecute->isChecked());
    btnAddCondition->setEnabled(ticked);
    const bool one = lvConditions->selectedItems().size() == 1;
    btnRemoveCondition->setEnabled(ticked && one);
    btnEditCondition->setEnabled(ticked && one);
    actCopyCondition->setEnabled(one);
    actPasteCondition->setEnabled(ticked);
}

void TfDataFrame::FrameResize()
{
    // The last column takes the rest of the list's width, except in the map
    // viewer; never less than its texts need.
    constexpr int last = kShownColumns;
    lv->resizeColumnToContents(last);
    if (m_state.MapView)
        return;
    QHeaderView *header = lv->header();
    const auto othersWidth = [&] {
        int others = 0;
        for (int column = 0; column < last; ++column)
            if (!header->isSectionHidden(column))
                others += header->sectionSize(column);
        return others;
    };
    // Where the columns would run past the list, the others give up the
    // room their texts do not need, so the last header shows whole sooner.
    if (othersWidth() + lv->columnWidth(last) > lv->viewport()->width())
        for (int column = 0; column < last; ++column)
            if (!header->isSectionHidden(column))
                lv->resizeColumnToContents(column);
    lv->setColumnWidth(last, std::max(lv->columnWidth(last), lv->viewport()->width() - othersWidth() - 5));
}

void TfDataFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    FrameResize();
}

// ---------------------------------------------------------------------------
// Handlers

void TfDataFrame::btnClick(QPushButton *sender)
{
    if (sender == btnAdd && m_state.CanAdd())
        m_state.Add();
    else if (sender == btnRemove && m_state.CanRemove())
        m_state.Remove();
    else if (sender == btnEdit && m_state.CanEdit())
        m_state.Edit();
}

void TfDataFrame::lvSelectItem()
{
    if (!m_filling)
        m_state.Select(selectedRows(lv));
}

void TfDataFrame::lvItemChanged()
{
    if (m_filling)
        return;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        m_state.SetRowEnabled(i, lv->topLevelItem(i)->checkState(0) == Qt::Checked);
}

void TfDataFrame::nvrBoxClick()
{
    m_state.SetNVRBoxes(chValidateNVRCRC->isChecked(), chIgnoreNVRCRC->isChecked(), chStoreNVRCRCResult->isChecked());
}

int TfDataFrame::selectedCondition() const
{
    const QList<QTreeWidgetItem *> selected = lvConditions->selectedItems();
    return selected.isEmpty() ? -1 : lvConditions->indexOfTopLevelItem(selected.first());
}

void TfDataFrame::editCondition(int index)
{
    if (index < 0 || index >= m_state.Conditions.Conditions.size())
        return;
    QStringList columns = m_state.Conditions.Conditions.at(index);
    if (TfValidateDatabaseParam::Display(QStringLiteral("Database Validation Parameters"), QString::number(index),
                                         columns, m_chooser, this))
        m_state.Conditions.Conditions[index] = columns;
}

void TfDataFrame::btnAddConditionClick(QPushButton *sender)
{
    if (sender == btnAddCondition) {
        const int added = m_state.Conditions.Add();
        fillConditions();
        lvConditions->clearSelection();
        lvConditions->topLevelItem(added)->setSelected(true);
        editCondition(added);
    } else if (sender == btnRemoveCondition) {
        m_state.Conditions.Remove(selectedCondition());
    } else {
        editCondition(selectedCondition());
    }
    conditionsChanged();
}

void TfDataFrame::conditionsChanged()
{
    m_state.SaveCondition();
    // Stored at once, so a closed window loses no condition.
    m_state.Flush();
    const QSignalBlocker blocker(lvConditions);
    fillConditions();
    EnabledConditions();
}
