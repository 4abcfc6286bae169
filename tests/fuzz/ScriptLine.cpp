// Script lines: each line of the input run through the engine's line
// processing on channel 0, whose link points at a device that does not
// exist, so every command parses its arguments but none reaches a port.
#include "FuzzSupport.h"

#include "Common/engine/ZenoScript.h"
#include "components/channel/KelvoFrame.h"
#include "platform/Ansi.h"
#include "platform/RegIniFile.h"
#include "platform/TextTrim.h"
#include "support/TestSupport.h"

#include <QDir>

namespace {

constexpr int kDeadCom = 24;
constexpr int kMaxLines = 64;

// Commands whose job is to run a program the line names are left out: the
// fuzzer would run whatever it made up.
bool runsAProgram(const QString &line)
{
    const QString keyword = platform::trimBlanksAndControls(line).section(u' ', 0, 0);
    return keyword.compare(QLatin1String("RUNEXE"), Qt::CaseInsensitive) == 0;
}

void mapDeadPort()
{
    static const bool mapped = platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools"))
                                   .WriteString(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(kDeadCom),
                                                vextest::sandboxRoot() + QStringLiteral("/no-such-tty"));
    if (!mapped)
        qFatal("cannot map the dead COM port");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    mapDeadPort();
    const QString scripts = vextest::sandboxRoot() + QStringLiteral("/scripts");
    QDir().mkpath(scripts);

    QObject owner;
    TKelvo kelvo(&owner);
    kelvo.SetAddressNode(0);
    kelvo.MUXCount = 0;
    TZenoScript engine;
    engine.Coms().SetComNumber(kDeadCom);
    engine.DebugFile = vextest::sandboxRoot() + QStringLiteral("/fuzz-debug.txt");
    engine.ScriptPath = scripts;
    engine.SetChannelPanels(0, &kelvo);

    const QStringList lines =
        platform::ansiToString(reinterpret_cast<const char *>(data), qsizetype(size)).split(u'\n').mid(0, kMaxLines);
    engine.LoadScript(0, lines);
    for (const QString &line : lines) {
        if (runsAProgram(line))
            continue;
        QString message;
        bool stay = false;
        engine.ProcessLine(0, line, message, stay);
    }
    fuzzing::forgetMessages();
    return 0;
}
