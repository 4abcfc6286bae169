/*
 * Builds the pass/fail prompt from a TPassFailRequest and returns the answer of its modal run.
 * Each button ends the dialog with its own result code, mrTestPass or mrTestFail.
 */
#include "Common/forms/TollenDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

TModalResult TfTollenDialog::Display(const TPassFailRequest &request)
{
    TfTollenDialog form(request, PromptOwner());
    return form.Run();
}

TfTollenDialog::TfTollenDialog(const TPassFailRequest &request, QWidget *parent)
    : TPromptForm(QStringLiteral("fTollenDialog"), parent), labChannelName(new QLabel(request.channelName, this)),
      rve(CreatePromptTextView(this)), btnPass(new QPushButton(request.passCaption, this)),
      btnFail(new QPushButton(request.failCaption, this))
{
    setWindowTitle(request.caption);
    labChannelName->setObjectName(QStringLiteral("labChannelName"));
    QFont bold = labChannelName->font();
    bold.setBold(true);
    labChannelName->setFont(bold);
    ShowPromptText(rve, request.text, request.rtf);
    btnPass->setObjectName(QStringLiteral("btnPass"));
    btnPass->setDefault(true);
    btnFail->setObjectName(QStringLiteral("btnFail"));
    // A push button in a QDialog is auto-default and would take over Enter while it has the focus.
    // With that turned off, Enter stays with btnPass.
    btnFail->setAutoDefault(false);
    btnFail->setToolTip(QStringLiteral("Test has Failed and proceed to the next Test"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPass);
    buttons->addWidget(btnFail);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labChannelName);
    // The stretch of 1 gives the message text all the extra height when the dialog is enlarged.
    layout->addWidget(rve, 1);
    layout->addLayout(buttons);
    resize(520, 320);

    // The code given to done() becomes the result of the dialog, so no separate field holds the
    // answer.
    connect(btnPass, &QPushButton::clicked, this, [this] { done(mrTestPass); });
    connect(btnFail, &QPushButton::clicked, this, [this] { done(mrTestFail); });
}
