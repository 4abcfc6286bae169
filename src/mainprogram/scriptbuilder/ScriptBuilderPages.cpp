/*
 * Builds the task pages out of the builder's settings entries and ties each widget to its entry in
 * both directions. Make collects the controls that PageOf assigns to a page, and control creates
 * each widget, connects its input and registers through bind how it is shown. Input is written to
 * the entry and, except for the two script memos, goes on to change, which runs the builder's
 * rules and then the changed callback. Refresh goes the other way and sets m_refreshing so that
 * showing a value is not taken for input. Lists and Extras must be set before Make for a page to
 * receive their widgets.
 */
#include "mainprogram/scriptbuilder/ScriptBuilderPages.h"

#include "Common/scriptbuilder/ScriptBuilder.h"
#include "Common/scriptbuilder/ScriptBuilderSettings.h"
#include "components/widgets/ColMemo.h"
#include "components/widgets/MaskUnlessFocused.h"
#include "mainprogram/core/MainSuite.h"
#include "mainprogram/fuses/FuseFrame.h"
#include "mainprogram/scriptbuilder/ProgSigFrame.h"
#include "mainprogram/scriptbuilder/ScriptBuilderListPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The sections each page lays out; the connection page shares its section
// with the barcode and signature pages, which take their entries by name.
struct TPageSections {
    TBuilderControl Page;
    QStringList Sections;
};

const QList<TPageSections> &pageSections()
{
    // The section texts are compared exactly with those of the entries, so their spelling is a key
    // and not a label. An entry whose section is missing here gets no page unless kPlaced or the
    // name test in PageOf finds one.
    static const QList<TPageSections> table = {
        {sbctl::tsBase, {"Base Project", "Title"}},
        {sbctl::tsDatabase, {"DB"}},
        {sbctl::tsMap, {"Map File"}},
        {sbctl::tsConnection, {"Connection"}},
        {sbctl::tsMUXOptions, {"MUX Options"}},
        {sbctl::tsGetSerialNumber, {"Serial Number"}},
        {sbctl::tsCheckSignature, {"Check JTAG ID"}},
        {sbctl::tsChipErase, {"Chip Erase"}},
        {sbctl::tsChipErase2, {"Chip Erase 2"}},
        {sbctl::tsSpecialOptions, {"Calibration Byte"}},
        {sbctl::tsPowerCycle1, {"Power Cycle 1", "Check Signature 1", "Check JTAG ID 1"}},
        {sbctl::tsPowerCycle2, {"Power Cycle 2", "Check Signature 2", "Check JTAG ID 2"}},
        {sbctl::tsPowerCycle3, {"Power Cycle 3", "Check Signature 3", "Check JTAG ID 3"}},
        {sbctl::tsPowerCycle4, {"Power Cycle 4", "Check Signature 4", "Check JTAG ID 4"}},
        {sbctl::tsPowerCycle5, {"Power Cycle 5", "Check Signature 5", "Check JTAG ID 5"}},
        {sbctl::tsFuseVerify, {"Fuse Verify"}},
        {sbctl::tsPreLockFuseVerify, {"Pre-Lock Fuse Verify"}},
        {sbctl::tsValidateReadData, {"Validate Read"}},
        {sbctl::tsInsertScript, {"Insert Script"}},
        {sbctl::tsAutoProg, {"AutoProg 1"}},
        {sbctl::tsAutoProg2, {"AutoProg 2"}},
        {sbctl::tsAutoProg3, {"AutoProg 3"}},
        {sbctl::tsRunTarget, {"Run Target"}},
        {sbctl::tsFuseRead, {"Fuse Read"}},
        {sbctl::tsAccessLockedDevice, {"Lock Device"}},
        {sbctl::tsFlashChecksum, {"Flash CRC"}},
        {sbctl::tsEepromChecksum, {"Eeprom CRC"}},
        {sbctl::tsCustomExe, {"Custom Console"}},
        {sbctl::tsZebra, {"Zebra Printer"}},
        {sbctl::tsCustom, {"Custom Commnds"}},
        {sbctl::tsSuccessMessage, {"Success Message"}},
    };
    return table;
}

