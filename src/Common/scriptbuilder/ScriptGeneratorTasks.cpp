// The task sections before AutoProgram: NVR backup, the pre-erase reads,
// the database checks, the erase, the post-erase writes, the calibration
// byte, fuse write and verify, the first power cycle, the post-erase reads,
// the remote validation and an inserted script.
#include "Common/scriptbuilder/ScriptTaskSections.h"

#include "Common/datamap/DataFrame.h"
#include "Common/devices/Device.h"
#include "Common/project/FuseFrame.h"
#include "Common/scriptbuilder/ScriptBuilder.h"
#include "Common/scriptbuilder/ScriptGenerator.h"
#include "components/UtilsText.h"
#include "platform/TextTrim.h"

namespace {

QString q(const char *text)
{
    return QLatin1String(text);
}

// Memo lines for the engine's one-line notes: each followed by "\n".
QString noteText(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\\n");
    return text;
}

} // namespace

bool TScriptGenerator::AddTaskSections()
{
    return TTaskSections(*this).AddAll();
}

TTaskSections::TTaskSections(TScriptGenerator &generator) : g(generator) {}

bool TTaskSections::AddAll()
{
    if (!AddBeforeAutoProgram())
        return false;
    AddAutoProgram(1);
    AddPowerCycle(2);
    AddRunTarget();
    return AddAfterRunTarget();
}

bool TTaskSections::AddBeforeAutoProgram()
{
    addNvrBackup();
    addDataTask(q("tsPreEraseFlashRead"), q("dfPreEraseFlashRead"), q("NIMBFlashRead"), q("READ_FLASH"), false, false);
    addDataTask(q("tsPreEraseEepromRead"), q("dfPreEraseEepromRead"), q("NIMBEepromRead"), q("READ_EEPROM"), true,
                false);
    addDataTask(q("tsPreEraseReadFromFile"), q("dfPreEraseReadFromFile"), q("ReadDataFromFile"), q("READ_FILE"), true,
                false);
    addCheckDatabase(false);
    addChipErase(false);
    addDataTask(q("tsPostEraseFlashWrite"), q("dfPostEraseFlashWrite"), q("NIMBFlashWrite"), q("WRITE_FLASH"), false,
                true);
    addDataTask(q("tsPostEraseEepromWrite"), q("dfPostEraseEepromWrite"), q("NIMBEepromWrite"), q("WRITE_EEPROM"),
                false, true);
    if (!addSpecialOptions())
        return false;
    if (g.Shown(q("tsPreFuseBytes")) && g.Builder.fFusePreErase->ProgramChecked()
        && !addFuseWrite(q("tsPreFuseBytes"), *g.Builder.fFusePreErase, q(";Writing Pre-Fuse Bytes"),
                         q("NIMBFuseWrite ")))
        return false;
    AddPowerCycle(1);
    if (g.Shown(q("tsFuseVerify")) && g.On(q("chFuseVerify")) && g.S(q("chFuseVerify")).Enabled
        && !addFuseVerify(q("tsFuseVerify"), *g.Builder.fFusePreErase))
        return false;
    addDataTask(q("tsPostEraseFlashRead"), q("dfFlashRead"), q("NIMBFlashRead"), q("READ_FLASH"), false, false);
    addDataTask(q("tsPostEraseEepromRead"), q("dfEepromRead"), q("NIMBEepromRead"), q("READ_EEPROM"), false, false);

    if (g.Enabled(q("tsValidateReadData"), q("chValidateRead"))) {
        g.AddNotes(q("tsValidateReadData"), g.Lines);
        g.Add({q("; Validate Read data by Remote Application"),
               q("WaitDB @Status=") + g.Field(q("tsValidateReadData"), q("coValidateRead")), QString()});
    }
    if (g.Enabled(q("tsInsertScript"), q("chInsertScript"))) {
        g.AddNotes(q("tsInsertScript"), g.Lines);
        g.Add(q("InsertScript ") + g.Field(q("tsInsertScript"), q("edInsertScript")));
    }
    return true;
}

