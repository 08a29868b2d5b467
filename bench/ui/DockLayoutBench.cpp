// What the dock layer adds to the GUI's CPU part of a frame (target: at most 10 %), headless in a
// 1600 × 1000 display. Each window draws the same body (40 text lines and a table of 30 rows):
//  - BM_DockFrame/0: the default layout, its twelve windows begun through the dock layer (the
//    selected tab of each node drawn), with the dock-space window, splitters and tab strips;
//  - BM_DockFrame/1: twenty docked windows spread over the layout's nodes and four floating ones;
//  - BM_PlainFrame/0 and /1: the same frames without the dock layer: the windows the dock layer
//    drew, begun directly where it put them, no strips, splitters or bookkeeping. A docked
//    window's plain twin takes its whole node, its title bar where the tab strip is, so that
//    both show the same content area (less by the strip's extra height for the docked one).
// The share is BM_DockFrame / BM_PlainFrame − 1 for each layout. Timings on a shared machine
// scatter by more than the share; bench/ui/dock-frame-instructions.sh counts the instructions of
// one measured frame of each under callgrind, which does not scatter.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "HeadlessGui.h"
#include "imgui_ext/DockLayout.h"
#include "ui/mainframe/ImGuiLayerDockspace.h"

namespace UI = Tolmerand::UI;

namespace {

const ImVec2 kDisplay(1600, 1000);
constexpr std::uint32_t kDockSpace = 0x5EED;

const std::vector<std::string> kDefaultWindows = {
    "Navigator###Navigator", "Previews###Previews", "Inspector###Inspector", "Metadata###Metadata",
    "Atoms###Atoms",         "Bonds###Bonds",       "Bond Angles###BondAngles", "BVS###BVS",
    "CShM###CShM",           "CHN###CHN",           "VSA###VSA",             "Quartz###SceneViewport1"};

void body()
{
    for (int i = 0; i < 40; ++i)
        ImGui::Text("Line %d of the window's text", i);
    if (ImGui::BeginTable("##rows", 4, ImGuiTableFlags_Borders | ImGuiTableFlags_ScrollY, ImVec2(0, 300))) {
        for (int r = 0; r < 30; ++r) {
            ImGui::TableNextRow();
            for (int c = 0; c < 4; ++c) {
                ImGui::TableSetColumnIndex(c);
                ImGui::Text("%d.%d", r, c);
            }
        }
        ImGui::EndTable();
    }
}

struct Layout {
    std::vector<std::string> windows;   // every window of the frame, in drawing order
};

// The default layout, or the default layout with twenty docked windows (eight more in the
// layout's nodes and the central node) and four floating ones.
Layout prepare(bool crowded)
{
    UI::DockLayout& dock = UI::dockLayout();
    dock.clear();
    UI::buildDefaultDockLayout(kDockSpace, kDisplay);
    Layout out{kDefaultWindows};
    if (!crowded)
        return out;
    const char* homes[] = {"###Navigator", "###Inspector", "###Atoms", "###BVS"};
    for (int i = 0; i < 8; ++i) {
        const std::string id = "###Extra" + std::to_string(i);
        if (i < 6)
            dock.dockWindow(id, dock.nodeOfWindow(homes[i % 4]));
        out.windows.push_back("Extra " + std::to_string(i) + id);
    }
    for (int i = 0; i < 4; ++i) {
        const std::string id = "###Floating" + std::to_string(i);
        dock.floatWindow(id, ImVec2(300.0f + 60 * i, 200.0f + 40 * i), ImVec2(420, 300));
        out.windows.push_back("Floating " + std::to_string(i) + id);
    }
    return out;
}

// Not inlined: callgrind then counts the measured frames apart from the warm-up ones, which
// build the windows (see the warmUp functions).
[[gnu::noinline]] void dockFrame(const Layout& layout)
{
    UI::DockLayout& dock = UI::dockLayout();
    ImGui::NewFrame();
    dock.beginFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(kDisplay);
    ImGui::Begin("DockspaceWindow", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings
                     | ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::DockSpace(kDockSpace, ImVec2(0, 0), ImGuiDockNodeFlags_PassthruCentralNode);
    ImGui::End();
    for (const std::string& name : layout.windows) {
        if (UI::beginDockable(name.c_str(), nullptr, 0))
            body();
        UI::endDockable();
    }
    ImGui::Render();
}

struct Placed {
    std::string name;
    ImVec2 pos, size;
};

// The windows the dock layer drew in its last frame, where it drew them: a docked one over its
// node's rectangle (title bar and window), a floating one at its own.
std::vector<Placed> drawnWindows(const Layout& layout)
{
    const UI::DockLayout& dock = UI::dockLayout();
    std::vector<Placed> out;
    for (const std::string& name : layout.windows) {
        ImGuiWindow* window = ImGui::FindWindowByName(name.c_str());
        if (window == nullptr || !window->WasActive)
            continue;
        const int node = dock.nodeOfWindow(UI::windowIdOf(name));
        if (node >= 0)
            out.push_back({name + "##plain", dock.nodes()[node].pos, dock.nodes()[node].size});
        else
            out.push_back({name + "##plain", window->Pos, window->Size});
    }
    return out;
}

[[gnu::noinline]] void plainFrame(const std::vector<Placed>& windows)
{
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(kDisplay);
    ImGui::Begin("DockspaceWindow", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings
                     | ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::End();
    for (const Placed& w : windows) {
        ImGui::SetNextWindowPos(w.pos);
        ImGui::SetNextWindowSize(w.size);
        if (ImGui::Begin(w.name.c_str(), nullptr, ImGuiWindowFlags_NoSavedSettings))
            body();
        ImGui::End();
    }
    ImGui::Render();
}

// The first frames create the windows and their tab bars; they are called from here, so that a
// profile tells them apart from the frames the benchmark loop measures.
[[gnu::noinline]] void warmUp(const Layout& layout)
{
    for (int i = 0; i < 5; ++i)
        dockFrame(layout);
}

[[gnu::noinline]] void warmUp(const std::vector<Placed>& windows)
{
    for (int i = 0; i < 5; ++i)
        plainFrame(windows);
}

void BM_DockFrame(benchmark::State& state)
{
    ImGuiContext* gui = createHeadlessGui(kDisplay);
    const Layout layout = prepare(state.range(0) != 0);
    warmUp(layout);
    for (auto _ : state)
        dockFrame(layout);
    state.counters["windows_drawn"] = static_cast<double>(drawnWindows(layout).size());
    UI::dockLayout().clear();
    ImGui::DestroyContext(gui);
}

void BM_PlainFrame(benchmark::State& state)
{
    ImGuiContext* gui = createHeadlessGui(kDisplay);
    const Layout layout = prepare(state.range(0) != 0);
    warmUp(layout);
    const std::vector<Placed> windows = drawnWindows(layout);
    warmUp(windows);
    for (auto _ : state)
        plainFrame(windows);
    state.counters["windows_drawn"] = static_cast<double>(windows.size());
    UI::dockLayout().clear();
    ImGui::DestroyContext(gui);
}

} // namespace

BENCHMARK(BM_DockFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
