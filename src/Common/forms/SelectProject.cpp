/*
 * Shows the projects of one collection as rows of a list and hands the user's pick back to the
 * caller of Display. Each list item is added in the order of m_state.Rows(), and the list is never
 * sorted, so an item's index is also the index of its row; every lookup here relies on that.
 * Selection changes only switch OK on or off, while the click on OK asks TSelectProject whether
 * the chosen project is acceptable. The dialog closes as accepted only when no refusal text comes
 * back, and Display copies the choice out after that.
 */
#include "Common/forms/SelectProject.h"

#include "Common/forms/QorMessageDlg.h"
#include "Common/forms/StatusIcons.h"
#include "Common/project/ProjectRows.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfSelectProject *TfSelectProject::s_current = nullptr;

TfSelectProject::TfSelectProject(const QString &caption, const QString &collectionFile, bool targetRunOnly,
                                 bool anyProjectType, QWidget *owner)
    : QDialog(owner), lvProjects(new QTreeWidget(this)), btnOK(new QPushButton(QStringLiteral("&OK"), this)),
      btnCancel(new QPushButton(QStringLiteral("&Cancel"), this)), m_targetRunOnly(targetRunOnly),
      m_anyProjectType(anyProjectType)
{
    setObjectName(QStringLiteral("fSelectProject"));
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(900, 320);

    lvProjects->setObjectName(QStringLiteral("lvProjects"));
    lvProjects->setRootIsDecorated(false);
    lvProjects->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvProjects->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvProjects->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvProjects->setHeaderLabels(TSelectProject::Columns());
    lvProjects->headerItem()->setTextAlignment(12, Qt::AlignRight);

    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lvProjects);
    layout->addLayout(buttons);

    // The rows must be read before the loop, which makes one item per row. The signals are
    // connected only after the list is filled.
    m_state.GetProjects(collectionFile);
    const QList<TSelectProject::Row> &rows = m_state.Rows();
    for (int i = 0; i < rows.size(); ++i) {
        auto *item = new QTreeWidgetItem(lvProjects, rows[i].texts);
        item->setIcon(0, StatusIcons::Icon(rows[i].status));
        item->setTextAlignment(12, Qt::AlignRight);
        const bool chainedAbove = i > 0 && rows[i - 1].status == ProjectRows::StatusChained;
        // A chained row and the row directly below it are both red. With the statuses found,
        // chained, found, found, rows 1 and 2 are red while rows 0 and 3 stay black.
        const bool red = rows[i].status == ProjectRows::StatusChained || chainedAbove;
        for (int column = 0; column < item->columnCount(); ++column) {
            item->setForeground(column, red ? Qt::red : Qt::black);
            if (i % 2 == 1)
                item->setBackground(column, QColor(240, 240, 240));
        }
    }
    for (int column = 0; column < lvProjects->columnCount(); ++column)
        lvProjects->resizeColumnToContents(column);

    connect(lvProjects, &QTreeWidget::itemSelectionChanged, this, &TfSelectProject::lvProjectsSelectItem);
    // Goes through the button, so a double click passes the same refusal check as OK.
    connect(lvProjects, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (btnOK->isEnabled())
            btnOK->click();
    });
    connect(btnOK, &QPushButton::clicked, this, &TfSelectProject::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfSelectProject::~TfSelectProject()
{
    // A dialog constructed without Display must not clear the pointer to another one that Display
    // has open.
    if (s_current == this)
        s_current = nullptr;
}

bool TfSelectProject::Display(const QString &caption, const QString &collectionFile, QString &uniqueId,
                              QString &folder, bool &endsInProgrammingMode, quint64 &signature, bool targetRunOnly,
                              bool anyProjectType)
{
    TfSelectProject dialog(caption, collectionFile, targetRunOnly, anyProjectType);
    if (!uniqueId.isEmpty())
        dialog.SelectProject(uniqueId);
    s_current = &dialog;
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    s_current = nullptr;
    if (!confirmed)
        return false;
    // The choice is read from the live dialog, so it must be taken before the dialog goes out of
    // scope.
    const TSelectProject::Choice choice = dialog.Choice();
    uniqueId = choice.uniqueId;
    folder = choice.folder;
    endsInProgrammingMode = choice.endsInProgrammingMode;
    signature = choice.signature;
    return true;
}

void TfSelectProject::SelectProject(const QString &uniqueId)
{
    const int row = m_state.SelectProject(uniqueId);
    // An id that is not in the collection leaves the list unselected and OK disabled.
    if (row < 0)
        return;
    QTreeWidgetItem *item = lvProjects->topLevelItem(row);
    lvProjects->setCurrentItem(item);
    item->setSelected(true);
    btnOK->setEnabled(true);
}

// The list allows several selected rows, but only the topmost counts: with rows 2 and 5 selected
// the result is 2. Returns -1 when nothing is selected.
int TfSelectProject::firstSelectedRow() const
{
    for (int i = 0; i < lvProjects->topLevelItemCount(); ++i)
        if (lvProjects->topLevelItem(i)->isSelected())
            return i;
    return -1;
}

TSelectProject::Choice TfSelectProject::Choice() const
{
    const int row = firstSelectedRow();
    return row < 0 ? TSelectProject::Choice{} : TSelectProject::ChoiceOf(m_state.Rows()[row]);
}

void TfSelectProject::lvProjectsSelectItem()
{
    btnOK->setEnabled(firstSelectedRow() >= 0);
}

void TfSelectProject::btnOKClick()
{
    const int row = firstSelectedRow();
    if (row < 0)
        return;
    // An empty text means the project may be taken. Otherwise the dialog stays open after the
    // message, so another row can be chosen.
    const QString refusal = TSelectProject::Refusal(m_state.Rows()[row], m_targetRunOnly, m_anyProjectType);
    if (!refusal.isEmpty()) {
        QorMessageDlg(refusal, mtError, {mbOK});
        return;
    }
    accept();
}
