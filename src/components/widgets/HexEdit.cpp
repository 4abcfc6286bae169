#include "components/widgets/HexEdit.h"

#include "platform/IntegerText.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QStatusTipEvent>
#include <QToolTip>
#include <QKeyEvent>

#include <optional>

namespace {

// Characters the boxes swallow: "1" to "}" apart from digits, A-F and X.
bool isRejectedKey(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.size() != 1)
        return false;
    const char16_t c = text.at(0).unicode();
    return c > u'0' && c < u'~' && !QStringLiteral("0123456789ABCDEFXabcdefx").contains(text.at(0));
}

// Focus leaving for another control, not for a menu or another window.
bool leavesControl(const QFocusEvent *event)
{
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return false;
    default:
        return true;
    }
}

} // namespace

HexEditBase::HexEditBase(QWidget *owner)
    : QLineEdit(owner)
{
}

void HexEditBase::SetDigits(int digits)
{
    if (digits == m_digits)
        return;
    m_digits = digits;
    RefreshView();
}

void HexEditBase::SetViewAsHex(bool hex)
{
    if (hex == m_viewAsHex)
        return;
    m_viewAsHex = hex;
    RefreshView();
}

void HexEditBase::SetPageAlign(int pageSize)
{
    if (pageSize == m_pageAlign)
        return;
    m_pageAlign = pageSize;
    RefreshView();
}

QString HexEditBase::hexText(quint64 bits) const
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(bits, m_digits, 16, QLatin1Char('0')).toUpper();
}

QString HexEditBase::typedNumber() const
{
    const QString typed = text().toUpper().trimmed();
    if (typed.startsWith(QStringLiteral("0X")))
        return u'$' + typed.mid(2);
    return typed;
}

void HexEditBase::focusOutEvent(QFocusEvent *event)
{
    if (leavesControl(event)) {
        takeTypedText();
        emit OnExit();
    }
    QLineEdit::focusOutEvent(event);
}

void HexEditBase::keyPressEvent(QKeyEvent *event)
{
    if (isRejectedKey(event))
        return;
    QLineEdit::keyPressEvent(event);
}

THexEdit::THexEdit(QWidget *owner)
    : HexEditOf<qint64>(owner, -1, 10000)
{
    RefreshView();
}

void THexEdit::SetIntValue(qint64 value)
{
    storeValue(value);
    m_lastValue = m_intValue;
}

void THexEdit::storeValue(qint64 value)
{
    if (value == m_intValue) {
        RefreshView();
        return;
    }
    m_intValue = bounded(value);
    if (m_intValue != -1)
        RefreshView();
}

qint64 THexEdit::AlignValue(qint64 value) const
{
    const qint64 remainder = value % m_pageAlign;
    if (m_startValue)
        return value - remainder;
    // Unsigned arithmetic: the last page of the range wraps instead of overflowing.
    return qint64(quint64(value) + quint64(m_pageAlign) - quint64(remainder) - 1);
}

void THexEdit::showHint(const QString &decimal)
{
    if (m_showIntegerHint && m_intValue > 0)
        setToolTip(decimal);
}

void THexEdit::ValidateText()
{
    const QString shown = text().trimmed();
    const QString typed = typedNumber();
    if (typed.isEmpty() && m_allowBlank) {
        m_intValue = 0;
        m_notTaken.clear();
        setText(QString());
        setToolTip(QString());
        return;
    }
    const std::optional<qint64> value = platform::readNumber64(typed, platform::DollarHex::Allowed);
    if (value)
        storeValue(*value);
    else
        RefreshView();
    QString why;
    if (!value)
        why = shown.isEmpty() ? QStringLiteral("An empty box was not taken: it kept %1.")
                              : QStringLiteral("%2 was not taken: it is no number, the box kept %1.");
    else if (isBound(m_max) && *value > m_max)
        why = QStringLiteral("%2 was not taken: the box took %1, the largest value.");
    else if (isBound(m_min) && *value < m_min)
        why = QStringLiteral("%2 was not taken: the box took %1, the smallest value.");
    tellNotTaken(why.isEmpty() ? QString() : why.arg(text(), shown));
}

void THexEdit::tellNotTaken(const QString &note)
{
    if (note.isEmpty() && m_notTaken.isEmpty())
        return;
    m_notTaken = note;
    if (note.isEmpty()) {
        setToolTip(QString());
        RefreshView();
        return;
    }
    // The box's own hint keeps it; the tip and the status line show it at once.
    setToolTip(note);
    if (isVisible())
        QToolTip::showText(mapToGlobal(QPoint(0, height())), note, this);
    QStatusTipEvent tip(note);
    QCoreApplication::sendEvent(this, &tip);
    emit NotTaken(note);
}

void THexEdit::takeTypedText()
{
    ValidateText();
    if (m_intValue != m_lastValue) {
        m_lastValue = m_intValue;
        emit OnValueChange();
    }
}

void THexEdit::keyPressEvent(QKeyEvent *event)
{
    // Enter reports a change as leaving the box does; the key itself goes on.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        takeTypedText();
    HexEditBase::keyPressEvent(event);
}
