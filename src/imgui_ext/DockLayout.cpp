// Index: tree building and geometry; moving windows in the tree; dockable windows; splitters,
// drags and drop targets; tab strips; settings in "UI.ini".
#include "imgui_ext/DockLayout.h"

#include <algorithm>     // std::find_if, std::clamp
#include <charconv>      // std::from_chars
#include <cmath>         // std::floor, std::isfinite
#include <cstdio>        // std::snprintf
#include <cstring>       // std::strcmp

#include <imgui_internal.h>  // GImGui, ImGuiSettingsHandler, NextWindowData, ImRect

namespace Tolmerand::UI {

namespace {

// The style colours a tab is drawn with, in the order of DockTab::colours.
constexpr int kTabColourCount = 5;
constexpr ImGuiCol kTabColours[kTabColourCount] = {ImGuiCol_Tab, ImGuiCol_TabHovered, ImGuiCol_TabActive,
                                                   ImGuiCol_TabUnfocused, ImGuiCol_TabUnfocusedActive};

constexpr std::size_t kMaxNodes = 64;        // a read tree beyond this is refused
constexpr std::size_t kMaxFloating = 64;
constexpr std::size_t kMaxIdLength = 256;
constexpr float kMaxCoordinate = 100000.0f;  // a read floating window beyond this is refused
constexpr float kMinFloatingExtent = 64.0f;
constexpr float kMaxFloatingExtent = 16384.0f;
constexpr int kStartFrames = 5;              // windows appearing in these keep the saved selection
constexpr const char* kSettingsType = "QuorvinDock";
constexpr const char* kSettingsEntry = "Dockspace";

// Splits "a,b,c" into at most `count` fields; the last one takes the rest of the line.
std::vector<std::string_view> fields(std::string_view text, std::size_t count)
{
    std::vector<std::string_view> out;
    while (out.size() + 1 < count) {
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos)
            break;
        out.push_back(text.substr(0, comma));
        text.remove_prefix(comma + 1);
    }
    out.push_back(text);
    return out;
}

// from_chars is locale-independent for integers and floats alike; the writer uses the C locale.
template <class T>
bool parseNumber(std::string_view text, T& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

void markDirty()
{
    if (ImGui::GetCurrentContext() != nullptr)
        ImGui::MarkIniSettingsDirty();
}

float along(ImVec2 v, bool vertical) { return vertical ? v.y : v.x; }

// The ratio that layout() turns back into `first` pixels of `avail` (it rounds down), kept
// inside the range the settings reader accepts.
float splitRatio(float first, float avail)
{
    if (!(avail > 0.0f))
        return 0.5f;
    return std::clamp((first + 0.5f) / avail, 0.0001f, 0.9999f);
}

bool verticalDrop(DockDrop where) { return where == DockDrop::Up || where == DockDrop::Down; }

DockDirection directionOf(DockDrop where)
{
    switch (where) {
    case DockDrop::Left: return DockDirection::Left;
    case DockDrop::Right: return DockDirection::Right;
    case DockDrop::Up: return DockDirection::Up;
    default: return DockDirection::Down;
    }
}

// The five squares of a node's drop targets, in DockDrop order after None (Centre, Left, Right,
// Up, Down), around the node's middle.
void dropSquares(const DockNode& node, ImRect out[5])
{
    const ImVec2 c(node.pos.x + node.size.x * 0.5f, node.pos.y + node.size.y * 0.5f);
    const float t = std::clamp(std::min(node.size.x, node.size.y) * 0.15f, 16.0f, 36.0f);
    const float step = t * 1.3f;
    const ImVec2 offsets[5] = {{0, 0}, {-step, 0}, {step, 0}, {0, -step}, {0, step}};
    for (int k = 0; k < 5; ++k) {
        const ImVec2 m(c.x + offsets[k].x, c.y + offsets[k].y);
        out[k] = ImRect(ImVec2(m.x - t * 0.5f, m.y - t * 0.5f), ImVec2(m.x + t * 0.5f, m.y + t * 0.5f));
    }
}

// The four outer targets in DockDrop order from Left (Left, Right, Up, Down), in the middle of the
// dock space's edges and a little inside them: clear of a collapsed strip along an edge, whose
// drop area reaches 16 pixels in.
void outerSquares(const DockNode& root, ImRect out[4])
{
    constexpr float t = 28.0f;
    constexpr float inset = 22.0f;
    const ImVec2 c(root.pos.x + root.size.x * 0.5f, root.pos.y + root.size.y * 0.5f);
    const float near = inset + t * 0.5f;
    const ImVec2 mids[4] = {{root.pos.x + near, c.y},
                            {root.pos.x + root.size.x - near, c.y},
                            {c.x, root.pos.y + near},
                            {c.x, root.pos.y + root.size.y - near}};
    for (int k = 0; k < 4; ++k)
        out[k] = ImRect(ImVec2(mids[k].x - t * 0.5f, mids[k].y - t * 0.5f), ImVec2(mids[k].x + t * 0.5f, mids[k].y + t * 0.5f));
}

bool sameColour(const ImVec4& a, const ImVec4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// A collapsed node is a thin strip: a drop anywhere near it joins it.
ImRect collapsedDropRect(const DockNode& node)
{
    const float grow = 10.0f;
    return ImRect(ImVec2(node.pos.x - grow, node.pos.y - grow),
                  ImVec2(node.pos.x + node.size.x + grow, node.pos.y + node.size.y + grow));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Tree building and geometry
// ---------------------------------------------------------------------------------------------

void DockLayout::clear()
{
    nodes_.clear();
    floating_.clear();
    drag_ = Drag{};
    frame_ = 0;   // a new tree: its windows have not had a frame yet
    loaded_ = false;
    readError_.clear();
}

bool DockLayout::hasLayout(std::uint32_t dockSpaceId) const
{
    return !nodes_.empty() && nodes_[0].id == dockSpaceId;
}

int DockLayout::addRoot(std::uint32_t dockSpaceId, ImVec2 size)
{
    nodes_.clear();
    floating_.clear();
    DockNode root;
    root.id = dockSpaceId;
    root.central = true;
    root.size = size;
    nodes_.push_back(std::move(root));
    return 0;
}

std::uint32_t DockLayout::freshId() const
{
    // The index times an odd constant XOR the root's id, moved on past ids already taken: nodes
    // removed from the middle of the vector leave their successors' ids behind them.
    for (std::uint32_t k = static_cast<std::uint32_t>(nodes_.size());; ++k) {
        const std::uint32_t id = nodes_[0].id ^ (k * 0x9E3779B9u);
        if (id != 0 && nodeIndex(id) < 0)
            return id;
    }
}

int DockLayout::split(int node, DockDirection direction, float ratio, int* remainder)
{
    if (node < 0 || static_cast<std::size_t>(node) >= nodes_.size() || !nodes_[node].isLeaf())
        return -1;
    const bool vertical = direction == DockDirection::Up || direction == DockDirection::Down;
    const int atSide = direction == DockDirection::Left || direction == DockDirection::Up ? 0 : 1;
    const int first = static_cast<int>(nodes_.size());
    for (int k = 0; k < 2; ++k) {
        DockNode child;
        child.id = freshId();
        child.parent = node;
        nodes_.push_back(std::move(child));
    }
    DockNode& parent = nodes_[node];
    parent.children[0] = first;
    parent.children[1] = first + 1;
    parent.vertical = vertical;
    parent.ratio = atSide == 0 ? ratio : 1.0f - ratio;
    const int other = first + (1 - atSide);
    // The remainder keeps what the split node held: its windows and the central role.
    nodes_[other].central = parent.central;
    nodes_[other].tabs = std::move(parent.tabs);
    nodes_[other].selected = std::move(parent.selected);
    parent.central = false;
    parent.tabs.clear();
    parent.selected.clear();
    if (remainder != nullptr)
        *remainder = other;
    layout(nodes_[0].pos, nodes_[0].size);
    return first + atSide;
}

int DockLayout::splitRoot(DockDirection direction, float ratio)
{
    const bool vertical = direction == DockDirection::Up || direction == DockDirection::Down;
    const int atSide = direction == DockDirection::Left || direction == DockDirection::Up ? 0 : 1;
    const int leaf = 1 + atSide;
    const int content = 2 - atSide;
    std::vector<DockNode> old = std::move(nodes_);
    nodes_.clear();
    nodes_.reserve(old.size() + 2);
    DockNode top;
    top.id = old[0].id;   // the root keeps the dock space id
    top.children[0] = 1;
    top.children[1] = 2;
    top.vertical = vertical;
    top.ratio = atSide == 0 ? ratio : 1.0f - ratio;
    top.pos = old[0].pos;
    top.size = old[0].size;
    nodes_.push_back(std::move(top));
    // The two children come right after the root, the old tree after them: parents stay before
    // their children.
    DockNode moved = std::move(old[0]);
    moved.id = 0;
    moved.parent = 0;
    for (int& c : moved.children)
        if (c >= 0)
            c += 2;
    DockNode added;
    added.parent = 0;
    nodes_.resize(3);
    nodes_[content] = std::move(moved);
    nodes_[leaf] = std::move(added);
    for (std::size_t k = 1; k < old.size(); ++k) {
        DockNode node = std::move(old[k]);
        node.parent = node.parent == 0 ? content : node.parent + 2;
        for (int& c : node.children)
            if (c >= 0)
                c += 2;
        nodes_.push_back(std::move(node));
    }
    nodes_[content].id = freshId();
    nodes_[leaf].id = freshId();
    layout(nodes_[0].pos, nodes_[0].size);
    return leaf;
}

void DockLayout::dockWindow(std::string_view windowId, int node)
{
    if (node < 0 || static_cast<std::size_t>(node) >= nodes_.size() || windowId.empty())
        return;
    for (DockNode& other : nodes_)
        std::erase_if(other.tabs, [&](const DockTab& tab) { return tab.id == windowId; });
    std::erase_if(floating_, [&](const DockFloating& f) { return f.tab.id == windowId; });
    DockTab tab;
    tab.id = std::string(windowId);
    tab.name = tab.id;
    tab.persistent = true;
    nodes_[node].tabs.push_back(std::move(tab));
}

int DockLayout::centralNode() const
{
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].central && nodes_[i].isLeaf())
            return static_cast<int>(i);
    return nodes_.empty() ? -1 : 0;
}

int DockLayout::nodeIndex(std::uint32_t nodeId) const
{
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].id == nodeId)
            return static_cast<int>(i);
    return -1;
}

