#pragma once
// Column widths of the suite's lists and grids: a column is widened until
// its header text (and, for lists of a few columns, its cells) shows whole;
// a column already wide enough keeps its width.

class QAbstractItemView;

enum class TColumnFit { Header, HeaderAndCells };

// Widens the columns of a tree or table view, the stretched last one too.
void WidenColumnsToContents(QAbstractItemView *view, TColumnFit fit);