// take, run only for an edit the user typed into since it was last shown,
// with a text it would also give up on leaving it (a masked edit's whole).
std::function<bool()> pendingOnly(QLineEdit *edit, std::function<bool()> take)
{
    // Setting a text from code clears isModified, so an edit stops being pending once a refresh
    // has shown its stored value. take comes last because it has effects: it runs only when the
    // other tests have passed.
    return [edit, take = std::move(take)] {
        return edit->isModified() && !edit->isReadOnly() && edit->hasAcceptableInput() && take();
    };
}

QString sectionOf(const TScriptBuilder &state, TBuilderControl name)
{
    // A radio button takes its section from the definition of its group; its own entry is not
    // consulted.
    if (const TRadioGroupDef *group = RadioGroupOf(name))
        return QLatin1String(group->Section);
    return state.S(name).Section;
}

// Controls that store nothing, or nothing under their page's section, and
// the page they sit on: the Base Project page's target panel and the
// unstored boxes of other pages.
struct TPlacedControl {
    TBuilderControl Name;
    TBuilderControl Page;
};
constexpr TPlacedControl kPlaced[] = {
    {sbctl::edBaseProject, sbctl::tsBase},
    {sbctl::edProjName, sbctl::tsBase},
    {sbctl::edProjVersion, sbctl::tsBase},
    {sbctl::edUniqueId, sbctl::tsBase},
    {sbctl::edAuthor, sbctl::tsBase},
    {sbctl::dtCreationDate, sbctl::tsBase},
    {sbctl::edSignature1, sbctl::tsBase},
    {sbctl::edSignature2, sbctl::tsBase},
    {sbctl::edSignature3, sbctl::tsBase},
    {sbctl::edCollection, sbctl::tsBase},
    {sbctl::chTargetPoweredByZeno, sbctl::tsBase},
    {sbctl::edManufacturer, sbctl::tsBase},
    {sbctl::edFamily, sbctl::tsBase},
    {sbctl::edName, sbctl::tsBase},
    {sbctl::edFlashSize, sbctl::tsBase},
    {sbctl::edEepromSize, sbctl::tsBase},
    {sbctl::edFlashAlign, sbctl::tsBase},
    {sbctl::edBarcodePreview, sbctl::tsBarcode},
    {sbctl::heJTAGID1, sbctl::tsPowerCycle1},
    {sbctl::heJTAGID2, sbctl::tsPowerCycle2},
    {sbctl::heJTAGID3, sbctl::tsPowerCycle3},
    {sbctl::heJTAGID4, sbctl::tsPowerCycle4},
    {sbctl::heJTAGID5, sbctl::tsPowerCycle5},
    {sbctl::coValidateRead, sbctl::tsValidateReadData},
    {sbctl::edOscCalAddress1, sbctl::tsSpecialOptions},
    {sbctl::cbOscillatorFrequencies, sbctl::tsSpecialOptions},
    // The Sigma options sit where they act: the extra signature checks with
    // the base project, the key pair with the connection; the base project by
    // signature beside its signature map.
    {sbctl::chSigmaDebug, sbctl::tsBase},
    {sbctl::chGenerateS2KeyPair, sbctl::tsConnection},
    {sbctl::chSetBaseProjBySig, sbctl::tsCheckSignature},
};

} // namespace

TScriptBuilderPages::TScriptBuilderPages(TScriptBuilder &state, TSignatureChoosers &choosers,
                                         std::function<void()> changed)
    : m_state(state), m_changed(std::move(changed)), m_choosers(choosers)
{
}

TScriptBuilderPages::~TScriptBuilderPages() = default;

QString TScriptBuilderPages::CaptionOf(const TScriptBuilder &state, TBuilderControl name)
{
    return state.S(name).Caption;
}

