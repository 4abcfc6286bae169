// The editor's messages and the small services of its header page.
#include "Common/project/ZenoFrame.h"

#include "platform/VXInifiles.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>

#include <cstdio>
#include <utility>

namespace {

const QString kHeader = QStringLiteral("Project Header");
constexpr int kMaxUniqueIdLength = 16;
constexpr int kMaxImageNameLength = 31;

// Characters a unique id may not hold, in the order they are reported. The
// id becomes a file name, so separators of both kinds and ":" are refused too.
const QChar kForbidden[] = {u'/', u'@', u'#', u'<', u'>', u'?', u'*', u'=', u'_', u'$', u'\\', u':'};

const TEditorControl kVersionSpins[] = {ectl::spMajorVersion, ectl::spMinorVersion, ectl::spReleaseVersion,
                                        ectl::spBuildVersion};
const char *const kVersionKeys[] = {"Major Version", "Minor Version", "Release Version", "Build Version"};

} // namespace

int TZenoFrame::CustomMessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext)
{
    Q_UNUSED(helpContext);
    if (FQuiet) {
        WriteMessage(text);
        return int(type);
    }
    if (FLoading && FDeferMessages && buttons == TMsgDlgButtons{mbOK}) {
        FDeferredMessages.append({text, type});
        return mrOk;
    }
    return platform::currentNotifier().showMessage(text, type, buttons);
}

void TZenoFrame::RunThenRefresh(const std::function<void()> &operation, const std::function<void()> &refresh)
{
    // A box the operation or a held notice shows runs an event loop in which
    // the host may be asked to close the project; it waits for OnIdle, and
    // should it close anyway, nothing here touches the frame after.
    const QPointer<TZenoFrame> alive(this);
    struct TRunning
    {
        const QPointer<TZenoFrame> &State;
        explicit TRunning(const QPointer<TZenoFrame> &state) : State(state) { ++state->FOperationDepth; }
        ~TRunning()
        {
            if (State && --State->FOperationDepth == 0 && State->OnIdle)
                State->OnIdle();
        }
    } running(alive);
    struct TDeferring
    {
        const QPointer<TZenoFrame> &State;
        bool Was;
        explicit TDeferring(const QPointer<TZenoFrame> &state)
            : State(state), Was(std::exchange(state->FDeferMessages, true))
        {
        }
        ~TDeferring()
        {
            if (State)
                State->FDeferMessages = Was;
        }
    };
    {
        const TDeferring deferring(alive);
        operation();
    }
    if (!alive)
        return;
    refresh();
    if (!alive || FDeferMessages)
        return; // an outer operation shows them after its own refresh
    // Taken first: a box's event loop may bring the view back here.
    const QList<TDeferredMessage> held = std::exchange(FDeferredMessages, {});
    for (const TDeferredMessage &message : held) {
        if (!alive)
            break;
        platform::currentNotifier().showMessage(message.Text, message.Type, {mbOK});
    }
}

void TZenoFrame::NoticeAfterRefresh(const QString &text, TMsgDlgType type)
{
    if (FDeferMessages && !FQuiet)
        FDeferredMessages.append({text, type});
    else
        CustomMessageDlg(text, type, {mbOK}, HelpContext);
}

void TZenoFrame::WriteMessage(const QString &text)
{
    QFile standardOutput;
    QIODevice *out = FMessageOutput;
    if (!out) {
        standardOutput.open(stdout, QIODevice::WriteOnly);
        out = &standardOutput;
    }
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        out->write((line + QLatin1Char('\n')).toLocal8Bit());
    if (auto *file = qobject_cast<QFile *>(out))
        file->flush();
}

bool TZenoFrame::IsValidName(const QString &name)
{
    // The whole text counts, folder included: it must be a bare name.
    const QString id = name.section(QLatin1Char('.'), 0, 0);
    auto refuse = [this](const QString &message) {
        CustomMessageDlg(message, mtError, {mbOK}, 0);
        return false;
    };
    if (id.isEmpty())
        return refuse(QStringLiteral("Invalid Filename.\nPlease try again."));
    if (id.size() > kMaxUniqueIdLength)
        return refuse(QStringLiteral(
            "Invalid Filename.  The filename is not allowed to be greater than 16 characters.\nPlease try again."));
    for (QChar c : kForbidden)
        if (id.contains(c))
            return refuse(QStringLiteral("Invalid Filename.  The filename is not allowed to contain '") + c
                          + QStringLiteral("' characters.\nPlease try again."));
    return true;
}

void TZenoFrame::UpdateUniqueIdHint()
{
    QString full = S(ectl::edUniqueId).Text;
    struct TAppend
    {
        TEditorControl Tick;
        TEditorControl Box;
    };
    static const TAppend appends[] = {{ectl::chAppendDate, ectl::edBuildDate},
                                      {ectl::chAppendVersion, ectl::edProjVersion},
                                      {ectl::chAppendCustom, ectl::edAppendCustom}};
    for (const TAppend &append : appends)
        if (S(append.Tick).Checked)
            full += QLatin1Char('_') + S(append.Box).Text;
    FImageName = full.left(kMaxImageNameLength);
    S(ectl::edUniqueId).Hint = FImageName;
    if (FWorkFile) {
        FWorkFile->WriteString(kHeader, QStringLiteral("Unique Id Hint"), FImageName);
        FWorkFile->UpdateFile();
    }
}

void TZenoFrame::spVersionChange(const QString &sender)
{
    if (FLoading)
        return;
    const QString version = versionText();
    S(ectl::edProjVersion).Text = version;
    if (FWorkFile) {
        FWorkFile->WriteString(kHeader, QStringLiteral("File Version"), version);
        for (int i = 0; i < 4; ++i)
            if (sender == kVersionSpins[i])
                FWorkFile->WriteInteger(kHeader, QLatin1String(kVersionKeys[i]), int(S(kVersionSpins[i]).Value));
        FWorkFile->UpdateFile();
    }
    UpdateUniqueIdHint();
}

QString TZenoFrame::versionText() const
{
    QStringList parts;
    for (const TEditorControl spin : kVersionSpins)
        parts << QString::number(uint(S(spin).Value));
    return parts.join(QLatin1Char('.'));
}

void TZenoFrame::spMinFirmwareVersionChange()
{
    if (FLoading || !FWorkFile)
        return;
    FWorkFile->WriteFloat(kHeader, QStringLiteral("Minimum Firmware Version:"),
                          S(ectl::spMinFirmwareVersion).Value);
    FWorkFile->UpdateFile();
}

QString TZenoFrame::GetNotesList(TEditorControl page) const
{
    if (!FWorkFile)
        return {};
    const QString section = page.toString() + QStringLiteral(" Notes");
    const int count = FWorkFile->ReadInteger(section, QStringLiteral("Count"), 0);
    QString notes;
    for (int i = 0; i < count; ++i)
        notes += FWorkFile->ReadString(section, QString::number(i), QString()) + QLatin1Char('\n');
    return notes;
}
