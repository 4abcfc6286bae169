#include "mainprogram/datamap/DbFieldChooser.h"

#include "mainprogram/tools/DatabaseSelect.h"

bool TDbFieldChooser::ChooseField(const QString &caption, QString &location)
{
    return TfDbSelect::Display(ConnectionString, caption, location, false, Owner);
}