int DockLayout::nodeOfWindow(std::string_view windowId) const
{
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        for (const DockTab& tab : nodes_[i].tabs)
            if (tab.id == windowId)
                return static_cast<int>(i);
    if (floatingWindow(windowId) != nullptr)
        return -1;
    return centralNode();
}

const DockFloating* DockLayout::floatingWindow(std::string_view windowId) const
{
    for (const DockFloating& f : floating_)
        if (f.tab.id == windowId)
            return &f;
    return nullptr;
}

DockFloating* DockLayout::findFloating(std::string_view id)
{
    return const_cast<DockFloating*>(floatingWindow(id));
}

DockLayout::Place DockLayout::locate(std::string_view id)
{
    if (DockFloating* f = findFloating(id))
        return {-1, nullptr, f};
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        for (DockTab& tab : nodes_[i].tabs)
            if (tab.id == id)
                return {static_cast<int>(i), &tab, nullptr};
    return {};
}

void DockLayout::layout(ImVec2 pos, ImVec2 size)
{
    if (nodes_.empty())
        return;
    // A node without a present window gives its room to its sibling (the layout's Console strip
    // names no window of the program). Before the windows had a frame to draw, nothing collapses.
    for (std::size_t k = nodes_.size(); k-- > 0;) {
        DockNode& node = nodes_[k];
        if (node.isLeaf())
            node.collapsed = frame_ > 1 && !node.central
                && std::none_of(node.tabs.begin(), node.tabs.end(), [&](const DockTab& t) { return isPresent(t); });
        else
            node.collapsed = nodes_[node.children[0]].collapsed && nodes_[node.children[1]].collapsed;
    }
    nodes_[0].pos = pos;
    nodes_[0].size = size;
    // Parents come before their children in the vector, so one pass in order suffices.
    for (DockNode& node : nodes_) {
        if (node.isLeaf())
            continue;
        DockNode& a = nodes_[node.children[0]];
        DockNode& b = nodes_[node.children[1]];
        const float avail = std::max(0.0f, along(node.size, node.vertical) - kSplitterWidth);
        float first = std::floor(avail * node.ratio);
        if (a.collapsed && !b.collapsed) {
            first = std::min(kCollapsedExtent, avail);
        } else if (b.collapsed && !a.collapsed) {
            first = std::max(0.0f, avail - kCollapsedExtent);
        } else {
            // A saved ratio or a smaller main window must not squeeze a side below its minimum.
            const float minA = along(minimumSize(node.children[0]), node.vertical);
            const float minB = along(minimumSize(node.children[1]), node.vertical);
            if (minA + minB <= avail)
                first = std::clamp(first, minA, avail - minB);
        }
        const float second = avail - first;
        a.pos = node.pos;
        if (node.vertical) {
            a.size = ImVec2(node.size.x, first);
            b.pos = ImVec2(node.pos.x, node.pos.y + first + kSplitterWidth);
            b.size = ImVec2(node.size.x, second);
        } else {
            a.size = ImVec2(first, node.size.y);
            b.pos = ImVec2(node.pos.x + first + kSplitterWidth, node.pos.y);
            b.size = ImVec2(second, node.size.y);
        }
    }
}

