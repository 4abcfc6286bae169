// The schema tree of the main window: filled lazily, a node read from the
// database the first time it is expanded.
#include "dbexplorer/forms/Vexdbview.h"

#include "Common/forms/QorMessageDlg.h"
#include "dbexplorer/core/VexdbviewDataModule.h"
#include "dbexplorer/forms/VexdbviewLogin.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QTreeWidget>

namespace vexdbview {

namespace {

// The image number doubles as the node's kind: expandNode and treeSelectionChanged decide by it.
constexpr int kImageRole = Qt::UserRole;

// Suspends the tree's painting and shows the hourglass, also when the filling fails.
class TBusyTree {
public:
    explicit TBusyTree(QTreeWidget *tree) : m_tree(tree)
    {
        m_tree->setUpdatesEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TBusyTree()
    {
        QApplication::restoreOverrideCursor();
        m_tree->setUpdatesEnabled(true);
    }

private:
    QTreeWidget *m_tree;
};

} // namespace

// Gives -1 for no node, which is what treeSelectionChanged passes when nothing is current.
int TfVexdbview::NodeImage(const QTreeWidgetItem *node)
{
    return node == nullptr ? -1 : node->data(0, kImageRole).toInt();
}

QIcon TfVexdbview::icon(int image) const
{
    switch (image) {
    case imgRoot: return style()->standardIcon(QStyle::SP_DriveHDIcon);
    case imgCatalog: return style()->standardIcon(QStyle::SP_DirHomeIcon);
    case imgFolder: case imgDetailFolder: return style()->standardIcon(QStyle::SP_DirIcon);
    case imgTable: return style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    case imgView: return style()->standardIcon(QStyle::SP_FileDialogContentsView);
    case imgProcedure: return style()->standardIcon(QStyle::SP_CommandLink);
    case imgTrigger: return style()->standardIcon(QStyle::SP_MessageBoxWarning);
    case imgConstraint: return style()->standardIcon(QStyle::SP_DialogApplyButton);
    case imgIndex: return style()->standardIcon(QStyle::SP_ArrowRight);
    // Columns and parameters have no case of their own and get this icon.
    default: return style()->standardIcon(QStyle::SP_FileIcon);
    }
}

// Without a parent the node becomes a top-level one. With first it goes in front of its siblings,
// so nodes added that way one after another end up in reverse order.
QTreeWidgetItem *TfVexdbview::addNode(QTreeWidgetItem *parent, const QString &text, int image, bool lazy, bool first)
{
    QTreeWidgetItem *node;
    if (parent == nullptr) {
        node = new QTreeWidgetItem(tvDetails);
    } else if (first) {
        node = new QTreeWidgetItem;
        parent->insertChild(0, node);
    } else {
        node = new QTreeWidgetItem(parent);
    }
    node->setText(0, text);
    node->setData(0, kImageRole, image);
    node->setIcon(0, icon(image));
    // An empty child makes the tree draw the expand arrow before anything has been read.
    // takeLazyMarker removes it at the first expansion.
    if (lazy)
        new QTreeWidgetItem(node);
    return node;
}

// The marker is known by being the only child and having no text. False means the node is already
// filled or was never lazy, and the Expand methods then return without asking the database.
bool TfVexdbview::takeLazyMarker(QTreeWidgetItem *node)
{
    if (node->childCount() != 1 || !node->child(0)->text(0).isEmpty())
        return false;
    delete node->takeChild(0);
    return true;
}

void TfVexdbview::BuildTree()
{
    TBusyTree busy(tvDetails);
    tvDetails->clear();
    QTreeWidgetItem *root = addNode(nullptr, fLogin->DataSource(), imgRoot, false);
    QTreeWidgetItem *parent = root;
    // Without a catalog the folders hang directly under the root, and parent and root are the same
    // node.
    if (!fLogin->Catalog().isEmpty())
        parent = addNode(root, fLogin->Catalog(), imgCatalog, false);
    // ExpandFolder compares against these texts, so a folder renamed here has to be renamed there
    // too. Any text it does not know is read as the procedures folder.
    for (const char *folder : {"User Tables", "System Tables", "Views", "Stored Procedures"})
        addNode(parent, QString::fromLatin1(folder), imgFolder, true);
    root->setExpanded(true);
    parent->setExpanded(true);
}

// Folders, tables, views and procedures are the kinds read on expansion; the children of a detail
// folder are added together with it, so other kinds need nothing here. A database error is shown
// here and does not reach the tree's signal.
void TfVexdbview::expandNode(QTreeWidgetItem *node)
{
    try {
        switch (NodeImage(node)) {
        case imgFolder: ExpandFolder(node); break;
        case imgTable: case imgView: ExpandTable(node); break;
        case imgProcedure: ExpandProcedure(node); break;
        default: break;
        }
    } catch (const TDatabaseError &error) {
        showError(error.message());
    }
}

void TfVexdbview::ExpandFolder(QTreeWidgetItem *node)
{
    if (!takeLazyMarker(node))
        return;
    TBusyTree busy(tvDetails);
    TSchema schema(dm().ado);
    const QString folder = node->text(0);
    QStringList names;
    // Tables are the default for both table folders; the views and procedures branches change it.
    int image = imgTable;
    if (folder == QLatin1String("User Tables")) {
        names = schema.TableNames(QStringLiteral("TABLE"));
    } else if (folder == QLatin1String("System Tables")) {
        names = schema.TableNames(QStringLiteral("SYSTEM TABLE"));
    } else if (folder == QLatin1String("Views")) {
        names = schema.TableNames(QStringLiteral("VIEW"));
        image = imgView;
    } else {
        names = schema.ProcedureNames();
        image = imgProcedure;
    }
    // The image tells whether the names are procedures, which are listed in the form
    // ProcedureListName gives. Each child is lazy in turn and is read when it is itself expanded.
    for (const QString &name : std::as_const(names))
        addNode(node, image == imgProcedure ? ProcedureListName(name) : name, image, true);
}

void TfVexdbview::ExpandTable(QTreeWidgetItem *node)
{
    if (!takeLazyMarker(node))
        return;
    TBusyTree busy(tvDetails);
    TSchema schema(dm().ado);
    // The node keeps no reference to its table, so the table is looked up again by the text shown.
    const TTableRef table = schema.FindTable(node->text(0));
    QTreeWidgetItem *columns = addNode(node, QStringLiteral("Columns"), imgDetailFolder, false);
    for (const TColumnInfo &column : schema.Columns(table))
        addNode(columns, ColumnText(column), imgColumn, false);
    // An error while reading columns or indexes ends the filling and is shown by expandNode,
    // unlike one from the two blocks further down.
    QTreeWidgetItem *indexes = addNode(node, QStringLiteral("Indexes"), imgDetailFolder, false);
    for (const TIndexInfo &index : schema.Indexes(table))
        addNode(indexes, IndexText(index), imgIndex, false);
    // Constraints and triggers are extras: a catalogue that cannot give them leaves them out.
    try {
        // Read before the folder node is made, so a failure leaves no empty Constraints folder
        // behind.
        const QList<TConstraintInfo> found = schema.Constraints(table);
        QTreeWidgetItem *constraints = addNode(node, QStringLiteral("Constraints"), imgDetailFolder, false);
        // Each node goes in at the front, so constraints found as A, B, C are shown as C, B, A.
        for (const TConstraintInfo &constraint : found)
            addNode(constraints, ConstraintText(constraint), imgConstraint, false, true);
    } catch (const TDatabaseError &) {
    }
    // A try of its own, so triggers are still read when the constraints failed. They too are
    // listed in reverse.
    try {
        const QStringList found = schema.Triggers(table);
        QTreeWidgetItem *triggers = addNode(node, QStringLiteral("Triggers"), imgDetailFolder, false);
        for (const QString &trigger : found)
            addNode(triggers, trigger, imgTrigger, false, true);
    } catch (const TDatabaseError &) {
    }
}

void TfVexdbview::ExpandProcedure(QTreeWidgetItem *node)
{
    if (!takeLazyMarker(node))
        return;
    TBusyTree busy(tvDetails);
    QTreeWidgetItem *parameters = addNode(node, QStringLiteral("Parameters"), imgDetailFolder, false);
    // The procedure is asked for by the node's text, so what ExpandFolder displays also serves as
    // the lookup name.
    for (const TParameter &parameter : TSchema(dm().ado).Parameters(node->text(0)))
        addNode(parameters, GetParameterText(parameter), imgParameter, false);
}

void TfVexdbview::treeSelectionChanged()
{
    const int image = NodeImage(tvDetails->currentItem());
    // Only tables, views and procedures can be opened; folders, details and an empty selection
    // disable the action.
    actOpen->setEnabled(image == imgTable || image == imgView || image == imgProcedure);
}

void TfVexdbview::treeContextMenu(const QPoint &position)
{
    // A right click does not rely on the tree to move the selection: the node under the mouse is
    // made current first, so the menu applies to it. Over empty space the current node stays.
    if (QTreeWidgetItem *node = tvDetails->itemAt(position))
        tvDetails->setCurrentItem(node);
    pm->popup(tvDetails->viewport()->mapToGlobal(position));
}

} // namespace vexdbview
