#include "Common/devices/DeviceTree.h"

#include <algorithm>

namespace {

using Nodes = std::vector<std::unique_ptr<TDeviceTreeNode>>;

TDeviceTreeNode *itemOf(const Nodes &nodes, int index)
{
    if (index < 0 || index >= int(nodes.size()))
        return nullptr;
    return nodes[size_t(index)].get();
}

} // namespace

TDeviceTreeNode::TDeviceTreeNode(TDeviceTreeNode *parent, const QString &text, int imageIndex,
                                 std::optional<DeviceNodeData> data)
    : m_parent(parent), m_text(text), m_imageIndex(imageIndex), m_data(data)
{
}

TDeviceTreeNode *TDeviceTreeNode::Item(int index) const
{
    return itemOf(m_children, index);
}

void TDeviceTree::Clear()
{
    m_roots.clear();
}

TDeviceTreeNode *TDeviceTree::Add(TDeviceTreeNode *parent, const QString &text, int imageIndex,
                                  std::optional<DeviceNodeData> data)
{
    Nodes &siblings = parent ? parent->m_children : m_roots;
    siblings.push_back(std::make_unique<TDeviceTreeNode>(parent, text, imageIndex, data));
    return siblings.back().get();
}

TDeviceTreeNode *TDeviceTree::Item(int index) const
{
    return itemOf(m_roots, index);
}

void TDeviceTree::SortByData()
{
    if (!OnCompare)
        return;
    const std::function<void(Nodes &)> sortLevel = [&](Nodes &nodes) {
        std::stable_sort(nodes.begin(), nodes.end(),
                         [&](const auto &a, const auto &b) { return OnCompare(*a, *b) < 0; });
        for (auto &node : nodes)
            sortLevel(node->m_children);
    };
    sortLevel(m_roots);
}

void TDeviceTree::ForEach(const std::function<void(const TDeviceTreeNode &)> &visit) const
{
    const std::function<void(const Nodes &)> walk = [&](const Nodes &nodes) {
        for (const auto &node : nodes) {
            visit(*node);
            walk(node->m_children);
        }
    };
    walk(m_roots);
}
