// The script language's keyword table, checked row by row against the
// language's own table: every keyword, its code and its broadcast flags, and
// that the dispatcher takes each code somewhere.
#include "Common/engine/ZenoScript.h"

#include <gtest/gtest.h>

#include <QSet>

#include <vector>

namespace {

// Three states, because the parser writes the broadcast flags for some keywords and leaves the
// caller's values alone for the others. Untouched stands for that second case, which a plain bool
// could not express.
enum class Flag { Untouched, No, Yes };

// One expected row. Both flags default to Untouched, so a row names them only where the parser
// must set them, as CRC does with Yes and No.
struct KeywordRow {
    const char *keyword;
    TScriptCommand code;
    Flag canBroadcast = Flag::Untouched;
    Flag checkAfterBroadcast = Flag::Untouched;
};

constexpr Flag Yes = Flag::Yes;
constexpr Flag No = Flag::No;

// In the order of comparison.
const std::vector<KeywordRow> &languageTable()
{
    // Built on the first call and shared afterwards. The position of a row matters, because the
    // table test compares by index: a new keyword must go in at the same place as in the engine's
    // table. Codes do not follow that order; WAIT with 4001 stands before DELAY with 4000. They
    // are written as numbers, so a changed constant in the engine shows up as a mismatch.
    static const std::vector<KeywordRow> rows = {
        {"WAIT", 4001},
        {"DELAY", 4000},
        {"SCANBARCODE", 4002},
        {"GETUNIQUEID", 4003},
        {"SHOWMESSAGE", 4004},
        {"MANUALTEST", 4083},
        {"LABEL", 4005},
        {"PUTREADBUFFER", 4007},
        {"SUCCESS", 4008},
        {"GENERATEREPORT", 4125},
        {"CHECKFILEEXISTS", 4126},
        {"CHECKMUXCHANNEL", 4124},
        {"LOGTODB", 4009},
        {"STARTSCRIPTTIMER", 4010},
        {"STOPSCRIPTTIMER", 4011},
        {"CRC", 4012, Yes, No},
        {"VALIDATE", 4013},
        {"MANUALCONNECT", 4014},
        {"SETMAINTABLE", 4015},
        {"SETFLASHALIGN", 4016},
        {"SETEEPROMALIGN", 4066},
        {"SETTARGETDEVICE", 4017},
        {"CONNECTIONTYPE", 4067},
        {"DISCONNECTIONTYPE", 4068},
        {"READAGC", 4069},
        {"INCREMENTREPOSITORY", 4070},
        {"ZEBRAPRINT", 4072},
        {"GETSERIALNUMBER", 4073},
        {"GETPROGRAMMERSERIALNUMBER", 4084},
        {"GETPROGRAMMERFIRMWAREVERSION", 4085},
        {"GETPROJECTLISTFROMPROGRAMMER", 4086},
        {"CHECKSERIALNUMBERISUNIQUE", 4087},
        {"CALCSIGMANVRCHECKSUM", 4088},
        {"CHECKSERIALNUMBER", 4074},
        {"RUNEXE", 4075},
        {"SCRIPTTITLE", 4076},
        {"ONERRORNOTE", 4077},
        {"ONERRORPRINTOPTIONS", 4078},
        {"WAITDB", 4018},
        {"SETDB", 3419},
        {"SWAPFLASHBYTES", 4020},
        {"SWAPEEPROMBYTES", 4065},
        {"INSERTSCRIPT", 4021},
        {"PUTINNIMBMODE", 4022},
        {"CANPOWERTARGET", 4023},
        {"CANGOWAITDISCONNECT", 4024},
        {"CHECKSIGNATURE", 4025},
        {"LOGAUTODIAGNOSTICS", 4026},
        {"READFLASHCHECKSUM", 4027},
        {"VALIDATEFLASHCHECKSUM", 4028},
        {"READEEPROMCHECKSUM", 4029},
        {"VALIDATEEEPROMCHECKSUM", 4030},
        {"NIMBFUSEVERIFY", 4031},
        {"NIMBPREERASEFUSEVERIFY", 4047},
        {"NIMBPOSTERASEFUSEVERIFY", 4048},
        {"CHECKJTAGID", 4049},
        {"VALIDATEDBVERSION", 4032},
        {"SETBASEPROJECT", 4033},
        {"FLUSHDB", 4034},
        {"VDSFLASHVERIFY", 4036},
        {"VDSEEPROMVERIFY", 4037},
        {"TARGETAUTOPROGBYSIG", 4038},
        {"READTARGETSENSEVOLTAGE", 4039},
        {"SETPROGPROJECTBYSIG", 4040},
        {"SETPROGPROJECT", 4041},
        {"GETHOMEID", 4042},
        {"SETHOMEID", 4043},
        {"WRITEOSCALBYTE", 4044},
        {"DISPLAYSIGNATURE", 4046},
        {"NIMBLOCKVERIFY", 4050},
        {"VERIFYREADDBVALUES", 4053},
        {"RESETZENO", 0, No, Yes},
        {"GETSYSTEMSTATUS", 1},
        {"CLEARCOMMSERRORS", 2},
        {"RESETERRORS", 3},
        {"LOADCONFIG", 4, Yes, Yes},
        {"READ_CONFIG", 4119},
        {"PAGEWRITE", 5},
        {"PAGEREAD", 6},
        {"EEPROMWRITE", 7},
        {"EEPROMREAD", 8},
        {"FLASHTEST", 9, Yes, No},
        {"TARGETIOREAD", 10},
        {"TARGETIOWRITE", 11},
        {"TARGETON", 12, Yes, No},
        {"TARGETSENSE", 13},
        {"TARGETINITSPI", 14},
        {"PRETARGETERASE", 15},
        {"TARGETERASE", 16},
        {"TARGETBLANKCHK", 17},
        {"TARGETPROG", 18},
        {"TARGETFUSE", 19},
        {"TARGETLOCK", 20},
        {"TARGETAUTOPROG", 21, Yes, No},
        {"TARGETRUN", 4079, Yes, No},
        {"PROMPTFORCOLLECTION", 4080},
        {"PROMPTFORPROJECT", 4081},
        {"SCANJIGSWITCH", 4082},
        {"COMMSPASSTHROUGHINIT", 22},
        {"COMMSPASSTHROUGHWRITE", 23},
        {"COMMSPASSTHROUGHREAD", 24},
        {"COMMSPASSTHROUGHEND", 25},
        {"TIMEELAPSED", 26},
        {"TIMERESET", 27},
        {"SUPPLYCURRENT", 28},
        {"VERSION", 29},
        {"NIMBFLASHWRITE", 30},
        {"WRITEDATATOFILE", 4089},
        {"READDATAFROMFILE", 4108},
        {"UPDATEAUTOPROGRAMPROJECT", 4109},
        {"PROMPTFORNVRFILE", 4110},
        {"PROMPTFORFILE", 4116},
        {"PROMPTBARCODE", 4117},
        {"PROMPTFORREPOSITORY", 4118},
        {"SUCCESSMESSAGE", 4111},
        {"DISPLAYPARAMETER", 4120},
        {"NIMBFLASHREAD", 31},
        {"WRITETARGETRAM", 83},
        {"READTARGETRAM", 84},
        {"NIMBEEPROMWRITE", 32},
        {"NIMBEEPROMREAD", 33},
        {"NIMBSETADDRESS", 34},
        {"NIMBFUSEREAD", 35},
        {"NIMBFUSEWRITE", 36},
        {"NIMBLOCKREAD", 37},
        {"NIMBLOCKWRITE", 38},
        {"NIMBISPINIT", 39},
        {"NIMBSIGNATUREREAD", 40},
        {"NIMBFLASHCHECKSUM", 41},
        {"NIMBEEPROMCHECKSUM", 42},
        {"NIMBREADADDRESS", 43},
        {"NIMBPREPROGRAMINGMODE", 44},
        {"NIMBOSCALREAD", 45},
        {"GONIMBOMODE", 46, Yes, No},
        {"TESTEXTFLASH", 47},
        {"READDIAGNOSTICS", 48},
        {"READTOPFLASH", 49},
        {"GOWAITDISCONNECT", 51},
        {"READA2DVALUE", 52},
        {"NIMBPOLLEDEEPROMWRITE", 53},
        {"NIMBPOLLEDFLASHWRITE", 54},
        {"TESTMODEEEPROMWRITE", 55},
        {"FORCEGOWAITDISCONNECT", 56},
        {"DIRECTSPIIO", 57},
        {"REBOOTME", 58},
        {"GOIMMEDIATEPROG", 59},
        {"GOIMMEDIATEPROGBYSIG", 4045},
        {"GOAUTOINIT", 60},
        {"SETCONFIGOVERRIDE", 4054},
        {"NIMBREADPAGELOCKBITS", 73},
        {"MEASUREVOLTAGE", 4055},
        {"MEASURECURRENT", 4056},
        {"DISPLAYNOTES", 4057},
        {"SETDISPLAYNOTE", 4058},
        {"FORCERESET", 4059},
        {"BROADCASTCONTROL", 78},
        {"SETPROGRAMMERPAGEMODE", 81},
        {"READAMSCORDIC", 82},
        {"SET_MUX", 4060},
        {"SETNEXTMUXCHANNEL", 4062},
        {"SETMUXCHANNEL", 4112},
        {"AUTOMUX", 4127},
        {"CHECKCOMPORTISVEXTRONUSBDRIVER", 4128},
        {"GENERATES2KEYPAIR", 4129},
        {"SETMUXCHANNELMESSAGE", 4113},
        {"SETFIELDID", 4114},
        {"SKIPBLANKPAGEWRITE", 4115},
        {"SIGNATUREMASK", 4061},
        {"NIMBAMSREAD", 4063},
        {"NIMBAMSWRITE", 4064},
        {"ONERRORSCRIPT", 4090},
        {"ERASEFLASHSECTOR", 4091},
        {"PROJECTDESCRIPTIONS", 4092},
        {"SETCHANNELNAME", 4093},
        {"CHECKPROGTYPE", 4094},
        {"STARTRETRYSECTION", 4095},
        {"ENDRETRYSECTION", 4096},
        {"STARTTESTSECTION", 4121},
        {"ENDTESTSECTION", 4122},
        {"SHOWINSTRUCTIONS", 4123},
        {"SETCOMPORT", 4097},
        {"TVCCPOWERSUPPLYCALIBRATIONCHECK", 4098},
        {"TVPPPOWERSUPPLYCALIBRATIONCHECK", 4099},
        {"BOOTLOADERVERSIONCHECK", 4100},
        {"DUPLICATEFILE", 4101},
        {"CHECKPROJECTINPROGRAMMER", 4103},
        {"DECODESIGMAFILE", 4104},
        {"CHECKUPDATEDATABASE", 4105},
        {"SECTIONCONDITION", 4106},
        {"COMMANDCONDITION", 4107},
    };
    return rows;
}

// Gives the value a flag must have after parsing. With preset true, Untouched yields true, Yes
// yields true and No yields false; with preset false, Yes alone yields true.
bool expectedFlag(Flag flag, bool preset)
{
    return flag == Flag::Untouched ? preset : flag == Flag::Yes;
}

// Collects the parser's return value and its three output parameters, so that a test can look at
// them side by side.
struct Parsed {
    bool found = false;
    // No row uses a negative code, so -7 still being there after the call proves that the parser
    // did not write one.
    TScriptCommand code = -7;
    bool canBroadcast = false;
    bool checkAfterBroadcast = false;
};

// Sets both flags to the preset before the call, since the parser takes them by reference and may
// leave them as they are. The first argument stays empty unless a test needs it, as WAIT does.
Parsed parse(const QString &keyword, const QString &firstArgument = QString(), bool preset = false)
{
    Parsed parsed;
    parsed.canBroadcast = preset;
    parsed.checkAfterBroadcast = preset;
    parsed.found = TZenoScript::ParseCommand(keyword, firstArgument, parsed.code, parsed.canBroadcast,
                                             parsed.checkAfterBroadcast);
    return parsed;
}

} // namespace

