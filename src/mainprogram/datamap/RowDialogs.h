#pragma once
// TDataRowDialogs: the frame's row editor, the read or the write parameter
// dialog as the list is a read or a write list.

#include "Common/datamap/DataFrame.h"

#include <functional>

class QWidget;
class TFileChooser;

class TDataRowDialogs : public TDataRowEditor {
public:
    TFieldChooser *Fields = nullptr;
    TFileChooser *Files = nullptr;
    QWidget *Owner = nullptr;
    // "View Incremental Repository": the repository viewer of the engine's store.
    std::function<void()> ShowRepository;

    bool EditRow(TDataFrame &frame, const TDataRowEdit &edit, TDataRow &row) override;
};
