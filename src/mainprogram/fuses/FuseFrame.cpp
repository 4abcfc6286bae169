/*
 * Shows a TFuseFrame as check boxes, an action list, a fuse list and buttons, and sends the user's
 * actions back to it. The data stays in that state: widget signals call its setters and click
 * methods, and its changed signal runs refresh, which reloads the controls, then fillList for the
 * rows and FrameResize for the widths. Selecting a row takes the same path, but m_selecting keeps
 * the list from being rebuilt. The frame also lends the state its own file and value dialogs where
 * the host set none, and withdraws them in the destructor.
 */
#include "mainprogram/fuses/FuseFrame.h"

#include "Common/forms/FileDialog.h"
#include "components/widgets/ElidedText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// "Text (*.X)|*.X|Other|*.*" as Qt's filter list: the descriptions, which
// carry their patterns.
QString qtFilter(const QString &filter)
{
    // Descriptions sit at even positions and patterns at odd ones. The example above splits into
    // four parts, of which 0 and 2 are kept, giving "Text (*.X);;Other". A last part without a
    // partner is dropped.
    const QStringList parts = filter.split(u'|');
    QStringList names;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        names.append(parts[i]);
    return names.join(QStringLiteral(";;"));
}

enum class Glyph { Lock, Warning, Once, Tick, Cross, Question };

QIcon drawIcon(Glyph glyph)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(11);
    p.setFont(font);
    const QRectF box(1.5, 1.5, 13, 13);
    switch (glyph) {
    case Glyph::Lock:
        p.setPen(QPen(QColor(90, 90, 90), 1.6));
        // Qt counts arc angles in sixteenths of a degree, from three o'clock counter-clockwise, so
        // 180 * 16 draws the upper half of the ellipse: the shackle above the lock's body.
        p.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(110, 110, 110));
        p.drawRoundedRect(QRectF(3, 6.5, 10, 8), 1.5, 1.5);
        break;
    case Glyph::Warning: {
        QPainterPath triangle;
        triangle.moveTo(8, 1);
        triangle.lineTo(15, 14.5);
        triangle.lineTo(1, 14.5);
        triangle.closeSubpath();
        p.setPen(QPen(QColor(150, 100, 0), 1));
        p.setBrush(QColor(255, 200, 0));
        p.drawPath(triangle);
        p.setPen(Qt::black);
        p.drawText(QRectF(1, 3, 14, 12), Qt::AlignCenter, QStringLiteral("!"));
        break;
    }
    case Glyph::Once:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 120, 0));
        p.drawEllipse(box);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("1"));
        break;
    case Glyph::Tick:
        p.setPen(QPen(QColor(0, 150, 0), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
        break;
    case Glyph::Cross:
        p.setPen(QPen(QColor(200, 0, 0), 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case Glyph::Question:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 90, 200));
        p.drawEllipse(box);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    return QIcon(pixmap);
}

} // namespace

QString TFuseFileDialogs::ChooseFileToOpen(const QString &title, const QString &filter, const QString &defaultExt,
                                           const QString &initialFolder)
{
    return ChooseFileToOpenAt(title, filter, defaultExt, initialFolder, 0);
}

QString TFuseFileDialogs::ChooseFileToOpenAt(const QString &title, const QString &filter, const QString &,
                                             const QString &initialFolder, int filterIndex)
{
    // An empty initial folder means the one used last. A given folder is remembered even if the
    // dialog is then cancelled; a chosen file replaces it with its own folder, which the save
    // dialog starts from as well.
    if (!initialFolder.isEmpty())
        m_folder = initialFolder;
    const QString path = TFileDialog::OpenFileName(m_parent, title, m_folder, qtFilter(filter), filterIndex);
    if (!path.isEmpty())
        m_folder = QFileInfo(path).absolutePath();
    return path;
}

