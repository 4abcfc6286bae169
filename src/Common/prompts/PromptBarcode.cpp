/*
 * Holds a barcode entry between edits and checks it on Confirm, signalling changed so that a view
 * can follow the entry and the error.
 */
#include "Common/prompts/PromptBarcode.h"

#include "platform/TextTrim.h"

TPromptBarcode::TPromptBarcode(const TBarcodeRequest &request, QObject *parent) : QObject(parent), m_request(request)
{
}

void TPromptBarcode::SetEntry(const QString &entry)
{
    if (entry == m_entry && m_error.isEmpty())
        return;
    m_entry = entry;
    m_error.clear();
    emit changed();
}

bool TPromptBarcode::Confirm()
{
    m_entry = platform::trimBlanksAndControls(m_entry);
    bool badCharacters = false;
    m_error = BarcodeEntryError(m_request, m_entry, &m_barcode, &badCharacters);
    // m_error stays set, so the reason remains readable beside the emptied entry.
    if (badCharacters)
        m_entry.clear();
    emit changed();
    return m_error.isEmpty();
}
