#include "Common/files/CompareProjects.h"

#include "components/UtilsText.h"
#include "Common/files/ProjectDump.h"

#include <QFileInfo>

#include <algorithm>

TCompareProjects::TCompareProjects(const QString &project1, const QString &project2)
    : m_path1(project1), m_path2(project2)
{
    Refresh();
}

QStringList TCompareProjects::loadDump(const QString &fileName, QString &reported)
{
    const QFileInfo info(fileName);
    const QString version = fileName + QLatin1Char('|')
                            + (info.exists() ? info.lastModified().toString(Qt::ISODateWithMs) : QString());
    QStringList dump = ProjectDump::CompareDump(fileName, version != reported);
    // A refused file gives no lines; remember its version so that the next
    // refresh stays quiet until the file changes.
    reported = dump.isEmpty() ? version : QString();
    return dump;
}

void TCompareProjects::Refresh()
{
    m_dump1 = loadDump(m_path1, m_reported1);
    m_dump2 = loadDump(m_path2, m_reported2);
}

bool TCompareProjects::SetProject(int side, const QString &fileName)
{
    if (side == 1) {
        m_path1 = fileName;
        m_dump1 = loadDump(m_path1, m_reported1);
    } else if (side == 2) {
        m_path2 = fileName;
        m_dump2 = loadDump(m_path2, m_reported2);
    } else {
        return false;
    }
    return true;
}

QList<TCompareProjects::Row> TCompareProjects::Rows() const
{
    const auto field = [](const QStringList &dump, qsizetype line, int index) {
        return line < dump.size() ? gGetWord(dump[line], index, QStringLiteral("=")).trimmed() : QString();
    };
    QList<Row> rows;
    const qsizetype count = std::max(m_dump1.size(), m_dump2.size());
    for (qsizetype line = 0; line < count; ++line) {
        // A line that only project 2 holds is named from project 2.
        const QStringList &named = line < m_dump1.size() ? m_dump1 : m_dump2;
        Row row{field(named, line, 1), field(m_dump1, line, 2), field(m_dump2, line, 2)};
        if (!m_onlyDifferences || row.differs())
            rows.append(row);
    }
    return rows;
}

QString TCompareProjects::ClipboardText() const
{
    QString text;
    for (const Row &row : Rows())
        text += row.item + QLatin1Char('\t') + row.value1 + QLatin1Char('\t') + row.value2 + QStringLiteral("\r\n");
    return text;
}
