#include "components/widgets/ElidedText.h"

#include <QLabel>
#include <QLineEdit>
#include <QStyle>

void SetElidedText(QLabel *label, const QString &text, Qt::TextElideMode mode)
{
    label->setToolTip(text);
    const QFontMetrics metrics = label->fontMetrics();
    const int least = metrics.horizontalAdvance(QStringLiteral("..."));
    // The label's own measure of a text (frame, margins, indent, the glyphs'
    // overhang) decides; the room shrinks until the shortened path fits it.
    for (int room = label->contentsRect().width(); ; --room) {
        label->setText(metrics.elidedText(text, mode, qMax(room, least)));
        if (room <= least || label->minimumSizeHint().width() <= label->width())
            return;
    }
}

void SetElidedText(QLineEdit *edit, const QString &text, Qt::TextElideMode mode)
{
    edit->setToolTip(text);
    const int frame = 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int room = edit->width() - frame - edit->textMargins().left() - edit->textMargins().right() - 6;
    edit->setText(edit->fontMetrics().elidedText(text, mode, room));
    edit->setCursorPosition(0);
}
