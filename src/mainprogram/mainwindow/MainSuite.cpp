#include "mainprogram/mainwindow/MainSuite.h"

#include "Common/engine/ZenoScript.h"
#include "Common/forms/QorMessageDlg.h"
#include "mainprogram/VxMDIBase.h"
#include "mainprogram/mainwindow/Setup.h"
#include "mainprogram/mainwindow/Splash.h"
#include "platform/ComPort.h"
#include "platform/WindowBeacon.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace {

constexpr int kNarrowScreen = 1024;
constexpr std::array<int, 3> kPanelWidths = {400, 450, 250};

} // namespace

TfVextron::TfVextron(const QStringList &arguments, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(TVextron::kPlacementName);
    setWindowTitle(QStringLiteral("Vextron Vextools"));
    resize(1072, 484);
    setMinimumSize(640, 480);

    mdiArea = new QMdiArea(this);
    setCentralWidget(mdiArea);
    btnFocus = new QPushButton(this);
    btnFocus->setObjectName(QStringLiteral("btnFocus"));
    btnFocus->setGeometry(0, 0, 10, 10);
    btnFocus->setFlat(true);
    buildMenus();
    buildStatusBar();
    timerShowWelcome.setSingleShot(true);
    timerShowWelcome.setInterval(100);
    connect(&timerShowWelcome, &QTimer::timeout, this, [this] {
        if (OnShowWelcome)
            OnShowWelcome();
    });
    connect(&m_state, &TVextron::mruChanged, this, &TfVextron::ShowMRU);

    const QScreen *screen = QGuiApplication::primaryScreen();
    ApplyScreenWidth(screen ? screen->geometry().width() : 1280);
    FormCreate(arguments);
}

TfVextron::~TfVextron()
{
    saveToolBarLayout();
}

void TfVextron::buildMenus()
{
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    btnReopen = mnuFile->addMenu(QStringLiteral("&Reopen"));
    btnReopen->setObjectName(QStringLiteral("btnReopen"));
    // Enabled without a handler of its own, so that the submenu opens.
    actReopen = btnReopen->menuAction();
    actReopen->setEnabled(true);
    mnuFile->addSeparator();
    actExit = mnuFile->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("E&xit"));
    actExit->setObjectName(QStringLiteral("actExit"));
    actExit->setStatusTip(QStringLiteral("Exit Vextools"));
    connect(actExit, &QAction::triggered, this, &QWidget::close);

    dxMainToolbar = addToolBar(QStringLiteral("Main Toolbar"));
    dxMainToolbar->setObjectName(QStringLiteral("dxMainToolbar"));
    dxMainToolbar->addAction(actExit);
    dxProjectToolbar = addToolBar(QStringLiteral("Project Toolbar"));
    dxProjectToolbar->setObjectName(QStringLiteral("dxProjectToolbar"));
}

void TfVextron::buildStatusBar()
{
    for (size_t i = 0; i < sbPanels.size(); ++i) {
        sbPanels[i] = new QLabel;
        sbPanels[i]->setMinimumWidth(kPanelWidths[i]);
        statusBar()->addWidget(sbPanels[i], i + 1 == sbPanels.size() ? 1 : 0);
    }
}

void TfVextron::ApplyScreenWidth(int width)
{
    const bool narrow = width <= kNarrowScreen;
    for (QToolBar *bar : {dxMainToolbar, dxProjectToolbar})
        bar->setToolButtonStyle(narrow ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    removeToolBarBreak(dxProjectToolbar);
    if (!narrow)
        insertToolBarBreak(dxProjectToolbar);
    statusBar()->setVisible(!narrow);
}

void TfVextron::FormCreate(const QStringList &arguments)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && screen->geometry().width() > 640)
        setMinimumSize(800, 650);
    m_state.CreateEngine();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_state.ReadCommandLine(arguments);
    if (!m_state.AutoRun) {
        fSplash = new TfSplash;
        fSplash->show();
        fSplash->repaint();
        connect(&m_state, &TVextron::importDevice, fSplash, &TfSplash::ShowLibrary);
    }
    m_state.ReadStartSettings();
    m_state.LoadDeviceLibrary();
    timerKillSplashTimer();
}

