#pragma once
// The query window: an SQL editor with colouring, a toolbar to execute and
// to step through the query history, the result grid and the messages.
// Its batches and messages are TMDIQuery's.

#include "dbexplorer/core/VexdbviewQuery.h"
#include "dbexplorer/forms/VexdbviewBaseMDI.h"

#include <QPlainTextEdit>

class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;

namespace vexdbview {

// The editor, which takes the schema tree's nodes dropped on it.
class TSQLEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    TSQLEditor(QTreeWidget *tree, QWidget *parent);

    // Puts text at the caret, as a dropped node is.
    void InsertAtCaret(const QString &text);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool fromTree(const QDropEvent *event) const;

    QTreeWidget *m_tree;
};

class TfMDIQuery : public TfBaseMDI {
    Q_OBJECT
public:
    explicit TfMDIQuery(TfVexdbview &owner, QWidget *parent = nullptr);

    void Execute() override;
    void RefreshPass() override;
    void Activated() override;
    void UpdateHistoryButtons();

    void tbLastClick();
    void tbNextClick();
    void pmMRUPopup();
    void HistoryItemClick(int index);

    TMDIQuery &Query() { return *m_query; }

    int HistoryIndex = -1;
    QWidget *panTop;
    TSQLEditor *memSQL;
    QToolBar *tb;
    QAction *tbLast;
    QAction *tbNext;
    QMenu *pmMRU;
    QSplitter *split;
    QTabWidget *pc;
    QPlainTextEdit *memResults;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TfMDIQuery(TfVexdbview &owner, TMDIQuery *query, QWidget *parent);
    void run(bool readOnly);
    void editorChanged();
    void loadEntry(int index);
    void showResults();

    TMDIQuery *m_query; // a child
};

} // namespace vexdbview
