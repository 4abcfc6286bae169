#pragma once
// A style's standard icon looked up when it is first drawn or measured. The
// first look-up searches the icon theme and decodes the style's pictures,
// which a window has no need of before it is painted.

#include <QIcon>
#include <QStyle>

class QWidget;

// The icon widget->style()->standardIcon(which) gives, looked up when used.
QIcon StyleIcon(QStyle::StandardPixmap which, const QWidget *widget);
