/*
 * Runs the SQL typed into an editor and shows the outcome on two tabs, a grid and a message list.
 * The text goes through run() to the TMDIQuery, which answers by its data set, on which the grid
 * stands, and by signals that refresh the messages and pick the tab. After a run the text joins
 * the main form's history, and HistoryIndex, which belongs to this window, is put one past the
 * newest entry; Last and Next move it and load entries back into the editor. Whether the editor
 * holds any text decides if running is enabled, here and in the main form. Window size and
 * splitter position are kept through RegIni.
 */
#include "dbexplorer/forms/VexdbviewQuery.h"

#include "dbexplorer/core/QueryDataSet.h"
#include "dbexplorer/core/VexdbviewDataModule.h"
#include "dbexplorer/core/VexdbviewShared.h"
#include "dbexplorer/forms/Vexdbview.h"

#include <QAction>
#include <QDropEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyle>
#include <QSyntaxHighlighter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vexdbview {

namespace {

const QString kStartup = QStringLiteral("Startup");
const QString kQueryWidth = QStringLiteral("QueryWidth");
const QString kQueryHeight = QStringLiteral("QueryHeight");
const QString kQuerySplitter = QStringLiteral("QuerySplitter");
constexpr int kDesignWidth = 645;
constexpr int kDesignHeight = 511;
constexpr int kEditorHeight = 164;

// SQL colouring: keywords, strings and comments.
class TSQLHighlighter : public QSyntaxHighlighter {
public:
    explicit TSQLHighlighter(QTextDocument *document) : QSyntaxHighlighter(document)
    {
        m_keyword.setForeground(Qt::darkBlue);
        m_keyword.setFontWeight(QFont::Bold);
        m_string.setForeground(Qt::darkRed);
        m_comment.setForeground(Qt::darkGreen);
        m_comment.setFontItalic(true);
    }

protected:
    void highlightBlock(const QString &text) override
    {
        // Static, so the pattern is compiled once for all blocks. The word boundaries keep ORDERS
        // from being coloured for the ORDER or OR inside it.
        static const QRegularExpression keywords(
            QStringLiteral("\\b(SELECT|FROM|WHERE|AND|OR|NOT|INSERT|INTO|VALUES|UPDATE|SET|DELETE|CREATE|DROP|ALTER|"
                           "TABLE|VIEW|INDEX|PROCEDURE|FUNCTION|TRIGGER|BEGIN|END|COMMIT|ROLLBACK|JOIN|LEFT|RIGHT|"
                           "INNER|OUTER|ON|AS|ORDER|GROUP|BY|HAVING|UNION|ALL|DISTINCT|NULL|IS|IN|LIKE|BETWEEN|"
                           "EXISTS|CASE|WHEN|THEN|ELSE|LIMIT|OFFSET|RETURNING|CALL|GO|PRIMARY|KEY|DEFAULT|WITH)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        // A doubled quote stays inside the string, so 'it''s' is one match. The closing quote is
        // optional, which colours an unfinished string to the end of its line.
        static const QRegularExpression strings(QStringLiteral("'(?:[^']|'')*'?"));
        // The order matters because a later setFormat replaces an earlier one. In SELECT 'FROM' --
        // x the word FROM is first coloured as a keyword and then as part of the string, and the
        // comment format is laid on last, from position 14.
        for (const QRegularExpressionMatch &match : keywords.globalMatch(text))
            setFormat(int(match.capturedStart()), int(match.capturedLength()), m_keyword);
        for (const QRegularExpressionMatch &match : strings.globalMatch(text))
            setFormat(int(match.capturedStart()), int(match.capturedLength()), m_string);
        const qsizetype comment = text.indexOf(QStringLiteral("--"));
        if (comment >= 0)
            setFormat(int(comment), int(text.size() - comment), m_comment);
    }

private:
    QTextCharFormat m_keyword;
    QTextCharFormat m_string;
    QTextCharFormat m_comment;
};

QFont courier()
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    return font;
}

} // namespace

TSQLEditor::TSQLEditor(QTreeWidget *tree, QWidget *parent) : QPlainTextEdit(parent), m_tree(tree)
{
    setAcceptDrops(true);
}

// A drag can name either the tree or its viewport as its source, so both are accepted. Without a
// tree the answer is false and the editor takes no drops; text dragged from elsewhere, the editor
// itself included, is refused too.
bool TSQLEditor::fromTree(const QDropEvent *event) const
{
    return m_tree != nullptr && (event->source() == m_tree || event->source() == m_tree->viewport());
}

void TSQLEditor::dragEnterEvent(QDragEnterEvent *event)
{
    if (fromTree(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TSQLEditor::dragMoveEvent(QDragMoveEvent *event)
{
    if (!fromTree(event)) {
        event->ignore();
        return;
    }
    // The caret follows the mouse during the drag. dropEvent inserts at the caret, so this is what
    // puts the text where the user lets go.
    setTextCursor(cursorForPosition(event->position().toPoint()));
    ensureCursorVisible();
    event->acceptProposedAction();
}

void TSQLEditor::dropEvent(QDropEvent *event)
{
    if (!fromTree(event)) {
        event->ignore();
        return;
    }
    // The text comes from the tree's current node and not from the drag's data; with no current
    // node the drop inserts nothing.
    if (QTreeWidgetItem *node = m_tree->currentItem())
        InsertAtCaret(node->text(0));
    event->acceptProposedAction();
}

void TSQLEditor::InsertAtCaret(const QString &text)
{
    textCursor().insertText(text);
}

// The base class needs the query's data set in its own constructor, so the query is created first
// and handed to the private constructor.
TfMDIQuery::TfMDIQuery(TfVexdbview &owner, QWidget *parent) : TfMDIQuery(owner, new TMDIQuery(dm().ado), parent) {}

TfMDIQuery::TfMDIQuery(TfVexdbview &owner, TMDIQuery *query, QWidget *parent)
    : TfBaseMDI(owner, &query->DataSet(), parent), m_query(query)
{
    // The query was created without a parent; from here the window owns and deletes it.
    m_query->setParent(this);
    setWindowTitle(QStringLiteral("Query"));
    // Rows read as the grid scrolls move the count.
    connect(DataSet, &QAbstractItemModel::rowsInserted, this, [this] { ShowRecordPosition(); });

    panTop = new QWidget(this);
    memSQL = new TSQLEditor(owner.tvDetails, panTop);
    memSQL->setObjectName(QStringLiteral("memSQL"));
    memSQL->setFont(courier());
    memSQL->setLineWrapMode(QPlainTextEdit::NoWrap);
    memSQL->setContextMenuPolicy(Qt::CustomContextMenu);
    // The document is the highlighter's parent and deletes it, so no pointer is kept.
    new TSQLHighlighter(memSQL->document());

    actRefresh->setText(QStringLiteral("&Execute"));
    actRefresh->setToolTip(QStringLiteral("Execute"));
    actRefresh->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    tb = new QToolBar(panTop);
    tb->setOrientation(Qt::Vertical);
    tb->setFixedWidth(40);
    tb->addAction(actRefresh);
    tbLast = tb->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Last Query"), this,
                           &TfMDIQuery::tbLastClick);
    tbNext = tb->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Next Query"), this,
                           &TfMDIQuery::tbNextClick);
    pmMRU = new QMenu(this);
    tbNext->setMenu(pmMRU);
    // In this mode a click on the button itself still steps to the next query, and only its arrow
    // opens the history menu.
    if (auto *button = qobject_cast<QToolButton *>(tb->widgetForAction(tbNext)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    connect(pmMRU, &QMenu::aboutToShow, this, &TfMDIQuery::pmMRUPopup);
    auto *topLayout = new QHBoxLayout(panTop);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    topLayout->addWidget(memSQL, 1);
    topLayout->addWidget(tb);

    auto *pmQuery = new QMenu(this);
    pmQuery->addAction(actRefresh);
    pmQuery->addSeparator();
    connect(memSQL, &QWidget::customContextMenuRequested, this, [this, pmQuery](const QPoint &position) {
        pmQuery->popup(memSQL->viewport()->mapToGlobal(position));
    });
    for (QAction *action : owner.EditActions())
        pmQuery->addAction(action);

    memResults = new QPlainTextEdit(this);
    memResults->setReadOnly(true);
    memResults->setFont(courier());
    pc = new QTabWidget(this);
    pc->setTabPosition(QTabWidget::South);
    // The grid already sits in the base class's layout and has to be taken out before it becomes a
    // tab page.
    layout()->removeWidget(grid);
    pc->addTab(grid, QStringLiteral("Grid"));
    pc->addTab(memResults, QStringLiteral("Messages"));

    split = new QSplitter(Qt::Vertical, this);
    split->setHandleWidth(4);
    split->setChildrenCollapsible(false);
    split->addWidget(panTop);
    split->addWidget(pc);
    split->setStretchFactor(1, 1);
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, split, 1);
    pmBinary->menuAction()->setVisible(false);

    connect(m_query, &TMDIQuery::ResultsChanged, this, &TfMDIQuery::showResults);
    connect(m_query, &TMDIQuery::PageChanged, this, [this](TMDIQuery::TPage page) {
        // The two pages have different pointer types; casting one to QWidget * gives the
        // conditional a common type.
        pc->setCurrentWidget(page == TMDIQuery::TPage::Grid ? static_cast<QWidget *>(grid) : memResults);
    });
    connect(split, &QSplitter::splitterMoved, this,
            [this] { RegIni().WriteInteger(kStartup, kQuerySplitter, panTop->height()); });

    // With -1 the Last button stays disabled until a run has set the index.
    HistoryIndex = -1;
    resize(RegIni().ReadInteger(kStartup, kQueryWidth, kDesignWidth), RegIni().ReadInteger(kStartup, kQueryHeight, kDesignHeight));
    // The editor gets the stored height and the tabs the rest: 511 - 164 = 347 with the defaults.
    // The floor of 1 keeps the second size positive when the stored height exceeds the window's.
    const int top = RegIni().ReadInteger(kStartup, kQuerySplitter, kEditorHeight);
    split->setSizes({top, std::max(1, height() - top)});
    connect(memSQL, &QPlainTextEdit::textChanged, this, &TfMDIQuery::editorChanged);
    // An empty editor has sent no textChanged yet, so the first enabled state is set by hand.
    editorChanged();
    UpdateHistoryButtons();
}

void TfMDIQuery::resizeEvent(QResizeEvent *event)
{
    TfBaseMDI::resizeEvent(event);
    // The size of a maximized frame is not stored, so the next window opens at the last normal
    // size. The visibility test below also keeps out resizes made before the window is shown, such
    // as the constructor's own.
    const QWidget *frame = parentWidget();
    if (frame != nullptr && frame->isMaximized())
        return;
    if (isVisible()) {
        RegIni().WriteInteger(kStartup, kQueryWidth, width());
        RegIni().WriteInteger(kStartup, kQueryHeight, height());
    }
}

void TfMDIQuery::showResults()
{
    memResults->setPlainText(m_query->Results().join(u'\n'));
}

// Text of nothing but white space counts as empty. The state is set in the main form first and the
// window's own action then copies it, so the two agree.
void TfMDIQuery::editorChanged()
{
    Owner().SetCanRun(!memSQL->toPlainText().trimmed().isEmpty());
    actRefresh->setEnabled(Owner().CanRun);
}

// The main form's run action is shared with the other child windows, so its state, icon and texts
// are set again each time this window comes to the front.
void TfMDIQuery::Activated()
{
    TfBaseMDI::Activated();
    editorChanged();
    Owner().actRunQuery->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    Owner().actRunQuery->setText(QStringLiteral("Exceute"));
    Owner().actRunQuery->setToolTip(QStringLiteral("Execute"));
    UpdateHistoryButtons();
}

void TfMDIQuery::UpdateHistoryButtons()
{
    tbLast->setEnabled(!Owner().QueryHistory().isEmpty() && HistoryIndex > 0);
    tbNext->setEnabled(true);
}

void TfMDIQuery::Execute()
{
    run(false);
}

void TfMDIQuery::RefreshPass()
{
    run(true);
}

// Shared by Execute and RefreshPass, which differ only in the readOnly flag they pass on to the
// query.
void TfMDIQuery::run(bool readOnly)
{
    // Row and column are noted before the query runs, since the run can replace the rows and
    // columns of the data set.
    const int current = CurrentRecord();
    const int column = std::max(0, grid->currentIndex().column());
    const QStringList lines = EditorLines(memSQL->toPlainText());
    grid->setUpdatesEnabled(false);
    m_query->Execute(lines, readOnly);
    // Goes back to the former row if the new result still has it, otherwise to the first. The
    // column is cut to the new width: column 5 in a result of 3 columns becomes 2.
    if (current >= 0 && current < DataSet->rowCount())
        grid->setCurrentIndex(DataSet->index(current, std::min(column, DataSet->columnCount() - 1)));
    else if (DataSet->rowCount() > 0)
        grid->setCurrentIndex(DataSet->index(0, 0));
    grid->setUpdatesEnabled(true);
    LimitDisplayWidths();
    ShowRecordPosition();
    Owner().AddToHistory(HistoryEntryText(lines));
    // One past the newest entry: with 3 entries the index is 3, and the first Last click loads
    // entry 2.
    HistoryIndex = int(Owner().QueryHistory().size());
    UpdateHistoryButtons();
}

// The index must lie within the history. Setting the text also fires textChanged, so editorChanged
// updates the run state.
void TfMDIQuery::loadEntry(int index)
{
    memSQL->setPlainText(HistoryEntryLines(Owner().QueryHistory().at(index)).join(u'\n'));
}

void TfMDIQuery::tbLastClick()
{
    if (HistoryIndex > 0) {
        --HistoryIndex;
        loadEntry(HistoryIndex);
    }
    UpdateHistoryButtons();
}

void TfMDIQuery::tbNextClick()
{
    const int count = int(Owner().QueryHistory().size());
    // Stepping past the newest entry empties the editor for a new query. With 3 entries, Next at
    // index 1 loads entry 2, and Next again sets the index to 3 and clears the text.
    if (HistoryIndex < count - 1) {
        ++HistoryIndex;
        loadEntry(HistoryIndex);
    } else {
        HistoryIndex = count;
        memSQL->clear();
    }
    UpdateHistoryButtons();
}

void TfMDIQuery::pmMRUPopup()
{
    // Rebuilt at each opening, because the history belongs to the main form and may have grown
    // since. Each action keeps its entry's position.
    pmMRU->clear();
    const QStringList &entries = Owner().QueryHistory();
    for (int i = 0; i < entries.size(); ++i)
        pmMRU->addAction(HistoryCaption(entries.at(i)), this, [this, i] { HistoryItemClick(i); });
}

// Loads the entry without moving HistoryIndex, so Last and Next go on from where they stood.
void TfMDIQuery::HistoryItemClick(int index)
{
    if (index < Owner().QueryHistory().size())
        loadEntry(index);
}

} // namespace vexdbview
