// The dock layer over Dear ImGui 1.86, which has no docking: one dock-space rectangle split into
// a tree of nodes the user rearranges (splitters, tabs dragged between nodes, floating windows), a
// table of window ids per node, a tab strip per node whose selected tab is the one window of the
// node that is drawn, a pass-through central node, and the whole arrangement kept in "UI.ini".
// Layering: imgui_ext/ uses Dear ImGui and nothing of the program.
#pragma once

#include <cstdint>      // ids
#include <optional>     // a window taken out of the tree
#include <string>       // window ids and names
#include <string_view>  // lookups
#include <vector>       // nodes and tabs

#include <imgui.h>      // ImVec2, ImGuiWindowFlags

struct ImGuiWindow;

namespace Tolmerand::UI {

enum class DockDirection : std::uint8_t { Left, Right, Up, Down };

// Where a dragged window goes in a node: join its tabs, or split it on one side.
enum class DockDrop : std::uint8_t { None, Centre, Left, Right, Up, Down };

struct DockDropTarget {
    int node = -1;
    DockDrop where = DockDrop::None;
    bool outer = false;   // a side of the whole dock space: the root is split (node is 0)
};

// Where a dockable window goes while the layout holds no place for it: the central node, or a
// floating window at the position and size its caller sets for the next window (the analysis
// windows that open over the layout).
enum class DockStart : std::uint8_t { CentralNode, Floating };

// One window a node shows as a tab.
struct DockTab {
    std::string id;                 // the "###" part of the window name
    std::string name;               // the full name of the last frame it was begun
    int lastFrame = -1000;          // layer frame in which the window last asked to be drawn
    bool persistent = false;        // docked by the layout table or the user (saved), not by first use
    bool closable = false;          // begun with an open flag: its tab has a close button
    bool closeRequested = false;    // its tab's close button was pressed
    // The tab colours in force when its window last began (a window that tints its tab pushes
    // them around its begin, as with the library's docking); drawn by the node's strip.
    ImVec4 colours[5] = {};
    bool hasColours = false;
    // The least size the window's node must have while the window is present: its size
    // constraint's minimum when it began, with the tab strip above it.
    ImVec2 minSize{0, 0};
};

// A window the user pulled out of the tree: an ordinary movable, resizable window.
struct DockFloating {
    DockTab tab;
    ImVec2 pos{0, 0};
    ImVec2 size{0, 0};
    bool place = true;              // pos and size go to the window at its next begin
};

struct DockNode {
    std::uint32_t id = 0;           // the root's is the dock space id; unique in a tree
    int parent = -1;
    int children[2] = {-1, -1};     // left or upper child, right or lower child
    bool vertical = false;          // children stacked top to bottom (else side by side)
    float ratio = 0.5f;             // share of children[0] along the split axis (without the splitter)
    bool central = false;           // the pass-through node where unlisted windows go
    bool collapsed = false;         // holds no present window: a thin strip (from layout())
    std::vector<DockTab> tabs;
    std::string selected;           // id of the selected tab; empty: the first present one
    std::string forceSelect;        // selected programmatically: the tab strip must follow
    ImVec2 pos{0, 0};               // screen rectangle, from layout()
    ImVec2 size{0, 0};
    int drawnFrame = -1;            // Dear ImGui frame of the last tab drawn in it
    int drawnInFrame = 0;           // tabs drawn in that frame

    bool isLeaf() const { return children[0] < 0; }
};

// Contract: node indices stay valid until clear(), a settings read or an operation that removes
// a node (undockWindow, dropWindow, floatWindow: a node left without tabs goes, and its sibling
// takes its place in the parent); node ids stay valid until the node goes. Parents always come
// before their children in nodes(). Every operation runs on the GUI thread inside a Dear ImGui
// frame, except the tree operations, layout() and the settings text, which need no context.
class DockLayout {
public:
    static constexpr float kSplitterWidth = 4.0f;    // the gap between two children, where the splitter is
    static constexpr float kCollapsedExtent = 6.0f;  // a node without a present window
    static constexpr float kMinNodeExtent = 48.0f;   // a side of a splitter never gets less
    static constexpr float kCentralMinWidth = 240.0f; // the 3D view keeps a usable area
    static constexpr float kCentralMinHeight = 160.0f;
    // Windows that ask for a larger minimum (the scene viewports' 400 × 300) get it for their node.

