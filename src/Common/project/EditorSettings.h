#pragma once
// The settings of the project editor without its widgets: one entry per
// control of the editor's pages (a tab sheet, panel, check box, spin edit,
// combo box, ...), under the control's name, holding what the page rules and
// the compiler read of it: value, range, text, list, caption and hint, and
// whether it is shown and enabled. The view mirrors the entries; headless
// hosts (the console program, tests) use them as they are.
//
// The table of entries is fixed: every name is declared once in the table of
// EditorSettings.cpp, with the section, key and default under which loading
// and saving keep it (empty for controls that store nothing of their own).
// Asking for a name that is not in the table is a programming error and
// throws, so a misspelt name fails at once rather than reading a blank entry.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <span>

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

// One row of a table of entries: the control's name and kind, and the
// section, key, form and default it is stored under.
struct TSettingDef
{
    const char *Name;
    TSettingKind Kind;
    const char *Section = "";
    const char *Key = "";
    TStoreAs StoreAs = TStoreAs::None;
    const char *Default = "";
};

class TEditorSettings
{
public:
    // Every entry of the editor's table, in its starting state.
    TEditorSettings();
    // The entries of another window's table (the script builder's).
    explicit TEditorSettings(std::span<const TSettingDef> table);

    TSettingEntry &operator[](const QString &name);
    const TSettingEntry &operator[](const QString &name) const;
    bool contains(const QString &name) const { return m_entries.contains(name); }
    QStringList names() const { return m_order; }

    // The entry's key as stored, or its default when missing.
    QString Read(const QString &name, const TVXIniFile &file) const;
    // Reads the entry's value from its key, with the table's default or the
    // one given (for defaults that come from elsewhere), into the entry as
    // its control takes it: clamped to the range, an index beyond the list
    // selecting the first entry. Texts land in Text; a combo box's entry is
    // chosen by the caller, since each has its own fallback.
    void Load(const QString &name, const TVXIniFile &file);
    void Load(const QString &name, const TVXIniFile &file, const QString &defaultText);

    // Writes the entry's value under its section and key; false when the
    // entry stores nothing or the write was refused.
    bool Store(const QString &name, TVXIniFile &file) const;

private:
    QHash<QString, TSettingEntry> m_entries;
    QStringList m_order;
};
