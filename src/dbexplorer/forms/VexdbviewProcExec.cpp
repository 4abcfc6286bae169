/*
 * Lets the user pick a stored procedure and fill in or null its parameters, and in a separate step
 * runs that procedure and shows its report. Choosing a procedure refills the parameter list,
 * selects its first row and loads that parameter into the value pane. Edits in the pane go through
 * m_state as they are made, so Execute has nothing left to collect and only accepts the dialog.
 * m_state is built on dm().sp, the same object RunAndReport runs, so the dialog has to be accepted
 * before the report is asked for.
 */
#include "dbexplorer/forms/VexdbviewProcExec.h"

#include "Common/forms/QorMessageDlg.h"
#include "dbexplorer/core/VexdbviewDataModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vexdbview {

namespace {

// Holds the parameter's index in dm().sp.Parameters(). The rows come from Listed(), so a row
// number need not equal that index.
constexpr int kIndexRole = Qt::UserRole;

QLineEdit *readOnlyBox(QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setBackgroundRole(QPalette::Button);
    return box;
}

} // namespace

TfProcExec::TfProcExec(const QString &name, QWidget *parent) : QDialog(parent), m_state(dm().sp)
{
    setWindowTitle(QStringLiteral("Execute Procedure"));
    resize(406, 301);
    cbProcedures = new QComboBox(this);
    lbParams = new QListWidget(this);
    panValues = new QWidget(this);
    edDataType = readOnlyBox(panValues);
    edDirection = readOnlyBox(panValues);
    edValue = new QLineEdit(panValues);
    chNull = new QCheckBox(QStringLiteral("Set to null"), panValues);
    auto *values = new QFormLayout(panValues);
    values->addRow(QStringLiteral("Data Type:"), edDataType);
    values->addRow(QStringLiteral("Direction:"), edDirection);
    auto *valueLabel = new QLabel(QStringLiteral("&Value:"), panValues);
    valueLabel->setBuddy(edValue);
    values->addRow(valueLabel, edValue);
    values->addRow(QString(), chNull);
    btnExecute = new QPushButton(QStringLiteral("&Execute"), this);
    btnExecute->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    connect(btnExecute, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto *procedureLabel = new QLabel(QStringLiteral("&Procedures:"), this);
    procedureLabel->setBuddy(cbProcedures);
    auto *parameterLabel = new QLabel(QStringLiteral("P&arameters:"), this);
    parameterLabel->setBuddy(lbParams);
    auto *middle = new QHBoxLayout;
    middle->addWidget(lbParams, 1);
    middle->addWidget(panValues, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnExecute);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(procedureLabel);
    layout->addWidget(cbProcedures);
    layout->addWidget(parameterLabel);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);

    cbProcedures->addItems(TProcExec::ProcedureNames(dm().ado));
    // MatchFixedString ignores case. A name that is not found gives -1, which leaves the box
    // without a choice and its current text empty.
    cbProcedures->setCurrentIndex(cbProcedures->findText(name, Qt::MatchFixedString));
    // Called by hand before the signals are connected, so the first load happens once and a
    // TDatabaseError leaves the constructor for EditProcedure to show.
    cbProceduresChange();
    // From here on the loads start in Qt's event loop, which exceptions must not cross, so each of
    // these handlers shows a database error itself.
    connect(cbProcedures, &QComboBox::currentIndexChanged, this, [this] {
        try {
            cbProceduresChange();
        } catch (const TDatabaseError &error) {
            QorMessageDlg(error.message(), mtError, {mbOK});
        }
    });
    connect(lbParams, &QListWidget::itemClicked, this, [this] {
        try {
            lbParamsClick();
        } catch (const TDatabaseError &error) {
            QorMessageDlg(error.message(), mtError, {mbOK});
        }
    });
    // textEdited fires for typing but not for setText, so loading a parameter into the pane does
    // not write it back.
    connect(edValue, &QLineEdit::textEdited, this, [this] {
        try {
            edValueChange();
        } catch (const TDatabaseError &error) {
            QorMessageDlg(error.message(), mtError, {mbOK});
        }
    });
    // clicked, unlike toggled, stays silent when lbParamsClick sets the box from code.
    connect(chNull, &QCheckBox::clicked, this, [this] { SetValueNull(chNull->isChecked()); });
}

// Gives -1 when no row is current; the callers treat that as nothing to do.
int TfProcExec::selectedParameter() const
{
    const QListWidgetItem *item = lbParams->currentItem();
    return item == nullptr ? -1 : item->data(kIndexRole).toInt();
}

void TfProcExec::cbProceduresChange()
{
    // Cleared first, so that if ChangeProcedure throws, no parameters of the former procedure stay
    // listed.
    lbParams->clear();
    m_state.ChangeProcedure(cbProcedures->currentText());
    for (int index : m_state.Listed()) {
        auto *item = new QListWidgetItem(dm().sp.Parameters().at(index).name, lbParams);
        item->setData(kIndexRole, index);
    }
    const bool any = lbParams->count() > 0;
    panValues->setVisible(any);
    lbParams->setEnabled(any);
    if (any) {
        // setCurrentRow does not emit itemClicked, so the pane has to be loaded by an explicit
        // call.
        lbParams->setCurrentRow(0);
        lbParamsClick();
    }
}

void TfProcExec::lbParamsClick()
{
    const int index = selectedParameter();
    if (index < 0)
        return;
    Updating = true;
    const TProcExec::TShown shown = m_state.Show(index);
    edDataType->setText(shown.dataType);
    edDirection->setText(shown.direction);
    chNull->setChecked(shown.isNull);
    SetValueNull(shown.isNull);
    edValue->setText(shown.isNull ? QString() : shown.value);
    Updating = false;
}

// With true the selected parameter becomes null at once. With false only the editor is opened
// again; the parameter gets its value when the user types.
void TfProcExec::SetValueNull(bool value)
{
    const int index = selectedParameter();
    if (value && index >= 0)
        m_state.SetNull(index);
    edValue->setEnabled(!value);
    edValue->setBackgroundRole(value ? QPalette::Button : QPalette::Base);
}

void TfProcExec::edValueChange()
{
    const int index = selectedParameter();
    if (Updating || index < 0)
        return;
    m_state.EditValue(index, edValue->text());
}

bool TfProcExec::EditProcedure(const QString &name, QWidget *parent)
{
    // Other engines get a message and no dialog, and the caller sees the same false as for Close.
    if (dm().ado.Engine() != TDatabaseEngine::PostgreSQL) {
        QorMessageDlg(TProcExec::kNoProcedures, mtInformation, {mbOK});
        return false;
    }
    // The constructor reads from the database, so it has to stand inside the try together with
    // exec.
    try {
        TfProcExec dialog(name, parent);
        return dialog.exec() == QDialog::Accepted;
    } catch (const TDatabaseError &error) {
        QorMessageDlg(error.message(), mtError, {mbOK});
        return false;
    }
}

// Catches nothing, so an error thrown by RunReport goes to the caller.
void TfProcExec::RunAndReport()
{
    QString text;
    for (const QString &line : dm().sp.RunReport())
        text += line + u'\n';
    QorMessageDlg(text, mtCustom, {mbOK});
}

} // namespace vexdbview
