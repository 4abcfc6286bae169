#include "Common/engine/ZenoScript.h"

#include <QHash>

#include <algorithm>

namespace {

// The vocabulary of the script language, in the order of comparison. Script
// files, the script builder, the development suite and the console program
// all write lines in it, so neither keywords nor codes may change.
constexpr TScriptKeyword kKeywords[] = {
    {"WAIT", 4001, false, false, false},
    {"DELAY", 4000, false, false, false},
    {"SCANBARCODE", 4002, false, false, false},
    {"GETUNIQUEID", 4003, false, false, false},
    {"SHOWMESSAGE", 4004, false, false, false},
    {"MANUALTEST", 4083, false, false, false},
    {"LABEL", 4005, false, false, false},
    {"PUTREADBUFFER", 4007, false, false, false},
    {"SUCCESS", 4008, false, false, false},
    {"GENERATEREPORT", 4125, false, false, false},
    {"CHECKFILEEXISTS", 4126, false, false, false},
    {"CHECKMUXCHANNEL", 4124, false, false, false},
    {"LOGTODB", 4009, false, false, false},
    {"STARTSCRIPTTIMER", 4010, false, false, false},
    {"STOPSCRIPTTIMER", 4011, false, false, false},
    {"CRC", 4012, true, true, false},
    {"VALIDATE", 4013, false, false, false},
    {"MANUALCONNECT", 4014, false, false, false},
    {"SETMAINTABLE", 4015, false, false, false},
    {"SETFLASHALIGN", 4016, false, false, false},
    {"SETEEPROMALIGN", 4066, false, false, false},
    {"SETTARGETDEVICE", 4017, false, false, false},
    {"CONNECTIONTYPE", 4067, false, false, false},
    {"DISCONNECTIONTYPE", 4068, false, false, false},
    {"READAGC", 4069, false, false, false},
    {"INCREMENTREPOSITORY", 4070, false, false, false},
    {"ZEBRAPRINT", 4072, false, false, false},
    {"GETSERIALNUMBER", 4073, false, false, false},
    {"GETPROGRAMMERSERIALNUMBER", 4084, false, false, false},
    {"GETPROGRAMMERFIRMWAREVERSION", 4085, false, false, false},
    {"GETPROJECTLISTFROMPROGRAMMER", 4086, false, false, false},
    {"CHECKSERIALNUMBERISUNIQUE", 4087, false, false, false},
    {"CALCSIGMANVRCHECKSUM", 4088, false, false, false},
    {"CHECKSERIALNUMBER", 4074, false, false, false},
    {"RUNEXE", 4075, false, false, false},
    {"SCRIPTTITLE", 4076, false, false, false},
    {"ONERRORNOTE", 4077, false, false, false},
    {"ONERRORPRINTOPTIONS", 4078, false, false, false},
    {"WAITDB", 4018, false, false, false},
    {"SETDB", 3419, false, false, false},
    {"SWAPFLASHBYTES", 4020, false, false, false},
    {"SWAPEEPROMBYTES", 4065, false, false, false},
    {"INSERTSCRIPT", 4021, false, false, false},
    {"PUTINNIMBMODE", 4022, false, false, false},
    {"CANPOWERTARGET", 4023, false, false, false},
    {"CANGOWAITDISCONNECT", 4024, false, false, false},
    {"CHECKSIGNATURE", 4025, false, false, false},
    {"LOGAUTODIAGNOSTICS", 4026, false, false, false},
    {"READFLASHCHECKSUM", 4027, false, false, false},
    {"VALIDATEFLASHCHECKSUM", 4028, false, false, false},
    {"READEEPROMCHECKSUM", 4029, false, false, false},
    {"VALIDATEEEPROMCHECKSUM", 4030, false, false, false},
    {"NIMBFUSEVERIFY", 4031, false, false, false},
    {"NIMBPREERASEFUSEVERIFY", 4047, false, false, false},
    {"NIMBPOSTERASEFUSEVERIFY", 4048, false, false, false},
    {"CHECKJTAGID", 4049, false, false, false},
    {"VALIDATEDBVERSION", 4032, false, false, false},
    {"SETBASEPROJECT", 4033, false, false, false},
    {"FLUSHDB", 4034, false, false, false},
    {"VDSFLASHVERIFY", 4036, false, false, false},
    {"VDSEEPROMVERIFY", 4037, false, false, false},
    {"TARGETAUTOPROGBYSIG", 4038, false, false, false},
    {"READTARGETSENSEVOLTAGE", 4039, false, false, false},
    {"SETPROGPROJECTBYSIG", 4040, false, false, false},
    {"SETPROGPROJECT", 4041, false, false, false},
    {"GETHOMEID", 4042, false, false, false},
    {"SETHOMEID", 4043, false, false, false},
    {"WRITEOSCALBYTE", 4044, false, false, false},
    {"DISPLAYSIGNATURE", 4046, false, false, false},
    {"NIMBLOCKVERIFY", 4050, false, false, false},
    {"VERIFYREADDBVALUES", 4053, false, false, false},
    {"RESETZENO", 0, true, false, true},
    {"GETSYSTEMSTATUS", 1, false, false, false},
    {"CLEARCOMMSERRORS", 2, false, false, false},
    {"RESETERRORS", 3, false, false, false},
    {"LOADCONFIG", 4, true, true, true},
    {"READ_CONFIG", 4119, false, false, false},
    {"PAGEWRITE", 5, false, false, false},
    {"PAGEREAD", 6, false, false, false},
    {"EEPROMWRITE", 7, false, false, false},
    {"EEPROMREAD", 8, false, false, false},
    {"FLASHTEST", 9, true, true, false},
    {"TARGETIOREAD", 10, false, false, false},
    {"TARGETIOWRITE", 11, false, false, false},
    {"TARGETON", 12, true, true, false},
    {"TARGETSENSE", 13, false, false, false},
    {"TARGETINITSPI", 14, false, false, false},
    {"PRETARGETERASE", 15, false, false, false},
    {"TARGETERASE", 16, false, false, false},
    {"TARGETBLANKCHK", 17, false, false, false},
    {"TARGETPROG", 18, false, false, false},
    {"TARGETFUSE", 19, false, false, false},
    {"TARGETLOCK", 20, false, false, false},
    {"TARGETAUTOPROG", 21, true, true, false},
    {"TARGETRUN", 4079, true, true, false},
    {"PROMPTFORCOLLECTION", 4080, false, false, false},
    {"PROMPTFORPROJECT", 4081, false, false, false},
    {"SCANJIGSWITCH", 4082, false, false, false},
    {"COMMSPASSTHROUGHINIT", 22, false, false, false},
    {"COMMSPASSTHROUGHWRITE", 23, false, false, false},
    {"COMMSPASSTHROUGHREAD", 24, false, false, false},
    {"COMMSPASSTHROUGHEND", 25, false, false, false},
    {"TIMEELAPSED", 26, false, false, false},
    {"TIMERESET", 27, false, false, false},
    {"SUPPLYCURRENT", 28, false, false, false},
    {"VERSION", 29, false, false, false},
    {"NIMBFLASHWRITE", 30, false, false, false},
    {"WRITEDATATOFILE", 4089, false, false, false},
    {"READDATAFROMFILE", 4108, false, false, false},
    {"UPDATEAUTOPROGRAMPROJECT", 4109, false, false, false},
    {"PROMPTFORNVRFILE", 4110, false, false, false},
    {"PROMPTFORFILE", 4116, false, false, false},
    {"PROMPTBARCODE", 4117, false, false, false},
    {"PROMPTFORREPOSITORY", 4118, false, false, false},
    {"SUCCESSMESSAGE", 4111, false, false, false},
    {"DISPLAYPARAMETER", 4120, false, false, false},
    {"NIMBFLASHREAD", 31, false, false, false},
    {"WRITETARGETRAM", 83, false, false, false},
    {"READTARGETRAM", 84, false, false, false},
    {"NIMBEEPROMWRITE", 32, false, false, false},
    {"NIMBEEPROMREAD", 33, false, false, false},
    {"NIMBSETADDRESS", 34, false, false, false},
    {"NIMBFUSEREAD", 35, false, false, false},
    {"NIMBFUSEWRITE", 36, false, false, false},
    {"NIMBLOCKREAD", 37, false, false, false},
    {"NIMBLOCKWRITE", 38, false, false, false},
    {"NIMBISPINIT", 39, false, false, false},
    {"NIMBSIGNATUREREAD", 40, false, false, false},
    {"NIMBFLASHCHECKSUM", 41, false, false, false},
    {"NIMBEEPROMCHECKSUM", 42, false, false, false},
    {"NIMBREADADDRESS", 43, false, false, false},
    {"NIMBPREPROGRAMINGMODE", 44, false, false, false},
    {"NIMBOSCALREAD", 45, false, false, false},
    {"GONIMBOMODE", 46, true, true, false},
    {"TESTEXTFLASH", 47, false, false, false},
    {"READDIAGNOSTICS", 48, false, false, false},
    {"READTOPFLASH", 49, false, false, false},
    {"GOWAITDISCONNECT", 51, false, false, false},
    {"READA2DVALUE", 52, false, false, false},
    {"NIMBPOLLEDEEPROMWRITE", 53, false, false, false},
    {"NIMBPOLLEDFLASHWRITE", 54, false, false, false},
    {"TESTMODEEEPROMWRITE", 55, false, false, false},
    {"FORCEGOWAITDISCONNECT", 56, false, false, false},
    {"DIRECTSPIIO", 57, false, false, false},
    {"REBOOTME", 58, false, false, false},
    {"GOIMMEDIATEPROG", 59, false, false, false},
    {"GOIMMEDIATEPROGBYSIG", 4045, false, false, false},
    {"GOAUTOINIT", 60, false, false, false},
    {"SETCONFIGOVERRIDE", 4054, false, false, false},
    {"NIMBREADPAGELOCKBITS", 73, false, false, false},
    {"MEASUREVOLTAGE", 4055, false, false, false},
    {"MEASURECURRENT", 4056, false, false, false},
    {"DISPLAYNOTES", 4057, false, false, false},
    {"SETDISPLAYNOTE", 4058, false, false, false},
    {"FORCERESET", 4059, false, false, false},
    {"BROADCASTCONTROL", 78, false, false, false},
    {"SETPROGRAMMERPAGEMODE", 81, false, false, false},
    {"READAMSCORDIC", 82, false, false, false},
    {"SET_MUX", 4060, false, false, false},
    {"SETNEXTMUXCHANNEL", 4062, false, false, false},
    {"SETMUXCHANNEL", 4112, false, false, false},
    {"AUTOMUX", 4127, false, false, false},
    {"CHECKCOMPORTISVEXTRONUSBDRIVER", 4128, false, false, false},
    {"GENERATES2KEYPAIR", 4129, false, false, false},
    {"SETMUXCHANNELMESSAGE", 4113, false, false, false},
    {"SETFIELDID", 4114, false, false, false},
    {"SKIPBLANKPAGEWRITE", 4115, false, false, false},
    {"SIGNATUREMASK", 4061, false, false, false},
    {"NIMBAMSREAD", 4063, false, false, false},
    {"NIMBAMSWRITE", 4064, false, false, false},
    {"ONERRORSCRIPT", 4090, false, false, false},
    {"ERASEFLASHSECTOR", 4091, false, false, false},
    {"PROJECTDESCRIPTIONS", 4092, false, false, false},
    {"SETCHANNELNAME", 4093, false, false, false},
    {"CHECKPROGTYPE", 4094, false, false, false},
    {"STARTRETRYSECTION", 4095, false, false, false},
    {"ENDRETRYSECTION", 4096, false, false, false},
    {"STARTTESTSECTION", 4121, false, false, false},
    {"ENDTESTSECTION", 4122, false, false, false},
    {"SHOWINSTRUCTIONS", 4123, false, false, false},
    {"SETCOMPORT", 4097, false, false, false},
    {"TVCCPOWERSUPPLYCALIBRATIONCHECK", 4098, false, false, false},
    {"TVPPPOWERSUPPLYCALIBRATIONCHECK", 4099, false, false, false},
    {"BOOTLOADERVERSIONCHECK", 4100, false, false, false},
    {"DUPLICATEFILE", 4101, false, false, false},
    {"CHECKPROJECTINPROGRAMMER", 4103, false, false, false},
    {"DECODESIGMAFILE", 4104, false, false, false},
    {"CHECKUPDATEDATABASE", 4105, false, false, false},
    {"SECTIONCONDITION", 4106, false, false, false},
    {"COMMANDCONDITION", 4107, false, false, false},
};

// WAIT lines that the broadcast loop may send to every programmer at once.
bool isBroadcastWait(const QString &firstArgument)
{
    return firstArgument == QLatin1String("STATE=WAITDISCONNECTION")
           || firstArgument == QLatin1String("STATE=CONNECTED") || firstArgument == QLatin1String("NEWRECORD");
}

const QHash<QString, const TScriptKeyword *> &keywordIndex()
{
    static const QHash<QString, const TScriptKeyword *> index = [] {
        QHash<QString, const TScriptKeyword *> byName;
        for (const TScriptKeyword &entry : kKeywords)
            byName.insert(QString::fromLatin1(entry.keyword), &entry);
        return byName;
    }();
    return index;
}

} // namespace

std::span<const TScriptKeyword> TZenoScript::KeywordTable()
{
    return kKeywords;
}

QString TZenoScript::KeywordOf(TScriptCommand code)
{
    const auto it = std::find_if(std::begin(kKeywords), std::end(kKeywords),
                                 [code](const TScriptKeyword &entry) { return entry.code == code; });
    return it == std::end(kKeywords) ? QString() : QString::fromLatin1(it->keyword);
}

bool TZenoScript::ParseCommand(const QString &keyword, const QString &firstArgument, TScriptCommand &code,
                               bool &canBroadcast, bool &checkAfterBroadcast)
{
    const TScriptKeyword *entry = keywordIndex().value(keyword);
    if (!entry)
        return false;
    code = entry->code;
    if (entry->setsFlags) {
        canBroadcast = entry->canBroadcast;
        checkAfterBroadcast = entry->checkAfterBroadcast;
    }
    if (code == scWAIT && isBroadcastWait(firstArgument)) {
        canBroadcast = true;
        checkAfterBroadcast = false;
    }
    return true;
}
