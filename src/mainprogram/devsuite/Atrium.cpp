/*
 * Builds and runs the MDI window of a development project. The widgets live here, while the
 * decisions are taken in the TAtrium object behind m_state: clicks and actions are passed to it,
 * its signals come back, and Refresh copies its fields into the widgets. Some tabs are pages of a
 * hidden project editor, which MoveTabs brings in at the end of tab building and hands back in the
 * destructor. The document is opened once, by ensureOpened, when the window is first shown or
 * first given a base project. RegisterAtriumWindows ties the window to its document kind and to
 * the configuration dialog.
 */
#include "mainprogram/devsuite/Atrium.h"

#include "Common/forms/BinaryPreview.h"
#include "Common/forms/GotoAddress.h"
#include "Common/project/ZenoFrame.h"
#include "Common/project/ZenoManager.h"
#include "components/widgets/CBPageControlEx.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/core/MainSuite.h"
#include "mainprogram/core/MainWindowHost.h"
#include "mainprogram/devsuite/AtriumBufferPage.h"
#include "mainprogram/devsuite/AtriumFusePage.h"
#include "mainprogram/devsuite/AtriumMuxPages.h"
#include "mainprogram/devsuite/AtriumOperationView.h"
#include "mainprogram/devsuite/AtriumResultBox.h"
#include "mainprogram/devsuite/SetMUXChannel.h"
#include "mainprogram/devsuite/BlockFill.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/projecteditor/PreProgramDialog.h"
#include "mainprogram/projecteditor/TargetDevicePage.h"
#include "mainprogram/projecteditor/ZenoFrameForm.h"
#include "mainprogram/tools/EditorDialogs.h"
#include "mainprogram/tools/ZenoConfig.h"
#include "platform/DelphiFormat.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The editor's pages the window shows among its own, at these indexes.
struct TBorrowedPage {
    // Key for Frame->Page, and the name the page keeps in m_pageNames and m_borrowed while it
    // stands in this window.
    TEditorControl Name;
    const char *Caption;
    // Position in the window's tab bar at the moment of insertion, counted with the tabs inserted
    // before it.
    int Index;
};
// Keep the rows in ascending index order, since each insertion shifts the tabs behind it. With
// Overview at 0, the rows 1 to 9 push Flash to 10, so Lock Device at 11 lands between Flash and
// Eeprom. When a page is absent and its row is skipped, the later rows land one own tab further
// on.
constexpr TBorrowedPage kBorrowedPages[] = {
    {ectl::tsTargetProg, "Programmer", 1},          {ectl::tsTarget, "&Target Device", 2},
    {ectl::tsTargetOscillator, "Target Oscil&lator", 3}, {ectl::tsSPISettings, "&SPI Settings", 4},
    {ectl::tsJTAGSettings, "JTAG Settings", 5},     {ectl::tsI2CSPI, "I2C Settings", 6},
    {ectl::tsTargetSettings, "Target Settings", 7}, {ectl::tsZenoPSU, "&Target Power Supply", 8},
    {ectl::tsErase, "E&rase", 9},                   {ectl::tsLockDevice, "Lock Device", 11},
};

QLineEdit *readOnlyEdit(const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

// The object name is more than a label: Refresh looks up the state's control for several of these
// buttons by objectName(), so a renamed button would lose its enabled state and caption.
QPushButton *namedButton(const QString &caption, const QString &name)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    return button;
}

} // namespace

