/*
 * Carries out a whole firmware update for the three programmer families. An Update method fetches
 * the image, identifies the programmer, asks about an equal version and closes the link; the
 * matching Program method reopens it, enters programming mode, erases, writes, checks and locks
 * the controller. The programmer's record is read beforehand, kept on disk from before the erase
 * until finished runs, and written back behind the image with a new checksum and date. A run that
 * breaks off after the erase can therefore be taken up again through identify. Questions go to the
 * notifier, progress to the view's callbacks.
 */
#include "firmwareupdater/core/UpdateSequences.h"

#include "firmwareupdater/core/ProgrammerInfo.h"
#include "firmwareupdater/core/ProgrammerTypes.h"
#include "firmwareupdater/core/Updater.h"
#include "firmwareupdater/core/UpdaterSettings.h"
#include "platform/VXInifiles.h"
#include "platform/Notifier.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>

namespace {

constexpr int kClassicBuffer = 8192;
// 512 pages of 256 bytes, so kInfoPage is the last page.
constexpr int kPagedBuffer = 131072;
constexpr int kPageBytes = 256;
constexpr int kInfoPage = 511;
// 256 - 32 = 224: in page 511 the record starts at byte 130816 + 224 = 131040 and fills the
// buffer's last 32 bytes.
constexpr int kRecordInPage = kPageBytes - kProgrammerInfoSize;
// This entry number and the next must agree with what ImageIndexForType returns for types 7 and
// 20.
constexpr int kParvinEntry = 5;
constexpr int kKodo1Entry = 4;

const QString kSupplyWarning = QStringLiteral(
    "Please make sure that the programmer is internally \npowered with +5.0 V\nProgramming at <5.0V may cause "
    "firmware corruption. If you are not\nsure that the voltage is correct, select Cancel.");
const QString kTypeMismatch = QStringLiteral(
    "The selected programmer type does not match the information\nobtained from the programmer!\nPlease verify "
    "that the correct type was selected.\nIs the programmer type correct?");
const QString kNotIdentified = QStringLiteral(
    "The programmer's information could not be obtained.\nMake sure that the programmer is connected and powered.");
const QString kFinishCutUpdate = QStringLiteral(
    "The programmer does not answer, but an update of it on COM%1 was cut short.\n"
    "Finish that update with the record saved before it?");
const QString kSameVersion = QStringLiteral(
    "Warning - The target device/product is already configured\nwith the latest firmware.\nFirmware "
    "version: %1\n\nContinue?");
const QString kFailed = QStringLiteral("FAILED!!");

const QString kSection = QStringLiteral("Update");

int timing(const char *key)
{
    return updaterTimings().value(key);
}

// Writes bytes 10 to 13 in the order programmerInfoTexts reads them. For 2024 the year bytes are
// 07 and E8.
void setUpdatedDate(QByteArray &record)
{
    const QDate today = QDate::currentDate();
    record[10] = char(today.day());
    record[11] = char(today.month());
    record[12] = char(today.year() >> 8);
    record[13] = char(today.year() & 0xFF);
}

// Low byte first, the opposite of the year bytes in the same record.
void setChecksum(QByteArray &record, quint16 checksum)
{
    record[8] = char(checksum & 0xFF);
    record[9] = char(checksum >> 8);
}

void repaint()
{
    QCoreApplication::processEvents();
}

} // namespace

// Adds 16-bit words modulo 65536 and returns the negative, so that the words plus the checksum
// give zero. The single word 12 34 yields EDCC when read high byte first and CBEE when read low
// byte first. The last byte of an odd count is left out, and count must not exceed the array.
quint16 imageChecksum(const QByteArray &bytes, int count, bool bigEndianWords)
{
    quint16 sum = 0;
    for (int i = 0; i + 1 < count; i += 2) {
        const quint8 first = quint8(bytes[i]);
        const quint8 second = quint8(bytes[i + 1]);
        sum += bigEndianWords ? quint16((first << 8) | second) : quint16((second << 8) | first);
    }
    return quint16(0 - sum);
}

