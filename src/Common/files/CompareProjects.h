#pragma once
// The state of Compare Compiled Projects: two project dumps paired line by
// line (by position, not by name) and the rows shown, all of them or only
// those whose values differ.

#include <QList>
#include <QString>
#include <QStringList>

class TCompareProjects {
public:
    struct Row {
        QString item;
        QString value1;
        QString value2;
        bool differs() const { return value1 != value2; }
    };

    TCompareProjects(const QString &project1, const QString &project2);

    // Reloads both dumps from disk; the reader's refusal of a file version is
    // reported once, so a refresh on every activation cannot repeat the box.
    void Refresh();
    // Takes a new file for one side (1 or 2) and reloads its dump; another
    // side is refused (false) and nothing changes.
    bool SetProject(int side, const QString &fileName);

    const QString &Project(int side) const { return side == 1 ? m_path1 : m_path2; }
    bool OnlyShowDifferences() const { return m_onlyDifferences; }
    void SetOnlyShowDifferences(bool on) { m_onlyDifferences = on; }

    // The rows as shown: one per line of the longer dump.
    QList<Row> Rows() const;
    // Tab-separated rows, each ended by CR LF.
    QString ClipboardText() const;

private:
    QStringList loadDump(const QString &fileName, QString &reported);

    QString m_path1;
    QString m_path2;
    QStringList m_dump1;
    QStringList m_dump2;
    QString m_reported1;
    QString m_reported2;
    bool m_onlyDifferences = false;
};
