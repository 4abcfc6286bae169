#pragma once
// TfEraseFrame: the view of a device's custom erase options (TEraseFrame):
// one check box per option, made again whenever the options are rebuilt.

#include <QFrame>
#include <QList>

class QCheckBox;
class QVBoxLayout;
class TEraseFrame;

class TfEraseFrame : public QFrame
{
    Q_OBJECT

public:
    // The state must outlive the view.
    explicit TfEraseFrame(TEraseFrame &state, QWidget *parent = nullptr);

    const QList<QCheckBox *> &CheckBoxes() const { return FCheckBoxes; }

private:
    void rebuild();
    void CheckBoxClick(int index, bool checked);

    TEraseFrame &m_state;
    QVBoxLayout *m_layout;
    QList<QCheckBox *> FCheckBoxes;
    bool m_clicking = false; // a click changes one tick, not the boxes
};