CPendingUpdate::CPendingUpdate(QString path)
    : m_path(std::move(path))
{
}

bool CPendingUpdate::save(int port, int type, const ProgrammerIdentity &identity, QString *error)
{
    // The file holds a single pending update, so saving starts from an empty file and replaces
    // whatever was pending before.
    QFile::remove(m_path);
    TVXIniFile ini(m_path);
    ini.WriteInteger(kSection, QStringLiteral("Port"), port);
    ini.WriteInteger(kSection, QStringLiteral("Type"), type);
    ini.WriteString(kSection, QStringLiteral("Record"), QString::fromLatin1(identity.record.toHex()));
    ini.WriteString(kSection, QStringLiteral("Block"), QString::fromLatin1(identity.block.toHex()));
    if (ini.UpdateFile())
        return true;
    if (error)
        *error = ini.errorString();
    return false;
}

std::optional<ProgrammerIdentity> CPendingUpdate::matching(int port, int type) const
{
    if (!QFile::exists(m_path))
        return std::nullopt;
    TVXIniFile ini(m_path);
    // The defaults 0 and -1 stand in for missing entries, so a file without them does not match a
    // real port or type.
    if (ini.ReadInteger(kSection, QStringLiteral("Port"), 0) != port
        || ini.ReadInteger(kSection, QStringLiteral("Type"), -1) != type)
        return std::nullopt;
    ProgrammerIdentity identity;
    const QByteArray record = QByteArray::fromHex(ini.ReadString(kSection, QStringLiteral("Record"), {}).toLatin1());
    const QByteArray block = QByteArray::fromHex(ini.ReadString(kSection, QStringLiteral("Block"), {}).toLatin1());
    // fromHex skips characters that are not hex digits, so damaged text tends to show up as a
    // wrong length. The sizes must be exact because the programming steps index the record and the
    // block without further checks.
    if (record.size() != kProgrammerInfoSize || block.size() != kConfigBlockSize || quint8(record[0]) != type)
        return std::nullopt;
    identity.record = record;
    identity.block = block;
    return identity;
}

void CPendingUpdate::remove()
{
    QFile::remove(m_path);
}

CUpdateSequences::CUpdateSequences(CSerialLink &link, const CFirmwareContainer &container, CPendingUpdate &pending,
                                   UpdateView view)
    : m_link(link)
    , m_container(container)
    , m_pending(pending)
    , m_view(std::move(view))
{
}

void CUpdateSequences::message(const QString &text)
{
    platform::currentNotifier().showMessage(text, mtCustom, {mbOK});
}

// The view's callbacks are optional, here and elsewhere in this class, so each one is tested
// before it is called.
void CUpdateSequences::status(const QString &text)
{
    if (m_view.status)
        m_view.status(text);
}

void CUpdateSequences::progress(int position)
{
    if (m_view.progress)
        m_view.progress(position);
}