std::optional<TBuilderControl> TScriptBuilderPages::PageOf(const TScriptBuilder &state, TBuilderControl name)
{
    const TSettingEntry &entry = state.S(name);
    // These kinds are not input fields, so they are turned away before any placement is looked up.
    if (entry.Kind == TSettingKind::Page || entry.Kind == TSettingKind::Panel || entry.Kind == TSettingKind::Action)
        return std::nullopt;
    // Looked up before the section, so a row in kPlaced wins over it: chGenerateS2KeyPair lands on
    // tsConnection whatever section its entry names.
    if (const auto placed = std::ranges::find(kPlaced, name, &TPlacedControl::Name); placed != std::end(kPlaced))
        return placed->Page;
    const QString section = sectionOf(state, name);
    if (section.isEmpty())
        return std::nullopt;
    // Barcode is tested first, so a name holding both words goes to the barcode page. A name with
    // neither falls through to the table and ends on tsConnection.
    if (section == QLatin1String("Connection")) {
        const QString text = name;
        if (text.contains(QLatin1String("Barcode")))
            return sbctl::tsBarcode;
        if (text.contains(QLatin1String("Signature")))
            return sbctl::tsCheckSignature;
    }
    for (const TPageSections &row : pageSections())
        if (row.Sections.contains(section))
            return row.Page;
    return std::nullopt;
}

