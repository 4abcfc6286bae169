#include "Common/project/EditorSettings.h"

#include "platform/VXInifiles.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

void TSettingEntry::SetValue(double value)
{
    if (Maximum > Minimum)
        value = std::clamp(value, Minimum, Maximum);
    Value = value;
}

void TSettingEntry::TruncateToStep()
{
    if (Increment > 0)
        SetValue(std::floor(Value / Increment + 1e-9) * Increment);
}

void TSettingEntry::SetNumber(qint64 value)
{
    if (Alignment > 1 && value >= 0)
        value = EndBox ? (value / Alignment + 1) * Alignment - 1 : value / Alignment * Alignment;
    if (Maximum > Minimum)
        value = std::clamp(value, qint64(Minimum), qint64(Maximum));
    Number = value;
}

void TSettingEntry::SetItems(const QStringList &items, const QList<int> &codes)
{
    Items = items;
    Codes = codes;
    Select(-1);
}

void TSettingEntry::Select(int index)
{
    ItemIndex = index >= 0 && index < Items.size() ? index : -1;
    Text = ItemIndex >= 0 ? Items[ItemIndex] : QString();
}

bool TSettingEntry::SelectText(const QString &text)
{
    Select(int(Items.indexOf(text)));
    return ItemIndex >= 0;
}

bool TSettingEntry::SelectCode(int code)
{
    Select(int(Codes.indexOf(code)));
    return ItemIndex >= 0;
}

int TSettingEntry::SelectedCode(int fallback) const
{
    return ItemIndex >= 0 && ItemIndex < Codes.size() ? Codes[ItemIndex] : fallback;
}

namespace {

// A copy of the row with one field changed, for the rows' builder calls.
template <typename Field, typename Value>
TSettingDef withField(TSettingDef row, Field TSettingDef::*field, Value value)
{
    row.*field = value;
    return row;
}

} // namespace

TSettingDef TSettingDef::Named(const char *name) const
{
    return withField(*this, &TSettingDef::Name, name);
}

TSettingDef TSettingDef::WithCaption(const char *caption) const
{
    return withField(*this, &TSettingDef::Caption, caption);
}

TSettingDef TSettingDef::WithRange(double minimum, double maximum, double increment) const
{
    TSettingDef row = *this;
    row.Minimum = minimum;
    row.Maximum = maximum;
    row.Increment = increment;
    return row;
}

TSettingDef TSettingDef::WithItems(const QStringList &items, int selected, const QList<int> &codes) const
{
    TSettingDef row = *this;
    row.Items = items;
    row.Selected = selected;
    row.Codes = codes;
    return row;
}

TSettingDef TSettingDef::WithDigits(int digits) const
{
    return withField(*this, &TSettingDef::Digits, digits);
}

TSettingDef TSettingDef::WithMask(const char *mask) const
{
    return withField(*this, &TSettingDef::Mask, mask);
}

TSettingDef TSettingDef::AsEndBox() const
{
    return withField(*this, &TSettingDef::EndBox, true);
}

TSettingDef TSettingDef::Hidden() const
{
    return withField(*this, &TSettingDef::Shown, false);
}

TSettingDef settingrow::Row(TSettingKind kind, const char *section, const char *key, TStoreAs storeAs,
                            const char *defaultText)
{
    TSettingDef row;
    row.Kind = kind;
    row.Section = section;
    row.Key = key;
    row.StoreAs = storeAs;
    row.Default = defaultText;
    return row;
}

TEditorSettings::TEditorSettings(std::span<const TSettingDef> table)
{
    for (const TSettingDef &def : table) {
        TSettingEntry entry;
        entry.Kind = def.Kind;
        entry.Section = QLatin1String(def.Section);
        entry.Key = QLatin1String(def.Key);
        entry.Default = QLatin1String(def.Default);
        entry.StoreAs = def.StoreAs;
        entry.Caption = QString::fromUtf8(def.Caption);
        entry.Mask = QLatin1String(def.Mask);
        entry.Group = QLatin1String(def.Group);
        entry.Minimum = def.Minimum;
        entry.Maximum = def.Maximum;
        entry.Increment = def.Increment;
        entry.SetValue(entry.Value);
        entry.SetNumber(entry.Number);
        if (!def.Items.isEmpty()) {
            entry.SetItems(def.Items, def.Codes);
            entry.Select(def.Selected);
        }
        entry.EndBox = def.EndBox;
        entry.Shown = def.Shown;
        entry.Digits = def.Digits;
        const QString name = QLatin1String(def.Name);
        m_entries.insert(name, entry);
        m_order << def.Name;
    }
}

TSettingEntry &TEditorSettings::entry(const QString &name)
{
    const auto it = m_entries.find(name);
    if (it == m_entries.end())
        throw std::out_of_range("no setting named " + name.toStdString());
    return *it;
}

const TSettingEntry &TEditorSettings::entry(const QString &name) const
{
    const auto it = m_entries.constFind(name);
    if (it == m_entries.cend())
        throw std::out_of_range("no setting named " + name.toStdString());
    return *it;
}

const char *TEditorSettings::rowName(const QString &name) const
{
    for (const char *row : m_order)
        if (name == QLatin1String(row))
            return row;
    return nullptr;
}

QString TEditorSettings::read(const QString &name, const TVXIniFile &file) const
{
    const TSettingEntry &e = entry(name);
    return file.ReadString(e.Section, e.Key, e.Default);
}

void TEditorSettings::load(const QString &name, const TVXIniFile &file, const QString &defaultText)
{
    TSettingEntry &entry = this->entry(name);
    const QString &section = entry.Section;
    const QString &key = entry.Key;
    switch (entry.StoreAs) {
    case TStoreAs::Bool:
        entry.Checked = file.ReadBool(section, key, defaultText.toInt() != 0);
        break;
    case TStoreAs::Integer:
        if (entry.Kind == TSettingKind::Hex)
            entry.SetNumber(file.ReadInteger(section, key, defaultText.toInt()));
        else
            entry.SetValue(file.ReadInteger(section, key, defaultText.toInt()));
        break;
    case TStoreAs::Float:
        entry.SetValue(file.ReadFloat(section, key, defaultText.toDouble()));
        break;
    case TStoreAs::Text:
        entry.Text = file.ReadString(section, key, defaultText);
        break;
    case TStoreAs::Index: {
        // An index beyond the list selects the first entry.
        const int index = file.ReadInteger(section, key, defaultText.toInt());
        entry.Select(index >= 0 && index < entry.Items.size() ? index : 0);
        break;
    }
    case TStoreAs::None:
        break;
    }
}

bool TEditorSettings::store(const QString &name, TVXIniFile &file) const
{
    const TSettingEntry &entry = this->entry(name);
    if (entry.Section.isEmpty() || entry.Key.isEmpty())
        return false;
    const bool hex = entry.Kind == TSettingKind::Hex;
    switch (entry.StoreAs) {
    case TStoreAs::Bool:
        return file.WriteBool(entry.Section, entry.Key, entry.Checked);
    case TStoreAs::Integer:
        return file.WriteInteger(entry.Section, entry.Key, hex ? int(entry.Number) : int(entry.Value));
    case TStoreAs::Float:
        return file.WriteFloat(entry.Section, entry.Key, entry.Value);
    case TStoreAs::Text:
        return file.WriteString(entry.Section, entry.Key, entry.Text);
    case TStoreAs::Index:
        return file.WriteInteger(entry.Section, entry.Key, entry.ItemIndex);
    case TStoreAs::None:
        break;
    }
    return false;
}