// ---------------------------------------------------------------------------
// Data-map tasks

void TTaskSections::addDataTask(const QString &page, const QString &frameName, const QString &keyword,
                                const QString &status, bool withoutItems, bool increments)
{
    TDataFrame *frame = g.Builder.DataFrame(frameName);
    if (!frame || !g.Shown(page) || !frame->Enabled || (!withoutItems && frame->Rows.isEmpty()))
        return;
    g.AddNotes(page, g.Lines);
    if (frame->Rows.isEmpty())
        return;
    if (frame->AreaType == TDataFrame::atUserPage) {
        addUserDataPage(*frame, g.Caption(page), increments);
        return;
    }
    QString collected;
    frame->AddScriptCommands(g.Caption(page), keyword, g.Lines, status, increments ? collected : g.Collecting);
    addIncrements(collected);
}

void TTaskSections::addUserDataPage(TDataFrame &frame, const QString &caption, bool increments)
{
    const TDevice &device = *g.Builder.FDevice;
    const int pageSize = device.GetProgrammerFlashPageSize();
    const quint32 page = pageSize > 0 ? device.UserSignatureOffset / quint32(pageSize) : 0;
    g.Add({q(";Need to override base project to access User Data"), q("ResetZeno"), q("Wait State=WAITING"),
           q("SetConfigOverride #") + g.ProjectRef + q("#,EXTENDEDADDRESS=") + QString::number(page)});
    QString collected;
    frame.AddScriptCommands(caption, frame.IsRead ? q("NIMBFlashRead") : q("NIMBFlashWrite"), g.Lines,
                            frame.IsRead ? q("READ_USER_DATA") : q("WRITE_USER_DATA"),
                            increments ? collected : g.Collecting);
    addIncrements(collected);
    g.Add({q("SetConfigOverride #") + g.ProjectRef, q("ResetZeno"), q("Wait State=WAITING")});
}

void TTaskSections::addIncrements(const QString &collected)
{
    for (const QString &entry : collected.split(u',', Qt::SkipEmptyParts))
        if (!g.IncrementList.split(u',').contains(entry))
            g.IncrementList += entry + u',';
}

// ---------------------------------------------------------------------------
// Erase

void TTaskSections::addNvrBackup()
{
    if (!g.Shown(q("chBackupNVR")) || !g.On(q("chBackupNVR")))
        return;
    g.Add({q(";Backup NVR First"), q("NIMBEepromRead 0 256 FILE #%NVR%")});
    if (g.On(q("chBackupNVRFile")))
        g.Add(q("DuplicateFile #%NVR% #%NVR_TEMP%"));
    if (g.On(q("chStoreNVRInDatabase")))
        g.Add(q("DecodeSigmaFile #%NVR% #") + g.Field(q("tsChipErase"), q("edNVRDatabase"), TScriptGenerator::fkDbField));
}

void TTaskSections::addCheckDatabase(bool final)
{
    const QString page = final ? q("tsFinalCheckDatabase") : q("tsCheckDatabase");
    const TCheckDBList &list = final ? g.Builder.FinalCheckDB : g.Builder.CheckDB;
    if (!g.Shown(page) || !list.Ticked)
        return;
    g.AddNotes(page, g.Lines);
    g.Add(list.ScriptLines());
}

