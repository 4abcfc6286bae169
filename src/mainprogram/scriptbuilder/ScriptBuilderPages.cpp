#include "mainprogram/scriptbuilder/ScriptBuilderPages.h"

#include "Common/scriptbuilder/ScriptBuilder.h"
#include "Common/scriptbuilder/ScriptBuilderSettings.h"
#include "components/widgets/ColMemo.h"
#include "mainprogram/core/MainSuite.h"
#include "mainprogram/fuses/FuseFrame.h"
#include "mainprogram/scriptbuilder/ProgSigFrame.h"
#include "mainprogram/scriptbuilder/ScriptBuilderListPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The sections each page lays out; the connection page shares its section
// with the barcode and signature pages, which take their entries by name.
struct TPageSections {
    const char *Page;
    QStringList Sections;
};

const QList<TPageSections> &pageSections()
{
    static const QList<TPageSections> table = {
        {"tsBase", {"Base Project", "Title"}},
        {"tsDatabase", {"DB"}},
        {"tsMap", {"Map File"}},
        {"tsConnection", {"Connection"}},
        {"tsMUXOptions", {"MUX Options"}},
        {"tsGetSerialNumber", {"Serial Number"}},
        {"tsCheckSignature", {"Check Signature 1", "Check Signature 2", "Check Signature 3", "Check Signature 4",
                              "Check Signature 5", "Check JTAG ID", "Check JTAG ID 1", "Check JTAG ID 2",
                              "Check JTAG ID 3", "Check JTAG ID 4", "Check JTAG ID 5"}},
        {"tsChipErase", {"Chip Erase"}},
        {"tsChipErase2", {"Chip Erase 2"}},
        {"tsSpecialOptions", {"Calibration Byte", "Sigma"}},
        {"tsPowerCycle1", {"Power Cycle 1"}},
        {"tsPowerCycle2", {"Power Cycle 2"}},
        {"tsPowerCycle3", {"Power Cycle 3"}},
        {"tsPowerCycle4", {"Power Cycle 4"}},
        {"tsPowerCycle5", {"Power Cycle 5"}},
        {"tsFuseVerify", {"Fuse Verify"}},
        {"tsPreLockFuseVerify", {"Pre-Lock Fuse Verify"}},
        {"tsValidateReadData", {"Validate Read"}},
        {"tsInsertScript", {"Insert Script"}},
        {"tsAutoProg", {"AutoProg 1"}},
        {"tsAutoProg2", {"AutoProg 2"}},
        {"tsAutoProg3", {"AutoProg 3"}},
        {"tsRunTarget", {"Run Target"}},
        {"tsFuseRead", {"Fuse Read"}},
        {"tsAccessLockedDevice", {"Lock Device"}},
        {"tsFlashChecksum", {"Flash CRC"}},
        {"tsEepromChecksum", {"Eeprom CRC"}},
        {"tsCustomExe", {"Custom Console"}},
        {"tsZebra", {"Zebra Printer"}},
        {"tsCustom", {"Custom Commnds"}},
        {"tsSuccessMessage", {"Success Message"}},
    };
    return table;
}

QString sectionOf(const TScriptBuilder &state, const QString &name)
{
    if (const TRadioGroupDef *group = RadioGroupOf(name))
        return QLatin1String(group->Section);
    return state.S(name).Section;
}

// "radProgByName1" -> "Prog By Name1".
QString wordsOf(const QString &name)
{
    static const QRegularExpression prefix(QStringLiteral("^(rad|ch|ed|sp|he|co|lab|gr)"));
    QString rest = name;
    rest.remove(prefix);
    static const QRegularExpression split(QStringLiteral("(?<=[a-z0-9])(?=[A-Z])"));
    return rest.split(split).join(u' ');
}

} // namespace

TScriptBuilderPages::TScriptBuilderPages(TScriptBuilder &state, TSignatureChoosers &choosers,
                                         std::function<void()> changed)
    : m_state(state), m_changed(std::move(changed)), m_choosers(choosers)
{
}

