/*
 * Carries the communication values of the settings dialog between its fields, the settings store,
 * the link and channel 0. LoadForShow closes the port and fills the fields from the link; after
 * that the change handlers store the new value and pass it on to the engine or the link.
 * PortChange stores one entry but applies the whole page, and the fast-rate and fast-write
 * handlers store under the section of the port the link uses at that moment. TestCommunications
 * and CheckSetAddress question the attached programmer, and StoreAddress changes its address
 * before the page follows.
 */
#include "mainprogram/core/Setup.h"

#include "Common/ZenoInfo.h"
#include "Common/engine/ZenoScript.h"
#include "components/UtilsText.h"
#include "components/channel/KelvoFrame.h"
#include "mainprogram/core/MainSuite.h"
#include "platform/IntegerText.h"
#include "platform/RegIniFile.h"

#include <algorithm>

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kDebug = QStringLiteral("Debug");
constexpr int kNormalRate = 38400;
constexpr int kUnknownModel = 17;
constexpr int kSerialOffset = 4;
constexpr int kMultiplexerTypeOffset = 23;

// Text that does not parse gives fallback, so callers need no check of their own for an empty
// field.
int wholeNumber(const QString &text, int fallback)
{
    return platform::textToInt(text, platform::HexMarkers::Dollar).value_or(fallback);
}

// "COM" + n: the number from the fourth character on.
int portNumber(const QString &portText)
{
    // "COM12" gives 12. An empty text, as PortText returns without a chosen port, gives 1.
    return wholeNumber(portText.mid(3, 10), 1);
}

// Uses the link's port, not PortText; the two agree once PortChange has applied the page.
QString vdsSection(TVextron &state)
{
    return QStringLiteral("COM%1").arg(state.ScriptEngine->Coms().ComNumber());
}

} // namespace

const QStringList &TSetup::FastBaudRates()
{
    static const QStringList rates = {QStringLiteral("230400"), QStringLiteral("115200"), QStringLiteral("76800"),
                                      QStringLiteral("57600"), QStringLiteral("38400")};
    return rates;
}

bool TSetup::ShowsWaitStatus(int connectMethod)
{
    return connectMethod == 2 || connectMethod == 3 || connectMethod == 12;
}

// 115200 gives "115200", while 19200 is not in the list and gives an empty text.
QString TSetup::OfferedRate(int baud)
{
    const QString rate = QString::number(baud);
    return FastBaudRates().contains(rate) ? rate : QString();
}

void TSetup::ReadVDSOptions(const platform::TRegIniFile &settings, int comNumber)
{
    const QString section = QStringLiteral("COM%1").arg(comNumber);
    VDSOptionsCaption = QStringLiteral("VDS Options for COM%1").arg(comNumber);
    UseFastWrite = settings.ReadBool(section, QStringLiteral("VDS FastWrite"), false);
    FastBaudRate = settings.ReadBool(section, QStringLiteral("VDS FastBaud"), false);
    RevertBackTo38400 = settings.ReadBool(section, QStringLiteral("Revert Back"), false);
    // A missing entry reads as 38400, which is in the list, so the text is empty only for a stored
    // rate that is not offered.
    FastBaudRateText = OfferedRate(settings.ReadInteger(section, QStringLiteral("TempBaudRate"), kNormalRate));
}

QString TSetup::PortText() const
{
    return PortIndex >= 0 && PortIndex < PortList.size() ? PortList[PortIndex] : QString();
}

void TSetup::LoadForShow(TVextron &state)
{
    TZenoScript &engine = *state.ScriptEngine;
    TZenoComs &link = engine.Coms();
    // Closed before the port number may change below.
    link.SetOpen(false);
    Timeout = link.Timeout();
    Interval = state.timerMain.interval();
    Retry = link.Attempts();

    state.RefreshPortList();
    PortList = state.PortList;
    PortIndex = int(PortList.indexOf(QStringLiteral("COM%1").arg(link.ComNumber())));
    // When the link's port is no longer present, the first one listed takes its place and goes to
    // the link, the channels and the store below.
    if (PortIndex < 0 && !PortList.isEmpty())
        PortIndex = 0;
    const QString port = PortText();
    // With an empty list the link is set to COM1, but nothing is stored because PortIndex stays
    // -1.
    link.SetComNumber(portNumber(port));
    for (int channel = 0; channel < engine.iNumZeno; ++channel)
        if (TKelvo *kelvo = engine.ChannelPanels(channel))
            kelvo->ComNumber = link.ComNumber();
    if (PortIndex >= 0)
        state.Settings->WriteString(kGeneral, QStringLiteral("COM Port"), port);

    BaudText = OfferedRate(link.Baud());
    Address = engine.ChannelPanels(0)->AddressNode();
    // PortChange compares with this to tell a new port from the same one chosen again.
    RememberedPortIndex = PortIndex;
}

