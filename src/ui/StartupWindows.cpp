#include "ui/StartupWindows.h"

#include <imgui.h>                      // the main menu bar

#include "ui/imgui_ext/DockspaceWindow.h" // the dock space's host window

namespace Tolmerand::UI {

namespace {

// This is the order of listing; the draw order comes separately, from defaultDrawOrder for each
// kind.
constexpr ImGuiLayerKind kStartupOrder[] = {
    ImGuiLayerKind::MainFrame,     ImGuiLayerKind::MainMenu,     ImGuiLayerKind::ToolBar,
    ImGuiLayerKind::ImportingFiles, ImGuiLayerKind::LoadingFiles, ImGuiLayerKind::SavingFiles,
    ImGuiLayerKind::Dockspace,     ImGuiLayerKind::Navigator,    ImGuiLayerKind::Previews,
    ImGuiLayerKind::Inspector,     ImGuiLayerKind::Metadata,     ImGuiLayerKind::AtomList,
    ImGuiLayerKind::BondList,      ImGuiLayerKind::BondAngleList, ImGuiLayerKind::BVS,
    ImGuiLayerKind::CShM,          ImGuiLayerKind::CHN,          ImGuiLayerKind::VSA,
    ImGuiLayerKind::StartupFocus,
};

} // namespace

StandInLayer::StandInLayer(ImGuiLayerStack* owner, ImGuiLayerKind kind)
    : ImGuiLayer(owner, kindNumber(kind), defaultDrawOrder(kind))
{
}

void StandInLayer::draw()
{
    ++framesDrawn;
    // The body runs between begin and end, so what it submits lands inside the host window.
    if (kind == kindNumber(ImGuiLayerKind::Dockspace)) {
        ImGuiExt::beginDockspaceWindow();
        if (body)
            body();
        ImGuiExt::endDockspaceWindow();
    } else if (kind == kindNumber(ImGuiLayerKind::MainMenu) && ImGui::BeginMainMenuBar()) {
        ImGui::EndMainMenuBar();
    }
}

std::unique_ptr<ImGuiLayer> makeStartupWindow(ImGuiLayerStack& list, ImGuiLayerKind kind,
                                              const std::function<void()>& dockspaceBody)
{
    std::unique_ptr<ImGuiLayer> window;
    switch (kind) {
    // Every kind takes this branch; a kind with its own class would get a case above it and still
    // be made visible below.
    default: {
        auto standIn = std::make_unique<StandInLayer>(&list, kind);
        if (kind == ImGuiLayerKind::Dockspace)
            standIn->body = dockspaceBody;
        window = std::move(standIn);
        break;
    }
    }
    window->visible = true;
    return window;
}

void addStartupWindows(ImGuiLayerStack& list, const std::function<void()>& dockspaceBody)
{
    for (ImGuiLayerKind kind : kStartupOrder)
        list.addLayer(makeStartupWindow(list, kind, dockspaceBody));
}

// Only marks the windows. firstOfKind skips a marked one at once, so lookups find its replacement,
// but the old window stays listed until the end of the next drawLayers. A kind named twice would
// close a second window of that kind as well.
void replaceStartupWindows(ImGuiLayerStack& list, std::initializer_list<ImGuiLayerKind> kinds)
{
    for (const ImGuiLayerKind kind : kinds)
        if (ImGuiLayer* window = list.firstOfKind(kindNumber(kind)))
            window->closeRequested = true;
}

} // namespace Tolmerand::UI
