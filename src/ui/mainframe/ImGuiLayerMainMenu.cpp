// Index: the bar; the Structures menu; the Options menu.
#include "ui/mainframe/ImGuiLayerMainMenu.h"

#include <fmt/format.h>  // labels
#include <imgui.h>       // Dear ImGui

#include "actions/events/AppEvents.h"       // ShowDesktopEntryPromptEvent
#include "actions/events/DocumentEvents.h"  // DuplicateStructureEvent, CloseStructureEvent, RemoveStructureEvent
#include "actions/events/FileEvents.h"      // NewStructureEvent, SetActiveDocumentEvent
#include "documents/DocumentList.h"     // DocumentList
#include "render/SceneViewList.h"           // SceneViewEntry, the lookup mutex
#include "settings/RendererSettings.h"      // rendererSettings, RendererFeature
#include "settings/SettingsStore.h"         // the highlight setting variables
#include "ui/mainframe/BuildMenu.h"         // drawBuildMenu
#include "ui/mainframe/DisplayMenu.h"       // drawDisplayMenu
#include "ui/mainframe/EditMenu.h"          // drawEditMenu
#include "ui/mainframe/FileMenu.h"          // drawFileMenu
#include "ui/mainframe/HelpMenu.h"          // drawHelpMenu
#include "ui/mainframe/Icons.h"             // glyphs
#include "ui/mainframe/MainFrameContext.h"  // MainFrameContext
#include "ui/mainframe/MainFrameWidgets.h"  // hoverTooltip
#include "ui/mainframe/MainMenuModel.h"     // the menus' model
#include "ui/mainframe/MenuPosters.h"       // postShowSettings, postUpdateHighlightSettings
#include "ui/mainframe/PropertiesMenu.h"    // drawPropertiesMenu
#include "ui/mainframe/SelectionMenu.h"     // drawSelectionMenu
#include "ui/mainframe/WindowMenu.h"        // drawWindowMenu
#include "vulkan/VulkanContext.h"           // device capabilities

