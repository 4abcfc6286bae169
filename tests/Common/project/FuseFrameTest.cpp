// The rows of a fuse set, their value texts, the action list, and how a set
// is stored in the project work file and edited.
#include "FuseFrameFixture.h"

#include <QFile>

using namespace fusetest;

namespace {

class FuseFrameTest : public FuseFrameFixture
{
};

} // namespace

TEST_F(FuseFrameTest, RowsComeFromTheEnabledRecordsWithTheirTexts)
{
    open(shippedDevice("ATmega328P"), 0);
    ASSERT_EQ(frame->Rows().size(), 19);
    EXPECT_EQ(frame->FirstColumnCaption(), "Fuses");
    const TFuseRow &spien = frame->Rows()[rowOf("SPIEN")];
    EXPECT_EQ(spien.SubItems[frame->FPCCol()], "Read Only");
    EXPECT_EQ(spien.SubItems[frame->FTargetCol()], "?");
    EXPECT_EQ(spien.ImageIndex, 1);
    EXPECT_EQ(frame->InfoTip(rowOf("SPIEN")), "Read only fuse");
    EXPECT_EQ(frame->PCText(rowOf("CKDIV8")), "0 - PROGRAMMED");
    EXPECT_EQ(frame->PCText(rowOf("CKOUT")), "1 - UNPROGRAMMED");
    EXPECT_EQ(frame->Rows()[rowOf("CKOUT")].SubItems[frame->FDescCol()], "Clock output on PORTB0");
    EXPECT_EQ(frame->InfoTip(rowOf("CKOUT")), "Double-click to change value");
    EXPECT_EQ(frame->GetFuseCount(), 3);
    int spienAt = -1;
    EXPECT_EQ(frame->GetItemCount(spienAt), 19);
    EXPECT_EQ(spienAt, 14);

    // Given byte values: "0xFF, 0x1A" fills bytes 0 and 1, byte 2 keeps its defaults.
    frame->AddFuseItems(false, "0xFF, 0x1A,zz");
    EXPECT_EQ(frame->PCText(rowOf("CKDIV8")), "1 - UNPROGRAMMED");
    EXPECT_EQ(frame->PCText(rowOf("BOOTRST")), "0 - PROGRAMMED");
    EXPECT_EQ(frame->PCText(rowOf("WDTON")), "1 - UNPROGRAMMED");
    EXPECT_EQ(frame->PCText(rowOf("BODLEVEL0")), "1 - UNPROGRAMMED");
}

TEST_F(FuseFrameTest, PolarityChoosesTheTexts)
{
    open(shippedDevice("ATmega328P"), 3);
    device->LockBytes[0].Bits[0].Default = true;
    struct Case {
        int descType;
        const char *zero;
    } cases[] = {{1, "0 - UNPROGRAMMED"}, {2, "0 - PROGRAMMED"}, {0, "0 - PROGRAMMED"}};
    for (const Case &c : cases) {
        device->LockFuseDescType = quint8(c.descType);
        frame->AddFuseItems(false, QString());
        EXPECT_EQ(frame->PCText(rowOf("LB1")), c.zero) << c.descType;
    }
    device->LockFuseDescType = 1;
    EXPECT_EQ(frame->ConvertToBooleanValue(quint8(0)), "DISABLED (0)");
    device->LockFuseDescType = 0;
    EXPECT_EQ(frame->ConvertToBooleanValue(quint8(0)), "ENABLED (0)");
    EXPECT_EQ(frame->ConvertToBooleanValue(quint8(2)), "Undefined Value: 0x02");
    EXPECT_EQ(frame->ConvertToBooleanValue("DISABLED (1)"), 1);
    EXPECT_EQ(frame->ConvertToBooleanValue("nonsense"), 0);
}