// The order of the steps matters: the state comes before the editor view that shows its
// ProjectFrame, the window's own tabs before MoveTabs, and the wiring after the widgets it
// connects. Placing the window in the area comes last, because that may already show it.
TfAtrium::TfAtrium(QMdiArea *area, TMainWindowHost &host, const QString &fileName)
    : TfVxMDI(area, fileName), m_host(host), m_area(area), m_collections(area, host)
{
    setObjectName(QStringLiteral("fAtrium"));
    setWindowTitle(TAtrium::kCaption);
    // An accepted close destroys the window, and m_state with it, so a pointer to the window must
    // not be kept past closing.
    setAttribute(Qt::WA_DeleteOnClose);
    m_state = std::make_unique<TAtrium>(host, fileName, this);
    m_state->Collections = &m_collections;
    TZenoFrame &editor = *m_state->ProjectFrame;
    // A close asked for by the editor goes through close(), and so through the same query in
    // closeEvent as the user's own.
    editor.OnCloseHost = [this] { close(); };
    m_editorDialogs = std::make_unique<TEditorDialogs>(editor, this);

    // The editor stays hidden: the window shows some of its pages as its own.
    Frame = new TfZenoFrame(editor, this);
    Frame->hide();

    // One menu serves the three buffer pages, each of which gets this pointer below.
    pmSwap = new QMenu(this);
    pmSwap->setObjectName(QStringLiteral("pmSwap"));
    QAction *swapBytes = pmSwap->addAction(QStringLiteral("Swap &Bytes"));
    swapBytes->setObjectName(QStringLiteral("miSwapByte"));
    QAction *swapNibbles = pmSwap->addAction(QStringLiteral("Swap &Nibbles"));
    swapNibbles->setObjectName(QStringLiteral("miSwapNibble"));
    pmSwap->addSeparator();
    actGotoAddress = new QAction(QStringLiteral("&Goto Address..."), this);
    actGotoAddress->setObjectName(QStringLiteral("actGotoAddress"));
    pmSwap->addAction(actGotoAddress);
    // The flag picks the unit: true swaps bytes, false swaps nibbles.
    connect(swapBytes, &QAction::triggered, this, [this] { m_state->miSwapBytes(true); });
    connect(swapNibbles, &QAction::triggered, this, [this] { m_state->miSwapBytes(false); });
    connect(actGotoAddress, &QAction::triggered, this, [this] { m_state->actGotoAddressExecute(); });

    actNew = new QAction(QStringLiteral("&New"), this);
    actNew->setStatusTip(QStringLiteral("New Zeno Project"));
    connect(actNew, &QAction::triggered, this, [this] { m_state->NewExecute(); });
    actCloseApp = new QAction(QStringLiteral("&Close"), this);
    connect(actCloseApp, &QAction::triggered, this, &QWidget::close);
    actInspect = new QAction(QStringLiteral("Inspect Project"), this);
    connect(actInspect, &QAction::triggered, this, [this] { m_state->ProjectFrame->actInspectExecute(); });
    actViewLogFile = new QAction(QStringLiteral("&View Log File"), this);
    connect(actViewLogFile, &QAction::triggered, this, [this] { m_state->ProjectFrame->actViewLogFileExecute(); });
    addActions({actNew, actCloseApp, actGotoAddress});

    pcWiz = new QTabWidget(this);
    pcWiz->setObjectName(QStringLiteral("pcWiz"));
    addPage(makeOverview(), dsctl::tsFirst, QStringLiteral("Overview"));
    const std::pair<TAtriumArea, const char *> areas[] = {
        {TAtriumArea::Flash, "Flash"}, {TAtriumArea::Eeprom, "Eeprom"}, {TAtriumArea::UserSig, "UserSig"}};
    // Both arrays are indexed by the numeric value of TAtriumArea, as is BufferPages, so Flash,
    // Eeprom and UserSig must stay 0, 1 and 2. A new area needs an entry in each of them.
    constexpr TAtriumControlName pageNames[] = {dsctl::tsFlash, dsctl::tsEeprom, dsctl::tsUserSignatureRow};
    const char *const captions[] = {"Flash", "Eeprom", "User Signature Row"};
    for (const auto &[area, prefix] : areas) {
        auto *page = new TfAtriumBufferPage(*m_state, area, QLatin1String(prefix), pmSwap);
        BufferPages[size_t(area)] = page;
        // The fuse and lock tabs are added just ahead of the user signature tab, which gives the
        // order Flash, Eeprom, Fuses, Security, User Signature Row.
        if (area == TAtriumArea::UserSig) {
            addPage(tsFuseBytes = emptyPage(), dsctl::tsFuseBytes, QStringLiteral("Fuses"));
            addPage(tsLockBytes = emptyPage(), dsctl::tsLockBytes, QStringLiteral("Security"));
        }
        addPage(page, pageNames[int(area)], QLatin1String(captions[int(area)]));
    }
    addPage(makeProductionSigPage(), dsctl::tsProductionSignatureRow, QStringLiteral("Production Signature Row"));
    // The table holds the addresses of the members because the pages do not exist yet: the loop
    // below creates each one and stores it through the pointer. The names array runs parallel to
    // it, and the loop bound of 5 must match both.
    const std::pair<QWidget **, const char *> devicePages[] = {
        {&tsSpecial, "Special Options"}, {&tsSAM7, "Options"}, {&tsAutoProgram, "Auto Program"},
        {&tsAMSSettings, "AMS Settings"}, {&tsSigmaPowerOptions, "Tx Power Settings"}};
    constexpr TAtriumControlName devicePageNames[] = {dsctl::tsSpecial, dsctl::tsSAM7, dsctl::tsAutoProgram,
                                                      dsctl::tsAMSSettings, dsctl::tsSigmaPowerOptions};
    for (int i = 0; i < 5; ++i) {
        *devicePages[i].first = emptyPage();
        addPage(*devicePages[i].first, devicePageNames[i], QLatin1String(devicePages[i].second));
    }
    // These fill pages that were created empty above, so they cannot move ahead of the addPage
    // calls. The flag tells the two uses of the class apart: false for fuses, true for lock bits.
    new TfAtriumFusePage(*m_state, false, tsFuseBytes);
    new TfAtriumFusePage(*m_state, true, tsLockBytes);
    new TfAtriumAMSPage(*m_state, tsAMSSettings);
    new TfAtriumSpecialPage(*m_state, tsSpecial);
    new TfAtriumTxPowerPage(*m_state, tsSigmaPowerOptions);
    new TfAtriumNVRPanel(*m_state, BufferPages[size_t(TAtriumArea::Eeprom)]);
    fillSAM7Page();
    // Needs the complete set of own tabs, since the insertion indexes count them, and also
    // tsSpecial, btnCheckSig and the state machine box, which it moves or fills.
    MoveTabs(true);
    const std::pair<QWidget *, int> helpContexts[] = {
        {tsFirst, 71}, {BufferPages[0], 72}, {BufferPages[1], 73}, {tsFuseBytes, 74}, {tsLockBytes, 75}};
    for (const auto &[page, context] : helpContexts)
        TCBPageControlEx::SetHelpContext(page, context);
    // Connected after the tabs are in place, so that building them does not send page changes to
    // the state.
    connect(pcWiz, &QTabWidget::currentChanged, this, &TfAtrium::pageChanging);

    labProg = new QLabel(this);
    labProg->setObjectName(QStringLiteral("labProg"));
    // The settings dialog may have changed the programmer: its line is stale.
    connect(&host.State(), &TVextron::setupClosed, m_state.get(), &TAtrium::ClearProgInfo);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pcWiz, 1);
    layout->addWidget(labProg);
    layout->addWidget(makeSetMultiPlexerButton(*m_state, this), 0, Qt::AlignLeft);
    // It stands on the buffer page that runs an operation, in the place of
    // the page's status bar.
    progress = new QProgressBar(BufferPages[size_t(TAtriumArea::Flash)]);
    progress->setObjectName(QStringLiteral("progress"));
    ConnectOperationButtons(*this, *m_state, progress);
    BindResultBox(*this, *m_state);

    bindDialogs();
    connect(m_state.get(), &TAtrium::changed, this, &TfAtrium::Refresh);
    // The area value is the index into BufferPages, so only the grid whose buffer changed is
    // loaded again.
    connect(m_state.get(), &TAtrium::bufferChanged, this,
            [this](TAtriumArea area) { BufferPages[size_t(area)]->ReloadGrid(); });
    connect(m_state.get(), &TAtrium::gotoRequested, this,
            [this](TAtriumArea area, qint64 position) { BufferPages[size_t(area)]->MoveCursor(position); });
    // The close waits for the next turn of the event loop. FormCloseQuery and FormClose are thus
    // not entered from inside the state's own call that emitted the signal.
    connect(m_state.get(), &TAtrium::closeRequested, this, [this] { QTimer::singleShot(0, this, &QWidget::close); });
    // A write the state asks for takes the path of the user's click. QPushButton::click does
    // nothing on a disabled button, so such a request is then dropped.
    connect(m_state.get(), &TAtrium::writeRequested, this,
            [this](TAtriumArea area) { BufferPages[size_t(area)]->btnWrite->click(); });
    // Without an area there is no subwindow to watch. With one, the activated window is null when
    // the area loses its active window, and parentWidget() is the subwindow that wraps this
    // widget. Activations that come before the document is open are skipped here and made up for
    // at the end of ensureOpened.
    if (area)
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
            if (m_opened && window && window == parentWidget())
                m_state->FormActivate();
        });
    PlaceInArea(QSize(1000, 680));
    // The area showed the window before it was built: it opens its document now.
    if (isVisible())
        ensureOpened();
}

