// Lines that run other programs and check or copy files of the PC. A program
// is started from an argument list, never through a shell; only "CMD.EXE",
// whose job is to run the user's command line, goes through /bin/sh. A value
// from the production record stays one argument either way. Children start
// in the script folder; this process's own folder never changes.
#include "Common/engine/ZenoScript.h"

#include "Common/database/CycleRecord.h"
#include "Common/UtilsVCL.h"
#include "Common/engine/OperatorPrompts.h"
#include "platform/Process.h"
#include "platform/RegIniFile.h"
#include "platform/SaveFile.h"
#include "platform/TextTrim.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kDefaultRunTimeoutSeconds = 20;
const QString kCommandInterpreter = QStringLiteral("CMD.EXE");

QString trimmed(const QString &text)
{
    return platform::trimBlanksAndControls(text);
}

QString singleQuoted(QString text)
{
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The field named after the first "@" of text, up to a next "@".
QString recordReference(const QString &text)
{
    return trimmed(gGetWord(text, 2, QStringLiteral("@")));
}

// The command line a "CMD.EXE" line stands for: its text after "/C".
QString userCommandLine(const QString &parameters)
{
    const QString text = trimmed(parameters);
    if (text.startsWith(QStringLiteral("/C "), Qt::CaseInsensitive) || text.compare(QStringLiteral("/C"), Qt::CaseInsensitive) == 0)
        return text.mid(2).trimmed();
    return text;
}

// The words of a program's argument text, split at blanks up to the first
// empty word. A blank inside double quotes belongs to its word and the quotes
// go, as a program's own command line gives them: `--serial "A, B"` is two
// arguments. An empty quoted word ("") is an argument, not the end.
QStringList programWords(const QString &text)
{
    QStringList words;
    QString word;
    bool quoted = false;
    bool hadQuotes = false;
    for (const QChar c : text) {
        if (c == u'"') {
            quoted = !quoted;
            hadQuotes = true;
        } else if (c == u' ' && !quoted) {
            if (word.isEmpty() && !hadQuotes)
                return words;
            words << word;
            word.clear();
            hadQuotes = false;
        } else {
            word += c;
        }
    }
    if (!word.isEmpty() || hadQuotes)
        words << word;
    return words;
}

} // namespace

bool TZenoScript::runExeArguments(int channel, const QString &text, QStringList &arguments, QString &message,
                                  bool program)
{
    const QStringList words = program ? programWords(text) : text.split(u' ');
    for (const QString &word : words) {
        if (word.isEmpty() && !program)
            break; // two blanks in a row end the list
        if (!word.contains(u'@')) {
            arguments << word;
            continue;
        }
        QString value;
        if (!GetWriteData(channel, value, recordReference(word), message))
            return false;
        arguments << value;
    }
    return true;
}

bool TZenoScript::runExeCommand(int channel, const TScriptLine &line, QString &message)
{
    const QString program = trimmed(line.field(2, u'#'));
    QString errorText = trimmed(line.unchangedField(3, u'#'));
    bool numeric = false;
    int timeoutSeconds = trimmed(line.field(4, u'#')).toInt(&numeric);
    if (!numeric)
        timeoutSeconds = kDefaultRunTimeoutSeconds;
    const QString parameters = trimmed(line.unchangedField(6, u'#'));
    const qsizetype bar = line.text().indexOf(u'|');
    const QString captureTarget = bar < 0 ? QString() : trimmed(gGetWord(line.text().mid(bar + 1), 1, QStringLiteral("|")));

    const bool userCommand = program == kCommandInterpreter;
    QString executable;
    if (!userCommand) {
        executable = QDir(ScriptPath).absoluteFilePath(QString(program).replace(u'\\', u'/'));
        const QString resolved = GetFileName(executable);
        if (program.isEmpty() || !QFileInfo(resolved).isFile()) {
            message = QStringLiteral("Error - failed to find custom exe ") + executable;
            return false;
        }
        executable = resolved;
    }

    panel(channel).SetCurrentStatusCaption(QStringLiteral("Running Console Application"));
    QCoreApplication::processEvents();

    QStringList arguments;
    if (!runExeArguments(channel, userCommand ? userCommandLine(parameters) : parameters, arguments, message,
                         !userCommand))
        return false;
    if (userCommand) {
        // The words as the user wrote them, record values quoted for the shell.
        QStringList shellWords;
        const QStringList written = userCommandLine(parameters).split(u' ');
        for (qsizetype i = 0; i < arguments.size(); ++i)
            shellWords << (written.at(i).contains(u'@') ? platform::shellQuoted(arguments.at(i)) : arguments.at(i));
        arguments = {QStringLiteral("-c"), shellWords.join(u' ')};
        executable = QStringLiteral("/bin/sh");
    }

    // A program runs in its own folder; the interpreter in the script folder,
    // or in this process's folder when the script folder does not exist.
    const QString workingFolder = !userCommand              ? QFileInfo(executable).absolutePath()
                                  : QDir(ScriptPath).exists() ? ScriptPath
                                                              : QString();
    const platform::ShellRun run =
        platform::runProgram(executable, arguments, workingFolder, qint64(timeoutSeconds) * 1000);
    int exitCode = run.exitCode;
    switch (run.outcome) {
    case platform::ShellRun::Outcome::NotStarted:
        exitCode = -1;
        break;
    case platform::ShellRun::Outcome::TimedOut:
        if (captureTarget.isEmpty()) {
            message = QStringLiteral("Error custom console timed out");
            return false;
        }
        errorText += QStringLiteral("\r\nError custom console timed out");
        exitCode = exitCode == 0 ? -1 : exitCode;
        break;
    case platform::ShellRun::Outcome::Finished:
        break;
    }
    if (!captureTarget.isEmpty() && run.outcome == platform::ShellRun::Outcome::Finished) {
        const QString output = run.output.trimmed();
        if (exitCode == 0) {
            if (!IsDatabaseOK()) {
                message = QStringLiteral("No database to store the output of ") + program;
                return false;
            }
            bool stay = false;
            return m_record->DBData(false, channel, trimmed(gGetWord(captureTarget, 1, QStringLiteral("."))),
                                    trimmed(gGetWord(captureTarget, 2, QStringLiteral("."))), output, stay,
                                    message);
        }
        errorText += QStringLiteral("\r\n") + output;
    }
    if (exitCode == 0)
        return true;
    message = errorText + QStringLiteral(" (Error Code:") + QString::number(exitCode) + u')';
    return false;
}

