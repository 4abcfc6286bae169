#include "mainprogram/tools/DatabaseSelect.h"

#include "components/widgets/DialogButtons.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kKindRole = Qt::UserRole;

QIcon iconOf(TDbSelect::TNodeKind kind)
{
    QStyle *style = QApplication::style();
    switch (kind) {
    case TDbSelect::TNodeKind::Root:
        return style->standardIcon(QStyle::SP_DriveHDIcon);
    case TDbSelect::TNodeKind::Table:
        return style->standardIcon(QStyle::SP_DirIcon);
    case TDbSelect::TNodeKind::Field:
        break;
    }
    return style->standardIcon(QStyle::SP_FileIcon);
}

} // namespace

TfDbSelect::TfDbSelect(const QString &connectionString, bool tablesOnly, QWidget *owner)
    : QDialog(owner), tvAliases(new QTreeWidget(this)), m_state(connectionString, tablesOnly)
{
    setObjectName(QStringLiteral("fDbSelect"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    tvAliases->setObjectName(QStringLiteral("tvAliases"));
    tvAliases->setHeaderHidden(true);
    tvAliases->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvAliases->setMinimumSize(320, 360);
    connect(tvAliases, &QTreeWidget::itemExpanded, this, &TfDbSelect::tvAliasesExpanding);
    connect(tvAliases, &QTreeWidget::itemSelectionChanged, this, &TfDbSelect::tvAliasesChange);
    connect(tvAliases, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (btnOK->isEnabled())
            accept();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tvAliases);
    const TDialogButtons buttons = AddOkCancelButtons(*this, *layout);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
    btnOK->setEnabled(false);
}

TDbSelect::TNodeKind TfDbSelect::KindOf(const QTreeWidgetItem *node)
{
    return TDbSelect::TNodeKind(node->data(0, kKindRole).toInt());
}

QTreeWidgetItem *TfDbSelect::addNode(QTreeWidgetItem *parent, const QString &text, TDbSelect::TNodeKind kind)
{
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvAliases);
    node->setText(0, text);
    node->setIcon(0, iconOf(kind));
    node->setData(0, kKindRole, int(kind));
    return node;
}

bool TfDbSelect::GetTableList()
{
    tvAliases->clear();
    QTreeWidgetItem *root = addNode(nullptr, QStringLiteral("Tables"), TDbSelect::TNodeKind::Root);
    bool read = true;
    try {
        for (const QString &table : m_state.TableNames()) {
            QTreeWidgetItem *node = addNode(root, table, TDbSelect::TNodeKind::Table);
            // Its expand button, until its fields are read.
            if (!m_state.TablesOnly())
                node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        }
    } catch (const TDatabaseError &) {
        read = false;
    }
    root->setExpanded(true);
    return read;
}

void TfDbSelect::tvAliasesExpanding(QTreeWidgetItem *node)
{
    // The fields are read once, at the first expansion.
    if (KindOf(node) != TDbSelect::TNodeKind::Table || node->childCount() > 0)
        return;
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    try {
        for (const QString &field : m_state.FieldNames(node->text(0)))
            addNode(node, field, TDbSelect::TNodeKind::Field);
    } catch (const TDatabaseError &) {
        // The table stays without fields.
    }
}

void TfDbSelect::tvAliasesChange()
{
    const QList<QTreeWidgetItem *> selected = tvAliases->selectedItems();
    btnOK->setEnabled(!selected.isEmpty() && m_state.Acceptable(KindOf(selected.first())));
}

QString TfDbSelect::SelectedLocation() const
{
    const QList<QTreeWidgetItem *> selected = tvAliases->selectedItems();
    if (selected.isEmpty())
        return {};
    const QTreeWidgetItem *node = selected.first();
    if (m_state.TablesOnly())
        return m_state.Location(node->text(0), QString());
    return m_state.Location(node->parent() ? node->parent()->text(0) : QString(), node->text(0));
}

bool TfDbSelect::Display(const QString &connectionString, const QString &caption, QString &location, bool tablesOnly,
                         QWidget *owner)
{
    TfDbSelect dialog(connectionString, tablesOnly, owner);
    dialog.setWindowTitle(caption);
    dialog.GetTableList();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    location = dialog.SelectedLocation();
    return true;
}
