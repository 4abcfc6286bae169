// Global settings, the settings the simulated programmer keeps in its EEPROM,
// its node address and flash page mode, and the NVR work-file names.
#include "Common/engine/ProgrammerOnSim.h"

#include "platform/VXInifiles.h"
#include "platform/RegIniFile.h"

#include <QDir>
#include <QFileInfo>

using namespace programmertest;

namespace {

// Checks the settings a programmer keeps for itself and those the engine reads on the computer.
// For EEPROM values, node address and page mode, a test calls the engine, then compares the bytes
// of the last request with what the simulated node holds, so a wrong address or byte order shows
// on either side. lastData needs at least one such request to have arrived, as it takes the last
// element of the list. Global settings and NVR file names involve no programmer and are checked
// against files in the sandbox.
class ProgrammerSettingsTest : public ProgrammerOnSim {
protected:
    QByteArray lastData(quint8 command) const { return requestsOf(0, command).last().data; }
};

} // namespace

TEST_F(ProgrammerSettingsTest, KeypadLockReadsOnlyFFAsLocked)
{
    for (const auto &[stored, locked] : {std::pair{0xFF, true}, std::pair{0xAA, false}, std::pair{0x00, false}}) {
        // 0xFF reads as locked. 0xAA, the value that unlocking writes, and 0x00 both read as
        // unlocked.
        sim.setEeprom(0, 0x000E, bytes({stored}));
        // Starts as the opposite of the expected value, so a call that sets nothing fails.
        bool isLocked = !locked;
        ASSERT_TRUE(engine.GetLockKeyPad(0, isLocked));
        EXPECT_EQ(isLocked, locked) << stored;
    }
    // A read request is the address, high byte first, and the number of bytes. A write request has
    // the data in place of that number.
    EXPECT_EQ(lastData(EEPROM_READ), bytes({0x00, 0x0E, 0x01}));

    ASSERT_TRUE(engine.SetLockKeyPad(0, false));
    EXPECT_EQ(lastData(EEPROM_WRITE), bytes({0x00, 0x0E, 0xAA}));
    ASSERT_TRUE(engine.SetLockKeyPad(0, true));
    EXPECT_EQ(sim.eeprom(0, 0x000E, 1), bytes({0xFF}));
}

TEST_F(ProgrammerSettingsTest, MultiplexerOptionsAndGlobalOverrideWord)
{
    ASSERT_TRUE(engine.SetMUXOptions(0, 0x5A));
    EXPECT_EQ(lastData(EEPROM_WRITE), bytes({0x01, 0x60, 0x5A}));
    quint8 options = 0;
    ASSERT_TRUE(engine.GetMUXOptions(0, options));
    EXPECT_EQ(options, 0x5A);
    EXPECT_EQ(lastData(EEPROM_READ), bytes({0x01, 0x60, 0x01}));

    // The word is stored high byte first, so 12 34 reads as 0x1234.
    sim.setEeprom(0, 0x0690, bytes({0x12, 0x34}));
    quint16 word = 0;
    ASSERT_TRUE(engine.ReadGlobalOverrides(0, word));
    EXPECT_EQ(word, 0x1234);
    EXPECT_EQ(lastData(EEPROM_READ), bytes({0x06, 0x90, 0x02}));

    QString message;
    // A value below 0x0100 shows that the high byte is sent even when it is zero.
    ASSERT_TRUE(engine.WriteGlobalOverrides(0, 0x0012, message));
    EXPECT_EQ(lastData(EEPROM_WRITE), bytes({0x06, 0x90, 0x00, 0x12}));
    EXPECT_EQ(sim.eeprom(0, 0x0690, 2), bytes({0x00, 0x12}));
    EXPECT_EQ(message, QStringLiteral("Written Global Override successfully"));

    attach(1, 5);
    EXPECT_FALSE(engine.WriteGlobalOverrides(1, 0x1234, message));
    EXPECT_EQ(message, QStringLiteral("ERROR - Communication Timeout"));
    EXPECT_FALSE(engine.ReadGlobalOverrides(1, word));
    // The failed read leaves the word from the earlier successful one in place.
    EXPECT_EQ(word, 0x1234);
}

