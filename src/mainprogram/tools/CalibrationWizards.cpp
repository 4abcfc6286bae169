#include "mainprogram/tools/CalibrationWizards.h"

#include "components/widgets/CBPageControlEx.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfCalibrationWizard::TfCalibrationWizard(TCalibrationKind kind, QWidget *owner, TZenoScript &engine,
                                         double initialVolts)
    : TfCBWiz97(owner)
    , spPsuVoltage(new QDoubleSpinBox)
    , tsMeasure(new QWidget)
    , labAdjust(new QLabel)
    , labNext(new QLabel)
    , btnUp(new QPushButton(QStringLiteral("Increase Output Voltage")))
    , btnDown(new QPushButton(QStringLiteral("Decrease Output Voltage")))
    , m_state(kind, engine)
{
    const TCalibrationTexts &texts = m_state.Texts();
    setWindowTitle(QString::fromLatin1(texts.caption));
    labWelcomeHeader->setText(QString::fromLatin1(texts.welcomeHeader));
    labWelcome->setText(QString::fromLatin1(texts.welcomeText));
    labFinishHeader->setText(QString::fromLatin1(texts.finishHeader));
    labFinish->clear();

    spPsuVoltage->setObjectName(QStringLiteral("spPsuVoltage"));
    spPsuVoltage->setDecimals(1);
    spPsuVoltage->setSingleStep(0.1);
    spPsuVoltage->setRange(texts.lowest, texts.highest);
    spPsuVoltage->setValue(initialVolts);
    spPsuVoltage->setToolTip(QStringLiteral("Target Voltage - This is the voltage which the Target system is powered "
                                            "at by the programmer or by an independent Power Supply"));
    auto *voltageLabel = new QLabel(QStringLiteral("&Voltage"));
    voltageLabel->setBuddy(spPsuVoltage);
    auto *first = new QFormLayout(tsFirst);
    first->addRow(voltageLabel, spPsuVoltage);
    pcWizardSheets->setTabText(0, QString::fromLatin1(texts.firstCaption));
    pcWizardSheets->setTabToolTip(0, QString::fromLatin1(texts.firstHint));

    labAdjust->setWordWrap(true);
    labNext->setWordWrap(true);
    labNext->setText(QString::fromLatin1(texts.nextText));
    auto *adjustButtons = new QHBoxLayout;
    adjustButtons->addWidget(btnUp);
    adjustButtons->addWidget(btnDown);
    adjustButtons->addStretch();
    auto *measure = new QVBoxLayout(tsMeasure);
    measure->addWidget(labAdjust);
    measure->addLayout(adjustButtons);
    measure->addStretch();
    measure->addWidget(labNext);
    const int index = pcWizardSheets->addTab(tsMeasure, QString::fromLatin1(texts.measureCaption));
    pcWizardSheets->setTabToolTip(index, QString::fromLatin1(texts.measureHint));

    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnUp, &QPushButton::clicked, this, &TfCalibrationWizard::btnUpClick);
    connect(btnDown, &QPushButton::clicked, this, &TfCalibrationWizard::btnDownClick);
    adjustSize();
    setFixedSize(sizeHint().expandedTo(QSize(500, 360)));
}

void TfCalibrationWizard::btnNextClick()
{
    const double volts = spPsuVoltage->value();
    QWidget *step = pcWiz->ActivePage() == tsWiz ? pcWizardSheets->ActivePage() : nullptr;
    if (step == tsFirst) {
        labAdjust->setText(m_state.AdjustText(volts));
        if (!m_state.SetUp(volts))
            return;
    } else if (step == tsMeasure) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool goOn = m_state.Measure(volts);
        QApplication::restoreOverrideCursor();
        if (m_closeAfterWait) {
            done(*std::exchange(m_closeAfterWait, std::nullopt));
            return;
        }
        if (!goOn)
            return;
    } else if (pcWiz->ActivePage() == tsFinish) {
        accept();
        return;
    }
    TfCBWiz97::btnNextClick();
}

void TfCalibrationWizard::btnUpClick()
{
    m_state.Adjust(true);
}

void TfCalibrationWizard::btnDownClick()
{
    m_state.Adjust(false);
}

void TfCalibrationWizard::done(int result)
{
    // The wait polls the programmer: the reset goes out once it has ended.
    if (m_state.Waiting()) {
        m_state.RequestStop();
        m_closeAfterWait = result;
        return;
    }
    m_state.Close();
    TfCBWiz97::done(result);
}
