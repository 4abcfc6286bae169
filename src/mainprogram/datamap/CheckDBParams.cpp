#include "mainprogram/datamap/CheckDBParams.h"

#include "Common/datamap/DataFrame.h"
#include "components/widgets/DialogButtons.h"
#include "mainprogram/datamap/ValidateParams.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QValidator>
#include <QVBoxLayout>

using Action = TCheckDBParams::TAction;

namespace {

class TCheckTextValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        pos = int(TCheckDBParams::WithoutRefused(input.left(pos)).size());
        input = TCheckDBParams::WithoutRefused(input);
        return Acceptable;
    }
};

QLineEdit *checkEdit(QWidget *parent, const char *name, bool bounded, bool filtered)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    if (bounded)
        edit->setMaxLength(TCheckDBParams::MaxLength);
    if (filtered)
        edit->setValidator(new TCheckTextValidator(edit));
    return edit;
}

QPushButton *button(QWidget *parent, const char *name, const char *text)
{
    auto *made = new QPushButton(QLatin1String(text), parent);
    made->setObjectName(QLatin1String(name));
    return made;
}

} // namespace

TfCheckDBParams::TfCheckDBParams(const QString &number, const QStringList &subItems, TFieldChooser *chooser,
                                 QWidget *owner)
    : QDialog(owner), m_chooser(chooser)
{
    setObjectName(QStringLiteral("fCheckDBParams"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_state.LoadValues(number, subItems);

    edName = checkEdit(this, "edName", true, true);
    auto *labName = new QLabel(QStringLiteral("&Name:"), this);
    labName->setBuddy(edName);
    auto *panDisabled = new QWidget(this);
    panDisabled->setObjectName(QStringLiteral("panDisabled"));
    panDisabled->setEnabled(false);
    edNo = checkEdit(panDisabled, "edNo", false, false);
    auto *numberRow = new QHBoxLayout(panDisabled);
    numberRow->setContentsMargins(0, 0, 0, 0);
    numberRow->addWidget(new QLabel(QStringLiteral("Number:"), panDisabled));
    numberRow->addWidget(edNo);
    edErrorMessage = checkEdit(this, "edErrorMessage", false, true);
    auto *labErrorMessage = new QLabel(QStringLiteral("&Error Message"), this);
    labErrorMessage->setBuddy(edErrorMessage);

    chStoreInDB = new QCheckBox(QStringLiteral("Store Result in Database"), this);
    chStoreInDB->setObjectName(QStringLiteral("chStoreInDB"));
    grDB = new QGroupBox(this);
    grDB->setObjectName(QStringLiteral("grDB"));
    labDB = new QLabel(QStringLiteral("Databse &Location:"), grDB);
    edDB = checkEdit(grDB, "edDB", true, false);
    labDB->setBuddy(edDB);
    sbtnDB = new QToolButton(grDB);
    sbtnDB->setObjectName(QStringLiteral("sbtnDB"));
    sbtnDB->setText(QStringLiteral("..."));
    sbtnDB->setToolTip(QStringLiteral("Select a databsae field"));
    labTrue = new QLabel(QStringLiteral("Condition &True Value"), grDB);
    edTrue = checkEdit(grDB, "edTrue", true, true);
    labTrue->setBuddy(edTrue);
    labFalse = new QLabel(QStringLiteral("Condition &False Value"), grDB);
    edFalse = checkEdit(grDB, "edFalse", true, true);
    labFalse->setBuddy(edFalse);
    auto *db = new QGridLayout(grDB);
    db->addWidget(labDB, 0, 0);
    db->addWidget(edDB, 0, 1);
    db->addWidget(sbtnDB, 0, 2);
    db->addWidget(labTrue, 1, 0);
    db->addWidget(edTrue, 1, 1, 1, 2);
    db->addWidget(labFalse, 2, 0);
    db->addWidget(edFalse, 2, 1, 1, 2);

    grAction = new QGroupBox(QStringLiteral("Action"), this);
    radNone = new QRadioButton(QStringLiteral("None"), grAction);
    radNone->setObjectName(QStringLiteral("radNone"));
    radFailOnTrue = new QRadioButton(QStringLiteral("Fail when Condition is TRUE"), grAction);
    radFailOnTrue->setObjectName(QStringLiteral("radFailOnTrue"));
    radFailOnFalse = new QRadioButton(QStringLiteral("Fail when Condition is FALSE"), grAction);
    radFailOnFalse->setObjectName(QStringLiteral("radFailOnFalse"));
    auto *action = new QVBoxLayout(grAction);
    for (QRadioButton *radio : {radNone, radFailOnTrue, radFailOnFalse})
        action->addWidget(radio);

    auto *panFlashRead = new QWidget(this);
    panFlashRead->setObjectName(QStringLiteral("panFlashRead"));
    lv = new QTreeWidget(panFlashRead);
    lv->setObjectName(QStringLiteral("lv"));
    lv->setRootIsDecorated(false);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv->setHeaderLabels({"Number", "Name", "Clause 1", "Clause 2", "Clause 3", "Clause 4"});
    lv->setContextMenuPolicy(Qt::CustomContextMenu);
    btnAdd = button(panFlashRead, "btnAdd", "&Add");
    btnRemove = button(panFlashRead, "btnRemove", "&Remove");
    btnEdit = button(panFlashRead, "btnEdit", "&Edit");
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {btnAdd, btnRemove, btnEdit})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *conditions = new QHBoxLayout(panFlashRead);
    conditions->setContentsMargins(0, 0, 0, 0);
    conditions->addWidget(lv, 1);
    conditions->addLayout(buttons);

    actCopy = new QAction(QStringLiteral("&Copy"), this);
    actCopy->setObjectName(QStringLiteral("actCopy"));
    actCopy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    actPaste = new QAction(QStringLiteral("&Paste"), this);
    actPaste->setObjectName(QStringLiteral("actPaste"));
    actPaste->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    for (QAction *a : {actCopy, actPaste}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        lv->addAction(a);
    }
    pmMove = new QMenu(this);
    pmMove->addAction(actCopy);
    pmMove->addAction(actPaste);

    auto *grid = new QGridLayout;
    grid->addWidget(labName, 0, 0);
    grid->addWidget(edName, 0, 1);
    grid->addWidget(panDisabled, 0, 2);
    grid->addWidget(labErrorMessage, 1, 0);
    grid->addWidget(edErrorMessage, 1, 1, 1, 2);
    auto *middle = new QHBoxLayout;
    auto *store = new QVBoxLayout;
    store->addWidget(chStoreInDB);
    store->addWidget(grDB);
    middle->addLayout(store, 1);
    middle->addWidget(grAction);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(middle);
    layout->addWidget(panFlashRead, 1);
    const TDialogButtons okCancel = AddOkCancelButtons(*this, *layout);
    btnOK = okCancel.ok;
    btnCancel = okCancel.cancel;

    edNo->setText(m_state.Number);
    edName->setText(m_state.Name);
    edErrorMessage->setText(m_state.ErrorMessage);
    (m_state.Action == Action::FailOnTrue    ? radFailOnTrue
     : m_state.Action == Action::FailOnFalse ? radFailOnFalse
                                             : radNone)
        ->setChecked(true);
    chStoreInDB->setChecked(m_state.StoreInDB);
    edDB->setText(m_state.DB);
    edTrue->setText(m_state.TrueValue);
    edFalse->setText(m_state.FalseValue);
    fillConditions(-1);
    EnableStoreInDB();
    lvSelectItem();
    EnableOKButton();

    connect(edName, &QLineEdit::textChanged, this, &TfCheckDBParams::EnableOKButton);
    connect(edDB, &QLineEdit::textChanged, this, &TfCheckDBParams::EnableOKButton);
    connect(chStoreInDB, &QCheckBox::toggled, this, [this] {
        EnableStoreInDB();
        EnableOKButton();
    });
    for (QPushButton *b : {btnAdd, btnRemove, btnEdit})
        connect(b, &QPushButton::clicked, this, [this, b] { btnAddClick(b); });
    connect(lv, &QTreeWidget::itemDoubleClicked, this, [this] { btnAddClick(btnEdit); });
    connect(lv, &QTreeWidget::itemSelectionChanged, this, &TfCheckDBParams::lvSelectItem);
    connect(lv, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmMove->popup(lv->viewport()->mapToGlobal(at)); });
    connect(actCopy, &QAction::triggered, this, &TfCheckDBParams::actCopyExecute);
    connect(actPaste, &QAction::triggered, this, &TfCheckDBParams::actPasteExecute);
    connect(pmMove, &QMenu::aboutToShow, this,
            [this] { actPaste->setEnabled(!QApplication::clipboard()->text().isEmpty()); });
    connect(sbtnDB, &QToolButton::clicked, this, &TfCheckDBParams::sbtnDBClick);
    edName->setFocus();
}

