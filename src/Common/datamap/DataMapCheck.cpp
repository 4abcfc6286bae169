#include "Common/datamap/DataMapCheck.h"

#include "platform/IntegerText.h"

#include <algorithm>

namespace {

// Upper-case hexadecimal digits, at least four.
QString hex4(qint64 value)
{
    return QString::number(value, 16).toUpper().rightJustified(4, u'0');
}

} // namespace

std::optional<qint64> TDataMapCheck::number(const QString &text)
{
    const std::optional<qint64> value = platform::textToInt64(QStringView(text).trimmed());
    if (!value)
        m_error = QStringLiteral("'%1' is not a valid integer value").arg(text);
    return value;
}

bool TDataMapCheck::Place(int index, const QString &name, const QString &start, const QString &size)
{
    if (m_names.size() <= index)
        m_names.resize(index + 1);
    m_names[index] = name;
    const std::optional<qint64> first = number(start);
    if (!first)
        return false;
    const std::optional<qint64> count = number(size);
    if (!count)
        return false;
    if (*first < 0 || *count <= 0)
        return true; // an automatic start, or no bytes
    qint64 from = *first;
    qint64 end = *first + *count;
    if (from < m_first || end > m_end) {
        if (m_outside.isEmpty())
            m_outside = QStringLiteral("The following items lie outside the memory area (0x%1 to 0x%2):\n\n")
                            .arg(hex4(m_first), hex4(m_end - 1));
        m_outside += QStringLiteral("%1 from 0x%2 to 0x%3.\n")
                         .arg(name, hex4(from), hex4(end - 1));
        from = std::max(from, m_first);
        end = std::min(end, m_end);
        if (from >= end)
            return true;
    }
    // The first byte of [from, end) that an earlier row holds.
    std::optional<qint64> met;
    int owner = -1;
    auto after = m_placed.upper_bound(from);
    if (after != m_placed.begin()) {
        const auto before = std::prev(after);
        if (before->second.end > from) {
            met = from;
            owner = before->second.index;
        }
    }
    if (!met && after != m_placed.end() && after->first < end) {
        met = after->first;
        owner = after->second.index;
    }
    if (met) {
        if (m_overlaps.isEmpty())
            m_overlaps = QStringLiteral("Warning the folllowing overlaps have been found:\n\n");
        m_overlaps += QStringLiteral("%1 is overlapping %2 at location %3 (0x%4).\n")
                          .arg(name, m_names.value(owner))
                          .arg(*met)
                          .arg(hex4(*met));
        end = *met;
    }
    if (from < end)
        m_placed.emplace(from, TPlaced{end, index});
    return true;
}

void TDataMapCheck::AddName(const QString &name)
{
    const QString key = name.toUpper();
    if (!m_seenNames.contains(key)) {
        m_seenNames.insert(key);
        return;
    }
    if (m_duplicates.isEmpty())
        m_duplicates = QStringLiteral("The following duplicate item names have been found:\n\n");
    m_duplicates += name + u'\n';
}

QString TDataMapCheck::Report() const
{
    return m_overlaps + m_outside + m_duplicates;
}
