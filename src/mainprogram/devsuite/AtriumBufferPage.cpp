/*
 * Lays out one memory area's page and keeps it in step with a TAtrium, which holds the bytes,
 * options and texts. User actions flow outward: a handler first hands the grid's selection to the
 * state where the action depends on it, then calls the state's method with the page's area.
 * Display flows back through Refresh for texts and options and through ReloadGrid for the bytes,
 * so a change of data needs the second call as well. The object names built from the prefix are
 * the keys under which the state's control table is read, so they are part of the behaviour and
 * not mere labels.
 */
#include "mainprogram/devsuite/AtriumBufferPage.h"

#include "components/UtilsText.h"
#include "components/widgets/HexEditor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

TPathEdit::TPathEdit(QWidget *parent) : QLineEdit(parent)
{
    setReadOnly(true);
}

void TPathEdit::SetPath(const QString &path)
{
    m_path = path;
    setToolTip(path);
    shorten();
}

void TPathEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    shorten();
}

// Replaces the edit's text with the shortened form, so text() must not be used as a file name;
// Path() returns the whole path. It starts from m_path each time, because shortening the shown
// text again would lose characters for good when the edit grows wider.
void TPathEdit::shorten()
{
    // Five pixels are kept back from the inner width. The lower bound of 0 matters before layout
    // or in a very narrow window: a width of 3 would give -2.
    setText(fontMetrics().elidedText(m_path, Qt::ElideMiddle, std::max(contentsRect().width() - 5, 0)));
    // setText leaves the cursor at the end, which could scroll the beginning of the path out of
    // view.
    setCursorPosition(0);
}

