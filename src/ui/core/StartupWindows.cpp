/*
 * Walks a fixed table of window kinds, has the caller's maker build each one, and hands every
 * window it gets, marked visible, to the layer list in table order.
 */
#include "ui/core/StartupWindows.h"

namespace Tolmerand::UI {

namespace {

// Each entry causes one call of the maker, so a kind entered twice would be built twice.
constexpr ImGuiLayerKind kStartupOrder[] = {
    ImGuiLayerKind::MainFrame,     ImGuiLayerKind::MainMenu,     ImGuiLayerKind::ToolBar,
    ImGuiLayerKind::ImportingFiles, ImGuiLayerKind::LoadingFiles, ImGuiLayerKind::SavingFiles,
    ImGuiLayerKind::Calculating,
    ImGuiLayerKind::Dockspace,     ImGuiLayerKind::Navigator,    ImGuiLayerKind::Previews,
    ImGuiLayerKind::Inspector,     ImGuiLayerKind::Metadata,     ImGuiLayerKind::AtomList,
    ImGuiLayerKind::BondList,      ImGuiLayerKind::BondAngleList, ImGuiLayerKind::BVS,
    ImGuiLayerKind::CShM,          ImGuiLayerKind::CHN,          ImGuiLayerKind::VSA,
    ImGuiLayerKind::StartupFocus,
};

} // namespace

void addStartupWindows(ImGuiLayerStack& list, const std::function<std::unique_ptr<ImGuiLayer>(ImGuiLayerKind)>& make)
{
    for (const ImGuiLayerKind kind : kStartupOrder) {
        std::unique_ptr<ImGuiLayer> window = make(kind);
        if (!window)
            continue;
        // Set before the move, which leaves `window` null and the list as owner.
        window->visible = true;
        list.addLayer(std::move(window));
    }
}

} // namespace Tolmerand::UI
