#pragma once
// Builds a firmware container from a manifest, one item a line ('#' starts a
// comment, blank lines are skipped):
//
//   container 9.03
//   0 2.00 brisko8051.bin
//   6 1.13 stand-in-erased:58356
//
// "container" gives the container's version; every other line an entry
// number (0 to 10), its version (at most 8 characters) and its image: a file
// of raw bytes (relative to the manifest's folder), or a stand-in of that
// many bytes ("stand-in:N"; "stand-in-erased:N" leaves every fourth 256-byte
// page at 0xFF, as an image with unused pages). Images follow the header
// back to back in entry order.

#include <QByteArray>
#include <QString>

#include <optional>

struct PackedContainer {
    QByteArray bytes;
    QString error; // what and where, when bytes is empty
};

PackedContainer packContainer(const QString &manifestPath);

// The stand-in image of an entry: a pattern, every fourth page erased when
// asked, and a classic entry's last 32 bytes (the record's place) erased.
QByteArray standInImage(int entry, int size, bool erasedPages);
