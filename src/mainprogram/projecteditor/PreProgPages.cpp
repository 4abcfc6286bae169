/*
 * Makes two pre-programming pages over the same editor: a frame for the state machine, and a plain
 * grid of raw delays and state words. The first builder connects the frame's buttons to the editor
 * and can lend the editor a file dialog for as long as the frame exists. The second page writes
 * each edit into its entry and then notifies the editor. Its Refresh copies the entries back,
 * under a flag that stops spin and check box signals from being taken for user edits.
 */
#include "mainprogram/projecteditor/PreProgPages.h"

#include "Common/project/ZenoFrame.h"
#include "components/widgets/HexEdit.h"
#include "mainprogram/fuses/PreProgFrrame.h"
#include "mainprogram/projecteditor/EditorPageRegistry.h"
#include "mainprogram/projecteditor/ZenoFrameForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>

namespace {

// The position in these lists is the index into the page's CycleDelay and OutputState arrays.
// Loops over both lists use the size of the first, so the two must have equal length and fit the
// arrays' four places.
constexpr std::array kCycleDelays{ectl::CycleDelay0, ectl::CycleDelay1, ectl::CycleDelay2, ectl::CycleDelay3};
constexpr std::array kOutputStates{ectl::OutputState0, ectl::OutputState1, ectl::OutputState2, ectl::OutputState3};

// The editor view a page sits in; none while the page is lent to a dialog.
TfZenoFrame *editorViewOf(QWidget *page)
{
    // The search begins at the parent and climbs until the nearest editor view. Callers must
    // accept null.
    for (QWidget *parent = page->parentWidget(); parent; parent = parent->parentWidget())
        if (auto *view = qobject_cast<TfZenoFrame *>(parent))
            return view;
    return nullptr;
}

TEditorPageRegistry::TPage makeStateMachinePage(TZenoFrame &editor)
{
    // The frame works directly on the editor's fPreProgFrame, which must be set before this
    // builder runs.
    auto *frame = new TPreProgFrame(*editor.fPreProgFrame);
    frame->SelectClick = [&editor] { editor.fPreProgFramebtnSelectClick(); };
    frame->DefaultClick = [&editor] { editor.fPreProgFramebtnDefaultClick(); };
    frame->LoadClick = [&editor] { editor.fPreProgFramebtnLoadClick(); };
    // The view is looked up at each button press and not stored here, because the page can move
    // between the editor and a dialog during its life.
    frame->AfterButton = [frame] {
        if (TfZenoFrame *view = editorViewOf(frame))
            view->Refresh();
    };
    // The editor borrows the frame's open dialog when its host lends none.
    if (!editor.FOpenDialog) {
        TFuseFileChooser *dialog = frame->OpenDialog();
        editor.FOpenDialog = dialog;
        // The borrowed pointer is cleared when the frame goes, so the editor does not keep a dead
        // dialog. The comparison leaves a dialog that was set in the meantime untouched; the old
        // pointer is only compared, not used.
        QObject::connect(frame, &QObject::destroyed, [&editor, dialog] {
            if (editor.FOpenDialog == dialog)
                editor.FOpenDialog = nullptr;
        });
    }
    return {frame, [frame] { frame->Refresh(); }};
}

TEditorPageRegistry::TPage makeDebugPage(TZenoFrame &editor)
{
    auto *page = new TPreProgDebugPage(editor);
    return {page, [page] { page->Refresh(); }};
}

} // namespace

void RegisterPreProgPages(TEditorPageRegistry &registry)
{
    registry.Register(ectl::tsPreProg, makeStateMachinePage);
    registry.Register(ectl::tsDebug, makeDebugPage);
}

