// The suite's global settings as the engine reads them, the settings a
// programmer keeps in its EEPROM, its node address and flash page mode, and
// the per-channel names of the NVR work files.
#include "Common/engine/ZenoScript.h"

#include "platform/VXInifiles.h"
#include "platform/RegIniFile.h"

#include <QDir>

#include <array>

namespace {

constexpr quint8 kAck = 0x06;
constexpr quint8 kLocked = 0xFF;
constexpr quint8 kUnlock = 0xAA;
constexpr quint16 kKeypadLockAddress = 0x000E;
constexpr quint16 kMUXOptionsAddress = 0x0160;
constexpr quint16 kGlobalOverridesAddress = 0x0690;
// The order of these two bytes carries the mode. A request of 55 AA asks for 256 and AA 55 for the
// other mode, while the programmer's reply holds them the other way round.
constexpr quint8 kPageModeA = 0x55;
constexpr quint8 kPageModeB = 0xAA;

const QString kToolsKey = QStringLiteral("Software\\Vextron\\Tools");

// The address of an EEPROM request, high byte first, and what follows it.
QByteArray eepromRequest(quint16 address, QByteArrayView tail)
{
    // For a read the tail is the number of bytes wanted, for a write the data itself: reading one
    // byte at 0x0160 sends 01 60 01.
    QByteArray request;
    request.append(char(address >> 8));
    request.append(char(address & 0xFF));
    request.append(tail.data(), tail.size());
    return request;
}

char addressCharacter(int address)
{
    // 0 to 9 become '0' to '9' and 10 to 35 become 'A' to 'Z', since 10 + 55 is 65, the code of
    // 'A'. The range is not checked here, so the caller must keep to it.
    return address < 10 ? char('0' + address) : char(address + 55);
}

} // namespace

QString TZenoScript::ReadGlobalString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    // An open ini file replaces the tools key entirely: an entry missing from it gives the default
    // value and is not looked up under the key.
    if (m_globalDataIniFile)
        return m_globalDataIniFile->ReadString(section, ident, defaultValue);
    return platform::TRegIniFile(kToolsKey).ReadString(section, ident, defaultValue);
}

int TZenoScript::ReadGlobalInteger(const QString &section, const QString &ident, int defaultValue) const
{
    // The source is chosen as in ReadGlobalString, so text and number settings come from the same
    // place.
    if (m_globalDataIniFile)
        return m_globalDataIniFile->ReadInteger(section, ident, defaultValue);
    return platform::TRegIniFile(kToolsKey).ReadInteger(section, ident, defaultValue);
}

bool TZenoScript::GetLockKeyPad(int channel, bool &locked)
{
    std::array<quint8, 1> reply{};
    // The literal becomes a view of one byte, its count, without the terminating zero. On failure
    // the caller's value is left as it was.
    if (!sendForData(channel, EEPROM_READ, eepromRequest(kKeypadLockAddress, "\x01"), reply, 1))
        return false;
    // Only 0xFF means locked. Any other value reads as unlocked, not just the 0xAA that
    // SetLockKeyPad writes.
    locked = reply[0] == kLocked;
    return true;
}

bool TZenoScript::SetLockKeyPad(int channel, bool lock)
{
    const char value = char(lock ? kLocked : kUnlock);
    return sendAck(channel, EEPROM_WRITE, eepromRequest(kKeypadLockAddress, QByteArrayView(&value, 1)));
}

bool TZenoScript::GetMUXOptions(int channel, quint8 &options)
{
    std::array<quint8, 1> reply{};
    if (!sendForData(channel, EEPROM_READ, eepromRequest(kMUXOptionsAddress, "\x01"), reply, 1))
        return false;
    options = reply[0];
    return true;
}

bool TZenoScript::SetMUXOptions(int channel, quint8 options)
{
    const char value = char(options);
    return sendAck(channel, EEPROM_WRITE, eepromRequest(kMUXOptionsAddress, QByteArrayView(&value, 1)));
}

bool TZenoScript::ReadGlobalOverrides(int channel, quint16 &word)
{
    std::array<quint8, 2> reply{};
    if (!sendForData(channel, EEPROM_READ, eepromRequest(kGlobalOverridesAddress, "\x02"), reply, 2))
        return false;
    // High byte first, in the order WriteGlobalOverrides stores them: 12 34 gives 0x1234.
    word = quint16(reply[0] << 8 | reply[1]);
    return true;
}

