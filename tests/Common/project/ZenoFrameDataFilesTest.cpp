// The data-file loaders of the memory pages on files made by objcopy and
// srec_cat: what the page shows is checked against the image that objcopy
// itself extracts from the same file.
#include "ZenoFrameFixture.h"

#include "Common/UtilsVCL.h"
#include "Common/ZenoInfo.h"
#include "support/ExternalTools.h"

#include <QFileInfo>

using editortest::EditorFixture;

namespace {

class DataFilesTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        open(writeProject(QStringLiteral("Images")));
        // The project names no device: loading reports it; the tests bind their own.
        notifier.clear();
        ASSERT_TRUE(frame->FWorkFile);
    }

    static QString hexFixture(const char *name)
    {
        return vextest::fixturePath(QStringLiteral("hexfile/") + QLatin1String(name));
    }

    // The file as objcopy lays it out: the bytes from its lowest to its
    // highest address, gaps filled with 0xFF.
    std::optional<QByteArray> objcopyImage(const QString &file)
    {
        const QString input = file.endsWith(QLatin1String(".srec")) ? QStringLiteral("srec") : QStringLiteral("ihex");
        const QString out = folder.filePath(QFileInfo(file).fileName() + QStringLiteral(".bin"));
        if (!vextest::runTool(QStringLiteral("objcopy"),
                              {"-I", input, "-O", "binary", "--gap-fill", "0xff", file, out}))
            return std::nullopt;
        return vextest::readAll(out);
    }

    static QString sumText(const QByteArray &bytes)
    {
        return gIntToHex(QStringLiteral("0x"), 4,
                         w_chckSum(reinterpret_cast<const quint8 *>(bytes.constData()), int(bytes.size())));
    }

    QString text(TEditorControl name) const { return frame->S(name).Text; }
};

} // namespace

