// The signature and JTAG identity controls of the device page: the chain of
// the three signature boxes, their edits and "..." buttons, the I2C address
// list, the JTAG identity boxes and the AMS device choice.
#include "Common/project/ZenoFrame.h"

#include "Common/devices/Device.h"
#include "Common/project/EditorControlGroups.h"
#include "Common/devices/SelectDevice.h"
#include "components/UtilsText.h"
#include "platform/VXInifiles.h"

namespace {

const QString kJtag = QStringLiteral("JTAG");

QString signatureSection(int n) { return QStringLiteral("Signature") + QString::number(n); }

TEditorControl signatureEdit(int n) { return ControlAt(ectl::kSignatureEdits, n - 1); }

} // namespace

QString TZenoFrame::SignatureText(int n) const
{
    const quint64 value = FSignature[size_t(n - 1)];
    if (value == 0)
        return QString();
    return gIntToHex(QStringLiteral("0x"), qMax(1, S(signatureEdit(n)).Digits), qint64(value));
}

void TZenoFrame::DisableSignature(int n, bool on)
{
    const bool enabled = on && FDevice->bAllowSignatureEdit;
    S(signatureEdit(n)).Enabled = enabled;
    S(ControlAt(ectl::kSignatureButtons, n - 1)).Enabled = enabled;
    for (int k = 1; k <= 3; ++k)
        if (FSignature[size_t(k - 1)] == 0)
            S(signatureEdit(k)).Text.clear();
}

void TZenoFrame::chSignatureClick(int n)
{
    if (FLoading)
        return;
    TSettingEntry &box = S(ControlAt(ectl::kSignatureTicks, n - 1));
    DisableSignature(n, box.Checked);
    if (FWorkFile) {
        FWorkFile->WriteBool(signatureSection(n), QStringLiteral("Enabled"), box.Checked);
        FWorkFile->UpdateFile();
    }
    // Unticking a box unticks the ones after it, each through this handler.
    if (!box.Checked && n < 3) {
        TSettingEntry &next = S(ControlAt(ectl::kSignatureTicks, n));
        if (next.Checked) {
            next.Checked = false;
            chSignatureClick(n + 1);
        }
    }
    TSettingEntry &first = S(ectl::chSignature1);
    TSettingEntry &second = S(ectl::chSignature2);
    S(ectl::cbSignature).Enabled = S(ectl::heSignature1).Enabled;
    first.Enabled = FDevice->bAllowSignatureEdit;
    second.Enabled = first.Checked && first.Enabled;
    S(ectl::chSignature3).Enabled = second.Checked && first.Enabled;
    if (OnSignatureChange)
        OnSignatureChange(ectl::chSignature1);
}

void TZenoFrame::heSignature1Exit(int n)
{
    TSettingEntry &edit = S(signatureEdit(n));
    FSignature[size_t(n - 1)] = quint64(edit.Number);
    edit.Text = SignatureText(n);
    if (FWorkFile) {
        FWorkFile->WriteString(signatureSection(n), QStringLiteral("Value"), edit.Text);
        FWorkFile->UpdateFile();
    }
    if (OnSignatureChange)
        OnSignatureChange(ectl::chSignature1);
}

void TZenoFrame::sbtnSigClick(int n)
{
    if (!FDeviceChooser || !FDeviceList)
        return;
    // A scratch device, so that the dialog starts on the project device.
    TDevice scratch;
    scratch.UniqueId = FDevice->UniqueId;
    scratch.DeviceName = FDevice->DeviceName;
    if (!FDeviceChooser->ChooseDevice(*FDeviceList, QStringLiteral("Select Target Device Signature ") + QString::number(n),
                                      n != 1, FProgrammer, -1, scratch))
        return;
    FSignature[size_t(n - 1)] = scratch.Signature1;
    TSettingEntry &edit = S(signatureEdit(n));
    edit.Number = qint64(scratch.Signature1);
    edit.Text = SignatureText(n);
    if (FWorkFile) {
        FWorkFile->WriteString(signatureSection(n), QStringLiteral("Value"), edit.Text);
        FWorkFile->UpdateFile();
    }
}

void TZenoFrame::chJTAGSignatureClick(const QString &sender)
{
    if (FLoading || !FWorkFile)
        return;
    if (sender == ectl::chReadJTAGID) {
        FWorkFile->WriteBool(kJtag, QStringLiteral("ReadJTAGID"), S(ectl::chReadJTAGID).Checked);
        FWorkFile->UpdateFile();
        if (OnSignatureChange)
            OnSignatureChange(ectl::chSignature1);
        return;
    }
    TSettingEntry &edit = S(senderControl(sender));
    if (sender == ectl::heJTAGID)
        edit.Number |= 1; // a JTAG identity always ends in 1
    const QString key = sender == ectl::heJTAGID ? QStringLiteral("ID")
        : sender == ectl::heReadJTAGID            ? QStringLiteral("ReadJTAGIDCommand")
                                                             : QStringLiteral("heIRLength");
    FWorkFile->WriteInteger(kJtag, key, int(edit.Number));
    FWorkFile->UpdateFile();
}

void TZenoFrame::cbSignatureChange() { storeAtOnce(ectl::cbSignature); }

void TZenoFrame::cbAMSDeviceChange() { storeAtOnce(ectl::cbAMSDevice); }

void TZenoFrame::storeAtOnce(TEditorControl name)
{
    // Also during a refresh, and on disk at once.
    if (!FWorkFile)
        return;
    Controls.Store(name, *FWorkFile);
    FWorkFile->UpdateFile();
}
