// How a target gets connected and removed: CONNECTIONTYPE and
// DISCONNECTIONTYPE turn a connection method into ordinary script lines, the
// switches those lines read, and the jig switch scan.
#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "components/NoteText.h"
#include "platform/IntegerText.h"

namespace {

using enum TConnectionType;

bool isAnyOf(int code, std::initializer_list<TConnectionType> methods)
{
    for (TConnectionType method : methods) {
        if (code == int(method))
            return true;
    }
    return false;
}

int methodOf(const QString &text)
{
    return StringToConnectionType(TScriptLine::trimmedWord(text, 2, u' '));
}

const QString kDisconnectComment =
    QStringLiteral(";Wait for user to click the Connected Button, to tell Vexdesk target has been removed");

} // namespace

QStringList TZenoScript::ConnectionLines(int method, const QString &status, bool flush)
{
    QStringList lines;
    if (method == int(AUTO))
        lines << QStringLiteral(";Read Target Connection/Disconnection Voltages")
              << QStringLiteral("ReadTargetSenseVoltage YES");
    else
        lines << QStringLiteral("ReadTargetSenseVoltage NO");

    if (isAnyOf(method, {REMOTEAPP, REMOTEAPPAUTO, REMOTEAPPDEBUG})) {
        lines << QStringLiteral(";Wait for Remote Application to insert record into db");
        if (flush)
            lines << QStringLiteral(";Flush any existing records")
                  << QStringLiteral("FlushDB #Status#") + status + QStringLiteral("#AUTO_ABORTED");
        lines << QStringLiteral("Wait NewRecord @Status=") + status
              << QStringLiteral(";Immediately update the status so that the record is not used again by another channel")
              << QStringLiteral("SETDB @Status=READ");
    }

    if (isAnyOf(method, {AUTO, REMOTEAPPAUTO})) {
        lines << QStringLiteral("LoadConfig #BASEPROJECT") << QStringLiteral(";Wait for target Connect")
              << QStringLiteral("ManualConnect OFF") << QStringLiteral("TargetSense")
              << QStringLiteral("Wait State=CONNECTED");
    } else if (method == int(BUTTON)) {
        lines << QStringLiteral("LoadConfig #BASEPROJECT")
              << QStringLiteral(";Wait for Manual target Connect, i.e User Click's Connect Button from Vexdesk")
              << QStringLiteral("ManualConnect") << QStringLiteral(";Do Target Sense so correct Icon is displayed")
              << QStringLiteral("TargetSense") << QStringLiteral("Wait State=CONNECTED");
    } else if (isAnyOf(method, {JIGSWITCH, MOMENTARY})) {
        lines << QStringLiteral("Wait State=CONNECTED");
    } else if (method == int(TESTBUTTON)) {
        lines << QStringLiteral("ManualConnect") << QStringLiteral("Wait ConnectionState 2");
    } else if (isAnyOf(method, {REMOTEAPP, REMOTEAPPDEBUG})) {
        lines << QStringLiteral("ManualConnect OFF");
    }

    lines << QString() << QStringLiteral(";Now start Script timer") << QStringLiteral("StartScriptTimer") << QString();

    if (!isAnyOf(method, {REMOTEAPP, REMOTEAPPAUTO, NONE, MANUALDISCONNECTONERROR, INSERTSCRIPT, REMOTEAPPDEBUG}))
        lines << QStringLiteral(";Create a new record in DB for this programming cycle") << QStringLiteral("GetUniqueId")
              << QString();

    lines << (isAnyOf(method, {REMOTEAPP, NONE, REMOTEAPPDEBUG}) ? QStringLiteral("CanGoWaitDisconnect NO")
                                                                  : QStringLiteral("CanGoWaitDisconnect YES"));
    return lines;
}

std::optional<TZenoScript::DisconnectionLines> TZenoScript::DisconnectionLinesOf(int method)
{
    if (isAnyOf(method, {AUTO, REMOTEAPPAUTO}))
        return DisconnectionLines{QString(),
                                  {QStringLiteral(";Wait for target to be removed"), QStringLiteral("ResetZeno"),
                                   QStringLiteral("Wait STATE=WAITING"),
                                   QStringLiteral(";Reload the base project to ensure correct disconnection options"),
                                   QStringLiteral("LoadConfig #BASEPROJECT"), QStringLiteral("TargetSense"),
                                   QStringLiteral("GetSystemStatus"), QStringLiteral("GoWaitDisconnect"),
                                   QStringLiteral("Wait STATE=WAITDISCONNECTION")}};
    if (isAnyOf(method, {REMOTEAPP, REMOTEAPPDEBUG}))
        return DisconnectionLines{QStringLiteral(";Comment out this one"), {}};
    if (method == int(BUTTON))
        return DisconnectionLines{QString(),
                                  {kDisconnectComment, QStringLiteral("ManualConnect"), QStringLiteral("GoWaitDisconnect"),
                                   QStringLiteral("Wait STATE=WAITDISCONNECTION")}};
    if (isAnyOf(method, {JIGSWITCH, MOMENTARY, TESTBUTTON}))
        return DisconnectionLines{QString(),
                                  {kDisconnectComment, QStringLiteral("GoWaitDisconnect"),
                                   QStringLiteral("Wait STATE=WAITDISCONNECTION")}};
    if (method == int(DISCONNECT))
        return DisconnectionLines{QString(),
                                  {QStringLiteral(";Call all disconnection code"), QStringLiteral("GoWaitDisconnect"),
                                   QStringLiteral(";")}};
    return std::nullopt;
}

