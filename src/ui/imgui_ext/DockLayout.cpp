// Index: tree building and geometry; dockable windows; tab strips; settings in "UI.ini".
#include "ui/imgui_ext/DockLayout.h"

#include <algorithm>     // std::find_if
#include <charconv>      // std::from_chars
#include <cmath>         // std::floor
#include <cstdio>        // std::snprintf
#include <cstring>       // std::strcmp

#include <imgui_internal.h>  // GImGui, ImGuiSettingsHandler, NextWindowData

namespace Tolmerand::UI {

namespace {

// Keeps a binary tree of screen rectangles and shows windows as tabs in its leaves, in place of
// windows that float freely. The tree comes from addRoot and split, or from the ini file through
// the settings handler, and layout turns the ratios into pixels. During a frame beginDockable
// finds a window's leaf and opens it only while its tab is selected, while drawTabStrips draws the
// tabs. The two talk through the tab and node records: a click on a close button or a request for
// focus is stored there and picked up by the other side. beginFrame has to run once a frame,
// because a tab counts as present by the frame number it was last submitted in.
constexpr std::size_t kMaxNodes = 64;        // a read tree beyond this is refused
constexpr std::size_t kMaxIdLength = 256;
constexpr const char* kSettingsType = "QuorvinDock";
constexpr const char* kSettingsEntry = "Dockspace";

// Splits "a,b,c" into at most `count` fields; the last one takes the rest of the line.
std::vector<std::string_view> fields(std::string_view text, std::size_t count)
{
    // Never returns an empty vector: an empty text gives one empty field. With count 2, "3,a,b"
    // becomes "3" and "a,b", so a window id may contain commas. The views point into the given
    // text.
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

// Succeeds only when the whole text is used up, so "12x" and "" are refused. This also catches
// surplus fields in a Node line, since the sixth field would then hold something like "1,7".
template <class T>
bool parseNumber(std::string_view text, T& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool parseFloat(std::string_view text, float& value)
{
    // from_chars for float is locale-independent; the writer uses "%.4f" in the C locale.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Tree building and geometry
// ---------------------------------------------------------------------------------------------

void DockLayout::clear()
{
    nodes_.clear();
    loaded_ = false;
}

// The root is at index 0, so its id tells which dock space the tree belongs to.
bool DockLayout::hasLayout(std::uint32_t dockSpaceId) const
{
    return !nodes_.empty() && nodes_[0].id == dockSpaceId;
}

// Discards any earlier tree, so node indices held by a caller become meaningless. The new root is
// a leaf and central, ready to be split.
int DockLayout::addRoot(std::uint32_t dockSpaceId, ImVec2 size)
{
    nodes_.clear();
    DockNode root;
    root.id = dockSpaceId;
    root.central = true;
    root.size = size;
    nodes_.push_back(std::move(root));
    return 0;
}

// Appends two children and returns the index of the one on the requested side; the other goes to
// `remainder`. Splitting a lone root to the Left creates nodes 1 and 2, returns 1 and leaves 2 as
// the remainder; to the Right it returns 2 and leaves 1. Only a leaf can be split; anything else
// gives −1 and leaves `remainder` untouched.
int DockLayout::split(int node, DockDirection direction, float ratio, int* remainder)
{
    if (node < 0 || static_cast<std::size_t>(node) >= nodes_.size() || !nodes_[node].isLeaf())
        return -1;
    const bool vertical = direction == DockDirection::Up || direction == DockDirection::Down;
    const int atSide = direction == DockDirection::Left || direction == DockDirection::Up ? 0 : 1;
    const int first = static_cast<int>(nodes_.size());
    for (int k = 0; k < 2; ++k) {
        DockNode child;
        // Unique per tree: the index times an odd constant is a bijection, and so is the XOR with
        // the root's id (a sum over the parent's id, as before, gave two nodes one id).
        child.id = nodes_[0].id ^ (static_cast<std::uint32_t>(first + k) * 0x9E3779B9u);
        child.parent = node;
        nodes_.push_back(std::move(child));
    }
    // Taken only after both push_back calls, which may move the vector's storage and would leave
    // an earlier reference dangling.
    DockNode& parent = nodes_[node];
    parent.children[0] = first;
    parent.children[1] = first + 1;
    parent.vertical = vertical;
    // The stored ratio is the share of the first child (left or top), whereas the argument is the
    // share of the requested side. Right with 0.2 is stored as 0.8.
    parent.ratio = atSide == 0 ? ratio : 1.0f - ratio;
    const int other = first + (1 - atSide);
    // The remainder keeps what the split node held: its windows and the central role.
    nodes_[other].central = parent.central;
    nodes_[other].tabs = std::move(parent.tabs);
    nodes_[other].selected = std::move(parent.selected);
    parent.central = false;
    // A moved-from container has an unspecified content, so it is emptied explicitly;
    // finishSettingsRead refuses a tree whose inner nodes hold tabs.
    parent.tabs.clear();
    parent.selected.clear();
    if (remainder != nullptr)
        *remainder = other;
    // Recomputes all rectangles from the root's current one, so the new nodes have a geometry at
    // once.
    layout(nodes_[0].pos, nodes_[0].size);
    return first + atSide;
}

// Expects the id in the form windowIdOf returns, since beginDockable looks tabs up by it. The
// window is first removed from every node, so docking it again moves it instead of listing it
// twice.
void DockLayout::dockWindow(std::string_view windowId, int node)
{
    if (node < 0 || static_cast<std::size_t>(node) >= nodes_.size() || windowId.empty())
        return;
    for (DockNode& other : nodes_)
        std::erase_if(other.tabs, [&](const DockTab& tab) { return tab.id == windowId; });
    DockTab tab;
    tab.id = std::string(windowId);
    // A placeholder title until beginDockable supplies the real one.
    tab.name = tab.id;
    // Marks the tab as part of the saved layout; settingsText writes "Window" lines for such tabs
    // only.
    tab.persistent = true;
    nodes_[node].tabs.push_back(std::move(tab));
}

// Returns −1 only for an empty tree; without a central leaf the root's index stands in.
int DockLayout::centralNode() const
{
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].central && nodes_[i].isLeaf())
            return static_cast<int>(i);
    return nodes_.empty() ? -1 : 0;
}

// A window listed in no node belongs to the central one, so −1 means that there is no tree at all.
int DockLayout::nodeOfWindow(std::string_view windowId) const
{
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        for (const DockTab& tab : nodes_[i].tabs)
            if (tab.id == windowId)
                return static_cast<int>(i);
    return centralNode();
}

void DockLayout::layout(ImVec2 pos, ImVec2 size)
{
    if (nodes_.empty())
        return;
    nodes_[0].pos = pos;
    nodes_[0].size = size;
    // Parents come before their children in the vector, so one pass in order suffices.
    for (DockNode& node : nodes_) {
        if (node.isLeaf())
            continue;
        DockNode& a = nodes_[node.children[0]];
        DockNode& b = nodes_[node.children[1]];
        a.pos = node.pos;
        if (node.vertical) {
            // Rounding down keeps the boundary between siblings on whole pixels relative to the
            // parent, and the second child takes what is left, so no gap opens. A height of 1001
            // at ratio 0.25 gives 250 and 751.
            const float first = std::floor(node.size.y * node.ratio);
            a.size = ImVec2(node.size.x, first);
            b.pos = ImVec2(node.pos.x, node.pos.y + first);
            b.size = ImVec2(node.size.x, node.size.y - first);
        } else {
            const float first = std::floor(node.size.x * node.ratio);
            a.size = ImVec2(first, node.size.y);
            b.pos = ImVec2(node.pos.x + first, node.pos.y);
            b.size = ImVec2(node.size.x - first, node.size.y);
        }
    }
}

// The previous frame counts too, because a strip may be drawn before the windows of the current
// frame are submitted. In frame 10 a tab last submitted in 9 is present, one from 8 is not.
bool DockLayout::isPresent(const DockTab& tab) const
{
    return tab.lastFrame >= frame_ - 1;
}

// Falls back to the first present tab when the stored selection is absent, without overwriting it,
// so the selected window gets its place back when it is submitted again. Empty when no tab is
// present.
std::string DockLayout::selectedTab(int node) const
{
    if (node < 0 || static_cast<std::size_t>(node) >= nodes_.size())
        return {};
    const DockNode& n = nodes_[node];
    for (const DockTab& tab : n.tabs)
        if (tab.id == n.selected && isPresent(tab))
            return tab.id;
    for (const DockTab& tab : n.tabs)
        if (isPresent(tab))
            return tab.id;
    return {};
}

// Does not check the node index. The pointer holds only until the node's tab list changes.
DockTab* DockLayout::findTab(int node, std::string_view id)
{
    for (DockTab& tab : nodes_[node].tabs)
        if (tab.id == id)
            return &tab;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Dockable windows
// ---------------------------------------------------------------------------------------------

void DockLayout::beginFrame()
{
    ++frame_;
}

// The extra 4 px are the strip window's vertical padding, 2 px above and 2 px below, as set in
// drawTabStrips. beginDockable subtracts the same height, so strip and window meet exactly.
float DockLayout::tabStripHeight() const
{
    return ImGui::GetFrameHeight() + 4.0f;
}

// Each call puts one entry on begun_, whatever it returns, so the caller has to call endDockable
// after a false result as well.
bool DockLayout::beginDockable(const char* name, bool* open, ImGuiWindowFlags flags)
{
    const std::string_view id = windowIdOf(name);
    const int n = nodeOfWindow(id);
    if (n < 0) {
        // Without a tree the window is an ordinary floating one, and endDockable must still end
        // it.
        begun_.push_back(true);
        return ImGui::Begin(name, open, flags);
    }
    DockTab* tab = findTab(n, id);
    if (tab == nullptr) {
        // A window without a place in the layout joins the central node as a non-persistent tab,
        // so it gets no "Window" line in the settings.
        nodes_[n].tabs.push_back(DockTab{std::string(id), {}, -1000, false, false, false});
        tab = &nodes_[n].tabs.back();
    }
    // Refreshed on every call, since the visible title may change while the part from "###" on
    // stays the same.
    tab->name = name;
    // Must precede the selectedTab call below, which passes over tabs that are not present; a
    // window submitted for the first time could not be chosen otherwise.
    tab->lastFrame = frame_;
    tab->closable = open != nullptr;
    // The close button was clicked in the strip, which has no access to the caller's flag; the
    // request is delivered here, on the window's next submission.
    if (tab->closeRequested) {
        tab->closeRequested = false;
        if (open != nullptr)
            *open = false;
    }
    ImGuiContext& g = *GImGui;
    // Set by ImGui::SetNextWindowFocus. The selection changes before the test below, so the window
    // is drawn in this same frame, and forceSelect makes the tab bar follow.
    if (g.NextWindowData.Flags & ImGuiNextWindowDataFlags_HasFocus) {
        nodes_[n].selected = tab->id;
        nodes_[n].forceSelect = tab->id;
    }
    // A node draws at most two tabs a frame: the selected one and one that takes the selection
    // by asking for focus. Windows that ask for focus one after another in a frame (twenty files
    // opened at once) would otherwise each draw, and their views be recorded, under the one
    // selected last; that one is drawn from the next frame on.
    DockNode& drawing = nodes_[n];
    if (drawing.drawnFrame != g.FrameCount) {
        drawing.drawnFrame = g.FrameCount;
        drawing.drawnInFrame = 0;
    }
    if (selectedTab(n) != id || drawing.drawnInFrame >= 2) {
        // Not drawn this frame: what the caller set for the next window must not reach another.
        g.NextWindowData.ClearFlags();
        begun_.push_back(false);
        return false;
    }
    ++drawing.drawnInFrame;
    // A docked window takes its node's rectangle; size constraints do not apply to it.
    g.NextWindowData.Flags &= ~ImGuiNextWindowDataFlags_HasSizeConstraint;
    const DockNode& node = nodes_[n];
    const float strip = tabStripHeight();
    ImGui::SetNextWindowPos(ImVec2(node.pos.x, node.pos.y + strip), ImGuiCond_Always);
    // At least 1 px, because Dear ImGui takes a size of 0 as a request to fit the content, which a
    // node no higher than its strip would otherwise trigger.
    ImGui::SetNextWindowSize(ImVec2(node.size.x, std::max(1.0f, node.size.y - strip)), ImGuiCond_Always);
    // Position and size come from the node each frame, so the user must not change them and Dear
    // ImGui need not save them.
    flags |= ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove
        | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    begun_.push_back(true);
    // No `open` pointer is passed: closing a docked window goes through its tab.
    return ImGui::Begin(name, nullptr, flags);
}

// Pops the entry of the latest beginDockable, so nested pairs match up. ImGui::End runs only where
// ImGui::Begin did; an extra End would upset Dear ImGui's window stack. A call without a matching
// begin is ignored.
void DockLayout::endDockable()
{
    if (begun_.empty())
        return;
    const bool begun = begun_.back();
    begun_.pop_back();
    if (begun)
        ImGui::End();
}

// Selects the window's tab where it has one, and asks Dear ImGui for focus in either case. An
// undocked window or one without a tab yet gets only the latter.
void DockLayout::focusWindow(std::string_view name)
{
    const std::string_view id = windowIdOf(name);
    for (DockNode& node : nodes_)
        if (findTab(static_cast<int>(&node - nodes_.data()), id) != nullptr) {
            node.selected = std::string(id);
            node.forceSelect = node.selected;
            ImGui::MarkIniSettingsDirty();
        }
    // A string_view need not end in a null character, which SetWindowFocus requires.
    const std::string full(name);
    ImGui::SetWindowFocus(full.c_str());
}

// ---------------------------------------------------------------------------------------------
// Tab strips
// ---------------------------------------------------------------------------------------------

void DockLayout::drawTabStrips()
{
    const float strip = tabStripHeight();
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        DockNode& node = nodes_[i];
        if (!node.isLeaf())
            continue;
        // A leaf without present tabs gets no strip, and a pending forceSelect waits there until
        // one is drawn.
        const bool any = std::any_of(node.tabs.begin(), node.tabs.end(), [&](const DockTab& t) { return isPresent(t); });
        if (!any)
            continue;
        // Named by the node's index, not its id: layouts saved by earlier versions can hold two
        // nodes with one id, whose strips would then be one window with both nodes' tabs.
        char title[32];
        std::snprintf(title, sizeof title, "##DockTabs%zu", i);
        ImGui::SetNextWindowPos(node.pos, ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(node.size.x, strip), ImGuiCond_Always);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(4, 2));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
        // Not kept at the back: Dear ImGui lists such windows behind every other, so the dock-space
        // window's background would lie over the tabs. The strips never overlap a docked window.
        ImGui::Begin(title, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove
                         | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing
                         | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse);
        // The window has taken these values over in Begin; popping them here keeps them away from
        // tooltips and popups opened inside.
        ImGui::PopStyleVar(3);
        if (ImGui::BeginTabBar("##DockTabBar", ImGuiTabBarFlags_FittingPolicyScroll)) {
            // Read before the loop, which may change the selection, so all tabs are compared with
            // the same one.
            const std::string shown = selectedTab(static_cast<int>(i));
            for (DockTab& tab : node.tabs) {
                if (!isPresent(tab))
                    continue;
                ImGuiTabItemFlags flags = ImGuiTabItemFlags_NoCloseWithMiddleMouseButton;
                if (tab.id == node.forceSelect)
                    flags |= ImGuiTabItemFlags_SetSelected;
                bool keep = true;
                // True for the tab whose content the tab bar currently shows. A null pointer
                // leaves out the close button.
                if (ImGui::BeginTabItem(tab.name.c_str(), tab.closable ? &keep : nullptr, flags)) {
                    // Dear ImGui applies SetSelected with a delay, so the bar may still report its
                    // former tab while a selection is forced; storing that one would undo the
                    // request. Comparing with `shown` keeps the settings from being marked dirty
                    // every frame.
                    if (node.forceSelect.empty() && tab.id != shown) {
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
        ImGui::End();
    }
}

// ---------------------------------------------------------------------------------------------
// Settings in "UI.ini"
// ---------------------------------------------------------------------------------------------

std::string DockLayout::settingsText() const
{
    std::string out;
    char line[96];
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
    return out;
}

// The first bad line sets readFailed_ and the remaining ones are skipped; finishSettingsRead then
// discards the whole tree.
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
        // Lines must arrive in index order without gaps or repeats, only node 0 has parent −1, and
        // a parent's index is lower than its child's. Node 2 may hang under 1 but not under 2.
        // That rules out cycles and gives layout the order its single pass needs. The negated
        // ratio test refuses NaN as well.
        if (f.size() != 6 || !parseNumber(f[0], index) || !parseNumber(f[1], id) || !parseNumber(f[2], parent)
            || !parseNumber(f[3], vertical) || !parseFloat(f[4], ratio) || !parseNumber(f[5], central)
            || index != nodes_.size() || index >= kMaxNodes || !(ratio > 0.0f && ratio < 1.0f)
            || (index == 0) != (parent == -1) || parent < -1 || parent >= static_cast<int>(index)) {
            readFailed_ = true;
            return;
        }
        if (parent >= 0) {
            DockNode& p = nodes_[parent];
            // Children fill the slots in file order, which restores first and second as split
            // numbered them. A third child is an error.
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
    // "Selected" may name a window that has no tab yet, such as a non-persistent one; selectedTab
    // falls back until it appears.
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
    readFailed_ = true;
}

// Accepts the tree as a whole or drops it: every node has two children or none, exactly one leaf
// is central, and inner nodes hold no tabs. After a refusal the tree is empty, so hasLayout is
// false. The failure flag is reset for the next read.
void DockLayout::finishSettingsRead()
{
    bool valid = !readFailed_ && !nodes_.empty();
    int centrals = 0;
    for (const DockNode& node : nodes_) {
        if ((node.children[0] < 0) != (node.children[1] < 0))
            valid = false;
        if (node.central && node.isLeaf())
            ++centrals;
        if (!node.isLeaf() && !node.tabs.empty())
            valid = false;
    }
    valid = valid && centrals == 1;
    readFailed_ = false;
    if (!valid) {
        nodes_.clear();
        loaded_ = false;
        return;
    }
    loaded_ = true;
}

namespace {

// Returning null makes Dear ImGui skip the entry's lines. A matching entry starts from an empty
// tree, since the first Node line must have index 0.
void* settingsOpen(ImGuiContext*, ImGuiSettingsHandler* handler, const char* name)
{
    if (std::strcmp(name, kSettingsEntry) != 0)
        return nullptr;
    auto* layout = static_cast<DockLayout*>(handler->UserData);
    layout->clear();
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
    // Appended as plain text rather than as a format, so a "%" in a window id stays as it is.
    out->append(text.c_str(), text.c_str() + text.size());
    out->append("\n");
}

} // namespace

// Needs a current context and must run before Dear ImGui loads the ini file, or the saved entry
// finds no handler. A repeated call changes nothing. The handler keeps a pointer to this object,
// which therefore has to outlive its use by the context.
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

// "Files (3)###files" gives "###files"; a name without the marker is its own id. Dear ImGui also
// restarts its hash at "###", so both agree on which titles mean the same window. The result
// points into `name`.
std::string_view windowIdOf(std::string_view name)
{
    const std::size_t mark = name.find("###");
    return mark == std::string_view::npos ? name : name.substr(mark);
}

bool beginDockable(const char* name, bool* open, ImGuiWindowFlags flags)
{
    return dockLayout().beginDockable(name, open, flags);
}

void endDockable()
{
    dockLayout().endDockable();
}

} // namespace Tolmerand::UI
