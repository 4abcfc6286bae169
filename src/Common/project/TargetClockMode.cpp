/*
 * Offers the clock modes that fit a device family and keeps track of the selected one. Initialise
 * replaces the list and drops the selection, so a stored code has to be selected after it. Callers
 * exchange mode codes, while the view works with list positions.
 */
#include "Common/project/TargetClockMode.h"

#include "Common/ZenoInfo.h"

TTargetClockMode::TTargetClockMode(QObject *owner) : QObject(owner)
{
    Initialise(0, 0);
}

void TTargetClockMode::Initialise(quint8 microType, quint8 subFamily)
{
    m_entries.clear();
    m_selected = -1;
    // The three flags are stored before the list is chosen, and the chain below takes the first
    // that is set.
    m_corvane = IsACorvaneDevice(microType, subFamily);
    m_energyMicro = IsAnEnergyMicroDevice(microType, subFamily);
    m_stm32 = IsASTM32Device(microType, subFamily);
    if (m_corvane) {
        // Codes are not positions: the first row here has code 4, so GetItemIndex answers 4 for
        // position 0.
        m_entries = {{QStringLiteral("Special0 - CC1100 frequency"), 4}, {QStringLiteral("Special1 - Zigbee 16Mhz"), 5}};
    } else if (m_energyMicro) {
        m_entries = {{QStringLiteral("Internal RC Oscillator"), 0}};
    } else if (m_stm32) {
        m_entries = {{subFamily == 6 ? QStringLiteral("Internal 4 MHz Oscillator")
                                     : QStringLiteral("Internal 8 MHz Oscillator"),
                      0}};
    } else {
        m_entries = {{QStringLiteral("Autodetect oscillator"), 0},
                     {QStringLiteral("Internal RC oscillator"), 1},
                     {QStringLiteral("External crystal (XTAL) - specify frequency"), 2},
                     {QStringLiteral("External oscillator signal - specify frequency"), 3},
                     {QStringLiteral("Special0 - custom algorithm"), 4},
                     {QStringLiteral("Special1 - custom algorithm"), 5},
                     {QStringLiteral("Special2 - custom algorithm"), 6}};
    }
    emit changed();
}

void TTargetClockMode::SetItemIndex(int code)
{
    // A code the current list lacks leaves nothing selected.
    m_selected = -1;
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].Code == code) {
            m_selected = i;
            break;
        }
    // Only changed is emitted; OnClockModeChange is kept for a choice made by the user.
    emit changed();
}

int TTargetClockMode::GetItemIndex() const
{
    return m_selected >= 0 ? m_entries[m_selected].Code : -1;
}

void TTargetClockMode::cbTargetClockModeChange(int index)
{
    m_selected = index >= 0 && index < m_entries.size() ? index : -1;
    emit changed();
    emit OnClockModeChange();
}