ImVec2 DockLayout::minimumSize(int node) const
{
    const DockNode& n = nodes_[node];
    if (n.isLeaf()) {
        if (n.collapsed)
            return ImVec2(kCollapsedExtent, kCollapsedExtent);
        ImVec2 least = n.central ? ImVec2(kCentralMinWidth, kCentralMinHeight) : ImVec2(kMinNodeExtent, kMinNodeExtent);
        for (const DockTab& tab : n.tabs)
            if (isPresent(tab))
                least = ImVec2(std::max(least.x, tab.minSize.x), std::max(least.y, tab.minSize.y));
        return least;
    }
    const ImVec2 a = minimumSize(n.children[0]);
    const ImVec2 b = minimumSize(n.children[1]);
    if (n.vertical)
        return ImVec2(std::max(a.x, b.x), a.y + b.y + kSplitterWidth);
    return ImVec2(a.x + b.x + kSplitterWidth, std::max(a.y, b.y));
}

bool DockLayout::moveSplitter(int node, float firstExtent)
{
    if (node < 0 || static_cast<std::size_t>(node) >= nodes_.size() || nodes_[node].isLeaf())
        return false;
    DockNode& n = nodes_[node];
    const float avail = along(n.size, n.vertical) - kSplitterWidth;
    const float minA = along(minimumSize(n.children[0]), n.vertical);
    const float minB = along(minimumSize(n.children[1]), n.vertical);
    if (avail <= 0.0f || minA + minB > avail)
        return false;
    const bool vertical = n.vertical;
    const int a = n.children[0], b = n.children[1];
    // Only the nodes along the splitter give room: one at its minimum stops the splitter rather
    // than pushing the nodes beyond it.
    const float now = along(nodes_[a].size, vertical);
    const float least = std::max(minA, now - shrinkRoom(a, vertical, true));
    const float most = std::min(avail - minB, now + shrinkRoom(b, vertical, false));
    if (least > most)
        return false;
    const float first = std::clamp(std::floor(firstExtent), least, most);
    if (first == now)
        return false;
    n.ratio = splitRatio(first, avail);
    // The first child grows or shrinks at its end, the second at its start.
    resizeSubtree(a, first, vertical, true);
    resizeSubtree(b, avail - first, vertical, false);
    layout(nodes_[0].pos, nodes_[0].size);
    return true;
}

float DockLayout::shrinkRoom(int node, bool vertical, bool atEnd) const
{
    const DockNode& n = nodes_[node];
    if (n.isLeaf())
        return std::max(0.0f, along(n.size, vertical) - along(minimumSize(node), vertical));
    const int a = n.children[0], b = n.children[1];
    if (n.vertical != vertical)
        return std::min(shrinkRoom(a, vertical, atEnd), shrinkRoom(b, vertical, atEnd));
    if (nodes_[a].collapsed != nodes_[b].collapsed)
        return shrinkRoom(nodes_[a].collapsed ? b : a, vertical, atEnd);   // the strip keeps its width
    return shrinkRoom(atEnd ? b : a, vertical, atEnd);
}

void DockLayout::resizeSubtree(int node, float extent, bool vertical, bool atEnd)
{
    DockNode& n = nodes_[node];
    if (n.isLeaf())
        return;
    const int a = n.children[0], b = n.children[1];
    if (n.vertical != vertical) {
        // Both children span the whole extent.
        resizeSubtree(a, extent, vertical, atEnd);
        resizeSubtree(b, extent, vertical, atEnd);
        return;
    }
    const float avail = std::max(0.0f, extent - kSplitterWidth);
    float first = 0.0f;
    if (nodes_[a].collapsed != nodes_[b].collapsed) {
        // The strip keeps its width whatever the ratio; the other child takes the change.
        first = nodes_[a].collapsed ? std::min(kCollapsedExtent, avail) : std::max(0.0f, avail - kCollapsedExtent);
    } else {
        const float minA = along(minimumSize(a), vertical);
        const float minB = along(minimumSize(b), vertical);
        // The child on the changing side takes the change; the far one keeps its extent.
        first = atEnd ? along(nodes_[a].size, vertical) : avail - along(nodes_[b].size, vertical);
        if (minA + minB <= avail)
            first = std::clamp(first, minA, avail - minB);
        else
            first = std::floor(avail * n.ratio);
        first = std::clamp(first, 0.0f, avail);
        n.ratio = splitRatio(first, avail);
    }
    resizeSubtree(a, first, vertical, atEnd);
    resizeSubtree(b, avail - first, vertical, atEnd);
}

bool DockLayout::isPresent(const DockTab& tab) const
{
    return tab.lastFrame >= frame_ - 1;
}

const DockTab* DockLayout::shownTab(int node) const
{
    const DockNode& n = nodes_[node];
    const DockTab* first = nullptr;
    for (const DockTab& tab : n.tabs) {
        if (!isPresent(tab))
            continue;
        if (tab.id == n.selected)
            return &tab;
        if (first == nullptr)
            first = &tab;
    }
    return first;
}

DockTab* DockLayout::findTab(int node, std::string_view id)
{
    for (DockTab& tab : nodes_[node].tabs)
        if (tab.id == id)
            return &tab;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Moving windows in the tree
// ---------------------------------------------------------------------------------------------

void DockLayout::removeLeaf(int leaf)
{
    const int p = nodes_[leaf].parent;
    if (p < 0)
        return;   // the root stays, even without windows
    const int s = nodes_[p].children[0] == leaf ? nodes_[p].children[1] : nodes_[p].children[0];
    // The parent takes the sibling's place: its split or its windows, and the central role.
    DockNode& parent = nodes_[p];
    DockNode& sibling = nodes_[s];
    parent.children[0] = sibling.children[0];
    parent.children[1] = sibling.children[1];
    parent.vertical = sibling.vertical;
    parent.ratio = sibling.ratio;
    parent.central = sibling.central;
    parent.tabs = std::move(sibling.tabs);
    parent.selected = std::move(sibling.selected);
    parent.forceSelect = std::move(sibling.forceSelect);
    if (p != 0)
        parent.id = sibling.id;   // the root keeps the dock space id
    for (int c : parent.children)
        if (c >= 0)
            nodes_[c].parent = p;
    // Drop the two nodes and renumber; the sibling's children come after it, so parents still
    // come before their children.
    std::vector<int> remap(nodes_.size(), -1);
    std::vector<DockNode> kept;
    kept.reserve(nodes_.size() - 2);
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (static_cast<int>(i) != leaf && static_cast<int>(i) != s) {
            remap[i] = static_cast<int>(kept.size());
            kept.push_back(std::move(nodes_[i]));
        }
    for (DockNode& node : kept) {
        if (node.parent >= 0)
            node.parent = remap[node.parent];
        for (int& c : node.children)
            if (c >= 0)
                c = remap[c];
    }
    nodes_ = std::move(kept);
    layout(nodes_[0].pos, nodes_[0].size);
}

std::optional<DockTab> DockLayout::undockWindow(std::string_view windowId)
{
    for (auto it = floating_.begin(); it != floating_.end(); ++it)
        if (it->tab.id == windowId) {
            DockTab tab = std::move(it->tab);
            floating_.erase(it);
            return tab;
        }
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        DockNode& node = nodes_[i];
        const auto it = std::find_if(node.tabs.begin(), node.tabs.end(), [&](const DockTab& t) { return t.id == windowId; });
        if (it == node.tabs.end())
            continue;
        DockTab tab = std::move(*it);
        node.tabs.erase(it);
        if (node.selected == windowId)
            node.selected.clear();
        // A node left without windows goes and its space goes to its sibling; the central node
        // stays, it is where the scene viewports go.
        if (node.tabs.empty() && !node.central)
            removeLeaf(static_cast<int>(i));
        markDirty();
        return tab;
    }
    return std::nullopt;
}

