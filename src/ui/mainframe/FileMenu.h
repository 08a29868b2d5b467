// The main menu bar's File menu: new and open, recent files, the example files of the program's
// examples folder, imports, saving, exports, closing the current file and leaving the program.
#pragma once

#include <filesystem>  // paths
#include <vector>      // the example listing

namespace Tolmerand::UI {

struct MainFrameContext;

// Draws the open menu's items; first pops the item spacing the bar pushed, ends with EndMenu.
void drawFileMenu(MainFrameContext& context);

// Whether the file-name part of a (the last component; empty when the path ends in a
// separator) is less than that of b as byte strings.
bool comparePaths(const std::filesystem::path& a, const std::filesystem::path& b);
// The regular files directly in the folder (links to regular files included), sorted by
// comparePaths. An unreadable folder gives an empty list; an error while listing ends it.
std::vector<std::filesystem::path> listExampleFiles(const std::filesystem::path& folder);

} // namespace Tolmerand::UI
