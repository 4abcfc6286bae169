/*
 * Checks how the stored header, configuration and fuse blocks of a project become rows of display
 * text, and how a collection file becomes a list of projects to pick from. The row tests build an
 * image in memory, load it through TPRJReader, often patch the loaded blocks in place, and hand
 * the three blocks to ProjectRows. The selection tests write a collection of three projects to a
 * temporary folder and run TSelectProject on it. Patches must already be in the stored byte order,
 * as nothing converts them afterwards.
 */
#include "Common/files/PRJReader.h"
#include "Common/files/ZNCReader.h"
#include "Common/project/ProjectRows.h"
#include "Common/project/SelectProject.h"
#include "platform/DelphiFormat.h"
#include "platform/Notifier.h"
#include "support/PrjBuilder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstring>
#include <memory>

namespace {

using vextest::ProjectSpec;

// Masks over two separate flag words: this bit is tested in the first word, the three that follow
// in the second.
constexpr quint16 kDoNimboMode = 1u << 15;
constexpr quint16 kWaitForTargetTest = 1u << 10;
constexpr quint16 kStartStopHardware = 1u << 11;
constexpr quint16 kAutoStart = 1u << 13;

// The caller owns the reader, and the tests patch its blocks through the pointers it gives out.
// EXPECT is used because ASSERT cannot leave a function that returns a value; a failed load is
// reported and the reader is still returned.
std::unique_ptr<TPRJReader> readerOf(const ProjectSpec &spec)
{
    auto reader = std::make_unique<TPRJReader>();
    EXPECT_TRUE(reader->LoadFromBuffer(vextest::buildProject(spec), false, false));
    return reader;
}

// The reader must have loaded a project, as all three blocks are dereferenced. Tests call this
// again after each patch, so a row is made from the blocks as they stand then.
ProjectRows::Project projectOf(const TPRJReader &reader)
{
    return {*reader.GetHeader(), *reader.GetConfigImage(), *reader.GetFuseImage()};
}

// The order of the rules decides where flags overlap: auto-start together with wait-for-target is
// a target run, auto-start with start/stop hardware is remote control, and auto-start alone comes
// after both. Combinations that fit no rule, such as start/stop hardware alone, give an empty
// text.
TEST(ProjectRows, ProjectTypeFollowsTheFlagsFirstMatchWinning)
{
    struct Case {
        quint16 a, b;
        const char *text;
    };
    const Case cases[] = {
        {0, kWaitForTargetTest | kAutoStart, "Standalone - Target Run"},
        {0, 0, "Standalone - Keypad Control"},
        {0, kAutoStart | kStartStopHardware, "Standalone - Remote TTL Port I/O Control"},
        {0, kAutoStart, "Standalone - Autostart (Target Connect/Disconnect)"},
        {kDoNimboMode, 0, "PC Control - Project ends in Programming Mode"}, // as the wizard names it
        {kDoNimboMode, kAutoStart, ""},
        {0, kStartStopHardware, ""},
    };
    for (const Case &c : cases) {
        ProjectSpec spec;
        spec.programFlags0 = c.a;
        spec.programFlags1 = c.b;
        const auto reader = readerOf(spec);
        EXPECT_EQ(ProjectRows::ProjectTypeText(*reader->GetConfigImage()), c.text) << c.a << " " << c.b;
    }
}

TEST(ProjectRows, DetailsRowTexts)
{
    ProjectSpec spec;
    spec.uniqueId = "MOTOR_20170202";
    spec.built = QDateTime(QDate(2017, 2, 2), QTime(14, 30, 5));
    spec.programFlags1 = 1u << 14; // SFM_MODULE
    const auto reader = readerOf(spec);
    const QStringList row = ProjectRows::DetailsRow(4, projectOf(*reader), "ATmega328P");
    ASSERT_EQ(row.size(), 15);
    EXPECT_EQ(row[0], "4");
    EXPECT_EQ(row[1], "MOTOR_20170202");
    // The date text depends on the locale, so the expected value comes from the same formatter;
    // the next check makes sure the quoted word came through as a literal.
    EXPECT_EQ(row[3], platform::FormatDateTime("ddddd' at 't", *spec.built));
    EXPECT_TRUE(row[3].contains(" at "));
    EXPECT_EQ(row[4], "ATmega328P");
    EXPECT_EQ(row[9], "Yes");
    EXPECT_EQ(row[12], QString::number(reader->GetHeader()->ProjectSize));
    EXPECT_EQ(row[13], "Name");
}

TEST(ProjectRows, BuildDateOfZeroBytesIsNotKnownAndOfNonsenseEmpty)
{
    ZENO_HEADER header{};
    EXPECT_EQ(ProjectRows::BuildDateText(header), "Not known");
    std::memset(header.ProjectBuilt, 0xFF, sizeof header.ProjectBuilt); // a NaN
    EXPECT_EQ(ProjectRows::BuildDateText(header), "");
}

// Words are stored high byte first, while retries are plain bytes. 258 is 0x0102, so reading it
// without the swap would show 513, and 500 would become 62465.
TEST(ProjectRows, RetriesAndStateMachineReadTheStoredOrder)
{
    ProjectSpec spec;
    const auto reader = readerOf(spec);
    NEW_FUSE_IMAGE &fuses = *reader->GetFuseImage();
    fuses.Retries[0] = 3;
    fuses.Retries[1] = 10;
    fuses.Retries[2] = 255;
    NEW_CONFIG_IMAGE &config = *reader->GetConfigImage();
    config.SpiActivateDelay = qToBigEndian<quint16>(500);
    config.InitialSpiStatus = qToBigEndian<quint16>(0x1A2B);
    config.CycleDelay[3] = qToBigEndian<quint16>(258);
    config.OutputState[0] = qToBigEndian<quint16>(0xF);
    EXPECT_EQ(ProjectRows::RetriesRow(projectOf(*reader)), QStringList({"PROJECT", "3", "10", "255"}));
    const QStringList machine = ProjectRows::StateMachineRow(projectOf(*reader));
    EXPECT_EQ(machine, QStringList({"PROJECT", "500", "0x1A2B", "0", "0x000F", "0", "0x0000", "0", "0x0000", "258",
                                    "0x0000"}));
}

// The micro type picks the family, and families read their speed from different fields: the
// bootloader from Signature[4], AMS and XMEGA from SpiDelay, hardware SPI from the two Med delays.
// A code beyond the end of a list gives a dash rather than an error.
TEST(ProjectRows, SpeedRowTakesTheFirstMatchingFamilyAndEndsWithTheOscillator)
{
    constexpr quint16 kFastMode = 1u << 9;
    struct Case {
        const char *what;
        quint8 microType;
        qint32 programmer;
        quint16 flags0;
        quint8 dataDelay, spiDelay, medDataDelay, medSpiDelay, signature4, swd;
        quint16 oscillatorKHz; // 0: none set
        QStringList speed;     // the texts after the interface, oscillator last
    };
    // The same setting reads differently by programmer: DataDelay 10 in slow JTAG is 69 kHz for
    // programmer 0 and 139 kHz for 9. Software SPI takes its expected texts from GetSPIEstimate,
    // so that case checks only which delays are passed on.
    const Case cases[] = {
        {"bootloader 38400", 7, 9, 0, 0, 0, 0, 0, 4, 0, 0, {"38400", "-"}},
        {"bootloader code beyond the list", 8, 9, 0, 0, 0, 0, 0, 11, 0, 0, {"-", "-"}},
        {"AMS", 24, 9, 0, 0, 2, 0, 0, 0, 0, 0, {"UART (single-wire)", "-", "76.8 kHz", "-"}},
        {"AMS delay beyond the list", 24, 9, 0, 0, 11, 0, 0, 0, 0, 0, {"UART (single-wire)", "-", "-", "-"}},
        {"XMEGA PDI", 20, 9, 0, 0, 3, 0, 0, 0, 0, 0, {"XMEGA PDI", "-", "230.4 kHz", "-"}},
        {"JTAG fast, Kodo1A", 9, 0, kFastMode, 0, 0, 0, 0, 0, 0, 0, {"Fast JTAG", "-", "633 kHz", "-"}},
        {"SWD fast, Tindle", 9, 9, kFastMode, 0, 0, 0, 0, 0, 2, 0, {"Fast SWD", "-", "1,266 kHz", "-"}},
        {"JTAG fast, Zeno3 MK1", 9, 1, kFastMode, 0, 0, 0, 0, 0, 0, 0, {"Fast JTAG", "-", "N/A", "-"}},
        {"JTAG slow, Kodo1A", 9, 0, 0, 10, 0, 0, 0, 0, 0, 0, {"Slow JTAG", "69 kHz", "-", "-"}},
        {"JTAG slow, Tindle (halved constants)", 9, 9, 0, 10, 0, 0, 0, 0, 0, 8000,
         {"Slow JTAG", "139 kHz", "-", "8.0 MHz"}},
        {"SPI hardware", 0, 9, kFastMode, 0, 0, 2, 3, 0, 0, 0, {"Hardware SPI", "1.8432 MHz", "921.6 KHz", "-"}},
        {"SPI software", 0, 9, 0, 4, 6, 1, 2, 0, 0, 0,
         {"Software SPI", GetSPIEstimate(9, 4, 6), GetSPIEstimate(9, 1, 2), "-"}},
        {"I2C", 10, 9, 0, 0, 0, 0, 0, 0, 0, 0, {"Variable I2C", "-"}},
    };
    for (const Case &c : cases) {
        ProjectSpec spec;
        spec.microType = c.microType;
        spec.programmer = c.programmer;
        spec.programFlags0 = c.flags0;
        const auto reader = readerOf(spec);
        NEW_CONFIG_IMAGE &config = *reader->GetConfigImage();
        config.DataDelay = c.dataDelay;
        config.SpiDelay = c.spiDelay;
        config.MedDataDelay = c.medDataDelay;
        config.MedSpiDelay = c.medSpiDelay;
        config.Signature[4] = c.signature4;
        // The oscillator bytes are written by offset, so these numbers must follow any change to
        // the layout of NEW_CONFIG_IMAGE. Byte 105 says whether an oscillator value is set;
        // without it the row ends in a dash.
        auto *bytes = reinterpret_cast<quint8 *>(&config);
        bytes[105] = c.oscillatorKHz ? 1 : 0;
        // Low byte first, unlike the words swapped elsewhere: 8000 is 0x1F40, stored as 0x40 and
        // then 0x1F.
        bytes[132] = quint8(c.oscillatorKHz);
        bytes[133] = quint8(c.oscillatorKHz >> 8);
        reader->GetHeader()->SWD = c.swd;
        reader->GetHeader()->TargetPod = 0;
        const QStringList row = ProjectRows::SpeedRow(projectOf(*reader), "Device");
        EXPECT_EQ(row, QStringList({"PROJECT", "Device", GetTargetProgrammerInterface(0)}) + c.speed) << c.what;
    }
}

TEST(ProjectRows, FilesFusesSecurityAndSigmaPages)
{
    const auto reader = readerOf(ProjectSpec{});
    ZENO_HEADER &header = *reader->GetHeader();
    // Clearing first supplies the terminator, as only the four letters are copied.
    std::memset(header.FlashFile, 0, sizeof header.FlashFile);
    std::memset(header.EepromFile, 0, sizeof header.EepromFile);
    std::memcpy(header.FlashFile, "None", 4);
    std::memcpy(header.EepromFile, "None", 4);
    NEW_CONFIG_IMAGE &config = *reader->GetConfigImage();
    config.ProgramFlags[1] = qToBigEndian<quint16>((1u << 1) | (1u << 2) | (1u << 7)); // pre-erase program, verify; lock program
    const QStringList files = ProjectRows::FilesRow(projectOf(*reader));
    ASSERT_EQ(files.size(), 21);
    EXPECT_EQ(files[5], "None");
    EXPECT_EQ(files.mid(6, 4), QStringList({"-", "-", "-", "-"}));
    EXPECT_EQ(files[12], "None");
    EXPECT_EQ(files.mid(13, 4), QStringList({"-", "-", "-", "-"}));

    // Bits set but all entries zero: the operation and an empty value list.
    EXPECT_EQ(ProjectRows::FusesRow(projectOf(*reader)),
              QStringList({"PROJECT", "Program, Verify", "", "None", "-", "None", "-"}));
    reader->GetFuseImage()->LockBytes2[3] = 0xC0;
    EXPECT_EQ(ProjectRows::SecurityRow(projectOf(*reader)), QStringList({"PROJECT", "Program", "0xC0"}));

    // A Sigma image of 511 pages has no Sigma values.
    std::memcpy(header.FlashFile, "flash.hex", 10);
    // End minus start is the page count: 511 gives seven dashes without any page data, so a null
    // buffer will do here.
    config.FlashProgStart = 0;
    config.FlashProgEnd = qToBigEndian<quint16>(511);
    EXPECT_EQ(ProjectRows::SigmaRow(projectOf(*reader), nullptr, 0),
              QStringList({"PROJECT", "flash.hex", "-", "-", "-", "-", "-", "-", "-"}));
    // 512 pages announced but fewer held: nothing is read beyond them.
    config.FlashProgEnd = qToBigEndian<quint16>(512);
    // Two framed pages of 259 bytes stand against 512 announced, so the row stops after the file
    // name.
    const QByteArray few(2 * 259, '\0');
    EXPECT_EQ(ProjectRows::SigmaRow(projectOf(*reader), reinterpret_cast<const quint8 *>(few.constData()), 2),
              QStringList({"PROJECT", "flash.hex"}));
}

// Holds a collection of three projects in the order KEYPAD, MOTOR, PUMP, and the tests rely on
// these row numbers. Only MOTOR gets a source file beside the collection.
class SelectProjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        notifier = std::make_unique<platform::ScopedNotifier>(messages);
        collectionFile = dir.filePath("Line.ZNC");
        TZNCReader collection;
        // The file does not exist yet; loading it succeeds and leaves an empty collection to fill.
        ASSERT_TRUE(collection.LoadFromFile(collectionFile, false));
        addProject(collection, "KEYPAD_1", 0, 0);
        addProject(collection, "MOTOR_20170202", kDoNimboMode, kWaitForTargetTest);
        addProject(collection, "PUMP_2", 0, 0);
        ASSERT_TRUE(collection.SaveToFile(collectionFile));
        vextest::writeFile(dir.filePath("MOTOR.ZENO"), "[Target]\r\nDevice Name=ATtiny85\r\n");
    }

    // MOTOR_20170202 is written as MOTOR.PRJ. A failed ASSERT leaves only this helper, so SetUp
    // would go on to the next project.
    void addProject(TZNCReader &collection, const QByteArray &id, quint16 a, quint16 b)
    {
        ProjectSpec spec;
        spec.uniqueId = id;
        spec.programFlags0 = a;
        spec.programFlags1 = b;
        // A collection names a project's file after the first word of its id.
        const QString file = dir.filePath(QString::fromLatin1(id.split('_').first()) + ".PRJ");
        vextest::writeFile(file, vextest::buildProject(spec));
        int index = -1;
        ASSERT_TRUE(collection.AddProjectToCollection(file, index, true));
    }

    QTemporaryDir dir;
    platform::TestNotifier messages;
    // Declared after messages so that it is destroyed first, while the notifier it was given still
    // exists.
    std::unique_ptr<platform::ScopedNotifier> notifier;
    QString collectionFile;
};

