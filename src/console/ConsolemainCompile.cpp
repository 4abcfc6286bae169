// /COMPILE: the base project's source compiled as the project editor does,
// optionally after stamping a new version number into it.
#include "console/Consolemain.h"

#include "Common/devices/DeviceList.h"
#include "Common/project/ProjectCompiler.h"
#include "Common/project/ZenoFrame.h"
#include "platform/VXInifiles.h"
#include "platform/DelphiFormat.h"
#include "platform/FileResolver.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>

#include <array>

namespace {

const QString kHeader = QStringLiteral("Project Header");
const std::array<QString, 4> kVersionKeys = {QStringLiteral("Major Version"), QStringLiteral("Minor Version"),
                                             QStringLiteral("Release Version"), QStringLiteral("Build Version")};

QString versionText(const QString &pattern, const std::array<int, 4> &parts)
{
    return platform::Format(pattern, {parts[0], parts[1], parts[2], parts[3]});
}

} // namespace

bool TfVexconsole::runCompilePhase()
{
    if (!FindSwitch(QStringLiteral("/COMPILE")))
        return false;
    const QString first = StripQuotes(m_arguments.value(0));
    const QFileInfo named(first);
    const QString source = named.path() + QLatin1Char('/') + named.completeBaseName() + QStringLiteral(".ZENO");
    const QString found = platform::resolveFileName(source);
    if (first.isEmpty() || !QFileInfo(found).isFile()) {
        print(QStringLiteral("Failed to find specified base project:"));
        print(u'\'' + source + QStringLiteral("', please re-select"));
        return true;
    }
    QString version;
    if (FindSwitch(QStringLiteral("/SETPROJECTVERSION"), version) && !setProjectVersion(found, version))
        return true;

    print(QStringLiteral("Now loading devices libraries..."));
    TDeviceList library(nullptr, QCoreApplication::applicationDirPath() + QStringLiteral("/Lib"), true);
    library.LoadDevices(true);
    if (library.DeviceCount() < 1) {
        print(QStringLiteral("Error no device libraries were found, unable to compile project."));
        return true;
    }
    print(QString::number(library.DeviceCount()) + QStringLiteral(" devices loaded."));

    QByteArray report;
    QBuffer output(&report);
    output.open(QIODevice::WriteOnly);
    const bool passed = CompileProjectQuietly(found, library, Settings.get(), &output);
    for (const QString &line : QString::fromLocal8Bit(report).split(u'\n')) {
        if (!line.isEmpty())
            print(line);
    }
    // A project that did not compile must not pass a line's build step.
    ExitCode = passed ? 0 : 1;
    return true;
}

bool TfVexconsole::setProjectVersion(const QString &source, const QString &value)
{
    TVXIniFile project(source);
    std::array<int, 4> old{};
    for (size_t i = 0; i < old.size(); ++i)
        old[i] = project.ReadInteger(kHeader, kVersionKeys[i], 0);
    print(versionText(QStringLiteral("Updating project version number from %u.%u.%u.%u"), old));

    const QStringList fields = value.split(u'.');
    std::array<int, 4> parts{};
    for (size_t i = 0; i < parts.size(); ++i) {
        bool number = false;
        const int part = i < size_t(fields.size()) ? fields[qsizetype(i)].trimmed().toInt(&number) : -1;
        parts[i] = number && part >= 0 ? part : -1;
        if (parts[i] < 0) {
            print(QStringLiteral("Error invalid SetProjectVersion parameters passeed, format is "
                                 "/SETPROJECTVERSION=4.3.2.1"));
            return false;
        }
    }
    // The editor's rule: a source its owner may not write is not written.
    if (TZenoFrame::IsReadOnlySource(QFileInfo(source))) {
        print(QStringLiteral("The project source '%1' is read-only.").arg(source));
        print(QStringLiteral("Error updating project version"));
        return false;
    }
    for (size_t i = 0; i < parts.size(); ++i)
        project.WriteInteger(kHeader, kVersionKeys[i], parts[i]);
    if (!project.UpdateFile()) {
        print(QStringLiteral("Error updating project version"));
        return false;
    }
    print(versionText(QStringLiteral("Updating project version number to %u.%u.%u.%u"), parts));
    return true;
}
