// The task sections of a generated script as line tables: each row ticks
// the controls of a builder state and lists the lines its sections write.
#include "ScriptTaskSectionsFixture.h"

#include "Common/project/FuseFrame.h"
#include "Common/project/ProgSigFrame.h"
#include "Common/scriptbuilder/ScriptTaskSections.h"

#include <QFile>

namespace {

using sectiontest::SectionFixture;

const QStringList kReadRow = {"Lot", "0x000120", "BYTE", "1", "Database", "ProgStatus.Batch_ID"};
const QStringList kSerialRow = {"Serial", "0x000104", "DWORD", "4", "Incremental", "INC2", "", "", "Serial failed"};

class TaskSections : public SectionFixture
{
protected:
    bool before() { return TTaskSections(*generator).AddBeforeAutoProgram(); }
    bool runTarget()
    {
        TTaskSections sections(*generator);
        sections.AddAutoProgram(1);
        sections.AddPowerCycle(2);
        sections.AddRunTarget();
        return true;
    }
    bool after() { return TTaskSections(*generator).AddAfterRunTarget(); }

    // Ticks one button of a radio group and clears the others given.
    void choose(TBuilderControl on, std::initializer_list<TBuilderControl> off)
    {
        for (TBuilderControl name : off)
            S(name).Checked = false;
        S(on).Checked = true;
    }
    void prefill(int count)
    {
        generator->Lines.clear();
        for (int i = 0; i < count; ++i)
            generator->Lines << QStringLiteral("L%1").arg(i);
    }

