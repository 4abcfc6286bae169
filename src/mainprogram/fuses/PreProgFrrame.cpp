/*
 * Draws a TPreProgState as a grid and turns clicks and keys into calls on it. A picked cell goes
 * through sgSPISelectCell, which remembers the cell and lays an editor over it; leaving a line
 * edit writes its text back, while a code list writes as soon as an entry is chosen. The state's
 * changed signal leads to Refresh, which copies the texts and refits the columns. m_refreshing is
 * set around the view's own changes so that their signals are not taken for the user's. State
 * calls that name a cell take column before row, the grid takes row before column.
 */
#include "mainprogram/fuses/PreProgFrrame.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using TCellEditor = TPreProgState::TCellEditor;

constexpr int kRowHeight = 18;
constexpr int kDropDownWidth = 200;

// The grid's cells, drawn by the frame.
class TCellPainter : public QStyledItemDelegate
{
public:
    // The view does not take ownership of a delegate, so the grid is made its parent; sgSPI must
    // therefore exist before the painter is built.
    explicit TCellPainter(const TPreProgFrame &frame) : QStyledItemDelegate(frame.sgSPI), m_frame(frame) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        m_frame.sgSPIDrawCell(*painter, index.column(), index.row(), option.rect,
                              option.state.testFlag(QStyle::State_Selected));
        painter->restore();
    }

private:
    const TPreProgFrame &m_frame;
};

// The entries of the code lists: each code with its description.
class TCodePainter : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Only the shown text is replaced: the item still holds the bare code, so currentText() gives
    // the code without its description, and that is what goes to the state.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = TPreProgState::CodeText(index.data().toString());
    }
};

// Lets the widget's style draw a check box into a small picture. The state is set after initFrom,
// which copies the widget's own, so the box looks enabled even when the frame is not.
QPixmap checkImage(const QWidget &widget, bool checked)
{
    QPixmap image(15, 15);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionButton option;
    option.initFrom(&widget);
    option.rect = image.rect();
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    widget.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, &widget);
    return image;
}

QPushButton *namedButton(const char *name, const QString &caption, const QString &hint, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    return button;
}

} // namespace

