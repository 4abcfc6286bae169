// The memory pages' view buttons with the buffer preview (a test preview
// that moves a binary file as the user would), the NVR export list, the
// CRC32 switch and the device page's EEPROM page size, polling method and
// block sizes.
#include "ZenoFrameFixture.h"

#include "Common/devices/DeviceList.h"
#include "Common/engine/ZenoScript.h"
#include "Common/project/BufferPreviewer.h"
#include "Common/project/FuseFrame.h"

#include <QElapsedTimer>

using editortest::EditorFixture;

namespace {

// Records each preview and moves a binary file to Offset, reloading it.
struct TMovingPreview : TBufferPreviewer
{
    struct TShown
    {
        QString Caption, FileName;
        int ChecksumKind;
        bool DiscardLeading, DiscardTrailing;
    };
    QList<TShown> Shown;
    int Offset = 0;

    // The preview is recorded first, then the file is moved. The buffer comes by reference, so
    // setting its fileOffset and reloading changes the caller's data, and the frame has to take
    // the new position from there. Files of another kind than hfkBinary are left where they are,
    // and so is a binary already at Offset.
    void Display(const QString &caption, const QString &fileName, HexFileBuffer &buffer, int fileType,
                 bool discardLeading, bool discardTrailing, bool, int checksumKind) override
    {
        Shown.append({caption, fileName, checksumKind, discardLeading, discardTrailing});
        if (fileType == hfkBinary && Offset != buffer.fileOffset) {
            buffer.fileOffset = Offset;
            LoadBinaryFile(fileName, buffer);
        }
    }
};

// Opens the frame without a device, so each test loads the one it needs. The frame gets a pointer
// to the preview member, and a test steers it through Offset and reads what was shown from Shown.
class FlashPageTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        open(writeProject(QStringLiteral("Pages")));
        ASSERT_TRUE(frame->FWorkFile);
        frame->FPreviewer = &preview;
        notifier.clear();
    }

    TSettingEntry &s(TEditorControl name) { return frame->S(name); }

    // 0x40 bytes of 0x11, a value that differs from the 0xFF of unfilled buffer bytes, so a test
    // can see exactly where the file landed.
    QString binary()
    {
        const QString file = folder.filePath(QStringLiteral("image.bin"));
        vextest::writeFile(file, QByteArray(0x40, '\x11'));
        return file;
    }

    TMovingPreview preview;
};

TEST_F(FlashPageTest, ViewButtonsPreviewTheFileAndKeepWhereThePreviewMovedIt)
{
    loadDevice(QStringLiteral("ATmega328P"));
    frame->UpdateDevicePanel(false, false, false, false);
    const QString file = binary();
    preview.Offset = 0x100;

    frame->FFlashFileName = file;
    frame->sbtnViewFileClick(ectl::sbtnViewFlash);
    ASSERT_EQ(preview.Shown.size(), 1);
    EXPECT_EQ(preview.Shown[0].Caption, "Flash File Preview");
    EXPECT_EQ(preview.Shown[0].ChecksumKind, 0);
    EXPECT_TRUE(s(ectl::sbtnViewFlash).Enabled);
    // The move made inside the preview must reach the frame's data, the offset box and the bytes:
    // address 0x100 now holds the file's 0x11, and address 0, where the file would lie without an
    // offset, holds 0xFF.
    EXPECT_EQ(frame->FFlashData.Offset, 0x100);
    EXPECT_EQ(s(ectl::heFlashOffset).Number, 0x100);
    EXPECT_EQ(frame->FFlashData.Buffer[0x100], 0x11);
    EXPECT_EQ(frame->FFlashData.Buffer[0], 0xFF);

    // The signature row previews before its page is filled and keeps the
    // offset; no shipped device has one, so this one gets a row.
    frame->FDevice->UserSignatureSize = 0x200;
    frame->FUserSigFileName = file;
    preview.Offset = 0x10;
    frame->sbtnViewFileClick(ectl::sbtnViewUserSig);
    ASSERT_EQ(preview.Shown.size(), 2);
    EXPECT_EQ(preview.Shown[1].Caption, "UserSig File Preview");
    // The offset 0x10 is stored in decimal, as 16. The size shown next is the file's own 0x40
    // bytes, without the offset added.
    EXPECT_EQ(storedIn("UserSig", "Binary Offset"), "16");
    EXPECT_EQ(s(ectl::stUserSigSize).Text, "0x0040");

    frame->FEepromFileName = file;
    frame->sbtnViewFileClick(ectl::sbtnViewEEPROM);
    EXPECT_EQ(preview.Shown.last().Caption, "EEPROM File Preview");
    EXPECT_TRUE(s(ectl::sbtnViewEEPROM).Enabled);
    EXPECT_TRUE(notifier.messages().isEmpty()) << "the view buttons show no messages";

    // A project load never previews.
    frame->FPreviewer = &preview;
    // Takes the count after the clicks above, so the check compares before and after.
    // SetFlashDetails is called directly here, not through a view button.
    const qsizetype shown = preview.Shown.size();
    EXPECT_TRUE(frame->SetFlashDetails(file, false, false, false));
    EXPECT_EQ(preview.Shown.size(), shown);
}