TScriptBuilderPages::~TScriptBuilderPages() = default;

QString TScriptBuilderPages::CaptionOf(const TScriptBuilder &state, const QString &name)
{
    const TSettingEntry &entry = state.S(name);
    if (!entry.Caption.isEmpty())
        return entry.Caption;
    // The memos' keys say how they are stored, not what they hold.
    if (name == QLatin1String("memScript"))
        return QStringLiteral("Commands");
    if (entry.Kind != TSettingKind::Radio && !entry.Key.isEmpty())
        return entry.Key;
    return wordsOf(name);
}

QString TScriptBuilderPages::PageOf(const TScriptBuilder &state, const QString &name)
{
    const TSettingEntry &entry = state.S(name);
    if (entry.Kind == TSettingKind::Page || entry.Kind == TSettingKind::Panel || entry.Kind == TSettingKind::Action)
        return {};
    static const QStringList basePanel = {"edBaseProject", "edProjName", "edProjVersion", "edUniqueId",
                                          "edAuthor", "dtCreationDate", "edSignature1", "edSignature2",
                                          "edSignature3", "edCollection", "edManufacturer", "edFamily",
                                          "edName", "edFlashSize", "edEepromSize", "edFlashAlign"};
    if (basePanel.contains(name))
        return QStringLiteral("tsBase");
    const QString section = sectionOf(state, name);
    if (section.isEmpty())
        return {};
    if (section == QLatin1String("Connection")) {
        if (name.contains(QLatin1String("Barcode")))
            return QStringLiteral("tsBarcode");
        if (name.contains(QLatin1String("Signature")))
            return QStringLiteral("tsCheckSignature");
    }
    for (const TPageSections &row : pageSections())
        if (row.Sections.contains(section))
            return QLatin1String(row.Page);
    return {};
}

