#pragma once
// The device tree without a display: Manufacturer > Type > Family group
// nodes over one node per device. A tree view shows it as it stands.

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct DeviceNodeData
{
    int UniqueId = 0;
    int Index = 0;      // the device's slot in the library
    int SortId = 0;
    qint64 Signature = 0;

    bool operator==(const DeviceNodeData &) const = default;
};

class TDeviceTreeNode
{
public:
    // Image index of device nodes and of group nodes.
    static constexpr int kDeviceImage = 0;
    static constexpr int kGroupImage = 1;

    TDeviceTreeNode(TDeviceTreeNode *parent, const QString &text, int imageIndex,
                    std::optional<DeviceNodeData> data);

    const QString &Text() const { return m_text; }
    int ImageIndex() const { return m_imageIndex; }
    // Device nodes carry data; group nodes none.
    const DeviceNodeData *Data() const { return m_data ? &*m_data : nullptr; }
    TDeviceTreeNode *Parent() const { return m_parent; }
    int Count() const { return int(m_children.size()); }
    TDeviceTreeNode *Item(int index) const;

private:
    friend class TDeviceTree;

    TDeviceTreeNode *m_parent;
    QString m_text;
    int m_imageIndex;
    std::optional<DeviceNodeData> m_data;
    std::vector<std::unique_ptr<TDeviceTreeNode>> m_children;
};

class TDeviceTree
{
public:
    // Negative, zero or positive, as node 1 sorts before, with or after node 2.
    using CompareHandler = std::function<int(const TDeviceTreeNode &, const TDeviceTreeNode &)>;

    // The host's comparison handler; a tree without one keeps the order in
    // which nodes were added.
    CompareHandler OnCompare;

    void Clear();
    // parent null: a top-level node.
    TDeviceTreeNode *Add(TDeviceTreeNode *parent, const QString &text, int imageIndex,
                         std::optional<DeviceNodeData> data = std::nullopt);

    int Count() const { return int(m_roots.size()); }
    TDeviceTreeNode *Item(int index) const;
    // Orders the siblings of every level through OnCompare.
    void SortByData();
    // Every node, each before its children, siblings in order.
    void ForEach(const std::function<void(const TDeviceTreeNode &)> &visit) const;

private:
    std::vector<std::unique_ptr<TDeviceTreeNode>> m_roots;
};