// Repeats the family's identification until it succeeds, a saved record is accepted or the
// operator gives up. Giving up closes the link and returns nothing. A freshly read record comes
// back with its update count already raised, so callers must not raise it again.
std::optional<ProgrammerIdentity> CUpdateSequences::identify(int port, int type, int family)
{
    platform::Notifier &notifier = platform::currentNotifier();
    status(QStringLiteral("Identifying Programmer"));
    if (m_view.progressRange)
        m_view.progressRange(230);
    repaint();
    if (family == ProgrammerFamily::Classic && (type == 1 || type == 5)
        && notifier.showMessage(kSupplyWarning, mtWarning, {mbOK, mbCancel}) != mrOk) {
        m_link.Close();
        return std::nullopt;
    }
    CIdentification identification(m_link);
    for (;;) {
        ProgrammerIdentity identity;
        bool identified = false;
        switch (family) {
        case ProgrammerFamily::Kodo1:
            identified = identification.OpenAndCheckKodo1(port);
            if (identified) {
                m_link.Flush();
                identified = identification.IdentifyKodo1(identity);
            }
            break;
        case ProgrammerFamily::Zeno3:
            // The second call runs only if the first succeeded; otherwise identity keeps its
            // initial values for the tests below.
            identified = identification.OpenZeno3(port, type) && identification.IdentifyZeno3(identity);
            break;
        default:
            identified = identification.ConnectClassic(port, type) && identification.IdentifyClassic(identity, type);
            break;
        }
        if (identified && identity.type() == type) {
            // The count is stored low byte first: FF 00 is 255 and becomes 00 01. At 65535 it
            // wraps to 0.
            quint16 count = quint16(quint8(identity.record[20]) | (quint8(identity.record[21]) << 8)) + 1;
            identity.record[20] = char(count & 0xFF);
            identity.record[21] = char(count >> 8);
            return identity;
        }
        // Answering Yes does not accept the mismatch: control falls through to the retry question.
        // A type of 0xFF skips this question.
        if (identity.type() != 0xFF && identity.type() != type
            && notifier.showMessage(kTypeMismatch, mtWarning, {mbYes, mbNo}) != mrYes) {
            m_link.Close();
            return std::nullopt;
        }
        // A programmer an update left erased answers nothing: its record was saved.
        if (!identified) {
            // The saved record is returned as it stands, since its count was raised before it was
            // saved.
            if (std::optional<ProgrammerIdentity> saved = m_pending.matching(port, type)) {
                if (notifier.showMessage(kFinishCutUpdate.arg(port), mtConfirmation, {mbYes, mbNo}) == mrYes)
                    return saved;
            }
        }
        if (notifier.showMessage(kNotIdentified, mtWarning, {mbRetry, mbCancel}) != mrRetry) {
            m_link.Close();
            return std::nullopt;
        }
    }
}

// Asks only when the reported version equals the container's. False means the operator declined
// and the link is already closed, so the caller just returns.
bool CUpdateSequences::versionCheck(const QString &reported, int entry)
{
    if (reported != m_container.ImageVersion(entry))
        return true;
    if (platform::currentNotifier().showMessage(kSameVersion.arg(reported), mtWarning, {mbOK, mbCancel}) == mrOk)
        return true;
    m_link.Close();
    return false;
}

std::optional<QByteArray> CUpdateSequences::imageFor(int entry, int limit)
{
    // An image with data where the sequence puts the record, or past what it
    // writes, would be cut: refused before anything is erased. Erased (0xFF)
    // bytes there lose nothing.
    std::optional<QByteArray> image = m_container.ReadImage(entry);
    // With a limit of 8160, an image of 8192 bytes passes only if its last 32 bytes are all FF.
    const bool cut = image && image->size() > limit
        && image->mid(limit) != QByteArray(image->size() - limit, char(0xFF));
    if (!image || image->isEmpty() || cut) {
        m_link.Close();
        message(UpdaterText::kInternalError);
        return std::nullopt;
    }
    // Drops nothing but FF bytes, and guarantees that the image fits in front of the record when
    // it is copied into the buffer.
    image->truncate(std::min<qsizetype>(image->size(), limit));
    return image;
}

// A false result has to stop the sequence. Once the controller is erased, the file is what a later
// run depends on to restore the record.
bool CUpdateSequences::saveBeforeErase(int port, int type, const ProgrammerIdentity &identity)
{
    QString error;
    if (m_pending.save(port, type, identity, &error))
        return true;
    platform::currentNotifier().showMessage(
        QStringLiteral("The programmer's record could not be saved to %1: %2\nNothing was erased.")
            .arg(m_pending.path(), error),
        mtError, {mbOK});
    return false;
}

void CUpdateSequences::finished(const QByteArray &record, int entry)
{
    // Reached only at the successful end of a Program method. On a failure the file stays, so
    // identify can offer it next time.
    m_pending.remove();
    if (m_view.showInformation)
        m_view.showInformation(record, m_container.ImageVersion(entry));
}