TfAtrium::~TfAtrium()
{
    // The borrowed pages must be back in the frame so that they are destroyed with it. Left in
    // pcWiz, they would live until QWidget deletes its children, which is after the member m_state
    // is gone.
    MoveTabs(false);
    // The editor's view hands its hooks back to the state: it goes first.
    delete Frame;
}

// The vertical layout is part of the contract: fillSAM7Page and MoveTabs cast layout() of such
// pages to QVBoxLayout without a check. The page has no parent until addPage puts it in the tab
// widget.
QWidget *TfAtrium::emptyPage()
{
    auto *page = new QWidget;
    new QVBoxLayout(page);
    return page;
}

// Records the page under its name as well as adding the tab. Other methods identify a page through
// m_pageNames and not by tab index, because MoveTabs shifts the indexes. A page left out of the
// map would give an empty name.
void TfAtrium::addPage(QWidget *page, TAtriumControlName name, const QString &caption)
{
    page->setObjectName(name);
    m_pageNames.insert(page, name);
    pcWiz->addTab(page, caption);
}

QWidget *TfAtrium::makeOverview()
{
    tsFirst = new QWidget;
    edProjName = readOnlyEdit(QStringLiteral("edProjName"));
    edProjVersion = readOnlyEdit(QStringLiteral("edProjVersion"));
    edAuthor = readOnlyEdit(QStringLiteral("edAuthor"));
    edCreationDate = readOnlyEdit(QStringLiteral("dtCreationDate"));
    edBaseProject = new TPathEdit;
    edBaseProject->setObjectName(QStringLiteral("edBaseProject"));
    sbtnBaseProject = namedButton(QStringLiteral("..."), QStringLiteral("sbtnBaseProject"));
    sbtnOpenBase = namedButton(QStringLiteral(" Open / Modify Base Programming Project "), QStringLiteral("sbtnOpenBase"));
    sbtnNewBaseproject = namedButton(QStringLiteral(" &New Base Programming Project"), QStringLiteral("sbtnNewBaseproject"));
    sbtnNewCollection2 = namedButton(QStringLiteral(" &Add Project file to a new Project Collection"),
                                     QStringLiteral("sbtnNewCollection2"));
    sbtnUpdate2 = namedButton(QStringLiteral(" &Update this project in an existing Project Collection"),
                              QStringLiteral("sbtnUpdate2"));
    btnCheckSig = namedButton(QStringLiteral("&Check ID"), QStringLiteral("btnCheckSig"));
    btnBlankCheckDevice = namedButton(QStringLiteral("&Blank Check Device"), QStringLiteral("btnBlankCheckDevice"));
    btnRun = namedButton(QStringLiteral("&Run"), QStringLiteral("btnRun"));
    btnStop = namedButton(QStringLiteral("&Stop"), QStringLiteral("btnStop"));

    auto *project = new QGroupBox(QStringLiteral("Base Programming Project"));
    auto *grid = new QGridLayout(project);
    const std::pair<const char *, QWidget *> rows[] = {{"Project Name:", edProjName},
                                                       {"Version:", edProjVersion},
                                                       {"Author:", edAuthor},
                                                       {"Created:", edCreationDate}};
    int row = 0;
    for (const auto &[caption, edit] : rows) {
        grid->addWidget(new QLabel(QLatin1String(caption)), row, 0);
        // Each edit spans columns 1 and 2, and the counter moves on after it. The four edits take
        // rows 0 to 3, so the base project falls on row 4, with its path in column 1 and the
        // browse button in column 2.
        grid->addWidget(edit, row++, 1, 1, 2);
    }
    grid->addWidget(new QLabel(QStringLiteral("Base Project:")), row, 0);
    grid->addWidget(edBaseProject, row, 1);
    grid->addWidget(sbtnBaseProject, row++, 2);
    grid->setColumnStretch(1, 1);

    auto *projectButtons = new QVBoxLayout;
    for (QPushButton *button : {sbtnOpenBase, sbtnNewBaseproject, sbtnNewCollection2, sbtnUpdate2})
        projectButtons->addWidget(button);
    auto *targetButtons = new QHBoxLayout;
    for (QPushButton *button : {btnCheckSig, btnBlankCheckDevice, btnRun, btnStop})
        targetButtons->addWidget(button);
    targetButtons->addStretch();

    lvInfo = new QTreeWidget;
    lvInfo->setObjectName(QStringLiteral("lvInfo"));
    lvInfo->setHeaderLabels({QStringLiteral("Option:"), QStringLiteral("Value")});
    lvInfo->setRootIsDecorated(false);
    lvInfo->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    auto *machine = new QGroupBox(QStringLiteral("Pre-programming state machine"));
    // There is no member for this box: MoveTabs finds it by this name, both to move it out and to
    // bring it back.
    machine->setObjectName(QStringLiteral("panStateMachine"));
    edDescription = readOnlyEdit(QStringLiteral("edDescription"));
    btnAdvanced = namedButton(QStringLiteral("State Machine..."), QStringLiteral("btnAdvanced"));
    auto *machineLayout = new QHBoxLayout(machine);
    machineLayout->addWidget(edDescription, 1);
    machineLayout->addWidget(btnAdvanced);

    auto *top = new QHBoxLayout;
    top->addWidget(project, 1);
    top->addLayout(projectButtons);
    auto *layout = new QVBoxLayout(tsFirst);
    layout->addLayout(top);
    layout->addWidget(machine);
    layout->addWidget(lvInfo, 1);
    layout->addLayout(targetButtons);

    connect(sbtnBaseProject, &QPushButton::clicked, this, [this] { m_state->sbtnBaseProjectClick(); });
    connect(sbtnOpenBase, &QPushButton::clicked, this, [this] { m_state->sbtnOpenBaseClick(); });
    connect(sbtnNewBaseproject, &QPushButton::clicked, this, [this] { m_state->sbtnNewBaseprojectClick(); });
    connect(sbtnNewCollection2, &QPushButton::clicked, this, [this] { m_state->sbtnNewCollection2Click(); });
    connect(sbtnUpdate2, &QPushButton::clicked, this, [this] { m_state->sbtnUpdate2Click(); });
    connect(btnAdvanced, &QPushButton::clicked, this, [this] { m_state->btnAdvancedClick(); });
    return tsFirst;
}