void TTaskSections::addChipErase(bool second)
{
    const QString n = second ? q("2") : QString();
    const QString page = q("tsChipErase") + n;
    if (!g.On(q("chChipErase") + n) || !g.Shown(page))
        return;
    g.AddNotes(page, g.Lines);
    g.Add({q(";Erase Target"), q("SETDB @Status=CHIP_ERASE")});
    // The second erase backs up the NVR area inside its own section.
    if (second && g.Shown(q("chBackupNVR2")) && g.On(q("chBackupNVR2"))) {
        g.Add({q(";Backup NVR First"), q("NIMBEepromRead 16 240 FILE #%NVR%")});
        if (g.On(q("chBackupNVRFile2")))
            g.Add(q("DuplicateFile #%NVR% #%NVR_TEMP%"));
    }
    g.AddPutInNIMBMode(g.Lines, g.Caption(page));
    g.Add({q("TargetErase"), q("GetSystemStatus"), q("Wait State=NIMBO_MODE")});
    if (g.Builder.FDevice->GetIsAVRDevice())
        g.Add({q("NIMBPreProgramingMode"), q("Wait State=NIMBO_MODE"), q("NIMBISPInit"), q("Wait State=NIMBO_MODE")});
    if (g.Shown(q("chRestoreNVROnError") + n) && g.On(q("chRestoreNVROnError") + n))
        addRestoreOnError();
    if (g.Shown(q("chRestoreNVR") + n) && g.On(q("chRestoreNVR") + n)) {
        g.Add({q(";Restore NVR"), q("NIMBEepromWrite 16 240 FILE 16 #%NVR%"), q("VDSEepromVerify 16 240 FILE 16 #%NVR%")});
        if (second)
            g.Add(QString());
    }
}

void TTaskSections::addRestoreOnError()
{
    QString script = g.Builder.ReadNotes(q("OnRestoreScript")).join(u'\n');
    script = platform::trimBlanksAndControls(script);
    script.remove(u'\r').replace(u'\n', q("\\n"));
    g.Add({q(";Restore on Error"), q("OnErrorScript ") + script + u'|'
                                       + noteText(g.Builder.ReadNotes(q("OnRestoreNotes"))) + u'|'
                                       + noteText(g.Builder.ReadNotes(q("OnRestoreFailureNotes")))});
}

// ---------------------------------------------------------------------------
// Calibration byte

bool TTaskSections::addSpecialOptions()
{
    const QString page = q("tsSpecialOptions");
    if (!g.On(q("chReadCalibrationByte")) || !g.Shown(page))
        return true;
    // A section that cannot be completed fails the compile rather than
    // leaving half its lines in a script that would pass.
    const int frequency = g.S(q("cbOscillatorFrequencies")).ItemIndex;
    const auto &table = g.Builder.FDevice->OscCalInfo;
    if (frequency < 0 || frequency >= int(table.size())) {
        g.Fail(q("Page '") + g.Caption(page)
                   + q("': no oscillator frequency is selected for the calibration byte read.\n"
                       "Please select one and compile again."),
               page);
        return false;
    }
    g.AddNotes(page, g.Lines);
    g.Add({q("SETDB @Status=READ_CALIB"), QString()});
    g.AddPutInNIMBMode(g.Lines, g.Caption(page));
    QString command;
    for (quint8 byte : table[std::size_t(frequency)].OscCal)
        command += gIntToHex(QString(), 2, byte);
    g.Add({q(";Read Back Calibration Byte"), q("NIMBOSCALREAD $") + command});
    if (g.On(q("chCalibrationByteToDB"))) {
        const QString field = g.Field(page, q("edCalibrationByteToDB"), TScriptGenerator::fkDbField);
        g.Add({q(";Write back to Database"), q("WriteOscalByte Database @") + field});
        const QString value = g.Field(page, q("edVerify"));
        if (!g.On(q("radNone")) && !value.isEmpty()) {
            const std::pair<const char *, const char *> rules[] = {
                {"radEquals", "="}, {"radNotEquals", "<>"}, {"radLessThan", "<"}, {"radGreaterThan", ">"}};
            QString comparison;
            for (const auto &[radio, op] : rules)
                if (g.On(q(radio)))
                    comparison = q(op) + value;
            g.Add(q("VerifyReadDBValues Calibration Byte@") + field + u' ' + comparison);
        }
    }
    if (g.On(q("chWriteCalibBacktoDevice"))) {
        const QString address = QString::number(g.S(q("edOscCalAddress0")).Number);
        if (g.On(q("radCalibrationByteWriteFlash")))
            g.Add({q(";Write back to Flash"), q("WriteOscalByte Flash ") + address});
        else if (g.On(q("radCalibrationByteWriteEeprom")))
            g.Add({q(";Write back to EEPROM"), q("WriteOscalByte Eeprom ") + address});
    }
    return true;
}

