#pragma once
// TViewMapFile: a data map file (.MAP) opened for viewing and editing
// through a work copy beside it (the ".TMP" of the same name). Edits go into
// the work copy at once; Save replaces the map with it whole, so Cancel or a
// failed write leaves the map as it was. The work copy stays on disk.

#include "platform/VXInifiles.h"

#include <QString>

#include <memory>

class TViewMapFile {
public:
    QString MapFile;
    std::unique_ptr<TVXIniFile> MapIni;
    QString MapDate;
    QString MapAuthor;

    static QString WorkCopyOf(const QString &mapFile);
    QString WorkCopy() const { return WorkCopyOf(MapFile); }

    // Copies the map to its work copy and opens it; false, with the header
    // texts emptied, when the map does not exist or cannot be copied (error
    // then says why).
    bool OpenMapFile(const QString &path, QString &error);
    // Replaces the map with the work copy; false with the reason in error.
    bool Save(QString &error);
};
