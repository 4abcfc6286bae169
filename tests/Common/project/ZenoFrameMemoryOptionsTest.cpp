// The option controls of the Flash and EEPROM pages: the key each writes,
// the controls it enables, and the refusal to program the flash and the
// user-signature row from one project.
#include "ZenoFrameFixture.h"

using editortest::EditorFixture;

namespace {

class MemoryOptionsTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        open(writeProject(QStringLiteral("Memory")));
        ASSERT_TRUE(frame->FWorkFile);
        loadDevice(QStringLiteral("ATmega328P"));
        choose(15, TZenoFrame::ptPCControl);
        notifier.clear();
    }

    QString stored(const QString &section, const QString &key) const
    {
        return TVXIniFile(frame->FWorkFile->FileName()).ReadString(section, key, QStringLiteral("<missing>"));
    }

    TSettingEntry &s(TEditorControl name) { return frame->S(name); }

    // Ticks one radio of a group as the user's click does, then runs the handler.
    void click(TEditorControl radio, std::initializer_list<TEditorControl> group,
               void (TZenoFrame::*handler)(const QString &))
    {
        for (const TEditorControl other : group)
            s(other).Checked = other == radio;
        (frame.get()->*handler)(radio);
    }
    void flashOperation(TEditorControl radio)
    {
        click(radio, {ectl::radFlashNone, ectl::radFlashProgram, ectl::radFlashVerify, ectl::radFlashProgramOnly},
              &TZenoFrame::chFlashClick);
    }

    // The user-signature row is programmed from this project.
    void programUserSignature()
    {
        s(ectl::tsUserSig).Shown = true;
        frame->FUserSigAreaName = QStringLiteral("User Signature Row");
        s(ectl::radUserSigNone).Checked = false;
        s(ectl::radUserSigProgram).Checked = true;
    }
};

TEST_F(MemoryOptionsTest, OperationRadiosWriteTheirTagAndNoneForgetsTheFile)
{
    frame->FFlashFileName = folder.filePath("gone.hex");
    frame->FWorkFile->WriteString("Flash", "File", frame->FFlashFileName);
    struct Row {
        TEditorControl radio;
        const char *tag;
    };
    for (const Row row : {Row{ectl::radFlashProgram, "1"}, Row{ectl::radFlashProgramOnly, "3"},
                          Row{ectl::radFlashVerify, "2"}, Row{ectl::radFlashNone, "0"}}) {
        SCOPED_TRACE(row.radio.Name);
        flashOperation(row.radio);
        EXPECT_EQ(stored("Flash", "Radio"), row.tag);
        EXPECT_EQ(s(ectl::tsFlashTimings).Enabled, row.tag != std::string("0"));
    }
    EXPECT_EQ(stored("Flash", "File"), "");
    EXPECT_EQ(stored("Flash", "Relative Path"), "");
    EXPECT_TRUE(frame->FFlashFileName.isEmpty());
    EXPECT_TRUE(s(ectl::btnNext).Enabled) << "None needs no file";

    s(ectl::chBlankCheckFlash).Checked = true;
    frame->chFlashClick(ectl::chBlankCheckFlash);
    EXPECT_EQ(stored("Flash", "Blank Check"), "1");
    flashOperation(ectl::radFlashVerify);
    EXPECT_FALSE(s(ectl::chBlankCheckFlash).Checked);
    EXPECT_FALSE(s(ectl::chBlankCheckFlash).Enabled);
    EXPECT_EQ(stored("Flash", "Blank Check"), "0") << "Verify Only unticks Blank Check";
    EXPECT_FALSE(s(ectl::btnNext).Enabled) << "Verify Only needs a valid file";

    click(ectl::radEepromProgram, {ectl::radEepromNone, ectl::radEepromProgram, ectl::radEepromVerify,
                                   ectl::radEepromProgramOnly},
          &TZenoFrame::chEepromClick);
    EXPECT_EQ(stored("EEPROM", "Radio"), "1");
}