TEST_F(DataFilesTest, SizeAndChecksumMatchTheImageObjcopyExtracts)
{
    if (!vextest::hasTool(QStringLiteral("objcopy")))
        GTEST_SKIP() << "objcopy is not installed";
    const struct {
        const char *file;
        const char *device;
        qint64 address;
        int bytes;
    } cases[] = {
        {"objcopy-plain.hex", "ATmega2560", 0x100, 0x600},    {"objcopy-reversed.hex", "ATmega2560", 0x100, 0x600},
        {"objcopy-segment.hex", "ATmega2560", 0x1FC00, 0x600}, {"objcopy-s1.srec", "ATmega2560", 0x100, 0x600},
        {"objcopy-s2.srec", "ATmega2560", 0x1FC00, 0x600},     {"srec_cat-segment.hex", "ATmega2560", 0x1FC00, 0x600},
        {"srec_cat-s1.srec", "ATmega2560", 0x100, 0x600},      {"srec_cat-s2.srec", "ATmega2560", 0x1FC00, 0x600},
        {"objcopy-linear.hex", "W25Q128JV", 0x8FFC00, 0x600},  {"objcopy-s3.srec", "W25Q128JV", 0x8FFC00, 0x600},
        {"srec_cat-linear.hex", "W25Q128JV", 0x8FFC00, 0x600}, {"srec_cat-s3.srec", "W25Q128JV", 0x8FFC00, 0x600},
        // Two pieces with gaps: the sum covers the whole extent, gaps as 0xFF.
        {"srec_cat-gaps.hex", "ATmega2560", 0x140, 0x1C0 + 0x1A0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        loadDevice(QLatin1String(c.device));
        const QString file = hexFixture(c.file);
        const std::optional<QByteArray> image = objcopyImage(file);
        ASSERT_TRUE(image);
        ASSERT_TRUE(frame->SetFlashDetails(file, false, true, false));
        EXPECT_EQ(text(ectl::stFlashStatus), "Loaded OK");
        EXPECT_EQ(text(ectl::stFlashSize), gIntToHex("0x", 4, c.bytes));
        EXPECT_EQ(text(ectl::stFlashCRC), sumText(*image));
        EXPECT_EQ(text(ectl::stFlashCRC32), sumText(*image));
        EXPECT_EQ(text(ectl::stFlashMinAdd), gIntToHex("0x", 4, c.address));
        EXPECT_EQ(text(ectl::stFlashMaxAdd), gIntToHex("0x", 4, c.address + image->size() - 1));
        const bool sRecord = QLatin1String(c.file).endsWith(QLatin1String(".srec"));
        EXPECT_EQ(text(ectl::stFlashFileType), sRecord ? "Motorola S Record File" : "Intel Hex (Generic)");
        EXPECT_FALSE(frame->S(ectl::heFlashOffset).Shown);
        EXPECT_EQ(frame->FFlashRangeSize, c.address + image->size());
        EXPECT_TRUE(notifier.messages().isEmpty());
    }
}

TEST_F(DataFilesTest, AutoRangeTakesTheLoadedRangeOrItsNonBlankPages)
{
    loadDevice(QStringLiteral("ATmega2560"));   // 256-byte pages
    frame->UpdateDevicePanel(false, false, false, false);
    frame->S(ectl::radEntireFlash).Checked = true;
    // Blank bytes, the image from 0x180 to 0x77F, blank bytes to 0xB7F.
    const QString file = folder.filePath(QStringLiteral("padded.bin"));
    vextest::writeFile(file, QByteArray(0x180, '\xFF') + vextest::readAll(hexFixture("image.bin"))
                                 + QByteArray(0x400, '\xFF'));
    // The boxes round to whole pages: From down to a page start, To up to a page end.
    const struct {
        bool leading, trailing;
        qint64 from, to;
    } cases[] = {
        {false, false, 0, 0xBFF},
        {true, false, 0x100, 0xBFF},
        {false, true, 0, 0x7FF},
        {true, true, 0x100, 0x7FF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.leading << c.trailing);
        frame->S(ectl::chFlashDiscardLeadingFF).Checked = c.leading;
        frame->S(ectl::chFlashDiscardTrailingFF).Checked = c.trailing;
        ASSERT_TRUE(frame->SetFlashDetails(file, false, false, false));
        EXPECT_TRUE(frame->S(ectl::chFlashDiscardLeadingFF).Enabled);
        EXPECT_EQ(frame->S(ectl::heFlashFrom).Number, c.from);
        EXPECT_EQ(frame->S(ectl::heFlashTo).Number, c.to);
        EXPECT_EQ(frame->S(ectl::heFlashCount).Number, c.to - c.from + 1);
    }

    // EEPROM ranges are kept to the byte, and aligned to the EEPROM page;
    // the 1 KiB EEPROM holds the first piece (0x140 to 0x2FF) only.
    loadDevice(QStringLiteral("ATmega328P"));
    frame->UpdateDevicePanel(false, false, false, false);
    frame->S(ectl::radEntireEeprom).Checked = true;
    frame->S(ectl::chEepromDiscardLeadingFF).Checked = true;
    frame->S(ectl::chEepromDiscardTrailingFF).Checked = true;
    ASSERT_TRUE(frame->SetEEPROMDetails(hexFixture("srec_cat-gaps.hex"), false, false));
    EXPECT_EQ(frame->FEepromPageSize, 4);
    EXPECT_EQ(frame->S(ectl::heEepromFrom).Number, 0x140);
    EXPECT_EQ(frame->S(ectl::heEepromTo).Number, 0x2FF);
}

TEST_F(DataFilesTest, MissingCorruptEmptyAndOversizedFilesGiveTheirStatusTexts)
{
    loadDevice(QStringLiteral("ATtiny85"));   // 8 KiB of flash
    const QString missing = folder.filePath(QStringLiteral("none.hex"));
    EXPECT_FALSE(frame->SetFlashDetails(missing, false, true, false));
    EXPECT_EQ(text(ectl::stFlashStatus), "File not found - " + missing);
    EXPECT_EQ(frame->S(ectl::stFlashStatus).Hint, text(ectl::stFlashStatus));
    EXPECT_FALSE(frame->SetEEPROMDetails(missing, false, true));
    EXPECT_EQ(text(ectl::stEepromStatus), "File not found - " + missing);
    EXPECT_FALSE(frame->SetUserSigDetails(missing, false, true));
    EXPECT_EQ(text(ectl::stUserSigStatus), "");
    EXPECT_TRUE(notifier.messages().isEmpty());

    QByteArray corrupt = vextest::readAll(hexFixture("objcopy-plain.hex"));
    corrupt[corrupt.indexOf('\n') - 2] = corrupt[corrupt.indexOf('\n') - 2] == '0' ? '1' : '0';
    const QString bad = folder.filePath(QStringLiteral("bad.hex"));
    vextest::writeFile(bad, corrupt);
    EXPECT_FALSE(frame->SetFlashDetails(bad, false, true, false));
    EXPECT_EQ(text(ectl::stFlashStatus), "Bad Checksum ");
    EXPECT_TRUE(frame->FFlashData.Buffer.empty()) << "a failed load releases the buffer";
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text, "File Error - Bad Checksum \nLine 1 of '" + bad + "'");
    EXPECT_FALSE(frame->SetEEPROMDetails(bad, false, false));
    EXPECT_EQ(text(ectl::stEepromStatus), "Bad Checksum.");

    notifier.clear();
    EXPECT_FALSE(frame->SetFlashDetails(hexFixture("objcopy-linear.hex"), false, true, false));
    EXPECT_EQ(text(ectl::stFlashStatus), "Error - no data was loaded from the input file.");
    EXPECT_TRUE(frame->S(ectl::stFlashStatus).Hint.contains(
        "The input file contained data in the address range:\t0x8FFC00 to 0x900200"));
    EXPECT_TRUE(frame->S(ectl::stFlashStatus).Hint.contains(
        "The selected device expects data in the address range:\t0x0000 to 0x2000"));
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].type, mtError);

    // A binary file placed near the end of the area is cut there.
    notifier.clear();
    frame->FFlashData.Offset = 0x2000 - 0x200;
    EXPECT_TRUE(frame->SetFlashDetails(hexFixture("image.bin"), false, true, false));
    EXPECT_EQ(text(ectl::stFlashStatus), "Warning: File is too large for device");
    EXPECT_EQ(text(ectl::stFlashSize), "0x0200");
    EXPECT_EQ(text(ectl::stFlashFileType), "Binary");
    EXPECT_TRUE(frame->S(ectl::heFlashOffset).Shown);
    EXPECT_TRUE(frame->S(ectl::stFlashStatus).Hint.startsWith(
        "Warning: FLASH Area - Input file address range is too large for target device.\n"));
    EXPECT_TRUE(frame->S(ectl::stFlashStatus).Hint.contains("\nFlash Size:\t\t0x002000"));
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].type, mtWarning);
}

