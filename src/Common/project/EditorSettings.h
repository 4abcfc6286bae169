#pragma once
// The settings of the project editor without its widgets: one entry per
// control of the editor's pages (a tab sheet, panel, check box, spin edit,
// combo box, ...), under the control's name, holding what the page rules and
// the compiler read of it: value, range, text, list, caption and hint, and
// whether it is shown and enabled. The view mirrors the entries; headless
// hosts (the console program, tests) use them as they are.
//
// The table of entries is fixed: every control is declared once, in the
// window's .def list (EditorControls.def for the editor), with the section,
// key and default under which loading and saving keep it (empty for controls
// that store nothing of their own) and what its view shows. The list also
// declares the control's name constant, so names are checked when compiled.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

class TVXIniFile;

enum class TSettingKind {
    Page,    // a tab sheet of the editor (Shown = its tab is visible)
    Panel,   // a panel, group box or label shown or enabled by the rules
    Check,   // check box
    Radio,   // radio button
    Spin,    // spin edit holding a number
    Hex,     // hexadecimal number edit (THexEdit)
    Combo,   // drop-down list
    Edit,    // text box
    Action   // an action of the editor
};

// How an entry's value is written under its key.
enum class TStoreAs { None, Bool, Integer, Float, Text, Index };

struct TSettingEntry
{
    TSettingKind Kind = TSettingKind::Panel;
    QString Section;
    QString Key;
    QString Default;
    TStoreAs StoreAs = TStoreAs::None;

    bool Checked = false;      // check boxes and radio buttons
    double Value = 0;          // spin edits
    qint64 Number = 0;         // hexadecimal edits
    double Minimum = 0;        // spin and hex edits: range (none while Maximum <= Minimum)
    double Maximum = 0;
    double Increment = 1;
    int Alignment = 0;         // hex edits: page size a start or end box rounds to
    bool EndBox = false;       // hex edits: rounds up to the last address of its page
    int Digits = 0;            // hex edits: digits shown
    QString Text;              // edits, labels; combo boxes: the selected entry's text
    QStringList Items;         // combo boxes
    QList<int> Codes;          // combo boxes: the code each entry carries
    int ItemIndex = -1;
    QString Caption;
    QString Mask;              // masked edits: the input mask
    QString Group;             // the panel or group box the control sits in; empty for none
    QString Hint;
    int HelpContext = 0;       // pages
    bool Shown = true;
    bool Enabled = true;

    // Sets Value within the range, as a spin edit takes it.
    void SetValue(double value);
    // Cuts Value down to a whole number of Increment steps.
    void TruncateToStep();
    // Sets Number as a hex edit takes it: a start box moves it down to the
    // start of its page, an end box up to the last address of its page, and
    // then into the range.
    void SetNumber(qint64 value);
    // Refills a combo box; the selection is cleared.
    void SetItems(const QStringList &items, const QList<int> &codes = {});
    // Selects an entry of a combo box (-1: none); Text follows.
    void Select(int index);
    // Selects the entry with that text or that code; false (and no
    // selection) when there is none.
    bool SelectText(const QString &text);
    bool SelectCode(int code);
    // The code of the selected entry, fallback when none is selected.
    int SelectedCode(int fallback) const;
};

// A control's name in one window's table. Each table declares its controls
// once, in its .def list, which also makes a constant of this type for each
// (ectl::chEraseDevice), so a misspelt name, or one of another window's
// table, does not compile.
template <typename Table>
struct TControlName
{
    const char *Name;

    QString toString() const { return QLatin1String(Name); }
    operator QString() const { return toString(); }
    friend bool operator==(TControlName a, TControlName b) { return std::strcmp(a.Name, b.Name) == 0; }
    friend bool operator==(const QString &text, TControlName name) { return text == QLatin1String(name.Name); }
};

// The control of a numbered group (CycleDelay0..3, chSignature1..3) at
// index; a wrong index is a programming error and throws.
template <typename Name, std::size_t N>
Name ControlAt(const std::array<Name, N> &group, int index)
{
    if (index < 0 || std::size_t(index) >= N)
        throw std::out_of_range("no control number " + std::to_string(index) + " in group of "
                                + std::string(group[0].Name));
    return group[std::size_t(index)];
}

