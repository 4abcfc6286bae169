/*
 * Loads a project collection, checks it against the attached programmers and transfers it page by
 * page over a serial link. ReadSettings must come first, since it creates the settings, the
 * command line and, unless SetEngine gave one, the engine that later methods use. LoadCollection
 * then fills the project rows, and UploadAndVerify runs TransferCollection twice: the first pass
 * erases the allocation table and writes the projects, the second verifies them and writes the
 * table last. FUploadBuffer holds the image shared by both passes and has to be cleared when the
 * selection changes.
 */
#include "uploader/core/Vexupload.h"

#include "Common/UtilsVCL.h"
#include "Common/engine/ZenoScript.h"
#include "Common/files/ZNCReader.h"
#include "Common/link/ZenoComs.h"
#include "platform/VXInifiles.h"
#include "components/channel/KelvoFrame.h"
#include "platform/Clock.h"
#include "platform/ComPort.h"
#include "platform/Ansi.h"
#include "platform/DelphiFormat.h"
#include "platform/FileResolver.h"
#include "platform/IntegerText.h"
#include "platform/RegIniFile.h"
#include "uploader/core/VexuploadCommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kStartup = QStringLiteral("Startup");
constexpr int kDefaultBaud = 38400;
constexpr int kDefaultTransferBaud = 115200;
constexpr qint64 kPageBytes = 256;
// 8388608 bytes, or 32768 pages of 256. The test against it is a plain greater-than, so a
// collection of exactly this size still passes on firmware below 6.10, and one page more is
// refused.
constexpr qint64 kLargeStoreLimit = 0x800000;
// In hundredths, as hundredths() gives it, so 307 stands for firmware 3.07. checkFirmwareWarnings
// uses it for the JTAG chain and also for the JTAG ID, EEPROM page size and Ready/Busy polling
// warnings.
constexpr int kJtagChainVersion = 307;
// The order matters: the fastest rate stands first, FillTransferBaudList drops that entry unless
// exactly one programmer is attached, and it falls back to whatever is then first. The same list
// decides which stored and command line rates can be shown.
const QStringList kBaudItems = {QStringLiteral("230400"), QStringLiteral("115200"), QStringLiteral("76800"),
                                QStringLiteral("57600"), QStringLiteral("38400")};
const QString kUpgradeAdvice = QStringLiteral(
    "\n\nTo upgrade your programmer firmware, please consult the \u2018Firmware update instructions\u2019 in program "
    "files\\vextron\\firmware.");
const QString kIgnoreQuestion = QStringLiteral("\n\nWould you like to ignore any further warnings?");

// Surrounding blanks are removed before parsing, and text that does not parse gives fallback, so a
// damaged setting still yields a usable number. A dollar sign marks a hexadecimal number, so "$10"
// is 16.
int numberOr(const QString &text, int fallback)
{
    return platform::textToInt(text.trimmed(), platform::HexMarkers::Dollar).value_or(fallback);
}

// The port number of a "COM" + n text; nothing when the rest is no number.
std::optional<int> portNumberOf(const QString &portText)
{
    // The first three characters are dropped without being compared with "COM", and at most ten of
    // the rest are parsed: "COM12" gives 12. The callers choose what a missing number means;
    // ReadSettings and PortChanged take port 1, LoadKMP keeps the port in use.
    return platform::textToInt(portText.mid(3, 10), platform::HexMarkers::Dollar);
}

// Text fields in the collection's structures have a fixed size and may fill it without a closing
// zero byte. qstrnlen stops at the first zero or at size, so nothing beyond the field is read.
QString fixedText(const char *bytes, int size)
{
    return platform::ansiToString(bytes, qsizetype(qstrnlen(bytes, size_t(size))));
}

// Joins the first parts bytes as decimal numbers: 6, 1, 0, 4 with parts 3 give "6.1.0". The array
// must hold at least that many bytes.
QString versionText(const quint8 *bytes, int parts)
{
    QStringList out;
    for (int i = 0; i < parts; ++i)
        out << QString::number(bytes[i]);
    return out.join(u'.');
}

// A packed date as a date-time; nothing when it holds none.
std::optional<QDateTime> packedDate(const quint8 *bytes)
{
    BYTE_DATE_TIME packed;
    std::memcpy(packed.data(), bytes, packed.size());
    const double value = gByteDateTimeToDT(packed);
    // Day 0 is 30 December 1899 and day 2958465 is 31 December 9999, so negative values, values
    // from 2958466 on, NaN and infinity hold no usable date. The test also keeps such values away
    // from the rounding below.
    if (!std::isfinite(value) || value < 0.0 || value >= 2958466.0)
        return std::nullopt;
    // The whole part counts days and the fraction is the time of day: 1.5 becomes 129600 seconds,
    // which is 31 December 1899, 12:00. Rounding keeps a fraction that lies just under a full
    // second from losing that second.
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addSecs(std::llround(value * 86400.0));
}

// "Not known" for a day count of 0 (or no date at all when unknown is set).
QString dateText(const quint8 *bytes, const QString &pattern, bool emptyWhenInvalid)
{
    // The two callers differ: a project row passes true and shows an unreadable date as an empty
    // cell, while the preview of a stored collection passes false and shows "Not known".
    const std::optional<QDateTime> value = packedDate(bytes);
    if (!value)
        return emptyWhenInvalid ? QString() : QStringLiteral("Not known");
    // 0.5 is noon on the base date, so a time of day without a day count is treated as no date as
    // well.
    if (value->date() == QDate(1899, 12, 30))
        return QStringLiteral("Not known");
    return platform::FormatDateTime(pattern, *value);
}

// The float conversion is exact up to 16777216 bytes and rounds above that, which suits a short
// display text but not sums or comparisons.
QString sizeText(qint64 bytes)
{
    return BytesToSI(float(bytes), 1, QStringLiteral("B"));
}

// The first byte is the high one on any host, so 0x02 0x00 gives 512, and the pointer needs no
// alignment.
quint16 bigEndian16(const quint8 *at)
{
    return qFromBigEndian<quint16>(at);
}

// Version numbers compared as hundredths, so that 6.1 and 6.10 are one value.
int hundredths(double version)
{
    // lround and not a plain cast: a product that lands just below the whole number would be cut
    // by one, which could put 3.07 at 306 and so below a limit that it meets.
    return int(std::lround(version * 100.0));
}

} // namespace

// ProgramArguments leaves out the program's own name. The collection reader is a child of this
// object and is deleted with it. No engine exists yet: until CreateEngine or SetEngine has run,
// Channel returns null and methods that use FEngine directly must not be called.
TVexupload::TVexupload(QObject *parent)
    : QObject(parent), ProgramArguments(QCoreApplication::arguments().mid(1)), FCollection(new TZNCReader(this))
{
}

TVexupload::~TVexupload() = default;

// Does nothing when an engine is set, so one given through SetEngine is kept, with the panels it
// came with. Otherwise this object owns the new engine and adds a hidden, disabled panel for each
// channel slot that has none.
void TVexupload::CreateEngine()
{
    if (FEngine)
        return;
    m_ownEngine = std::make_unique<TZenoScript>();
    FEngine = m_ownEngine.get();
    for (int i = 0; i < kChannels; ++i) {
        if (FEngine->ChannelPanels(i))
            continue;
        auto panel = std::make_unique<TKelvo>();
        panel->setObjectName(QStringLiteral("TKelvo%1").arg(i));
        panel->SetVisible(false);
        panel->Tag = i;
        panel->SetEnabled(false);
        // The channel number serves as node address until a set-up file or /ADDRESS0 gives
        // another.
        panel->SetAddressNode(i);
        // The engine gets a plain pointer while m_panels owns the panel, so a panel has to stay in
        // m_panels as long as the engine may use it.
        FEngine->SetChannelPanels(i, panel.get());
        m_panels.push_back(std::move(panel));
    }
}

// Stores a borrowed pointer; the caller keeps ownership. It has to be called before ReadSettings,
// whose CreateEngine would otherwise make an engine of its own. The given engine needs its channel
// panels in place, because CreateEngine adds none to it.
void TVexupload::SetEngine(TZenoScript *engine)
{
    FEngine = engine;
}

// Null without an engine. ChannelName checks the result, but the other callers here use it at
// once, so they must pass a channel that has a panel; ReadKMPChannels limits iNumZeno to kChannels
// for this reason.
TKelvo *TVexupload::Channel(int channel) const
{
    return FEngine ? FEngine->ChannelPanels(channel) : nullptr;
}

QString TVexupload::ChannelName(int channel) const
{
    TKelvo *kelvo = Channel(channel);
    return kelvo ? kelvo->GetMachineName() : QString();
}

// Without a host there is no cursor to change. Code that turns it on must turn it off on each way
// out; CheckCollectionCompatibility does this with a small lambda, DownloadCollection and
// FlashTest with a scope guard.
void TVexupload::busy(bool on)
{
    if (m_host)
        m_host->SetBusyCursor(on);
}

// ---------------------------------------------------------------------------
// Settings, command line and set-up file

void TVexupload::RefreshPortList()
{
    busy(true);
    PortList = platform::ComPort::availablePortNames();
    busy(false);
}

// Reads the stored settings first and lets command line switches override them, then looks for
// programmers through a set-up file or /ADDRESS0. Overrides go to the link or the engine and are
// not written to the settings, so they last for this run. The order counts: the engine supplies
// the link, and the port list has to be there before the port is checked.
void TVexupload::ReadSettings(const QStringList &arguments)
{
    CreateEngine();
    m_commandLine = std::make_unique<TVexuploadCommandLine>(arguments);
    const TVexuploadCommandLine &line = *m_commandLine;
    FSettings = std::make_unique<platform::TRegIniFile>(kSettingsKey);
    TZenoComs &link = FEngine->Coms();
    FDownloadMode = line.DownloadMode();

    // Stored as text such as "COM3". A missing value or one without a number becomes port 1, and
    // /COMPORT then replaces either.
    int port = portNumberOf(FSettings->ReadString(kGeneral, QStringLiteral("COM Port"), QStringLiteral("COM1")))
                   .value_or(1);
    if (const std::optional<int> given = line.Number(QStringLiteral("/COMPORT")))
        port = *given;
    FDontCheckProgType = FSettings->ReadBool(kGeneral, QStringLiteral("DontCheckProgType"), false)
                         || line.Has(QStringLiteral("/DONTCHECKPROGTYPE"));
    // Keeps a list that RefreshPortList has filled already. When the system names no port at all,
    // the check below is skipped and the wanted port stays.
    if (PortList.isEmpty())
        PortList = platform::ComPort::availablePortNames();
    // A port that is not there now is used in place of the user's, but the
    // setting keeps the user's until a port is picked (PortChanged).
    if (!PortList.isEmpty() && !PortList.contains(QStringLiteral("COM%1").arg(port)))
        port = portNumberOf(PortList.first()).value_or(1);

    BaudRateText = FSettings->ReadString(kGeneral, QStringLiteral("Baud Rate"), QStringLiteral("38400"));
    // A stored rate outside the offered list, for instance 9600, is replaced by 38400 here; /BAUD
    // below is not limited in this way.
    if (!kBaudItems.contains(BaudRateText))
        BaudRateText = QStringLiteral("38400");
    link.SetBaud(numberOr(BaudRateText, kDefaultBaud));
    link.SetComNumber(port);
    // Clamped because the setting can hold any number: 0 becomes 1 and 5 becomes 2.
    StopBitsValue = qBound(1, FSettings->ReadInteger(kGeneral, QStringLiteral("Stop Bits"), 1), 2);
    link.SetStopbits(StopBitsValue);

    if (const std::optional<QString> debugFile = line.Switch(QStringLiteral("/DEBUG"))) {
        link.SetLogFile(*debugFile);
        link.SetDebug(true);
    }
    // A value other than 38400 also fixes the transfer rate for the user, see
    // UpdateTransferBaudControls.
    if (const std::optional<QString> fast = line.Switch(QStringLiteral("/FASTBAUD")))
        FEngine->FastBaudRate = numberOr(*fast, kDefaultBaud);
    if (const std::optional<QString> baud = line.Switch(QStringLiteral("/BAUD")))
        link.SetBaud(numberOr(*baud, kDefaultBaud));

    link.SetTimeout(numberOr(FSettings->ReadString(kGeneral, QStringLiteral("Timeout"), QStringLiteral("1000")), 1000));
    // Has to follow the stored value, since the last call on the link wins. The same order holds
    // for /RETRY below.
    if (const std::optional<int> timeout = line.Number(QStringLiteral("/TIMEOUT")))
        link.SetTimeout(*timeout);
    link.SetAttempts(numberOr(FSettings->ReadString(kGeneral, QStringLiteral("Retry"), QStringLiteral("3")), 3));
    link.SetGuardTime(numberOr(FSettings->ReadString(kGeneral, QStringLiteral("Guard Time"), QStringLiteral("0")), 0));
    if (const std::optional<int> retry = line.Number(QStringLiteral("/RETRY")))
        link.SetAttempts(*retry);

    // No channel counts as present until a set-up file or an answer at /ADDRESS0 says so. The call
    // of ReadProgrammerDetails a few lines down therefore asks nobody, and its caption is replaced
    // right after.
    FEngine->iNumZeno = 0;
    TransferBaudRateText = QString::number(
        FSettings->ReadInteger(kGeneral, QStringLiteral("Transfer Baud Rate"), kDefaultTransferBaud));
    // An empty text means no valid choice; FillTransferBaudList turns it into the first rate it
    // offers.
    if (!kBaudItems.contains(TransferBaudRateText))
        TransferBaudRateText.clear();
    // Taken from the link again because /BAUD may have changed it: with 19200 given there, the
    // link runs at 19200 and the text is empty, as that rate is not in the list.
    const QString linkBaud = QString::number(link.Baud());
    BaudRateText = kBaudItems.contains(linkBaud) ? linkBaud : QString();
    ReadProgrammerDetails();
    ProgrammerGroupCaption = QStringLiteral("Attached Programmer(s)");

    // The command line's collection goes before the one stored by SaveClosingValues.
    FStartupCollection = line.CollectionFile();
    const QString setupFile = line.SetupFile();
    if (FStartupCollection.isEmpty())
        FStartupCollection = FSettings->ReadString(kStartup, QStringLiteral("Collection"), QString());

    // A set-up file that exists wins and /ADDRESS0 is then ignored; a named file that does not
    // exist falls through to /ADDRESS0.
    if (!setupFile.isEmpty() && QFileInfo::exists(platform::resolveFileName(setupFile))) {
        LoadKMP(setupFile);
    } else if (const std::optional<QString> address = line.Switch(QStringLiteral("/ADDRESS0"))) {
        Channel(0)->SetAddressNode(TVexuploadCommandLine::NodeAddressOf(*address));
        Channel(0)->SetEnabled(true);
        // The channel counts as attached once the port test has passed and the serial number could
        // be read. Otherwise iNumZeno stays 0, and AutomatedUpload ends with its missing channel
        // error.
        if (FEngine->TestComPort() && FEngine->GetSerialNumber(0)) {
            FEngine->iNumZeno = 1;
            ReadProgrammerDetails();
        }
    }
}