// Every sequence takes its image from the container first: a damaged
// container is reported before the operator is asked anything.
void CUpdateSequences::UpdateClassic(int port, int type)
{
    const int entry = ImageIndexForType(type);
    const int area = entry == kParvinEntry ? 2048 : kClassicBuffer;
    // The record takes the end of the area: 2048 - 32 = 2016 bytes are left for the image of entry
    // 5, and 8160 for the others.
    const std::optional<QByteArray> image = imageFor(entry, area - kProgrammerInfoSize);
    if (!image)
        return;
    std::optional<ProgrammerIdentity> identity = identify(port, type, ProgrammerFamily::Classic);
    if (!identity)
        return;
    progress(2);
    repaint();
    status(QStringLiteral("Programming ") + GetProgrammerName(identity->type()));
    DelayMs(100);
    if (!versionCheck(identity->version, entry))
        return;
    // ProgramClassic opens the port again itself. It also saves the record, which it completes
    // first; the other two families save before their Program method is called.
    m_link.Close();
    ProgramClassic(port, *image, *identity, entry, type);
    // Several exits of ProgramClassic leave the link open; closing one that is already closed does
    // nothing.
    m_link.Close();
}

void CUpdateSequences::UpdateKodo1(int port)
{
    // The whole of page 511 is reserved for the record, which limits the image to 511 * 256 =
    // 130816 bytes.
    const std::optional<QByteArray> image = imageFor(kKodo1Entry, kInfoPage * kPageBytes);
    if (!image)
        return;
    std::optional<ProgrammerIdentity> identity = identify(port, 20, ProgrammerFamily::Kodo1);
    if (!identity)
        return;
    progress(2);
    repaint();
    status(QStringLiteral("Programming ") + GetProgrammerName(identity->type()));
    repaint();
    if (!versionCheck(identity->version, kKodo1Entry))
        return;
    repaint();
    m_link.Close();
    if (!saveBeforeErase(port, 20, *identity))
        return;
    ProgramKodo1(port, *image, identity->record);
    m_link.Close();
}

void CUpdateSequences::UpdateZeno3(int port, int type)
{
    const int entry = ImageIndexForType(type);
    // One page less than for Kodo1: the image must end within 510 * 256 = 130560 bytes, so pages
    // 510 and 511 carry no image data.
    const std::optional<QByteArray> image = imageFor(entry, (kInfoPage - 1) * kPageBytes);
    if (!image)
        return;
    std::optional<ProgrammerIdentity> identity = identify(port, type, ProgrammerFamily::Zeno3);
    if (!identity)
        return;
    if (!versionCheck(identity->version, entry))
        return;
    repaint();
    status(QStringLiteral("Programming ") + GetProgrammerName(type));
    DelayMs(1000);
    m_link.Close();
    if (!saveBeforeErase(port, type, *identity))
        return;
    ProgramZeno3(port, type, *image, identity->record);
    m_link.Close();
}

// Pulses DTR high for T2 with RTS high and break set, then leaves it low for the programming that
// follows. RTS high is the idle clock level IspTransfer starts from. The result is the probe's: 0
// means no contact.
int CUpdateSequences::EnterIspClassic()
{
    m_link.ClearDtr();
    m_link.SetRts();
    m_link.SetBreak();
    DelayMs(timing("classicEnterT1"));
    m_link.SetDtr();
    DelayMs(timing("classicEnterT2"));
    m_link.ClearDtr();
    DelayMs(timing("classicEnterT3"));
    return m_link.IspSignatureProbe();
}

