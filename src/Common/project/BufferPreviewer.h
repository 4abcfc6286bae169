#pragma once
// How the project editor shows a data file it has just loaded: the view
// opens the buffer preview window; a headless host has none, and tests use
// one that moves a binary file's offset as a user would.

#include "Common/files/Hexfile.h"

#include <QString>

class TBufferPreviewer
{
public:
    virtual ~TBufferPreviewer() = default;
    // buffer holds the file as loaded from fileName; the preview may move a
    // binary file (its fileOffset) and reload it into the buffer.
    virtual void Display(const QString &caption, const QString &fileName, HexFileBuffer &buffer, int fileType,
                         bool discardLeading, bool discardTrailing, bool showCancel, int checksumKind) = 0;
};