void DockLayout::floatWindow(std::string_view windowId, ImVec2 pos, ImVec2 size)
{
    if (windowId.empty())
        return;
    std::optional<DockTab> tab = undockWindow(windowId);
    DockFloating f;
    if (tab) {
        f.tab = std::move(*tab);
    } else {
        f.tab.id = std::string(windowId);
        f.tab.name = f.tab.id;
    }
    f.tab.persistent = true;
    f.pos = pos;
    f.size = ImVec2(std::clamp(size.x, 200.0f, 900.0f), std::clamp(size.y, 150.0f, 700.0f));
    f.place = true;
    floating_.push_back(std::move(f));
    markDirty();
}

bool DockLayout::canSplit(int node, DockDrop where) const
{
    // Both parts must keep their minimum size.
    const bool vertical = verticalDrop(where);
    return along(nodes_[node].size, vertical) - kSplitterWidth >= kMinNodeExtent + along(minimumSize(node), vertical);
}

bool DockLayout::dropWindow(std::string_view windowId, DockDropTarget target)
{
    if (target.node < 0 || static_cast<std::size_t>(target.node) >= nodes_.size() || target.where == DockDrop::None
        || windowId.empty())
        return false;
    const DockNode& into = nodes_[target.node];
    if (target.outer) {
        if (target.node != 0 || target.where == DockDrop::Centre || into.isLeaf() || !canSplit(0, target.where))
            return false;
    } else {
        if (!into.isLeaf())
            return false;
        const bool alone = into.tabs.size() == 1 && into.tabs.front().id == windowId;
        if (alone && !into.central)
            return false;
        if (target.where == DockDrop::Centre && findTab(target.node, windowId) != nullptr)
            return false;
        if (target.where != DockDrop::Centre && !canSplit(target.node, target.where))
            return false;
    }
    const std::uint32_t targetId = into.id;
    std::optional<DockTab> tab = undockWindow(windowId);
    int node = target.outer ? 0 : nodeIndex(targetId);
    // The window's node went, and the target, its sibling, took the place of their parent: it
    // kept its id unless that parent was the root.
    if (node < 0 && nodes_[0].isLeaf())
        node = 0;
    if (node < 0)
        return false;
    DockTab moved = tab ? std::move(*tab) : DockTab{std::string(windowId), std::string(windowId)};
    moved.persistent = true;
    if (target.where != DockDrop::Centre) {
        const bool vertical = verticalDrop(target.where);
        const float avail = along(nodes_[node].size, vertical) - kSplitterWidth;
        // The new part takes half, or a quarter of the central node, which keeps the 3D view, and
        // of the whole dock space.
        float ratio = nodes_[node].central || target.outer ? 0.25f : 0.5f;
        if (avail > 0.0f)
            ratio = std::clamp(ratio, kMinNodeExtent / avail, 1.0f - along(minimumSize(node), vertical) / avail);
        // Undocking the window may have left the root a leaf: then the root's split is a node's.
        node = target.outer && !nodes_[0].isLeaf() ? splitRoot(directionOf(target.where), ratio)
                                                   : split(node, directionOf(target.where), ratio, nullptr);
    }
    DockNode& dest = nodes_[node];
    dest.selected = moved.id;
    dest.forceSelect = moved.id;
    dest.tabs.push_back(std::move(moved));
    layout(nodes_[0].pos, nodes_[0].size);
    markDirty();
    return true;
}

DockDropTarget DockLayout::dropTargetAt(ImVec2 point) const
{
    // A node's own targets come first: a narrow node along an edge has them where an outer one is.
    const DockDropTarget inNode = nodeTargetAt(point);
    if (inNode.where != DockDrop::None || nodes_.empty() || nodes_[0].isLeaf())
        return inNode;
    ImRect outer[4];
    outerSquares(nodes_[0], outer);
    for (int k = 0; k < 4; ++k) {
        const auto where = static_cast<DockDrop>(k + 2);
        if (outer[k].Contains(point) && canSplit(0, where))
            return {0, where, true};
    }
    return inNode;
}

DockDropTarget DockLayout::nodeTargetAt(ImVec2 point) const
{
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].isLeaf() && nodes_[i].collapsed && collapsedDropRect(nodes_[i]).Contains(point))
            return {static_cast<int>(i), DockDrop::Centre};
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const DockNode& node = nodes_[i];
        if (!node.isLeaf() || node.collapsed
            || !ImRect(node.pos, ImVec2(node.pos.x + node.size.x, node.pos.y + node.size.y)).Contains(point))
            continue;
        ImRect squares[5];
        dropSquares(node, squares);
        for (int k = 0; k < 5; ++k)
            if (squares[k].Contains(point)) {
                const auto where = static_cast<DockDrop>(k + 1);
                if (where != DockDrop::Centre && !canSplit(static_cast<int>(i), where))
                    return {static_cast<int>(i), DockDrop::None};
                return {static_cast<int>(i), where};
            }
        return {static_cast<int>(i), DockDrop::None};
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Dockable windows
// ---------------------------------------------------------------------------------------------

void DockLayout::beginFrame()
{
    ++frame_;
}

float DockLayout::tabStripHeight() const
{
    return ImGui::GetFrameHeight() + 4.0f;
}

void DockLayout::placeBehindFloating(ImGuiWindow* window)
{
    // Docked windows and strips sit behind every floating window, also after a click on them
    // (they never come to the front), and the dock-space window behind them all.
    ImGui::BringWindowToDisplayBack(window);
    if (backWindow_ != 0)
        if (ImGuiWindow* back = ImGui::FindWindowByID(backWindow_))
            ImGui::BringWindowToDisplayBack(back);
}

void DockLayout::setNextWindowNode(std::uint32_t nodeId, ImGuiCond cond)
{
    nextNode_ = nodeId;
    nextNodeCond_ = cond;
}