bool TZenoScript::checkFileExistsCommand(int channel, const TScriptLine &line, QString &message)
{
    // A path is named as written; a record reference is read upper-cased.
    QString name = line.unchanged().mid(15);
    if (name.contains(u'@')) {
        name = line.text().mid(15);
        if (!GetWriteData(channel, name, recordReference(name), message))
            return false;
    }
    name = GetFileName(trimmed(name));
    if (QFileInfo(name).isFile())
        return true;
    message = QStringLiteral("File ") + singleQuoted(name) + QStringLiteral(" - not found");
    return false;
}

bool TZenoScript::duplicateFileCommand(int channel, const TScriptLine &line, QString &message)
{
    // A name as written, unless the upper-cased line names an NVR work file.
    const auto fileName = [&](int n) {
        const QString upper = trimmed(line.field(n, u'#'));
        const QString expanded = ExpandNVRFileName(channel, upper);
        return expanded != upper ? expanded : trimmed(line.unchangedField(n, u'#'));
    };
    const QString source = GetFileName(fileName(2));
    const QString destination = CreatedFileName(fileName(3));
    const QString failure = QStringLiteral("Error copying  file to ") + destination;

    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        message = failure;
        return false;
    }
    const QByteArray bytes = input.readAll();
    QString error;
    if (input.error() != QFileDevice::NoError || !platform::saveWholeFile(destination, bytes, error)) {
        message = failure;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// File prompts: asked once a run, the last answer per script proposed again.

namespace {

const QString kToolsKey = QStringLiteral("Software\\Vextron\\Tools");
const QString kCachedCollectionsKey = QStringLiteral("Software\\Vextron\\Tools\\CachedCollections");

} // namespace

QString TZenoScript::scriptBaseName(int channel) const
{
    return QFileInfo(panel(channel).ScriptName()).completeBaseName();
}

bool TZenoScript::promptForFileCommand(int channel, const TScriptLine &line, QString &message)
{
    const QString key = line.unchangedField(2, u'#');
    if (!valueNamed(FRunTimeList, key).isEmpty())
        return true;
    const QString scriptName = scriptBaseName(channel);
    platform::TRegIniFile cache(kCachedCollectionsKey);
    const QString section = QStringLiteral("Startup Project ") + scriptName;
    const QString file = currentOperatorPrompts().ChooseFile(
        {QStringLiteral("Select a File to Program"), scriptName, key, QStringLiteral("Select File"),
         QStringLiteral("HEX"), ScriptPath,
         QStringLiteral("Hex Data Files (*.HEX, *.SREC, *.MOT, *.A90, *.BIN, *.ROM, *.EEP)|"
                        "*.HEX;*.SREC;*.MOT;*.A90;*.BIN;*.ROM;*.EEP|All files (*.*)|*.*"),
         cache.ReadString(section, key, QString())});
    if (file.isEmpty()) {
        message = QStringLiteral("Error no file was chosen.");
        return false;
    }
    FRunTimeList << key + u'=' + file;
    cache.WriteString(section, key, file);
    return true;
}

bool TZenoScript::promptForNVRFileCommand(int channel, const TScriptLine &line, QString &message)
{
    if (!panel(channel).PromptNVRFileName().isEmpty())
        return true;
    const QString defaultFile = GetFileName(line.unchangedField(2, u'#'));
    const QString scriptName = scriptBaseName(channel);
    platform::TRegIniFile tools(kToolsKey);
    const QString ident = QStringLiteral("Startup NVR File ") + scriptName;
    const QString last = tools.ReadString(QStringLiteral("Startup"), ident, defaultFile);
    QString proposed = QDir(ScriptPath).filePath(QFileInfo(QString(last).replace(u'\\', u'/')).fileName());
    if (!QFileInfo(proposed).isFile())
        proposed = defaultFile;
    const QString chosen = currentOperatorPrompts().ChooseNVRFile(
        {QStringLiteral("Select an NVR Parameter File to import custom parameter values"), scriptName, QString(), QStringLiteral("Select the NVR Export File"),
         QStringLiteral("NEF"), ScriptPath, QStringLiteral("NVR Export Files (*.NEF)|*.NEF"), proposed});
    if (chosen.isEmpty()) {
        message = QStringLiteral("Error - An NVR parameter file has not been selected.");
        return false;
    }
    if (DoBroadcastIfPossible) {
        for (int other = 0; other < iNumZeno && other < kMaxChannels; ++other)
            if (TKelvo *kelvo = FKelvo[other])
                kelvo->SetPromptNVRFileName(chosen);
    } else {
        panel(channel).SetPromptNVRFileName(chosen);
    }
    if (chosen != proposed)
        tools.WriteString(QStringLiteral("Startup"), ident, QFileInfo(chosen).fileName());
    return true;
}