// Takes the channels, the port and the fast baud rate from a set-up file. The channels come first
// because the loop at the end runs over the count they set. That count comes from the file and not
// from what answers, so a silent programmer still counts as a channel.
void TVexupload::LoadKMP(const QString &fileName)
{
    TVXIniFile kmp(platform::resolveFileName(fileName));
    ReadKMPChannels(kmp);
    const QString portText = kmp.ReadString(kGeneral, QStringLiteral("COM Port"), QStringLiteral("COM1"));
    const std::optional<int> port = portNumberOf(portText);
    if (port && PortList.contains(QStringLiteral("COM%1").arg(*port)))
        FEngine->Coms().SetComNumber(*port);
    // Names the section by the port really in use: when the file asks for COM3 but this machine
    // does not list it and the link stays on COM1, the fast baud values are read from the section
    // COM1.
    const QString comSection = QStringLiteral("COM%1").arg(FEngine->Coms().ComNumber());
    if (kmp.ReadInteger(comSection, QStringLiteral("VDS FastBaud"), 0) != 0)
        FEngine->FastBaudRate = kmp.ReadInteger(comSection, QStringLiteral("TempBaudRate"), kDefaultBaud);
    for (int i = 0; i < FEngine->iNumZeno; ++i) {
        Channel(i)->SetEnabled(true);
        FEngine->GetSerialNumber(i);
    }
    ReadProgrammerDetails();
}

void TVexupload::ReadKMPChannels(const TVXIniFile &kmp)
{
    // The count is clamped so that Channel(i) below has a panel for each index; -1 becomes 0, and
    // a missing entry counts as one channel.
    FEngine->iNumZeno = qBound(0, kmp.ReadInteger(kGeneral, QStringLiteral("No of KELVO"), 1), kChannels);
    for (int i = 0; i < FEngine->iNumZeno; ++i) {
        const QString section = QStringLiteral("KELVO Module %1").arg(i);
        TKelvo *kelvo = Channel(i);
        // Names count from 1 and sections from 0: "KELVO Module 0" without a name becomes "ZENO1",
        // and without an address it gets address 0.
        kelvo->SetMachineName(kmp.ReadString(section, QStringLiteral("Name"), QStringLiteral("ZENO%1").arg(i + 1)));
        kelvo->SetAddressNode(kmp.ReadInteger(section, QStringLiteral("Address"), i));
    }
}

// Runs an upload without a user: finds the file, loads it, picks the project, connects and calls
// UploadAndVerify. Returns -1 when the file or the project is not found and one of the transfer
// results otherwise. ReadSettings must have run, since the engine, the port and the channels come
// from there.
int TVexupload::AutomatedUpload(const QString &collectionFile, const QString &project)
{
    const QString path = platform::resolveFileName(collectionFile);
    if (!QFileInfo::exists(path)) {
        OutputMessage(QStringLiteral("ERROR - Failed to find project collection '") + collectionFile + u'\'');
        return -1;
    }
    if (!LoadCollection(path))
        return trFailed;
    SelectedProjects.clear();
    // An empty name or exactly "ALL" selects the whole collection. The comparison is
    // case-sensitive, so "all" is looked up as a project name.
    FAllProjectFiles = project.isEmpty() || project == QLatin1String("ALL");
    if (!FAllProjectFiles) {
        // The loop ends with the first match, so of two projects whose names differ at most in
        // case the earlier one is uploaded.
        for (int i = 0; i < ProjectRows.size() && SelectedProjects.isEmpty(); ++i) {
            if (ProjectRows[i].name.compare(project, Qt::CaseInsensitive) == 0)
                SelectedProjects << i;
        }
        if (SelectedProjects.isEmpty()) {
            OutputMessage(QStringLiteral("ERROR - Failed to find project '") + project + QStringLiteral("' in collection"));
            return -1;
        }
    }
    // Without a channel nothing would be uploaded, and that is no PASS.
    if (FEngine->iNumZeno < 1) {
        OutputMessage(QStringLiteral("ERROR - No programmer channel to upload to"));
        return trFailed;
    }
    FUploadToAll = false;
    // With false, a programmer that does not answer raises no message and does not stop the loop.
    // The result is not needed, as TransferCollection checks the status of its channels again and
    // fails there.
    ConnectProgrammers(false);
    // Every channel's programmer, so the report names each one's serial.
    for (int channel = 0; channel < FEngine->iNumZeno; ++channel)
        FEngine->GetSerialNumber(channel);
    ReadProgrammerDetails();
    // Makes the upload pass a broadcast to the attached programmers. IsTargeted then ignores
    // SelectedMachines.
    FUploadToAll = true;
    SelectedMachines = {0};
    UpdateProgramHint();
    // TransferCollection builds an image only when the buffer is empty, so one made for an earlier
    // selection would be sent again.
    FUploadBuffer.clear();
    return UploadAndVerify();
}

// Called after a change of port, baud rate or stop bits. TimeoutChanged and RetryChanged leave the
// flag alone.
void TVexupload::InvalidatePort()
{
    FEngine->ComPortReady = false;
}

// Written as text because ReadSettings reads this entry with ReadString. The link gets the value
// at the same time, so it holds for the current run too.
void TVexupload::TimeoutChanged(int ms)
{
    FSettings->WriteString(kGeneral, QStringLiteral("Timeout"), QString::number(ms));
    FEngine->Coms().SetTimeout(ms);
}

void TVexupload::RetryChanged(int attempts)
{
    FSettings->WriteString(kGeneral, QStringLiteral("Retry"), QString::number(attempts));
    FEngine->Coms().SetAttempts(attempts);
}

// Replaces the stored port, which ReadSettings leaves untouched even when it had to use another
// one. Text without a number is stored as it is, while the link takes port 1.
void TVexupload::PortChanged(const QString &portText)
{
    FSettings->WriteString(kGeneral, QStringLiteral("COM Port"), portText);
    FEngine->Coms().SetComNumber(portNumberOf(portText).value_or(1));
    InvalidatePort();
}

// The setting, the text shown and the link have to change together. For text that is no number the
// link takes 38400, and ReadSettings replaces the stored value by the same rate at the next start.
void TVexupload::BaudChanged(const QString &baudText)
{
    FSettings->WriteString(kGeneral, QStringLiteral("Baud Rate"), baudText);
    BaudRateText = baudText;
    FEngine->Coms().SetBaud(numberOr(baudText, kDefaultBaud));
    InvalidatePort();
}

void TVexupload::StopBitsChanged(int stopBits)
{
    FSettings->WriteInteger(kGeneral, QStringLiteral("Stop Bits"), stopBits);
    StopBitsValue = stopBits;
    FEngine->Coms().SetStopbits(stopBits);
    InvalidatePort();
}

void TVexupload::SaveClosingValues(const QString &collectionPath, const QString &transferBaudText)
{
    FSettings->WriteString(kStartup, QStringLiteral("Collection"), collectionPath);
    FSettings->WriteInteger(kGeneral, QStringLiteral("Transfer Baud Rate"), numberOr(transferBaudText, kDefaultBaud));
}

// A width of -1 marks a column with nothing stored. Three columns use the keys ColWidth0 to
// ColWidth2, the same ones that WriteColumnWidths writes under the same list name.
QList<int> TVexupload::ReadColumnWidths(const QString &listName, int columns) const
{
    QList<int> widths;
    for (int i = 0; i < columns; ++i)
        widths << FSettings->ReadInteger(listName, QStringLiteral("ColWidth%1").arg(i), -1);
    return widths;
}

void TVexupload::WriteColumnWidths(const QString &listName, const QList<int> &widths)
{
    for (int i = 0; i < widths.size(); ++i)
        FSettings->WriteInteger(listName, QStringLiteral("ColWidth%1").arg(i), widths[i]);
}

