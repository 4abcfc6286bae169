/*
 * Shows the erase options as check boxes and passes ticks back to the state; construction and the
 * changed signal both go through rebuild.
 */
#include "mainprogram/fuses/EraseFrame.h"

#include "Common/project/EraseFrame.h"

#include <QCheckBox>
#include <QVBoxLayout>

TfEraseFrame::TfEraseFrame(TEraseFrame &state, QWidget *parent)
    : QFrame(parent), m_state(state), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("EraseFrame"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addStretch(1);
    connect(&m_state, &TEraseFrame::changed, this, [this] {
        if (!m_clicking)
            rebuild();
    });
    rebuild();
}

void TfEraseFrame::rebuild()
{
    qDeleteAll(FCheckBoxes);
    FCheckBoxes.clear();
    const QList<TEraseFrame::TEraseBox> &boxes = m_state.Boxes();
    for (int i = 0; i < boxes.size(); ++i) {
        auto *box = new QCheckBox(boxes[i].Caption, this);
        box->setObjectName(boxes[i].Name);
        box->setEnabled(boxes[i].Enabled);
        box->setChecked(boxes[i].Checked);
        // Connected after setChecked, so restoring a tick is not taken for a click. Index i stays
        // valid until the next rebuild.
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) { CheckBoxClick(i, on); });
        m_layout->insertWidget(i, box);
        FCheckBoxes << box;
    }
}

void TfEraseFrame::CheckBoxClick(int index, bool checked)
{
    // A rebuild now would delete the box whose toggled signal is still running.
    m_clicking = true;
    m_state.CheckBoxClick(index, checked);
    m_clicking = false;
}
