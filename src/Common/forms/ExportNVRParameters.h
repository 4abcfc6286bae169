#pragma once
// TfExportNVRParameters: the list of NVR parameters that an export writes or
// an import takes, shown for confirmation before the file is touched.

#include "Common/devsuite/NVRParameters.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

class TfExportNVRParameters : public QDialog
{
    Q_OBJECT

public:
    explicit TfExportNVRParameters(QWidget *owner = nullptr);

    // Empties the list and shows rows (parameter, value).
    void SetRows(const QList<TNVRParameters::Row> &rows);
    // Shows rows under caption and top text; true when the user confirmed.
    static bool Confirm(const QString &caption, const QString &topText, const QList<TNVRParameters::Row> &rows,
                        QWidget *owner = nullptr);

    QLabel *labTop;
    QTreeWidget *lv;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};
