// The ELF page on executables built by avr-gcc: the split files against
// avr-objcopy's extracts, the signature, the fuse and lock files as
// configparser reads them, the failures, the previews, Browse binding the
// device by signature, and the export read back by readelf and avr-objcopy.
#include "ZenoFrameFixture.h"

#include "Common/devices/DeviceList.h"
#include "Common/devices/SelectDevice.h"
#include "Common/files/PRJReader.h"
#include "Common/project/FuseFrame.h"
#include "components/UtilsText.h"
#include "support/ElfSamples.h"
#include "support/ExternalTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using editortest::EditorFixture;

namespace {

class PickDevice final : public TDeviceChooser
{
public:
    bool ChooseDevice(TDeviceList &, const QString &, bool, int, qint64 signature, TDevice &device) override
    {
        Signatures << signature;
        TDeviceXmlDocument document;
        return LoadDeviceFile(document, editortest::shippedDevice(QStringLiteral("ATmega328P")), false, false, device)
            == DeviceLoadOutcome::Read;
    }
    QList<qint64> Signatures;
};

class OpenChooser final : public TFuseFileChooser
{
public:
    QString ChooseFileToOpen(const QString &title, const QString &filter, const QString &, const QString &) override
    {
        Titles << title + QStringLiteral("|") + filter;
        return Answer;
    }
    QString ChooseFileToSave(const QString &, const QString &, const QString &) override { return {}; }
    QString Answer;
    QStringList Titles;
};

class ElfTest : public EditorFixture
{
protected:
    ElfTest() { list.LoadDevices(true); }

