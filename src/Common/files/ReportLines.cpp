#include "Common/files/ReportLines.h"

void TReportLines::add(const QString &text, bool heading)
{
    const QStringList parts = text.split(u'\n');
    for (const QString &part : parts)
        m_lines.push_back(Line{part, heading});
}

QString TReportLines::toPlainText() const
{
    QString text;
    for (const Line &line : m_lines) {
        text += line.text;
        text += u'\n';
    }
    return text;
}