bool TZenoScript::WriteGlobalOverrides(int channel, quint16 word, QString &message)
{
    const char value[] = {char(word >> 8), char(word & 0xFF)};
    // Given a value up front, so that the lookup of the error text has a defined code whatever the
    // exchange reports.
    quint8 error = TZenoComs::ceNone;
    const bool acked = sendAck(channel, EEPROM_WRITE, eepromRequest(kGlobalOverridesAddress, QByteArrayView(value, 2)), &error);
    message = acked ? QStringLiteral("Written Global Override successfully") : FComs->GetCommsError(error);
    return acked;
}

bool TZenoScript::StoreGID(int channel, int address)
{
    const char character = addressCharacter(address);
    std::array<quint8, 2> reply{};
    // The new address must come back after the ACK: address 10 is sent as 'A' and needs the reply
    // 06 41.
    return sendForData(channel, STORE_GID, QByteArrayView(&character, 1), reply, 2) && reply[0] == kAck
           && reply[1] == quint8(character);
}

bool TZenoScript::GetProgrammerPageMode(int channel, bool &supported, bool &mode256)
{
    std::array<quint8, kBufferSize> reply{};
    bool replied = false;
    {
        // The inner block ends the guard's life right after the exchange, so the single attempt
        // applies to this query alone.
        LinkSettingsGuard restore(*FComs);
        FComs->SetAttempts(1);
        replied = sendForData(channel, SET_PROGRAMMER_PAGE_MODE, {}, reply, -1);
    }
    if (!replied)
        return false;
    // A reply without the ACK is still an answer: the result is true, supported is false and
    // mode256 keeps the caller's value.
    supported = reply[0] == kAck;
    if (supported) {
        // Only 06 55 AA means 264. A bare ACK, or any other pair after it, is taken as 256.
        const bool mode264 = FComs->BytesReturned() >= 3 && reply[1] == kPageModeA && reply[2] == kPageModeB;
        mode256 = !mode264;
    }
    return true;
}

bool TZenoScript::SetProgrammerPageMode(int channel, bool mode256)
{
    const char request[] = {char(mode256 ? kPageModeA : kPageModeB), char(mode256 ? kPageModeB : kPageModeA)};
    std::array<quint8, 3> reply{};
    // The reply must hold the request's two bytes swapped: 55 AA is confirmed by 06 AA 55, which
    // GetProgrammerPageMode then reads as 256.
    return sendForData(channel, SET_PROGRAMMER_PAGE_MODE, QByteArrayView(request, 2), reply, 3) && reply[0] == kAck
           && reply[1] == quint8(request[1]) && reply[2] == quint8(request[0]);
}

bool TZenoScript::IsInternalFlashPageMode256(int channel)
{
    bool supported = false;
    bool mode256 = true;
    // 256 is the answer unless the programmer clearly reports 264, so a failed query or firmware
    // without the switch gives true as well. The call must stay first, as it fills the two flags
    // tested after it.
    return !GetProgrammerPageMode(channel, supported, mode256) || !supported || mode256;
}

QString TZenoScript::GetTempSubdirectory() const
{
    const QString folder = ScriptPath + QStringLiteral("/temp");
    // mkpath also succeeds when the folder already exists. The closing slash lets callers append a
    // file name directly; an empty result means the folder could not be made.
    return QDir().mkpath(folder) ? folder + QLatin1Char('/') : QString();
}

QString TZenoScript::ExpandNVRFileName(int channel, const QString &name) const
{
    QString stem;
    if (name == QLatin1String("%NVR%"))
        stem = QStringLiteral("NVR_ID");
    else if (name == QLatin1String("%NVR_TEMP%"))
        stem = QStringLiteral("NVR_TEMP_ID");
    else if (name == QLatin1String("%NVR_FINAL%"))
        stem = QStringLiteral("NVR_FINAL_ID");
    const TKelvo *kelvo = ChannelPanels(channel);
    // Only an exact placeholder is expanded; any other name comes back unchanged. For record 15 on
    // channel 2, %NVR% becomes NVR_ID15_CH2.tmp in the temp folder.
    if (stem.isEmpty() || !kelvo)
        return name;
    // Record ids repeat across channels (0 before a record exists), so the
    // channel is part of the name too.
    return GetTempSubdirectory() + stem + QString::number(kelvo->ID()) + QStringLiteral("_CH")
        + QString::number(channel) + QStringLiteral(".tmp");
}