    void SetUp() override
    {
        if (!vextest::hasTool(QStringLiteral("avr-gcc")) || !vextest::hasTool(QStringLiteral("avr-objcopy")))
            GTEST_SKIP() << "the AVR toolchain is not installed (make deps)";
        open(writeProject(QStringLiteral("Elf")));
        frame->FDeviceList = &list;
        frame->FDeviceChooser = &devices;
        frame->FOpenDialog = &files;
        frame->OnOpenFile = [this](const QString &name) { opened << name; };
        notifier.clear();
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    // An avr-gcc executable; source defaults to the sample program.
    QString build(const QString &name, const QByteArray &source = vextest::avrSampleSource())
    {
        const QString elf = vextest::makeAvrExecutable(folder.path(), name, source);
        EXPECT_FALSE(elf.isEmpty()) << "avr-gcc failed on " << name.toStdString();
        return elf;
    }

    // avr-objcopy's binary of the given sections of file (-I ihex for a HEX file).
    QByteArray objcopy(const QString &file, const QStringList &options)
    {
        const QString out = path(QStringLiteral("objcopy.bin"));
        QFile::remove(out);
        const auto done = vextest::runTool(QStringLiteral("avr-objcopy"),
                                           options + QStringList{QStringLiteral("-O"), QStringLiteral("binary"), file, out});
        EXPECT_TRUE(done) << file.toStdString();
        return vextest::readAll(out);
    }
    QByteArray hexAsBinary(const QString &hex) { return objcopy(hex, {QStringLiteral("-I"), QStringLiteral("ihex")}); }

    QJsonObject section(const QString &vff, const QString &name)
    {
        const auto json = vextest::iniSectionByConfigParser(vff, name);
        EXPECT_TRUE(json);
        return json ? QJsonDocument::fromJson(*json).object() : QJsonObject();
    }

    void useDevice()
    {
        loadDevice(QStringLiteral("ATmega328P"));
        frame->UpdateDevicePanel(false, false, false, false);
    }

    // The shipped library, as the project loader finds its device.
    TDeviceList list{nullptr, QFileInfo(editortest::shippedDevice(QStringLiteral("ATmega328P"))).path(), true};
    PickDevice devices;
    OpenChooser files;
    QStringList opened;
};

TEST_F(ElfTest, TheSplitFilesEqualAvrObjcopysExtracts)
{
    const QString elf = build(QStringLiteral("app.elf"));
    vextest::writeFile(path("app_Flash.hex"), ":00000001FF\n"); // an older split's file is replaced
    quint64 signature = 0;
    ASSERT_TRUE(frame->ExtractFromELF(elf, false, signature));
    EXPECT_EQ(signature, 0x1E950Fu);
    EXPECT_TRUE(notifier.messages().isEmpty());

    // Code and its initialised data, as the flash holds them.
    const QByteArray flash = objcopy(elf, {QStringLiteral("-j"), QStringLiteral(".text"), QStringLiteral("-j"),
                                           QStringLiteral(".data")});
    ASSERT_GT(flash.size(), 6);
    EXPECT_EQ(hexAsBinary(path("app_Flash.hex")), flash);
    EXPECT_TRUE(flash.endsWith(QByteArray("\x0A\x14\x1E\x28\x32\x3C", 6))) << "the .data bytes follow the code";
    EXPECT_EQ(hexAsBinary(path("app_Eeprom.hex")),
              objcopy(elf, {QStringLiteral("-j"), QStringLiteral(".eeprom"), QStringLiteral("--change-section-lma"),
                            QStringLiteral(".eeprom=0")}));

    const QJsonObject fuses = section(path("app_Fuses.vff"), QStringLiteral("Hex Fuses"));
    EXPECT_EQ(fuses.value("Values").toString(), "0xE2,0xD9,0xFD");
    EXPECT_EQ(fuses.value("Count").toString(), "3");
    EXPECT_EQ(section(path("app_Fuses.vff"), QStringLiteral("ELF")).value("File").toString(), elf);
    const QJsonObject lock = section(path("app_Lock.vff"), QStringLiteral("Hex Fuses"));
    EXPECT_EQ(lock.value("Values").toString(), "0xFC");
    EXPECT_EQ(lock.value("Count").toString(), "1");

    EXPECT_EQ(storedIn("ELF File", "FlashFileName"), path("app_Flash.hex"));
    EXPECT_EQ(storedIn("ELF File", "Relative EepromFileName"), "app_Eeprom.hex");
    EXPECT_EQ(storedIn("ELF File", "Fuse File"), path("app_Fuses.vff"));
    EXPECT_EQ(storedIn("ELF File", "Relative Lock File"), "app_Lock.vff");
    EXPECT_EQ(frame->S(ectl::edELFFuseValues).Text, "0xE2,0xD9,0xFD");
    for (const TEditorControl panel : {ectl::panELFFlash, ectl::panELFEEPROM, ectl::panELFFuses, ectl::panELFSecurity})
        EXPECT_TRUE(frame->S(panel).Shown) << panel.Name;

    // The previews, sized to the data.
    frame->GetELFFlashPreview(path("app_Flash.hex"));
    EXPECT_EQ(frame->S(ectl::edELFFlashSize).Text, QStringLiteral(" 0x%1").arg(flash.size(), 4, 16, QLatin1Char('0')).toUpper().replace("0X", "0x"));
    EXPECT_EQ(frame->S(ectl::edELFFlashCRC).Text,
              QString::asprintf("0x%04X", w_chckSum(reinterpret_cast<const quint8 *>(flash.constData()), int(flash.size()))));
    frame->GetELFEepromPreview(path("missing.hex"));
    EXPECT_TRUE(frame->S(ectl::edELFEepromSize).Text.isEmpty());
}

TEST_F(ElfTest, SectionsThatAreMissingOrBlankAndFilesThatFail)
{
    // Fuses all 0xFF, one lock byte 0xFF, no EEPROM, an eight-byte signature.
    const QString elf = build(QStringLiteral("blank.elf"),
                              "#include <stdint.h>\n"
                              "__attribute__((used, section(\".fuse\"))) const uint8_t f[3] = {0xFF, 0xFF, 0xFF};\n"
                              "__attribute__((used, section(\".lock\"))) const uint8_t l[1] = {0xFF};\n"
                              "__attribute__((used, section(\".signature\"))) const uint8_t s[8] = "
                              "{0x0F, 0x95, 0x1E, 0x80, 0x01, 0x02, 0x03, 0x84};\n"
                              "int main(void) { return 0; }\n");
    vextest::writeFile(path("blank_Eeprom.hex"), ":00000001FF\n");
    quint64 signature = 0;
    ASSERT_TRUE(frame->ExtractFromELF(elf, true, signature));
    EXPECT_EQ(signature, 0x84030201801E950Full);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages()[0].text.startsWith(
        "The Fuse values decoded from the ELF file are not valid for the selected target device.\n\nELF File:\t\t\t"
        + elf + "\nELF File Fuse values:\t0xFF,0xFF,0xFF\n\n"));
    EXPECT_FALSE(QFileInfo::exists(path("blank_Fuses.vff")));
    EXPECT_EQ(storedIn("ELF File", "Fuse File"), "");
    EXPECT_EQ(section(path("blank_Lock.vff"), QStringLiteral("Hex Fuses")).value("Values").toString(), "0xFF");
    EXPECT_TRUE(QFileInfo::exists(path("blank_Eeprom.hex"))) << "an older EEPROM file stays";
    EXPECT_EQ(storedIn("ELF File", "EepromFileName"), "") << "but is not named";
    EXPECT_FALSE(frame->S(ectl::panELFEEPROM).Shown);

