// The editor's side of the pre-programming page: its buttons with the state
// machine's notes, and the debug page of raw state words and delays.
#include "Common/project/ZenoFrame.h"

#include "Common/devices/Device.h"
#include "Common/project/EditorControlGroups.h"
#include "Common/project/PreProgState.h"
#include "platform/VXInifiles.h"

#include <algorithm>
#include <array>

namespace {

// Keeps the notes of the pre-programming state machine in step with its buttons, and fills the
// debug page from a table of family defaults. Each of the three buttons runs the frame's own
// action first and then GetNotes, which reads the notes that action left in the work file.
// GetNotes splits them into numbered lines under the page's own section. The debug defaults go
// through PreprogrammingChange, which stores a box unless the frame is loading or has no work
// file.
const QString kPreProgNotes = QStringLiteral("tsPreProg Notes");

// The debug page's defaults for a family (its micro types, -1 for none):
// SpiActivateDelay, then CycleDelay0 .. 3 with OutputState0 .. 3.
struct TDebugDefaults
{
    std::array<int, 5> MicroTypes;
    int ActivateDelay;
    std::array<std::pair<int, int>, 4> States;
};

// Micro type 7, for example, takes the fourth row: an activate delay of 50, and cycle delays of
// 50, 50, 50 and 20 paired with 0x1D21, 0x2D21, 0x1D21 and 0x1D61.
const TDebugDefaults kDebugDefaults[] = {
    {{0, 1, 24, 250, -1}, 20, {{{100, 0x1C85}, {100, 0x2C85}, {100, 0x1C85}, {0, 0x0000}}}},
    {{2, 3, 4, 15, 16}, 20, {{{100, 0x2C85}, {100, 0x1C85}, {100, 0x2C85}, {0, 0x0000}}}},
    {{5, 6, -1, -1, -1}, 20, {{{100, 0x4C85}, {100, 0x6C85}, {0, 0x0000}, {0, 0x0000}}}},
    {{7, 8, -1, -1, -1}, 50, {{{50, 0x1D21}, {50, 0x2D21}, {50, 0x1D21}, {20, 0x1D61}}}},
    {{13, 14, 25, -1, -1}, 20, {{{1, 0x0C85}, {1, 0x1C85}, {1, 0x1485}, {1, 0x0485}}}},
};

} // namespace

// A closing pipe ends the last line and doesn't start another: "a|b|" gives two lines, not three.
// Only one empty line is dropped, so "a||" keeps an empty second line.
void TZenoFrame::ReplacePipes(QStringList &lines, const QString &text)
{
    lines = text.split(u'|');
    if (lines.size() > 1 && text.endsWith(u'|'))
        lines.removeLast();
}

void TZenoFrame::GetNotes()
{
    if (!FWorkFile)
        return;
    const QString notes = FWorkFile->ReadString(QStringLiteral("State"), QStringLiteral("Notes"), QString());
    // Empty notes leave the stored lines and the shown text untouched.
    if (notes.isEmpty())
        return;
    QStringList lines;
    ReplacePipes(lines, notes);
    // Kept at once, so the notes stay with the page whichever page is shown.
    FWorkFile->WriteInteger(kPreProgNotes, QStringLiteral("Count"), int(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i)
        FWorkFile->WriteString(kPreProgNotes, QString::number(i), lines[i]);
    FWorkFile->UpdateFile();
    if (FActivePage == ectl::tsPreProg)
        S(ectl::memNotes).Text = lines.join(u'\n');
}

void TZenoFrame::fPreProgFramebtnSelectClick()
{
    fPreProgFrame->btnSelectClick();
    GetNotes();
}

void TZenoFrame::fPreProgFramebtnDefaultClick()
{
    fPreProgFrame->btnDefaultClick();
    GetNotes();
}

void TZenoFrame::fPreProgFramebtnLoadClick()
{
    fPreProgFrame->btnLoadClick();
    GetNotes();
}

void TZenoFrame::PreprogrammingChange(const QString &sender)
{
    if (FLoading || !FWorkFile)
        return;
    Controls.Store(senderControl(sender), *FWorkFile);
    FWorkFile->UpdateFile();
}

// Applies the first row that lists the device's micro type and stops there. A type in no row
// changes nothing.
void TZenoFrame::btnDefaultPreProgClick()
{
    const int microType = FDevice->MicroType;
    for (const TDebugDefaults &family : kDebugDefaults) {
        if (std::find(family.MicroTypes.begin(), family.MicroTypes.end(), microType) == family.MicroTypes.end())
            continue;
        const auto set = [this](TEditorControl name, int value) {
            S(name).SetValue(value);
            PreprogrammingChange(name);
        };
        set(ectl::SpiActivateDelay, family.ActivateDelay);
        set(ectl::InitialSpiStatus, 0x0DC0);
        for (int i = 0; i < 4; ++i) {
            set(ControlAt(ectl::kCycleDelays, i), family.States[size_t(i)].first);
            set(ControlAt(ectl::kOutputStates, i), family.States[size_t(i)].second);
        }
        return;
    }
}
