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

namespace {

TEditorPageRegistry::TPage oscillatorPage(TZenoFrame &editor)
{
    auto *page = new TBoundPage(editor);
    page->setObjectName(QStringLiteral("panOscillatorPage"));
    const auto click = [&editor](const QString &name) { editor.radOscillatorClick(name); };
    const auto radio = [&editor](const char *other) {
        return [&editor, other](const QString &name) {
            editor.S(QLatin1String(other)).Checked = false;
            editor.radOscillatorClick(name);
        };
    };

    auto *normal = new QWidget;
    normal->setObjectName(QStringLiteral("panOscillator"));
    auto *grid = new QGridLayout(normal);
    grid->addWidget(page->Bind.Radio("radExternalOscillator", QStringLiteral("External Oscillator"),
                                     radio("radInternalOscillator")),
                    0, 0);
    grid->addWidget(page->Label("labTargetOscFreq", QStringLiteral("Frequency:")), 0, 1);
    grid->addWidget(OverlaidBox(page, "edTargetFreq", "spTargetOscillatorFreq", 0,
                                [&editor](const QString &name) { editor.SPISettingChange(name); },
                                [&editor] { editor.edTargetFreqEnter(); }),
                    0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Minimum:")), 1, 1);
    grid->addWidget(page->Bind.Text("edMinOsc"), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Maximum:")), 2, 1);
    grid->addWidget(page->Bind.Text("edMaxOsc"), 2, 2);
    grid->addWidget(page->Bind.Radio("radInternalOscillator", QStringLiteral("Internal RC Oscillator"),
                                     radio("radExternalOscillator")),
                    3, 0);
    grid->addWidget(page->Label("labInternalRCFreq", QStringLiteral("Frequency:")), 3, 1);
    grid->addWidget(page->Bind.Combo("cbOscillatorFrequencies", click), 3, 2);
    grid->addWidget(page->Bind.Check("chWriteCalibrationByte", QStringLiteral("Write Calibration Byte to:"), click), 4, 0);
    auto *where = new QHBoxLayout;
    where->addWidget(page->Bind.Radio("radOscCalFlash", QStringLiteral("Flash"), radio("radOscCalEeprom")));
    where->addWidget(page->Bind.Radio("radOscCalEeprom", QStringLiteral("Eeprom"), radio("radOscCalFlash")));
    where->addStretch();
    grid->addLayout(where, 4, 1, 1, 2);
    // The calibration addresses are shown in hexadecimal.
    auto *address0 = new QLineEdit;
    page->Bind.Follow(address0, "edOscCalAddress0");
    auto *address1 = new QLineEdit;
    address1->setReadOnly(true);
    page->Bind.Follow(address1, "edOscCalAddress1");
    page->Extras << [&editor, address0, address1] {
        const auto hex = [&editor](const char *name) {
            return QStringLiteral("0x")
                + QString::number(editor.S(QLatin1String(name)).Number, 16).toUpper().rightJustified(4, u'0');
        };
        address0->setText(hex("edOscCalAddress0"));
        address1->setText(hex("edOscCalAddress1"));
    };
    QObject::connect(address0, &QLineEdit::editingFinished, page, [page, address0] {
        bool ok = false;
        const qint64 value = address0->text().trimmed().toLongLong(&ok, 16);
        page->Bind.Act([page, ok, value] {
            if (ok)
                page->Editor.S(ectl::edOscCalAddress0).SetNumber(value);
            page->Editor.radOscillatorClick(QStringLiteral("edOscCalAddress0"));
        });
    });
    grid->addWidget(page->Label("labOscCal0", QStringLiteral("Address 0:")), 5, 1);
    grid->addWidget(address0, 5, 2);
    grid->addWidget(page->Label("labOscCal1", QStringLiteral("Address 1:")), 6, 1);
    grid->addWidget(address1, 6, 2);
    QPushButton *read = page->Button("btnReadOscCal", QStringLiteral("Read Calibration Byte"), [] {});
    page->Bind.Follow(read, "btnReadOscCal");
    grid->addWidget(read, 7, 2);

    QGroupBox *op4 = page->Group("grOP4", QStringLiteral("Programmer OP4 Clock"));
    auto *op4Layout = new QVBoxLayout(op4);
    op4Layout->addWidget(page->Bind.Combo("cbOP4", click));
    auto *note = new QLabel(QStringLiteral("To enable OP4 Clock,  select 'SCK2_IN' followed by 'SCK2_EN' in Pre-Program "
                                           "State Machine"));
    note->setWordWrap(true);
    op4Layout->addWidget(note);

    auto *arm = new QWidget;
    page->Bind.Follow(arm, "panSAM7");
    auto *mode = new TfTargetClockMode(*editor.TargetClockFrame);
    QObject::connect(editor.TargetClockFrame, &TTargetClockMode::OnClockModeChange, page,
                     [page] { page->Bind.Act([page] { page->Editor.cbTargetClockModeChange(); }); });
    auto *armGrid = new QGridLayout(arm);
    armGrid->addWidget(mode, 0, 0, 1, 3);
    armGrid->addWidget(page->Label("labTargetFreq", QStringLiteral("Target Oscillator Frequency")), 1, 0);
    armGrid->addWidget(OverlaidBox(page, "edSAM7TargetFreq", "spSAM7TargetFreq", 0,
                                   [&editor](const QString &) { editor.spSAM7TargetFreqChange(); },
                                   [&editor] { editor.edSAM7TargetFreqEnter(); }),
                       1, 1);
    armGrid->addWidget(page->Bind.Text("edSAM7TargetFreqSI"), 1, 2);
    armGrid->addWidget(page->Label("labMinTargetFreq", QStringLiteral("Minimum:")), 2, 0);
    armGrid->addWidget(page->Bind.Text("edMinTargetFreq"), 2, 1);
    armGrid->addWidget(page->Label("labMaxTargetFreq", QStringLiteral("Maximum:")), 3, 0);
    armGrid->addWidget(page->Bind.Text("edMaxTargetFreq"), 3, 1);
    auto *memo = new QPlainTextEdit;
    memo->setObjectName(QStringLiteral("memTargetClock"));
    memo->setReadOnly(true);
    armGrid->addWidget(memo, 4, 0, 1, 3);
    page->Extras << [&editor, memo, normal, op4] {
        const QString text = editor.S(ectl::memTargetClock).Text;
        if (memo->toPlainText() != text)
            memo->setPlainText(text);
        const bool armDevice = editor.S(ectl::panSAM7).Shown;
        normal->setVisible(!armDevice);
        op4->setVisible(!armDevice && editor.S(ectl::grOP4).Shown);
    };

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(page->Button("btnDefaultTargetOsc", QStringLiteral("&Set Default"),
                                    [&editor] { editor.btnDefaultTargetOscClick(); }));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(normal);
    layout->addWidget(op4);
    layout->addWidget(arm, 1);
    layout->addStretch();
    layout->addLayout(buttons);
    page->Refresh();
    return {page, [page] { page->Refresh(); }};
}

} // namespace

void RegisterOscillatorPage(TEditorPageRegistry &registry)
{
    registry.Register(QStringLiteral("tsTargetOscillator"), oscillatorPage);
}
