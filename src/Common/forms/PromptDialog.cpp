#include "Common/forms/PromptDialog.h"

#include "Common/forms/QorMessageDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

QPushButton *button(const QString &name, const QString &caption, const QString &hint, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

// A labelled edit on a panel of its own.
QWidget *editPanel(const QString &name, QLabel *label, QLineEdit *edit, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label);
    row->addWidget(edit, 1);
    return panel;
}

} // namespace

TTestPromptAnswer TfPromptDialog::Display(const TTestPromptRequest &request)
{
    TfPromptDialog form(request, PromptOwner());
    TTestPromptAnswer answer;
    answer.result = form.Run();
    answer.value = form.edValue->text();
    answer.comments = form.edComments->text();
    return answer;
}

TfPromptDialog::TfPromptDialog(const TTestPromptRequest &request, QWidget *parent)
    : TPromptForm(QStringLiteral("fPromptDialog"), parent), labChannelName(new QLabel(request.channelName, this)),
      rve(CreatePromptTextView(this)),
      btnPass(button(QStringLiteral("btnPass"), QStringLiteral("PASS"),
                     QStringLiteral("Test has Passed and proceed to the next Test"), this)),
      btnFail(button(QStringLiteral("btnFail"), QStringLiteral("FAIL"),
                     QStringLiteral("Test has Failed and proceed to the next Test"), this)),
      btnSkip(button(QStringLiteral("btnSkip"), QStringLiteral("SKIP"),
                     QStringLiteral("Skip this test and proceed to the next Test"), this)),
      btnAbort(button(QStringLiteral("btnAbort"), QStringLiteral("ABORT"), QStringLiteral("Abort all testing"), this)),
      labValue(new QLabel(request.valueLabel.isEmpty() ? QStringLiteral("Measured Values:") : request.valueLabel, this)),
      edValue(new QLineEdit(this)), labComments(new QLabel(QStringLiteral("Comments:"), this)),
      edComments(new QLineEdit(this)), m_state(request)
{
    setWindowTitle(request.caption);
    labChannelName->setObjectName(QStringLiteral("labChannelName"));
    QFont bold = labChannelName->font();
    bold.setBold(true);
    labChannelName->setFont(bold);
    ShowPromptText(rve, request.text, request.rtf);
    edValue->setObjectName(QStringLiteral("edValue"));
    edComments->setObjectName(QStringLiteral("edComments"));
    panValue = editPanel(QStringLiteral("panValue"), labValue, edValue, this);
    panComments = editPanel(QStringLiteral("panComments"), labComments, edComments, this);
    btnPass->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnPass);
    buttons->addWidget(btnSkip);
    buttons->addWidget(btnFail);
    buttons->addStretch();
    buttons->addWidget(btnAbort);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labChannelName);
    layout->addWidget(rve, 1);
    layout->addWidget(panValue);
    layout->addWidget(panComments);
    layout->addLayout(buttons);
    resize(560, 400);

    connect(edValue, &QLineEdit::textChanged, &m_state, &TPromptDialog::SetValue);
    connect(&m_state, &TPromptDialog::changed, this, &TfPromptDialog::refresh);
    connect(btnPass, &QPushButton::clicked, this, &TfPromptDialog::btnPassClick);
    connect(btnFail, &QPushButton::clicked, this, [this] { done(mrTestFail); });
    connect(btnSkip, &QPushButton::clicked, this, [this] { done(mrTestSkip); });
    connect(btnAbort, &QPushButton::clicked, this, [this] { done(mrTestAbort); });
    refresh();
    // The operator types the measured value, or a comment, straight away.
    if (m_state.ValueShown())
        edValue->setFocus();
    else if (m_state.CommentsShown())
        edComments->setFocus();
}

void TfPromptDialog::refresh()
{
    btnPass->setText(m_state.PassCaption());
    btnPass->setEnabled(m_state.PassEnabled());
    btnFail->setVisible(m_state.FailAndSkipShown());
    btnSkip->setVisible(m_state.FailAndSkipShown());
    panComments->setVisible(m_state.CommentsShown());
    panValue->setVisible(m_state.ValueShown());
}

void TfPromptDialog::btnPassClick()
{
    QString error;
    const TModalResult result = m_state.Pass(error);
    if (!error.isEmpty())
        QorMessageDlg(error, mtError, {mbOK});
    done(result);
}
