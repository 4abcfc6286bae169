// Compiling a project into its image stage by stage, as the compiler's
// driver runs them: the configuration and fuse blocks from the settings, the
// data files made by srec_cat and objcopy, and every .PRJ read back by
// TPRJReader, added to a collection and walked by the independent checker.
#include "ProjectImageCheck.h"
#include "ZenoFrameFixture.h"

#include "Common/files/PRJReader.h"
#include "Common/files/ZNCReader.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/ProjectImageWriter.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QtEndian>

#include <cstring>

using editortest::EditorFixture;

namespace {

// A fixed build time passed to the writer, so the header's date bytes can be compared exactly and
// two compiles of one project can give the same file.
const QDateTime kBuilt(QDate(2026, 12, 19), QTime(7, 30, 5));

// Tests either run single build stages and look into the frame's FConfigImage and FFuseImage, or
// run compile() and then readBack() on the file written. Fields in the frame's images and in the
// file can differ in byte order, so a check has to convert only what came from the file.
class ImageTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        open(writeProject(QStringLiteral("Image")));
        notifier.clear();
    }

    // Sets all three areas to None, so a project holds no data until a test calls useFlash or
    // useEeprom or sets up an area itself. Messages of the setup are dropped.
    void useDevice(const char *name)
    {
        loadDevice(QLatin1String(name));
        choose(ptZeno3MK2, TZenoFrame::ptKeypad);
        for (const TEditorControl none : {ectl::radFlashNone, ectl::radUserSigNone, ectl::radEepromNone})
            S(none).Checked = true;
        notifier.clear();
    }

    TSettingEntry &S(TEditorControl name) { return frame->S(name); }

    // Programs the flash from file over [from, to] ("Custom:"), or its
    // loaded range ("Auto Range", from and to as the page set them).
    void useFlash(const QString &file, qint64 from, qint64 to, bool custom = true)
    {
        // No handler runs here, so nothing unticks the other radio buttons of the group; the
        // helper has to put each of them into a consistent state itself.
        S(ectl::tsFlash).Shown = true;
        S(ectl::radFlashNone).Checked = false;
        S(ectl::radCustomFlash).Checked = custom;
        S(ectl::radEntireFlash).Checked = !custom;
        // Assigned directly, since SetNumber would align the value. That lets a test give the
        // compiler ranges off a page boundary, such as 0x101 to 0x1FE.
        S(ectl::heFlashFrom).Number = from;
        S(ectl::heFlashTo).Number = to;
        frame->FFlashFileName = file;
    }

    void useEeprom(const QString &file, qint64 from, qint64 to)
    {
        S(ectl::tsEeprom).Shown = true;
        S(ectl::radEepromNone).Checked = false;
        S(ectl::radCustomEeprom).Checked = true;
        S(ectl::heEepromFrom).Number = from;
        S(ectl::heEepromTo).Number = to;
        frame->FEepromFileName = file;
    }

    // The stages in the compiler's order.
    bool compile()
    {
        // Cleared so that the texts belong to this compile alone, which lets tests compare them
        // whole. Tests that call a build stage directly skip this, and what they collect comes
        // from their own calls.
        errors.clear();
        warnings.clear();
        TImageData data;
        // The first stage that fails ends the compile and the later ones do not run, so errors
        // holds its text and WriteImage is not reached.
        if (!frame->BuildConfigImage(errors, warnings) || !frame->BuildFuseImage(errors)
            || !frame->LoadImageData(data, errors, warnings))
            return false;
        // Must come after the data is loaded and before the write, as the last change to the
        // blocks in memory.
        frame->FinishImageBlocks();
        return frame->WriteImage(data, errors, kBuilt);
    }

    // The image read back: every block checked by the reader, the project
    // taken into a collection, the file walked by the checker.
    void readBack(TPRJReader &reader, const QStringList &checks = {}, bool fitsACollection = true)
    {
        // Three readers look at the same file: the project reader, the collection that takes the
        // project in, and the separate checker, which gets extra arguments such as a flash binary
        // to compare. fitsACollection is false only for an image that is too large to be added.
        const QString file = frame->ImageFileName();
        ASSERT_TRUE(reader.LoadFromFile(file, true, true)) << (notifier.messages().isEmpty() ? std::string() : notifier.messages().last().text.toStdString());
        TZNCReader collection;
        int index = -1;
        EXPECT_EQ(collection.AddProjectToCollection(file, index, false), fitsACollection);
        EXPECT_EQ(imagecheck::check(file, checks), "OK");
    }

    QString dataFile(const char *name) const { return folder.filePath(QLatin1String(name)); }

    // Makes a data file with a tool; false when the tool is not installed.
    static bool make(const QString &tool, const QStringList &arguments)
    {
        return vextest::runTool(tool, arguments).has_value();
    }

    static QString hexFixture(const char *name)
    {
        return vextest::fixturePath(QStringLiteral("hexfile/") + QLatin1String(name));
    }

    QString errors;
    QString warnings;
};

} // namespace

TEST_F(ImageTest, ConfigurationCodesAreTruncatedAndClamped)
{
    useDevice("ATmega328P");
    // The voltage codes agree with 25.5 steps per volt: 3.3 gives 84.15, cut to 84; 12 would give
    // 306 and is held at 255; 0.5 gives 25, the code of 1 volt, and not 12, so low values are held
    // too. The error row 2500 reaches 255 exactly, at 0.102 per unit, and a write time of 300 is
    // held at 255.
    const struct {
        TEditorControl box;
        double value;
        int offset;
        int expected;
    } cases[] = {
        {ectl::spPsuVoltage, 3.3, 32, 84},       {ectl::spPsuVoltage, 0.5, 32, 25},   {ectl::spPsuVoltage, 12, 32, 255},
        {ectl::spPsuError, 1000, 33, 102},       {ectl::spPsuError, 2500, 33, 255},   {ectl::spTargetSenseOn, 1.5, 46,
                                                                                       153},
        {ectl::spMaxFlashWriteTime, 300, 90, 255}, {ectl::spMaxFlashWriteTime, 40, 90, 40},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.box.Name) + " " + std::to_string(c.value));
        S(c.box).Value = c.value;
        ASSERT_TRUE(frame->BuildConfigImage(errors, warnings));
        // The byte offsets in the table go straight into the structure, so this test also pins its
        // layout: moving a field breaks it.
        const auto *bytes = reinterpret_cast<const quint8 *>(&frame->FConfigImage);
        // 16-bit fields are in host order until the writer stores them.
        const int got = c.offset == 46 ? int(frame->FConfigImage.TargetSenseOn) : int(bytes[c.offset]);
        EXPECT_EQ(got, c.expected);
    }
    EXPECT_EQ(frame->FConfigImage.BlockConfigured, 0xA5);
}

