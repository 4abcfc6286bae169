#include "mainprogram/datamap/RowDialogParts.h"

#include "Common/datamap/DataFrame.h"
#include "Common/forms/FileDialog.h"
#include "components/widgets/HexEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QValidator>

namespace {

class TRowTextValidator : public QValidator
{
public:
    TRowTextValidator(bool name, QObject *parent) : QValidator(parent), m_name(name) {}

    State validate(QString &input, int &pos) const override
    {
        pos = int(TDataRow::WithoutSeparators(input.left(pos), m_name).size());
        input = TDataRow::WithoutSeparators(input, m_name);
        return Acceptable;
    }

private:
    bool m_name;
};

} // namespace

QString TDialogFileChooser::ChooseFile(const QString &title, const QString &filter)
{
    return TFileDialog::OpenFileName(Owner, title, QString(), filter);
}

QValidator *rowTextValidator(QObject *parent, TRowText kind)
{
    return new TRowTextValidator(kind == TRowText::Name, parent);
}

QLineEdit *rowEdit(QWidget *parent, const char *name, TRowText kind, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    if (kind != TRowText::Free)
        edit->setValidator(rowTextValidator(edit, kind));
    return edit;
}

QToolButton *pickerButton(QWidget *parent, const char *name, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("..."));
    button->setToolTip(hint);
    return button;
}

THexEdit *rowHexEdit(QWidget *parent, const char *name)
{
    auto *edit = new THexEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->SetDigits(6);
    edit->SetViewAsHex(true);
    edit->SetMinValue(-1);
    edit->SetMaxValue(1000000);
    return edit;
}

QRadioButton *rowRadio(QWidget *parent, const char *name, const char *text)
{
    auto *button = new QRadioButton(QLatin1String(text), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

namespace {

struct TChoiceNames {
    const char *fixed, *fixedText, *database, *automatic, *hex, *field, *picker;
};

// A "Fixed" / "Get from Database" / "Auto Size" group.
QGroupBox *choiceGroup(QWidget *parent, const QString &title, const TChoiceNames &names, bool automatic,
                       QRadioButton *&fixed, QRadioButton *&database, QRadioButton *&autoChoice, THexEdit *&hex,
                       QLineEdit *&field, QToolButton *&picker)
{
    auto *group = new QGroupBox(title, parent);
    fixed = rowRadio(group, names.fixed, names.fixedText);
    database = rowRadio(group, names.database, "Get from Database");
    autoChoice = automatic ? rowRadio(group, names.automatic, "Auto Size") : nullptr;
    hex = rowHexEdit(group, names.hex);
    field = rowEdit(group, names.field);
    field->setReadOnly(true);
    picker = pickerButton(group, names.picker);
    auto *grid = new QGridLayout(group);
    grid->addWidget(fixed, 0, 0);
    grid->addWidget(hex, 0, 1, 1, 2);
    grid->addWidget(database, 1, 0);
    grid->addWidget(field, 1, 1);
    grid->addWidget(picker, 1, 2);
    if (autoChoice)
        grid->addWidget(autoChoice, 2, 0);
    return group;
}

} // namespace

TRowTop buildRowTop(QWidget *parent, const QStringList &dataTypes, bool automatic)
{
    TRowTop t{};
    t.widget = new QWidget(parent);
    auto *grid = new QGridLayout(t.widget);
    grid->setContentsMargins(0, 0, 0, 0);
    t.edNo = new QLineEdit(t.widget);
    t.edNo->setObjectName(QStringLiteral("edNo"));
    t.edNo->setReadOnly(true);
    t.edNo->setEnabled(false);
    t.edName = rowEdit(t.widget, "edName", TRowText::Name);
    auto *name = new QLabel(QStringLiteral("&Name:"), t.widget);
    name->setBuddy(t.edName);
    grid->addWidget(new QLabel(QStringLiteral("Number:"), t.widget), 0, 0);
    grid->addWidget(t.edNo, 0, 1);
    grid->addWidget(name, 1, 0);
    grid->addWidget(t.edName, 1, 1);

    t.grStartAddress = choiceGroup(t.widget, QStringLiteral("Start &Address"),
                                   {"radFixedStartAddress", "Fixed Start Address", "radDatabaseAddress",
                                    "radAutoStart", "heAddress", "edStartAddress", "sbtnAddress"},
                                   automatic, t.radFixedStartAddress, t.radDatabaseAddress, t.radAutoStart,
                                   t.heAddress, t.edStartAddress, t.sbtnAddress);
    grid->addWidget(t.grStartAddress, 2, 0, 1, 2);

    t.cbDataType = new QComboBox(t.widget);
    t.cbDataType->setObjectName(QStringLiteral("cbDataType"));
    t.cbDataType->addItems(dataTypes);
    auto *type = new QLabel(QStringLiteral("&Data Type:"), t.widget);
    type->setBuddy(t.cbDataType);
    grid->addWidget(type, 3, 0);
    grid->addWidget(t.cbDataType, 3, 1);

    t.grBytes = choiceGroup(t.widget, QStringLiteral("&Data Size(bytes):"),
                            {"radFixedSize", "Fixed Size", "radSizeFromDB", "radAutoSize", "heSize", "edSizeFromDB",
                             "sbtnSize"},
                            automatic, t.radFixedSize, t.radSizeFromDB, t.radAutoSize, t.heSize, t.edSizeFromDB,
                            t.sbtnSize);
    t.heSize->SetViewAsHex(false);
    grid->addWidget(t.grBytes, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    return t;
}

void layOutRanges(QWidget *panel, QLineEdit *from1, QLineEdit *to1, QLineEdit *from2, QLineEdit *to2)
{
    auto *range = new QGridLayout(panel);
    range->setContentsMargins(0, 0, 0, 0);
    range->addWidget(new QLabel(QStringLiteral("Range 1:   From"), panel), 0, 0);
    range->addWidget(from1, 0, 1);
    range->addWidget(new QLabel(QStringLiteral("To"), panel), 0, 2);
    range->addWidget(to1, 0, 3);
    range->addWidget(new QLabel(QStringLiteral("Range 2:   From"), panel), 1, 0);
    range->addWidget(from2, 1, 1);
    range->addWidget(new QLabel(QStringLiteral("To"), panel), 1, 2);
    range->addWidget(to2, 1, 3);
}
