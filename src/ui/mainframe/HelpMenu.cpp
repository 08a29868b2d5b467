/*
 * Draws the Help menu from one table and turns a chosen row into an event. drawHelpMenu walks
 * kItems in order and passes a chosen row's id to chooseHelpItem, which enqueues the event itself
 * or, for the three web pages, goes through openHelpLink. Nothing is opened here; a choice is only
 * queued on the frame context.
 */
#include "ui/mainframe/HelpMenu.h"

#include <fmt/format.h>   // icon labels
#include <imgui.h>        // menus
#include <string>         // labels

#include "actions/events/AppEvents.h"        // CheckForUpdatesEvent, ShowAboutEvent
#include "actions/events/DocumentEvents.h"   // OpenUrlEvent, OpenManualEvent
#include "ui/mainframe/Icons.h"              // glyphs
#include "ui/mainframe/MainFrameContext.h"   // MainFrameContext
#include "ui/mainframe/MainFrameWidgets.h"   // hoverTooltip

namespace Tolmerand::UI {

namespace {

struct ItemText {
    HelpItem item;
    const char* icon;
    const char* label;
    const char* shortcut;
    bool separatorBefore;
    const char* address;   // the link items' address, also their tooltip
};

// Row order is the order on screen. A link's tooltip comes from this table but the address to open
// comes from the switch in chooseHelpItem, so a new link item needs an entry in both.
constexpr ItemText kItems[] = {
    {HelpItem::OpenManual, Icon::kQuestionCircle, "Open Manual…", "F1", false, nullptr},
    {HelpItem::OpenWiki, Icon::kGlobe, "Open Wiki…", nullptr, true, kWikiAddress},
    {HelpItem::OpenChangelog, Icon::kGlobe, "Open Changelog…", nullptr, false, kChangelogAddress},
    {HelpItem::VisitWebsite, Icon::kGlobe, "Visit the Quorvin Website…", nullptr, false, kWebsiteAddress},
    {HelpItem::CheckForUpdates, Icon::kRefresh, "Check for Updates…", nullptr, true, nullptr},
    {HelpItem::About, Icon::kInfoCircle, "About…", nullptr, true, nullptr},
};

} // namespace

void openHelpLink(MainFrameContext& context, const char* text)
{
    context.enqueue<OpenUrlEvent>(OpenUrlEvent{std::string(text)});
}

void chooseHelpItem(MainFrameContext& context, HelpItem item)
{
    // There is no default case, so a compiler can warn when HelpItem gains a value that is not
    // handled here.
    switch (item) {
    case HelpItem::OpenManual: context.enqueue<OpenManualEvent>(); return;
    case HelpItem::OpenWiki: openHelpLink(context, kWikiAddress); return;
    case HelpItem::OpenChangelog: openHelpLink(context, kChangelogAddress); return;
    case HelpItem::VisitWebsite: openHelpLink(context, kWebsiteAddress); return;
    case HelpItem::CheckForUpdates: context.enqueue<CheckForUpdatesEvent>(); return;
    case HelpItem::About: context.enqueue<ShowAboutEvent>(); return;
    }
}

void drawHelpMenu(MainFrameContext& context)
{
    // The pop comes before the first item, so the rows use the spacing from before the bar's push.
    ImGui::PopStyleVar();
    for (const ItemText& text : kItems) {
        if (text.separatorBefore)
            ImGui::Separator();
        // ImGui only displays the shortcut text and does not react to the key, so F1 has to be
        // handled elsewhere.
        if (ImGui::MenuItem(fmt::format("{:s} {:s}", text.icon, text.label).c_str(), text.shortcut))
            chooseHelpItem(context, text.item);
        if (text.address != nullptr)
            hoverTooltip(text.address);
    }
    ImGui::EndMenu();
}

} // namespace Tolmerand::UI
