// The task sections before AutoProgram: NVR backup, the pre-erase reads,
// the database checks, the erase, the post-erase writes, the calibration
// byte, fuse write and verify, the first power cycle, the post-erase reads,
// the remote validation and an inserted script.
#include "Common/scriptbuilder/ScriptTaskSections.h"

#include "Common/datamap/DataFrame.h"
#include "Common/devices/Device.h"
#include "Common/project/FuseFrame.h"
#include "Common/scriptbuilder/ScriptBuilder.h"
#include "Common/scriptbuilder/ScriptBuilderChoices.h"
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
    // Backslash and "n" are written as two characters, not as a line break, so the note stays on
    // one script line: memo lines A and B become A\nB\n, and an empty memo gives an empty text.
    for (const QString &line : lines)
        text += line + QStringLiteral("\\n");
    return text;
}

} // namespace

// A new TTaskSections for each call starts without remembered fuse values, so none carry over from
// an earlier generation.
bool TScriptGenerator::AddTaskSections()
{
    return TTaskSections(*this).AddAll();
}

TTaskSections::TTaskSections(TScriptGenerator &generator) : g(generator) {}

// The calls stand in the order in which the script runs. A false result from the first part stops
// everything after it, so no AutoProgram or Run Target section follows a fuse or calibration
// section that failed.
bool TTaskSections::AddAll()
{
    if (!AddBeforeAutoProgram())
        return false;
    AddAutoProgram(1);
    AddPowerCycle(2);
    AddRunTarget();
    return AddAfterRunTarget();
}