TEST_F(ImageTest, PollDelaysLongerThanTheirWriteTimeAreCutWithAWarning)
{
    useDevice("ATmega328P");
    // The flash delay of 20 is longer than the write time of 10 and is cut to 10 with a warning.
    // The EEPROM delay of 5 is shorter than its write time and gives none, but the write time
    // itself, 300, is over the limit and is cut to 255.
    S(ectl::spMaxFlashWriteTime).Value = 10;
    S(ectl::spPreFlashPollDelay).Value = 20;
    S(ectl::spMaxEepromWriteTime).Value = 300;
    S(ectl::spPreEepromPollDelay).Value = 5;
    // The area name appears in the warning text, so it has to be set for the exact comparison
    // below.
    frame->FEepromAreaName = QStringLiteral("EEPROM");
    ASSERT_TRUE(frame->BuildConfigImage(errors, warnings));
    EXPECT_EQ(frame->FConfigImage.PreFlashPollDelay, 10);
    EXPECT_EQ(frame->FConfigImage.MaxEepromWriteTime, 255);
    EXPECT_EQ(warnings, QStringLiteral("Flash Delay Before Poll is larger than Max Write Time.\n"
                                       "Max EEPROM Write Time is too large (>255).\n"));
}

TEST_F(ImageTest, UniqueIdentifierTakesItsAppendedPartsAndIsCutTo31Characters)
{
    useDevice("ATmega328P");
    S(ectl::edUniqueId).Text = QStringLiteral("TEST");
    S(ectl::edBuildDate).Text = QStringLiteral("121926");
    S(ectl::chAppendDate).Checked = true;
    ASSERT_TRUE(frame->BuildConfigImage(errors, warnings));
    // Padding the expected text with zeros to 32 bytes checks the whole field, so text left behind
    // the identifier would show.
    EXPECT_EQ(QByteArray(frame->FConfigImage.VersionText, 32), QByteArray("TEST_121926").leftJustified(32, '\0'));
    EXPECT_EQ(frame->FImageName, QStringLiteral("TEST_121926"));
    EXPECT_TRUE(notifier.messages().isEmpty());

    // 26 letters and "_121926" make 33 characters. The cut to 31 leaves "_1219" of the appended
    // date, and byte 31 stays zero as the terminator.
    S(ectl::edUniqueId).Text = QString(26, QLatin1Char('A'));
    ASSERT_TRUE(frame->BuildConfigImage(errors, warnings));
    EXPECT_EQ(frame->FImageName, QString(26, QLatin1Char('A')) + QStringLiteral("_1219"));
    EXPECT_EQ(frame->FConfigImage.VersionText[31], 0);
    // The first build added no message, so exactly one here belongs to the cut, and it names the
    // identifier that was really used.
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages().first().text.contains(QStringLiteral("It has been trimmed to be ") + frame->FImageName));
}

TEST_F(ImageTest, SignaturesNotTickedRepeatTheBytesBeforeThem)
{
    useDevice("ATmega328P");
    // The second and third values differ clearly from the first, so if a signature without a tick
    // reached the image, it would show as 0x11 or 0x22 bytes.
    frame->FSignature = {0x1E950F, 0x111111, 0x222222};
    for (const TEditorControl box : {ectl::chSignature1, ectl::chSignature2, ectl::chSignature3})
        S(box).Shown = true;
    S(ectl::chSignature1).Checked = true;
    ASSERT_TRUE(frame->BuildConfigImage(errors, warnings));
    const quint8 once[] = {0x1E, 0x95, 0x0F, 0x1E, 0x95, 0x0F, 0x1E, 0x95, 0x0F};
    EXPECT_EQ(std::memcmp(frame->FConfigImage.Signature, once, 9), 0);

    // With nothing ticked there is no earlier signature to repeat, so all nine bytes are zero. It
    // also shows that a rebuild does not keep the bytes of the build before.
    S(ectl::chSignature1).Checked = false;
    ASSERT_TRUE(frame->BuildConfigImage(errors, warnings));
    const quint8 none[9] = {};
    EXPECT_EQ(std::memcmp(frame->FConfigImage.Signature, none, 9), 0);
}

TEST_F(ImageTest, FuseBlockOfAPlainProject)
{
    useDevice("ATmega328P");
    S(ectl::tsRetries).Shown = true;
    S(ectl::spFullRetries).Value = 10;
    S(ectl::spFlashRetries).Value = 2;
    S(ectl::spEepromRetries).Value = 0;
    ASSERT_TRUE(compile()) << errors.toStdString();
    TPRJReader reader;
    readBack(reader);
    const auto *fuses = reinterpret_cast<const quint8 *>(reader.GetFuseImage());
    // Checks every byte, so a value written to a wrong place fails too. Bytes 150 and 151 are 0xFF
    // in a plain project, 152 holds the full retries and 153 the flash retries.
    for (int i = 0; i < 256; ++i) {
        const int expected = i == 150 || i == 151 ? 0xFF : i == 152 ? 10 : i == 153 ? 2 : 0;
        ASSERT_EQ(fuses[i], expected) << "byte " << i;
    }
    // The flag word in the file is big-endian. The mask is swapped instead of the field, which
    // gives the same test of bit 0.
    EXPECT_TRUE(reader.GetConfigImage()->ProgramFlags[1] & qToBigEndian(quint16(1)));
}

