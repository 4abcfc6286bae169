#pragma once
// TEnterFuseEnumeration: the enumeration dialog's state. A bit field of a
// fuse or lock byte takes one named value of the device's enumeration, or,
// when the bit names none the device has, a hex value within the field's
// mask. The view TfEnterFuseEnumeration shows it.

#include <QList>
#include <QString>

class TDevice;

class TEnterFuseEnumeration
{
public:
    struct TItem
    {
        QString Text;
        int Value = 0;
    };

    // fuseSet: the bit is one of a fuse byte (false: of a lock byte).
    void Setup(bool fuseSet, const TDevice &device, const QString &value, int bitIndex, int byteIndex);
    // The user chose list entry index.
    void cbEnumsChange(int index);
    // The number typed into the hex edit (no enumeration).
    void SetHexValue(qint64 value);
    // The value text OK hands back. The added "Undefined (...)" entry hands
    // back the value the dialog was opened with, since its text is no value
    // of the field.
    QString Result() const;

    QString Caption;              // of the group box
    quint8 FMask = 0;
    bool ListShown = false;       // cbEnums with the hex value shown; else the hex edit
    QList<TItem> Items;
    int Selected = -1;
    int UndefinedIndex = -1;      // the added entry, -1 when none was added
    int EnumValue = 0;            // edHexValue: the value of the chosen entry
    int HexValue = 0;             // heFuse0

private:
    QString m_incoming;
};
