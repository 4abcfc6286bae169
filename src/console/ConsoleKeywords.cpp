/*
 * Translates console keywords to command codes and back, and sorts codes into classes, all from
 * constant tables searched from front to back. codeOf yields the code that isOption and
 * needsBaseProject then take. The code for an unknown keyword is in neither class list, so both
 * answer false for it. The tables are linked by bare numbers, so a code that changes must change
 * in each list that holds it and in the header's enum.
 */
#include "console/ConsoleKeywords.h"

#include <algorithm>
#include <array>

namespace {

// Several keywords may share a code: 4, 5 and 15 have two each and 9 has three. The order of such
// rows matters, since keywordOf returns the first: 9 gives "/FUSEWRITE", not
// "/POSTERASEFUSEWRITE". A new keyword must be written in upper case with its "/", or codeOf
// cannot match it.
constexpr TConsoleKeyword kKeywords[] = {
    {"/SETUP", 0},
    {"/READSIG", 1},
    {"/FLASHREAD", 2},
    {"/EEPROMREAD", 3},
    {"/READFUSES", 4},
    {"/FUSEREAD", 4},
    {"/PREERASEFUSEWRITE", 5},
    {"/WRITE_PRE_ERASE_FUSES", 5},
    {"/PREERASEFUSEVERIFY", 6},
    {"/PREERASEFUSEWVR", 7},
    {"/ERASE", 8},
    {"/FUSEWRITE", 9},
    {"/POSTERASEFUSEWRITE", 9},
    {"/WRITE_POST_ERASE_FUSES", 9},
    {"/POSTERASEFUSEVERIFY", 10},
    {"/POSTERASEFUSEWVR", 11},
    {"/AUTOPROGRAM", 12},
    {"/FLASHWRITE", 13},
    {"/EEPROMWRITE", 14},
    {"/PRELOCKFUSEWRITE", 15},
    {"/WRITE_PRE_LOCK_FUSES", 15},
    {"/WRITESECURITY", 16},
    {"/READSECURITY", 17},
    {"/VERIFYSECURITY", 18},
    {"/SCRIPT", 19},
    {"/COMPORT", 20},
    {"/PROGINFO", 21},
    {"/PROJECTLIST", 22},
    {"/UPLOAD", 23},
    {"/LOG", 24},
    {"/CMDFILE", 25},
    {"/FASTSTART", 27},
    {"/GOIMMEDIATEPROG", 28},
    {"/RESET", 29},
    {"/INSERT", 30},
    {"/READCAL", 31},
    {"/READINC", 32},
    {"/TIME", 33},
    {"/GETPROJECTSFROM", 34},
    {"/READPROJECTSTO", 35},
    {"/NODB", 36},
    {"/VERBOSE", 37},
    {"/WRITEHOMEID", 38},
    {"/READHOMEID", 39},
    {"/NORESET", 40},
    {"/AUTOINIT", 41},
    {"/CHECKMINIMUMBUILD", 42},
    {"/CHECKMINIMUMFIRMWARE", 43},
    {"/CHECKPROJECT", 44},
    {"/BLANKCHECKFLASH", 45},
    {"/BLANKCHECKEEPROM", 46},
    {"/GETPROJECTMINIMUMFIRMWARE", 47},
    {"/NODES", 48},
    {"/NODE", 49},
    {"/DETECT", 50},
    {"/TOTALTIMEOUT", 51},
    {"/BAUDRATE", 52},
    {"/FASTWRITE", 53},
    {"/VERBOSE2", 54},
    {"/AUTOPROGRAMBROADCAST", 55},
    {"/DELAYBEFOREPOLL", 56},
    {"/READPLB", 57},
    {"/READDIAGNOSTICS", 58},
    {"/MEASUREVOLTAGE", 59},
    {"/MEASURECURRENT", 60},
    {"/CREATEDATABASERECORD", 61},
    {"/FLASHVERIFY", 62},
    {"/EEPROMVERIFY", 63},
    {"/SETSTARTUPVERBOSE", 64},
    {"/SETSTARTUPNORESET", 65},
    {"/SETSTARTUPTIME", 66},
    {"/SETSTARTUPLOG", 67},
    {"/POWERUP", 68},
    {"/V", 69},
    {"/I", 70},
    {"/PCPS", 71},
    {"/EXTVCC", 72},
    {"/TARDIS", 73},
    {"/TARGETONPAUSE", 74},
    {"/DEBUG", 75},
    {"/FLUSHCHANNELS", 76},
    {"/FLUSHDELAY", 77},
    {"/OFFSET", 78},
    {"/SCANDELAY", 79},
    {"/SETSTARTUPFLUSHCHANNELS", 80},
    {"/SETSTARTUPFLUSHDELAY", 81},
    {"/SETSTARTUPSCANDELAY", 82},
    {"/SETSTARTUPNODES", 83},
    {"/CLEARCACHE", 84},
    {"/RESETAFTERFUSEWRITE", 85},
    {"/USECACHE", 86},
    {"/SETSTARTUPUSECACHE", 87},
    {"/BROADCAST", 88},
    {"/MUXSELECT", 89},
    {"/AMSREAD", 90},
    {"/AMSWRITE", 91},
    {"/FLASHVERIFYMASK", 92},
    {"/FLASHREADMASK", 93},
    {"/FLASHWRITEBYTE", 94},
    {"/FLASHWRITEWORD", 95},
    {"/EEPROMWRITEBYTE", 96},
    {"/EEPROMWRITEWORD", 97},
    {"/FLASHREADBYTE", 98},
    {"/FLASHREADWORD", 99},
    {"/EEPROMREADBYTE", 100},
    {"/EEPROMREADWORD", 101},
    {"/WORDADDRESS", 102},
    {"/AUTOINITDELAY", 103},
    {"/TARGETBAUDRATE", 104},
    {"/AMSSELECTDEVICE", 105},
    {"/SETSTARTUPAMSSELECTDEVICE", 106},
    {"/SETSTARTUPDEBUG", 107},
    {"/SETSTARTUPBASEPROJECT", 108},
    {"/USESTARTUPBASEPROJECT", 109},
    {"/DONTCLOSE", 110},
    {"/SETSTARTUPBAUDRATE", 111},
    {"/AMSCORDICREAD", 112},
    {"/SCANJIGSWITCH", 113},
    {"/FORCERESET", 114},
    {"/ERASEFLASHSECTOR", 115},
    {"/TARGETIOWRITE", 116},
    {"/SQL", 117},
    {"/WAITDBSTATUS", 118},
};

// Codes looked up as options rather than run as actions. The list may overlap the next one: 19,
// 20, 25 and 50 stand in both, so being an option does not rule out needing the base project.
constexpr std::array kOptionCodes = {19, 20, 21, 22, 23, 24, 25, 27, 36, 37, 40, 42, 43, 44, 47, 48, 49, 50, 51,
                                     54, 75, 76, 77, 78, 79, 80, 81, 82, 83, 85, 86, 87, 92, 93, 102, 103, 105, 106, 111};

// Codes that need the compiled base project. Gaps are meaningful: 11 and 13 are listed but 12 is
// not, so needsBaseProject(12) is false.
constexpr std::array kBaseProjectCodes = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 13, 14, 15, 16, 17,
                                          18, 19, 20, 25, 29, 30, 31, 38, 39, 45, 46, 50, 57, 60, 61, 62, 63,
                                          64, 65, 66, 67, 68, 74, 84, 90, 91, 94, 95, 96, 97, 98, 99, 100, 101,
                                          107, 108, 112, 115, 116};

