// The script lines of a data-map task: status, programming mode, one
// transfer line per ticked row with its comment, conditions and prompts,
// then the closing status, the deferred database verification, the NVR
// checksum and the display of a read value.
#include "Common/datamap/DataFrame.h"
#include "Common/datamap/WriteParams.h"

#include "Common/ZenoInfo.h"
#include "components/UtilsText.h"

namespace {

bool isNVRFileName(const QString &value)
{
    return value == QLatin1String("%NVR%") || value == QLatin1String("%NVR_TEMP%") ||
           value == QLatin1String("%NVR_FINAL%");
}

// Puts line after the first "SetBaseProject" line, or appends it.
void addAfterBaseProject(QStringList &lines, const QString &line)
{
    const int at = FindCommandInList(0, lines, QStringLiteral("SetBaseProject"));
    if (at >= 0)
        lines.insert(at + 1, line);
    else
        lines << line;
}

} // namespace

void TDataFrame::AddScriptCommands(const QString &caption, const QString &keyword, QStringList &lines,
                                   const QString &status, QString &collecting) const
{
    TDataConditions conditions;
    conditions.Bind(Ini, ListSection + QStringLiteral(" Conditions"));

    lines << QStringLiteral("SETDB @Status=") + status;
    if (SkipBlankWriteVisible() && SkipBlankWrite)
        lines << QStringLiteral("SkipBlankPageWrite YES");
    if (ModeLines)
        ModeLines->AddPutInNIMBMode(lines, caption);
    else
        lines << QStringLiteral(";PutCheck in Nimbo Mode") << QStringLiteral("PutInNIMBMode");

    const bool deferred = IsRead && VerifyAtEnd;
    QString verifications;
    bool display = false;
    QString displayName, displayValue;

    for (int i = 0; i < Rows.size(); ++i) {
        if (!Rows.at(i).Enabled)
            continue;
        const QStringList &c = Rows.at(i).Columns;
        const QString &name = c.at(colName), &start = c.at(colStart), &type = c.at(colDataType);
        const QString &size = c.at(colSize), &source = c.at(colSource), &value = c.at(colValue);

        lines << (IsRead ? QStringLiteral(";Read Item ") : QStringLiteral(";Write Item ")) + QString::number(i);
        lines << conditions.CommandLines(i);

        QString verify = IsRead ? c.at(colStore) : QString();
        QString store = IsRead ? QString() : c.at(colStore);
        const QString readFile = IsRead && AreaType == atFileRead ? c.at(colVerify) : QString();
        QString nvrField;
        bool decode = false;
        if (isNVRFileName(value)) {
            if (IsRead) {
                nvrField = gGetWord(c.at(colStore), 2, QStringLiteral("#"));
                nvrField.chop(1); // the closing parenthesis of the scale part
                store = nvrField;
                verify.clear();
            } else {
                nvrField = c.at(colStore);
            }
            if (!store.isEmpty()) {
                store.clear();
                decode = true;
            }
        }
        const bool displayed = IsRead && c.at(colAppend) == QLatin1String("YES") && source == QLatin1String("Database");

        if (deferred) {
            QString scalePart, scaleField;
            if (verify.startsWith(u'(')) {
                const QChar op = verify.size() > 1 ? verify.at(1) : QChar();
                const QString inner = gGetWord(verify.mid(2), 1, QStringLiteral(")"));
                scaleField = gGetWord(inner, 2, QStringLiteral("#"));
                scalePart = u'(' + QString(op) + inner + u')';
                verify = gGetWord(verify, 2, QStringLiteral(")"));
            }
            if (source == QLatin1String("Database") && !verify.isEmpty())
                verifications += name + u'@' + c.at(colMessage) + u'@' + (scaleField.isEmpty() ? value : scaleField) +
                                 u' ' + verify + u'|';
            verify = scalePart;
        }
        if (verify.isEmpty())
            verify = QStringLiteral("NoVerify");

        if (type == QLatin1String("NVR_FILE") && source == QLatin1String("Database")) {
            const int at = FindCommandInList(0, lines, QStringLiteral("ConnectionType"));
            if (at >= 0) {
                lines.insert(at + 1, QStringLiteral(";Check that the NEF file specified in ") + value +
                                         QStringLiteral(" actually exists"));
                lines.insert(at + 2, QStringLiteral("CheckFileExists @ ") + value);
            }
        }

        QString shownValue = value;
        QString shownType = type;
        if (source == QLatin1String("FILE") || source == QLatin1String("NVR_FILE") ||
            source == QLatin1String("PROMPT_NVR_FILE") || source == QLatin1String("PROMPT_FILE")) {
            shownType = source + u' ' + start;
            shownValue = u'#' + value;
            if (source == QLatin1String("PROMPT_NVR_FILE"))
                addAfterBaseProject(lines, QStringLiteral("PromptForNVRFile ") + shownValue);
            else if (source == QLatin1String("PROMPT_FILE"))
                addAfterBaseProject(lines, QStringLiteral("PromptForFile ") + shownValue);
        } else if (source == QLatin1String("CRCFILE") || source == QLatin1String("HEXFILE")) {
            shownType = source;
            shownValue = u'#' + value;
        } else if (source == QLatin1String("Incremental")) {
            shownValue = u'#' + value;
            if (!IsRead) {
                collecting += shownValue + u',';
                if (shownValue == QLatin1String("#INC_PROMPT"))
                    addAfterBaseProject(lines, QStringLiteral("PromptForRepository #") + name);
            }
        } else if (source == QLatin1String("Database")) {
            shownValue = QStringLiteral(" @") + value;
        } else if (source == QLatin1String("DateTime")) {
            // One word: the engine takes the word after "NoVerify" as the value.
            shownValue = QStringLiteral("FORMATDATETIME") + value;
        }

        lines << keyword + u' ' + start + u' ' + size + u' ' + shownType + u' ' + verify + u' ' + shownValue + u'|' +
                     name + u'|' + store + u'|' + c.at(colMessage) + u'|' + readFile + u'|' +
                     (c.at(colAppend) == QLatin1String("Append") ? QStringLiteral("Append") : QString());

        if (!IsRead && c.at(colVerify) == QLatin1String("Verify") && TWriteParam::CanVerify(source)) {
            const QString arguments =
                start + u' ' + size + u' ' + shownType + u' ' + shownValue + u'|' + name;
            if (keyword == QLatin1String("NIMBEepromWrite"))
                lines << QStringLiteral("VDSEepromVerify ") + arguments;
            else if (keyword == QLatin1String("NIMBFlashWrite"))
                lines << QStringLiteral("VDSFlashVerify ") + arguments;
        }
        if (decode)
            lines << QStringLiteral("DecodeSigmaFile ") + shownValue + QStringLiteral(" #") + nvrField;

        display = displayed;
        displayName = name;
        displayValue = shownValue;
    }

    lines << QStringLiteral("SETDB @Status=") + status + QStringLiteral("_END");
    if (deferred && !verifications.isEmpty())
        lines << QStringLiteral("VerifyReadDBValues ") + verifications;
    lines << QString();

    if (GetShowValidateNVRCRC() && ValidateNVRCRC) {
        lines << QStringLiteral(";Calculate NVR Checksum?")
              << QStringLiteral(";PutInNIMBMode - This command checks to see if the target device is in 'programming "
                                "mode' and if it is already then does nothing.")
              << QStringLiteral("PutInNIMBMode");
        QString check = AreaType == atFileRead ? QStringLiteral("CalcSigmaNVRChecksum @") + NVRFileName +
                                                     QStringLiteral("@VALIDATEFROMFILE@") + NVRErrorMessage
                                               : QStringLiteral("CalcSigmaNVRChecksum @@VALIDATE@") + NVRErrorMessage;
        check += IgnoreNVRCRC ? QStringLiteral("@IGNORE_ERROR") : QStringLiteral("@STOP_ERROR");
        if (StoreNVRCRCResult)
            check += u'@' + NVRStoreLocation;
        lines << check;
    }
    if (display)
        lines << QStringLiteral(";Display on Screen read value")
              << QStringLiteral("DisplayParameter ") + displayName + u'=' + displayValue.trimmed();
}