TEST_F(ImageTest, BootLoaderCalibrationAndWaitForStateBytes)
{
    useDevice("ATmega328P");
    S(ectl::chBootLoader).Checked = true;
    // Ticked but hidden counts as not chosen: the five boot loader bytes stay zero.
    S(ectl::chBootLoader).Shown = false;
    ASSERT_TRUE(frame->BuildConfigImage(errors, warnings) && frame->BuildFuseImage(errors));
    // The literal has four written zeros and its own terminator, which makes the five bytes
    // compared.
    EXPECT_EQ(std::memcmp(frame->FFuseImage.BootLoader, "\0\0\0\0", 5), 0);

    S(ectl::chBootLoader).Shown = true;
    S(ectl::radInternalOscillator).Enabled = true;
    S(ectl::radInternalOscillator).Checked = true;
    S(ectl::chWriteCalibrationByte).Enabled = true;
    S(ectl::chWriteCalibrationByte).Checked = true;
    S(ectl::cbOscillatorFrequencies).ItemIndex = 0;
    S(ectl::edOscCalAddress0).Number = 0x1FFE;
    frame->FDevice->OscCalInfo[0].OscCal = {0x9A, 0xFF, 0xFF, 0xFF};
    S(ectl::tsWaitFor).Shown = true;
    S(ectl::cbInput).ItemIndex = 3; // "I/P 5"
    S(ectl::radLogic1).Checked = true;
    S(ectl::spDebounce).Value = 300;
    S(ectl::spTimeout).Value = 0x1234;
    ASSERT_TRUE(frame->BuildConfigImage(errors, warnings) && frame->BuildFuseImage(errors));
    frame->FinishImageBlocks();
    const NEW_FUSE_IMAGE &fuses = frame->FFuseImage;
    // Four characters and a closing zero fill the five bytes.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(fuses.BootLoader), 5), QByteArray("VtX!", 5));
    // The first four bytes come from entry 0 of the device's calibration table, which ItemIndex 0
    // selects. The address 0x1FFE follows in four bytes, high byte first.
    const quint8 osc[] = {0x9A, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x1F, 0xFE};
    EXPECT_EQ(std::memcmp(fuses.OscCal, osc, 8), 0);
    // Debounce and timeout high byte first, whole.
    const quint8 wait[] = {0x10, 0x10, 0x01, 0x2C, 0x12, 0x34};
    // 300 is 0x012C and gives the bytes 01 2C; the timeout 0x1234 gives 12 34. Neither is limited
    // to one byte, unlike the write times.
    EXPECT_EQ(std::memcmp(fuses.WaitTargetRun, wait, 6), 0);
    EXPECT_TRUE(frame->FConfigImage.ProgramFlags[1] & (1 << 10));

    S(ectl::rad2kHz).Checked = true;
    // Running only this stage again changes the second wait byte from 0x10 to 7, so
    // FinishImageBlocks is where the frequency choice is written. A build that leaves the stage
    // out would not carry it.
    frame->FinishImageBlocks();
    EXPECT_EQ(frame->FFuseImage.WaitTargetRun[1], 7);
}

TEST_F(ImageTest, AnOscillatorChoiceBeyondTheTableStopsWithoutAPageChange)
{
    useDevice("ATmega328P");
    S(ectl::radInternalOscillator).Enabled = true;
    S(ectl::radInternalOscillator).Checked = true;
    // Index 4 is the fifth entry, past the calibration values the frame can look up, so the build
    // must stop before it reads there.
    S(ectl::cbOscillatorFrequencies).ItemIndex = 4;
    const QString page = frame->FActivePage;
    EXPECT_FALSE(frame->BuildConfigImage(errors, warnings));
    EXPECT_EQ(errors, QStringLiteral("Invalid Internal Oscillator frequency!"));
    // Unlike the sector erase error, which brings the user to the Erase page, this one leaves the
    // page as it was.
    EXPECT_EQ(frame->FActivePage, page);
}

TEST_F(ImageTest, SigmaLockAreasArePresetAndTheCrcCheckClearsTheSecond)
{
    useDevice("ZM5101");
    ASSERT_TRUE(frame->BuildConfigImage(errors, warnings));
    // Points into the frame's own image, so after the second build the same pointer shows the new
    // bytes. BuildConfigImage alone presets these fuse bytes; BuildFuseImage is not run here.
    const auto *fuses = reinterpret_cast<const quint8 *>(&frame->FFuseImage);
    for (int i = 0; i < 256; ++i) {
        const bool preset = i <= 21 || (i >= 229 && i <= 248);
        ASSERT_EQ(fuses[i], preset ? 0xFF : i == 150 || i == 151 ? 0xFF : 0) << i;
    }
    S(ectl::chValidateCRC).Checked = true;
    ASSERT_TRUE(frame->BuildConfigImage(errors, warnings));
    // The 22 preset bytes are two groups of 11. With the CRC check on, bytes 0 to 10 stay 0xFF and
    // bytes 11 to 21 become zero.
    for (int i = 0; i <= 21; ++i)
        ASSERT_EQ(fuses[i], i <= 10 ? 0xFF : 0) << i;
    EXPECT_TRUE(frame->FConfigImage.ProgramFlags[1] & (1 << 7));
}

TEST_F(ImageTest, AProjectWithoutDataIs777Bytes)
{
    useDevice("ATmega328P");
    ASSERT_TRUE(compile()) << errors.toStdString();
    // 777 is 3 times 259: three blocks of 256 bytes with three more bytes each. The numbers
    // checked below count in the same blocks, so a project without data ends at 3.
    EXPECT_EQ(QFileInfo(frame->ImageFileName()).size(), 777);
    TPRJReader reader;
    readBack(reader);
    const NEW_CONFIG_IMAGE &config = *reader.GetConfigImage();
    // The configuration block is big-endian in the file and the header is little-endian, so each
    // needs its own conversion.
    EXPECT_EQ(qFromBigEndian(config.ExtFlashCodeStart), 3);
    EXPECT_EQ(qFromBigEndian(config.ExtFlashDataStart), 3);
    EXPECT_EQ(qFromLittleEndian(reader.GetHeader()->ProjectSize), 3);
}

