// Index: the target; object items; atom items; background items; the popup.
#include "ui/mainframe/ObjectContextMenu.h"

#include <mutex>         // std::unique_lock
#include <shared_mutex>  // std::shared_lock

#include <QLoggingCategory>  // qCInfo
#include <fmt/format.h>      // labels
#include <imgui.h>           // the popup

#include "actions/events/AppEvents.h"             // InspectEntityEvent, BvsAtomUpdateEvent
#include "actions/events/BuildCommandsEvents.h"   // GrowStructureEvent, FillSphereEvent, …
#include "actions/events/ObjectCreationEvents.h"  // CreateLabelEvent, AddPolyhedronEvent, …
#include "actions/events/ResultEvents.h"          // RecordUndoStepEvent
#include "base/Logging.h"                     // logCategoryUi
#include "render/SceneViewList.h"                 // SceneViewEntry
#include "scene/Components.h"                     // kind and flag components
#include "scene/PoolResortCommands.h"             // requestPoolResort
#include "scene/Structure.h"                      // Structure
#include "scene/atoms/AtomComponents.h"           // OxidationStateComponent, AtomDisplacementComponent
#include "scene/atoms/AtomEntity.h"               // AtomEntity
#include "scene/atoms/AtomKind.h"                 // AtomStyle, Hybridization
#include "scene/contexts/StructureContexts.h"     // isValidPeriodicCell
#include "scene/labels/LabelEntity.h"             // LabelEntity
#include "scene/vectors/VectorEntity.h"           // VectorEntity
#include "settings/RendererSettings.h"            // rendererSettings
#include "settings/atomic/ElementTable.h"         // elementSymbol
#include "ui/core/HoverInfo.h"                         // oxidationStateText
#include "ui/core/SharedMenus.h"                       // selection and background menus
#include "ui/core/Widgets.h"                           // hoverTooltip
#include "ui/mainframe/Icons.h"                   // the Fill Sphere glyph
#include "ui/mainframe/ImGuiLayerSceneViewport.h"  // the Fill Sphere settings, the anchor
#include "ui/mainframe/MainFrameContext.h"        // MainFrameContext
#include "ui/mainframe/MenuPosters.h"             // the build posters
#include "ui/mainframe/OxidationStateTable.h"     // oxidationStatesOf
#include "ui/mainframe/ViewportOverlays.h"        // offeredMouseTools, iconUtf8
#include "ui/mainframe/dialogs/AddVectorDialog.h"  // openAddVectorDialog
#include "ui/mainframe/dialogs/DialogSupport.h"   // clampEdited, listSize
#include "ui/viewport/MouseButtonBinding.h"       // setMouseTool