// Returns a scroll area without a parent, named after the page; the caller has to place it. The
// widgets show their entries' state only after the next Refresh, since bind merely registers them.
QWidget *TScriptBuilderPages::Make(TBuilderControl page)
{
    auto *inner = new QWidget;
    auto *layout = new QVBoxLayout(inner);
    auto *pageForm = new QFormLayout;
    layout->addLayout(pageForm);
    // A group's box takes the place of its first control; the rules show and
    // enable the box through its panel row.
    QMap<QString, QFormLayout *> groups;
    // A control without a group known to the builder goes straight into the page's form.
    auto formOf = [&](TBuilderControl name) -> QFormLayout * {
        const std::optional<TBuilderControl> group = m_state.Controls.Find(m_state.S(name).Group);
        if (!group)
            return pageForm;
        // Later controls of the same group reuse the form, so the box is made once, where the
        // first of them stands.
        if (QFormLayout *form = groups.value(*group))
            return form;
        auto *box = new QGroupBox(CaptionOf(m_state, *group));
        pageForm->addRow(box);
        // The lambda outlives this call, so it copies the group's name; a reference to the local
        // would dangle.
        bind(box, *group, [this, box, group = *group] { box->setTitle(CaptionOf(m_state, group)); });
        return groups[*group] = new QFormLayout(box);
    };
    // The fields appear in the order in which the builder lists its controls, so reordering that
    // list reorders the pages.
    for (TBuilderControl name : m_state.Controls.names()) {
        if (PageOf(m_state, name) != page)
            continue;
        QFormLayout *form = formOf(name);
        QWidget *widget = control(name);
        const TSettingKind kind = m_state.S(name).Kind;
        // Check boxes and radio buttons carry their caption themselves; the other kinds need a
        // label beside them.
        if (kind == TSettingKind::Check || kind == TSettingKind::Radio) {
            form->addRow(widget);
        } else {
            auto *label = new QLabel(CaptionOf(m_state, name));
            label->setBuddy(widget);
            form->addRow(label, widget);
            // The label follows its control's caption and state; the name stays the control's.
            m_bound.append({label, name, [this, label, name] { label->setText(CaptionOf(m_state, name)); }});
        }
    }
    // A frame the builder does not have is null and adds nothing to the page.
    auto frameOn = [&](TFuseFrame *fuses) {
        if (fuses)
            layout->addWidget(new TfFuseFrame(*fuses));
    };
    if (page == sbctl::tsPreFuseBytes)
        frameOn(m_state.fFusePreErase);
    else if (page == sbctl::tsPreLock)
        frameOn(m_state.fFusePreLock);
    else if (page == sbctl::tsLockBytes)
        frameOn(m_state.fFuseLockBytes);
    else if (page == sbctl::tsAutoProg && m_state.fProgSigFrame)
        layout->addWidget(m_sigFrames.emplace_back(new TfProgSigFrame(*m_state.fProgSigFrame, m_choosers)));
    else if (page == sbctl::tsCheckSignature && m_state.fBaseProgSigFrame)
        layout->addWidget(m_sigFrames.emplace_back(new TfProgSigFrame(*m_state.fBaseProgSigFrame, m_choosers)));
    if (Lists)
        Lists->Make(page, layout);
    if (Extras)
        Extras(page, layout);
    // This stretch has factor 0, so a list view added with factor 1 takes the spare height. On a
    // page without one, the stretch pushes the form to the top.
    layout->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setObjectName(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of inner and deletes it with itself.
    scroll->setWidget(inner);
    return scroll;
}

QWidget *TScriptBuilderPages::control(TBuilderControl name)
{
    // This reference is used only while the widget is being made. The handlers capture the name
    // and look the entry up again at each call, so they do not depend on the entry staying at the
    // same address.
    TSettingEntry &entry = m_state.S(name);
    if (name == sbctl::memScript) {
        // The custom commands, coloured as the script editor colours them.
        auto *memo = new TColorMemo;
        memo->setTabChangesFocus(true);
        TVextron::SetHighlightList(memo->ColorRules());
        // Stores at each change of the text, so the memo needs no entry in m_commits. It does not
        // go through change, which spares the window a full refresh per keystroke. An empty memo
        // is stored as one empty line, which joins back to an empty text.
        QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [this, memo] {
            if (m_refreshing)
                return;
            m_state.S(sbctl::memScript).Items = memo->toPlainText().split(u'\n');
            m_state.SetCustomCommands(m_state.S(sbctl::memScript).Items);
        });
        bind(memo, name, [this, memo] {
            const QString text = m_state.S(sbctl::memScript).Items.join(u'\n');
            // Replaced only when different, because setPlainText moves the cursor to the start and
            // drops the undo history.
            if (memo->toPlainText() != text)
                memo->setPlainText(text);
        });
        return memo;
    }
    if (name == sbctl::memScriptMessage) {
        auto *memo = new QPlainTextEdit;
        memo->setTabChangesFocus(true);
        // Like the command memo, this stores while the user types and leaves the changed callback
        // out.
        QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [this, memo] {
            if (m_refreshing)
                return;
            m_state.S(sbctl::memScriptMessage).Text = memo->toPlainText();
            m_state.SetSuccessMessage(memo->toPlainText());
        });
        bind(memo, name, [this, memo] {
            if (memo->toPlainText() != m_state.S(sbctl::memScriptMessage).Text)
                memo->setPlainText(m_state.S(sbctl::memScriptMessage).Text);
        });
        return memo;
    }
    switch (entry.Kind) {
    case TSettingKind::Check: {
        auto *box = new QCheckBox(CaptionOf(m_state, name));
        QObject::connect(box, &QCheckBox::toggled, box, [this, name](bool on) {
            // The entry is written before change runs, because the builder's rules read the new
            // value from it.
            m_state.S(name).Checked = on;
            change(name);
        });
        bind(box, name, [this, box, name] {
            box->setText(CaptionOf(m_state, name));
            box->setChecked(m_state.S(name).Checked);
        });
        return box;
    }
    case TSettingKind::Radio: {
        auto *radio = new QRadioButton(CaptionOf(m_state, name));
        // Qt would otherwise make all radios with the same parent exclude each other. Here the
        // group definition decides which ones belong together, and a page's form may hold more
        // than one group.
        radio->setAutoExclusive(false);
        QObject::connect(radio, &QRadioButton::clicked, radio, [this, name] {
            // The whole group is cleared first and the clicked one set after, so exactly one stays
            // ticked. With three radios and a click on the second, the entries go to false, false,
            // false and then false, true, false. The clicked one is set to true even if the click
            // has just unticked the widget.
            if (const TRadioGroupDef *group = RadioGroupOf(name))
                for (TBuilderControl other : group->Radios)
                    m_state.S(other).Checked = false;
            m_state.S(name).Checked = true;
            change(name);
        });
        bind(radio, name, [this, radio, name] {
            radio->setText(CaptionOf(m_state, name));
            radio->setChecked(m_state.S(name).Checked);
        });
        return radio;
    }
    case TSettingKind::Spin: {
        auto *spin = new QSpinBox;
        QObject::connect(spin, &QSpinBox::valueChanged, spin, [this, name](int value) {
            m_state.S(name).SetValue(value);
            change(name);
        });
        bind(spin, name, [this, spin, name] {
            const TSettingEntry &e = m_state.S(name);
            // The range must be set before the value, as a spin box cuts values to its current
            // range: with Qt's default of 0 to 99, a stored 250 would show as 99. Equal limits,
            // such as 0 and 0, count as no limit and give the wide range.
            if (e.Maximum > e.Minimum)
                spin->setRange(int(e.Minimum), int(e.Maximum));
            else
                spin->setRange(-1000000000, 1000000000);
            spin->setValue(int(e.Value));
        });
        return spin;
    }
    case TSettingKind::Combo: {
        auto *combo = new QComboBox;
        // A list whose text is stored also takes a text of the user's own.
        if (entry.StoreAs == TStoreAs::Text) {
            combo->setEditable(true);
            // Without this, Enter would add the typed text to the widget's list, which would then
            // differ from the entry's Items.
            combo->setInsertPolicy(QComboBox::NoInsert);
            auto takeText = [this, combo, name] {
                TSettingEntry &e = m_state.S(name);
                // Picking from the list and then leaving the field can run this twice. The second
                // call finds the text already stored and does not run the rules again.
                if (combo->currentText() == e.Text)
                    return false;
                e.Text = combo->currentText();
                // A text of the user's own is not in the list and gives -1: with Items A and B,
                // typing C stores the text C and index -1.
                e.ItemIndex = int(e.Items.indexOf(e.Text));
                change(name);
                return true;
            };
            QObject::connect(combo, &QComboBox::textActivated, combo, takeText);
            QObject::connect(combo->lineEdit(), &QLineEdit::editingFinished, combo, takeText);
            m_commits.append(pendingOnly(combo->lineEdit(), takeText));
        } else {
            QObject::connect(combo, &QComboBox::activated, combo, [this, name](int index) {
                // activated comes only from a choice by the user, so filling the list from code
                // does not reach this.
                m_state.S(name).Select(index);
                change(name);
            });
        }
        bind(combo, name, [this, combo, name] {
            const TSettingEntry &e = m_state.S(name);
            // The order matters: clearing, filling and selecting an index all overwrite the text
            // of an editable list, and index -1 empties it. The stored text is therefore put in
            // last.
            combo->clear();
            combo->addItems(e.Items);
            combo->setCurrentIndex(e.ItemIndex);
            if (combo->isEditable())
                combo->setEditText(e.Text);
        });
        return combo;
    }
    case TSettingKind::Hex: {
        auto *hex = new QLineEdit;
        // The second calibration address follows the first: shown, not typed.
        hex->setReadOnly(name == sbctl::edOscCalAddress1);
        // A text that is no number is put back; one that is takes its place.
        auto takeNumber = [this, hex, name] {
            bool ok = false;
            // The text is read as hexadecimal, and an empty one fails. With 31 stored and four
            // digits shown as 001F, typing 1F gives the same number but not the same text, so it
            // still counts as a change and the padded form is shown again.
            const qint64 value = hex->text().toLongLong(&ok, 16);
            if (!ok || (value == m_state.S(name).Number && hex->text() == shownHex(name)))
                return false;
            m_state.S(name).SetNumber(value);
            change(name);
            return true;
        };
        // False means a bad or an unchanged text; showing the stored number again suits both.
        // CommitTypedText calls takeNumber directly, so a bad text is passed over there without a
        // refresh.
        QObject::connect(hex, &QLineEdit::editingFinished, hex, [this, takeNumber] {
            if (!takeNumber())
                Refresh();
        });
        m_commits.append(pendingOnly(hex, takeNumber));
        bind(hex, name, [this, hex, name] { hex->setText(shownHex(name)); });
        return hex;
    }
    default: {
        auto *edit = new QLineEdit;
        edit->setInputMask(entry.Mask);
        // Texts without a key of their own, and those only a picker fills, are shown, not edited.
        edit->setReadOnly(!m_state.TakesTypedText(name));
        if (name == sbctl::heLockPassword)
            new TMaskUnlessFocused(edit);
        // A read-only edit stores nothing, whoever calls this. Returning false for an unchanged
        // text keeps a mere pass through the field from running the rules and refreshing the
        // window.
        auto takeText = [this, edit, name] {
            if (edit->isReadOnly() || edit->text() == m_state.S(name).Text)
                return false;
            m_state.S(name).Text = edit->text();
            change(name);
            return true;
        };
        QObject::connect(edit, &QLineEdit::editingFinished, edit, takeText);
        m_commits.append(pendingOnly(edit, takeText));
        bind(edit, name, [this, edit, name] { edit->setText(m_state.S(name).Text); });
        return edit;
    }
    }
}