TEST(ZenoScriptKeywords, EveryKeywordYieldsItsCodeAndFlagsInTableOrder)
{
    const auto engineTable = TZenoScript::KeywordTable();
    // Equal sizes are required before the loop, which indexes both tables with the same i.
    ASSERT_EQ(engineTable.size(), languageTable().size());
    for (size_t i = 0; i < languageTable().size(); ++i) {
        const KeywordRow &row = languageTable()[i];
        SCOPED_TRACE(row.keyword);
        // Compares the text; the two tables hold different pointers for the same keyword.
        EXPECT_STREQ(engineTable[i].keyword, row.keyword);
        // One preset is not enough. Starting from false, No and Untouched look the same; starting
        // from true, Yes and Untouched do. Running both separates the three cases.
        for (bool preset : {false, true}) {
            // WAIT is parsed without an argument here, so its flags stay untouched; the arguments
            // that change them have a test of their own.
            const Parsed parsed = parse(QString::fromLatin1(row.keyword), QString(), preset);
            EXPECT_TRUE(parsed.found);
            EXPECT_EQ(parsed.code, row.code);
            EXPECT_EQ(parsed.canBroadcast, expectedFlag(row.canBroadcast, preset));
            EXPECT_EQ(parsed.checkAfterBroadcast, expectedFlag(row.checkAfterBroadcast, preset));
        }
    }
}