namespace Tolmerand::UI {

namespace {

// Upper limit for both Fill Sphere radii. Its one use is in clampFillSphereRadii, so changing it
// there and then changes what the form accepts.
constexpr float kMaxFillSphereRadius = 20.0f;

// One row of a style or hybridization submenu. The value is the code written to the entity when
// the row is clicked, and also the code compared with the current one to set the tick; the label
// is a string literal, so the pointer stays valid for the whole run.
struct Choice {
    std::int32_t value;
    const char* label;
};

// The codes have gaps (3 is followed by 5, 5 by 7), so they can't be derived from a row's
// position. Code 0 is missing on purpose of this table: addAtomItems appends it separately as
// "Unspecified", below a separator.
constexpr Choice kHybridizations[] = {{1, "s"}, {2, "sp"}, {3, "sp\u00B2"}, {5, "sp\u00B3"},
                                      {7, "dsp\u00B3"}, {8, "d\u00B2sp\u00B3"}, {10, "Other"}};
// The values are cast straight to AtomStyle when a row is clicked, so they have to agree with that
// enum. addAtomItems leaves out the two ellipsoid rows for an atom without displacement data.
constexpr Choice kAtomStyles[] = {{0, "Sphere"},       {1, "Ellipsoid"}, {2, "Ellipsoid with Lines"},
                                  {3, "Space Filling"}, {4, "Covalent"}, {5, "Normalized"}};
// The rows stand in menu order, not code order: "Single-Headed, Centered" comes second but has
// code 3. Rows can be moved freely as long as each label keeps its code.
constexpr Choice kVectorStyles[] = {{1, "Single-Headed"}, {3, "Single-Headed, Centered"}, {2, "Double-Headed"},
                                    {4, "Double-Headed, Centered"}, {0, "No Arrowhead"}, {5, "No Arrowhead, Centered"}};

// The events of this menu carry entities as plain 32-bit numbers. entt::null comes out with all
// bits set, which is 4294967295 when printed.
std::uint32_t idOf(entt::entity e) { return static_cast<std::uint32_t>(e); }

// The words end in a space so that the caller can append the tag directly: "Atom " and "Ca1" give
// "Atom Ca1". The first matching component decides, and the caller must hold the structure lock
// and pass a valid entity, since the registry is read without any check here.
const char* kindWord(const entt::registry& r, entt::entity e)
{
    if (r.any_of<Scene::AtomComponent, Scene::AsymmetricUnitCellAtomComponent, Scene::UnitCellAtomComponent>(e))
        return "Atom ";
    if (r.all_of<Scene::BondComponent>(e))
        return "Bond ";
    if (r.all_of<Scene::LineComponent>(e))
        return "Line ";
    if (r.all_of<Scene::SurfaceComponent>(e))
        return "Surface ";
    if (r.all_of<Scene::BoxComponent>(e))
        return "UnitCell ";
    if (r.all_of<Scene::VectorComponent>(e))
        return "Vector ";
    // For any other kind the header is the bare tag.
    return "";
}

// The result holds pointers into the context, not copies, so the context must outlive every menu
// item that captures it.
MenuEvents menuEvents(MainFrameContext& context)
{
    return MenuEvents{&context.actions.dispatcher, &context.actions.dispatcherMutex};
}

// A component change of this menu, under the exclusive structure lock.
template <class Change>
void changeLocked(const std::weak_ptr<Structure>& weak, Change&& change)
{
    // A click on an item whose structure has since been closed finds the weak pointer expired and
    // does nothing. While the change runs, the shared pointer keeps the structure, and with it the
    // lock, alive.
    if (const std::shared_ptr<Structure> s = weak.lock()) {
        // The lock is declared inside the if, so it is released before the shared pointer is. The
        // change passed in must not take the same lock again, and work that needs the lock free
        // belongs after the changeLocked call, as the style and oxidation items do it.
        std::unique_lock hold(s->lock);
        change(*s);
    }
}

// Common form of the growing requests for one picked atom. The callers here use mode 0 for the
// atom alone, 1 for its symmetry-equivalent copies, 2 for its symmetry-identical copies and 3 for
// its element; in the last three cases the one listed atom serves as the pattern for the others.
GrowStructureEvent growEvent(const std::weak_ptr<Structure>& weak, entt::entity atom, std::string name, std::int32_t mode)
{
    GrowStructureEvent event;
    event.structure = weak;
    event.atoms = {idOf(atom)};
    event.name = std::move(name);
    event.mode = mode;
    // Set for every grow request of this menu, so the choice is made here once and not at each
    // caller.
    event.adjustView = 0;
    return event;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The target
// ---------------------------------------------------------------------------------------------

const char* contextTargetKindName(ContextTargetKind kind)
{
    switch (kind) {
    case ContextTargetKind::Background: return "background";
    case ContextTargetKind::Atom: return "atom";
    case ContextTargetKind::Bond: return "bond";
    case ContextTargetKind::Vector: return "vector";
    case ContextTargetKind::OtherObject: return "object";
    case ContextTargetKind::Gone: return "deleted entity";
    }
    // Reached only by a value outside the enum. The switch has no default, which lets a compiler
    // point out a newly added kind that has no word yet.
    return "object";
}

// Copies what the menu needs into a plain value under one shared lock, so that the items can be
// built and drawn without holding it. The kind is settled last, by component, and it decides which
// of the kind-specific fields are filled; the others keep their defaults.
ContextMenuTarget readContextMenuTarget(Structure& structure, entt::entity entity)
{
    ContextMenuTarget target;
    target.entity = entity;
    // Read before the null check, so a background target carries the count too, and ahead of the
    // lock taken below.
    target.selectedAtoms = listSize(structure, &EntityLists::selectedAtoms);
    // The kind is already Background by default. The periodic flag is still needed, because the
    // number of mouse tools offered on the background depends on it.
    if (entity == entt::null) {
        std::shared_lock hold(structure.lock);
        target.periodic = isValidPeriodicCell(structure);
        return target;
    }
    std::shared_lock hold(structure.lock);
    target.periodic = isValidPeriodicCell(structure);
    const entt::registry& r = structure.registry;
    // The order of the two tests matters: entt may only be asked for components of a valid entity.
    // An entity can also be valid but marked as deleted, and both cases end as Gone, for which no
    // items are built.
    if (!r.valid(entity) || r.all_of<Scene::DeletedComponent>(entity)) {
        target.kind = ContextTargetKind::Gone;
        return target;
    }
    if (const auto* tag = r.try_get<Scene::TagComponent>(entity); tag != nullptr && !tag->tag.empty())
        target.header = std::string(kindWord(r, entity)) + tag->tag;
    target.selectable = r.all_of<Scene::SelectableComponent>(entity);
    target.selected = r.all_of<Scene::SelectedComponent>(entity);
    target.visible = r.all_of<Scene::VisibleComponent>(entity);
    // The three atom components are alternatives, and any one makes the entity an atom for this
    // menu. kindWord tests the same set, so a new atom component has to be added in both places or
    // the header and the items will disagree.
    if (r.any_of<Scene::AtomComponent, Scene::AsymmetricUnitCellAtomComponent, Scene::UnitCellAtomComponent>(entity)) {
        target.kind = ContextTargetKind::Atom;
        const AtomEntity atom(&structure, entity);
        // Keeps the low seven bits, which limits the element to 0..127: a stored 134 (0x86)
        // becomes 6. The element's symbol and its list of oxidation states are both looked up with
        // this reduced value.
        target.element = static_cast<std::uint8_t>(atom.getElement() & 0x7F);
        target.style = atom.getStyle();
        target.hybridization = atom.getHybridization();
        // Kept apart from the value below, because a state of 0 and no state at all must be told
        // apart: without the component only "Unspecified" is ticked, whatever number the getter
        // returns.
        target.hasOxidationState = r.all_of<Scene::OxidationStateComponent>(entity);
        target.oxidationState = atom.getOxidationState();
        target.hasSiteId = atom.hasSiteId();
        target.hasDisplacement = r.all_of<Scene::AtomDisplacementComponent>(entity);
        target.position = atom.getCoordinate();
    } else if (r.all_of<Scene::BondComponent>(entity)) {
        target.kind = ContextTargetKind::Bond;
    } else if (r.all_of<Scene::VectorComponent>(entity)) {
        target.kind = ContextTargetKind::Vector;
        target.vectorType = VectorEntity(&structure, entity).getType();
    } else {
        // Lines, surfaces and unit cell boxes land here as well. They still have their own kind
        // word in the header but get only the object items and "Create Label".
        target.kind = ContextTargetKind::OtherObject;
    }
    return target;
}

// ---------------------------------------------------------------------------------------------
// Object items
// ---------------------------------------------------------------------------------------------

namespace {

// Adds the items shared by every live entity, ahead of those of its kind. The callbacks hold the
// structure weakly and the entity by value, so a list of items does not keep a closed structure
// alive, and they refer to the context, which must outlive them.
void addObjectItems(MainFrameContext& context, const std::shared_ptr<Structure>& structure,
                    const ContextMenuTarget& target, std::vector<MenuItem>& items)
{
    const std::weak_ptr<Structure> weak = structure;
    const entt::entity e = target.entity;
    if (!target.header.empty())
        items.push_back(menuText(target.header));
    items.push_back(menuItem("Inspect…", [&context, weak, e] {
        context.enqueue<InspectEntityEvent>(InspectEntityEvent{InspectTarget{weak, idOf(e)}});
    }));
    // The deletion comes first and the undo step after it, so the step is recorded with the entity
    // already gone. If the structure has been closed, neither happens.
    items.push_back(menuItem("Delete", [&context, weak, e] {
        const std::shared_ptr<Structure> s = weak.lock();
        if (!s)
            return;
        (void)s->deletion.deleteEntityLocked(e);
        // An entt dispatcher runs its listeners inside trigger, before the call returns, so the
        // dispatcher mutex is held through all of them. A listener of this event must therefore
        // not lock that mutex itself.
        std::lock_guard hold(context.actions.dispatcherMutex);
        context.actions.dispatcher.trigger(RecordUndoStepEvent{.structure = weak});
    }));
    // An entity that can't be selected gets no "Selected" row at all, not a disabled one.
    if (target.selectable)
        items.push_back(menuItem(
            "Selected",
            [weak, e] {
                if (const std::shared_ptr<Structure> s = weak.lock())
                    EntityHandle(s.get(), e).toggleSelected();
            },
            true, target.selected));
    // The tick shows the state read when the list was built, while the click toggles the state
    // found at that moment. As the list is rebuilt in the next frame, the tick then follows.
    items.push_back(menuItem(
        "Visible",
        [weak, e] {
            if (const std::shared_ptr<Structure> s = weak.lock())
                EntityHandle(s.get(), e).toggleVisibleIfValid();
        },
        true, target.visible));
}

// Called for vectors, bonds and other objects by objectContextMenuItems, but for atoms from within
// addAtomItems. Adding it to the atom case too would show the item twice.
void addCreateLabel(MainFrameContext& context, const std::weak_ptr<Structure>& weak, entt::entity e,
                    std::vector<MenuItem>& items)
{
    items.push_back(menuSeparator());
    items.push_back(menuItem("Create Label", [&context, weak, e] {
        context.enqueue<CreateLabelEvent>(CreateLabelEvent{weak, idOf(e)});
    }));
}

void addVectorItems(MainFrameContext& context, const std::weak_ptr<Structure>& weak, const ContextMenuTarget& target,
                    std::vector<MenuItem>& items)
{
    items.push_back(menuSeparator());
    std::vector<MenuItem> styles;
    for (const Choice& style : kVectorStyles)
        styles.push_back(menuItem(
            style.label,
            [&context, weak, e = target.entity, value = style.value] {
                changeLocked(weak, [&](Structure& s) { VectorEntity(&s, e).setType(value); });
                postStructureChanged(context, weak);
            },
            true, style.value == target.vectorType));
    items.push_back(submenu("Set Vector Style…", std::move(styles)));
}

// ---------------------------------------------------------------------------------------------
// Atom items
// ---------------------------------------------------------------------------------------------

std::vector<MenuItem> polyhedronItems(MainFrameContext& context, const std::weak_ptr<Structure>& weak,
                                      const ContextMenuTarget& target, const std::string& symbol)
{
    const entt::entity e = target.entity;
    const std::uint32_t id = idOf(e);
    // A closed body needs at least four corners, as in a tetrahedron. With three atoms selected
    // the item is shown disabled and its tooltip names the requirement instead of the effect.
    const bool fourSelected = target.selectedAtoms >= 4;
    const bool anySelected = target.selectedAtoms >= 1;
    std::vector<MenuItem> items;
    // The last field of the event picks the source of the vertices: 0 for the nearest neighbours
    // here, 1 for the selection in the next item. Both build around the picked atom.
    items.push_back(menuItem(
        "from Coordination Sphere",
        [&context, weak, id] { context.enqueue<AddPolyhedronEvent>(AddPolyhedronEvent{weak, id, 0}); }, true, false,
        "Builds a polyhedron using the nearest neighbor atoms as vertices."));
    items.push_back(menuItem(
        "from Selected Atoms",
        [&context, weak, id] { context.enqueue<AddPolyhedronEvent>(AddPolyhedronEvent{weak, id, 1}); }, fourSelected,
        false,
        fourSelected ? "Builds a polyhedron using the currently selected atoms as vertices."
                     : "Requires at least 4 atoms to be selected."));
    items.push_back(menuItem(
        "from Voronoi Cell", [&context, weak, id] { context.enqueue<AddVoronoiCellEvent>(AddVoronoiCellEvent{weak, id}); },
        true, false, "Builds a polyhedron representing the Voronoi cell around this atom."));
    items.push_back(menuSeparator());
    // The centres come from the selection, so the event names no atom; the picked atom need not be
    // selected and gets no polyhedron of its own unless it is.
    items.push_back(menuItem(
        "to Selected Atoms",
        [&context, weak] {
            postCreatePolyhedra(context, CreatePolyhedraEvent{.structure = weak, .mode = PolyhedraCenterMode::SelectedAtoms});
        },
        anySelected, false,
        anySelected ? "Generates coordination polyhedra around every currently selected atom." : "No atoms selected."));
    // The modes that take their element or site from this atom.
    const auto aroundCopiesOf = [&context, weak, id](PolyhedraCenterMode mode) {
        // The returned callback copies all it needs, the mode included, since it outlives both
        // this helper and the function around it.
        return [&context, weak, id, mode] {
            postCreatePolyhedra(context, CreatePolyhedraEvent{.structure = weak, .mode = mode, .atom = id});
        };
    };
    items.push_back(menuItem(
        fmt::format("to Same Element ({:s})", symbol), aroundCopiesOf(PolyhedraCenterMode::SameElement), true, false,
        "Generates coordination polyhedra around all atoms of this specific element."));
    // The copies are found through the atom's site, so this item and the next need a site id. An
    // atom without one keeps both rows, disabled, with the reason in the tooltip.
    items.push_back(menuItem(
        "to All Symmetry-Equivalent Copies", aroundCopiesOf(PolyhedraCenterMode::SymmetryEquivalentCopies),
        target.hasSiteId, false,
        target.hasSiteId
            ? "Adds polyhedra to this atom and all its symmetry-generated equivalents throughout the generated structure."
            : "Requires a periodic atom."));
    items.push_back(menuItem(
        "to All Symmetry-Identical Copies", aroundCopiesOf(PolyhedraCenterMode::SymmetryIdenticalCopies),
        target.hasSiteId, false,
        target.hasSiteId
            ? "Adds polyhedra to all copies of this exact crystallographic site throughout the generated structure."
            : "Requires a periodic atom."));
    return items;
}

// Builds the atom part of the menu in groups: label, polyhedra and vector, then the properties of
// the atom, then growing and filling, then centroids. Items that lack a precondition stay visible
// but disabled, except the ellipsoid styles, which are dropped.
void addAtomItems(MainFrameContext& context, ImGuiLayerSceneViewport& viewport, const std::weak_ptr<Structure>& weak,
                  const ContextMenuTarget& target, std::vector<MenuItem>& items)
{
    const entt::entity e = target.entity;
    const std::uint32_t id = idOf(e);
    const std::string symbol(elementSymbol(target.element));
    addCreateLabel(context, weak, e, items);
    items.push_back(submenu("Create Polyhedron…", polyhedronItems(context, weak, target, symbol)));
    items.push_back(menuItem("Add Vector…", [&context, weak, id] {
        // The cast relies on openAddVectorDialog handing back an AddVectorDialog or null. Null
        // leaves nothing to fill in.
        auto* dialog = static_cast<AddVectorDialog*>(openAddVectorDialog(context, weak, id));
        if (dialog == nullptr)
            return;
        // The fields are set after the dialog is opened, so they replace what it started with: a
        // vector along (0, 0, 1), of length 3, with no custom type, color or radius.
        dialog->vectorDirection[0] = dialog->vectorDirection[1] = 0.0;
        dialog->vectorDirection[2] = 1.0;
        dialog->coordinateType = 0;
        dialog->vectorLength = 3.0;
        dialog->vectorType = 1;
        dialog->shaftRadius = 0.07f;
        dialog->customType = dialog->customColor = dialog->customRadius = false;
    }));

    // Hybridisation, oxidation state and style change the atom's components at once.
    items.push_back(menuSeparator());
    std::vector<MenuItem> hybridizations;
    // Taken as a 32-bit code like every Choice value and narrowed to a byte on writing; the
    // largest in the table is 10, so nothing is lost.
    const auto setHybridization = [weak, e](std::int32_t value) {
        changeLocked(weak, [&](Structure& s) { AtomEntity(&s, e).setHybridization(static_cast<std::uint8_t>(value)); });
    };
    for (const Choice& h : kHybridizations)
        hybridizations.push_back(menuItem(h.label, [setHybridization, v = h.value] { setHybridization(v); }, true,
                                          target.hybridization == h.value));
    hybridizations.push_back(menuSeparator());
    // Here "Unspecified" is an ordinary value, 0, written like the others. For the oxidation state
    // it means that the component is absent.
    hybridizations.push_back(
        menuItem("Unspecified", [setHybridization] { setHybridization(0); }, true, target.hybridization == 0));
    items.push_back(submenu("Set Hybridization…", std::move(hybridizations)));

    std::vector<MenuItem> states;
    // Shared by all rows of the submenu. Each calls it after changeLocked has returned, so the
    // request is queued with the new state in place and the structure lock released.
    const auto bvsUpdate = [&context, weak, id] {
        context.enqueue<BvsAtomUpdateEvent>(BvsAtomUpdateEvent{InspectTarget{weak, id}});
    };
    // The rows depend on the element. For an element with no listed states only the separator and
    // "Unspecified" remain.
    for (const std::int8_t state : oxidationStatesOf(target.element))
        states.push_back(menuItem(
            std::string(oxidationStateText(state)),
            [weak, e, state, bvsUpdate] {
                changeLocked(weak, [&](Structure& s) { AtomEntity(&s, e).setOxidationState(state); });
                bvsUpdate();
            },
            true, target.hasOxidationState && target.oxidationState == state));
    states.push_back(menuSeparator());
    states.push_back(menuItem(
        "Unspecified",
        [weak, e, bvsUpdate] {
            // Removes the component instead of writing 0, since 0 would count as a known state and
            // leave hasOxidationState true.
            changeLocked(weak, [&](Structure& s) { s.registry.remove<Scene::OxidationStateComponent>(e); });
            bvsUpdate();
        },
        true, !target.hasOxidationState));
    items.push_back(submenu("Set Oxidation State…", std::move(states)));

    items.push_back(menuSeparator());
    std::vector<MenuItem> styles;
    for (const Choice& style : kAtomStyles) {
        // Both ellipsoid styles draw their shape from displacement data. Without it they are
        // skipped and the submenu has four rows instead of six.
        const bool ellipsoid = style.value == static_cast<std::int32_t>(AtomStyle::Ellipsoid)
            || style.value == static_cast<std::int32_t>(AtomStyle::EllipsoidWithLines);
        if (ellipsoid && !target.hasDisplacement)
            continue;
        styles.push_back(menuItem(
            style.label,
            [weak, e, value = style.value] {
                // Written out instead of using changeLocked because the structure is needed again
                // after the lock is released. The inner block ends the lock before the resort is
                // requested; drawing the request into the block would make it run under the
                // exclusive lock.
                const std::shared_ptr<Structure> s = weak.lock();
                if (!s)
                    return;
                {
                    std::unique_lock hold(s->lock);
                    AtomEntity(s.get(), e).setStyle(static_cast<AtomStyle>(value));
                }
                (void)requestPoolResort(*s);
            },
            true, target.style == style.value));
    }
    items.push_back(submenu("Set Style…", std::move(styles)));

    // Growing needs the cell.
    const bool periodic = target.periodic;
    items.push_back(menuSeparator());
    // The growing items need only a periodic cell and work from the picked atom; the selection
    // plays no part in them.
    items.push_back(menuItem(
        "Complete Fragment",
        [&context, weak, id] { postCompleteFragments(context, CompleteFragmentsEvent{weak, {id}, 0}); }, periodic));
    items.push_back(menuItem(
        "Expand Coordination Sphere",
        [&context, weak, e] { postGrowStructure(context, growEvent(weak, e, "Expand Coordination Sphere", 0)); }, periodic,
        false, "Adds missing neighboring atoms to complete the local coordination environment of this specific atom."));
    // The rows in here are all enabled, because the submenu itself is closed off unless the
    // structure is periodic and the atom has a site id. That condition covers the same-element row
    // as well.
    std::vector<MenuItem> expansions;
    expansions.push_back(menuItem(
        "Symmetry-Equivalent Copies",
        [&context, weak, e] {
            postGrowStructure(context, growEvent(weak, e, "Expand All Symmetry-Equivalent Atoms", 1));
        },
        true, false, "Expands the coordination sphere for this atom and all its symmetry-generated equivalents."));
    expansions.push_back(menuItem(
        "Symmetry-Identical Copies",
        [&context, weak, e] { postGrowStructure(context, growEvent(weak, e, "Expand All Symmetry-Identical Atoms", 2)); },
        true, false, "Expands the coordination sphere for all copies of this exact crystallographic site."));
    expansions.push_back(menuSeparator());
    expansions.push_back(menuItem(
        fmt::format("of the Same Element ({:s})", symbol),
        [&context, weak, e, symbol] {
            // The symbol is copied into the callback to build the name of the step: for calcium it
            // reads "Expand All Ca Atoms".
            postGrowStructure(context, growEvent(weak, e, fmt::format("Expand All {:s} Atoms", symbol), 3));
        },
        true, false, "Expands the coordination sphere for all atoms of this specific element."));
    items.push_back(submenu("Expand All…", std::move(expansions), periodic && target.hasSiteId));

    std::vector<MenuItem> form;
    // The form edits its settings in the viewport, held by reference, because this list is rebuilt
    // in every frame and values kept in the item would be lost. The centre is a copy of the atom's
    // position from this frame's target.
    form.push_back(customMenuContent([&context, &viewport, weak, centre = target.position] {
        drawFillSphereForm(context, viewport, weak, centre);
    }));
    items.push_back(submenu("Fill Sphere…", std::move(form), periodic,
                            "Generates and displays all missing atoms within a given radius around the picked atom."));

    // A centroid needs two atoms or more. Both items act on the selection and not on the picked
    // atom; the event's last field is 0 for the plain centroid and 1 for the periodic one, which
    // also needs a cell.
    const bool twoSelected = target.selectedAtoms >= 2;
    items.push_back(menuItem(
        "Add Centroid to Selection", [&context, weak] { context.enqueue<AddCentroidEvent>(AddCentroidEvent{weak, 0}); },
        twoSelected, false,
        twoSelected ? "Places a dummy atom at the geometric center of\nthe selected atoms (e.g., for ring centers)."
                    : "Select 2 or more atoms to calculate a centroid."));
    items.push_back(menuItem(
        "Add Centroid to Selection (Periodic)",
        [&context, weak] { context.enqueue<AddCentroidEvent>(AddCentroidEvent{weak, 1}); }, twoSelected && periodic,
        false,
        twoSelected ? "Places a dummy atom at the geometric center of\nthe selected atoms for all symmetry-equivalent "
                      "positions."
                    : "Select 2 or more atoms to calculate a centroid."));
}

// ---------------------------------------------------------------------------------------------
// Background items
// ---------------------------------------------------------------------------------------------

void addBackgroundItems(MainFrameContext& context, ImGuiLayerSceneViewport& viewport,
                        const std::weak_ptr<Structure>& weak, const ContextMenuTarget& target,
                        std::vector<MenuItem>& items)
{
    // Captured by value in the custom contents below, which is cheap as it holds only two
    // pointers, and remains valid after this function returns.
    const MenuEvents events = menuEvents(context);
    items.push_back(menuHeading("Background"));
    items.push_back(submenu("Presets…", {customMenuContent([events, weak] {
                                backgroundPresetsMenu(events, rendererSettings(), weak);
                            })}));
    items.push_back(submenu("Type…", {customMenuContent([events, weak] { backgroundTypeMenu(events, weak); })}));
    items.push_back(menuItem("Add On-Screen Label…", [&context, &viewport, weak] {
        const std::shared_ptr<Structure> s = weak.lock();
        if (!s)
            return;
        // The label is created before the lock is taken; only its placement is done under the
        // exclusive lock, and the change is posted after the release.
        LabelEntity label = s->labelManager.createLabel(0);
        {
            std::unique_lock hold(s->lock);
            // The anchor is where the mouse was when the menu opened, not where this item was
            // clicked. Its y runs the other way from the label's, so an anchor at y 0.25 puts the
            // label at 0.75.
            label.setPosition(viewport.menuAnchor.x, 1.0f - viewport.menuAnchor.y, 0.0f);
        }
        postStructureChanged(context, weak);
    }));
    items.push_back(menuHeading("Selections"));
    items.push_back(customMenuContent([events, weak] {
        selectionModeMenu(events, weak);
        selectionFilterMenu(events, weak);
    }));
    items.push_back(menuHeading("Mouse Action"));
    // Stays 0 without a binding. The tool is copied under the binding's mutex and the mutex
    // released before any item is built, and so before setMouseTool can be called from a click.
    std::uint32_t current = 0;
    if (context.toolBinding != nullptr) {
        std::lock_guard hold(context.toolBinding->mutex);
        current = context.toolBinding->currentTool;
    }
    // Only a count comes back, and the loop takes that many rows from the start of kMouseToolInfo.
    // The order of that table therefore decides which tools drop out when fewer are offered.
    const std::size_t tools = offeredMouseTools(target.periodic);
    for (std::size_t i = 0; i < tools; ++i) {
        const MouseToolInfo& row = kMouseToolInfo[i];
        const auto id = static_cast<std::uint32_t>(row.id);
        MenuItem item = menuItem(
            row.label,
            [&context, id] {
                // Checked again at the click, so that without a binding the rows are still listed
                // but do nothing.
                if (context.toolBinding != nullptr)
                    setMouseTool(*context.toolBinding, id);
            },
            true, id == current, row.tooltip);
        // The shortcut text is used to show the tool's icon, not a key.
        item.shortcut = iconUtf8(row.icon);
        items.push_back(std::move(item));
    }
}

} // namespace

// Puts the list together from the parts above by kind. A null structure gives an empty list, and
// no callback keeps the structure alive, since all of them receive the weak pointer or make one.
std::vector<MenuItem> objectContextMenuItems(MainFrameContext& context, ImGuiLayerSceneViewport& viewport,
                                             const std::shared_ptr<Structure>& structure, const ContextMenuTarget& target)
{
    std::vector<MenuItem> items;
    if (!structure)
        return items;
    const std::weak_ptr<Structure> weak = structure;
    switch (target.kind) {
    case ContextTargetKind::Background: addBackgroundItems(context, viewport, weak, target, items); break;
    case ContextTargetKind::Gone: break;   // deleted meanwhile: nothing left to act on
    // The atom items bring their own "Create Label", which is why this case doesn't call
    // addCreateLabel as the next ones do.
    case ContextTargetKind::Atom:
        addObjectItems(context, structure, target, items);
        addAtomItems(context, viewport, weak, target, items);
        break;
    case ContextTargetKind::Vector:
        addObjectItems(context, structure, target, items);
        addCreateLabel(context, weak, target.entity, items);
        addVectorItems(context, weak, target, items);
        break;
    case ContextTargetKind::Bond:
    case ContextTargetKind::OtherObject:
        addObjectItems(context, structure, target, items);
        addCreateLabel(context, weak, target.entity, items);
        break;
    }
    return items;
}

// ---------------------------------------------------------------------------------------------
// Fill Sphere
// ---------------------------------------------------------------------------------------------

void clampFillSphereRadii(float& minRadius, float& maxRadius)
{
    // Changes the radii in place, each on its own: 25 becomes 20 and -0.5 becomes 0.
    minRadius = clampEdited(minRadius, 0.0f, kMaxFillSphereRadius);
    maxRadius = clampEdited(maxRadius, 0.0f, kMaxFillSphereRadius);
}

void drawFillSphereForm(MainFrameContext& context, ImGuiLayerSceneViewport& viewport,
                        const std::weak_ptr<Structure>& structure, const std::array<double, 3>& centre)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    // Three rows and the button: Dear ImGui 1.86 has no child that fits its content's height.
    const float height = 3.0f * ImGui::GetFrameHeightWithSpacing() + ImGui::GetFrameHeight() + 2.0f * style.WindowPadding.y;
    // The height computed above gives one framed row each to the labels, the inputs and the
    // checkboxes, and then the button. With a frame height of 20, a spacing of 4 and a padding of
    // 8 that is 3 × 24 + 20 + 16 = 108.
    if (ImGui::BeginChild("##childFillSphere", ImVec2(400.0f + 2.0f * style.FramePadding.x, height))) {
        // Two equal columns with one item spacing between them and a frame padding left over at
        // the right. With 400 available, a spacing of 8 and a padding of 4, a column is 194 wide
        // and the second starts at 202 and ends at 396.
        const float column = (ImGui::GetContentRegionAvail().x - style.ItemSpacing.x - style.FramePadding.x) * 0.5f;
        const float second = style.ItemSpacing.x + column;
        ImGui::TextUnformatted("Min. Radius:");
        ImGui::SameLine(second);
        ImGui::TextUnformatted("Max. Radius:");
        ImGui::SetNextItemWidth(column);
        // The +/- buttons step by 0.1, and by 0.01 while Ctrl is held, so Ctrl gives the finer
        // step here. The "##" hides the label but still gives the two fields different ids.
        ImGui::InputFloat("##minRadius", &viewport.fillSphereMinRadius, 0.1f, 0.01f, "%.2f Å");
        ImGui::SameLine(second);
        ImGui::SetNextItemWidth(column);
        ImGui::InputFloat("##maxRadius", &viewport.fillSphereMaxRadius, 0.1f, 0.01f, "%.2f Å");
        // Runs in every frame and before the button, so a value typed in this frame is already in
        // range when the request is filled below.
        clampFillSphereRadii(viewport.fillSphereMinRadius, viewport.fillSphereMaxRadius);
        // ImGui's checkbox needs a bool to point at, while the settings are stored as 0 or 1. The
        // copies are refreshed from the viewport each frame and written back only on a click.
        bool adjust = viewport.fillSphereAdjustView != 0;
        bool bonds = viewport.fillSphereAddBonds != 0;
        if (ImGui::Checkbox("Adjust View", &adjust))
            viewport.fillSphereAdjustView = adjust ? 1 : 0;
        ImGui::SameLine(second);
        if (ImGui::Checkbox("Add Bonds", &bonds))
            viewport.fillSphereAddBonds = bonds ? 1 : 0;
        if (ImGui::Button(fmt::format("{:s} Fill Sphere", Icon::kDotCircle).c_str(), ImVec2(-1.0f, 0.0f))) {
            FillSphereEvent event;
            event.structure = structure;
            // The atom's position is held in double precision and narrowed to the floats of the
            // event only here.
            event.centre = {static_cast<float>(centre[0]), static_cast<float>(centre[1]), static_cast<float>(centre[2])};
            event.minRadius = viewport.fillSphereMinRadius;
            event.maxRadius = viewport.fillSphereMaxRadius;
            event.addBonds = viewport.fillSphereAddBonds;
            event.adjustView = viewport.fillSphereAdjustView;
            context.enqueue<FillSphereEvent>(std::move(event));
            ImGui::CloseCurrentPopup();
        }
    }
    // Dear ImGui wants EndChild after every BeginChild, even one that returned false, so this
    // stands outside the if.
    ImGui::EndChild();
}

// ---------------------------------------------------------------------------------------------
// The popup
// ---------------------------------------------------------------------------------------------

void drawObjectContextMenu(MainFrameContext& context, ImGuiLayerSceneViewport& viewport, Vulkan::SceneViewEntry& entry)
{
    // The window's name doubles as the popup's id, which ties the menu to its viewport. OpenPopup
    // and BeginPopup hash it within the current window, so both must be called with the same
    // window current.
    const char* id = viewport.windowName.c_str();
    // The hovered entity was taken from the read-back in this frame already, before the menu
    // opens: no frame passes between the click and the menu.
    if (entry.hovered != 0 && ImGui::IsMouseReleased(ImGuiMouseButton_Right)
        && !ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel))
        ImGui::OpenPopup(id);
    // EndPopup may only follow a BeginPopup that returned true, hence the early return while the
    // menu is closed.
    if (!ImGui::BeginPopup(id))
        return;
    // True only in the first frame of the popup. The anchor is taken then because the mouse
    // position moves on as the user goes through the menu, and the log line is limited to that
    // frame for the same reason: the rest runs in every frame.
    const bool appearing = ImGui::IsWindowAppearing();
    if (appearing)
        viewport.menuAnchor = viewport.mousePosition;
    // If the structure is closed while the menu is open, the popup stays up without items and
    // still reaches EndPopup.
    if (const std::shared_ptr<Structure> structure = entry.structure.lock()) {
        entt::entity hovered = entt::null;
        {
            // Held just long enough to copy the entity. readContextMenuTarget takes the same lock
            // itself, and a thread must not lock a shared mutex that it already holds. If the
            // entity is deleted between the two locks, the target comes back as Gone.
            std::shared_lock hold(structure->lock);
            hovered = getSceneContext(*structure).hoveredEntity;
        }
        const ContextMenuTarget target = readContextMenuTarget(*structure, hovered);
        if (appearing)
            qCInfo(logCategoryUi(), "Context menu of the %s %u%s%s.", contextTargetKindName(target.kind), idOf(hovered),
                   target.header.empty() ? "" : ": ", target.header.c_str());
        // Items and target are built anew in each frame, so ticks and disabled rows follow changes
        // made while the menu is open. The callbacks run from this call, with no structure lock
        // held here, which lets them take the exclusive one.
        drawMenuItems(objectContextMenuItems(context, viewport, structure, target));
    }
    ImGui::EndPopup();
}

} // namespace Tolmerand::UI
