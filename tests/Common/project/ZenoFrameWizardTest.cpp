// The wizard's Next and Back over the editor's pages, the header page's keys
// and the Browse buttons of the memory pages.
#include "ZenoFrameFixture.h"

#include "Common/files/Hexfile.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/PreProgState.h"
#include "Common/project/TargetClockMode.h"

using editortest::EditorFixture;

namespace {

// The host's open dialog as the test answers it.
class ChosenFile : public TFuseFileChooser
{
public:
    QString ChooseFileToOpen(const QString &title, const QString &filter, const QString &,
                             const QString &initialFolder) override
    {
        asked << title + u'|' + filter + u'|' + initialFolder;
        return answer;
    }
    QString ChooseFileToSave(const QString &, const QString &, const QString &) override { return {}; }
    QString answer;
    QStringList asked;
};

class WizardTest : public EditorFixture
{
protected:
    QString stored(const QString &section, const QString &key) const
    {
        return TVXIniFile(frame->FWorkFile->FileName()).ReadString(section, key, QStringLiteral("<missing>"));
    }

    TSettingEntry &s(TEditorControl name) { return frame->S(name); }

    // A new project in the wizard view, as the project builder starts one.
    void openNewProject()
    {
        frame = std::make_unique<TZenoFrame>();
        vextest::writeFile(frame->FTempFolder + QStringLiteral("Default.zeno"), editortest::kCurrentProject);
        frame->Init(QString(), false);
        frame->FormShow();
        ASSERT_TRUE(frame->FWorkFile);
        notifier.clear();   // loading's own warnings
    }

    QString hexFile(const QString &name, int size)
    {
        const QString path = folder.filePath(name);
        const QByteArray bytes(size, '\x5A');
        EXPECT_TRUE(SaveHexFile(path, reinterpret_cast<const quint8 *>(bytes.constData()), size, 0));
        return path;
    }

    ChosenFile dialog;
};

TEST_F(WizardTest, HeaderControlsWriteTheirKeys)
{
    open(writeProject(QStringLiteral("Header")));
    struct Row {
        TEditorControl sender;
        std::function<void(TSettingEntry &)> change;
        const char *key;
        const char *value;
    };
    const auto tick = [](TSettingEntry &e) { e.Checked = true; };
    const auto text = [](const char *t) { return [t](TSettingEntry &e) { e.Text = QLatin1String(t); }; };
    const Row rows[] = {
        {ectl::chLockKeypad, tick, "LockKeyPad", "1"},
        {"chEmbedBuildDate", [](TSettingEntry &e) { e.Checked = false; }, "EmbedBuildDate", "0"},
        {ectl::edBuildDate, text("010203"), "BuildDate", "010203"},
        {ectl::chAutoInc, tick, "Auto-Inc Version", "1"},
        {ectl::chAppendDate, tick, "Append Date", "1"},
        {ectl::chAppendVersion, tick, "Append Version", "1"},
        {ectl::chAppendCustom, tick, "Append Custom", "1"},
        {ectl::edAppendCustom, text("rev B"), "Append Custom Text", "rev B"},
        {ectl::edProjName, text("Board A"), "File Name", "Board A"},
        {"dtCreationDate", [](TSettingEntry &e) { e.Value = 45000.5; }, "Creation Date", "45000.5"},
        {ectl::edAuthor, text("Ann"), "Author", "Ann"},
        {ectl::edComments, text("first run"), "Comments", "first run"},
        {ectl::chBootLoader, tick, "BootLoaderProj", "1"},
        {ectl::chSkipImageCheck, tick, "Skip Image Check", "1"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.sender.Name);
        row.change(s(row.sender));
        frame->edHeaderChange(row.sender);
        EXPECT_EQ(stored("Project Header", QLatin1String(row.key)), QLatin1String(row.value));
    }
    EXPECT_TRUE(s(ectl::edBuildDate).Enabled && s(ectl::edProjVersion).Enabled && s(ectl::edAppendCustom).Enabled);
    EXPECT_TRUE(s(ectl::edUniqueId).Hint.contains("_rev B")) << s(ectl::edUniqueId).Hint.toStdString();

    s(ectl::edUniqueId).Text = QStringLiteral("  \tboard_a1");
    frame->FProgramVersion = QStringLiteral("2.5.0.7");
    frame->edHeaderChange(ectl::edUniqueId);
    EXPECT_EQ(s(ectl::edUniqueId).Text, "BOARD_A1") << "without leading blanks, in upper case";
    EXPECT_EQ(stored("Project Header", "Unique Id"), "BOARD_A1");
    EXPECT_EQ(stored("History", "Vextools Version"), "2.5.0.7");

    s(ectl::chBootLoader).Shown = false;
    s(ectl::chBootLoader).Checked = false;
    frame->edHeaderChange(ectl::chBootLoader);
    EXPECT_EQ(stored("Project Header", "BootLoaderProj"), "1") << "a hidden box writes nothing";
    s(ectl::edFlashSize).Text = QStringLiteral("junk");
    frame->edHeaderChange(ectl::edFlashSize);
    EXPECT_EQ(stored("Target", "FlashSize"), "<missing>") << "no key of another page";
}

TEST_F(WizardTest, NextAndBackWalkTheVisiblePagesAndRefuseAnIncompleteOne)
{
    openNewProject();
    EXPECT_TRUE(s(ectl::panWelcome).Shown);
    EXPECT_FALSE(s(ectl::pcWiz).Shown);
    EXPECT_EQ(s(ectl::labWelcomeTop).Caption, "Welcome to the Project Builder Wizard");
    EXPECT_FALSE(s(ectl::panFinish).Shown);

    frame->btnNextClick();
    EXPECT_EQ(frame->FActivePage, "tsOptions");
    EXPECT_TRUE(s(ectl::pcWiz).Shown && !s(ectl::panWelcome).Shown && s(ectl::btnBack).Enabled);
    EXPECT_EQ(s(ectl::labWizHeader).Caption, "Task Options");
    frame->btnBackClick();
    EXPECT_TRUE(s(ectl::panWelcome).Shown) << "Back on the first page returns to the welcome";
    EXPECT_FALSE(s(ectl::btnBack).Enabled);
    frame->btnNextClick();

    frame->btnNextClick();
    EXPECT_EQ(frame->FActivePage, "tsHeader");
    s(ectl::edUniqueId).Text.clear();
    frame->edHeaderChange(ectl::edUniqueId);
    EXPECT_FALSE(s(ectl::btnNext).Enabled);
    frame->btnNextClick();
    EXPECT_EQ(frame->FActivePage, "tsHeader");
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text, "Please enter a valid filename for Unique Id");
    EXPECT_EQ(frame->FFocusControl, "edUniqueId");

