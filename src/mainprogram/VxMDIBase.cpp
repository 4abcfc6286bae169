#include "mainprogram/VxMDIBase.h"

#include "Common/forms/QorMessageDlg.h"
#include "components/widgets/MdiPlacement.h"

#include <QDir>
#include <QEvent>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

TfVxMDI::TfVxMDI(QMdiArea *area, const QString & /*fileName*/)
    : btnHide(new QPushButton(this))
{
    setObjectName(QStringLiteral("fVxMDI"));
    // A button without an action; the derived windows' controls cover it.
    btnHide->setGeometry(0, 0, 1, 1);
    btnHide->lower();
    if (area) {
        JoinFramed(area->addSubWindow(this));
        // Clicking a sub-window to the front activates no window of the
        // desktop, so its widgets see no WindowActivate: the area tells.
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
            if (window && window == parentWidget())
                Activated();
        });
    }
}

bool TfVxMDI::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        Activated();
    return QWidget::event(event);
}

void TfVxMDI::JoinFramed(QMdiSubWindow *frame)
{
    // The area maximises a window shown while its active one is maximised;
    // placed afterwards it would keep that state without its frame, so it
    // joins framed and whoever wants it maximised maximises it once placed.
    frame->show();
    if (frame->isMaximized())
        frame->showNormal();
}

void TfVxMDI::PlaceInArea(const QSize &size)
{
    if (auto *child = qobject_cast<QMdiSubWindow *>(parentWidget()))
        PlaceSubWindow(child, size);
    else
        resize(size);
}

bool TfVxMDI::Save()
{
    return true;
}

QString TfVxMDI::SaveAs()
{
    return {};
}

QAction *TfVxMDI::RoutedAction(TProjectCommand)
{
    return nullptr;
}

bool TfVxMDI::AskReloadChangedFile(const QString &fileName)
{
    return QorMessageDlg(QStringLiteral("File has been updated.\nDow you want to reload now?\n\nFile:\t")
                             + QDir::toNativeSeparators(fileName),
                         mtInformation, {mbYes, mbNo})
        == mrYes;
}