TPreProgFrame::TPreProgFrame(TPreProgState &machine, QWidget *parent)
    : QFrame(parent), m_machine(machine), m_openDialog(this)
{
    setObjectName(QStringLiteral("fPreProgFrame"));
    if (!m_machine.FOpenDialog)
        m_machine.FOpenDialog = &m_openDialog;
    if (!m_machine.FSelectSPI)
        m_machine.FSelectSPI = &m_library;
    SelectClick = [this] { m_machine.btnSelectClick(); };
    DefaultClick = [this] { m_machine.btnDefaultClick(); };
    LoadClick = [this] { m_machine.btnLoadClick(); };

    auto *description = new QLabel(QStringLiteral("&State machine description:"), this);
    edDescription = new QLineEdit(this);
    edDescription->setObjectName(QStringLiteral("edDescription"));
    description->setBuddy(edDescription);
    // editingFinished comes on Return and on loss of focus. A focused field that Refresh disables
    // loses focus as well, and the guard keeps that from writing to the state.
    connect(edDescription, &QLineEdit::editingFinished, this, [this] {
        if (m_refreshing || !edDescription->isEnabled())
            return;
        m_machine.SetDescription(edDescription->text());
        m_machine.edDescriptionChange();
    });
    auto *top = new QHBoxLayout;
    top->addWidget(description);
    top->addWidget(edDescription, 1);

    auto *panGrid = new QFrame(this);
    panGrid->setObjectName(QStringLiteral("panGrid"));
    sgSPI = new QTableWidget(TPreProgState::kRows, TPreProgState::kColumns, panGrid);
    sgSPI->setObjectName(QStringLiteral("sgSPI"));
    sgSPI->horizontalHeader()->hide();
    sgSPI->verticalHeader()->hide();
    sgSPI->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgSPI->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgSPI->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgSPI->setSelectionMode(QAbstractItemView::SingleSelection);
    sgSPI->setTabKeyNavigation(false);
    sgSPI->setItemDelegate(new TCellPainter(*this));
    sgSPI->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    sgSPI->viewport()->setMouseTracking(true);
    sgSPI->installEventFilter(this);
    sgSPI->viewport()->installEventFilter(this);
    // Every cell needs an item up front: Refresh writes through item() and showEditor asks for the
    // item's rectangle, and both count on one being there.
    for (int row = 0; row < TPreProgState::kRows; ++row)
        for (int col = 0; col < TPreProgState::kColumns; ++col)
            sgSPI->setItem(row, col, new QTableWidgetItem);
    connect(sgSPI, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        if (!m_refreshing && row >= 0 && col >= 0)
            sgSPISelectCell(row, col);
    });
    (new QVBoxLayout(panGrid))->addWidget(sgSPI);
    panGrid->layout()->setContentsMargins(0, 0, 0, 0);

    edDesc = new QLineEdit(panGrid);
    edDesc->setObjectName(QStringLiteral("edDesc"));
    heCycleDelay = new QLineEdit(panGrid);
    heCycleDelay->setObjectName(QStringLiteral("heCycleDelay"));
    cbResetStates = new QComboBox(panGrid);
    cbResetStates->setObjectName(QStringLiteral("cbResetStates"));
    cbOutput = new QComboBox(panGrid);
    cbOutput->setObjectName(QStringLiteral("cbOutput"));
    for (QComboBox *list : {cbResetStates, cbOutput}) {
        list->setItemDelegate(new TCodePainter(list));
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // activated comes from a choice by the user, not from setCurrentIndex in fillCodes, so
        // filling a list writes nothing back. m_editCol and m_editRow name the cell, as the grid
        // drops its current cell when an editor takes focus.
        connect(list, &QComboBox::activated, this, [this, list] {
            if (list == cbResetStates)
                m_machine.SetResetCode(m_editRow, list->currentText());
            else
                m_machine.SetOutputCode(m_editCol, m_editRow, list->currentText());
            list->setToolTip(TPreProgState::CodeText(list->currentText()));
        });
    }
    for (QWidget *editor : {static_cast<QWidget *>(edDesc), static_cast<QWidget *>(heCycleDelay),
                            static_cast<QWidget *>(cbResetStates), static_cast<QWidget *>(cbOutput)}) {
        editor->hide();
        editor->installEventFilter(this);
    }
    imChecked = checkImage(*this, true);
    imUnChecked = checkImage(*this, false);

    btnSelect = namedButton("btnSelect", QStringLiteral("&Library..."),
                            QStringLiteral("Choose a pre-defined state machine from the library"), this);
    btnDefault = namedButton("btnDefault", QStringLiteral("&Default"), QStringLiteral("Set default state machine"), this);
    btnLoad = namedButton("btnLoad", QStringLiteral("Loa&d..."),
                          QStringLiteral("Load state machine from an existing project"), this);
    connect(btnSelect, &QPushButton::clicked, this, [this] { runButton(SelectClick); });
    connect(btnDefault, &QPushButton::clicked, this, [this] { runButton(DefaultClick); });
    connect(btnLoad, &QPushButton::clicked, this, [this] { runButton(LoadClick); });
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {btnSelect, btnDefault, btnLoad})
        buttons->addWidget(button);
    buttons->addStretch(1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TPreProgFrame::showCellHint);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(panGrid);
    layout->addLayout(buttons);
    layout->addStretch(1);

    connect(&m_machine, &TPreProgState::changed, this, &TPreProgFrame::Refresh);
    Refresh();
}

TPreProgFrame::~TPreProgFrame()
{
    // The state outlives the frame, so a pointer to a member would dangle. A chooser set by the
    // host compares unequal and stays.
    if (m_machine.FOpenDialog == &m_openDialog)
        m_machine.FOpenDialog = nullptr;
    if (m_machine.FSelectSPI == &m_library)
        m_machine.FSelectSPI = nullptr;
}

void TPreProgFrame::runButton(const std::function<void()> &click)
{
    // AfterButton runs last, when the controls already show the new state. The refresh runs
    // whether or not the handler made the state signal a change.
    click();
    Refresh();
    if (AfterButton)
        AfterButton();
}

