// The programmer information list read from a simulated programmer, and
// the report saved from it as RTF, read back with unrtf and LibreOffice.
#include "platform/ProgramFolders.h"
#include "Common/engine/ZenoScript.h"

#include "support/ExternalTools.h"
#include "Common/engine/ProgrammerOnSim.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using programmertest::ProgrammerOnSim;

namespace {

// Command code of the EEPROM read, the same 8 that EEPROMREAD has in the script language. The
// keypad test hooks it to make that read fail.
constexpr quint8 kEepromRead = 8;

// Answers as an operator would, choosing a file in a folder of the test's.
class TestSaveDialog final : public TZenoScript::TSaveDialog {
public:
    // Copies the proposed name and folder before FileName is overwritten with the choice;
    // afterwards the engine's proposal would be lost. A cancelled run is counted too.
    bool Execute() override
    {
        ++runs;
        proposed = FileName;
        offeredFolder = InitialDir;
        if (choice.isEmpty())
            return false;
        FileName = choice;
        return true;
    }

    QString choice; // empty: the operator cancels
    QString proposed;
    QString offeredFolder;
    // Stays at zero when the dialog was never opened, which is how a test tells a refusal before
    // the dialog from a cancel.
    int runs = 0;
};

// Tests change the simulated programmer on channel 0 and then read the list again through info()
// or line(). Nothing is kept between two reads except the state of the simulator and the engine.
class ProgrammerInfoTest : public ProgrammerOnSim {
protected:
    void SetUp() override
    {
        ProgrammerOnSim::SetUp();
        // Points into the temporary folder, so the report test can check that no reports folder
        // appears beside the scripts.
        engine.ScriptPath = dir.filePath(QStringLiteral("Scripts"));
    }

    // The list starts with a stale entry, so a read that appended instead of replacing would break
    // the exact comparison of the full list.
    QStringList info(TProgTypes *model = nullptr)
    {
        QStringList list{QStringLiteral("stale")};
        TProgTypes found = ptUnknownProgrammer;
        EXPECT_TRUE(engine.GetProgInfo(0, list, found, false));
        if (model)
            *model = found;
        return list;
    }

    // The value of the line called name.
    QString line(const QString &name, const vextest::SimInfoBlock &block, const QByteArray &version = "516n")
    {
        // The block and version are installed on each call, so a changed field takes effect when
        // the block is next passed. Fields set earlier in a test stay set.
        sim.setInfoBlock(0, block);
        sim.setVersion(0, version);
        const QStringList list = info();
        for (const QString &entry : list) {
            // Including the equals sign matches the whole name, not just the start of a longer
            // one. The value begins one place after the name.
            if (entry.startsWith(name + u'='))
                return entry.mid(name.size() + 1);
        }
        // Tells an absent line from one whose value is empty.
        return QStringLiteral("<missing>");
    }

