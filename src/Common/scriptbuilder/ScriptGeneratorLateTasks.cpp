// The task sections after Run Target: reads after the run, the second erase,
// AutoProgram 2 and 3 with the project checks, the writes, checksums, fuses
// and locks, the locked device, the final reads and checks, the console
// application, the label, custom commands and the success message.
#include "Common/scriptbuilder/ScriptTaskSections.h"

#include "Common/devices/Device.h"
#include "Common/project/FuseFrame.h"
#include "Common/scriptbuilder/ScriptBuilder.h"
#include "Common/scriptbuilder/ScriptGenerator.h"
#include "components/CommaText.h"
#include "platform/FileResolver.h"
#include "platform/TextTrim.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString q(const char *text)
{
    return QLatin1String(text);
}

QString withoutLastComma(QString list)
{
    list.chop(1);
    return list;
}

} // namespace

bool TTaskSections::AddAfterRunTarget()
{
    AddPowerCycle(3);
    addDataTask(sbctl::tsPostFlashRead, q("dfPostRunFlashRead"), q("NIMBFlashRead"), q("READ_FLASH"), false, false);
    addDataTask(sbctl::tsPostEepromRead, q("dfPostRunEepromRead"), q("NIMBEepromRead"), q("READ_EEPROM"), false, false);
    addDataTask(sbctl::tsWriteDataToFile, q("dfWriteDataToFile"), q("WriteDataToFile"), q("FILE_WRITE"), false, true);
    addChipErase(true);
    AddAutoProgram(2);
    AddPowerCycle(4);
    addDataTask(sbctl::tsFlashWrite, q("dfFlashWrite"), q("NIMBFlashWrite"), q("WRITE_FLASH"), false, true);
    addDataTask(sbctl::tsEEPROMWrite, q("dfEepromWrite"), q("NIMBEepromWrite"), q("WRITE_EEPROM"), false, true);
    AddAutoProgram(3);
    AddProjectChecks();
    addChecksums();

    TScriptBuilder &b = g.Builder;
    if (g.Shown(sbctl::tsPreLock) && b.fFusePreLock->ProgramChecked()
        && !addFuseWrite(sbctl::tsPreLock, *b.fFusePreLock, q(";Writing Fuse Bytes"), q("NIMBFuseWrite ")))
        return false;
    AddPowerCycle(5);
    m_preLockVerified = g.Shown(sbctl::tsPreLockFuseVerify) && g.On(sbctl::chPreLockFuseVerify)
        && g.S(sbctl::chPreLockFuseVerify).Enabled;
    if (m_preLockVerified && !addFuseVerify(sbctl::tsPreLockFuseVerify, *b.fFusePreLock))
        return false;
    if (g.Enabled(sbctl::tsFuseRead, sbctl::chReadFuses) && !addFuseReadToDB())
        return false;
    if (g.Shown(sbctl::tsLockBytes) && b.fFuseLockBytes->ProgramChecked()) {
        if (!addFuseWrite(sbctl::tsLockBytes, *b.fFuseLockBytes, q(";Writing Lock Bytes"), q("NIMBLockWrite ")))
            return false;
        g.Add(QString());
    }
    addAccessLockedDevice();
    addDataTask(sbctl::tsFinalFlashRead, q("dfFinalFlashRead"), q("NIMBFlashRead"), q("READ_FLASH"), false, false);
    addDataTask(sbctl::tsFinalEepromRead, q("dfFinalEepromRead"), q("NIMBEepromRead"), q("READ_EEPROM"), false, false);
    addDataTask(sbctl::tsFinalReadFromFile, q("dfFinalReadFromFile"), q("ReadDataFromFile"), q("READ_FILE"), true,
                false);
    addCheckDatabase(true);
    if (g.Shown(sbctl::tsCustomExe) && g.On(sbctl::chCustomConsole) && !g.On(sbctl::chRunConsoleWhilstTargetRun))
        addConsole(false);
    if (g.Enabled(sbctl::tsZebra, sbctl::chPrintLabelPass)) {
        const TBuilderControl page = sbctl::tsZebra;
        g.AddNotes(page, g.Lines);
        g.Add({q(";Print a Label using a Zebra Barcode Printer"),
               q("ZebraPrint #") + g.Field(page, sbctl::edLabelTemplatePass) + q("#@")
                   + g.Field(page, sbctl::edSerialFieldPass1, TScriptGenerator::fkDbField) + u'@'
                   + g.Field(page, sbctl::edSerialFieldPass2, TScriptGenerator::fkDbField)});
    }
    addCustomCommands();
    addSuccessMessage();
    return true;
}

// ---------------------------------------------------------------------------
// Project descriptions and the programmer's projects