// One row of a table of controls: the control's name and kind, the section,
// key, form and default it is stored under, and what a view shows of it
// (caption, range, items). Rows are written with the builders of
// namespace settingrow, one per kind, and the With... steps.
struct TSettingDef
{
    const char *Name = "";
    TSettingKind Kind = TSettingKind::Panel;
    const char *Section = "";
    const char *Key = "";
    TStoreAs StoreAs = TStoreAs::None;
    const char *Default = "";
    const char *Caption = "";
    double Minimum = 0;        // none while Maximum <= Minimum
    double Maximum = 0;
    double Increment = 1;
    QStringList Items;         // combo boxes
    QList<int> Codes;
    int Selected = -1;
    bool EndBox = false;
    bool Shown = true;
    int Digits = 0;
    const char *Mask = "";     // masked edits: the input mask
    const char *Group = "";    // the panel row of the group the control sits in

    TSettingDef Named(const char *name) const;
    TSettingDef WithCaption(const char *caption) const;
    TSettingDef WithRange(double minimum, double maximum, double increment = 1) const;
    TSettingDef WithItems(const QStringList &items, int selected = -1, const QList<int> &codes = {}) const;
    TSettingDef WithDigits(int digits) const;
    TSettingDef WithMask(const char *mask) const;
    TSettingDef AsEndBox() const;
    template <typename Table>
    TSettingDef InGroup(TControlName<Table> group) const
    {
        TSettingDef row = *this;
        row.Group = group.Name;
        return row;
    }
    TSettingDef Hidden() const;
};

namespace settingrow {
TSettingDef Row(TSettingKind kind, const char *section = "", const char *key = "", TStoreAs storeAs = TStoreAs::None,
                const char *defaultText = "");
inline TSettingDef Page() { return Row(TSettingKind::Page); }
inline TSettingDef Panel() { return Row(TSettingKind::Panel); }
inline TSettingDef Action() { return Row(TSettingKind::Action); }
#define VEX_SETTING_ROW_KIND(kind)                                                                                    \
    inline TSettingDef kind(const char *section = "", const char *key = "", TStoreAs storeAs = TStoreAs::None,       \
                            const char *defaultText = "")                                                             \
    {                                                                                                                 \
        return Row(TSettingKind::kind, section, key, storeAs, defaultText);                                           \
    }
VEX_SETTING_ROW_KIND(Check)
VEX_SETTING_ROW_KIND(Radio)
VEX_SETTING_ROW_KIND(Spin)
VEX_SETTING_ROW_KIND(Hex)
VEX_SETTING_ROW_KIND(Combo)
VEX_SETTING_ROW_KIND(Edit)
#undef VEX_SETTING_ROW_KIND
} // namespace settingrow

// The entries of one window's table. Name is the table's control name type;
// every entry is reached through it, a name known only at run time (a
// widget's object name) through Find.
template <typename Name>
class TControlTable;

class TEditorSettings
{
public:
    explicit TEditorSettings(std::span<const TSettingDef> table);

    bool contains(const QString &name) const { return m_entries.contains(name); }

protected:
    TSettingEntry &entry(const QString &name);
    const TSettingEntry &entry(const QString &name) const;
    // The row's own name for a name known at run time; null for none.
    const char *rowName(const QString &name) const;
    QString read(const QString &name, const TVXIniFile &file) const;
    void load(const QString &name, const TVXIniFile &file, const QString &defaultText);
    bool store(const QString &name, TVXIniFile &file) const;

    QList<const char *> m_order;

private:
    QHash<QString, TSettingEntry> m_entries;
};

template <typename Name>
class TControlTable : public TEditorSettings
{
public:
    using TEditorSettings::TEditorSettings;

    TSettingEntry &operator[](Name name) { return entry(name); }
    const TSettingEntry &operator[](Name name) const { return entry(name); }
    // Every control, in table order.
    QList<Name> names() const
    {
        QList<Name> all;
        for (const char *name : m_order)
            all.append(Name{name});
        return all;
    }
    // The control of that name; none when the table has no such control.
    std::optional<Name> Find(const QString &name) const
    {
        if (const char *row = rowName(name))
            return Name{row};
        return std::nullopt;
    }

    // The entry's key as stored, or its default when missing.
    QString Read(Name name, const TVXIniFile &file) const { return read(name, file); }
    // Reads the entry's value from its key, with the table's default or the
    // one given (for defaults that come from elsewhere), into the entry as
    // its control takes it: clamped to the range, an index beyond the list
    // selecting the first entry. Texts land in Text; a combo box's entry is
    // chosen by the caller, since each has its own fallback.
    void Load(Name name, const TVXIniFile &file) { load(name, file, entry(name).Default); }
    void Load(Name name, const TVXIniFile &file, const QString &defaultText) { load(name, file, defaultText); }
    // Writes the entry's value under its section and key; false when the
    // entry stores nothing or the write was refused.
    bool Store(Name name, TVXIniFile &file) const { return store(name, file); }
};
