#pragma once
// The list of the incremental-value repository as the repository dialog
// (full rows) and the repository prompt (short rows) show it: one row per
// entry, captioned "INC"n, read-only, selected as a whole row. The rows
// hold every sub-item of the store's rows; the limit flag, the last one,
// has no visible column. Loading and saving go through the store's
// registry and database routines.

#include "Common/UtilsVCL.h"

#include <QTreeWidget>

class TADOConnection;

namespace platform {
class TRegIniFile;
}

class TIncrementalListView : public QTreeWidget {
    Q_OBJECT
public:
    // full: the dialog's nine sub-items; else the prompt's four.
    explicit TIncrementalListView(bool full, QWidget *parent = nullptr);

    bool Full() const { return m_full; }

    void SetItems(const TIncrementalItems &items);
    TIncrementalItems Items() const;
    // The entry's value has reached its maximum.
    bool LimitReached(int row) const;

    void ReadFromRegistry(const platform::TRegIniFile &registry, bool viewAsHex);
    // False, with an empty list, after the store's error box.
    bool ReadFromDatabase(TADOConnection &connection, bool viewAsHex);
    // The rows are renumbered from INC1 as they are saved. A short list
    // lacks the stored fields and is never saved: false.
    bool SaveToRegistry(platform::TRegIniFile &registry);
    bool SaveToDatabase(TADOConnection &connection);

private:
    int limitColumn() const { return columnCount() - 1; }
    // The value columns in bold, red where the slot has reached its limit.
    void markLimits();
    // Each column as wide as its widest text, in the text's own font; the
    // user may resize them. The last one fills the list while there is room.
    void fitColumns();
    int fittedWidth(int column) const;
    void stretchWhenRoomy();
    void resizeEvent(QResizeEvent *event) override;
    // Renumbered captions come back into the rows.
    void showCaptions(const TIncrementalItems &items);

    bool m_full;
    int m_fittedWidth = 0; // of all columns, when last fitted
};