TEST_F(DataFilesTest, FlashAndEepromPathsAreStoredRelativeToTheProject)
{
    loadDevice(QStringLiteral("ATmega328P"));
    const QString file = folder.filePath(QStringLiteral("images/app.hex"));
    vextest::writeFile(file, vextest::readAll(hexFixture("objcopy-plain.hex")));

    frame->FLoading = true;
    ASSERT_TRUE(frame->SetFlashDetails(file, false, false, false));
    ASSERT_TRUE(frame->SetEEPROMDetails(file, false, false));
    EXPECT_FALSE(frame->FWorkFile->ValueExists("Flash", "Relative Path")) << "no flash key while loading";
    EXPECT_EQ(frame->FWorkFile->ReadString("EEPROM", "Relative Path", ""), "images/app.hex");

    frame->FLoading = false;
    ASSERT_TRUE(frame->SetFlashDetails(file, false, false, false));
    EXPECT_EQ(frame->FWorkFile->ReadString("Flash", "Relative Path", ""), "images/app.hex");
    EXPECT_EQ(text(ectl::stFlashCRC), sumText(vextest::readAll(hexFixture("image.bin"))));
    EXPECT_EQ(text(ectl::stEepromCRC), sumText(vextest::readAll(hexFixture("image.bin")).left(0x400 - 0x100)))
        << "the 1 KiB EEPROM holds the image's first 0x300 bytes";
    EXPECT_EQ(text(ectl::stEepromStatus), "Warning: File is too large for device");
}