// Keeps a reference to the state, which must therefore outlive the page. The prefix goes into the
// object names, for example "Flash" gives btnFlashRead, btnBlankCheckFlash and
// btnTargetFlashErase; the position of the prefix varies, so a name can't be derived by one
// pattern.
TfAtriumBufferPage::TfAtriumBufferPage(TAtrium &state, TAtriumArea area, const QString &prefix, QMenu *swapMenu,
                                       QWidget *parent)
    : QWidget(parent), m_state(state), m_area(area), m_prefix(prefix)
{
    auto *filePanel = new QGroupBox(this);
    filePanel->setObjectName(QStringLiteral("pan") + prefix + QStringLiteral("File"));
    // Only the Flash page starts with a caption here; the others stay empty until Refresh finds
    // one in the control table.
    labFile = new QLabel(prefix == QLatin1String("Flash") ? QStringLiteral("Flash File") : QString(), filePanel);
    labFile->setObjectName(QStringLiteral("lab") + prefix + QStringLiteral("File"));
    edFile = new TPathEdit(filePanel);
    edFile->setObjectName(QStringLiteral("ed") + prefix + QStringLiteral("File"));
    edUpdateDate = new QLineEdit(filePanel);
    edUpdateDate->setObjectName(QStringLiteral("ed") + prefix + QStringLiteral("UpdateDate"));
    edUpdateDate->setReadOnly(true);
    labOffset = new QLabel(QStringLiteral("Offset:"), filePanel);
    heOffset = new QLineEdit(QStringLiteral("0x0000"), filePanel);
    heOffset->setObjectName(QStringLiteral("he") + prefix + QStringLiteral("Offset"));
    heOffset->setReadOnly(true);
    sbtnReload = button(QStringLiteral("Reload"), QStringLiteral("sbtnReload") + prefix);
    chReload = new QCheckBox(QStringLiteral("Automatically reload into buffer on change"), filePanel);
    chReload->setObjectName(QStringLiteral("ch") + prefix + QStringLiteral("Reload"));
    chAutoUpload = new QCheckBox(QStringLiteral("Automatically upload to target on change"), filePanel);
    chAutoUpload->setObjectName(QStringLiteral("ch") + prefix + QStringLiteral("AutoUpload"));
    auto *fileLayout = new QGridLayout(filePanel);
    fileLayout->addWidget(labFile, 0, 0);
    fileLayout->addWidget(edFile, 0, 1);
    fileLayout->addWidget(labOffset, 0, 2);
    fileLayout->addWidget(heOffset, 0, 3);
    fileLayout->addWidget(new QLabel(QStringLiteral("Updated:"), filePanel), 1, 0);
    fileLayout->addWidget(edUpdateDate, 1, 1);
    fileLayout->addWidget(sbtnReload, 1, 3);
    fileLayout->addWidget(chReload, 2, 0, 1, 2);
    fileLayout->addWidget(chAutoUpload, 3, 0, 1, 2);
    fileLayout->setColumnStretch(1, 1);

    chEdit = new QCheckBox(QStringLiteral("Edit Buffer"), this);
    chEdit->setObjectName(QStringLiteral("chEdit") + prefix);
    chEraseOnLoad = new QCheckBox(QStringLiteral("Erase buffer before file load"), this);
    chEraseOnLoad->setObjectName(QStringLiteral("ch") + prefix + QStringLiteral("EraseOnLoad"));
    btnLoad = button(QStringLiteral("&File Open..."), QStringLiteral("btn") + prefix + QStringLiteral("Load"));
    btnErase = button(QStringLiteral("  &Erase"), QStringLiteral("btn") + prefix + QStringLiteral("Erase"));
    btnFill = button(QStringLiteral("&Fill..."), QStringLiteral("btn") + prefix + QStringLiteral("Fill"));
    btnSave = button(QStringLiteral(" &Save as..."), QStringLiteral("btn") + prefix + QStringLiteral("Save"));
    btnCalcCRC = button(QStringLiteral("&Calc. CRC..."), QStringLiteral("btn") + prefix + QStringLiteral("CalcCRC"));
    auto *bufferBox = new QGroupBox(QStringLiteral("Buffer"), this);
    auto *bufferButtons = new QVBoxLayout(bufferBox);
    bufferButtons->addWidget(chEdit);
    for (QPushButton *b : {btnLoad, btnErase, btnFill, btnSave, btnCalcCRC})
        bufferButtons->addWidget(b);
    bufferButtons->addWidget(chEraseOnLoad);
    // Only the Flash page gets this box. Elsewhere chSkip0xFF stays null, which Refresh tests
    // before using it.
    if (area == TAtriumArea::Flash) {
        chSkip0xFF = new QCheckBox(QStringLiteral("Skip all leading and trailing 0xFF"), this);
        chSkip0xFF->setObjectName(QStringLiteral("chSkip0xFF"));
        bufferButtons->addWidget(chSkip0xFF);
        connect(chSkip0xFF, &QCheckBox::clicked, this, [this](bool checked) { m_state.chSkip0xFFClick(checked); });
    }
    bufferButtons->addStretch();

    // The page connects no click handler to these target buttons; it only shows their state, which
    // Refresh looks up by object name.
    btnRead = button(QStringLiteral("  &Read..."), QStringLiteral("btn") + prefix + QStringLiteral("Read"));
    btnWrite = button(QStringLiteral("  &Write..."), QStringLiteral("btn") + prefix + QStringLiteral("Write"));
    btnVerify = button(QStringLiteral("  &Verify..."), QStringLiteral("btn") + prefix + QStringLiteral("Verify"));
    btnReadCRC = button(QStringLiteral("Ca&lc CRC..."), QStringLiteral("btn") + prefix + QStringLiteral("ReadCRC"));
    btnBlankCheck = button(QStringLiteral("&Blank Check"), QStringLiteral("btnBlankCheck") + prefix);
    btnCheckSig = button(QStringLiteral("&Check ID"), QStringLiteral("btn") + prefix + QStringLiteral("CheckSig"));
    btnPowerUp = button(QStringLiteral("&Power Up"), QStringLiteral("btn") + prefix + QStringLiteral("PowerUp"));
    btnTargetErase = button(QStringLiteral("E&rase Target"), QStringLiteral("btnTarget") + prefix + QStringLiteral("Erase"));
    auto *targetBox = new QGroupBox(QStringLiteral("Target"), this);
    auto *targetButtons = new QVBoxLayout(targetBox);
    for (QPushButton *b : {btnRead, btnWrite, btnVerify, btnReadCRC, btnBlankCheck, btnCheckSig, btnPowerUp, btnTargetErase})
        targetButtons->addWidget(b);
    targetButtons->addStretch();

    grid = new THexEditor(this);
    grid->setObjectName(QStringLiteral("he") + prefix);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lets eventFilter see the grid's key events without a subclass of the editor.
    grid->installEventFilter(this);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, swapMenu](const QPoint &at) {
        // The selection goes to the state first, so that SwapEnabled is asked after the state
        // knows what is marked. The menu belongs to the caller, so its swap entries are set anew
        // at each opening; entries whose names don't start with miSwap keep their state.
        pushSelection();
        for (QAction *action : swapMenu->actions())
            if (!action->isSeparator() && action->objectName().startsWith(QLatin1String("miSwap")))
                action->setEnabled(m_state.SwapEnabled());
        swapMenu->exec(grid->mapToGlobal(at));
    });
    // A move of the cursor updates only the third panel and not the whole page. The text is read
    // after heSelectCell, so it shows what that call may have put there.
    connect(grid, &THexEditor::OnSelectCell, this, [this](qint64 position) {
        pushSelection();
        m_state.heSelectCell(m_area, position);
        sbPanels[2]->setText(m_state.Buffer(m_area).Panels[2]);
    });
    // An edit in the grid is carried to the state one byte at a time, with the value read back
    // from the grid at the reported position.
    connect(grid, &THexEditor::OnChange, this,
            [this](qint64 position) { m_state.SetByte(m_area, position, grid->ByteAt(position)); });

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("sb") + prefix);
    status->setSizeGripEnabled(false);
    for (int i = 0; i < 4; ++i) {
        sbPanels[size_t(i)] = new QLabel(status);
        // Only the last panel stretches; the first three take the width of their text.
        status->addWidget(sbPanels[size_t(i)], i == 3 ? 1 : 0);
    }

    // The status bar's place keeps its height whichever of the two it shows,
    // so the page's controls stay where they are during an operation.
    auto *statusPlace = new QWidget(this);
    m_statusPlace = new QStackedLayout(statusPlace);
    m_statusPlace->addWidget(status);
    // The height is taken after the panels have been added, so that the hint counts them.
    statusPlace->setFixedHeight(status->sizeHint().height());

    auto *middle = new QHBoxLayout;
    middle->addWidget(bufferBox);
    middle->addWidget(grid, 1);
    middle->addWidget(targetBox);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(filePanel);
    layout->addLayout(middle, 1);
    layout->addWidget(statusPlace);

    // Wraps a handler so that the grid's selection reaches the state before the handler runs;
    // without it a fill or save could work on an older range. The handler is captured by value
    // because the returned lambda lives on in the connection after this call has ended.
    const auto run = [this](auto handler) {
        return [this, handler] {
            pushSelection();
            handler();
        };
    };
    connect(btnLoad, &QPushButton::clicked, this, run([this] { m_state.btnLoadClick(m_area); }));
    connect(btnErase, &QPushButton::clicked, this, run([this] { m_state.btnBlockFill(TAtrium::TBlockOp::Erase, m_area); }));
    connect(btnFill, &QPushButton::clicked, this, run([this] { m_state.btnBlockFill(TAtrium::TBlockOp::Fill, m_area); }));
    connect(btnCalcCRC, &QPushButton::clicked, this,
            run([this] { m_state.btnBlockFill(TAtrium::TBlockOp::CalcCRC, m_area); }));
    connect(btnSave, &QPushButton::clicked, this, run([this] { m_state.btnSaveClick(m_area); }));
    // Reload works on the file and not on a marked range, so it is connected without the wrapper.
    connect(sbtnReload, &QPushButton::clicked, this, [this] { m_state.sbtnReloadClick(m_area); });
    // The check boxes use clicked and not toggled: setChecked in Refresh doesn't emit clicked, so
    // showing the state never comes back as a user action.
    connect(chEdit, &QCheckBox::clicked, this, [this](bool checked) { m_state.chEditClick(m_area, checked); });
    connect(chEraseOnLoad, &QCheckBox::clicked, this, [this](bool checked) { m_state.chEraseOnLoadClick(m_area, checked); });
    // The second argument tells the two options apart: false is the reload option, true is the
    // automatic upload.
    connect(chReload, &QCheckBox::clicked, this, [this](bool checked) { m_state.chReloadClick(m_area, false, checked); });
    connect(chAutoUpload, &QCheckBox::clicked, this,
            [this](bool checked) { m_state.chReloadClick(m_area, true, checked); });
}

