#include "components/widgets/MaskUnlessFocused.h"

#include <QEvent>
#include <QLineEdit>

TMaskUnlessFocused::TMaskUnlessFocused(QLineEdit *box) : QObject(box), m_box(box)
{
    box->setEchoMode(QLineEdit::Password);
    box->installEventFilter(this);
}

bool TMaskUnlessFocused::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        m_box->setEchoMode(QLineEdit::Normal);
    else if (event->type() == QEvent::FocusOut)
        m_box->setEchoMode(QLineEdit::Password);
    return QObject::eventFilter(watched, event);
}