TEST_F(FlashPageTest, ARadioDevicesPreviewsCheckItsImageCrcAndItsNvrExportIsListedNotViewed)
{
    loadDevice(QStringLiteral("ZM5101"));
    frame->FFlashFileName = binary();
    frame->sbtnViewFileClick(ectl::btnPreviewOverlay);
    ASSERT_EQ(preview.Shown.size(), 1);
    // The ATmega328P flash preview above gets checksum kind 0, while the radio chip gets 2.
    EXPECT_EQ(preview.Shown[0].ChecksumKind, 2);
    EXPECT_EQ(s(ectl::stFlashSize).Text, "0x20000") << "the Preview button overlays the Tx power";

    // Count as written by anything: the sections there end the list.
    const QString nef = folder.filePath(QStringLiteral("radio.NEF"));
    // Only three parameter sections exist although Count says two billion. NODEID has Import=0 and
    // is left out, so HOMEID and TXCAL make the two parameters expected below.
    vextest::writeFile(nef, "[NVR]\r\nCount=2000000000\r\n"
                            "[NVR Param 0]\r\nName=HOMEID\r\nValue=0x1234\r\nImport=1\r\n"
                            "[NVR Param 1]\r\nName=NODEID\r\nValue=5\r\nImport=0\r\n"
                            "[NVR Param 2]\r\nName=TXCAL\r\nValue=0x10\r\nImport=1\r\n");
    frame->FEepromFileName = nef;
    QElapsedTimer clock;
    clock.start();
    frame->sbtnViewFileClick(ectl::sbtnViewEEPROM);
    // Finding the right two entries is not enough: a loop that ran through the whole Count would
    // run into this time limit, while one that ends at the first absent section finishes at once.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(s(ectl::stEepromStatus).Text, "2 overlay parameters found");
    EXPECT_EQ(frame->lvNVRPreview.size(), 2);
    EXPECT_FALSE(s(ectl::sbtnViewEEPROM).Enabled);
    EXPECT_EQ(preview.Shown.size(), 1) << "an NVR export is listed, not previewed";
}

TEST_F(FlashPageTest, TheCrc32SwitchIsStoredExceptWhileLoading)
{
    loadDevice(QStringLiteral("ZM5101"));
    // The order matters: the last pass leaves "1" in the file, so the untick made while loading
    // would show as "0" if it were stored.
    for (bool ticked : {false, true}) {
        s(ectl::chValidateCRC).Checked = ticked;
        frame->chValidateCRCClick();
        EXPECT_EQ(storedIn("Flash", "CRC32"), ticked ? "1" : "0");
    }
    frame->FLoading = true;
    s(ectl::chValidateCRC).Checked = false;
    frame->chValidateCRCClick();
    EXPECT_EQ(storedIn("Flash", "CRC32"), "1");
}