void TSetup::PortChange(TVextron &state, TCommsControl sender, bool showing)
{
    if (Loading)
        return;
    TZenoScript &engine = *state.ScriptEngine;
    TZenoComs &link = engine.Coms();
    TKelvo &kelvo = *engine.ChannelPanels(0);
    platform::TRegIniFile &settings = *state.Settings;
    // Stores the sender's entry alone; the code after the switch applies all the fields, whichever
    // control changed.
    switch (sender) {
    case TCommsControl::Timeout:
        settings.WriteString(kGeneral, QStringLiteral("Timeout"), QString::number(Timeout));
        break;
    case TCommsControl::Interval:
        settings.WriteString(kGeneral, QStringLiteral("ProcessInterval"), QString::number(Interval));
        break;
    case TCommsControl::Retry:
        settings.WriteString(kGeneral, QStringLiteral("Retry"), QString::number(Retry));
        break;
    case TCommsControl::StopBits:
        settings.WriteInteger(kGeneral, QStringLiteral("Stop Bits"), StopBits);
        link.SetStopbits(StopBits);
        engine.ComPortReady = false;
        break;
    case TCommsControl::Port:
        settings.WriteString(kGeneral, QStringLiteral("COM Port"), PortText());
        // Choosing the same port again keeps the ready flag, the cache and the known programmer
        // type, which belong to the port in use.
        if (PortIndex != RememberedPortIndex) {
            engine.ComPortReady = false;
            RememberedPortIndex = PortIndex;
            TZenoScript::ClearCache();
            kelvo.ProgrammerType = kUnknownModel;
        }
        // The options shown are the new port's, whatever the link uses until it is applied.
        ReadVDSOptions(settings, portNumber(PortText()));
        break;
    case TCommsControl::Address:
        settings.WriteInteger(kGeneral, QStringLiteral("Address"), Address);
        break;
    }
    if (!showing)
        return;
    link.SetTimeout(Timeout);
    link.SetAttempts(Retry);
    link.SetComNumber(portNumber(PortText()));
    // An empty BaudText, as for a rate that is not offered, sets the link to 38400.
    link.SetBaud(wholeNumber(BaudText, kNormalRate));
    kelvo.SetAddressNode(Address);
    // Keeps the part before the first "@", so a repeated change replaces the suffix instead of
    // adding another: "Bench@address:3" becomes "Bench@address:5" for address 5.
    if (!state.IspMode)
        kelvo.SetMachineName(gGetWord(kelvo.GetMachineName(), 1, QStringLiteral("@")) + QStringLiteral("@address:")
                             + QString::number(Address));
}

void TSetup::FastWriteClick(TVextron &state, bool on)
{
    UseFastWrite = on;
    state.Settings->WriteBool(vdsSection(state), QStringLiteral("VDS FastWrite"), on);
    state.ScriptEngine->FastWrite = on;
}

void TSetup::FastBaudRateClick(TVextron &state, bool on)
{
    FastBaudRate = on;
    const QString section = vdsSection(state);
    state.Settings->WriteBool(section, QStringLiteral("VDS FastBaud"), on);
    if (on) {
        state.ScriptEngine->FastBaudRate = wholeNumber(FastBaudRateText, kNormalRate);
        return;
    }
    // Switching off puts both the engine and the stored rate back to 38400. FastBaudRateText keeps
    // the choice, and switching on again hands it to the engine.
    state.ScriptEngine->FastBaudRate = kNormalRate;
    state.Settings->WriteInteger(section, QStringLiteral("TempBaudRate"), kNormalRate);
}

void TSetup::FastBaudRateChange(TVextron &state, const QString &rate)
{
    FastBaudRateText = rate;
    const int value = wholeNumber(rate, kNormalRate);
    state.Settings->WriteInteger(vdsSection(state), QStringLiteral("TempBaudRate"), value);
    state.ScriptEngine->FastBaudRate = value;
}

void TSetup::TraceClick(TVextron &state, bool on)
{
    Trace = on;
    state.Settings->WriteBool(kDebug, QStringLiteral("Enabled"), on);
    state.ScriptEngine->Coms().SetDebug(on);
}

