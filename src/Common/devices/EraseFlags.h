#pragma once
// A device's custom erase options: single bits of numbered erase bytes.

#include "Common/devices/OwnedList.h"

#include <QString>

struct TEraseFlag
{
    quint8 Value = 0;   // the bit value within its erase byte
    QString Name;
    QString Description;
    int EraseByte = 0;
    bool Enabled = false;
    bool Checked = false;

    bool operator==(const TEraseFlag &) const = default;
};

// Flags keep the order in which they were first added. A flag is identified
// by its erase byte and bit, so equal bits of different bytes are separate
// options.
class TEraseFlags
{
public:
    int GetCount() const;
    TEraseFlag *GetEraseFlag(int index) const;
    int FindEraseFlag(quint8 value) const;   // first flag with that bit, any byte
    int FindEraseFlag(quint8 value, int eraseByte) const;
    int FindEraseFlag(const QString &name) const;
    TEraseFlag *AddEraseFlag(quint8 value, const QString &name, const QString &description,
                             int eraseByte, bool enabled, bool checked);
    void DeleteEraseFlag(int index);
    void Clear();

    bool operator==(const TEraseFlags &other) const;

private:
    OwnedList<TEraseFlag> m_flags;
};
