// /UPLOAD: a project collection goes into the programmers' stores without a
// window, through the uploader's own operations on the console's engine.
#include "console/Consolemain.h"
#include "console/ConsoleParameters.h"

#include "Common/UtilsVCL.h"
#include "platform/VXInifiles.h"
#include "components/channel/KelvoFrame.h"
#include "platform/FileResolver.h"
#include "platform/TextConsole.h"
#include "uploader/core/Vexupload.h"

#include <QFileInfo>

namespace {

using ConsoleParameters::numberOr;

} // namespace

int TfVexconsole::RunUpload(const QString &value)
{
    TVexupload upload;
    upload.FConsoleMode = true;
    upload.SetEngine(ScriptEngine.get());
    upload.ProgramArguments = m_arguments;
    upload.ConsoleEscapePressed = [] { return platform::escapePressed(); };
    if (platform::outputIsTerminal())
        upload.ConsoleCursorUp = [](int lines) { platform::writeOut(QStringLiteral("\x1b[%1A").arg(lines)); };

    const QStringList fields = [&] {
        QStringList trimmed;
        for (const QString &field : value.split(u','))
            trimmed << field.trimmed();
        return trimmed;
    }();
    const auto field = [&](int n) { return n <= fields.size() ? fields[n - 1] : QString(); };
    const QString collection = field(1);
    if (collection.isEmpty()) {
        print(QStringLiteral("No project collection specified to upload"));
        return -1;
    }
    if (!QFileInfo::exists(platform::resolveFileName(collection))) {
        print(QStringLiteral("Failed to find specified project collection '") + collection + u'\'');
        return -1;
    }
    const QString channels = field(3);
    if (!channels.isEmpty()) {
        const QString setupFile = platform::resolveFileName(channels);
        if (QFileInfo(setupFile).isFile()) {
            upload.ReadKMPChannels(TVXIniFile(setupFile));
        } else {
            TZenoScript &engine = *ScriptEngine;
            engine.iNumZeno = std::clamp(numberOr(channels, 1), 0, TVexupload::kChannels);
            for (int i = 0; i < engine.iNumZeno; ++i) {
                // A channel without its address would talk to another's programmer.
                const std::optional<int> address = ConsoleParameters::number(field(i + 4));
                if (!address || *address < 0) {
                    print(QStringLiteral("No valid address for channel %1 in /UPLOAD (field %2: '%3')")
                              .arg(i + 1)
                              .arg(i + 4)
                              .arg(field(i + 4)));
                    return -1;
                }
                engine.ChannelPanels(i)->SetAddressNode(*address);
                engine.GetSerialNumber(i);
            }
        }
    }
    // ESC is polled between pages: keys stay unechoed for the whole transfer.
    const platform::RawKeyboard keys;
    return upload.AutomatedUpload(collection, field(2));
}

bool TfVexconsole::runUploadPhase()
{
    QString value;
    if (!FindSwitch(QStringLiteral("/UPLOAD"), value))
        return false;
    if (RunUpload(value) != 1)
        return true;
    ExitCode = 0;
    return m_arguments.size() == 1;
}