TEST_F(MemoryOptionsTest, RangePollingAndEraseOptions)
{
    const TDevice &d = *frame->FDevice;
    s(ectl::chEraseEntireEeprom).Checked = true;
    frame->chEepromClick(ectl::chEraseEntireEeprom);
    EXPECT_EQ(s(ectl::heEraseEepromFrom).Number, 0);
    EXPECT_EQ(s(ectl::heEraseEepromTo).Number, d.EepromSize - 1);
    EXPECT_EQ(stored("EEPROM", "Erase Entire"), "1");

    s(ectl::chFlashPolling).Checked = true;
    frame->chFlashClick(ectl::chFlashPolling);
    EXPECT_EQ(stored("Flash", "Polling"), "1");
    EXPECT_EQ(s(ectl::spMaxFlashWriteTime).Value, d.PollTimings[0].FlashMaxWriteTime);
    EXPECT_EQ(stored("Flash", "MaxFlashWriteTime"), QString::number(d.PollTimings[0].FlashMaxWriteTime));
    s(ectl::chFlashPolling).Checked = false;
    frame->chFlashClick(ectl::chFlashPolling);
    EXPECT_EQ(s(ectl::spMaxFlashWriteTime).Value, d.WriteTimings[0].FlashTime);

    // Without a valid file Custom leaves the range and the discard ticks disabled.
    ASSERT_FALSE(frame->FFlashFileValid);
    click(ectl::radCustomFlash, {ectl::radEntireFlash, ectl::radCustomFlash}, &TZenoFrame::chFlashClick);
    EXPECT_EQ(stored("Flash", "AutoRange"), "1");
    EXPECT_FALSE(s(ectl::panFlashAutoRange).Enabled);
    EXPECT_FALSE(s(ectl::chFlashDiscardLeadingFF).Enabled);
    EXPECT_FALSE(s(ectl::chFlashDiscardTrailingFF).Enabled);

    // The erase range keeps from below to.
    frame->FFlashPageSize = 128;
    s(ectl::heEraseFlashTo).SetNumber(0x100);
    s(ectl::heEraseFlashFrom).SetNumber(0x400);
    frame->FlashChange(ectl::heEraseFlashFrom);
    EXPECT_EQ(stored("Flash", "Erase From"), QString::number(0x400));
    EXPECT_EQ(s(ectl::heEraseFlashTo).Number, 0x4FF) << "moved a page past from, to the end of that page";
    s(ectl::heFlashFrom).SetNumber(0x10);
    s(ectl::heFlashTo).SetNumber(0x7f);
    frame->FlashChange(ectl::heFlashTo);
    EXPECT_EQ(s(ectl::heFlashCount).Number, 0x80) << "from 0x10 aligned down to the page start";
}

TEST_F(MemoryOptionsTest, ASigmaDeviceNeverOffersBlankCheck)
{
    loadDevice(QStringLiteral("ZM5101"));
    ASSERT_TRUE(frame->FDevice->GetIsSigmaDevice());
    for (const TEditorControl radio : {ectl::radFlashProgram, ectl::radFlashNone, ectl::radFlashProgramOnly}) {
        flashOperation(radio);
        EXPECT_FALSE(s(ectl::chBlankCheckFlash).Enabled) << radio.Name;
    }
}

TEST_F(MemoryOptionsTest, ProgrammingFlashAndTheSignatureRowTogetherIsRefusedAndTheFileAgreesWithThePage)
{
    const QString message = QStringLiteral(
        "It is not currently possible to program both the standard FLASH section and the User Signature Row from a "
        "single standalone project.\nPlease create two separate projects instead - one for the standard FLASH "
        "section and the other for the User Signature Row.\nTo correct the problem in this project, please select "
        "only one of these 'FLASH Writing' options.");
    programUserSignature();
    frame->FWorkFile->WriteInteger("Flash", "Radio", 0);
    s(ectl::chBlankCheckFlash).Checked = true;
    frame->chFlashClick(ectl::chBlankCheckFlash);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text, message);
    EXPECT_EQ(notifier.messages()[0].type, mtError);
    EXPECT_TRUE(s(ectl::radFlashNone).Checked);
    EXPECT_FALSE(s(ectl::chBlankCheckFlash).Checked) << "the tick that caused it is undone";
    EXPECT_EQ(stored("Flash", "Blank Check"), "0");
    EXPECT_EQ(stored("Flash", "Radio"), "0");

    notifier.clear();
    frame->FFlashFileName = folder.filePath("app.hex");
    frame->FWorkFile->WriteString("Flash", "File", frame->FFlashFileName);
    flashOperation(ectl::radFlashProgram);
    EXPECT_EQ(notifier.messages().size(), 1) << "one box";
    EXPECT_TRUE(s(ectl::radFlashNone).Checked);
    EXPECT_FALSE(s(ectl::radFlashProgram).Checked);
    EXPECT_EQ(stored("Flash", "Radio"), "0");
    EXPECT_EQ(stored("Flash", "File"), "");
    EXPECT_EQ(stored("Flash", "Relative Path"), "");
    EXPECT_TRUE(frame->FFlashFileName.isEmpty());

    notifier.clear();
    s(ectl::tsUserSig).Shown = false;
    flashOperation(ectl::radFlashProgram);
    EXPECT_TRUE(notifier.messages().isEmpty()) << "a hidden signature row is not programmed";
    EXPECT_EQ(stored("Flash", "Radio"), "1");
}

TEST_F(MemoryOptionsTest, NothingIsWrittenWhileLoading)
{
    frame->FLoading = true;
    flashOperation(ectl::radFlashProgram);
    s(ectl::chEepromPolling).Checked = true;
    frame->chEepromClick(ectl::chEepromPolling);
    EXPECT_EQ(stored("Flash", "Radio"), "<missing>");
    EXPECT_EQ(stored("EEPROM", "Polling"), "<missing>");
}

} // namespace