// Guards against two keywords sharing a code and against a code being dropped or added unnoticed.
// A new keyword outside the ranges below has to be entered here too.
TEST(ZenoScriptKeywords, CodesAreUniqueAndCoverTheLanguagesRanges)
{
    QSet<TScriptCommand> codes;
    for (const KeywordRow &row : languageTable())
        codes.insert(row.code);
    // A set keeps one copy of a repeated code, so any duplicate makes it smaller than the table.
    EXPECT_EQ(codes.size(), qsizetype(languageTable().size()));
    // The expected set adds up to 190 codes: 60 from the low range, these 6, SETDB, and 123 from
    // the range starting at 4000.
    QSet<TScriptCommand> expected{73, 78, 81, 82, 83, 84};
    for (int code = 0; code <= 60; ++code) {
        if (code != 50)
            expected.insert(code);
    }
    // SETDB has the code 3419 in the table and falls into neither range, so it is added by itself.
    expected.insert(scSETDB);
    for (int code = 4000; code <= 4129; ++code) {
        // These seven numbers have no keyword. The range spans 130 codes, which leaves 123; giving
        // one of the seven to a keyword means taking it out of this list.
        if (!QSet<int>{4006, 4019, 4035, 4051, 4052, 4071, 4102}.contains(code))
            expected.insert(code);
    }
    // Comparing whole sets fails for a missing code as well as for an unexpected one.
    EXPECT_EQ(codes, expected);
}

