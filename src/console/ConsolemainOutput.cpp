// The console's output: every message of the program, the executor and the
// engine is one line on standard output and, while a log is open, one line
// of the log block that the form appends to the log file when it closes.
#include "console/Consolemain.h"

#include "Common/UtilsVCL.h"
#include "components/channel/KelvoFrame.h"
#include "platform/Ansi.h"
#include "platform/Clock.h"
#include "platform/DelphiFormat.h"
#include "platform/TextConsole.h"
#include "platform/TextTrim.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

namespace {

const QString kPrefix = QStringLiteral("Vexconsole>");

QString programVersion()
{
    return qelGetVersion(QCoreApplication::applicationFilePath());
}

} // namespace

TfVexconsole::~TfVexconsole()
{
    timerMain.stop();
    try {
        ScriptEngine->Coms().SetOpen(false);
    } catch (const std::exception &) {
    }
    ScriptEngine.reset();
    WriteLogFile();
}

QString TfVexconsole::elapsedText() const
{
    return platform::FormatElapsed(QStringLiteral("nn:ss.zzz"), platform::currentClock().elapsedSince(m_startMs));
}

void TfVexconsole::OutputLine(const QString &Message, int Channel, bool VerboseOnly, bool Prefix)
{
    if (VerboseOnly && !Verbose)
        return;
    QString line = Message;
    if (TimeStamps && !platform::trimBlanksAndControls(Message).isEmpty())
        line = elapsedText() + QLatin1Char(' ') + line;
    if (ScriptEngine && ScriptEngine->iNumZeno > 1 && Channel >= 0) {
        const TKelvo *kelvo = ScriptEngine->ChannelPanels(Channel);
        if (kelvo)
            line = QStringLiteral("CH") + QString::number(kelvo->AddressNode()) + QStringLiteral(": ") + line;
    }
    WriteOut(Prefix ? kPrefix + line : line);
    if (LogLines)
        LogLines->append(line);
}

void TfVexconsole::WriteLogHeader(const QString &FileName)
{
    LogLines = QStringList();
    LogFileName = FileName;
    LogLines->append(QString(52, QLatin1Char('*')));
    LogLines->append(QStringLiteral("Vexconsole ") + programVersion() + QStringLiteral(" started ")
                     + platform::FormatDateTime(QStringLiteral("c"), QDateTime::currentDateTime()));
    LogLines->append(QStringLiteral("Location: ") + QCoreApplication::applicationFilePath());
    QString arguments = QStringLiteral("Command Line Args: ");
    for (const QString &argument : m_arguments)
        arguments += argument + QLatin1Char(' ');
    LogLines->append(arguments);
}

void TfVexconsole::WriteLogFile()
{
    if (!LogLines || m_logWritten)
        return;
    m_logWritten = true;
    if (LogFailuresOnly && ExitCode == 0)
        return;
    QStringList lines = *LogLines;
    if (ExitCode != 0) {
        QString failure = QStringLiteral("Vexconsole");
        for (const QString &argument : m_arguments)
            failure += QLatin1Char(' ') + ExpandEnvironmentStrings(argument);
        lines.insert(1, failure);
    }
    // Every line ends in CR LF, also the lines inside a message of several.
    QByteArray block;
    for (QString line : lines) {
        line.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
        block += platform::stringToAnsi(line) + "\r\n";
    }
    // The block is appended to what earlier runs left; a log that cannot be
    // written never changes the run's result.
    QFile file(LogFileName);
    if (LogFileName.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Append)
        || file.write(block) != block.size() || !file.flush()) {
        platform::writeErrLine(QStringLiteral("Vexconsole: could not write the log file \"%1\": %2")
                                   .arg(LogFileName,
                                        LogFileName.isEmpty() ? QStringLiteral("no file name") : file.errorString()));
    }
}

bool TfVexconsole::ShowProgrammerType(int Channel, TProgTypes &Model)
{
    // Named as Vextools names it: the cycle records and the projects table
    // know a programmer by this name, whichever program ran.
    return ScriptEngine->ChannelPanels(Channel) && ScriptEngine->GetVersion(Channel, Model, false, true);
}

void TfVexconsole::ShowScriptProgress(QObject *, int, int iValue, int iTotal)
{
    OutputLine(QStringLiteral("Page %1 out of %2").arg(iValue + 1).arg(iTotal - 1), -1, true, true);
}

void TfVexconsole::Kelvo1ProgressMess(QObject *, int Channel, const QString &Message)
{
    // A state without a caption says nothing.
    if (Message.isEmpty())
        return;
    // SETCOMPORT counts down its wait for the port; the rest is the run's.
    const bool portWait = isComPortLine(currentLine(Channel));
    OutputLine(portWait ? Message : QStringLiteral("AutoProgram - ") + Message, Channel, false, true);
}