void TfAtrium::fillSAM7Page()
{
    auto *group = new QGroupBox(QStringLiteral("AT91SAM7 FLASH Page Lock Bits"));
    btnReadSAM7LockBits = namedButton(QStringLiteral("&Read Lock Bits"), QStringLiteral("btnReadSAM7LockBits"));
    auto *groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(btnReadSAM7LockBits);
    groupLayout->addStretch();
    tsSAM7->layout()->addWidget(group);
    // The stretch keeps the group at the top of the page. The cast holds because emptyPage gave
    // the page a QVBoxLayout.
    static_cast<QVBoxLayout *>(tsSAM7->layout())->addStretch();
}

QWidget *TfAtrium::makeProductionSigPage()
{
    tsProductionSignatureRow = new QWidget;
    lvProductionSig = new QTreeWidget;
    lvProductionSig->setObjectName(QStringLiteral("lvProductionSig"));
    // The columns follow the order in which refreshLists fills a row. The second title is a
    // default that the state may replace there.
    lvProductionSig->setHeaderLabels({QStringLiteral("Location"), QStringLiteral("Production Signatures"),
                                      QStringLiteral("Value"), QStringLiteral("Description")});
    lvProductionSig->setRootIsDecorated(false);
    // A read's values are long ("305419896 (0x12345678)"): columns fit what they hold.
    lvProductionSig->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    btnProductionSigRead = namedButton(QStringLiteral("&Read"), QStringLiteral("btnProductionSigRead"));
    btnProductionSigCheckID = namedButton(QStringLiteral("&Check ID"), QStringLiteral("btnProductionSigCheckID"));
    btnProductionSigPowerUp = namedButton(QStringLiteral("&Power Up"), QStringLiteral("btnProductionSigPowerUp"));
    // The operations' own wiring (ConnectOperationButtons) serves them.
    auto *buttons = new QHBoxLayout;
    for (QPushButton *operation : {btnProductionSigRead, btnProductionSigCheckID, btnProductionSigPowerUp})
        buttons->addWidget(operation);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(tsProductionSignatureRow);
    layout->addWidget(lvProductionSig, 1);
    layout->addLayout(buttons);
    return tsProductionSignatureRow;
}