QString TFuseFileDialogs::ChooseFileToSave(const QString &title, const QString &filter, const QString &defaultExt)
{
    TFileDialog dialog(m_parent, title, m_folder, qtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt appends this suffix when the typed name has none.
    dialog.setDefaultSuffix(defaultExt);
    // Cancel gives an empty path and leaves m_folder as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString path = dialog.selectedFiles().first();
    m_folder = QFileInfo(path).absolutePath();
    return path;
}

TfFuseFrame::TfFuseFrame(TFuseFrame &fuses, QWidget *parent)
    : QFrame(parent), m_fuses(fuses), m_fusesAlive(&fuses), m_dialogs(this), m_valueDialogs(this)
{
    // The positions match TFuseRow::ImageIndex, so 1 is the lock, 2 the warning and 3 the "1"
    // badge. fillList sets no icon for an index of 0 or below.
    m_il[1] = drawIcon(Glyph::Lock);
    m_il[2] = drawIcon(Glyph::Warning);
    m_il[3] = drawIcon(Glyph::Once);
    m_imTick = drawIcon(Glyph::Tick);
    m_imCross = drawIcon(Glyph::Cross);
    m_imQuestion = drawIcon(Glyph::Question);
    // Without dialogs of the host's, the frame's own ask for fuse files and values.
    if (!m_fuses.FFileChooser)
        m_fuses.FFileChooser = &m_dialogs;
    if (!m_fuses.FValueChooser)
        m_fuses.FValueChooser = &m_valueDialogs;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    chProgram = new QCheckBox(QStringLiteral("&Program Fuse Bits"), this);
    chProgram->setObjectName(QStringLiteral("chProgram"));
    layout->addWidget(chProgram);

    auto *fileRow = new QHBoxLayout;
    chReadFromFile = new QCheckBox(QStringLiteral("Read from Fuse file."), this);
    chReadFromFile->setObjectName(QStringLiteral("chReadFromFile"));
    stFuseFile = new QLabel(this);
    stFuseFile->setObjectName(QStringLiteral("stFuseFile"));
    stFuseFile->setFrameShape(QFrame::StyledPanel);
    stFuseFile->setMinimumWidth(60);
    // Its width comes from the layout alone; the path is shortened to it.
    stFuseFile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    stFuseFile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    btnBrowse = new QPushButton(QStringLiteral("&Browse..."), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    fileRow->addWidget(chReadFromFile);
    fileRow->addWidget(stFuseFile, 1);
    fileRow->addWidget(btnBrowse);
    layout->addLayout(fileRow);

    auto *actionRow = new QHBoxLayout;
    labProgOptions = new QLabel(QStringLiteral("Programming &Action:"), this);
    cbProgramOptions = new QComboBox(this);
    cbProgramOptions->setObjectName(QStringLiteral("cbProgramOptions"));
    labProgOptions->setBuddy(cbProgramOptions);
    actionRow->addWidget(labProgOptions);
    actionRow->addWidget(cbProgramOptions, 1);
    layout->addLayout(actionRow);

    lv = new QTreeWidget(this);
    lv->setObjectName(QStringLiteral("lv"));
    lv->setRootIsDecorated(false);
    lv->setUniformRowHeights(true);
    lv->setAllColumnsShowFocus(true);
    // Without this policy Qt would not emit customContextMenuRequested, and the edit menu would
    // not open.
    lv->setContextMenuPolicy(Qt::CustomContextMenu);
    // FrameResize gives the last column its width itself, so the header must not stretch it.
    lv->header()->setStretchLastSection(false);
    // The columns and the file name follow the list's width, set after the other rows'.
    lv->viewport()->installEventFilter(this);
    layout->addWidget(lv, 1);

    // The local and the target values one below the other, each whole.
    auto *summary = new QGridLayout;
    labLocalFusesDesc = new QLabel(this);
    labLocalFuses = new QLabel(this);
    labLocalFuses->setObjectName(QStringLiteral("labLocalFuses"));
    labLocalFuses->setTextInteractionFlags(Qt::TextSelectableByMouse);
    labTargetFusesDesc = new QLabel(QStringLiteral("Target Fuses (Hex Values):"), this);
    labTargetFuses = new QLabel(this);
    summary->addWidget(labLocalFusesDesc, 0, 0);
    summary->addWidget(labLocalFuses, 0, 1);
    summary->addWidget(labTargetFusesDesc, 1, 0);
    summary->addWidget(labTargetFuses, 1, 1);
    summary->setColumnStretch(1, 1);
    layout->addLayout(summary);

    panBottom = new QWidget(this);
    auto *buttons = new QHBoxLayout(panBottom);
    buttons->setContentsMargins(0, 0, 0, 0);
    btnDefault = new QPushButton(QStringLiteral("&Default"), panBottom);
    btnImport = new QPushButton(QStringLiteral("&Import..."), panBottom);
    btnExport = new QPushButton(QStringLiteral("&Export..."), panBottom);
    btnEditValue = new QPushButton(QStringLiteral("Edit &Value..."), panBottom);
    btnDefault->setObjectName(QStringLiteral("btnDefault"));
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnEditValue->setObjectName(QStringLiteral("btnEditValue"));
    for (QPushButton *button : {btnDefault, btnImport, btnExport, btnEditValue})
        buttons->addWidget(button);
    buttons->addStretch(1);
    layout->addWidget(panBottom);

    pmEdit = new QMenu(this);
    miEnterFuseValues = pmEdit->addAction(QStringLiteral("Enter Fuse Values..."));

    connect(chProgram, &QCheckBox::toggled, this, [this](bool on) { m_fuses.SetProgramChecked(on); });
    connect(chReadFromFile, &QCheckBox::toggled, this, [this](bool on) { m_fuses.SetReadFromFileChecked(on); });
    // activated is emitted for a user's choice only, not when refresh sets the index. The new
    // index is stored before chProgramClick runs, so that call finds it in place.
    connect(cbProgramOptions, &QComboBox::activated, this, [this](int index) {
        m_fuses.SetProgramOptionIndex(index);
        m_fuses.chProgramClick(TFuseFrame::TControl::ProgramOptions);
    });
    connect(btnBrowse, &QPushButton::clicked, this, [this] { m_fuses.btnImportClick(true); });
    connect(btnImport, &QPushButton::clicked, this, [this] { m_fuses.btnImportClick(false); });
    connect(btnExport, &QPushButton::clicked, this, [this] { m_fuses.btnExportClick(); });
    connect(btnDefault, &QPushButton::clicked, this, [this] { m_fuses.btnDefaultClick(true); });
    connect(btnEditValue, &QPushButton::clicked, this, [this] { m_fuses.btnEditValueClick(true); });
    connect(miEnterFuseValues, &QAction::triggered, this, [this] { m_fuses.btnEditValueClick(true); });
    connect(lv, &QTreeWidget::itemSelectionChanged, this, &TfFuseFrame::lvSelectItem);
    // The edit refills the list, so it runs after the click is done with its item.
    connect(lv, &QTreeWidget::itemDoubleClicked, this, [this] {
        // Whether editing is allowed is checked at the double click, not when the queued call
        // runs. This path passes false to btnEditValueClick, while the button and the menu item
        // pass true.
        if (m_fuses.Enables().EditValue)
            QMetaObject::invokeMethod(this, [this] { m_fuses.btnEditValueClick(false); }, Qt::QueuedConnection);
    });
    connect(lv, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmEdit->popup(lv->viewport()->mapToGlobal(at)); });
    connect(&m_fuses, &TFuseFrame::changed, this, &TfFuseFrame::refresh);
    // The first fill; after this refresh runs on the changed signal.
    refresh();
}

TfFuseFrame::~TfFuseFrame()
{
    // The state may be destroyed before this frame, and then m_fuses must not be touched. If it
    // lives on, its pointers to m_dialogs and m_valueDialogs would dangle, as both are members of
    // this frame. A chooser set by the host differs from these addresses and is left in place.
    if (!m_fusesAlive)
        return;
    if (m_fuses.FFileChooser == &m_dialogs)
        m_fuses.FFileChooser = nullptr;
    if (m_fuses.FValueChooser == &m_valueDialogs)
        m_fuses.FValueChooser = nullptr;
}

void TfFuseFrame::SetProgramCaption(const QString &caption)
{
    chProgram->setText(caption);
}

QColor TfFuseFrame::RowFill(const TFuseRow &row)
{
    // Bands by byte, not by row: the rows of bytes 1, 3 and so on are grey. Bytes 0, 2 and so on
    // get an invalid colour, which fillList takes as "keep the default background".
    return row.Data.ByteIndex % 2 ? QColor(240, 240, 240) : QColor();
}

QColor TfFuseFrame::ValueColour(const TFuseRow &row, const QString &text)
{
    // The invalid colour leaves a whole-byte row in the list's default text colour.
    if (row.Data.WholeByte)
        return {};
    // "UNPROGRAMMED" contains "PROGRAMMED", so it must be tested first; in the other order such a
    // row would turn red instead of blue.
    if (text.contains(QStringLiteral("UNPROGRAMMED")))
        return QColor(Qt::blue);
    if (text.contains(QStringLiteral("PROGRAMMED")))
        return QColor(Qt::red);
    return QColor(Qt::black);
}

void TfFuseFrame::refresh()
{
    // Setting the check boxes below would emit toggled and write the values straight back into the
    // state, which is still being read here. The blockers last until refresh returns.
    const QSignalBlocker blockProgram(chProgram);
    const QSignalBlocker blockFile(chReadFromFile);
    const QSignalBlocker blockOptions(cbProgramOptions);
    chProgram->setChecked(m_fuses.ProgramChecked());
    chProgram->setEnabled(m_fuses.ProgramEnabled());
    chReadFromFile->setChecked(m_fuses.ReadFromFileChecked());

    cbProgramOptions->clear();
    for (const TFuseProgramOption &option : m_fuses.ProgramOptions())
        cbProgramOptions->addItem(option.Text, option.Code);
    cbProgramOptions->setCurrentIndex(m_fuses.ProgramOptionIndex());

    const TFuseFrame::TEnables &on = m_fuses.Enables();
    btnDefault->setEnabled(on.Default);
    btnImport->setEnabled(on.Import);
    btnEditValue->setEnabled(on.EditValue);
    miEnterFuseValues->setEnabled(on.EditValue);
    btnBrowse->setEnabled(on.Browse);
    btnExport->setEnabled(on.Export);
    labProgOptions->setEnabled(on.ProgOptions);
    cbProgramOptions->setEnabled(on.ProgOptions);
    chReadFromFile->setEnabled(on.ReadFromFile);
    // Must be set before fillList, which reads the list's enabled state to decide whether rows get
    // their colours.
    lv->setEnabled(on.List);

    const bool suite = m_fuses.SuiteLayout();
    labLocalFusesDesc->setText(m_fuses.LocalFusesCaption());
    labLocalFuses->setText(m_fuses.LocalFusesText());
    labTargetFuses->setText(m_fuses.TargetFusesText());
    labTargetFusesDesc->setVisible(suite);
    labTargetFuses->setVisible(suite);
    panBottom->setVisible(!suite);
    lv->setToolTip(m_fuses.ListHint());
    // The change came from lvSelectItem, while the tree is still reporting its selection.
    // Refilling would delete the items it is working with, so only the controls above are updated.
    if (m_selecting)
        return;
    fillList();
    FrameResize();
}

void TfFuseFrame::fillList()
{
    // clear and setCurrentItem change the selection; with the signals blocked, lvSelectItem does
    // not pass these changes on and SelectedRow keeps its value for the end of this method.
    const QSignalBlocker block(lv);
    const QStringList captions = m_fuses.ColumnCaptions();
    lv->setColumnCount(int(captions.size()));
    lv->setHeaderLabels(captions);
    lv->clear();
    const bool suite = m_fuses.SuiteLayout();
    const bool draw = lv->isEnabled();
    const QList<TFuseRow> &rows = m_fuses.Rows();
    for (int r = 0; r < rows.size(); ++r) {
        const TFuseRow &row = rows[r];
        auto *item = new QTreeWidgetItem(lv);
        item->setText(0, row.Caption);
        // SubItems starts at column 1, so column c takes entry c - 1; value() gives an empty text
        // when a row has fewer entries. In the suite layout column 3 stays without text because it
        // holds the match icon.
        for (int c = 1; c < captions.size(); ++c)
            item->setText(c, suite && c == 3 ? QString() : row.SubItems.value(c - 1));
        if (row.ImageIndex > 0)
            item->setIcon(0, m_il[row.ImageIndex]);
        const QString tip = m_fuses.InfoTip(r);
        for (int c = 0; c < captions.size(); ++c)
            item->setToolTip(c, tip);
        // Read-only rows get no match icon.
        if (suite && !row.Data.ReadOnly) {
            switch (m_fuses.MatchState(r)) {
            case TFuseFrame::TMatch::Unknown:
                item->setIcon(3, m_imQuestion);
                break;
            case TFuseFrame::TMatch::Match:
                item->setIcon(3, m_imTick);
                break;
            case TFuseFrame::TMatch::Mismatch:
                item->setIcon(3, m_imCross);
                break;
            }
        }
        // A disabled list keeps its default colours, so its rows look greyed out.
        if (!draw)
            continue;
        if (const QColor fill = RowFill(row); fill.isValid())
            for (int c = 0; c < captions.size(); ++c)
                item->setBackground(c, fill);
        const QColor text = ValueColour(row, m_fuses.PCText(r));
        if (!text.isValid())
            continue;
        // In the suite layout the caption in column 0 keeps the default colour; otherwise the
        // whole row is coloured.
        for (int c = suite ? 1 : 0; c < captions.size(); ++c)
            item->setForeground(c, text);
    }
    // Clearing the list lost the current item, so it is set again from the state. An index of -1,
    // or one past the last row, selects nothing.
    if (m_fuses.SelectedRow() >= 0 && m_fuses.SelectedRow() < lv->topLevelItemCount())
        lv->setCurrentItem(lv->topLevelItem(m_fuses.SelectedRow()));
    lv->setToolTip(m_fuses.ListHint());
}

void TfFuseFrame::FrameResize()
{
    const QFontMetrics metrics(lv->font());
    const int columns = lv->columnCount();
    // The starting value of 50 also covers an empty list.
    int captionWidth = 50;
    int valueWidth = 0;
    for (int r = 0; r < lv->topLevelItemCount(); ++r) {
        captionWidth = std::max(captionWidth, metrics.horizontalAdvance(lv->topLevelItem(r)->text(0)));
        valueWidth = std::max(valueWidth, metrics.horizontalAdvance(lv->topLevelItem(r)->text(1)));
    }
    // The widest text plus the original's margin; here the row's icon, the
    // item margins and the header's caption need room of their own too.
    const QAbstractItemView *view = lv;
    // sizeHintForColumn is public in QAbstractItemView but protected in QTreeView, hence the call
    // through the base pointer. The result is the largest of the wanted width, the cells' hint and
    // the header's hint.
    const auto fitted = [this, view](int column, int width) {
        return std::max({width, view->sizeHintForColumn(column), lv->header()->sectionSizeHint(column)});
    };
    // A widest caption of 50 pixels asks for max(90, 75) = 90, one of 80 pixels for 105; fitted
    // may raise either.
    lv->setColumnWidth(0, fitted(0, std::max(90, captionWidth + 25)));
    if (m_fuses.SuiteLayout()) {
        lv->setColumnWidth(1, fitted(1, std::max(140, valueWidth + 16)));
        lv->setColumnWidth(2, 140);
        lv->setColumnWidth(3, 50);
    } else {
        lv->setColumnWidth(1, fitted(1, std::max(100, valueWidth + 16)));
    }
    // The last column gets what the others leave. With a viewport of 500, no scroll bar and
    // columns of 105 and 120 before it, that is 500 - 225 - 4 = 271. With 10 pixels or fewer left,
    // its width stays as it is and the list can scroll sideways.
    int used = 0;
    for (int c = 0; c + 1 < columns; ++c)
        used += lv->columnWidth(c);
    int rest = lv->viewport()->width() - used - 4;
    if (lv->verticalScrollBar()->isVisible())
        rest -= lv->verticalScrollBar()->width();
    if (rest > 10)
        lv->setColumnWidth(columns - 1, rest);
    const QString file = m_fuses.FuseFile();
    // Cutting on the left keeps the end of the path, and so the file name, readable. It is done
    // here because the label's width changes along with the list's.
    SetElidedText(stFuseFile, file, Qt::ElideLeft);
}

bool TfFuseFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: the base class result is returned, so the viewport still handles
    // its own resize.
    if (watched == lv->viewport() && event->type() == QEvent::Resize)
        FrameResize();
    return QFrame::eventFilter(watched, event);
}

void TfFuseFrame::lvSelectItem()
{
    QTreeWidgetItem *item = lv->currentItem();
    m_selecting = true;
    // Without a current item the state is given -1, meaning no row. m_selecting is set around the
    // call because the state may emit changed from within it, which leads back into refresh.
    m_fuses.SelectRow(item ? lv->indexOfTopLevelItem(item) : -1);
    m_selecting = false;
}