bool CUpdateSequences::ProgramClassic(int port, const QByteArray &image, ProgrammerIdentity identity, int entry,
                                      int type)
{
    status(QStringLiteral("Resetting Programmer"));
    if (m_view.progressRange)
        m_view.progressRange(230);
    CIdentification identification(m_link);
    if (!identification.OpenAndCheckClassic(port))
        return false;
    // Both 1 and 2 are accepted: a controller locked by an earlier update answers 00 and must
    // still be open to a new one.
    if (EnterIspClassic() == 0) {
        message(UpdaterText::kErrorResetting);
        return false;
    }
    progress(5);
    const int area = entry == kParvinEntry ? 2048 : kClassicBuffer;
    const int summed = area - kProgrammerInfoSize;
    QByteArray buffer(kClassicBuffer, char(0xFF));
    buffer.replace(0, image.size(), image);
    QByteArray &record = identity.record;
    // Taken over the area in front of the record, with FF where the image ends early, so the
    // record's own bytes do not enter into it. Entry 5 is summed with the high byte first, the
    // other images with the low byte first.
    setChecksum(record, imageChecksum(buffer, summed, entry == kParvinEntry));
    // Keeps bytes 0 to 21, which hold the fields the information window shows, and resets the
    // remaining ten.
    record.replace(22, 10, QByteArray(10, char(0xFF)));
    setUpdatedDate(record);
    buffer.replace(summed, kProgrammerInfoSize, record);
    // The last exit before the erase. Programming mode has been reached and the record is
    // complete, so the saved copy equals what will be written.
    if (!saveBeforeErase(port, type, identity))
        return false;

    // Added to the failure messages from the erase onwards, where the controller's old contents
    // are gone.
    const QString cut = UpdaterText::kLoadFinishes;
    progress(6);
    status(QStringLiteral("Erasing the target device..."));
    m_link.IspCommand(0xAC, 0x80, 0x00, 0x00);
    DelayMs(timing("classicEraseDelay"));
    progress(10);
    status(QStringLiteral("Writing the target device..."));
    for (int b = 0; b < area; b += 2) {
        // Both halves of the word are passed the even offset b, and the flag picks the half. The
        // first byte that reads back wrong ends the update, with the rest unwritten.
        if (m_link.IspWriteFlashByte(true, b, quint8(buffer[b])) != quint8(buffer[b])
            || m_link.IspWriteFlashByte(false, b, quint8(buffer[b + 1])) != quint8(buffer[b + 1])) {
            message(UpdaterText::kErrorProgramming + cut);
            return false;
        }
        // Reports once per 32 words. At b = 4096 of 8192 the position is 10 + 50 = 60.
        if (b % 64 == 0) {
            progress(10 + (100 * b) / area);
            repaint();
        }
    }
    progress(110);
    status(QStringLiteral("Verifying the target device..."));
    // A second pass reads the finished area as a whole. It has to come before the lock, after
    // which the controller no longer answers reads normally.
    for (int b = 0; b < area; b += 2) {
        if (m_link.IspReadFlashByte(true, b) != quint8(buffer[b])
            || m_link.IspReadFlashByte(false, b) != quint8(buffer[b + 1])) {
            message(UpdaterText::kErrorVerifying + cut);
            return false;
        }
        if (b % 64 == 0) {
            progress(110 + (100 * b) / area);
            repaint();
        }
    }
    progress(210);
    status(QStringLiteral("Writing Configuration..."));
    // The configuration block goes to EEPROM addresses from 0 upwards, with the values read from
    // the programmer before the erase or taken from the saved file.
    for (int i = 0; i < kConfigBlockSize; ++i)
        if (m_link.IspWriteEepromByte(i, quint8(identity.block[i])) != quint8(identity.block[i])) {
            message(UpdaterText::kErrorProgramming + cut);
            return false;
        }
    progress(220);
    status(QStringLiteral("Verifying Configuration..."));
    for (int i = 0; i < kConfigBlockSize; ++i)
        if (m_link.IspCommand(0xA0, 0x00, quint8(i), 0x00) != quint8(identity.block[i])) {
            message(UpdaterText::kErrorVerifying + cut);
            return false;
        }
    progress(230);
    repaint();
    status(QStringLiteral("Securing device..."));
    m_link.IspCommand(0xAC, 0xE0, 0x00, 0x00);
    DelayMs(timing("classicLockDelay"));
    // Here only 2 will do. An answer of 1E would show that the signature is still readable and the
    // lock has not taken hold.
    if (m_link.IspSignatureProbe() != 2) {
        message(kFailed + cut);
        return false;
    }
    status(QStringLiteral("Device Programmed!"));
    // DTR has been low since EnterIspClassic; raising it ends that state before the link is
    // closed.
    m_link.SetDtr();
    finished(record, entry);
    return true;
}