    QTemporaryDir dir;
};

TEST_F(ProgrammerInfoTest, ListsTheProgrammerInformation)
{
    TProgTypes model = ptUnknownProgrammer;
    const QStringList list = info(&model);

    EXPECT_EQ(model, ptTindle3);
    // The extra parentheses keep the commas of the braced list from being taken as separate macro
    // arguments. The comparison covers the order and the empty line before the options as well.
    EXPECT_EQ(list, (QStringList{
                        QStringLiteral("Serial Number=12345"),
                        QStringLiteral("Programmer Type (Hardware)=108 - Tindle Series III/IV"),
                        QStringLiteral("Programmer Type (Firmware)=110 - ") + GetProgDescription(ptTindle3),
                        QStringLiteral("Firmware=Version 5.16n"),
                        QStringLiteral("Micro Revision=C"),
                        QStringLiteral("Hardware Version=2.1"),
                        QStringLiteral("Update Date=14/3/2021"),
                        QStringLiteral("Test Date=2/11/2019"),
                        QStringLiteral("Number of Updates=3"),
                        QStringLiteral("Bootloader Version=1.06"),
                        QStringLiteral("Programmer Internal FLASH Page Mode=256"),
                        QString(),
                        QStringLiteral("Programmer Options:="),
                    }));
    EXPECT_TRUE(kelvo[0].GetMachineName().endsWith(QLatin1String(" @address:0")));
}

TEST_F(ProgrammerInfoTest, BlockFieldsAndTheirFallbacks)
{
    vextest::SimInfoBlock block;
    // Hardware number 26 alone does not settle the name: the version ending in B gives Kodo1B, the
    // one ending in f gives Kodo3.
    block.hardware = 26;
    EXPECT_EQ(line(QStringLiteral("Programmer Type (Hardware)"), block, "123B"), QStringLiteral("26 - Kodo1B"));
    EXPECT_EQ(line(QStringLiteral("Programmer Type (Hardware)"), block, "123f"), QStringLiteral("26 - Kodo3"));
    block.hardware = 109;
    // For hardware 109 the multiplexer type picks the name. Type 2 is the 8 channel model, while
    // type 5 has no name and leaves the text after the dash empty. An unlisted hardware number
    // such as 200 reads Unknown instead.
    block.muxType = 2;
    EXPECT_EQ(line(QStringLiteral("Programmer Type (Hardware)"), block), QStringLiteral("109 - Tindle-MUX 8 Channel"));
    block.muxType = 5;
    EXPECT_EQ(line(QStringLiteral("Programmer Type (Hardware)"), block), QStringLiteral("109 - "));
    block.hardware = 200;
    EXPECT_EQ(line(QStringLiteral("Programmer Type (Hardware)"), block), QStringLiteral("200 - Unknown"));

    // A digit is appended to the version, turning 2.1 into 2.13; a letter is dropped.
    block.hardwareSuffix = '3';
    EXPECT_EQ(line(QStringLiteral("Hardware Version"), block), QStringLiteral("2.13"));
    block.hardwareSuffix = 'A';
    EXPECT_EQ(line(QStringLiteral("Hardware Version"), block), QStringLiteral("2.1"));
    // A first byte of 0xFF makes the version fall back to 1.04, whatever the other bytes hold.
    block.bootloader[0] = char(0xFF);
    EXPECT_EQ(line(QStringLiteral("Bootloader Version"), block), QStringLiteral("1.04"));
    block.bootloader[0] = '2';
    // A character that is not a digit is left out, so this reads 2.0 and not 2.0x.
    block.bootloader[2] = 'x';
    EXPECT_EQ(line(QStringLiteral("Bootloader Version"), block), QStringLiteral("2.0"));
    // 0x07DA is 2010; the day and month keep their values from the default block.
    block.updateYear = 0x07DA;
    block.updates = 5;
    EXPECT_EQ(line(QStringLiteral("Update Date"), block), QStringLiteral("14/3/2010"));
    EXPECT_EQ(line(QStringLiteral("Number of Updates"), block), QStringLiteral("5"));

    sim.setPageMode(0, true, true);
    EXPECT_EQ(line(QStringLiteral("Programmer Internal FLASH Page Mode"), block), QStringLiteral("264"));
}

TEST_F(ProgrammerInfoTest, TheKeypadLockIsShownOnlyForTheModelsThatTakeIt)
{
    const QString lock = QStringLiteral("Lock keypad (TTL Control mode)");
    vextest::SimInfoBlock block;
    // Byte 0x0E decides the text: 0xFF reads as Enabled and 0xAA, set further down, as Disabled.
    sim.setEeprom(0, 0x0E, QByteArray(1, char(0xFF)));
    for (int model : {4, 7})
        EXPECT_EQ(line(lock, block, vextest::SimProgrammer::versionOfModel(model)), QStringLiteral("Enabled")) << model;
    // The Lock command refuses these, so their EEPROM byte means nothing.
    for (int model : {9, 10, 11, 16})
        EXPECT_EQ(line(lock, block, vextest::SimProgrammer::versionOfModel(model)), QStringLiteral("<missing>")) << model;
    const QByteArray zeno4 = vextest::SimProgrammer::versionOfModel(7);
    sim.setEeprom(0, 0x0E, QByteArray(1, char(0xAA)));
    EXPECT_EQ(line(lock, block, zeno4), QStringLiteral("Disabled"));
    // A keypad setting that cannot be read leaves its line out.
    sim.setHandler(0, kEepromRead, [](const vextest::SimRequest &) { return std::optional<QByteArray>(); });
    EXPECT_EQ(line(lock, block, zeno4), QStringLiteral("<missing>"));
}

TEST_F(ProgrammerInfoTest, ErasedSerialIsPointedOut)
{
    vextest::SimInfoBlock block;
    // The serial number is shown as a signed 32-bit value, so all bits set prints as -1. The list
    // is still produced, and the operator gets exactly one message for the one read.
    block.serial = 0xFFFFFFFF;
    EXPECT_EQ(line(QStringLiteral("Serial Number"), block), QStringLiteral("-1"));
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text,
              QStringLiteral("Programmer Configuration Data is invalid (Serial number has been erased). Please contact "
                             "Vextron."));
}