bool DockLayout::beginDockable(const char* name, bool* open, ImGuiWindowFlags flags, DockStart start)
{
    const std::string_view id = windowIdOf(name);
    ImGuiContext& g = *GImGui;
    if (nextNode_ != 0) {
        int node = nodeIndex(nextNode_);
        if (node == 0 && !nodes_[0].isLeaf())
            node = centralNode();   // the dock space's id stands for its central node
        const Place was = locate(id);
        const bool placed = was.floating != nullptr || was.tab != nullptr;
        if (node >= 0 && (nextNodeCond_ == ImGuiCond_Always || !placed) && dropWindow(id, {node, DockDrop::Centre})) {
            // Placed by the program's own rule: the central node is where unlisted windows go
            // anyway, so that placement is not kept in the layout file (one line per structure).
            const Place now = locate(id);
            if (now.tab != nullptr && nodes_[now.node].central)
                now.tab->persistent = false;
        }
        nextNode_ = 0;
        nextNodeCond_ = 0;
    }
    // One lookup per window and frame: every frame begins all dockable windows.
    Place place = locate(id);
    if (place.floating == nullptr && place.tab == nullptr && start == DockStart::Floating) {
        // Its first place: where the caller's next-window settings put it (read back after the
        // window began), and from then on movable onto the drop targets like any floating one.
        DockFloating f;
        f.tab.id = std::string(id);
        f.tab.persistent = true;
        f.place = false;
        floating_.push_back(std::move(f));
        place.floating = &floating_.back();
    }
    if (DockFloating* f = place.floating) {
        f->tab.name = name;
        f->tab.lastFrame = frame_;
        if (f->place) {
            ImGui::SetNextWindowPos(f->pos, ImGuiCond_Always);
            ImGui::SetNextWindowSize(f->size, ImGuiCond_Always);
            f->place = false;
        }
        begun_.push_back(true);
        const bool shown = ImGui::Begin(name, open, flags | ImGuiWindowFlags_NoSavedSettings);
        ImGuiWindow* window = ImGui::GetCurrentWindow();
        if (window->Pos.x != f->pos.x || window->Pos.y != f->pos.y || window->Size.x != f->size.x
            || window->Size.y != f->size.y) {
            f->pos = window->Pos;
            f->size = window->Size;
            markDirty();
        }
        // Moved by its title: its drop targets show, and releasing over one docks it. Where it was
        // taken is the click's offset in the window (the window has moved with the pointer since).
        if (!drag_.active && g.MovingWindow != nullptr && g.MovingWindow->RootWindow == window
            && ImGui::IsMouseDragging(ImGuiMouseButton_Left) && g.ActiveIdClickOffset.y >= 0.0f
            && g.ActiveIdClickOffset.y < window->TitleBarHeight()) {
            drag_.active = true;
            drag_.floating = true;
            drag_.id = std::string(id);
            drag_.size = window->Size;
        }
        return shown;
    }
    int n = place.node;
    DockTab* tab = place.tab;
    if (tab == nullptr) {
        n = centralNode();
        if (n < 0) {
            begun_.push_back(true);
            return ImGui::Begin(name, open, flags);
        }
        nodes_[n].tabs.push_back(DockTab{std::string(id), {}, -1000, false, false, false});
        tab = &nodes_[n].tabs.back();
    }
    // A window opened after start-up (from a menu, or shown again) is the one the user asked to
    // see: it takes its node's selection. The start-up set keeps the saved one.
    const bool appears = frame_ > kStartFrames && !isPresent(*tab);
    tab->name = name;
    tab->lastFrame = frame_;
    tab->closable = open != nullptr;
    // The window's own minimum holds for its node (the window itself is sized by the node).
    tab->minSize = ImVec2(0, 0);
    if (g.NextWindowData.Flags & ImGuiNextWindowDataFlags_HasSizeConstraint) {
        const ImVec2 least = g.NextWindowData.SizeConstraintRect.Min;
        if (std::isfinite(least.x) && std::isfinite(least.y))
            tab->minSize = ImVec2(std::max(0.0f, least.x), std::max(0.0f, least.y) + tabStripHeight());
    }
    for (int k = 0; k < kTabColourCount; ++k)
        tab->colours[k] = g.Style.Colors[kTabColours[k]];
    tab->hasColours = true;
    if (tab->closeRequested) {
        tab->closeRequested = false;
        if (open != nullptr)
            *open = false;
    }
    DockNode& drawing = nodes_[n];
    if (appears || (g.NextWindowData.Flags & ImGuiNextWindowDataFlags_HasFocus)) {
        drawing.selected = tab->id;
        drawing.forceSelect = tab->id;
    }
    // A node draws at most two tabs a frame: the selected one and one that takes the selection
    // by asking for focus. Windows that ask for focus one after another in a frame (twenty files
    // opened at once) would otherwise each draw, and their views be recorded, under the one
    // selected last; that one is drawn from the next frame on.
    if (drawing.drawnFrame != g.FrameCount) {
        drawing.drawnFrame = g.FrameCount;
        drawing.drawnInFrame = 0;
    }
    if (shownTab(n) != tab || drawing.drawnInFrame >= 2) {
        // Not drawn this frame: what the caller set for the next window must not reach another.
        g.NextWindowData.ClearFlags();
        begun_.push_back(false);
        return false;
    }
    ++drawing.drawnInFrame;
    // A docked window takes its node's rectangle; size constraints do not apply to it.
    g.NextWindowData.Flags &= ~ImGuiNextWindowDataFlags_HasSizeConstraint;
    const float strip = tabStripHeight();
    ImGui::SetNextWindowPos(ImVec2(drawing.pos.x, drawing.pos.y + strip), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(drawing.size.x, std::max(1.0f, drawing.size.y - strip)), ImGuiCond_Always);
    flags |= ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove
        | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
    begun_.push_back(true);
    // The node's rectangle holds even below the style's minimum window size (a small node, the
    // strips): a larger window would lie over its neighbours.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
    const bool shown = ImGui::Begin(name, nullptr, flags);
    ImGui::PopStyleVar();
    placeBehindFloating(ImGui::GetCurrentWindow());
    return shown;
}

void DockLayout::endDockable()
{
    if (begun_.empty())
        return;
    const bool begun = begun_.back();
    begun_.pop_back();
    if (begun)
        ImGui::End();
}

void DockLayout::focusWindow(std::string_view name)
{
    const std::string_view id = windowIdOf(name);
    for (DockNode& node : nodes_)
        if (findTab(static_cast<int>(&node - nodes_.data()), id) != nullptr) {
            node.selected = std::string(id);
            node.forceSelect = node.selected;
            ImGui::MarkIniSettingsDirty();
        }
    const std::string full(name);
    ImGui::SetWindowFocus(full.c_str());
}

// ---------------------------------------------------------------------------------------------
// Splitters, drags and drop targets
// ---------------------------------------------------------------------------------------------

