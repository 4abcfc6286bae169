/*
 * Opens a map by copying it to a work file and reading the header texts from there, and saves by
 * copying that file back over the map.
 */
#include "Common/datamap/ViewMapFile.h"

#include "platform/SaveFile.h"

#include <QFileInfo>

QString TViewMapFile::WorkCopyOf(const QString &mapFile)
{
    const QFileInfo info(mapFile);
    // completeBaseName cuts only the last suffix: "a.b.MAP" becomes "a.b.TMP".
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral(".TMP");
}

bool TViewMapFile::OpenMapFile(const QString &path, QString &error)
{
    MapFile = path;
    MapDate.clear();
    MapAuthor.clear();
    if (!QFileInfo::exists(path))
        return false;
    if (!platform::copyWholeFile(path, WorkCopy(), error))
        return false;
    if (!MapIni)
        MapIni = std::make_unique<TVXIniFile>(WorkCopy());
    const QString none = QStringLiteral("None");
    MapDate = MapIni->ReadString(QStringLiteral("Header"), QStringLiteral("Created"), none);
    MapAuthor = MapIni->ReadString(QStringLiteral("Header"), QStringLiteral("Author"), none);
    return true;
}

bool TViewMapFile::Save(QString &error)
{
    if (!QFileInfo::exists(WorkCopy()))
        return true;
    // Must precede the copy: if the update fails, the map has not been touched yet.
    if (MapIni && !MapIni->UpdateFile()) {
        error = MapIni->errorString();
        return false;
    }
    return platform::copyWholeFile(WorkCopy(), MapFile, error);
}
