#pragma once
// A path shortened to fit a label ("..." in place of what does not fit),
// with the whole path as the label's tooltip.

#include <Qt>

class QLabel;
class QString;

void SetElidedText(QLabel *label, const QString &text, Qt::TextElideMode mode = Qt::ElideMiddle);
