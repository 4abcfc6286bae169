#pragma once
// TDataConditions: the conditions under which the rows of a data-map list
// run, kept in the list's "... Conditions" section by row position. A
// condition is a name and its clauses (the clause editor's texts), stored
// as numbered columns, the name first. The panel shows one row's conditions
// at a time.

#include <QList>
#include <QString>
#include <QStringList>

class TVXIniFile;

class TDataConditions {
public:
    // Columns of a condition: the name, then one text per clause.
    using TCondition = QStringList;

    void Bind(TVXIniFile *ini, const QString &section);

    // The panel: the conditions of the row shown, and its box.
    bool OnlyExecute = false;
    QList<TCondition> Conditions;

    // Shows row's stored conditions; row -1 (none selected) empties the panel.
    void Load(int row);
    // The same for keys that begin with rowKey (the builder's task texts).
    void LoadKeyed(const QString &rowKey);
    // Stores the shown conditions under row's keys, without flushing.
    void Save(int row) const;
    void SaveKeyed(const QString &rowKey) const;
    // Stores the box of row at once.
    void StoreOnlyExecute(int row, bool onlyExecute);

    // Appends a condition "Item n"; its index.
    int Add();
    void Remove(int index);

    // The clipboard text of one condition, and a paste of such a text: true
    // when it held one, which is then appended.
    QString CopyText(int index) const;
    bool Paste(const QString &text);

    // Exchanges the stored conditions of two rows.
    void Swap(int a, int b);
    // Row removed from a list of count rows: the rows after it take their
    // keys one place down, so conditions stay with their rows.
    void RemoveRow(int row, int count);
    // Row starts with no conditions.
    void ClearRow(int row);

    // The "CommandCondition" lines of row, with their comment, when it runs
    // only under conditions.
    QStringList CommandLines(int row) const;

private:
    QString key(int row, const QString &suffix) const;
    // The stored keys of row as suffix and value, as they would be copied.
    QList<QPair<QString, QString>> storedKeys(int row) const;

    TVXIniFile *m_ini = nullptr;
    QString m_section;
};
