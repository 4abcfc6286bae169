#include "Common/datamap/ReadParams.h"

#include "Common/datamap/RowFit.h"

#include "components/UtilsText.h"
#include "platform/IntegerText.h"

namespace {

// A start or size column: a number (decimal or "0x" hex), else -1.
qint64 numberOf(const QString &text)
{
    return platform::textToInt64(text.trimmed()).value_or(-1);
}

// The range of a check: each pair that is filled on both sides.
QString rangeText(const QString &from1, const QString &to1, const QString &from2, const QString &to2)
{
    QString range;
    if (!from1.isEmpty() && !to1.isEmpty())
        range = from1 + u'?' + to1 + u'?';
    if (!from2.isEmpty() && !to2.isEmpty())
        range += from2 + u'?' + to2;
    return range;
}

} // namespace

const QStringList &TReadParam::DataTypes()
{
    static const QStringList types{"BLOCK", "BYTE", "WORD", "3BYTES", "DWORD", "DWORD64", "STRING", "HEXSTRING", "BCD"};
    return types;
}

const QStringList &TReadParam::Destinations()
{
    static const QStringList destinations{"Database", "FILE", "CRCFILE", "HEXFILE", "BUFFER"};
    return destinations;
}

int TReadParam::WidthOf(const QString &dataType)
{
    static const QStringList numbers{"BYTE", "WORD", "3BYTES", "DWORD"};
    if (dataType == QLatin1String("DWORD64"))
        return 8;
    return int(numbers.indexOf(dataType)) + 1;
}

QString TReadParam::OperatorOf(TCheck check)
{
    switch (check) {
    case TCheck::Equals:
        return QStringLiteral("=");
    case TCheck::NotEqual:
        return QStringLiteral("<>");
    case TCheck::LessThan:
        return QStringLiteral("<");
    case TCheck::GreaterThan:
        return QStringLiteral(">");
    case TCheck::AbsoluteLessThan:
        return QStringLiteral("!<");
    case TCheck::Range:
        return QStringLiteral("><");
    case TCheck::None:
        break;
    }
    return {};
}

bool TReadParam::IsFactor(const QString &text)
{
    const QString trimmed = text.trimmed();
    return textToFloat(trimmed, u'.') || textToFloat(trimmed, u',');
}

void TReadParam::LoadValues(const QString &number, const QStringList &columns)
{
    Number = number;
    Name = columns.value(0);
    const qint64 start = numberOf(columns.value(1));
    FixedAddress = start >= 0;
    if (FixedAddress)
        SetAddress(start);
    else
        StartField = columns.value(1);
    const qint64 size = numberOf(columns.value(3));
    FixedSize = size >= 0;
    if (FixedSize)
        SetSize(size);
    else
        SizeField = columns.value(3);
    // The type's width is checked against the form's bound, so loading never fails.
    ChooseDataType(DataTypes().contains(columns.value(2)) ? columns.value(2) : QString());
    ChooseDestination(Destinations().contains(columns.value(4)) ? columns.value(4) : QString());
    Location = columns.value(5);

    ScaleBy.clear();
    ScaleField.clear();
    ResultField.clear();
    Check = TCheck::None;
    if (columns.size() >= 7)
        readScaleVerify(columns.at(6));
    StoreResult = !ResultField.isEmpty();
    if (columns.size() > 7) {
        if (ReadFileShown())
            ReadFile = columns.at(7);
        ErrorMessage = columns.value(8);
    }
    DisplayOnScreen = columns.size() >= 10 && columns.at(9) == QLatin1String("YES");
    ApplyOkRule();
}

