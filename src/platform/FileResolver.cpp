#include "platform/FileResolver.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace platform {

namespace {

// The entry of folder that component names, or an empty string when none does.
QString matchEntry(const QString &folder, const QString &component)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (dir.exists(component))
        return component;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                              QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(component, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

QString join(const QString &folder, const QString &entry)
{
    if (folder.isEmpty())
        return entry;
    return folder.endsWith('/') ? folder + entry : folder + '/' + entry;
}

} // namespace

QString resolveFileName(const QString &name)
{
    if (name.isEmpty() || QFileInfo::exists(name))
        return name;

    QString path = name;
    path.replace('\\', '/');
    const QStringList components = path.split('/', Qt::SkipEmptyParts);
    QString resolved = path.startsWith('/') ? QStringLiteral("/") : QString();
    bool matching = true;
    for (const QString &component : components) {
        QString entry = component;
        if (matching && component != QLatin1String(".") && component != QLatin1String("..")) {
            const QString match = matchEntry(resolved, component);
            matching = !match.isEmpty();
            if (matching)
                entry = match;
        }
        resolved = join(resolved, entry);
    }
    return resolved;
}

bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains('/') && !name.contains('\\') && !name.contains(QChar(0));
}

} // namespace platform