    // Quiet (the compiler's use): the same split without a word.
    notifier.clear();
    ASSERT_TRUE(frame->ExtractFromELF(elf, false, signature));
    EXPECT_TRUE(notifier.messages().isEmpty());

    const struct
    {
        QString File;
        QString Message;
    } failures[] = {
        {path("none.elf"), "ELF File '" + path("none.elf") + "' not found!"},
        {path("Elf.ZENO"), "Error loading file " + path("Elf.ZENO") + "\nThe file is not an ELF file."},
    };
    for (const auto &f : failures) {
        notifier.clear();
        EXPECT_FALSE(frame->ExtractFromELF(f.File, true, signature)) << f.File.toStdString();
        ASSERT_EQ(notifier.messages().size(), 1);
        EXPECT_EQ(notifier.messages()[0].text, f.Message);
    }

    // A split file that cannot be written is reported and fails the split.
    const QString app = build(QStringLiteral("app.elf"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("app_Flash.hex")));
    notifier.clear();
    EXPECT_FALSE(frame->ExtractFromELF(app, true, signature));
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_TRUE(notifier.messages()[0].text.startsWith("Error writing file '" + path("app_Flash.hex") + "'"));
    EXPECT_EQ(storedIn("ELF File", "FlashFileName"), "");
    EXPECT_TRUE(QFileInfo::exists(path("app_Eeprom.hex"))) << "the other files are still split";
}

TEST_F(ElfTest, BrowseBindsTheDeviceBySignatureAndLoadsTheSplitFiles)
{
    const QString elf = build(QStringLiteral("board.elf"));
    files.Answer = elf;
    frame->btnBrowseClick();
    EXPECT_EQ(files.Titles, QStringList{"Select an Atmel ELF file...|Atmel ELF files (*.ELF)|*.ELF"});
    ASSERT_EQ(devices.Signatures, QList<qint64>{0x1E950F}) << "the device list is filtered by the signature";
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_TRUE(notifier.messages()[0].text.contains("Device signature:\t0x1E950F"));
    EXPECT_EQ(frame->FDevice->DeviceName, "ATmega328P");
    EXPECT_EQ(storedIn("ELF File", "Name"), elf);
    EXPECT_EQ(storedIn("ELF File", "Signature"), "0x1E950F");
    EXPECT_EQ(frame->FFlashFileName, path("board_Flash.hex"));
    EXPECT_TRUE(frame->FFlashFileValid);
    EXPECT_EQ(frame->FEepromFileName, path("board_Eeprom.hex"));
    EXPECT_EQ(frame->fFusePostErase->FuseFile(), path("board_Fuses.vff"));
    EXPECT_TRUE(frame->fFusePostErase->ProgramChecked());
    EXPECT_EQ(frame->fFuseLockBytes->FuseFile(), path("board_Lock.vff"));
    EXPECT_FALSE(frame->S(ectl::edELFFlashSize).Text.isEmpty());
    EXPECT_TRUE(frame->S(ectl::btnExtract).Enabled && frame->S(ectl::btnClear).Enabled);

    // Loading the project fills the page and its previews again.
    const QString size = frame->S(ectl::edELFFlashSize).Text;
    frame->S(ectl::edELFFlashSize).Text.clear();
    ASSERT_TRUE(frame->ReadData(true));
    EXPECT_EQ(frame->S(ectl::edELFFlashSize).Text, size);
    EXPECT_TRUE(frame->S(ectl::panELFFuses).Shown && frame->S(ectl::btnPreviewELF).Enabled);

    frame->btnPreviewELFClick();
    frame->btnViewFlashFileClick();
    frame->btnViewEEPROMFileClick();
    EXPECT_EQ(opened, (QStringList{elf, path("board_Flash.hex"), path("board_Eeprom.hex")}));

    // Clear forgets the files but keeps the signature and deletes nothing.
    frame->btnClearClick();
    EXPECT_EQ(storedIn("ELF File", "Name"), "");
    EXPECT_EQ(storedIn("ELF File", "FlashFileName"), "");
    EXPECT_EQ(storedIn("ELF File", "Signature"), "0x1E950F");
    EXPECT_TRUE(QFileInfo::exists(path("board_Flash.hex")));
    EXPECT_FALSE(frame->S(ectl::btnExtract).Enabled);
    EXPECT_EQ(frame->FFlashFileName, path("board_Flash.hex")) << "the flash page keeps its file";
}

TEST_F(ElfTest, ABrowsedFileWithoutSignatureKeepsTheDeviceOnYes)
{
    useDevice();
    const QString elf = build(QStringLiteral("plain.elf"), "int main(void) { return 0; }\n");
    files.Answer = elf;
    notifier.queueAnswer(mrYes);
    frame->btnBrowseClick();
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages()[0].text.startsWith("Warning: No 'Target Device' is defined in selected ELF file.\n"));
    EXPECT_TRUE(notifier.messages()[0].text.endsWith(
        "Do you want to use the existing target device 'ATmega328P' and settings in this project?"));
    EXPECT_TRUE(devices.Signatures.isEmpty()) << "Yes keeps the device";
    EXPECT_EQ(frame->FFlashFileName, path("plain_Flash.hex"));
}

