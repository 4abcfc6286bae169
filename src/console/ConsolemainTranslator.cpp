// The programming translator's frame: an action of the command line becomes
// script lines at the end of channel 0's list, after its parameters were
// checked against the base project. The memory actions are in
// ConsolemainMemoryActions.cpp, the fuse, lock, erase and other actions here.
#include "console/Consolemain.h"

#include "Common/UtilsVCL.h"
#include "Common/ZenoInfo.h"
#include "Common/files/Hexfile.h"
#include "components/channel/KelvoFrame.h"
#include "console/ConsoleParameters.h"
#include "platform/FileResolver.h"
#include "platform/TextTrim.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

using namespace ConsoleParameters;

namespace {

constexpr qint32 kRangeScratchSize = 16 * 1024 * 1024;
constexpr int kXmegaEraseFlagOverride = 2;
constexpr int kAutoProgramCode = 12;

bool inList(int code, std::initializer_list<int> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The project name without a project file's extension.
QString projectName(const QString &parameter)
{
    const QString upper = parameter.toUpper();
    for (const char *extension : {".PRJ", ".ZENO"}) {
        if (upper.endsWith(QLatin1String(extension)))
            return parameter.left(parameter.lastIndexOf(u'.'));
    }
    return parameter;
}

} // namespace

bool TfVexconsole::ExecuteCommand(const TCommandItem &Item, int Index)
{
    const int code = Item.Code;
    if (inList(code, {2, 3, 13, 14, 31, 45, 46, 62, 63, 94, 95, 96, 97, 98, 99, 100, 101, 115}))
        return memoryAction(Item);
    if (inList(code, {4, 5, 6, 7, 8, 9, 10, 11, 15, 16, 17, 18, 57}))
        return fuseAction(Item);
    if (inList(code, {12, 28, 29, 30, 38, 39, 55, 58, 59, 60, 61, 89, 90, 91, 112, 113, 114, 116}))
        return otherAction(Item, Index);
    // Carried out by the executor itself, or an option read where it is used.
    return true;
}

void TfVexconsole::addLine(const QString &line)
{
    ScriptEngine->ChannelLines(0).append(line);
}

qint64 TfVexconsole::wordStart(qint64 value) const
{
    return WordAddress ? 2 * value : value;
}

qint64 TfVexconsole::wordEnd(qint64 inclusiveEnd) const
{
    return WordAddress ? 2 * inclusiveEnd + 2 : inclusiveEnd + 1;
}

qint32 TfVexconsole::flashSize() const
{
    return qint32(headerValue32(214));
}

qint32 TfVexconsole::eepromSize() const
{
    return qint32(headerValue32(218));
}

QString TfVexconsole::dataFileName(const QString &name) const
{
    return fromCurrentFolder(name);
}

QString TfVexconsole::baseProjectFolder() const
{
    const qsizetype separator = std::max(BaseProject.lastIndexOf(u'/'), BaseProject.lastIndexOf(u'\\'));
    return separator < 0 ? QString() : BaseProject.left(separator + 1);
}

bool TfVexconsole::flashRangeOk(qint64 start, qint64 end, bool writing, bool inclusive)
{
    const qint64 first = FlashStartAddress;
    const qint64 size = flashSize();
    const QString message = writing ? QStringLiteral("Invalid Flash Write address range specified.")
                                    : QStringLiteral("Invalid Flash Read address range specified.");
    if ((!inclusive && end - start < 1) || start - first >= size || end - first > size) {
        print(message);
        return false;
    }
    if (start < first || end < first) {
        print(message);
        print(QStringLiteral("The device Flash Start Address is ") + gIntToHex(QStringLiteral("0x"), 6, first));
        print(QStringLiteral("Start Address specified is ") + gIntToHex(QStringLiteral("0x"), 6, start)
              + QStringLiteral(" to ") + gIntToHex(QStringLiteral("0x"), 6, end));
        return false;
    }
    return true;
}

bool TfVexconsole::GetDataFileRange(const QString &FileName, bool IsFlash, int &Last, int &First)
{
    const QString file = platform::resolveFileName(FileName);
    if (GetHexFileType(file) == hfkBinary) {
        QFile raw(file);
        if (!raw.open(QIODevice::ReadOnly)) {
            print(QStringLiteral("Failed to open file"));
            return false;
        }
        First = 0;
        Last = int(raw.size() - 1);
        return true;
    }
    std::vector<quint8> area(std::size_t(kRangeScratchSize) + 256, 0xFF);
    HexFileBuffer buffer;
    buffer.bufferSize = kRangeScratchSize;
    buffer.data = area.data();
    buffer.baseAddress = IsFlash ? FlashStartAddress : 0;
    if (!loadHexFile(file, buffer)) {
        switch (buffer.error) {
        case hfeOpen: print(QStringLiteral("Hex file Read - Unable to open binary file.")); break;
        case hfeRead: print(QStringLiteral("Hex file Read - error reading file.")); break;
        case hfeBadRecord: print(QStringLiteral("Hex file Read - Illegal Intel HEX Format reading.")); break;
        case hfeBadChecksum: print(QStringLiteral("Hex file Read - Bad Checksum.")); break;
        default: print(QStringLiteral("Hex file Read - Unknown problem.")); break;
        }
        return false;
    }
    if (buffer.bytesLoaded == 0) {
        print(QStringLiteral("Error - no data was loaded from the input file."));
        return false;
    }
    First = buffer.lowOffset;
    Last = buffer.highOffset - 1;
    return true;
}

void TfVexconsole::PrepareXmegaErase()
{
    if (!IsAnXMEGAGDevice(quint8(MicroType)) || ConfigByte138 != kXmegaEraseFlagOverride)
        return;
    PatchConfigOverride(QStringLiteral("#ERASEFLAG0=16"));
    if (!FindSwitch(QStringLiteral("/ERASE")))
        AddEraseSequence();
}

void TfVexconsole::AddEraseSequence()
{
    for (const char *line : {"TargetErase", "GetSystemStatus", "Wait State=NIMBO_MODE", "NIMBPreProgramingMode",
                             "Wait State=NIMBO_MODE", "NIMBISPInit", "Wait State=NIMBO_MODE"})
        addLine(QLatin1String(line));
}

void TfVexconsole::PatchConfigOverride(const QString &Text)
{
    for (QString &line : ScriptEngine->ChannelLines(0)) {
        const QString keyword = platform::trimBlanksAndControls(gGetWord(line, 1, QStringLiteral("#"))).toUpper();
        if (keyword == QLatin1String("SETCONFIGOVERRIDE"))
            line = QStringLiteral("SetConfigOverride #") + gGetWord(line, 2, QStringLiteral("#")) + Text;
    }
}

// --- Fuse, lock and erase actions

void TfVexconsole::addResetTriple()
{
    if (!ResetAfterFuseWrite)
        return;
    addLine(QStringLiteral("ResetZeno"));
    addLine(QStringLiteral("Wait STATE=WAITING"));
    addLine(QStringLiteral("PutInNIMBMode"));
}

bool TfVexconsole::fuseSource(int code, const QString &parameter, QString &file, QString &value)
{
    const QString group = code <= 7 ? QStringLiteral("Pre-Erase") : code <= 11 ? QStringLiteral("Post-Erase")
                          : code == 15                            ? QStringLiteral("Pre-Lock")
                                                                  : QStringLiteral("Security");
    value.clear();
    if (parameter.isEmpty()) {
        file = ProjectFile;
        if (code == 16)
            print(QStringLiteral("Failed to find Security Fuse file, using base project"));
        else
            print((code <= 7 ? QStringLiteral("No  ") : QStringLiteral("No ")) + group
                  + QStringLiteral(" Fuse file specified, using base project"));
    } else {
        file = parameter;
        const bool noFolder = !parameter.contains(u'/') && !parameter.contains(u'\\');
        if (noFolder && !parameter.toLower().startsWith(QLatin1String("0x")))
            file = baseProjectFolder() + parameter;
    }
    if (file.contains(u'/') || file.contains(u'\\')) {
        if (!QFileInfo(platform::resolveFileName(file)).isFile()) {
            print(QStringLiteral("Failed to find ") + group + QStringLiteral(" Fuse file ") + file);
            return false;
        }
        return true;
    }
    value = u'#' + parameter;
    file = ProjectFile;
    return true;
}

bool TfVexconsole::fuseAction(const TCommandItem &item)
{
    const int code = item.Code;
    const QString &p = item.Parameter;
    const QString wait = QStringLiteral("Wait State=NIMBO_MODE");
    switch (code) {
    case 4:
        addLine(QStringLiteral("NIMBFuseRead #") + ProjectFile + (p.isEmpty() ? QString() : QStringLiteral(" #") + p));
        addLine(wait);
        return true;
    case 8:
        AddEraseSequence();
        return true;
    case 17: case 18:
        addLine(QStringLiteral("NIMBLockRead #") + ProjectFile + (p.isEmpty() ? QString() : QStringLiteral(" #") + p));
        addLine(wait);
        return true;
    case 57:
        addLine(QStringLiteral("NIMBReadPageLockBits"));
        return true;
    default:
        break;
    }
    if (code != 15 && code != 16)
        PrepareXmegaErase();
    QString f;
    QString v;
    if (!fuseSource(code, p, f, v))
        return false;
    const QString group = code <= 7 ? QStringLiteral(" #ALL #PRE-ERASE ") : QStringLiteral(" #ALL #POSTERASE ");
    const QString verify = code <= 7 ? QStringLiteral("NIMBPreEraseFuseVerify #") : QStringLiteral("NIMBPostEraseFuseVerify #");
    auto addWriteReadVerify = [&] {
        addLine(QStringLiteral("NIMBFuseWrite #") + f + group + v);
        addResetTriple();
        addLine(QStringLiteral("NIMBFuseRead #") + f + group + v);
        addLine(verify + f + v);
    };
    auto addProgrammingModeAgain = [&] {
        addLine(QStringLiteral("NIMBPreProgramingMode"));
        addLine(wait);
        addLine(QStringLiteral("NIMBISPInit"));
        addLine(wait);
    };
    switch (code) {
    case 5: case 9:
        addWriteReadVerify();
        addLine(wait);
        break;
    case 7: case 11:
        addWriteReadVerify();
        addProgrammingModeAgain();
        break;
    case 6:
        addLine(QStringLiteral("NIMBFuseRead #") + f);
        addLine(verify + f + v);
        addLine(wait);
        break;
    case 10:
        addLine(QStringLiteral("NIMBFuseRead #") + f + QStringLiteral(" #ALL #POSTERASE"));
        addLine(verify + f + v);
        addLine(wait);
        break;
    case 15:
        addLine(QStringLiteral("NIMBFuseWrite #") + f + QStringLiteral(" #ALL #PRELOCK ") + v);
        addResetTriple();
        addLine(QStringLiteral("NIMBFuseRead #") + ProjectFile);
        addLine(wait);
        break;
    case 16:
        addLine(QStringLiteral("NIMBLockWrite #") + f + QStringLiteral("#ALL ") + v);
        // This part's lock bytes cannot be read back.
        if (!(MicroType == 18 && SubFamily == 12)) {
            addLine(QStringLiteral("NIMBLockRead #") + f);
            if (!v.isEmpty())
                addLine(QStringLiteral("NIMBLockVerify ") + v);
        }
        addLine(wait);
        break;
    default:
        break;
    }
    return true;
}

// --- Auto-program, reset, multiplexer, AMS and other actions

bool TfVexconsole::otherAction(const TCommandItem &item, int index)
{
    const QString &p = item.Parameter;
    switch (item.Code) {
    case 12: case 28: case 55: {
        const QString name = projectName(p);
        if (item.Code == 12)
            addLine(QStringLiteral("TargetAutoProg $") + name);
        else if (item.Code == 28)
            addLine(QStringLiteral("GoImmediateProg $") + name);
        else
            ScriptEngine->ChannelLines(0).clear(); // the run phase starts it by broadcast
        addLine(QStringLiteral("Wait STATE=AUTO_PROG_FINISH"));
        addLine(QStringLiteral("ShowMessage #TARGET AUTOPROG finished"));
        addLine(QStringLiteral("PutInNIMBMode"));
        return true;
    }
    case 29:
        addLine(QStringLiteral("ResetZeno"));
        addLine(QStringLiteral("Wait STATE=WAITING"));
        return true;
    case 114:
        addLine(QStringLiteral("ForceReset"));
        addLine(QStringLiteral("Wait STATE=WAITING"));
        return true;
    case 30:
        addLine(p);
        return true;
    case 38:
        addLine(QStringLiteral("SetHomeId ") + p);
        return true;
    case 39:
        addLine(QStringLiteral("GetHomeId"));
        return true;
    case 58:
        addLine(QStringLiteral("ReadDiagnostics Display"));
        return true;
    case 59:
        addLine(QStringLiteral("ResetZeno"));
        addLine(QStringLiteral("MeasureVoltage ") + p);
        return true;
    case 60:
        addLine(QStringLiteral("MeasureCurrent ") + p);
        return true;
    case 61:
        ScriptEngine->ChannelPanels(0)->SetScriptName(QStringLiteral("Vexconsole"));
        addLine(QStringLiteral("SetMainTable ProgStatus"));
        addLine(QStringLiteral("GetUniqueId"));
        return true;
    case 89: {
        const int n = valueReading(p);
        if (n < 1 || n > 9) {
            print(QStringLiteral("Invalid MUX Channel entered"));
            return false;
        }
        const QString select = QStringLiteral("SET_MUX ") + QString::number(n - 1);
        if (FirstMuxSelect) {
            FirstMuxSelect = false;
            ScriptEngine->ChannelLines(0).prepend(select);
            return true;
        }
        addLine(select);
        const bool autoProgramFollows = index != -1 && std::size_t(index) + 1 < m_commands.size()
                                        && m_commands[std::size_t(index) + 1].Code == kAutoProgramCode;
        if (!autoProgramFollows)
            addLine(QStringLiteral("PutInNIMBMode"));
        return true;
    }
    case 90:
        if (valueReading(field(p, 1)) == -1 || valueReading(field(p, 2)) == -1) {
            print(QStringLiteral("Invalid AMSRead paramters"));
            print(QStringLiteral("Format is /AMSRead=Address1, Address2, [Mask], [FileName]"));
            print(QStringLiteral("For Example /AMSRead=0x00,0x01"));
            print(QStringLiteral("For Example /AMSRead=0x00,0x01, 0x80, C:\\temp\\amsread.bin"));
            return false;
        }
        addLine(QStringLiteral("NIMBAMSRead #") + p);
        return true;
    case 91: {
        const bool fromFile = !field(p, 1).isEmpty() && QFileInfo(platform::resolveFileName(field(p, 1))).isFile();
        if (!fromFile
            && (valueReading(field(p, 1)) == -1 || valueReading(field(p, 2)) == -1 || valueReading(field(p, 3)) == -1)) {
            print(QStringLiteral("Invalid AMSWrite paramters"));
            print(QStringLiteral("Format is /AMSWrite=Data, Address, Command"));
            print(QStringLiteral("For Example /AMSWrite=0x00,0x00,0x05"));
            return false;
        }
        addLine(QStringLiteral("NIMBAMSWrite #") + p);
        return true;
    }
    case 112: {
        const QString file = field(p, 1);
        if (file.isEmpty()) {
            print(QStringLiteral("Invalid AMSCordicRead paramters"));
            print(QStringLiteral("Format is /AMSCordicRead=Filename"));
            print(QStringLiteral("Or        /AMSCordicRead=Filename, Byte1, Byte2"));
            return false;
        }
        const int b1 = valueReading(field(p, 2));
        const int b2 = valueReading(field(p, 3));
        QString line = QStringLiteral("ReadAMSCordic #") + dataFileName(file);
        if (b1 != -1 && b2 != -1)
            line += QStringLiteral(",%1,%2").arg(b1).arg(b2);
        addLine(line);
        return true;
    }
    case 113: {
        const int n = valueReading(field(p, 1));
        addLine(QStringLiteral("ScanJIGSWitch ") + QString::number(n == -1 ? 0 : n));
        return true;
    }
    case 116: {
        QString compact = p;
        compact.remove(u' ');
        const int v = valueReading(compact);
        if (v == -1 || v > 65535) {
            print(QStringLiteral("ERROR - TargetIOWrite invalid parameters"));
            return false;
        }
        addLine(QStringLiteral("TargetIOWrite ") + QString::number(v));
        return true;
    }
    default:
        return true;
    }
}
