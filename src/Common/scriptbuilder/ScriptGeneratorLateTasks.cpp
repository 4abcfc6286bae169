// The task sections after Run Target: reads after the run, the second erase,
// AutoProgram 2 and 3 with the project checks, the writes, checksums, fuses
// and locks, the locked device, the final reads and checks, the console
// application, the label, custom commands and the success message.
#include "Common/scriptbuilder/ScriptTaskSections.h"

#include "Common/devices/Device.h"
#include "Common/project/FuseFrame.h"
#include "Common/scriptbuilder/ScriptBuilder.h"
#include "Common/scriptbuilder/ScriptGenerator.h"
#include "platform/TextTrim.h"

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
    addDataTask(q("tsPostFlashRead"), q("dfPostRunFlashRead"), q("NIMBFlashRead"), q("READ_FLASH"), false, false);
    addDataTask(q("tsPostEepromRead"), q("dfPostRunEepromRead"), q("NIMBEepromRead"), q("READ_EEPROM"), false, false);
    addDataTask(q("tsWriteDataToFile"), q("dfWriteDataToFile"), q("WriteDataToFile"), q("FILE_WRITE"), false, true);
    addChipErase(true);
    AddAutoProgram(2);
    AddPowerCycle(4);
    addDataTask(q("tsFlashWrite"), q("dfFlashWrite"), q("NIMBFlashWrite"), q("WRITE_FLASH"), false, true);
    addDataTask(q("tsEEPROMWrite"), q("dfEepromWrite"), q("NIMBEepromWrite"), q("WRITE_EEPROM"), false, true);
    AddAutoProgram(3);
    AddProjectChecks();
    addChecksums();

    TScriptBuilder &b = g.Builder;
    if (g.Shown(q("tsPreLock")) && b.fFusePreLock->ProgramChecked()
        && !addFuseWrite(q("tsPreLock"), *b.fFusePreLock, q(";Writing Fuse Bytes"), q("NIMBFuseWrite ")))
        return false;
    AddPowerCycle(5);
    m_preLockVerified = g.Shown(q("tsPreLockFuseVerify")) && g.On(q("chPreLockFuseVerify"))
                        && g.S(q("chPreLockFuseVerify")).Enabled;
    if (m_preLockVerified && !addFuseVerify(q("tsPreLockFuseVerify"), *b.fFusePreLock))
        return false;
    if (g.Enabled(q("tsFuseRead"), q("chReadFuses")) && !addFuseReadToDB())
        return false;
    if (g.Shown(q("tsLockBytes")) && b.fFuseLockBytes->ProgramChecked()) {
        if (!addFuseWrite(q("tsLockBytes"), *b.fFuseLockBytes, q(";Writing Lock Bytes"), q("NIMBLockWrite ")))
            return false;
        g.Add(QString());
    }
    addAccessLockedDevice();
    addDataTask(q("tsFinalFlashRead"), q("dfFinalFlashRead"), q("NIMBFlashRead"), q("READ_FLASH"), false, false);
    addDataTask(q("tsFinalEepromRead"), q("dfFinalEepromRead"), q("NIMBEepromRead"), q("READ_EEPROM"), false, false);
    addDataTask(q("tsFinalReadFromFile"), q("dfFinalReadFromFile"), q("ReadDataFromFile"), q("READ_FILE"), true,
                false);
    addCheckDatabase(true);
    if (g.Shown(q("tsCustomExe")) && g.On(q("chCustomConsole")) && !g.On(q("chRunConsoleWhilstTargetRun")))
        addConsole(false);
    if (g.Enabled(q("tsZebra"), q("chPrintLabelPass"))) {
        const QString page = q("tsZebra");
        g.AddNotes(page, g.Lines);
        g.Add({q(";Print a Label using a Zebra Barcode Printer"),
               q("ZebraPrint #") + g.Field(page, q("edLabelTemplatePass")) + q("#@")
                   + g.Field(page, q("edSerialFieldPass1"), TScriptGenerator::fkDbField) + u'@'
                   + g.Field(page, q("edSerialFieldPass2"), TScriptGenerator::fkDbField)});
    }
    addCustomCommands();
    addSuccessMessage();
    return true;
}

