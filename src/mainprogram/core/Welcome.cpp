/*
 * Lists the rows of the welcome dialog and turns the stored choice into one call on the host. Row
 * 0 is "More files..." and recent file n sits at row n, so RowTip and Act subtract 1 to index the
 * list.
 */
#include "mainprogram/core/Welcome.h"

#include "mainprogram/core/DocumentKinds.h"

QStringList TWelcome::Rows() const
{
    return QStringList{kMoreFiles} + m_recentFiles;
}

QString TWelcome::RowTip(int row) const
{
    if (row == 0)
        return QStringLiteral("Browse for an existing Vextron project");
    return row > 0 && row <= m_recentFiles.size() ? m_recentFiles[row - 1] : QString();
}

void TWelcome::Act(TWelcomeHost &host) const
{
    switch (m_choice) {
    case Choice::Development:
        host.NewFile(DocumentKinds::Development);
        return;
    case Choice::Standalone:
        host.NewFile(DocumentKinds::ProjectSource);
        return;
    case Choice::Detect:
        host.RunAction(QStringLiteral("actDetectProgrammer"));
        return;
    case Choice::Upload:
        host.RunAction(QStringLiteral("actRunVexupload"));
        return;
    case Choice::Open:
        // Row -1 or a row past the end matches neither branch, so the host is not called.
        if (m_row > 0 && m_row <= m_recentFiles.size())
            host.OpenFile(m_recentFiles[m_row - 1]);
        else if (m_row == 0)
            host.RunAction(QStringLiteral("actOpen"));
        return;
    }
}

// For "C:/a/b/f.txt" the tries are "C:/.../b/f.txt", "C:/.../f.txt", ".../f.txt" and last "f.txt".
// The bare file name is returned even when it is wider than width.
QString TWelcome::ShortenPath(const QString &path, int width, const std::function<int(const QString &)> &measure)
{
    if (measure(path) <= width)
        return path;
    const QString ellipsis = QStringLiteral("...");
    QStringList parts = path.split(u'/');
    const QString file = parts.takeLast();
    const QString head = parts.isEmpty() ? QString() : parts.takeFirst();
    // head/.../rest: the folders nearest the file stay longest.
    while (!parts.isEmpty()) {
        parts.removeFirst();
        const QString shortened = (QStringList{head, ellipsis} + parts + QStringList{file}).join(u'/');
        if (measure(shortened) <= width)
            return shortened;
    }
    const QString bare = ellipsis + u'/' + file;
    return measure(bare) <= width ? bare : file;
}
