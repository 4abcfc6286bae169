#include "Common/datamap/DataMapCheck.h"

#include "platform/IntegerText.h"

#include <algorithm>

namespace {

// Appends value in base 10 or 16 (upper-case digits), zero-padded to width.
void appendNumber(QString &out, qint64 value, int base, int width)
{
    if (value < 0) {
        out += QString::number(value, base).toUpper().rightJustified(width, u'0');
        return;
    }
    char16_t digits[24];
    char16_t *first = std::end(digits);
    do {
        *--first = u"0123456789ABCDEF"[value % base];
        value /= base;
    } while (value > 0);
    while (std::end(digits) - first < width)
        *--first = u'0';
    out.append(QStringView(first, std::end(digits)));
}

// Upper-case hexadecimal digits, at least four.
QString hex4(qint64 value)
{
    QString text;
    appendNumber(text, value, 16, 4);
    return text;
}

// Whether trimming could change text: it starts or ends with a blank or a
// character beyond ASCII.
bool mayNeedTrim(QStringView text)
{
    const auto outsidePrintable = [](QChar c) { return c.unicode() <= u' ' || c.unicode() >= 0x7f; };
    return !text.isEmpty() && (outsidePrintable(text.front()) || outsidePrintable(text.back()));
}

} // namespace

bool TDataMapCheck::number(const QString &text, qint64 &value)
{
    const QStringView view(text);
    if (const std::optional<qint64> read = platform::textToInt64(mayNeedTrim(view) ? view.trimmed() : view)) {
        value = *read;
        return true;
    }
    m_error = QStringLiteral("'%1' is not a valid integer value").arg(text);
    return false;
}

bool TDataMapCheck::Place(int index, const QString &name, const QString &start, const QString &size)
{
    if (index == m_names.size()) {
        m_names.append(name);
    } else {
        if (m_names.size() <= index)
            m_names.resize(index + 1);
        m_names[index] = name;
    }
    qint64 first = 0;
    qint64 count = 0;
    if (!number(start, first) || !number(size, count))
        return false;
    if (first < 0 || count <= 0)
        return true; // an automatic start, or no bytes
    qint64 from = first;
    qint64 end = first + count;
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
    if (TPlacedIntervals::TMet met; m_placed.Place(from, end, index, met)) {
        if (m_overlaps.isEmpty())
            m_overlaps = QStringLiteral("Warning the folllowing overlaps have been found:\n\n");
        m_overlaps += name;
        m_overlaps += u" is overlapping ";
        m_overlaps += m_names.value(met.index);
        m_overlaps += u" at location ";
        appendNumber(m_overlaps, met.at, 10, 0);
        m_overlaps += u" (0x";
        appendNumber(m_overlaps, met.at, 16, 4);
        m_overlaps += u").\n";
    }
    return true;
}

void TDataMapCheck::AddName(const QString &name)
{
    if (m_seenNames.IsEmpty())
        m_seenNames.Reserve(m_names.size()); // usually every row's name follows
    if (m_seenNames.Add(name))
        return;
    if (m_duplicates.isEmpty())
        m_duplicates = QStringLiteral("The following duplicate item names have been found:\n\n");
    m_duplicates += name;
    m_duplicates += u'\n';
}

QString TDataMapCheck::Report() const
{
    return m_overlaps + m_outside + m_duplicates;
}
