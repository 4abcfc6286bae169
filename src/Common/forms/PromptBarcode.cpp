#include "Common/forms/PromptBarcode.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TBarcodeAnswer TfPromptBarcode::Display(const TBarcodeRequest &request)
{
    TfPromptBarcode form(request, PromptOwner());
    const TModalResult result = form.Run();
    return {result, result == mrOk ? form.State().Barcode() : QString()};
}

TfPromptBarcode::TfPromptBarcode(const TBarcodeRequest &request, QWidget *parent)
    : TPromptForm(QStringLiteral("fPromptBarcode"), parent), labDesc(new QLabel(request.description, this)),
      labSelectedFile(new QLabel(QStringLiteral("Enter Barcode here:"), this)), edBarcode(new QLineEdit(this)),
      btnClear(new QPushButton(QStringLiteral("&Clear"), this)), labError(new QLabel(this)),
      btnOK(new QPushButton(QStringLiteral("OK"), this)), btnFail(new QPushButton(QStringLiteral("Cancel"), this)),
      btnAbort(new QPushButton(QStringLiteral("Abort"), this)), m_state(request)
{
    setWindowTitle(QStringLiteral("Prompt for Barcode"));
    labDesc->setObjectName(QStringLiteral("labDesc"));
    labDesc->setWordWrap(true);
    edBarcode->setObjectName(QStringLiteral("edBarcode"));
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnClear->setAutoDefault(false);
    labError->setObjectName(QStringLiteral("labError"));
    labError->setWordWrap(true);
    labError->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labError->setStyleSheet(QStringLiteral("color: red"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnFail->setObjectName(QStringLiteral("btnFail"));
    btnFail->setAutoDefault(false);
    btnAbort->setObjectName(QStringLiteral("btnAbort"));
    btnAbort->setAutoDefault(false);

    auto *entry = new QHBoxLayout;
    entry->addWidget(labSelectedFile);
    entry->addWidget(edBarcode, 1);
    entry->addWidget(btnClear);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnFail);
    buttons->addWidget(btnAbort);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labDesc);
    layout->addLayout(entry);
    layout->addWidget(labError, 1);
    layout->addLayout(buttons);
    resize(520, 240);

    connect(edBarcode, &QLineEdit::textEdited, &m_state, &TPromptBarcode::SetEntry);
    connect(&m_state, &TPromptBarcode::changed, this, &TfPromptBarcode::refresh);
    connect(btnClear, &QPushButton::clicked, &m_state, &TPromptBarcode::Clear);
    connect(btnOK, &QPushButton::clicked, this, &TfPromptBarcode::btnOKClick);
    connect(btnFail, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnAbort, &QPushButton::clicked, this, [this] { done(mrAbort); });
    refresh();
}

void TfPromptBarcode::showEvent(QShowEvent *event)
{
    TPromptForm::showEvent(event);
    edBarcode->setFocus();
}

void TfPromptBarcode::refresh()
{
    if (edBarcode->text() != m_state.Entry())
        edBarcode->setText(m_state.Entry());
    btnOK->setEnabled(m_state.OkEnabled());
    labError->setText(m_state.Error());
}

void TfPromptBarcode::btnOKClick()
{
    if (m_state.Confirm()) {
        done(mrOk);
        return;
    }
    edBarcode->setFocus();
}
