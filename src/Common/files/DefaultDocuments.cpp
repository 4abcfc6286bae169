#include "Common/files/DefaultDocuments.h"

#include "platform/FileResolver.h"
#include "platform/VXInifiles.h"
#include "platform/DelphiFormat.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace DefaultDocuments {

bool Create(const QString &path, QString *error)
{
    TVXIniFile ini(path);
    ini.WriteString(QStringLiteral("History"), QStringLiteral("Created"),
                    platform::FormatDateTime(QStringLiteral("c"), QDateTime::currentDateTime()));
    if (ini.UpdateFile())
        return true;
    if (error)
        *error = ini.errorString();
    return false;
}

bool IsReadOnly(const QString &path)
{
    return QFileInfo::exists(path) && !(QFile::permissions(path) & QFileDevice::WriteOwner);
}

QString ProjectWorkCopy(const QString &base)
{
    return base + QStringLiteral(".ZEN~");
}

QStringList Prepare(const QString &folder)
{
    QStringList readOnly;
    const auto check = [&readOnly](const QString &path) {
        if (IsReadOnly(path))
            readOnly << path;
    };

    QFile::remove(platform::resolveFileName(ProjectWorkCopy(folder + QFileInfo(kProject).completeBaseName())));
    const QString project = folder + kProject;
    if (!QFileInfo::exists(project))
        Create(project);
    check(project);

    const QString builder = folder + kScriptBuilder;
    if (!QFileInfo::exists(builder))
        Create(builder);
    check(builder);

    const QString development = folder + kDevelopment;
    if (QFileInfo::exists(development) && !IsReadOnly(development))
        QFile::remove(development);
    if (!QFileInfo::exists(development))
        Create(development);
    check(development);
    return readOnly;
}

} // namespace DefaultDocuments