TPreProgDebugPage::TPreProgDebugPage(TZenoFrame &editor, QWidget *parent) : QFrame(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("panOldPreProg"));
    auto *grid = new QGridLayout;
    // A label goes into the given column and its edit into the next one: column 2 puts the label
    // in 2 and the edit in 3. The buddy makes the label belong to its edit.
    const auto addRow = [this, grid](int row, const QString &label, QWidget *edit, int column) {
        auto *caption = new QLabel(label, this);
        caption->setBuddy(edit);
        grid->addWidget(caption, row, column);
        grid->addWidget(edit, row, column + 1);
    };
    SpiActivateDelay = delayEdit(ectl::SpiActivateDelay);
    InitialSpiStatus = wordEdit(ectl::InitialSpiStatus);
    addRow(0, QStringLiteral("SpiActivateDelay"), SpiActivateDelay, 0);
    addRow(0, QStringLiteral("InitialSpiStatus"), InitialSpiStatus, 2);
    for (int i = 0; i < int(kCycleDelays.size()); ++i) {
        const QString number = QString::number(i);
        CycleDelay[i] = delayEdit(ControlAt(kCycleDelays, i));
        OutputState[i] = wordEdit(ControlAt(kOutputStates, i));
        // Row 0 holds the two single values, so pair i goes into row i + 1, and the last pair, 3,
        // into row 4.
        addRow(i + 1, QStringLiteral("Cycle Delay ") + number, CycleDelay[i], 0);
        addRow(i + 1, QStringLiteral("OutputState ") + number, OutputState[i], 2);
    }
    // Columns 0 to 3 hold the controls; the empty column 4 takes the spare width and keeps them
    // together on the left.
    grid->setColumnStretch(4, 1);

    chDebug = new QCheckBox(m_editor.S(ectl::chDebug).Caption, this);
    chDebug->setObjectName(ectl::chDebug);
    // toggled is also emitted when Refresh calls setChecked, hence the test of the flag.
    connect(chDebug, &QCheckBox::toggled, this, [this](bool checked) {
        if (!m_refreshing)
            m_editor.S(ectl::chDebug).Checked = checked;
    });
    btnDefaultPreProg = new QPushButton(QStringLiteral("&Set Default"), this);
    btnDefaultPreProg->setObjectName(QStringLiteral("btnDefaultPreProg"));
    connect(btnDefaultPreProg, &QPushButton::clicked, this, [this] {
        m_editor.btnDefaultPreProgClick();
        // The handler changes the editor's side, so the controls must be reloaded to show the
        // defaults.
        Refresh();
    });
    auto *foot = new QHBoxLayout;
    foot->addWidget(chDebug);
    foot->addStretch(1);
    foot->addWidget(btnDefaultPreProg);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(foot);
    layout->addStretch(1);
    Refresh();
}

QSpinBox *TPreProgDebugPage::delayEdit(TEditorControl name)
{
    auto *edit = new QSpinBox(this);
    edit->setObjectName(name);
    const TSettingEntry &entry = m_editor.S(name);
    // The range is set before the signal is connected. With a minimum of 5, the box's initial 0
    // would be raised to 5 and reported, and a connected handler would write that into the entry.
    edit->setRange(int(entry.Minimum), int(entry.Maximum));
    connect(edit, &QSpinBox::valueChanged, this, [this, name](int value) {
        if (m_refreshing)
            return;
        // The value is stored first, because PreprogrammingChange receives only the control's
        // name.
        m_editor.S(name).SetValue(value);
        m_editor.PreprogrammingChange(name);
    });
    return edit;
}

THexEdit *TPreProgDebugPage::wordEdit(TEditorControl name)
{
    auto *edit = new THexEdit(this);
    edit->setObjectName(name);
    edit->SetDigits(4);
    edit->SetViewAsHex(true);
    const TSettingEntry &entry = m_editor.S(name);
    edit->SetMinValue(qint64(entry.Minimum));
    edit->SetMaxValue(qint64(entry.Maximum));
    connect(edit, &THexEdit::OnValueChange, this, [this, name, edit] {
        // The word passes through a double, which holds whole numbers of this size exactly: FFFF
        // is stored as 65535 without loss.
        m_editor.S(name).SetValue(double(edit->IntValue()));
        m_editor.PreprogrammingChange(name);
    });
    return edit;
}

void TPreProgDebugPage::Refresh()
{
    // While the flag is set, the spin boxes may round or clamp without changing the entries. A
    // delay of 12.7 shows as 12, and the entry keeps 12.7.
    m_refreshing = true;
    const auto value = [this](TEditorControl name) { return m_editor.S(name).Value; };
    SpiActivateDelay->setValue(int(value(ectl::SpiActivateDelay)));
    InitialSpiStatus->SetIntValue(qint64(value(ectl::InitialSpiStatus)));
    for (int i = 0; i < int(kCycleDelays.size()); ++i) {
        CycleDelay[i]->setValue(int(value(ControlAt(kCycleDelays, i))));
        OutputState[i]->SetIntValue(qint64(value(ControlAt(kOutputStates, i))));
    }
    chDebug->setChecked(m_editor.S(ectl::chDebug).Checked);
    m_refreshing = false;
}
