#pragma once
// Small device files for the device-library tests, and the independent check
// of written files with xmllint.

#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace devicetest {

// The device definitions shipped with the suite.
inline QString shippedLibrary()
{
    return QDir::cleanPath(vextest::fixturePath(QStringLiteral("../../data/Lib")));
}

// A device file with the given Device children (and Header children).
inline QByteArray deviceXml(const QString &deviceBody, const QString &headerBody = {})
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VextronDevice DeviceVersion=\"1.0\">\n")
            + (headerBody.isEmpty() ? QString() : QStringLiteral("<Header>") + headerBody + QStringLiteral("</Header>\n"))
            + QStringLiteral("<Device>") + deviceBody + QStringLiteral("</Device>\n</VextronDevice>\n"))
        .toUtf8();
}

inline QString writeDevice(const QString &folder, const QString &name, const QString &deviceBody,
                           const QString &headerBody = {})
{
    const QString path = QDir(folder).filePath(name);
    vextest::writeFile(path, deviceXml(deviceBody, headerBody));
    return path;
}

inline bool haveXmllint()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty();
}

// Empty when xmllint accepts the file, else its complaint.
inline QString xmllintComplaint(const QString &path)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    if (!lint.waitForFinished(30000))
        return QStringLiteral("xmllint did not finish");
    if (lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0)
        return {};
    return QString::fromUtf8(lint.readAllStandardError()) + QStringLiteral(" (exit ")
        + QString::number(lint.exitCode()) + u')';
}

} // namespace devicetest
