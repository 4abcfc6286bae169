#include "Common/datamap/UpperNames.h"

#include <QVarLengthArray>

#include <algorithm>

namespace {

char16_t foldAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
}

bool isAscii(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

bool TUpperNames::TKey::same(const TKey &a, const TKey &b) noexcept
{
    return std::equal(a.text.cbegin(), a.text.cend(), b.text.cbegin(), b.text.cend(),
                      [](QChar x, QChar y) { return foldAscii(x.unicode()) == foldAscii(y.unicode()); });
}

size_t TUpperNames::TKey::hash(const TKey &key, size_t seed) noexcept
{
    QVarLengthArray<char16_t, 64> folded(key.text.size());
    std::transform(key.text.cbegin(), key.text.cend(), folded.begin(), [](QChar c) { return foldAscii(c.unicode()); });
    return qHashBits(folded.constData(), size_t(folded.size()) * sizeof(char16_t), seed);
}

bool TUpperNames::Add(const QString &name)
{
    const qsizetype before = m_keys.size();
    m_keys.insert(TKey{isAscii(name) ? name : name.toUpper()});
    return m_keys.size() > before;
}
