// Compiling hand-written project sources headless, as the console program
// does, on the shipped device library with data files made by srec_cat: the
// image read back by the project reader, the log read by unrtf, and bad
// projects that fail without touching an earlier image or log.
#include "Common/ZenoInfo.h"
#include "Common/devices/DeviceList.h"
#include "Common/files/PRJReader.h"
#include "Common/project/ProjectCompiler.h"
#include "support/ExternalTools.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The fixture path is only the starting point: the library lies two folders above it, under
// data/Lib. cleanPath folds the ".." parts as text, without touching the disk.
QString libraryFolder()
{
    return QDir::cleanPath(vextest::fixturePath(QStringLiteral("../../data/Lib")));
}

// One device library serves the whole suite, while googletest builds a new fixture object for each
// test, so the folder and the captured output start empty every time. compile hands the library
// over by non-const reference, so a change made to it in one test would reach the later ones.
class ProjectCompilerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        library = new TDeviceList(nullptr, libraryFolder(), true);
        library->LoadDevices(false);
    }
    static void TearDownTestSuite()
    {
        delete library;
        // SetUpTestSuite fills the pointer again if the suite is repeated in one process; until
        // then it holds null rather than a freed address.
        library = nullptr;
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    // An Intel HEX file of size bytes counting up from 0 at address 0.
    void makeHex(const QString &name, int size)
    {
        // The end address is exclusive and passed in decimal: 0x400 becomes 1024 and fills
        // addresses 0 to 1023 with the bytes 1 to 7 over and over. A failed assertion here ends
        // only this helper; the calling test runs on.
        ASSERT_TRUE(vextest::runTool("srec_cat", {"-generate", "0", QString::number(size), "-repeat-data", "1", "2",
                                                  "3", "4", "5", "6", "7", "-o", path(name), "-intel"}));
    }

    // An ATmega328P project writing flash and EEPROM; a test swaps one line
    // of it with patch (first text replaced by the second).
    static QString avrProject(const std::pair<QString, QString> &patch = {})
    {
        // The data file names are relative, so each test puts flash.hex and eeprom.hex in the
        // folder of the source. Patches match this text literally, so changing a line here means
        // changing the patches that quote it.
        QString text = "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\nAuthor=Line 3\r\n"
                       "Project Type=Standalone - Keypad Control\r\nEmbedBuildDate=0\r\nCreation Date=46000.5\r\n"
                       "[History]\r\nVextools Version=2.0.0.0\r\n"
                       "[Target]\r\nDevice Name=ATmega328P\r\n"
                       "[Config Structure]\r\nSPI Version=1\r\n"
                       "[Flash]\r\nRadio=1\r\nRelative Path=flash.hex\r\n"
                       "[EEPROM]\r\nRadio=1\r\nRelative Path=eeprom.hex\r\n";
        // QString::replace with an empty search text would insert the replacement around every
        // character, so the default patch must skip it. A search text that doesn't occur leaves
        // the project unchanged without any error.
        if (!patch.first.isEmpty())
            text.replace(patch.first, patch.second);
        return text;
    }

    bool compile(const QString &source)
    {
        // QBuffer does not truncate when opened WriteOnly; it writes from position 0. Without the
        // clear, a short report would keep the tail of a longer one before it, and a stale line
        // could satisfy a later check.
        output.clear();
        QBuffer out(&output);
        out.open(QIODevice::WriteOnly);
        return CompileProjectQuietly(source, *library, nullptr, &out);
    }

    // The base name carries through to the results: Board.ZENO compiles to Board.PRJ and Board.RTF
    // beside it. Writing the same name again swaps the source under an existing image and log.
    QString writeSource(const QString &name, const QString &content)
    {
        const QString file = path(name + ".ZENO");
        vextest::writeFile(file, content.toLatin1());
        return file;
    }

    static TDeviceList *library;
    QTemporaryDir folder;
    QByteArray output;
};

TDeviceList *ProjectCompilerTest::library = nullptr;

