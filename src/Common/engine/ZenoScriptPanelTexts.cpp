// Lines that close a successful cycle, check the base project once a run and
// set what the channel panel shows or what the failure path uses later. None
// of them talks to the programmer.
#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "platform/TextTrim.h"

#include <QFileInfo>

namespace {

QString withLineBreaks(QString text)
{
    return text.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
}

QString trimmed(const QString &text)
{
    return platform::trimBlanksAndControls(text);
}

// The line's text from the character right after its keyword.
QString afterKeyword(const QString &text, int keywordLength)
{
    return text.mid(keywordLength);
}

} // namespace

bool TZenoScript::panelTextCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message,
                                   bool &stay)
{
    TKelvo &kelvo = panel(channel);
    switch (code) {
    case scSUCCESS:
        // The same index runs again on the next tick, now as the
        // disconnection wait, and stays so until the lines are loaded again.
        kelvo.SetOverrideError(oeNone);
        replaceRunningLine(channel, QStringLiteral("GoWaitDisconnect"));
        stay = true;
        return true;
    case scSUCCESSMESSAGE: {
        const QString text = line.unchanged().mid(16);
        if (!kelvo.SuccessMessage.contains(text))
            kelvo.SuccessMessage = trimmed(text) + kelvo.SuccessMessage;
        return true;
    }
    case scVALIDATE:
        return validateBaseProject(channel, line, message);
    case scSCRIPTTITLE:
        kelvo.SetTitle(afterKeyword(line.text(), 11));
        return true;
    case scONERRORNOTE:
        kelvo.OnErrorNote = withLineBreaks(trimmed(line.unchangedField(2, u'#')));
        return true;
    case scONERRORPRINTOPTIONS:
        kelvo.OnErrorPrintOptions = line.text();
        return true;
    case scONERRORSCRIPT:
        kelvo.OnErrorScript = afterKeyword(line.unchanged(), 13);
        return true;
    case scSETCHANNELNAME:
        kelvo.SetMachineName(trimmed(line.unchangedField(2, u'#')));
        return true;
    case scLABEL:
        kelvo.SetCurrentStatusCaption(line.unchangedField(2, u'#'));
        return true;
    case scDISPLAYNOTES:
        kelvo.SetShowDisplayNotes(line.word(2) == QStringLiteral("ON"));
        return true;
    case scSETDISPLAYNOTE: {
        const QString note = fillPlaceholders(channel, withLineBreaks(trimmed(line.unchangedField(2, u'#'))));
        kelvo.SetDisplayNotes(note == QStringLiteral("OnErrorNote") ? kelvo.OnErrorNote : note);
        return true;
    }
    default:
        return false;
    }
}

QString TZenoScript::fillPlaceholders(int channel, QString text) const
{
    const TKelvo &kelvo = panel(channel);
    text.replace(QStringLiteral("%SERIAL_NUM%"), QString::number(kelvo.SerialNo));
    text.replace(QStringLiteral("%FIRMWARE_VERSION%"), kelvo.GetVersionNumber());
    return text;
}

bool TZenoScript::validateBaseProject(int channel, const TScriptLine &line, QString &message)
{
    TKelvo &kelvo = panel(channel);
    if (kelvo.BaseProjectValidated)
        return true;
    const QString project = trimmed(line.field(2, u'#'));
    if (project.isEmpty()) {
        message = QStringLiteral("No Project to check was passed");
        return false;
    }
    const QString file = !FCollectionName.isEmpty() && QFileInfo(FCollectionName).isFile() ? FCollectionName
                                                                                           : GetFileName(project);
    if (!QFileInfo(file).isFile()) {
        message = QStringLiteral("Failed to find base project - ") + file;
        return false;
    }
    const QString expected = trimmed(line.field(3, u'#'));
    if (!expected.isEmpty()) {
        if (QFileInfo(file).suffix().toUpper() == QStringLiteral("ZNC")) {
            NEW_CONFIG_IMAGE configuration{};
            if (!GetConfigFromCollection(file, expected, configuration)) {
                message = QStringLiteral("Failed to find project in collection");
                kelvo.OnErrorNote = QStringLiteral("Project ") + expected + QStringLiteral(" not found in Collection");
                return false;
            }
        } else if (!CheckProjectUniqueId(file, expected, message)) {
            return false;
        }
    }
    kelvo.BaseProjectValidated = true;
    return true;
}
