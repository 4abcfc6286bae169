#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "platform/Ansi.h"
#include "platform/FileResolver.h"
#include "platform/IntegerText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextStream>

namespace {

// name with its extension (from its last ".") replaced by extension.
QString changeFileExt(const QString &name, const QString &extension)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot < 0 ? name : name.left(dot)) + extension;
}

} // namespace

// ---------------------------------------------------------------------------
// Script insertion

bool TZenoScript::insertScriptCommand(int channel, const TScriptLine &line, QString &message)
{
    QString name;
    if (line.text().contains(u'@')) {
        if (!GetWriteData(channel, name, line.field(2, u'@').trimmed(), message))
            return false;
    } else {
        // The name as written: it is found whatever its case, and named so.
        const qsizetype blank = line.unchanged().indexOf(u' ');
        name = blank < 0 ? QString() : line.unchanged().mid(blank + 1);
    }
    QString errorText;
    if (!InsertScript(channel, name, errorText)) {
        message = QStringLiteral("Insert Script file error!  ") + errorText + QStringLiteral(" ");
        return false;
    }
    panel(channel).SetInsertScriptName(name);
    return true;
}

bool TZenoScript::InsertScript(int channel, const QString &name, QString &errorText)
{
    // The name is joined to the script folder, so it must not lead out of it.
    if (!platform::isPlainFileName(name)) {
        errorText = QStringLiteral("Script name is not a plain file name - '") + name + QStringLiteral("'.");
        return false;
    }
    const QString path = ScriptPath + u'/' + changeFileExt(name, QStringLiteral(".VSF"));
    if (FInsertionDepth[channel].At(FLineIndex[channel]) >= TInsertionDepth::kMaxDepth) {
        errorText = QStringLiteral("Scripts inserted more than %1 deep at - %2: a script that inserts itself, "
                                   "directly or through others, never ends.")
                        .arg(TInsertionDepth::kMaxDepth)
                        .arg(path);
        return false;
    }
    QFile file(platform::resolveFileName(path));
    if (!QFileInfo(file.fileName()).isFile()) {
        errorText = QStringLiteral("File not found - ") + path + QStringLiteral(".");
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        errorText = QStringLiteral("Unable to read - ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    QStringList lines = ScriptFileLines(file.readAll());
    EncodeDecode(lines);
    QString check;
    if (!ValidateScript(ScriptText(lines), check)) {
        FScriptLines[channel].clear();
        FInsertionDepth[channel].Clear();
        errorText = QStringLiteral("Invalid Script - ") + path + QStringLiteral(".");
        return false;
    }
    InsertLinesAfterCurrent(channel, lines, true);
    return true;
}

// ---------------------------------------------------------------------------
// Debug log and console output

void TZenoScript::LogDebugInfo(const QString &text)
{
    QFile file(DebugFile);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(platform::stringToAnsi(text) + '\n'); // an unwritable log loses the line
}

void TZenoScript::WriteLine(const QString &text, int channel, bool verbose, bool prefix)
{
    if (!ConsoleRun)
        return;
    if (OnConsoleWrite) {
        OnConsoleWrite(text, channel, verbose, prefix);
        return;
    }
    QTextStream out(stdout);
    if (prefix)
        out << "Vexconsole>";
    out << text << '\n';
}

// ---------------------------------------------------------------------------
// Number texts

qint64 TZenoScript::HexStringToInt(const QString &text)
{
    const QString converted = text.startsWith(QLatin1String("0X")) ? u'$' + text.mid(2) : text;
    return platform::textToInt64(converted).value_or(-1);
}

int TZenoScript::HexToInt(const QString &text, int defaultValue)
{
    return ::HexToInt(text, defaultValue);
}