// Applies the /MUXPROGRAMMER switches, which end in the channel number. /MUXPROGRAMMER0 acts as
// the gate: without it the method succeeds without looking at the others. A channel whose switch
// is missing or does not parse keeps its options. The first refusal ends the loop, and channels
// set before it stay changed.
bool TVexupload::WriteCommandLineMuxOptions()
{
    if (!m_commandLine->Has(QStringLiteral("/MUXPROGRAMMER0")))
        return true;
    for (int j = 0; j < FEngine->iNumZeno; ++j) {
        const std::optional<QString> value = m_commandLine->Switch(QStringLiteral("/MUXPROGRAMMER%1").arg(j));
        const std::optional<quint8> options = value ? TVexuploadCommandLine::MuxOptionsOf(*value) : std::nullopt;
        if (!options)
            continue;
        if (!FEngine->SetMUXOptions(j, *options)) {
            ReportMessage(QStringLiteral("Error - Failed to set MUX Channels"), mtError, {mbOK});
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Collection

void TVexupload::SetProgrammerType(TProgTypes model)
{
    // The flash size depends on the model alone, so it is looked up again on a change. The signal
    // goes out either way, so listeners must cope with a repeat of the same model.
    if (model != FProgType) {
        FProgType = model;
        FProgFlashSize = ProgrammerFlashSize(model);
    }
    emit programmerTypeChanged(FProgType);
}

void TVexupload::SetFirmwareMode(bool on)
{
    FFirmwareMode = on;
    emit firmwareModeChanged(on);
}

// Accepts 2.1 and later: "2.1" and "3.0" pass, "2.0" and "1.9" do not. Missing or unreadable
// fields count as 0, so an empty text and a bare "2" are refused.
bool TVexupload::IsBuildVersionSupported(const QString &text)
{
    const QStringList fields = text.split(u'.');
    const int major = numberOr(fields.value(0), 0);
    const int minor = numberOr(fields.value(1), 0);
    return !(major < 2 || (major == 2 && minor <= 0));
}

// Must be called for index 0, 1, 2 and so on in turn, because the red mark depends on the row
// added before.
void TVexupload::addProjectRow(int index)
{
    const ZENO_HEADER *header = FCollection->GetHeader(index);
    const NEW_CONFIG_IMAGE *config = FCollection->GetConfigImage(index);
    const NEW_FUSE_IMAGE *fuses = FCollection->GetFuseImage(index);
    TUploadProjectRow row;
    row.caption = QString::number(index);
    row.name = fixedText(config->VersionText, sizeof config->VersionText);
    row.version = versionText(header->ProjectVersion, 4);
    row.date = dateText(header->ProjectBuilt, QStringLiteral("ddddd' at 't"), true);
    row.author = fixedText(header->Author, sizeof header->Author);
    row.startPage = FCollection->GetProjectStartAddress(index);
    row.pageCount = header->ProjectSize;
    quint16 next = 0;
    // Two bytes at offset 150 of the fuse image, copied with memcpy since the address may be
    // unaligned for a quint16, and taken in the host's byte order. 0xFFFF means that the project
    // is not chained to another.
    std::memcpy(&next, reinterpret_cast<const quint8 *>(fuses) + 150, sizeof next);
    row.chained = next != 0xFFFF;
    // FStartupProject counts from 1, so 1 marks the row with index 0 and a value of 0 marks none.
    row.startup = index + 1 == FStartupProject;
    // Marks both ends of a chain: when row 0 is chained and rows 1 and 2 are not, rows 0 and 1 are
    // red and row 2 is not.
    row.red = row.chained || (!ProjectRows.isEmpty() && ProjectRows.last().chained);
    ProjectRows << row;
}

// True means that the collection does not fit and that this has been reported; the caller then
// refuses it. A collection that fills the flash exactly still fits.
bool TVexupload::roomCheckFails(qint64 used)
{
    if (FProgFlashSize >= used)
        return false;
    // A dialog in the window, the console's output in console mode.
    ReportMessage(QStringLiteral("There is insufficent room in the programmers' internal Flash to upload this project.\n\n")
                      + QStringLiteral("Prgrammer type:\t\t") + FEngine->GetProgDescription(FProgType) + u'\n'
                      + QStringLiteral("Internal FLASH size:\t") + sizeText(FProgFlashSize) + u'\n'
                      + QStringLiteral("Project Collection size:\t") + sizeText(used) + QStringLiteral("\n\n")
                      + QStringLiteral("Please select a different project.\n"),
                  mtError, {mbOK});
    return true;
}

// Replaces the loaded collection; false means that it must not be uploaded. The texts and rows are
// emptied before anything can fail, so a refused file leaves no rows of the old one on show.
bool TVexupload::LoadCollection(const QString &fileName)
{
    StatisticsText.clear();
    ProjectCountText.clear();
    ProjectRows.clear();
    const auto refused = [this] {
        ProgrammerModelText.clear();
        FirmwareText.clear();
        return false;
    };
    const QString path = platform::resolveFileName(fileName);
    if (fileName.isEmpty() || !QFileInfo::exists(path))
        return refused();
    // Runs after the path test, so a wrong name does not clear the reader. The upload image has to
    // go as well, or the next transfer would send the old projects.
    FCollection->Clear();
    FUploadBuffer.clear();
    CollectionFile = path;
    // A damaged file has said what is wrong with it; nothing of it may be
    // uploaded over what a programmer holds.
    if (!FCollection->LoadFromFile(path, true))
        return refused();
    const int count = FCollection->NumProjects();
    if (count == 0) {
        ReportMessage(QStringLiteral("Invalid Project Collection, there are no projects found in the file '") + fileName
                          + QStringLiteral("'.\nPlease add at least one Programming Project to this collection and then try again!"),
                      mtError, {mbOK});
        return false;
    }
    FStartupProject = FCollection->StartupProject();
    for (int i = 0; i < count; ++i) {
        const ZENO_HEADER *header = FCollection->GetHeader(i);
        // One project from an old build refuses the whole collection. Rows added for the projects
        // before it are removed again, so the list does not show half of a file.
        if (!IsBuildVersionSupported(fixedText(header->BuildVersion, sizeof header->BuildVersion))) {
            ProjectRows.clear();
            ReportMessage(QStringLiteral("Invalid Project Collection, this project was built with an old version of Vextools.\n"
                                         "Please re-build the projects from the ZENO files with this version of Vextools and try again!"),
                          mtError, {mbOK});
            return false;
        }
        // Asked here because the flash size that belongs to the model is needed for the statistics
        // and the room check below. Once a type is known the test is not repeated; without an
        // answer the next project tries again.
        if (FProgType == ptUnknownProgrammer && FEngine->iNumZeno > 0) {
            TProgTypes model = ptUnknownProgrammer;
            bool advise = false;
            if (FEngine->TestVersion(0, model, false, advise))
                SetProgrammerType(model);
        }
        addProjectRow(i);
    }
    if (FCollection->HasMixtureOfSFModules()) {
        ReportMessage(QStringLiteral("Warning - The selected Project Collection contains projects with a mixture of different 'Special Function Modules' selected.")
                          + QStringLiteral("\nIt is very important that the 'Special Function Module' selected matches the module fitted inside the attached programmer(s).")
                          + QStringLiteral("\nAlso, the same  'Special Function Module' must be selected for each project in the 'Project Collection'.")
                          + QStringLiteral("\n\nPlease re-check the 'Special Function Module' settings for each project in your 'Project Collection'."),
                      mtWarning, {mbOK});
    }

    // Without a known flash size there is nothing to divide by, so the statistics and the room
    // check are left out and the collection still loads.
    if (FProgFlashSize > 0) {
        // Widened to 64 bits before the multiplication. 4096 pages are 1048576 bytes; in a flash
        // of 4194304 bytes the ratio is 0.25, shown as 25.0% used and 75.0% free.
        const qint64 used = qint64(FCollection->GetTotalProjectPageSize()) * kPageBytes;
        const float ratio = float(used) / float(FProgFlashSize);
        // BytesToSI gives the unit already ("16.0 MB"), so no "bytes" after it.
        StatisticsText = platform::Format(QStringLiteral("Total FLASH usage - Used: %s (%3.1f%%), Free: %s (%3.1f%%)"),
                                          {sizeText(used), double(ratio * 100), sizeText(FProgFlashSize - used),
                                           double(100 - ratio * 100)});
        const QString plural = count == 1 ? QStringLiteral(" project") : QStringLiteral(" projects");
        ProjectCountText = QStringLiteral("Collection contains %1").arg(count) + plural;
        AllProjectsCaption = QStringLiteral("All project files (%1").arg(count) + plural + u')';
        ProgrammerModelText = FEngine->GetProgDescription(FCollection->GetHeader(0)->Programmer);
        FirmwareText = versionText(FCollection->GetHeader(0)->ProjectVersion, 3);
        if (roomCheckFails(used))
            return false;
        const NEW_FUSE_IMAGE *fuses = FCollection->GetFuseImage(0);
        // A collection is a firmware update when these four characters stand at offset 249 of the
        // first project's fuse image. The call is made in both cases, so loading an ordinary
        // collection here turns the mode off again. memcmp takes four bytes, without a closing
        // zero.
        SetFirmwareMode(std::memcmp(reinterpret_cast<const char *>(fuses) + 249, "VtX!", 4) == 0);
    }
    return true;
}

// Each warning also asks whether to ignore further ones, and Yes clears FShowWarnings, which ends
// the loop in checkFirmwareWarnings too. In console mode ReportMessage returns mrNone, so the
// warnings keep coming there.
void TVexupload::showWarning(const QString &text)
{
    if (!FShowWarnings)
        return;
    if (ReportMessage(text + kIgnoreQuestion, mtWarning, {mbYes, mbNo}) == mrYes)
        FShowWarnings = false;
}

// Compares what the loaded projects need with the programmer's firmware version and warns; nothing
// is refused here. Versions are compared in hundredths, so 3.07 is 307 and 4.00 is 400. The
// options come from fixed offsets in the config image.
void TVexupload::checkFirmwareWarnings(double version)
{
    const int v = hundredths(version);
    const QString shortVersion = platform::FloatToStr(version);
    for (int i = 0; i < FCollection->NumProjects() && FShowWarnings; ++i) {
        const ZENO_HEADER *header = FCollection->GetHeader(i);
        const NEW_CONFIG_IMAGE *config = FCollection->GetConfigImage(i);
        const auto *configBytes = reinterpret_cast<const quint8 *>(config);
        const QString name = fixedText(config->VersionText, sizeof config->VersionText);
        const bool jtag = IsAJTAGDevice(config->MicroType);
        // Option bits tested below: bit 3 asks for the JTAG ID check, bit 0 for Ready/Busy polling
        // on a device with MicroType 0.
        const quint16 extra = bigEndian16(configBytes + 76);
        // Bit 9 of a big-endian word lies in its first byte, so a value of 0x02 in byte 128 sets
        // it. The same bit means hardware SPI for a device without JTAG and fast JTAG for one with
        // it.
        const bool fastMode = (bigEndian16(configBytes + 128) & (1u << 9)) != 0;
        // Five characters of text at offset 227 of the header. A value of 0 is treated as no
        // minimum; 6.10 against firmware 6.09 compares 610 with 609 and warns.
        const double minimum = gStrToFloat(fixedText(reinterpret_cast<const char *>(header) + 227, 5), 0);

        if (minimum > 0 && hundredths(minimum) > v) {
            showWarning(QStringLiteral("Warning, your programmer firmware is out-of-date.\n\nProgrammer Firmware Version: ") + shortVersion
                        + QStringLiteral("\nThe project '") + name + QStringLiteral("' requires a Minimum Firmware Version: ")
                        + platform::FloatToStr(minimum) + kUpgradeAdvice);
        }
        const QString spiLine = QStringLiteral("Warning:  This project will use the 'Hardware SPI' algorithm to program the Target IC.");
        const QString spiLast = QStringLiteral("If you want this project to work with any version of firmware below 3.04, change the 'SPI Mode' from 'Hardware SPI' to 'Software SPI'.");
        if (!FFirmwareMode && !jtag && fastMode) {
            // The device with id 510 needs 3.07 where others need 3.04: on firmware 3.05 it gets a
            // warning and other devices get none. The else keeps it from being warned twice below
            // 3.04.
            if (v < 307 && header->TargetDeviceId == 510) {
                showWarning(spiLine + QStringLiteral("This functionality for the device AT89S8253 is only supported in firmware 3.07 or above.\n")
                            + QStringLiteral("Please make sure that firmware 3.07 is installed in any programmer which will be used with this project.\n") + spiLast);
            } else if (v < 304) {
                showWarning(spiLine + QStringLiteral("This functionality is only supported in firmware 3.04 or above.\n")
                            + QStringLiteral("Please make sure that firmware 3.04 is installed in any programmer which will be used with this project.\n") + spiLast);
            }
        }
        const QString install307 = QStringLiteral("Please make sure that firmware 3.07 is installed in any programmer which will be used with this project.");
        if (v < kJtagChainVersion) {
            if (jtag && configBytes[78] != 0 && configBytes[79] != 0) {
                showWarning(QStringLiteral("Warning:  This project will attempt to program a JTAG device which is part of a 'JTAG Chain'.\n")
                            + QStringLiteral("This functionality is only supported in firmware 3.07 or above.") + install307);
            }
            if (extra & (1u << 3)) {
                showWarning(QStringLiteral("Warning:  This project will attempt to read / verify the 'JTAG ID' from the Target IC.\n")
                            + QStringLiteral("This functionality is only supported in firmware 3.07 or above.") + install307
                            + QStringLiteral("If you want this project to work with any version of firmware below 3.07, disable the 'JTAG ID' check and then re-compile the project."));
            }
            // Sizes 0 and 1 pass without a warning; a size of 4 warns on firmware 3.06 and no
            // longer on 3.07.
            if (config->MicroType == 0 && configBytes[85] > 1) {
                showWarning(QStringLiteral("Warning:  The 'EEPROM Page Size' has been set to %1 bytes in this project, this means that the project will now only work on firmware 3.07 or above.\n"
                                           "Please ensure that your programmer(s) are upgraded to this firmware version.\n"
                                           "If you want to run this project on programmers running older versions of firmware, set the 'EEPROM Page Size' to '1 byte' in the project and then recompile the project.\n")
                                .arg(configBytes[85])
                            + QStringLiteral("\nProject Name:\t\t\t") + name + QStringLiteral("\nProgrammer firmware version:\t")
                            + platform::Format(QStringLiteral("%f"), {version}));
            }
            if (config->MicroType == 0 && (extra & 1u)) {
                showWarning(QStringLiteral("Warning:  Atmel AVR - Ready/Busy polling is enabled in this project. This means that the project will now only work on firmware 3.07 or above. Please ensure that your programmer(s) are upgraded to this firmware version.  If you want to run this project on programmers running older versions of firmware, set the 'Polling Method' to be 'Conventional BYTE polling' in the project and then recompile the project.\n"));
            }
        }
        if (v < 400) {
            if (jtag && configBytes[105] != 0) {
                showWarning(QStringLiteral("Warning:  The selected AT91SAM7 device requires firmware 4.00 or above. Please ensure that your programmer(s) are upgraded to this firmware version."));
            }
            const int model = header->Programmer;
            if ((model == ptKodo3 || model == ptOstrel5 || model == ptOstrel5MK3) && jtag && fastMode) {
                showWarning(QStringLiteral("Warning:  FAST JTAG is enabled in this project. This means that the project will now only work on firmware 4.00 or above. Please ensure that your programmer(s) are upgraded to this firmware version.  If you want to run this project on programmers running older versions of firmware, set the 'JTAG Frequency' to be 'Slow Frequency' in the project and then recompile the project.\n"));
            }
        }
    }
}

// Decides whether the loaded collection may go to the programmer on this channel. The connection,
// the programmer type and the firmware version can each end it with false. The check of the
// project combination and the firmware warnings inform the user and do not change the result.
bool TVexupload::CheckCollectionCompatibility(int channel)
{
    busy(true);
    // The returns below go through this, so that the busy cursor is taken back whatever the
    // outcome.
    const auto done = [this](bool result) {
        busy(false);
        return result;
    };
    ProjectErrorText.clear();
    if (FFirmwareMode)
        FShowWarnings = false;
    if (!FEngine->TestComPort())
        return done(false);
    TKelvo *kelvo = Channel(channel);
    if (kelvo->SerialNo <= 0)
        FEngine->GetSerialNumber(channel);
    TProgTypes model = ptUnknownProgrammer;
    bool advise = false;
    bool versionRead = FEngine->TestVersion(channel, model, false, advise);

    const int count = FCollection->NumProjects();
    // With nothing loaded, or with the type check switched off by the setting or
    // /DONTCHECKPROGTYPE, no required type is compared and the attached model is taken over as it
    // is.
    if (count == 0 || FDontCheckProgType) {
        SetProgrammerType(model);
    } else {
        const int required = FCollection->GetHeader(0)->Programmer;
        // A firmware update has to match the model exactly, while an ordinary project may also go
        // to other models that IsProjectCompatible accepts.
        const bool mismatch = FFirmwareMode ? required != model : !IsProjectCompatible(required, model);
        if (mismatch) {
            ProjectErrorText = QStringLiteral("The selected Project Collection cannot be uploaded to the attached programmer(s). This project can only be uploaded to the '")
                               + FEngine->GetProgDescription(required) + QStringLiteral("' programmer.");
            ProjectCountText.clear();
            StatisticsText.clear();
            ReportMessage(QStringLiteral("Operation:\t\tOpen Project Collection\nResult:\t\t\tFAIL\nProject Collection:\t")
                              + QFileInfo(FCollection->CollectionFileName()).fileName() + QStringLiteral("\n\n")
                              + QStringLiteral("Required programmer:\t") + FEngine->GetProgDescription(required)
                              + QStringLiteral("\nAttached programmer:\t") + FEngine->GetProgDescription(model)
                              + QStringLiteral("\nAt address:\t\t") + QString::number(kelvo->AddressNode()) + QStringLiteral("\n\n")
                              + ProjectErrorText,
                          mtError, {mbOK});
            return done(false);
        }
    }

    FAllProjectsAllowed = true;
    // These three models take one project or two chained ones. With two, bytes 2 and 3 of the
    // second project's PAT address, low byte first, have to be 0; 0x00 0x01 gives 256 and brings
    // the message. The check goes on afterwards, and FAllProjectsAllowed records that a single
    // project has to be picked.
    if ((model == ptOstrel5 || model == ptWendle || model == ptOstrel5MK3)
        && (count > 2 || (count == 2 && quint16(FCollection->GetPATAddress(1)[2] | FCollection->GetPATAddress(1)[3] << 8) != 0))) {
        ReportMessage(QStringLiteral("Operation:\tProject Upload to programmer\nProgrammer:\t") + FEngine->GetProgDescription(model)
                          + QStringLiteral("\n\nIt is only possible to upload the following Project combinations to this programmer:\n"
                                           "\t1 x Programming Project or\n\t2 x Programming Project (Chained together)\n\n"
                                           "Please select the required Project to upload to the programmer from the list displayed in the Vexupload."),
                      mtInformation, {mbOK});
        FAllProjectsAllowed = false;
    }

    double version = 0;
    if (versionRead) {
        bool ok = false;
        // A version text that is no number is treated like no version: the value becomes 0, which
        // counts as below 6.10 in the size check, and the firmware warnings are skipped.
        version = TZenoScript::StripVersionNumber(kelvo->GetVersionNumber()).toDouble(&ok);
        versionRead = ok;
        if (!ok)
            version = 0;
    }

    if (FFirmwareMode) {
        // The big-endian word at offset 116 of the first config image must be at least 256. This
        // branch returns before the size limit and the firmware warnings, which therefore do not
        // apply to a firmware update.
        if (count == 0 || bigEndian16(reinterpret_cast<const quint8 *>(FCollection->GetConfigImage(0)) + 116) > 255)
            return done(true);
        ReportMessage(QStringLiteral("Error - The selected Boot Loader Project is invalid,  FlashProgEnd < 0x100\nPlease contact Vextron."),
                      mtError, {mbOK});
        return done(false);
    }

    // A programmer that reports no version counts as one below 6.10.
    if (hundredths(version) < 610 && qint64(FCollection->GetTotalProjectPageSize()) * kPageBytes > kLargeStoreLimit) {
        ReportMessage(QStringLiteral("Error - The selected project size is greater than 8.0 MB, this requires firmware version 6.10 or above.\n")
                          + QStringLiteral("\nProgrammer firmware version:\t") + platform::Format(QStringLiteral("%f"), {version})
                          + QStringLiteral("\nMinimum firmware version:\t6.10") + kUpgradeAdvice,
                      mtError, {mbOK});
        return done(false);
    }
    if (versionRead)
        checkFirmwareWarnings(version);
    return done(true);
}

// ---------------------------------------------------------------------------
// Programmers

bool TVexupload::CheckProgrammerStatus(int channel, QString &statusText)
{
    // Opens the link when it is closed, then asks for the status. An answer without error gives
    // true and the status text; an answer with a system error, or no valid answer, gives false and
    // the matching error text. The panel keeps what was read, and WritePage builds its error
    // message from that.
    TZenoComs &link = FEngine->Coms();
    if (!link.Open())
        link.SetOpen(true);
    statusText = QStringLiteral("Unknown");
    TKelvo *kelvo = Channel(channel);
    if (FEngine->GetSystemStatus(channel, 1, false, true)) {
        if (kelvo->GetSystemErrorStatus() == 0) {
            statusText = TZenoComs::GetSystemMessage(quint8(kelvo->GetSystemStatus()));
            return true;
        }
        const int error = kelvo->GetSystemErrorStatus();
        statusText = QStringLiteral("System Error (%1): ").arg(error) + TZenoComs::GetSystemError(quint8(error));
        return false;
    }
    const int comms = kelvo->GetCommsErrorStatus();
    statusText = QStringLiteral("Communication Error (%1): ").arg(comms) + link.GetCommsError(quint8(comms));
    return false;
}

// Resets the programmers one after another and builds ProgrammerRows. With reportSettings the
// first one that fails ends the loop with a message and false, and the rows hold those before it.
// Without it a failing programmer gets a row as well and the result is true.
bool TVexupload::ConnectProgrammers(bool reportSettings)
{
    BootWarning.clear();
    busy(true);
    ProgrammerRows.clear();
    TZenoComs &link = FEngine->Coms();
    for (int i = 0; i < FEngine->iNumZeno; ++i) {
        TKelvo *kelvo = Channel(i);
        QString message;
        bool stay = false;
        FEngine->ProcessLine(i, QStringLiteral("RESETZENO"), message, stay);
        QString status;
        if (!CheckProgrammerStatus(i, status) && reportSettings) {
            busy(false);
            ReportMessage(QStringLiteral("Vexupload failed to communicate to the specified programmer passed from Vexdesk, using:\n\n")
                              + QStringLiteral("Com Port:\tCOM%1\n").arg(link.ComNumber())
                              + QStringLiteral("Baud Rate:\t%1\n").arg(link.Baud())
                              + QStringLiteral("Node Address:\t%1\n").arg(kelvo->AddressNode())
                              + QStringLiteral("Timeout:\t%1ms.\n\n").arg(link.Timeout()) + status,
                          mtError, {mbOK});
            return false;
        }
        TUploadProgrammerRow row;
        row.dimmed = !kelvo->Enabled();
        row.address = QString::number(kelvo->AddressNode());
        // Left from the last ReadProgrammerDetails, as this loop does not ask for the model.
        row.type = m_descriptions[size_t(i)];
        row.firmware = TZenoScript::StripVersionNumber(kelvo->GetVersionNumber());
        row.serial = QString::number(kelvo->SerialNo);
        row.status = kelvo->GetCurrentStatusCaption() + QStringLiteral(" - ") + kelvo->GetCurrentErrorMessage();
        if (FFirmwareMode) {
            bool ok = false;
            const double firmware = row.firmware.toDouble(&ok);
            // Boot loading needs 3.00: 2.99 gives 299 and is marked. A version that is no number
            // counts as 0 and is marked too.
            row.cannotBootLoad = hundredths(ok ? firmware : 0) < 300;
            if (row.cannotBootLoad)
                BootWarning = QStringLiteral("Warning: The minimum version of firmware to support boot loading is 3.0");
        }
        ProgrammerRows << row;
    }
    busy(false);
    return true;
}

// Asks the channels up to iNumZeno for status and model. A silent channel stays enabled and keeps
// the description it had. ProgrammerAnswered becomes true as soon as one of them answers.
void TVexupload::ReadProgrammerDetails()
{
    ProgrammerAnswered = false;
    for (int i = 0; i < FEngine->iNumZeno; ++i) {
        TKelvo *kelvo = Channel(i);
        kelvo->SetEnabled(true);
        if (FEngine->GetSystemStatus(i, 1, false, true)) {
            ProgrammerAnswered = true;
            TProgTypes model = ptUnknownProgrammer;
            bool advise = false;
            if (FEngine->TestVersion(i, model, false, advise))
                m_descriptions[size_t(i)] = FEngine->GetProgDescription(model);
        }
    }
    const int n = FEngine->iNumZeno;
    ProgrammerGroupCaption = n == 0   ? QStringLiteral("No programmers yet detected!")
                             : n == 1 ? QStringLiteral("Attached programmer details")
                                      : QStringLiteral("%1 attached programmers' details").arg(n);
}

// A serial number below 1 stands for none read and shows as an empty cell. Without channels the
// result is one row of four empty cells, so it is not empty itself.
QList<QStringList> TVexupload::ProgrammerGridRows() const
{
    QList<QStringList> rows;
    for (int i = 0; i < FEngine->iNumZeno; ++i) {
        const TKelvo *kelvo = Channel(i);
        rows << QStringList{QString::number(kelvo->AddressNode()), m_descriptions[size_t(i)],
                            TZenoScript::StripVersionNumber(kelvo->GetVersionNumber()),
                            kelvo->SerialNo < 1 ? QString() : QString::number(kelvo->SerialNo)};
    }
    if (rows.isEmpty())
        rows << QStringList{QString(), QString(), QString(), QString()};
    return rows;
}

bool TVexupload::ReadMuxOptions(int channel, quint8 &options) const
{
    return FEngine->GetMUXOptions(channel, options);
}

bool TVexupload::WriteMuxOptions(int channel, quint8 options)
{
    return FEngine->SetMUXOptions(channel, options);
}

// Shows the option bits from the lowest up: 0x05 gives X, o, X and then five more o. When the
// options cannot be read the row stays, with an empty channel list.
QList<TUploadMuxRow> TVexupload::MuxRows() const
{
    QList<TUploadMuxRow> rows;
    for (int i = 0; i < FEngine->iNumZeno; ++i) {
        TUploadMuxRow row;
        row.address = QString::number(Channel(i)->AddressNode());
        row.type = m_descriptions[size_t(i)];
        quint8 options = 0;
        if (ReadMuxOptions(i, options)) {
            for (int bit = 0; bit < 8; ++bit)
                row.channels << ((options >> bit) & 1 ? QStringLiteral("X") : QStringLiteral("o"));
        }
        rows << row;
    }
    return rows;
}

// ---------------------------------------------------------------------------
// Stored collection

QString TVexupload::failedToCommunicateText(int channel) const
{
    return Channel(channel)->GetCurrentStatusCaption() + QStringLiteral("!\nFailed to Communicate to attached programmer ")
           + ChannelName(channel) + u'.';
}

// Lists the projects in a programmer's store. Returns 0 when the programmer does not answer and
// otherwise the result of the read, where 1 is success and -1 is taken by checkFirmwareUpgrade as
// invalid data. count is left untouched when the programmer does not answer and for -1, so callers
// must set it first.
int TVexupload::ReadProgrammerCollection(int channel, QList<TUploadPreviewRow> &rows, int &count)
{
    rows.clear();
    QString message;
    bool stay = false;
    FEngine->ProcessLine(channel, QStringLiteral("RESETZENO"), message, stay);
    if (!FEngine->GetSystemStatus(channel, 1, false, true)) {
        ReportMessage(failedToCommunicateText(channel), mtError, {mbOK});
        return 0;
    }
    TZNCReader stored;
    // Lets RequestCancel reach the read while it runs. stored lives on this stack frame, so the
    // pointer has to be cleared once the read returns.
    FStoredCollection = &stored;
    const int result = stored.ReadFromProgrammer(Channel(channel)->AddressChar(), FEngine->Coms(), true, false);
    FStoredCollection = nullptr;
    if (result == 1) {
        for (int i = 0; i < stored.GetNumProjects(); ++i) {
            const ZENO_HEADER *header = stored.GetHeader(i);
            const NEW_CONFIG_IMAGE *config = stored.GetConfigImage(i);
            rows << TUploadPreviewRow{QString::number(i), fixedText(config->VersionText, sizeof config->VersionText),
                                      versionText(header->ProjectVersion, 4),
                                      dateText(header->ProjectBuilt, QStringLiteral("ddddd t"), false),
                                      fixedText(header->Author, sizeof header->Author)};
        }
    }
    if (result != -1)
        count = stored.GetNumProjects();
    return result;
}

// Ends silently when there is no host or no file was chosen. Otherwise the result of
// DownloadCollection picks the closing message.
void TVexupload::BackupToDisk(int channel)
{
    QString fileName;
    if (!m_host || !m_host->ChooseBackupFile(fileName) || fileName.isEmpty())
        return;
    const int result = DownloadCollection(channel, fileName);
    const QFileInfo file(fileName);
    if (result == 1) {
        ReportMessage(QStringLiteral("Operation:\tProgrammer Download\nResult:\t\tPASS\nFile Name:\t") + file.fileName()
                          + QStringLiteral("\nPath:\t\t") + QDir::toNativeSeparators(file.absolutePath()),
                      mtInformation, {mbOK});
    } else if (result == 3) {
        ReportMessage(QStringLiteral("Operation:\tProgrammer Download\nResult:\t\tABORTED"), mtError, {mbOK});
    } else if (result == 2) {
        ReportMessage(QStringLiteral("Operation:\tProgrammer Download\nResult:\t\tFAIL\nError downloading from programmer"),
                      mtError, {mbOK});
    }
}

// Returns 1 when the file is saved, 2 when the programmer does not answer and 3 when the read does
// not complete or the save fails. Page progress goes to the host when there is one.
int TVexupload::DownloadCollection(int channel, const QString &fileName)
{
    FCancel = false;
    TZenoComs &link = FEngine->Coms();
    if (!link.Open())
        link.SetOpen(true);
    link.SendMessageW(';', RESET_ERRORS, {});
    // No reply to the error reset is read; the pause of 3 * 55 = 165 ms gives the programmer time
    // before the status request.
    platform::currentClock().sleepMs(3 * 55);
    QString status;
    if (!CheckProgrammerStatus(channel, status)) {
        ReportMessage(failedToCommunicateText(channel), mtError, {mbOK});
        return 2;
    }
    busy(true);
    if (m_host)
        m_host->SetBackupRunning(true);
    TZNCReader stored;
    FStoredCollection = &stored;
    stored.SetCancelPreview(false);
    stored.OnPageProgressEvent = [this](QObject *, int page, int total) {
        if (m_host)
            m_host->ShowBackupProgress(page, total);
    };
    // Runs on each return below. It is declared after stored and so runs before stored is
    // destroyed, which keeps RequestCancel from meeting a dangling pointer.
    const auto restore = qScopeGuard([&] {
        FStoredCollection = nullptr;
        if (m_host)
            m_host->SetBackupRunning(false);
        busy(false);
    });
    // The old file stays until the new one is complete: the save replaces it
    // in one step, and an aborted read writes nothing.
    if (stored.ReadFromProgrammer(Channel(channel)->AddressChar(), link, false, true) != 1)
        return 3;
    return stored.SaveToFile(fileName) ? 1 : 3;
}

// TransferCollection and FlashTest poll FCancel between their steps, so a cancel takes effect
// there after the current one. A read of a stored collection has its own flag, which is set when
// such a read is running.
void TVexupload::RequestCancel()
{
    FCancel = true;
    if (FStoredCollection)
        FStoredCollection->SetCancelPreview(true);
}

// ---------------------------------------------------------------------------
// Transfer into the programmers' stores

namespace {

// Unit of the short pauses after a broadcast, for which no reply is read.
constexpr int kTimerTickMs = 55;
constexpr quint8 kAck = 0x06;
constexpr qint64 kRebootWaitMs = 20000;

// Sets the page number and the checksum that makes the record's byte sum 0.
void sealRecord(quint8 *record, int size, int pageNumber)
{
    // The last three bytes of a record are page high, page low and checksum: page 300 is stored as
    // 0x01 0x2C. They overwrite what was there, so size must be the final record size.
    record[size - 3] = quint8(pageNumber >> 8);
    record[size - 2] = quint8(pageNumber);
    quint8 sum = 0;
    for (int i = 0; i < size - 1; ++i)
        sum = quint8(sum + record[i]);
    // If the bytes before it add up to 0xF0 modulo 256, the checksum is 0x10 and the whole record
    // sums to 0. The page number must already be in place, since the sum covers it.
    record[size - 1] = quint8(-sum);
}

QString hexByte(quint8 value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// Asked by the image, the page count, the page mode and the transfer loop, which must agree on the
// projects to send. With FAllProjectFiles set, SelectedProjects is ignored.
bool TVexupload::projectIncluded(int project) const
{
    return FAllProjectFiles || SelectedProjects.contains(project);
}

bool TVexupload::IsTargeted(int channel) const
{
    return FUploadToAll || SelectedMachines.contains(channel);
}

// A channel has to be both targeted and enabled. The list is built anew on each call, so a channel
// disabled in between drops out.
QList<int> TVexupload::targetedChannels() const
{
    QList<int> channels;
    for (int i = 0; i < FEngine->iNumZeno; ++i) {
        if (IsTargeted(i) && Channel(i)->Enabled())
            channels << i;
    }
    return channels;
}

// The selection is fixed in the image at this point. After a later change of SelectedProjects or
// FAllProjectFiles the buffer has to be emptied, as TransferCollection would otherwise send the
// old image with page counts that no longer fit it.
void TVexupload::PrepareUploadBuffer()
{
    for (int i = 0; i < FCollection->GetNumProjects(); ++i)
        FCollection->GetPRJReader(i)->SetIncludeInUpload(projectIncluded(i));
    FUploadBuffer = FCollection->CreateUploadBuffer();
}

// Starts at 1 for the allocation table on page 0: projects of 10 and 20 pages give 31, and their
// pages are numbered 1 to 30.
int TVexupload::GetTotalPageCount() const
{
    int total = 1;
    for (int i = 0; i < FCollection->GetNumProjects(); ++i) {
        if (projectIncluded(i))
            total += FCollection->GetHeader(i)->ProjectSize;
    }
    return total;
}

// One included project with 264 byte pages is enough to need that mode for the whole transfer.
bool TVexupload::SelectionNeeds264PageMode() const
{
    for (int i = 0; i < FCollection->GetNumProjects(); ++i) {
        if (projectIncluded(i) && FCollection->GetHeader(i)->ProgrammerFlashPageSize == 264)
            return true;
    }
    return false;
}

// Fills record, which needs room for kRecordSize264 bytes, and returns the size used, or 0 after
// reporting an error. Kind -1 is an erased table, 0 the real table and 1 the next project page.
// FUploadBuffer holds a mode byte in front of each record and FUploadPos walks over it, so project
// pages have to be requested in order, after kind -1 or 0.
int TVexupload::BuildPageRecord(quint8 *record, int kind, int pageNumber)
{
    int size = kRecordSize;
    // A record that runs past the image's end reads as erased, never as
    // bytes beyond it.
    const auto copyAt = [&](qsizetype from, int count) {
        std::memset(record, 0xFF, size_t(count));
        // With 100 bytes left in the image and a count of 250, 100 are copied and 150 stay 0xFF. A
        // start beyond the end gives a negative difference, which becomes 0.
        const qsizetype available = std::clamp<qsizetype>(FUploadBuffer.size() - from, 0, count);
        if (available > 0)
            std::memcpy(record, FUploadBuffer.constData() + from, size_t(available));
        FUploadPos = from + count;
    };
    if (kind == -1) {
        std::memset(record, 0xFF, size_t(size));
        // Steps over the table's mode byte and record without reading them. From 0 this leads to
        // the first project page, the same place where kind 0 ends.
        FUploadPos += 1 + kRecordSize;
    } else if (kind == 0) {
        FUploadPos = 0;
        // A damaged image is not sent: its records would land on wrong pages.
        if (FUploadBuffer.isEmpty() || FUploadBuffer[0] != 0) {
            ReportMessage(QStringLiteral("Stream Error in ZNCReader PAT create upload buffer"), mtError, {mbOK});
            return 0;
        }
        copyAt(1, size);
    } else {
        // A position at or past the end of the image yields 0xFF, which is no valid mode and ends
        // in the error below.
        const quint8 mode = FUploadPos < FUploadBuffer.size() ? quint8(FUploadBuffer[FUploadPos]) : 0xFF;
        if (mode == 1) {
            size = kRecordSize264;
        } else if (mode != 0) {
            ReportMessage(QStringLiteral("Stream Error in ZNCReader create upload buffer"), mtError, {mbOK});
            return 0;
        }
        copyAt(FUploadPos + 1, size);
    }
    // Done last, as it overwrites the record's final three bytes and needs the size that the mode
    // byte decided.
    sealRecord(record, size, pageNumber);
    FPageRecordSize = size;
    return size;
}

// Sends one record and confirms it with status requests, repeating up to the link's attempts. A
// single programmer must acknowledge; for a broadcast no reply is read, and the status of the
// targeted channels has to show that it went well. Returns false with error filled after the last
// attempt. Progress.page must be set before, as the text quotes it.
bool TVexupload::WritePage(char node, const quint8 *record, QString &error, int size)
{
    TZenoComs &link = FEngine->Coms();
    const int attempts = std::max(1, link.Attempts());
    const quint8 command = size == kRecordSize264 ? PAGE_WRITE_264 : PAGE_WRITE;
    const QByteArrayView data(reinterpret_cast<const char *>(record), size - 1);
    for (int attempt = 1;; ++attempt) {
        bool acknowledged = true;
        const bool sent = link.SendMessageW(node, command, data);
        if (node == kBroadcastNode) {
            waitProcessing(kTimerTickMs, kTimerTickMs);
        } else {
            std::array<quint8, TZenoComs::kAckBufferSize> reply{};
            quint8 linkError = 0;
            const int count = sent ? link.GetResponse(node, reply, linkError) : 0;
            // A good reply is exactly one byte, 0x06. Any other length or byte, or a link error,
            // counts as not acknowledged.
            acknowledged = sent && linkError == 0 && count == 1 && reply[0] == kAck;
        }
        int failed = -1;
        // A page the programmer refused or never acknowledged is not written.
        if (!acknowledged) {
            // Finds the channel behind the node and reads its status, so that the panel's texts
            // describe this failure.
            for (int channel : targetedChannels()) {
                if (Channel(channel)->AddressChar() == node && failed < 0) {
                    failed = channel;
                    QString status; // the channel's status texts go into the error text
                    CheckProgrammerStatus(channel, status);
                }
            }
        }
        // The targeted channels are asked even when the page went to a single node, and the first
        // one in trouble is remembered as failed.
        for (int channel : targetedChannels()) {
            if (failed >= 0)
                break;
            QString status;
            if (!CheckProgrammerStatus(channel, status) || Channel(channel)->GetSystemErrorStatus() != 0) {
                failed = channel;
                break;
            }
        }
        if (failed < 0)
            return true;
        TKelvo *kelvo = Channel(failed);
        // With three attempts the page is sent at most three times, and the third failure ends
        // here.
        if (attempt >= attempts) {
            const QString message = kelvo->GetCurrentErrorMessage();
            error = QStringLiteral("ERROR - Writing to Programmer Flash.\n\n")
                    + (kelvo->GetSystemErrorStatus() != 0 ? QStringLiteral("A Programmer Error has ocurred")
                                                          : QStringLiteral("A Communication Error has ocurred"))
                    + (message.isEmpty() ? QStringLiteral(".\n\n") : QStringLiteral(" - ") + message + QStringLiteral(".\n\n"))
                    + QStringLiteral("Writing Page\t\t") + Progress.page + u'\n'
                    + QStringLiteral("Baud Rate:\t\t%1\n").arg(link.Baud())
                    + QStringLiteral("Prgrammer:\t\t") + kelvo->GetMachineName() + u'\n'
                    + QStringLiteral("Firmware Version:\t\t") + kelvo->GetVersionNumber()
                    + QStringLiteral("\nTried to upload %1 times.").arg(attempt);
            return false;
        }
        // After a timeout the page is sent again directly; for other failures the error state is
        // reset first. The outcome of the reset is not examined, since the next attempt shows
        // whether it helped.
        if (kelvo->GetCommsErrorStatus() != TZenoComs::ceTimeout) {
            quint8 linkError = 0;
            link.WaitForAck(RESET_ERRORS, kelvo->AddressChar(), {}, linkError);
        }
    }
}

// Reads a page back and compares it with the bytes of the record. A missing, short or faulty reply
// is tried again, up to the link's attempts, but a differing byte ends the check at once. node is
// the address, while channel picks the panel and description for the texts.
bool TVexupload::VerifyPage(int channel, char node, QString &error, int size, int pageNumber, const quint8 *expected)
{
    TZenoComs &link = FEngine->Coms();
    const int attempts = std::max(1, link.Attempts());
    // The page number and checksum at the end of the record are not compared.
    const int dataSize = size - 3;
    const quint8 command = size == kRecordSize264 ? PAGE_READ_264 : PAGE_READ;
    // High byte first, the order sealRecord uses: page 300 is requested as 0x01 0x2C.
    const char request[] = {char(pageNumber >> 8), char(pageNumber)};
    std::array<quint8, kRecordSize264> reply{};
    for (int attempt = 0; attempt < attempts; ++attempt) {
        quint8 linkError = 0;
        // The reply length has to match dataSize exactly, so the comparison below cannot look at
        // bytes left from an earlier attempt.
        if (!link.SendMessageW(node, command, QByteArrayView(request, 2))
            || link.GetResponse(node, reply, linkError) != dataSize || linkError != 0)
            continue;
        for (int i = 0; i < dataSize; ++i) {
            if (reply[size_t(i)] == expected[i])
                continue;
            // Page 0 holds the allocation table, so a difference there means that the programmer
            // does not list the selected projects, and gets its own text.
            if (pageNumber == 0) {
                error = QStringLiteral("The project selected to verify cannot be found in the attached programmer.\n"
                                       "Data verify error at byte %1 of Page %2.\n ").arg(i).arg(pageNumber);
            } else {
                error = QStringLiteral("Operation:\tProject Verify\nResult:\t\tFAIL\n\nProgrammer:\t")
                        + m_descriptions[size_t(channel)] + QStringLiteral("\nAddress:\t\t") + QChar(node)
                        + QStringLiteral("\nBaud Rate:\t%1").arg(link.Baud())
                        + QStringLiteral("\n\nBlock Size:\t%1").arg(dataSize)
                        + QStringLiteral("\nFailure Page:\t%1").arg(pageNumber)
                        + QStringLiteral("\nFailure Byte:\t%1").arg(i) + QStringLiteral("\nExpected 0x")
                        + hexByte(expected[i]) + QStringLiteral(", but found 0x") + hexByte(reply[size_t(i)]);
            }
            return false;
        }
        return true;
    }
    // Reached when no attempt brought a usable reply. The fresh status request updates the panel's
    // texts, which the message then quotes.
    FEngine->GetSystemStatus(channel, 1, false, true);
    TKelvo *kelvo = Channel(channel);
    error = QStringLiteral("Verify Error to attached programmer ") + kelvo->GetMachineName() + QStringLiteral(".\n")
            + kelvo->GetCurrentStatusCaption() + QStringLiteral(" - ") + kelvo->GetCurrentErrorMessage();
    return false;
}

// Writes an erased table to page 0 and reads it back. WritePage and VerifyPage repeat on their own
// within each attempt, so with three attempts the page can be sent nine times. Moves FUploadPos,
// which a transfer has to set to 0 again.
bool TVexupload::EraseAllocationTable(int channel)
{
    FUploadPos = 0;
    std::array<quint8, kRecordSize264> record{};
    const int size = BuildPageRecord(record.data(), -1, 0);
    const char node = Channel(channel)->AddressChar();
    const int attempts = std::max(1, FEngine->Coms().Attempts());
    for (int attempt = 0; attempt < attempts; ++attempt) {
        QString error;
        if (WritePage(node, record.data(), error, size) && VerifyPage(channel, node, error, size, 0, record.data()))
            return true;
    }
    return false;
}

bool TVexupload::switchPageMode(int channel, bool to256)
{
    if (FEngine->SetProgrammerPageMode(channel, to256)) {
        FPage256Mode = to256;
        EraseAllocationTable(channel);
        return true;
    }
    ReportMessage(QStringLiteral("Error: Failed to switch the attached programmer to internal %1 byte FLASH page mode.\n")
                          .arg(to256 ? 256 : 264)
                      + QStringLiteral("\nProgrammer:\t\t") + FEngine->GetProgDescription(FProgType)
                      + QStringLiteral("\nFirmware:\t\t") + Channel(channel)->GetVersionNumber()
                      + QStringLiteral("\nVexupload Version:\t") + qelGetVersion(QCoreApplication::applicationFilePath()),
                  mtError, {mbOK});
    return false;
}

// Brings the programmer into the page mode that the upload needs, or returns false after a
// message. The upload pass calls it for its channels before any project page is sent.
bool TVexupload::pageModeStep(int channel)
{
    // 256 byte pages are assumed for a programmer that cannot report its mode; FPageModeQueried
    // tells a real answer from this assumption.
    FPageModeQueried = false;
    FPage256Mode = true;
    bool supported = false;
    bool mode256 = true;
    if (FEngine->GetProgrammerPageMode(channel, supported, mode256) && supported) {
        FPageModeQueried = true;
        FPage256Mode = mode256;
    }
    if (SelectionNeeds264PageMode() && !FPageModeQueried) {
        ReportMessage(QStringLiteral("Error this programmer does not support 264 byte Page Mode, please contact Vextron for a Firmware update."),
                      mtError, {mbOK});
        return false;
    }
    // A firmware update needs 256 byte pages, and a selection with a 264 byte project needs 264.
    // For other selections the programmer keeps the mode it is in.
    if (FPageModeQueried) {
        if (FFirmwareMode && !FPage256Mode)
            return switchPageMode(channel, true);
        if (!FFirmwareMode && SelectionNeeds264PageMode() && FPage256Mode)
            return switchPageMode(channel, false);
    } else if (FFirmwareMode) {
        bool ok = false;
        const int version = hundredths(TZenoScript::StripVersionNumber(Channel(channel)->GetVersionNumber()).toDouble(&ok));
        // Firmware 6.34 to 6.99 that gave no page mode answer gets the switch as a script command;
        // other versions are left as they are.
        if (ok && version >= 634 && version <= 699) {
            QString message;
            bool stay = false;
            FEngine->ProcessLine(channel, QStringLiteral("SETPROGRAMMERPAGEMODE"), message, stay);
        }
    }
    PageModeText = FPage256Mode ? QStringLiteral("Programmer Internal FLASH Page Mode: 256 bytes")
                                : QStringLiteral("Programmer Internal FLASH Page Mode: 264 bytes");
    showProgress();
    return true;
}

// Derives the hint from the selection and the mode. A firmware update goes before the other cases,
// and with nothing selected the hint keeps its old text. Also resets Progress, so texts that
// should stay visible have to be set after this call.
void TVexupload::UpdateProgramHint()
{
    BootEraseVisible = FFirmwareMode;
    const QString name = selectedProjectName();
    const QString programmers = FUploadToAll ? QStringLiteral("' to all attached programmer(s).")
                                             : QStringLiteral("' to the selected programmer(s).");
    if (FFirmwareMode && (FAllProjectFiles || !SelectedProjects.isEmpty()))
        ProgramHint = kHintFirmware;
    else if (FAllProjectFiles)
        ProgramHint = FUploadToAll ? kHintAllToAll : kHintAllToSelected;
    else if (!SelectedProjects.isEmpty())
        ProgramHint = QStringLiteral("Click 'Upload and Verify' to upload project '") + name + programmers;
    Progress = TUploadProgress{};
    showProgress();
}

// ---------------------------------------------------------------------------
// Transfer baud rate

void TVexupload::FillTransferBaudList()
{
    // Starts from the full list each time, so 230400 returns when a single programmer is attached
    // again. A chosen rate that is no longer offered becomes the first one left: with two
    // programmers 230400 turns into 115200.
    TransferBaudItems = kBaudItems;
    if (FEngine->iNumZeno != 1)
        TransferBaudItems.removeFirst(); // 230400 is for one programmer alone
    if (!TransferBaudItems.contains(TransferBaudRateText))
        TransferBaudRateText = TransferBaudItems.first();
}

// The limit is firmware 4.02. A version that is no number counts as 0 and fails, and one failing
// programmer decides for the group. Without programmers the result is true.
bool TVexupload::AllFirmwareSupportsFastTransfer() const
{
    for (int i = 0; i < FEngine->iNumZeno; ++i) {
        bool ok = false;
        const double version = TZenoScript::StripVersionNumber(Channel(i)->GetVersionNumber()).toDouble(&ok);
        if (hundredths(ok ? version : 0) < 402)
            return false;
    }
    return true;
}

void TVexupload::UpdateTransferBaudControls()
{
    FillTransferBaudList();
    TransferBaudVisible = AllFirmwareSupportsFastTransfer();
    // A fast rate other than 38400, set by /FASTBAUD or a set-up file, fixes the transfer rate. A
    // fixed rate that is not offered shows as the first item.
    TransferBaudEnabled = FEngine->FastBaudRate == kDefaultBaud;
    if (!TransferBaudEnabled) {
        const QString fixed = QString::number(FEngine->FastBaudRate);
        TransferBaudRateText = TransferBaudItems.contains(fixed) ? fixed : TransferBaudItems.first();
    }
}

// True when the link can be used, also when no change was needed. Console runs and groups with
// older firmware keep the rate they have. TransferBaudVisible is set by
// UpdateTransferBaudControls, which has to run first. RestoreTransferBaud undoes the change.
bool TVexupload::SwitchToTransferBaud()
{
    FillTransferBaudList();
    if (FConsoleMode || !TransferBaudVisible)
        return true;
    const int rate = numberOr(TransferBaudRateText, kDefaultBaud);
    return rate == FEngine->Coms().Baud() || FEngine->IncreaseBaudRate(rate);
}

void TVexupload::RestoreTransferBaud()
{
    FEngine->RestoreBaudRate();
}

// Waits while events are still handled, so a cancel can arrive during the wait. The last sleep is
// cut to the rest: 500 ms in steps of 200 sleep about 200, 200 and 100. Handlers can run in here,
// so callers must not assume that members such as FCancel are unchanged.
void TVexupload::waitProcessing(qint64 ms, qint64 stepMs)
{
    platform::Clock &clock = platform::currentClock();
    const qint64 start = clock.nowMs();
    while (clock.elapsedSince(start) < ms) {
        QCoreApplication::processEvents();
        clock.sleepMs(std::min(stepMs, ms - clock.elapsedSince(start)));
    }
}

void TVexupload::showProgress()
{
    if (m_host)
        m_host->ShowTransferProgress();
}

void TVexupload::showStopped(const QString &store)
{
    Progress.action = QStringLiteral("Current Action:\t") + store;
    Progress.escHint.clear();
    showProgress();
}

// Draws a block of five lines and, from the second call on, moves the cursor up over it to redraw
// it in place. Padding covers the rest of a longer old text. Other output in between would be
// overwritten, so TransferCollection clears m_progressShown at the start of each pass.
void TVexupload::outputProgressLines()
{
    const QStringList lines = {Progress.action, Progress.programmer, Progress.project, Progress.percent, Progress.escHint};
    if (m_progressShown && ConsoleCursorUp)
        ConsoleCursorUp(int(lines.size()));
    for (const QString &text : lines)
        OutputMessage(gPad(text, 40));
    m_progressShown = true;
}

// Puts back the timeout that TransferCollection saved, since the verify pass triples it. Each way
// out of the page loop has to call this.
void TVexupload::resetTimeout()
{
    FEngine->Coms().SetTimeout(m_timeoutControl);
}

void TVexupload::waitForReboot(int channel)
{
    TZenoComs &link = FEngine->Coms();
    // Each status request flushes the input that the reboot left first.
    FEngine->RestoreBaudRate();
    platform::Clock &clock = platform::currentClock();
    const qint64 start = clock.nowMs();
    // Asks first and waits after, so a programmer that is already back costs no delay. The loop
    // ends with an answer or after 20 s without telling the caller which; in an upload,
    // resetChannels then finds a programmer that stayed away.
    while (!FEngine->GetSystemStatus(channel, link.Attempts(), false, true) && clock.elapsedSince(start) < kRebootWaitMs) {
        Progress.programmer = QStringLiteral("Waiting for reboot to complete...");
        showProgress();
        waitProcessing(1000, 200);
    }
}

void TVexupload::waitForReflash(int channel)
{
    constexpr qint64 kCountdownMs = 20000;
    constexpr qint64 kReflashMs = 20000;
    const QString collection = Progress.collection;
    Progress = TUploadProgress{};
    Progress.collection = collection;
    Progress.action = QStringLiteral("Current Action:\tProgrammer Firmware update is in progress. Please wait...");
    Progress.barVisible = false;
    platform::Clock &clock = platform::currentClock();
    // Goes down about once a second through both loops: roughly 30 to 11 in the first 20 s, then
    // on from 10 while the programmer is being asked.
    int countdown = 30;
    const qint64 start = clock.nowMs();
    while (clock.elapsedSince(start) < kCountdownMs) {
        Progress.programmer = QStringLiteral("Firmware upgrade countdown %1s ...").arg(countdown--);
        showProgress();
        waitProcessing(1000, 200);
    }
    // Each status request flushes the input that the re-flash left first.
    FEngine->RestoreBaudRate();
    const qint64 reflashStart = clock.nowMs();
    const int attempts = FEngine->Coms().Attempts();
    // Waits a second before the first request, unlike waitForReboot, and ends with an answer or
    // after 20 s.
    do {
        Progress.programmer = QStringLiteral("Now Reflashing Programmer %1...").arg(countdown--);
        showProgress();
        waitProcessing(1000, 200);
    } while (!FEngine->GetSystemStatus(channel, attempts, false, true) && clock.elapsedSince(reflashStart) < kReflashMs);
}

// Uploads or verifies the image, as chosen by uploadPass. Step -1 handles the allocation table,
// steps from 0 the projects, and the step after the last project the table again. In
// UploadAndVerify the table is erased first and written last, after the projects have been
// verified, so a transfer that breaks off in between leaves an empty table and not one that points
// to incomplete projects.
int TVexupload::TransferCollection(bool uploadPass, bool verifyPass, bool partOfUploadAndVerify)
{
    Q_UNUSED(verifyPass);
    TZenoComs &link = FEngine->Coms();
    if (!link.Open())
        link.SetOpen(true);
    m_timeoutControl = link.Timeout();
    // The verify pass of UploadAndVerify finds the buffer filled and compares with the same image
    // that was sent.
    if (FUploadBuffer.isEmpty())
        PrepareUploadBuffer();
    FUploadPos = 0;
    QString unused;
    FVerbose2 = FindSwitch(QStringLiteral("/VERBOSE2"), unused, ProgramArguments);
    // Console mode, /VERBOSE2 and a key test from the console program are needed together. A
    // console run without them prints no progress block and does not look for a cancel.
    const bool consoleProgress = FConsoleMode && FVerbose2 && ConsoleEscapePressed;
    if (FConsoleMode)
        OutputMessage(uploadPass ? QStringLiteral("Vexconsole - Now Uploading...") : QStringLiteral("Vexconsole - Now Verifying..."));
    link.SendMessageW(kBroadcastNode, RESET_ERRORS, {});
    waitProcessing(3 * kTimerTickMs, kTimerTickMs);

    const QList<int> channels = targetedChannels();
    for (int channel : channels) {
        QString message;
        bool stay = false;
        if (!(!uploadPass && FFirmwareMode))
            FEngine->ProcessLine(channel, QStringLiteral("RESETZENO"), message, stay);
        QString status;
        if (!CheckProgrammerStatus(channel, status)) {
            ReportMessage(Channel(channel)->GetCurrentStatusCaption() + QStringLiteral(" - ")
                              + Channel(channel)->GetCurrentErrorMessage()
                              + QStringLiteral("!\nFailed to Communicate to attached programmer ") + ChannelName(channel) + u'.',
                          mtError, {mbOK});
            return trFailed;
        }
        if (Channel(channel)->SerialNo == -1)
            FEngine->GetSerialNumber(channel);
        // The mode has to be settled before pages are written, because a switch erases the
        // allocation table.
        if (uploadPass && !pageModeStep(channel))
            return trFailed;
    }

    // The progress lines of this pass are drawn from here on.
    m_progressShown = false;
    const int projects = FCollection->GetNumProjects();
    const bool verifyOnly = !uploadPass && !partOfUploadAndVerify;
    std::array<quint8, kRecordSize264> record{};
    for (int channel : channels) {
        FUploadPos = 0;
        // With FUploadToAll the pages go once to the broadcast node, and the method returns after
        // the first turn of this loop. The verify pass addresses each programmer by itself.
        const bool broadcast = uploadPass && FUploadToAll;
        const char node = broadcast ? kBroadcastNode : Channel(channel)->AddressChar();
        Progress.programmer = broadcast ? QStringLiteral("Programmer(s):\tAll (%1 attached programmers)").arg(ProgrammerRows.size())
                                        : QStringLiteral("Programmer(s):\t") + ChannelName(channel);
        Progress.action = uploadPass ? QStringLiteral("Current Action:\tUploading") : QStringLiteral("Current Action:\tVerifying");
        Progress.collection = QStringLiteral("Project Collection:  ") + QFileInfo(CollectionFile).fileName();
        Progress.barVisible = true;
        Progress.escHint = QStringLiteral("To cancel the Upload process, click the <ESC> key on your PC keyboard.");
        FCancel = false;
        int page = -1;
        Progress.maximum = GetTotalPageCount();
        Progress.position = 0;
        showProgress();
        if (!uploadPass)
            link.SetTimeout(m_timeoutControl * 3);
        for (int step = -1; step <= projects; ++step) {
            // The closing table step belongs to the second pass of UploadAndVerify; an upload pass
            // and a verify on its own end before it.
            if (step == projects && (uploadPass || verifyOnly))
                break;
            if (step >= 0 && step < projects && !projectIncluded(step))
                continue;
            const bool tableStep = step == -1 || step == projects;
            // The first step expects the real table when a store is verified on its own, and an
            // erased one in both passes of an upload.
            const int kind = step == -1 ? (verifyOnly ? 0 : -1) : step == projects ? 0 : 1;
            int pages = 1;
            if (tableStep) {
                // The increment below turns this into page 0. Project pages then go on from 1
                // across the projects without a restart, which matches GetTotalPageCount.
                page = -1;
                Progress.project = kind == -1 ? QStringLiteral("Project:\tErasing File Allocation Table")
                                              : QStringLiteral("Project:\tFile Allocation Table");
            } else {
                const NEW_CONFIG_IMAGE *config = FCollection->GetConfigImage(step);
                pages = FCollection->GetHeader(step)->ProjectSize;
                Progress.project = QStringLiteral("Project:\t(%1) -'").arg(step)
                                   + fixedText(config->VersionText, sizeof config->VersionText) + u'\'';
            }
            for (int i = 0; i < pages; ++i) {
                ++page;
                Progress.position = page + 1;
                Progress.page = QStringLiteral("%1 of %2").arg(page + 1).arg(Progress.maximum);
                // Page 15 with a maximum of 31 is the 16th, and 16 * 100 / 31 shows as 52%.
                Progress.percent = platform::Format(QStringLiteral("%3.0f%% transfer completed"),
                                                    {double(page + 1) * 100.0 / Progress.maximum});
                showProgress();
                const int size = BuildPageRecord(record.data(), kind, page);
                if (size == 0) {
                    resetTimeout();
                    return trFailed;
                }
                const char ownNode = Channel(channel)->AddressChar();
                int failures = 0;
                bool done = false;
                QString error;
                // A failed page is repeated as a whole, on top of the repeats inside WritePage and
                // VerifyPage. The same record is used again, as a new call of BuildPageRecord
                // would move on to the next page.
                while (failures < std::max(1, link.Attempts()) && !done) {
                    if (step == projects) {
                        // Writes the real table to this programmer and reads it back, after the
                        // project pages on this channel have been found good.
                        done = WritePage(node, record.data(), error, size)
                               && VerifyPage(channel, ownNode, error, size, page, record.data());
                    } else if (uploadPass ? !WritePage(node, record.data(), error, size)
                                          : !VerifyPage(channel, ownNode, error, size, page, record.data())) {
                    } else if (uploadPass && step == -1) {
                        // The erased table is read back before the first project page is sent.
                        done = VerifyPage(channel, ownNode, error, size, page, record.data());
                    } else {
                        // Reached when the write or verify in the condition above has succeeded;
                        // the empty branch there leaves done false for another try.
                        done = true;
                    }
                    if (!done)
                        ++failures;
                    if (!done && failures >= std::max(1, link.Attempts())) {
                        // At this point the table should still be erased, as the upload pass left
                        // it, so the general message of VerifyPage is replaced.
                        if (!uploadPass && partOfUploadAndVerify && step == -1)
                            error = QStringLiteral("Verify Failure - Project Allocation Table (PAT) is corrupt.\n"
                                                   "The programmer FLASH Memory is possibly faulty.\n"
                                                   "Please contact Vextron for Technical Support.");
                        ReportMessage(error, mtError, {mbOK});
                        resetTimeout();
                        return trFailed;
                    }
                    if (consoleProgress) {
                        // The key is tested after a page has been handled, so an abort does not
                        // cut a page in half.
                        if (ConsoleEscapePressed()) {
                            FCancel = true;
                            OutputMessage(QStringLiteral("Upload Aborted!"));
                            resetTimeout();
                            return trCancelled;
                        }
                        outputProgressLines();
                    } else if (!FConsoleMode) {
                        QCoreApplication::processEvents();
                        // processEvents above lets RequestCancel set the flag. An answer other
                        // than Yes clears it and the transfer goes on.
                        if (FCancel) {
                            if (ReportMessage(QStringLiteral("You are part way through Uploading new Projects.\nAre you sure you want to stop?"),
                                              mtConfirmation, {mbYes, mbNo}) == mrYes) {
                                resetTimeout();
                                return trCancelled;
                            }
                            FCancel = false;
                        }
                    }
                }
            }
        }
        resetTimeout();
        if (broadcast) {
            if (consoleProgress) {
                outputProgressLines();
                OutputMessage(QString(70, u' '));
            }
            return trDone;
        }
    }

    // A verify pass ends with a reboot of the targeted programmers. The wait watches the first of
    // them, and 2 s pass before it so that one still shutting down is not taken for one that is
    // back.
    if (!uploadPass) {
        for (int channel : channels) {
            QString message;
            bool stay = false;
            FEngine->ProcessLine(channel, QStringLiteral("REBOOTME"), message, stay);
        }
        waitProcessing(2000, 200);
        const int watched = channels.isEmpty() ? 0 : channels.first();
        if (FFirmwareMode)
            waitForReflash(watched);
        else
            waitForReboot(watched);
    }
    if (consoleProgress) {
        outputProgressLines();
        OutputMessage(QString(70, u' '));
    }
    resetTimeout();
    return trDone;
}

QString TVexupload::selectedProjectName() const
{
    if (SelectedProjects.isEmpty())
        return QString();
    const NEW_CONFIG_IMAGE *config = FCollection->GetConfigImage(SelectedProjects.first());
    return config ? fixedText(config->VersionText, sizeof config->VersionText) : QString();
}

QString TVexupload::collectionFolder() const
{
    return QDir::toNativeSeparators(QFileInfo(CollectionFile).absolutePath());
}

// Resets the programmers after the reboot and writes the startup project. A failure sets result to
// trFailed, but the loop goes on so that the others are still reset. On success result is not
// touched.
void TVexupload::resetChannels(int &result)
{
    for (int channel : targetedChannels()) {
        QString message;
        bool stay = false;
        if (FEngine->ProcessLine(channel, QStringLiteral("RESETZENO"), message, stay)) {
            // FStartupProject counts from 1 and the programmer from 0: 3 is written as 2. With
            // none set, 0 is written.
            FEngine->WriteStartupProject(channel, quint16(FStartupProject > 0 ? FStartupProject - 1 : 0));
            continue;
        }
        ReportMessage(FFirmwareMode ? QStringLiteral("Operation:\tProgrammer Firmware Update\nResult:\t\tFAIL\n\nFailed to Reset programmer after re-boot!")
                                    : QStringLiteral("Operation:\tProject Upload\nResult:\t\tFAIL\n\n\nFailed to Reset programmer after re-boot!"),
                      mtError, {mbOK});
        result = trFailed;
    }
}

// Both forms end with the label "Path:", so the caller appends collectionFolder directly. intro
// appears in the form for a whole collection and is ignored in the other.
QString TVexupload::reportHead(const QString &operation, const QString &intro) const
{
    if (FAllProjectFiles) {
        return QStringLiteral("Operation:\t\t") + operation + QStringLiteral("\nResult:\t\t\tPASS\n") + intro
               + QStringLiteral("Collection:\t\t") + QFileInfo(CollectionFile).fileName()
               + QStringLiteral("\nNumber of projects:\t%1\nPath:\t\t\t").arg(ProjectRows.size());
    }
    return QStringLiteral("Operation:\t") + operation + QStringLiteral("\nResult:\t\tPASS\nProject Name:\t")
           + selectedProjectName() + QStringLiteral("\nPath:\t\t");
}

QString TVexupload::uploadReport() const
{
    const QString head = reportHead(QStringLiteral("Project Upload and Verify"),
                                    QStringLiteral("\nThe projects contained in the following Project Collection have been "
                                                   "uploaded to the attached programmer.\n\n"));
    QString table = FPage256Mode ? QStringLiteral("\nProgrammer Internal FLASH Page Mode: 256 bytes\n")
                                 : QStringLiteral("\nProgrammer Internal FLASH Page Mode: 264 bytes\n");
    table += QStringLiteral("\n\nUploaded successfully to programmer(s):\nAddress\t\tFirmware\tSerial No\n");
    for (int channel : targetedChannels()) {
        const TKelvo *kelvo = Channel(channel);
        table += QStringLiteral("%1\t\t").arg(kelvo->AddressNode()) + TZenoScript::StripVersionNumber(kelvo->GetVersionNumber())
                 + QStringLiteral("\t\t%1\n").arg(kelvo->SerialNo);
    }
    return head + collectionFolder() + QStringLiteral("\nProgrammer Type:\t") + FEngine->GetProgDescription(FProgType) + table;
}

QString TVexupload::verifyReport() const
{
    QString table = QStringLiteral("\n\nUploaded successfully to programmer(s):\nAddr\tType\t\t\tFirmware\tSerial No\n");
    for (int channel : targetedChannels()) {
        const TKelvo *kelvo = Channel(channel);
        table += QStringLiteral("%1\t").arg(kelvo->AddressNode()) + FEngine->GetProgDescription(FProgType) + u'\t'
                 + TZenoScript::StripVersionNumber(kelvo->GetVersionNumber()) + QStringLiteral("\t\t%1\n").arg(kelvo->SerialNo);
    }
    return reportHead(QStringLiteral("Project Verify")) + collectionFolder() + table;
}

QString TVexupload::upgradeFailureText(int channel, const QString &reason) const
{
    const TKelvo *kelvo = Channel(channel);
    return QStringLiteral("Operation:\t\tProgrammer Firmware Update\nResult:\t\t\tFAIL\n")
           + QStringLiteral("\nProgrammer:\t\t") + gPad(FEngine->GetProgDescription(FProgType), 15)
           + QStringLiteral("\nAddress:\t\t\t%1").arg(kelvo->AddressNode())
           + QStringLiteral("\nSerial No:\t\t%1").arg(kelvo->SerialNo) + QStringLiteral("\nFirmware Version:\t\t")
           + TZenoScript::StripVersionNumber(kelvo->GetVersionNumber())
           + QStringLiteral("\n\nThe attempt to upgrade the firmware of this programmer has failed.\n") + reason
           + QStringLiteral("\nPlease contact Vextron for further instructions.");
}

// An update counts as done when the programmer's store can be read and holds no project. A project
// still there, invalid data or an unreadable store is a failure, and the first one ends the check.
// On success the version table goes to FFirmwareReport and into a message.
int TVexupload::checkFirmwareUpgrade()
{
    QString table = QStringLiteral("\n\nThe firmware of the attached programmer(s) has been upgraded:\n"
                                   "Address\t\tFrom Version\tTo Version\tSerial No\n");
    for (int channel : targetedChannels()) {
        TKelvo *kelvo = Channel(channel);
        QString message;
        bool stay = false;
        FEngine->ProcessLine(channel, QStringLiteral("RESETZENO"), message, stay);
        // Has to be taken before TestVersion, after which the panel may hold the new version that
        // the table sets beside it.
        const QString oldVersion = TZenoScript::StripVersionNumber(kelvo->GetVersionNumber());
        TProgTypes model = ptUnknownProgrammer;
        bool advise = false;
        if (!FEngine->TestVersion(channel, model, false, advise))
            FEngine->TestVersion(channel, model, false, advise);
        QList<TUploadPreviewRow> rows;
        int projects = 0;
        int read = ReadProgrammerCollection(channel, rows, projects);
        // Invalid data is erased once and the store read again; when the erase fails, read stays
        // -1 and the text about invalid data applies.
        if (read == -1 && EraseAllocationTable(channel))
            read = ReadProgrammerCollection(channel, rows, projects);
        QString reason;
        if (read == 1 && projects > 0)
            reason = QStringLiteral("The Firmware Update Project is still resident in the Programmer Memory.");
        else if (read == -1)
            reason = QStringLiteral("Invalid Project data is still resident in the Programmer Memory.");
        else if (read != 1)
            // A store that cannot be read shows nothing of the update's outcome.
            reason = QStringLiteral("The Programmer Memory could not be read after the upgrade.");
        if (!reason.isEmpty()) {
            ReportMessage(upgradeFailureText(channel, reason), mtError, {mbOK});
            return trFailed;
        }
        table += QStringLiteral("%1\t\t").arg(kelvo->AddressNode()) + oldVersion + QStringLiteral("\t\t")
                 + TZenoScript::StripVersionNumber(kelvo->GetVersionNumber()) + QStringLiteral("\t\t%1\n").arg(kelvo->SerialNo);
    }
    // Set after the loop, so it stays empty, as UploadAndVerify left it, when a channel failed.
    FFirmwareReport = table;
    ReportMessage(reportHead(QStringLiteral("Programmer Firmware Update")) + collectionFolder()
                      + QStringLiteral("\nProgrammer Type:\t") + FEngine->GetProgDescription(FProgType) + table,
                  mtInformation, {mbOK});
    return trDone;
}

// Runs both passes, the reset and the report in order, and goes on to the next while result is
// trDone. FUploadDone is false during the run and shows the outcome afterwards. The baud rate is
// not raised here; a caller that wants a faster one calls SwitchToTransferBaud before.
int TVexupload::UploadAndVerify()
{
    FUploadDone = false;
    FFirmwareReport.clear();
    ProgramHint.clear();
    BootEraseVisible = false;
    // A single programmer needs no selection by the user.
    if (FEngine->iNumZeno == 1 && SelectedMachines.isEmpty())
        SelectedMachines = {0};
    if (FConsoleMode) {
        OutputMessage(QStringLiteral("Vexconsole - Now Uploading and Verifying ") + QFileInfo(CollectionFile).fileName()
                      + QStringLiteral("..."));
        OutputMessage(QStringLiteral("\n"));
    }
    int result = TransferCollection(true, false, true);
    if (result == trDone)
        result = TransferCollection(false, true, true);
    if (result == trDone)
        resetChannels(result);
    // resetChannels can turn result into trFailed, so it is tested again here.
    if (result == trDone && FFirmwareMode)
        result = checkFirmwareUpgrade();
    else if (result == trDone)
        ReportMessage(uploadReport(), mtInformation, {mbOK});
    // Comes before showStopped, since it resets Progress and would wipe the stop text.
    UpdateProgramHint();
    // The allocation table, erased first, is written at the very end.
    if (result == trCancelled)
        showStopped(QStringLiteral("Stopped - the programmer's store is now empty."));
    // Console runs get a closing FAIL report with the project and path, in addition to the message
    // from the step that failed.
    if (FConsoleMode && result == trFailed) {
        ReportMessage(QStringLiteral("\nOperation:\tProject Upload and Verify\nResult:\t\tFAIL\nProject Name:\t")
                          + (FAllProjectFiles ? QFileInfo(CollectionFile).fileName() : selectedProjectName())
                          + QStringLiteral("\nPath:\t\t") + collectionFolder(),
                      mtInformation, {mbOK});
    }
    FUploadDone = result == trDone;
    return result;
}

// Compares the store with the loaded collection and writes no page: with the last argument false,
// the transfer checks the real table first and leaves out the table step at the end. A pass that
// succeeds still reboots the programmers.
int TVexupload::VerifyOnly()
{
    FUploadDone = false;
    ProgramHint.clear();
    const int result = TransferCollection(false, true, false);
    if (result == trDone)
        ReportMessage(verifyReport(), mtInformation, {mbOK});
    UpdateProgramHint();
    if (result == trCancelled)
        showStopped(QStringLiteral("Stopped - the programmer's store is unchanged."));
    FUploadDone = result == trDone;
    return result;
}

// ---------------------------------------------------------------------------
// Internal flash test

QByteArray TVexupload::FlashTestRangeBlock(qint64 fromAddress, qint64 toAddress)
{
    QByteArray block(int(sizeof(NEW_CONFIG_IMAGE)), '\0');
    // Addresses become page numbers, stored high byte first: 0x12300 gives page 0x123, kept as
    // 0x01 0x23.
    const qint64 first = fromAddress / 256;
    const qint64 last = toAddress / 256;
    block[114] = char(first >> 8);
    block[115] = char(first);
    block[116] = char(last >> 8);
    block[117] = char(last);
    quint8 sum = 0;
    // Byte 137 lies in this range and is still 0 here. Pages 0x0123 and 0x0200 give 0x01 + 0x23 +
    // 0x02 = 0x26, so it becomes 0xDA and the range then sums to 0 modulo 256.
    for (int i = 32; i <= 184; ++i)
        sum = quint8(sum + quint8(block[i]));
    block[137] = char(quint8(-sum));
    return block;
}

// Fills the internal flash of the programmer on channel 0 and waits for the end. ftNotRun means
// that the port, the status or the loading of the range failed before the fill began. fill goes to
// the programmer, while fillText is for display. The outcome is left in FlashTestText.
TVexupload::TFlashTestResult TVexupload::FlashTest(qint64 fromAddress, qint64 toAddress, int fill, const QString &fillText)
{
    constexpr qint64 kSilenceLimitMs = 10000;
    constexpr int kPollMs = 200;
    FlashTestText.clear();
    FlashTestFailed = false;
    TKelvo *kelvo = Channel(0);
    QString message;
    bool stay = false;
    busy(true);
    const auto restoreCursor = qScopeGuard([this] { busy(false); });
    if (!FEngine->TestComPort())
        return ftNotRun;
    if (!FEngine->GetSystemStatus(0, 1, false, true)) {
        ReportMessage(QStringLiteral("Failed to communicate with attached programmer!\n"), mtError, {mbOK});
        return ftNotRun;
    }
    // Starts from a fresh state: reboot, 2 s pause, reset. A failed reset is reported, and the
    // load that follows decides whether the test can run.
    FEngine->ProcessLine(0, QStringLiteral("REBOOTME"), message, stay);
    waitProcessing(2000, kPollMs);
    if (!FEngine->ProcessLine(0, QStringLiteral("RESETZENO"), message, stay))
        ReportMessage(QStringLiteral("Failed to Reset programmer!"), mtError, {mbOK});
    const QByteArray block = FlashTestRangeBlock(fromAddress, toAddress);
    quint8 linkError = 0;
    // Sends bytes 32 to 137 of the block, which include the page range at 114 to 117 and end with
    // the checksum.
    if (!FEngine->Coms().WaitForAck(LOAD_CONFIG, kelvo->AddressChar(), QByteArrayView(block).sliced(32, 106), linkError)) {
        ReportMessage(QStringLiteral("Failed to Load Config project."), mtError, {mbOK});
        return ftNotRun;
    }
    FEngine->SetChannelLineIndex(0, 0);
    kelvo->SetOverrideError(oeNone);
    FCancel = false;
    FlashTestText = QStringLiteral("Action: Programmer Internal FLASH Test\n\nThe Programmer Internal FLASH Memory is now being filled with the value: ")
                    + fillText
                    + QStringLiteral("\nPlease check the Programmer Display for the current page being programmed.\n\nPlease do not press any keys on the programmer during this test.");
    if (OnFlashTestRunning)
        OnFlashTestRunning(true);
    FEngine->SetAutoProgram(true);
    // The loop below takes any text here as the end of the test, so an old message has to go
    // first.
    kelvo->SetCurrentErrorMessage(QString());
    // Pairs with OnFlashTestRunning(true) above; the failed start and the end of the loop both
    // call it.
    const auto cleanUp = [this] {
        if (OnFlashTestRunning)
            OnFlashTestRunning(false);
    };
    if (!FEngine->ProcessLine(0, QStringLiteral("TestExtFlash %1").arg(fill), message, stay)) {
        cleanUp();
        FlashTestText.clear();
        return ftFailed;
    }
    platform::Clock &clock = platform::currentClock();
    waitProcessing(kPollMs, kPollMs);
    bool answered = FEngine->GetSystemStatus(0, 1, false, true);
    // The silence limit counts from here until the first answer, and from the latest answer after
    // that.
    qint64 lastAnswerMs = clock.nowMs();
    bool silent = false;
    // Ends with a cancel, an error text, system status 1, or 10 s without an answer. A shorter gap
    // in the answers does not fail the test.
    while (!FCancel) {
        if (answered) {
            lastAnswerMs = clock.nowMs();
            if (!kelvo->GetCurrentErrorMessage().isEmpty() || kelvo->GetSystemStatus() == 1)
                break;
        } else if (clock.elapsedSince(lastAnswerMs) >= kSilenceLimitMs) {
            // A programmer that stopped answering has not passed the test.
            silent = true;
            break;
        }
        QCoreApplication::processEvents();
        waitProcessing(kPollMs, kPollMs);
        answered = FEngine->GetSystemStatus(0, 1, false, true);
    }
    // Leaving the loop is not enough for a pass: the programmer must not have fallen silent, and
    // no error may be on record.
    const bool passed = !silent && kelvo->GetOverrideError() != oeScriptError && kelvo->GetSystemErrorStatus() == 0
                        && kelvo->GetCurrentErrorMessage().isEmpty();
    if (!FCancel && kelvo->GetSystemErrorStatus() != 0 && kelvo->DiagnosticInfo.isEmpty())
        FEngine->FailDisconnect(0, false);
    cleanUp();
    // A cancel is handled before pass and fail, whatever the last status was.
    if (FCancel) {
        FEngine->ProcessLine(0, QStringLiteral("RESETZENO"), message, stay);
        FlashTestText = QStringLiteral("Cancelled internal FLASH test.");
        return ftCancelled;
    }
    if (passed) {
        FlashTestText = QStringLiteral("Internal Programmer FLASH Memory Test: PASS\nThe specified location is now set to: ") + fillText;
        return ftPassed;
    }
    FlashTestFailed = true;
    // The programmer's own message goes first; the silence text is used when there is none.
    const QString error = kelvo->GetCurrentErrorMessage().isEmpty() && silent
                              ? QStringLiteral("The programmer has not answered for 10 s.")
                              : kelvo->GetCurrentErrorMessage();
    FlashTestText = QStringLiteral("Failed to performing internal FLASH test.\n") + error;
    FEngine->ProcessLine(0, QStringLiteral("RESETZENO"), message, stay);
    return ftFailed;
}

// ---------------------------------------------------------------------------
// Messages and branding

TModalResult TVexupload::ReportMessage(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext)
{
    Q_UNUSED(helpContext);
    // In console mode the text is printed and nobody is asked, so the result is mrNone. Code that
    // asks a question must take this as not confirmed, as showWarning does by testing for mrYes.
    if (FConsoleMode) {
        OutputMessage(text);
        return mrNone;
    }
    return platform::currentNotifier().showMessage(text, type, buttons);
}

// An engine with a console callback gets the text whole; otherwise it goes to standard output line
// by line in the local 8-bit encoding. A text that is just a line break splits into two empty
// lines.
void TVexupload::OutputMessage(const QString &text)
{
    if (FEngine && FEngine->OnConsoleWrite) {
        FEngine->OnConsoleWrite(text, 0, false, true);
        return;
    }
    for (const QString &line : text.split(u'\n'))
        std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
    // Output to a pipe or file is buffered, so without this a long transfer could show nothing for
    // a while.
    std::fflush(stdout);
}

// Reads title, texts and image names from Custom.ini in the program's folder. Missing entries take
// the built-in title or the caller's welcome texts, and image names stay empty.
TVexupload::Branding TVexupload::ReadBranding(const QString &programFolder, const QString &welcome,
                                              const QString &welcomeDetail)
{
    const TVXIniFile custom(platform::resolveFileName(QDir(programFolder).filePath(QStringLiteral("Custom.ini"))));
    Branding branding;
    branding.title = custom.ReadString(kStartup, QStringLiteral("Title"), QStringLiteral("Vextron Vexupload"));
    branding.welcome = custom.ReadString(kStartup, QStringLiteral("Welcome"), welcome);
    branding.welcomeDetail = custom.ReadString(kStartup, QStringLiteral("Welcome Detail"), welcomeDetail);
    branding.welcomeImage = custom.ReadString(kStartup, QStringLiteral("Welcome Image"), QString());
    branding.internalImage = custom.ReadString(kStartup, QStringLiteral("Internal Image"), QString());
    return branding;
}