TEST_F(FuseFrameTest, ActionListFollowsTheDevice)
{
    open(shippedDevice("ATmega328P"), 0);
    const auto texts = [this] {
        QStringList list;
        for (const auto &option : frame->ProgramOptions())
            list.append(option.Text);
        return list;
    };
    EXPECT_EQ(texts(), (QStringList{"Program/Verify", "Program Only", "Verify Only", "Program/Verify --> RESET"}));
    EXPECT_EQ(frame->GetSelectedProgramAction(), 0);

    open(testDevice("XmegaTest"), 0);
    EXPECT_EQ(texts(), (QStringList{"Program/Verify", "Verify Only", "Program->RESET"}));
    frame->SetSelectedProgramAction(2);
    frame->SetSelectedProgramAction(3);
    EXPECT_EQ(frame->GetSelectedProgramAction(), 2);

    open(shippedDevice("ATmega328P"), 0);
    device->FuseBytes[0].Bits[0].Flags = 0x10;
    frame->AddFuseItems(false, QString());
    EXPECT_EQ(texts(), QStringList{"Program Only"});
    EXPECT_EQ(frame->GetSelectedProgramAction(), 1);
    EXPECT_FALSE(frame->IsOTPProgramOnlyFuseSet());
    frame->SelectRow(0);
    frame->btnEditValueClick(false); // a boolean bit toggles to its one text
    EXPECT_TRUE(frame->IsOTPProgramOnlyFuseSet());
}

TEST_F(FuseFrameTest, ControlsWriteTheirKeysAndFollowTheEnablingRules)
{
    open(shippedDevice("ATmega328P"), 1);
    EXPECT_FALSE(frame->ProgramChecked());
    EXPECT_EQ(frame->GetSelectedProgramAction(), 3); // post-erase sets reset afterwards
    EXPECT_FALSE(frame->Enables().List);
    EXPECT_TRUE(frame->LocalFusesText().isEmpty());

    frame->SetProgramChecked(true);
    EXPECT_EQ(work->ReadString("Post Erase Fuse Bytes", "Enabled", ""), "1");
    EXPECT_TRUE(frame->Enables().List && frame->Enables().Default && !frame->Enables().Browse);
    EXPECT_EQ(frame->LocalFusesText(), "LOW:0x62, HIGH:0xD9, Extended:0xFF");

    frame->SetProgramOptionIndex(2);
    frame->chProgramClick(TFuseFrame::TControl::ProgramOptions);
    EXPECT_EQ(work->ReadString("Post Erase Fuse Bytes", "Prog Options", ""), "2");

    int fileChanges = 0;
    QObject::connect(frame.get(), &TFuseFrame::OnFuseFileChange, [&fileChanges] { ++fileChanges; });
    frame->SetReadFromFileChecked(true);
    EXPECT_TRUE(frame->Enables().Browse && !frame->Enables().Import && !frame->Enables().Default);
    frame->SetReadFromFileChecked(false);
    EXPECT_TRUE(frame->FuseFile().isEmpty());
    EXPECT_EQ(fileChanges, 2);
    EXPECT_EQ(work->ReadString("Post Erase Fuse Bytes", "Read From File", ""), "0");

    // The suite layout ticks the matching task.
    frame->SetAtrium(true);
    frame->SetProgramChecked(false);
    frame->SetProgramChecked(true);
    EXPECT_EQ(work->ReadString("Options", "Post-Erase Fuse Settings", ""), "1");
    EXPECT_EQ(frame->ColumnCaptions(),
              (QStringList{"Fuses", "PC Fuse State", "Target Fuse State", "Match", "Description"}));
}

TEST_F(FuseFrameTest, StoredValuesLoadBackAndDefaultsRestoreTheLibrary)
{
    open(shippedDevice("ATmega328P"), 0);
    EXPECT_EQ(work->ReadString("Pre Erase Fuses", "Item 0 Value", ""), "0 - PROGRAMMED");
    frame->SetProgramChecked(true);
    frame->SelectRow(rowOf("CKDIV8"));
    frame->btnEditValueClick(false);
    EXPECT_EQ(frame->PCText(rowOf("CKDIV8")), "1 - UNPROGRAMMED");
    EXPECT_EQ(formatted(), "0xE2,0xD9,0xFF");

    reload();
    EXPECT_TRUE(frame->ProgramChecked());
    EXPECT_EQ(formatted(), "0xE2,0xD9,0xFF");

    frame->btnDefaultClick(true);
    EXPECT_EQ(formatted(), "0x62,0xD9,0xFF");
    reload();
    EXPECT_EQ(formatted(), "0x62,0xD9,0xFF");
    EXPECT_TRUE(notifier.messages().isEmpty());

    // A project whose section holds nothing loads unticked with the defaults.
    work->EraseSection("Pre Erase Fuses");
    work->UpdateFile();
    reload();
    EXPECT_FALSE(frame->ProgramChecked());
    EXPECT_EQ(frame->PCText(rowOf("CKDIV8")), "0 - PROGRAMMED");
}