// The state asks its questions through these callbacks, and each one shows a dialog with this
// window as owner. The lambdas capture this, which is valid because the window owns the state that
// holds them.
void TfAtrium::bindDialogs()
{
    TAtriumDialogs &dialogs = m_state->Dialogs;
    dialogs.RangeDialog = [this](const TBlockFillRequest &request, TBlockFillResult &result) {
        // A QPointer, because the dialog runs its own event loop and the widget could be deleted
        // meanwhile; the pointer then reads null and the window itself takes the focus.
        const QPointer<QWidget> focus = QApplication::focusWidget();
        const bool accepted = TfBlockFill::Display(request, result, this);
        // The operation that follows stops on Escape: the keys come back to
        // this window at once, not at the user's next click.
        activateWindow();
        // The old widget gets the focus back only if it lies inside this window. One that belongs
        // to another window would draw the keys away from here.
        if (focus && isAncestorOf(focus))
            focus->setFocus();
        else
            setFocus();
        return accepted;
    };
    dialogs.Preview = [this](const QString &caption, const QString &fileName, HexFileBuffer &buffer, int fileType,
                             int checkMode) {
        return TfBinaryPreview::Display(caption, fileName, buffer, fileType, true, false, false, checkMode, this);
    };
    dialogs.GotoAddress = [this](qint32 minimum, qint32 maximum, qint32 &address) {
        return TfGotoAddress::Display(minimum, maximum, address, this);
    };
    dialogs.SetMUXChannel = [this](int current, int maximum, quint8 &channel) {
        return TfSetMUXChannel::Display(current, maximum, channel, this);
    };
    dialogs.StateMachine = [this] { return TfStateMachine::Display(*Frame); };
}

