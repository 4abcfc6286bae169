#include "mainprogram/datamap/ValidateParams.h"

#include "mainprogram/datamap/ValidateParamEdit.h"
#include "components/widgets/DialogButtons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kClauseCaption = QStringLiteral("Database Validation Parameters");

} // namespace

TfValidateDatabaseParam::TfValidateDatabaseParam(const QString &number, const QStringList &columns,
                                                 TFieldChooser *chooser, QWidget *owner)
    : QDialog(owner), m_chooser(chooser)
{
    setObjectName(QStringLiteral("fValidateDatabaseParam"));
    setWindowTitle(QStringLiteral("Validate Database Parameter"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    labName = new QLabel(QStringLiteral("&Name:"), this);
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(TValidateDatabaseParam::MaxNameLength);
    RefuseConditionSeparators(edName, false);
    labName->setBuddy(edName);
    panDisabled = new QWidget(this);
    panDisabled->setObjectName(QStringLiteral("panDisabled"));
    panDisabled->setEnabled(false);
    edNo = new QLineEdit(panDisabled);
    edNo->setObjectName(QStringLiteral("edNo"));
    auto *number_ = new QHBoxLayout(panDisabled);
    number_->setContentsMargins(0, 0, 0, 0);
    number_->addWidget(new QLabel(QStringLiteral("Number:"), panDisabled));
    number_->addWidget(edNo);

    lv = new QTreeWidget(this);
    lv->setObjectName(QStringLiteral("lv"));
    lv->setHeaderLabels({QStringLiteral("Clauses")});
    lv->setRootIsDecorated(false);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv->setMinimumSize(360, 160);
    auto button = [this](const char *name, const char *text) {
        auto *made = new QPushButton(QLatin1String(text), this);
        made->setObjectName(QLatin1String(name));
        return made;
    };
    btnAdd = button("btnAdd", "&Add");
    btnRemove = button("btnRemove", "&Remove");
    btnEdit = button("btnEdit", "&Edit");
    btnRemove->setEnabled(false);
    btnEdit->setEnabled(false);
    connect(btnAdd, &QPushButton::clicked, this, &TfValidateDatabaseParam::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfValidateDatabaseParam::btnEditClick);
    connect(btnRemove, &QPushButton::clicked, this, &TfValidateDatabaseParam::btnRemoveClick);
    connect(lv, &QTreeWidget::itemDoubleClicked, this, &TfValidateDatabaseParam::btnEditClick);
    connect(lv, &QTreeWidget::itemSelectionChanged, this, &TfValidateDatabaseParam::lvSelectItem);

    auto *top = new QHBoxLayout;
    top->addWidget(labName);
    top->addWidget(edName, 1);
    top->addWidget(panDisabled);
    auto *side = new QVBoxLayout;
    side->addWidget(btnAdd);
    side->addWidget(btnRemove);
    side->addWidget(btnEdit);
    side->addStretch();
    auto *middle = new QHBoxLayout;
    middle->addWidget(lv, 1);
    middle->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle);
    const TDialogButtons buttons = AddOkCancelButtons(*this, *layout);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;

    m_state.LoadValues(number, columns);
    edNo->setText(m_state.Number);
    edName->setText(m_state.Name);
    for (const QString &clause : m_state.Clauses)
        new QTreeWidgetItem(lv, {clause});
    edName->setFocus();
}

void TfValidateDatabaseParam::btnAddClick()
{
    QString clause;
    if (TfValidateParamEdit::Display(kClauseCaption, clause, m_chooser, this))
        new QTreeWidgetItem(lv, {clause});
}

void TfValidateDatabaseParam::btnEditClick()
{
    QTreeWidgetItem *row = lv->currentItem();
    if (!row || !row->isSelected())
        return;
    QString clause = row->text(0);
    if (TfValidateParamEdit::Display(kClauseCaption, clause, m_chooser, this))
        row->setText(0, clause);
}

void TfValidateDatabaseParam::btnRemoveClick()
{
    const QList<QTreeWidgetItem *> selected = lv->selectedItems();
    if (!selected.isEmpty())
        delete selected.first();
}

void TfValidateDatabaseParam::lvSelectItem()
{
    const bool one = lv->selectedItems().size() == 1;
    btnRemove->setEnabled(one);
    btnEdit->setEnabled(one);
}

QStringList TfValidateDatabaseParam::SaveValues()
{
    m_state.Name = edName->text();
    m_state.Clauses.clear();
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        m_state.Clauses << lv->topLevelItem(i)->text(0);
    return m_state.SaveValues();
}

bool TfValidateDatabaseParam::Display(const QString &caption, const QString &number, QStringList &columns,
                                      TFieldChooser *chooser, QWidget *owner)
{
    TfValidateDatabaseParam dialog(number, columns, chooser, owner);
    dialog.setWindowTitle(caption);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    columns = dialog.SaveValues();
    return true;
}