// ---------------------------------------------------------------------------
// Fuses

bool TTaskSections::readFuses(TFuseFrame &frame, const QString &page)
{
    QString status;
    QString text;
    std::array<quint8, 4> verify{};
    const bool program = frame.GetSelectedProgramAction() != fpaVerifyOnly;
    if (!frame.GetFuseString(program, true, verify, status, text, false)) {
        if (status != QLatin1String("Cancelled"))
            g.Fail(q("Page '") + g.Caption(page) + q("': ") + status, page);
        return false;
    }
    m_fuseText = text;
    m_fuseVerify = verify;
    m_fusesRead = true;
    return true;
}

bool TTaskSections::addFuseWrite(const QString &page, TFuseFrame &frame, const QString &comment,
                                 const QString &command)
{
    g.AddNotes(page, g.Lines);
    g.Add(comment);
    g.AddPutInNIMBMode(g.Lines, g.Caption(page));
    if (!readFuses(frame, page))
        return false;
    const int action = frame.GetSelectedProgramAction();
    if (action == fpaProgramVerify)
        g.Add(command + m_fuseText);
    else if (action == fpaProgramOnly)
        g.Add(command + m_fuseText + q(" #ProgramOnly"));
    g.Add(q("Wait State=NIMBO_MODE"));
    return true;
}

bool TTaskSections::addFuseVerify(const QString &page, TFuseFrame &ownFrame)
{
    g.AddNotes(page, g.Lines);
    g.Add(q(";Verify Fuses"));
    g.AddPutInNIMBMode(g.Lines, g.Caption(page));
    // Without an earlier fuse section the page verifies its own fuse set.
    if (!m_fusesRead && !readFuses(ownFrame, page))
        return false;
    QStringList bytes;
    for (quint8 byte : m_fuseVerify)
        bytes << QString::number(byte);
    g.Add({q("NIMBFuseRead ") + m_fuseText, q("Wait State=NIMBO_MODE"), q("NIMBFuseVerify ") + bytes.join(u' '),
           QString()});
    return true;
}

// ---------------------------------------------------------------------------
// Power cycles

void TTaskSections::AddPowerCycle(int member)
{
    const QString n = QString::number(member);
    const QString page = q("tsPowerCycle") + n;
    if (!g.Shown(page))
        return;
    const auto usable = [this](const QString &box) { return g.On(box) && g.S(box).Enabled; };
    if (usable(q("chCyclePower") + n)) {
        g.AddNotes(page, g.Lines);
        g.Add({q(";Power Cycle ") + n, q("ResetZeno")});
        if (g.On(q("chPowerWait") + n))
            g.Add({q("; Wait for Remote Application"), q("WaitDB @Status=") + g.Field(page, q("coWaitStatus") + n),
                   q("ResetZeno")});
        g.Add({q("Wait State=WAITING"), q("LoadConfig #PROGPROJECT")});
        if (g.AutoConnect)
            g.Add(q("TargetSense"));
        g.AddPutInNIMBMode(g.Lines, member == 2 ? g.S(q("chCyclePower2")).Caption : g.Caption(page));
    }
    if (usable(q("chCheckSignature") + n))
        g.Add({q(";Check Signature"), q("CheckSignature ") + g.SignatureText, QString()});
    if (g.Shown(q("chCheckJTAGID") + n) && g.On(q("chCheckJTAGID") + n))
        g.Add({q(";Check JTAG ID"), q("CheckJTAGID ") + gIntToHex(q("0x"), 8, g.S(q("heJTAGID")).Number)});
}
