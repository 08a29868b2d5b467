// The static dock layer over Dear ImGui 1.86, which has no docking: one dock-space rectangle
// split into a fixed tree of nodes, a table of window ids per node, a tab strip per node whose
// selected tab is the one window of the node that is drawn, and a pass-through central node.
// Layering: ui/imgui_ext/ uses Dear ImGui and nothing of the program above ui/.
#pragma once

#include <cstdint>      // ids
#include <string>       // window ids and names
#include <string_view>  // lookups
#include <vector>       // nodes and tabs

#include <imgui.h>      // ImVec2, ImGuiWindowFlags

namespace Tolmerand::UI {

enum class DockDirection : std::uint8_t { Left, Right, Up, Down };

// One window a node shows as a tab.
struct DockTab {
    std::string id;                 // the "###" part of the window name
    std::string name;               // the full name of the last frame it was begun
    int lastFrame = -1000;          // layer frame in which the window last asked to be drawn
    bool persistent = false;        // docked by the layout table (saved), not by first use
    bool closable = false;          // begun with an open flag: its tab has a close button
    bool closeRequested = false;    // its tab's close button was pressed
};

struct DockNode {
    std::uint32_t id = 0;           // the root's is the dock space id
    int parent = -1;
    int children[2] = {-1, -1};     // left or upper child, right or lower child
    bool vertical = false;          // children stacked top to bottom (else side by side)
    float ratio = 0.5f;             // share of children[0] along the split axis
    bool central = false;           // the pass-through node where unlisted windows go
    std::vector<DockTab> tabs;
    std::string selected;           // id of the selected tab; empty: the first present one
    std::string forceSelect;        // selected programmatically: the tab strip must follow
    ImVec2 pos{0, 0};               // screen rectangle, from layout()
    ImVec2 size{0, 0};
    int drawnFrame = -1;            // Dear ImGui frame of the last tab drawn in it
    int drawnInFrame = 0;           // tabs drawn in that frame

    bool isLeaf() const { return children[0] < 0; }
};

// Contract: node indices stay valid until clear() or a settings read; the tree only grows by
// split(). Every operation runs on the GUI thread inside a Dear ImGui frame, except the tree
// building and layout(), which need no context.
class DockLayout {
public:
    void clear();
    // Whether a tree is held whose root is the dock space `dockSpaceId`.
    bool hasLayout(std::uint32_t dockSpaceId) const;
    // A new tree of one central node; answers its index (0).
    int addRoot(std::uint32_t dockSpaceId, ImVec2 size);
    // Splits `node` as a dock builder does: answers the new node on the `direction` side with
    // `ratio` of the extent; `remainder` (may be null) gets the other one, which inherits the
    // central flag. -1 for an unknown or inner node.
    int split(int node, DockDirection direction, float ratio, int* remainder);
    // Appends the window id (the "###" part) to the node's table; a window is in one node only.
    void dockWindow(std::string_view windowId, int node);
    int centralNode() const;
    // The node the window belongs to: its table node, else the central node; -1 without a tree.
    int nodeOfWindow(std::string_view windowId) const;
    // Screen rectangles of every node from the dock space's (splits rounded down to pixels).
    void layout(ImVec2 pos, ImVec2 size);
    const std::vector<DockNode>& nodes() const { return nodes_; }
    // The selected tab's id of the node (after the presence rule); empty when none is present.
    std::string selectedTab(int node) const;

    // Once per frame before the windows draw: counts the frame (tabs not begun in the previous
    // frame drop out of the strips).
    void beginFrame();
    // In place of ImGui::Begin for dockable windows. Answers whether the window was begun and is
    // not collapsed; when it answers false the window is not drawn at all (another tab is
    // selected) or not visible. endDockable must follow in every case.
    bool beginDockable(const char* name, bool* open, ImGuiWindowFlags flags);
    void endDockable();
    // Selects the window's tab and focuses it by its full name (Dear ImGui's SetWindowFocus).
    void focusWindow(std::string_view name);
    // The tab strip of every leaf that shows tabs (the dock-space window calls it).
    void drawTabStrips();
    float tabStripHeight() const;
    // Keeps the tree and the selected tabs in "UI.ini" under [QuorvinDock][Dockspace]; register
    // with the current context before its first frame (it reads the file there).
    void registerSettingsHandler();
    // Whether a layout was read from the settings and accepted (a malformed one is dropped).
    bool loadedFromSettings() const { return loaded_; }

    // Settings text (the body of the ini entry) and its reader; the reader refuses a
    // malformed tree and leaves the layout empty then.
    std::string settingsText() const;
    void readSettingsLine(std::string_view line);
    void finishSettingsRead();

private:
    DockTab* findTab(int node, std::string_view id);
    bool isPresent(const DockTab& tab) const;

    std::vector<DockNode> nodes_;
    std::vector<bool> begun_;   // per endDockable: whether ImGui::Begin was called
    int frame_ = 0;
    bool loaded_ = false;
    bool readFailed_ = false;
};

// The layer of the process (one GUI context).
DockLayout& dockLayout();
// The "###" part of a window name; the whole name when it has none.
std::string_view windowIdOf(std::string_view name);
// dockLayout().beginDockable / endDockable.
bool beginDockable(const char* name, bool* open, ImGuiWindowFlags flags = 0);
void endDockable();

} // namespace Tolmerand::UI