    void clear();
    // Whether a tree is held whose root is the dock space `dockSpaceId`.
    bool hasLayout(std::uint32_t dockSpaceId) const;
    // A new tree of one central node; answers its index (0).
    int addRoot(std::uint32_t dockSpaceId, ImVec2 size);
    // Splits `node` as a dock builder does: answers the new node on the `direction` side with
    // `ratio` of the extent; `remainder` (may be null) gets the other one, which inherits the
    // windows and the central flag. -1 for an unknown or inner node.
    int split(int node, DockDirection direction, float ratio, int* remainder);
    // Appends the window id (the "###" part) to the node's table; a window is in one place only.
    void dockWindow(std::string_view windowId, int node);
    int centralNode() const;
    int nodeIndex(std::uint32_t nodeId) const;    // -1 when no node has the id
    // The node the window belongs to: its table node, else the central node; -1 without a tree
    // and for a floating window.
    int nodeOfWindow(std::string_view windowId) const;
    const DockFloating* floatingWindow(std::string_view windowId) const;
    const std::vector<DockFloating>& floatingWindows() const { return floating_; }

    // Takes the window out of its node (removing the node when it is left without tabs) or out
    // of the floating list; empty when it was in neither.
    std::optional<DockTab> undockWindow(std::string_view windowId);
    // Makes the window a floating one at `pos` with `size` (bounded to a sensible window size).
    void floatWindow(std::string_view windowId, ImVec2 pos, ImVec2 size);
    // Docks the window where the target says: Centre joins the node's tabs, a side splits the node
    // (an outer target the whole dock space) and gives the window the new part. Answers false
    // (and changes nothing) for an invalid target, a side of a node too small to split, or the
    // window's own node when it is its only tab.
    bool dropWindow(std::string_view windowId, DockDropTarget target);
    // The drop target under a screen point (from the last layout()): a target of the node there,
    // else one of the outer targets at the dock space's edges (only while the root is split).
    DockDropTarget dropTargetAt(ImVec2 point) const;

    // Screen rectangles of every node from the dock space's: splits rounded down to pixels, a
    // splitter's width between two children, nodes without a present window collapsed to a strip.
    // Where the space allows it, each side of a split keeps its minimum size.
    void layout(ImVec2 pos, ImVec2 size);
    // The smallest size the node's subtree takes without overlapping: a leaf's own minimum (the
    // central node's 240 × 160, else 48 × 48), raised to what its present windows ask for.
    ImVec2 minimumSize(int node) const;
    // Puts the split of inner `node` so that its first child gets `firstExtent` along the split
    // axis, as far as the minimum sizes allow; answers whether the split moved. Only the nodes
    // that touch the splitter change size: the others keep theirs, and the splitter stops where
    // a node beside it is at its minimum.
    bool moveSplitter(int node, float firstExtent);
    const std::vector<DockNode>& nodes() const { return nodes_; }

    // Once per frame before the windows draw: counts the frame (tabs not begun in the previous
    // frame drop out of the strips).
    void beginFrame();
    // In place of ImGui::Begin for dockable windows. Answers whether the window was begun and is
    // not collapsed; when it answers false the window is not drawn at all (another tab is
    // selected) or not visible. endDockable must follow in every case. A docked window that
    // appears after the first frames (opened from a menu) becomes its node's shown tab.
    bool beginDockable(const char* name, bool* open, ImGuiWindowFlags flags, DockStart start = DockStart::CentralNode);
    void endDockable();
    // Selects the window's tab and focuses it by its full name (Dear ImGui's SetWindowFocus).
    void focusWindow(std::string_view name);
    // The dock-space window calls these inside its own window, after layout(): the splitters
    // (they lie in the gaps that only that window covers), the drags of tabs and floating
    // windows with their drop targets, and the back of the display order for itself.
    void drawSplitters();
    void updateDrag();
    // The tab strip of every leaf that shows tabs (the dock-space window calls it).
    void drawTabStrips();
    float tabStripHeight() const;
    bool dragging() const { return drag_.active; }
    // The node the next dockable window goes to (the dock space's id: its central node), for
    // every begin (ImGuiCond_Always) or only while the window has no place yet (other conditions).
    void setNextWindowNode(std::uint32_t nodeId, ImGuiCond cond);
    // Keeps the tree, the selected tabs and the floating windows in "UI.ini" under
    // [QuorvinDock][Dockspace]; register with the current context before reading the file.
    void registerSettingsHandler();
    // Whether a layout was read from the settings and accepted (a malformed one is dropped).
    bool loadedFromSettings() const { return loaded_; }
    // Why the last settings read was refused; empty when it was accepted or none was read.
    const std::string& readError() const { return readError_; }

    // Settings text (the body of the ini entry) and its reader; the reader refuses a
    // malformed tree and leaves the layout empty then.
    std::string settingsText() const;
    void beginSettingsRead();   // a section starts: the layout held so far goes
    void readSettingsLine(std::string_view line);
    void finishSettingsRead();

private:
    struct Drag {
        bool active = false;
        bool floating = false;      // a floating window moved by its title, else a tab pulled out
        std::string id;
        ImVec2 size{0, 0};          // the floating window's size when it is dropped away
    };

    // Where a window is: its node and tab, or its floating entry; all empty when it is nowhere.
    struct Place {
        int node = -1;
        DockTab* tab = nullptr;
        DockFloating* floating = nullptr;
    };

