// The task sections of a generated script as line tables: each row ticks
// the controls of a builder state and lists the lines its sections write.
#include "ScriptTaskSectionsFixture.h"

#include "Common/project/FuseFrame.h"
#include "Common/scriptbuilder/ScriptTaskSections.h"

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
                 tick({"chBackupNVR", "chBackupNVRFile", "chStoreNVRInDatabase"});
                 S("edNVRDatabase").Text = "Sigma.NVR";
             },
             {";Backup NVR First", "NIMBEepromRead 0 256 FILE #%NVR%", "DuplicateFile #%NVR% #%NVR_TEMP%",
              "DecodeSigmaFile #%NVR% #Sigma.NVR"}},
            {"pre-erase eeprom read without items: header only; post-erase eeprom read without items: nothing",
             [this] {
                 tick({"tsPreEraseEepromRead", "tsPostEraseEepromRead"});
                 frame("dfPreEraseEepromRead").Enabled = true;
                 frame("dfEepromRead").Enabled = true;
             },
             {"<notes tsPreEraseEepromRead>"}},
            {"pre-erase flash read",
             [this] {
                 tick({"tsPreEraseFlashRead"});
                 fill("dfPreEraseFlashRead", kReadRow);
             },
             {"<notes tsPreEraseFlashRead>", "<frame dfPreEraseFlashRead|Pre-Erase Flash Read|NIMBFlashRead|READ_FLASH>"}},
            {"user data page read through the flash commands",
             [this] {
                 tick({"tsPostEraseEepromRead"});
                 fill("dfEepromRead", kReadRow).SetAreaType(TDataFrame::atUserPage);
                 builder->FDevice->UserSignatureOffset = 0x1000;
             },
             {"<notes tsPostEraseEepromRead>", ";Need to override base project to access User Data", "ResetZeno",
              "Wait State=WAITING", "SetConfigOverride #Base.ZNC#77#,EXTENDEDADDRESS=16",
              "<frame dfEepromRead|Post-Erase Eeprom Read|NIMBFlashRead|READ_USER_DATA>", "SetConfigOverride #Base.ZNC#77",
              "ResetZeno", "Wait State=WAITING"}},
            {"database checks, every row",
             [this] {
                 tick({"tsCheckDatabase"});
                 builder->CheckDB.Ticked = true;
                 builder->CheckDB.Items = {{"SERIAL", "Bad", "Check", "=1", "Res", "1", "0"}, {"Two"}};
             },
             {"<notes tsCheckDatabase>", "CheckUpdateDatabase SERIAL,Bad, Check, Res, 1, 0, #=1",
              "CheckUpdateDatabase Two,, , , , , #"}},
            {"chip erase of an AVR with restore on error and NVR restore",
             [this] {
                 tick({"tsChipErase", "chChipErase", "chRestoreNVROnError", "chRestoreNVR"});
                 builder->Notes.insert("OnRestoreScript", {"  ResetZeno", "PutInNIMBMode  ", ""});
                 builder->Notes.insert("OnRestoreNotes", {"Restoring", "wait"});
             },
             {"<notes tsChipErase>", ";Erase Target", "SETDB @Status=CHIP_ERASE", "<mode Chip Erase>", "TargetErase",
              "GetSystemStatus", "Wait State=NIMBO_MODE", "NIMBPreProgramingMode", "Wait State=NIMBO_MODE",
              "NIMBISPInit", "Wait State=NIMBO_MODE", ";Restore on Error",
              "OnErrorScript ResetZeno\\nPutInNIMBMode|Restoring\\nwait\\n|", ";Restore NVR",
              "NIMBEepromWrite 16 240 FILE 16 #%NVR%", "VDSEepromVerify 16 240 FILE 16 #%NVR%"}},
            {"chip erase of a device that is no AVR",
             [this] { tick({"tsChipErase", "chChipErase"}); },
             {"<notes tsChipErase>", ";Erase Target", "SETDB @Status=CHIP_ERASE", "<mode Chip Erase>", "TargetErase",
              "GetSystemStatus", "Wait State=NIMBO_MODE"},
             "W25Q64JV"},
            {"calibration byte with oscillator bytes 0A and FF, database, check and write back",
             [this] {
                 tick({"tsSpecialOptions", "chReadCalibrationByte", "chCalibrationByteToDB", "radEquals",
                       "chWriteCalibBacktoDevice", "radCalibrationByteWriteFlash"});
                 S("radNone").Checked = false;
                 S("radCalibrationByteWriteEeprom").Checked = false;
                 builder->FDevice->OscCalInfo[0].OscCal = {0x0A, 0xFF, 0x01, 0x80};
                 S("cbOscillatorFrequencies").SetItems({"8 MHz"});
                 S("cbOscillatorFrequencies").Select(0);
                 S("edCalibrationByteToDB").Text = "ProgStatus.OSCCAL";
                 S("edVerify").Text = "0x80";
                 S("edOscCalAddress0").Number = 0x7FFF;
             },
             {"<notes tsSpecialOptions>", "SETDB @Status=READ_CALIB", "", "<mode Special Options>",
              ";Read Back Calibration Byte", "NIMBOSCALREAD $0AFF0180", ";Write back to Database",
              "WriteOscalByte Database @ProgStatus.OSCCAL", "VerifyReadDBValues Calibration Byte@ProgStatus.OSCCAL =0x80",
              ";Write back to Flash", "WriteOscalByte Flash 32767"}},
            {"validate read and insert script",
             [this] {
                 tick({"tsValidateReadData", "chValidateRead", "tsInsertScript", "chInsertScript"});
                 S("edInsertScript").Text = "sub/Other.VSF";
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
            {"hidden page writes nothing", [this] { tick({"chCyclePower1", "chCheckSignature1"}); S("tsPowerCycle1").Shown = false; }, {}},
            {"cycle with remote wait, auto connect, signature and JTAG checks",
             [this] {
                 tick({"tsPowerCycle1", "chCyclePower1", "chPowerWait1", "chCheckSignature1", "chCheckJTAGID1"});
                 S("coWaitStatus1").Text = "GO";
                 S("heJTAGID").Number = 0x4BA00477;
                 generator->AutoConnect = true;
             },
             {"<notes tsPowerCycle1>", ";Power Cycle 1", "ResetZeno", "; Wait for Remote Application", "WaitDB @Status=GO",
              "ResetZeno", "Wait State=WAITING", "LoadConfig #PROGPROJECT", "TargetSense", "<mode Power Cycle 1>",
              ";Check Signature", "CheckSignature 0x00000000001E 0x00000000000F", "", ";Check JTAG ID",
              "CheckJTAGID 0x4BA00477"}},
            {"signature check alone has no header",
             [this] { tick({"tsPowerCycle1", "chCheckSignature1"}); },
             {";Check Signature", "CheckSignature 0x00000000001E 0x00000000000F", ""}},
            {"a disabled cycle box writes nothing",
             [this] {
                 tick({"tsPowerCycle1", "chCyclePower1"});
                 S("chCyclePower1").Enabled = false;
             },
             {}},
        },
        [&] { return cycle(1); });

    open();
    tick({"tsPowerCycle2", "chCyclePower2"});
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
    tick({"tsPreFuseBytes", "tsFuseVerify", "chFuseVerify"});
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
    S("tsPreFuseBytes").Shown = false;
    preErase.SetSelectedProgramAction(fpaProgramVerify);
    const auto [ownText, ownVerify] = fuses(preErase);
    generator->Lines.clear();
    ASSERT_TRUE(before());
    EXPECT_EQ(generator->Lines, expand({"<notes tsFuseVerify>", ";Verify Fuses", "<mode Fuse Verify>",
                                        "NIMBFuseRead " + ownText, "Wait State=NIMBO_MODE",
                                        "NIMBFuseVerify " + ownVerify, ""}));

    S("tsPreFuseBytes").Shown = true;
    S("tsFuseVerify").Shown = false;
    generator->Lines.clear();
    ASSERT_TRUE(before());
    EXPECT_EQ(generator->Lines, expand({"<notes tsPreFuseBytes>", ";Writing Pre-Fuse Bytes", "<mode Fuse Write>",
                                        "NIMBFuseWrite " + ownText, "Wait State=NIMBO_MODE"}));
}

TEST_F(TaskSections, CalibrationReadWithoutAFrequencyFailsTheCompile)
{
    open();
    tick({"tsSpecialOptions", "chReadCalibrationByte"});
    S("cbOscillatorFrequencies").SetItems({});
    generator->Lines.clear();
    EXPECT_FALSE(before());
    EXPECT_TRUE(generator->Lines.isEmpty());
}

TEST_F(TaskSections, WriteListsIncrementEachRepositoryOnce)
{
    open();
    tick({"tsPostEraseFlashWrite", "tsFlashWrite"});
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

} // namespace