namespace Tolmerand::UI {

namespace {

// Without a Vulkan context every capability counts as missing, so the anti-aliasing list below
// then gets false for 2, 4 and 8 samples. The set is keyed by the enum's number, hence the cast.
bool hasCapability(const MainFrameContext& context, Vulkan::DeviceCapability value)
{
    if (context.vulkan == nullptr)
        return false;
    return context.vulkan->capabilities.values.contains(static_cast<std::uint8_t>(value));
}

// Flips one feature: erase returns how many keys it removed, so 0 means the feature was off and
// has to be inserted.
void toggleFeature(RendererSettings& settings, RendererFeature id)
{
    // Held over both erase and insert, so two toggles of one feature cannot interleave and cancel
    // out wrongly.
    std::lock_guard lock(*settings.featureMutex);
    const auto key = static_cast<std::uint8_t>(id);
    if (!settings.features.erase(key))
        settings.features.insert(key);
}

// The tick is read before the click is handled, so a toggled feature shows its new tick in the
// next frame. A null tooltip leaves the row without one.
void featureItem(RendererSettings& settings, const char* label, RendererFeature id, const char* tooltip = nullptr)
{
    if (ImGui::MenuItem(label, nullptr, settings.hasFeature(id)))
        toggleFeature(settings, id);
    if (tooltip != nullptr)
        hoverTooltip(tooltip);
}

// A setting that cannot be read counts as false: its row shows no tick, and a click on it then
// writes true.
bool settingBool(const char* name)
{
    const auto value = settings().getCVarBool(name);
    return value.ok() && value.value;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The bar
// ---------------------------------------------------------------------------------------------

ImGuiLayerMainMenu::ImGuiLayerMainMenu(ImGuiLayerStack* owner, MainFrameContext& frame)
    : ImGuiLayer(owner, kMainMenuKind, 10), context(frame)
{
    visible = true;
}

// Each frame opens the bar and walks the ten titles. An open menu's operation runs inside the bar
// and takes over two duties from this loop: popping the item spacing and calling EndMenu.
void ImGuiLayerMainMenu::draw()
{
    // The bar takes its height from the frame padding: a 16 pixel font gives 16 + 2 × 12 = 40.
    // Both paths pop it straight after the begin call, so the menus' own items keep the normal
    // padding.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(12, 12));
    // EndMainMenuBar may be called only when this returned true, so the early return undoes just
    // the padding.
    if (!ImGui::BeginMainMenuBar()) {
        ImGui::PopStyleVar();
        return;
    }
    ImGui::PopStyleVar();
    using MenuOperation = void (*)(MainFrameContext&);
    // The order here is the order of the titles from left to right. An operation added here must
    // pop one style variable first and finish with EndMenu.
    static constexpr std::pair<const char*, MenuOperation> kMenus[] = {
        {"File", drawFileMenu},
        {"Edit", drawEditMenu},
        {"Structures", drawStructuresMenu},
        {"Display", drawDisplayMenu},
        {"Build", drawBuildMenu},
        {"Selection", drawSelectionMenu},
        {"Properties", drawPropertiesMenu},
        {"Options", drawOptionsMenu},
        {"Window", drawWindowMenu},
        {"Help", drawHelpMenu},
    };
    for (const auto& [title, operation] : kMenus) {
        // Widens the gap between titles but keeps the vertical spacing. Each push has exactly one
        // pop: in the operation when the menu is open, in the else branch when it is closed.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(12, ImGui::GetStyle().ItemSpacing.y));
        if (ImGui::BeginMenu(title))
            operation(context);
        else
            ImGui::PopStyleVar();
    }
    ImGui::EndMainMenuBar();
}

// ---------------------------------------------------------------------------------------------
// The Structures menu
// ---------------------------------------------------------------------------------------------

void drawStructuresMenu(MainFrameContext& context)
{
    // Undoes the bar's push before any item is drawn, so the rows use the normal spacing. Without
    // it the style stack would grow by one in every frame with this menu open.
    ImGui::PopStyleVar();
    DocumentList& documents = context.actions.documents;
    // Locked once, so that the enabled state, the tick and the events for duplicating and removing
    // all refer to the same structure. Null means none is active and greys out both rows.
    const std::shared_ptr<Structure> active = documents.activeStructure().lock();
    // Needs a current document, not an active structure. ImGui just displays the shortcut text; it
    // does not react to the keys.
    if (ImGui::MenuItem("New Structure", "Ctrl+Shift+N", false, !documents.currentDocument().expired()))
        context.enqueue<NewStructureEvent>();
    if (ImGui::MenuItem("Duplicate Structure", nullptr, false, active != nullptr))
        context.enqueue<DuplicateStructureEvent>(DuplicateStructureEvent{active});
    // Closing depends on the active view still having a viewport, unlike duplicating and removing,
    // which depend on the structure. The inner block releases the lookup mutex before the menu
    // item is drawn and an event is queued.
    bool viewportCurrent = false;
    {
        std::lock_guard lock(context.sceneViews.lookupMutex);
        const std::shared_ptr<Vulkan::SceneViewEntry> entry = context.activeRenderView.lock();
        viewportCurrent = entry && !entry->viewport.expired();
    }
    if (ImGui::MenuItem("Close Structure", nullptr, false, viewportCurrent))
        context.enqueue<CloseStructureEvent>(CloseStructureEvent{documents.activeStructure()});
    if (ImGui::MenuItem("Remove Structure", nullptr, false, active != nullptr))
        context.enqueue<RemoveStructureEvent>(RemoveStructureEvent{active});
    ImGui::Separator();
    const std::vector<StructureMenuEntry> entries = structureMenuEntries(documents.allStructures(), active);
    // With no structures the list shows one disabled row instead of ending at the separator.
    if (entries.empty())
        ImGui::MenuItem("Empty Structure List", nullptr, false, false);
    for (const StructureMenuEntry& entry : entries)
        if (ImGui::MenuItem(entry.text.c_str(), nullptr, entry.checked))
            // Its listener activates and shows the structure at the end of the frame.
            context.enqueue<SetActiveDocumentEvent>(SetActiveDocumentEvent{.document = entry.document, .structure = entry.structure, .show = 1});
    // Unconditional, because the bar calls this function only after its BeginMenu returned true.
    ImGui::EndMenu();
}

// ---------------------------------------------------------------------------------------------
// The Options menu
// ---------------------------------------------------------------------------------------------

void drawOptionsMenu(MainFrameContext& context)
{
    ImGui::PopStyleVar();
    // A reference to the settings themselves: the feature rows below change them at once, without
    // an event.
    RendererSettings& renderer = rendererSettings();
    if (ImGui::BeginMenu(fmt::format("{:s} Model Quality…", Icon::kDiamond).c_str())) {
        // The numbers are compared with the stored quality, which starts at 1 here; a value
        // outside 1 to 4 leaves all four rows without a tick.
        static constexpr std::pair<std::uint8_t, const char*> kQualities[] = {
            {1, "Low"}, {2, "Normal (Default)"}, {3, "High"}, {4, "Ultra"}};
        for (const auto& [value, label] : kQualities)
            if (ImGui::MenuItem(label, nullptr, renderer.quality == value))
                (void)chooseModelQuality(context, renderer, value);
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("SSAO…")) {
        static constexpr const char* kLevels[] = {"Off", "Low Quality", "Medium Quality (Default)", "High Quality"};
        // Read once before the loop, so a click on one row does not move the tick among the rows
        // after it in the same frame. The level is the index into kLevels, from 0 for Off to 3 for
        // High Quality.
        const int marked = markedSsaoLevel(renderer);
        for (int level = 0; level < 4; ++level)
            if (ImGui::MenuItem(kLevels[level], nullptr, level == marked))
                (void)chooseSsaoLevel(renderer, level);
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Anti-Aliasing…")) {
        // Without a sample count to read, the menu assumes 1 sample.
        const std::int32_t samples = context.msaaSamples != nullptr ? *context.msaaSamples : 1;
        // The model decides label, tick, enabled state and separators from the sample count, the
        // FXAA feature and the three device capabilities; this loop just draws its answer and
        // hands a clicked item back.
        for (const AntiAliasingItem& item :
             antiAliasingItems(samples, renderer.hasFeature(RendererFeature::Fxaa),
                               hasCapability(context, Vulkan::DeviceCapability::Msaa2),
                               hasCapability(context, Vulkan::DeviceCapability::Msaa4),
                               hasCapability(context, Vulkan::DeviceCapability::Msaa8))) {
            if (item.separatorBefore)
                ImGui::Separator();
            if (ImGui::MenuItem(item.label, nullptr, item.marked, item.enabled))
                chooseAntiAliasing(context, renderer, item);
            hoverTooltip(item.tooltip);
        }
        ImGui::EndMenu();
    }
    featureItem(renderer, "Render on Demand", RendererFeature::RenderOnDemand,
                "Renders only if necessary (improves performance significantly).");
    featureItem(renderer, "Level of Detail", RendererFeature::Lod,
                "Reduces mesh complexity at a distance for better performance.");
    ImGui::Separator();
    featureItem(renderer, "Show All Structures", RendererFeature::ShowAllStructures,
                "If this option is disabled, only the structures of the currently selected file are displayed.");
    // The formatted label is a temporary that lives until the end of this statement, long enough
    // for the call.
    featureItem(renderer, fmt::format("{:s} Show Notifications", Icon::kBell).c_str(), RendererFeature::Notifications);
    if (ImGui::MenuItem("Show Selection", nullptr, getSelectionsShow())) {
        // The setting is written before the update is posted, so whatever handles the post finds
        // the new value. The hover and crosshair rows below keep the same order.
        setSelectionsShow(!getSelectionsShow());
        postUpdateHighlightSettings(context);
    }
    if (ImGui::MenuItem("Show Hover Effect", nullptr, settingBool("Renderer.ShowHoverEffect"))) {
        setShowHoverEffect(!settingBool("Renderer.ShowHoverEffect"));
        postUpdateHighlightSettings(context);
    }
    if (ImGui::MenuItem("Show Crosshair", nullptr, settingBool("Renderer.ShowCrosshair"))) {
        setShowCrosshair(!settingBool("Renderer.ShowCrosshair"));
        postUpdateHighlightSettings(context);
    }
    featureItem(renderer, "Dim Inactive Structures", RendererFeature::DimInactive);
    ImGui::Separator();
    featureItem(renderer, "Horizontal Scrolling", RendererFeature::HorizontalScrolling);
    featureItem(renderer, "Reverse Zoom Direction", RendererFeature::ReverseDirection);
    ImGui::Separator();
    if (ImGui::MenuItem(fmt::format("{:s} Show Settings…", Icon::kCog).c_str(), "Ctrl+,"))
        postShowSettings(context);
    ImGui::Separator();
    if (ImGui::MenuItem("Create Desktop Entry…"))
        context.enqueue<ShowDesktopEntryPromptEvent>(ShowDesktopEntryPromptEvent{0});
    // Closes the menu the bar began; each submenu above has closed itself inside its own if block.
    ImGui::EndMenu();
}

} // namespace Tolmerand::UI
