/*
 * Builds a dialog of eight channel check boxes and converts between their ticks and a byte of
 * option bits. The type combo decides how many boxes show: SetMUXCount sets both the combo and the
 * visibility, and a type picked by the user comes back through the same method. OptionsByte reads
 * only the channels within the current count, so the count should be right before the byte is
 * read.
 */
#include "uploader/forms/MUXEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfMUXEdit::TfMUXEdit(QWidget *owner) : QDialog(owner), cbMUXType(new QComboBox)
{
    setWindowTitle(QStringLiteral("Setup MUX Channels"));
    cbMUXType->addItems({QStringLiteral("Tindle-MUX2"), QStringLiteral("Tindle-MUX4"), QStringLiteral("Tindle-MUX8")});
    cbMUXType->setEnabled(false);
    auto *typeLabel = new QLabel(QStringLiteral("&MUX Type"));
    typeLabel->setBuddy(cbMUXType);
    auto *grid = new QGridLayout;
    for (int n = 1; n <= 8; ++n) {
        auto *box = new QCheckBox(QStringLiteral("Channel %1 Enabled").arg(n));
        box->setObjectName(QStringLiteral("chChannel%1").arg(n));
        chChannel[size_t(n - 1)] = box;
        // Filled down four rows and then across: channel 4 lands at row 3, column 0 and channel 5
        // at row 0, column 1.
        grid->addWidget(box, (n - 1) % 4, (n - 1) / 4);
    }
    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(cbMUXType, &QComboBox::currentIndexChanged, this, [this] { cbMUXTypeChange(); });

    auto *layout = new QVBoxLayout(this);
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(typeLabel);
    typeRow->addWidget(cbMUXType, 1);
    layout->addLayout(typeRow);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Has to follow the layout set-up, because setVisible on a box that has no parent yet would
    // open it as a window of its own.
    SetMUXCount(8);
}

int TfMUXEdit::MUXCount() const
{
    switch (cbMUXType->currentIndex()) {
    case 0:
        return 2;
    case 1:
        return 4;
    default:
        return 8;
    }
}

void TfMUXEdit::SetMUXCount(int count)
{
    {
        // Set in code, the type's change handler stays quiet.
        const QSignalBlocker block(cbMUXType);
        cbMUXType->setCurrentIndex(count == 2 ? 0 : count == 4 ? 1 : 2);
    }
    // With a count of 4, channels 3 and 4 pass the middle test while 5 to 8 fail all three and are
    // hidden. Hiding a box leaves its tick as it was.
    for (int n = 1; n <= 8; ++n)
        chChannel[size_t(n - 1)]->setVisible(n <= 2 || (n <= 4 && count > 2) || count > 4);
}

void TfMUXEdit::cbMUXTypeChange()
{
    // The combo already holds the new index, so this call only brings the boxes into line with it.
    SetMUXCount(MUXCount());
}

bool TfMUXEdit::AllowTypeChange() const
{
    return cbMUXType->isEnabled();
}

void TfMUXEdit::SetAllowTypeChange(bool allow)
{
    cbMUXType->setEnabled(allow);
}

bool TfMUXEdit::GetChannelEnabled(int n) const
{
    if (n < 1 || n > 8)
        return false;
    const QCheckBox *box = chChannel[size_t(n - 1)];
    // isHidden looks at the box's own flag, so the answer also holds while the dialog is not open;
    // isVisible would then be false for each box.
    return !box->isHidden() && box->isChecked();
}

void TfMUXEdit::SetChannelEnabled(int n, bool on)
{
    if (n >= 1 && n <= 8)
        chChannel[size_t(n - 1)]->setChecked(on);
}

quint8 TfMUXEdit::OptionsByte() const
{
    quint8 options = 0;
    // Channel 1 gives bit 0, so ticks on channels 1 and 3 return 5.
    for (int n = 1; n <= MUXCount(); ++n) {
        if (GetChannelEnabled(n))
            options |= quint8(1u << (n - 1));
    }
    return options;
}

void TfMUXEdit::SetOptionsByte(quint8 options)
{
    // Sets all eight ticks, those of boxes hidden by the current type included.
    for (int n = 1; n <= 8; ++n)
        SetChannelEnabled(n, (options >> (n - 1)) & 1);
}