TEST_F(ImageTest, HeaderFieldsEqualTheSettings)
{
    useDevice("ATmega2560");
    // The text fields have 32 bytes and keep one for the terminator: 40 letters are cut to 31,
    // while the 31 letters of the author fit exactly.
    S(ectl::edProjName).Text = QString(40, QLatin1Char('N'));
    S(ectl::edAuthor).Text = QString(31, QLatin1Char('A'));
    S(ectl::edComments).Text = QStringLiteral("Comment");
    S(ectl::spMajorVersion).Value = 1;
    S(ectl::spMinorVersion).Value = 2;
    S(ectl::spReleaseVersion).Value = 3;
    S(ectl::spBuildVersion).Value = 4;
    S(ectl::spMinFirmwareVersion).Value = 3.07;
    S(ectl::cbEepromPage).Text = QStringLiteral("16");
    S(ectl::chEmbedBuildDate).Checked = true;
    frame->FProgramVersion = QStringLiteral("2.0.0.1234");
    const QString file = dataFile("Application_with_a_name_longer_than_31.hex");
    QFile::copy(hexFixture("objcopy-plain.hex"), file);
    useFlash(file, 0x100, 0x6FF);
    ASSERT_TRUE(compile()) << errors.toStdString();
    TPRJReader reader;
    readBack(reader);
    const ZENO_HEADER &h = *reader.GetHeader();
    EXPECT_EQ(QByteArray(h.ProjectName, 32), QByteArray(31, 'N') + '\0');
    EXPECT_EQ(QByteArray(h.Author, 32), QByteArray(31, 'A') + '\0');
    // The header keeps the file's name without its folder, cut to 31 characters. Without an EEPROM
    // file the field reads "None".
    EXPECT_EQ(QByteArray(h.FlashFile, 32), QByteArray("Application_with_a_name_longer_", 31) + '\0');
    EXPECT_EQ(QByteArray(h.EepromFile, 5), QByteArray("None", 5));
    // Compared as four characters without a terminator, so a version text must fill the field
    // exactly, as 3.07 does here and 10.0 in the locale test.
    EXPECT_EQ(QByteArray(h.MinFirmware, 4), "3.07");
    EXPECT_EQ(QByteArray(h.BuildVersion, 10), "2.0.0.1234");
    EXPECT_EQ(h.ProjectVersion[0], 1);
    EXPECT_EQ(h.ProjectVersion[3], 4);
    EXPECT_EQ(qFromLittleEndian(h.FlashSize), 262144u);
    EXPECT_EQ(qFromLittleEndian(h.EepromSize), 4096u);
    EXPECT_EQ(qFromLittleEndian(h.FlashAlign), 256);
    EXPECT_EQ(qFromLittleEndian(h.EepromAlign), 16);
    EXPECT_EQ(qFromLittleEndian(h.ProgrammerFlashPageSize), 256);
    EXPECT_EQ(qFromLittleEndian(h.Programmer), qint32(ptZeno3MK2));
    // After the first byte come day 19, month 12, the year 2026 = 0x07EA with its low byte first,
    // and then hour, minute and second of kBuilt.
    const quint8 built[] = {0x50, 19, 12, 0xEA, 0x07, 7, 30, 5};
    EXPECT_EQ(std::memcmp(h.ProjectBuilt, built, 8), 0);
    EXPECT_EQ(reader.GetConfigImage()->EepromPageSize, 16);
    // The configuration block holds half of the 256 that the header gives for the same flash page.
    EXPECT_EQ(reader.GetConfigImage()->FlashPageSize, 128);
}

TEST_F(ImageTest, MinimumFirmwareUsesAPointInEveryLocale)
{
    useDevice("ATmega328P");
    // The default locale belongs to the whole process. It is put back before the check, so the
    // tests that run later do not inherit the German one, where a decimal comma would be written.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German));
    S(ectl::spMinFirmwareVersion).Value = 10;
    const ZENO_HEADER header = frame->BuildImageHeader(kBuilt);
    QLocale::setDefault(before);
    EXPECT_EQ(QByteArray(header.MinFirmware, 4), "10.0");
}