void TPreProgFrame::Refresh()
{
    // Setting heights and texts can lead back here through resizeEvent or a signal; the flag ends
    // such a nested call at once.
    if (m_refreshing)
        return;
    m_refreshing = true;
    if (!edDescription->hasFocus())
        edDescription->setText(m_machine.Description());
    const bool locked = m_machine.DescriptionLocked();
    edDescription->setEnabled(!locked);
    QPalette colours = edDescription->palette();
    colours.setColor(QPalette::Base, palette().color(locked ? QPalette::Button : QPalette::Base));
    edDescription->setPalette(colours);
    for (int row = 0; row < TPreProgState::kRows; ++row)
        for (int col = 0; col < TPreProgState::kColumns; ++col)
            sgSPI->item(row, col)->setText(m_machine.Cell(col, row));
    // fitColumns must come first: AutoSize takes the width it finds as the least for the value
    // column.
    fitColumns();
    AutoSize();
    sgSPI->viewport()->update();
    m_refreshing = false;
}

// The widths the state gives, widened where a text would not show whole.
void TPreProgFrame::fitColumns()
{
    QFont bold = sgSPI->font();
    bold.setBold(true);
    const QFontMetrics plain(sgSPI->font());
    const QFontMetrics heavy(bold);
    const int rowHeight = std::max(kRowHeight, heavy.height() + 4);
    int height = 2 * sgSPI->frameWidth();
    for (int row = 0; row < TPreProgState::kRows; ++row) {
        sgSPI->setRowHeight(row, rowHeight);
        height += rowHeight;
    }
    sgSPI->setFixedHeight(height);
    int minimum = 2 * sgSPI->frameWidth();
    for (int col = 0; col < TPreProgState::kColumns; ++col) {
        const int width = m_machine.ColWidth(col);
        sgSPI->setColumnHidden(col, width == 0);
        if (width == 0)
            continue;
        int needed = 0;
        for (int row = 0; row < TPreProgState::kRows; ++row)
            needed = std::max(needed, (row == TPreProgState::kPinNameRow ? heavy : plain)
                                              .horizontalAdvance(m_machine.Cell(col, row)) + 6);
        // The larger width wins: 40 from the state and a longest text of 52 pixels give needed =
        // 58 and a column of 58; a text of 20 leaves it at 40.
        sgSPI->setColumnWidth(col, std::max(width, needed));
        minimum += sgSPI->columnWidth(col);
    }
    sgSPI->setMinimumWidth(minimum);
}

// Gives one column the space the other visible ones leave. With a viewport 500 wide, 6 columns,
// 380 taken by the others and nothing set aside for a scroll bar, available is 120 and the column
// gets 120 - 4 - 6 = 110. When 10 pixels or fewer are left the width stays as it was.
void TPreProgFrame::gColFits(QTableWidget *grid, int column)
{
    int others = 0;
    int rows = 0;
    for (int col = 0; col < grid->columnCount(); ++col)
        if (col != column && !grid->isColumnHidden(col))
            others += grid->columnWidth(col);
    for (int row = 0; row < grid->rowCount(); ++row)
        rows += grid->rowHeight(row);
    int available = grid->viewport()->width() - others;
    if (rows == grid->viewport()->height())
        available -= grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    if (available > 10)
        grid->setColumnWidth(column, available - 4 - grid->columnCount());
}

void TPreProgFrame::AutoSize()
{
    // Stretching may go below the width the text needs, so that width is a floor: with 150 fitted
    // and 110 left over, the column returns to 150.
    const int fitted = sgSPI->columnWidth(TPreProgState::kValueCol);
    gColFits(sgSPI, TPreProgState::kValueCol);
    if (sgSPI->columnWidth(TPreProgState::kValueCol) < fitted)
        sgSPI->setColumnWidth(TPreProgState::kValueCol, fitted);
}

void TPreProgFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // A full refresh rather than AutoSize alone: fitColumns first puts the column back to its text
    // width. Otherwise the last stretched width would become the floor, and the column could grow
    // but not shrink.
    Refresh();
}

