#pragma once
// Where a new window of an MDI area opens: inside the area's work area, at
// the size it asks for or as much of it as fits, cascaded from the top left
// corner below and right of the windows already open.

class QMdiArea;
class QMdiSubWindow;
class QSize;

class QWidget;

// Sizes and moves child, a sub-window of an area, for contents of that size.
void PlaceSubWindow(QMdiSubWindow *child, const QSize &contents);

// Widens the sub-window holding inside (if any) to the width its contents
// need now, as far as the area's work area allows, moving it left when its
// right edge would leave the work area.
void WidenSubWindowToFit(QWidget *inside);

// Keeps the area's windows inside its work area when it shrinks (the main
// window narrowed, a splitter moved) and when one is restored from
// maximised: each moves back in, and one larger than the area is cut to it.
void KeepSubWindowsInside(QMdiArea *area);