void TTaskSections::AddProjectChecks()
{
    QString descriptions;
    QString projects;
    QString fields;
    for (const TProjectTask &task : kProjectTasks) {
        if (!g.Enabled(task.Page, task.Box) || g.S(task.Description).Text.isEmpty())
            continue;
        const QString description = g.Field(task.Page, task.Description);
        if (g.On(task.ByName)) {
            const QString project = g.Field(task.Page, task.Project);
            descriptions += description + u'=' + project + u',';
            projects += project + u',';
        } else if (g.On(task.ByDB)) {
            const QString field = g.Field(task.Page, task.Field, TScriptGenerator::fkDbField);
            descriptions += description + q("=@") + field + u',';
            fields += field + u',';
        } else {
            descriptions += description + q("=$GLOBAL,");
        }
    }
    if (!descriptions.isEmpty())
        g.Lines.insert(std::min<qsizetype>(g.PromptInsertIndex, g.Lines.size()),
                       q("ProjectDescriptions |") + withoutLastComma(descriptions));
    if (!projects.isEmpty()) {
        const QString line = q("CheckProjectInProgrammer ") + withoutLastComma(projects);
        if (g.PromptInsertIndex != 9 || !g.InsertAfterCommand(q("SetBaseProject"), line))
            g.Lines.insert(std::min<qsizetype>(g.PromptInsertIndex, g.Lines.size()), line);
    }
    if (!fields.isEmpty()) {
        const QString list = withoutLastComma(fields);
        // Inserted in reverse, so the comment comes first.
        if (g.InsertAfterCommand(q("ConnectionType"), q("CheckProjectInProgrammer @") + list))
            g.InsertAfterCommand(q("ConnectionType"),
                                 q(";Check that the project specified in ") + list + q(" is stored in the programmer"));
    }
}

// ---------------------------------------------------------------------------
// Checksums

void TTaskSections::addChecksums()
{
    const bool flash = g.Enabled(sbctl::tsFlashChecksum, sbctl::chFlashCRC);
    const bool eeprom = g.Enabled(sbctl::tsEepromChecksum, sbctl::chEepromCRC);
    if (!flash && !eeprom)
        return;
    const TScriptBuilder &b = g.Builder;
    const bool sigma = b.FDevice->GetIsSigmaDevice();
    g.Add(q(";Calculate Flash/EEPROM Checksum?"));
    if (sigma) {
        // The last four bytes of a Sigma flash hold its checksum.
        g.Add(q("SetConfigOverride #") + g.ProjectRef + q(" #,FLASHPROGSTART=0,FLASHPROGEND=")
              + QString::number(b.GetMaxFlashSizeChecksum()));
    } else {
        const auto number = [this](TBuilderControl name) { return QString::number(g.S(name).Number); };
        g.Add({q(";Reset the Zeno and wait until returns to Waiting"), q("ResetZeno"), q("Wait State=WAITING"),
               QString(), q(";Load base project configuration override start and end locations"),
               q("LoadConfig #PROGPROJECT #,FLASHPROGSTART=") + number(sbctl::heFlashFrom) + q(",FLASHPROGEND=")
                   + number(sbctl::heFlashTo) + q(",EEPROMPROGSTART=") + number(sbctl::heEepromFrom)
                   + q(",EEPROMPROGEND=") + number(sbctl::heEepromTo)});
    }
    g.AddPutInNIMBMode(g.Lines, g.Caption(sbctl::tsFlashChecksum));

    if (flash) {
        const TBuilderControl page = sbctl::tsFlashChecksum;
        g.AddNotes(page, g.Lines);
        g.Add({q(";Calculate Flash Checksum"), q("NIMBFlashChecksum"), q("Wait State=NIMBO_MODE"),
               g.On(sbctl::chFlashCRCtoDb)
                   ? q("ReadFlashChecksum @") + g.Field(page, sbctl::edFlashCRCField, TScriptGenerator::fkDbField)
                   : q("ReadFlashChecksum")});
        if (g.Enabled(sbctl::chFlashCRCValidate, sbctl::chFlashCRCValidate))
            g.Add(q("ValidateFlashChecksum ") + QString::number(quint64(g.S(sbctl::heFlashValidate).Number)));
    }
    if (eeprom) {
        const TBuilderControl page = sbctl::tsEepromChecksum;
        g.AddNotes(page, g.Lines);
        const bool toDb = g.On(sbctl::chEepromCRCtoDb);
        const QString field = toDb ? g.Field(page, sbctl::edEepromCRCField, TScriptGenerator::fkDbField) : QString();
        if (sigma) {
            g.Add({q(";Calculate NVR Checksum"),
                   toDb ? q("CalcSigmaNVRChecksum @") + field + q("@VALIDATE") : q("CalcSigmaNVRChecksum @@VALIDATE")});
        } else {
            g.Add({q(";Calculate Eeprom Checksum"), q("NIMBEepromChecksum"), q("Wait State=NIMBO_MODE"),
                   toDb ? q("ReadEepromChecksum @") + field : q("ReadEepromChecksum")});
        }
        if (g.Enabled(sbctl::chEepromCRCValidate, sbctl::chEepromCRCValidate))
            g.Add(q("ValidateEepromChecksum ") + QString::number(quint64(g.S(sbctl::heEepromValidate).Number)));
    }
}