TEST_F(ImageTest, FlashPagesEqualWhatObjcopyExtractsFromToolMadeFiles)
{
    if (!vextest::hasTool(QStringLiteral("srec_cat")) || !vextest::hasTool(QStringLiteral("objcopy")))
        GTEST_SKIP() << "srec_cat or objcopy is not installed";
    const QString image = hexFixture("image.bin");
    // The image is 0x600 bytes long, so the first file crosses the 64 KiB boundary at 0x20000 and
    // the second the one at 0x900000. That makes the readers handle changing extended addresses in
    // the middle of the data.
    const struct {
        const char *device;
        const char *name;
        QStringList tool; // makes the data file from image.bin
        qint64 address;   // where image.bin lands
        bool binary;
    } cases[] = {
        {"ATmega2560", "segment.hex",
         {"srec_cat", image, "-binary", "-offset", "0x1FF00", "-o", "", "-intel", "-address-length=3"}, 0x1FF00},
        {"W25Q128JV", "linear.hex", {"srec_cat", image, "-binary", "-offset", "0x8FFF00", "-o", "", "-intel"},
         0x8FFF00},
        {"ATmega2560", "image.srec", {"objcopy", "-I", "binary", "-O", "srec", "--change-addresses", "0x300", image, ""},
         0x300},
        {"W25Q128JV", "image.s3", {"srec_cat", image, "-binary", "-offset", "0x10000", "-o", "", "-motorola",
                                   "-address-length=4"},
         0x10000},
        {"ATmega2560", "image.bin", {}, 0x500, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        useDevice(c.device);
        const QString file = dataFile(c.name);
        // The first entry of tool is the program and the rest are its arguments. The loop puts the
        // path of the data file into the argument left empty in the table, since that path is
        // known only at run time.
        QStringList arguments = c.tool.mid(1);
        for (QString &argument : arguments)
            if (argument.isEmpty())
                argument = file;
        if (c.binary) {
            QFile::remove(file);
            ASSERT_TRUE(QFile::copy(image, file));
            // A binary file carries no address of its own, so the place where it lands has to come
            // from the offset box.
            S(ectl::heFlashOffset).Number = c.address;
        } else {
            ASSERT_TRUE(make(c.tool.first(), arguments));
        }
        // The range as the page derives it: the pages that hold the image.
        useFlash(file, c.address & ~0xFF, ((c.address + 0x600 + 0xFF) & ~0xFF) - 1, false);
        ASSERT_TRUE(compile()) << errors.toStdString();
        EXPECT_TRUE(warnings.isEmpty()) << warnings.toStdString();
        const QString bin = file + QStringLiteral(".bin");
        if (c.binary) {
            // The reference must begin at the start of the first page, so it is padded with 0xFF
            // up to the image. All addresses in the table are multiples of 256, which makes the
            // padding zero bytes long for them.
            vextest::writeFile(bin, QByteArray(int(c.address & 0xFF), '\xFF') + vextest::readAll(image));
        } else {
            const QString input = QString::fromLatin1(c.name).endsWith(QLatin1String(".hex")) ? QStringLiteral("ihex")
                                                                                            : QStringLiteral("srec");
            // objcopy starts its binary output at the lowest address in the file, so the result
            // begins with the image and not with address 0. This gives a reference that does not
            // depend on the frame's own file readers.
            ASSERT_TRUE(make(QStringLiteral("objcopy"), {"-I", input, "-O", "binary", file, bin}));
            vextest::writeFile(bin, QByteArray(int(c.address & 0xFF), '\xFF') + vextest::readAll(bin));
        }
        TPRJReader reader;
        readBack(reader, {QStringLiteral("--flash-bin"), bin});
        // 0x600 bytes from a 256-byte boundary fill exactly six pages. For the first file the
        // range is 0x1FF00 to 0x204FF and the start page is 0x1FF00 / 256 = 0x1FF.
        EXPECT_EQ(reader.FlashPageCount(), 6);
        EXPECT_EQ(qFromBigEndian(reader.GetConfigImage()->FlashProgStart), quint16((c.address & ~0xFF) / 256));
    }
}

// An Auto Range whose boxes leave out data of the file, as a range derived
// for another file or device would, stops the compile: it never programs
// less than the file while it says PASS.
TEST_F(ImageTest, AnAutoRangeThatLeavesOutDataOfTheFileStopsAndSaysWhere)
{
    useDevice("ATmega328P"); // 128-byte pages
    const QString file = hexFixture("objcopy-plain.hex");
    // The file's data runs to 0x6FF and the boxes end at 0x1FF. The last argument selects Auto
    // Range; with a typed range the same boxes compile with a warning, as the next test shows.
    useFlash(file, 0x100, 0x1FF, false);
    EXPECT_FALSE(compile());
    EXPECT_EQ(errors, "Flash: the programmed range 0x0100 to 0x01FF leaves out data of the file " + TZenoFrame::QuotedText(file)
                          + ", whose data lies from 0x0100 to 0x06FF.\nPlease open the file on the Flash page again.\n");

    // The same file with boxes that hold all of its data compiles, so the stop above comes from
    // the range and not from the file.
    useFlash(file, 0x100, 0x6FF, false);
    EXPECT_TRUE(compile()) << errors.toStdString();
}

TEST_F(ImageTest, CustomRangesAreRoundedToPagesAndWrittenBack)
{
    useDevice("ATmega328P"); // 128-byte pages, 32 KiB
    const QString file = hexFixture("objcopy-plain.hex");
    // Traced for 128-byte pages: 0x101 goes down to 0x100 and 0x1FE up to 0x1FF; 0x100 to 0x100
    // becomes one whole page ending at 0x17F; 0x9000 is beyond 32 KiB and ends at 0x7FFF. That
    // range holds none of the file's data and still compiles. The last row covers the file and
    // warns of nothing.
    const struct {
        qint64 from, to;
        qint64 start, last;
        QString warnings;
        const char *leftOut; // the file's data the range leaves out
    } cases[] = {
        {0x100, 0x1FF, 0x100, 0x1FF, {}, "0x0200 to 0x06FF"},
        {0x101, 0x1FE, 0x100, 0x1FF,
         "Flash Start Address rounded down to 128 byte boundary.\nFlash End Address rounded up to 128 byte boundary.\n",
         "0x0200 to 0x06FF"},
        {0x100, 0x100, 0x100, 0x17F, "Flash End Address rounded up to 128 byte boundary.\n", "0x0180 to 0x06FF"},
        {0x7F00, 0x9000, 0x7F00, 0x7FFF, "End Address outside flash area.\n", "0x0100 to 0x06FF"},
        {0x0, 0x7FF, 0x0, 0x7FF, {}, nullptr},
    };
    // toUpper also turns the prefix into 0X, so the x is put back afterwards; the messages write
    // addresses as 0x01FF.
    const auto hex = [](qint64 value) {
        return QStringLiteral("0x%1").arg(value, 4, 16, QLatin1Char('0')).toUpper().replace(u'X', u'x');
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        useFlash(file, c.from, c.to);
        ASSERT_TRUE(compile()) << errors.toStdString();
        // A typed range compiles whatever of the file it leaves out, and
        // says which of its data stays unprogrammed.
        QString expected = c.warnings;
        if (c.leftOut)
            expected += QStringLiteral("Flash: the typed range %1 to %2 leaves out data of the file %3, which lies "
                                       "from %4.\n")
                            .arg(hex(c.start), hex(c.last), TZenoFrame::QuotedText(file), QLatin1String(c.leftOut));
        EXPECT_EQ(warnings, expected);
        EXPECT_EQ(S(ectl::heFlashFrom).Number, c.start);
        EXPECT_EQ(S(ectl::heFlashTo).Number, c.last);
        // As the edits' change handlers do, the work copy keeps them.
        EXPECT_EQ(frame->FWorkFile->ReadInteger(QStringLiteral("Flash"), QStringLiteral("Prog To"), -1), c.last);
        TPRJReader reader;
        readBack(reader);
        // The start is the first page and the end is the page after the last: 0x100 to 0x1FF gives
        // 2 and 4.
        EXPECT_EQ(qFromBigEndian(reader.GetConfigImage()->FlashProgStart), c.start / 128);
        EXPECT_EQ(qFromBigEndian(reader.GetConfigImage()->FlashProgEnd), (c.last + 1) / 128);
    }
    // From is one above To, which is the smallest illegal range. The old content of the image file
    // must survive, because a failed compile does not reach the writer.
    useFlash(file, 0x200, 0x1FF);
    vextest::writeFile(frame->ImageFileName(), "old image");
    EXPECT_FALSE(compile());
    EXPECT_EQ(errors, QStringLiteral("Flash range is illegal.\n"));
    EXPECT_EQ(vextest::readAll(frame->ImageFileName()), "old image");
}

TEST_F(ImageTest, LoadErrorsOfEachAreaStopWithTheirTexts)
{
    useDevice("ATmega2560");
    frame->FEepromAreaName = QStringLiteral("EEPROM");
    const QString missing = dataFile("it's missing.hex");
    const QString bad = dataFile("bad.hex");
    // The first record's bytes before the checksum add up to 0x396, so the checksum would have to
    // be 6A and not FF. The end record after it is correct.
    vextest::writeFile(bad, ":100000000C9434000C9446000C9446000C944600FF\r\n:00000001FF\r\n");
    const QString empty = dataFile("empty.hex");
    // Only the end record: a valid file without data, which has to be told apart from a damaged
    // one.
    vextest::writeFile(empty, ":00000001FF\r\n");
    useFlash(missing, 0, 0xFF);
    EXPECT_FALSE(compile());
    // The message quotes the path in apostrophes, so the one inside the file name is doubled.
    EXPECT_EQ(errors, QStringLiteral("Unable to open Flash file.\n'") + dataFile("it''s missing.hex")
                          + QLatin1Char('\''));
    useFlash(bad, 0, 0xFF);
    EXPECT_FALSE(compile());
    EXPECT_EQ(errors, QStringLiteral("ERROR -- Bad Checksum in Flash File.\n"));
    useFlash(empty, 0, 0xFF);
    EXPECT_FALSE(compile());
    EXPECT_EQ(errors, QStringLiteral("Error: - No data was loaded from Flash file"));

    // The flash area has to be switched off first, or its own load error would stop the compile
    // before the EEPROM file is read.
    S(ectl::radFlashNone).Checked = true;
    useEeprom(bad, 0, 0xFF);
    EXPECT_FALSE(compile());
    EXPECT_EQ(errors, QStringLiteral("Bad Checksum in EEPROM File.\n"));
    useEeprom(empty, 0, 0xFF);
    EXPECT_FALSE(compile());
    EXPECT_EQ(errors, QStringLiteral("Error:  No data was loaded from EEPROM file"));
}

TEST_F(ImageTest, PagesOf264BytesGive267ByteBlocks)
{
    useDevice("ATmega328P");
    // A DataFlash part: 264-byte pages, programmed in 264-byte blocks.
    TDevice &device = *frame->FDevice;
    device.MicroType = 23;
    device.FlashAlign = 264;
    device.FlashSize = 264 * 64;
    const QString file = dataFile("pages.bin");
    QByteArray bytes(264 * 2, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    vextest::writeFile(file, bytes);
    useFlash(file, 0, 263);
    ASSERT_TRUE(compile()) << errors.toStdString();
    EXPECT_TRUE(warnings.endsWith("which lies from 0x0108 to 0x020F.\n")) << "only the first page: "
                                                                           << warnings.toStdString();
    // After the three leading blocks come one flash block of 264 + 3 bytes and one more block of
    // 259 bytes.
    EXPECT_EQ(QFileInfo(frame->ImageFileName()).size(), 777 + 267 + 259);
    TPRJReader reader;
    readBack(reader, {QStringLiteral("--flash-bin"), file});
    EXPECT_EQ(qFromLittleEndian(reader.GetHeader()->ProgrammerFlashPageSize), 264);
    EXPECT_EQ(reader.ProgrammerFlashBufferPageSize(), 267);

    // The second page: From = To = 264 programs one page.
    useFlash(file, 264, 264);
    ASSERT_TRUE(compile()) << errors.toStdString();
    // The page runs from 264 to 527, so To is moved to its last byte. The page's data then lies
    // right behind the 777 leading bytes.
    EXPECT_EQ(S(ectl::heFlashTo).Number, 527);
    EXPECT_EQ(vextest::readAll(frame->ImageFileName()).mid(777, 264), bytes.mid(264));
}

TEST_F(ImageTest, SigmaOverlayProgramsTheWholeFlashWithItsCrcAndBackup)
{
    useDevice("ZM5101");
    S(ectl::chOverlayPowerSettings).Checked = true;
    const TEditorControl power[] = {ectl::heNormalPower0, ectl::heNormalPower1, ectl::heNormalPower2,
                           ectl::heLowlPower0,   ectl::heLowlPower1,   ectl::heLowlPower2};
    for (int i = 0; i < 6; ++i)
        S(power[i]).Number = 10 + i;
    S(ectl::heFlashFrom).Minimum = 0;
    S(ectl::heFlashFrom).Maximum = 131071;
    const QString file = dataFile("zwave.hex");
    QFile::copy(hexFixture("objcopy-plain.hex"), file);
    // The typed range is only 0x100 to 0x6FF, but the overlay replaces it: afterwards the entire
    // flash is selected and 131072 / 256 = 512 pages are written.
    useFlash(file, 0x100, 0x6FF);
    ASSERT_TRUE(compile()) << errors.toStdString();
    EXPECT_FALSE(warnings.contains(QStringLiteral("valid checksum"))) << warnings.toStdString();
    EXPECT_FALSE(warnings.contains(QStringLiteral("Tx Power"))) << warnings.toStdString();
    EXPECT_TRUE(S(ectl::radEntireFlash).Checked);
    TPRJReader reader;
    readBack(reader, {QStringLiteral("--sigma-crc")});
    EXPECT_EQ(reader.FlashPageCount(), 512);
    // The backup holds the edited flash from address 0.
    const QString backup = dataFile("zwave.merge");
    // The backup lies beside the data file and takes the extension .merge in place of .hex; it is
    // not added behind it, as the check further down confirms.
    ASSERT_TRUE(QFile::exists(backup));
    const QString backupBin = backup + QStringLiteral(".bin");
    if (make(QStringLiteral("objcopy"), {"-I", "ihex", "-O", "binary", backup, backupBin})) {
        EXPECT_EQ(imagecheck::check(frame->ImageFileName(), {QStringLiteral("--flash-bin"), backupBin}), "OK");
    }
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".merge")));

    // A power value of 0 is out of range, which gives a warning but does not stop the compile.
    S(ectl::heNormalPower1).Number = 0;
    ASSERT_TRUE(compile());
    EXPECT_TRUE(warnings.contains(QStringLiteral("'Tx Power' parameter values which are out of range")));
}