void TfCheckDBParams::fillConditions(int selected)
{
    lv->clear();
    for (const TCheckCondition &condition : m_state.Conditions) {
        auto *item = new QTreeWidgetItem(lv, QStringList{condition.Caption} + condition.SubItems);
        item->setSelected(lv->topLevelItemCount() - 1 == selected);
    }
    if (selected >= 0 && selected < lv->topLevelItemCount())
        lv->setCurrentItem(lv->topLevelItem(selected));
}

int TfCheckDBParams::selectedRow() const
{
    const QList<QTreeWidgetItem *> selected = lv->selectedItems();
    return selected.size() == 1 ? lv->indexOfTopLevelItem(selected.first()) : -1;
}

void TfCheckDBParams::btnAddClick(QPushButton *sender)
{
    if (sender == btnRemove) {
        m_state.Remove(selectedRow());
        fillConditions(-1);
    } else {
        const int row = sender == btnAdd ? m_state.Add() : selectedRow();
        if (sender == btnAdd)
            fillConditions(row);
        if (row >= 0)
            editCondition(row);
    }
    EnableStoreInDB();
    EnableOKButton();
}

void TfCheckDBParams::editCondition(int index)
{
    TCheckCondition &condition = m_state.Conditions[index];
    if (TfValidateDatabaseParam::Display(QStringLiteral("Database Validation Parameters"), condition.Caption,
                                         condition.SubItems, m_chooser, this))
        fillConditions(index);
}