    // The fuse text and verify numbers of a frame, as the sections take them.
    std::pair<QString, QString> fuses(TFuseFrame &frame)
    {
        std::array<quint8, 4> bytes{};
        QString status;
        QString text;
        EXPECT_TRUE(frame.GetFuseString(frame.GetSelectedProgramAction() != fpaVerifyOnly, true, bytes, status, text, false));
        QStringList numbers;
        for (quint8 byte : bytes)
            numbers << QString::number(byte);
        return {text, numbers.join(u' ')};
    }
};

TEST_F(TaskSections, BeforeAutoProgram)
{
    runTable(
        {
            {"nothing ticked", [] {}, {}},
            {"NVR backup, duplicated and decoded",
             [this] {
                 tick({sbctl::chBackupNVR, sbctl::chBackupNVRFile, sbctl::chStoreNVRInDatabase});
                 S(sbctl::edNVRDatabase).Text = "Sigma.NVR";
             },
             {";Backup NVR First", "NIMBEepromRead 0 256 FILE #%NVR%", "DuplicateFile #%NVR% #%NVR_TEMP%",
              "DecodeSigmaFile #%NVR% #Sigma.NVR"}},
            {"pre-erase eeprom read without items: header only; post-erase eeprom read without items: nothing",
             [this] {
                 tick({sbctl::tsPreEraseEepromRead, sbctl::tsPostEraseEepromRead});
                 frame("dfPreEraseEepromRead").Enabled = true;
                 frame("dfEepromRead").Enabled = true;
             },
             {"<notes tsPreEraseEepromRead>"}},
            {"pre-erase flash read",
             [this] {
                 tick({sbctl::tsPreEraseFlashRead});
                 fill("dfPreEraseFlashRead", kReadRow);
             },
             {"<notes tsPreEraseFlashRead>",
              "<frame dfPreEraseFlashRead|Pre-Erase Flash Read|NIMBFlashRead|READ_FLASH>"}},
            {"user data page read through the flash commands",
             [this] {
                 tick({sbctl::tsPostEraseEepromRead});
                 fill("dfEepromRead", kReadRow).SetAreaType(TDataFrame::atUserPage);
                 builder->FDevice->UserSignatureOffset = 0x1000;
             },
             {"<notes tsPostEraseEepromRead>", ";Need to override base project to access User Data", "ResetZeno",
              "Wait State=WAITING", "SetConfigOverride #Base.ZNC#77#,EXTENDEDADDRESS=16",
              "<frame dfEepromRead|Post-Erase Eeprom Read|NIMBFlashRead|READ_USER_DATA>",
              "SetConfigOverride #Base.ZNC#77", "ResetZeno", "Wait State=WAITING"}},
            {"database checks, every row",
             [this] {
                 tick({sbctl::tsCheckDatabase});
                 builder->CheckDB.Ticked = true;
                 builder->CheckDB.Items = {{"SERIAL", "Bad", "Check", "=1", "Res", "1", "0"}, {"Two"}};
             },
             {"<notes tsCheckDatabase>", "CheckUpdateDatabase SERIAL,Bad, Check, Res, 1, 0, #=1",
              "CheckUpdateDatabase Two,, , , , , #"}},
            {"chip erase of an AVR with restore on error and NVR restore",
             [this] {
                 tick({sbctl::tsChipErase, sbctl::chChipErase, sbctl::chRestoreNVROnError, sbctl::chRestoreNVR});
                 builder->Notes.insert("OnRestoreScript", {"  ResetZeno", "PutInNIMBMode  ", ""});
                 builder->Notes.insert("OnRestoreNotes", {"Restoring", "wait"});
             },
             {"<notes tsChipErase>", ";Erase Target", "SETDB @Status=CHIP_ERASE", "<mode Chip Erase>", "TargetErase",
              "GetSystemStatus", "Wait State=NIMBO_MODE", "NIMBPreProgramingMode", "Wait State=NIMBO_MODE",
              "NIMBISPInit", "Wait State=NIMBO_MODE", ";Restore on Error",
              "OnErrorScript ResetZeno\\nPutInNIMBMode|Restoring\\nwait\\n|", ";Restore NVR",
              "NIMBEepromWrite 16 240 FILE 16 #%NVR%", "VDSEepromVerify 16 240 FILE 16 #%NVR%"}},
            {"chip erase of a device that is no AVR",
             [this] {
                 tick({sbctl::tsChipErase, sbctl::chChipErase});
             },
             {"<notes tsChipErase>", ";Erase Target", "SETDB @Status=CHIP_ERASE", "<mode Chip Erase>", "TargetErase",
              "GetSystemStatus", "Wait State=NIMBO_MODE"},
             "W25Q64JV"},
            {"calibration byte with oscillator bytes 0A and FF, database, check and write back",
             [this] {
                 tick({sbctl::tsSpecialOptions, sbctl::chReadCalibrationByte, sbctl::chCalibrationByteToDB,
                       sbctl::radEquals, sbctl::chWriteCalibBacktoDevice, sbctl::radCalibrationByteWriteFlash});
                 S(sbctl::radNone).Checked = false;
                 S(sbctl::radCalibrationByteWriteEeprom).Checked = false;
                 builder->FDevice->OscCalInfo[0].OscCal = {0x0A, 0xFF, 0x01, 0x80};
                 S(sbctl::cbOscillatorFrequencies).SetItems({"8 MHz"});
                 S(sbctl::cbOscillatorFrequencies).Select(0);
                 S(sbctl::edCalibrationByteToDB).Text = "ProgStatus.OSCCAL";
                 S(sbctl::edVerify).Text = "0x80";
                 S(sbctl::edOscCalAddress0).Number = 0x7FFF;
             },
             {"<notes tsSpecialOptions>", "SETDB @Status=READ_CALIB", "", "<mode Special Options>",
              ";Read Back Calibration Byte", "NIMBOSCALREAD $0AFF0180", ";Write back to Database",
              "WriteOscalByte Database @ProgStatus.OSCCAL",
              "VerifyReadDBValues Calibration Byte@ProgStatus.OSCCAL =0x80", ";Write back to Flash",
              "WriteOscalByte Flash 32767"}},
            {"validate read and insert script",
             [this] {
                 tick({sbctl::tsValidateReadData, sbctl::chValidateRead, sbctl::tsInsertScript, sbctl::chInsertScript});
                 S(sbctl::edInsertScript).Text = "sub/Other.VSF";
             },
             {"<notes tsValidateReadData>", "; Validate Read data by Remote Application", "WaitDB @Status=CONTINUE", "",
              "<notes tsInsertScript>", "InsertScript sub/Other.VSF"}},
        },
        [this] { return before(); });
}

TEST_F(TaskSections, PowerCycleFamily)
{
    const auto cycle = [this](int member) {
        TTaskSections(*generator).AddPowerCycle(member);
        return true;
    };
    runTable(
        {
            {"hidden page writes nothing",
             [this] {
                 tick({sbctl::chCyclePower1, sbctl::chCheckSignature1});
                 S(sbctl::tsPowerCycle1).Shown = false;
             },
             {}},
            {"cycle with remote wait, auto connect, signature and JTAG checks",
             [this] {
                 tick({sbctl::tsPowerCycle1, sbctl::chCyclePower1, sbctl::chPowerWait1, sbctl::chCheckSignature1,
                       sbctl::chCheckJTAGID1});
                 S(sbctl::coWaitStatus1).Text = "GO";
                 S(sbctl::heJTAGID).Number = 0x4BA00477;
                 generator->AutoConnect = true;
             },
             {"<notes tsPowerCycle1>", ";Power Cycle 1", "ResetZeno", "; Wait for Remote Application",
              "WaitDB @Status=GO", "ResetZeno", "Wait State=WAITING", "LoadConfig #PROGPROJECT", "TargetSense",
              "<mode Power Cycle 1>", ";Check Signature", "CheckSignature 0x00000000001E 0x00000000000F", "",
              ";Check JTAG ID", "CheckJTAGID 0x4BA00477"}},
            {"signature check alone has no header",
             [this] {
                 tick({sbctl::tsPowerCycle1, sbctl::chCheckSignature1});
             },
             {";Check Signature", "CheckSignature 0x00000000001E 0x00000000000F", ""}},
            {"a disabled cycle box writes nothing",
             [this] {
                 tick({sbctl::tsPowerCycle1, sbctl::chCyclePower1});
                 S(sbctl::chCyclePower1).Enabled = false;
             },
             {}},
        },
        [&] { return cycle(1); });

    open();
    tick({sbctl::tsPowerCycle2, sbctl::chCyclePower2});
    generator->Lines.clear();
    TTaskSections(*generator).AddPowerCycle(2);
    EXPECT_EQ(generator->Lines, expand({"<notes tsPowerCycle2>", ";Power Cycle 2", "ResetZeno", "Wait State=WAITING",
                                        "LoadConfig #PROGPROJECT", "<mode Cycle target power>"}));
}

TEST_F(TaskSections, FusesTakeTheTextOfTheLatestFuseSectionOrOfTheirOwnSet)
{
    open();
    TFuseFrame &preErase = *builder->fFusePreErase;
    ASSERT_FALSE(preErase.Rows().isEmpty());
    tick({sbctl::tsPreFuseBytes, sbctl::tsFuseVerify, sbctl::chFuseVerify});
    preErase.SetProgramChecked(true);
    preErase.SetSelectedProgramAction(fpaVerifyOnly);
    const auto [text, verify] = fuses(preErase);
    ASSERT_FALSE(text.isEmpty());
    generator->Lines.clear();
    ASSERT_TRUE(before());
    EXPECT_EQ(generator->Lines,
              expand({"<notes tsPreFuseBytes>", ";Writing Pre-Fuse Bytes", "<mode Fuse Write>", "Wait State=NIMBO_MODE",
                      "<notes tsFuseVerify>", ";Verify Fuses", "<mode Fuse Verify>", "NIMBFuseRead " + text,
                      "Wait State=NIMBO_MODE", "NIMBFuseVerify " + verify, ""}));

    // Without the fuse write the verify reads its own set: no empty text, no stray numbers.
    S(sbctl::tsPreFuseBytes).Shown = false;
    preErase.SetSelectedProgramAction(fpaProgramVerify);
    const auto [ownText, ownVerify] = fuses(preErase);
    generator->Lines.clear();
    ASSERT_TRUE(before());
    EXPECT_EQ(generator->Lines, expand({"<notes tsFuseVerify>", ";Verify Fuses", "<mode Fuse Verify>",
                                        "NIMBFuseRead " + ownText, "Wait State=NIMBO_MODE",
                                        "NIMBFuseVerify " + ownVerify, ""}));

    S(sbctl::tsPreFuseBytes).Shown = true;
    S(sbctl::tsFuseVerify).Shown = false;
    generator->Lines.clear();
    ASSERT_TRUE(before());
    EXPECT_EQ(generator->Lines, expand({"<notes tsPreFuseBytes>", ";Writing Pre-Fuse Bytes", "<mode Fuse Write>",
                                        "NIMBFuseWrite " + ownText, "Wait State=NIMBO_MODE"}));
}

TEST_F(TaskSections, CalibrationReadWithoutAFrequencyFailsTheCompile)
{
    open();
    tick({sbctl::tsSpecialOptions, sbctl::chReadCalibrationByte});
    S(sbctl::cbOscillatorFrequencies).SetItems({});
    generator->Lines.clear();
    EXPECT_FALSE(before());
    EXPECT_TRUE(generator->Lines.isEmpty());
}

TEST_F(TaskSections, WriteListsIncrementEachRepositoryOnce)
{
    open();
    tick({sbctl::tsPostEraseFlashWrite, sbctl::tsFlashWrite});
    fill("dfPostEraseFlashWrite", kSerialRow);
    fill("dfFlashWrite", kSerialRow);
    QStringList other = kSerialRow;
    other[TDataFrame::colStart] = "0x000200";
    other[TDataFrame::colValue] = "INC3";
    fill("dfFlashWrite", other);
    generator->IncrementList = "#SERIALS,";
    ASSERT_TRUE(before());
    EXPECT_EQ(generator->IncrementList, "#SERIALS,#INC2,");
    ASSERT_TRUE(after());
    EXPECT_EQ(generator->IncrementList, "#SERIALS,#INC2,#INC3,");
    EXPECT_TRUE(generator->Collecting.isEmpty());
}

TEST_F(TaskSections, AutoProgramAndRunTarget)
{
    const auto byName = [this](bool fixed) {
        tick({sbctl::tsAutoProg, sbctl::chAutoProg1});
        choose(sbctl::radProgByName1, {sbctl::radProgByDB1, sbctl::radProgByGlobal1});
        choose(fixed ? sbctl::radFixedProject : sbctl::radProgBySig, {sbctl::radFixedProject, sbctl::radProgBySig});
        S(sbctl::edAutoProgProj1).Text = "P1";
        S(sbctl::chLogDiagnostics1).Checked = false;
    };
    const QStringList finished = {";AutoProg finished when returns to this State", "Wait STATE=AUTO_PROG_FINISH",
                                  "SETDB @Status=AUTOPROG1_FINISHED"};
    const QStringList opening = {"<notes tsAutoProg>", "SETDB @Status=AUTOPROG1",
                                 ";Do an autoprogram of target with Zeno project"};
    runTable(
        {
            {"fixed project from the base collection, with diagnostics",
             [&] {
                 byName(true);
                 S(sbctl::chLogDiagnostics1).Checked = true;
             },
             opening + QStringList{"TargetAutoProg $P1"} + finished
                 + QStringList{";Log Retry information to db", "LogAutoDiagnostics", ""}},
            {"fast, by signature",
             [&] {
                 byName(false);
                 S(sbctl::chFastAutoProg1).Checked = true;
                 builder->fProgSigFrame->SetSignatures("0x1E950F=P1,0x1E9514=P2");
             },
             opening + QStringList{"GoImmediateProgBySig $0x1E950F=P1,0x1E9514=P2"} + finished + QStringList{""}},
            {"by signature",
             [&] {
                 byName(false);
                 builder->fProgSigFrame->SetSignatures("0x1E950F=P1");
             },
             opening + QStringList{"TargetAutoProgBySig 0x1E950F=P1"} + finished + QStringList{""}},
            {"database value, fast",
             [&] {
                 byName(true);
                 choose(sbctl::radProgByDB1, {sbctl::radProgByName1});
                 S(sbctl::chFastAutoProg1).Checked = true;
                 S(sbctl::edAutoProgField1).Text = "ProgStatus.Project";
             },
             opening + QStringList{"GoImmediateProg @ProgStatus.Project"} + finished + QStringList{""}},
            {"the third global project",
             [&] {
                 byName(true);
                 choose(sbctl::radProgByGlobal1, {sbctl::radProgByName1});
                 choose(sbctl::radGlobalProject1, {sbctl::radGlobalCollectionPrompt1, sbctl::radGlobalProjectPrompt1});
                 S(sbctl::cbGlobalProject1).SetItems({"Global Project 1", "Global Project 2", "Global Project 3"});
                 S(sbctl::cbGlobalProject1).Select(2);
             },
             opening + QStringList{"TargetAutoProg $GLOBAL_PROJECT 3"} + finished + QStringList{""}},
            {"no choice: no programming line",
             [&] {
                 byName(true);
                 S(sbctl::radProgByName1).Checked = false;
             },
             opening + finished + QStringList{""}},
            {"run target with the console program during the run",
             [&] {
                 tick({sbctl::tsRunTarget, sbctl::chRunTarget, sbctl::tsCustomExe, sbctl::chCustomConsole,
                       sbctl::chRunConsoleWhilstTargetRun, sbctl::chHideConsoleWindow, sbctl::chConsoleDatabaseParam,
                       sbctl::chConsoleRedirect, sbctl::chDisplayOnScreen});
                 choose(sbctl::radRunTargetBaseCollection,
                        {sbctl::radProgByDBTargetRun, sbctl::radProgByGlobalTargetRun});
                 S(sbctl::edAutoProgProjTargetRun).Text = "T1";
                 S(sbctl::edCustomConsole).Text = "tools/check";
                 S(sbctl::edCustomErrorMessage).Text = "Check failed";
                 S(sbctl::spConsoleTime).Value = 20;
                 S(sbctl::edConsoleDatabaseParam).Text = "-s @ProgStatus.Serial";
                 S(sbctl::edConsoleRedirectDB).Text = "ProgStatus.Output";
                 S(sbctl::edConsoleOutputDesc).Text = "Out";
             },
             {"<notes tsRunTarget>", "SETDB @Status=RUN_TARGET", ";Run Target", "TargetRun $T1",
              "Wait State=WAIT_TARGET_RUN", ";Run a custom EXE",
              "RunEXE #tools/check#Check failed#20#HIDE#-s @ProgStatus.Serial#|ProgStatus.Output",
              "DisplayParameter Out=@ProgStatus.Output"}},
            {"run target ignoring errors, reading the flash and resetting",
             [&] {
                 tick({sbctl::tsRunTarget, sbctl::chRunTarget, sbctl::chIgnoreError, sbctl::chRunTargetReset});
                 choose(sbctl::radProgByDBTargetRun,
                        {sbctl::radRunTargetBaseCollection, sbctl::radProgByGlobalTargetRun});
                 choose(sbctl::radFlashRead, {sbctl::radEEPROMVerify, sbctl::radSRAMRead});
                 S(sbctl::edAutoProgFieldTargetRun).Text = "ProgStatus.Proj";
                 S(sbctl::chRunDelay).Checked = false;
                 fill("dfTargetRun", kReadRow);
             },
             {"<notes tsRunTarget>", "SETDB @Status=RUN_TARGET", ";Run Target", "TargetRun @ProgStatus.Proj",
              "Wait State=AUTO_PROG_FINISH_IGNORE_ERROR", ";Put into Programming Mode", "LoadConfig #PROGPROJECT",
              "NIMBPreProgramingMode", "Wait State=NIMBO_MODE", "NIMBISPInit", "Wait State=NIMBO_MODE",
              "<frame dfTargetRun|Run a Custom Console Application|NIMBFlashRead|READ_FL_T_RUN>",
              ";Reload Base Projects", "ResetZeno FORCE", "Wait State=WAITING"}},
            {"no run choice, a delay, and a later flash write that needs programming mode",
             [&] {
                 tick({sbctl::tsRunTarget, sbctl::chRunTarget, sbctl::chRunDelay, sbctl::tsFlashWrite});
                 for (TBuilderControl radio :
                      {sbctl::radRunTargetBaseCollection, sbctl::radProgByDBTargetRun, sbctl::radProgByGlobalTargetRun})
                     S(radio).Checked = false;
                 S(sbctl::spRunInterval).Value = 500;
                 fill("dfFlashWrite", kSerialRow);
                 generator->AutoConnect = true;
             },
             {"<notes tsRunTarget>", "SETDB @Status=RUN_TARGET", ";Run Target", ";Delay ms", "Delay 500",
              "UpdateAutoProgramProject", "LoadConfig #PROGPROJECT", "TargetSense",
              "<mode Run a Custom Console Application>"}},
        },
        [this] { return runTarget(); });
}

TEST_F(TaskSections, PromptsGoToTheTopOfTheSetupSectionInTheirOrder)
{
    open();
    tick({sbctl::tsAutoProg, sbctl::chAutoProg1, sbctl::tsRunTarget, sbctl::chRunTarget});
    choose(sbctl::radProgByGlobal1, {sbctl::radProgByName1, sbctl::radProgByDB1});
    choose(sbctl::radGlobalProjectPrompt1, {sbctl::radGlobalProject1, sbctl::radGlobalCollectionPrompt1});
    choose(sbctl::radProgByGlobalTargetRun, {sbctl::radRunTargetBaseCollection, sbctl::radProgByDBTargetRun});
    choose(sbctl::radGlobalCollectionPromptTargetRun,
           {sbctl::radGlobalProjectTargetRun, sbctl::radGlobalProjectPromptTargetRun});
    S(sbctl::edAutoProgDesc1).Text = "Main";
    S(sbctl::edProjectPromptMessage1).Text = "Scan the main project";
    S(sbctl::edAutoProgDescTargetRun).Text = "Test";
    S(sbctl::edCollectionPromptMessageTargetRun).Text = "Pick the test collection";
    S(sbctl::edProjectPromptMessageTargetRun).Text = "Pick the test project";
    prefill(10);
    runTarget();
    const QStringList &lines = generator->Lines;
    EXPECT_EQ(lines.mid(8, 4), (QStringList{"L8", "PromptForProject |Main|Scan the main project",
                                            "PromptForCollection |Test|Pick the test collection|Pick the test project",
                                            "L9"}));
    EXPECT_EQ(generator->PromptInsertIndex, 11);
    EXPECT_TRUE(lines.contains("TargetAutoProg $PROMPT_PROJECT|Main"));
    EXPECT_TRUE(lines.contains("TargetRun $PROMPT_PROJECT|Test"));
}

TEST_F(TaskSections, ProjectDescriptionsAndProgrammerChecks)
{
    const auto setup = [this] {
        open();
        tick({sbctl::tsAutoProg, sbctl::chAutoProg1, sbctl::tsRunTarget, sbctl::chRunTarget, sbctl::tsAutoProg2,
              sbctl::chAutoProg2});
        choose(sbctl::radProgByName1, {sbctl::radProgByDB1, sbctl::radProgByGlobal1});
        S(sbctl::edAutoProgDesc1).Text = "Main";
        S(sbctl::edAutoProgProj1).Text = "P1";
        choose(sbctl::radProgByDBTargetRun, {sbctl::radRunTargetBaseCollection, sbctl::radProgByGlobalTargetRun});
        S(sbctl::edAutoProgDescTargetRun).Text = "Test";
        S(sbctl::edAutoProgFieldTargetRun).Text = "TFLD";
        choose(sbctl::radProgByGlobal2, {sbctl::radProgByName2, sbctl::radProgByDB2});
        S(sbctl::edAutoProgDesc2).Text = "Aux";
        prefill(9);
    };
    setup();
    generator->Lines << "SetBaseProject #Base.ZNC#77" << "ConnectionType 1";
    TTaskSections(*generator).AddProjectChecks();
    EXPECT_EQ(generator->Lines.mid(9),
              (QStringList{"ProjectDescriptions |Main=P1,Test=@TFLD,Aux=$GLOBAL", "SetBaseProject #Base.ZNC#77",
                           "CheckProjectInProgrammer P1", "ConnectionType 1",
                           ";Check that the project specified in TFLD is stored in the programmer",
                           "CheckProjectInProgrammer @TFLD"}));

    // After a prompt the check stands before the descriptions; without a
    // connection line the field check is left out.
    setup();
    generator->Lines.insert(9, "PromptForProject |X|Y");
    generator->PromptInsertIndex = 10;
    generator->Lines << "SetBaseProject #Base.ZNC#77";
    TTaskSections(*generator).AddProjectChecks();
    EXPECT_EQ(generator->Lines.mid(9), (QStringList{"PromptForProject |X|Y", "CheckProjectInProgrammer P1",
                                                    "ProjectDescriptions |Main=P1,Test=@TFLD,Aux=$GLOBAL",
                                                    "SetBaseProject #Base.ZNC#77"}));
}

TEST_F(TaskSections, AfterRunTarget)
{
    const QStringList checksum = {";Calculate Flash/EEPROM Checksum?"};
    runTable(
        {
            {"Sigma device, only the EEPROM checksum, no database",
             [this] {
                 tick({sbctl::tsEepromChecksum, sbctl::chEepromCRC});
                 S(sbctl::chEepromCRCtoDb).Checked = false;
             },
             checksum
                 + QStringList{"SetConfigOverride #Base.ZNC#77 #,FLASHPROGSTART=0,FLASHPROGEND=131067",
                               "<mode Flash Checksum>", "<notes tsEepromChecksum>", ";Calculate NVR Checksum",
                               "CalcSigmaNVRChecksum @@VALIDATE"},
             "ZM5101"},
            {"flash range of another device, into the record and validated",
             [this] {
                 tick({sbctl::tsFlashChecksum, sbctl::chFlashCRC, sbctl::chFlashCRCtoDb, sbctl::chFlashCRCValidate});
                 S(sbctl::heFlashFrom).Number = 0;
                 S(sbctl::heFlashTo).Number = 0x7FFF;
                 S(sbctl::heEepromFrom).Number = 0;
                 S(sbctl::heEepromTo).Number = 0x1FF;
                 S(sbctl::heFlashValidate).Number = 0x1234;
             },
             checksum
                 + QStringList{";Reset the Zeno and wait until returns to Waiting", "ResetZeno", "Wait State=WAITING",
                               "", ";Load base project configuration override start and end locations",
                               "LoadConfig #PROGPROJECT #,FLASHPROGSTART=0,FLASHPROGEND=32767,EEPROMPROGSTART=0,"
                               "EEPROMPROGEND=511",
                               "<mode Flash Checksum>", "<notes tsFlashChecksum>", ";Calculate Flash Checksum",
                               "NIMBFlashChecksum", "Wait State=NIMBO_MODE", "ReadFlashChecksum @ProgStatus.Flash_CRC",
                               "ValidateFlashChecksum 4660"}},
            {"locked device with the password in the script, then the signature",
             [this] {
                 tick({sbctl::tsAccessLockedDevice, sbctl::chCheckSignature});
                 S(sbctl::cbLockDevice).SetItems({"a", "b", "c"});
                 S(sbctl::cbLockDevice).Select(1);
                 choose(sbctl::radLockPassword, {sbctl::radLockPasswordViaDatabase, sbctl::radLockDeviceBinaryFile});
                 S(sbctl::heLockPassword).Text = "00112233";
             },
             {"<notes tsAccessLockedDevice>", ";Accessing Locked Device",
              "SetConfigOverride #Base.ZNC#77 #,ATXM_FLAGS1=1,ATXM_PASS=00112233", "ResetZeno",
              "<mode Access Locked Device>", "CheckSignature 0x00000000001E 0x00000000000F", ""}},
            {"locked device with a password but no password choice",
             [this] {
                 tick({sbctl::tsAccessLockedDevice});
                 S(sbctl::cbLockDevice).SetItems({"a", "b", "c"});
                 S(sbctl::cbLockDevice).Select(1);
                 for (TBuilderControl radio :
                      {sbctl::radLockPassword, sbctl::radLockPasswordViaDatabase, sbctl::radLockDeviceBinaryFile})
                     S(radio).Checked = false;
                 S(sbctl::chCheckSignature).Checked = false;
             },
             {"<notes tsAccessLockedDevice>", ";Accessing Locked Device",
              "SetConfigOverride #Base.ZNC#77 #,ATXM_FLAGS1=1,", "ResetZeno", "<mode Access Locked Device>"}},
            {"locked device erased",
             [this] {
                 tick({sbctl::tsAccessLockedDevice});
                 S(sbctl::cbLockDevice).SetItems({"a", "b", "c"});
                 S(sbctl::cbLockDevice).Select(2);
                 S(sbctl::chCheckSignature).Checked = false;
             },
             {"<notes tsAccessLockedDevice>", ";Accessing Locked Device",
              "SetConfigOverride #Base.ZNC#77 #, ATXM_FLAGS1=2", "ResetZeno", "<mode Access Locked Device>"}},
            {"custom commands drop empty lines only; the success message trimmed, its breaks as \\n",
             [this] {
                 tick({sbctl::tsCustom, sbctl::tsSuccessMessage, sbctl::radScriptMessage});
                 S(sbctl::radGlobalMessage).Checked = false;
                 S(sbctl::memScript).Items = {"Delay 10", "", "  ", "SETDB @Status=DONE"};
                 S(sbctl::memScriptMessage).Text = "  Done\r\nOK\n ";
             },
             {"<notes tsCustom>", ";Adding Custom Commands", "Delay 10", "  ", "SETDB @Status=DONE",
              "<notes tsSuccessMessage>", ";Set Success Message", "SuccessMessage #Done\\nOK"}},
            {"the global success message with Sigma diagnostics",
             [this] {
                 tick({sbctl::tsSuccessMessage, sbctl::radGlobalMessage, sbctl::chAppendSigmaDiagnostics});
             },
             {"<notes tsSuccessMessage>", ";Set Success Message", "SuccessMessage #GLOBAL  #APPEND_SIGMA"}},
            {"label, final database checks and the console program after the run",
             [this] {
                 tick({sbctl::tsZebra, sbctl::chPrintLabelPass, sbctl::tsFinalCheckDatabase, sbctl::tsCustomExe,
                       sbctl::chCustomConsole});
                 S(sbctl::chRunConsoleWhilstTargetRun).Checked = false;
                 S(sbctl::edLabelTemplatePass).Text = "label.zpl";
                 S(sbctl::edSerialFieldPass1).Text = "ProgStatus.Serial";
                 S(sbctl::edSerialFieldPass2).Text = "ProgStatus.Mac";
                 builder->FinalCheckDB.Ticked = true;
                 builder->FinalCheckDB.Items = {{"S", "E", "A", "C", "R", "T", "F"}};
                 S(sbctl::edCustomConsole).Text = "tools/log";
                 S(sbctl::edCustomErrorMessage).Text = "E";
                 S(sbctl::spConsoleTime).Value = 5;
                 S(sbctl::chHideConsoleWindow).Checked = false;
                 S(sbctl::chConsoleDatabaseParam).Checked = false;
                 S(sbctl::chConsoleRedirect).Checked = false;
             },
             {"<notes tsFinalCheckDatabase>", "CheckUpdateDatabase S,E, A, R, T, F, #C", ";Run a custom EXE",
              "RunEXE #tools/log#E#5#SHOW#", "<notes tsZebra>", ";Print a Label using a Zebra Barcode Printer",
              "ZebraPrint #label.zpl#@ProgStatus.Serial@ProgStatus.Mac"}},
            {"chip erase 2 backs up the NVR area inside its section",
             [this] {
                 tick({sbctl::tsChipErase2, sbctl::chChipErase2, sbctl::chBackupNVR2, sbctl::chBackupNVRFile2,
                       sbctl::chRestoreNVR2});
             },
             {"<notes tsChipErase2>", ";Erase Target", "SETDB @Status=CHIP_ERASE", ";Backup NVR First",
              "NIMBEepromRead 16 240 FILE #%NVR%", "DuplicateFile #%NVR% #%NVR_TEMP%", "<mode Chip Erase 2>",
              "TargetErase", "GetSystemStatus", "Wait State=NIMBO_MODE", ";Restore NVR",
              "NIMBEepromWrite 16 240 FILE 16 #%NVR%", "VDSEepromVerify 16 240 FILE 16 #%NVR%", ""},
             "ZM5101"},
            {"AutoProgram 3 from a global project",
             [this] {
                 tick({sbctl::tsAutoProg3, sbctl::chAutoProg3});
                 choose(sbctl::radProgByGlobal3, {sbctl::radProgByName3, sbctl::radProgByDB3});
                 choose(sbctl::radGlobalProject3, {sbctl::radGlobalCollectionPrompt3, sbctl::radGlobalProjectPrompt3});
                 S(sbctl::cbGlobalProject3).SetItems({"Global Project 1", "Global Project 2", "Global Project 3"});
                 S(sbctl::cbGlobalProject3).Select(1);
                 S(sbctl::chLogDiagnostics3).Checked = false;
                 S(sbctl::chFastAutoProg3).Checked = false;
             },
             {"<notes tsAutoProg3>", "SETDB @Status=AUTOPROG3", ";Do an autoprogram 3 of target with Zeno project",
              "TargetAutoProg $GLOBAL_PROJECT 2", ";AutoProg finished when returns to this State",
              "Wait STATE=AUTO_PROG_FINISH", "SETDB @Status=AUTOPROG3_FINISHED", ""}},
        },
        [this] { return after(); });
}

TEST_F(TaskSections, FuseReadToDBReadsUnlessThePreLockVerifyRan)
{
    open();
    TFuseFrame &preLock = *builder->fFusePreLock;
    ASSERT_FALSE(preLock.Rows().isEmpty());
    const QString text = fuses(preLock).first;
    tick({sbctl::tsFuseRead, sbctl::chReadFuses, sbctl::chFuseRead0, sbctl::chPreLockFuseVerify});
    S(sbctl::edFuseReadLoc0).Text = "ProgStatus.Fuse0";
    const QStringList transfer = {";Transfer Byte 0 to database", "PutReadBuffer 0 @ProgStatus.Fuse0", ""};
    // The verify is ticked on a hidden page: it does not run, so the read does.
    generator->Lines.clear();
    ASSERT_TRUE(after());
    EXPECT_EQ(generator->Lines, expand(QStringList{"<notes tsFuseRead>", ";Verify Fuses", "<mode Fuse Read to DB>",
                                                   "NIMBFuseRead " + text, "Wait State=NIMBO_MODE", ""}
                                       + transfer));

    tick({sbctl::tsPreLockFuseVerify});
    generator->Lines.clear();
    ASSERT_TRUE(after());
    const QString verify = fuses(preLock).second;
    EXPECT_EQ(generator->Lines,
              expand(QStringList{"<notes tsPreLockFuseVerify>", ";Verify Fuses", "<mode Pre-Lock Fuse Verify>",
                                 "NIMBFuseRead " + text, "Wait State=NIMBO_MODE", "NIMBFuseVerify " + verify, "",
                                 "<notes tsFuseRead>"}
                     + transfer));
}

TEST_F(TaskSections, LockWriteProgramOnly)
{
    open();
    TFuseFrame &locks = *builder->fFuseLockBytes;
    ASSERT_FALSE(locks.Rows().isEmpty());
    tick({sbctl::tsLockBytes});
    locks.SetProgramChecked(true);
    locks.SetSelectedProgramAction(fpaProgramOnly);
    const QString text = fuses(locks).first;
    generator->Lines.clear();
    ASSERT_TRUE(after());
    EXPECT_EQ(generator->Lines, expand({"<notes tsLockBytes>", ";Writing Lock Bytes", "<mode Lock Write>",
                                        "NIMBLockWrite " + text + " #ProgramOnly", "Wait State=NIMBO_MODE", ""}));
}

TEST_F(TaskSections, ALockPasswordThatWouldSplitItsLineFailsTheCompileWithoutShowingIt)
{
    open();
    tick({sbctl::tsAccessLockedDevice, sbctl::radLockPassword});
    S(sbctl::cbLockDevice).SetItems({"a", "b", "c"});
    S(sbctl::cbLockDevice).Select(1);
    S(sbctl::heLockPassword).Text = "SECRET#1";
    EXPECT_FALSE(generator->actBuildExecute());
    ASSERT_EQ(host.Messages.size(), 1);
    EXPECT_NE(host.LastMessage().indexOf("heLockPassword"), -1) << host.LastMessage().toStdString();
    EXPECT_EQ(host.LastMessage().indexOf("SECRET"), -1) << host.LastMessage().toStdString();
    EXPECT_FALSE(QFile::exists(generator->ScriptFile()));
}

} // namespace
