// Builds the main window inside the GUI: its own start-up windows (main frame, menu bar, file tab
// bar, dock space, previews, start-up focus), one scene viewport window per scene view, the
// document operations of the menus and the layout file "UI.ini".
#pragma once

#include <memory>  // the windows made
#include <string>  // the layout file's path

#include "ui/core/ImGuiLayerKind.h"  // ImGuiLayerKind

namespace Tolmerand::UI {

class ImGuiLayer;
struct MainFrameContext;

// The main window's start-up window of `kind` (main frame, main menu, tool bar, dock space,
// previews or start-up focus) on the context's window list; null for any other kind.
// `layoutFile`: where the dock space keeps its layout (empty: nowhere).
std::unique_ptr<ImGuiLayer> makeMainWindowLayer(MainFrameContext& context, ImGuiLayerKind kind,
                                                const std::string& layoutFile);
// Binds the scene views' viewport hooks and the context's document operations. Once per UI.
void installMainWindow(MainFrameContext& context);

} // namespace Tolmerand::UI
