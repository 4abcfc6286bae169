#pragma once
// The console's command-line vocabulary: 123 keywords mapped to command codes
// 0 to 118 (26 is yielded by none, 119 means not recognised). A code is an
// action, which becomes an item of the action list, or an option, which the
// unit using it looks up on the command line. Some codes also mark a run
// that needs the compiled base project.

#include <QString>

#include <span>

struct TConsoleKeyword {
    const char *keyword; // upper case, with its "/"
    int code;
};

namespace ConsoleKeywords {

constexpr int kNotRecognised = 119;

// Named codes the console acts on outside the translator.
enum : int {
    ccCMDFILE = 25,
    ccRESET = 29,
    ccBAUDRATE = 52,
    ccV = 69,
    ccI = 70,
    ccPCPS = 71,
    ccEXTVCC = 72,
    ccTARDIS = 73,
    ccRESETAFTERFUSEWRITE = 85,
    ccWORDADDRESS = 102,
    ccAUTOINITDELAY = 103,
    ccTARGETBAUDRATE = 104,
    ccUSESTARTUPBASEPROJECT = 109,
    ccFORCERESET = 114,
};

// Every keyword, in the order they are compared.
std::span<const TConsoleKeyword> table();

// The code of a keyword (any case, no trimming), kNotRecognised when none.
int codeOf(const QString &keyword);
// The first keyword of a code; empty for a code no keyword yields.
QString keywordOf(int code);

bool isOption(int code);
bool needsBaseProject(int code);

} // namespace ConsoleKeywords