bool CUpdateSequences::EnterIspKodo1(quint8 signature[3])
{
    // Break holds the transmit line, so it has to be off before the wake frame can go out; the
    // same holds for the second frame below. In between, DTR is pulsed while break is set. The
    // caller gets the signature bytes if IspEnable succeeds.
    m_link.ClearBreak();
    m_link.SendWakeFrame();
    m_link.SetRts();
    m_link.SetBreak();
    DelayMs(timing("kodo1EnterT1"));
    m_link.PulseDtr();
    DelayMs(timing("kodo1EnterT2"));
    m_link.ClearBreak();
    m_link.SendWakeFrame();
    DelayMs(timing("kodo1EnterT3"));
    return m_link.IspEnable(signature);
}

bool CUpdateSequences::EnterIspZeno3(int type)
{
    // Type 23 takes DTR with the opposite polarity, so its pulse is the mirror image of the one
    // for the other types.
    const bool reversed = type == 23;
    m_link.SetRts();
    m_link.SetBreak();
    reversed ? m_link.ClearDtr() : m_link.SetDtr();
    DelayMs(timing("Zeno3EnterT1"));
    reversed ? m_link.SetDtr() : m_link.ClearDtr();
    DelayMs(timing("Zeno3EnterT2"));
    quint8 signature[3] = {};
    // Only this signature is accepted. ProgramKodo1, in contrast, takes any and uses it to choose
    // between two procedures.
    return m_link.IspEnable(signature) && signature[0] == 0x1E && signature[1] == 0x97 && signature[2] == 0x02;
}

// Loads 128 words into the controller's page buffer, low half before high half, then commits them
// with one instruction and reads the page back. The buffer is indexed by absolute page, so it must
// reach to the end of that page. On a mismatch the message is shown and the link closed here;
// callers only return.
bool CUpdateSequences::writePage(int page, const QByteArray &buffer, int pageDelayMs)
{
    const int start = page * kPageBytes;
    for (int w = 0; w < 128; ++w) {
        m_link.IspCommand(0x40, 0x00, quint8(w), quint8(buffer[start + 2 * w]));
        m_link.IspCommand(0x48, 0x00, quint8(w), quint8(buffer[start + 2 * w + 1]));
    }
    // The page's word address: page 3 is sent as high 1, low 128.
    m_link.IspCommand(0x4C, quint8(page / 2), quint8((page % 2) * 128), 0x00);
    DelayMs(pageDelayMs);
    for (int w = 0; w < 128; ++w)
        if (m_link.IspReadFlashPaged(false, page, w) != quint8(buffer[start + 2 * w])
            || m_link.IspReadFlashPaged(true, page, w) != quint8(buffer[start + 2 * w + 1])) {
            message(UpdaterText::kErrorProgramming + UpdaterText::kLoadFinishes);
            m_link.Close();
            return false;
        }
    return true;
}

namespace {
// The record's page: 224 bytes of 255, then the record with its checksum and date.
QByteArray informationPage(const QByteArray &buffer, QByteArray &record)
{
    // Covers the first 131040 bytes of the image buffer, including its FF fill, so the record
    // itself is not part of the sum. The caller's record is changed here, which lets finished show
    // the new values.
    setChecksum(record, imageChecksum(buffer, kPagedBuffer - kProgrammerInfoSize, true));
    setUpdatedDate(record);
    // As large as the whole flash because writePage looks for page 511 at its absolute offset.
    QByteArray page(kPagedBuffer, char(0xFF));
    page.replace(kInfoPage * kPageBytes + kRecordInPage, kProgrammerInfoSize, record);
    return page;
}
} // namespace

