#include "components/HexEdit.h"

#include "components/U64Utils.h"
#include "platform/Errors.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <limits>
#include <optional>

namespace hexedit {

QString hexText(quint64 value, int digits)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

bool isRejectedKey(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.size() != 1)
        return false;
    const char16_t c = text.at(0).unicode();
    return c > u'0' && c < u'~' && !QStringLiteral("0123456789ABCDEFXabcdefx").contains(text.at(0));
}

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

} // namespace hexedit

namespace {

// Signed 64-bit text as the class library converts it: optional sign, then
// decimal digits or "$" and up to 16 hex digits (which may wrap to negative).
std::optional<qint64> toInt64(const QString &text)
{
    const bool negative = text.startsWith(u'-');
    const QByteArray digits = (negative ? text.mid(1) : text).toLatin1();
    if (negative && (digits.startsWith('+') || digits.startsWith(' ')))
        return std::nullopt;
    quint64 magnitude = 0;
    try {
        magnitude = StrToUInt64(digits);
    } catch (const platform::EConvertError &) {
        return std::nullopt;
    }
    const bool hex = digits.startsWith('$') || digits.startsWith("+$");
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    if (!hex && magnitude > limit)
        return std::nullopt;
    return qint64(negative ? 0 - magnitude : magnitude);
}

} // namespace

THexEdit::THexEdit(QWidget *owner)
    : QLineEdit(owner)
{
    RefreshView();
}

void THexEdit::SetDigits(int digits)
{
    if (digits == m_digits)
        return;
    m_digits = digits;
    RefreshView();
}

void THexEdit::SetViewAsHex(bool hex)
{
    if (hex == m_viewAsHex)
        return;
    m_viewAsHex = hex;
    RefreshView();
}

void THexEdit::SetPageAlign(int pageSize)
{
    if (pageSize == m_pageAlign)
        return;
    m_pageAlign = pageSize;
    RefreshView();
}

void THexEdit::SetIntValue(qint64 value)
{
    storeValue(value);
    m_lastValue = m_intValue;
}

void THexEdit::SetMinValue(qint64 value)
{
    if (value == m_min)
        return;
    m_min = value;
    if (m_intValue < value)
        SetIntValue(value);
    RefreshView();
}

void THexEdit::SetMaxValue(qint64 value)
{
    if (value == m_max)
        return;
    m_max = value;
    if (m_intValue > value)
        SetIntValue(value);
    RefreshView();
}

void THexEdit::storeValue(qint64 value)
{
    if (value == m_intValue) {
        RefreshView();
        return;
    }
    if (m_max != -1 && value > m_max)
        value = m_max;
    if (m_min != -1 && value < m_min)
        value = m_min;
    if (m_pageAlign > 1)
        value = AlignValue(value);
    m_intValue = value;
    if (value != -1)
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

void THexEdit::RefreshView()
{
    const QString decimal = QString::number(m_intValue);
    setText(m_viewAsHex ? hexedit::hexText(quint64(m_intValue), m_digits) : decimal);
    if (m_showIntegerHint && m_intValue > 0)
        setToolTip(decimal);
}

void THexEdit::ValidateText()
{
    QString typed = text().toUpper().trimmed();
    if (typed.isEmpty() && m_allowBlank) {
        m_intValue = 0;
        setText(QString());
        setToolTip(QString());
        return;
    }
    if (typed.startsWith(QStringLiteral("0X")))
        typed = u'$' + typed.mid(2);
    if (const std::optional<qint64> value = toInt64(typed))
        storeValue(*value);
    else
        RefreshView();
}

void THexEdit::reportChange()
{
    ValidateText();
    if (m_intValue != m_lastValue) {
        m_lastValue = m_intValue;
        emit OnValueChange();
    }
}

void THexEdit::focusOutEvent(QFocusEvent *event)
{
    if (hexedit::leavesControl(event)) {
        reportChange();
        emit OnExit();
    }
    QLineEdit::focusOutEvent(event);
}

void THexEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        reportChange();
    else if (hexedit::isRejectedKey(event))
        return;
    QLineEdit::keyPressEvent(event);
}
