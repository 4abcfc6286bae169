#include "mainprogram/datamap/RowDialogs.h"

#include "mainprogram/datamap/ReadParams.h"
#include "mainprogram/datamap/WriteParams.h"

bool TDataRowDialogs::EditRow(TDataFrame &frame, const TDataRowEdit &edit, TDataRow &row)
{
    if (frame.IsRead)
        return TfReadParam::Display(frame, edit, row, Fields, Files, Owner);
    return TfWriteParam::Display(frame, edit, row, {Fields, Files, ShowRepository}, Owner);
}