    s(ectl::edUniqueId).Text = QStringLiteral("board");
    frame->edHeaderChange(ectl::edUniqueId);
    EXPECT_TRUE(s(ectl::btnNext).Enabled);
    s(ectl::dtCreationDate).Value = 46000.25;
    frame->btnNextClick();
    EXPECT_EQ(frame->FActivePage, "tsTargetProg");
    EXPECT_EQ(frame->FCaption, "Project Builder Wizard... - BOARD");
    EXPECT_EQ(stored("Project Header", "Creation Date"), "46000.25");

    // On to the device page, past the hidden ELF page; Next waits for a device.
    s(ectl::tsELFFile).Shown = false;
    frame->btnNextClick();
    EXPECT_EQ(frame->FActivePage, "tsTarget");
    EXPECT_FALSE(s(ectl::btnNext).Enabled);
    notifier.clear();
    frame->btnBackClick();
    EXPECT_EQ(frame->FActivePage, "tsTarget") << "not left without a device";
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text, "Please select a valid device before continuing.");
    editortest::EditorFixture::loadDevice(QStringLiteral("ATmega328P"));
    frame->btnBackClick();
    EXPECT_EQ(frame->FActivePage, "tsTargetProg");
    EXPECT_TRUE(s(ectl::btnBack).Enabled && s(ectl::btnNext).Enabled);

    // The oscillator page wants a frequency for an external crystal.
    frame->FActivePage = ectl::tsTargetOscillator;
    frame->TargetClockFrame->SetItemIndex(2);
    s(ectl::edSAM7TargetFreq).Text = QStringLiteral("Please select");
    notifier.clear();
    frame->btnNextClick();
    EXPECT_EQ(frame->FActivePage, "tsTargetOscillator");
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text, "Please enter a valid Target Oscillator Frequency before continuing!");

    // The last page shows the finish panel.
    s(ectl::tsEntryExit).Shown = true;
    frame->FActivePage = ectl::tsEntryExit;
    frame->btnNextClick();
    EXPECT_EQ(frame->FActivePage, "tsLast");
    EXPECT_EQ(s(ectl::btnClose).Caption, "&Finish");
    EXPECT_FALSE(s(ectl::btnNext).Enabled);
    EXPECT_TRUE(s(ectl::panWelcome).Shown && s(ectl::panFinish).Shown);
    EXPECT_EQ(s(ectl::labWelcomeTop).Caption, "Congratulations!");
    frame->btnBackClick();
    EXPECT_EQ(frame->FActivePage, "tsEntryExit");
    EXPECT_EQ(s(ectl::btnClose).Caption, "&Close");
    EXPECT_TRUE(s(ectl::pcWiz).Shown);
}