// Reads that must see the old contents come before the erase and writes after it. Most sections
// leave themselves out when their page is hidden or unticked; false comes only from the
// calibration and fuse sections.
bool TTaskSections::AddBeforeAutoProgram()
{
    addNvrBackup();
    // The last two arguments say whether the page's notes appear even for an empty list, and
    // whether the increments of the list are collected. In this method only the two write tasks
    // collect them.
    addDataTask(sbctl::tsPreEraseFlashRead, q("dfPreEraseFlashRead"), q("NIMBFlashRead"), q("READ_FLASH"), false,
                false);
    addDataTask(sbctl::tsPreEraseEepromRead, q("dfPreEraseEepromRead"), q("NIMBEepromRead"), q("READ_EEPROM"), true,
                false);
    addDataTask(sbctl::tsPreEraseReadFromFile, q("dfPreEraseReadFromFile"), q("ReadDataFromFile"), q("READ_FILE"), true,
                false);
    addCheckDatabase(false);
    addChipErase(false);
    addDataTask(sbctl::tsPostEraseFlashWrite, q("dfPostEraseFlashWrite"), q("NIMBFlashWrite"), q("WRITE_FLASH"), false,
                true);
    addDataTask(sbctl::tsPostEraseEepromWrite, q("dfPostEraseEepromWrite"), q("NIMBEepromWrite"), q("WRITE_EEPROM"),
                false, true);
    if (!addSpecialOptions())
        return false;
    if (g.Shown(sbctl::tsPreFuseBytes) && g.Builder.fFusePreErase->ProgramChecked()
        && !addFuseWrite(sbctl::tsPreFuseBytes, *g.Builder.fFusePreErase, q(";Writing Pre-Fuse Bytes"),
                         q("NIMBFuseWrite ")))
        return false;
    // The cycle stands between writing and verifying the fuses, so a ticked cycle happens before
    // they are read back.
    AddPowerCycle(1);
    if (g.Shown(sbctl::tsFuseVerify) && g.On(sbctl::chFuseVerify) && g.S(sbctl::chFuseVerify).Enabled
        && !addFuseVerify(sbctl::tsFuseVerify, *g.Builder.fFusePreErase))
        return false;
    addDataTask(sbctl::tsPostEraseFlashRead, q("dfFlashRead"), q("NIMBFlashRead"), q("READ_FLASH"), false, false);
    addDataTask(sbctl::tsPostEraseEepromRead, q("dfEepromRead"), q("NIMBEepromRead"), q("READ_EEPROM"), false, false);

    if (g.Enabled(sbctl::tsValidateReadData, sbctl::chValidateRead)) {
        g.AddNotes(sbctl::tsValidateReadData, g.Lines);
        g.Add({q("; Validate Read data by Remote Application"),
               q("WaitDB @Status=") + g.Field(sbctl::tsValidateReadData, sbctl::coValidateRead), QString()});
    }
    if (g.Enabled(sbctl::tsInsertScript, sbctl::chInsertScript)) {
        g.AddNotes(sbctl::tsInsertScript, g.Lines);
        const QString script = g.Field(sbctl::tsInsertScript, sbctl::edInsertScript);
        // An empty fault means that the entry is accepted. The check comes before the InsertScript
        // line is added, and its message names the page and the control to correct.
        if (const QString fault = TScriptBuilderChoices::InsertScriptFault(script); !fault.isEmpty())
            g.Fail(q("Page '") + g.Caption(sbctl::tsInsertScript) + q("', control edInsertScript: ") + fault
                       + q("\nPlease correct it and compile again."),
                   sbctl::tsInsertScript);
        g.Add(q("InsertScript ") + script);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Data-map tasks

void TTaskSections::addDataTask(TBuilderControl page, const QString &frameName, const QString &keyword,
                                const QString &status, bool withoutItems, bool increments)
{
    TDataFrame *frame = g.Builder.DataFrame(frameName);
    // A missing frame, a hidden page or a disabled frame drops the whole task. An empty list does
    // so too, unless withoutItems is set.
    if (!frame || !g.Shown(page) || !frame->Enabled || (!withoutItems && frame->Rows.isEmpty()))
        return;
    g.AddNotes(page, g.Lines);
    // Reached with an empty list only when withoutItems is set: the notes have been written and
    // there are no commands to add.
    if (frame->Rows.isEmpty())
        return;
    checkDataRows(page, *frame);
    // The user page needs a configuration override around its commands and picks its own keyword
    // and status, so those passed in are not used for it.
    if (frame->AreaType == TDataFrame::atUserPage) {
        addUserDataPage(*frame, g.Caption(page), increments);
        return;
    }
    QString collected;
    // A write list gathers its repositories in a local text, which addIncrements then merges into
    // the script's list. A read list works on g.Collecting directly and leaves the local text
    // empty, so the merge does nothing.
    frame->AddScriptCommands(g.Caption(page), keyword, g.Lines, status, increments ? collected : g.Collecting);
    addIncrements(collected);
}

// A ticked row the dialogs would refuse fails the compile; the list's
// overlaps and duplicates are warned of as its Check button reports them.
void TTaskSections::checkDataRows(TBuilderControl page, const TDataFrame &frame)
{
    // Rows that are not ticked are passed over, however wrong they may be. The item number in the
    // message counts from 0.
    for (int i = 0; i < frame.Rows.size(); ++i)
        if (frame.Rows.at(i).Enabled)
            if (const QString problem = frame.RowProblem(i); !problem.isEmpty())
                g.Fail(q("Page '") + g.Caption(page) + q("', item ") + QString::number(i) + q(" '")
                           + frame.Rows.at(i).Columns.at(TDataFrame::colName) + q("': ") + problem
                           + q("\nPlease correct it and compile again."),
                       page);
    QString error;
    // Unlike a row problem, a finding about the list as a whole only joins the warnings and does
    // not call Fail.
    if (const QString report = frame.CheckReport(error); !report.isEmpty())
        g.TaskWarnings << q("Page '") + g.Caption(page) + q("':\n") + report.trimmed();
}

void TTaskSections::addUserDataPage(TDataFrame &frame, const QString &caption, bool increments)
{
    const TDevice &device = *g.Builder.FDevice;
    const int pageSize = device.GetProgrammerFlashPageSize();
    // The offset is turned into a page number by whole division: offset 512 with pages of 256
    // gives 2. A page size of 0 or less gives page 0 instead of a division by zero.
    const quint32 page = pageSize > 0 ? device.UserSignatureOffset / quint32(pageSize) : 0;
    // The reset and the wait for WAITING come before the override is set here, but after the
    // closing SetConfigOverride below, which names the project without an address. The data
    // commands must stay between the two.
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
    // Whole entries are compared, so REP1 is not taken for present because REP10 is. With "A," in
    // the list, a collected "A,B," leaves "A,B,"; the empty part after the last comma is skipped.
    for (const QString &entry : collected.split(u',', Qt::SkipEmptyParts))
        if (!g.IncrementList.split(u',').contains(entry))
            g.IncrementList += entry + u',';
}

// ---------------------------------------------------------------------------
// Erase

void TTaskSections::addNvrBackup()
{
    // Serves the first erase and is called ahead of it and of the pre-erase reads; the second
    // erase writes its backup in addChipErase. The copy and the database entry both use the file
    // filled by the first command, so they must follow it.
    if (!g.Shown(sbctl::chBackupNVR) || !g.On(sbctl::chBackupNVR))
        return;
    g.Add({q(";Backup NVR First"), q("NIMBEepromRead 0 256 FILE #%NVR%")});
    if (g.On(sbctl::chBackupNVRFile))
        g.Add(q("DuplicateFile #%NVR% #%NVR_TEMP%"));
    if (g.On(sbctl::chStoreNVRInDatabase))
        g.Add(q("DecodeSigmaFile #%NVR% #")
              + g.Field(sbctl::tsChipErase, sbctl::edNVRDatabase, TScriptGenerator::fkDbField));
}

void TTaskSections::addCheckDatabase(bool final)
{
    // Page and list are chosen by the same flag and must stay paired, since the page decides
    // visibility and notes while the list supplies the lines.
    const TBuilderControl page = final ? sbctl::tsFinalCheckDatabase : sbctl::tsCheckDatabase;
    const TCheckDBList &list = final ? g.Builder.FinalCheckDB : g.Builder.CheckDB;
    if (!g.Shown(page) || !list.Ticked)
        return;
    g.AddNotes(page, g.Lines);
    g.Add(list.ScriptLines());
}

// One body writes both erase sections; the flag selects the page and the matching entry of
// kChipErasePages, entry 0 for the first erase and entry 1 for the second.
void TTaskSections::addChipErase(bool second)
{
    const TBuilderControl page = second ? sbctl::tsChipErase2 : sbctl::tsChipErase;
    const TChipEraseControls &erase = kChipErasePages[second ? 1 : 0];
    if (!g.On(erase.Erase) || !g.Shown(page))
        return;
    g.AddNotes(page, g.Lines);
    g.Add({q(";Erase Target"), q("SETDB @Status=CHIP_ERASE")});
    // The second erase backs up the NVR area inside its own section.
    if (second && g.Shown(erase.BackupNVR) && g.On(erase.BackupNVR)) {
        // The backup has to be read before TargetErase, because the restore further down writes
        // from this same file.
        g.Add({q(";Backup NVR First"), q("NIMBEepromRead 16 240 FILE #%NVR%")});
        if (g.On(erase.BackupNVRFile))
            g.Add(q("DuplicateFile #%NVR% #%NVR_TEMP%"));
    }
    g.AddPutInNIMBMode(g.Lines, g.Caption(page));
    g.Add({q("TargetErase"), q("GetSystemStatus"), q("Wait State=NIMBO_MODE")});
    if (g.Builder.FDevice->GetIsAVRDevice())
        g.Add({q("NIMBPreProgramingMode"), q("Wait State=NIMBO_MODE"), q("NIMBISPInit"), q("Wait State=NIMBO_MODE")});
    // Written ahead of the restore commands, so that the error script is already set when they
    // run.
    if (g.Shown(erase.RestoreNVROnError) && g.On(erase.RestoreNVROnError))
        addRestoreOnError();
    if (g.Shown(erase.RestoreNVR) && g.On(erase.RestoreNVR)) {
        // Write and verify name the same range and file, and the second erase's backup reads that
        // range too. A change to one of the three has to be made in all.
        g.Add({q(";Restore NVR"), q("NIMBEepromWrite 16 240 FILE 16 #%NVR%"), q("VDSEepromVerify 16 240 FILE 16 #%NVR%")});
        if (second)
            g.Add(QString());
    }
}

void TTaskSections::addRestoreOnError()
{
    QString script = g.Builder.ReadNotes(q("OnRestoreScript")).join(u'\n');
    // Trimming comes first, while line breaks are still control characters; once replaced by
    // backslash and "n" they would no longer be trimmed from the ends. A memo holding a blank
    // line, A and B thus becomes A\nB.
    script = platform::trimBlanksAndControls(script);
    script.remove(u'\r').replace(u'\n', q("\\n"));
    // The three parts, script, notes and failure notes, are told apart by "|" alone and keep their
    // places even when one is empty.
    g.Add({q(";Restore on Error"), q("OnErrorScript ") + script + u'|'
                                       + noteText(g.Builder.ReadNotes(q("OnRestoreNotes"))) + u'|'
                                       + noteText(g.Builder.ReadNotes(q("OnRestoreFailureNotes")))});
}

// ---------------------------------------------------------------------------
// Calibration byte

bool TTaskSections::addSpecialOptions()
{
    const TBuilderControl page = sbctl::tsSpecialOptions;
    // An option that is not wanted counts as success, so the caller goes on with the fuses.
    if (!g.On(sbctl::chReadCalibrationByte) || !g.Shown(page))
        return true;
    // A section that cannot be completed fails the compile rather than
    // leaving half its lines in a script that would pass.
    const int frequency = g.S(sbctl::cbOscillatorFrequencies).ItemIndex;
    const auto &table = g.Builder.FDevice->OscCalInfo;
    // An ItemIndex of -1 means no choice, and an index past the device's table has no calibration
    // bytes to offer. Both are caught before the first line of the section is added.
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
    // Two hex digits for each byte with nothing between them: bytes 1 and 2 give "0102", so the
    // command ends in "$0102".
    for (quint8 byte : table[std::size_t(frequency)].OscCal)
        command += gIntToHex(QString(), 2, byte);
    g.Add({q(";Read Back Calibration Byte"), q("NIMBOSCALREAD $") + command});
    if (g.On(sbctl::chCalibrationByteToDB)) {
        const QString field = g.Field(page, sbctl::edCalibrationByteToDB, TScriptGenerator::fkDbField);
        g.Add({q(";Write back to Database"), q("WriteOscalByte Database @") + field});
        const QString value = g.Field(page, sbctl::edVerify);
        // The comparison reads the field written just above, which is why it belongs to the
        // database branch. With field F, "not equals" and value 80 the line ends in "Calibration
        // Byte@F <>80"; no rule or no value means no line.
        if (!g.On(sbctl::radNone) && !value.isEmpty()) {
            const std::pair<TBuilderControl, const char *> rules[] = {{sbctl::radEquals, "="},
                                                                      {sbctl::radNotEquals, "<>"},
                                                                      {sbctl::radLessThan, "<"},
                                                                      {sbctl::radGreaterThan, ">"}};
            QString comparison;
            for (const auto &[radio, op] : rules)
                if (g.On(radio))
                    comparison = q(op) + value;
            g.Add(q("VerifyReadDBValues Calibration Byte@") + field + u' ' + comparison);
        }
    }
    // Independent of the database branch: the byte may go to the database, to the device, to both
    // or to neither. The address is written in decimal.
    if (g.On(sbctl::chWriteCalibBacktoDevice)) {
        const QString address = QString::number(g.S(sbctl::edOscCalAddress0).Number);
        if (g.On(sbctl::radCalibrationByteWriteFlash))
            g.Add({q(";Write back to Flash"), q("WriteOscalByte Flash ") + address});
        else if (g.On(sbctl::radCalibrationByteWriteEeprom))
            g.Add({q(";Write back to EEPROM"), q("WriteOscalByte Eeprom ") + address});
    }
    return true;
}

// ---------------------------------------------------------------------------
// Fuses

bool TTaskSections::readFuses(TFuseFrame &frame, TBuilderControl page)
{
    QString status;
    QString text;
    std::array<quint8, 4> verify{};
    const bool program = frame.GetSelectedProgramAction() != fpaVerifyOnly;
    // A cancelled entry returns false without a message, while any other status is reported
    // through Fail. The members are set only after success, so a failed entry never replaces the
    // values of an earlier fuse section.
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

bool TTaskSections::addFuseWrite(TBuilderControl page, TFuseFrame &frame, const QString &comment,
                                 const QString &command)
{
    g.AddNotes(page, g.Lines);
    g.Add(comment);
    g.AddPutInNIMBMode(g.Lines, g.Caption(page));
    if (!readFuses(frame, page))
        return false;
    // The verify-only action writes no fuse command, yet the frame has been read by then, so its
    // text and bytes are there for a later addFuseVerify. Program-only appends " #ProgramOnly" to
    // the same command.
    const int action = frame.GetSelectedProgramAction();
    if (action == fpaProgramVerify)
        g.Add(command + m_fuseText);
    else if (action == fpaProgramOnly)
        g.Add(command + m_fuseText + q(" #ProgramOnly"));
    g.Add(q("Wait State=NIMBO_MODE"));
    return true;
}

// Uses the values left by the latest fuse section, so its result depends on which section ran
// before it; ownFrame is read only when there was none.
bool TTaskSections::addFuseVerify(TBuilderControl page, TFuseFrame &ownFrame)
{
    g.AddNotes(page, g.Lines);
    g.Add(q(";Verify Fuses"));
    g.AddPutInNIMBMode(g.Lines, g.Caption(page));
    // Without an earlier fuse section the page verifies its own fuse set.
    if (!m_fusesRead && !readFuses(ownFrame, page))
        return false;
    QStringList bytes;
    // Written in decimal with blanks between, so bytes 255, 217, 1 and 0 become "255 217 1 0".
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
    // Members count from 1 as in the script text, the control tables from 0. The power cycle, the
    // signature check and the JTAG check have boxes of their own, so a check can be written
    // without a cycle.
    const int index = member - 1;
    const TBuilderControl page = ControlAt(kPowerCyclePages, index);
    if (!g.Shown(page))
        return;
    // A box that is greyed out may still be ticked, so both states are tested.
    const auto usable = [this](TBuilderControl box) { return g.On(box) && g.S(box).Enabled; };
    if (usable(ControlAt(kCyclePowers, index))) {
        g.AddNotes(page, g.Lines);
        g.Add({q(";Power Cycle ") + QString::number(member), q("ResetZeno")});
        // The remote wait sits between two resets: one before waiting for the other application,
        // and another once its status has arrived.
        if (g.On(ControlAt(kPowerWaits, index)))
            g.Add({q("; Wait for Remote Application"),
                   q("WaitDB @Status=") + g.Field(page, ControlAt(kPowerWaitStatus, index)), q("ResetZeno")});
        g.Add({q("Wait State=WAITING"), q("LoadConfig #PROGPROJECT")});
        if (g.AutoConnect)
            g.Add(q("TargetSense"));
        g.AddPutInNIMBMode(g.Lines, member == 2 ? g.S(sbctl::chCyclePower2).Caption : g.Caption(page));
    }
    if (usable(ControlAt(kCycleSignatureChecks, index)))
        g.Add({q(";Check Signature"), q("CheckSignature ") + g.SignatureText, QString()});
    const TBuilderControl jtag = ControlAt(kCycleJTAGChecks, index);
    // Always eight hex digits after "0x", so the number 1 is written as 0x00000001.
    if (g.Shown(jtag) && g.On(jtag))
        g.Add({q(";Check JTAG ID"), q("CheckJTAGID ") + gIntToHex(q("0x"), 8, g.S(sbctl::heJTAGID).Number)});
}
