#pragma once
// A collection file with one byte changed inside a project page, as a disk
// or a copy may leave one: the file no program may use.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

namespace vextest {

// The collection file `from` written as `to` with one byte changed inside
// the first flash page of its first project (that project's block 3, after
// the 64 path slots, the allocation table block and the three leading
// blocks), so that the page fails its checksum.
inline void writeDamagedCollection(const QString &from, const QString &to)
{
    constexpr qsizetype kBlock = 259;
    constexpr qsizetype kChanged = 64 * 256 + kBlock + 3 * kBlock + 10;
    QByteArray bytes = readAll(from);
    ASSERT_GT(bytes.size(), kChanged) << from.toStdString();
    bytes[kChanged] = char(bytes[kChanged] ^ 0x01);
    writeFile(to, bytes);
}

} // namespace vextest
