// Fuse files (.VFF): export and import, the checks on import, the file read
// by an independent ini reader, and the ELF form made from an ELF file's
// fuse section.
#include "FuseFrameFixture.h"

#include "Common/project/FuseFile.h"
#include "platform/ElfFile.h"
#include "support/ExternalTools.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using namespace fusetest;

namespace {

// File dialogs are replaced by queues of paths, so the tests drive the real export and import
// buttons. Results are then compared as row texts, as the formatted hex bytes, or as keys in the
// project file.
class FuseFileTest : public FuseFrameFixture
{
protected:
    QString exportTo(const QString &name)
    {
        const QString path = folder.filePath(name);
        // The path is queued first because the click asks for it at once. It is returned whether
        // or not the write worked, and a failure shows only as a message.
        choosers.filesToSave.push_back(path);
        frame->btnExportClick();
        return path;
    }

    // This takes a copy of the displayed values in row order, so a later comparison covers the
    // whole set and not just the edited rows.
    QStringList pcTexts() const
    {
        QStringList texts;
        for (int r = 0; r < frame->Rows().size(); ++r)
            texts.append(frame->PCText(r));
        return texts;
    }

    void importFrom(const QString &path, bool browse = false)
    {
        choosers.filesToOpen.push_back(path);
        frame->btnImportClick(browse);
    }
};

} // namespace

TEST_F(FuseFileTest, ExportThenImportReproducesEveryRowWithoutAMessage)
{
    open(shippedDevice("ATmega328P"), 0);
    frame->SetProgramChecked(true);
    frame->SelectRow(rowOf("CKDIV8"));
    frame->btnEditValueClick(false);
    frame->SelectRow(rowOf("EESAVE"));
    frame->btnEditValueClick(false);
    const QStringList exported = pcTexts();
    const QString path = exportTo("Board.VFF");
    EXPECT_EQ(choosers.titles.last(), "Export Local Fuses to Vextron Fuse File.");

    frame->btnDefaultClick(false);
    // The defaults must differ from what was exported, or the equality after the import would
    // prove nothing.
    EXPECT_NE(pcTexts(), exported);
    importFrom(path);
    EXPECT_EQ(pcTexts(), exported);
    // The defaults are 0x62,0xD9,0xFF. Unprogramming CKDIV8 sets bit 7 of the low byte, giving
    // 0xE2, and programming EESAVE clears bit 3 of the high byte, giving 0xD1.
    EXPECT_EQ(formatted(), "0xE2,0xD1,0xFF");
    EXPECT_TRUE(notifier.messages().isEmpty()) << messageTexts().join("\n").toStdString();
    // The import must also reach the project file, where each fuse is stored under its row number.
    EXPECT_EQ(work->ReadString("Pre Erase Fuses", QStringLiteral("Item %1 Value").arg(rowOf("EESAVE")), ""),
              "0 - PROGRAMMED");
    // Import alone leaves the set without a fuse file; Browse binds it.
    EXPECT_TRUE(frame->FuseFile().isEmpty());
    importFrom(path, true);
    EXPECT_EQ(frame->FuseFile(), path);
    EXPECT_EQ(work->ReadString("Pre Erase Fuses", "Relative Fuse File", ""), "Board.VFF");
}

TEST_F(FuseFileTest, AnIndependentIniReaderSeesTheKeys)
{
    if (!vextest::hasTool("python3"))
        GTEST_SKIP() << "python3 is not installed";
    open(shippedDevice("ATmega328P"), 0);
    frame->SetProgramChecked(true);
    const QString path = exportTo("Board.VFF");
    // The parser's defaults would spoil the comparison: it lowercases keys, accepts a colon as a
    // delimiter and expands percent signs. The script turns all three off.
    const QString script = QStringLiteral(
        "import configparser, json, sys\n"
        "p = configparser.ConfigParser(delimiters=('=',), interpolation=None)\n"
        "p.optionxform = str\n"
        "p.read(sys.argv[1], encoding='cp1252')\n"
        "print(json.dumps({s: dict(p[s]) for s in p.sections()}))\n");
    const std::optional<QByteArray> output = vextest::runTool("python3", {"-c", script, path});
    ASSERT_TRUE(output);
    const QJsonObject file = QJsonDocument::fromJson(*output).object();
    EXPECT_EQ(file["Device"].toObject()["ID"].toString(), "101");
    EXPECT_EQ(file["Device"].toObject()["Name"].toString(), "ATmega328P");
    EXPECT_FALSE(file["History"].toObject()["Vextools Version"].toString().isEmpty());
    EXPECT_EQ(file["Hex Fuses"].toObject()["Values"].toString(), "0x62,0xD9,0xFF");
    const QJsonObject fuses = file["Fuses"].toObject();
    // Eight low, eight high and three extended bits make 19. Read-only SPIEN is among them,
    // written with a text in place of a value.
    EXPECT_EQ(fuses.size(), 19);
    EXPECT_EQ(fuses["SPIEN"].toString(), "Read Only");
    EXPECT_EQ(fuses["CKDIV8"].toString(), "0 - PROGRAMMED");
    EXPECT_EQ(fuses["BODLEVEL2"].toString(), "1 - UNPROGRAMMED");
}