// Makes a cell current and opens the editor the state names for it. Called directly for a mouse
// press and through currentCellChanged for keys; its own setCurrentCell calls run under
// m_refreshing so that they do not start it again.
void TPreProgFrame::sgSPISelectCell(int row, int col)
{
    const TCellEditor editor = m_machine.EditorFor(col, row);
    if (!m_machine.CanSelectCell(col, row)) {
        m_refreshing = true;
        sgSPI->setCurrentCell(-1, -1);
        m_refreshing = false;
        return;
    }
    m_refreshing = true;
    sgSPI->setCurrentCell(row, col);
    m_refreshing = false;
    // Stored before an editor opens: once the editor takes focus the grid clears its current cell,
    // and these two still tell where the value belongs.
    m_editCol = col;
    m_editRow = row;
    const QString &text = m_machine.Cell(col, row);
    switch (editor) {
    case TCellEditor::None:
        return;
    case TCellEditor::PinName:
        edDesc->setText(text);
        showEditor(edDesc, col, row);
        return;
    case TCellEditor::Delay:
        heCycleDelay->setText(text);
        // The delay editor carries its own row, which closeEditor reads instead of m_editRow.
        heCycleDelay->setProperty("row", row);
        showEditor(heCycleDelay, col, row);
        return;
    case TCellEditor::Reset:
        fillCodes(cbResetStates, m_machine.FillResetOptions(), text);
        showEditor(cbResetStates, col, row);
        return;
    case TCellEditor::Output:
        // Outputs are counted from the reset column: the column right after it is passed as 1.
        fillCodes(cbOutput, m_machine.FillOutputOptions(col - TPreProgState::kResetCol, row), text);
        showEditor(cbOutput, col, row);
        return;
    }
}

void TPreProgFrame::fillCodes(QComboBox *list, const QStringList &codes, const QString &current)
{
    list->clear();
    list->addItems(codes);
    // addItems on an empty list selects the first entry; this puts the cell's own code back. A
    // code not in the list gives -1, which leaves the box with no choice.
    list->setCurrentIndex(int(codes.indexOf(current)));
    list->setToolTip(TPreProgState::CodeText(list->currentText()));
    const QFontMetrics metrics(list->view()->font());
    int widest = kDropDownWidth;
    for (const QString &code : codes)
        widest = std::max(widest, metrics.horizontalAdvance(TPreProgState::CodeText(code)) + 24);
    list->view()->setMinimumWidth(widest);
}

void TPreProgFrame::showEditor(QWidget *editor, int col, int row)
{
    // visualItemRect is in viewport coordinates, but the editors are children of panGrid, so the
    // corner has to be mapped.
    QRect cell = sgSPI->visualItemRect(sgSPI->item(row, col));
    cell.moveTopLeft(sgSPI->viewport()->mapTo(editor->parentWidget(), cell.topLeft()) + QPoint(0, 1));
    cell.setSize(cell.size() + QSize(3, 3));
    // A list needs the height of its box, and the width of its longest code
    // (a cell is narrower than "UART_8N1" with the box's arrow).
    cell.setHeight(std::max(cell.height(), editor->sizeHint().height()));
    if (qobject_cast<QComboBox *>(editor))
        cell.setWidth(std::max(cell.width(), editor->sizeHint().width()));
    editor->setGeometry(cell);
    editor->raise();
    editor->show();
    // Taking focus makes the grid lose it, and the grid's FocusOut clears the current cell. The
    // editor has to hold focus, as it is its own FocusOut that leads to closeEditor.
    editor->setFocus(Qt::OtherFocusReason);
}

// Commits the text of a line edit and hides the editor. The code lists have no branch because
// their activated handler has already written the choice. Must run before m_editCol changes, or a
// pin name would go to the wrong column.
void TPreProgFrame::closeEditor(QWidget *editor)
{
    if (editor == edDesc)
        m_machine.SetPinName(m_editCol, edDesc->text());
    else if (editor == heCycleDelay)
        m_machine.SetDelay(heCycleDelay->property("row").toInt(), heCycleDelay->text());
    editor->hide();
    sgSPI->viewport()->update();
}

// Works on the current cell, so a double click depends on the press before it having made the cell
// current. Rows above kFirstStateRow and other columns are ignored.
void TPreProgFrame::toggleEnable()
{
    const int row = sgSPI->currentRow();
    if (sgSPI->currentColumn() == TPreProgState::kEnableCol && row >= TPreProgState::kFirstStateRow)
        m_machine.ToggleEnable(row);
    sgSPI->viewport()->update();
}

void TPreProgFrame::showCellHint()
{
    const QModelIndex index = sgSPI->indexAt(m_hintAt);
    const QString hint = index.isValid() ? m_machine.CellHint(index.column(), index.row()) : QString();
    if (!hint.isEmpty())
        QToolTip::showText(sgSPI->viewport()->mapToGlobal(m_hintAt) + QPoint(0, 25), hint, sgSPI);
}