void TSetup::LogFileChange(TVextron &state, const QString &fileName, bool showing)
{
    if (!showing || !Trace)
        return;
    LogFile = fileName;
    state.Settings->WriteString(kDebug, QStringLiteral("LogFile"), fileName);
    // The store keeps the name as given, while the link gets the path TraceLogPath makes of it.
    state.ScriptEngine->Coms().SetLogFile(state.TraceLogPath(fileName));
}

QString TSetup::TestCommunications(TVextron &state)
{
    TZenoScript &engine = *state.ScriptEngine;
    if (!engine.TestComPort())
        return {};
    TZenoComs &link = engine.Coms();
    TKelvo &kelvo = *engine.ChannelPanels(0);
    // Set before the check so that the exchanges below use the address shown on the page.
    kelvo.SetAddressNode(Address);
    if (!engine.CheckComPort(false, 0, true)) {
        // The check may leave the link at another rate, so the page shows the link's rate after a
        // failure too.
        BaudText = OfferedRate(link.Baud());
        return {};
    }
    TProgTypes model = TProgTypes(kelvo.ProgrammerType);
    engine.GetVersion(0, model, false, !state.IspMode);

    const auto buffer = engine.ChannelReadBuffer(0);
    // Cleared first, so bytes left by an earlier command cannot be reported as channel count or
    // serial number.
    std::fill(buffer.begin(), buffer.end(), quint8(0));
    QString message;
    bool stay = false;
    // A failure here does not fail the test; the report just leaves out the lines taken from the
    // buffer.
    const bool topFlash = engine.ProcessLine(0, QStringLiteral("READTOPFLASH"), message, stay);

    QString report = QStringLiteral("Operation:\tTest communications with attached programmer\nResult:\t\tPass\n\n");
    report += QStringLiteral("Com Port:\tCOM%1\n").arg(link.ComNumber());
    report += QStringLiteral("Baud Rate:\t%1\n").arg(link.Baud());
    report += QStringLiteral("Address\t\t%1\n").arg(kelvo.AddressNode());
    report += QStringLiteral("Type:\t\t") + engine.GetProgDescription(model) + u'\n';
    if (topFlash && model == ptTindleMUX)
        report += QStringLiteral("MUX Channels:\t%1\n").arg(GetMUXLimit(buffer[kMultiplexerTypeOffset]));
    report += QStringLiteral("Firmware:\t") + gGetWord(kelvo.GetVersionNumber(), 2, QStringLiteral(" ")) + u'\n';
    if (topFlash) {
        // Lowest byte first: 01 02 00 00 gives 513. Each byte is widened to quint32 before the
        // shift, since a byte of 80 hex or more shifted by 24 would not fit a signed int.
        const quint32 serial = quint32(buffer[kSerialOffset]) | quint32(buffer[kSerialOffset + 1]) << 8
                               | quint32(buffer[kSerialOffset + 2]) << 16 | quint32(buffer[kSerialOffset + 3]) << 24;
        report += QStringLiteral("Serial Number:\t%1\n").arg(serial);
    }
    report += u'\n';
    // A system error replaces the status line but leaves the result at Pass, because the
    // communication itself worked.
    if (kelvo.GetSystemErrorStatus() != 0)
        report += QStringLiteral("However there is currently a system error:\n")
                  + TZenoComs::GetSystemError(quint8(kelvo.GetSystemErrorStatus())) + u'.';
    else
        report += QStringLiteral("Current Status is '") + TZenoComs::GetSystemMessage(quint8(kelvo.GetSystemStatus()))
                  + QStringLiteral("'.");
    BaudText = OfferedRate(link.Baud());
    return report;
}

// Stop means the port or the version request failed; Unsupported means a programmer answered, but
// its type is not one of the three accepted here.
TSetup::TSetAddressCheck TSetup::CheckSetAddress(TVextron &state)
{
    TZenoScript &engine = *state.ScriptEngine;
    if (!engine.TestComPort())
        return TSetAddressCheck::Stop;
    TProgTypes model = ptUnknownProgrammer;
    if (!engine.GetVersion(0, model, false, !state.IspMode))
        return TSetAddressCheck::Stop;
    return model == ptTindle || model == ptTindle3 || model == ptTindleMUX ? TSetAddressCheck::Ready
                                                                            : TSetAddressCheck::Unsupported;
}

bool TSetup::StoreAddress(TVextron &state, int address)
{
    // The programmer goes first: if it refuses, the page, the store and channel 0 keep the old
    // address.
    if (!state.ScriptEngine->StoreGID(0, address))
        return false;
    Address = address;
    // Passing true applies the page as well as storing it, so channel 0 talks to the new address
    // from here on. While Loading is set, PortChange would do neither.
    PortChange(state, TCommsControl::Address, true);
    return true;
}
