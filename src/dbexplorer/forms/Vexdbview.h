#pragma once
// Vexdbview's main window: the schema tree on the left, the data windows in
// the MDI area, the actions, connecting and disconnecting, Run Query, the
// auto refresh, the query history and the settings kept at exit.

#include "dbexplorer/core/Schema.h"
#include "dbexplorer/core/VexdbviewShared.h"

#include <QIcon>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>

class QAction;
class QCheckBox;
class QMdiArea;
class QMenu;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace vexdbview {

class TfLogin;
class TfBaseMDI;
class TfMDIQuery;
class TDataSet;

// Image slots of the tree's nodes; a node's slot tells its kind.
enum TNodeImage {
    imgRoot = 0, imgCatalog = 1, imgFolder = 2, imgFolderOpen = 3, imgTable = 4, imgView = 5, imgProcedure = 6,
    imgDetailFolder = 7, imgDetailFolderOpen = 8, imgColumn = 9, imgConstraint = 10, imgTrigger = 11,
    imgIndex = 12, imgParameter = 13
};

class TfVexdbview : public QMainWindow {
    Q_OBJECT
public:
    // arguments as the program got them, its own path first.
    explicit TfVexdbview(const QStringList &arguments, QWidget *parent = nullptr);
    ~TfVexdbview() override;

    void SetConnectedState(bool value);
    void SetCanRun(bool value);
    void AddToHistory(const QString &text);
    const QStringList &QueryHistory() const { return m_history.Entries(); }

    // Schema tree.
    void BuildTree();
    static int NodeImage(const QTreeWidgetItem *node);

    TfLogin *fLogin;
    QMdiArea *mdi;
    QSplitter *split;
    QTreeWidget *tvDetails;
    QCheckBox *chRefresh;
    QTimer timerRefresh;

    QAction *actConnect;
    QAction *actDisconnect;
    QAction *actOpen;
    QAction *actNewQuery;
    QAction *actRunQuery;
    QAction *actRefresh;
    QAction *actExportToExcel;
    QAction *actExportToCSV;
    QList<QAction *> windowActions;

    bool IsConnected = false;
    bool FirstActivate = true;
    // Why the connection string the program was started with could not be read.
    QString m_startError;
    bool CanRun = false;

    // The connect and open steps, as the actions run them.
    void actConnectExecute();
    void actDisconnectExecute();
    void actOpenExecute();
    void actRunQueryExecute();
    TfMDIQuery *actNewQueryExecute();
    void actExportToCSVExecute();
    void actExportToExcelExecute();
    // The exports of a data set, with the header; errors are shown.
    bool ExportToCSV(TDataSet &dataSet, const QString &fileName);
    bool ExportToExcel(TDataSet &dataSet, const QString &fileName);
    // The active data window when its data set is open.
    TfBaseMDI *ActiveDataWindow() const;
    void timerRefreshTimer();

    // Cut, Copy, Paste, Select All and Delete, for the editors' pop-ups.
    QList<QAction *> EditActions() const { return {m_editCut, m_editCopy, m_editPaste, m_editSelectAll, m_editDelete}; }

    // The data windows in the area's order.
    QList<TfBaseMDI *> DataWindows() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void updateWindowActions();
    QIcon icon(int image) const;
    void showError(const QString &message);

    // Tree filling (VexdbviewTree.cpp).
    // A node at the end of parent's children, or as the first one.
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &text, int image, bool lazy, bool first = false);
    bool takeLazyMarker(QTreeWidgetItem *node);
    void expandNode(QTreeWidgetItem *node);
    void ExpandFolder(QTreeWidgetItem *node);
    void ExpandTable(QTreeWidgetItem *node);
    void ExpandProcedure(QTreeWidgetItem *node);
    void treeSelectionChanged();
    void treeContextMenu(const QPoint &position);

    TQueryHistory m_history;
    // The tree's width while it is hidden: a tree never shown has none of its own.
    int m_treeWidth = 0;
    QMenu *pm;
    QAction *m_editCut;
    QAction *m_editCopy;
    QAction *m_editPaste;
    QAction *m_editUndo;
    QAction *m_editSelectAll;
    QAction *m_editDelete;
};

} // namespace vexdbview