bool TPreProgFrame::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == sgSPI->viewport()) {
        if (type == QEvent::MouseMove) {
            m_hintAt = static_cast<QMouseEvent *>(event)->position().toPoint();
            Timer1->stop();
            Timer1->start();
        } else if (type == QEvent::MouseButtonPress) {
            const QModelIndex index = sgSPI->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            // Focus moves to the grid before the new cell is picked: an open editor gets its
            // FocusOut and closes with the old m_editCol and m_editRow still in place.
            sgSPI->setFocus(Qt::MouseFocusReason);
            if (index.isValid())
                sgSPISelectCell(index.row(), index.column());
            // The press is kept from the view, which would otherwise make its own selection, even
            // of a cell the state refuses.
            return true;
        } else if (type == QEvent::MouseButtonDblClick) {
            toggleEnable();
            return true;
        }
    } else if (watched == sgSPI) {
        if (type == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Space) {
                toggleEnable();
                return true;
            }
            // Printable keys are swallowed because the view would use them to search for a
            // matching cell and move the current one.
            if (!key->text().isEmpty() && key->text().at(0).isPrint())
                return true;
        } else if (type == QEvent::FocusOut) {
            m_refreshing = true;
            sgSPI->setCurrentCell(-1, -1);
            m_refreshing = false;
        }
    } else if (auto *editor = qobject_cast<QWidget *>(watched); editor && editor->isVisible()) {
        // A list keeps its place while its drop-down is open.
        if (type == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason
            && !QApplication::activePopupWidget()) {
            closeEditor(editor);
        } else if (type == QEvent::KeyPress && qobject_cast<QLineEdit *>(editor)) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Return only moves the focus; the FocusOut that follows does the commit. Consuming
            // the key keeps it from a surrounding dialog's default button.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                sgSPI->setFocus(Qt::OtherFocusReason);
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TPreProgFrame::sgSPIDrawCell(QPainter &painter, int col, int row, const QRect &rect, bool selected) const
{
    const QPalette &colours = palette();
    const QString &text = m_machine.Cell(col, row);
    const QRect textRect = rect.adjusted(1, 1, -1, 0);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    QFont font = sgSPI->font();
    if (col == TPreProgState::kValueCol && row >= TPreProgState::kPinNameRow) {
        painter.fillRect(rect, colours.color(QPalette::Base));
        painter.setPen(Qt::black);
        painter.setClipRect(rect);
        painter.drawText(textRect, flags, text);
        return;
    }
    if (row == 0 || col == 0) {
        painter.fillRect(rect, colours.color(QPalette::Button));
        painter.setFont(font);
        painter.setPen(colours.color(QPalette::ButtonText));
        painter.drawText(rect.adjusted(0, 3, 0, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
        painter.setPen(colours.color(QPalette::Light));
        painter.drawLine(rect.bottomLeft(), rect.topLeft());
        painter.drawLine(rect.topLeft(), rect.topRight());
        return;
    }
    painter.fillRect(rect, colours.color(QPalette::Base));
    painter.setPen(selected ? Qt::black : Qt::white);
    font.setBold(row == TPreProgState::kPinNameRow);
    painter.setFont(font);
    // One less in each direction because drawRect's outline extends one pixel past the given size:
    // a 60 wide cell needs 59.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    if (!m_machine.BasicMode() || row == TPreProgState::kPinNameRow) {
        painter.setPen(Qt::black);
        painter.drawText(textRect, flags, text);
        return;
    }
    const bool enabled = m_machine.StateEnabled(row);
    if (col == TPreProgState::kEnableCol) {
        painter.fillRect(rect, colours.color(QPalette::Button));
        painter.drawPixmap(rect.left() + 12, rect.top() + 1, enabled ? imChecked : imUnChecked);
        return;
    }
    // A disabled state shows white text on the button colour. The fill also covers the frame drawn
    // above, so a selection does not show there.
    if (!enabled)
        painter.fillRect(rect, colours.color(QPalette::Button));
    painter.setPen(enabled ? Qt::black : Qt::white);
    painter.drawText(textRect, flags, text);
}