TEST_F(DataFilesTest, AnNvrExportOnASigmaDeviceListsTheParametersMarkedForImport)
{
    loadDevice(QStringLiteral("ZM5101"));
    const QString nef = folder.filePath(QStringLiteral("radio.nef"));
    vextest::writeFile(nef, "[NVR]\r\nCount=3\r\n"
                            "[NVR Param 0]\r\nName=HOMEID\r\nValue=0x1234\r\nImport=1\r\n"
                            "[NVR Param 1]\r\nName=NODEID\r\nValue=5\r\nImport=0\r\n"
                            "[NVR Param 2]\r\nName=TXCAL\r\nValue=0x10\r\nImport=1\r\n");
    EXPECT_TRUE(frame->SetEEPROMDetails(nef, false, false));
    EXPECT_EQ(text(ectl::stEepromStatus), "2 overlay parameters found");
    EXPECT_EQ(text(ectl::stEepromFileType), "Vextron NVR Export");
    ASSERT_EQ(frame->lvNVRPreview.size(), 2);
    EXPECT_EQ(frame->lvNVRPreview[0], std::make_pair(QString("HOMEID"), QString("0x1234")));
    EXPECT_EQ(frame->lvNVRPreview[1], std::make_pair(QString("TXCAL"), QString("0x10")));
    EXPECT_FALSE(frame->S(ectl::grEepromEntries).Shown);
    EXPECT_TRUE(frame->S(ectl::lvNVRPreview).Shown);
}

