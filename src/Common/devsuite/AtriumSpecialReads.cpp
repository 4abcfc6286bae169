// What the special reads bring back: the production-signature row into its
// list, the Tx power options into their edits and the Flash buffer, the AMS
// sensor's values into its page (or on into the continuous-read window), the
// Home ID into its edit and the calibration byte, written back on request.
#include "Common/devsuite/Atrium.h"

#include "Common/devices/Device.h"
#include "Common/devsuite/AtriumHost.h"
#include "Common/devsuite/AtriumIdResults.h"
#include "Common/engine/ZenoScript.h"
#include "Common/project/ZenoFrame.h"
#include "components/channel/KelvoFrame.h"

namespace {

QByteArrayView viewOf(std::span<const quint8> bytes)
{
    return QByteArrayView(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

struct TAmsButton {
    TAtriumControlName name;
    TAtriumAmsRead read;
    bool continuous;
};
constexpr TAmsButton kAmsButtons[] = {
    {dsctl::btnReadAMSStatus, TAtriumAmsRead::Status, false},
    {dsctl::btnAMSContinuous, TAtriumAmsRead::Status, true},
    {dsctl::btnAMSCordicRead, TAtriumAmsRead::Cordic, false},
    {dsctl::btnAMSCordicContinuous, TAtriumAmsRead::Cordic, true},
    {dsctl::btnAGCRead, TAtriumAmsRead::Agc, false},
    {dsctl::btnAGCContinuous, TAtriumAmsRead::Agc, true},
};

} // namespace

bool TAtrium::specialReadResult(const QString &sender, bool passed, const QString &details, const QString &note)
{
    TZenoScript &engine = *m_host.Engine();
    const QByteArrayView readData = viewOf(engine.ChannelReadBuffer(0));
    if (sender == dsctl::btnProductionSigRead) {
        if (passed)
            for (TAtriumSigRow &row : lvProductionSig)
                if (const std::optional<QString> value = AtriumProductionSigValue(readData, row.Offset, row.Size))
                    row.Value = *value;
        // The range is the row read, not the selection of a page the row is not on.
        const QString range = AtriumRangeText(Op.ProductionSigOffset, Device()->ProductSignatureSize);
        showBox(AtriumProductionSigResult(ProductionSigTitle, range, passed, details, note));
    } else if (sender == dsctl::btnReadSigmaPower || sender == dsctl::btnWriteSigmaPower) {
        const bool write = sender == dsctl::btnWriteSigmaPower;
        QString bytesRead;
        if (passed && !write) {
            bytesRead = AtriumHexBytes(readData.first(qBound(0, m_replyLength, int(readData.size()))));
            for (int i = 0; i < 3; ++i) {
                NormalPower[size_t(i)] = quint8(readData[i]);
                LowPower[size_t(i)] = quint8(readData[i + 3]);
            }
            TransferPowerOptions();
        }
        showBox(AtriumTxPowerResult(write, passed, bytesRead, details));
    } else if (sender == dsctl::btnReadHomeID || sender == dsctl::btnWriteHomeID) {
        const bool read = sender == dsctl::btnReadHomeID;
        const qint32 homeId = engine.ChannelPanels(0)->HomeID;
        // The edit holds the id's 32 bits: a write takes them back unchanged.
        if (read && passed)
            HomeID = quint32(homeId);
        showBox(*AtriumSpecialResult(read ? TAtriumSpecialOp::HomeIdRead : TAtriumSpecialOp::HomeIdWrite, passed,
                                     details, homeId));
    } else if (sender == dsctl::btnReadOscCal || sender == dsctl::btnWriteOscCal) {
        oscCalResult(sender == dsctl::btnReadOscCal, passed, details);
    } else {
        return amsResult(sender, passed, details);
    }
    emit changed();
    return true;
}

bool TAtrium::amsResult(const QString &sender, bool passed, const QString &details)
{
    const TAmsButton *button = nullptr;
    for (const TAmsButton &b : kAmsButtons)
        if (sender == b.name)
            button = &b;
    if (!button)
        return false;
    TZenoScript &engine = *m_host.Engine();
    if (!passed) {
        showBox(AtriumAmsResult(button->read, false, QString(), details));
        return true;
    }
    const QByteArrayView reply =
        button->read == TAtriumAmsRead::Agc ? viewOf(engine.ChannelReadBuffer(0))
                                            : viewOf(engine.TransferBuffer()).first(qBound(0, engine.TransferLength(),
                                                                                           TZenoScript::kBufferSize));
    const QString value = AtriumAmsValueText(button->read, reply);
    if (button->read == TAtriumAmsRead::Status)
        AmsStatus = AmsStatusOf(reply);
    emit changed();
    if (!button->continuous) {
        showBox(AtriumAmsResult(button->read, true, value, details));
    } else if (Dialogs.ContinuousRead) {
        const bool cordic = button->read == TAtriumAmsRead::Cordic;
        const int delay = cordic && C(dsctl::spAMSCordicDelay).Visible ? CordicDelay : -1;
        Dialogs.ContinuousRead(int(button->read), delay, cordic ? CordicMask : -1, value);
    }
    return true;
}

void TAtrium::oscCalResult(bool read, bool passed, const QString &details)
{
    TZenoFrame &frame = *ProjectFrame;
    const auto address = [&frame](TEditorControl name) {
        return QStringLiteral("0x")
               + QString::number(frame.S(name).Number, 16).toUpper().rightJustified(4, u'0');
    };
    TAtriumOscCal cal;
    cal.Byte = m_host.Engine()->ChannelPanels(0)->OscCalByte;
    cal.Flash = frame.S(ectl::radOscCalFlash).Checked;
    cal.Address0 = address(ectl::edOscCalAddress0);
    cal.Address1 = address(ectl::edOscCalAddress1);
    cal.AreaName = frame.FEepromAreaName;
    if (!read) {
        showBox(AtriumOscCalWriteResult(cal, passed, details));
        return;
    }
    const bool ask = passed && frame.S(ectl::chWriteCalibrationByte).Checked;
    const TAtriumResultBox box = AtriumOscCalReadResult(cal, passed, ask, details);
    if (!ask) {
        showBox(box);
        return;
    }
    if (CustomMessageDlg(box.Text, mtInformation, {mbYes, mbNo}, 0) != mrYes)
        return;
    // The write runs at once on the link the read has just used.
    ScriptLines().clear();
    if (ProcessClick(dsctl::btnWriteOscCal))
        RunOperation(dsctl::btnWriteOscCal);
}
