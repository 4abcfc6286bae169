#pragma once
// TGotoAddress: the goto-address dialog's state. An address kept inside the
// bounds the caller shows, and the way a hex grid turns its cursor into an
// address and the answer back into a cursor position.

#include <QtGlobal>

class TGotoAddress
{
public:
    TGotoAddress(qint32 minimum, qint32 maximum, qint32 address);

    // The bounds and current address of a grid showing viewLength bytes
    // from displayOffset, its cursor on position.
    static TGotoAddress ForGrid(qint64 displayOffset, qint64 viewLength, qint64 position);

    // Address kept inside Minimum..Maximum.
    qint32 Clamped(qint64 address) const;
    void SetAddress(qint64 address) { Address = Clamped(address); }

    // The grid position of Address for a grid whose first byte shows displayOffset.
    qint64 GridPosition(qint64 displayOffset) const { return qint64(Address) - displayOffset; }

    qint32 Minimum;
    qint32 Maximum;
    qint32 Address;
};
