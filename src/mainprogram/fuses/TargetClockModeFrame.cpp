#include "mainprogram/fuses/TargetClockModeFrame.h"

#include "Common/project/TargetClockMode.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

TfTargetClockMode::TfTargetClockMode(TTargetClockMode &state, QWidget *parent)
    : QFrame(parent), labTargetClockMode(new QLabel(QStringLiteral("Target Clock &Mode"), this)),
      cbTargetClockMode(new QComboBox(this)), m_state(state)
{
    setObjectName(QStringLiteral("TargetClockFrame"));
    labTargetClockMode->setObjectName(QStringLiteral("labTargetClockMode"));
    labTargetClockMode->setBuddy(cbTargetClockMode);
    cbTargetClockMode->setObjectName(QStringLiteral("cbTargetClockMode"));
    cbTargetClockMode->setToolTip(QStringLiteral(
        "Select the correct oscillator mode for the target ARM device which will be used during programming"));
    cbTargetClockMode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(labTargetClockMode);
    layout->addWidget(cbTargetClockMode, 1);
    // Only the user's choice is a change; filling the list is not.
    connect(cbTargetClockMode, &QComboBox::activated, &m_state, &TTargetClockMode::cbTargetClockModeChange);
    connect(&m_state, &TTargetClockMode::changed, this, &TfTargetClockMode::refresh);
    refresh();
}

void TfTargetClockMode::refresh()
{
    const QSignalBlocker block(cbTargetClockMode);
    cbTargetClockMode->clear();
    for (const TTargetClockMode::TEntry &entry : m_state.Entries())
        cbTargetClockMode->addItem(entry.Text, entry.Code);
    cbTargetClockMode->setCurrentIndex(m_state.SelectedIndex());
}
