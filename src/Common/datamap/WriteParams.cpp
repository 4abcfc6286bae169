/*
 * Translates a write-list row between its ten text columns and typed fields, and keeps those
 * fields consistent while they are edited. The data type decides which sources are offered and may
 * fix the size; the source in turn decides the value. LoadValues therefore applies type, source
 * and value in that order, through the same ChooseDataType and ChooseSource that handle later
 * choices. AreaSize and LowestAddress limit sizes and addresses, so the host has to set them
 * before loading.
 */
#include "Common/datamap/WriteParams.h"

#include "Common/datamap/RowFit.h"
#include "components/UtilsText.h"
#include "platform/DelphiFormat.h"
#include "platform/IntegerText.h"

namespace {

// A start or size column: a number, -1 for automatic, below that a field.
TWriteParam::TChoice choiceOf(const QString &text, qint64 &number)
{
    // Text that is not a number becomes -2 and so falls into the Database case, as a field name
    // does. "100" gives Fixed, "-1" gives Auto, and "-5" is also taken as a field.
    number = platform::textToInt64(text.trimmed()).value_or(-2);
    if (number < -1)
        return TWriteParam::TChoice::Database;
    return number == -1 ? TWriteParam::TChoice::Auto : TWriteParam::TChoice::Fixed;
}

QString columnOf(TWriteParam::TChoice choice, const QString &fixed, const QString &field)
{
    switch (choice) {
    case TWriteParam::TChoice::Database:
        return field;
    case TWriteParam::TChoice::Auto:
        return QStringLiteral("-1");
    case TWriteParam::TChoice::Fixed:
        break;
    }
    return fixed;
}

const QString kNvrFile = QStringLiteral("NVR_FILE");

} // namespace

const QStringList &TWriteParam::DataTypes()
{
    static const QStringList types{"BLOCK", "BYTE",   "WORD",      "DWORD", "DWORD_LITTLE_ENDIAN", "DWORD64",
                                   "GUID",  "STRING", "HEXSTRING", "BCD",   "NVR_FILE",            "FILL"};
    return types;
}

const QStringList &TWriteParam::GeneralSources()
{
    static const QStringList sources{"Fixed",    "Incremental", "Database", "FILE",       "CRCFILE",
                                     "HEXFILE",  "DateTime",    "CRC16",    "CreateGUID", "PROMPT_FILE"};
    return sources;
}

const QStringList &TWriteParam::NvrSources()
{
    static const QStringList sources{"Database", "PROMPT_NVR_FILE", "NVR_FILE"};
    return sources;
}

const QStringList &TWriteParam::IncrementalNames()
{
    static const QStringList names = [] {
        QStringList made;
        for (int k = 1; k <= 10; ++k)
            made << QStringLiteral("INC") + QString::number(k);
        return made << QStringLiteral("INC_PROMPT");
    }();
    return names;
}

bool TWriteParam::IsFreeSize(const QString &dataType)
{
    static const QStringList free{"STRING", "BLOCK", "FILL", "HEXSTRING", "BCD", "DWORD", "DWORD_LITTLE_ENDIAN"};
    return free.contains(dataType);
}

int TWriteParam::WidthOf(const QString &dataType, bool userChanged)
{
    if (dataType == QLatin1String("BYTE"))
        return 1;
    if (dataType == QLatin1String("WORD"))
        return 2;
    // BYTE and WORD impose their width even on loading. The other widths apply only to a choice by
    // the user, so a stored DWORD row of size 16 keeps its 16.
    if (!userChanged)
        return 0;
    if (dataType == QLatin1String("DWORD") || dataType == QLatin1String("DWORD_LITTLE_ENDIAN"))
        return 4;
    if (dataType == QLatin1String("DWORD64"))
        return 8;
    return dataType == QLatin1String("GUID") ? 16 : 0;
}

void TWriteParam::LoadValues(const QString &number, const QStringList &columns)
{
    Number = number;
    Name = columns.value(0);
    qint64 value = 0;
    Start = choiceOf(columns.value(1), value);
    if (Start == TChoice::Fixed)
        SetAddress(value);
    else if (Start == TChoice::Database)
        StartField = columns.value(1);
    SizeChoice = choiceOf(columns.value(3), value);
    if (SizeChoice == TChoice::Fixed)
        SetSize(value);
    else if (SizeChoice == TChoice::Database)
        SizeField = columns.value(3);
    Source = columns.value(4);
    // Runs after the size column is read, because the type may override it: a WORD row stored with
    // size 5 ends up with 2. Source is already set, so a source that suits the type survives; an
    // unlisted type is loaded as empty.
    ChooseDataType(DataTypes().contains(columns.value(2)) ? columns.value(2) : QString(), false);
    ChooseSource(Source);
    // Has to follow ChooseSource, which clears or replaces Value.
    Value = columns.value(5);
    StoreField = columns.value(6);
    StoreInDatabase = !StoreField.isEmpty() || IsFileWrite();
    Verify = columns.value(7) == QLatin1String("Verify");
    ErrorMessage = columns.value(8);
    AppendToSuccess = columns.value(9) == QLatin1String("Append");
}

