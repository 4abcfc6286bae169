/*
 * Keeps erase options in an owned list; the find methods yield an index or -1, and GetEraseFlag
 * turns that into a pointer or null, so lookups chain without a check between them.
 */
#include "Common/devices/EraseFlags.h"

int TEraseFlags::GetCount() const
{
    return m_flags.count();
}

TEraseFlag *TEraseFlags::GetEraseFlag(int index) const
{
    return m_flags.at(index);
}

int TEraseFlags::FindEraseFlag(quint8 value) const
{
    return m_flags.indexWhere([value](const TEraseFlag &f) { return f.Value == value; });
}

int TEraseFlags::FindEraseFlag(quint8 value, int eraseByte) const
{
    return m_flags.indexWhere([=](const TEraseFlag &f) { return f.Value == value && f.EraseByte == eraseByte; });
}

int TEraseFlags::FindEraseFlag(const QString &name) const
{
    return m_flags.indexWhere([&name](const TEraseFlag &f) { return f.Name == name; });
}

TEraseFlag *TEraseFlags::AddEraseFlag(quint8 value, const QString &name, const QString &description,
                                      int eraseByte, bool enabled, bool checked)
{
    // An unknown byte and bit pair gives -1, hence null, and is appended; a known one is
    // overwritten in place, keeping its position and earlier pointers to it valid.
    TEraseFlag *flag = GetEraseFlag(FindEraseFlag(value, eraseByte));
    if (!flag)
        flag = m_flags.append(std::make_unique<TEraseFlag>());
    *flag = TEraseFlag{value, name, description, eraseByte, enabled, checked};
    return flag;
}

void TEraseFlags::DeleteEraseFlag(int index)
{
    m_flags.removeAt(index);
}

void TEraseFlags::Clear()
{
    m_flags.clear();
}

bool TEraseFlags::operator==(const TEraseFlags &other) const
{
    // Order counts: the same flags added in another sequence compare unequal.
    return m_flags == other.m_flags;
}
