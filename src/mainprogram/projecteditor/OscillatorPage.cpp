/*
 * Builds a project editor page whose inputs stand for named settings entries, and registers the
 * function that makes it. User edits travel through callbacks into the editor, while refreshing
 * brings the editor's entries back into the widgets. Closures appended to Extras handle the parts
 * that need their own conversion: the hexadecimal addresses, the explanatory memo and the switch
 * between the two device layouts. The callbacks hold the editor by reference, so it has to outlive
 * the page.
 */
#include "mainprogram/projecteditor/OscillatorPage.h"

#include "Common/project/TargetClockMode.h"
#include "Common/project/ZenoFrame.h"
#include "mainprogram/fuses/TargetClockModeFrame.h"
#include "mainprogram/projecteditor/EditorPageBinder.h"
#include "mainprogram/projecteditor/EditorPageRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>

namespace {

TEditorPageRegistry::TPage oscillatorPage(TZenoFrame &editor)
{
    auto *page = new TBoundPage(editor);
    page->setObjectName(QStringLiteral("panOscillatorPage"));
    const auto click = [&editor](const QString &name) { editor.radOscillatorClick(name); };
    // Each radio button is bound together with the full list of its alternatives. Two separate
    // lists keep the oscillator source independent of the place for the calibration byte.
    constexpr std::array source{ectl::radExternalOscillator, ectl::radInternalOscillator};
    constexpr std::array calibrationTarget{ectl::radOscCalFlash, ectl::radOscCalEeprom};

    auto *normal = new QWidget;
    normal->setObjectName(QStringLiteral("panOscillator"));
    auto *grid = new QGridLayout(normal);
    grid->addWidget(page->Bind.Choice(ectl::radExternalOscillator, source, click), 0, 0);
    grid->addWidget(page->Label(ectl::labTargetOscFreq), 0, 1);
    // Two entries, an edit and a spin box, share this one grid cell. Changes are passed on with
    // the control's name, and entering the edit has its own handler.
    grid->addWidget(OverlaidBox(page, ectl::edTargetFreq, ectl::spTargetOscillatorFreq, 0,
                                [&editor](const QString &name) { editor.SPISettingChange(name); },
                                [&editor] { editor.edTargetFreqEnter(); }),
                    0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Minimum:")), 1, 1);
    grid->addWidget(page->Bind.Text(ectl::edMinOsc), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Maximum:")), 2, 1);
    grid->addWidget(page->Bind.Text(ectl::edMaxOsc), 2, 2);
    grid->addWidget(page->Bind.Choice(ectl::radInternalOscillator, source, click), 3, 0);
    grid->addWidget(page->Label(ectl::labInternalRCFreq), 3, 1);
    grid->addWidget(page->Bind.Combo(ectl::cbOscillatorFrequencies, click), 3, 2);
    grid->addWidget(page->Bind.Check(ectl::chWriteCalibrationByte, click), 4, 0);
    auto *where = new QHBoxLayout;
    for (const TEditorControl target : calibrationTarget)
        where->addWidget(page->Bind.Choice(target, calibrationTarget, click));
    where->addStretch();
    grid->addLayout(where, 4, 1, 1, 2);
    // The calibration addresses are shown in hexadecimal.
    auto *address0 = new QLineEdit;
    page->Bind.Follow(address0, ectl::edOscCalAddress0);
    auto *address1 = new QLineEdit;
    address1->setReadOnly(true);
    page->Bind.Follow(address1, ectl::edOscCalAddress1);
    // The entries hold plain numbers, so they are formatted here: 255 becomes "0x00FF". Padding
    // only fills up to four digits and never cuts, so 0x12345 stays "0x12345".
    page->Extras << [&editor, address0, address1] {
        const auto hex = [&editor](TEditorControl name) {
            return QStringLiteral("0x") + QString::number(editor.S(name).Number, 16).toUpper().rightJustified(4, u'0');
        };
        address0->setText(hex(ectl::edOscCalAddress0));
        address1->setText(hex(ectl::edOscCalAddress1));
    };
    // editingFinished comes on Return or loss of focus, so a half-typed address is not stored at
    // each key. Base 16 accepts the text with or without its prefix: "0x1F" and "1F" both give 31,
    // and "10" gives 16.
    QObject::connect(address0, &QLineEdit::editingFinished, page, [page, address0] {
        bool ok = false;
        const qint64 value = address0->text().trimmed().toLongLong(&ok, 16);
        // Text that is empty or not hexadecimal leaves ok false, and the stored address keeps its
        // old number. The click handler runs in both cases, after any new number is in the entry.
        page->Bind.Act([page, ok, value] {
            if (ok)
                page->Editor.S(ectl::edOscCalAddress0).SetNumber(value);
            page->Editor.radOscillatorClick(ectl::edOscCalAddress0);
        });
    });
    grid->addWidget(page->Label(ectl::labOscCal0), 5, 1);
    grid->addWidget(address0, 5, 2);
    grid->addWidget(page->Label(ectl::labOscCal1), 6, 1);
    grid->addWidget(address1, 6, 2);
    grid->addWidget(page->SuiteButton(ectl::btnReadOscCal, QStringLiteral("Read Calibration Byte")), 7, 2);

    QGroupBox *op4 = page->Group(ectl::grOP4);
    auto *op4Layout = new QVBoxLayout(op4);
    op4Layout->addWidget(page->Bind.Combo(ectl::cbOP4, click));
    auto *note = new QLabel(QStringLiteral("To enable OP4 Clock,  select 'SCK2_IN' followed by 'SCK2_EN' in Pre-Program "
                                           "State Machine"));
    note->setWordWrap(true);
    op4Layout->addWidget(note);

    auto *arm = new QWidget;
    page->Bind.Follow(arm, ectl::panSAM7);
    // The widget works on the editor's own clock mode object, which must exist before this page is
    // built.
    auto *mode = new TfTargetClockMode(*editor.TargetClockFrame);
    // The sender belongs to the editor, not to the page. Passing page as the context ends the
    // connection when the page is destroyed, so the captured pointer is not used afterwards.
    QObject::connect(editor.TargetClockFrame, &TTargetClockMode::OnClockModeChange, page,
                     [page] { page->Bind.Act([page] { page->Editor.cbTargetClockModeChange(); }); });
    auto *armGrid = new QGridLayout(arm);
    armGrid->addWidget(mode, 0, 0, 1, 3);
    armGrid->addWidget(page->Label(ectl::labTargetFreq), 1, 0);
    armGrid->addWidget(OverlaidBox(page, ectl::edSAM7TargetFreq, ectl::spSAM7TargetFreq, 0,
                                   [&editor](const QString &) { editor.spSAM7TargetFreqChange(); },
                                   [&editor] { editor.edSAM7TargetFreqEnter(); }),
                       1, 1);
    armGrid->addWidget(page->Bind.Text(ectl::edSAM7TargetFreqSI), 1, 2);
    armGrid->addWidget(page->Label(ectl::labMinTargetFreq), 2, 0);
    armGrid->addWidget(page->Bind.Text(ectl::edMinTargetFreq), 2, 1);
    armGrid->addWidget(page->Label(ectl::labMaxTargetFreq), 3, 0);
    armGrid->addWidget(page->Bind.Text(ectl::edMaxTargetFreq), 3, 1);
    auto *memo = new QPlainTextEdit;
    memo->setObjectName(ectl::memTargetClock);
    memo->setReadOnly(true);
    armGrid->addWidget(memo, 4, 0, 1, 3);
    page->Extras << [&editor, memo, normal, op4] {
        // The memo is rewritten only when its text differs, because setPlainText resets the cursor
        // and the undo history even for equal text.
        const QString text = editor.S(ectl::memTargetClock).Text;
        if (memo->toPlainText() != text)
            memo->setPlainText(text);
        // The panSAM7 entry chooses the layout. When it is shown, both the normal panel and the
        // OP4 group are hidden; when it is not, the normal panel appears and the OP4 group still
        // depends on its own entry.
        const bool armDevice = editor.S(ectl::panSAM7).Shown;
        normal->setVisible(!armDevice);
        op4->setVisible(!armDevice && editor.S(ectl::grOP4).Shown);
    };

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(page->Button(QStringLiteral("btnDefaultTargetOsc"), QStringLiteral("&Set Default"),
                                    [&editor] { editor.btnDefaultTargetOscClick(); }));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(normal);
    layout->addWidget(op4);
    layout->addWidget(arm, 1);
    layout->addStretch();
    layout->addLayout(buttons);
    // The first refresh comes after all bindings and Extras are in place, so the page starts out
    // with the editor's current entries.
    page->Refresh();
    return {page, [page] { page->Refresh(); }};
}

} // namespace

void RegisterOscillatorPage(TEditorPageRegistry &registry)
{
    // The builder itself is registered, not a finished page; it receives its editor when it is
    // called.
    registry.Register(ectl::tsTargetOscillator, oscillatorPage);
}
