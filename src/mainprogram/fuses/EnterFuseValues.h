#pragma once
// TfEnterFuseValues: the hex bytes dialog (TEnterFuseValues): one hex edit
// per byte of the set, captioned by the device. It exists only during one
// Display call.

#include "Common/project/EnterFuseValues.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;
class THexEdit;

class TfEnterFuseValues : public QDialog
{
    Q_OBJECT

public:
    // True when closed with OK. values becomes the edits' values joined by
    // "," also on Cancel; the caller takes them only after OK.
    static bool Display(bool security, TDevice &device, QString &values, int count, QWidget *owner = nullptr);

    TfEnterFuseValues(bool security, TDevice &device, const QString &values, int count, QWidget *owner = nullptr);

    // The values of the edits as they stand.
    QString Values();

    std::array<QLabel *, TEnterFuseValues::kEditCount> labFuse{};
    std::array<THexEdit *, TEnterFuseValues::kEditCount> heFuse{};
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    TEnterFuseValues m_state;
};
