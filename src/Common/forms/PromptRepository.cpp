/*
 * Shows a modal list of repository slots of which the operator picks one. The row index is the
 * link between list and state: selecting row 3 calls m_state.Select(3), and the state decides
 * whether OK is allowed and whether the maximum note appears. The list must therefore keep the
 * order of the request's rows. Display() returns the state's chosen caption after OK.
 */
#include "Common/forms/PromptRepository.h"

#include "Common/forms/IncrementalListView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The current value keeps its red (or black) also in the selected row.
class CurrentValueDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Selected cells are drawn with the palette's HighlightedText colour, which would hide the
    // item's own foreground. Copying the foreground into that role keeps it visible; items without
    // one keep the normal selection colour.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant colour = index.data(Qt::ForegroundRole);
        if (colour.isValid())
            option->palette.setBrush(QPalette::HighlightedText, colour.value<QBrush>());
    }
};

} // namespace

QString TfPromptRepository::Display(const TRepositoryRequest &request)
{
    TfPromptRepository form(request, PromptOwner());
    return form.Run() == mrOk ? form.State().Chosen() : QString();
}

TfPromptRepository::TfPromptRepository(const TRepositoryRequest &request, QWidget *parent)
    : TPromptForm(QStringLiteral("fPromptRepository"), parent), labDesc(new QLabel(this)),
      lvIncValues(new TIncrementalListView(false, this)),
      labMax(new QLabel(kRepositoryAtMaximumText, this)), btnOK(new QPushButton(QStringLiteral("&OK"), this)),
      btnCancel(new QPushButton(QStringLiteral("&Cancel"), this)), m_state(request)
{
    setWindowTitle(m_state.Caption());
    labDesc->setObjectName(QStringLiteral("labDesc"));
    labDesc->setWordWrap(true);
    // Filled here and not in the initialiser list, because m_state is declared last and so does
    // not exist yet while the label is being created.
    labDesc->setText(m_state.Text());
    lvIncValues->setObjectName(QStringLiteral("lvIncValues"));
    lvIncValues->setSelectionMode(QAbstractItemView::SingleSelection);
    lvIncValues->SetItems(request.rows);
    // The view does not take ownership of a column delegate, so the list is made its parent and
    // deletes it.
    lvIncValues->setItemDelegateForColumn(CurrentValueColumn, new CurrentValueDelegate(lvIncValues));
    labMax->setObjectName(QStringLiteral("labMax"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(labMax);
    bottom->addStretch();
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labDesc);
    layout->addWidget(lvIncValues, 1);
    layout->addLayout(bottom);
    resize(640, 340);

    // The preselected row is set before the selection signal is connected, so it is not reported
    // back to the state. An index of -1 means no preselection.
    if (m_state.Selected() >= 0)
        lvIncValues->setCurrentItem(lvIncValues->topLevelItem(m_state.Selected()));
    connect(lvIncValues, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem *> selected = lvIncValues->selectedItems();
        // Clearing the selection is reported as -1, so the state does not hold on to a row that is
        // no longer marked.
        m_state.Select(selected.isEmpty() ? -1 : lvIncValues->indexOfTopLevelItem(selected.first()));
    });
    connect(lvIncValues, &QTreeWidget::itemDoubleClicked, this, [this] {
        // A double click counts as OK only where OK is allowed; a row the state refuses is just
        // selected.
        if (m_state.OkEnabled())
            btnOK->click();
    });
    connect(&m_state, &TPromptRepository::changed, this, &TfPromptRepository::refresh);
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, &TPromptForm::reject);
    refresh();
}

void TfPromptRepository::refresh()
{
    labMax->setVisible(m_state.AtMaximum());
    btnOK->setEnabled(m_state.OkEnabled());
}
