#pragma once
// TfSelectVoltage: the "Standard Voltages" dialog (TSelectVoltage): the
// device's standard supply voltages with their write timings, one set to be
// chosen with OK. It exists only during one Display call.

#include "Common/project/SelectVoltage.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class TfSelectVoltage : public QDialog
{
    Q_OBJECT

public:
    // The set index (0 to 3) of the row chosen with OK, otherwise -1.
    static int Display(const TDevice &device, QWidget *owner = nullptr);

    explicit TfSelectVoltage(const TDevice &device, QWidget *owner = nullptr);

    // The set of the selected row, -1 for none.
    int SelectedSet() const;

    QLabel *labHeading;
    QTreeWidget *lvVoltages;
    QCheckBox *chReadbackPolling;
    QPushButton *btnOK;
    QPushButton *btnCancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void GetVoltageInfo();
    void lvVoltagesSelectItem();

    const TDevice &m_device;
    TSelectVoltage m_state;
};