TEST_F(FlashPageTest, EepromPageSizeSetsAlignmentAndBlockSizes)
{
    TZenoScript engine;
    frame->FScript = &engine;
    // For a numeric page size, the alignment equals the page. The EEPROM block follows the page 4,
    // but page 1 gives a block of 64 on the ATmega328P and 256 on the ZM5101. The flash block
    // follows the page 128, while 2048 gives 256.
    const struct {
        const char *device;
        const char *flashPage;
        const char *eepromPage;
        int align;
        const char *flashBlock, *eepromBlock;
    } cases[] = {
        {"ATmega328P", "128", "4", 4, "128", "4"},
        {"ATmega328P", "128", "1", 1, "128", "64"},
        // Not a number: the device's page aligns, the block falls back.
        {"ATmega328P", "x", "x", 4, "64", "64"},
        {"ZM5101", "2048", "1", 1, "256", "256"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.device << " " << c.eepromPage);
        loadDevice(QLatin1String(c.device));
        s(ectl::edFlashPage).Text = QLatin1String(c.flashPage);
        TSettingEntry &page = s(ectl::cbEepromPage);
        page.Text = QLatin1String(c.eepromPage);
        frame->cbEepromPageChange();
        // The text is stored as typed, even the "x" that is no number.
        EXPECT_EQ(storedIn("Target", "EepromPageSize"), c.eepromPage);
        EXPECT_EQ(s(ectl::edFlashBlockSize).Text, c.flashBlock);
        EXPECT_EQ(s(ectl::edEepromBlockSize).Text, c.eepromBlock);
        for (const TEditorControl box : {ectl::heEraseEepromFrom, ectl::heEepromFrom, ectl::heEraseEepromTo,
                                         ectl::heEepromTo})
            EXPECT_EQ(s(box).Alignment, c.align) << box.Name;
        // A to-box holds the last byte of a page, so its smallest value is the end of the first
        // page: 3 for a page of 4 and 0 for a page of 1. A from-box starts at 0 whatever the page.
        EXPECT_EQ(s(ectl::heEepromTo).Minimum, c.align - 1);
        EXPECT_EQ(s(ectl::heEepromFrom).Minimum, 0);
    }
    // Aligned as a to-box: up to the page's last byte.
    loadDevice(QStringLiteral("ATmega328P"));
    s(ectl::cbEepromPage).Text = QStringLiteral("4");
    frame->cbEepromPageChange();
    // 0x11 lies in the page 0x10 to 0x13, so the box moves it up to 0x13.
    s(ectl::heEepromTo).SetNumber(0x11);
    EXPECT_EQ(s(ectl::heEepromTo).Number, 0x13);
}

TEST_F(FlashPageTest, ThePollingMethodIsStoredAndShownOnTheTimingPages)
{
    loadDevice(QStringLiteral("ATmega328P"));
    s(ectl::cbPollingMethod).Select(1);
    frame->cbPollingMethodChange();
    EXPECT_EQ(storedIn("Target", "PollingMethod"), "1");
    // The handler is called for one combo only and has to bring its text to the three others.
    for (const TEditorControl combo : {ectl::cbPollingMethod2, ectl::cbPollingMethod3, ectl::cbPollingMethod4})
        EXPECT_EQ(s(combo).Text, "READY/BUSY Flag polling") << combo.Name;
}