TEST_F(SelectProjectTest, RowsCarryPathDeviceStatusAndProgrammingMode)
{
    TSelectProject select;
    select.GetProjects(collectionFile);
    ASSERT_EQ(select.Rows().size(), 3);
    const TSelectProject::Row &motor = select.Rows()[1];
    ASSERT_EQ(motor.texts.size(), TSelectProject::Columns().size());
    EXPECT_EQ(motor.texts[4], "ATtiny85");
    EXPECT_EQ(motor.texts[TSelectProject::PathColumn].toStdString(), QDir(dir.path()).filePath("MOTOR.ZENO").toStdString());
    EXPECT_EQ(motor.status, ProjectRows::StatusFound);
    EXPECT_TRUE(motor.targetRun);
    // DO_NIMBO_MODE set is a project that ends in programming mode.
    EXPECT_EQ(motor.texts[TSelectProject::ProgrammingModeColumn], "Yes");
    EXPECT_EQ(select.Rows()[0].texts[TSelectProject::ProgrammingModeColumn], "No");
    EXPECT_EQ(select.Rows()[0].texts[4], "");
    EXPECT_EQ(select.Rows()[0].status, ProjectRows::StatusMissing);

    const TSelectProject::Choice choice = TSelectProject::ChoiceOf(motor);
    EXPECT_EQ(choice.uniqueId, "MOTOR_20170202");
    EXPECT_EQ(choice.folder, QDir(dir.path()).path() + "/");
    EXPECT_TRUE(choice.endsInProgrammingMode);
}

