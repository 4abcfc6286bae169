#include "Common/UtilsVCL.h"

#include "Common/database/AdoConnection.h"
#include "Common/database/DBTable.h"
#include "Common/database/IncrementalRepository.h"
#include "Common/ZenoInfo.h"
#include "components/U64Utils.h"
#include "components/QorWinInet.h"
#include "platform/VXInifiles.h"
#include "platform/Ansi.h"
#include "platform/DelphiFormat.h"
#include "platform/Errors.h"
#include "platform/FileResolver.h"
#include "platform/IntegerText.h"
#include "platform/Notifier.h"
#include "platform/Process.h"
#include "platform/ProgramFolders.h"
#include "platform/RegIniFile.h"
#include "platform/SaveFile.h"
#include "platform/TextTrim.h"
#include "platform/VersionInfo.h"
#include "platform/WebBrowser.h"
#include "platform/WindowBeacon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>

#include <cmath>
#include <functional>
#include <optional>

// ---------------------------------------------------------------------------
// Command line

bool FindSwitch(const QString &name, QString &value)
{
    return FindSwitch(name, value, QCoreApplication::arguments().mid(1));
}

bool FindSwitch(const QString &name, QString &value, const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (gGetWord(argument.toUpper(), 1, QStringLiteral("=")) != name)
            continue;
        const qsizetype equals = argument.indexOf(u'=');
        value = equals < 0 ? QString() : argument.mid(equals + 1);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Version texts of executables

QString qelGetVersion(const QString &executablePath)
{
    const auto version = platform::readFileVersion(executablePath);
    if (!version)
        return QStringLiteral("Unable to determine version");
    const QString beta = version->isPreRelease() ? QStringLiteral("beta ") : QString();
    const QString build = version->release != 0
                              ? QStringLiteral("%1.%2").arg(version->release).arg(version->build)
                              : QString::number(version->build);
    return QStringLiteral("Version %1.%2 (%3Build %4)")
        .arg(QString::number(version->major), QString::number(version->minor), beta, build);
}

QString qelGetShortVersion(const QString &executablePath)
{
    const auto version = platform::readFileVersion(executablePath);
    if (!version)
        return QStringLiteral("None");
    return QStringLiteral("%1.%2.%3.%4")
        .arg(QString::number(version->major), QString::number(version->minor),
             QString::number(version->release), QString::number(version->build));
}

quint16 qelGetBuildNumber(const QString &executablePath)
{
    const auto version = platform::readFileVersion(executablePath);
    return version ? version->build : 0;
}

// ---------------------------------------------------------------------------
// Script-file envelope

namespace {

// Every script file of the suite is scrambled with this key, so it can never
// change. Under the XOR neither TAB, CR, LF nor a printable character turns
// into NUL, CR or LF, which keeps the line structure, and printable
// characters stay below 0x80, so they survive the ANSI code page. Keys with
// both properties are 0x01, 0x02, 0x05, 0x06, 0x08, 0x0B, 0x0C and 0x0E to
// 0x1F; 0x15 is one of them.
constexpr char16_t scriptScrambleKey = 0x15;

const QString scriptLineBreak = QStringLiteral("\r\n");

// A string list's text: every line followed by CR LF.
QString listText(const QStringList &lines)
{
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + scriptLineBreak.size();
    QString text;
    text.reserve(size);
    for (const QString &line : lines) {
        text += line;
        text += scriptLineBreak;
    }
    return text;
}

// The lines a string list makes of text: cut at CR, LF or CR LF, up to a NUL.
QStringList listLines(const QString &text)
{
    QStringList lines;
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    const qsizetype end = nul < 0 ? text.size() : nul;
    qsizetype at = 0;
    while (at < end) {
        const qsizetype start = at;
        while (at < end && text[at] != u'\r' && text[at] != u'\n')
            ++at;
        lines.append(text.mid(start, at - start));
        if (at < end && text[at] == u'\r')
            ++at;
        if (at < end && text[at] == u'\n')
            ++at;
    }
    return lines;
}

// Two's complement of the 8-bit sum of the low bytes of the characters.
quint8 scriptChecksum(QStringView text)
{
    quint8 sum = 0;
    for (const QChar c : text)
        sum = quint8(sum + (c.unicode() & 0xFF));
    return quint8(-sum);
}

} // namespace

void SetCRC(QStringList &lines)
{
    while (lines.size() > 1 && platform::trimBlanksAndControls(lines.last()).isEmpty())
        lines.removeLast();
    if (!lines.isEmpty() && !platform::trimBlanksAndControls(lines.last()).isEmpty() && lines.last().contains(QLatin1String("CRC ")))
        lines.removeLast();
    const QString text = listText(lines);
    lines = listLines(text + QStringLiteral("CRC ") + QString::number(scriptChecksum(text)));
}

bool ValidateScript(const QString &text, QString &message)
{
    const QLatin1String crc("CRC");
    QStringList lines = listLines(text);
    while (!lines.isEmpty() && !lines.last().contains(crc))
        lines.removeLast();
    if (lines.isEmpty()) {
        message = QStringLiteral("The selected file is an Invalid Vextron Script File.\n"
                                 "Failed to find a CRC entry.\nPlease review this file, then save!");
        return false;
    }
    // A last line without its line break keeps what unscrambling the missing
    // break left behind it: control characters, never digits.
    const int stored = platform::textToInt(platform::trimBlanksAndControls(gGetWord(lines.last(), 2, QStringLiteral(" "))),
                                           platform::HexMarkers::Dollar)
                           .value_or(-1);
    lines.removeLast();
    const qsizetype covered = qMin(listText(lines).size(), text.size());
    if (stored == scriptChecksum(QStringView(text).first(covered))) {
        message = QStringLiteral("Script CRC OK");
        return true;
    }
    message = QStringLiteral("The selected file is an Invalid Vextron Script File.\n"
                             "The script CRC is bad.\nPlease review this file then save!");
    return false;
}

QStringList ScriptFileLines(const QByteArray &bytes)
{
    QString text;
    if (auto encoding = QStringConverter::encodingForData(bytes))
        text = QStringDecoder(*encoding)(bytes);
    else
        text = platform::ansiToString(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

QString ScriptText(const QStringList &lines)
{
    return listText(lines);
}

bool WriteScriptFile(const QString &path, const QStringList &lines, QString *error)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("Cannot write the script file %1: %2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(u'\r') || lines[i].contains(u'\n'))
            return fail(QStringLiteral("line %1 holds a line break.").arg(i + 1));
    }
    const QString text = listText(lines);
    QByteArray bytes = platform::stringToAnsi(text);
    if (ScriptFileLines(bytes) != lines)
        bytes = QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    QString reason;
    if (!platform::saveWholeFile(platform::resolveFileName(path), bytes, reason))
        return fail(reason);
    return true;
}

void EncodeDecode(QStringList &lines)
{
    QString text = listText(lines);
    for (QChar &c : text)
        c = QChar(char16_t(c.unicode() ^ scriptScrambleKey));
    lines = listLines(text);
}

// ---------------------------------------------------------------------------
// Sibling programs, processes and update check

namespace {

const QString installKey = QStringLiteral("Software\\Vextron");

// The value of the installation key, or empty.
QString installValue(const QString &name)
{
    const platform::TRegIniFile key(installKey, platform::RegistryRoot::LocalMachine);
    return key.ReadString(QString(), name, QString());
}

QString recordedInstallFolder()
{
    return installValue(QStringLiteral("InstallDir"));
}

QString parentFolder(const QString &folder)
{
    return QFileInfo(QDir::cleanPath(folder)).path();
}

// folder and a path below it starting with "/"; an empty folder gives the
// path from the root.
QString under(const QString &folder, const QString &relative)
{
    QString base = folder;
    while (base.endsWith(u'/') || base.endsWith(u'\\'))
        base.chop(1);
    return base + relative;
}

// The first candidate that exists as a file (as the resolver finds it), else
// the last one.
QString firstExisting(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        const QString found = platform::resolveFileName(candidate);
        if (QFileInfo(found).isFile())
            return found;
    }
    return candidates.last();
}

// The lookup of a program found first in the program folder, then in the
// install folder; the install folder is read only when needed.
using InstallFolder = std::function<QString()>;

QString findBesideOrInstalled(const QString &programFolder, const QString &fileName,
                              const InstallFolder &installFolder, const QStringList &relativeToInstall,
                              const QStringList &laterCandidates)
{
    const QString beside = under(programFolder, u'/' + fileName);
    const QString found = platform::resolveFileName(beside);
    if (QFileInfo(found).isFile())
        return found;
    QStringList candidates{beside};
    const QString install = installFolder();
    for (const QString &relative : relativeToInstall)
        candidates.append(under(install, relative));
    candidates.append(laterCandidates);
    return firstExisting(candidates);
}

QString findVextools(const QString &programFolder, const InstallFolder &installFolder)
{
    return findBesideOrInstalled(programFolder, QStringLiteral("Vextools"), installFolder,
                                 {QStringLiteral("/Vextools/Vextools")}, {});
}

QString findVexconsole(const QString &programFolder, const InstallFolder &installFolder)
{
    return findBesideOrInstalled(programFolder, QStringLiteral("Vexconsole"), installFolder,
                                 {QStringLiteral("/Vextools/Vexconsole")}, {});
}

QString findVEXDESK(const QString &programFolder, const InstallFolder &installFolder)
{
    const QString inFolder = QStringLiteral("/Vexdesk/Vexdesk");
    return findBesideOrInstalled(programFolder, QStringLiteral("Vexdesk"), installFolder, {inFolder},
                                 {under(parentFolder(programFolder), inFolder), under(programFolder, inFolder)});
}

} // namespace

QString FindVextools(const QString &programFolder, const QString &installFolder)
{
    return findVextools(programFolder, [&] { return installFolder; });
}

QString FindVexconsole(const QString &programFolder, const QString &installFolder)
{
    return findVexconsole(programFolder, [&] { return installFolder; });
}

QString FindVexupload(const QString &programFolder, const QString &installFolder)
{
    // The build and the packages lay the programs side by side, so the
    // program folder itself comes last.
    const QString inFolder = QStringLiteral("/Vexupload/Vexupload");
    return firstExisting({under(installFolder, inFolder), under(parentFolder(programFolder), inFolder),
                          under(programFolder, inFolder), under(programFolder, QStringLiteral("/Vexupload"))});
}

QString FindVEXDESK(const QString &programFolder, const QString &installFolder)
{
    return findVEXDESK(programFolder, [&] { return installFolder; });
}

QString FindVextools()
{
    return findVextools(platform::programFolder(), recordedInstallFolder);
}

QString FindVexconsole()
{
    return findVexconsole(platform::programFolder(), recordedInstallFolder);
}

QString FindVexupload()
{
    return FindVexupload(platform::programFolder(), recordedInstallFolder());
}

QString FindVEXDESK()
{
    return findVEXDESK(platform::programFolder(), recordedInstallFolder);
}

QString GetInstallDir()
{
    return recordedInstallFolder();
}

QString GetDatabaseInstallDir()
{
    return installValue(QStringLiteral("DatabaseDir"));
}

bool ExecuteAndWait(const QString &windowClass, const QString &program, const QString &parameters)
{
    return ExecuteAndWait(windowClass, program, QProcess::splitCommand(parameters));
}

bool ExecuteAndWait(const QString &windowClass, const QString &program, const QStringList &arguments)
{
    if (platform::showWindowOfClass(windowClass))
        return false;
    return platform::runAndWait(program, arguments, QFileInfo(program).absolutePath());
}

bool IsProcessElevated()
{
    return true;
}

namespace {

const QString historySection = QStringLiteral("History");
const QString versionKey = QStringLiteral("Version");
const QString updateLocationKey = QStringLiteral("UpdateLocation");

// One program of the report: its file, its section of the maker's ini file
// and its row label.
struct ReportedProgram {
    QString file;
    QString section;
    QString label;
    bool isMainProgram;
};

struct UpdateReport {
    QString text;
    QString page;
    bool updateAvailable = false;
};

UpdateReport buildUpdateReport(const TVXIniFile &makerIni, const QList<ReportedProgram> &programs,
                               const QString &databaseVersion)
{
    UpdateReport report;
    report.text = QStringLiteral("\t\tInstalled Build\tLatest Build");
    report.page = makerIni.ReadString(QStringLiteral("Vextools"), updateLocationKey, QString());
    for (const ReportedProgram &program : programs) {
        if (!QFileInfo(platform::resolveFileName(program.file)).isFile())
            continue;
        const int installed = qelGetBuildNumber(platform::resolveFileName(program.file));
        const int latest = makerIni.ReadInteger(program.section, QStringLiteral("LatestVersion"), 0);
        if (installed > 0 && latest > 0)
            report.text += program.label + QString::number(installed) + QStringLiteral("\t\t")
                           + QString::number(latest);
        if (installed < latest) {
            report.updateAvailable = true;
            if (!program.isMainProgram)
                report.page = makerIni.ReadString(program.section, updateLocationKey, report.page);
        }
    }
    if (!databaseVersion.isEmpty())
        report.text += QStringLiteral("\nInterface DB\t") + databaseVersion;
    return report;
}

// Copies a downloaded file over the maker's ini file in one piece; empty or
// why it failed.
QString replaceFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    QString error;
    platform::saveWholeFile(target, in.readAll(), error);
    return error;
}

TModalResult tell(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons = {mbOK})
{
    return platform::currentNotifier().showMessage(text, type, buttons);
}

} // namespace

