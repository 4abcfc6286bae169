// "&Get Info...": the programmer on the line names its model, which the
// programmer page then selects.
#include "Common/project/ZenoFrame.h"

#include "Common/engine/ZenoScript.h"
#include "components/channel/KelvoFrame.h"

#include <QtEndian>

#include <algorithm>

namespace {

// Fields of the programmer information block that READTOPFLASH reads.
constexpr int kSerialOffset = 4;
constexpr int kMuxTypeOffset = 23;

} // namespace

void TZenoFrame::btnGetTypeClick()
{
    if (!FScript)
        return;
    TZenoScript &engine = *FScript;
    if (!engine.CheckComPort(true, 0, true))
        return;
    TProgTypes model = ptUnknownProgrammer;
    if (!engine.GetVersion(0, model, true, false))
        return;

    std::span<quint8> block = engine.ChannelReadBuffer(0);
    std::fill(block.begin(), block.end(), quint8(0));
    QString message;
    bool stay = false;
    if (!engine.ProcessLine(0, QStringLiteral("READTOPFLASH"), message, stay)) {
        // Without the block nothing is known for sure: say why, choose nothing.
        CustomMessageDlg(message.isEmpty() ? QStringLiteral("Failed to read the programmer information block.")
                                           : message,
                         mtError, {mbOK}, HelpContext);
        return;
    }

    const TKelvo *channel = engine.ChannelPanels(0);
    const qint32 serial = qFromLittleEndian<qint32>(block.data() + kSerialOffset);
    QString text = QStringLiteral("Operation:  Get Programmer Information\nResult:  PASS\n\n");
    text += QStringLiteral("Com Port:\t\tCOM") + QString::number(engine.Coms().ComNumber()) + QStringLiteral("\n");
    text += QStringLiteral("Baud Rate:\t\t") + QString::number(engine.Coms().Baud()) + QStringLiteral("\n");
    text += QStringLiteral("Address: \t\t") + QString::number(channel ? channel->AddressNode() : 0)
        + QStringLiteral("\n");
    text += QStringLiteral("Type:\t\t\t") + engine.GetProgDescription(model) + QStringLiteral("\n");
    if (model == ptTindleMUX)
        text += QStringLiteral("MUX Channels:\t\t") + QString::number(GetMUXLimit(block[kMuxTypeOffset]))
            + QStringLiteral("\n");
    text += QStringLiteral("\nFirmware Version: \t")
        + TZenoScript::StripVersionNumber(channel ? channel->GetVersionNumber() : QString());
    text += QStringLiteral("\nSerial number:\t\t") + QString::number(serial);
    CustomMessageDlg(text, mtInformation, {mbOK}, HelpContext);

    // The editor offers the multiplexer model as its base model.
    if (model == ptTindleMUX)
        model = ptTindle3;
    TSettingEntry &programmer = S(ectl::cbTargetProgrammer);
    programmer.SelectCode(int(model));   // none selected when the list lacks it
    cbProjectTypeChange(ectl::cbTargetProgrammer);
}
