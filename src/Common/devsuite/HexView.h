#pragma once
// THexView: the hex file viewer's state. Loads any data file (Intel HEX,
// S-record or binary) into a 16 MiB working area, a HEX file whose data all
// lies beyond the first 16 MiB from its lowest address; gives the bytes,
// the first address shown and the status texts, and tells when the file on
// disk has changed since it was loaded. The viewer never writes the file.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

class THexView
{
public:
    static constexpr qint32 WorkingSize = 0x1000000;
    static constexpr qint32 WorkingSlack = 0x100; // beyond the area, for records cut at its end

    // Loads fileName; on success the bytes, offsets, texts and file time are
    // the new file's, otherwise everything stays and error says why.
    bool OpenFile(const QString &fileName, QString &error);

    // The file still exists and was written after it was loaded.
    bool FileChanged() const;

    // "Size = 1234 (0x04D2)" and "CRC: 0x1A2B" of the bytes loaded.
    QString SizeText() const;
    QString ChecksumText() const;
    // The status text of a grid position.
    static QString PositionText(qint64 position);

    QString FileName;
    QDateTime FileTime;
    QByteArray Bytes;
    qint64 DisplayOffset = 0;
};
