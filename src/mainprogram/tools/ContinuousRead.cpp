#include "mainprogram/tools/ContinuousRead.h"

#include "components/widgets/HexEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

THexEdit *wordEdit(bool hex)
{
    auto *edit = new THexEdit;
    edit->SetViewAsHex(hex);
    edit->SetDigits(4);
    edit->SetMinValue(0);
    edit->SetMaxValue(0xFFFF);
    edit->setReadOnly(true);
    edit->SetIntValue(0);
    return edit;
}

} // namespace

TfContinuousRead::TfContinuousRead(int kind, TZenoScript &engine, const QString &firstValue, quint8 subFamily,
                                   int mask, int delay, QWidget *owner)
    : QDialog(owner)
    , panTop(new QWidget)
    , labTop(new QLabel)
    , labValue(new QLabel(firstValue))
    , panAMSRead(new QWidget)
    , edAMSStatus(new QLineEdit)
    , heBi(wordEdit(true))
    , heBj(wordEdit(true))
    , heBk(wordEdit(true))
    , heTemperature(wordEdit(false))
    , labTemp(new QLabel(QStringLiteral("Temperature")))
    , labAMSRead(new QLabel(QStringLiteral("AMS Read")))
    , spInterval(new QSpinBox)
    , btnClose(new QPushButton(QStringLiteral("Close")))
    , m_state(kind, engine, subFamily, mask, delay)
{
    setObjectName(QStringLiteral("fContinuousRead"));
    setWindowTitle(m_state.Caption());
    labTop->setText(m_state.TopText);
    auto *top = new QVBoxLayout(panTop);
    top->addWidget(labTop);
    top->addWidget(labValue);

    edAMSStatus->setReadOnly(true);
    heTemperature->SetMinValue(TContinuousRead::LowestTemperature());
    heTemperature->SetMaxValue(TContinuousRead::HighestTemperature());
    heTemperature->hide();
    labTemp->hide();
    auto *ams = new QGridLayout(panAMSRead);
    ams->addWidget(labAMSRead, 0, 0);
    ams->addWidget(edAMSStatus, 0, 1, 1, 3);
    const QList<std::pair<const char *, THexEdit *>> words = {{"Bi", heBi}, {"Bj", heBj}, {"Bk", heBk}};
    for (int i = 0; i < words.size(); ++i) {
        ams->addWidget(new QLabel(QString::fromLatin1(words[i].first)), 1, i + 1);
        ams->addWidget(words[i].second, 2, i + 1);
    }
    ams->addWidget(labTemp, 3, 0);
    ams->addWidget(heTemperature, 3, 1);
    const bool status = kind != TContinuousRead::kCordic && kind != TContinuousRead::kAgc;
    panAMSRead->setVisible(status);
    panTop->setVisible(!status);

    spInterval->setRange(10, 1000);
    spInterval->setSingleStep(1);
    spInterval->setValue(TContinuousRead::kDefaultInterval);
    auto *intervalLabel = new QLabel(QStringLiteral("Interval (ms)"));
    intervalLabel->setBuddy(spInterval);
    connect(spInterval, &QSpinBox::valueChanged, &m_state, &TContinuousRead::SetInterval);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m_state, &TContinuousRead::Changed, this, &TfContinuousRead::showRead);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(intervalLabel);
    bottom->addWidget(spInterval);
    bottom->addStretch();
    bottom->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panTop);
    layout->addWidget(panAMSRead);
    layout->addLayout(bottom);
}

void TfContinuousRead::Display(int kind, TZenoScript &engine, const QString &firstValue, quint8 subFamily, int mask,
                               int delay, QWidget *owner)
{
    TfContinuousRead window(kind, engine, firstValue, subFamily, mask, delay, owner);
    window.m_state.Start();
    window.exec();
}

void TfContinuousRead::done(int result)
{
    m_state.Stop();
    QDialog::done(result);
}

void TfContinuousRead::showRead()
{
    labTop->setText(m_state.TopText);
    labValue->setText(m_state.ValueText);
    if (m_state.Kind() != TContinuousRead::kCordic && m_state.Kind() != TContinuousRead::kAgc) {
        edAMSStatus->setText(m_state.StatusText);
        const std::pair<const std::optional<int> &, THexEdit *> words[] = {
            {m_state.Bi, heBi}, {m_state.Bj, heBj}, {m_state.Bk, heBk}};
        for (const auto &[value, edit] : words)
            if (value)
                edit->SetIntValue(*value);
        if (m_state.Temperature)
            heTemperature->SetIntValue(*m_state.Temperature);
        heTemperature->setVisible(m_state.Temperature.has_value());
        labTemp->setVisible(m_state.Temperature.has_value());
    }
}
