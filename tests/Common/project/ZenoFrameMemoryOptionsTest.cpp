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

    TSettingEntry &s(const char *name) { return frame->S(QLatin1String(name)); }

    // Ticks one radio of a group as the user's click does, then runs the handler.
    void click(const char *radio, std::initializer_list<const char *> group, void (TZenoFrame::*handler)(const QString &))
    {
        for (const char *other : group)
            s(other).Checked = QLatin1String(other) == QLatin1String(radio);
        (frame.get()->*handler)(QLatin1String(radio));
    }
    void flashOperation(const char *radio)
    {
        click(radio, {"radFlashNone", "radFlashProgram", "radFlashVerify", "radFlashProgramOnly"},
              &TZenoFrame::chFlashClick);
    }

    // The user-signature row is programmed from this project.
    void programUserSignature()
    {
        s("tsUserSig").Shown = true;
        frame->FUserSigAreaName = QStringLiteral("User Signature Row");
        s("radUserSigNone").Checked = false;
        s("radUserSigProgram").Checked = true;
    }
};

TEST_F(MemoryOptionsTest, OperationRadiosWriteTheirTagAndNoneForgetsTheFile)
{
    frame->FFlashFileName = folder.filePath("gone.hex");
    frame->FWorkFile->WriteString("Flash", "File", frame->FFlashFileName);
    struct Row {
        const char *radio;
        const char *tag;
    };
    for (const Row row : {Row{"radFlashProgram", "1"}, Row{"radFlashProgramOnly", "3"}, Row{"radFlashVerify", "2"},
                          Row{"radFlashNone", "0"}}) {
        SCOPED_TRACE(row.radio);
        flashOperation(row.radio);
        EXPECT_EQ(stored("Flash", "Radio"), row.tag);
        EXPECT_EQ(s("tsFlashTimings").Enabled, row.tag != std::string("0"));
    }
    EXPECT_EQ(stored("Flash", "File"), "");
    EXPECT_EQ(stored("Flash", "Relative Path"), "");
    EXPECT_TRUE(frame->FFlashFileName.isEmpty());
    EXPECT_TRUE(s("btnNext").Enabled) << "None needs no file";

    s("chBlankCheckFlash").Checked = true;
    frame->chFlashClick("chBlankCheckFlash");
    EXPECT_EQ(stored("Flash", "Blank Check"), "1");
    flashOperation("radFlashVerify");
    EXPECT_FALSE(s("chBlankCheckFlash").Checked);
    EXPECT_FALSE(s("chBlankCheckFlash").Enabled);
    EXPECT_EQ(stored("Flash", "Blank Check"), "0") << "Verify Only unticks Blank Check";
    EXPECT_FALSE(s("btnNext").Enabled) << "Verify Only needs a valid file";

    click("radEepromProgram", {"radEepromNone", "radEepromProgram", "radEepromVerify", "radEepromProgramOnly"},
          &TZenoFrame::chEepromClick);
    EXPECT_EQ(stored("EEPROM", "Radio"), "1");
}