// ---------------------------------------------------------------------------
// Project descriptions and the programmer's projects

void TTaskSections::AddProjectChecks()
{
    struct TTask {
        const char *Page, *Box, *Description, *ByName, *Project, *ByDB, *Field;
    };
    static const TTask tasks[] = {
        {"tsAutoProg", "chAutoProg1", "edAutoProgDesc1", "radProgByName1", "edAutoProgProj1", "radProgByDB1",
         "edAutoProgField1"},
        {"tsRunTarget", "chRunTarget", "edAutoProgDescTargetRun", "radRunTargetBaseCollection", "edAutoProgProjTargetRun",
         "radProgByDBTargetRun", "edAutoProgFieldTargetRun"},
        {"tsAutoProg2", "chAutoProg2", "edAutoProgDesc2", "radProgByName2", "edAutoProgProj2", "radProgByDB2",
         "edAutoProgField2"},
        {"tsAutoProg3", "chAutoProg3", "edAutoProgDesc3", "radProgByName3", "edAutoProgProj3", "radProgByDB3",
         "edAutoProgField3"},
    };
    QString descriptions;
    QString projects;
    QString fields;
    for (const TTask &task : tasks) {
        const QString description = g.S(q(task.Description)).Text;
        if (!g.Enabled(q(task.Page), q(task.Box)) || description.isEmpty())
            continue;
        if (g.On(q(task.ByName))) {
            const QString project = g.S(q(task.Project)).Text;
            descriptions += description + u'=' + project + u',';
            projects += project + u',';
        } else if (g.On(q(task.ByDB))) {
            const QString field = g.S(q(task.Field)).Text;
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
    const bool flash = g.Enabled(q("tsFlashChecksum"), q("chFlashCRC"));
    const bool eeprom = g.Enabled(q("tsEepromChecksum"), q("chEepromCRC"));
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
        const auto number = [this](const char *name) { return QString::number(g.S(q(name)).Number); };
        g.Add({q(";Reset the Zeno and wait until returns to Waiting"), q("ResetZeno"), q("Wait State=WAITING"), QString(),
               q(";Load base project configuration override start and end locations"),
               q("LoadConfig #PROGPROJECT #,FLASHPROGSTART=") + number("heFlashFrom") + q(",FLASHPROGEND=")
                   + number("heFlashTo") + q(",EEPROMPROGSTART=") + number("heEepromFrom") + q(",EEPROMPROGEND=")
                   + number("heEepromTo")});
    }
    g.AddPutInNIMBMode(g.Lines, g.Caption(q("tsFlashChecksum")));

    if (flash) {
        const QString page = q("tsFlashChecksum");
        g.AddNotes(page, g.Lines);
        g.Add({q(";Calculate Flash Checksum"), q("NIMBFlashChecksum"), q("Wait State=NIMBO_MODE"),
               g.On(q("chFlashCRCtoDb"))
                   ? q("ReadFlashChecksum @") + g.Field(page, q("edFlashCRCField"), TScriptGenerator::fkDbField)
                   : q("ReadFlashChecksum")});
        if (g.Enabled(q("chFlashCRCValidate"), q("chFlashCRCValidate")))
            g.Add(q("ValidateFlashChecksum ") + QString::number(quint64(g.S(q("heFlashValidate")).Number)));
    }
    if (eeprom) {
        const QString page = q("tsEepromChecksum");
        g.AddNotes(page, g.Lines);
        const bool toDb = g.On(q("chEepromCRCtoDb"));
        const QString field = toDb ? g.Field(page, q("edEepromCRCField"), TScriptGenerator::fkDbField) : QString();
        if (sigma) {
            g.Add({q(";Calculate NVR Checksum"),
                   toDb ? q("CalcSigmaNVRChecksum @") + field + q("@VALIDATE") : q("CalcSigmaNVRChecksum @@VALIDATE")});
        } else {
            g.Add({q(";Calculate Eeprom Checksum"), q("NIMBEepromChecksum"), q("Wait State=NIMBO_MODE"),
                   toDb ? q("ReadEepromChecksum @") + field : q("ReadEepromChecksum")});
        }
        if (g.Enabled(q("chEepromCRCValidate"), q("chEepromCRCValidate")))
            g.Add(q("ValidateEepromChecksum ") + QString::number(quint64(g.S(q("heEepromValidate")).Number)));
    }
}

// ---------------------------------------------------------------------------
// Fuses read into the record, the locked device

bool TTaskSections::addFuseReadToDB()
{
    const QString page = q("tsFuseRead");
    g.AddNotes(page, g.Lines);
    // The fuses read by the pre-lock verify serve only when it ran.
    if (!m_preLockVerified) {
        g.Add(q(";Verify Fuses"));
        g.AddPutInNIMBMode(g.Lines, g.Caption(page));
        if (m_fuseText.isEmpty() && !readFuses(*g.Builder.fFusePreLock, page))
            return false;
        g.Add({q("NIMBFuseRead ") + m_fuseText, q("Wait State=NIMBO_MODE"), QString()});
    }
    for (int k = 0; k <= 5; ++k) {
        const QString byte = QString::number(k);
        if (g.On(q("chFuseRead") + byte))
            g.Add({q(";Transfer Byte ") + byte + q(" to database"),
                   q("PutReadBuffer ") + byte + q(" @")
                       + g.Field(page, q("edFuseReadLoc") + byte, TScriptGenerator::fkDbField)});
    }
    g.Add(QString());
    return true;
}

void TTaskSections::addAccessLockedDevice()
{
    const QString page = q("tsAccessLockedDevice");
    if (!g.Shown(page))
        return;
    g.AddNotes(page, g.Lines);
    g.Add(q(";Accessing Locked Device"));
    const QString override = q("SetConfigOverride #") + g.ProjectRef;
    switch (g.S(q("cbLockDevice")).ItemIndex) {
    case 1: {
        QString password;
        if (g.On(q("radLockPassword"))) {
            // The engine needs the password in the line; it never goes into a message.
            password = g.S(q("heLockPassword")).Text;
            if (password.contains(QRegularExpression(q("[#,|\\r\\n]")))) {
                g.Fail(q("Page '") + g.Caption(page)
                           + q("', control heLockPassword: the password may not hold '#', ',', '|' or a line break.\n"
                               "Please correct it and compile again."),
                       page);
                password.clear();
            }
            password.prepend(q("ATXM_PASS="));
        } else if (g.On(q("radLockPasswordViaDatabase"))) {
            password = q("ATXM_PASSDB=") + g.Field(page, q("edLockPasswordViaDatabase"), TScriptGenerator::fkDbField);
        } else if (g.On(q("radLockDeviceBinaryFile"))) {
            password = q("ATXM_PASSFILE=") + g.Field(page, q("edLockDeviceFile"));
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
    if (g.On(q("chCheckSignature")))
        g.Add({q("CheckSignature ") + g.SignatureText, QString()});
}

// ---------------------------------------------------------------------------
// Custom commands and the success message

void TTaskSections::addCustomCommands()
{
    const QString page = q("tsCustom");
    if (!g.Shown(page))
        return;
    g.AddNotes(page, g.Lines);
    g.Add(q(";Adding Custom Commands"));
    for (const QString &line : g.S(q("memScript")).Items)
        if (!line.isEmpty())
            g.Add(line);
}

void TTaskSections::addSuccessMessage()
{
    const QString page = q("tsSuccessMessage");
    if (!g.Shown(page))
        return;
    g.AddNotes(page, g.Lines);
    QString line = q("SuccessMessage ");
    if (g.On(q("radGlobalMessage"))) {
        line += q("#GLOBAL ");
    } else {
        QString message = platform::trimBlanksAndControls(g.S(q("memScriptMessage")).Text);
        message.remove(u'\r').replace(u'\n', q("\\n"));
        line += u'#' + message;
    }
    if (g.Shown(q("chAppendSigmaDiagnostics")) && g.On(q("chAppendSigmaDiagnostics")))
        line += q(" #APPEND_SIGMA");
    g.Add({q(";Set Success Message"), line});
}