TEST_F(ImageTest, SigmaNvrAreaIsTheMergedImageOfTwoBlocks)
{
    useDevice("ZM5101");
    frame->FEepromAreaName = QStringLiteral("NVR");
    const QString nef = dataFile("Params.nef");
    // One WORD at 0x10: the value 0x1234 must arrive high byte first, as 0x12 at 0x10 and 0x34 at
    // 0x11.
    vextest::writeFile(nef, "[NVR]\r\nCount=1\r\n[NVR Param 0]\r\nImport=1\r\nType=WORD\r\nLocation=0x0010\r\n"
                            "Value=0x1234\r\n");
    useEeprom(nef, 0, 255);
    S(ectl::radCustomEeprom).Checked = false;
    ASSERT_TRUE(compile()) << errors.toStdString();
    TPRJReader reader;
    readBack(reader);
    // The first block holds the values and the second a mask with 1 for each byte to write. Blocks
    // lie 259 bytes apart in the buffer, so the mask for address 0x10 is at 259 + 0x10. Address
    // 0x0F belongs to no parameter and shows 0xFF with mask 0.
    ASSERT_EQ(reader.EepromPageCount(), 2);
    const quint8 *nvr = reader.GetEepromBuffer();
    EXPECT_EQ(nvr[0x10], 0x12);
    EXPECT_EQ(nvr[0x11], 0x34);
    EXPECT_EQ(nvr[0x0F], 0xFF);
    EXPECT_EQ(nvr[259 + 0x10], 1);
    EXPECT_EQ(nvr[259 + 0x0F], 0);

    // A .NEF that is not there stops with the open error, not an image that writes nothing.
    frame->FEepromFileName = dataFile("gone.NEF");
    EXPECT_FALSE(compile());
    EXPECT_EQ(errors, QStringLiteral(" Unable to open file.\n'") + dataFile("gone.NEF") + QLatin1Char('\''));

    // A plain EEPROM file writes its range: the mask covers it.
    const QString bin = dataFile("nvr.bin");
    vextest::writeFile(bin, QByteArray(16, '\x5A'));
    useEeprom(bin, 0, 15);
    ASSERT_TRUE(compile()) << errors.toStdString();
    TPRJReader plain;
    // The file has 16 bytes and the range is 0 to 15, so the mask ends with a 1 at 15 and a 0 at
    // 16.
    readBack(plain);
    EXPECT_EQ(plain.GetEepromBuffer()[259 + 15], 1);
    EXPECT_EQ(plain.GetEepromBuffer()[259 + 16], 0);
}

