// Builds the main window inside the GUI: the start-up windows of the frame (main frame, menu
// bar, file tab bar, dock space, previews, start-up focus), one scene viewport window per scene view, the
// document operations of the menus and the layout file "UI.ini".
#pragma once

#include <string>  // the layout file's path

namespace Tolmerand::UI {

struct MainFrameContext;

// Lists the start-up windows, binds the scene views' viewport hooks and the context's document
// operations. `layoutFile`: where the dock layout is kept (empty: nowhere). Once per UI.
void installMainWindow(MainFrameContext& context, const std::string& layoutFile);

} // namespace Tolmerand::UI