QStringList TWriteParam::SaveValues(QStringList columns) const
{
    // Short rows are padded to ten columns; columns beyond the tenth pass through unchanged.
    while (columns.size() < 10)
        columns << QString();
    columns[0] = Name;
    columns[1] = columnOf(Start, gIntToHex(QStringLiteral("0x"), 6, Address), StartField);
    columns[2] = DataType;
    columns[3] = columnOf(SizeChoice, QString::number(Size), SizeField);
    columns[4] = Source;
    columns[5] = Value;
    columns[6] = StoreInDatabase ? StoreField : QString();
    // The mark is written only for a source that can be verified, so changing the source from FILE
    // to Fixed drops it even if Verify is still set.
    columns[7] = Verify && VerifyShown() ? QStringLiteral("Verify") : QString();
    columns[8] = ErrorMessage;
    columns[9] = AppendToSuccess ? QStringLiteral("Append") : QString();
    return columns;
}

const QStringList &TWriteParam::Sources() const
{
    return DataType == kNvrFile ? NvrSources() : GeneralSources();
}

bool TWriteParam::ChooseDataType(const QString &dataType, bool userChanged)
{
    const int width = WidthOf(dataType, userChanged);
    // With an AreaSize of 4, DWORD64 (8 bytes) is refused. Source and size stay as they were, and
    // m_typeRefused keeps CanAccept false until a type that fits is chosen.
    if (width > SizeMax()) {
        DataType.clear();
        m_typeRefused = true;
        return false;
    }
    m_typeRefused = false;
    DataType = dataType;
    // Sources() depends on DataType, which is why the type is assigned first. Going from NVR_FILE
    // to BYTE turns the source "NVR_FILE" into "Fixed", while "Database" is in both lists and
    // stays with its value.
    if (!Sources().contains(Source))
        ChooseSource(dataType == kNvrFile ? kNvrFile : QStringLiteral("Fixed"));
    if (AddressEnabled() && !IsFreeSize(dataType))
        SizeChoice = TChoice::Fixed;
    if (width > 0)
        Size = width;
    return true;
}

void TWriteParam::ChooseSource(const QString &source)
{
    Source = Sources().contains(source) ? source : QString();
    if (Source == QLatin1String("CRC16"))
        Value = QStringLiteral("CalculateCRC16");
    else if (Source == QLatin1String("CreateGUID"))
        Value = QStringLiteral("NEW");
    else
        Value.clear();
}

void TWriteParam::SetAddress(qint64 address)
{
    Address = address;
    // With LowestAddress 0x100 and AreaSize 0x10, address 0x200 is pulled back to 0x10F, the last
    // address of the area. An AreaSize of 0 means that no limit is known.
    if (AreaSize > 0)
        Address = qBound(LowestAddress, address, LowestAddress + AreaSize - 1);
}

void TWriteParam::SetSize(qint64 size)
{
    Size = qMin(size, SizeMax());
}

qint64 TWriteParam::SizeMax() const
{
    return AreaSize > 0 ? AreaSize : 1000000;
}

bool TWriteParam::ValueEditable() const
{
    return Source != QLatin1String("CRC16") && Source != QLatin1String("CreateGUID");
}

bool TWriteParam::FilePickerShown() const
{
    static const QStringList files{"FILE", "CRCFILE", "HEXFILE", "NVR_FILE"};
    return files.contains(Source);
}

QString TWriteParam::ValueCaption() const
{
    return Source == QLatin1String("PROMPT_FILE") ? QStringLiteral("Message:") : QStringLiteral("&Value:");
}

QString TWriteParam::DatePreview(const QDateTime &at) const
{
    return platform::FormatDateTimeChecked(Value, at).value_or(QStringLiteral("Invalid entry."));
}

QString TWriteParam::AcceptProblem() const
{
    const bool fixedSize = SizeChoice == TChoice::Fixed;
    // A size that is not fixed is passed as -1, since the real one is not known here. The value is
    // checked first, and its problem hides one with the area's end.
    if (Source == QLatin1String("Fixed"))
        if (QString problem = TRowFit::ValueProblem(DataType, fixedSize ? Size : -1, Value); !problem.isEmpty())
            return problem;
    // The end can be computed only when both address and size are numbers; NVR_FILE rows have no
    // address to check.
    if (AddressEnabled() && Start == TChoice::Fixed && fixedSize)
        return TRowFit::EndProblem(Address, Size, LowestAddress, AreaSize);
    return {};
}
