// The main menu bar's Help menu: the user manual, three pages of the product's web site, the
// update check and the About window. Every item enqueues one event.
#pragma once

#include <cstdint>   // the item ids

namespace Tolmerand::UI {

struct MainFrameContext;

inline constexpr const char* kWikiAddress = "https://quorvin.org/wiki";
inline constexpr const char* kChangelogAddress = "https://quorvin.org/changelog";
inline constexpr const char* kWebsiteAddress = "https://quorvin.org";

enum class HelpItem : std::uint8_t { OpenManual, OpenWiki, OpenChangelog, VisitWebsite, CheckForUpdates, About };

// Enqueues OpenUrlEvent with a copy of the text.
void openHelpLink(MainFrameContext& context, const char* text);
void chooseHelpItem(MainFrameContext& context, HelpItem item);

// Draws the open menu; first pops the item spacing the bar pushed, ends with EndMenu.
void drawHelpMenu(MainFrameContext& context);

} // namespace Tolmerand::UI