// The length is a template parameter so that both lists, of different lengths, share one search.
// The search is linear, so the codes need not be sorted.
template <std::size_t N>
bool contains(const std::array<int, N> &codes, int code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

} // namespace

namespace ConsoleKeywords {

// The span views a constant with static lifetime, so a caller may keep it for the whole run.
std::span<const TConsoleKeyword> table()
{
    return kKeywords;
}

int codeOf(const QString &keyword)
{
    // The whole text must match, so the caller splits off any value first: "/readsig" gives 1, but
    // "/READSIG=x" gives 119. For the same reason "/V" is not mistaken for "/VERBOSE".
    const QString upper = keyword.toUpper();
    for (const TConsoleKeyword &entry : kKeywords) {
        if (upper == QLatin1String(entry.keyword))
            return entry.code;
    }
    return kNotRecognised;
}

QString keywordOf(int code)
{
    for (const TConsoleKeyword &entry : kKeywords) {
        if (entry.code == code)
            return QLatin1String(entry.keyword);
    }
    // Reached for 26, for kNotRecognised and for numbers outside the table.
    return {};
}

bool isOption(int code)
{
    return contains(kOptionCodes, code);
}

bool needsBaseProject(int code)
{
    return contains(kBaseProjectCodes, code);
}

} // namespace ConsoleKeywords
