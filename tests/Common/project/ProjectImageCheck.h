#pragma once
// The independent checker of compiled project files (check_prj.py beside
// this file), run with the system's Python, which has python3-crcmod.

#include "support/ExternalTools.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QStringList>

#include <string>

namespace imagecheck {

// "OK", or what the checker found wrong.
inline std::string check(const QString &prjFile, const QStringList &options = {})
{
    const QString system = QStringLiteral("/usr/bin/python3");
    const QString python = QFileInfo(system).isExecutable() ? system : QStringLiteral("python3");
    const QString script = vextest::fixturePath(QStringLiteral("../Common/project/check_prj.py"));
    QProcess process;
    process.start(python, QStringList{script, prjFile} + options);
    if (!process.waitForFinished(120000))
        return "the checker did not finish";
    return (process.readAllStandardOutput() + process.readAllStandardError()).trimmed().toStdString();
}

} // namespace imagecheck