void TScriptBuilderPages::bind(QWidget *widget, TBuilderControl name, std::function<void()> show)
{
    // A widget that already has a name keeps it; otherwise it can be found under the name of its
    // control.
    if (widget->objectName().isEmpty())
        widget->setObjectName(name);
    m_bound.append({widget, name, std::move(show)});
}

void TScriptBuilderPages::change(TBuilderControl name)
{
    if (m_refreshing)
        return;
    // The rules run before the callback, so the window is redrawn from the state they leave.
    // During a commit the callback is held back and CommitTypedText makes it once at the end.
    m_state.edChange(name);
    if (!m_committing)
        m_changed();
}

QString TScriptBuilderPages::shownHex(TBuilderControl name) const
{
    const TSettingEntry &e = m_state.S(name);
    // Padded with zeros to the entry's digit count but not cut: with four digits, 26 gives 001A
    // and 74565 gives 12345.
    return QString::number(e.Number, 16).toUpper().rightJustified(e.Digits, u'0');
}

bool TScriptBuilderPages::CommitTypedText()
{
    // The window is refreshed once, after every edit has stored its text:
    // a refresh in between would put the stored texts back into the others.
    bool changed = false;
    m_committing = true;
    // The compound assignment runs each commit even after one has returned true; a
    // short-circuiting "or" would skip the remaining edits and lose their text.
    for (const auto &commit : m_commits)
        changed |= commit();
    m_committing = false;
    if (changed)
        m_changed();
    return changed;
}

void TScriptBuilderPages::Refresh()
{
    // Stays set until the lists are refreshed too, so that change ignores whatever the widgets
    // report in between.
    m_refreshing = true;
    // The widgets are used without a null test, so the pages made here must live for as long as
    // Refresh can be called.
    for (const TBound &bound : m_bound) {
        const TSettingEntry &entry = m_state.S(bound.Name);
        // The former blocking state is kept and put back, so a widget that was already silenced
        // for another reason stays so.
        const bool blocked = bound.Widget->blockSignals(true);
        if (bound.Show)
            bound.Show();
        bound.Widget->setVisible(entry.Shown);
        // A read-only project disables the bound widgets, group boxes and labels included,
        // whatever their entries say.
        bound.Widget->setEnabled(entry.Enabled && !m_state.FReadOnly);
        bound.Widget->blockSignals(blocked);
    }
    // The signature frames follow the rules that enable them.
    for (TfProgSigFrame *frame : m_sigFrames)
        frame->SetIsEnabled(frame->List().IsEnabled);
    if (Lists)
        Lists->Refresh();
    m_refreshing = false;
}
