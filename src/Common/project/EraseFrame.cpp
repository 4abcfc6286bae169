/*
 * Holds one tick box per erase option of a device and turns the ticks into erase bytes and flags.
 * Initalise fills the list and must be called again for another device; later ticks go through
 * CheckBoxClick, which saves them at once and emits changed().
 */
#include "Common/project/EraseFrame.h"

#include "Common/devices/Device.h"
#include "platform/VXInifiles.h"

namespace {
const QString kSection = QStringLiteral("Custom Erase");
}

TEraseFrame::TEraseFrame(QObject *owner) : QObject(owner) {}

void TEraseFrame::Initalise(TDevice *device, TVXIniFile *workFile)
{
    FDevice = device;
    FWorkFile = workFile;
    Clear();
    const TEraseFlags *flags = device ? device->ExistingEraseFlags() : nullptr;
    for (int i = 0; flags && i < flags->GetCount(); ++i) {
        const TEraseFlag &flag = *flags->GetEraseFlag(i);
        TEraseBox box;
        box.Caption = flag.Description;
        box.Name = QStringLiteral("ch") + QString::number(i);
        box.Tag = flag.Value;
        box.EraseByte = flag.EraseByte;
        box.Enabled = flag.Enabled;
        // Keyed by description, so options that share one also share the stored tick; flag.Checked
        // is the default for a key not stored yet.
        box.Checked = workFile ? workFile->ReadBool(kSection, flag.Description, flag.Checked) : false;
        FCheckBoxes.append(box);
    }
    emit changed();
}

void TEraseFrame::Clear()
{
    FCheckBoxes.clear();
    emit changed();
}

void TEraseFrame::CheckBoxClick(int index, bool checked)
{
    if (index < 0 || index >= FCheckBoxes.size())
        return;
    FCheckBoxes[index].Checked = checked;
    if (FWorkFile) {
        FWorkFile->WriteBool(kSection, FCheckBoxes[index].Caption, checked);
        FWorkFile->UpdateFile();
    }
    emit changed();
}

void TEraseFrame::SetOptionChecked(int value, bool checked)
{
    // Boxes already in the wanted state are skipped, which spares a file write and a signal.
    for (int i = 0; i < FCheckBoxes.size(); ++i)
        if (FCheckBoxes[i].Tag == value && FCheckBoxes[i].Checked != checked)
            CheckBoxClick(i, checked);
}

// ORs the values of the ticked boxes for that byte: 0x01 and 0x04 give 0x05. Enabled is not looked
// at here, unlike in GetEraseFlag.
quint8 TEraseFrame::GetEraseFuseByte(int eraseByte) const
{
    quint8 result = 0;
    for (const TEraseBox &box : FCheckBoxes)
        if (box.Checked && box.EraseByte == eraseByte)
            result |= quint8(box.Tag);
    return result;
}

bool TEraseFrame::GetEraseFlag(int value) const
{
    for (const TEraseBox &box : FCheckBoxes)
        if (box.Checked && box.Enabled && box.Tag == value)
            return true;
    return false;
}