// The box layout under root that holds widget.
QBoxLayout *TfAtrium::layoutHolding(QLayout *root, QWidget *widget)
{
    // Ends the recursion: itemAt(i)->layout() is null for items that are widgets or spacers.
    if (!root)
        return nullptr;
    if (auto *box = qobject_cast<QBoxLayout *>(root); box && box->indexOf(widget) >= 0)
        return box;
    // The search follows nested layouts but does not enter the layouts of child widgets. A widget
    // inside a group box is therefore not found from the page's layout, and the caller must start
    // at the layout of the widget's own parent.
    for (int i = 0; i < root->count(); ++i)
        if (QBoxLayout *found = layoutHolding(root->itemAt(i)->layout(), widget))
            return found;
    return nullptr;
}

// Moves pages and single widgets both ways: true from the constructor, false from the destructor.
// The homes remembered on the way in are what the way back relies on.
void TfAtrium::MoveTabs(bool toWindow)
{
    if (toWindow) {
        for (const TBorrowedPage &borrowed : kBorrowedPages) {
            QWidget *page = Frame->Page(borrowed.Name);
            if (!page)
                continue;
            // removeTab takes the page out without deleting it, and insertTab then makes it a
            // child of this window's tab widget.
            Frame->pcWiz->removeTab(Frame->pcWiz->indexOf(page));
            pcWiz->insertTab(borrowed.Index, page, QLatin1String(borrowed.Caption));
            page->setContentsMargins(8, 8, 8, 8);
            m_pageNames.insert(page, borrowed.Name);
            // Marks the page as the editor's: Refresh takes its visibility from ProjectFrame
            // instead of the window's own Controls.
            m_borrowed.insert(page, borrowed.Name);
        }
        // The Z-Wave settings of the SPI page belong to the Special Options page here.
        if (QWidget *zensys = findChild<QWidget *>(QStringLiteral("panZensys"))) {
            // Taken before insertWidget, which gives the panel a new parent.
            m_zensysHome = zensys->parentWidget();
            // Right below the Home ID, the page's stretch under both.
            static_cast<QVBoxLayout *>(tsSpecial->layout())->insertWidget(1, zensys);
        }
        // A device picked on the Target Device page is checked there, below
        // the state machine that reads it.
        auto *target = qobject_cast<TTargetDevicePage *>(Frame->Page(ectl::tsTarget));
        auto *machine = tsFirst->findChild<QWidget *>(QStringLiteral("panStateMachine"));
        // A set m_checkSigHome also means that the button and the box are already moved. A second
        // pass would otherwise record their temporary places as their homes.
        if (target && machine && !m_checkSigHome) {
            QBoxLayout *deviceButtons =
                layoutHolding(target->btnSelectDevice->parentWidget()->layout(), target->btnSelectDevice);
            m_checkSigHome = layoutHolding(tsFirst->layout(), btnCheckSig);
            m_machineHome = layoutHolding(tsFirst->layout(), machine);
            // All or nothing: unless all three layouts are found, neither widget moves, and both
            // homes are cleared so that the way back leaves them alone.
            if (deviceButtons && m_checkSigHome && m_machineHome) {
                m_checkSigHome->removeWidget(btnCheckSig);
                // Lands directly before the select button, whose index is looked up at this
                // moment.
                deviceButtons->insertWidget(deviceButtons->indexOf(target->btnSelectDevice), btnCheckSig);
                btnCheckSig->show();
                // Must be read before removeWidget, after which indexOf gives -1. On the overview
                // the top row is item 0 and the box item 1, so the way back inserts it at 1, above
                // the info list.
                m_machineIndex = m_machineHome->indexOf(machine);
                m_machineHome->removeWidget(machine);
                static_cast<QBoxLayout *>(target->layout())->insertWidget(0, machine);
            } else {
                m_checkSigHome = m_machineHome = nullptr;
            }
        }
        return;
    }
    if (m_checkSigHome) {
        // Index 0 is the button's old place, as makeOverview adds it first in its row.
        m_checkSigHome->insertWidget(0, btnCheckSig);
        if (QWidget *machine = findChild<QWidget *>(QStringLiteral("panStateMachine")))
            m_machineHome->insertWidget(m_machineIndex, machine);
        m_checkSigHome = m_machineHome = nullptr;
    }
    if (m_zensysHome)
        if (QWidget *zensys = tsSpecial->findChild<QWidget *>(QStringLiteral("panZensys")))
            m_zensysHome->layout()->addWidget(zensys);
    for (QWidget *page : m_borrowed.keys()) {
        pcWiz->removeTab(pcWiz->indexOf(page));
        // The tabs return in the order of the map's keys and with object names as captions, not as
        // they were. This does no harm, because the destructor deletes the frame right afterwards.
        Frame->pcWiz->addTab(page, page->objectName());
        m_pageNames.remove(page);
    }
    m_borrowed.clear();
}

