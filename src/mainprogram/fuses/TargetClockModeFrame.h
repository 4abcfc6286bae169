#pragma once
// TfTargetClockMode: the view of an ARM target's clock mode during
// programming (TTargetClockMode): a label and a list of the modes the
// device family offers.

#include <QFrame>

class QComboBox;
class QLabel;
class TTargetClockMode;

class TfTargetClockMode : public QFrame
{
    Q_OBJECT

public:
    // The state must outlive the view.
    explicit TfTargetClockMode(TTargetClockMode &state, QWidget *parent = nullptr);

    QLabel *labTargetClockMode;
    QComboBox *cbTargetClockMode;

private:
    void refresh();

    TTargetClockMode &m_state;
};