QWidget *TScriptBuilderPages::Make(const QString &page)
{
    auto *inner = new QWidget;
    auto *layout = new QVBoxLayout(inner);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    for (const QString &name : m_state.Controls.names()) {
        if (PageOf(m_state, name) != page)
            continue;
        QWidget *widget = control(name);
        const TSettingKind kind = m_state.S(name).Kind;
        if (kind == TSettingKind::Check || kind == TSettingKind::Radio) {
            form->addRow(widget);
        } else {
            auto *label = new QLabel(CaptionOf(m_state, name));
            label->setBuddy(widget);
            form->addRow(label, widget);
            bind(label, name, {});
        }
    }
    auto frameOn = [&](TFuseFrame *fuses) {
        if (fuses)
            layout->addWidget(new TfFuseFrame(*fuses));
    };
    if (page == QLatin1String("tsPreFuseBytes"))
        frameOn(m_state.fFusePreErase);
    else if (page == QLatin1String("tsPreLock"))
        frameOn(m_state.fFusePreLock);
    else if (page == QLatin1String("tsLockBytes"))
        frameOn(m_state.fFuseLockBytes);
    else if (page == QLatin1String("tsAutoProg") && m_state.fProgSigFrame)
        layout->addWidget(new TfProgSigFrame(*m_state.fProgSigFrame, m_choosers));
    else if (page == QLatin1String("tsCheckSignature") && m_state.fBaseProgSigFrame)
        layout->addWidget(new TfProgSigFrame(*m_state.fBaseProgSigFrame, m_choosers));
    if (Lists)
        Lists->Make(page, layout);
    if (Extras)
        Extras(page, layout);
    layout->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setObjectName(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(inner);
    return scroll;
}

QWidget *TScriptBuilderPages::control(const QString &name)
{
    TSettingEntry &entry = m_state.S(name);
    if (name == QLatin1String("memScript")) {
        // The custom commands, coloured as the script editor colours them.
        auto *memo = new TColorMemo;
        TVextron::SetHighlightList(memo->ColorRules());
        QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [this, memo] {
            if (m_refreshing)
                return;
            m_state.S(sbctl::memScript).Items = memo->toPlainText().split(u'\n');
            m_state.SetCustomCommands(m_state.S(sbctl::memScript).Items);
        });
        bind(memo, name, [this, memo] {
            const QString text = m_state.S(sbctl::memScript).Items.join(u'\n');
            if (memo->toPlainText() != text)
                memo->setPlainText(text);
        });
        return memo;
    }
    if (name == QLatin1String("memScriptMessage")) {
        auto *memo = new QPlainTextEdit;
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
            m_state.S(name).Checked = on;
            change(name);
        });
        bind(box, name, [this, box, name] { box->setChecked(m_state.S(name).Checked); });
        return box;
    }
    case TSettingKind::Radio: {
        auto *radio = new QRadioButton(CaptionOf(m_state, name));
        radio->setAutoExclusive(false);
        QObject::connect(radio, &QRadioButton::clicked, radio, [this, name] {
            if (const TRadioGroupDef *group = RadioGroupOf(name))
                for (const char *other : group->Radios)
                    if (other)
                        m_state.S(QLatin1String(other)).Checked = false;
            m_state.S(name).Checked = true;
            change(name);
        });
        bind(radio, name, [this, radio, name] { radio->setChecked(m_state.S(name).Checked); });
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
        QObject::connect(combo, &QComboBox::activated, combo, [this, name](int index) {
            m_state.S(name).Select(index);
            change(name);
        });
        bind(combo, name, [this, combo, name] {
            const TSettingEntry &e = m_state.S(name);
            combo->clear();
            combo->addItems(e.Items);
            combo->setCurrentIndex(e.ItemIndex);
        });
        return combo;
    }
    case TSettingKind::Hex: {
        auto *hex = new QLineEdit;
        QObject::connect(hex, &QLineEdit::editingFinished, hex, [this, hex, name] {
            bool ok = false;
            const qint64 value = hex->text().toLongLong(&ok, 16);
            if (ok) {
                m_state.S(name).SetNumber(value);
                change(name);
            } else {
                Refresh();
            }
        });
        bind(hex, name, [this, hex, name] {
            const TSettingEntry &e = m_state.S(name);
            hex->setText(QString::number(e.Number, 16).toUpper().rightJustified(e.Digits, u'0'));
        });
        return hex;
    }
    default: {
        auto *edit = new QLineEdit;
        // Texts without a key of their own are shown, not edited.
        edit->setReadOnly(entry.Key.isEmpty());
        QObject::connect(edit, &QLineEdit::editingFinished, edit, [this, edit, name] {
            if (edit->text() == m_state.S(name).Text)
                return;
            m_state.S(name).Text = edit->text();
            change(name);
        });
        bind(edit, name, [this, edit, name] { edit->setText(m_state.S(name).Text); });
        return edit;
    }
    }
}

void TScriptBuilderPages::bind(QWidget *widget, const QString &name, std::function<void()> show)
{
    widget->setObjectName(widget->objectName().isEmpty() && show ? name : widget->objectName());
    m_bound.append({widget, name, std::move(show)});
}

void TScriptBuilderPages::change(const QString &name)
{
    if (m_refreshing)
        return;
    m_state.edChange(name);
    m_changed();
}

void TScriptBuilderPages::Refresh()
{
    m_refreshing = true;
    for (const TBound &bound : m_bound) {
        const TSettingEntry &entry = m_state.S(bound.Name);
        const bool blocked = bound.Widget->blockSignals(true);
        if (bound.Show)
            bound.Show();
        bound.Widget->setVisible(entry.Shown);
        bound.Widget->setEnabled(entry.Enabled && !m_state.FReadOnly);
        bound.Widget->blockSignals(blocked);
    }
    if (Lists)
        Lists->Refresh();
    m_refreshing = false;
}
