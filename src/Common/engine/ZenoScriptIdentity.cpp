// Which programmer sits on a channel: model, firmware version, serial number
// and multiplexer size, with the one-hour cache the console program uses.
#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "components/channel/MUXChannelList.h"
#include "platform/Clock.h"
#include "platform/DelphiFormat.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <exception>

namespace {

constexpr int kVersionLength = 4;
constexpr int kInfoBlockLength = 32;
constexpr int kSerialOffset = 4;
constexpr int kMuxTypeOffset = 23;
constexpr quint8 kMultiplexerHardware = 'm';
constexpr int kTextModeExitDelayMs = 1000;
constexpr qint64 kCacheLifeSecs = 60 * 60;

const QString kStartupKey = QStringLiteral("Software\\Vextron\\Tools\\Startup");
const QString kCacheSubkey = QStringLiteral("Cache");
const QString kVersionDate = QStringLiteral("Version Date");
const QString kVersionNumber = QStringLiteral("Version Number");
const QString kSerialDate = QStringLiteral("Serial Date");
const QString kSerialNumber = QStringLiteral("Serial Number");

// Dates are stored in the short date and long time format; the parse
// pattern matches that format's fixed settings.
const QString kCacheDateFormat = QStringLiteral("ddddd tt");
const QString kCacheDateParse = QStringLiteral("dd/MM/yyyy HH:mm:ss");

// The cache of one programmer: the subkey "Channel" + its address under a
// subkey of its COM port, since programmers on two ports may share an address.
class ProgrammerCache {
public:
    ProgrammerCache(int comNumber, char address)
        : m_key(kStartupKey + QLatin1Char('\\') + kCacheSubkey + QStringLiteral("\\COM%1").arg(comNumber)),
          m_section(QStringLiteral("Channel") + QLatin1Char(address))
    {
    }

    // The value while its date is less than an hour old (or in the future);
    // empty otherwise. A missing or unreadable date is stale.
    QString freshValue(const QString &dateIdent, const QString &valueIdent) const
    {
        const QDateTime stamp =
            QDateTime::fromString(m_key.ReadString(m_section, dateIdent, QString()), kCacheDateParse);
        if (!stamp.isValid() || stamp.secsTo(QDateTime::currentDateTime()) >= kCacheLifeSecs)
            return {};
        return m_key.ReadString(m_section, valueIdent, QString());
    }

    // A cache that cannot be written is skipped: the programmer is asked again.
    void store(const QString &dateIdent, const QString &valueIdent, const QString &value)
    {
        m_key.WriteString(m_section, dateIdent,
                          platform::FormatDateTime(kCacheDateFormat, QDateTime::currentDateTime()));
        m_key.WriteString(m_section, valueIdent, value);
    }

private:
    platform::TRegIniFile m_key;
    QString m_section;
};

quint32 littleEndian32(std::span<const quint8> bytes)
{
    return quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 | quint32(bytes[3]) << 24;
}

} // namespace

bool TZenoScript::GetFirmwareVersion(int channel, TProgTypes &model)
{
    TKelvo *kelvo = ChannelPanels(channel);
    if (!kelvo) {
        model = ptUnknownProgrammer;
        return false;
    }
    ProgrammerCache cache(FComs->ComNumber(), kelvo->AddressChar());
    const QString cached = CacheVersion ? cache.freshValue(kVersionDate, kVersionNumber) : QString();

    std::array<quint8, kVersionLength> reply{};
    if (cached.size() == kVersionLength) {
        WriteLine(QStringLiteral("GOT VERSION NUMBER from cache"), channel, true, true);
        for (int i = 0; i < kVersionLength; ++i)
            reply[size_t(i)] = quint8(cached[i].unicode());
    } else {
        if (!sendForData(channel, VERSION, {}, reply, kVersionLength)) {
            model = ptUnknownProgrammer;
            return false;
        }
        if (CacheVersion)
            cache.store(kVersionDate, kVersionNumber,
                        QString::fromLatin1(reinterpret_cast<const char *>(reply.data()), kVersionLength));
    }
    model = ModelOfVersionLetter(char(reply[3]));
    kelvo->SetVersionNumber(QStringLiteral("Version ") + QChar(reply[0]) + QLatin1Char('.') + QChar(reply[1])
                            + QChar(reply[2]) + QChar(reply[3]));
    return true;
}