// ---------------------------------------------------------------------------
// Fuses read into the record, the locked device

bool TTaskSections::addFuseReadToDB()
{
    const TBuilderControl page = sbctl::tsFuseRead;
    g.AddNotes(page, g.Lines);
    // The fuses read by the pre-lock verify serve only when it ran.
    if (!m_preLockVerified) {
        g.Add(q(";Verify Fuses"));
        g.AddPutInNIMBMode(g.Lines, g.Caption(page));
        if (m_fuseText.isEmpty() && !readFuses(*g.Builder.fFusePreLock, page))
            return false;
        g.Add({q("NIMBFuseRead ") + m_fuseText, q("Wait State=NIMBO_MODE"), QString()});
    }
    for (int k = 0; k < int(kFuseReads.size()); ++k) {
        const QString byte = QString::number(k);
        if (g.On(ControlAt(kFuseReads, k)))
            g.Add({q(";Transfer Byte ") + byte + q(" to database"),
                   q("PutReadBuffer ") + byte + q(" @")
                       + g.Field(page, ControlAt(kFuseReadFields, k), TScriptGenerator::fkDbField)});
    }
    g.Add(QString());
    return true;
}

void TTaskSections::addAccessLockedDevice()
{
    const TBuilderControl page = sbctl::tsAccessLockedDevice;
    if (!g.Shown(page))
        return;
    g.AddNotes(page, g.Lines);
    g.Add(q(";Accessing Locked Device"));
    const QString override = q("SetConfigOverride #") + g.ProjectRef;
    switch (g.S(sbctl::cbLockDevice).ItemIndex) {
    case 1: {
        QString password;
        if (g.On(sbctl::radLockPassword)) {
            // The engine needs the password in the line; it never goes into a message.
            password = g.S(sbctl::heLockPassword).Text;
            if (password.contains(QRegularExpression(q("[#,|\\r\\n]")))) {
                g.Fail(q("Page '") + g.Caption(page)
                           + q("', control heLockPassword: the password may not hold '#', ',', '|' or a line break.\n"
                               "Please correct it and compile again."),
                       page);
                password.clear();
            }
            password.prepend(q("ATXM_PASS="));
        } else if (g.On(sbctl::radLockPasswordViaDatabase)) {
            password = q("ATXM_PASSDB=") + g.Field(page, sbctl::edLockPasswordViaDatabase, TScriptGenerator::fkDbField);
        } else if (g.On(sbctl::radLockDeviceBinaryFile)) {
            const QString file = g.Field(page, sbctl::edLockDeviceFile);
            // The programmer reads the file when the script runs; a missing one would only fail there.
            if (!QFileInfo(platform::resolveFileName(file)).isFile())
                g.Fail(q("Page '") + g.Caption(page) + q("', control edLockDeviceFile: the password file '") + file
                           + q("' does not exist.\nPlease choose it with '...' and compile again."),
                       page);
            // The override is a comma text: a blank or comma in the path would split the item.
            password = CommaText({q("ATXM_PASSFILE=") + file});
        }
        g.Add(override + q(" #,ATXM_FLAGS1=1,") + password);
        break;
    }
    case 2:
        g.Add(override + q(" #, ATXM_FLAGS1=2"));
        break;
    default:
        g.Add(override + q(" #, ATXM_FLAGS1=0"));
        break;
    }
    g.Add(q("ResetZeno"));
    g.AddPutInNIMBMode(g.Lines, g.Caption(page));
    if (g.On(sbctl::chCheckSignature))
        g.Add({q("CheckSignature ") + g.SignatureText, QString()});
}

// ---------------------------------------------------------------------------
// Custom commands and the success message

void TTaskSections::addCustomCommands()
{
    const TBuilderControl page = sbctl::tsCustom;
    if (!g.Shown(page))
        return;
    g.AddNotes(page, g.Lines);
    g.Add(q(";Adding Custom Commands"));
    for (const QString &line : g.S(sbctl::memScript).Items)
        if (!line.isEmpty())
            g.Add(line);
}

void TTaskSections::addSuccessMessage()
{
    const TBuilderControl page = sbctl::tsSuccessMessage;
    if (!g.Shown(page))
        return;
    g.AddNotes(page, g.Lines);
    QString line = q("SuccessMessage ");
    if (g.On(sbctl::radGlobalMessage)) {
        line += q("#GLOBAL ");
    } else {
        QString message = platform::trimBlanksAndControls(g.S(sbctl::memScriptMessage).Text);
        message.remove(u'\r').replace(u'\n', q("\\n"));
        line += u'#' + message;
    }
    if (g.Shown(sbctl::chAppendSigmaDiagnostics) && g.On(sbctl::chAppendSigmaDiagnostics))
        line += q(" #APPEND_SIGMA");
    g.Add({q(";Set Success Message"), line});
}
