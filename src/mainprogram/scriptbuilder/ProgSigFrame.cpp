#include "mainprogram/scriptbuilder/ProgSigFrame.h"

#include "Common/forms/QorMessageDlg.h"
#include "mainprogram/scriptbuilder/EditSig.h"
#include "platform/IntegerText.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kAssignCaption = QStringLiteral("Assign a new project to signature");

QPushButton *actionButton(QAction *action)
{
    auto *button = new QPushButton(action->text());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    return button;
}

} // namespace

TfProgSigFrame::TfProgSigFrame(TProgSigFrame &list, TSignatureChoosers &choosers, QWidget *parent)
    : QFrame(parent), m_list(list), m_choosers(choosers)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lv = new QTreeWidget;
    lv->setRootIsDecorated(false);
    lv->setHeaderLabels({QStringLiteral("Signature"), QStringLiteral("Project")});
    lv->setColumnWidth(0, 150);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(lv);

    actAuto = new QAction(QStringLiteral("A&uto"), this);
    actAdd = new QAction(QStringLiteral("&Add..."), this);
    actEdit = new QAction(QStringLiteral("&Edit..."), this);
    actDelete = new QAction(QStringLiteral("&Delete"), this);
    lv->addActions({actAdd, actEdit, actDelete});
    auto *buttons = new QHBoxLayout;
    btnAuto = actionButton(actAuto);
    btnAdd = actionButton(actAdd);
    btnEdit = actionButton(actEdit);
    btnDelete = actionButton(actDelete);
    for (QPushButton *button : {btnAuto, btnAdd, btnEdit, btnDelete})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(actAuto, &QAction::triggered, this, &TfProgSigFrame::actAutoExecute);
    connect(actAdd, &QAction::triggered, this, &TfProgSigFrame::actAddExecute);
    connect(actEdit, &QAction::triggered, this, &TfProgSigFrame::actEditExecute);
    connect(actDelete, &QAction::triggered, this, &TfProgSigFrame::actDeleteExecute);
    connect(lv, &QTreeWidget::itemSelectionChanged, this, &TfProgSigFrame::EnableOptions);
    connect(lv, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (actEdit->isEnabled())
            actEditExecute();
    });
    SetIsEnabled(m_list.IsEnabled);
}

void TfProgSigFrame::SetSignatures(const QString &commaText)
{
    m_list.SetSignatures(commaText);
    showRows();
}

void TfProgSigFrame::showRows()
{
    lv->clear();
    for (const TSignatureRow &row : m_list.Rows())
        new QTreeWidgetItem(lv, {row.Signature, row.Project});
    EnableOptions();
}

void TfProgSigFrame::SetIsEnabled(bool enabled)
{
    m_list.IsEnabled = enabled;
    setEnabled(enabled);
    QPalette palette = lv->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Active, enabled ? QPalette::Base : QPalette::Button));
    lv->setPalette(palette);
    actAdd->setEnabled(enabled);
    actAuto->setEnabled(enabled);
    EnableOptions();
}

void TfProgSigFrame::EnableOptions()
{
    const bool one = lv->selectedItems().size() == 1 && m_list.IsEnabled;
    actDelete->setEnabled(one);
    actEdit->setEnabled(one);
}

void TfProgSigFrame::report(const QString &error)
{
    if (!error.isEmpty())
        QorMessageDlg(error, mtError, {mbOK});
}

void TfProgSigFrame::actAddExecute()
{
    qint64 signature = 0;
    QString project;
    if (!TfEditSig::Display(m_choosers, kAssignCaption, m_list.ProgrammerType, m_list.CollectionFileName, signature,
                            project, m_list.ProjectKind, this))
        return;
    QString error;
    if (!m_list.Add(signature, project, error))
        report(error);
    showRows();
}

void TfProgSigFrame::actEditExecute()
{
    QTreeWidgetItem *item = lv->currentItem();
    if (!item)
        return;
    const int row = lv->indexOfTopLevelItem(item);
    const QString caption = item->text(0).trimmed();
    const std::optional<qint64> stored = platform::textToInt64(caption);
    if (!stored) {
        report(QStringLiteral("'%1' is not a valid integer value").arg(caption));
        return;
    }
    qint64 signature = *stored;
    QString project = item->text(1);
    if (!TfEditSig::Display(m_choosers, kAssignCaption, m_list.ProgrammerType, m_list.CollectionFileName, signature,
                            project, m_list.ProjectKind, this))
        return;
    QString error;
    if (!m_list.Edit(row, signature, project, error))
        report(error);
    showRows();
    if (QTreeWidgetItem *again = lv->topLevelItem(row))
        lv->setCurrentItem(again);
}

void TfProgSigFrame::actDeleteExecute()
{
    QString error;
    const QList<QTreeWidgetItem *> selected = lv->selectedItems();
    if (!m_list.Delete(selected.isEmpty() ? -1 : lv->indexOfTopLevelItem(selected.first()), error))
        report(error);
    showRows();
}

void TfProgSigFrame::actAutoExecute()
{
    QString error;
    if (!m_list.Auto(error))
        report(error);
    showRows();
}

void TfProgSigFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    lv->setColumnWidth(1, std::max(0, lv->viewport()->width() - lv->columnWidth(0)));
}
