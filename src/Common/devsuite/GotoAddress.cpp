#include "Common/devsuite/GotoAddress.h"

#include <algorithm>

TGotoAddress::TGotoAddress(qint32 minimum, qint32 maximum, qint32 address)
    : Minimum(minimum), Maximum(std::max(minimum, maximum)), Address(0)
{
    SetAddress(address);
}

TGotoAddress TGotoAddress::ForGrid(qint64 displayOffset, qint64 viewLength, qint64 position)
{
    const qint64 last = displayOffset + std::max<qint64>(viewLength, 1) - 1;
    return TGotoAddress(qint32(displayOffset), qint32(last), qint32(position + displayOffset));
}

qint32 TGotoAddress::Clamped(qint64 address) const
{
    return qint32(std::clamp<qint64>(address, Minimum, Maximum));
}
