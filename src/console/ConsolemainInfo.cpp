// What a programmer holds or is: its stored projects, listed or saved, its
// information report, and the search for programmers on the port.
#include "console/Consolemain.h"

#include "Common/engine/ProgSearch.h"
#include "components/channel/KelvoFrame.h"

namespace {

// Answers the switches that ask about a programmer rather than program with it, and runs the
// search for programmers. The phase method picks the switch and turns the result of the show
// methods into the exit code. Project lists are kept as text on the channel's panel, and the text
// below marks a list that is empty.
const QString kNoProjects = QStringLiteral("No Flash Projects found");

} // namespace

// True ends the run, with the exit code left at 1 if the request failed. /PROJECTLIST wins over
// the other two; /READPROJECTSTO may be followed by /PROGINFO or by a programming run.
bool TfVexconsole::runProgrammerInfoPhase()
{
    QString target;
    if (FindSwitch(QStringLiteral("/PROJECTLIST"))) {
        if (ShowProjectList(0))
            ExitCode = 0;
        return true;
    }
    if (FindSwitch(QStringLiteral("/READPROJECTSTO"), target)) {
        // Named first as a programming run names it: the rows saved are
        // keyed by that name, which the runs that read them look up.
        TProgTypes model = ptUnknownProgrammer;
        ShowProgrammerType(0, model);
        if (!ScriptEngine->GetProjectListFromProgrammer(0, target))
            return true;
        // Only as the sole argument does a saved list end the run; otherwise the phases after it
        // decide the exit code.
        if (m_arguments.size() == 1) {
            ExitCode = 0;
            return true;
        }
    }
    if (FindSwitch(QStringLiteral("/PROGINFO"))) {
        if (ShowProgInfo(0))
            ExitCode = 0;
        return true;
    }
    return false;
}

bool TfVexconsole::ShowProjectList(int channel)
{
    TKelvo *kelvo = ScriptEngine->ChannelPanels(channel);
    bool read = true;
    // The programmer is asked only when the panel holds no list yet.
    if (kelvo->ProjectListText().isEmpty() && !ScriptEngine->GetPreview(channel)) {
        kelvo->SetProjectListText(QStringLiteral("Failed to get Flash Projects"));
        read = false;
    }
    const QString text = kelvo->ProjectListText();
    if (text == kNoProjects) {
        printEmptyProjectList(channel);
        return read;
    }
    const QStringList lines = text.split(u'\n');
    OutputLine(QString(), -1, false, true);
    OutputLine(QStringLiteral("Programmer Project List:"), channel, false, true);
    print(QStringLiteral("Total project count = ") + QString::number(lines.size()));
    // Each line is cut at its first '=': "Blink=3" as the first line prints "1: Blink".
    for (qsizetype i = 0; i < lines.size(); ++i)
        print(QString::number(i + 1) + QStringLiteral(": ") + lines[i].section(u'=', 0, 0));
    OutputLine(QString(), -1, false, true);
    return read;
}

bool TfVexconsole::ShowProgInfo(int channel)
{
    TZenoScript &engine = *ScriptEngine;
    const TZenoComs &coms = engine.Coms();
    OutputLine(QString(), -1, false, false);
    print(QStringLiteral("Programmer Information:"));
    print(QStringLiteral("Programmer details for attached device using: COM Port:") + QString::number(coms.ComNumber()));
    print(QStringLiteral("Baud rate:") + QString::number(coms.Baud()) + QStringLiteral(",  Node address:")
          + QString::number(engine.ChannelPanels(channel)->AddressNode()));

    QStringList rows;
    TProgTypes model{};
    const bool answered = engine.GetProgInfo(channel, rows, model, false);
    if (answered) {
        // A row "caption=value" shows its value; one without a value its caption alone.
        for (const QString &row : std::as_const(rows)) {
            // Only the first '=' divides the row: "A=b=c" prints "A - b=c", while "A=" prints just
            // "A".
            const qsizetype equals = row.indexOf(u'=');
            const QString caption = equals < 0 ? row : row.left(equals);
            const QString value = equals < 0 ? QString() : row.mid(equals + 1);
            print(value.isEmpty() ? caption : caption + QStringLiteral(" - ") + value);
        }
    } else {
        print(QStringLiteral("Failed to get programmer info...."));
    }
    OutputLine(QString(), -1, false, true);
    return answered;
}

bool TfVexconsole::SearchProgrammers()
{
    print(QStringLiteral("Now searching for programmers, please wait..."));
    OutputLine(QString(), -1, false, true);
    TProgSearch search(*ScriptEngine, false);
    search.ConsoleMode = true;
    search.StartSearch();
    // Success is judged by the engine's channel count after the search, since the search call
    // itself reports nothing here.
    return ScriptEngine->iNumZeno > 0;
}
