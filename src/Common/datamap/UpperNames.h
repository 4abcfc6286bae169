#pragma once
// TUpperNames: a set of names compared by their upper-case forms. A name of
// ASCII characters only is kept as it is and compared with its letters
// folded, so the common name costs no upper-case copy.

#include <QString>

#include <vector>

class TUpperNames {
public:
    bool IsEmpty() const { return m_keys.empty(); }
    void Reserve(qsizetype count);
    // False when a name of the same upper-case form was added before.
    bool Add(const QString &name);

private:
    struct TSlot {
        quint32 hash;
        qint32 key; // into m_keys; -1 when free
    };
    void rehash(size_t slotCount);

    // Each the name itself when it is ASCII, else its upper-case form; either
    // way holding no lower-case ASCII letter once folded.
    std::vector<QString> m_keys;
    std::vector<TSlot> m_slots; // open addressing, a power of two, at most half used
};