// The method of the line, after GLOBALDEFINED has been swapped for the
// settings' line (text then holds that line), whose stored note is shown.
// The note is decoded as the settings dialog stored it and shown as
// SETDISPLAYNOTE shows a note, without reading it as a script line again,
// so a literal backslash-n or "#" in it stays.
void TZenoScript::connectionMethod(int channel, const QString &notesKey, QString &text, int &method)
{
    method = methodOf(text);
    if (method != int(GLOBALDEFINED))
        return;
    text = GlobalConnectionMethod;
    method = methodOf(text);
    const QString note = DecodeNoteText(
        ReadGlobalString(QStringLiteral("Global Connection"), notesKey + QString::number(method), QString()));
    if (!note.isEmpty()) {
        TKelvo &kelvo = panel(channel);
        kelvo.SetDisplayNoteLines(note == QStringLiteral("OnErrorNote") ? kelvo.OnErrorNote
                                                                        : fillPlaceholders(channel, note));
    }
}

bool TZenoScript::connectionCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message,
                                    bool &stay)
{
    TKelvo &kelvo = panel(channel);
    const QString word = line.word(2);
    switch (code) {
    case scCONNECTIONTYPE: {
        QString text = line.text();
        int method = 0;
        connectionMethod(channel, QStringLiteral("Connection Notes "), text, method);
        kelvo.ConnectionType = method;
        const QString status = TScriptLine::trimmedWord(text, 2, u'#');
        const bool flush = TScriptLine::trimmedWord(text, 3, u'#').compare(QLatin1String("FLUSH"), Qt::CaseInsensitive) == 0;
        InsertLinesAfterCurrent(channel, ConnectionLines(method, status, flush));
        return true;
    }
    case scDISCONNECTIONTYPE: {
        QString text = line.text();
        int method = 0;
        connectionMethod(channel, QStringLiteral("Disconnection Notes "), text, method);
        if (const std::optional<DisconnectionLines> expansion = DisconnectionLinesOf(method)) {
            QStringList &lines = FScriptLines[channel];
            const int index = FLineIndex[channel];
            replaceRunningLine(channel, expansion->replacement);
            qsizetype at = std::min<qsizetype>(index, lines.size());
            for (const QString &inserted : expansion->inserted)
                lines.insert(at++, inserted);
        }
        stay = false;
        return true;
    }
    case scMANUALCONNECT:
        kelvo.SetManualConnect(word != QLatin1String("OFF"));
        return true;
    case scCANPOWERTARGET:
        kelvo.CanPowerTarget = word != QLatin1String("NO");
        return true;
    case scCANGOWAITDISCONNECT:
        kelvo.CanGoWaitDisconnect = word != QLatin1String("NO");
        return true;
    case scREADTARGETSENSEVOLTAGE:
        kelvo.ReadTargetSenseVoltage = word == QLatin1String("YES");
        return true;
    default: // SCANJIGSWITCH
        return scanJigSwitchCommand(channel, line, message, stay);
    }
}

bool TZenoScript::scanJigSwitchCommand(int channel, const TScriptLine &line, QString &message, bool &stay)
{
    const int debounce = platform::textToInt(line.word(2)).value_or(0);
    bool switchBit = false;
    QString progress;
    if (!ScanJIGSwitch(channel, debounce, stay, switchBit, progress)) {
        stay = false;
        message = QStringLiteral("Failed to read the JIG switch");
        return false;
    }
    if (stay) {
        message = progress;
        WriteLine(progress, channel, false, true);
    } else {
        // The scan reads the input bit set as the switch open (the waits read it as closed).
        WriteLine(switchBit ? QStringLiteral("JIG Switch is OPEN") : QStringLiteral("JIG Switch is CLOSED"), channel, false,
                  true);
    }
    return true;
}