TEST_F(FlashPageTest, SignatureRowPollingDelaysFollowTheSwitchUnlessTheDeviceHasReadyBusy)
{
    loadDevice(QStringLiteral("ATmega328P"));
    // Runs all four combinations. The delays are open in just one of them, polling on and no
    // ready/busy, and ReadyBusy is written straight into the loaded device because the result must
    // depend on it alone.
    for (bool readyBusy : {false, true})
        for (bool polling : {false, true}) {
            frame->FDevice->ReadyBusy = readyBusy;
            frame->EnableUserSigPolling(polling);
            EXPECT_EQ(s(ectl::spPreUserSigPollDelay).Enabled, polling && !readyBusy);
            EXPECT_EQ(s(ectl::spExtraUserSigDelay).Enabled, polling && !readyBusy);
        }
}

TEST_F(FlashPageTest, BrowseOffersTheFilterEntryOfThePagesCurrentFile)
{
    struct TChooser : TFuseFileChooser
    {
        // Starts at -1, which no expected entry uses, so a browse that does not go through
        // ChooseFileToOpenAt fails the first comparison.
        int FilterIndex = -1;
        QString ChooseFileToOpen(const QString &, const QString &, const QString &, const QString &) override
        {
            return {};
        }
        QString ChooseFileToOpenAt(const QString &, const QString &, const QString &, const QString &,
                                   int filterIndex) override
        {
            FilterIndex = filterIndex;
            return {};
        }
        QString ChooseFileToSave(const QString &, const QString &, const QString &) override { return {}; }
    } chooser;
    loadDevice(QStringLiteral("ZM5101"));
    frame->FOpenDialog = &chooser;
    // The radio chip's EEPROM filter: data files, NVR exports, all files.
    const struct {
        const char *file;
        int entry;
    } cases[] = {{"", 1}, {"app.hex", 1}, {"app.Bin", 1}, {"radio.nef", 2}, {"notes.txt", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        frame->FEepromFileName = QLatin1String(c.file);
        frame->sbtnSelectFileClick(ectl::sbtnSelectEEPROM);
        EXPECT_EQ(chooser.FilterIndex, c.entry);
    }
    frame->FFlashFileName = QStringLiteral("radio.nef");
    frame->sbtnSelectFileClick(ectl::sbtnSelectFlash);
    // Entry 2 means something else here than in the loop above: the EEPROM filter has NVR exports
    // in second place, the flash filter has all files.
    EXPECT_EQ(chooser.FilterIndex, 2) << "the flash filter has no NVR entry: all files";
}

TEST_F(FlashPageTest, AProjectOfAnOlderLibraryLearnsOfItsNewSpienFuseWhenItLoads)
{
    TDeviceList library(nullptr, vextest::fixturePath(QStringLiteral("../../data/Lib")), true);
    // The devices must be read before Init below, which loads the project and looks up its device.
    library.LoadDevices(false);
    const QString source = writeProject(QStringLiteral("Older"),
                                        "[Project Header]\r\nUnique Id=OLDER\r\n[History]\r\nVextools Version=2.0.0.0\r\n"
                                        "[Target]\r\nDevice Name=ATmega328P\r\nDevice Version=0.1\r\n");
    // open() cannot be used: the device list has to be set between constructing the frame and
    // Init. The new frame replaces the one from SetUp and so has no previewer.
    frame = std::make_unique<TZenoFrame>();
    frame->FDeviceList = &library;
    notifier.clear();
    frame->Init(source, false);
    frame->FormShow();
    ASSERT_EQ(frame->FDevice->DeviceName, "ATmega328P");
    const QString sentence = QStringLiteral("\n\nThe new library now includes a read-only SPIEN fuse, your fuses "
                                            "have been updated to include this.");
    const auto &shown = notifier.messages();
    // Only the start and the end of the message are compared, so the text between them can change
    // without breaking the test.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&sentence](const auto &message) {
        return message.text.startsWith("Operation:\tOpen Project") && message.text.endsWith(sentence);
    })) << lastMessage().toStdString();
    EXPECT_EQ(storedIn("Pre Erase Fuses", "Item 13 Value"), "READ ONLY");
}

} // namespace
