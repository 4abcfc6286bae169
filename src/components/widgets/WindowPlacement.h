#pragma once
// Where a main window stood, kept as its own inner rectangle and whether it
// was maximised. Qt's saveGeometry keeps the frame's corner, which a screen
// without a window manager reports one title bar lower than it placed it:
// each start then opened the window lower, until its status bar left the
// screen. The inner rectangle is placed exactly with a window manager or without.

#include <QByteArray>

class QWidget;

namespace WindowPlacement {

QByteArray Save(const QWidget &window);
// Places window as placement says, kept on the screen it falls on; also
// reads what Qt's saveGeometry wrote. False, leaving the window as it is,
// for an empty or unreadable placement.
bool Restore(QWidget &window, const QByteArray &placement);
void Maximise(QWidget &window);

} // namespace WindowPlacement
