#pragma once
// TUpperNames: a set of names compared by their upper-case forms. A name of
// ASCII characters only is kept as it is and compared with its letters
// folded, so the common name costs no upper-case copy.

#include <QSet>
#include <QString>

class TUpperNames {
public:
    bool IsEmpty() const { return m_keys.isEmpty(); }
    void Reserve(qsizetype count) { m_keys.reserve(count); }
    // False when a name of the same upper-case form was added before.
    bool Add(const QString &name);

private:
    // The name itself when it is ASCII, else its upper-case form; either way
    // holding no lower-case ASCII letter once folded.
    struct TKey {
        QString text;
        static bool same(const TKey &a, const TKey &b) noexcept;
        static size_t hash(const TKey &key, size_t seed) noexcept;
        friend bool operator==(const TKey &a, const TKey &b) noexcept { return same(a, b); }
        friend size_t qHash(const TKey &key, size_t seed) noexcept { return hash(key, seed); }
    };
    QSet<TKey> m_keys;
};
