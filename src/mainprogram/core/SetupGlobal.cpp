/*
 * Saves the global connection, delay, collection and default project settings as their controls
 * change. ConnectChange also rebuilds the connection line and hands it to the script engine.
 * ConnectMethod, WaitStatus and Flush must be updated before it is called, since it reads them
 * from the members. Notes are kept separately for each connection method, so a change of method
 * loads another pair.
 */
#include "mainprogram/core/Setup.h"

#include "Common/ZenoInfo.h"
#include "Common/engine/ZenoScript.h"
#include "components/NoteText.h"
#include "mainprogram/core/MainSuite.h"
#include "platform/RegIniFile.h"

namespace {

const QString kGlobalConnection = QStringLiteral("Global Connection");
const QString kGlobalOptions = QStringLiteral("Global Options");

// The method number is part of the key: method 2 gives "Connection Notes 2" or "Disconnection
// Notes 2".
QString notesEntry(bool disconnection, int method)
{
    return (disconnection ? QStringLiteral("Disconnection Notes %1") : QStringLiteral("Connection Notes %1")).arg(method);
}

} // namespace

// With the wait status "Ready" and Flush set, the line ends in " #Ready#Flush". Flush is left out
// when the wait status is hidden, even if it is set.
QString TSetup::GlobalConnectionLine() const
{
    QString line = QStringLiteral("ConnectionType ") + ConnectionTypeToString(ConnectMethod);
    if (WaitStatusVisible) {
        line += QStringLiteral(" #") + WaitStatus;
        if (Flush)
            line += QStringLiteral("#Flush");
    }
    return line;
}

void TSetup::ConnectChange(TVextron &state, TConnectControl sender)
{
    platform::TRegIniFile &settings = *state.Settings;
    settings.WriteInteger(kGlobalConnection, QStringLiteral("Radio"), ConnectMethod);
    // Must precede GlobalConnectionLine below, which uses this flag to decide whether to add the
    // wait status.
    WaitStatusVisible = ShowsWaitStatus(ConnectMethod);
    switch (sender) {
    case TConnectControl::WaitStatus:
        settings.WriteString(kGlobalConnection, QStringLiteral("Wait Status"), WaitStatus);
        break;
    case TConnectControl::Flush:
        settings.WriteBool(kGlobalConnection, QStringLiteral("Flush"), Flush);
        break;
    case TConnectControl::Method:
        // The key uses ConnectMethod, so the member must already hold the new method or the former
        // method's notes would be loaded.
        ConnectionNotes = DecodeNoteText(settings.ReadString(kGlobalConnection, notesEntry(false, ConnectMethod), QString()));
        DisconnectionNotes =
            DecodeNoteText(settings.ReadString(kGlobalConnection, notesEntry(true, ConnectMethod), QString()));
        break;
    }
    // With kNoMethod the engine keeps the line it had before.
    if (ConnectMethod != kNoMethod)
        state.ScriptEngine->GlobalConnectionMethod = GlobalConnectionLine();
}

void TSetup::NotesChange(TVextron &state, bool disconnection, const QStringList &lines)
{
    const QString text = EncodeNoteText(lines);
    (disconnection ? DisconnectionNotes : ConnectionNotes) = DecodeNoteText(text);
    state.Settings->WriteString(kGlobalConnection, notesEntry(disconnection, ConnectMethod), text);
}

void TSetup::DelayChange(TVextron &state, TDelay delay)
{
    platform::TRegIniFile &settings = *state.Settings;
    switch (delay) {
    case TDelay::JigDebounce:
        settings.WriteInteger(kGlobalConnection, QStringLiteral("Jig Debounce"), JigDebounce);
        break;
    case TDelay::PrintDelay:
        settings.WriteInteger(kGlobalConnection, QStringLiteral("Print Delay"), PrintDelay);
        break;
    case TDelay::DisconnectDelay:
        settings.WriteInteger(kGlobalConnection, QStringLiteral("Disconnect Delay"), DisconnectDelay);
        break;
    }
}

void TSetup::CollectionChange(TVextron &state, const QString &collection)
{
    GlobalProjectCollection = collection;
    state.Settings->WriteString(kGlobalOptions, QStringLiteral("Collection"), collection);
}

void TSetup::DefaultProjectChange(TVextron &state, int index, const QString &projectName)
{
    // Keeps the part before the first underscore: "Alpha_Beta_2" becomes "Alpha". A name without
    // an underscore is kept whole.
    const QString name = projectName.section(u'_', 0, 0);
    // The index counts from 0 and must lie within DefaultProjects, as it is not checked here. The
    // stored keys count from 1, so index 0 is "Default Project1".
    DefaultProjects[size_t(index)] = name;
    state.Settings->WriteString(kGlobalOptions, QStringLiteral("Default Project%1").arg(index + 1), name);
}