bool CUpdateSequences::ProgramKodo1(int port, const QByteArray &image, QByteArray record)
{
    CIdentification identification(m_link);
    if (!identification.OpenAndCheckKodo1(port))
        return false;
    status(QStringLiteral("Resetting Programmer"));
    if (m_view.progressRange)
        m_view.progressRange(123);
    quint8 signature[3] = {};
    if (!EnterIspKodo1(signature)) {
        message(UpdaterText::kErrorKodo1Reset);
        return false;
    }
    progress(5);
    QByteArray buffer(kPagedBuffer, char(0xFF));
    buffer.replace(0, image.size(), image);
    progress(6);
    status(QStringLiteral("Erasing the target device..."));
    m_link.IspCommand(0xAC, 0x80, 0x00, 0x00);
    DelayMs(timing("kodo1EraseDelay"));
    progress(10);
    status(QStringLiteral("Writing the target device..."));
    const QString cut = UpdaterText::kLoadFinishes;
    // Programming mode is entered afresh after the erase. This also reads the signature again, and
    // the choice below depends on it.
    if (!EnterIspKodo1(signature)) {
        message(UpdaterText::kErrorKodo1Reset + cut);
        return false;
    }
    const bool newer = signature[0] == 0x1E && signature[1] == 0x97 && signature[2] == 0x02;
    // Only parts with this signature get the two fuse writes. Mode is entered once more
    // afterwards, so the page writes start from a new, confirmed contact.
    if (newer) {
        status(QStringLiteral("Configure Device..."));
        DelayMs(timing("Zeno3FuseDelay"));
        status(QStringLiteral("Writing Hi Fuses..."));
        m_link.IspCommand(0xAC, 0xA8, 0x00, 0xC1);
        DelayMs(timing("Zeno3FuseDelay"));
        status(QStringLiteral("Writing Ex Fuses..."));
        m_link.IspCommand(0xAC, 0xA4, 0x00, 0xFD);
        DelayMs(timing("Zeno3FuseDelay"));
        if (!EnterIspKodo1(signature)) {
            message(UpdaterText::kErrorKodo1Reset + cut);
            return false;
        }
    }
    status(QStringLiteral("Writing the target device..."));
    // Rounds up: 1000 bytes need (1000 + 255) / 256 = 4 pages, the last one completed with FF from
    // the buffer.
    const int pages = (int(image.size()) + kPageBytes - 1) / kPageBytes;
    for (int p = 0; p < pages; ++p) {
        if (!writePage(p, buffer, timing("kodo1PageDelay")))
            return false;
        progress(20 + (100 * p) / pages);
    }
    // Written after the image pages have all been verified. Pages between the image and this one
    // stay erased, which agrees with the FF bytes counted in the checksum.
    if (!writePage(kInfoPage, informationPage(buffer, record), timing("kodo1PageDelay")))
        return false;
    progress(121);
    repaint();
    status(QStringLiteral("Securing device..."));
    // The same distinction as for the fuses: one lock instruction here, two with a wait after each
    // for the other parts.
    if (newer) {
        m_link.IspCommand(0xAC, 0xE0, 0x00, 0xFC);
        DelayMs(timing("Zeno3LockDelay"));
    } else {
        m_link.IspCommand(0xAC, 0xA7, 0x00, 0x00);
        DelayMs(timing("kodo1LockFuseDelay"));
        progress(122);
        m_link.IspCommand(0xAC, 0xE0, 0x00, 0x00);
        DelayMs(timing("kodo1LockFuseDelay"));
        progress(123);
    }
    status(QStringLiteral("Device Programmed!"));
    m_link.SetDtr();
    // The port is released before finished hands the record to the view.
    m_link.Close();
    finished(record, kKodo1Entry);
    return true;
}