bool CheckforUpdates(const QString &databaseVersion)
{
    return CheckforUpdates(databaseVersion, platform::programFolder());
}

bool CheckforUpdates(const QString &databaseVersion, const QString &programFolder)
{
    const QString makerIniName = MakerIniFileName(programFolder);
    if (!QFileInfo(makerIniName).isFile())
        return false;
    const TVXIniFile installed(makerIniName);
    const int installedRevision = installed.ReadInteger(historySection, versionKey, 0);
    const QString location = installed.ReadString(historySection, updateLocationKey, QString());
    const QString copyName = GetLocalAppDataPath() + QStringLiteral("Vextron.ini");
    QFile::remove(copyName);

    if (location.isEmpty()) {
        tell(QStringLiteral("Action:\tCheck for updates\nResult:\tFail\n\nThe Vextron.ini file does not contain "
                            "a valid location to search for updates."),
             mtError);
        return false;
    }

    // Only a whole download may replace the maker's file.
    const bool downloaded = GetInetFile(location, copyName);
    if (downloaded && TVXIniFile(copyName).ReadInteger(historySection, versionKey, 0) > installedRevision) {
        const QString error = replaceFile(copyName, makerIniName);
        if (!error.isEmpty())
            tell(QStringLiteral("Action:\tCheck for updates\nResult:\tFail\n\nCannot replace %1: %2")
                     .arg(makerIniName, error),
                 mtError);
    }

    const QList<ReportedProgram> programs = {
        {findVextools(programFolder, recordedInstallFolder), QStringLiteral("Vextools"),
         QStringLiteral("\nVextools\t\t"), true},
        {under(programFolder, QStringLiteral("/Vexdesk")), QStringLiteral("Vexdesk"), QStringLiteral("\nVexdesk\t\t"), false},
        {under(programFolder, QStringLiteral("/Vexconsole")), QStringLiteral("Vexconsole"), QStringLiteral("\nVexconsole\t"), false},
        {FindVexupload(programFolder, recordedInstallFolder()), QStringLiteral("Vexupload"),
         QStringLiteral("\nVexupload\t"), false},
    };
    const UpdateReport report = buildUpdateReport(TVXIniFile(makerIniName), programs, databaseVersion);

    if (!downloaded) {
        tell(QStringLiteral("Error connecting to the Vextron Website to check for updates.\n\nThe version of the "
                            "individual Vextron component applications are detailed below:\n\n")
                 + report.text,
             mtError);
    } else if (report.updateAvailable) {
        const TModalResult answer =
            tell(QStringLiteral("A newer version of the Vextron software is now available.\nThe version of the "
                                "individual Vextron component applications are detailed below:\n\n")
                     + report.text
                     + QStringLiteral(" \n\nWould you like to visit the Vextron Website to download the latest "
                                      "installation?"),
                 mtInformation, {mbYes, mbNo});
        if (answer == mrYes && !platform::openWebPage(report.page))
            tell(QStringLiteral("The download page \"%1\" is not an http or https address, or no browser could "
                                "be started.")
                     .arg(report.page),
                 mtError);
    } else {
        tell(QStringLiteral("No update is available, you are currently running the latest version of Vextron "
                            "software.\n\nThe version of the individual Vextron component applications are "
                            "detailed below:\n\n")
                 + report.text,
             mtInformation);
    }
    QFile::remove(copyName);
    return false;
}

