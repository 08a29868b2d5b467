// Opening a link, a file or a folder with the desktop's own opener, never through a shell.
#pragma once

#include <string>   // targets

// What openWithDesktop hands to the opener, or empty when the target is refused: empty texts;
// texts beginning with "-" (the opener would read them as options); URLs other than http, https
// and file. Local paths become absolute; a URL passes unchanged.
std::string desktopTarget(const std::string& target);

// Starts the first of "xdg-open", "gio open", "gvfs-open" and "mate-open" whose help command
// exits with status 0 with the target as one argument and without QT_PLUGIN_PATH and
// LD_LIBRARY_PATH in its environment; else Qt's desktop services. A thread of its own waits for
// the opener, so that a viewer started in the foreground does not freeze the interface. A
// refused target, an opener that exits with a failure (no program for the file's type) or no
// opener at all gives an Error toast that names the target.
void openWithDesktop(const std::string& target);
