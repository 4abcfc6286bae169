#pragma once
// A small dialog is at least as wide as its title needs in a window manager's
// title bar (a bold title beside the icon and the frame's buttons), so the
// manager does not cut the title ("Progra...mation").

class QWidget;

// The width the window's title needs in its title bar.
int TitleBarWidth(const QWidget &window);
// Keeps the window no narrower than that; call after the title is set.
void KeepTitleWhole(QWidget &window);
