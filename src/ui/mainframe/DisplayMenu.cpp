/*
 * Draws the Display menu from one table and posts what the user picks as events on the active
 * structure. displayMenuState takes a snapshot per draw; displayItemEnabled and displayItemMarked
 * read only that, and chooseDisplayItem acts on a clicked row. Five rows are submenus, whose
 * contents drawSubmenu draws and which post their own events. The table is indexed by the
 * DisplayItem value, so its order must match the enum, with the Show items together at the end.
 */
#include "ui/mainframe/DisplayMenu.h"

#include <fmt/format.h>    // view labels
#include <imgui.h>         // menus
#include <shared_mutex>    // std::shared_lock

#include "actions/events/AnalysisEvents.h"       // ApplyAtomDesignRulesEvent, ApplyBondDesignRulesEvent
#include "actions/events/CameraEvents.h"         // CycleAlignmentEvent, SetProjectionEvent, view events
#include "actions/events/DisplayEvents.h"        // the toggle events, SetAtomStyleEvent, ResetAtomStylesEvent
#include "actions/events/UndoEvents.h"           // ResetViewEvent
#include "documents/DocumentList.h"          // hasStructures, activeStructure
#include "scene/Structure.h"                     // Structure
#include "scene/atoms/AtomEntity.h"              // AtomEntity
#include "scene/camera/CameraEntity.h"           // CameraEntity
#include "scene/camera/CameraManager.h"          // getActiveCamera
#include "scene/contexts/StructureContexts.h"    // getSceneContext
#include "settings/RendererSettings.h"           // rendererSettings (background presets)
#include "ui/core/SharedMenus.h"                      // backgroundPresetsMenu, backgroundTypeMenu
#include "ui/mainframe/MainFrameContext.h"       // MainFrameContext
#include "ui/mainframe/MainFrameWidgets.h"       // hoverTooltip
#include "ui/mainframe/MenuPosters.h"            // postStructureChanged, postSetProjection, postResetView
#include "ui/mainframe/ViewAlignment.h"          // drawViewAxisItems
#include "ui/mainframe/dialogs/CenterOfRotationDialog.h"   // openCenterOfRotationDialog
#include "ui/mainframe/dialogs/DialogSupport.h"            // activeMenuStructure, listEmpty, periodicCell
#include "ui/mainframe/dialogs/SetViewDirectionDialog.h"   // openSetViewDirectionDialog

