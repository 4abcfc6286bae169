#include "Common/prompts/PromptFileDialog.h"

TPromptFileDialog::TPromptFileDialog(const TFileRequest &request, QObject *parent)
    : QObject(parent), m_request(request), m_path(request.proposed)
{
}

void TPromptFileDialog::SetPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    emit changed();
}