// Called from the constructor, showEvent and SetBaseProject, whichever comes first; the later
// calls return at once.
void TfAtrium::ensureOpened()
{
    if (m_opened)
        return;
    // Set before FormShow, so that a show event arriving during the opening cannot start it again.
    m_opened = true;
    m_state->FormShow();
    // Brings up the page the state wants. If that changes the current tab, the change runs through
    // pageChanging like a user's click.
    for (int i = 0; i < pcWiz->count(); ++i)
        if (m_pageNames.value(pcWiz->widget(i)) == m_state->ActivePage)
            pcWiz->setCurrentIndex(i);
    for (TfAtriumBufferPage *page : BufferPages)
        page->ReloadGrid();
    Refresh();
    // The area may have activated the window before m_opened was set, and the handler in the
    // constructor ignored that. The activation is delivered here.
    if (m_area && m_area->activeSubWindow() && m_area->activeSubWindow() == parentWidget())
        m_state->FormActivate();
}

void TfAtrium::showEvent(QShowEvent *event)
{
    TfVxMDI::showEvent(event);
    ensureOpened();
}

// The state may refuse through canClose, and the window then stays as it is. A window that never
// opened its document skips the question but still runs FormClose.
void TfAtrium::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    if (m_opened)
        m_state->FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    m_state->FormClose();
    event->accept();
}

void TfAtrium::SetBaseProject(const QString &path)
{
    // FormShow has to run before the path is set. Otherwise the opening at the first show would
    // come after it and work on a state already changed.
    ensureOpened();
    m_state->SetBaseProject(path);
}

bool TfAtrium::Save()
{
    return m_state->Save();
}

QString TfAtrium::SaveAs()
{
    return m_state->SaveAs();
}

// Gives null for a command this window does not serve, so the caller must test the result. The
// actions belong to the window and die with it.
QAction *TfAtrium::RoutedAction(TProjectCommand command)
{
    switch (command) {
    case TProjectCommand::Inspect:
        return actInspect;
    case TProjectCommand::ViewLogFile:
        return actViewLogFile;
    case TProjectCommand::GotoAddress:
        return actGotoAddress;
    default:
        return nullptr;
    }
}

// The tab widget reports a change after making it, so a refusal means going back. From tab 2 to
// tab 5, the state is asked about the name of tab 2; if it refuses, setCurrentIndex(2) calls this
// method again, m_changingPage stops that call, and m_currentIndex stays 2. If it agrees,
// m_currentIndex becomes 5 and pcWizChange gets the new name.
void TfAtrium::pageChanging(int index)
{
    if (m_changingPage)
        return;
    const QString from = m_pageNames.value(pcWiz->widget(m_currentIndex));
    if (!m_state->pcWizChanging(from)) {
        m_changingPage = true;
        pcWiz->setCurrentIndex(m_currentIndex);
        m_changingPage = false;
        return;
    }
    m_currentIndex = index;
    m_state->pcWizChange(m_pageNames.value(pcWiz->widget(index)));
}