TEST_F(ProgrammerSettingsTest, NodeAddressTravelsAsItsCharacter)
{
    // The address is sent as a hexadecimal digit in text: 5 goes out as '5' and 10 as 'A'.
    ASSERT_TRUE(engine.StoreGID(0, 5));
    EXPECT_EQ(lastData(STORE_GID), QByteArray("5"));
    EXPECT_EQ(sim.address(0), '5');

    // The node now answers at its new address, so the panel has to follow before the next request
    // can reach it.
    kelvo[0].SetAddressNode(5);
    ASSERT_TRUE(engine.StoreGID(0, 10));
    EXPECT_EQ(lastData(STORE_GID), QByteArray("A"));
    EXPECT_EQ(sim.address(0), 'A');

    kelvo[0].SetAddressNode(10);
    // The reply carries 0x36, the character '6', although '5' was asked for, so the change must
    // not count as done.
    sim.setReply(0, STORE_GID, bytes({0x06, 0x36}));
    EXPECT_FALSE(engine.StoreGID(0, 5));
}

TEST_F(ProgrammerSettingsTest, PageModeQueryAndChange)
{
    struct Case {
        QByteArray reply;
        bool supported;
        bool mode256;
    };
    // After the leading 06, the bytes 55 AA mean 264-byte pages and AA 55 mean 256. A bare 06
    // counts as 256, and a leading 15 means that page modes are not supported.
    const Case cases[] = {{bytes({0x06, 0x55, 0xAA}), true, false},
                          {bytes({0x06, 0xAA, 0x55}), true, true},
                          {bytes({0x06}), true, true},
                          {bytes({0x15, 0x55, 0xAA}), false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.toHex().toStdString());
        sim.setReply(0, SET_PROGRAMMER_PAGE_MODE, c.reply);
        bool supported = !c.supported;
        bool mode256 = false; // left as it was when not supported
        ASSERT_TRUE(engine.GetProgrammerPageMode(0, supported, mode256));
        EXPECT_EQ(supported, c.supported);
        EXPECT_EQ(mode256, c.mode256);
        // The query must leave the link's number of attempts as SetUp set it.
        EXPECT_EQ(engine.Coms().Attempts(), 2);
        // A programmer without page modes counts as using 256-byte pages, so the last case gives
        // true although mode256 stayed false.
        EXPECT_EQ(engine.IsInternalFlashPageMode256(0), !c.supported || c.mode256);
    }
    EXPECT_TRUE(lastData(SET_PROGRAMMER_PAGE_MODE).isEmpty());

    // A programmer with page modes of its own, on channel 2.
    sim.addNode(1);
    attach(2, 1);
    ASSERT_TRUE(engine.SetProgrammerPageMode(2, false));
    // Setting uses the opposite byte order to the query's reply: AA 55 selects 264-byte pages
    // here, while in a reply it reports 256.
    EXPECT_EQ(requestsOf(1, SET_PROGRAMMER_PAGE_MODE).last().data, bytes({0xAA, 0x55}));
    EXPECT_TRUE(sim.pageMode264(1));
    EXPECT_FALSE(engine.IsInternalFlashPageMode256(2));
    ASSERT_TRUE(engine.SetProgrammerPageMode(2, true));
    EXPECT_FALSE(sim.pageMode264(1));
    EXPECT_FALSE(engine.SetProgrammerPageMode(0, true)); // node 0 still answers 15 55 AA

    attach(1, 5);
    bool supported = false;
    bool mode256 = false;
    EXPECT_FALSE(engine.GetProgrammerPageMode(1, supported, mode256));
    // Even when the query itself fails for lack of an answer, the result falls back to 256.
    EXPECT_TRUE(engine.IsInternalFlashPageMode256(1));
}

