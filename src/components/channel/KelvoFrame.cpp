#include "components/channel/KelvoFrame.h"

#include "components/channel/KelvoTexts.h"
#include "platform/TextTrim.h"

#include <algorithm>

namespace {

constexpr int kInfoRowCount = 11;
constexpr int kScriptRow = 1;
constexpr int kFirstProjectRow = 3;
constexpr int kAutoProgramRow = 6;
constexpr int kNVRFileRow = 7;
constexpr int kFirstParameterRow = 8;
constexpr int kLastParameterRow = 10;

constexpr int kRebootedError = 10;     // programmer error shown in black
constexpr int kFirstTargetError = 40;  // programmer errors from here blame the target
constexpr int kWaitDisconnect = 37;    // the two waiting-for-disconnect states
constexpr int kWaitTargetDisconnect = 39;
constexpr int kWordLimit = 10000;

const QString kCrLf = QStringLiteral("\r\n");

QString fileNamePart(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

template<typename T>
bool assign(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

bool isWaitingForDisconnect(int state)
{
    return state == kWaitDisconnect || state == kWaitTargetDisconnect;
}

} // namespace

TKelvo::TKelvo(QObject *owner) : QObject(owner)
{
    m_buttons[int(TKelvoButtonId::Report)].caption = QStringLiteral("Report");
    if (owner) {
        m_infoRows.resize(kInfoRowCount, TKelvoInfoRow{{}, {QString()}});
        m_infoRows[0].caption = QStringLiteral("Programmer Name");
        m_infoRows[kScriptRow].caption = QStringLiteral("Script Name");
    }
    SetMachineName({});
    SetTitle({});
    SetDisplayNotes({});
    SetCurrentStatusCaption({});
    SetCurrentErrorMessage({});
    SetDisplayParameter({});
    SetVersionNumber({});
}

TKelvo::~TKelvo() = default;

QString TKelvo::GetWord(const QString &S, int Index, const QString &Separator)
{
    if (Index == 0)
        return {};
    QString rest = Separator + S + Separator;
    for (int i = 0; i < Index; ++i) {
        rest = rest.mid(rest.indexOf(Separator) + 1, kWordLimit);
        if (!rest.contains(Separator))
            return rest;
    }
    const qsizetype end = rest.indexOf(Separator);
    if (end <= 0)
        return {};
    return platform::trimBlanksAndControls(rest.left(end));
}

// ---------------------------------------------------------------------------
// Link and programmer status

void TKelvo::SetCommsErrorStatus(int Value)
{
    if (Value == m_commsErrorStatus)
        return;
    m_commsErrorStatus = Value;
    if (m_overrideError != oeNone)
        return;
    // A failing redraw (a host's handler) must not lose the poll's result;
    // the code is stored already.
    try {
        SetCaptions();
        if (Value != -1)
            SetPlayState();
    } catch (...) {
    }
}

void TKelvo::SetSystemErrorStatus(int Value)
{
    if (Value == m_systemErrorStatus)
        return;
    m_systemErrorStatus = Value;
    if (m_overrideError == oeNone)
        SetCaptions();
}

void TKelvo::SetSystemStatus(int Value)
{
    if (Value == m_systemStatus && !m_refreshCaptions)
        return;
    m_systemStatus = Value;
    m_refreshCaptions = false;
    // While an error code is set (or not read yet) the new state is kept but not shown.
    if (m_commsErrorStatus == 0 && m_systemErrorStatus == 0) {
        QString caption;
        QString hint;
        GetSystemMessage(Value, caption, hint);
        SetCurrentStatusCaption(caption);
        setStatusHint(hint);
        if (!isWaitingForDisconnect(Value)) {
            setStatusColour(TKelvoColour::Black);
            SetCurrentErrorMessage({});
        }
    }
    SetPlayState();
}

void TKelvo::SetCaptions()
{
    // Error captions leave this set, so the first state after an error
    // redraws its caption even when the state did not change.
    m_refreshCaptions = true;
    if (m_commsErrorStatus > 0)
        SetCommsErrorCaption(m_commsErrorStatus);
    else if (m_systemErrorStatus > 0)
        SetSystemErrorCaption(m_systemErrorStatus);
    else if (m_systemStatus >= 0)
        SetSystemStatus(m_systemStatus);
    if (m_visible)
        SetPlayState();
}

void TKelvo::SetAddressNode(int Value)
{
    m_addressNode = Value;
    m_addressChar = Value >= 10 ? char(Value + 55) : QString::number(Value).at(0).toLatin1();
}

// ---------------------------------------------------------------------------
// Run state

void TKelvo::SetOverrideError(TOverrideError Value)
{
    if (Value != m_overrideError) {
        m_overrideError = Value;
        switch (Value) {
        case oeNone:
            SetCaptions();
            SetPlayState();
            break;
        case oeScriptError:
            SetProgramState(psPhoneError);
            break;
        case oeDBWait:
            SetProgramState(psDBWait);
            break;
        case oeBarcode:
            SetProgramState(psBarcode);
            setStatusText(QStringLiteral("Now Waiting for Barcode"));
            setStatusHint({});
            break;
        case oeWaitDisconnect:
            SetProgramState(psSuccess);
            setStatusText(QStringLiteral("Waiting to Disconnect"));
            setStatusHint(QStringLiteral("Waiting for Target to Disconnect"));
            break;
        case oeTargetSense:
            SetProgramState(psWaiting);
            setStatusText(QStringLiteral("Waiting to Connect"));
            setStatusHint(QStringLiteral("Waiting for Manual Connect"));
            break;
        }
    }
    TriggerOnProgressMess(m_statusLabel);
}

void TKelvo::SetProgramState(TProgramState Value)
{
    if (Value == m_programState && !m_refreshPicture)
        return;
    m_programState = Value;
    if (!m_visible || m_updating || Value == psNone)
        return;
    if (assign(m_picturePair, 2 * (int(Value) - 1)))
        emit pictureChanged();
}

void TKelvo::SetPlayState()
{
    switch (m_overrideError) {
    case oeScriptError:
        return SetProgramState(psPhoneError);
    case oeDBWait:
        return SetProgramState(psDBWait);
    case oeBarcode:
        return SetProgramState(psBarcode);
    case oeWaitDisconnect:
        return SetProgramState(psSuccess);
    case oeTargetSense:
        return SetProgramState(psWaiting);
    case oeNone:
        break;
    }
    if (m_commsErrorStatus != 0)
        return SetProgramState(psCommsError);
    if (m_systemErrorStatus >= kFirstTargetError)
        return SetProgramState(psPhoneError);
    if (m_systemErrorStatus > kRebootedError)
        return SetProgramState(psKelvoError);
    if (m_systemStatus >= -1 && m_systemStatus <= 1)
        return SetProgramState(psStopped);
    if (m_systemStatus >= 2 && m_systemStatus <= 36)
        return SetProgramState(psProgramming);
    if (isWaitingForDisconnect(m_systemStatus))
        return SetProgramState(psSuccess);
    // Any other state keeps the current picture.
}

void TKelvo::SetConnectionState(TConnectionState Value)
{
    if (Value != m_connectionState) {
        m_connectionState = Value;
        setNoteColours(TKelvoColour::Black, TKelvoColour::White, TKelvoColour::Black);
        TKelvoButton connect = button(TKelvoButtonId::Connect);
        TKelvoButton abort = button(TKelvoButtonId::Abort);
        const bool connectShown = m_manualConnect && !DoBroadcastIfPossible;
        const bool abortShown = ShowAbortButton && !DoBroadcastIfPossible;
        switch (Value) {
        case csNone:
            connect.visible = false;
            abort.enabled = false;
            abort.caption = AbortString;
            abort.hint.clear();
            break;
        case csConnect:
            connect = {ConnectString, QStringLiteral("Click button to start the programming sequence"),
                       connectShown, true, 0};
            break;
        case csAbort:
            connect.enabled = false;
            abort = {AbortString, QStringLiteral("Click button to ABORT the programming channel."),
                     abortShown, true, 1};
            break;
        case csAborting:
            abort = {AbortingString, QStringLiteral("Now Aborting"), abortShown, false, 1};
            break;
        case csDisconnect: {
            connect = {DisconnectString,
                       QStringLiteral("Click button to indicate that the Target System has been "
                                      "disconnected from the programming channel."),
                       connectShown, false, 2};
            abort.enabled = false;
            abort.caption = AbortString;
            const TKelvoColour text = m_programState == psPhoneError ? TKelvoColour::Red : TKelvoColour::Green;
            setNoteColours(text, TKelvoColour::White, text);
            break;
        }
        case csDisconnecting:
            connect = {DisconnectingString, {}, connectShown, false, 2};
            abort.enabled = false;
            break;
        }
        setButton(TKelvoButtonId::Connect, connect);
        setButton(TKelvoButtonId::Abort, abort);
    }
    if (MUXCount == 0)
        applyReportButtonRule();
    if (OnConnectStateChange)
        OnConnectStateChange(this, Tag);
}

void TKelvo::sbtnConnectClick(TKelvoButtonId pressed)
{
    if (pressed == TKelvoButtonId::Abort) {
        Aborted = true;
        SetConnectionState(csAborting);
        return;
    }
    if (pressed != TKelvoButtonId::Connect)
        return;
    switch (m_connectionState) {
    case csConnect:
        Aborted = false;
        SetConnectionState(csAbort);
        break;
    case csDisconnect:
        SetConnectionState(csDisconnecting);
        break;
    default:
        SetConnectionState(csConnect);
        break;
    }
}

void TKelvo::SetManualConnect(bool Value)
{
    m_manualConnect = Value;
    SetButtonVisible(TKelvoButtonId::Connect, Value && !DoBroadcastIfPossible);
}

void TKelvo::SetBroadcastDisabled(bool Value)
{
    m_broadcastDisabled = Value;
    SetMachineName(m_machineName);
}

void TKelvo::SetUpdating(bool Value)
{
    m_updating = Value;
    if (Value)
        return;
    m_refreshPicture = true;
    SetProgramState(m_programState);
    m_refreshPicture = false;
}

void TKelvo::SetVisible(bool Value)
{
    if (assign(m_visible, Value))
        emit visibleChanged();
}

void TKelvo::SetEnabled(bool Value)
{
    if (assign(m_enabled, Value))
        emit enabledChanged();
}

// ---------------------------------------------------------------------------
// Identity and record

void TKelvo::SetMachineName(const QString &Text)
{
    m_machineName = Text;
    const QString caption = m_broadcastDisabled ? Text + QStringLiteral("\r- DISABLED") : Text;
    if (assign(m_nameCaption, caption))
        emit nameChanged();
    // The information list (shown in the large layout only) repeats the name.
    if (!m_infoRows.isEmpty())
        setInfoRow(0, m_infoRows[0].caption, m_nameCaption);
}

void TKelvo::SetId(int Value)
{
    m_id = Value;
    refreshScriptLabel();
    if (Value > 0)
        setIdLabel(QStringLiteral("Database ID"), QString::number(Value));
    else
        setIdLabel(m_idHeader, {});
    if (MUXCount == 0)
        applyReportButtonRule();
}

void TKelvo::SetNextId(int Value)
{
    m_nextId = Value;
    if (Value > 0 && m_id <= 0)
        setIdLabel(QStringLiteral("Next Database ID"), QString::number(Value));
    else
        setIdLabel(m_idHeader, {});
}

void TKelvo::SetVersionNumber(const QString &Text)
{
    if (m_versionLabel == Text)
        return;
    if (assign(m_versionLabel, platform::trimBlanksAndControls(Text)))
        emit versionChanged();
}

void TKelvo::SetProjectListText(const QString &Text)
{
    if (assign(m_projectListText, Text))
        emit versionChanged();
}

void TKelvo::SetScriptName(const QString &Text)
{
    m_scriptName = Text;
    refreshScriptLabel();
}

void TKelvo::SetInsertScriptName(const QString &Text)
{
    m_insertScriptName = Text;
    refreshScriptLabel();
}

void TKelvo::SetIdent(int Value)
{
    if (Value == m_ident)
        return;
    m_ident = Value;
    Tag = Value;
}

// ---------------------------------------------------------------------------
// Status texts

void TKelvo::SetCurrentStatusCaption(const QString &Text)
{
    m_currentStatus = Text;
    TriggerOnProgressMess(Text);
    setStatusText(Text);
}

void TKelvo::SetCurrentErrorMessage(const QString &Text)
{
    // An override keeps the message that explains it.
    if (Text.isEmpty() && m_overrideError != oeNone)
        return;
    QString message = Text;
    message.replace(u'\t', QStringLiteral("   "));
    if (message == m_currentErrorMessage)
        return;
    m_currentErrorMessage = message;
    m_errorColour = m_systemErrorStatus == kRebootedError ? TKelvoColour::Black : TKelvoColour::Red;
    emit errorMessageChanged();
}

void TKelvo::SetSystemErrorCaption(int Error)
{
    SetCurrentErrorMessage(SystemErrorMessage(Error));
    if (Error > kRebootedError) {
        setStatusColour(TKelvoColour::Red);
        SetCurrentStatusCaption(QStringLiteral("Error (") + QString::number(Error) + u')');
        setStatusHint({});
    } else {
        setStatusColour(TKelvoColour::Black);
    }
}

void TKelvo::SetCommsErrorCaption(int Error)
{
    SetCurrentErrorMessage(CommsErrorMessage(Error, ComNumber, m_addressNode));
    if (Error != 0) {
        setStatusColour(TKelvoColour::Red);
        SetCurrentStatusCaption(QStringLiteral("Programmer Reported Error (") + QString::number(Error)
                                + QStringLiteral(") ") + GetCommsErrorMessage(Error));
        setStatusHint({});
    } else {
        setStatusColour(TKelvoColour::Black);
    }
}

void TKelvo::SetTitle(const QString &Text)
{
    if (assign(m_title, Text))
        emit titleChanged();
}

void TKelvo::SetDisplayNotes(const QString &Text)
{
    QString notes = Text;
    notes.replace(QStringLiteral("\\n"), kCrLf);
    SetDisplayNoteLines(notes);
}

void TKelvo::SetDisplayNoteLines(const QString &Text)
{
    QString notes = Text;
    notes.replace(kCrLf, QStringLiteral("\n"));
    notes.replace(u'\n', kCrLf);
    const bool first = assign(m_note1, GetWord(notes, 1, kCrLf));
    const bool second = assign(m_note2, GetWord(notes, 2, kCrLf));
    if (first || second)
        emit notesChanged();
}

QString TKelvo::GetDisplayNotes() const
{
    return m_note2.isEmpty() ? m_note1 : m_note1 + kCrLf + m_note2;
}

void TKelvo::SetShowDisplayNotes(bool Value)
{
    if (assign(m_showNotes, Value))
        emit notesChanged();
}

void TKelvo::SetScriptTimeLabel(const QString &Text)
{
    if (assign(m_scriptTime, Text))
        emit scriptTimeChanged();
}

void TKelvo::SetBarcodeText(const QString &Text)
{
    if (assign(m_barcodeText, Text))
        emit barcodeChanged();
}

void TKelvo::SetBarcodeColour(TKelvoColour Colour)
{
    if (assign(m_barcodeColour, Colour))
        emit barcodeChanged();
}

// ---------------------------------------------------------------------------
// Information list texts

void TKelvo::SetDisplayParameter(const QString &Text)
{
    if (m_infoRows.size() <= kLastParameterRow)
        return;
    if (Text.isEmpty()) {
        for (int row = kFirstParameterRow; row <= kLastParameterRow; ++row)
            setInfoRow(row, {}, {});
        return;
    }
    const QString equals = QStringLiteral("=");
    const bool named = Text.contains(equals);
    const QString name = named ? GetWord(Text, 1, equals) : QString();
    const QString value = named ? GetWord(Text, 2, equals) : Text;
    // A row of the same name first, else the first free row, else row 8.
    // An unnamed value matches a row without caption.
    for (int row = kFirstParameterRow; row <= kLastParameterRow; ++row) {
        if (m_infoRows[row].caption == name)
            return setInfoRow(row, name, value);
    }
    for (int row = kFirstParameterRow; row <= kLastParameterRow; ++row) {
        if (m_infoRows[row].values.value(0).isEmpty())
            return setInfoRow(row, name, value);
    }
    setInfoRow(kFirstParameterRow, name, value);
}

QString TKelvo::GetBarcodeValue() const
{
    return m_infoRows.size() > kFirstParameterRow ? m_infoRows[kFirstParameterRow].values.value(0) : QString();
}

void TKelvo::SetAutoProgramProject(const QString &Text)
{
    m_autoProgramProject = Text;
    if (m_infoRows.size() <= kAutoProgramRow)
        return;
    if (Text.isEmpty())
        setInfoRow(kAutoProgramRow, {}, {});
    else if (Text != m_infoRows[kAutoProgramRow].values.value(0))
        setInfoRow(kAutoProgramRow, QStringLiteral("Now Auto Programming"), Text);
}

void TKelvo::SetProjectDescriptions(const QString &Text)
{
    m_projectDescriptions = Text;
    if (m_infoRows.size() <= kFirstProjectRow)
        return;
    const bool captionChanged = assign(m_infoRows[kFirstProjectRow].caption, QStringLiteral("Selected Projects"));
    for (int i = 0; i < 3; ++i) {
        const int row = kFirstProjectRow + i;
        const QStringList values{GetWord(Text, i + 1, QStringLiteral(","))};
        if (assign(m_infoRows[row].values, values) || (row == kFirstProjectRow && captionChanged))
            emit infoRowChanged(row);
    }
}

void TKelvo::AddAutoProgramPass(const QString &ProjectName)
{
    if (m_infoRows.size() <= kAutoProgramRow)
        return;
    const QString wanted = ProjectName.toUpper();
    for (int row = kFirstProjectRow; row <= kAutoProgramRow; ++row) {
        TKelvoInfoRow &info = m_infoRows[row];
        if (GetWord(info.values.value(0), 2, QStringLiteral("=")).toUpper() == wanted) {
            info.values.append(QString());
            emit infoRowChanged(row);
        }
    }
}

void TKelvo::SetPromptNVRFileName(const QString &Text)
{
    m_promptNVRFileName = Text;
    if (m_infoRows.size() <= kNVRFileRow)
        return;
    setInfoRow(kNVRFileRow, Text.isEmpty() ? QString() : QStringLiteral("NVR Parameter File"), fileNamePart(Text));
}

void TKelvo::FlashBitmap(bool FirstImage)
{
    if (assign(m_toggle, FirstImage) && m_picturePair >= 0)
        emit pictureChanged();
    if (m_programState != psPhoneError)
        return;
    if (m_note1Colour != TKelvoColour::Red)
        setNoteColours(TKelvoColour::Red, TKelvoColour::White, m_note2Colour);
    else
        setNoteColours(TKelvoColour::White, TKelvoColour::Red, m_note2Colour);
}

// ---------------------------------------------------------------------------
// What the panel shows

int TKelvo::PictureIndex() const
{
    if (m_picturePair < 0)
        return -1;
    return m_toggle ? m_picturePair : m_picturePair + 1;
}

const TKelvoButton &TKelvo::Button(TKelvoButtonId id) const
{
    return m_buttons[int(id)];
}

TKelvoButton &TKelvo::button(TKelvoButtonId id)
{
    return m_buttons[int(id)];
}

void TKelvo::SetButtonVisible(TKelvoButtonId id, bool visible)
{
    if (assign(button(id).visible, visible))
        emit buttonsChanged();
}

void TKelvo::SetButtonEnabled(TKelvoButtonId id, bool enabled)
{
    if (assign(button(id).enabled, enabled))
        emit buttonsChanged();
}

// ---------------------------------------------------------------------------
// Private

void TKelvo::TriggerOnProgressMess(const QString &Text)
{
    if (OnProgressMess && Text != m_lastProgressMess) {
        m_lastProgressMess = Text;
        OnProgressMess(this, Tag, Text);
    }
    emit muxChannelStatusRequested(MUXCount < 1 ? 0 : CurrentMUXChannel, -1, QStringLiteral("IN PROGRESS"),
                                   Text, m_id, false);
}

void TKelvo::applyReportButtonRule()
{
    TKelvoButton report = button(TKelvoButtonId::Report);
    report.enabled = m_id <= 0 || m_connectionState == csDisconnect;
    report.caption = m_id <= 0 ? QStringLiteral("Last Report") : QStringLiteral("Report");
    setButton(TKelvoButtonId::Report, report);
}

void TKelvo::refreshScriptLabel()
{
    QString label = m_scriptName;
    if (m_id > 0) {
        label = m_insertScriptName.isEmpty() ? m_scriptName : m_insertScriptName;
        label += QStringLiteral("(Id=") + QString::number(m_id) + u')';
    }
    if (assign(m_scriptLabel, label))
        emit recordChanged();
    if (m_infoRows.size() > kScriptRow)
        setInfoRow(kScriptRow, m_infoRows[kScriptRow].caption, m_scriptLabel);
}

void TKelvo::setStatusText(const QString &text)
{
    if (assign(m_statusLabel, text))
        emit statusChanged();
}

void TKelvo::setStatusHint(const QString &hint)
{
    if (assign(m_statusHint, hint))
        emit statusChanged();
}

void TKelvo::setStatusColour(TKelvoColour colour)
{
    if (assign(m_statusColour, colour))
        emit statusChanged();
}

void TKelvo::setIdLabel(const QString &header, const QString &text)
{
    const bool headerChanged = assign(m_idHeader, header);
    if (assign(m_idLabel, text) || headerChanged)
        emit recordChanged();
}

void TKelvo::setInfoRow(int row, const QString &caption, const QString &value)
{
    TKelvoInfoRow &info = m_infoRows[row];
    if (info.caption == caption && info.values.value(0) == value)
        return;
    info.caption = caption;
    if (info.values.isEmpty())
        info.values.append(value);
    else
        info.values[0] = value;
    emit infoRowChanged(row);
}

void TKelvo::setButton(TKelvoButtonId id, const TKelvoButton &value)
{
    if (assign(button(id), value))
        emit buttonsChanged();
}

void TKelvo::setNoteColours(TKelvoColour first, TKelvoColour firstBackground, TKelvoColour second)
{
    const bool a = assign(m_note1Colour, first);
    const bool b = assign(m_note1Background, firstBackground);
    const bool c = assign(m_note2Colour, second);
    if (a || b || c)
        emit notesChanged();
}
