/*
 * Keeps one selected row for a repository request: the constructor takes it from the proposed
 * caption, Select moves it and emits only on a real change, and the OK state and chosen caption
 * are worked out from it.
 */
#include "Common/prompts/PromptRepository.h"

TPromptRepository::TPromptRepository(const TRepositoryRequest &request, QObject *parent)
    : QObject(parent), m_request(request)
{
    // The loop does not stop at a match, so among equal captions the last row wins.
    for (int row = 0; row < request.rows.size(); ++row)
        if (request.rows.at(row).Caption == request.proposed)
            m_selected = row;
}

void TPromptRepository::Select(int row)
{
    // A row outside the list becomes -1, so m_selected can index the rows whenever it is not
    // negative.
    const int selected = row >= 0 && row < m_request.rows.size() ? row : -1;
    if (selected == m_selected)
        return;
    m_selected = selected;
    emit changed();
}

bool TPromptRepository::AtMaximum() const
{
    return m_selected >= 0 && IsShortRowAtMaximum(m_request.rows.at(m_selected));
}

QString TPromptRepository::Chosen() const
{
    return OkEnabled() ? m_request.rows.at(m_selected).Caption : QString();
}
