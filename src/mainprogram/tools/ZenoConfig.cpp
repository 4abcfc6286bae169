/*
 * Hosts the project editor for one source file inside an MDI window. The constructor builds the
 * state first, then the dialogs and the frame on top of it, and hooks callbacks into the state for
 * new projects and for the end of a running command. Saving and closing go through the state, and
 * the frame is refreshed after a save. A close that arrives during a command is held back and
 * repeated once the editor is idle.
 */
#include "mainprogram/tools/ZenoConfig.h"

#include "Common/project/ZenoManager.h"
#include "components/widgets/CBPageControlEx.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/core/MainWindowHost.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/projecteditor/ZenoFrameForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

TfZenoConfig::TfZenoConfig(QMdiArea *area, TMainWindowHost &host, const QString &fileName, bool development,
                           int screenWidth)
    : TfVxMDI(area, fileName), m_host(host), m_area(area), m_collections(area, host)
{
    setObjectName(QStringLiteral("fZenoConfig"));
    setWindowTitle(QStringLiteral("Project Builder..."));
    FileName = fileName;
    m_state = std::make_unique<TZenoConfig>(host, m_collections, fileName, development);
    // m_dialogs is declared after m_state, so it is destroyed first and never outlives the frame
    // state it was given.
    m_dialogs = std::make_unique<TEditorDialogs>(m_state->Frame(), this);
    m_state->OnNewVDSProject = [this](const QString &developmentProject, const QString &project) {
        newVDSProject(developmentProject, project);
    };
    Frame = new TfZenoFrame(m_state->Frame(), this);
    m_state->Frame().OnIdle = [this] {
        // The exchange clears the request as it reads it, so one postponed close leads to one
        // retry.
        if (!std::exchange(m_closeWhenIdle, false))
            return;
        QWidget *window = parentWidget() ? parentWidget() : this;
        // The zero timer lets the idle callback return before the window closes. With the window
        // as context object, the call is dropped if that window is destroyed first.
        QTimer::singleShot(0, window, &QWidget::close);
    };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Frame);

    // Ctrl+Shift+D is the editor's own key: a second owner here would make it ambiguous.
    if (area)
        connect(area, &QMdiArea::subWindowActivated, this,
                [this](QMdiSubWindow *window) { activated(window && window == parentWidget()); });

    // Zero or a negative width means the primary screen's; 1280 stands in when there is no screen.
    if (screenWidth <= 0) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        screenWidth = screen ? screen->geometry().width() : 1280;
    }
    const TZenoConfig::Size size = TZenoConfig::WindowSize(screenWidth);
    PlaceInArea(QSize(size.width, size.height));
    if (size.maxHeight > 0) {
        // Inside an area the limit belongs on the surrounding subwindow, which is the parent, not
        // on this widget.
        QWidget *frame = parentWidget() ? parentWidget() : this;
        frame->setMaximumHeight(size.maxHeight);
    }
    // In a shown area the window showed as it joined it, before this
    // constructor ran and could see that first show.
    if (isVisible())
        firstShow();
}

TfZenoConfig::~TfZenoConfig()
{
    // The editor's views hand their hooks back to the state they show: they go
    // before it, not after it with the window's other children.
    m_state->Frame().OnIdle = nullptr;
    // Deleting the frame also takes it off the window's child list, so QWidget's destructor does
    // not delete it a second time.
    delete Frame;
}

bool TfZenoConfig::Save()
{
    const bool saved = m_state->Frame().Save();
    // Refreshed whether or not the save succeeded; the result is passed on unchanged.
    Frame->Refresh();
    return saved;
}

QString TfZenoConfig::SaveAs()
{
    const QString path = m_state->Frame().SaveAs();
    Frame->Refresh();
    return path;
}

QAction *TfZenoConfig::RoutedAction(TProjectCommand command)
{
    switch (command) {
    case TProjectCommand::Compile:
        return Frame->actSaveAndCompile;
    case TProjectCommand::TestInVDS:
        return Frame->actTestInVDS;
    case TProjectCommand::Inspect:
        return Frame->actInspect;
    case TProjectCommand::ViewLogFile:
        return Frame->actViewLogFile;
    default:
        return nullptr;
    }
}

void TfZenoConfig::showEvent(QShowEvent *event)
{
    TfVxMDI::showEvent(event);
    firstShow();
}

void TfZenoConfig::firstShow()
{
    if (m_shown)
        return;
    // Set before FormShow, so a show event arriving while it runs does not start the frame twice.
    m_shown = true;
    Frame->FormShow();
}

void TfZenoConfig::closeEvent(QCloseEvent *event)
{
    // A close asked for while a command of the editor is still running (from
    // inside one of its boxes) waits until the command has ended.
    if (m_state->Frame().OperationRunning()) {
        m_closeWhenIdle = true;
        event->ignore();
        return;
    }
    bool canClose = true;
    // The query may clear canClose to veto the close; the state's FormClose runs only after it has
    // agreed.
    m_state->Frame().FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    m_state->FormClose();
    event->accept();
}

// Also gets false when the area reports no active subwindow, so the pages are then disabled too.
void TfZenoConfig::activated(bool active)
{
    Frame->pcWiz->setEnabled(active);
}

void TfZenoConfig::newVDSProject(const QString &developmentProject, const QString &project)
{
    TfVxMDI *suite = TDocumentWindows::Make(DocumentKinds::Development, m_host, m_area, developmentProject);
    // Make may give no window, and SetBaseProject may still be unset; calling an empty
    // std::function would throw.
    if (suite && SetBaseProject)
        SetBaseProject(suite, project);
}

void RegisterProjectBuilderWindows()
{
    TDocumentWindows::Register(DocumentKinds::ProjectSource,
                               [](TMainWindowHost &host, QMdiArea *area, const QString &fileName, bool development) {
                                   return new TfZenoConfig(area, host, fileName, development);
                               });
}
