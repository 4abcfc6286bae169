#pragma once
// The program that the COM-port box names, from the running file's name.

#include <QString>

// Vexdesk, Vexconsole or Vexupload by their file names (any case, ".EXE" or
// not), else Vextools.
inline QString ComPortProgramName(const QString &fileName)
{
    QString name = fileName.toUpper();
    if (name.endsWith(QLatin1String(".EXE")))
        name.chop(4);
    for (const QString &program : {QStringLiteral("Vexdesk"), QStringLiteral("Vexconsole"), QStringLiteral("Vexupload")}) {
        if (name == program.toUpper())
            return program;
    }
    return QStringLiteral("Vextools");
}