TEST_F(FuseFileTest, AFileOfAnotherDeviceIsRefusedAndChangesNothing)
{
    open(shippedDevice("ATtiny85"), 0);
    frame->SetProgramChecked(true);
    // The edit makes the file differ from the defaults. The last import of this test can then be
    // seen to take effect, as CKDIV8 is programmed by default on the ATmega328P.
    frame->SelectRow(rowOf("CKDIV8"));
    frame->btnEditValueClick(false);
    const QString path = exportTo("Tiny.VFF");

    open(shippedDevice("ATmega328P"), 0);
    const QString before = vextest::readAll(projectPath());
    const QStringList rows = pcTexts();
    int fileChanges = 0;
    // The signal is connected after the second open, so it is watched on the frame that receives
    // the import.
    QObject::connect(frame.get(), &TFuseFrame::OnFuseFileChange, [&fileChanges] { ++fileChanges; });
    importFrom(path);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].type, mtError);
    EXPECT_TRUE(notifier.messages()[0].text.contains(
        "designed for use with the following device: ATtiny85 and may not be directly compatible with the device "
        "ATmega328P"));
    EXPECT_EQ(pcTexts(), rows);
    EXPECT_EQ(vextest::readAll(projectPath()), before);
    EXPECT_EQ(fileChanges, 0);

    // Without the device check (loading a project) the known captions import.
    frame->ImportFuses(path, false, false);
    EXPECT_EQ(frame->PCText(rowOf("CKDIV8")), "1 - UNPROGRAMMED");
}

TEST_F(FuseFileTest, ImportNamesTheFusesTheFileLacks)
{
    open(shippedDevice("ATmega328P"), 0);
    frame->SetProgramChecked(true);
    const QString path = exportTo("Board.VFF");
    TVXIniFile file(path);
    file.DeleteKey("Fuses", "WDTON");
    // Without an ID the file is not refused as one of another device: the two messages expected
    // below are about the fuses only.
    file.DeleteKey("Device", "ID");
    ASSERT_TRUE(file.UpdateFile());
    // WDTON is programmed after the export, so keeping the current value can be told apart from
    // falling back to the default.
    frame->SelectRow(rowOf("WDTON"));
    frame->btnEditValueClick(false);

    importFrom(path);
    ASSERT_EQ(notifier.messages().size(), 2) << messageTexts().join("\n").toStdString();
    EXPECT_TRUE(notifier.messages()[0].text.startsWith("Warning:\tFuse Setting Mismatch for Pre-Erase Fuses\nFuse File:\t"));
    EXPECT_TRUE(notifier.messages()[0].text.contains("added to the new Device Library:\n\nWDTON\n"));
    EXPECT_EQ(frame->PCText(rowOf("WDTON")), "0 - PROGRAMMED"); // keeps its current value
    // The file's hex values no longer match what its keys give.
    EXPECT_TRUE(notifier.messages()[1].text.contains("The Hex fuses set in the file are: 0x62,0xD9,0xFF\n"
                                                     "The Hex fuses generated from the fuse file are: 0x62,0xC9,0xFF"));
}

TEST_F(FuseFileTest, RepeatedCaptionsAreTakenFromTheHexValues)
{
    open(shippedDevice("ATmega328P"), 0);
    // Two bytes with a bit of the same name, as some libraries have.
    device->FuseBytes[1].Bits[3].Name = "CKOUT";
    // The rows are built from the names in the library, so they have to be made again after the
    // rename.
    frame->AddFuseItems(false, QString());
    frame->SetProgramChecked(true);
    const int lowBit = rowOf("CKOUT");
    // The search starts behind the first match, since both rows carry the same caption.
    const int highBit = int(std::find_if(frame->Rows().begin() + lowBit + 1, frame->Rows().end(),
                                         [](const TFuseRow &row) { return row.Caption == "CKOUT"; })
                            - frame->Rows().begin());
    frame->SelectRow(lowBit);
    frame->btnEditValueClick(false); // low byte 0x22, high byte keeps EESAVE unprogrammed
    ASSERT_EQ(formatted(), "0x22,0xD9,0xFF");
    const QString path = exportTo("Board.VFF");
    // A key can hold only one value, so the high byte's row overwrites the low byte's. Read back
    // by name alone, the low bit would come out unprogrammed.
    EXPECT_EQ(TVXIniFile(path).ReadString("Fuses", "CKOUT", ""), "1 - UNPROGRAMMED"); // the later row's

    frame->btnDefaultClick(false);
    importFrom(path);
    // The default click had unprogrammed this bit again. It returns from the hex value 0x22, whose
    // bit 6 is clear, and not from the shared key.
    EXPECT_EQ(frame->PCText(lowBit), "0 - PROGRAMMED");
    EXPECT_EQ(frame->PCText(highBit), "1 - UNPROGRAMMED");
    EXPECT_EQ(formatted(), "0x22,0xD9,0xFF");
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages()[0].text.contains("The fuse names CKOUT occur more than once"));
}

