/*
 * Readies the programmer for target sensing and turns two supply readings into thresholds.
 * GetTargetReady(true) runs first: it loads the image that ConfigImage builds, starts target
 * sense, waits and checks the status. MeasureConnect and MeasureDisconnect then store a reading
 * and the threshold derived from it, passing on the ProgrammerType that loading refreshed. Finish
 * sends the same reset line that opens the load.
 */
#include "Common/engine/ConnectWiz.h"

#include "Common/engine/ZenoScript.h"
#include "platform/Clock.h"
#include "platform/DelphiFormat.h"
#include "platform/Notifier.h"

#include <algorithm>

namespace {

constexpr int kChannel = 0;
constexpr int kFirstSent = 32;
constexpr int kChecksumAt = 137;
constexpr quint8 kTargetSupply = 2;
constexpr int kSenseSettleMs = 750;
constexpr int kConfigSettleMs = 250;

// High byte first: 512 is stored as 0x02, 0x00. Only the low 16 bits of value are kept, and both
// at and at + 1 must lie inside the image.
void putWord(QByteArray &image, int at, int value)
{
    image[at] = char(value >> 8 & 0xFF);
    image[at + 1] = char(value & 0xFF);
}

} // namespace

TConnectWiz::TConnectWiz(TZenoScript &engine, const TConnectPower &power) : m_engine(engine), m_power(power) {}

QByteArray TConnectWiz::ConfigImage(const TConnectPower &power)
{
    // Bytes not set below stay zero and add nothing to the checksum.
    QByteArray image(kImageSize, '\0');
    // 10 V and more would wrap the byte: the supply stays at its top.
    image[32] = char(std::clamp(int(power.volts * 25.6), 0, 255));
    // One step is 5 mV: 100 mV gives 20, and the cap of 1000 mV gives 200, which still fits the
    // byte.
    image[33] = char(int(std::min(power.errorMv, 1000) * 0.2));
    putWord(image, 34, 50);                   // current limit
    putWord(image, 36, 50);                   // power-down time
    putWord(image, 38, power.stableTimeMs);   // stabilise time
    putWord(image, 40, 50);                   // charge time
    putWord(image, 42, 50);                   // outrush time
    putWord(image, 44, 50);                   // output OK delay
    putWord(image, 48, 512);                  // target sense off: 5 V
    putWord(image, 128, 0x0184);              // program flags
    // Must run after the last field is set, as it covers bytes 32 to 136 and wraps at 256. A sum
    // of 0x05 stores 0xFB, and the two add up to 0 in one byte.
    quint8 sum = 0;
    for (int i = kFirstSent; i < kChecksumAt; ++i)
        sum = quint8(sum + quint8(image[i]));
    image[kChecksumAt] = char(quint8(0u - sum));
    return image;
}

QString TConnectWiz::VoltsText(double volts)
{
    return platform::Format(QStringLiteral("%3.1f"), {volts});
}

void TConnectWiz::say(const QString &text) const
{
    platform::currentNotifier().showMessage(text, mtError, {mbOK});
}

bool TConnectWiz::statusOrSay(const QString &failure)
{
    if (m_engine.GetSystemStatus(kChannel, 1, false, false))
        return true;
    const TKelvo *kelvo = m_engine.ChannelPanels(kChannel);
    say(failure + (kelvo ? kelvo->GetCurrentErrorMessage() : QString()));
    return false;
}

bool TConnectWiz::loadConfigProject()
{
    if (!m_engine.CheckComPort(false, kChannel, true))
        return false;
    if (!m_engine.GetSystemStatus(kChannel, 1, false, false)) {
        say(QStringLiteral("Failed to communicate with attached programmer!\n"));
        return false;
    }
    QString message;
    bool stay = false;
    // A failed reset is shown but does not end the load; the steps after it decide the result.
    if (!m_engine.ProcessLine(kChannel, QStringLiteral("RESETZENO"), message, stay))
        say(QStringLiteral("Failed to Reset programmer!"));
    TProgTypes model = TProgTypes(ProgrammerType);
    m_engine.GetFirmwareVersion(kChannel, model);
    ProgrammerType = int(model);
    const QByteArray image = ConfigImage(m_power);
    quint8 error = 0;
    const TKelvo *kelvo = m_engine.ChannelPanels(kChannel);
    // Sends 106 bytes, 32 to 137, so the checksum goes along. The null test comes first because
    // the address is taken from the panel.
    if (!kelvo
        || !m_engine.Coms().WaitForAck(LOAD_CONFIG, kelvo->AddressChar(),
                                       QByteArrayView(image).sliced(kFirstSent, kChecksumAt + 1 - kFirstSent), error)) {
        say(QStringLiteral("Failed to Load Config project"));
        return false;
    }
    platform::currentClock().sleepMs(kConfigSettleMs);
    return statusOrSay(QStringLiteral("Error loading configuration project "));
}

bool TConnectWiz::GetTargetReady(bool load)
{
    if (load) {
        if (!loadConfigProject())
            return false;
        QString message;
        bool stay = false;
        if (!m_engine.ProcessLine(kChannel, QStringLiteral("TargetSense"), message, stay)) {
            say(QStringLiteral("Failed to put into Target Sense"));
            return false;
        }
    }
    // With load false, only this wait and the status check run.
    platform::currentClock().sleepMs(kSenseSettleMs);
    return statusOrSay(QStringLiteral("Error Target Sensing "));
}

bool TConnectWiz::measure(double &volts)
{
    const double reading = m_engine.MeasureVoltage(kChannel, TProgTypes(ProgrammerType), kTargetSupply, true);
    // A negative reading means failure. The caller then returns before computing, so the earlier
    // voltage and threshold stay a matching pair.
    if (reading < 0)
        return false;
    volts = reading;
    return true;
}

bool TConnectWiz::MeasureConnect(int tolerancePercent)
{
    if (!measure(ConnectVoltage))
        return false;
    // A reading of 5.0 V with a tolerance of 10 gives 5.5 V.
    ConnectThreshold = ConnectVoltage + ConnectVoltage * tolerancePercent / 100;
    return true;
}

bool TConnectWiz::MeasureDisconnect(int tolerancePercent)
{
    if (!measure(DisconnectVoltage))
        return false;
    // A reading of 0.5 V with a tolerance of 10 gives 0.45 V.
    DisconnectThreshold = DisconnectVoltage - DisconnectVoltage * tolerancePercent / 100;
    return true;
}

void TConnectWiz::Finish()
{
    QString message;
    bool stay = false;
    m_engine.ProcessLine(kChannel, QStringLiteral("RESETZENO"), message, stay);
}