// Copies in one direction, from the state to the widgets, and runs on each changed signal. A value
// set directly on one of these widgets is overwritten at the next run.
void TfAtrium::Refresh()
{
    TAtrium &state = *m_state;
    // The editor's own caption is the Project Builder's, not this window's.
    state.ProjectFrame->FCaption.clear();
    Frame->Refresh();
    setWindowTitle(state.Caption.isEmpty() ? TAtrium::kCaption : state.Caption);
    FileName = state.FileName;
    for (int i = 0; i < pcWiz->count(); ++i) {
        QWidget *page = pcWiz->widget(i);
        // The editor decides on a borrowed page, so just its visibility is set here; the continue
        // keeps the window's own Controls from being asked about it.
        if (const auto borrowed = m_borrowed.constFind(page); borrowed != m_borrowed.cend()) {
            pcWiz->setTabVisible(i, state.ProjectFrame->S(*borrowed).Shown);
            continue;
        }
        const TAtriumControl &control = state.Controls.Of(m_pageNames.value(page));
        pcWiz->setTabVisible(i, control.Visible);
        page->setEnabled(control.Enabled);
        // An empty caption means the tab keeps the text it has.
        if (!control.Caption.isEmpty())
            pcWiz->setTabText(i, control.Caption);
    }
    edProjName->setText(state.ProjName);
    edProjVersion->setText(state.ProjVersion);
    edAuthor->setText(state.Author);
    // Without a base project the field is left blank instead of showing a date that belongs to
    // nothing.
    edCreationDate->setText(state.BaseProject.isEmpty() ? QString()
                                                        : platform::FormatDateTime(QStringLiteral("c"), state.CreationDate));
    edBaseProject->SetPath(state.edBaseProject);
    edDescription->setText(state.edDescription);
    const TAtriumControl &openBase = state.Controls[dsctl::sbtnOpenBase];
    sbtnOpenBase->setEnabled(openBase.Enabled);
    sbtnOpenBase->setToolTip(openBase.Hint);
    for (QPushButton *button :
         {btnCheckSig, btnProductionSigRead, btnProductionSigCheckID, btnProductionSigPowerUp, btnReadSAM7LockBits}) {
        const TAtriumControl &control = state.Controls.Of(button->objectName());
        button->setEnabled(control.Enabled);
        if (!control.Caption.isEmpty())
            button->setText(control.Caption);
    }
    actGotoAddress->setEnabled(state.actGotoAddressUpdate());
    refreshLists();
    for (TfAtriumBufferPage *page : BufferPages)
        page->Refresh();
}

// Both lists are emptied and rebuilt on each refresh, so items and selection do not survive it and
// no pointer to an item may be kept.
void TfAtrium::refreshLists()
{
    lvInfo->clear();
    for (const auto &[option, value] : m_state->lvInfo)
        lvInfo->addTopLevelItem(new QTreeWidgetItem({option, value}));
    lvProductionSig->clear();
    const QString &sigCaption = m_state->Controls[dsctl::lvProductionSig].Caption;
    // Unlike the tab captions, an empty caption brings the default title back, so a title from an
    // earlier device does not linger.
    lvProductionSig->headerItem()->setText(1, sigCaption.isEmpty() ? QStringLiteral("Production Signatures")
                                                                   : sigCaption);
    for (const TAtriumSigRow &row : m_state->lvProductionSig)
        lvProductionSig->addTopLevelItem(new QTreeWidgetItem({row.Location, row.Name, row.Value, row.Description}));
}

// Has to run before a document of this kind is opened, as it supplies the function that creates
// the window. The caller need not delete that window, which frees itself on closing.
void RegisterAtriumWindows()
{
    TDocumentWindows::Register(DocumentKinds::Development,
                               [](TMainWindowHost &host, QMdiArea *area, const QString &fileName, bool) {
                                   return new TfAtrium(area, host, fileName);
                               });
    TfZenoConfig::SetBaseProject = [](TfVxMDI *suite, const QString &project) {
        // The hook receives the base type. For another kind of window, or for null, the cast gives
        // null and the call does nothing.
        if (auto *atrium = qobject_cast<TfAtrium *>(suite))
            atrium->SetBaseProject(project);
    };
}
