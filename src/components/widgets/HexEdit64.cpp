#include "components/widgets/HexEdit64.h"

#include "components/U64Utils.h"
#include "platform/Errors.h"

THexEdit64::THexEdit64(QWidget *owner)
    : HexEditOf<quint64>(owner, 0, 0)
{
    RefreshView();
}

bool THexEdit64::isBound(quint64 bound) const
{
    return bound != 0 && bound != ~quint64(0);
}

void THexEdit64::SetIntValue(quint64 value)
{
    if (value == m_intValue && !m_forceRefresh)
        return;
    m_forceRefresh = false;
    m_intValue = bounded(value);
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

void THexEdit64::showHint(const QString &decimal)
{
    setToolTip(m_viewAsHex ? decimal : QString());
}

void THexEdit64::ValidateText()
{
    try {
        SetIntValue(StrToUInt64(typedNumber().toLatin1()));
    } catch (const platform::EConvertError &) {
    }
    RefreshView();
}