bool TZenoScript::GetVersion(int channel, TProgTypes &model, bool showMessages, bool setMachineName)
{
    TKelvo *kelvo = ChannelPanels(channel);
    if (!kelvo)
        return false;
    auto showCommsError = [&] {
        if (showMessages)
            platform::currentNotifier().showMessage(GetCommsErrorMessage(channel), mtError, {mbOK});
    };
    // A programmer left in its ASCII text mode ignores frames until it is
    // told to go back to binary.
    auto leaveTextMode = [&] {
        QString received;
        return FComs->SendSimpleText(kelvo->AddressChar(), QStringLiteral("GO BINARY\r\n"), QStringLiteral("OK\r\n"),
                                     received);
    };

    TProgTypes found = ptUnknownProgrammer;
    bool obtained = GetFirmwareVersion(channel, found);
    if (!obtained) {
        platform::currentClock().sleepMs(kTextModeExitDelayMs);
        bool leftTextMode = false;
        try {
            leftTextMode = leaveTextMode();
        } catch (const std::exception &) {
            ComPortReady = false;
            if (!TestComPort()) {
                showCommsError();
                return false;
            }
            try {
                leftTextMode = leaveTextMode();
            } catch (const std::exception &) {
                leftTextMode = false;
            }
        }
        if (leftTextMode && showMessages) {
            platform::currentNotifier().showMessage(
                QStringLiteral("This programmer was configured for ASCII Text communications protocol,\n"
                               "but has now been switch back to binary mode!\n\n"
                               "To convert back to binary mode click Programmer->Options->ASCII Text "
                               "Communications Protocol"),
                mtInformation, {mbOK});
        }
        obtained = leftTextMode && GetFirmwareVersion(channel, found);
    }
    if (!obtained) {
        showCommsError();
        return false;
    }

    if (setMachineName) {
        QString name = GetProgDescription(found);
        if (found == ptTindleMUX && GetSerialNumber(channel))
            name += QString::number(kelvo->MUXCount);
        kelvo->SetMachineName(name + QStringLiteral(" @address:") + QString::number(kelvo->AddressNode()));
    }
    model = found;
    return true;
}

bool TZenoScript::TestVersion(int channel, TProgTypes &model, bool showMessages, bool &adviseUpgrade)
{
    if (!GetVersion(channel, model, showMessages, true))
        return false;
    if (!showMessages || !adviseUpgrade)
        return true;
    try {
        const double version = gStrToFloat(StripVersionNumber(panel(channel).GetVersionNumber()), 0.0);
        const double latest = GetMinVersion(model);
        if (version >= latest)
            return true;
        QString advice = QStringLiteral("Programmer:\t\t\t\t") + GetProgDescription(model)
                         + QStringLiteral("\nCurrent firmware version:\t\t\t")
                         + StripVersionNumber(panel(channel).GetVersionNumber())
                         + QStringLiteral("\nLatest firmware version:\t\t\t")
                         + platform::Format(QStringLiteral("%3.2f"), {latest});
        if (version <= 3.0)
            advice += QStringLiteral("\n\nPlease use the 'Vexflash' utility to upgrade your programmer firmware.");
        else if (isRunningProgram(QStringLiteral("VEXUPLOAD")))
            advice += QStringLiteral("\n\nPlease download the latest firware from the Vextron website and use this "
                                     "utility to upgrade your programmer firmware.");
        else
            advice += QStringLiteral("\n\nPlease use the Vextools - Upload utility to upgrade your programmer "
                                     "firmware.");
        platform::currentNotifier().showMessage(advice, mtInformation, {mbOK});
        adviseUpgrade = false;
    } catch (const std::exception &) {
        // the advice is a courtesy; the version was read all the same
    }
    return true;
}

bool TZenoScript::readInformationBlock(int channel)
{
    const std::span<quint8, kBufferSize> buffer = ChannelReadBuffer(channel);
    std::fill(buffer.begin(), buffer.end(), quint8(0));
    return sendForData(channel, READ_TOP_FLASH, {}, buffer.first(kInfoBlockLength), kInfoBlockLength);
}