TEST_F(FuseFileTest, ElfFormMadeFromAnElfFileImportsItsBytes)
{
    if (!vextest::hasTool("objcopy"))
        GTEST_SKIP() << "objcopy is not installed";
    // An ELF file with a .fuse section, made by binutils.
    const QString raw = folder.filePath("fuses.bin");
    // The length is given because the last byte is zero. Without it the array would end before
    // that byte and the section would be one byte short.
    vextest::writeFile(raw, QByteArray("\xE2\xDF\xFF\x00", 4));
    const QString elf = folder.filePath("Firmware.elf");
    // The tool wraps the raw bytes in a .data section, which is renamed to the one the reader
    // looks for.
    ASSERT_TRUE(vextest::runTool("objcopy", {"-I", "binary", "-O", "elf32-little", "--rename-section",
                                             ".data=.fuse", raw, elf}));
    const platform::ElfFile file(elf);
    ASSERT_TRUE(file.isOpen());
    EXPECT_FALSE(file.section(".lock"));
    const std::optional<QByteArray> fuses = file.section(".fuse");
    ASSERT_TRUE(fuses);
    EXPECT_EQ(*fuses, QByteArray("\xE2\xDF\xFF\x00", 4));

    const QString vff = folder.filePath("Firmware_Fuses.vff");
    ASSERT_TRUE(FuseFile::writeElfForm(vff, elf, *fuses));
    const TVXIniFile written(vff);
    EXPECT_EQ(written.ReadString("Hex Fuses", "Values", ""), "0xE2,0xDF,0xFF,0x00");
    EXPECT_EQ(written.ReadInteger("Hex Fuses", "Count", 0), 4);
    EXPECT_EQ(written.ReadString("ELF", "File", ""), elf);

    // Three bytes for the set; the fourth field is ignored.
    open(shippedDevice("ATtiny85"), 0);
    // Setting the file is enough to tick both options, import the values and store the name
    // relative to the project.
    frame->SetFuseFile(vff);
    EXPECT_TRUE(frame->ProgramChecked() && frame->ReadFromFileChecked());
    EXPECT_EQ(formatted(), "0xE2,0xDF,0xFF");
    EXPECT_EQ(work->ReadString("Pre Erase Fuses", "Relative Fuse File", ""), "Firmware_Fuses.vff");
    EXPECT_TRUE(notifier.messages().isEmpty()) << messageTexts().join("\n").toStdString();

    // Bytes the library cannot give are reported with both values.
    ASSERT_TRUE(FuseFile::writeElfForm(vff, elf, QByteArray("\xE2\xDF\x00", 3)));
    frame->ImportFuses(vff, false, true);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages()[0].text.startsWith("Action:\tImport Hex Fuse Values\nResult:\tWARNING\n\n"));
    // The extended byte has one fuse, in bit 0, and the other seven bits stay 1. A requested 0x00
    // can therefore only become 0xFE.
    EXPECT_TRUE(notifier.messages()[0].text.contains("Fuse Byte Extended\t\t0x00\t\t0xFE\n"));
}

TEST_F(FuseFileTest, ElfReaderRefusesWhatIsNoElfFile)
{
    vextest::writeFile(folder.filePath("plain.txt"), "not an ELF file");
    EXPECT_FALSE(platform::ElfFile(folder.filePath("plain.txt")).isOpen());
    EXPECT_FALSE(platform::ElfFile(folder.filePath("missing.elf")).isOpen());
    // Asking a file that did not open for a section gives an empty result, so a caller may skip
    // the isOpen check.
    EXPECT_FALSE(platform::ElfFile(folder.filePath("plain.txt")).section(".fuse"));
}

TEST_F(FuseFileTest, AFailedExportIsReportedAndAMissingFileImportsNothing)
{
    open(shippedDevice("ATmega328P"), 0);
    frame->SetProgramChecked(true);
    // The folder does not exist, so the write fails. The click itself returns nothing, and the
    // message is the only sign.
    exportTo("no-such-folder/Board.VFF");
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].type, mtError);
    EXPECT_TRUE(notifier.messages()[0].text.startsWith("Failed to write the fuse file '"));

    // Every row is reported missing and keeps its value; no hex check.
    notifier.clear();
    const QStringList rows = pcTexts();
    // A missing file reads as one without keys, so the captions count as lacking. It has no hex
    // values to compare either, which leaves a single message.
    frame->ImportFuses(folder.filePath("Missing.VFF"), true, true);
    EXPECT_EQ(pcTexts(), rows);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages()[0].text.contains("\n\nCKSEL0\nCKSEL1\n"));
}
