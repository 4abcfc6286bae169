/*
 * Runs a modal list of named entries and hands back the caption the user accepts. The constructor
 * fills m_state and builds one row per entry, showEvent preselects the default, and a selection
 * change goes through lvSelectItem, which lets m_state decide on the OK button and the notes. Rows
 * and m_state share the same index, so the list must keep its order.
 */
#include "mainprogram/fuses/SelectSPISetup.h"

#include "components/widgets/DialogButtons.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfSelectSPI *TfSelectSPI::s_current = nullptr;

bool TfSelectSPI::Display(const QStringList &entries, QString &selected, int defaultEntry)
{
    TfSelectSPI dialog(entries, defaultEntry);
    s_current = &dialog;
    // Acceptance alone is not enough: the state must also allow OK. s_current is set only for the
    // length of exec(), as it points at a local.
    const bool chosen = dialog.exec() == QDialog::Accepted && dialog.m_state.OkEnabled();
    s_current = nullptr;
    if (chosen)
        selected = dialog.m_state.SelectedCaption();
    return chosen;
}

TfSelectSPI::TfSelectSPI(const QStringList &entries, int defaultEntry, QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fSelectSPI"));
    setWindowTitle(QStringLiteral("Select pre-defined programmer I/O state-machine"));
    m_state.Fill(entries, defaultEntry);

    lv = new QTreeWidget(this);
    lv->setObjectName(QStringLiteral("lv"));
    lv->setHeaderLabels({QStringLiteral("Description")});
    lv->setRootIsDecorated(false);
    lv->setAllColumnsShowFocus(true);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv->header()->setStretchLastSection(true);
    lv->setMinimumWidth(520 + lv->frameWidth() * 2);
    for (int i = 0; i < m_state.Items().size(); ++i) {
        auto *item = new QTreeWidgetItem(lv, {m_state.Items()[i].Caption});
        QFont font = item->font(0);
        font.setBold(m_state.IsDefault(i));
        item->setFont(0, font);
    }
    lv->header()->setMinimumSectionSize(520);
    lv->resizeColumnToContents(0);
    connect(lv, &QTreeWidget::itemSelectionChanged, this, &TfSelectSPI::lvSelectItem);

    auto *labNotes = new QLabel(QStringLiteral("Notes"), this);
    memNotes = new QPlainTextEdit(this);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    memNotes->setReadOnly(true);
    memNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    labNotes->setBuddy(memNotes);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lv, 1);
    layout->addWidget(labNotes);
    layout->addWidget(memNotes);
    const TDialogButtons buttons = AddOkCancelButtons(*this, *layout);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // OK starts disabled and lvSelectItem enables it, so without a preselected entry it stays off
    // until one is picked.
    btnOK->setEnabled(false);
}

TfSelectSPI::~TfSelectSPI() = default;

void TfSelectSPI::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const int preselected = m_state.Preselected();
    if (preselected < 0)
        return;
    // Making the row current leads to lvSelectItem, which uses btnOK and memNotes; by now the
    // constructor has made both.
    lv->setCurrentItem(lv->topLevelItem(preselected));
    lv->setFocus();
}

void TfSelectSPI::lvSelectItem()
{
    const QList<QTreeWidgetItem *> selected = lv->selectedItems();
    // No selection is passed as -1; the third row is passed as 2.
    m_state.SelectItem(selected.isEmpty() ? -1 : lv->indexOfTopLevelItem(selected.first()));
    btnOK->setEnabled(m_state.OkEnabled());
    memNotes->setPlainText(m_state.NoteLines().join(u'\n'));
}