void TfAtriumBufferPage::ShowProgress(QProgressBar *bar)
{
    // Index 0 is the status bar, because the constructor adds it first. The progress bar stays in
    // the stack, hidden, for the next operation.
    if (!bar) {
        m_statusPlace->setCurrentIndex(0);
        return;
    }
    // A bar that isn't in this stack yet is added once, which also makes it a child of this page's
    // status place. Later calls find it and only bring it to the front.
    if (m_statusPlace->indexOf(bar) < 0)
        m_statusPlace->addWidget(bar);
    m_statusPlace->setCurrentWidget(bar);
}

// The page is only the first parent: adding the button to a group box's layout gives it to that
// box.
QPushButton *TfAtriumBufferPage::button(const QString &caption, const QString &name)
{
    auto *made = new QPushButton(caption, this);
    made->setObjectName(name);
    return made;
}

// Copies start, length and cursor into the state. With 16 bytes marked the count passed is 16;
// with a single byte it is 0, while the start and cursor still tell the position.
void TfAtriumBufferPage::pushSelection()
{
    const qint64 count = grid->GetSelCount();
    m_state.SetSelection(m_area, grid->GetSelStart(), count > 1 ? count : 0);
    m_state.Buffer(m_area).Cursor = grid->GetPosAtCursor();
}