TEST_F(FuseFrameTest, ValueDialogsEditOnlyOnConfirm)
{
    open(testDevice("UartTest"), 0);
    frame->SetProgramChecked(true);
    frame->SelectRow(0);
    choosers.valueAnswers.push_back([](const QString &shown) {
        EXPECT_EQ(shown, "0xA5");
        return std::optional<QString>("0x5A");
    });
    frame->btnEditValueClick(true); // a whole-byte row opens the single value dialog
    EXPECT_EQ(choosers.titles.last(), "Edit Value..");
    EXPECT_EQ(work->ReadString("Pre Erase Fuses", "Item 0 Value", ""), "0x5A");
    frame->btnEditValueClick(false); // cancelled
    EXPECT_EQ(frame->PCText(0), "0x5A");

    // The hex entry of all bytes, with a report.
    open(shippedDevice("ATmega328P"), 0);
    frame->SetProgramChecked(true);
    choosers.valueAnswers.push_back([](const QString &shown) {
        EXPECT_EQ(shown, "0x62,0xD9,0xFF");
        return std::optional<QString>("0xE2,0xDF,0xFF");
    });
    frame->btnEditValueClick(true);
    EXPECT_EQ(formatted(), "0xE2,0xDF,0xFF");
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages()[0].text.startsWith("Action:\tConvert Hex Fuse Values\nResult:\tPASS"));

    // Bytes the library cannot give: the unused extended bits read as one.
    notifier.clear();
    choosers.valueAnswers.push_back([](const QString &) { return std::optional<QString>("0xE2,0xD9,0x07"); });
    frame->btnEditValueClick(true);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].type, mtWarning);
    EXPECT_TRUE(notifier.messages()[0].text.contains("Fuse Byte Extended\t\t0x07\t\t0xFF\n"));

    // Enumerated fields go through the enumeration dialog.
    open(testDevice("XmegaTest"), 0);
    frame->SelectRow(rowOf("WDP"));
    choosers.valueAnswers.push_back([](const QString &shown) {
        EXPECT_EQ(shown, "8 cycles");
        return std::optional<QString>("8K cycles");
    });
    frame->btnEditValueClick(false);
    EXPECT_EQ(frame->PCText(rowOf("WDP")), "8K cycles");
    frame->SelectRow(rowOf("BOOTRST"));
    frame->btnEditValueClick(false);
    EXPECT_EQ(frame->PCText(rowOf("BOOTRST")), "ENABLED (0)");
}

TEST_F(FuseFrameTest, SpienUpgradeShiftsOnlyWhenExactlyThatKeyIsMissing)
{
    open(shippedDevice("ATmega328P"), 0, false);
    const QString section = "Pre Erase Fuses";
    const auto storeKeys = [&](int count) {
        work->EraseSection(section);
        for (int i = 0; i < count; ++i)
            work->WriteString(section, QStringLiteral("Item %1 Value").arg(i), QStringLiteral("v%1").arg(i));
    };
    // 19 bits, SPIEN the 14th: 18 stored keys move up from index 13.
    storeKeys(18);
    EXPECT_TRUE(frame->CheckForSpienFuses());
    EXPECT_EQ(work->ReadString(section, "Item 12 Value", ""), "v12");
    EXPECT_EQ(work->ReadString(section, "Item 13 Value", ""), "READ ONLY");
    EXPECT_EQ(work->ReadString(section, "Item 14 Value", ""), "v13");
    EXPECT_EQ(work->ReadString(section, "Item 18 Value", ""), "v17");

    // Any other difference leaves the stored keys alone.
    storeKeys(15);
    EXPECT_FALSE(frame->CheckForSpienFuses());
    EXPECT_EQ(work->ReadString(section, "Item 13 Value", ""), "v13");
    storeKeys(19);
    EXPECT_FALSE(frame->CheckForSpienFuses());

    // No stored keys: only the SPIEN key.
    storeKeys(0);
    EXPECT_TRUE(frame->CheckForSpienFuses());
    QStringList keys;
    work->ReadSection(section, keys);
    EXPECT_EQ(keys, QStringList{"Item 13 Value"});

    open(shippedDevice("ATmega328P"), 3);
    EXPECT_FALSE(frame->CheckForSpienFuses());
}

