/*
 * Stores a window's normal rectangle and maximised flag behind a magic number, and puts them back.
 * Save and Restore must agree on the field order and the stream version. Restore fits the
 * rectangle to a screen before it maximises, and hands bytes without the magic number to Qt's own
 * reader.
 */
#include "components/widgets/WindowPlacement.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QIODevice>
#include <QScreen>
#include <QWidget>

namespace WindowPlacement {

namespace {

constexpr quint32 kMagic = 0x56504C31; // "VPL1"

// The rectangle moved and shrunk as needed to lie on the available part of its screen.
QRect onScreen(const QRect &rect)
{
    // The centre decides the screen; if it lies on none, as after a monitor was unplugged, the
    // primary one is used.
    QScreen *screen = QGuiApplication::screenAt(rect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return rect;
    const QRect available = screen->availableGeometry();
    QRect placed(rect.topLeft(), rect.size().boundedTo(available.size()));
    // The size was cut first, so the upper bound cannot fall below the lower one, as qBound
    // requires. QRect's right() is the last pixel inside, hence the + 1: on 0 to 1919, a window
    // 800 wide at 1500 moves to 1120.
    placed.moveLeft(qBound(available.left(), placed.left(), available.right() + 1 - placed.width()));
    placed.moveTop(qBound(available.top(), placed.top(), available.bottom() + 1 - placed.height()));
    return placed;
}

} // namespace

QByteArray Save(const QWidget &window)
{
    QByteArray placement;
    QDataStream out(&placement, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    const bool maximised = window.isMaximized();
    // A maximised window's geometry() is the filled screen, so its normal rectangle is saved
    // instead.
    out << kMagic << (maximised ? window.normalGeometry() : window.geometry()) << maximised;
    return placement;
}

bool Restore(QWidget &window, const QByteArray &placement)
{
    QDataStream in(placement);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    QRect normal;
    bool maximised = false;
    in >> magic >> normal >> maximised;
    // An empty array fails the stream status and ends here too.
    if (in.status() != QDataStream::Ok || magic != kMagic)
        return window.restoreGeometry(placement);
    if (!normal.isValid())
        return false;
    window.setGeometry(onScreen(normal));
    if (maximised)
        Maximise(window);
    return true;
}

void Maximise(QWidget &window)
{
    // Filling the screen first maximises the window also where no window
    // manager acts on the maximised state.
    if (const QScreen *screen = window.screen())
        window.setGeometry(screen->availableGeometry());
    // The OR keeps the window's other state flags.
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

} // namespace WindowPlacement