TEST_F(MemoryOptionsTest, RangePollingAndEraseOptions)
{
    const TDevice &d = *frame->FDevice;
    s("chEraseEntireEeprom").Checked = true;
    frame->chEepromClick("chEraseEntireEeprom");
    EXPECT_EQ(s("heEraseEepromFrom").Number, 0);
    EXPECT_EQ(s("heEraseEepromTo").Number, d.EepromSize - 1);
    EXPECT_EQ(stored("EEPROM", "Erase Entire"), "1");

    s("chFlashPolling").Checked = true;
    frame->chFlashClick("chFlashPolling");
    EXPECT_EQ(stored("Flash", "Polling"), "1");
    EXPECT_EQ(s("spMaxFlashWriteTime").Value, d.PollTimings[0].FlashMaxWriteTime);
    EXPECT_EQ(stored("Flash", "MaxFlashWriteTime"), QString::number(d.PollTimings[0].FlashMaxWriteTime));
    s("chFlashPolling").Checked = false;
    frame->chFlashClick("chFlashPolling");
    EXPECT_EQ(s("spMaxFlashWriteTime").Value, d.WriteTimings[0].FlashTime);

    // Without a valid file Custom leaves the range and the discard ticks disabled.
    ASSERT_FALSE(frame->FFlashFileValid);
    click("radCustomFlash", {"radEntireFlash", "radCustomFlash"}, &TZenoFrame::chFlashClick);
    EXPECT_EQ(stored("Flash", "AutoRange"), "1");
    EXPECT_FALSE(s("panFlashAutoRange").Enabled);
    EXPECT_FALSE(s("chFlashDiscardLeadingFF").Enabled);
    EXPECT_FALSE(s("chFlashDiscardTrailingFF").Enabled);

    // The erase range keeps from below to.
    frame->FFlashPageSize = 128;
    s("heEraseFlashTo").SetNumber(0x100);
    s("heEraseFlashFrom").SetNumber(0x400);
    frame->FlashChange("heEraseFlashFrom");
    EXPECT_EQ(stored("Flash", "Erase From"), QString::number(0x400));
    EXPECT_EQ(s("heEraseFlashTo").Number, 0x4FF) << "moved a page past from, to the end of that page";
    s("heFlashFrom").SetNumber(0x10);
    s("heFlashTo").SetNumber(0x7f);
    frame->FlashChange("heFlashTo");
    EXPECT_EQ(s("heFlashCount").Number, 0x80) << "from 0x10 aligned down to the page start";
}

TEST_F(MemoryOptionsTest, ASigmaDeviceNeverOffersBlankCheck)
{
    loadDevice(QStringLiteral("ZM5101"));
    ASSERT_TRUE(frame->FDevice->GetIsSigmaDevice());
    for (const char *radio : {"radFlashProgram", "radFlashNone", "radFlashProgramOnly"}) {
        flashOperation(radio);
        EXPECT_FALSE(s("chBlankCheckFlash").Enabled) << radio;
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
    s("chBlankCheckFlash").Checked = true;
    frame->chFlashClick("chBlankCheckFlash");
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text, message);
    EXPECT_EQ(notifier.messages()[0].type, mtError);
    EXPECT_TRUE(s("radFlashNone").Checked);
    EXPECT_FALSE(s("chBlankCheckFlash").Checked) << "the tick that caused it is undone";
    EXPECT_EQ(stored("Flash", "Blank Check"), "0");
    EXPECT_EQ(stored("Flash", "Radio"), "0");

    notifier.clear();
    frame->FFlashFileName = folder.filePath("app.hex");
    frame->FWorkFile->WriteString("Flash", "File", frame->FFlashFileName);
    flashOperation("radFlashProgram");
    EXPECT_EQ(notifier.messages().size(), 1) << "one box";
    EXPECT_TRUE(s("radFlashNone").Checked);
    EXPECT_FALSE(s("radFlashProgram").Checked);
    EXPECT_EQ(stored("Flash", "Radio"), "0");
    EXPECT_EQ(stored("Flash", "File"), "");
    EXPECT_EQ(stored("Flash", "Relative Path"), "");
    EXPECT_TRUE(frame->FFlashFileName.isEmpty());

    notifier.clear();
    s("tsUserSig").Shown = false;
    flashOperation("radFlashProgram");
    EXPECT_TRUE(notifier.messages().isEmpty()) << "a hidden signature row is not programmed";
    EXPECT_EQ(stored("Flash", "Radio"), "1");
}

TEST_F(MemoryOptionsTest, NothingIsWrittenWhileLoading)
{
    frame->FLoading = true;
    flashOperation("radFlashProgram");
    s("chEepromPolling").Checked = true;
    frame->chEepromClick("chEepromPolling");
    EXPECT_EQ(stored("Flash", "Radio"), "<missing>");
    EXPECT_EQ(stored("EEPROM", "Polling"), "<missing>");
}

} // namespace