    Place locate(std::string_view id);
    DockTab* findTab(int node, std::string_view id);
    DockFloating* findFloating(std::string_view id);
    // The tab a node shows: the selected one when present, else the first present one.
    const DockTab* shownTab(int node) const;
    // A new root over the whole tree: the old root's content becomes one child, a new leaf on
    // `direction`'s side with `ratio` of the extent the other; answers the new leaf.
    int splitRoot(DockDirection direction, float ratio);
    bool canSplit(int node, DockDrop where) const;
    // Sets the ratios in the subtree for a new `extent` along the axis; the children on the side
    // the change comes from (its end when `atEnd`) take it, as far as their minimum allows.
    void resizeSubtree(int node, float extent, bool vertical, bool atEnd);
    // How far the subtree can shrink along the axis with only the nodes on that side (its end
    // when `atEnd`) giving room, each down to its minimum.
    float shrinkRoom(int node, bool vertical, bool atEnd) const;
    // The drop target of the leaf under a point, without the outer ones.
    DockDropTarget nodeTargetAt(ImVec2 point) const;
    bool isPresent(const DockTab& tab) const;
    std::uint32_t freshId() const;
    void removeLeaf(int leaf);
    void placeBehindFloating(ImGuiWindow* window);
    void drawDropTargets(DockDropTarget target, int underPointer) const;

    std::vector<DockNode> nodes_;
    std::vector<DockFloating> floating_;
    std::vector<bool> begun_;   // per endDockable: whether ImGui::Begin was called
    Drag drag_;
    float splitGrab_ = 0.0f;        // pointer offset on the splitter being dragged
    std::uint32_t nextNode_ = 0;    // from setNextWindowNode, for the next beginDockable
    ImGuiCond nextNodeCond_ = 0;
    std::uint32_t backWindow_ = 0;  // the dock-space window, kept behind the docked ones
    int frame_ = 0;
    bool loaded_ = false;
    bool readFailed_ = false;
    bool reading_ = false;
    std::string readError_;
};

// The layer of the process (one GUI context).
DockLayout& dockLayout();
// The "###" part of a window name; the whole name when it has none.
std::string_view windowIdOf(std::string_view name);
// dockLayout().beginDockable / endDockable.
bool beginDockable(const char* name, bool* open, ImGuiWindowFlags flags = 0, DockStart start = DockStart::CentralNode);
void endDockable();

} // namespace Tolmerand::UI

// The docking names of later Dear ImGui over the process's dock layer, so that the library can
// take the layer's place. Differences: dockable windows are begun with beginDockable (the
// installed Begin knows no docking), and the central node is always pass-through.
typedef int ImGuiDockNodeFlags;
enum ImGuiDockNodeFlags_ {
    ImGuiDockNodeFlags_None = 0,
    ImGuiDockNodeFlags_PassthruCentralNode = 1 << 3,  // the central node draws no background
    ImGuiDockNodeFlags_DockSpace = 1 << 10,           // a node made by DockBuilderAddNode for a dock space
};
using ImGuiDockNode = Tolmerand::UI::DockNode;

namespace ImGui {
// Inside the host window: the tree laid out over `size` from the cursor (0: the rest of the
// window; a new tree of one central node when none has the id), its splitters, the drags of tabs
// and floating windows with their drop targets, and the tab strips. Answers the id.
ImGuiID DockSpace(ImGuiID id, const ImVec2& size = ImVec2(0, 0), ImGuiDockNodeFlags flags = 0);
// The node of the id; null when there is none. Valid until the tree changes.
ImGuiDockNode* DockBuilderGetNode(ImGuiID nodeId);
// A new tree whose root, the dock space, has the id; answers the id.
ImGuiID DockBuilderAddNode(ImGuiID nodeId, ImGuiDockNodeFlags flags = 0);
void DockBuilderSetNodeSize(ImGuiID nodeId, ImVec2 size);
// Splits a leaf: answers the new node on `splitDir`'s side with the ratio of the extent; the ids
// of both parts go to the out pointers (either may be null). 0 for an unknown or inner node.
ImGuiID DockBuilderSplitNode(ImGuiID nodeId, ImGuiDir splitDir, float sizeRatioForNodeAtDir, ImGuiID* outIdAtDir,
                             ImGuiID* outIdAtOppositeDir);
// Puts the window (its full name or its "###" part) into the node's table.
void DockBuilderDockWindow(const char* windowName, ImGuiID nodeId);
// The built tree takes effect: laid out and marked for saving.
void DockBuilderFinish(ImGuiID nodeId);
// The node the next dockable window goes to; see DockLayout::setNextWindowNode.
void SetNextWindowDockID(ImGuiID dockId, ImGuiCond cond = 0);
} // namespace ImGui
