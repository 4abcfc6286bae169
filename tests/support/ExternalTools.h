#pragma once
// Independent tools that check the files the suite writes, run when they are
// installed; tests skip the check otherwise.

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <optional>

namespace vextest {

// The tool's standard output; nothing when it is not installed or fails.
inline std::optional<QByteArray> runTool(const QString &tool, const QStringList &arguments, int timeoutMs = 30000)
{
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

// python3's answer to a program given as text, trimmed, from the system
// interpreter that has the Debian modules (crcmod).
inline std::optional<QByteArray> python(const QString &program, const QStringList &arguments = {})
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), program} + arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput().trimmed();
}

// A section of an ini file as JSON, the way python's configparser reads it:
// "=" the only delimiter, keys in their case, Windows-1252 text; "{}" for a
// missing section, nothing when python3 cannot read the file.
inline std::optional<QByteArray> iniSectionByConfigParser(const QString &file, const QString &section)
{
    return python(QStringLiteral("import configparser,json,sys\n"
                                 "c=configparser.ConfigParser(delimiters=('=',),interpolation=None,strict=False)\n"
                                 "c.optionxform=str\nc.read(sys.argv[1],encoding='cp1252')\n"
                                 "print(json.dumps(dict(c[sys.argv[2]]) if c.has_section(sys.argv[2]) else {}))\n"),
                  {file, section});
}

inline bool hasTool(const QString &tool)
{
    return !QStandardPaths::findExecutable(tool).isEmpty();
}

// Converts file with LibreOffice into outFolder (format "pdf", "txt:Text
// (encoded):UTF8", ...) under a private profile; false when that fails.
inline bool convertWithLibreOffice(const QString &file, const QString &format, const QString &outFolder,
                                   const QString &profileFolder)
{
    return runTool(QStringLiteral("soffice"),
                   {QStringLiteral("-env:UserInstallation=file://") + profileFolder, QStringLiteral("--headless"),
                    QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outFolder, file},
                   120000)
        .has_value();
}

} // namespace vextest
