#include "Common/forms/IncEditValues.h"

#include "Common/UtilsVCL.h"
#include "Common/forms/QorMessageDlg.h"
#include "components/U64Utils.h"
#include "components/widgets/HexEdit64.h"
#include "platform/Ansi.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString kDateTimeMark = QStringLiteral("FORMATDATETIME");
constexpr int kStepLimit = 1000000;

THexEdit64 *valueEdit()
{
    auto *edit = new THexEdit64;
    edit->SetDigits(16);
    edit->SetViewAsHex(true);
    edit->SetIntValue(0);
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0x0000000000000000")) + 24);
    return edit;
}

QLabel *labelFor(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

} // namespace

TfIncEdit::TfIncEdit(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Source Value"));
    auto *layout = new QVBoxLayout(this);
    panMain = new QWidget;
    auto *grid = new QGridLayout(panMain);
    grid->setContentsMargins(0, 0, 0, 0);

    labNumber = new QLabel;
    grid->addWidget(new QLabel(QStringLiteral("Number:")), 0, 0);
    grid->addWidget(labNumber, 0, 1);
    edDescription = new QLineEdit;
    edDescription->setObjectName(QStringLiteral("edDescription"));
    edDescription->setMaxLength(40);
    grid->addWidget(labelFor(QStringLiteral("&Description:"), edDescription), 1, 0);
    grid->addWidget(edDescription, 1, 1, 1, 2);
    radNumeric = new QRadioButton(QStringLiteral("Numeric"));
    radDateTime = new QRadioButton(QStringLiteral("DateTime"));
    radNumeric->setChecked(true);
    auto *kind = new QHBoxLayout;
    kind->addWidget(radNumeric);
    kind->addWidget(radDateTime);
    kind->addStretch();
    grid->addLayout(kind, 2, 1, 1, 2);

    heCurrentValue = valueEdit();
    edLastValue = new QLineEdit;
    edLastValue->setReadOnly(true);
    labCurrentValue = labelFor(QStringLiteral("&Current Value:"), heCurrentValue);
    grid->addWidget(labCurrentValue, 3, 0);
    grid->addWidget(heCurrentValue, 3, 1);
    grid->addWidget(edLastValue, 3, 1);
    seIncrement = new QSpinBox;
    seIncrement->setRange(-kStepLimit, kStepLimit);
    seIncrement->setValue(1);
    labIncrement = labelFor(QStringLiteral("&Increment:"), seIncrement);
    grid->addWidget(labIncrement, 4, 0);
    grid->addWidget(seIncrement, 4, 1);
    edFormat = new QLineEdit(QStringLiteral("%u"));
    edFormat->setMaxLength(40);
    labExample = new QLabel;
    grid->addWidget(labelFor(QStringLiteral("&Format:"), edFormat), 5, 0);
    grid->addWidget(edFormat, 5, 1);
    grid->addWidget(labExample, 5, 2);
    heMax = valueEdit();
    labMax = labelFor(QStringLiteral("&Maximum Value"), heMax);
    grid->addWidget(labMax, 6, 0);
    grid->addWidget(heMax, 6, 1);
    heMin = valueEdit();
    labMin = labelFor(QStringLiteral("Minimum &Value"), heMin);
    grid->addWidget(labMin, 7, 0);
    grid->addWidget(heMin, 7, 1);
    chIncrementAtEnd = new QCheckBox(QStringLiteral("Only Increment Value if script Passes (only for single channel)"));
    grid->addWidget(chIncrementAtEnd, 8, 0, 1, 3);
    btnPreview = new QPushButton(QStringLiteral("&Preview"));
    edPreview = new QLineEdit;
    edPreview->setReadOnly(true);
    edPreview->setMaxLength(40);
    grid->addWidget(btnPreview, 9, 0);
    grid->addWidget(edPreview, 9, 1, 1, 2);
    layout->addWidget(panMain);

    auto *buttons = new QDialogButtonBox;
    btnOK = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::ActionRole);
    btnCancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    btnOK->setDefault(true);
    layout->addWidget(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TfIncEdit::btnOKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnPreview, &QPushButton::clicked, this, &TfIncEdit::UpdatePreview);
    connect(radNumeric, &QRadioButton::clicked, this, &TfIncEdit::UpdatePreview);
    connect(radDateTime, &QRadioButton::clicked, this, &TfIncEdit::UpdatePreview);
    connect(edFormat, &QLineEdit::textChanged, this, &TfIncEdit::UpdatePreview);
    for (THexEdit64 *edit : {heCurrentValue, heMin, heMax}) {
        connect(edit, &QLineEdit::textEdited, this, &TfIncEdit::UpdatePreview);
        connect(edit, &HexEditBase::OnExit, this, &TfIncEdit::UpdatePreview);
    }
    connect(seIncrement, &QSpinBox::valueChanged, this, [this](int step) { m_increment = quint64(qint64(step)); });
    EnableNumericDetails();
}

void TfIncEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    UpdatePreview();
    // It opens for typing; without a window manager nothing else gives the focus.
    edDescription->setFocus();
}

QString TfIncEdit::IncNumber() const
{
    return labNumber->text();
}

void TfIncEdit::SetIncNumber(const QString &number)
{
    labNumber->setText(number);
}

QString TfIncEdit::Description() const
{
    return edDescription->text();
}

void TfIncEdit::SetDescription(const QString &text)
{
    edDescription->setText(text);
}

QString TfIncEdit::Format() const
{
    return radDateTime->isChecked() ? kDateTimeMark + edFormat->text() : edFormat->text();
}

void TfIncEdit::SetFormat(const QString &format)
{
    const bool dateStamp = format.startsWith(kDateTimeMark);
    {
        const QSignalBlocker quiet(edFormat);
        edFormat->setText(dateStamp ? format.mid(kDateTimeMark.size()) : format);
    }
    (dateStamp ? radDateTime : radNumeric)->setChecked(true);
    UpdatePreview();
}

QString TfIncEdit::CurrentValue() const
{
    return AutoSizeIntToHexString(heCurrentValue->IntValue());
}

void TfIncEdit::SetCurrentValue(const QString &value)
{
    heCurrentValue->SetIntValue(StrToUInt64(platform::stringToAnsi(value)));
    edLastValue->setText(value);
    UpdatePreview();
}

void TfIncEdit::SetIncrement(quint64 increment)
{
    const QSignalBlocker quiet(seIncrement);
    // A step beyond the box's range shows at its end and is kept unless changed.
    seIncrement->setValue(int(std::clamp<qint64>(qint64(increment), -kStepLimit, kStepLimit)));
    m_increment = increment;
}

quint64 TfIncEdit::MinValue() const
{
    return heMin->IntValue();
}

void TfIncEdit::SetMinValue(quint64 value)
{
    heMin->SetIntValue(value);
}

quint64 TfIncEdit::MaxValue() const
{
    return heMax->IntValue();
}

void TfIncEdit::SetMaxValue(quint64 value)
{
    heMax->SetIntValue(value);
}

bool TfIncEdit::IncrementAtEnd() const
{
    return chIncrementAtEnd->isChecked();
}

void TfIncEdit::SetIncrementAtEnd(bool on)
{
    chIncrementAtEnd->setChecked(on);
}

void TfIncEdit::SetViewAsHex(bool hex)
{
    for (THexEdit64 *edit : {heCurrentValue, heMin, heMax})
        edit->SetViewAsHex(hex);
}

void TfIncEdit::SetReadOnly(bool readOnly)
{
    panMain->setEnabled(!readOnly);
    btnOK->setEnabled(!readOnly);
    btnOK->setVisible(!readOnly);
    btnCancel->setText(readOnly ? QStringLiteral("&Close") : QStringLiteral("&Cancel"));
    setWindowTitle(readOnly ? QStringLiteral("Source Value (Read Only)") : QStringLiteral("Source Value"));
}

void TfIncEdit::UpdatePreview()
{
    EnableNumericDetails();
    edPreview->setText(Preview(Format(), heCurrentValue->IntValue()));
}

void TfIncEdit::EnableNumericDetails()
{
    const bool numeric = radNumeric->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{labIncrement, seIncrement, labMax, heMax, labMin, heMin,
                                                             chIncrementAtEnd})
        control->setEnabled(numeric);
    heCurrentValue->setVisible(numeric);
    edLastValue->setVisible(!numeric);
    labCurrentValue->setText(numeric ? QStringLiteral("&Current Value:") : QStringLiteral("&Last Value:"));
    labExample->setText(numeric ? QStringLiteral("e.g %d for decimal, %Ld for int64")
                                : QStringLiteral("e.g YYYY-MM-DD-HH-MM-SS"));
}

void TfIncEdit::btnOKClick()
{
    if (radNumeric->isChecked()) {
        for (THexEdit64 *edit : {heCurrentValue, heMin, heMax})
            edit->ValidateText();
        const quint64 current = heCurrentValue->IntValue();
        // A maximum of 0 sets no limit.
        if (MaxValue() != 0 && current > MaxValue()) {
            QorMessageDlg(QStringLiteral("Error - The current value must be less than the maximum"), mtError, {mbOK});
            return;
        }
        if (current < MinValue()) {
            QorMessageDlg(QStringLiteral("Error - The current value must be greater than the minimum"), mtError, {mbOK});
            return;
        }
    }
    accept();
}
