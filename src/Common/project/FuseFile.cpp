/*
 * Fills an ini object from a byte array and has UpdateFile write it, passing on the ini object's
 * own error text on failure.
 */
#include "Common/project/FuseFile.h"

#include "Common/UtilsVCL.h"
#include "platform/VXInifiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QStringList>

namespace FuseFile {

// Bytes 0xE2 and 0x0F give "0xE2,0x0F"; an empty array gives an empty string.
QString hexValues(const QByteArray &bytes)
{
    QStringList values;
    for (char byte : bytes)
        values.append(QStringLiteral("0x") + BufferToString(reinterpret_cast<const quint8 *>(&byte), 1));
    return values.join(u',');
}

bool writeElfForm(const QString &vffPath, const QString &elfPath, const QByteArray &bytes, QString *error)
{
    TVXIniFile file(vffPath);
    // Drops the keys of an earlier file at this path, so none of its fuse values mix with the new
    // ones.
    file.Clear();
    file.WriteString(kHistory, kVersion,
                     qelGetVersion(QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString()));
    file.WriteString(kHistory, kCreated, QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    file.WriteString(kElf, kFile, elfPath);
    file.WriteString(kHexFuses, kValues, hexValues(bytes));
    file.WriteInteger(kHexFuses, kCount, int(bytes.size()));
    const bool written = file.UpdateFile();
    if (!written && error)
        *error = file.errorString();
    return written;
}

} // namespace FuseFile
