// The freedesktop desktop entry ("Quorvin.desktop", in the user's applications
// directory) and the shared-mime-info package ("mime/packages/quorvin.xml", in the
// user's data directory) through which the system menu offers the program.
#pragma once

#include <functional>
#include <optional>
#include <string>

// Writes both files (overwriting them) for the program in `programDirectory` (the process
// context's; empty is an error). An error text on failure, nothing on success.
std::optional<std::string> installDesktopEntry(const std::string& programDirectory);
// Removes both files, reporting each step on standard output. A missing file is no error.
std::optional<std::string> removeDesktopEntry();

// The desktop entry's 15 lines for a program directory. The launcher and icon paths are
// escaped as the Desktop Entry format asks, so directories with spaces, quotes, "$",
// "`", "\" or "%" still start the program.
std::string desktopEntryContent(const std::string& programDirectory);
// The MIME package's XML.
std::string mimePackageContent();

// The question of the box; the welcome form greets a new user first.
std::string desktopEntryPromptText(bool welcome);
// The question box "Create Desktop Entry" (GUI thread); runs `onAccept` when answered OK.
void showDesktopEntryPrompt(bool welcome, const std::function<void()>& onAccept);

// What CreateDesktopEntryEvent asks for: installs the entry and adds a toast that stays
// until dismissed: Success, or Error with the error text.
void createDesktopEntry(const std::string& programDirectory);
