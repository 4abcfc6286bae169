#pragma once
// A path shortened to fit a label or a read-only edit ("..." in place of what does not fit),
// with the whole path as the label's tooltip.

#include <Qt>

class QLabel;
class QLineEdit;
class QString;

void SetElidedText(QLabel *label, const QString &text, Qt::TextElideMode mode = Qt::ElideMiddle);
// The same in a read-only edit, shown from its start.
void SetElidedText(QLineEdit *edit, const QString &text, Qt::TextElideMode mode = Qt::ElideMiddle);