TEST_F(WizardTest, TheJTAGPageIsNotLeftWithADaisyChainThatDisagrees)
{
    open(writeProject(QStringLiteral("Chain")));
    const struct
    {
        int devicesBefore, bitsBefore, devicesAfter, bitsAfter;
        const char *message;
    } cases[] = {
        {2, 0, 0, 5, "The JTAG Daisy Chain \u2018Bits Before\u2019 field must be > 0 if the \u2018Devices Before\u2019 field is > 0."},
        {0, 4, 0, 0, "The JTAG \u2018Instruction Bits Before\u2019 cannot be >0 if the \u2018Devices Before\u2019 field is set to 0."},
        {1, 4, 3, 0, "The JTAG Daisy Chain \u2018Bits After\u2019 field must be > 0 if the \u2018Devices After\u2019 field is > 0."},
        {0, 0, 0, 5, "The JTAG \u2018Instruction Bits After\u2019 cannot be >0 if the \u2018Devices After\u2019 field is set to 0."},
        {1, 4, 2, 8, ""},
        {0, 0, 0, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        frame->FActivePage = ectl::tsJTAGSettings;
        s(ectl::spDevicesBefore).Value = c.devicesBefore;
        s(ectl::spInstructionsBefore).Value = c.bitsBefore;
        s(ectl::spDevicesAfter).Value = c.devicesAfter;
        s(ectl::spInstructionsAfter).Value = c.bitsAfter;
        notifier.clear();
        EXPECT_EQ(frame->pcWizChanging(), !*c.message);
        if (*c.message) {
            ASSERT_EQ(notifier.messages().size(), 1) << "only the first disagreement";
            EXPECT_EQ(notifier.messages()[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(notifier.messages()[0].type, mtWarning);
        } else {
            EXPECT_TRUE(notifier.messages().isEmpty());
        }
    }
}

TEST_F(WizardTest, DoubleClickedTasksOpenTheirShownPagesAndCtrlShiftDTheDebugPage)
{
    open(writeProject(QStringLiteral("Tasks")));
    const auto task = [this](const char *caption) {
        for (int i = 0; i < frame->lbOptions.size(); ++i)
            if (frame->lbOptions[i].Caption == QLatin1String(caption))
                return i;
        return -1;
    };
    frame->FActivePage = ectl::tsOptions;
    frame->lbOptionsDblClick(task("Header Information"));
    EXPECT_EQ(frame->FActivePage, "tsHeader");
    EXPECT_EQ(s(ectl::labWizHeader).Caption, "Header Information");
    EXPECT_EQ(s(ectl::pcWiz).HelpContext, 9);
    s(ectl::tsRetries).Shown = false;
    frame->lbOptionsDblClick(task("Retries"));
    EXPECT_EQ(frame->FActivePage, "tsHeader") << "a hidden page stays closed";
    frame->lbOptionsDblClick(-1);
    EXPECT_EQ(frame->FActivePage, "tsHeader");

    EXPECT_FALSE(s(ectl::tsDebug).Shown);
    frame->FormKeyDown('D', true, false);
    EXPECT_FALSE(s(ectl::tsDebug).Shown);
    frame->FormKeyDown('D', true, true);
    EXPECT_TRUE(s(ectl::tsDebug).Shown);
}

TEST_F(WizardTest, WaitForStateInputsTakeThePinNamesOfTheStateMachine)
{
    open(writeProject(QStringLiteral("Wait")));
    for (int column : {4, 5, 6, 8})
        frame->fPreProgFrame->SetCell(column, TPreProgState::kPinNameRow, QStringLiteral("P%1").arg(column));
    TSettingEntry &input = s(ectl::cbInput);
    input.Select(-1);
    frame->tsWaitForShow();
    EXPECT_EQ(input.Items, QStringList({"I/P 1 P4", "I/P 2 P5", "I/P 3 P6", "I/P 5 P8"}));
    EXPECT_EQ(input.ItemIndex, 0) << "the first when none was chosen";
    input.Select(2);
    frame->fPreProgFrame->SetCell(6, TPreProgState::kPinNameRow, QStringLiteral("RUN"));
    frame->tsWaitForShow();
    EXPECT_EQ(input.Text, "I/P 3 RUN");
}

TEST_F(WizardTest, TheDevelopmentSuiteWizardSaysTestAndWelcomesToTheSuite)
{
    frame = std::make_unique<TZenoFrame>();
    vextest::writeFile(frame->FTempFolder + QStringLiteral("Default.zeno"), editortest::kCurrentProject);
    frame->Init(QString(), true);
    frame->FormShow();
    frame->FActivePage = frame->FFirstPage;
    frame->ShowWelcome(true);
    EXPECT_EQ(s(ectl::labWelcomeTop).Caption, "Welcome to the Vextron Development Suite (VDS) Wizard");
    ASSERT_FALSE(frame->WelcomeBody.isEmpty());
    EXPECT_TRUE(std::any_of(frame->WelcomeBody.begin(), frame->WelcomeBody.end(), [](const auto &line) {
        return line.second && line.first == "The mandatory steps are as follows:";
    }));
    frame->ShowWelcome(false);
    frame->FActivePage = ectl::tsEntryExit;
    s(ectl::tsEntryExit).Shown = true;
    s(ectl::tsLast).Shown = true;
    frame->btnNextClick();
    EXPECT_EQ(s(ectl::btnClose).Caption, "&Test");
    EXPECT_FALSE(s(ectl::panFinish).Shown);
}

TEST_F(WizardTest, BrowseLoadsTheChosenFileAndKeepsTheOffsetOnlyForTheSameFile)
{
    open(writeProject(QStringLiteral("Browse")));
    loadDevice(QStringLiteral("ATmega328P"));
    choose(15, TZenoFrame::ptPCControl);
    frame->FOpenDialog = &dialog;
    notifier.clear();

    dialog.answer = folder.filePath("missing.hex");
    frame->sbtnSelectFileClick(ectl::sbtnSelectFlash);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text, "Invalid File Selected.  Please try again!");
    EXPECT_TRUE(frame->FFlashFileName.isEmpty());
    EXPECT_EQ(dialog.asked.value(0),
              "Select file...|Flash Files (*.HEX, *.SREC, *.MOT, *.A90, *.BIN, *.ROM, *.EEP)|"
              "*.HEX;*.SREC;*.MOT;*.A90;*.BIN;*.ROM;*.EEP|All files (*.*)|*.*|"
                  + frame->FProjectFolder);

    notifier.clear();
    dialog.answer = hexFile("app.hex", 256);
    s(ectl::radFlashNone).Checked = true;
    frame->sbtnSelectFileClick(ectl::sbtnSelectFlash);
    EXPECT_TRUE(frame->FFlashFileValid) << notifier.messages().value(0).text.toStdString();
    EXPECT_TRUE(s(ectl::radFlashProgram).Checked) << "a file to program";
    EXPECT_EQ(stored("Flash", "Radio"), "1");
    EXPECT_TRUE(s(ectl::radEntireFlash).Checked);
    EXPECT_TRUE(s(ectl::sbtnViewFlash).Enabled && s(ectl::btnNext).Enabled && s(ectl::panFlashAutoRange).Shown);
    EXPECT_EQ(s(ectl::heFlashCount).Number, s(ectl::heFlashTo).Number - s(ectl::heFlashFrom).Number + 1);

    frame->FFlashData.Offset = 0x40;
    frame->sbtnSelectFileClick(ectl::sbtnSelectFlash);
    EXPECT_EQ(frame->FFlashData.Offset, 0x40) << "the same file keeps its offset";
    EXPECT_EQ(dialog.asked.last().section(u'|', -1), folder.path()) << "the dialog opens in the file's folder";
    dialog.answer = hexFile("other.hex", 128);
    frame->sbtnSelectFileClick(ectl::sbtnSelectFlash);
    EXPECT_EQ(frame->FFlashData.Offset, 0);
    EXPECT_EQ(frame->FFlashFileName, dialog.answer);

    dialog.answer.clear();
    frame->sbtnSelectFileClick(ectl::sbtnSelectEEPROM);
    EXPECT_TRUE(frame->FEepromFileName.isEmpty()) << "cancelled";
}

TEST_F(WizardTest, ASignatureRowFileResetsTheEraseChoiceEvenWhenItFailsToLoad)
{
    open(writeProject(QStringLiteral("UserSig")));
    loadDevice(QStringLiteral("ATmega328P"));
    choose(15, TZenoFrame::ptPCControl);
    frame->FOpenDialog = &dialog;
    s(ectl::chEraseApplicationSection).Checked = true;
    s(ectl::chEraseEEPROMSection).Checked = true;
    dialog.answer = folder.filePath("sig.hex");
    vextest::writeFile(dialog.answer, "this is no data file");
    notifier.clear();
    frame->sbtnSelectFileClick(ectl::sbtnSelectUserSig);
    EXPECT_FALSE(frame->FUserSigFileValid);
    EXPECT_TRUE(s(ectl::radEraseNone).Checked);
    EXPECT_FALSE(s(ectl::chEraseApplicationSection).Checked || s(ectl::chEraseBootSection).Checked
                 || s(ectl::chEraseEEPROMSection).Checked);
    EXPECT_TRUE(s(ectl::chEraseSignatureSection).Checked);
    EXPECT_EQ(stored("Erase Options", "Erase Signature Section"), "1");
    EXPECT_EQ(stored("Erase Options", "Erase Application Section"), "0");
    for (const auto &message : notifier.messages())
        EXPECT_FALSE(message.text.contains("PASS")) << "no PASS box for a file that failed";
}

} // namespace