// A file that can't be opened reads as empty, so an image or log that has vanished differs from an
// earlier copy with content.
QByteArray fileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(ProjectCompilerTest, AnAvrProjectCompilesToAnImageTheReaderAccepts)
{
    // Both sizes fit the ATmega328P, which has 32 KB of flash and 1 KB of EEPROM.
    makeHex("flash.hex", 0x1000);
    makeHex("eeprom.hex", 0x100);
    const QString source = writeSource("Board", avrProject());
    ASSERT_TRUE(compile(source)) << output.toStdString();
    EXPECT_TRUE(output.contains("Result:\t\tPASS")) << output.toStdString();
    EXPECT_TRUE(output.contains("Compiled file:\tBoard.PRJ")) << output.toStdString();

    TPRJReader reader;
    ASSERT_TRUE(reader.LoadFromFile(path("Board.PRJ"), true, false)) << output.toStdString();
    EXPECT_EQ(QString::fromLatin1(reader.GetHeader()->ProjectName), "Board");
    // The image header keeps the bare file name, while the log gives the full path.
    EXPECT_EQ(QString::fromLatin1(reader.GetHeader()->FlashFile), "flash.hex");
    EXPECT_TRUE(QFile::exists(path("Board.RTF")));
}

TEST_F(ProjectCompilerTest, CompilingTwiceGivesTheSameImageAndLogsThatDifferOnlyInTheirDate)
{
    makeHex("flash.hex", 0x800);
    makeHex("eeprom.hex", 0x80);
    const QString source = writeSource("Twice", avrProject());
    ASSERT_TRUE(compile(source)) << output.toStdString();
    const QByteArray firstImage = fileBytes(path("Twice.PRJ"));
    const QByteArray firstLog = fileBytes(path("Twice.RTF"));
    ASSERT_TRUE(compile(source)) << output.toStdString();
    // The images are compared whole, with no date cut out, so nothing that varies from run to run
    // may enter them.
    EXPECT_EQ(fileBytes(path("Twice.PRJ")), firstImage);
    // Cuts from "Created on " up to the next line break and keeps the break, so "a\nCreated on
    // X\nb" becomes "a\n\nb". A log without that text is returned as it is.
    const auto withoutDate = [](QByteArray log) {
        const int at = log.indexOf("Created on ");
        return at < 0 ? log : log.left(at) + log.mid(log.indexOf('\n', at));
    };
    EXPECT_EQ(withoutDate(fileBytes(path("Twice.RTF"))), withoutDate(firstLog));
}

TEST_F(ProjectCompilerTest, ABadProjectFailsAndLeavesTheEarlierImageAndLog)
{
    makeHex("flash.hex", 0x400);
    makeHex("eeprom.hex", 0x40);
    const QString source = writeSource("Bad", avrProject());
    ASSERT_TRUE(compile(source)) << output.toStdString();
    // The good compile above supplies the reference bytes; without it there would be no earlier
    // image or log for the failures to leave alone.
    const QByteArray image = fileBytes(path("Bad.PRJ"));
    const QByteArray log = fileBytes(path("Bad.RTF"));

    struct Case
    {
        const char *name;
        std::pair<QString, QString> patch;
        const char *report;
    };
    // Each patch spoils one thing in a project that otherwise compiles. Added keys go right after
    // a line of the section they belong to. In the last case 512 and 256 both lie inside the 1024
    // bytes of data, so only their order is wrong.
    const Case cases[] = {
        {"missing data file", {"Relative Path=flash.hex", "Relative Path=gone.hex"},
         "Please Select Valid Flash Options before continuing!"},
        {"no device", {"Device Name=ATmega328P", "Device Name=NoSuchPart"},
         "Please select a valid target device, before tryng to build!"},
        {"voltage below the programmer's minimum", {"SPI Version=1", "SPI Version=1\r\nPsuVoltage=1.0"},
         "The selected voltage is too low for the Line Driver circuitry of this programmer."},
        {"custom range from above to",
         {"Relative Path=flash.hex", "Relative Path=flash.hex\r\nAutoRange=1\r\nProg From=512\r\nProg To=256"},
         "Flash range is illegal."},
    };
    for (const Case &c : cases) {
        // This overwrites Bad.ZENO, the path already held in source, so the returned name isn't
        // needed.
        writeSource("Bad", avrProject(c.patch));
        EXPECT_FALSE(compile(source)) << c.name;
        EXPECT_TRUE(output.contains("Result:\t\tFAIL")) << c.name << output.toStdString();
        EXPECT_TRUE(output.contains(c.report)) << c.name << output.toStdString();
        // The reference is never refreshed inside the loop, so an image damaged by one case also
        // fails the cases after it; the first name reported is the one to look at.
        EXPECT_EQ(fileBytes(path("Bad.PRJ")), image) << c.name;
        EXPECT_EQ(fileBytes(path("Bad.RTF")), log) << c.name;
    }
}

