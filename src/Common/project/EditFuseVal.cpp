#include "Common/project/EditFuseVal.h"

#include "platform/IntegerText.h"

#include <algorithm>

namespace {
const QString kReadOnly = QStringLiteral("Read Only");
}

int FuseValueNumber(const QString &text)
{
    return platform::textToInt(text).value_or(0);
}

void TEditFuseVal::Setup(const QString &title, const QString &zeroText, const QString &oneText, const TFuseData &row,
                         const QString &value)
{
    *this = TEditFuseVal();
    Caption = title;
    Special = row.OneTimeProgrammable;
    WholeByte = row.WholeByte;
    if (!Special) {
        SetValue(FuseValueNumber(value));
        return;
    }
    if (WholeByte) {
        UnprogrammedShown = false;
        ProgrammedCaption = QStringLiteral("Enabled");
        if (value != kReadOnly) {
            Choice = TChoice::Programmed;
            SetValue(FuseValueNumber(value));
        }
    } else {
        ProgrammedCaption = zeroText;
        UnprogrammedCaption = oneText;
        FuseValShown = false;
        if (value == zeroText)
            Choice = TChoice::Programmed;
        else if (value == oneText)
            Choice = TChoice::Unprogrammed;
    }
    Choose(Choice);
}

void TEditFuseVal::Choose(TChoice choice)
{
    Choice = choice;
    FuseValEnabled = Choice != TChoice::ReadOnly;
}

void TEditFuseVal::SetValue(qint64 value)
{
    Value = int(std::clamp<qint64>(value, kMinValue, kMaxValue));
}

QString TEditFuseVal::Result() const
{
    if (!Special)
        return TFuseFrame::ByteToHex(Value);
    if (Choice == TChoice::ReadOnly)
        return kReadOnly;
    if (WholeByte)
        return QString::number(Value & 0xFF);
    return Choice == TChoice::Programmed ? ProgrammedCaption : UnprogrammedCaption;
}