TEST_F(ProgrammerSettingsTest, GlobalSettingsComeFromTheIniFileWhenOneIsGiven)
{
    platform::TRegIniFile tools(QStringLiteral("Software\\Vextron\\Tools"));
    ASSERT_TRUE(tools.WriteString(QStringLiteral("Printer"), QStringLiteral("Port"), QStringLiteral("LPT2")));
    ASSERT_TRUE(tools.WriteInteger(QStringLiteral("Printer"), QStringLiteral("Copies"), 3));
    EXPECT_EQ(engine.ReadGlobalString(QStringLiteral("Printer"), QStringLiteral("Port"), QString()), QStringLiteral("LPT2"));
    EXPECT_EQ(engine.ReadGlobalInteger(QStringLiteral("Printer"), QStringLiteral("Copies"), 1), 3);
    EXPECT_EQ(engine.ReadGlobalInteger(QStringLiteral("Printer"), QStringLiteral("Missing"), 7), 7);

    const QString path = vextest::sandboxRoot() + QStringLiteral("/global.ini");
    vextest::writeFile(path, "[Printer]\r\nCopies=5\r\n[Location]\r\nRegistry=0\r\n");
    TVXIniFile global(path);
    engine.SetGlobalDataInifile(&global);
    EXPECT_EQ(engine.ReadGlobalInteger(QStringLiteral("Printer"), QStringLiteral("Copies"), 1), 5);
    // With an ini file set, a missing entry gives the caller's default and not the LPT2 stored in
    // the general settings, so the two sources are never mixed.
    EXPECT_EQ(engine.ReadGlobalString(QStringLiteral("Printer"), QStringLiteral("Port"), QStringLiteral("none")),
              QStringLiteral("none"));
    // Follows from Registry=0 in the [Location] section of the file.
    EXPECT_FALSE(engine.IncrementalFromRegistry);
    // The engine belongs to the fixture and outlives the local ini object, so the pointer is taken
    // back before that object is destroyed.
    engine.SetGlobalDataInifile(nullptr);
}

TEST_F(ProgrammerSettingsTest, NVRNamesAreChannelFilesInTheScriptsTempFolder)
{
    engine.ScriptPath = vextest::sandboxRoot() + QStringLiteral("/S");
    kelvo[0].SetId(12);
    const QString temp = engine.ScriptPath + QStringLiteral("/temp/");
    EXPECT_EQ(engine.ExpandNVRFileName(0, QStringLiteral("%NVR%")), temp + QStringLiteral("NVR_ID12_CH0.tmp"));
    EXPECT_EQ(engine.ExpandNVRFileName(0, QStringLiteral("%NVR_TEMP%")), temp + QStringLiteral("NVR_TEMP_ID12_CH0.tmp"));
    EXPECT_EQ(engine.ExpandNVRFileName(0, QStringLiteral("%NVR_FINAL%")), temp + QStringLiteral("NVR_FINAL_ID12_CH0.tmp"));
    attach(1, 1);
    // The same id on both channels leaves the channel number as the one thing that keeps their
    // files apart.
    kelvo[1].SetId(12);
    EXPECT_EQ(engine.ExpandNVRFileName(1, QStringLiteral("%NVR%")), temp + QStringLiteral("NVR_ID12_CH1.tmp"));
    // Nothing in the test creates this folder; expanding the names did.
    EXPECT_TRUE(QFileInfo(temp).isDir());
    // The placeholder must be the whole name in the exact letter case. A different case, a prefix
    // or a trailing space leaves the text as it is.
    for (const char *unchanged : {"%nvr_temp%", "x%NVR%", "%NVR% ", "data.nvr"})
        EXPECT_EQ(engine.ExpandNVRFileName(0, QLatin1String(unchanged)), QLatin1String(unchanged));

    // A folder that cannot be made leaves a name relative to the working folder.
    vextest::writeFile(vextest::sandboxRoot() + QStringLiteral("/blocked"), "x");
    // This path is an ordinary file, so no temp folder can be created beneath it.
    engine.ScriptPath = vextest::sandboxRoot() + QStringLiteral("/blocked");
    EXPECT_EQ(engine.GetTempSubdirectory(), QString());
    EXPECT_EQ(engine.ExpandNVRFileName(0, QStringLiteral("%NVR%")), QStringLiteral("NVR_ID12_CH0.tmp"));
}
