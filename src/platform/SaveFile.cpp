#include "platform/SaveFile.h"

#include <QSaveFile>

namespace platform {

bool saveWholeFile(const QString &path, const QByteArray &bytes, QString &error)
{
    QSaveFile file(path);
    // Unbuffered, so a short write shows in write()'s count: a buffered
    // QSaveFile commits a file cut short by a full disk as if it were whole.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size()
        || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace platform