void DockLayout::drawSplitters()
{
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    backWindow_ = window->ID;
    ImGui::BringWindowToDisplayBack(window);
    const ImVec2 remembered = ImGui::GetCursorPos();
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const DockNode& node = nodes_[i];
        if (node.isLeaf())
            continue;
        const DockNode& a = nodes_[node.children[0]];
        if (a.collapsed || nodes_[node.children[1]].collapsed)
            continue;   // nothing to share: the strip keeps its width
        const ImVec2 at = node.vertical ? ImVec2(node.pos.x, a.pos.y + a.size.y) : ImVec2(a.pos.x + a.size.x, node.pos.y);
        const ImVec2 size = node.vertical ? ImVec2(node.size.x, kSplitterWidth) : ImVec2(kSplitterWidth, node.size.y);
        if (size.x < 1.0f || size.y < 1.0f)
            continue;
        ImGui::SetCursorScreenPos(at);
        ImGui::PushID(static_cast<int>(node.id));
        ImGui::InvisibleButton("##DockSplitter", size);
        ImGui::PopID();
        const bool active = ImGui::IsItemActive();
        const bool hovered = ImGui::IsItemHovered();
        if (hovered || active)
            ImGui::SetMouseCursor(node.vertical ? ImGuiMouseCursor_ResizeNS : ImGuiMouseCursor_ResizeEW);
        // Always drawn, so that the user sees where to take hold of it.
        const ImGuiCol colour = active ? ImGuiCol_SeparatorActive : hovered ? ImGuiCol_SeparatorHovered : ImGuiCol_Separator;
        ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), ImGui::GetColorU32(colour));
        if (ImGui::IsItemActivated())
            splitGrab_ = along(ImGui::GetIO().MousePos, node.vertical) - along(at, node.vertical);
        // The pointer keeps its place on the splitter: the first child ends where it is.
        if (active && moveSplitter(static_cast<int>(i), along(ImGui::GetIO().MousePos, node.vertical) - splitGrab_
                                                            - along(node.pos, node.vertical)))
            markDirty();
    }
    ImGui::SetCursorPos(remembered);
}

void DockLayout::drawDropTargets(DockDropTarget target, int underPointer) const
{
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    const ImU32 fill = ImGui::GetColorU32(ImGuiCol_Button);
    const ImU32 lit = ImGui::GetColorU32(ImGuiCol_ButtonActive);
    const ImU32 border = ImGui::GetColorU32(ImGuiCol_Border);
    const ImU32 preview = ImGui::GetColorU32(ImGuiCol_HeaderActive, 0.35f);
    if (target.node >= 0 && target.where != DockDrop::None) {
        // Where the window would go: the whole node, or the part a split would give it.
        const DockNode& node = nodes_[target.node];
        ImVec2 min = node.pos;
        ImVec2 max(node.pos.x + node.size.x, node.pos.y + node.size.y);
        const float share = node.central || target.outer ? 0.25f : 0.5f;
        switch (target.where) {
        case DockDrop::Left: max.x = min.x + node.size.x * share; break;
        case DockDrop::Right: min.x = max.x - node.size.x * share; break;
        case DockDrop::Up: max.y = min.y + node.size.y * share; break;
        case DockDrop::Down: min.y = max.y - node.size.y * share; break;
        default: break;
        }
        draw->AddRectFilled(min, max, preview);
    }
    // The dock space's own sides, wherever the pointer is, once there is more than one node;
    // the node's own targets lie over them.
    if (!nodes_.empty() && !nodes_[0].isLeaf()) {
        ImRect outer[4];
        outerSquares(nodes_[0], outer);
        for (int k = 0; k < 4; ++k) {
            const auto where = static_cast<DockDrop>(k + 2);
            if (!canSplit(0, where))
                continue;
            const bool on = target.outer && target.where == where;
            draw->AddRectFilled(outer[k].Min, outer[k].Max, on ? lit : fill, 3.0f);
            draw->AddRect(outer[k].Min, outer[k].Max, border, 3.0f);
        }
    }
    if (underPointer >= 0 && !nodes_[underPointer].collapsed) {
        ImRect squares[5];
        dropSquares(nodes_[underPointer], squares);
        for (int k = 0; k < 5; ++k) {
            const auto where = static_cast<DockDrop>(k + 1);
            if (where != DockDrop::Centre && !canSplit(underPointer, where))
                continue;
            const bool on = !target.outer && target.node == underPointer && target.where == where;
            draw->AddRectFilled(squares[k].Min, squares[k].Max, on ? lit : fill, 3.0f);
            draw->AddRect(squares[k].Min, squares[k].Max, border, 3.0f);
        }
    }
}

void DockLayout::updateDrag()
{
    if (!drag_.active)
        return;
    const ImGuiIO& io = ImGui::GetIO();
    // Shift held: the window moves or floats without docking, as users of the library expect.
    const DockDropTarget target = io.KeyShift ? DockDropTarget{} : dropTargetAt(io.MousePos);
    const float title = ImGui::GetFrameHeight();
    const ImVec2 floatAt(io.MousePos.x - 24.0f, io.MousePos.y - title * 0.5f);
    if (io.MouseDown[ImGuiMouseButton_Left]) {
        if (!drag_.floating && target.where == DockDrop::None) {
            // The outline of the window the tab would become, under the targets.
            ImDrawList* draw = ImGui::GetForegroundDrawList();
            const ImVec2 size(std::clamp(drag_.size.x, 200.0f, 900.0f), std::clamp(drag_.size.y, 150.0f, 700.0f));
            draw->AddRectFilled(floatAt, ImVec2(floatAt.x + size.x, floatAt.y + size.y),
                                ImGui::GetColorU32(ImGuiCol_WindowBg, 0.4f));
            draw->AddRect(floatAt, ImVec2(floatAt.x + size.x, floatAt.y + size.y), ImGui::GetColorU32(ImGuiCol_Border));
        }
        // The targets of the node under the pointer show beside the outer ones.
        if (!io.KeyShift)
            drawDropTargets(target, nodeTargetAt(io.MousePos).node);
        return;
    }
    const Drag drag = drag_;
    drag_ = Drag{};
    if (target.where != DockDrop::None && dropWindow(drag.id, target))
        return;
    if (!drag.floating && target.where == DockDrop::None)
        floatWindow(drag.id, floatAt, drag.size);
}

// ---------------------------------------------------------------------------------------------
// Tab strips
// ---------------------------------------------------------------------------------------------

