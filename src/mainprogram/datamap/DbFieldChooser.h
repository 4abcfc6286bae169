#pragma once
// TDbFieldChooser: the data maps' database field picker, the table and
// field picker over the production database's connection string.

#include "Common/datamap/DataFrame.h"

#include <QString>

class QWidget;

class TDbFieldChooser : public TFieldChooser {
public:
    QString ConnectionString;
    QWidget *Owner = nullptr;

    bool ChooseField(const QString &caption, QString &location) override;
};
