#pragma once
// The builder's item lists: the execution conditions of the selected task
// (kept in "Tab Conditions" under keys that begin with the task's list text)
// and the two database check lists ("Check DB", "Final Check DB"). An item
// is a row of texts; the lists add, remove and edit items, copy one through
// the clipboard as a marked text, and store every change at once.
//
// Clipboard texts and the script lines split items at separators, so a value
// that holds one is refused where it enters (an edit or a paste).

#include "Common/datamap/DataConditions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TVXIniFile;

// Opens the condition or check editor on an item; true when the user
// accepted, subItems then changed.
class TListItemEditor {
public:
    virtual ~TListItemEditor() = default;
    virtual bool EditItem(const QString &caption, const QString &number, QStringList &subItems) = 0;
};

class TBuilderList {
public:
    enum class TButton { Add, Remove, Edit };

    QList<QStringList> Items;
    int Selected = -1;
    // The list's box ("Only Execute Tab on specific condition", "Check and
    // Update Database values") and whether it can be used.
    bool Ticked = false;
    bool BoxEnabled = true;
    TListItemEditor *Editor = nullptr;
    // The last refused edit or paste, saying what and where.
    QString Error;

    bool ListEnabled() const { return BoxEnabled; }
    bool CanAdd() const { return BoxEnabled && Ticked; }
    bool CanRemove() const { return Ticked && validIndex(Selected); }
    bool CanEdit() const { return CanRemove(); }
    bool CanCopy() const { return validIndex(Selected); }
    static bool CanPaste(const QString &clipboard) { return !clipboard.isEmpty(); }
    void Select(int index) { Selected = validIndex(index) ? index : -1; }

    // Add, Remove and Edit as their buttons do them: Add appends "Item n"
    // and opens the editor on it; the list is stored afterwards.
    void ButtonClick(TButton button);
    // An edited item taken in; false (item unchanged, Error set) when a
    // value holds a separator.
    bool SetItem(int index, const QStringList &subItems);
    QString CopyText() const;
    // A text copied from such a list is appended, selected and stored; any
    // other text (foreign, or with values split by a separator) does nothing.
    bool Paste(const QString &text);

protected:
    struct TForm {
        const char *Mark;
        QChar Separator;
        int PastedColumns;
        bool KeepEmpty;
        const char *What;
    };
    explicit TBuilderList(const TForm &form) : m_form(form) {}
    virtual ~TBuilderList() = default;
    // Why the values cannot be kept; empty when they can.
    virtual QString Refusal(const QStringList &subItems) const;
    virtual bool Store() = 0;
    bool validIndex(int index) const { return index >= 0 && index < Items.size(); }

private:
    void edit(int index);

    TForm m_form;
};

class TTabConditionList : public TBuilderList {
public:
    TTabConditionList();

    // flush writes the work copy; false when that failed.
    void Bind(TVXIniFile *ini, std::function<bool()> flush);
    // The conditions of the task with that list text; an empty text (no
    // task selected) empties the list. A task whose item is not available
    // shows an empty list with its box unticked and disabled.
    void Load(const QString &taskText, bool taskAvailable);
    bool Store() override;

private:
    static QString section();
    QString enabledKey() const;

    TDataConditions m_store;
    TVXIniFile *m_ini = nullptr;
    std::function<bool()> m_flush;
    QString m_task;
};

class TCheckDBList : public TBuilderList {
public:
    enum TColumn { colName = 0, colErrorMessage, colAction, colCondition, colStoreResult, colTrueValue, colFalseValue };

    explicit TCheckDBList(const QString &section);

    void Bind(TVXIniFile *ini, std::function<bool()> flush);
    void Load();
    // The list's box, stored at once.
    bool SetTicked(bool ticked);
    bool Store() override;

    // One "CheckUpdateDatabase" line per item, in list order.
    QStringList ScriptLines() const;

protected:
    QString Refusal(const QStringList &subItems) const override;

private:
    QString m_section;
    TVXIniFile *m_ini = nullptr;
    std::function<bool()> m_flush;
};