void DockLayout::drawTabStrips()
{
    const float strip = tabStripHeight();
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 remembered = ImGui::GetCursorPos();
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        DockNode& node = nodes_[i];
        if (!node.isLeaf())
            continue;
        const DockTab* shown = shownTab(static_cast<int>(i));
        if (shown == nullptr)
            continue;   // no present window: nothing to show
        const ImGuiStyle& style = ImGui::GetStyle();
        // Named by the node's index, not its id: layouts saved by earlier versions can hold two
        // nodes with one id, whose strips would then be one tab bar with both nodes' tabs.
        ImGui::PushID(static_cast<int>(i));
        const ImGuiID barId = ImGui::GetID("##DockTabBar");
        ImGuiTabBar* bar = GImGui->TabBars.GetOrAddByKey(barId);
        bar->ID = barId;
        const ImRect stripRect(node.pos, ImVec2(node.pos.x + node.size.x, node.pos.y + strip));
        const ImRect barRect(ImVec2(node.pos.x + 4.0f, node.pos.y + 2.0f),
                             ImVec2(node.pos.x + node.size.x - 4.0f, node.pos.y + 2.0f + ImGui::GetFrameHeight()));
        ImGui::SetCursorScreenPos(barRect.Min);
        std::string pulled;
        // In the calling window (the dock space's host): no window of its own per strip. Nothing
        // covers a strip but floating windows, which are in front of it.
        if (ImGui::BeginTabBarEx(bar, barRect, static_cast<ImGuiTabBarFlags>(ImGuiTabBarFlags_FittingPolicyScroll) | ImGuiTabBarFlags_IsFocused)) {
            for (DockTab& tab : node.tabs) {
                if (!isPresent(tab))
                    continue;
                ImGuiTabItemFlags flags = ImGuiTabItemFlags_NoCloseWithMiddleMouseButton;
                if (tab.id == node.forceSelect)
                    flags |= ImGuiTabItemFlags_SetSelected;
                bool keep = true;
                // Only the colours a window tints: most tabs have the style's own.
                int pushed = 0;
                if (tab.hasColours)
                    for (int k = 0; k < kTabColourCount; ++k)
                        if (!sameColour(tab.colours[k], style.Colors[kTabColours[k]])) {
                            ImGui::PushStyleColor(kTabColours[k], tab.colours[k]);
                            ++pushed;
                        }
                const bool selected = ImGui::BeginTabItem(tab.name.c_str(), tab.closable ? &keep : nullptr, flags);
                ImGui::PopStyleColor(pushed);
                // A tab pulled out of its strip starts a drag with the node's drop targets.
                if (ImGui::IsItemActive() && !drag_.active && ImGui::IsMouseDragging(ImGuiMouseButton_Left)
                    && !stripRect.Contains(io.MousePos))
                    pulled = tab.id;
                if (selected) {
                    if (node.forceSelect.empty() && &tab != shown) {
                        node.selected = tab.id;
                        ImGui::MarkIniSettingsDirty();
                    }
                    ImGui::EndTabItem();
                }
                if (!keep)
                    tab.closeRequested = true;
            }
            ImGui::EndTabBar();
        }
        node.forceSelect.clear();
        ImGui::PopID();
        if (!pulled.empty()) {
            drag_.active = true;
            drag_.floating = false;
            drag_.id = pulled;
            drag_.size = node.size;
        }
    }
    ImGui::SetCursorPos(remembered);
}

// ---------------------------------------------------------------------------------------------
// Settings in "UI.ini"
// ---------------------------------------------------------------------------------------------

std::string DockLayout::settingsText() const
{
    std::string out;
    char line[128];
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const DockNode& n = nodes_[i];
        std::snprintf(line, sizeof line, "Node=%zu,%u,%d,%d,%.4f,%d\n", i, n.id, n.parent, n.vertical ? 1 : 0,
                      static_cast<double>(n.ratio), n.central ? 1 : 0);
        out += line;
    }
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        for (const DockTab& tab : nodes_[i].tabs)
            if (tab.persistent)
                out += "Window=" + std::to_string(i) + "," + tab.id + "\n";
        if (!nodes_[i].selected.empty())
            out += "Selected=" + std::to_string(i) + "," + nodes_[i].selected + "\n";
    }
    for (const DockFloating& f : floating_) {
        std::snprintf(line, sizeof line, "Float=%.0f,%.0f,%.0f,%.0f,", static_cast<double>(f.pos.x),
                      static_cast<double>(f.pos.y), static_cast<double>(f.size.x), static_cast<double>(f.size.y));
        out += line + f.tab.id + "\n";
    }
    return out;
}

void DockLayout::readSettingsLine(std::string_view line)
{
    if (readFailed_)
        return;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
        readFailed_ = !line.empty();
        return;
    }
    const std::string_view key = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);
    if (key == "Node") {
        const auto f = fields(value, 6);
        std::size_t index = 0;
        std::uint32_t id = 0;
        int parent = 0, vertical = 0, central = 0;
        float ratio = 0;
        if (f.size() != 6 || !parseNumber(f[0], index) || !parseNumber(f[1], id) || !parseNumber(f[2], parent)
            || !parseNumber(f[3], vertical) || !parseNumber(f[4], ratio) || !parseNumber(f[5], central)
            || index != nodes_.size() || index >= kMaxNodes || !(ratio > 0.0f && ratio < 1.0f)
            || (index == 0) != (parent == -1) || parent < -1 || parent >= static_cast<int>(index)) {
            readFailed_ = true;
            return;
        }
        if (parent >= 0) {
            DockNode& p = nodes_[parent];
            int* slot = p.children[0] < 0 ? &p.children[0] : (p.children[1] < 0 ? &p.children[1] : nullptr);
            if (slot == nullptr) {
                readFailed_ = true;
                return;
            }
            *slot = static_cast<int>(index);
        }
        DockNode node;
        node.id = id;
        node.parent = parent;
        node.vertical = vertical != 0;
        node.ratio = ratio;
        node.central = central != 0;
        nodes_.push_back(std::move(node));
        return;
    }
    if (key == "Window" || key == "Selected") {
        const auto f = fields(value, 2);
        std::size_t index = 0;
        if (f.size() != 2 || !parseNumber(f[0], index) || index >= nodes_.size() || f[1].empty()
            || f[1].size() > kMaxIdLength) {
            readFailed_ = true;
            return;
        }
        if (key == "Window")
            dockWindow(f[1], static_cast<int>(index));
        else
            nodes_[index].selected = std::string(f[1]);
        return;
    }
    if (key == "Float") {
        const auto f = fields(value, 5);
        float v[4] = {};
        bool ok = f.size() == 5 && !f[4].empty() && f[4].size() <= kMaxIdLength && floating_.size() < kMaxFloating;
        for (int k = 0; ok && k < 4; ++k)
            ok = parseNumber(f[k], v[k]) && std::isfinite(v[k]);
        ok = ok && std::abs(v[0]) <= kMaxCoordinate && std::abs(v[1]) <= kMaxCoordinate
            && v[2] >= kMinFloatingExtent && v[2] <= kMaxFloatingExtent && v[3] >= kMinFloatingExtent
            && v[3] <= kMaxFloatingExtent;
        if (!ok) {
            readFailed_ = true;
            return;
        }
        for (DockNode& node : nodes_)
            std::erase_if(node.tabs, [&](const DockTab& tab) { return tab.id == f[4]; });
        std::erase_if(floating_, [&](const DockFloating& fl) { return fl.tab.id == f[4]; });
        DockFloating fl;
        fl.tab.id = std::string(f[4]);
        fl.tab.name = fl.tab.id;
        fl.tab.persistent = true;
        fl.pos = ImVec2(v[0], v[1]);
        fl.size = ImVec2(v[2], v[3]);
        floating_.push_back(std::move(fl));
        return;
    }
    readFailed_ = true;
}

void DockLayout::beginSettingsRead()
{
    clear();
    readFailed_ = false;   // a section begins afresh
    reading_ = true;
}