bool CUpdateSequences::ProgramZeno3(int port, int type, const QByteArray &image, QByteArray record)
{
    const int entry = ImageIndexForType(type);
    const bool reversed = type == 23;
    status(QStringLiteral("Resetting Programmer"));
    if (m_view.progressRange)
        m_view.progressRange(123);
    // Open leaves the line at 2400 baud 7E1, so the second call must follow to get 38400 baud 8N1.
    if (!m_link.Open(port) || !m_link.SetLine8N1()) {
        m_link.Close();
        message(UpdaterText::kPortNotAvailable);
        return false;
    }
    // Puts DTR at the level from which the entry pulse starts: high for type 23, low for the
    // others. Open has just raised it, so the T0 wait lets the new level settle.
    reversed ? m_link.SetDtr() : m_link.ClearDtr();
    DelayMs(timing("Zeno3EnterT0"));
    if (!EnterIspZeno3(type)) {
        message(UpdaterText::kErrorResetting);
        return false;
    }
    const QString cut = UpdaterText::kLoadFinishes;
    progress(6);
    status(QStringLiteral("Erasing the target device..."));
    m_link.IspCommand(0xAC, 0x80, 0x00, 0x00);
    DelayMs(timing("Zeno3EraseDelay"));
    // Contact is set up again after the erase and once more after the fuses. From here on a
    // failure leaves an erased controller, hence the longer message.
    if (!EnterIspZeno3(type)) {
        message(UpdaterText::kErrorResetting + cut);
        m_link.Close();
        return false;
    }
    status(QStringLiteral("Configure Device..."));
    m_link.IspCommand(0xAC, 0xA0, 0x00, 0xFF);
    DelayMs(timing("Zeno3FuseDelay"));
    status(QStringLiteral("Writing Hi Fuses..."));
    m_link.IspCommand(0xAC, 0xA8, 0x00, 0x80);
    DelayMs(timing("Zeno3FuseDelay"));
    status(QStringLiteral("Writing Ex Fuses..."));
    m_link.IspCommand(0xAC, 0xA4, 0x00, 0xFF);
    DelayMs(timing("Zeno3FuseDelay"));
    QByteArray buffer(kPagedBuffer, char(0xFF));
    buffer.replace(0, image.size(), image);
    progress(10);
    status(QStringLiteral("Writing the target device..."));
    if (!EnterIspZeno3(type)) {
        message(UpdaterText::kErrorResetting + cut);
        m_link.Close();
        return false;
    }
    const int pages = (int(image.size()) + kPageBytes - 1) / kPageBytes;
    const QByteArray erasedPage(kPageBytes, char(0xFF));
    for (int p = 0; p < pages; ++p) {
        // Pages that hold only FF are skipped, since the erase has already left them that way. The
        // test comes first, so writePage runs only for pages with data.
        if (buffer.mid(p * kPageBytes, kPageBytes) != erasedPage && !writePage(p, buffer, timing("Zeno3PageDelay")))
            return false;
        progress(20 + (100 * p) / pages);
    }
    if (!writePage(kInfoPage, informationPage(buffer, record), timing("Zeno3PageDelay")))
        return false;
    progress(121);
    repaint();
    status(QStringLiteral("Securing device..."));
    m_link.IspCommand(0xAC, 0xE0, 0x00, 0xFC);
    DelayMs(timing("Zeno3LockDelay"));
    progress(122);
    status(QStringLiteral("Device Programmed!"));
    // Moves DTR away from the level held during programming, low for type 23 and high for the
    // others. The wait keeps it there for a while before Close, which lowers DTR in any case.
    reversed ? m_link.ClearDtr() : m_link.SetDtr();
    DelayMs(timing("Zeno3EnterT1"));
    m_link.Close();
    finished(record, entry);
    return true;
}
