#include "Common/EraseFlags.h"

#include <algorithm>

namespace {

template <typename Predicate>
int indexWhere(const std::vector<std::unique_ptr<TEraseFlag>> &flags, Predicate predicate)
{
    const auto it = std::find_if(flags.begin(), flags.end(), [&](const auto &flag) { return predicate(*flag); });
    return it == flags.end() ? -1 : int(it - flags.begin());
}

} // namespace

int TEraseFlags::GetCount() const
{
    return int(m_flags.size());
}

TEraseFlag *TEraseFlags::GetEraseFlag(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_flags[size_t(index)].get();
}

int TEraseFlags::FindEraseFlag(quint8 value) const
{
    return indexWhere(m_flags, [value](const TEraseFlag &f) { return f.Value == value; });
}

int TEraseFlags::FindEraseFlag(quint8 value, int eraseByte) const
{
    return indexWhere(m_flags, [=](const TEraseFlag &f) { return f.Value == value && f.EraseByte == eraseByte; });
}

int TEraseFlags::FindEraseFlag(const QString &name) const
{
    return indexWhere(m_flags, [&name](const TEraseFlag &f) { return f.Name == name; });
}

TEraseFlag *TEraseFlags::AddEraseFlag(quint8 value, const QString &name, const QString &description,
                                      int eraseByte, bool enabled, bool checked)
{
    TEraseFlag *flag = GetEraseFlag(FindEraseFlag(value, eraseByte));
    if (!flag) {
        m_flags.push_back(std::make_unique<TEraseFlag>());
        flag = m_flags.back().get();
    }
    *flag = TEraseFlag{value, name, description, eraseByte, enabled, checked};
    return flag;
}

void TEraseFlags::DeleteEraseFlag(int index)
{
    if (index >= 0 && index < GetCount())
        m_flags.erase(m_flags.begin() + index);
}

void TEraseFlags::Clear()
{
    m_flags.clear();
}

bool TEraseFlags::operator==(const TEraseFlags &other) const
{
    return std::equal(m_flags.begin(), m_flags.end(), other.m_flags.begin(), other.m_flags.end(),
                      [](const auto &a, const auto &b) { return *a == *b; });
}