TEST_F(ImageTest, SectorEraseBlocksCarryFillBytesFromTheirOwnBuffer)
{
    useDevice("W25Q128JV");
    S(ectl::chEraseDevice).Checked = true;
    S(ectl::cbdWinbondErase).ItemIndex = 1;
    S(ectl::heWinbondStart).Alignment = 4096;
    // Start and end are equal, which is already refused: the start has to be lower than the end.
    S(ectl::heWinbondStart).Number = 0x100000;
    S(ectl::heWinbondEnd).Number = 0x100000;
    EXPECT_FALSE(compile());
    EXPECT_EQ(errors, QStringLiteral(
                          "ERROR - The Winbond Start sector erase address must be less than the End sector erase address"));
    // The failed check brings up the Erase page, where the two addresses are set.
    EXPECT_EQ(frame->FActivePage, ectl::tsErase);

    // 1 MiB to 16 MiB: 3840 sectors, 15 blocks.
    S(ectl::heWinbondEnd).Number = 0xFFFFFF;
    ASSERT_TRUE(compile()) << errors.toStdString();
    TPRJReader reader;
    readBack(reader);
    // 0xF00000 bytes / 4096 = 3840 sectors, and 3840 / 256 = 15 blocks. The sector numbers checked
    // next run from 0x100000 / 4096 = 0x100 to 0x1000, the sector after the last.
    EXPECT_EQ(reader.EepromPageCount(), 15);
    const NEW_CONFIG_IMAGE &config = *reader.GetConfigImage();
    EXPECT_EQ(qFromBigEndian(config.EepromProgStart), 0x100);
    EXPECT_EQ(qFromBigEndian(config.EepromProgEnd), 0x1000);
    const quint8 *blocks = reader.GetEepromBuffer();
    // Compares the first 256 bytes of each 259-byte block; the three bytes behind them are not
    // fill.
    for (int b = 0; b < 15; ++b)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(blocks[b * 259 + i], 0xFF) << b << " " << i;

    // The alignment is the sector size that the addresses are divided by, so zero has to be
    // refused before that.
    S(ectl::heWinbondStart).Alignment = 0;
    EXPECT_FALSE(compile());
    EXPECT_EQ(errors, QStringLiteral("The sector erase page size of the device is 0.\n"));
}

TEST_F(ImageTest, ImagesPastTheBlockLimitOrPageFieldsStop)
{
    useDevice("W25Q128JV");
    // The whole 16 MiB flash: 65536 pages of 256 bytes.
    const QString file = dataFile("full.bin");
    {
        // The inner scope closes the file before the compile opens it by name.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(out.resize(16 * 1024 * 1024));
    }
    const qint64 largest = 65277;
    // To is inclusive, so this range is one byte longer than the 65277 pages allowed and would
    // need one more. The range below ends one byte earlier and is the largest that compiles.
    useFlash(file, 0, largest * 256);
    EXPECT_FALSE(compile());
    EXPECT_EQ(errors, QStringLiteral("Flash Binary File is too large.\n"));

    useFlash(file, 0, largest * 256 - 1);
    ASSERT_TRUE(compile()) << errors.toStdString();
    TPRJReader reader;
    // No programmer's store holds a collection of that size.
    readBack(reader, {}, false);
    EXPECT_EQ(reader.FlashPageCount(), largest);

    // Without flash data the block limit no longer applies, but the blank check covers the whole
    // flash. Its end is the page after the last, 65536, one more than a 16-bit field can hold.
    S(ectl::radFlashNone).Checked = true;
    S(ectl::chBlankCheckFlash).Checked = true;
    S(ectl::chEraseEntireFlash).Checked = true;
    EXPECT_FALSE(compile());
    EXPECT_EQ(errors, QStringLiteral("FlashBlankEnd (65536) does not fit its 16-bit field.\n"));
}

TEST_F(ImageTest, APageSizeOfZeroStops)
{
    useDevice("W25Q128JV");
    const QString bin = dataFile("nvr.bin");
    vextest::writeFile(bin, QByteArray(16, '\x5A'));
    frame->FEepromAreaName = QStringLiteral("EEPROM");
    useEeprom(bin, 0, 15);
    EXPECT_FALSE(compile());
    EXPECT_EQ(errors, QStringLiteral("The EEPROM page size of the device is 0.\n"));
    // No area programs data any more, and still the flash page size is checked.
    frame->FDevice->FlashAlign = 0;
    S(ectl::radEepromNone).Checked = true;
    EXPECT_FALSE(compile());
    EXPECT_EQ(errors, QStringLiteral("The Flash page size of the device is 0.\n"));
}

TEST_F(ImageTest, OneProjectCompiledTwiceGivesTheSameBytes)
{
    useDevice("ATmega2560");
    S(ectl::chEmbedBuildDate).Checked = false;
    useFlash(hexFixture("srec_cat-gaps.hex"), 0x100, 0x3FF);
    ASSERT_TRUE(compile()) << errors.toStdString();
    const QByteArray first = vextest::readAll(frame->ImageFileName());
    // The second run starts from what the first left in the frame, so image bytes or ranges
    // carried over between compiles would make the files differ.
    ASSERT_TRUE(compile()) << errors.toStdString();
    EXPECT_EQ(vextest::readAll(frame->ImageFileName()), first);
    TPRJReader reader;
    readBack(reader);
}

