// A part's identity: serial numbers from the incremental repository stored in
// the record, the slots that count passed parts, uniqueness of a stored
// value, a barcode from the scanner and a printed label.
#include "Common/engine/ZenoScript.h"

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
    if (!m_record->DBData(false, channel, TScriptLine::trimmedWord(destination, 1, u'.'),
                          TScriptLine::trimmedWord(destination, 2, u'.'), value, stay, written)) {
        message = QStringLiteral("Failed updating DB record");
        return false;
    }
    return true;
}

bool TZenoScript::incrementRepositoryCommand(int channel, const TScriptLine &line, QString &message)
{
    for (const QString &item : TScriptLine::trimmedWord(line.text(), 2, u'#').split(u',')) {
        const QString slot = item.trimmed();
        if (slot.isEmpty())
            break;
        QString description;
        QString value;
        // A slot that cannot advance stops the line: its value must not go out twice.
        if (!GetIncrementalData(channel, true, true, slot, description, value, message))
            return false;
    }
    message = QStringLiteral("Successfully Updated Repository");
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
