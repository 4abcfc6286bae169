#include "mainprogram/settings/VDSOptionsPage.h"

#include "mainprogram/core/Setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

TVDSOptionsPage::TVDSOptionsPage(TVextron &state, TSetup &values, QWidget *owner)
    : QWidget(owner), chUseFastWrite(new QCheckBox(QStringLiteral("Use Fast Write commands"), this)),
      labFastWrite(new QLabel(
          QStringLiteral("(Only supported by Tindle, Kodo9 and Zeno4  with version 5.04 Firmware and above)"), this)),
      chFastBaudRate(new QCheckBox(QStringLiteral("Use Fast Baud Rate (Reverts back to 38400 when VDS is closed)"), this)),
      cbFastBaudRate(new QComboBox(this)),
      labOnlySupportedFastBaudRate(new QLabel(QStringLiteral("(Only supported with version 4.02 Firmware and above)"), this)),
      chRevertBackTo38400(new QCheckBox(QStringLiteral("Revert back to 38400 when closing VDS"), this)),
      m_state(state), m_values(values)
{
    setObjectName(QStringLiteral("tsVDSOptions"));
    chUseFastWrite->setObjectName(QStringLiteral("chUseFastWrite"));
    chFastBaudRate->setObjectName(QStringLiteral("chFastBaudRate"));
    cbFastBaudRate->setObjectName(QStringLiteral("cbFastBaudRate"));
    cbFastBaudRate->addItems(TSetup::FastBaudRates());
    chRevertBackTo38400->setObjectName(QStringLiteral("chRevertBackTo38400"));
    chRevertBackTo38400->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chUseFastWrite);
    layout->addWidget(labFastWrite);
    layout->addSpacing(12);
    layout->addWidget(chFastBaudRate);
    auto *rate = new QHBoxLayout;
    rate->addWidget(cbFastBaudRate);
    rate->addWidget(labOnlySupportedFastBaudRate, 1);
    layout->addLayout(rate);
    layout->addWidget(chRevertBackTo38400);
    layout->addStretch();

    connect(chUseFastWrite, &QCheckBox::clicked, this, [this](bool on) { m_values.FastWriteClick(m_state, on); });
    connect(chFastBaudRate, &QCheckBox::clicked, this, [this](bool on) {
        enableFastBaudRate(on);
        m_values.FastBaudRateClick(m_state, on);
    });
    connect(cbFastBaudRate, &QComboBox::currentTextChanged, this,
            [this](const QString &rate) { m_values.FastBaudRateChange(m_state, rate); });
    Load();
}

void TVDSOptionsPage::Load()
{
    const QSignalBlocker blocks[] = {QSignalBlocker(chUseFastWrite), QSignalBlocker(chFastBaudRate),
                                     QSignalBlocker(cbFastBaudRate), QSignalBlocker(chRevertBackTo38400)};
    chUseFastWrite->setChecked(m_values.UseFastWrite);
    chFastBaudRate->setChecked(m_values.FastBaudRate);
    chRevertBackTo38400->setChecked(m_values.RevertBackTo38400);
    cbFastBaudRate->setCurrentIndex(cbFastBaudRate->findText(m_values.FastBaudRateText));
    enableFastBaudRate(m_values.FastBaudRate);
}

void TVDSOptionsPage::enableFastBaudRate(bool on)
{
    labOnlySupportedFastBaudRate->setEnabled(on);
    cbFastBaudRate->setEnabled(on);
    chRevertBackTo38400->setEnabled(on);
}
