/*
 * Draws the Window menu from a fixed table of tool windows, followed by the main window's states,
 * the themes and the UI scales. Choosing a tool window acts at once: showOrOpenWindow looks for a
 * layer of that kind and either focuses it or builds one and hands it to the layer stack. The
 * other choices only queue an event on the context, so the menu itself changes neither the main
 * window nor the settings. Check marks are worked out again on each draw from the platform, the
 * theme list and the current scales.
 */
#include "ui/mainframe/WindowMenu.h"

#include <cmath>          // std::fabs
#include <fmt/format.h>   // labels
#include <imgui.h>        // menus

#include "actions/ActionContext.h"           // ActionContext::platform
#include "actions/PlatformServices.h"        // mainWindowIs, MainWindowState
#include "actions/events/AppEvents.h"        // SetThemeEvent
#include "actions/events/WindowEvents.h"     // ShowMinimizedEvent, ToggleMaximizedEvent, …
#include "settings/SettingsStore.h"          // settings().themes()
#include "settings/ThemeList.h"              // ThemeList
#include "ui/core/ImGuiLayer.h"                   // ImGuiLayerStack, uiScale
#include "ui/core/ImGuiLayerKind.h"               // ImGuiLayerKind
#include "imgui_ext/DockLayout.h"         // dockLayout().focusWindow
#include "ui/mainframe/ImGuiLayerPreviews.h" // ImGuiLayerPreviews
#include "ui/mainframe/Icons.h"              // glyphs
#include "ui/mainframe/MainFrameContext.h"   // MainFrameContext
#include "ui/mainframe/MainFrameWidgets.h"   // hoverTooltip
#include "vulkan/VulkanContext.h"            // VulkanContext::window
#include "vulkan/VulkanWindow.h"             // uiScale, the device pixel ratio

namespace Tolmerand::UI {

namespace {

using Maker = MainFrameContext::WindowMaker MainFrameContext::*;

// One row of the menu. The name doubles as the ImGui window name: the text before ### is shown,
// and the part from ### on forms the ID, so it must match the name the window itself is drawn
// under or focusing will not find it.
struct ItemText {
    WindowItem item;
    ImGuiLayerKind kind;
    const char* name;
    const char* icon;
    bool separatorBefore;
    Maker maker;   // null: the window is this layer's own
};

// The windows of the layers above this one are made by the Application's constructors.
constexpr ItemText kItems[] = {
    {WindowItem::Navigator, ImGuiLayerKind::Navigator, "Navigator###Navigator", Icon::kList, false,
     &MainFrameContext::makeNavigatorWindow},
    {WindowItem::Inspector, ImGuiLayerKind::Inspector, "Inspector###Inspector", Icon::kStethoscope, false,
     &MainFrameContext::makeInspectorWindow},
    {WindowItem::Previews, ImGuiLayerKind::Previews, "Previews###Previews", Icon::kPicture, false, nullptr},
    {WindowItem::Metadata, ImGuiLayerKind::Metadata, "Metadata###Metadata", nullptr, false,
     &MainFrameContext::makeMetadataWindow},
    {WindowItem::Atoms, ImGuiLayerKind::AtomList, "Atoms###Atoms", nullptr, true, &MainFrameContext::makeAtomListWindow},
    {WindowItem::Bonds, ImGuiLayerKind::BondList, "Bonds###Bonds", nullptr, false, &MainFrameContext::makeBondListWindow},
    {WindowItem::BondAngles, ImGuiLayerKind::BondAngleList, "Bond Angles###BondAngles", nullptr, false,
     &MainFrameContext::makeBondAngleListWindow},
    {WindowItem::Distances, ImGuiLayerKind::Distances, "Distances###Distances", Icon::kBarChart, true,
     &MainFrameContext::makeDistancesWindow},
};

constexpr std::pair<const char*, float> kScales[] = {{"75%", 0.75f},  {"100%", 1.0f}, {"125%", 1.25f},
                                                     {"150%", 1.5f},  {"175%", 1.75f}, {"200%", 2.0f}};

// Indexes by the enumerator's value, so the rows of kItems must stand in the order of WindowItem.
const ItemText& textOf(WindowItem item) { return kItems[static_cast<int>(item)]; }

bool mainWindowIs(MainFrameContext& context, MainWindowState state)
{
    // Without a platform the answer is false, which leaves Maximize and Fullscreen unchecked.
    return context.actions.platform != nullptr && context.actions.platform->mainWindowIs(state);
}

// The user's scale and the device pixel ratio as the main window holds them; the interface's
// record without one.
std::pair<float, float> currentScales(const MainFrameContext& context)
{
    // Both branches give the user's scale first and the ratio second, the order drawScaleMenu
    // unpacks them in.
    if (context.vulkan != nullptr && context.vulkan->window != nullptr) {
        const Vulkan::VulkanWindow& window = *context.vulkan->window;
        return {window.uiScale, window.pixelRatioTracker.devicePixelRatio};
    }
    return {uiScale().user, uiScale().automatic};
}

std::string itemLabel(const ItemText& text)
{
    return text.icon != nullptr ? fmt::format("{:s} {:s}", text.icon, text.name) : std::string(text.name);
}

void drawThemeMenu(MainFrameContext& context)
{
    ThemeList& themes = settings().themes();
    for (std::size_t i = 0; i < themes.themes.size(); ++i) {
        const Theme& theme = themes.themes[i];
        // The event carries the theme's key rather than its index, so it does not depend on the
        // position in the list.
        if (ImGui::MenuItem(themeItemLabel(themes, i).c_str(), nullptr, i == themes.current))
            context.enqueue<SetThemeEvent>(SetThemeEvent{theme.key});
        hoverTooltip(theme.description);
    }
}

void drawScaleMenu(MainFrameContext& context)
{
    const auto [user, ratio] = currentScales(context);
    const std::vector<UiScaleItem> items = uiScaleItems(user, ratio);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Sets the automatic entry, always at index 0, apart from the presets.
        if (i == 1)
            ImGui::Separator();
        if (ImGui::MenuItem(items[i].label.c_str(), nullptr, items[i].checked))
            context.enqueue<SetUiScaleEvent>(SetUiScaleEvent{items[i].scale});
    }
}

} // namespace


