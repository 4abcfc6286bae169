/*
 * Drives a device choice from filter to load. PopulateTreeView refills the tree and selects the
 * current device's leaf again, Select turns a leaf into a list index and a device pointer, and
 * Accept loads the device at that index into the caller's object. The shown device and the
 * selection are separate state: clearing the selection leaves the device shown.
 */
#include "Common/devices/SelectDevice.h"

#include "Common/ZenoInfo.h"
#include "Common/devices/Device.h"
#include "Common/devices/DeviceList.h"
#include "platform/Notifier.h"

#include <QFileInfo>

namespace {

QString sizeText(quint32 value)
{
    // 32768 becomes "32768 (0x8000)".
    return QStringLiteral("%1 (0x%2)").arg(value).arg(QString::number(value, 16).toUpper());
}

} // namespace

TSelectDevice::TSelectDevice(TDeviceList &list, TDevice &device, bool allowLocked, int programmerType,
                             qint64 signature)
    : m_list(list), m_callerDevice(device), m_device(&device), m_allowLocked(allowLocked),
      m_programmerType(programmerType)
{
    // The caller's -1 for no filter becomes 0, the blank value of the filter field.
    Signature = signature == -1 ? 0 : signature;
    m_tree.OnCompare = [this](const TDeviceTreeNode &a, const TDeviceTreeNode &b) { return Compare(a, b); };
}

QStringList TSelectDevice::SearchInterfaces()
{
    QStringList names;
    AddTargetProgrammerInterfaces(names, false);
    // "All" takes index 0 and shifts the interface names up by one; PopulateTreeView subtracts it
    // again, so 0 passes -1 and 1 passes 0, the first name.
    names.prepend(QStringLiteral("All"));
    return names;
}

int TSelectDevice::PopulateTreeView()
{
    // Dropped before the refill, since it points to a node of the old tree content.
    m_selectedNode = nullptr;
    m_count = m_list.PopulateTreeView(m_tree, m_programmerType, ShowExport, NameFilter.toUpper().trimmed(), Signature,
                                      SearchIndex - 1);
    // The id comes from the shown device, not the selection, so a device that a filter hid is
    // selected again once a wider filter lists it.
    const int uniqueId = m_device ? m_device->UniqueId : 0;
    if (uniqueId != 0)
        Select(FindLeaf(uniqueId));
    else
        ClearSelection();
    return m_count;
}

const TDeviceTreeNode *TSelectDevice::FindLeaf(int uniqueId) const
{
    const TDeviceTreeNode *found = nullptr;
    m_tree.ForEach([&](const TDeviceTreeNode &node) {
        // The walk goes on after a match; testing found first keeps the earliest leaf. Group nodes
        // have no data and are skipped.
        if (!found && node.Data() && node.Data()->UniqueId == uniqueId)
            found = &node;
    });
    return found;
}

void TSelectDevice::Select(const TDeviceTreeNode *node)
{
    if (!node || !node->Data()) {
        ClearSelection();
        return;
    }
    m_selectedNode = node;
    m_selectedIndex = node->Data()->Index;
    m_device = m_list.GetDevice(m_selectedIndex);
    // Only the exact word marks a locked device.
    m_okEnabled = m_allowLocked || !node->Text().contains(QStringLiteral("Locked"), Qt::CaseSensitive);
}

void TSelectDevice::ClearSelection()
{
    // m_device stays as it is, so ShownDetails still describes the last device.
    m_selectedNode = nullptr;
    m_selectedIndex = -1;
    m_okEnabled = false;
}

TSelectDevice::Details TSelectDevice::ShownDetails() const
{
    Details shown;
    const TDevice *d = m_device;
    if (!d || d->UniqueId == 0)
        return shown;
    shown.Manufacturer = d->Manufacturer;
    shown.Family = d->Family;
    shown.Name = d->DeviceName;
    shown.FlashSize = sizeText(d->FlashSize);
    shown.FlashStartAddress = sizeText(d->FlashStartAddress);
    shown.EepromSize = sizeText(d->EepromSize);
    shown.Signature = d->GetSignatureText();
    shown.JtagId = d->JTAGID;
    shown.Notes = d->CustomerNotes;
    shown.Version = d->Version;
    shown.Interface = d->ProgrammingInterface;
    shown.LibraryPanel = QStringLiteral("Library: ") + QFileInfo(d->FileName).fileName();
    shown.VersionPanel = QStringLiteral("Version: ") + d->Version;
    return shown;
}

bool TSelectDevice::Accept()
{
    // Goes by the index, not m_device, which can still name a device when nothing is selected.
    const TDevice *chosen = m_selectedIndex >= 0 ? m_list.GetDevice(m_selectedIndex) : nullptr;
    if (!chosen)
        return false;
    const QString name = chosen->DeviceName;
    if (m_list.FindDeviceByName(name, &m_callerDevice))
        return true;
    platform::currentNotifier().showMessage(
        QStringLiteral("Error - Failed to find selected device library called ") + name + QStringLiteral(".XML"),
        mtError, {mbOK});
    return false;
}

int TSelectDevice::Compare(const TDeviceTreeNode &node1, const TDeviceTreeNode &node2) const
{
    return m_list.tvReportCompare(node1, node2);
}
