#pragma once
// Base of every data window inside the main window: a grid over the
// window's data set on the shared connection, a status bar with the data
// source, the user and the record position, and the grid's pop-up menu.

#include <QTableView>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QProgressDialog;
class QStatusBar;
class TStatusPanel;

namespace vexdbview {

class TfVexdbview;
class TDataSet;

// The grid, which tells whether a cell editor is open.
class TDataGrid : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }
};

class TfBaseMDI : public QWidget {
    Q_OBJECT
public:
    // dataSet becomes the window's child unless it has a parent.
    TfBaseMDI(TfVexdbview &owner, TDataSet *dataSet, QWidget *parent = nullptr);
    ~TfBaseMDI() override;

    // Runs or refreshes what the window shows.
    virtual void Execute() = 0;
    // The auto refresh's run: one that never writes.
    virtual void RefreshPass() { Execute(); }
    // The main window made the window active.
    virtual void Activated();

    void ShowRecordPosition();
    // Reads the rows not read yet, their count shown in a progress window
    // whose Stop (or Esc) ends the reading where it is. What Ctrl+End and a
    // drag of the scroll bar to its end do before they move there.
    void ReadAllRows();
    // Columns at most 50 characters wide.
    void LimitDisplayWidths();
    // The current record; -1 when there is none.
    int CurrentRecord() const;
    // An edit is open or an added row is not posted yet.
    bool Editing() const;

    TDataSet *DataSet;
    TDataGrid *grid;
    QStatusBar *sb;
    TStatusPanel *sbSource;
    TStatusPanel *sbUser;
    TStatusPanel *sbPosition;
    QLabel *sbReadOnly;
    QAction *actRefresh;
    QAction *actAdd;
    QAction *actDelete;
    QMenu *pm;
    QMenu *pmBinary;
    QAction *actHexView;
    QAction *actAsImage;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    TfVexdbview &Owner() { return m_owner; }
    // Shows a database error as the application's error message.
    void ShowError(const QString &message);

private:
    void actAddExecute();
    void actDeleteExecute();
    void viewBinary(bool asImage);
    void popUp(const QPoint &position);
    void currentRowChanged(int row, int previous);
    bool postPending();

    TfVexdbview &m_owner;
    QProgressDialog *m_reading = nullptr; // while ReadAllRows reads
};

} // namespace vexdbview