TEST_F(ElfTest, TheExportReadsBackWithReadelfAndAvrObjcopy)
{
    if (!vextest::hasTool(QStringLiteral("readelf")))
        GTEST_SKIP() << "readelf is not installed";
    const QString elf = build(QStringLiteral("source.elf"));
    files.Answer = elf;
    frame->btnBrowseClick();
    ASSERT_EQ(frame->FDevice->DeviceName, "ATmega328P");
    opened.clear();

    const QString exported = path("export.elf");
    ASSERT_TRUE(frame->SaveAsELF(exported));
    EXPECT_EQ(opened, QStringList{exported}) << "the export opens in the ELF preview";
    const auto header = vextest::runTool(QStringLiteral("readelf"), {QStringLiteral("-h"), QStringLiteral("-S"),
                                                                    QStringLiteral("-n"), QStringLiteral("-W"), exported});
    ASSERT_TRUE(header);
    const QString text = QString::fromLatin1(*header);
    EXPECT_TRUE(text.contains(QRegularExpression("Machine:\\s+Atmel AVR"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Type:\\s+REL")));
    for (const char *row : {"\\.text\\s+PROGBITS\\s+00000000 ", "\\.eeprom\\s+PROGBITS\\s+00810000 ",
                            "\\.fuse\\s+PROGBITS\\s+00820000 ", "\\.lock\\s+PROGBITS\\s+00830000 ",
                            "\\.signature\\s+PROGBITS\\s+00840000 000[0-9a-f]+ 000003 ", "\\.note\\s+NOTE "})
        EXPECT_TRUE(text.contains(QRegularExpression(QLatin1String(row)))) << row;
    EXPECT_TRUE(text.contains("Created by Vextools on ")) << text.toStdString();

    const QByteArray flash = objcopy(elf, {QStringLiteral("-j"), QStringLiteral(".text"), QStringLiteral("-j"),
                                           QStringLiteral(".data")});
    EXPECT_EQ(objcopy(exported, {QStringLiteral("-j"), QStringLiteral(".text")}), flash);

    // Imported again: the same split files.
    const QByteArray fuses = vextest::readAll(path("source_Fuses.vff"));
    quint64 signature = 0;
    ASSERT_TRUE(frame->ExtractFromELF(exported, false, signature));
    EXPECT_EQ(signature, 0x1E950Fu);
    EXPECT_EQ(hexAsBinary(path("export_Flash.hex")), flash);
    EXPECT_EQ(hexAsBinary(path("export_Eeprom.hex")), hexAsBinary(path("source_Eeprom.hex")));
    EXPECT_EQ(section(path("export_Fuses.vff"), QStringLiteral("Hex Fuses")),
              section(path("source_Fuses.vff"), QStringLiteral("Hex Fuses")));
    EXPECT_EQ(section(path("export_Lock.vff"), QStringLiteral("Hex Fuses")),
              section(path("source_Lock.vff"), QStringLiteral("Hex Fuses")));
}

TEST_F(ElfTest, TheSignatureSectionKeepsBytesUpToTheHighestSetOne)
{
    useDevice();
    const struct
    {
        qint64 Signature;
        QByteArray Bytes;
    } cases[] = {{0, {}}, {0x1E000F, QByteArray("\x0F\x00\x1E", 3)}, {0x1E950F, QByteArray("\x0F\x95\x1E", 3)}};
    for (const auto &c : cases) {
        frame->S(ectl::heSignature1).Number = c.Signature;
        const QString exported = path("sig.elf");
        ASSERT_TRUE(frame->SaveAsELF(exported));
        ASSERT_TRUE(vextest::runTool(QStringLiteral("avr-objcopy"),
                                     {QStringLiteral("-O"), QStringLiteral("binary"), QStringLiteral("-j"),
                                      QStringLiteral(".signature"), exported, path("sig.bin")}));
        EXPECT_EQ(vextest::readAll(path("sig.bin")), c.Bytes) << c.Signature;
    }

    // A file that cannot be written is reported and not opened.
    notifier.clear();
    opened.clear();
    EXPECT_FALSE(frame->SaveAsELF(path("missing/sig.elf")));
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages()[0].text.startsWith("Error saving ELF file '" + path("missing/sig.elf") + "'"));
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace

TEST_F(ElfTest, RefreshOnBuildCompilesTheFreshFusesAndLockInOneCompile)
{
    const QString elf = build(QStringLiteral("board.elf"));
    files.Answer = elf;
    frame->btnBrowseClick();
    frame->S(ectl::chELFRefreshOnBuild).Checked = true;
    frame->chELFRefreshOnBuildClick();
    frame->S(ectl::radUserSigNone).Checked = true;
    frame->FQuietCompile = true;

    // The firmware is rebuilt with new fuses and lock after the project was opened.
    QByteArray source = vextest::avrSampleSource();
    source.replace(".low = 0xE2", ".low = 0xE4").replace("LOCKBITS = 0xFC", "LOCKBITS = 0xFE");
    ASSERT_EQ(build(QStringLiteral("board.elf"), source), elf);
    const auto compiledFuses = [this] {
        notifier.clear();
        EXPECT_TRUE(frame->actBuildExecute()) << lastMessage().toStdString();
        TPRJReader reader;
        EXPECT_TRUE(reader.LoadFromFile(frame->ImageFileName(), true, true));
        return QByteArray(reinterpret_cast<const char *>(reader.GetFuseImage()), sizeof(NEW_FUSE_IMAGE));
    };
    const QByteArray once = compiledFuses();
    const auto &image = *reinterpret_cast<const NEW_FUSE_IMAGE *>(once.constData());
    EXPECT_EQ(image.PostEraseFuseBytes[0][3], 0xE4);
    EXPECT_EQ(image.LockBytes1[3], 0xFE);
    EXPECT_EQ(compiledFuses(), once) << "a second compile gives what the first did";
    ASSERT_TRUE(frame->ReadData(true));
    EXPECT_EQ(compiledFuses(), once) << "the reopened project compiles the same fuses and lock";
}