void TReadParam::readScaleVerify(const QString &text)
{
    QString rest = text;
    const qsizetype amp = rest.indexOf(u'&');
    if (amp >= 0) {
        ResultField = rest.mid(amp + 1);
        rest = rest.left(amp);
    }
    if (rest.startsWith(u'(')) {
        if (rest.size() > 1 && rest.at(1) != u' ')
            Operator = rest.at(1);
        qsizetype close = rest.indexOf(u')');
        if (close < 0)
            close = rest.size();
        const QString inner = rest.mid(2, close - 2);
        const qsizetype hash = inner.indexOf(u'#');
        ScaleBy = (hash < 0 ? inner : inner.left(hash)).trimmed();
        ScaleField = hash < 0 ? QString() : inner.mid(hash + 1).trimmed();
        rest = rest.mid(close + 1);
    }
    if (rest.size() < 2)
        return;
    // "<>" before "<", "><" before ">".
    static const QList<TCheck> order{TCheck::Equals,  TCheck::NotEqual,    TCheck::LessThan,
                                     TCheck::Range,   TCheck::GreaterThan, TCheck::AbsoluteLessThan};
    for (TCheck check : order) {
        const QString op = OperatorOf(check);
        if (!rest.startsWith(op))
            continue;
        Check = check;
        Verify = rest.mid(op.size());
        if (check == TCheck::Range) {
            const QStringList fields = Verify.split(u'?');
            From1 = fields.value(0);
            To1 = fields.value(1);
            From2 = fields.value(2);
            To2 = fields.value(3);
        }
        return;
    }
}

QString TReadParam::ScaleVerifyText() const
{
    const QString factor = ScaleBy.trimmed();
    const QString field = ScaleFieldEnabled() ? ScaleField.trimmed() : QString();
    QString text;
    if (ScaleVerify && !factor.isEmpty())
        text = u'(' + Operator + factor + (field.isEmpty() ? QString() : u'#' + field) + u')';
    else if (!field.isEmpty())
        text = QStringLiteral("( #") + field + u')';
    if (!ScaleVerify || Check == TCheck::None)
        return text;
    text += OperatorOf(Check) + (Check == TCheck::Range ? rangeText(From1, To1, From2, To2) : Verify);
    if (StoreResult)
        text += u'&' + ResultField;
    return text;
}

QStringList TReadParam::SaveValues(QStringList columns) const
{
    while (columns.size() < 10)
        columns << QString();
    columns[0] = Name;
    columns[1] = FixedAddress ? gIntToHex(QStringLiteral("0x"), 6, Address) : StartField;
    columns[2] = DataType;
    columns[3] = FixedSize ? QString::number(Size) : SizeField;
    columns[4] = Destination;
    columns[5] = Location;
    columns[6] = ScaleVerifyText();
    columns[7] = ReadFileShown() ? ReadFile : QString();
    columns[8] = ErrorMessage;
    columns[9] = DisplayOnScreen && DisplayEnabled() ? QStringLiteral("YES") : QString();
    return columns;
}

bool TReadParam::ChooseDataType(const QString &dataType)
{
    const int width = WidthOf(dataType);
    if (width > SizeMax) {
        DataType.clear();
        m_typeRefused = true;
        return false;
    }
    m_typeRefused = false;
    DataType = dataType;
    if (width > 0) {
        FixedSize = true;
        Size = width;
    }
    ScaleVerify = width > 0;
    ApplyOkRule();
    return true;
}

void TReadParam::ChooseDestination(const QString &destination)
{
    Destination = destination;
    Location.clear();
    ApplyOkRule();
}

void TReadParam::SetAddress(qint64 address)
{
    Address = address;
    if (AreaSize > 0)
        Address = qBound(LowestAddress, address, LowestAddress + AreaSize - 1);
}

void TReadParam::SetSize(qint64 size)
{
    Size = qMin(size, SizeMax);
}

void TReadParam::ApplyOkRule()
{
    if (AreaSize > 0)
        SizeMax = AreaSize;
    SetSize(Size);
}

bool TReadParam::CheckComplete() const
{
    if (Check == TCheck::Range)
        return !From1.isEmpty() && !To1.isEmpty();
    return Check == TCheck::None || !Verify.isEmpty();
}

bool TReadParam::CanAccept() const
{
    return !m_typeRefused && (!Location.isEmpty() || Destination == QLatin1String("BUFFER")) && CheckComplete();
}

bool TReadParam::ScaleFieldEnabled() const
{
    static const QStringList nvr{"%NVR%", "%NVR_TEMP%", "%NVR_FINAL%"};
    if (Destination == QLatin1String("FILE") && nvr.contains(Location))
        return true;
    return ScaleVerify && !ScaleBy.trimmed().isEmpty() && Destination == QLatin1String("Database");
}

QString TReadParam::AcceptProblem() const
{
    return FixedAddress && FixedSize ? TRowFit::EndProblem(Address, Size, LowestAddress, AreaSize) : QString();
}
