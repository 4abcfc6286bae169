// A part's identity: serial numbers from the incremental repository stored in
// the record, the slots that count passed parts, uniqueness of a stored
// value or of the programmer's serial number, a barcode from the scanner or
// the operator, and a printed label.
#include "Common/engine/ZenoScript.h"

#include "Common/engine/OperatorPrompts.h"
#include "components/U64Utils.h"
#include "platform/Ansi.h"
#include "platform/DelphiFormat.h"
#include "platform/IntegerText.h"

#include <optional>

namespace {

// The write's own text names the cause (no record, or the database's error);
// without a database it has none.
QString recordWriteFailure(const QString &written)
{
    return written.isEmpty() ? QStringLiteral("Failed updating DB record") : written;
}

// A barcode's output format comes from the script: it must hold exactly one
// "%s", which takes the entry as text, or one integer conversion, which takes
// it as a number. The entry itself is only ever an argument.
enum class BarcodeFormat { Text, Number };

constexpr QStringView kTextConversion = u"s";
constexpr QStringView kNumberConversions = u"diuxX";
constexpr auto kPrintf = platform::FormatDialect::Printf;

std::optional<BarcodeFormat> barcodeFormatOf(const QString &format)
{
    using platform::FormatChecked;
    if (FormatChecked(format, u"sdiuxX", {}, nullptr, kPrintf))
        return std::nullopt; // formats without an argument: it holds no conversion
    if (FormatChecked(format, kTextConversion, {QString()}, nullptr, kPrintf))
        return BarcodeFormat::Text;
    if (FormatChecked(format, kNumberConversions, {quint64(0)}, nullptr, kPrintf))
        return BarcodeFormat::Number;
    return std::nullopt;
}

// A HEX entry is read as hexadecimal, as the prompt checked its range, so
// "10" under "%08X" stores 00000010, not 0000000A.
std::optional<quint64> barcodeNumber(const QString &entry, bool hexEntry)
{
    if (hexEntry)
        return HexBarcodeValue(entry);
    try {
        return StrToUInt64(platform::stringToAnsi(entry));
    } catch (const platform::EConvertError &) {
        return std::nullopt;
    }
}

// The value stored for an accepted entry; false with the reason.
bool formatBarcode(const QString &format, BarcodeFormat kind, const QString &entry, bool hexEntry, QString &value,
                   QString &message)
{
    std::optional<QString> text;
    if (kind == BarcodeFormat::Text) {
        text = platform::FormatChecked(format, kTextConversion, {entry}, nullptr, kPrintf);
    } else if (const std::optional<quint64> number = barcodeNumber(entry, hexEntry)) {
        text = platform::FormatChecked(format, kNumberConversions, {*number}, nullptr, kPrintf);
    } else {
        message = QStringLiteral("Error - The barcode '") + entry + QStringLiteral("' is not a number, as the format '")
                  + format + QStringLiteral("' needs");
        return false;
    }
    value = text.value_or(QString());
    return text.has_value();
}

} // namespace

bool TZenoScript::serialCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message,
                                bool &stay)
{
    switch (code) {
    case scGETSERIALNUMBER:
        return getSerialNumberCommand(channel, line, message, stay);
    case scINCREMENTREPOSITORY:
        return incrementRepositoryCommand(channel, line, message);
    case scCHECKSERIALNUMBER: {
        const QString field = TScriptLine::trimmedWord(line.text(), 2, u'@');
        return field.isEmpty() || CheckSerialNumber(channel, QString(), field, message);
    }
    case scCHECKSERIALNUMBERISUNIQUE:
        return checkSerialNumberIsUniqueCommand(channel, line, message);
    case scPROMPTFORREPOSITORY:
        return promptForRepositoryCommand(channel, line, message);
    case scPROMPTBARCODE:
        return promptBarcodeCommand(channel, line, message);
    case scSCANBARCODE:
        GetBarcode(channel);
        return true;
    default: // ZEBRAPRINT
        return zebraPrintCommand(channel, line, message, stay);
    }
}

bool TZenoScript::getSerialNumberCommand(int channel, const TScriptLine &line, QString &message, bool &stay)
{
    const QString destination = TScriptLine::trimmedWord(line.text(), 2, u'@');
    const QString table = TScriptLine::trimmedWord(destination, 1, u'.');
    const QString field = TScriptLine::trimmedWord(destination, 2, u'.');
    // A number drawn that no record can take would be gone: none is drawn then.
    if (!destination.isEmpty()) {
        QString refusal;
        if (!m_record->CanStore(channel, table, field, refusal)) {
            message = recordWriteFailure(refusal);
            return false;
        }
    }
    QString description;
    QString value;
    if (!GetIncrementalData(channel, true, false, line.word(2), description, value, message)) {
        WriteLine(message, channel, false, true);
        return false;
    }
    panel(channel).SetDisplayParameter(description + QStringLiteral(" = ") + value);
    message = QStringLiteral("Got data from repository with a value of ") + value;
    if (destination.isEmpty())
        return true;
    QString written;
    if (!m_record->DBData(false, channel, table, field, value, stay, written)) {
        message = recordWriteFailure(written);
        return false;
    }
    return true;
}