bool TZenoScript::GetSerialNo(int channel, quint32 &serial)
{
    TKelvo *kelvo = ChannelPanels(channel);
    if (!kelvo)
        return false;
    ProgrammerCache cache(FComs->ComNumber(), kelvo->AddressChar());
    if (CacheSecurity) {
        bool isNumber = false;
        const int cached = cache.freshValue(kSerialDate, kSerialNumber).toInt(&isNumber);
        if (isNumber && cached != -1) {
            serial = quint32(cached);
            WriteLine(QStringLiteral("GOT SERIAL NUMBER from cache"), channel, true, true);
            return true;
        }
    }
    if (!readInformationBlock(channel))
        return false;
    serial = littleEndian32(ChannelReadBuffer(channel).subspan(kSerialOffset, 4));
    WriteLine(QStringLiteral("GOT SERIAL NUMBER"), channel, true, true);
    if (CacheSecurity)
        cache.store(kSerialDate, kSerialNumber, QString::number(qint32(serial)));
    return true;
}

bool TZenoScript::GetSerialNumber(int channel)
{
    TKelvo *kelvo = ChannelPanels(channel);
    if (!kelvo)
        return false;
    if (!readInformationBlock(channel)) {
        kelvo->SerialNo = -1;
        return false;
    }
    const std::span<const quint8> block = ChannelReadBuffer(channel);
    kelvo->SerialNo = qint32(littleEndian32(block.subspan(kSerialOffset, 4)));
    // The count builds the sub-channel rows (enabled as MUXEnabledList says),
    // which the multiplexer commands step through; rows already built for
    // this count keep their cycle's statuses.
    const int muxCount = block[0] == kMultiplexerHardware ? GetMUXLimit(block[kMuxTypeOffset]) : 0;
    TMUXChannelList &rows = TMUXChannelList::Of(*kelvo);
    if (muxCount != kelvo->MUXCount || rows.RowCount() == 0)
        rows.SetMUXCount(muxCount);
    return true;
}

QString TZenoScript::GetProgDescription(int model) const
{
    if (model != ptKodo1A)
        return ::GetProgDescription(model);
    // One letter tells the two Kodo1 models apart; channel 0 speaks for all.
    const TKelvo *first = ChannelPanels(0);
    const QString version = first ? first->GetVersionNumber() : QString();
    return version.size() >= 13 && version[12] == u'B' ? QStringLiteral("Kodo1B") : QStringLiteral("Kodo1A");
}

int TZenoScript::ProgDescToType(const QString &name)
{
    struct NameCode {
        const char *name;
        int code;
    };
    static const NameCode kNames[] = {
        {"Kodo1A", ptKodo1A}, {"Kodo1B", ptKodo1A},
        {"Zeno3 MK1", ptZeno3MK1},
        {"Zeno3 MK2", ptZeno3MK2},
        {"Ostrel5", ptOstrel5},
        {"Kodo3", ptKodo3},
        {"WENDLE", ptWendle},
        {"Kodo9", ptKodo9},
        {"Zeno4 MK1", ptZeno4MK1},
        {"Ostrel5 MK3", ptOstrel5MK3},
        {"Tindle", ptTindle}, {"Tindle Series I/II", ptTindle},
        {"Tindle Series III", ptTindle3}, {"Tindle Series III/IV", ptTindle3},
        {"Tindle-MUX", ptTindleMUX},
        {"Dovra", ptDovra},
        {"Dovra-No LCD", ptDovraNoLCD},
        {"Ostrel5 MK4", ptOstrel5MK4},
    };
    for (const NameCode &entry : kNames) {
        if (name == QLatin1String(entry.name))
            return entry.code;
    }
    return ptOstrel5;
}

QString TZenoScript::StripVersionNumber(const QString &text)
{
    // The first blank at position 2 or later (counted from 1).
    if (text.indexOf(u' ') < 1)
        return text;
    const QString word = gGetWord(text, 2, QStringLiteral(" "));
    return word.isEmpty() ? word : word.chopped(1);
}

void TZenoScript::ClearCache()
{
    platform::TRegIniFile(kStartupKey).EraseSection(kCacheSubkey);
}