namespace Tolmerand::UI {

namespace {

using Bit = Scene::VisibilityBit;
using Post = void (*)(MainFrameContext&, std::weak_ptr<Structure>);

// One row of the menu. The last two fields matter only to the Show items, which need no case of
// their own in chooseDisplayItem because the table holds both what marks them and what they post.
struct ItemText {
    DisplayItem item;
    const char* label;
    // Only displayed by ImGui, which does not react to the keys; null leaves the hint out.
    const char* shortcut;
    bool separatorBefore;
    Bit bit;      // the Show items' switch
    // Called without a null test, so a Show row must have one. The other rows hold null and are
    // kept away from it by isShowItem.
    Post post;    // the Show items' toggle
};

// Each event type gives its own plain function with the signature of Post, so its address can
// stand in a constexpr table. The event must be constructible from the weak pointer alone.
template <class Event>
void toggle(MainFrameContext& context, std::weak_ptr<Structure> structure)
{
    context.enqueue<Event>(Event{std::move(structure)});
}

// Marks the rows without a visibility switch. Zero shares no bit with any mask, so it could not
// make a row appear ticked.
constexpr Bit kNoBit = static_cast<Bit>(0);

// Rows stand in the order of the enum, which is also the order on screen. Moving a row means
// moving its enumerator too.
constexpr ItemText kItems[] = {
    {DisplayItem::AlignView, "Align View…", nullptr, false, kNoBit, nullptr},
    {DisplayItem::CycleAlignment, "Cycle Alignment", "V", true, kNoBit, nullptr},
    {DisplayItem::Perspective, "Perspective", "F3", false, kNoBit, nullptr},
    {DisplayItem::ResetView, "Reset View", nullptr, false, kNoBit, nullptr},
    {DisplayItem::CreateView, "Create View…", nullptr, true, kNoBit, nullptr},
    {DisplayItem::CycleView, "Cycle View", nullptr, false, kNoBit, nullptr},
    {DisplayItem::SetView, "Set View…", nullptr, false, kNoBit, nullptr},
    {DisplayItem::SetViewDirection, "Set View Direction…", nullptr, true, kNoBit, nullptr},
    {DisplayItem::SetCenterOfRotation, "Set Center of Rotation…", nullptr, false, kNoBit, nullptr},
    {DisplayItem::SetAtomStyle, "Set Atom Style…", nullptr, true, kNoBit, nullptr},
    {DisplayItem::ApplyAtomDesignRules, "Apply Atom Design Rules", nullptr, false, kNoBit, nullptr},
    {DisplayItem::ApplyBondDesignRules, "Apply Bond Design Rules", nullptr, false, kNoBit, nullptr},
    {DisplayItem::BackgroundPresets, "Background Presets…", nullptr, true, kNoBit, nullptr},
    {DisplayItem::BackgroundGradient, "Background Gradient…", nullptr, false, kNoBit, nullptr},
    {DisplayItem::ShowHydrogenAtoms, "Show Hydrogen Atoms", "F2", true, Bit::HydrogenAtoms,
     toggle<ToggleHydrogenAtomsEvent>},
    {DisplayItem::ShowAtoms, "Show Atoms", nullptr, false, Bit::Atoms, toggle<ToggleAtomsEvent>},
    {DisplayItem::ShowBonds, "Show Bonds", nullptr, false, Bit::Bonds, toggle<ToggleBondsEvent>},
    {DisplayItem::ShowBoxes, "Show Boxes", nullptr, false, Bit::Boxes, toggle<ToggleBoxesEvent>},
    {DisplayItem::ShowLabels, "Show Labels", "Shift+F2", false, Bit::Labels, toggle<ToggleLabelsEvent>},
    {DisplayItem::ShowLines, "Show Lines", nullptr, false, Bit::Lines, toggle<ToggleLinesEvent>},
    {DisplayItem::ShowMultipleBonds, "Show Multiple Bonds", nullptr, false, Bit::MultipleBonds,
     toggle<ToggleMultipleBondsEvent>},
    {DisplayItem::ShowOnScreenDrawings, "Show On-Screen Drawings", nullptr, false, Bit::OnScreenDrawings,
     toggle<ToggleOnScreenDrawingsEvent>},
    {DisplayItem::ShowPolyhedra, "Show Polyhedra", nullptr, false, Bit::Polyhedra, toggle<TogglePolyhedraEvent>},
    {DisplayItem::ShowReferenceAxes, "Show Reference Axes", nullptr, false, Bit::ReferenceAxes,
     toggle<ToggleReferenceAxesEvent>},
    {DisplayItem::ShowSurfaces, "Show Surfaces", nullptr, false, Bit::Surfaces, toggle<ToggleSurfacesEvent>},
    {DisplayItem::ShowVectors, "Show Vectors", nullptr, false, Bit::Vectors, toggle<ToggleVectorsEvent>},
};
// Checks the number of rows and not their order: two swapped rows still compile, but textOf would
// then return the wrong label, bit and toggle.
static_assert(std::size(kItems) == kDisplayItemCount);

// A direct index with no range check, so the item must be a real enumerator.
const ItemText& textOf(DisplayItem item) { return kItems[static_cast<int>(item)]; }

// Relies on the Show items being the last enumerators. An item of another kind added after
// ShowHydrogenAtoms would be taken for a toggle, and its null `post` would be called.
bool isShowItem(DisplayItem item) { return item >= DisplayItem::ShowHydrogenAtoms; }

// The style of every non-hydrogen atom when they share one.
std::optional<std::int32_t> sharedAtomStyle(Structure& structure)
{
    // The list is copied before the lock is taken, so an entity in it may be gone by the time it
    // is read. The valid() test in the loop skips such entries.
    const EntityLists::List atoms = structure.entityLists.copyOf(&EntityLists::allAtoms);
    std::optional<std::int32_t> shared;
    // Shared, so other readers may go on, while a writer that takes the lock exclusively has to
    // wait until the loop is done.
    std::shared_lock hold(structure.lock);
    for (const entt::entity e : atoms) {
        const AtomEntity atom(&structure, e);
        // valid() comes first, so the element of a removed entity is not read. The mask keeps the
        // low seven bits: 0x01 and 0x81 both give 1 and are skipped as hydrogen, while 0x06 gives
        // 6 and is counted.
        if (!structure.registry.valid(e) || (atom.getElement() & 0x7f) == 1)
            continue;
        const std::int32_t style = atom.getStyle();
        // The first counted atom sets the value and the rest are compared with it. Styles 2, 2, 3
        // stop at the third atom with no shared style.
        if (shared && *shared != style)
            return std::nullopt;
        shared = style;
    }
    // Also empty when no atom was counted, as in a structure with hydrogen only.
    return shared;
}

// The shared background menus take this pair instead of the context. It holds pointers into the
// context, so it must not outlive it.
MenuEvents menuEvents(MainFrameContext& context)
{
    return MenuEvents{&context.actions.dispatcher, &context.actions.dispatcherMutex};
}

void drawSetViewMenu(MainFrameContext& context, const DisplayMenuState& state)
{
    for (const DisplayMenuState::View& view : state.views)
        if (ImGui::MenuItem(view.label.c_str(), nullptr, view.active)) {
            // Built only on a click. The camera id comes from the snapshot, so the view activated
            // is the one whose label was drawn.
            ActivateViewEvent event;
            event.structure = context.actions.documents.activeStructure();
            event.camera = view.camera;
            event.notify = 1;
            context.enqueue<ActivateViewEvent>(std::move(event));
        }
}

void drawAtomStyleMenu(MainFrameContext& context, const DisplayMenuState& state)
{
    const std::weak_ptr<Structure> structure = context.actions.documents.activeStructure();
    // The index is both the style number sent and the position in the table of names, so the two
    // must keep the same order. An empty shared style equals no number, so mixed styles leave all
    // six rows without a tick; hydrogen atoms do not count in this.
    for (std::int32_t style = 0; style < 6; ++style)
        if (ImGui::MenuItem(kDisplayAtomStyles[style], nullptr, state.sharedStyle == style))
            context.enqueue<SetAtomStyleEvent>(SetAtomStyleEvent{structure, style});
    ImGui::Separator();
    if (ImGui::MenuItem("Reset to Default Styles"))
        context.enqueue<ResetAtomStylesEvent>(ResetAtomStylesEvent{structure});
    hoverTooltip("Resets atom styles to default spheres or thermal ellipsoids based on displacement data.");
}

// Draws only the contents; the caller has opened the submenu and closes it afterwards.
void drawSubmenu(MainFrameContext& context, DisplayItem item, const DisplayMenuState& state)
{
    const std::weak_ptr<Structure> structure = context.actions.documents.activeStructure();
    switch (item) {
    case DisplayItem::AlignView: drawViewAxisItems(context, structure, state.periodic); return;
    case DisplayItem::SetView: drawSetViewMenu(context, state); return;
    case DisplayItem::SetAtomStyle: drawAtomStyleMenu(context, state); return;
    case DisplayItem::BackgroundPresets: backgroundPresetsMenu(menuEvents(context), rendererSettings(), structure); return;
    case DisplayItem::BackgroundGradient: backgroundTypeMenu(menuEvents(context), structure); return;
    // Not reached for the items isSubmenu accepts. A new submenu needs a case in both functions,
    // or it would open empty.
    default: return;
    }
}

bool isSubmenu(DisplayItem item)
{
    switch (item) {
    case DisplayItem::AlignView:
    case DisplayItem::SetView:
    case DisplayItem::SetAtomStyle:
    case DisplayItem::BackgroundPresets:
    case DisplayItem::BackgroundGradient: return true;
    default: return false;
    }
}

} // namespace

// Gathers what the rules and submenus need, in two stages: the structure's own data first, then
// the camera data, which is left at its defaults when there is no active camera.
DisplayMenuState displayMenuState(DocumentList& documents)
{
    DisplayMenuState state;
    const std::shared_ptr<Structure> structure = activeMenuStructure(documents, state.any);
    if (!structure)
        return state;
    Structure& s = *structure;
    state.periodic = periodicCell(s);
    state.hasAtoms = !listEmpty(s, &EntityLists::allAtoms);
    state.hasBonds = !listEmpty(s, &EntityLists::allBonds);
    {
        // The lock is confined to this block because sharedAtomStyle below takes the same lock
        // itself, and locking a std::shared_mutex again on a thread that already holds it is
        // undefined behaviour.
        std::shared_lock hold(s.lock);
        state.visibility = getSceneContext(s).visibility;
    }
    state.sharedStyle = sharedAtomStyle(s);
    const entt::entity camera = getActiveCamera(s);
    state.camera = camera != entt::null;
    // An early return: the lines below build a CameraEntity and must not be given the null entity.
    if (!state.camera)
        return state;
    state.activeCamera = entt::to_integral(camera);
    state.perspective = !CameraEntity(&s, camera).isOrthographic();
    const EntityLists::List views = s.entityLists.copyOf(&EntityLists::allCameras);
    // ImGui does not show what follows "##" but uses it for the row's identity. Two views both
    // tagged "Front" become "Front##view1" and "Front##view2", so they look alike and still react
    // separately.
    for (std::size_t k = 0; k < views.size(); ++k)
        state.views.push_back({fmt::format("{:s}##view{:d}", EntityHandle(&s, views[k]).getTag(), k + 1),
                               entt::to_integral(views[k]), views[k] == camera});
    return state;
}


// Names only the items that need more than a structure. A new item falls to the default and is
// enabled whenever there is a structure, so one that needs a camera, atoms or bonds must be
// listed.
bool displayItemEnabled(DisplayItem item, const DisplayMenuState& state)
{
    switch (item) {
    case DisplayItem::CycleAlignment:
    case DisplayItem::Perspective:
    case DisplayItem::ResetView:
    case DisplayItem::CycleView:
    case DisplayItem::SetView: return state.camera;
    case DisplayItem::SetAtomStyle:
    case DisplayItem::ApplyAtomDesignRules: return state.hasAtoms;
    case DisplayItem::ApplyBondDesignRules: return state.hasBonds;
    default: return state.any;
    }
}

bool displayItemMarked(DisplayItem item, const DisplayMenuState& state)
{
    // Perspective is a property of the camera and has no visibility bit, so it is answered before
    // the table is asked.
    if (item == DisplayItem::Perspective)
        return state.perspective;
    if (!isShowItem(item))
        return false;
    // With a visibility mask of 0x5, a row whose bit is 0x4 is marked and a row whose bit is 0x2
    // is not.
    return (state.visibility & static_cast<std::uint32_t>(textOf(item).bit)) != 0;
}

// Acts on a row without testing whether it is enabled; the menu relies on ImGui not reporting
// clicks on disabled rows.
void chooseDisplayItem(MainFrameContext& context, DisplayItem item, const DisplayMenuState& state)
{
    const std::weak_ptr<Structure> structure = context.actions.documents.activeStructure();
    if (isShowItem(item)) {
        // The event only asks for a toggle and carries no target value, so two clicks queued one
        // after the other cancel out.
        textOf(item).post(context, structure);
        return;
    }
    switch (item) {
    case DisplayItem::CycleAlignment: {
        CycleAlignmentEvent event;
        event.structure = structure;
        // Names no camera, unlike Perspective below, which passes the active one from the
        // snapshot.
        event.camera = kNullCameraEntity;
        event.reverse = 0;
        context.enqueue<CycleAlignmentEvent>(std::move(event));
        return;
    }
    case DisplayItem::Perspective: {
        SetProjectionEvent event;
        event.structure = structure;
        event.camera = state.activeCamera;
        // Asks for the opposite of the snapshot: 0 when the view is in perspective now, which
        // makes it orthographic, and 1 otherwise.
        event.type = state.perspective ? 0u : 1u;
        postSetProjection(context, std::move(event));
        return;
    }
    case DisplayItem::ResetView: postResetView(context); return;
    case DisplayItem::CreateView: {
        CreateViewEvent event;
        event.structure = structure;
        context.enqueue<CreateViewEvent>(std::move(event));
        return;
    }
    case DisplayItem::CycleView: context.enqueue<CycleViewEvent>(CycleViewEvent{structure}); return;
    case DisplayItem::SetViewDirection: (void)openSetViewDirectionDialog(context); return;
    case DisplayItem::SetCenterOfRotation: (void)openCenterOfRotationDialog(context); return;
    case DisplayItem::ApplyAtomDesignRules:
        context.enqueue<ApplyAtomDesignRulesEvent>(ApplyAtomDesignRulesEvent{structure});
        // Kept behind the enqueue, so the change notice does not run ahead of the rules it
        // follows.
        postStructureChanged(context, structure);
        return;
    case DisplayItem::ApplyBondDesignRules:
        context.enqueue<ApplyBondDesignRulesEvent>(ApplyBondDesignRulesEvent{structure});
        postStructureChanged(context, structure);
        return;
    // The submenu items end here without effect, as their own rows post the events.
    default: return;
    }
}

// Expects to be called inside an opened menu with one style variable pushed by the caller; it
// undoes both, the variable first and the menu at the end.
void drawDisplayMenu(MainFrameContext& context)
{
    ImGui::PopStyleVar();
    // Taken once, before the first row, so ticks and enabled states belong to the same moment. A
    // change made by a click shows in a later draw.
    const DisplayMenuState state = displayMenuState(context.actions.documents);
    for (const ItemText& text : kItems) {
        if (text.separatorBefore)
            ImGui::Separator();
        const bool enabled = displayItemEnabled(text.item, state);
        if (isSubmenu(text.item)) {
            if (ImGui::BeginMenu(text.label, enabled)) {
                drawSubmenu(context, text.item, state);
                ImGui::EndMenu();
            }
            // Submenu rows stop here: BeginMenu has already drawn the label, and going on would
            // draw the row a second time as a plain item.
            continue;
        }
        if (ImGui::MenuItem(text.label, text.shortcut, displayItemMarked(text.item, state), enabled))
            chooseDisplayItem(context, text.item, state);
        if (text.item == DisplayItem::Perspective)
            hoverTooltip("Simulates depth by scaling objects with distance and converging lines toward vanishing points.");
    }
    ImGui::EndMenu();
}

} // namespace Tolmerand::UI