bool TfAtriumBufferPage::eventFilter(QObject *watched, QEvent *event)
{
    // Acting on the release means that the grid has already handled the press, so the selection
    // pushed here is the new one. The event is passed on afterwards and the grid still receives
    // it.
    if (watched == grid && event->type() == QEvent::KeyRelease) {
        pushSelection();
        m_state.heKeyDown(m_area, static_cast<QKeyEvent *>(event)->key());
        Refresh();
    }
    return QWidget::eventFilter(watched, event);
}

// Applies the control table's entry to a widget. An empty caption or hint means "leave as it is",
// so a text set earlier stays and can't be cleared this way. Within this class the name hides
// QWidget::show().
void TfAtriumBufferPage::show(QWidget *widget, const QString &name)
{
    const TAtriumControl &control = m_state.Controls.Of(name);
    widget->setVisible(control.Visible);
    widget->setEnabled(control.Enabled);
    if (auto *pushButton = qobject_cast<QPushButton *>(widget); pushButton && !control.Caption.isEmpty())
        pushButton->setText(control.Caption);
    if (!control.Hint.isEmpty())
        widget->setToolTip(control.Hint);
}

void TfAtriumBufferPage::Refresh()
{
    const TAtriumBuffer &buffer = m_state.Buffer(m_area);
    const QString &labelCaption = m_state.Controls.Of(labFile->objectName()).Caption;
    if (!labelCaption.isEmpty())
        labFile->setText(labelCaption);
    edFile->SetPath(buffer.FileText);
    edUpdateDate->setText(buffer.UpdatedText);
    labOffset->setVisible(buffer.BinaryFile);
    heOffset->setVisible(buffer.BinaryFile);
    heOffset->setText(gIntToHex(QStringLiteral("0x"), 4, buffer.BinaryOffset));
    for (QWidget *widget : {static_cast<QWidget *>(chReload), static_cast<QWidget *>(sbtnReload)})
        widget->setEnabled(buffer.FilePanelEnabled);
    // Automatic upload depends on automatic reload: with Reload off the box is greyed, yet it
    // still shows the stored AutoUpload value.
    chAutoUpload->setEnabled(buffer.FilePanelEnabled && buffer.Reload);
    edFile->setEnabled(buffer.FilePanelEnabled);
    chReload->setChecked(buffer.Reload);
    chAutoUpload->setChecked(buffer.AutoUpload);
    chEdit->setChecked(buffer.Edit);
    chEraseOnLoad->setChecked(buffer.EraseOnLoad);
    // These three change the buffer, so they follow the Edit option directly instead of the
    // control table. btnSave is in neither list and keeps its state.
    for (QPushButton *b : {btnLoad, btnErase, btnFill})
        b->setEnabled(buffer.Edit);
    for (QPushButton *b :
         {btnCalcCRC, btnBlankCheck, btnCheckSig, btnPowerUp, btnTargetErase, btnRead, btnWrite, btnVerify, btnReadCRC})
        show(b, b->objectName());
    if (chSkip0xFF) {
        show(chSkip0xFF, chSkip0xFF->objectName());
        chSkip0xFF->setChecked(m_state.Skip0xFF);
    }
    grid->SetReadOnlyView(buffer.ReadOnlyView);
    for (size_t i = 0; i < sbPanels.size(); ++i)
        sbPanels[i]->setText(buffer.Panels[i]);
}

// Loads the area's bytes again and tries to keep the cursor. The cursor is read before the load,
// and the modified mark is cleared only after the highlighted bytes have been written, since those
// writes are not edits by the user.
void TfAtriumBufferPage::ReloadGrid()
{
    const TAtriumBuffer &buffer = m_state.Buffer(m_area);
    const qint64 cursor = grid->GetPosAtCursor();
    grid->LoadFromBuffer(buffer.Data);
    grid->SetDisplayOffsetValue(buffer.DisplayOffset);
    // The bytes the suite changed itself stay highlighted.
    for (qint64 at : buffer.Changed)
        if (at < buffer.Data.size())
            grid->SetByteAt(at, quint8(buffer.Data.at(at)));
    grid->SetModified(false);
    // With 256 bytes loaded, a former cursor at 300 is dropped and one at 200 is restored.
    // Position 0 needs no move.
    if (cursor > 0 && cursor < buffer.Data.size())
        grid->SetSelStart(cursor);
}

void TfAtriumBufferPage::MoveCursor(qint64 position)
{
    grid->SetSelStart(position);
}
