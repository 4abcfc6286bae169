#pragma once
// The device chooser without its window: the library tree narrowed by name,
// signature and programming interface, the tree order, which leaf is
// selected and what the details show of it, and the loading of the chosen
// device into the caller's TDevice. The window TfSelectDevice shows it; the
// project editor and the signature editors reach it through TDeviceChooser.

#include "Common/devices/DeviceTree.h"

#include <QString>
#include <QStringList>

class TDevice;
class TDeviceList;

// How a host lets the user pick a device of the library.
class TDeviceChooser {
public:
    virtual ~TDeviceChooser() = default;
    // signature -1: no signature filter. device's UniqueId preselects a
    // leaf (0: none); on true the chosen device's file is loaded into it.
    virtual bool ChooseDevice(TDeviceList &list, const QString &caption, bool allowLocked, int programmerType,
                              qint64 signature, TDevice &device) = 0;
};

class TSelectDevice {
public:
    // What the details show of the selected device.
    struct Details {
        QString Manufacturer, Family, Name, FlashSize, EepromSize, FlashStartAddress, Signature, Version, Notes;
        quint32 JtagId = 0; // 0: the JTAG box is hidden
        int Interface = 0;
        QString LibraryPanel, VersionPanel;
    };

    // device is the caller's: shown first, and where OK loads the choice.
    TSelectDevice(TDeviceList &list, TDevice &device, bool allowLocked, int programmerType, qint64 signature);

    // The interface filter's entries: "All", then every interface name.
    static QStringList SearchInterfaces();

    // Filters; SearchIndex 0 is "All". Signature 0 shows a blank box.
    QString NameFilter;
    qint64 Signature = 0;
    int SearchIndex = 0;
    bool ShowExport = false;

    // Refills the tree from the filters and selects the shown device again
    // when it is still listed; the number of devices listed.
    int PopulateTreeView();
    const TDeviceTree &Tree() const { return m_tree; }
    QString CountText() const
    {
        return QString::number(m_count) + (m_count == 1 ? QStringLiteral(" device loaded") : QStringLiteral(" devices loaded"));
    }

    // The leaf of a unique id, null when it is not listed.
    const TDeviceTreeNode *FindLeaf(int uniqueId) const;
    // The leaf the tree should show selected; null: nothing.
    const TDeviceTreeNode *SelectedNode() const { return m_selectedNode; }
    // A group node or null clears the selection.
    void Select(const TDeviceTreeNode *node);
    void ClearSelection();

    int SelectedIndex() const { return m_selectedIndex; }
    bool OkEnabled() const { return m_okEnabled; }
    bool DetailsShown() const { return m_selectedIndex >= 0; }
    // The shown device, the caller's until a leaf is selected.
    const TDevice *Device() const { return m_device; }
    Details ShownDetails() const;

    // OK: loads the selected device's file into the caller's device; says
    // why and answers false when it cannot.
    bool Accept();

    // The tree's order: groups by text; leaves by sort id, name, unique id, text.
    int Compare(const TDeviceTreeNode &node1, const TDeviceTreeNode &node2) const;

private:
    TDeviceList &m_list;
    TDevice &m_callerDevice;
    const TDevice *m_device;
    bool m_allowLocked;
    int m_programmerType;
    TDeviceTree m_tree;
    int m_count = 0;
    int m_selectedIndex = -1;
    bool m_okEnabled = false;
    const TDeviceTreeNode *m_selectedNode = nullptr;
};