bool TZenoScript::incrementRepositoryCommand(int channel, const TScriptLine &line, QString &message)
{
    // "#INC1,#INC2,": every slot of the list, each once; an empty item ends it.
    QStringList listed;
    for (const QString &item : line.text().section(u'#', 1).split(u',')) {
        if (item.trimmed().isEmpty())
            break;
        const QStringList named = RepositorySlots(item, {});
        if (named.isEmpty()) {
            message = QStringLiteral("ERROR - INC_PROMPT not set");
            return false;
        }
        for (const QString &slot : named)
            if (!listed.contains(slot, Qt::CaseInsensitive))
                listed << slot;
    }
    for (const QString &slot : std::as_const(listed)) {
        QString description;
        QString value;
        // A slot that cannot advance stops the line: its value must not go out twice.
        if (!GetIncrementalData(channel, true, true, slot, description, value, message))
            return false;
    }
    message = QStringLiteral("Successfully Updated Repository");
    return true;
}

bool TZenoScript::checkSerialNumberIsUniqueCommand(int channel, const TScriptLine &line, QString &message)
{
    bool duplicate = false;
    if (CheckSerialNumber(channel, QString::number(panel(channel).SerialNo), QStringLiteral("ProgInfo.Serial"), message,
                          &duplicate))
        return true;
    // Only a duplicate may be let through, and only by an operator's Yes.
    return duplicate && line.word(2) == QLatin1String("PROMPT")
           && currentOperatorPrompts().Confirm(
               QStringLiteral("Warning - ") + message
               + QStringLiteral("\n\nDo you want to ignore this duplicate and re-test this DUT?"));
}

bool TZenoScript::promptBarcodeCommand(int channel, const TScriptLine &line, QString &message)
{
    const auto field = [&line](int n) { return line.unchangedField(n, u'#'); };
    const auto int32 = [&field](int n) { return platform::textToInt(field(n)).value_or(-1); };
    const auto int64 = [&field](int n) { return platform::textToInt64(field(n)).value_or(-1); };
    const QString format = field(10).isEmpty() ? QStringLiteral("%s") : field(10);
    const std::optional<BarcodeFormat> kind = barcodeFormatOf(format);
    if (!kind) {
        message = QStringLiteral("Invalid barcode format '") + format
                  + QStringLiteral("': it must hold exactly one %s or one integer conversion (%d, %i, %u, %x or %X)");
        return false;
    }

    TKelvo &kelvo = panel(channel);
    kelvo.SetOverrideError(oeBarcode);
    const TBarcodeRequest request{QString(field(3)).replace(QStringLiteral("\\n"), QStringLiteral("\n")),
                                  field(4), int32(5), int32(6), int32(7), int64(8), int64(9)};
    const TBarcodeAnswer answer = currentOperatorPrompts().AskBarcode(request);
    if (answer.result == mrAbort) {
        AbortChannel(channel);
        return false;
    }
    if (answer.result != mrOk) {
        message = QStringLiteral("Error Barcode was entered");
        return false;
    }
    QString value;
    if (!formatBarcode(format, *kind, answer.barcode, request.valueType == QLatin1String("HEX"), value, message))
        return false;
    kelvo.SetDisplayParameter(field(2) + QStringLiteral(" = ") + value);
    if (line.field(11, u'#').trimmed() == QLatin1String("CHECK")
        && !CheckSerialNumber(channel, value, QStringLiteral("ProgStatus.Barcode"), message))
        return false;
    bool stay = false;
    QString written;
    if (!m_record->DBData(false, channel, MainTable, QStringLiteral("barcode"), value, stay, written)) {
        message = recordWriteFailure(written);
        return false;
    }
    kelvo.SetOverrideError(oeNone);
    return true;
}

bool TZenoScript::zebraPrintCommand(int channel, const TScriptLine &line, QString &message, bool &stay)
{
    const QString templateFile = TScriptLine::trimmedWord(line.text(), 2, u'#');
    const QString serial = TScriptLine::trimmedWord(line.text(), 3, u'#');
    if (!ZebraPrint(channel, GetParallelPrinterPort(), templateFile, serial, message))
        return false;
    const int delay = ReadGlobalInteger(QStringLiteral("Global Connection"), QStringLiteral("Print Delay"), 0);
    stay = delay >= 1;
    if (stay) {
        ChannelLines(channel)[ChannelLineIndex(channel)] = QStringLiteral("DELAY ") + QString::number(delay);
        panel(channel).SetCurrentStatusCaption(QStringLiteral("Printing Delay..."));
    }
    return true;
}
