#include "firmwareupdater/core/ContainerPacker.h"

#include "firmwareupdater/core/FirmwareContainer.h"
#include "platform/IntegerText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>
#include <map>

namespace {

constexpr int kPageSize = 256;
constexpr qint64 kLargestImage = 16 * 1024 * 1024;

bool setVersion(char (&field)[kContainerVersionSize], const QString &text)
{
    const QByteArray latin = text.toLatin1();
    if (latin.isEmpty() || latin.size() > kContainerVersionSize || QString::fromLatin1(latin) != text)
        return false;
    std::memset(field, 0, kContainerVersionSize);
    std::memcpy(field, latin.constData(), size_t(latin.size()));
    return true;
}

std::optional<QByteArray> imageFor(int entry, const QString &source, const QDir &folder, QString &error)
{
    static const QRegularExpression standIn(QStringLiteral("^stand-in(-erased)?:([0-9]+)$"));
    const QRegularExpressionMatch match = standIn.match(source);
    if (match.hasMatch()) {
        const qint64 size = match.captured(2).toLongLong();
        if (size < 1 || size > kLargestImage) {
            error = QStringLiteral("stand-in size %1 is not from 1 to %2").arg(match.captured(2)).arg(kLargestImage);
            return std::nullopt;
        }
        return standInImage(entry, int(size), match.hasCaptured(1));
    }
    QFile file(folder.filePath(source));
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString());
        return std::nullopt;
    }
    if (file.size() < 1 || file.size() > kLargestImage) {
        error = QStringLiteral("%1 holds %2 bytes, not 1 to %3").arg(file.fileName()).arg(file.size()).arg(kLargestImage);
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace

QByteArray standInImage(int entry, int size, bool erasedPages)
{
    // A classic image leaves the record's last 32 bytes erased, as it must.
    const bool classic = entry <= 3 || entry == 5;
    const int recordAt = classic ? size - 32 : size;
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i) {
        const bool erased = (erasedPages && (i / kPageSize) % 4 == 3) || i >= recordAt;
        image[i] = erased ? char(0xFF) : char((i * 7 + (i >> 8) + entry * 29) & 0x7F);
    }
    return image;
}

PackedContainer packContainer(const QString &manifestPath)
{
    QFile manifest(manifestPath);
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text))
        return {{}, QStringLiteral("cannot read %1: %2").arg(manifestPath, manifest.errorString())};
    const QDir folder = QFileInfo(manifestPath).absoluteDir();

    CONTAINER_HEADER header;
    header.magic = kContainerMagic;
    bool versionGiven = false;
    std::map<int, QByteArray> images;
    int lineNumber = 0;
    while (!manifest.atEnd()) {
        ++lineNumber;
        QString line = QString::fromUtf8(manifest.readLine());
        line = line.left(line.indexOf(QLatin1Char('#'))).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")));
        const QString where = QStringLiteral("%1 line %2").arg(manifestPath).arg(lineNumber);
        if (fields.size() == 2 && fields[0] == QLatin1String("container")) {
            if (!setVersion(header.version, fields[1]))
                return {{}, QStringLiteral("%1: version \"%2\" is not 1 to 8 characters").arg(where, fields[1])};
            versionGiven = true;
            continue;
        }
        if (fields.size() != 3)
            return {{}, QStringLiteral("%1: expected \"entry version file\"").arg(where)};
        const std::optional<int> entry = platform::textToInt(fields[0], platform::HexMarkers::Dollar);
        if (!entry || *entry < 0 || *entry >= kContainerEntries)
            return {{}, QStringLiteral("%1: entry \"%2\" is not from 0 to 10").arg(where, fields[0])};
        if (images.count(*entry))
            return {{}, QStringLiteral("%1: entry %2 is given twice").arg(where).arg(*entry)};
        if (!setVersion(header.entries[*entry].version, fields[1]))
            return {{}, QStringLiteral("%1: version \"%2\" is not 1 to 8 characters").arg(where, fields[1])};
        QString error;
        const std::optional<QByteArray> image = imageFor(*entry, fields[2], folder, error);
        if (!image)
            return {{}, QStringLiteral("%1: %2").arg(where, error)};
        images[*entry] = *image;
    }
    if (!versionGiven)
        return {{}, QStringLiteral("%1: no \"container\" line with the container's version").arg(manifestPath)};

    QByteArray body;
    for (int k = 0; k < kContainerEntries; ++k) {
        header.entries[k].index = quint32(k);
        const auto image = images.find(k);
        if (image == images.end())
            continue;
        header.entries[k].offset = quint32(kContainerHeaderSize + body.size());
        header.entries[k].size = quint32(image->second.size());
        body.append(image->second);
    }
    return {header.encode() + body, {}};
}