TEST_F(ProjectCompilerTest, ASerialFlashSectorEraseCompilesAndABackwardRangeFails)
{
    // Both calls write the same Sectors.ZENO, so the failing compile aims at the image the good
    // one made. The project names no data file: erasing is its only work.
    const auto source = [this](const char *start, const char *end) {
        return writeSource("Sectors", QString("[Project Header]\r\nUnique Id=SECTORS\r\n"
                                              "Project Type=Standalone - Keypad Control\r\n"
                                              "[History]\r\nVextools Version=2.0.0.0\r\n"
                                              "[Target]\r\nDevice Name=W25Q128JV\r\n"
                                              "[Config Structure]\r\nSPI Version=1\r\nErase Device=1\r\n"
                                              "[Erase Options]\r\nWinbond Option=1\r\nWinbond Erase Start=%1\r\n"
                                              "Winbond Erase End=%2\r\n")
                                          .arg(start, end));
    };
    // 131071 is the last byte of the first 128 KB, or 32 sectors of 4096 bytes. The failing pair
    // below is made of sector multiples too, so it differs in order, not alignment.
    ASSERT_TRUE(compile(source("0", "131071"))) << output.toStdString();
    TPRJReader reader;
    EXPECT_TRUE(reader.LoadFromFile(path("Sectors.PRJ"), true, false));
    const QByteArray image = fileBytes(path("Sectors.PRJ"));

    EXPECT_FALSE(compile(source("131072", "4096")));
    EXPECT_TRUE(output.contains("ERROR - The Winbond Start sector erase address must be less than the End sector "
                                "erase address"))
        << output.toStdString();
    EXPECT_EQ(fileBytes(path("Sectors.PRJ")), image);
}

TEST_F(ProjectCompilerTest, AZWaveProjectMergesItsNvrParametersAndRefusesABadLocation)
{
    makeHex("zwave.hex", 0x8000);
    // Only the location of the first parameter varies. The second has Import=0 and must stay out
    // of the log.
    const auto nef = [this](const char *location) {
        vextest::writeFile(path("params.NEF"), QByteArray("[NVR]\r\nCount=2\r\n"
                                                          "[NVR Param 0]\r\nName=Home Id\r\nType=WORD\r\nLocation=")
                                                   + location
                                                   + "\r\nValue=0x1234\r\nImport=1\r\n"
                                                     "[NVR Param 1]\r\nName=Unused\r\nType=BYTE\r\n"
                                                     "Location=0x0010\r\nValue=0x01\r\nImport=0\r\n");
    };
    nef("0x0020");
    const QString source =
        writeSource("Radio", "[Project Header]\r\nUnique Id=RADIO\r\nProject Type=Standalone - Keypad Control\r\n"
                             "[History]\r\nVextools Version=2.0.0.0\r\n[Target]\r\nDevice Name=ZM5101\r\n"
                             "[Config Structure]\r\nSPI Version=1\r\nErase Device=1\r\n"
                             "[Flash]\r\nRadio=1\r\nRelative Path=zwave.hex\r\n"
                             "[EEPROM]\r\nRadio=1\r\nRelative Path=params.NEF\r\n");
    ASSERT_TRUE(compile(source)) << output.toStdString();
    TPRJReader reader;
    EXPECT_TRUE(reader.LoadFromFile(path("Radio.PRJ"), true, false));
    // Without text from unrtf only the log checks are passed over; the refusal of the bad location
    // is still tested. simplified turns line breaks into single blanks, so a heading and the name
    // below it match as one phrase.
    if (const auto text = vextest::runTool("unrtf", {"--text", path("Radio.RTF")})) {
        const QString words = QString::fromUtf8(*text).simplified();
        EXPECT_TRUE(words.contains("NVR parameters to merge Home Id")) << words.toStdString();
        EXPECT_FALSE(words.contains("Unused"));
    }
    const QByteArray image = fileBytes(path("Radio.PRJ"));

    // The project source stays the same; rewriting the NEF file it names is enough to turn the
    // next compile into a failure.
    nef("0x0900");
    EXPECT_FALSE(compile(source));
    EXPECT_TRUE(output.contains("Invalid location specified in NEF file")) << output.toStdString();
    EXPECT_EQ(fileBytes(path("Radio.PRJ")), image);
}