// An id is matched on the part before the underscore, and case counts: MOTOR_20160101 finds
// MOTOR_20170202, motor_20160101 finds nothing, and no match gives -1.
TEST_F(SelectProjectTest, PreselectionByFirstWordAndTargetRunRule)
{
    TSelectProject select;
    select.GetProjects(collectionFile);
    EXPECT_EQ(select.SelectProject("MOTOR_20160101"), 1);
    EXPECT_EQ(select.SelectProject("motor_20160101"), -1);
    EXPECT_EQ(select.SelectProject("PUMP"), 2);
    EXPECT_EQ(select.SelectProject("VALVE_1"), -1);

    const TSelectProject::Row &keypad = select.Rows()[0];
    const TSelectProject::Row &run = select.Rows()[1];
    // A refusal needs three things at once: a target run is asked for, the project is not one, and
    // the last argument is false. An empty text means the choice is accepted.
    EXPECT_TRUE(TSelectProject::Refusal(keypad, true, false).startsWith("This project cannot be selected as a Target Run"));
    EXPECT_EQ(TSelectProject::Refusal(keypad, true, true), "");
    EXPECT_EQ(TSelectProject::Refusal(keypad, false, false), "");
    EXPECT_EQ(TSelectProject::Refusal(run, true, false), "");
}

TEST_F(SelectProjectTest, ACollectionThatDoesNotLoadGivesNoRows)
{
    vextest::writeFile(dir.filePath("Broken.ZNC"), QByteArray(300, '\x01'));
    TSelectProject select;
    select.GetProjects(dir.filePath("Broken.ZNC"));
    EXPECT_TRUE(select.Rows().isEmpty());
}

TEST(SelectProjectChoice, SignatureTextThatIsNoNumberGivesZero)
{
    TSelectProject::Row row;
    // ChoiceOf reads the texts by column number, so the row needs its full width even where only
    // one text matters.
    row.texts = QStringList(TSelectProject::Columns().size(), QString());
    row.texts[TSelectProject::SignatureColumn] = "0x1E950F";
    EXPECT_EQ(TSelectProject::ChoiceOf(row).signature, 0x1E950Fu);
    row.texts[TSelectProject::SignatureColumn] = "N/A";
    EXPECT_EQ(TSelectProject::ChoiceOf(row).signature, 0u);
}

} // namespace