void DockLayout::finishSettingsRead()
{
    const bool hadSection = reading_;
    reading_ = false;
    bool valid = !readFailed_ && !nodes_.empty();
    int centrals = 0;
    for (const DockNode& node : nodes_) {
        if ((node.children[0] < 0) != (node.children[1] < 0))
            valid = false;
        if (node.central && node.isLeaf())
            ++centrals;
        if (!node.isLeaf() && (!node.tabs.empty() || !node.selected.empty()))
            valid = false;
    }
    valid = valid && centrals == 1;
    readFailed_ = false;
    if (!valid) {
        nodes_.clear();
        floating_.clear();
        loaded_ = false;
        if (hadSection)
            readError_ = "The dock layout in the layout file is damaged or incomplete; the default layout is used.";
        return;
    }
    // Layouts saved by earlier versions can repeat a node id; moving windows finds nodes by id.
    for (std::size_t i = 1; i < nodes_.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (nodes_[j].id == nodes_[i].id) {
                nodes_[i].id = 0;
                nodes_[i].id = freshId();
                break;
            }
    readError_.clear();
    loaded_ = true;
}

namespace {

void* settingsOpen(ImGuiContext*, ImGuiSettingsHandler* handler, const char* name)
{
    if (std::strcmp(name, kSettingsEntry) != 0)
        return nullptr;
    auto* layout = static_cast<DockLayout*>(handler->UserData);
    layout->beginSettingsRead();
    return layout;
}

void settingsLine(ImGuiContext*, ImGuiSettingsHandler*, void* entry, const char* line)
{
    static_cast<DockLayout*>(entry)->readSettingsLine(line);
}

void settingsApply(ImGuiContext*, ImGuiSettingsHandler* handler)
{
    static_cast<DockLayout*>(handler->UserData)->finishSettingsRead();
}

void settingsWrite(ImGuiContext*, ImGuiSettingsHandler* handler, ImGuiTextBuffer* out)
{
    const auto* layout = static_cast<const DockLayout*>(handler->UserData);
    if (layout->nodes().empty())
        return;
    out->appendf("[%s][%s]\n", kSettingsType, kSettingsEntry);
    const std::string text = layout->settingsText();
    out->append(text.c_str(), text.c_str() + text.size());
    out->append("\n");
}

} // namespace

void DockLayout::registerSettingsHandler()
{
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr || ImGui::FindSettingsHandler(kSettingsType) != nullptr)
        return;
    ImGuiSettingsHandler handler;
    handler.TypeName = kSettingsType;
    handler.TypeHash = ImHashStr(kSettingsType);
    handler.ReadOpenFn = settingsOpen;
    handler.ReadLineFn = settingsLine;
    handler.ApplyAllFn = settingsApply;
    handler.WriteAllFn = settingsWrite;
    handler.UserData = this;
    context->SettingsHandlers.push_back(handler);
}

DockLayout& dockLayout()
{
    static DockLayout layout;
    return layout;
}

std::string_view windowIdOf(std::string_view name)
{
    const std::size_t mark = name.find("###");
    return mark == std::string_view::npos ? name : name.substr(mark);
}

bool beginDockable(const char* name, bool* open, ImGuiWindowFlags flags, DockStart start)
{
    return dockLayout().beginDockable(name, open, flags, start);
}

void endDockable()
{
    dockLayout().endDockable();
}

} // namespace Tolmerand::UI

// ---------------------------------------------------------------------------------------------
// The library's docking names
// ---------------------------------------------------------------------------------------------

namespace ImGui {

using Tolmerand::UI::DockDirection;
using Tolmerand::UI::dockLayout;

ImGuiID DockSpace(ImGuiID id, const ImVec2& size, ImGuiDockNodeFlags)
{
    Tolmerand::UI::DockLayout& layout = dockLayout();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const ImVec2 extent(size.x > 0.0f ? size.x : avail.x, size.y > 0.0f ? size.y : avail.y);
    if (!layout.hasLayout(id))
        layout.addRoot(id, extent);
    layout.layout(ImGui::GetCursorScreenPos(), extent);
    // Inside the host window: the splitters lie in the gaps between the docked windows.
    layout.drawSplitters();
    layout.updateDrag();
    layout.drawTabStrips();
    return id;
}

ImGuiDockNode* DockBuilderGetNode(ImGuiID nodeId)
{
    Tolmerand::UI::DockLayout& layout = dockLayout();
    const int node = layout.nodeIndex(nodeId);
    return node < 0 ? nullptr : const_cast<ImGuiDockNode*>(&layout.nodes()[node]);
}

ImGuiID DockBuilderAddNode(ImGuiID nodeId, ImGuiDockNodeFlags)
{
    dockLayout().addRoot(nodeId, ImVec2(0, 0));
    return nodeId;
}

void DockBuilderSetNodeSize(ImGuiID nodeId, ImVec2 size)
{
    Tolmerand::UI::DockLayout& layout = dockLayout();
    if (layout.nodeIndex(nodeId) == 0)
        layout.layout(layout.nodes()[0].pos, size);
}

ImGuiID DockBuilderSplitNode(ImGuiID nodeId, ImGuiDir splitDir, float sizeRatioForNodeAtDir, ImGuiID* outIdAtDir,
                             ImGuiID* outIdAtOppositeDir)
{
    Tolmerand::UI::DockLayout& layout = dockLayout();
    const DockDirection direction = splitDir == ImGuiDir_Left ? DockDirection::Left
        : splitDir == ImGuiDir_Right                          ? DockDirection::Right
        : splitDir == ImGuiDir_Up                             ? DockDirection::Up
                                                              : DockDirection::Down;
    int rest = -1;
    const int atDir = layout.split(layout.nodeIndex(nodeId), direction, sizeRatioForNodeAtDir, &rest);
    const ImGuiID id = atDir < 0 ? 0 : layout.nodes()[atDir].id;
    if (outIdAtDir != nullptr)
        *outIdAtDir = id;
    if (outIdAtOppositeDir != nullptr)
        *outIdAtOppositeDir = atDir < 0 ? 0 : layout.nodes()[rest].id;
    return id;
}

void DockBuilderDockWindow(const char* windowName, ImGuiID nodeId)
{
    Tolmerand::UI::DockLayout& layout = dockLayout();
    layout.dockWindow(Tolmerand::UI::windowIdOf(windowName), layout.nodeIndex(nodeId));
}

void DockBuilderFinish(ImGuiID nodeId)
{
    Tolmerand::UI::DockLayout& layout = dockLayout();
    if (layout.nodeIndex(nodeId) < 0 || layout.nodes().empty())
        return;
    layout.layout(layout.nodes()[0].pos, layout.nodes()[0].size);
    if (ImGui::GetCurrentContext() != nullptr)
        ImGui::MarkIniSettingsDirty();
}

void SetNextWindowDockID(ImGuiID dockId, ImGuiCond cond)
{
    dockLayout().setNextWindowNode(dockId, cond);
}

} // namespace ImGui