ImGuiLayer* showOrOpenWindow(MainFrameContext& context, WindowItem item)
{
    const ItemText& text = textOf(item);
    // The search goes by kind but the focus by name. A window found here is returned even if it
    // could not be focused yet, which keeps a second click from making a duplicate.
    if (ImGuiLayer* existing = context.layers.firstOfKind(kindNumber(text.kind))) {
        // Selects its tab when it is docked; nothing when it has not been drawn yet.
        dockLayout().focusWindow(text.name);
        return existing;
    }
    std::unique_ptr<ImGuiLayer> window;
    // A null maker pointer means the previews window, built right here. Otherwise the pointer
    // selects a member of the context, and if that maker is empty, window stays null and the
    // function returns null below.
    if (text.maker == nullptr)
        window = std::make_unique<ImGuiLayerPreviews>(&context.layers, context);
    else if (const MainFrameContext::WindowMaker& make = context.*text.maker)
        window = make(context.layers);
    if (!window)
        return nullptr;
    window->visible = true;
    // The unique_ptr is given up here, so the returned raw pointer does not own the window and the
    // caller must not delete it.
    return context.layers.addPendingLayer(std::move(window)).get();
}

std::vector<UiScaleItem> uiScaleItems(float userScale, float devicePixelRatio)
{
    std::vector<UiScaleItem> items;
    // A ratio of 1.5 reads "Automatic (150%)". The scale of 0 stored with it is what the event
    // later carries to ask for automatic scaling.
    items.push_back({fmt::format("Automatic ({:.0f}%)", static_cast<double>(devicePixelRatio) * 100.0), 0.0f,
                     std::fabs(userScale) < 1e-8f});
    // The presets are exact in float and 1e-8 is less than the gap between neighbouring floats at
    // these sizes, so this amounts to equality: a user scale of 1.1 checks no entry.
    for (const auto& [label, scale] : kScales)
        items.push_back({label, scale, std::fabs(scale - userScale) < 1e-8f});
    return items;
}

std::string themeItemLabel(const ThemeList& themes, std::size_t index)
{
    // ImGui hides everything from ## on but includes it in the ID. The index must be below the
    // number of themes, as it is not checked.
    return fmt::format("{:s}##theme{:d}", themes.themes[index].name, index);
}

void drawWindowMenu(MainFrameContext& context)
{
    // Done before any item so that the menu's rows get the normal spacing. The caller must have
    // pushed exactly one style variable and must pop it itself when the menu is not open.
    ImGui::PopStyleVar();
    for (const ItemText& text : kItems) {
        if (text.separatorBefore)
            ImGui::Separator();
        if (ImGui::MenuItem(itemLabel(text).c_str()))
            (void)showOrOpenWindow(context, text.item);
    }
    ImGui::Separator();
    if (ImGui::MenuItem("Minimize"))
        context.enqueue<ShowMinimizedEvent>();
    // ImGui only prints the shortcut text; the item does not react to the keys.
    if (ImGui::MenuItem("Maximize", "Shift+F11", mainWindowIs(context, MainWindowState::Maximized)))
        context.enqueue<ToggleMaximizedEvent>();
    if (ImGui::MenuItem(fmt::format("{:s} Fullscreen", Icon::kArrows).c_str(), "F11",
                        mainWindowIs(context, MainWindowState::FullScreen)))
        context.enqueue<ToggleFullScreenEvent>();
    ImGui::Separator();
    // EndMenu belongs inside the branch, since ImGui allows it only after BeginMenu returned true.
    if (ImGui::BeginMenu(fmt::format("{:s} UI Theme…", Icon::kPaintBrush).c_str())) {
        drawThemeMenu(context);
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("UI Scaling…")) {
        drawScaleMenu(context);
        ImGui::EndMenu();
    }
    // Closes the menu the caller began, so the caller must not call EndMenu again.
    ImGui::EndMenu();
}

} // namespace Tolmerand::UI
