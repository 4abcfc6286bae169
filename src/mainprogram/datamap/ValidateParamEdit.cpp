#include "mainprogram/datamap/ValidateParamEdit.h"

#include "Common/datamap/DataFrame.h"
#include "components/widgets/DialogButtons.h"
#include "mainprogram/datamap/RowDialogParts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

class TConditionTextValidator : public QValidator
{
public:
    TConditionTextValidator(bool clause, QObject *parent) : QValidator(parent), m_clause(clause) {}

    State validate(QString &input, int &pos) const override
    {
        pos = int(TValidateParamEdit::WithoutRefused(input.left(pos), m_clause).size());
        input = TValidateParamEdit::WithoutRefused(input, m_clause);
        return Acceptable;
    }

private:
    bool m_clause;
};

void RefuseConditionSeparators(QLineEdit *edit, bool clause)
{
    edit->setValidator(new TConditionTextValidator(clause, edit));
}

namespace {

QLineEdit *boundedEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(TValidateParamEdit::MaxLength);
    return edit;
}

} // namespace

TfValidateParamEdit::TfValidateParamEdit(const QString &clause, TFieldChooser *chooser, QWidget *owner)
    : QDialog(owner), m_chooser(chooser)
{
    setObjectName(QStringLiteral("fValidateParamEdit"));
    setWindowTitle(QStringLiteral("Edit Clause"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    labValue = new QLabel(QStringLiteral("Databse &Location:"), this);
    edValue = boundedEdit(this, "edValue");
    RefuseConditionSeparators(edValue, true);
    labValue->setBuddy(edValue);
    sbtnDB = new QToolButton(this);
    sbtnDB->setObjectName(QStringLiteral("sbtnDB"));
    sbtnDB->setText(QStringLiteral("..."));
    sbtnDB->setToolTip(QStringLiteral("Select a databsae field"));
    sbtnDB->setEnabled(chooser != nullptr);

    grVerify = new QGroupBox(QStringLiteral("&Verify value"), this);
    edVerify = boundedEdit(grVerify, "edVerify");
    RefuseConditionSeparators(edVerify, true);
    auto radio = [this](const char *name, const char *text) {
        auto *button = new QRadioButton(QLatin1String(text), grVerify);
        button->setObjectName(QLatin1String(name));
        connect(button, &QRadioButton::clicked, this, &TfValidateParamEdit::radClick);
        return button;
    };
    radEquals = radio("radEquals", "Equals");
    radNotEquals = radio("radNotEquals", "Not Equal");
    radLessThan = radio("radLessThan", "Less than");
    radGreaterThan = radio("radGreaterThan", "Greater than");
    radModLessThan = radio("radModLessThan", "Absolute Value Less than");
    radRange = radio("radRange", "Range");

    panRange = new QWidget(grVerify);
    panRange->setObjectName(QStringLiteral("panRange"));
    edFrom1 = boundedEdit(panRange, "edFrom1");
    edTo1 = boundedEdit(panRange, "edTo1");
    edFrom2 = boundedEdit(panRange, "edFrom2");
    edTo2 = boundedEdit(panRange, "edTo2");
    layOutRanges(panRange, edFrom1, edTo1, edFrom2, edTo2);

    auto *verify = new QGridLayout(grVerify);
    verify->addWidget(edVerify, 0, 0, 1, 2);
    verify->addWidget(radEquals, 1, 0);
    verify->addWidget(radNotEquals, 1, 1);
    verify->addWidget(radLessThan, 2, 0);
    verify->addWidget(radGreaterThan, 2, 1);
    verify->addWidget(radModLessThan, 3, 0);
    verify->addWidget(radRange, 3, 1);
    verify->addWidget(panRange, 4, 0, 1, 2);

    auto *location = new QHBoxLayout;
    location->addWidget(labValue);
    location->addWidget(edValue, 1);
    location->addWidget(sbtnDB);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(location);
    layout->addWidget(grVerify);
    const TDialogButtons buttons = AddOkCancelButtons(*this, *layout);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
    btnOK->setEnabled(false);

    m_state.Read(clause);
    edValue->setText(m_state.Location);
    edVerify->setText(m_state.Verify);
    edFrom1->setText(m_state.From1);
    edTo1->setText(m_state.To1);
    edFrom2->setText(m_state.From2);
    edTo2->setText(m_state.To2);
    radioOf(m_state.Rule)->setChecked(true);
    radClick();
    edVerifyChange();
    for (QLineEdit *edit : {edValue, edVerify, edFrom1, edTo1, edFrom2, edTo2})
        connect(edit, &QLineEdit::textChanged, this, &TfValidateParamEdit::edVerifyChange);
    connect(sbtnDB, &QToolButton::clicked, this, &TfValidateParamEdit::sbtnDBClick);
    edValue->setFocus();
}

QRadioButton *TfValidateParamEdit::radioOf(TValidateParamEdit::TRule rule) const
{
    using Rule = TValidateParamEdit::TRule;
    switch (rule) {
    case Rule::NotEqual:
        return radNotEquals;
    case Rule::LessThan:
        return radLessThan;
    case Rule::GreaterThan:
        return radGreaterThan;
    case Rule::AbsoluteLessThan:
        return radModLessThan;
    case Rule::Range:
        return radRange;
    case Rule::Equals:
        break;
    }
    return radEquals;
}

void TfValidateParamEdit::takeControls()
{
    using Rule = TValidateParamEdit::TRule;
    m_state.Location = edValue->text();
    m_state.Verify = edVerify->text();
    m_state.From1 = edFrom1->text();
    m_state.To1 = edTo1->text();
    m_state.From2 = edFrom2->text();
    m_state.To2 = edTo2->text();
    for (Rule rule : {Rule::Equals, Rule::NotEqual, Rule::LessThan, Rule::GreaterThan, Rule::AbsoluteLessThan,
                      Rule::Range})
        if (radioOf(rule)->isChecked())
            m_state.Rule = rule;
}

void TfValidateParamEdit::edVerifyChange()
{
    takeControls();
    btnOK->setEnabled(m_state.CanAccept());
}

void TfValidateParamEdit::radClick()
{
    panRange->setVisible(radRange->isChecked());
    // A rule whose value is missing must not be taken with OK.
    edVerifyChange();
}

void TfValidateParamEdit::sbtnDBClick()
{
    QString location;
    if (m_chooser && m_chooser->ChooseField(QStringLiteral("Select a field to read data from"), location))
        edValue->setText(TValidateParamEdit::WithoutRefused(location, true));
}

QString TfValidateParamEdit::Clause()
{
    takeControls();
    return m_state.Compose();
}

bool TfValidateParamEdit::Display(const QString &caption, QString &clause, TFieldChooser *chooser, QWidget *owner)
{
    TfValidateParamEdit dialog(clause, chooser, owner);
    dialog.setWindowTitle(caption);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    clause = dialog.Clause();
    return true;
}