// ---------------------------------------------------------------------------
// Z-Wave NVR block

namespace {

QString hex2(int value)
{
    return QString::number(value & 0xFF, 16).toUpper().rightJustified(2, u'0');
}

// "%8u": right-aligned in eight places.
QString unsigned8(quint32 value)
{
    return QString::number(value).rightJustified(8, u' ');
}

QString nibblePair(quint8 value, const QString &pattern)
{
    return pattern.arg(value >> 4).arg(value & 0x0F);
}

QString crystalCalibration(quint8 value)
{
    if (value >= 156)
        return QStringLiteral("-%1 kHz").arg(256 - value);
    if (value <= 100)
        return QStringLiteral("%1 kHz").arg(value);
    if (value == 128)
        return QStringLiteral("*Unsuccessful*");
    return QStringLiteral("*Illegal value: %1h*").arg(hex2(value));
}

QString pinSwap(quint8 value)
{
    switch (value) {
    case 1:
        return QStringLiteral("ZM5202 mode");
    case 2:
        return QStringLiteral("SPI0 MISO and SCK moved to resp. P2.0 and P2.1");
    default:
        return QStringLiteral("Unknown");
    }
}

QString externalNvmType(quint8 value)
{
    switch (value) {
    case 0:
        return QStringLiteral("Not mounted");
    case 1:
        return QStringLiteral("Eeprom, AT25128B or compatible");
    case 2:
        return QStringLiteral("Serial Flash, M25PE10 or compatible");
    case 3:
        return QStringLiteral("Eeprom, S25CM01A or compatible");
    case 0xFF:
        return QStringLiteral("Unknown");
    default:
        return QStringLiteral("Not defined");
    }
}

QString calibrationByte(quint8 value)
{
    return value == 0xFF ? QStringLiteral("Not calibrated") : QStringLiteral("0x") + hex2(value);
}

// The product information of layout revision 1.
void appendProductInfo(const quint8 *b, QStringList &lines)
{
    const auto word = [b](int at) { return quint16(b[at] << 8 | b[at + 1]); };
    lines.append(QStringLiteral("X-Tal Cal=") + crystalCalibration(b[17]));
    lines.append(QStringLiteral("Pins swap=") + pinSwap(b[18]));
    lines.append(QStringLiteral("Ext NVM CS pin=")
                 + (b[19] == 0xFF ? QStringLiteral("Unknown") : nibblePair(b[19], QStringLiteral("P%1.%2"))));

    const quint32 sawFrequency = quint32(b[20]) << 16 | quint32(b[21]) << 8 | b[22];
    QString saw;
    switch (sawFrequency) {
    case 0:
        saw = QStringLiteral("Direct RF - All freqs possible");
        break;
    case 0xFFFFFE:
        saw = QStringLiteral("SAW not mounted - No RF");
        break;
    case 0xFFFFFF:
        saw = QStringLiteral("Unknown");
        break;
    default:
        saw = unsigned8(sawFrequency) + QStringLiteral(" kHz");
    }
    lines.append(QStringLiteral("SAW Center Frequency=") + saw);
    if (sawFrequency != 0 && sawFrequency < 0xFFFFFE)
        lines.append(QStringLiteral("SAW Bandwidth=")
                     + (b[23] == 0xFF ? QStringLiteral("Unknown") : unsigned8(b[23]) + QStringLiteral(" MHz")));

    lines.append(QStringLiteral("Ext NVM Type=") + externalNvmType(b[24]));
    const quint16 size = word(25);
    lines.append(QStringLiteral("Ext NVM Size=")
                 + (size == 0xFFFF ? QStringLiteral("Unknown")
                                   : unsigned8(size) + QStringLiteral(" kB / %1 Mb").arg(size / 128)));
    const quint16 pageSize = word(27);
    lines.append(QStringLiteral("Ext NVM Page Size=")
                 + (pageSize == 0xFFFF ? QStringLiteral("Unknown") : unsigned8(pageSize) + QStringLiteral(" B\n")));

    QString uuid = QStringLiteral("UUID=");
    for (int i = 29; i < 45; ++i)
        uuid += hex2(b[i]) + u' ';
    lines.append(uuid);
    lines.append(QStringLiteral("USB Vendor ID=")
                 + (word(45) == 0xFFFF ? QStringLiteral("0658h - Sigma Designs ID")
                                       : hex2(b[45]) + hex2(b[46]) + QStringLiteral("h - Vendor Specific ID\n")));
    lines.append(QStringLiteral("USB Product ID=")
                 + (word(47) == 0xFFFF ? QStringLiteral("0200h - Sigma Designs ID (UZB)")
                                       : hex2(b[47]) + hex2(b[48]) + QStringLiteral("h - Vendor Specific ID")));
    lines.append(QStringLiteral("Tx Sep Cal @ 868.4MHz=") + calibrationByte(b[49]));
    lines.append(QStringLiteral("Tx Sep Cal @ 924.4MHz=") + calibrationByte(b[50]));
}

} // namespace

