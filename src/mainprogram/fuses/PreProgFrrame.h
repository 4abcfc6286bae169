#pragma once
// TPreProgFrame: the view of the pre-programming state machine
// (TPreProgState): the description, the grid sgSPI drawn cell by cell with
// its in-place editors, and the Library, Default and Load buttons. A picked
// cell opens the editor the state names for it; what the editor hands back
// goes to the state, and the grid shows the state again.

#include "Common/project/PreProgState.h"
#include "mainprogram/fuses/FuseFrame.h"
#include "mainprogram/fuses/SelectSPISetup.h"

#include <QFrame>
#include <QPixmap>

#include <functional>

class QComboBox;
class QLineEdit;
class QPainter;
class QPushButton;
class QTableWidget;
class QTimer;

class TPreProgFrame : public QFrame
{
    Q_OBJECT

public:
    // machine: the state this frame shows; it must outlive the frame.
    explicit TPreProgFrame(TPreProgState &machine, QWidget *parent = nullptr);
    ~TPreProgFrame() override;

    TPreProgState &Machine() const { return m_machine; }
    // The open dialog the frame lends its state when the host has none.
    TFuseFileChooser *OpenDialog() { return &m_openDialog; }
    // Mirrors the state into the controls.
    void Refresh();
    // The grid's last column takes the width the others leave.
    void AutoSize();
    static void gColFits(QTableWidget *grid, int column);

    // What the three buttons run: by default the state's own handlers; the
    // project editor routes them through its own.
    std::function<void()> SelectClick;
    std::function<void()> DefaultClick;
    std::function<void()> LoadClick;
    // Runs after a button's work, so a host can show what changed.
    std::function<void()> AfterButton;

    QLineEdit *edDescription = nullptr;
    QTableWidget *sgSPI = nullptr;
    QPushButton *btnSelect = nullptr;
    QPushButton *btnDefault = nullptr;
    QPushButton *btnLoad = nullptr;
    QTimer *Timer1 = nullptr;
    // In-place editors.
    QLineEdit *edDesc = nullptr;
    QLineEdit *heCycleDelay = nullptr;
    QComboBox *cbResetStates = nullptr;
    QComboBox *cbOutput = nullptr;
    QPixmap imChecked, imUnChecked;

    // Draws one cell (the grid's own drawing is off).
    void sgSPIDrawCell(QPainter &painter, int col, int row, const QRect &rect, bool selected) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void sgSPISelectCell(int row, int col);
    void showEditor(QWidget *editor, int col, int row);
    void fillCodes(QComboBox *list, const QStringList &codes, const QString &current);
    void closeEditor(QWidget *editor);
    void toggleEnable();
    void runButton(const std::function<void()> &click);
    void showCellHint();
    void fitColumns();

    TPreProgState &m_machine;
    TFuseFileDialogs m_openDialog;
    TSelectSPIDialogs m_library;
    int m_editCol = -1;
    int m_editRow = -1;
    QPoint m_hintAt;   // where the mouse last moved over the grid
    bool m_refreshing = false;
};