TEST_F(ProgrammerInfoTest, SilentProgrammerGivesNoListAndNoReport)
{
    sim.setSilentAfter(0, 0);
    QStringList list{QStringLiteral("stale")};
    TProgTypes model = ptTindle;
    EXPECT_FALSE(engine.GetProgInfo(0, list, model, false));
    // A failed read must also clear the list, or the caller would go on showing the entry from
    // before.
    EXPECT_TRUE(list.isEmpty());

    TestSaveDialog dialog;
    QString fileName;
    EXPECT_FALSE(engine.GetProgReport(0, dialog, fileName));
    // The information is read before the operator is asked for a file, so a silent programmer
    // never opens the dialog.
    EXPECT_EQ(dialog.runs, 0);
}

TEST_F(ProgrammerInfoTest, ReportIsSavedAsRichText)
{
    vextest::SimInfoBlock block;
    block.serial = 77;
    sim.setInfoBlock(0, block);
    TestSaveDialog dialog;
    dialog.choice = dir.filePath(QStringLiteral("chosen/Report.RTF"));
    // The folder has to exist before the old file can be written into it. That file is there to
    // show that the report replaces it: the saved text must start with the RTF header.
    QDir().mkpath(dir.filePath(QStringLiteral("chosen")));
    vextest::writeFile(dialog.choice, "old report");
    QString fileName;

    ASSERT_TRUE(engine.GetProgReport(0, dialog, fileName));

    // The name is built from the hardware type and the serial number, with the blanks and the
    // slash of Tindle Series III/IV turned into underscores.
    EXPECT_EQ(dialog.proposed, QStringLiteral("Tindle_Series_III_IV_Programmer_Info_Serial_77.RTF"));
    // Offered in the user's reports folder, which goes again as the report was saved elsewhere.
    EXPECT_EQ(dialog.offeredFolder, QDir(platform::userDataFolderPath()).filePath(QStringLiteral("reports")));
    EXPECT_FALSE(QDir(dialog.offeredFolder).exists());
    EXPECT_FALSE(QDir(engine.ScriptPath + QStringLiteral("/reports")).exists());
    EXPECT_EQ(dialog.Title, QStringLiteral("Save Programmer Report"));
    EXPECT_EQ(dialog.Filter, QStringLiteral("Rich Text Files (*.RTF)|*.RTF"));
    EXPECT_EQ(fileName, dialog.choice);
    EXPECT_EQ(dialog.InitialDir, dir.filePath(QStringLiteral("chosen"))); // for the next time
    const QByteArray rtf = vextest::readAll(fileName);
    ASSERT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.left(40).toStdString();
    EXPECT_TRUE(rtf.contains("\\b Programmer Report\\par"));
    EXPECT_TRUE(rtf.contains("\\b Programmer Options:\\par"));
    // Serial Number has 13 characters, and 37 blanks pad it to a column of 50 before the tab.
    EXPECT_TRUE(rtf.contains(" Serial Number" + QByteArray(37, ' ') + "\\tab 77\\par"));

    // Without a result from unrtf these checks are skipped, so the test does not depend on the
    // tool.
    if (const auto html = vextest::runTool(QStringLiteral("unrtf"), {QStringLiteral("--html"), fileName})) {
        EXPECT_TRUE(html->contains("<b>Programmer Options:")) << html->toStdString();
        EXPECT_TRUE(html->contains("Firmware")) << html->toStdString();
    }
    if (vextest::hasTool(QStringLiteral("soffice"))) {
        const QString out = dir.filePath(QStringLiteral("out"));
        const QString profile = dir.filePath(QStringLiteral("profile"));
        // The PDF conversion just has to succeed; the contents are judged from the text conversion
        // below.
        ASSERT_TRUE(vextest::convertWithLibreOffice(fileName, QStringLiteral("pdf"), out, profile));
        ASSERT_TRUE(vextest::convertWithLibreOffice(fileName, QStringLiteral("txt:Text (encoded):UTF8"), out, profile));
        // Removes the byte order mark, which would otherwise stand in front of the first line and
        // break its startsWith check.
        const QStringList lines = QString::fromUtf8(vextest::readAll(out + QStringLiteral("/Report.txt")))
                                      .remove(QChar(0xFEFF))
                                      .split(u'\n');
        ASSERT_GE(lines.size(), 6);
        EXPECT_TRUE(lines[0].startsWith(QLatin1String("Vextools Development Suite -  "))) << lines[0].toStdString();
        EXPECT_EQ(lines[1], QString());
        EXPECT_EQ(lines[2], QStringLiteral("Programmer Report"));
        EXPECT_TRUE(lines[3].startsWith(QLatin1String("Created on ")));
        EXPECT_EQ(lines[5], QStringLiteral("Serial Number").leftJustified(50) + QStringLiteral("\t77"));
        EXPECT_TRUE(lines.contains(QStringLiteral("Programmer Options:")));
    }
}

