#include "mainprogram/mainwindow/Documents.h"

#include "Common/devices/DeviceList.h"
#include "Common/forms/QorMessageDlg.h"
#include "mainprogram/VxMDIBase.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/core/MainSuite.h"
#include "mainprogram/core/MainWindowHost.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "platform/FileResolver.h"
#include "platform/ProgramFolders.h"

#include <algorithm>

#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>
#include <QWidget>

using namespace DocumentKinds;

namespace {

const QString kNoDataAccess = QStringLiteral(
    "Error creating ADO database object, Vextools requires Microsoft's Data Access Components to be "
    "installed.\nPlease run mdac_type.exe available on installation CD or from "
    "https://www.microsoft.com/download/details.aspx?id=5793.");

} // namespace

TDocuments::TDocuments(TMainWindowHost &host, QMdiArea *area, QObject *parent)
    : QObject(parent), m_host(host), m_area(area)
{
    TimerOpen.setSingleShot(true);
    TimerOpen.setInterval(100);
    connect(&TimerOpen, &QTimer::timeout, this, &TDocuments::TimerOpenTimer);
    // A window closing makes another one active (or none): once the last
    // suite has gone, after its own last words to the programmer, nothing
    // here needs the port.
    connect(m_area, &QMdiArea::subWindowActivated, this,
            [this] { QTimer::singleShot(0, this, &TDocuments::releasePortWithoutSuite); });
}

TfVxMDI *TDocuments::OpenFile(const QString &name)
{
    // Stored paths may carry another letter case than the file on disk.
    const QString fileName = platform::resolveFileName(name);
    if (!QFileInfo::exists(fileName)) {
        QorMessageDlg(QStringLiteral("File does not exist - ") + fileName, mtError, {mbOK});
        return nullptr;
    }
    if (TfVxMDI *open = FileAlreadyOpen(fileName)) {
        QWidget *frame = open->parentWidget() ? open->parentWidget() : open;
        if (frame->isMinimized())
            frame->showNormal();
        m_area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(frame));
        frame->raise();
        return open;
    }
    const ProjectFileType kind = GetProjType(fileName);
    if (NeedsDataModule(kind) && !m_host.DataModule()) {
        QorMessageDlg(kNoDataAccess, mtError, {mbOK});
        return nullptr;
    }
    TfVxMDI *window = nullptr;
    if (kind != NoWindow && kind != Unknown) {
        if (const QString twinFile = TwinFile(fileName); !twinFile.isEmpty())
            if (TfVxMDI *twin = FileAlreadyOpen(twinFile))
                closeWindow(twin);
        window = makeWindow(kind, fileName);
    }
    if (QFileInfo::exists(fileName))
        remember(fileName);
    else
        m_host.RemoveMRUEntry(fileName);
    return window;
}

TfVxMDI *TDocuments::FileAlreadyOpen(const QString &fileName) const
{
    for (TfVxMDI *window : Windows())
        if (window->FileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return window;
    return nullptr;
}

TfVxMDI *TDocuments::OpenBaseProject(const QString &fileName, bool warn)
{
    if (!QFileInfo::exists(platform::resolveFileName(fileName)))
        return nullptr;
    if (warn)
        QorMessageDlg(QStringLiteral("Please remember to save and re-build project after making any changes."),
                      mtInformation, {mbOK});
    return OpenFile(fileName);
}

void TDocuments::OpenBaseProjectOnTimer(const QString &fileName, const QString &message, QObject *window)
{
    if (TimerOpen.isActive())
        return;
    m_pendingOpenFile = fileName;
    m_pendingMessage = message;
    m_pendingCloseWindow = window;
    TimerOpen.start();
}

void TDocuments::TimerOpenTimer()
{
    TimerOpen.stop();
    OpenBaseProject(m_pendingOpenFile, false);
    QorMessageDlg(m_pendingMessage, mtInformation, {mbOK});
    if (auto *window = qobject_cast<TfVxMDI *>(m_pendingCloseWindow.data()))
        closeWindow(window);
    else if (auto *widget = qobject_cast<QWidget *>(m_pendingCloseWindow.data()))
        widget->close();
    m_pendingCloseWindow = nullptr;
}

void TDocuments::NewFile(int kind)
{
    switch (kind) {
    case Collection:
    case Script:
    case ScriptBuilder:
    case ScriptWizard:
        makeWindow(kind, QString());
        return;
    case ProjectSource:
    case Development:
        if (m_host.State().DeviceLibrary->DeviceCount() == 0) {
            QorMessageDlg(QStringLiteral("Can not open Device Builder as no device libraries have been found, "
                                         "please re-install."),
                          mtError, {mbOK});
            return;
        }
        // A development project starts in the Project Builder.
        makeWindow(ProjectSource, QString(), kind == Development);
        return;
    default:
        return;
    }
}

QList<TfVxMDI *> TDocuments::Windows() const
{
    QList<TfVxMDI *> windows;
    const QList<QMdiSubWindow *> stacked = m_area->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stacked.crbegin(); it != stacked.crend(); ++it)
        if (auto *window = qobject_cast<TfVxMDI *>((*it)->widget()); window && !(*it)->isHidden())
            windows << window;
    return windows;
}

TfVxMDI *TDocuments::Active() const
{
    QMdiSubWindow *active = m_area->activeSubWindow();
    return active ? qobject_cast<TfVxMDI *>(active->widget()) : nullptr;
}

void TDocuments::actSaveExecute()
{
    if (TfVxMDI *window = Active())
        window->Save();
}

void TDocuments::actSaveAllExecute()
{
    for (TfVxMDI *window : Windows())
        window->Save();
}

void TDocuments::actSaveAsExecute()
{
    TfVxMDI *window = Active();
    if (!window)
        return;
    const QString fileName = window->SaveAs();
    if (!fileName.isEmpty())
        remember(fileName);
}

void TDocuments::actCloseExecute()
{
    if (TfVxMDI *window = Active())
        closeWindow(window);
}

void TDocuments::actCloseAllExecute()
{
    for (TfVxMDI *window : Windows())
        closeWindow(window);
}

TfVxMDI *TDocuments::makeWindow(int kind, const QString &fileName, bool development)
{
    TfVxMDI *window = TDocumentWindows::Make(kind, m_host, m_area, fileName, development);
    if (!window)
        return nullptr;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int width = ScreenWidth > 0 ? ScreenWidth : (screen ? screen->geometry().width() : 1280);
    if (width <= kNarrowScreen) {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
            frame->showMaximized();
    }
    return window;
}

void TDocuments::releasePortWithoutSuite()
{
    const QList<TfVxMDI *> windows = Windows();
    if (std::none_of(windows.cbegin(), windows.cend(), [](const TfVxMDI *w) { return w->Kind == Development; }))
        m_host.State().ReleaseIdlePort();
}

void TDocuments::closeWindow(TfVxMDI *window) const
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        frame->close();
    else
        window->close();
}

void TDocuments::remember(const QString &fileName)
{
    m_host.AddMRUEntry(fileName);
    UseFolderOf(fileName);
}

QString TDocuments::DialogStart(const QString &wanted) const
{
    return wanted.isEmpty() || platform::isSuiteOwnFolder(wanted) ? DialogFolder : wanted;
}

void TDocuments::UseFolderOf(const QString &fileName)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!fileName.isEmpty() && !platform::isSuiteOwnFolder(folder))
        DialogFolder = folder;
}