TEST_F(DataFilesTest, TxPowerOverlayRenewsTheImageCrcAndStaysInsideSmallAreas)
{
    loadDevice(QStringLiteral("ZM5101"));   // 128 KiB: holds the power bytes
    const quint8 powers[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    const TEditorControl boxes[] = {ectl::heNormalPower0, ectl::heNormalPower1, ectl::heNormalPower2,
                           ectl::heLowlPower0,   ectl::heLowlPower1,   ectl::heLowlPower2};
    for (int i = 0; i < 6; ++i)
        frame->S(boxes[i]).Number = powers[i];
    ASSERT_TRUE(frame->SetFlashDetails(hexFixture("objcopy-plain.hex"), false, false, true));
    const TDataArea &flash = frame->FFlashData;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(flash.Buffer[size_t(0x7FB2 + i)], powers[i]);
    quint32 stored = 0, computed = 0;
    EXPECT_TRUE(CalculateSigma500_Checksum(flash.Buffer.data(), flash.Size, stored, computed));
    const quint8 *crc = flash.Buffer.data() + flash.Size - 4;
    EXPECT_EQ(text(ectl::stFlashCRC),
              gIntToHex("0x", 8, crc[0] | crc[1] << 8 | crc[2] << 16 | quint32(crc[3]) << 24));
    EXPECT_EQ(text(ectl::stFlashSize), "0x20000") << "the whole area counts as loaded";

    loadDevice(QStringLiteral("ATtiny85"));   // 8 KiB: the power bytes lie beyond it
    ASSERT_TRUE(frame->SetFlashDetails(hexFixture("objcopy-plain.hex"), false, false, true));
    EXPECT_EQ(frame->FFlashData.Buffer.size(), size_t(8192 + 256));
    EXPECT_TRUE(std::all_of(frame->FFlashData.Buffer.begin() + 8192, frame->FFlashData.Buffer.end(),
                            [](quint8 b) { return b == 0xFF; }))
        << "nothing written past the area";
}

TEST_F(DataFilesTest, HandCutFilesGiveEachPagesStatusAndHint)
{
    loadDevice(QStringLiteral("ATmega328P"));
    frame->FDevice->UserSignatureSize = 0x800;   // no shipped device has a signature row
    const QByteArray good = vextest::readAll(hexFixture("objcopy-plain.hex"));
    // A bad second record: the first one decides the file's type.
    QByteArray badDigit = good;
    badDigit[badDigit.indexOf('\n') + 12] = 'G';
    QByteArray badSum = good;
    const int end = badSum.indexOf('\n') - 2;
    badSum[end] = badSum[end] == '0' ? '1' : '0';
    // Three records at 0x100 (inside every page's area), the end, then more.
    const QByteArray afterEnd = good.left(good.indexOf(":10013000")) + ":00000001FF\n"
        + ":10020000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFE\n";
    const struct {
        const char *name;
        QByteArray content;
        const char *flash, *eeprom, *userSig;
        bool loads;
        int badLine;   // the line the hint names; 0 for none
    } cases[] = {
        {"digit.hex", badDigit, "Illegal HEX Format reading", "Illegal HEX Format reading.", "Illegal HEX Format reading",
         false, 2},
        {"sum.hex", badSum, "Bad Checksum ", "Bad Checksum.", "Bad Checksum ", false, 1},
        // Named as HEX but only text: refused, never loaded as binary bytes.
        {"notes.hex", "Build notes\r\n\r\nversion 3\r\n", "Illegal HEX Format reading", "Illegal HEX Format reading.",
         "Illegal HEX Format reading", false, 1},
        // Data after the end record: loaded, the status left empty, the hint says why.
        {"after.hex", afterEnd, "", "", "", true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = folder.filePath(QLatin1String(c.name));
        vextest::writeFile(file, c.content);
        EXPECT_EQ(frame->SetFlashDetails(file, false, false, false), c.loads);
        EXPECT_EQ(frame->SetEEPROMDetails(file, false, false), c.loads);
        EXPECT_EQ(frame->SetUserSigDetails(file, false, false), c.loads);
        EXPECT_EQ(text(ectl::stFlashStatus), c.flash);
        EXPECT_EQ(text(ectl::stEepromStatus), c.eeprom);
        EXPECT_EQ(text(ectl::stUserSigStatus), c.userSig);
        for (const TEditorControl status : {ectl::stFlashStatus, ectl::stEepromStatus, ectl::stUserSigStatus}) {
            const QString hint = frame->S(status).Hint;
            if (c.loads)
                EXPECT_TRUE(hint.contains(QString::fromUtf8("\u2018EOF\u2019 line, this data has been ignored!")))
                    << status.Name;
            else
                EXPECT_EQ(hint, frame->S(status).Text + QStringLiteral("\nLine %1 of '%2'").arg(c.badLine).arg(file))
                    << status.Name;
        }
    }

    // What was loaded sums as python3 sums objcopy's image of the same file.
    if (!vextest::hasTool(QStringLiteral("objcopy")))
        GTEST_SKIP() << "objcopy is not installed";
    const std::optional<QByteArray> image = objcopyImage(hexFixture("srec_cat-gaps.hex"));
    ASSERT_TRUE(image);
    const QString dump = folder.filePath(QStringLiteral("gaps.bin"));
    vextest::writeFile(dump, *image);
    const std::optional<QByteArray> sum =
        vextest::python(QStringLiteral("import sys\nprint('0x%04X' % (sum(open(sys.argv[1],'rb').read()) & 0xFFFF))"),
                        {dump});
    if (!sum)
        GTEST_SKIP() << "python3 is not installed";
    ASSERT_TRUE(frame->SetFlashDetails(hexFixture("srec_cat-gaps.hex"), false, false, false));
    EXPECT_EQ(text(ectl::stFlashCRC), QString::fromLatin1(*sum));
}
