#include "firmwareupdater/forms/ProgrammerInfoDlg.h"

#include "components/widgets/TitleWidth.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CProgrammerInfoDlg::CProgrammerInfoDlg(const ProgrammerInfoTexts &texts, QWidget *parent)
    : QDialog(parent)
    , m_texts(texts)
{
    setWindowTitle(QStringLiteral("Programmer Information"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Programmer:"), new QLabel(texts.programmer));
    form->addRow(QStringLiteral("Hardware Version:"), new QLabel(texts.hardwareVersion));
    form->addRow(QStringLiteral("Micro Revision:"), new QLabel(texts.microRevision));
    form->addRow(QStringLiteral("Serial no:"), new QLabel(texts.serial));
    form->addRow(QStringLiteral("Supplier ID:"), new QLabel(texts.supplier));
    form->addRow(QStringLiteral("Tested:"), new QLabel(texts.tested));
    form->addRow(QStringLiteral("Updated:"), new QLabel(texts.updated));
    auto *count = new QHBoxLayout;
    count->addWidget(new QLabel(texts.updateCount));
    count->addWidget(new QLabel(QStringLiteral("Times")));
    count->addStretch();
    form->addRow(QString(), count);
    form->addRow(QStringLiteral("Firmware Version:"), new QLabel(texts.firmwareVersion));

    auto *ok = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    // A dialog box of fixed size: the window manager offers no resizing.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(form);
    layout->addWidget(ok);
    KeepTitleWhole(*this);
}

void ShowProgrammerInfo(const QByteArray &record, const QString &version, QWidget *parent)
{
    CProgrammerInfoDlg dialog(programmerInfoTexts(record, version), parent);
    dialog.exec();
}