// WAIT is the keyword whose flags depend on its first argument. Three exact arguments turn
// broadcasting on and the check afterwards off; with other text the flags stay as the caller set
// them.
TEST(ZenoScriptKeywords, OnlyTheBroadcastWaitsMarkWait)
{
    const struct {
        const char *argument;
        bool broadcast;
    } cases[] = {
        {"STATE=WAITDISCONNECTION", true},
        {"STATE=CONNECTED", true},
        {"NEWRECORD", true},
        {"STATE=WAITING", false},
        {"", false},
        {"STATE=CONNECTED ", false}, // exact comparison
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.argument);
        for (bool preset : {false, true}) {
            const Parsed parsed = parse(QStringLiteral("WAIT"), QString::fromLatin1(c.argument), preset);
            EXPECT_EQ(parsed.code, scWAIT);
            // Parsing never clears this flag for WAIT: STATE=WAITING with a preset of true must
            // still give true.
            EXPECT_EQ(parsed.canBroadcast, c.broadcast || preset);
            // A broadcast wait forces this flag to false even from a preset of true, while the
            // other arguments leave the preset. NEWRECORD with preset true therefore ends with
            // broadcasting on and the check off.
            EXPECT_EQ(parsed.checkAfterBroadcast, c.broadcast ? false : preset);
        }
    }
}

TEST(ZenoScriptKeywords, OnlyWholeUpperCaseKeywordsMatchAndAMissLeavesEverythingAlone)
{
    // Covers one letter too many, one too few, lower and mixed case, the empty string, a leading
    // blank, and a hyphen where SET_MUX has an underscore. The parser neither trims nor changes
    // case, so callers must pass the keyword in upper case.
    for (const char *keyword : {"VERSIONX", "VERSIO", "version", "Wait", "", " WAIT", "SET-MUX"}) {
        SCOPED_TRACE(keyword);
        // Both flags start as true, so a parser that reset them to false before searching would be
        // noticed.
        const Parsed parsed = parse(QString::fromLatin1(keyword), QString(), true);
        EXPECT_FALSE(parsed.found);
        EXPECT_EQ(parsed.code, -7);
        EXPECT_TRUE(parsed.canBroadcast);
        EXPECT_TRUE(parsed.checkAfterBroadcast);
    }
}

TEST(ZenoScriptKeywords, KeywordOfNamesTheCodesKeywordAndNothingForWireOnlyCodes)
{
    EXPECT_EQ(TZenoScript::KeywordOf(4059), QStringLiteral("FORCERESET"));
    EXPECT_EQ(TZenoScript::KeywordOf(scSETDB), QStringLiteral("SETDB"));
    // Zero is a real code and must not be treated as meaning no command.
    EXPECT_EQ(TZenoScript::KeywordOf(0), QStringLiteral("RESETZENO"));
    // None of these has a row in the table; 4006 and 4102 are two of the gaps skipped in the
    // coverage test. The lookup answers with an empty string, so callers have to test for that
    // before using the name.
    for (int wireOnly : {50, 61, 72, 74, 77, 79, 80, 4006, 4102})
        EXPECT_TRUE(TZenoScript::KeywordOf(wireOnly).isEmpty()) << wireOnly;
}
