#pragma once
// TSelectSPI: the list of library state machines that fit a device and a
// programmer, as the dialog TfSelectSPI shows it: one item per entry with its
// caption (" (default)" after the library's default entry), the entry's notes
// shown as lines, and the item preselected when the list opens.

#include <QList>
#include <QString>
#include <QStringList>

// The library's list dialog as the pre-programming frame asks for it.
// entries are lines "n - Name=Notes"; true when the user chose one with OK,
// its caption then in selected (unchanged otherwise).
class TSelectSPIChooser
{
public:
    virtual ~TSelectSPIChooser() = default;
    virtual bool Display(const QStringList &entries, QString &selected, int defaultEntry) = 0;
};

struct TSelectSPIItem
{
    QString Caption;
    QString Notes;
    int Entry = -1;
};

class TSelectSPI
{
public:
    // The entry number of a caption: the text before its first "-",
    // trimmed; -1 when that is no number.
    static int EntryNumber(const QString &caption);

    // One item per entry line; the default entry's caption gets " (default)".
    void Fill(const QStringList &entries, int defaultEntry);
    const QList<TSelectSPIItem> &Items() const { return m_items; }
    int DefaultState() const { return FDefaultState; }
    bool IsDefault(int index) const { return m_items[index].Entry == FDefaultState; }

    // The item selected when the list opens: the default entry, else the
    // first; -1 for an empty list.
    int Preselected() const;
    // An item was selected (-1: none): OK follows, the notes show its lines.
    void SelectItem(int index);
    int Selected() const { return m_selected; }
    bool OkEnabled() const { return m_selected >= 0; }
    const QStringList &NoteLines() const { return m_noteLines; }
    QString SelectedCaption() const { return OkEnabled() ? m_items[m_selected].Caption : QString(); }

private:
    QList<TSelectSPIItem> m_items;
    int FDefaultState = -1;
    int m_selected = -1;
    QStringList m_noteLines;
};