void DecodeNVRBytes(QByteArrayView block, QStringList &lines, bool rawDump)
{
    constexpr qsizetype decodedSize = 129;
    constexpr qsizetype dumpedSize = 256;
    const qsizetype needed = rawDump ? dumpedSize : decodedSize;
    if (block.size() < needed)
        throw platform::EConvertError(
            QStringLiteral("NVR block of %1 bytes is too short: %2 are needed").arg(block.size()).arg(needed));
    const auto *b = reinterpret_cast<const quint8 *>(block.data());

    lines.clear();
    if (rawDump) {
        QString raw = QStringLiteral("Raw Data=");
        for (qsizetype i = 0; i < dumpedSize; ++i)
            raw += u'[' + hex2(b[i]) + u']';
        lines << raw << QString() << QString();
    }

    lines.append(QStringLiteral("LOCK BITS="));
    QString sectors;
    for (int sector = 0; sector < 64; ++sector) {
        if ((b[sector / 8] & (1 << (sector % 8))) == 0)
            sectors += QString::number(sector).rightJustified(2, u' ') + u' ';
    }
    lines.append(QStringLiteral("Protected sectors=") + (sectors.isEmpty() ? QStringLiteral("None") : sectors));
    const quint8 lockFlags = b[8];
    const auto enabled = [](bool on) { return on ? QStringLiteral("Enabled") : QStringLiteral("Disabled"); };
    lines.append(QStringLiteral("Auto Programming=") + enabled((lockFlags & 6) == 4));
    lines.append(QStringLiteral("Read Back Protection=") + enabled((lockFlags & 1) == 0));
    lines.append(QString());

    lines.append(QStringLiteral("PRODUCT INFO="));
    const quint8 revision = b[16];
    lines.append(QStringLiteral("NVR layout rev=")
                 + (revision == 0xFF ? QStringLiteral("Unknown") : nibblePair(revision, QStringLiteral("%1.%2"))));
    if (revision == 1)
        appendProductInfo(b, lines);
    else
        lines.append(QStringLiteral("NVR layout revision is not supported by this version of za5"));

    quint16 stored = 0;
    quint16 computed = 0;
    const bool crcMatches = CalculateNVRChecksum(b, stored, computed);
    const auto word = [](quint16 value) { return hex2(value >> 8) + hex2(value); };
    QString crc = QStringLiteral("CRC16 Checksum=0x") + word(stored);
    crc += crcMatches ? QStringLiteral(" OK (PASS)")
                      : QStringLiteral(" *mismatch* (Calculated: 0x") + word(computed) + u')';
    lines.append(crc);
    lines.append(QStringLiteral("Hardware Version=0x") + hex2(b[128]));
}