void TfVextron::timerKillSplashTimer()
{
    delete fSplash;
    fSplash = nullptr;
    if (m_state.ShouldScheduleWelcome()) {
        m_state.WelcomeShown = true;
        timerShowWelcome.start();
    }
}

void TfVextron::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_state.FirstShow)
        FormShow();
}

void TfVextron::FormShow()
{
    m_state.FirstShow = false;
    if (!restoreGeometry(m_state.ReadPlacement())) {
        // Filling the screen first maximises the window also where no
        // window manager acts on the maximised state.
        if (const QScreen *screen = this->screen())
            setGeometry(screen->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    restoreToolBarLayout();
    if (!m_state.CommandLineFile.isEmpty()) {
        OpenWindow(m_state.CommandLineFile);
        m_state.WelcomeShown = true;
    }
    for (const QString &document : m_state.TakeStartupDocuments())
        OpenWindow(document);
    m_state.StartingUp = false;
    m_state.ScriptEngine->ClearPreview();
    QApplication::restoreOverrideCursor();
    if (!fSplash && !m_state.ReloadWindows && !m_state.WelcomeShown) {
        m_state.WelcomeShown = true;
        if (OnShowWelcome)
            OnShowWelcome();
    }
    focusWithoutDocuments();
}

void TfVextron::OpenWindow(const QString &fileName)
{
    if (m_state.ShouldOpenAtStart(fileName))
        OpenFile(fileName);
}

void TfVextron::OpenFile(const QString &fileName)
{
    QorMessageDlg(QDir::toNativeSeparators(fileName) + QStringLiteral("\nOpening documents is not built yet."),
                  mtInformation, {mbOK});
}

void TfVextron::ShowMRU()
{
    btnReopen->clear();
    for (const QString &path : m_state.MRUList)
        btnReopen->addAction(path);
}

void TfVextron::AppException(const std::exception &e)
{
    QString text;
    switch (m_state.ClassifyException(e, text)) {
    case TVextron::ExceptionAction::Drop:
        return;
    case TVextron::ExceptionAction::Show:
        QorMessageDlg(text, mtError, {mbOK});
        return;
    case TVextron::ExceptionAction::PortProblem:
        QorMessageDlg(text, mtError, {mbOK});
        m_state.PortList = platform::ComPort::availablePortNames();
        if (m_setup && !m_setup->isVisible())
            m_setup->exec();
        return;
    }
}

void TfVextron::Announce()
{
    m_beacon = std::make_unique<platform::WindowBeacon>(TVextron::kWindowClass);
    connect(m_beacon.get(), &platform::WindowBeacon::showRequested, this, [this] {
        showMaximized();
        raise();
        activateWindow();
    });
}

void TfVextron::closeEvent(QCloseEvent *event)
{
    QStringList documents;
    for (QMdiSubWindow *window : mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (const auto *document = qobject_cast<TfVxMDI *>(window->widget()))
            documents << document->FileName;
    mdiArea->closeAllSubWindows();
    if (!mdiArea->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    setEnabled(false);
    m_state.RecordOpenDocuments(documents);
    sbPanels[0]->setText(QStringLiteral("Now closing...."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    repaint();
    m_state.FormClose(saveGeometry());
    QApplication::restoreOverrideCursor();
    event->accept();
}

void TfVextron::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        focusWithoutDocuments();
}

void TfVextron::focusWithoutDocuments()
{
    if (mdiArea->subWindowList().isEmpty())
        btnFocus->setFocus();
}

void TfVextron::saveToolBarLayout() const
{
    QSaveFile file(m_state.ToolBarLayoutPath());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(saveState());
        file.commit();
    }
}

void TfVextron::restoreToolBarLayout()
{
    QFile file(m_state.ToolBarLayoutPath());
    if (file.open(QIODevice::ReadOnly))
        restoreState(file.readAll());
}
