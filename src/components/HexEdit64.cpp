#include "components/HexEdit64.h"

#include "components/HexEdit.h"
#include "components/U64Utils.h"
#include "platform/Errors.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {

constexpr quint64 allOnes = ~quint64(0);

bool isBound(quint64 bound)
{
    return bound != 0 && bound != allOnes;
}

} // namespace

THexEdit64::THexEdit64(QWidget *owner)
    : QLineEdit(owner)
{
    RefreshView();
    setToolTip(QString());
}

void THexEdit64::SetDigits(int digits)
{
    if (digits == m_digits)
        return;
    m_digits = digits;
    RefreshView();
}

void THexEdit64::SetViewAsHex(bool hex)
{
    if (hex == m_viewAsHex)
        return;
    m_viewAsHex = hex;
    RefreshView();
}

void THexEdit64::SetPageAlign(int pageSize)
{
    if (pageSize == m_pageAlign)
        return;
    m_pageAlign = pageSize;
    RefreshView();
}

void THexEdit64::SetIntValue(quint64 value)
{
    if (value == m_intValue && !m_forceRefresh)
        return;
    m_forceRefresh = false;
    if (isBound(m_max) && value > m_max)
        value = m_max;
    if (isBound(m_min) && value < m_min)
        value = m_min;
    if (m_pageAlign > 1)
        value = AlignValue(value);
    m_intValue = value;
    RefreshView();
}

void THexEdit64::SetMinValue(quint64 value)
{
    if (value == m_min)
        return;
    m_min = value;
    if (m_intValue < value)
        SetIntValue(value);
    RefreshView();
}

void THexEdit64::SetMaxValue(quint64 value)
{
    if (value == m_max)
        return;
    m_max = value;
    if (m_intValue > value)
        SetIntValue(value);
    RefreshView();
}

quint64 THexEdit64::AlignValue(quint64 value) const
{
    const quint64 page = quint64(m_pageAlign);
    if ((page & (page - 1)) == 0) {
        const quint64 mask = ~(page - 1);
        return m_startValue ? value & mask : ((value + page) & mask) - 1;
    }
    // Pages such as 264 bytes have no mask.
    const quint64 remainder = value % page;
    return m_startValue ? value - remainder : value + page - remainder - 1;
}

void THexEdit64::RefreshView()
{
    const QString decimal = QString::number(m_intValue);
    setText(m_viewAsHex ? hexedit::hexText(m_intValue, m_digits) : decimal);
    setToolTip(m_viewAsHex ? decimal : QString());
}

void THexEdit64::ValidateText()
{
    QString typed = text().toUpper().trimmed();
    if (typed.startsWith(QStringLiteral("0X")))
        typed = u'$' + typed.mid(2);
    try {
        SetIntValue(StrToUInt64(typed.toLatin1()));
    } catch (const platform::EConvertError &) {
    }
    RefreshView();
}

void THexEdit64::focusOutEvent(QFocusEvent *event)
{
    if (hexedit::leavesControl(event)) {
        ValidateText();
        emit OnExit();
    }
    QLineEdit::focusOutEvent(event);
}

void THexEdit64::keyPressEvent(QKeyEvent *event)
{
    if (hexedit::isRejectedKey(event))
        return;
    QLineEdit::keyPressEvent(event);
}
