/*
 * Turns the library's entry lines into captioned items with notes and tracks the selected one;
 * Fill has to run first, since the preselection and the selection both work on the items and
 * default number it stores.
 */
#include "Common/project/SelectSPISetup.h"

#include "Common/project/ZenoFrame.h"
#include "platform/IntegerText.h"

int TSelectSPI::EntryNumber(const QString &caption)
{
    return platform::textToInt(caption.section(u'-', 0, 0).trimmed(), platform::HexMarkers::Dollar).value_or(-1);
}

void TSelectSPI::Fill(const QStringList &entries, int defaultEntry)
{
    m_items.clear();
    FDefaultState = defaultEntry;
    for (const QString &entry : entries) {
        TSelectSPIItem item;
        // Only the first "=" splits the line, so notes may hold more of them: "3 - Slow=a=b" gives
        // caption "3 - Slow" and notes "a=b".
        const qsizetype equals = entry.indexOf(u'=');
        item.Caption = equals < 0 ? entry : entry.left(equals);
        item.Notes = equals < 0 ? QString() : entry.mid(equals + 1);
        item.Entry = EntryNumber(item.Caption);
        if (item.Entry == defaultEntry)
            item.Caption += QStringLiteral(" (default)");
        m_items << item;
    }
    // An index and note lines from the earlier list would not fit the new items.
    SelectItem(-1);
}

int TSelectSPI::Preselected() const
{
    if (m_items.isEmpty())
        return -1;
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items[i].Entry == FDefaultState)
            return int(i);
    return 0;
}

void TSelectSPI::SelectItem(int index)
{
    // This range check is what lets OkEnabled stand as the only test before m_items is indexed.
    m_selected = index >= 0 && index < m_items.size() ? index : -1;
    m_noteLines.clear();
    if (OkEnabled())
        TZenoFrame::ReplacePipes(m_noteLines, m_items[m_selected].Notes);
}