TEST_F(ProgrammerInfoTest, CancelledDialogWritesNothing)
{
    // choice stays empty, so Execute() returns false as a cancel would.
    TestSaveDialog dialog;
    dialog.InitialDir = dir.path();
    QString fileName;
    EXPECT_FALSE(engine.GetProgReport(0, dialog, fileName));
    EXPECT_EQ(dialog.offeredFolder, dir.path()); // a folder the dialog has is kept
    EXPECT_TRUE(fileName.isEmpty());
}

TEST(ProgrammerInfoTexts, LoadConfigCommandAndFuseNames)
{
    TKelvo kelvo;
    TZenoScript engine;
    engine.SetChannelPanels(0, &kelvo);
    kelvo.BaseProject = QStringLiteral("P1");
    // The version decides the command: 4.98 still gets LoadConfig, 5.00 gets GoAutoInit.
    kelvo.SetVersionNumber(QStringLiteral("Version 4.98k"));
    EXPECT_EQ(engine.GetLoadConfigCommand(0), QStringLiteral("LoadConfig #P1"));
    kelvo.SetVersionNumber(QStringLiteral("Version 5.00k"));
    EXPECT_EQ(engine.GetLoadConfigCommand(0), QStringLiteral("GoAutoInit #P1"));
    // The override takes the place of the project name and is written without the leading #.
    kelvo.ConfigOverride = QStringLiteral("FLASHPROGEND=100");
    EXPECT_EQ(engine.GetLoadConfigCommand(0), QStringLiteral("GoAutoInit FLASHPROGEND=100"));
    // Switching auto-init off wins over the version, although 5.00 would allow it.
    engine.UseAutoInit = false;
    EXPECT_EQ(engine.GetLoadConfigCommand(0), QStringLiteral("LoadConfig FLASHPROGEND=100"));
    kelvo.SetVersionNumber(QString());
    // False because of the switch set above and not because of the empty version, as the next
    // check shows.
    EXPECT_FALSE(engine.CanUseAutoInit(0));
    engine.UseAutoInit = true;
    EXPECT_TRUE(engine.CanUseAutoInit(0)); // no version read yet counts as a new one

    const std::pair<int, const char *> names[] = {{0, "1st"}, {1, "2nd"}, {2, "3rd"}, {3, "4th"}, {20, "21th"}, {-1, "0th"}};
    for (const auto &[index, name] : names)
        EXPECT_EQ(TZenoScript::FuseDescription(index), QLatin1String(name)) << index;
}

} // namespace