TEST_F(ProjectCompilerTest, TheLogHoldsItsSectionsInOrderWithBoldHeadings)
{
    if (!vextest::hasTool("unrtf"))
        GTEST_SKIP() << "unrtf is not installed";
    makeHex("flash.hex", 0x400);
    makeHex("eeprom.hex", 0x40);
    const QString source = writeSource("Logged", avrProject());
    ASSERT_TRUE(compile(source)) << output.toStdString();

    const auto text = vextest::runTool("unrtf", {"--text", path("Logged.RTF")});
    ASSERT_TRUE(text);
    const QStringList headings = {"Build Warnings",        "Header Information", "Target Programmer",
                                  "Target Device",         "Target Oscillator",  "SPI Settings",
                                  "Power Supply Settings:", "Pre-Program State Machine",
                                  "Pre-Erase Fuses",       "Erase Options",      "Post-Erase Fuses",
                                  "Flash Options",         "EEPROM Options",     "Pre-Lock Fuses",
                                  "Security Fuses",        "Retries",            "Flags",
                                  "Device Library Loaded"};
    // Each search starts at the previous heading, so one that comes too early counts as missing. A
    // missing heading leaves the position alone, and the rest are still judged. The line breaks
    // around the text demand a whole line, so "Flags" inside a sentence doesn't count.
    qsizetype at = 0;
    const QString plain = QString::fromUtf8(*text);
    for (const QString &heading : headings) {
        const qsizetype found = plain.indexOf("\n" + heading + "\n", at);
        EXPECT_GE(found, 0) << heading.toStdString();
        if (found >= 0)
            at = found;
    }
    // unrtf puts a tab's text on a line of its own.
    const QString words = plain.simplified();
    // The source says Unique Id=BOARD, yet the log is expected to show LOGGED, the base name of
    // the source in capitals.
    EXPECT_TRUE(words.contains("Unique Project ID: LOGGED")) << plain.toStdString();
    EXPECT_TRUE(words.contains("Flash File " + path("flash.hex"))) << plain.toStdString();

    const auto html = vextest::runTool("unrtf", {"--html", path("Logged.RTF")});
    ASSERT_TRUE(html);
    // Bold runs exactly the title and the headings.
    const QString marked = QString::fromUtf8(*html);
    QStringList boldRuns;
    // The lazy group stops at the first line break or closing tag, so "<b>Flags<br></b>" yields
    // "Flags". The option lets a run span newlines in the HTML.
    const QRegularExpression bold("<b>(.*?)(<br>|</b>)", QRegularExpression::DotMatchesEverythingOption);
    for (auto match = bold.globalMatch(marked); match.hasNext();) {
        const QString run = match.next().captured(1).trimmed();
        // Bold markup around nothing but blanks would otherwise shift the list and break the exact
        // comparison below.
        if (!run.isEmpty())
            boldRuns << run;
    }
    // Fatal, because the next lines index the first two runs.
    ASSERT_GE(boldRuns.size(), 2);
    EXPECT_TRUE(boldRuns[0].startsWith("Vextools Development Suite -"));
    EXPECT_TRUE(boldRuns[1].startsWith("Logfile for '"));
    // Comparing the whole remainder also catches bold text that is not a heading, which the
    // ordered search above would miss.
    EXPECT_EQ(boldRuns.mid(2), headings);
}

} // namespace