// ---------------------------------------------------------------------------
// Barcode scanners

bool SetDefaultScanners()
{
    platform::TRegIniFile barcode(QStringLiteral("Software\\Vextron\\Barcode"));
    const QString scanners = QStringLiteral("Barcode Scanners");
    if (barcode.ReadInteger(scanners, QStringLiteral("Supported"), 0) >= 4)
        return true;

    struct SerialScanner {
        int section;
        const char *name;
        bool sendCommand;
        bool ignoresReplies; // "Ignore Bytes" and "Ignore If"
    };
    static const SerialScanner kSerialScanners[] = {
        {0, "Welch Allyn Fixed Barcode", true, true},
        {1, "Welch Allyn Hand Held 232", false, true},
        {3, "Custom Scanner", false, false},
    };

    // One write of the file: at a first start this runs before the main
    // window shows, and each value written alone replaced the whole file.
    QList<platform::TRegIniFile::TValue> values{{scanners, QStringLiteral("Supported"), QStringLiteral("4")}};
    const auto add = [&values](const QString &section, const QString &ident, const QString &value) {
        values.append({section, ident, value});
    };
    for (const SerialScanner &scanner : kSerialScanners) {
        const QString section = QStringLiteral("Scanner %1").arg(scanner.section);
        add(section, QStringLiteral("Name"), QLatin1String(scanner.name));
        add(section, QStringLiteral("Baud"), QStringLiteral("4800"));
        add(section, QStringLiteral("DataBits"), QStringLiteral("8"));
        add(section, QStringLiteral("StopBits"), QStringLiteral("1"));
        add(section, QStringLiteral("Parity"), QStringLiteral("None"));
        add(section, QStringLiteral("Command"), QStringLiteral("<1>"));
        add(section, QStringLiteral("Ack Char"), QStringLiteral("13"));
        add(section, QStringLiteral("Send Command"), scanner.sendCommand ? QStringLiteral("1") : QStringLiteral("0"));
        if (scanner.ignoresReplies) {
            add(section, QStringLiteral("Ignore Bytes"), QStringLiteral("2"));
            add(section, QStringLiteral("Ignore If"), QStringLiteral("1 NR"));
        }
    }
    const QString usbScanner = QStringLiteral("Scanner 2");
    add(usbScanner, QStringLiteral("Name"), QStringLiteral("Motorola DS457 Barcode Scanner"));
    add(usbScanner, QStringLiteral("ScannerID"), QStringLiteral("1"));
    return barcode.WriteStrings(values);
}