void TfCheckDBParams::EnableStoreInDB()
{
    const bool store = chStoreInDB->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{labDB, edDB, sbtnDB, labTrue, edTrue, labFalse, edFalse})
        w->setEnabled(store);
    sbtnDB->setEnabled(store && m_chooser);
}

void TfCheckDBParams::EnableOKButton()
{
    takeControls();
    btnOK->setEnabled(m_state.CanAccept());
}

void TfCheckDBParams::lvSelectItem()
{
    const bool one = selectedRow() >= 0;
    btnEdit->setEnabled(one);
    btnRemove->setEnabled(one);
    actCopy->setEnabled(one);
}

void TfCheckDBParams::actCopyExecute()
{
    if (selectedRow() >= 0)
        QApplication::clipboard()->setText(m_state.CopyText(selectedRow()));
}

void TfCheckDBParams::actPasteExecute()
{
    if (!m_state.Paste(QApplication::clipboard()->text()))
        return;
    fillConditions(int(m_state.Conditions.size()) - 1);
    EnableOKButton();
}

void TfCheckDBParams::sbtnDBClick()
{
    QString location;
    if (m_chooser && m_chooser->ChooseField(QStringLiteral("Select a field to read data from"), location))
        edDB->setText(location);
    EnableOKButton();
}

void TfCheckDBParams::takeControls()
{
    m_state.Name = edName->text();
    m_state.ErrorMessage = edErrorMessage->text();
    m_state.Action = radFailOnTrue->isChecked()    ? Action::FailOnTrue
                     : radFailOnFalse->isChecked() ? Action::FailOnFalse
                                                   : Action::None;
    m_state.StoreInDB = chStoreInDB->isChecked();
    m_state.DB = edDB->text();
    m_state.TrueValue = edTrue->text();
    m_state.FalseValue = edFalse->text();
}

QStringList TfCheckDBParams::SaveValues()
{
    takeControls();
    return m_state.SaveValues();
}

bool TfCheckDBParams::Display(const QString &caption, const QString &number, QStringList &subItems,
                              TFieldChooser *chooser, QWidget *owner)
{
    TfCheckDBParams dialog(number, subItems, chooser, owner);
    dialog.setWindowTitle(caption);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    subItems = dialog.SaveValues();
    return true;
}