TEST_F(ImageTest, SecondAreaPagesComeFromTheirOffsetInItsBuffer)
{
    useDevice("ATmega328P");
    TDevice &device = *frame->FDevice;
    device.UserSignatureStart = 0x1000;
    device.UserSignatureSize = 0x200;
    device.UserSignatureOffset = 0x840000;
    device.FlashAppSectionOffset = 0x800000;
    const QString file = dataFile("row.bin");
    QByteArray row(0x200, '\0');
    // Each value stands twice, so the 0x200 bytes use every value once per pair and the second
    // half starts at 0x80. A page taken from the start of the row would begin with 0.
    for (int i = 0; i < row.size(); ++i)
        row[i] = char(i / 2);
    vextest::writeFile(file, row);
    S(ectl::tsUserSig).Shown = true;
    S(ectl::radUserSigNone).Checked = false;
    S(ectl::radCustomUserSig).Checked = true;
    S(ectl::heUserSigFrom).Number = 0x1100;
    S(ectl::heUserSigTo).Number = 0x11FF;
    frame->FUserSigFileName = file;
    ASSERT_TRUE(compile()) << errors.toStdString();
    TPRJReader reader;
    readBack(reader);
    ASSERT_EQ(reader.FlashPageCount(), 1);
    // The area starts at 0x1000 and the range at 0x1100, so the data comes from 0x100 in the row's
    // own buffer. In flash numbering the area begins at 0x840000 - 0x800000 = 0x40000, and the
    // first page is 0x41100 / 128 = 2082.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(reader.GetFlashBuffer()), 256), row.mid(0x100));
    // The area's pages in the flash page numbering.
    EXPECT_EQ(qFromBigEndian(reader.GetConfigImage()->FlashProgStart), (0x40000 + 0x1100) / 128);
}

TEST_F(ImageTest, ASigmaFlashTooSmallForTheTxPowerBytesKeepsItsData)
{
    useDevice("ZM5101");
    frame->FDevice->FlashSize = 0x4000;
    S(ectl::chOverlayPowerSettings).Checked = true;
    S(ectl::heFlashFrom).Minimum = 0;
    S(ectl::heFlashFrom).Maximum = 0x3FFF;
    useFlash(hexFixture("objcopy-plain.hex"), 0x100, 0x6FF);
    QFile::copy(hexFixture("objcopy-plain.hex"), dataFile("small.hex"));
    // Replaces the fixture by a copy in the private folder, because the overlay writes its .merge
    // backup beside the data file.
    frame->FFlashFileName = dataFile("small.hex");
    ASSERT_TRUE(compile()) << errors.toStdString();
    EXPECT_FALSE(warnings.contains(QStringLiteral("Tx Power")));
    TPRJReader reader;
    readBack(reader, {QStringLiteral("--sigma-crc")});
    // The overlay still takes the whole flash, here 0x4000 / 256 = 64 pages, and its CRC is
    // checked, but no Tx power warning appears although the power boxes were not filled.
    EXPECT_EQ(reader.FlashPageCount(), 0x4000 / 256);
}

TEST_F(ImageTest, ProjectTypesAndFuseActionsSetTheirFlagBits)
{
    useDevice("ATmega328P");
    // PC control gives 0x8000 in the first word. In the second, remote or auto gives 0x2000 and
    // remote TTL 0x0800, together 0x2800. Actions 1, 2 and 3 give 0x0002, 0x0004 and 0x0006, and
    // action 3 also sets 0x0400 in the first word.
    const struct {
        bool pcControl, remoteTTL, remoteOrAuto;
        int preEraseAction;   // -1: set not ticked
        quint16 flags0, flags1;
    } cases[] = {
        {true, false, false, -1, 0x8000, 0x0000},
        {false, true, true, -1, 0x0000, 0x2800},
        {false, false, true, 1, 0x0000, 0x2002},
        {false, false, false, 2, 0x0000, 0x0004},
        {false, false, false, 3, 0x0400, 0x0006},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.preEraseAction);
        frame->FTypePCControl = c.pcControl;
        frame->FTypeRemoteTTL = c.remoteTTL;
        frame->FTypeRemoteOrAuto = c.remoteOrAuto;
        frame->fFusePreErase->SetProgramChecked(c.preEraseAction >= 0);
        if (c.preEraseAction >= 0)
            frame->fFusePreErase->SetSelectedProgramAction(c.preEraseAction);
        ASSERT_TRUE(frame->BuildConfigImage(errors, warnings));
        // The masks keep just the bits this table drives, so flags set by other settings do not
        // disturb the comparison.
        const quint16 mask0 = 0x8000 | 0x0400;
        const quint16 mask1 = 0x2000 | 0x0800 | 0x0006;
        EXPECT_EQ(frame->FConfigImage.ProgramFlags[0] & mask0, c.flags0);
        EXPECT_EQ(frame->FConfigImage.ProgramFlags[1] & mask1, c.flags1);
    }
}

TEST_F(ImageTest, AnLpcVectorTableAlwaysCarriesItsChecksum)
{
    useDevice("ATmega2560");
    frame->FDevice->NXP_LPC_FlashChecksum = true;
    const QString file = dataFile("vectors.bin");
    QByteArray vectors(256, '\0');
    vectors[0] = 0x10; // word 0 = 0x10: word 5 must be 0xFFFFFFF0
    // Word 5 starts at byte 20 and gets the wrong value 1. The words must add up to zero in 32
    // bits, and 0x10 + 0xFFFFFFF0 does. The warning names both values, the stored one padded with
    // spaces.
    vectors[20] = 0x01;
    vextest::writeFile(file, vectors);
    useFlash(file, 0, 0xFF);
    ASSERT_TRUE(compile()) << errors.toStdString();
    EXPECT_TRUE(warnings.contains(QStringLiteral("target LPCxxxx device.  The file CRC is 0x   1 and calculated CRC is "
                                                 "0xFFFFFFF0.")))
        << warnings.toStdString();
    const QByteArray image = vextest::readAll(frame->ImageFileName());
    // The flash data begins at 777, so word 5 lies at 777 + 20, with its low byte first. The
    // corrected word is in the image, not only in the warning.
    EXPECT_EQ(image.mid(777 + 20, 4), QByteArray("\xF0\xFF\xFF\xFF", 4));

    // A range that does not start at 0 is not checked.
    useFlash(file, 0x100, 0x1FF);
    ASSERT_TRUE(compile()) << errors.toStdString();
    EXPECT_FALSE(warnings.contains(QStringLiteral("LPCxxxx")));
}
