#include "mainprogram/datamap/RowDialogParts.h"

#include "Common/datamap/DataFrame.h"
#include "Common/forms/FileDialog.h"
#include "components/widgets/HexEdit.h"

#include <QLineEdit>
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
