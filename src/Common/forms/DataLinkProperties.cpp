/*
 * Splits a connection string into items, gives each a line edit, and joins the edited texts again.
 * m_items keeps the parsed item beside its box, so names and order come from the starting string
 * and values from the boxes. EditDataLink runs the dialog modally and asks for the rebuilt string
 * after OK.
 */
#include "Common/forms/DataLinkProperties.h"

#include "Common/database/ConnectionItems.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfDataLinkProperties::TfDataLinkProperties(const QString &connectionString, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Data Link Properties"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    for (const TConnectionItem &item : SplitConnectionItems(connectionString)) {
        auto *box = new QLineEdit(item.value, this);
        if (IsPasswordItem(item.name))
            box->setEchoMode(QLineEdit::Password);
        form->addRow(item.name, box);
        m_items.append({item, box});
    }
    layout->addLayout(form);
    auto *newItem = new QHBoxLayout;
    edNewName = new QLineEdit(this);
    edNewName->setPlaceholderText(QStringLiteral("New item"));
    edNewValue = new QLineEdit(this);
    edNewValue->setPlaceholderText(QStringLiteral("Value"));
    newItem->addWidget(edNewName);
    newItem->addWidget(edNewValue);
    layout->addLayout(newItem);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(460, sizeHint().height());
}

QLineEdit *TfDataLinkProperties::ValueBox(const QString &name) const
{
    // Names match without regard to case; the first match wins if a name occurs twice, and an
    // unknown name gives nullptr.
    for (const auto &[item, box] : m_items) {
        if (item.name.compare(name, Qt::CaseInsensitive) == 0)
            return box;
    }
    return nullptr;
}

QString TfDataLinkProperties::ConnectionString() const
{
    QString result;
    for (const auto &[item, box] : m_items) {
        if (!box->text().isEmpty())
            result += WrittenItem(item, box->text()) + u';';
    }
    // The name is trimmed but the value is taken as typed. A value without a name is dropped,
    // while a name without a value is still written. A name that is already listed is not merged;
    // it is added as a second item.
    if (!edNewName->text().trimmed().isEmpty())
        result += edNewName->text().trimmed() + u'=' + QuotedValue(edNewValue->text()) + u';';
    return result;
}

QString EditDataLink(const QString &connectionString, QWidget *parent)
{
    TfDataLinkProperties dialog(connectionString, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.ConnectionString() : connectionString;
}