TEST_F(FuseFrameTest, FuseFileIsFoundFromTheProjectFolderWithoutChangingTheCurrentOne)
{
    open(shippedDevice("ATmega328P"), 0);
    const QString current = QDir::currentPath();
    QDir(folder).mkdir("fuses");
    vextest::writeFile(folder.filePath("fuses/Board.VFF"), "[Fuses]\r\nCKDIV8=1 - UNPROGRAMMED\r\n");
    work->WriteBool("Pre Erase Fuses", "Enabled", true);
    work->WriteBool("Pre Erase Fuses", "Read From File", true);
    work->WriteString("Pre Erase Fuses", "Relative Fuse File", "FUSES\\board.vff");
    work->WriteString("Pre Erase Fuses", "Fuse File", "/nowhere/Board.VFF");
    work->UpdateFile();
    reload();
    EXPECT_EQ(QDir::currentPath(), current);
    EXPECT_EQ(frame->FuseFile(), folder.filePath("fuses/Board.VFF"));
    EXPECT_EQ(frame->PCText(rowOf("CKDIV8")), "1 - UNPROGRAMMED");

    // A file that is nowhere: said once, the stored items fill the list.
    notifier.clear();
    QFile::remove(folder.filePath("fuses/Board.VFF"));
    reload();
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_EQ(notifier.messages()[0].text, "Failed to find fuse file '/nowhere/Board.VFF', please reselect!");
    EXPECT_TRUE(frame->ReadFromFileChecked());
}

TEST_F(FuseFrameTest, TargetColumnAndCopyToLocal)
{
    open(shippedDevice("ATmega328P"), 0);
    frame->SetAtrium(true);
    frame->AddFuseItems(false, QString());
    frame->ClearTargetFuses();
    for (int r = 0; r < frame->Rows().size(); ++r)
        EXPECT_EQ(frame->MatchState(r), TFuseFrame::TMatch::Unknown);
    frame->ExtractFuseBytes(0, device->FuseBytes[0], 0xE2);
    frame->ExtractFuseBytes(1, device->FuseBytes[1], 0xD9);
    frame->ExtractFuseBytes(2, device->FuseBytes[2], 0xFF);
    EXPECT_EQ(frame->TargetText(rowOf("CKDIV8")), "1 - UNPROGRAMMED");
    EXPECT_EQ(frame->MatchState(rowOf("CKDIV8")), TFuseFrame::TMatch::Mismatch);
    EXPECT_EQ(frame->MatchState(rowOf("CKOUT")), TFuseFrame::TMatch::Match);
    frame->CopyFromTargetToLocal();
    EXPECT_EQ(frame->PCText(rowOf("CKDIV8")), "1 - UNPROGRAMMED");
    EXPECT_EQ(frame->PCText(rowOf("SPIEN")), "Read Only");
    EXPECT_EQ(work->ReadString("Pre Erase Fuses", QStringLiteral("Item %1 Value").arg(rowOf("CKDIV8")), ""),
              "1 - UNPROGRAMMED");

    open(testDevice("XmegaTest"), 0);
    frame->ExtractFuseBytes(1, device->FuseBytes[1], 0xA1);
    EXPECT_EQ(frame->TargetText(rowOf("WDP")), "16 cycles");
    EXPECT_EQ(frame->TargetText(rowOf("WDWP")), "8K cycles");
}
